// Running an action against the loopback stand-in: preparation, the run
// dialogs, execution, waiting (in virtual time) and what each final status shows.
#include "actions/models/kernel_models.h"
#include "actions/partial/partialy_executed_dialog.h"
#include "actions/partial/sequence_entry_result_model.h"
#include "actions/run/execute_kernel_dialogs.h"
#include "actions/run/execute_small_dialogs.h"
#include "actions/wait/wait_action.h"
#include "actions/wait/wait_finished_dialog.h"
#include "app/dialogs/message_dialogs.h"
#include "app/shell/ks_main_window.h"
#include "core/localization/translations.h"
#include "core/ui/error_box.h"
#include "model/action/action_config.h"
#include "model/action/combined_actions.h"
#include "model/action/integration_actions.h"
#include "model/action/kernel_actions.h"
#include "protocol/session/session_manager.h"
#include "support/protocol_env.h"
#include "support/standin_server.h"
#include "support/widget_env.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTranslator>
#include <QtTest>

using KSTest::CannedReply;
using KSTest::StandInServer;
using KSUI::ExecuteActionDialog;

namespace {

// An action whose class does not match its type.
class StrayAction : public KS::CKsAction
{
public:
    // The type is free to choose while the class stays this one, so code that picks a dialog by
    // type and then casts the action to the matching class gets null.
    explicit StrayAction(int type) : KS::CKsAction(70, type) {}
    KS::IActionConfig* config() override { return &m_config; }
    void readPrepareResponse(const QString&) override {}

private:
    // config() hands out the address of this member, so that pointer is good only as long as the
    // action lives.
    KS::ActionCombinedConfig m_config;
};

// What the run showed, dialog by dialog.
struct Seen
{
    // Kept in the order seen, so a comparison checks the sequence as well as the set. A dialog of
    // an unforeseen class is listed under its class name.
    QStringList kinds;   // "run", "wait", "box", "log", "partial"
    // Titles, texts and details grow together, one entry for each box, so the same index in the
    // three lists means the same box.
    QStringList titles;  // of boxes
    QStringList texts;   // of boxes
    QStringList details; // of boxes: the list when they hold several errors
    // -1 means that no log dialog was seen, which is not the same as a log with 0 rows.
    // partialRows follows the same rule.
    int logRows = -1;
    int partialRows = -1;
};

// Answers the modal windows of a run: run dialogs with Ok (or Cancel), boxes
// and result dialogs by closing them; the wait dialog is left to the worker
// unless the test cancels it.
class RunDriver : public QObject
{
public:
    // Build the driver before the run starts: the run blocks in nested event loops, and from then
    // on only the timer can act. The Seen object is not owned, so it must be declared first and
    // outlive the driver.
    explicit RunDriver(Seen* seen) : m_seen(seen)
    {
        // A modal dialog runs its own event loop, which still delivers timer events. That is how
        // poll() gets to work while the test itself is stuck inside runAction().
        connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start(10);
        // A wait in virtual time can end before the timer fires: it is
        // counted when shown.
        qApp->installEventFilter(this);
    }
    ~RunDriver() override { qApp->removeEventFilter(this); }

    // Only the wait dialog is recorded here, from its Show event. The other windows stay open
    // until they are answered, so poll() is sure to meet them.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<KSUI::WaitFinishedDialog*>(watched))
            m_seen->kinds << QStringLiteral("wait");
        // False passes the event on. The filter sits on the whole application, so returning true
        // would swallow events meant for other objects.
        return false;
    }
    bool acceptRunDialog = true;
    // When false, the wait dialog is still marked as handled but nothing is pressed, and it closes
    // by itself once the wait ends.
    bool cancelWait = false;
    // Called before Ok or Cancel is clicked, so what it sets in the dialog is part of what gets
    // sent. An empty function is skipped.
    std::function<void(ExecuteActionDialog*)> onRunDialog;
    // Called while the result dialog is still open, just before it is accepted, so its model can
    // be read.
    std::function<void(QDialog*)> onPartial;

private:
    // Deals with at most one window per tick. What is read from a window is stored before that
    // window is closed, because closing it lets the blocked run go on.
    void poll()
    {
        // This is the topmost modal window, or null if there is none. When a box opened over a run
        // dialog closes, the run dialog becomes active again; being in m_handled, it is not
        // clicked a second time.
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!modal || m_handled.contains(modal))
            return;
        // A guarded pointer turns null when its dialog is destroyed, so this drops the closed ones
        // and keeps the list short.
        m_handled.removeAll(nullptr);
        // Marked before any callback runs: if a callback processes events, the timer may fire
        // again and must not answer the same window twice.
        m_handled << modal;
        if (auto* run = qobject_cast<ExecuteActionDialog*>(modal)) {
            m_seen->kinds << QStringLiteral("run");
            if (onRunDialog)
                onRunDialog(run);
            // Clicked after this poll returns: a refusal opens a box of its
            // own, which the next polls answer.
            QPushButton* button =
                run->buttonBox()->button(acceptRunDialog ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
            // The button is the context of the call, so the click is dropped if the dialog is
            // destroyed before the event loop gets to it.
            QTimer::singleShot(0, button, &QPushButton::click);
        } else if (auto* wait = qobject_cast<KSUI::WaitFinishedDialog*>(modal)) {
            // A press without a release is sent, so the wait has to be cancelled by the press
            // itself and not by a completed click.
            if (cancelWait)
                QTest::mousePress(wait->cancelButton(), Qt::LeftButton);
        } else if (auto* box = qobject_cast<KSUI::ErrorBox*>(modal)) {
            m_seen->kinds << QStringLiteral("box");
            m_seen->titles << box->windowTitle();
            m_seen->texts << box->text();
            m_seen->details << box->detailedText();
            box->accept();
        } else if (auto* log = qobject_cast<KSUI::LogsViewDialog*>(modal)) {
            m_seen->kinds << QStringLiteral("log");
            m_seen->logRows = log->table()->model()->rowCount();
            log->accept();
        } else if (auto* partial = qobject_cast<KSUI::PartialyExecutedCombinedActionDialog*>(modal)) {
            m_seen->kinds << QStringLiteral("partial");
            m_seen->partialRows = partial->model()->rowCount();
            if (onPartial)
                onPartial(partial);
            partial->accept();
        } else {
            // A dialog nobody expected is named and rejected. The run can then go on, and the
            // comparison of kinds fails with the class name in its message instead of the test
            // hanging.
            m_seen->kinds << QString::fromLatin1(modal->metaObject()->className());
            modal->reject();
        }
    }

