// Waiting for a server execution: the schedule of status requests in virtual
// time, the final statuses, and a cancel that gives the window back at once.
#include "actions/wait/wait_action.h"
#include "actions/wait/wait_finished_dialog.h"
#include "actions/wait/wait_for_execution.h"
#include "actions/wait/wait_polling.h"
#include "protocol/session/session_manager.h"
#include "support/protocol_env.h"
#include "support/standin_server.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMutex>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using KSTest::CannedReply;
using KSTest::StandInServer;

Q_DECLARE_METATYPE(QList<int>)

namespace {

// The delays a worker asked for, recorded instead of slept.
struct VirtualClock
{
    // The sleep function runs on the controller's worker thread while the test thread reads the
    // list, so both sides take this lock.
    QMutex mutex;
    QList<int> delays;
    KSUI::WaitSleep sleep()
    {
        // The lambda keeps a pointer to this clock, so the clock must outlive the controller that
        // uses it. The tests declare the clock first, which makes it the last of the two to be
        // destroyed.
        return [this](int seconds) {
            QMutexLocker lock(&mutex);
            delays << seconds;
        };
    }
    QList<int> taken()
    {
        QMutexLocker lock(&mutex);
        return delays;
    }
};

// Each delay is one and a half times the previous one, halves rounded up: 3 gives 4.5, so 5. The
// first 17 add up to 3185 seconds; the next would be 1598, but only 415 are left of 3600, so the
// last entry is cut to that.
const QList<int> kFullSchedule = {1, 2, 3, 5, 8, 12, 18, 27, 41, 62, 93, 140, 210, 315, 473, 710, 1065, 415};

} // namespace

