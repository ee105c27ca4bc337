#include "actions/wait/wait_for_execution.h"

#include "actions/wait/wait_action.h"
#include "actions/wait/wait_finished_dialog.h"

namespace KSUI {

bool waitForExecution(qint64 executionId, const QString& title, QWidget* parent, KS::ActionResult* result,
                      const ExecutionEnd& isEnd)
{
    // Declared before the controller, which may still deliver while it stops.
    bool delivered = false;
    bool cancelled = false;
    WaitFinishedDialog wait(title, parent);
    WaitActionController controller;
    // Stopped as the user cancels, not once the dialog is gone: a request
    // still under way is then dropped with its errors.
    QObject::connect(&wait, &QDialog::rejected, &controller, [&] {
        cancelled = true;
        controller.stop();
    });
    QObject::connect(&controller, &WaitActionController::actionFinished, &wait,
                     [&](const KS::ActionResult& r) {
                         if (delivered || cancelled)
                             return;
                         if (isEnd && !isEnd(r)) {
                             emit controller.operate(executionId);
                             return;
                         }
                         delivered = true;
                         *result = r;
                         wait.accept();
                     });
    emit controller.operate(executionId);
    wait.exec();
    // The controller stops and joins its thread as it goes out of scope.
    return delivered;
}

} // namespace KSUI