    Seen* m_seen;
    QTimer m_timer;
    // Guarded: a dialog made later on the stack can take a closed one's address.
    QList<QPointer<QDialog>> m_handled;
};

// Two lines of text inside one element, which the log dialog has to split into two rows; the tests
// compare logRows with 2. Both log requests, 1052 and 1079, are answered with it.
const QByteArray kLog = "OK\t<Log><Text>[2024-05-01 10:00:00]\t[INFO] started\n"
                        "[2024-05-01 10:00:01]\t[ERR] stopped</Text></Log>";

// Status 6 followed by a document instead of plain text. Its entries have Idx 2, 1, 3, so document
// order and Idx order differ. One entry has a warning, one an error text, and one has status -1
// for not executed.
const QByteArray kPartial =
    "OK\t6\t0\t1\t<R><List>"
    "<E AId=\"501\" Type=\"0\" ActType=\"5\" Idx=\"2\"><Status>2</Status><HasWarning>1</HasWarning>"
    "<ACSId>900</ACSId></E>"
    "<E AId=\"-1\" Type=\"1\" ActType=\"-1\" Idx=\"1\"><Status>3</Status><ErrorText>Timed out</ErrorText>"
    "<ACSId>901</ACSId></E>"
    "<E AId=\"502\" Type=\"0\" ActType=\"4\" Idx=\"3\"><Status>-1</Status><ACSId>902</ACSId></E>"
    "</List></R>";

} // namespace

class TestRunAction : public QObject
{
    Q_OBJECT
private slots:
    // Runs once, before the first test. The server is started before the session is built on it,
    // and the session must be set before an action sends a request.
    void initTestCase()
    {
        m_env = std::make_unique<KSTest::WidgetEnv>();
        KS::registerActionResultMetaType();
        QVERIFY(m_server.start());
        m_server.setFallback(CannedReply::text("OK"));
        KS::CKsSession session(QStringLiteral("jdoe"), KSTest::ProtocolEnv::httpInstance(m_server));
        session.token = QStringLiteral("tok");
        CSessionManager::instance()->setSession(session);
        // The sleep does nothing, so a wait that would last seconds ends at once. This is a shared
        // default: a test that changes it has to put it back.
        KSUI::WaitActionController::setDefaultSleep([](int) {});
    }
    // Runs before each test and before each data row, so answers scripted by one row for these
    // codes do not leak into the next.
    void init()
    {
        m_env->errors.clear();
        // The tests count requests by code, and the counts are right only if the log starts empty.
        m_server.clearLog();
        // The codes as the tests use them: 1034 prepares, 1026 executes, 1053 asks for the status,
        // 1052 and 1079 fetch logs and 1058 fetches the preview.
        m_server.script(1034, "OK\t<Prepare/>");
        // 77 is the id of the run. The tests look for it in field 2 of the later status and
        // preview requests.
        m_server.script(1026, "OK\t77");
        // Status 2 is a finished run, so by default the first status answer ends the wait.
        m_server.script(1053, "OK\t2\t0\t0\t");
        m_server.script(1052, kLog);
        m_server.script(1079, kLog);
        m_server.script(1058, "OK\t<Preview><Items/></Preview>");
    }
    void cleanupTestCase()
    {
        // An empty function brings back the real waits, so the no-op sleep does not outlive this
        // class.
        KSUI::WaitActionController::setDefaultSleep(KSUI::WaitSleep());
        CSessionManager::instance()->setSession(KS::CKsSession());
        m_server.stop();
        m_env.reset();
    }

