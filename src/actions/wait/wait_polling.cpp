/*
 * Polls the server for the status of one run on a thread of its own. The controller gives the
 * worker a shared stop object and a session; operate is then queued to doWork, which sleeps and
 * asks in turn until a status other than running arrives, and pollingFinished carries it back
 * through the controller. After a stop no status is signalled.
 */
#include "actions/wait/wait_polling.h"

#include "app/dialogs/logon_dialogs.h"
#include "protocol/command/session_commands.h"

namespace KSUI {

namespace {
constexpr int kPollingRunning = 4;
}

WaitPollingWorker::WaitPollingWorker(std::shared_ptr<WaitStop> stop, WaitSleep sleep, KS::CKsSession session)
    : m_stop(std::move(stop)), m_sleep(std::move(sleep)), m_session(std::move(session))
{
}

void WaitPollingWorker::finish(int status)
{
    if (!m_stop->isStopped())
        emit pollingFinished(status);
}

void WaitPollingWorker::doWork(qlonglong pollingId)
{
    if (pollingId <= 0) {
        finish(-1);
        return;
    }
    const KS::CKsSession& session = m_session;
    const bool answered = waitWithGrowingDelays(*m_stop, m_sleep, [&] {
        KS::CKsCommandPollerStatusEx command;
        command.setId(pollingId);
        bool replied = false;
        // Stopped during the request: true only ends the loop here, and no status is signalled.
        if (!requestUnlessStopped(*m_stop, [&] { replied = command.exec(session, true, -1); }))
            return true;
        if (!replied) {
            finish(-1);
            return true;
        }
        const int status = command.responseAsInt();
        if (status == kPollingRunning)
            return false;
        finish(status);
        return true;
    });
    if (!answered)
        finish(-1);
}

WaitPollingController::WaitPollingController(WaitSleep sleep) : m_stop(std::make_shared<WaitStop>())
{
    // The wait asks under the logon current when it opens, whatever signs in meanwhile.
    const LogonScope logon;
    auto* worker = new WaitPollingWorker(m_stop, std::move(sleep), logon.session());
    worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, worker, &QObject::deleteLater);
    connect(this, &WaitPollingController::operate, worker, &WaitPollingWorker::doWork);
    connect(worker, &WaitPollingWorker::pollingFinished, this, &WaitPollingController::pollingFinished);
    m_thread.start(QThread::InheritPriority);
}

WaitPollingController::~WaitPollingController()
{
    // The stop comes first: it ends a sleep under way, so that doWork returns and the thread's
    // event loop can handle the quit. Otherwise the join could last for the rest of the budget.
    stop();
    m_thread.quit();
    m_thread.wait();
}

void WaitPollingController::stop()
{
    m_stop->stop();
}

} // namespace KSUI
