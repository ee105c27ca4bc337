/*
 * Polls the server for an execution's status on a separate thread and reports one result. The
 * controller's operate signal starts doWork on the worker, and the worker's result is passed on
 * through the controller's own signal. Both share one WaitStop, which ends the wait from outside
 * and silences any later result.
 */
#include "actions/wait/wait_action.h"

#include "app/dialogs/logon_dialogs.h"

namespace KSUI {

namespace {
WaitSleep& defaultSleep()
{
    static WaitSleep sleep;
    return sleep;
}

// What the client itself reports when no final status could be obtained.
KS::ActionResult noAnswer()
{
    return KS::ActionResult{7, -1, QString(), false};
}
} // namespace

WaitActionWorker::WaitActionWorker(std::shared_ptr<WaitStop> stop, WaitSleep sleep, KS::CKsSession session)
    : m_stop(std::move(stop)), m_sleep(std::move(sleep)), m_session(std::move(session))
{
}

void WaitActionWorker::finish(const KS::ActionResult& result)
{
    if (!m_stop->isStopped())
        emit actionFinished(result);
}

// The polling step returns true to end the wait and false to ask again after the next delay. An id
// below 1 is answered at once without a request.
void WaitActionWorker::doWork(qlonglong executionId)
{
    if (executionId < 1) {
        finish(noAnswer());
        return;
    }
    const KS::CKsSession& session = m_session;
    const bool answered = waitWithGrowingDelays(*m_stop, m_sleep, [&] {
        KS::CKsCommandGetExecActionStatus command(executionId);
        bool replied = false;
        // A stop before the request ends the loop with no result.
        if (!requestUnlessStopped(*m_stop, [&] { replied = command.exec(session, true, -1); }))
            return true;
        if (!replied) {
            finish(noAnswer());
            return true;
        }
        const KS::ActionResult result = command.actionResult();
        if (!KS::isFinalActionStatus(result.status))
            return false;
        finish(result);
        return true;
    });
    if (!answered)
        finish(noAnswer());
}

WaitActionController::WaitActionController(WaitSleep sleep) : m_stop(std::make_shared<WaitStop>())
{
    // The wait asks under the logon current when it opens, whatever signs in meanwhile.
    const LogonScope logon;
    // The worker has no parent, because Qt refuses to move a child object to another thread.
    auto* worker = new WaitActionWorker(m_stop, sleep ? std::move(sleep) : defaultSleep(), logon.session());
    worker->moveToThread(&m_thread);
    // The worker is deleted as its thread finishes.
    connect(&m_thread, &QThread::finished, worker, &QObject::deleteLater);
    connect(this, &WaitActionController::operate, worker, &WaitActionWorker::doWork);
    connect(worker, &WaitActionWorker::actionFinished, this, &WaitActionController::actionFinished);
    m_thread.start(QThread::InheritPriority);
}

void WaitActionController::setDefaultSleep(const WaitSleep& sleep)
{
    // Controllers that already exist keep the sleep they were given.
    defaultSleep() = sleep;
}

WaitActionController::~WaitActionController()
{
    // Stopping comes first: quit takes effect only once doWork has returned to the event loop.
    stop();
    m_thread.quit();
    m_thread.wait();
}

void WaitActionController::stop()
{
    m_stop->stop();
}

} // namespace KSUI