    void typesWithoutDialogRunAtOnce_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("follow-up") << 3;
        QTest::newRow("closing") << 4;
        QTest::newRow("SQL") << 5;
        QTest::newRow("user creation") << 9;
        QTest::newRow("answer rights removal") << 10;
    }
    // With no run dialog, the whole path is prepare, execute, wait. Each of the first two requests
    // must be sent exactly once, and the wait dialog must be the only window.
    void typesWithoutDialogRunAtOnce()
    {
        QFETCH(int, type);
        std::unique_ptr<KS::CKsAction> action(KS::CKsAction::create(type, 40));
        QVERIFY(action);
        Seen seen;
        RunDriver driver(&seen);
        QCOMPARE(ExecuteActionDialog::runAction(action.get(), nullptr, [](auto*, qint64) {}), 0);
        QCOMPARE(seen.kinds, QStringList{QStringLiteral("wait")});
        QCOMPARE(m_server.requestsOf(1034).size(), 1);
        QCOMPARE(m_server.requestsOf(1026).size(), 1);
        // value() gives an empty default when nothing was logged, so a missing status request
        // fails the comparison instead of reading past the end of the list.
        QCOMPARE(m_server.requestsOf(1053).value(0).fields.value(2), QStringLiteral("77"));
        // A null cursor shows that each override set during the run was also restored; one left
        // over would keep the busy pointer on the whole application.
        QVERIFY(!QApplication::overrideCursor());
    }

    // Each row pairs a status answer and a log answer with the result code, the windows in order
    // and the box. An empty box title means that no box is checked. The codes are 0 for a run that
    // went through, 1 for a failure and 2 for a run that ended without either.
    void finalStatusGivesItsResult_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QByteArray>("log");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("kinds");
        QTest::addColumn<QString>("boxTitle");
        QTest::addColumn<QString>("boxText");
        const QStringList waitOnly{QStringLiteral("wait")};
        const QStringList waitBox{QStringLiteral("wait"), QStringLiteral("box")};
        // clang-format off
        QTest::newRow("2 executed") << QByteArray("OK\t2\t0\t0\t") << kLog << 0 << waitOnly << QString() << QString();
        // The tags of the server text are expected back as they were sent: the box must hold them
        // in its text, not strip them.
        QTest::newRow("3 failed with text") << QByteArray("OK\t3\t12\t0\tTable <b>Sales</b> locked") << kLog << 1 << waitBox << "Action Execution Failed" << "Table <b>Sales</b> locked";
        // The server sent no text here, so the client has to supply its own, with the status
        // number in it.
        QTest::newRow("7 no answer shows a client text") << QByteArray("OK\t7\t-1\t0\t") << kLog << 1 << waitBox << "Action Execution Failed" << "The action ended without a final status from the server (status 7).";
        // An empty expected text does not mean an empty box: the test still requires some text
        // that is not blank.
        QTest::newRow("status request refused") << QByteArray("ERR\t1003\tSession expired") << kLog << 1 << waitBox << "Action Execution Failed" << "";
        // Status 4 leads to a preview only when the action asks for one. This action does not, so
        // the run simply counts as done.
        QTest::newRow("4 without preview flag") << QByteArray("OK\t4\t0\t0\t") << kLog << 0 << waitOnly << QString() << QString();
        // The log dialog takes the place of a box, and the result is 2 rather than 1.
        QTest::newRow("5 shows the log") << QByteArray("OK\t5\t0\t0\t") << kLog << 2 << QStringList{QStringLiteral("wait"), QStringLiteral("log")} << QString() << QString();
        // Same status as the row above, but the log cannot be fetched, so the run is reported as a
        // failure: a box instead of the log dialog, and 1 instead of 2.
        QTest::newRow("5 log refused") << QByteArray("OK\t5\t0\t0\t") << QByteArray("ERR\t12\tNo log") << 1 << waitBox << "Action Execution Failed" << "";
        // For an action that is not combined, the last field is plain text and is shown as a
        // warning under a fixed sentence. The run still counts as done.
        QTest::newRow("6 not combined warns") << QByteArray("OK\t6\t0\t1\tTwo rows skipped") << kLog << 0 << waitBox << "KSAnswer" << "Action has been partialy executed with the following warnings:\n" "Two rows skipped";
        // A status without a rule of its own is treated as a failure and shows the server's text.
        QTest::newRow("other status") << QByteArray("OK\t9\t3\t0\tUnknown") << kLog << 1 << waitBox << "Action Execution Failed" << "Unknown";
        // clang-format on
    }
    void finalStatusGivesItsResult()
    {
        QFETCH(QByteArray, status);
        QFETCH(QByteArray, log);
        QFETCH(int, result);
        QFETCH(QStringList, kinds);
        QFETCH(QString, boxTitle);
        QFETCH(QString, boxText);
        // These replace the answers from init(). The type used below, 5, opens no run dialog, so
        // the kinds hold only what the status brings up.
        m_server.script(1053, status);
        m_server.script(1052, log);
        std::unique_ptr<KS::CKsAction> action(KS::CKsAction::create(5, 41));
        action->setName(QStringLiteral("Nightly SQL"));
        Seen seen;
        RunDriver driver(&seen);
        QCOMPARE(ExecuteActionDialog::runAction(action.get(), nullptr, [](auto*, qint64) {}), result);
        QCOMPARE(seen.kinds, kinds);
        if (!boxTitle.isEmpty()) {
            QCOMPARE(seen.titles.value(0), boxTitle);
            if (!boxText.isEmpty())
                QVERIFY2(seen.texts.value(0).contains(boxText), qPrintable(seen.texts.value(0)));
            QVERIFY(!seen.texts.value(0).trimmed().isEmpty());
        }
        if (kinds.contains(QStringLiteral("log")))
            QCOMPARE(seen.logRows, 2);
        // None of the rows turns the preview on, so 1058 must not be requested, not even for
        // status 4.
        QCOMPARE(m_server.requestsOf(1058).size(), 0);
    }

    // executeAction() starts after preparation and the run dialog. A launch, type 0, can therefore
    // be run here without the driver having to answer a run dialog.
    void previewRunCallsBack()
    {
        m_server.script(1053, "OK\t4\t0\t0\t");
        std::unique_ptr<KS::CKsAction> action(KS::CKsAction::create(0, 42));
        auto* withKernel = qobject_cast<KS::CKsActionWithKernel*>(action.get());
        QVERIFY(withKernel);
        // The same status 4 that ends quietly without this flag now has to fetch the preview and
        // call back.
        withKernel->setPreview(true);
        qint64 previewed = 0;
        Seen seen;
        RunDriver driver(&seen);
        QCOMPARE(ExecuteActionDialog::executeAction(
                     action.get(), nullptr,
                     [&](KS::CKsActionWithKernel* a, qint64 id) {
                         // A failed check leaves only the callback, not the test. previewed then
                         // stays 0 and the comparison with 77 fails as well.
                         QCOMPARE(a, withKernel);
                         previewed = id;
                     },
                     KSUI::LogonScope()),
                 0);
        QCOMPARE(previewed, qint64(77));
        QCOMPARE(m_server.requestsOf(1058).value(0).fields.value(2), QStringLiteral("77"));
    }

    // A run that ended well but whose preview or log could not be fetched: the
    // shell present, one box under the run's own title, with the server's text.
    void refusedFollowUpRequestShowsOneBox_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<int>("refused");
        // Only the follow-up request is refused; the status itself is good. Without the refusal,
        // these runs would end with the preview callback or the log dialog.
        QTest::newRow("preview refused") << QByteArray("OK\t4\t0\t0\t") << 1058;
        QTest::newRow("log refused") << QByteArray("OK\t5\t0\t0\t") << 1052;
    }
    void refusedFollowUpRequestShowsOneBox()
    {
        QFETCH(QByteArray, status);
        QFETCH(int, refused);
        KsMainWindow window;
        window.show();
        m_server.script(1053, status);
        m_server.script(refused, "ERR\t12\tNothing kept for this run");
        std::unique_ptr<KS::CKsAction> action(KS::CKsAction::create(0, 44));
        // The flag matters only for the status 4 row, where it triggers the 1058 request. The
        // status 5 row asks for the log anyway.
        qobject_cast<KS::CKsActionWithKernel*>(action.get())->setPreview(true);
        Seen seen;
        RunDriver driver(&seen);
        QCOMPARE(ExecuteActionDialog::executeAction(
                     action.get(), &window, [](auto*, qint64) {}, KSUI::LogonScope()),
                 1);
        QCOMPARE(seen.kinds, (QStringList{QStringLiteral("wait"), QStringLiteral("box")}));
        // The whole list is compared, so a second box for the same refusal would fail here.
        QCOMPARE(seen.titles, QStringList{QStringLiteral("Action Execution Failed")});
        QVERIFY2(seen.texts.value(0).contains(QStringLiteral("Nothing kept for this run")),
                 qPrintable(seen.texts.value(0)));
        // The error must be used up by the box. If it also stayed in this list, it could be told a
        // second time.
        QVERIFY(m_env->errors.snapshot().isEmpty());
    }

    void failuresBeforeTheWait_data()
    {
        QTest::addColumn<int>("failing");
        QTest::addColumn<QString>("title");
        // How many 1026 requests are expected: a refused preparation stops the run before it, so
        // 0; a refused execution has sent it once, so 1.
        QTest::addColumn<int>("executes");
        QTest::newRow("prepare refused") << 1034 << "Action preparation failed" << 0;
        QTest::newRow("execute refused") << 1026 << "Action Execution Failed" << 1;
    }
    // The only window is the box: the wait dialog must not appear when there is no run to wait
    // for. The server's text has to come through with its tags.
    void failuresBeforeTheWait()
    {
        QFETCH(int, failing);
        QFETCH(QString, title);
        QFETCH(int, executes);
        m_server.script(failing, "ERR\t4021\tAction <i>locked</i>");
        std::unique_ptr<KS::CKsAction> action(KS::CKsAction::create(4, 43));
        Seen seen;
        RunDriver driver(&seen);
        QCOMPARE(ExecuteActionDialog::runAction(action.get(), nullptr, [](auto*, qint64) {}), 1);
        QCOMPARE(seen.kinds, QStringList{QStringLiteral("box")});
        QCOMPARE(seen.titles.value(0), title);
        QVERIFY2(seen.texts.value(0).contains(QStringLiteral("Action <i>locked</i>")),
                 qPrintable(seen.texts.value(0)));
        QCOMPARE(m_server.requestsOf(1026).size(), executes);
        QCOMPARE(m_server.requestsOf(1053).size(), 0);
        QVERIFY(!QApplication::overrideCursor());
    }

    void cancelledWaitReportsNothing()
    {
        // With the no-op sleep, the wait could be over before the 10 ms timer had a chance to
        // press the cancel button.
        KSUI::WaitActionController::setDefaultSleep(KSUI::WaitSleep()); // real waits
        // This answer should not be asked for at all: the cancel comes during the first sleep,
        // before the first status request, and the count of 1053 at the end is 0.
        m_server.script(1053, "OK\t1");
        std::unique_ptr<KS::CKsAction> action(KS::CKsAction::create(5, 44));
        Seen seen;
        RunDriver driver(&seen);
        driver.cancelWait = true;
        QElapsedTimer timer;
        timer.start();
        const int result = ExecuteActionDialog::executeAction(
            action.get(), nullptr, [](auto*, qint64) {}, KSUI::LogonScope());
        // Put back before the first check, because a failed check returns from the test and would
        // leave the later tests with real waits.
        KSUI::WaitActionController::setDefaultSleep([](int) {});
        // A cancelled wait gives 2, like a cancelled run dialog, and shows no box.
        QCOMPARE(result, 2);
        QCOMPARE(seen.kinds, QStringList{QStringLiteral("wait")});
        // The limit shows that cancelling interrupts the sleep instead of letting it run out.
        QVERIFY2(timer.elapsed() < 900, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(m_server.requestsOf(1053).size(), 0);
    }

    // Types that need a class of their own, because their dialog reads data held only by that
    // class.
    void wrongClassEndsSilently_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("launch") << 0;
        QTest::newRow("integration") << 1;
        QTest::newRow("excel restitution") << 2;
        QTest::newRow("combined") << 8;
        QTest::newRow("open/close") << 11;
    }
    void wrongClassEndsSilently()
    {
        QFETCH(int, type);
        StrayAction action(type);
        Seen seen;
        RunDriver driver(&seen);
        // The failed cast ends the run with 2 before anything is sent for execution, without a box
        // and without a cursor left over.
        QCOMPARE(ExecuteActionDialog::runAction(&action, nullptr, [](auto*, qint64) {}), 2);
        QVERIFY(seen.kinds.isEmpty());
        QCOMPARE(m_server.requestsOf(1026).size(), 0);
        QVERIFY(!QApplication::overrideCursor());
    }

    void combinedDialogTakesTheDate_data()
    {
        QTest::addColumn<QByteArray>("prepare");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QDate>("shown");
        // clang-format off
        QTest::newRow("prepared date fixed") << QByteArray("OK\t<R><DateArrete>2024-05-31</DateArrete></R>") << false << QDate(2024, 5, 31);
        QTest::newRow("today to choose") << QByteArray("OK\t<R/>") << true << QDate::currentDate();
        // clang-format on
    }
    void combinedDialogTakesTheDate()
    {
        QFETCH(QByteArray, prepare);
        QFETCH(bool, enabled);
        QFETCH(QDate, shown);
        m_server.script(1034, prepare);
        std::unique_ptr<KS::CKsAction> action(KS::CKsAction::create(8, 45));
        action->setName(QStringLiteral("Quarterly chain"));
        Seen seen;
        RunDriver driver(&seen);
        // Runs inside the blocked runAction() call. The captured locals are still alive then, and
        // a failed check here leaves the lambda while the driver still clicks Ok.
        driver.onRunDialog = [&](ExecuteActionDialog* dialog) {
            auto* combined = qobject_cast<KSUI::ExecuteCombinedDialog*>(dialog);
            QVERIFY(combined);
            QCOMPARE(combined->windowTitle(), QStringLiteral("Execute Action : Quarterly chain"));
            QCOMPARE(combined->dateEdit()->isEnabled(), enabled);
            QCOMPARE(combined->dateEdit()->date(), shown);
            KSTest::saveScreenshot(dialog, QStringLiteral("execute_combined_dialog"));
        };
        QCOMPARE(ExecuteActionDialog::runAction(action.get(), nullptr, [](auto*, qint64) {}), 0);
        QCOMPARE(seen.kinds, (QStringList{QStringLiteral("run"), QStringLiteral("wait")}));
        // The date travels in ISO form: for the first row, the body must contain 2024-05-31.
        QVERIFY2(m_server.requestsOf(1026).value(0).body.contains(shown.toString(Qt::ISODate).toUtf8()),
                 m_server.requestsOf(1026).value(0).body.constData());
        QVERIFY(!action->statementDate().isValid()); // reset after the run
    }

    void cancelledRunDialogExecutesNothing()
    {
        m_server.script(1034, "OK\t<R><DateArrete>2024-05-31</DateArrete></R>");
        std::unique_ptr<KS::CKsAction> action(KS::CKsAction::create(8, 46));
        Seen seen;
        RunDriver driver(&seen);
        driver.acceptRunDialog = false;
        // Cancel gives 2 and sends no 1026. Preparation has already taken place by then, which is
        // why the action holds a date to compare below.
        QCOMPARE(ExecuteActionDialog::runAction(action.get(), nullptr, [](auto*, qint64) {}), 2);
        QCOMPARE(m_server.requestsOf(1026).size(), 0);
        QCOMPARE(action->statementDate(), QDate(2024, 5, 31)); // prepared data kept
    }

    void integrationDialogListsTheLatestFirst()
    {
        // The dates are out of order on purpose, January, March, February, so that neither
        // document order nor its reverse gives the expected list.
        m_server.script(1034, "OK\t<R><List><Item><DateArrete>2024-01-31</DateArrete></Item>"
                              "<Item><DateArrete>2024-03-31</DateArrete></Item>"
                              "<Item><DateArrete>2024-02-29</DateArrete></Item></List></R>");
        std::unique_ptr<KS::CKsAction> action(KS::CKsAction::create(1, 47));
        action->setName(QStringLiteral("Import replies"));
        Seen seen;
        RunDriver driver(&seen);
        QStringList items;
        driver.onRunDialog = [&](ExecuteActionDialog* dialog) {
            auto* integration = qobject_cast<KSUI::ExecuteIntegrationDialog*>(dialog);
            QVERIFY(integration);
            for (int i = 0; i < integration->dateCombo()->count(); ++i)
                items << integration->dateCombo()->itemText(i);
            // Once sorted, index 1 is 29/02/2024, so the body must contain 2024-02-29. Picking an
            // entry other than the first shows that the user's choice is sent, not the default.
            integration->dateCombo()->setCurrentIndex(1);
            integration->diagnosticBox()->setChecked(true);
            // Sized for one date and one check box, not a large empty frame.
            QVERIFY2(dialog->height() < 200, qPrintable(QString::number(dialog->height())));
            QVERIFY(dialog->width() >= dialog->sizeHint().width());
            QVERIFY(integration->dateCombo()->width() >=
                    integration->dateCombo()->fontMetrics().horizontalAdvance(QStringLiteral("31/03/2024")));
            KSTest::saveScreenshot(dialog, QStringLiteral("execute_integration_dialog"));
        };
        QCOMPARE(ExecuteActionDialog::runAction(action.get(), nullptr, [](auto*, qint64) {}), 0);
        // The list shows day/month/year, while the request uses the ISO form.
        QCOMPARE(items, (QStringList{"31/03/2024", "29/02/2024", "31/01/2024"}));
        const QByteArray body = m_server.requestsOf(1026).value(0).body;
        QVERIFY2(body.contains("2024-02-29"), body.constData());
    }

    void integrationWithoutDateIsRefused()
    {
        m_server.script(1034, "OK\t<R/>");
        std::unique_ptr<KS::CKsAction> action(KS::CKsAction::create(1, 48));
        Seen seen;
        RunDriver driver(&seen);
        // The dialog closes 300 ms after this callback. By then the driver has clicked Ok and, at
        // its 10 ms pace, closed the box that refused it. Without that timer the dialog would stay
        // open and runAction() would not return.
        driver.onRunDialog = [&](ExecuteActionDialog* dialog) {
            auto* integration = qobject_cast<KSUI::ExecuteIntegrationDialog*>(dialog);
            // With no date to offer, the combo holds one blank entry and is disabled, so the user
            // cannot select a date.
            QCOMPARE(integration->dateCombo()->count(), 1);
            QVERIFY(integration->dateCombo()->currentText().isEmpty());
            QVERIFY(!integration->dateCombo()->isEnabled());
            // Ok is refused with a box; the dialog stays open and is then cancelled.
            QTimer::singleShot(300, dialog, [dialog] { dialog->reject(); });
        };
        QCOMPARE(ExecuteActionDialog::runAction(action.get(), nullptr, [](auto*, qint64) {}), 2);
        // Exactly one refusal: when the box closes, the driver sees the run dialog again but does
        // not click its Ok a second time.
        QCOMPARE(seen.titles, QStringList{QStringLiteral("Invalid Configuration")});
        // Either the message key or its English text will do, so the check does not depend on a
        // translation being installed.
        QVERIFY(seen.texts.value(0).contains(QStringLiteral("strKsSelectDateArrete")) ||
                seen.texts.value(0).contains(QStringLiteral("No statement date selected")));
        QCOMPARE(m_server.requestsOf(1026).size(), 0);
    }

    void returnDoesNotAcceptARunDialog()
    {
        // Declared before the dialog, which is given its address; locals are destroyed in reverse
        // order, so the action outlives the dialog.
        KS::CKsActionCombined action(49);
        KSUI::ExecuteCombinedDialog dialog(&action);
        dialog.show();
        // The key press needs a window that is really on screen, or the date field might not get
        // the focus.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.dateEdit()->setFocus();
        QTest::keyClick(dialog.dateEdit(), Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        // 0 is also the result of a rejected dialog, so it only rules out acceptance. The
        // visibility check above shows that the dialog was not closed.
        QCOMPARE(dialog.result(), 0);
    }

    void openCloseSendsTheChosenRows()
    {
        // The first VS holds the column headings and the other three hold data. The rows are keyed
        // by the U=2 value, so North, South, North gives two rows.
        m_server.script(1034, "OK\t<R><DateArrete>2024-06-30</DateArrete><Kernel>"
                              "<VS><V U=\"2\">Entity</V><V U=\"1\">Email</V></VS>"
                              "<VS><V U=\"2\">North</V><V U=\"1\">n@example.org</V></VS>"
                              "<VS><V U=\"2\">South</V><V U=\"1\">s@example.org</V></VS>"
                              "<VS><V U=\"2\">North</V><V U=\"1\">n2@example.org</V></VS>"
                              "</Kernel></R>");
        std::unique_ptr<KS::CKsAction> action(KS::CKsAction::create(11, 50));
        action->setName(QStringLiteral("Close the north"));
        Seen seen;
        RunDriver driver(&seen);
        int rows = -1;
        driver.onRunDialog = [&](ExecuteActionDialog* dialog) {
            auto* openClose = qobject_cast<KSUI::ExecuteOpenCloseQst*>(dialog);
            QVERIFY(openClose);
            rows = openClose->kernelModel()->rowCount();
            QVERIFY(!openClose->dateEdit()->isEnabled());
            // Filtered or not, the model's rows are what is sent.
            const QModelIndex north = openClose->kernelModel()->index(0, 0);
            QCOMPARE(north.data().toString(), QStringLiteral("North"));
            // Ticks the row through the model, the way a view does when its check box is clicked.
            openClose->kernelModel()->setData(north, Qt::Checked, Qt::CheckStateRole);
            KSTest::saveScreenshot(dialog, QStringLiteral("execute_open_close_dialog"));
        };
        QCOMPARE(ExecuteActionDialog::runAction(action.get(), nullptr, [](auto*, qint64) {}), 0);
        QCOMPARE(rows, 2); // the second North row has the same key
        const QByteArray body = m_server.requestsOf(1026).value(0).body;
        QVERIFY2(body.contains("North") && body.contains("2024-06-30"), body.constData());
    }

    void openCloseWithoutSelectionRuns()
    {
        // One heading row and one recipient, which is left unticked.
        m_server.script(1034, "OK\t<R><Kernel><VS><V U=\"2\">Entity</V></VS><VS><V U=\"2\">North</V></VS>"
                              "</Kernel></R>");
        std::unique_ptr<KS::CKsAction> action(KS::CKsAction::create(11, 51));
        Seen seen;
        RunDriver driver(&seen);
        // Ok with no row ticked: nothing to refuse, the run goes to the server.
        QCOMPARE(ExecuteActionDialog::runAction(action.get(), nullptr, [](auto*, qint64) {}), 0);
        QCOMPARE(seen.kinds, (QStringList{QStringLiteral("run"), QStringLiteral("wait")}));
        QCOMPARE(m_server.requestsOf(1026).size(), 1);
    }

    void misconfiguredRunShowsOneBoxAndStops_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("prepared");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("problems");
        // No Kernel element at all, while the next answer has one that is empty. Both must be
        // reported as an empty kernel.
        const QByteArray nothing = "OK\t<R><CertAvailable>0</CertAvailable></R>";
        const QByteArray emptyKernel = "OK\t<R><Kernel/></R>";
        // clang-format off
        QTest::newRow("excel restitution, nothing prepared") << "en" << 2  << nothing    << "Invalid configuration" << QStringList{"Empty kernel", "No messages"};
        QTest::newRow("restitution sans rien de prêt")       << "fr" << 2  << nothing    << "Configuration invalide" << QStringList{"Noyau vide", "Aucun message"};
        QTest::newRow("launch, no recipients, no message")   << "en" << 0  << emptyKernel << "Invalid configuration" << QStringList{"Empty kernel", "No messages"};
        // clang-format on
    }
    // Two problems at once leave nothing the dialog could usefully run, so the run stops after
    // preparation with 1. The rows in French check that title and problems are translated too.
    void misconfiguredRunShowsOneBoxAndStops()
    {
        QFETCH(QString, language);
        QFETCH(int, type);
        QFETCH(QByteArray, prepared);
        QFETCH(QString, title);
        QFETCH(QStringList, problems);
        QTranslator app;
        QTranslator qt;
        QVERIFY(KS::installTranslations(language, &app, &qt));
        // The shell takes queued errors first, as in the application.
        KsMainWindow window;
        window.show();
        m_server.script(1034, prepared);
        std::unique_ptr<KS::CKsAction> action(KS::CKsAction::create(type, 53));
        action->setName(QStringLiteral("Results workbook"));
        Seen seen;
        RunDriver driver(&seen);
        const int result = ExecuteActionDialog::runAction(action.get(), &window, [](auto*, qint64) {});
        // Taken out as soon as the run is over and before the checks that may return early, so the
        // next rows start without this language.
        QCoreApplication::removeTranslator(&app);
        QCoreApplication::removeTranslator(&qt);
        QCOMPARE(result, 1);
        // One box, no run dialog that could only refuse its Ok.
        QCOMPARE(seen.kinds, QStringList{QStringLiteral("box")});
        QCOMPARE(seen.titles, QStringList{title});
        // Several problems may be listed in the details rather than in the main text, so both are
        // searched as one string.
        const QString shown = seen.texts.value(0) + QLatin1Char('\n') + seen.details.value(0);
        for (const QString& problem : problems)
            QVERIFY2(shown.contains(problem), qPrintable(shown));
        QCOMPARE(m_server.requestsOf(1026).size(), 0);
        QVERIFY(m_env->errors.snapshot().isEmpty());
        QVERIFY(!QApplication::overrideCursor());
    }

    void warnedRunStillOpensItsDialog_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("prepared");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("warning");
        // One heading row and one recipient, Paris, but no message. Only one of the two problems
        // is present, so the run is warned about and not stopped.
        const QByteArray noMessages =
            "OK\t<R><Kernel><VS><V U=\"2\">Store</V><V U=\"1\">Email</V></VS><VS>"
            "<V U=\"2\">Paris</V><V U=\"1\">paris@example.org</V></VS></Kernel></R>";
        const QByteArray nothing = "OK\t<R><CertAvailable>0</CertAvailable></R>";
        // clang-format off
        QTest::newRow("launch without messages")      << "en" << 0  << noMessages << "Invalid configuration"  << "No messages";
        QTest::newRow("lancement sans message")       << "fr" << 7  << noMessages << "Configuration invalide" << "Aucun message";
        QTest::newRow("excel without messages")       << "en" << 2  << noMessages << "Invalid configuration"  << "No messages";
        // Type 11 is only warned about an empty kernel, while types 0 and 2 with neither
        // recipients nor messages are stopped.
        QTest::newRow("opening without recipients")   << "en" << 11 << nothing    << "Invalid configuration"  << "Empty kernel";
        QTest::newRow("ouverture sans destinataire")  << "fr" << 11 << nothing    << "Configuration invalide" << "Noyau vide";
        // clang-format on
    }
    // A run without a message, or an opening without recipients, is told once
    // and still runs: the dialog opens and its Ok sends the run.
    void warnedRunStillOpensItsDialog()
    {
        QFETCH(QString, language);
        QFETCH(int, type);
        QFETCH(QByteArray, prepared);
        QFETCH(QString, title);
        QFETCH(QString, warning);
        QTranslator app;
        QTranslator qt;
        QVERIFY(KS::installTranslations(language, &app, &qt));
        KsMainWindow window;
        window.show();
        m_server.script(1034, prepared);
        std::unique_ptr<KS::CKsAction> action(KS::CKsAction::create(type, 55));
        action->setName(QStringLiteral("Results workbook"));
        Seen seen;
        RunDriver driver(&seen);
        driver.onRunDialog = [](ExecuteActionDialog* dialog) {
            // Only the dialogs of this class have a message list and recipients to tick. For
            // another class the cast is null and the dialog is accepted as it opened.
            if (auto* kernel = qobject_cast<KSUI::ExecuteKernelDialogBase*>(dialog)) {
                QCOMPARE(kernel->messageCombo()->count(), 0);
                // Ticks Paris, the only recipient, so that the check on the body below has a name
                // to find.
                kernel->kernelModel()->setData(kernel->kernelModel()->index(0, 0), Qt::Checked,
                                               Qt::CheckStateRole);
            }
            // The row's tag becomes the file name, with spaces turned into underscores: "launch
            // without messages" gives road/run_launch_without_messages.
            KSTest::saveShot(dialog, QStringLiteral("road/run_") +
                                         QString::fromUtf8(QTest::currentDataTag()).replace(' ', '_'));
        };
        const int result = ExecuteActionDialog::runAction(action.get(), &window, [](auto*, qint64) {});
        QCoreApplication::removeTranslator(&app);
        QCoreApplication::removeTranslator(&qt);
        QCOMPARE(result, 0);
        // The order matters: the warning comes first, then the dialog, then the wait. A second
        // warning after Ok would add another box to the list.
        QCOMPARE(seen.kinds, (QStringList{"box", "run", "wait"}));
        QCOMPARE(seen.titles, QStringList{title});
        // Compared as a whole, not searched: with a single problem, the box text is that problem
        // and nothing else.
        QCOMPARE(seen.texts.value(0), warning);
        const QByteArray body = m_server.requestsOf(1026).value(0).body;
        QVERIFY2(!body.isEmpty(), "the run was not sent");
        // An opening is sent without recipients here, so the name is required only for the other
        // types. No Message element may be sent, since there was none to choose.
        if (type != 11)
            QVERIFY2(body.contains("Paris") && !body.contains("<Message"), body.constData());
        QVERIFY(m_env->errors.snapshot().isEmpty());
    }

    // For a combined action, status 6 brings up a table of entries instead of the warning box, and
    // the result is 1 instead of 0.
    void combinedPartialShowsItsEntries()
    {
        m_server.script(1053, kPartial);
        std::unique_ptr<KS::CKsAction> action(KS::CKsAction::create(8, 52));
        Seen seen;
        RunDriver driver(&seen);
        QStringList order;
        QStringList tips;
        QList<QVector<bool>> buttons;
        driver.onPartial = [&](QDialog* dialog) {
            // No runtime check is needed: the driver calls onPartial only after its own cast to
            // this class has succeeded.
            auto* partial = static_cast<KSUI::PartialyExecutedCombinedActionDialog*>(dialog);
            auto* model = partial->model();
            for (int r = 0; r < model->rowCount(); ++r) {
                order << model->index(r, 0).data().toString() + QLatin1Char(' ') +
                             model->index(r, 1).data().toString();
                tips << model->index(r, 4).data(Qt::ToolTipRole).toString();
                // Column 5 holds two flags for each row. The second is the log button, off for the
                // entry that was not executed; the first is on only for the entry with an error
                // text.
                buttons << model->index(r, 5).data().value<QVector<bool>>();
            }
            partial->resize(760, 300);
            KSTest::saveScreenshot(dialog, QStringLiteral("partialy_executed_dialog"));
        };
        driver.acceptRunDialog = true;
        QCOMPARE(ExecuteActionDialog::executeAction(
                     action.get(), nullptr, [](auto*, qint64) {}, KSUI::LogonScope()),
                 1);
        QCOMPARE(seen.kinds, (QStringList{QStringLiteral("wait"), QStringLiteral("partial")}));
        // Document order, whatever the execution order says.
        QCOMPARE(order.value(1), QStringLiteral("1 Polling"));
        QVERIFY(order.value(0).startsWith(QStringLiteral("2 ")));
        QCOMPARE(tips, (QStringList{"Warning", "Error", "Not executed"}));
        QCOMPARE(buttons.value(0), (QVector<bool>{false, true}));
        QCOMPARE(buttons.value(1), (QVector<bool>{true, true}));
        QCOMPARE(buttons.value(2), (QVector<bool>{false, false})); // not executed: no log
    }

    void partialLogButtonsFetchTheirLog_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("id");
        // The entry's Type picks the request: 0 asks for the log with 1052, 1 with 1079. The id
        // sent is the entry's ACSId, 900 or 901, not its AId.
        QTest::newRow("action entry") << 0 << 1052 << "900";
        QTest::newRow("polling entry") << 1 << 1079 << "901";
    }
    void partialLogButtonsFetchTheirLog()
    {
        QFETCH(int, row);
        QFETCH(int, code);
        QFETCH(QString, id);
        KS::CKsActionCombined action(53);
        // The dialog takes only the document, so the fields in front of the first '<' are cut off.
        KSUI::PartialyExecutedCombinedActionDialog dialog(
            QString::fromUtf8(kPartial.mid(kPartial.indexOf('<'))), &action);
        QCOMPARE(dialog.model()->rowCount(), 3);
        Seen seen;
        RunDriver driver(&seen);
        // This call blocks in the log dialog until the driver has read the row count and closed
        // it.
        dialog.viewEntryLog(dialog.model()->index(row, 5));
        QCOMPARE(seen.kinds, QStringList{QStringLiteral("log")});
        QCOMPARE(seen.logRows, 2);
        QCOMPARE(m_server.requestsOf(code).value(0).fields.value(2), id);
    }

    // A document that breaks off in the middle of a tag and one without a list must both give an
    // empty table, so the dialog can still be opened.
    void brokenPartialDocumentGivesAnEmptyTable()
    {
        KS::CKsActionCombined action(54);
        KSUI::PartialyExecutedCombinedActionDialog dialog(QStringLiteral("<R><List><E"), &action);
        QCOMPARE(dialog.model()->rowCount(), 0);
        KSUI::PartialyExecutedCombinedActionDialog noList(QStringLiteral("<R/>"), &action);
        QCOMPARE(noList.model()->rowCount(), 0);
    }

    void waitDialogScreenshot()
    {
        // Shown without a run behind it, so nothing ends the wait and the dialog stays up for the
        // screenshot.
        KSUI::WaitFinishedDialog dialog(QStringLiteral("Nightly SQL"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.cancelButton()->text(), QStringLiteral("Cancel the wait"));
        QVERIFY(KSTest::saveScreenshot(&dialog, QStringLiteral("wait_finished_dialog")));
    }

private:
    // Made in initTestCase() and released in cleanupTestCase(), so it is null outside the tests.
    // Its error list is emptied by init() before each test.
    std::unique_ptr<KSTest::WidgetEnv> m_env;
    StandInServer m_server;
};

// Creates the QApplication that the widgets need before the tests run. The moc file is included
// below because the class with Q_OBJECT is defined in a source file, not a header.
QTEST_MAIN(TestRunAction)
#include "tst_run_action.moc"
