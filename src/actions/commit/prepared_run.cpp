#include "actions/commit/prepared_run.h"

#include "actions/wait/wait_for_execution.h"
#include "app/dialogs/message_dialogs.h"
#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "model/action/ks_action.h"
#include "model/commands/action_commands.h"
#include "model/commands/model_view_commands.h"
#include "protocol/session/session_manager.h"

namespace KSUI {

namespace {

const int kRunPrepared = 4;
const int kRunTerminated = 2;
const int kRunDiagnostic = 5;

} // namespace

PreparedRun::CommitOutcome PreparedRun::commit(KS::CKsAction* action, qint64 executionId,
                                               const KS::CKsSession& session)
{
    if (!action)
        return CommitRefused;
    // Read before the call: a refresh during its wait may delete the action.
    const QString name = action->name();
    KS::CKsCommandCommitAction command(action, executionId);
    if (!command.exec(session, true, -1) || !command.isOk()) {
        // Refused before sending (no run message): the reason waits in the queue.
        if (!command.readyToSend())
            KS::AppContext::errorManager()->reportErrors(tr("Action execution"));
        return CommitRefused;
    }

    KS::ActionResult result;
    // A prepared run has not started yet: it is waited for again.
    if (!waitForExecution(executionId, name, nullptr, &result,
                          [](const KS::ActionResult& r) { return r.status != kRunPrepared; }))
        return WaitAbandoned;

    switch (result.status) {
    case kRunTerminated:
        return RunSucceeded;
    case kRunDiagnostic: {
        // Its failure waits in the queue, which the page reports once as the run's failure.
        KS::CKsCommandViewActionLog log(executionId);
        if (!log.exec(session, false, -1) || !log.isOk())
            return RunFailed;
        LogsViewDialog dialog(KS::logEntriesFromCommand(log), nullptr);
        dialog.exec();
        return RunSucceeded;
    }
    default: {
        // The client's own end (no answer, time-out) has no text of the server.
        const QString text = !result.message.isEmpty()
                                 ? result.message
                                 : tr("The action ended without a final status from the server (status %1).")
                                       .arg(result.status);
        KS::AppContext::errorManager()->addError(text, -1, KS::ErrorKindClient, false);
        return RunFailed;
    }
    }
}

bool PreparedRun::rollback(KS::CKsAction* action, qint64 executionId, const KS::CKsSession& session)
{
    if (!action)
        return false;
    KS::CKsCommandRollbackAction command(action, executionId);
    return command.exec(session, true, -1) && command.isOk();
}

} // namespace KSUI
