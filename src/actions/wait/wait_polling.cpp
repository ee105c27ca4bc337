#include "actions/wait/wait_polling.h"

#include "protocol/command/session_commands.h"
#include "protocol/session/session_manager.h"

namespace KSUI {

namespace {
constexpr int kPollingRunning = 4;
}

WaitPollingWorker::WaitPollingWorker(std::shared_ptr<WaitStop> stop, WaitSleep sleep)
    : m_stop(std::move(stop)), m_sleep(std::move(sleep))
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
    const KS::CKsSession session = CSessionManager::instance()->sessionCopy();
    int delay = 1;
    int total = 0;
    for (;;) {
        if (!m_stop->sleep(delay, m_sleep))
            return;
        KS::CKsCommandPollerStatusEx command;
        command.setId(pollingId);
        const bool ran = command.exec(session, true, -1);
        if (m_stop->isStopped())
            return;
        if (!ran) {
            finish(-1);
            return;
        }
        const int status = command.responseAsInt();
        if (status != kPollingRunning) {
            finish(status);
            return;
        }
        total += delay;
        delay = nextWaitDelay(delay, total);
        if (total >= kWaitBudgetSeconds) {
            finish(-1);
            return;
        }
    }
}

WaitPollingController::WaitPollingController(WaitSleep sleep) : m_stop(std::make_shared<WaitStop>())
{
    auto* worker = new WaitPollingWorker(m_stop, std::move(sleep));
    worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, worker, &QObject::deleteLater);
    connect(this, &WaitPollingController::operate, worker, &WaitPollingWorker::doWork);
    connect(worker, &WaitPollingWorker::pollingFinished, this, &WaitPollingController::pollingFinished);
    m_thread.start(QThread::InheritPriority);
}

WaitPollingController::~WaitPollingController()
{
    stop();
    m_thread.quit();
    m_thread.wait();
}

void WaitPollingController::stop()
{
    m_stop->stop();
}

} // namespace KSUI
