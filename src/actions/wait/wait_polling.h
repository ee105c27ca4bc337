#pragma once

#include "actions/wait/wait_schedule.h"
#include "protocol/session/ks_session.h"

#include <QObject>
#include <QThread>

#include <memory>

namespace KSUI {

// Asks the server for the status of one polling run until it is no longer
// running (4), with the delays of the action waits, and signals it; -1 when
// no status could be obtained.
class WaitPollingWorker : public QObject
{
    Q_OBJECT
public:
    // Asks with the session its opener gave: the current one may change on the GUI thread.
    WaitPollingWorker(std::shared_ptr<WaitStop> stop, WaitSleep sleep, KS::CKsSession session);

public slots:
    void doWork(qlonglong pollingId);

signals:
    void pollingFinished(int status);

private:
    void finish(int status);

    std::shared_ptr<WaitStop> m_stop;
    WaitSleep m_sleep;
    const KS::CKsSession m_session;
};

// Owns the thread of one polling wait; stops, wakes and joins it when destroyed.
class WaitPollingController : public QObject
{
    Q_OBJECT
public:
    explicit WaitPollingController(WaitSleep sleep = WaitSleep());
    ~WaitPollingController() override;

    void stop();
    const QThread& thread() const { return m_thread; }

signals:
    void operate(qlonglong pollingId);
    void pollingFinished(int status);

private:
    QThread m_thread;
    std::shared_ptr<WaitStop> m_stop;
};

} // namespace KSUI