class TestWaitAction : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_env = std::make_unique<KSTest::ProtocolEnv>();
        // The spies store the result as a QVariant and the tests read it back with
        // value<KS::ActionResult>(), so the type is registered before any controller exists.
        KS::registerActionResultMetaType();
        QVERIFY(m_server.start());
        m_server.setFallback(CannedReply::text("OK"));
        KS::CKsSession session(QStringLiteral("jdoe"), KSTest::ProtocolEnv::httpInstance(m_server));
        session.token = QStringLiteral("tok");
        CSessionManager::instance()->setSession(session);
    }
    // Qt Test calls this before every test function and again for every data row, so request
    // counts and error lists start from zero each time. Replies are not reset here: a test that
    // sends requests scripts its own.
    void init()
    {
        m_env->errors.clear();
        m_server.clearLog();
    }
    void cleanupTestCase()
    {
        CSessionManager::instance()->setSession(KS::CKsSession());
        m_server.stop();
        m_env.reset();
    }

    // Follows the schedule without any thread or server. The second argument of nextWaitDelay is
    // the time already spent, including the delay just added, which is what lets the last step be
    // cut to the remaining budget.
    void scheduleGrowsUpToTheHour()
    {
        QCOMPARE(KSUI::nextWaitDelay(1, 1), 2);
        int delay = 1;
        int total = 0;
        QList<int> delays;
        while (total < KSUI::kWaitBudgetSeconds) {
            delays << delay;
            total += delay;
            delay = KSUI::nextWaitDelay(delay, total);
        }
        QCOMPARE(delays, kFullSchedule);
        // The sum must hit the budget exactly; a last step that was not shortened would overshoot
        // it.
        QCOMPARE(total, 3600);
    }

    void finalStatusEndsTheWait_data()
    {
        // One row holds the server's replies in order, then the expected status, error code,
        // message and delays. In a reply, the field after OK is the status, the next one the error
        // code and the last one the text: "OK\t3\t17\t0\tDisk full" gives 3, 17 and "Disk full".
        QTest::addColumn<QList<QByteArray>>("replies");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("delays");
        // clang-format off
        QTest::newRow("done at the third request") << QList<QByteArray>{"OK\t1", "OK\t0", "OK\t2\t0\t0\t"} << 2 << 0 << QString() << QList<int>{1, 2, 3};
        QTest::newRow("failure with its text") << QList<QByteArray>{"OK\t3\t17\t0\tDisk full"} << 3 << 17 << QStringLiteral("Disk full") << QList<int>{1};
        QTest::newRow("partial with warnings") << QList<QByteArray>{"OK\t1", "OK\t6\t0\t1\t<R/>"} << 6 << 0 << QStringLiteral("<R/>") << QList<int>{1, 2};
        QTest::newRow("error reply ends it as -1") << QList<QByteArray>{"ERR\t1003\tno"} << -1 << -1 << QString() << QList<int>{1};
        // The single scripted reply has to serve all 18 requests. Status 1 is not final, so the
        // wait runs through its whole budget and ends with 7, a value that the server never sent.
        QTest::newRow("never final: 18 requests, then the client's value") << QList<QByteArray>{"OK\t1"} << 7 << -1 << QString() << kFullSchedule;
        // clang-format on
    }
    void finalStatusEndsTheWait()
    {
        QFETCH(QList<QByteArray>, replies);
        QFETCH(int, status);
        QFETCH(int, code);
        QFETCH(QString, text);
        QFETCH(QList<int>, delays);
        QList<CannedReply> canned;
        for (const QByteArray& reply : replies)
            canned << CannedReply::text(reply);
        m_server.script(1053, canned);

        VirtualClock clock;
        KSUI::WaitActionController controller(clock.sleep());
        // The spy is connected before operate is emitted, so that a quick result cannot be missed.
        QSignalSpy finished(&controller, &KSUI::WaitActionController::actionFinished);
        emit controller.operate(91);
        QVERIFY(finished.wait(20000));
        const auto result = finished.at(0).at(0).value<KS::ActionResult>();
        QCOMPARE(result.status, status);
        QCOMPARE(result.errorCode, code);
        QCOMPARE(result.message, text);
        QCOMPARE(clock.taken(), delays);
        const auto requests = m_server.requestsOf(1053);
        // One delay precedes each request, so both counts agree: a wait that is done at the third
        // request has slept 1, 2 and 3 seconds.
        QCOMPARE(requests.size(), delays.size());
        QCOMPARE(requests.first().fields.value(2), QStringLiteral("91"));
        QCOMPARE(finished.size(), 1);
    }

    // An id of 0 ends with the same status 7 as a wait that ran out of time, but before the first
    // sleep and the first request.
    void invalidIdEndsWithoutRequest()
    {
        VirtualClock clock;
        KSUI::WaitActionController controller(clock.sleep());
        QSignalSpy finished(&controller, &KSUI::WaitActionController::actionFinished);
        emit controller.operate(0);
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.at(0).at(0).value<KS::ActionResult>().status, 7);
        QVERIFY(clock.taken().isEmpty());
        QCOMPARE(m_server.requestsOf(1053).size(), 0);
    }

    void cancelGivesTheWindowBackAtOnce()
    {
        m_server.script(1053, "OK\t1");
        KSUI::WaitFinishedDialog dialog(QStringLiteral("Reminder"));
        // No sleep function is passed, so this controller really waits, and the cancel has a
        // running sleep to interrupt.
        auto controller = std::make_unique<KSUI::WaitActionController>();
        QSignalSpy finished(controller.get(), &KSUI::WaitActionController::actionFinished);
        emit controller->operate(5);
        // The first status request comes after one real second: cancel
        // during that wait.
        QTimer::singleShot(50, dialog.cancelButton(),
                           [&] { QTest::mousePress(dialog.cancelButton(), Qt::LeftButton); });
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        QElapsedTimer timer;
        timer.start();
        controller.reset();
        // About 950 ms of the first second are still to come when the button is pressed, so a
        // destructor that sat out the sleep would exceed this limit.
        QVERIFY2(timer.elapsed() < 100, qPrintable(QString::number(timer.elapsed())));
        // Gives a result that might still be queued the chance to arrive before the spy is
        // counted.
        QCoreApplication::processEvents();
        QCOMPARE(finished.size(), 0);
        QCOMPARE(m_server.requestsOf(1053).size(), 0);
    }

    void stopDuringARequestSignalsNothing()
    {
        // The stop comes while the worker waits for the server's reply.
        m_server.script(1053, QList<CannedReply>{CannedReply::trickle("OK\t2\t0\t0\t", 4, 100)});
        // With an empty sleep the request goes out at once, so the stop can only fall into the
        // request itself or after it. The reply carries the final status 2, which would give a
        // result if the wait had not been stopped.
        KSUI::WaitActionController controller([](int) {});
        QSignalSpy finished(&controller, &KSUI::WaitActionController::actionFinished);
        emit controller.operate(5);
        QTRY_COMPARE_WITH_TIMEOUT(m_server.requestsOf(1053).size(), 1, 5000);
        controller.stop();
        // Keeps the event loop running while the slow reply comes in, so a late result would be
        // seen.
        QTest::qWait(600);
        QCOMPARE(finished.size(), 0);
    }

    // A status request still under way when the wait is stopped: its reply,
    // late and not valid, must leave no error behind, while errors queued
    // elsewhere stay. Without a stop the same reply is reported as before.
    void lateErrorOfAStoppedWaitIsDropped_data()
    {
        QTest::addColumn<bool>("polling");
        QTest::addColumn<bool>("stop");
        QTest::newRow("execution stopped: dropped") << false << true;
        QTest::newRow("execution waited: reported") << false << false;
        QTest::newRow("polling stopped: dropped") << true << true;
        QTest::newRow("polling waited: reported") << true << false;
    }
    void lateErrorOfAStoppedWaitIsDropped()
    {
        QFETCH(bool, polling);
        QFETCH(bool, stop);
        const int code = polling ? 16 : 1053;
        // The last piece comes long after the request: the stop falls between.
        m_server.script(code, QList<CannedReply>{CannedReply::trickle("INVALID REPLY", 4, 250)});
        m_env->errors.addMessage(QStringLiteral("Earlier error"), KS::ErrorKindClient, false);
        // Connected after the earlier error was added, so the spy counts only what the wait itself
        // reports.
        QSignalSpy triggered(&m_env->errors, &KS::ErrorManager::errorTriggered);
        std::unique_ptr<QObject> controller;
        std::unique_ptr<QSignalSpy> finished;
        // The two controllers are held as plain QObject, which has no stop(), so the call is
        // wrapped here. The raw pointer inside belongs to controller and must not be used after
        // the reset below.
        std::function<void()> stopWait;
        if (polling) {
            auto* wait = new KSUI::WaitPollingController([](int) {});
            controller.reset(wait);
            finished = std::make_unique<QSignalSpy>(wait, &KSUI::WaitPollingController::pollingFinished);
            stopWait = [wait] { wait->stop(); };
            emit wait->operate(3);
        } else {
            auto* wait = new KSUI::WaitActionController([](int) {});
            controller.reset(wait);
            finished = std::make_unique<QSignalSpy>(wait, &KSUI::WaitActionController::actionFinished);
            stopWait = [wait] { wait->stop(); };
            emit wait->operate(5);
        }
        if (stop) {
            // Stopping only once the server has logged the request makes sure that the reply is
            // still outstanding, not that the wait never began.
            QTRY_COMPARE_WITH_TIMEOUT(m_server.requestsOf(code).size(), 1, 5000);
            stopWait();
        } else {
            QVERIFY(finished->wait(10000));
            // The client's own value for a wait without a status.
            const QVariant end = finished->at(0).at(0);
            // The invalid reply ends an execution wait with 7 but a polling wait with -1. An ERR
            // reply differs again: it ends an execution wait with -1.
            QCOMPARE(polling ? end.toInt() : end.value<KS::ActionResult>().status, polling ? -1 : 7);
        }
        controller.reset(); // joins: the request has ended
        QCoreApplication::processEvents();
        QStringList queued;
        for (const KS::ErrorRecord& r : m_env->errors.snapshot())
            queued << r.message;
        QStringList expected{QStringLiteral("Earlier error")};
        if (!stop)
            expected << QStringLiteral("The server's reply is not valid.");
        QCOMPARE(queued, expected);
        QCOMPARE(triggered.size(), stop ? 0 : 1);
        QCOMPARE(finished->size(), stop ? 0 : 1);
    }

    // The same through the wait dialog: "Cancel the wait" while the request
    // is under way gives no result and no error box afterwards.
    void cancelledWaitLeavesNoErrorBox()
    {
        m_server.script(1053, QList<CannedReply>{CannedReply::trickle("INVALID REPLY", 4, 250)});
        // waitForExecution takes no sleep function, so the default is replaced for the length of
        // the call.
        KSUI::WaitActionController::setDefaultSleep([](int) {});
        QSignalSpy triggered(&m_env->errors, &KS::ErrorManager::errorTriggered);
        QTimer driver;
        // waitForExecution blocks until the dialog closes, so the press has to come from a timer
        // running in the dialog's own event loop. It waits for both the dialog and the logged
        // request, then stops itself so that the button is pressed once.
        connect(&driver, &QTimer::timeout, this, [&] {
            auto* wait = qobject_cast<KSUI::WaitFinishedDialog*>(QApplication::activeModalWidget());
            if (wait && m_server.requestsOf(1053).size() == 1) {
                driver.stop();
                QTest::mousePress(wait->cancelButton(), Qt::LeftButton);
            }
        });
        driver.start(5);
        // Bounded: a dialog never cancelled ends with the failed request.
        KS::ActionResult result;
        const bool delivered = KSUI::waitForExecution(5, QStringLiteral("Reminder"), nullptr, &result);
        // Restored before the first QVERIFY, since a failing check returns from the function and
        // would leave the empty sleep in place for later tests.
        KSUI::WaitActionController::setDefaultSleep(KSUI::WaitSleep());
        // A stopped driver proves that the dialog ended through the button and not through the
        // failed request.
        QVERIFY(!driver.isActive());
        QVERIFY(!delivered);
        QCoreApplication::processEvents();
        QVERIFY(m_env->errors.snapshot().isEmpty());
        QCOMPARE(triggered.size(), 0);
    }

    // The reply is never final and the sleep returns at once, so the worker is busy with one
    // request after another when the controller is destroyed.
    void destroyingMidWaitEndsTheThread()
    {
        m_server.script(1053, "OK\t1");
        VirtualClock clock;
        auto controller = std::make_unique<KSUI::WaitActionController>(clock.sleep());
        emit controller->operate(5);
        QTRY_VERIFY_WITH_TIMEOUT(m_server.requestsOf(1053).size() >= 1, 5000);
        QVERIFY(controller->thread().isRunning());
        QElapsedTimer timer;
        timer.start();
        controller.reset(); // joins: returning at all is the check, and fast
        QVERIFY(timer.elapsed() < 2000);
    }

    void pollingEndsOnItsStatus_data()
    {
        // Status 4 keeps the polling going and 2 ends it. An unreadable status, an invalid reply,
        // a spent budget and an id of 0 all give -1, so the request count is what tells these rows
        // apart.
        QTest::addColumn<QList<QByteArray>>("replies");
        QTest::addColumn<qlonglong>("id");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("requests");
        QTest::newRow("running, then done") << QList<QByteArray>{"OK\t4", "OK\t4", "OK\t2"} << 3LL << 2 << 3;
        QTest::newRow("not a number") << QList<QByteArray>{"OK\tbusy"} << 3LL << -1 << 1;
        QTest::newRow("invalid reply") << QList<QByteArray>{"INVALID"} << 3LL << -1 << 1;
        QTest::newRow("never ends") << QList<QByteArray>{"OK\t4"} << 3LL << -1 << 18;
        QTest::newRow("no id") << QList<QByteArray>{"OK\t2"} << 0LL << -1 << 0;
    }
    void pollingEndsOnItsStatus()
    {
        QFETCH(QList<QByteArray>, replies);
        QFETCH(qlonglong, id);
        QFETCH(int, status);
        QFETCH(int, requests);
        QList<CannedReply> canned;
        for (const QByteArray& reply : replies)
            canned << CannedReply::text(reply);
        m_server.script(16, canned);
        VirtualClock clock;
        KSUI::WaitPollingController controller(clock.sleep());
        QSignalSpy finished(&controller, &KSUI::WaitPollingController::pollingFinished);
        emit controller.operate(id);
        QVERIFY(finished.wait(20000));
        QCOMPARE(finished.at(0).at(0).toInt(), status);
        QCOMPARE(m_server.requestsOf(16).size(), requests);
        // The delays must be the start of the full schedule, as long as the number of requests: 3
        // requests give 1, 2, 3, and none gives an empty list.
        QCOMPARE(clock.taken(), kFullSchedule.mid(0, requests));
    }

    // The real sleep is in its first second after 50 ms, so destroying the controller has to break
    // it off and leave no result behind.
    void pollingCancelReturnsAtOnce()
    {
        m_server.script(16, "OK\t4");
        auto controller = std::make_unique<KSUI::WaitPollingController>();
        QSignalSpy finished(controller.get(), &KSUI::WaitPollingController::pollingFinished);
        emit controller->operate(3);
        QTest::qWait(50);
        QElapsedTimer timer;
        timer.start();
        controller.reset();
        QVERIFY(timer.elapsed() < 100);
        QCoreApplication::processEvents();
        QCOMPARE(finished.size(), 0);
    }

private:
    // Held by pointer so that it is created and destroyed at fixed points: before the server
    // starts and after it has stopped.
    std::unique_ptr<KSTest::ProtocolEnv> m_env;
    StandInServer m_server;
};

QTEST_MAIN(TestWaitAction)
#include "tst_wait_action.moc"
