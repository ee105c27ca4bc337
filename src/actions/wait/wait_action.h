#pragma once

#include "actions/wait/wait_schedule.h"
#include "protocol/commands/action_status.h"
#include "protocol/session/ks_session.h"

#include <QObject>
#include <QThread>

#include <memory>

namespace KSUI {

// Asks the server for the status of one execution, with growing delays, until
// it is final, and signals it. Lives in the thread of its controller.
class WaitActionWorker : public QObject
{
    Q_OBJECT
public:
    // Asks with the session its opener gave: the current one may change on the GUI thread.
    WaitActionWorker(std::shared_ptr<WaitStop> stop, WaitSleep sleep, KS::CKsSession session);

public slots:
    void doWork(qlonglong executionId);

signals:
    void actionFinished(KS::ActionResult result);

private:
    void finish(const KS::ActionResult& result);

    std::shared_ptr<WaitStop> m_stop;
    WaitSleep m_sleep;
    const KS::CKsSession m_session;
};

// Owns the thread of one wait. Its destructor stops the worker, wakes it from
// its wait and joins the thread: nothing is signalled after that.
class WaitActionController : public QObject
{
    Q_OBJECT
public:
    // `sleep` replaces the real waits (tests); without one, the sleep set by
    // setDefaultSleep, else real waits.
    explicit WaitActionController(WaitSleep sleep = WaitSleep());
    // For tests that run whole executions in virtual time; an empty one
    // restores the real waits.
    static void setDefaultSleep(const WaitSleep& sleep);
    ~WaitActionController() override;

    // Ends the wait early: the worker returns after its current request
    // without signalling.
    void stop();
    const QThread& thread() const { return m_thread; }

signals:
    void operate(qlonglong executionId);
    void actionFinished(KS::ActionResult result);

private:
    QThread m_thread;
    std::shared_ptr<WaitStop> m_stop;
};

} // namespace KSUI
