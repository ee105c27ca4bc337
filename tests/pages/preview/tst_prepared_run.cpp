// Committing and rolling back a prepared run against the loopback stand-in:
// the commit's parameters, its wait (a run still prepared is waited for
// again), the ends of the run, and a wait the user closes.
#include "pages/page_flow_driver.h"
#include "pages/pages_fixture.h"

#include "actions/commit/prepared_run.h"
#include "actions/wait/wait_action.h"
#include "actions/wait/wait_finished_dialog.h"
#include "app/dialogs/logon_dialogs.h"
#include "app/dialogs/message_dialogs.h"
#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "model/action/ks_action.h"
#include "model/message/ks_message.h"
#include "support/modal_driver.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

using KSUI::PreparedRun;

namespace {

// A launch action whose run message is chosen, as the preview page leaves it.
struct PreparedLaunch
{
    PreparedLaunch() : action(KS::CKsAction::create(0, 401)), message(601)
    {
        action->setName(QStringLiteral("Launch the campaign"));
        message.setName(QStringLiteral("Invitation"));
        message.setSubject(QStringLiteral("Your opinion matters"));
        action->setSelectedMessage(&message);
    }
    std::unique_ptr<KS::CKsAction> action;
    KS::CKsMessage message;
};

QString queuedTexts()
{
    QStringList texts;
    for (const KS::ErrorRecord& record : KS::AppContext::errorManager()->snapshot())
        texts << KS::ErrorManager::errorText(record);
    return texts.join(QLatin1Char('|'));
}

} // namespace

class TestPreparedRun : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_fixture = std::make_unique<KSTest::PagesFixture>(true);
        QVERIFY(m_fixture->start());
    }
    void cleanupTestCase() { m_fixture.reset(); }
    void init()
    {
        m_fixture->server.clearLog();
        m_fixture->server.script(1056, "OK");
        m_fixture->server.script(1057, "OK");
        m_fixture->login(4);
        KS::AppContext::errorManager()->clear();
    }

    void commitEnds_data()
    {
        QTest::addColumn<QList<QByteArray>>("statuses");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("polls");
        QTest::addColumn<QString>("queued");
        // clang-format off
        QTest::newRow("terminated") << QList<QByteArray>{"OK\t2\t0\t0\t"} << int(PreparedRun::RunSucceeded) << 1 << "";
        QTest::newRow("prepared, then terminated") << QList<QByteArray>{"OK\t4\t0\t0\t", "OK\t4\t0\t0\t", "OK\t2\t0\t0\t"} << int(PreparedRun::RunSucceeded) << 3 << "";
        QTest::newRow("error") << QList<QByteArray>{"OK\t3\t12\t0\tSMTP server unreachable"} << int(PreparedRun::RunFailed) << 1 << "SMTP server unreachable";
        QTest::newRow("partialy executed") << QList<QByteArray>{"OK\t6\t0\t1\t2 mails refused"} << int(PreparedRun::RunFailed) << 1 << "2 mails refused";
        QTest::newRow("no answer") << QList<QByteArray>{"ERR\t10130\tGone"} << int(PreparedRun::RunFailed) << 1 << "(status -1)";
        // clang-format on
    }
    void commitEnds()
    {
        QFETCH(QList<QByteArray>, statuses);
        QFETCH(int, outcome);
        QFETCH(int, polls);
        QFETCH(QString, queued);
        QList<KSTest::CannedReply> replies;
        for (const QByteArray& status : statuses)
            replies << KSTest::CannedReply::text(status);
        m_fixture->server.script(1053, replies);
        PreparedLaunch launch;
        int waits = 0;
        ModalDriver driver([&](QWidget* modal) {
            if (qobject_cast<KSUI::WaitFinishedDialog*>(modal))
                ++waits;
        });

        QCOMPARE(int(PreparedRun::commit(launch.action.get(), 9001, KSUI::LogonScope().session())), outcome);
        const QList<QStringList> commit = m_fixture->paramsOf(1056);
        QCOMPARE(commit.size(), 1);
        QCOMPARE(commit.at(0).value(0), QStringLiteral("9001"));
        QVERIFY2(commit.at(0).value(1).contains(QStringLiteral("<Message")),
                 qPrintable(commit.at(0).value(1)));
        QVERIFY(commit.at(0).value(1).contains(QStringLiteral("Your opinion matters")));
        QCOMPARE(m_fixture->server.requestsOf(1053).size(), polls);
        for (const QStringList& poll : m_fixture->paramsOf(1053))
            QCOMPARE(poll.value(0), QStringLiteral("9001"));
        // One wait dialog for the whole run, prepared answers included.
        QVERIFY(waits <= 1);
        const QString texts = queuedTexts();
        if (queued.isEmpty())
            QVERIFY2(texts.isEmpty(), qPrintable(texts));
        else
            QVERIFY2(texts.contains(queued), qPrintable(texts));
    }

    // A refresh that deletes the action while the commit waits for its reply
    // leaves the run to go on under the name it had.
    void actionDeletedDuringTheCommit()
    {
        m_fixture->server.script(1053, "OK\t2\t0\t0\t");
        PreparedLaunch launch;
        KS::CKsAction* action = launch.action.release();
        QPointer<KS::CKsAction> guard(action);
        // Fires inside the commit's own wait for the server's reply.
        QTimer::singleShot(0, [action] { delete action; });
        QStringList titles;
        ModalDriver driver([&](QWidget* modal) { titles << modal->windowTitle(); });
        QCOMPARE(PreparedRun::commit(action, 9001, KSUI::LogonScope().session()), PreparedRun::RunSucceeded);
        QVERIFY(!guard);
        QCOMPARE(m_fixture->paramsOf(1056).size(), 1);
    }

    void diagnosticRunShowsItsLog()
    {
        m_fixture->server.script(1053, "OK\t5\t0\t0\t");
        m_fixture->server.script(1052, "OK\t<Log><Text>[2026-01-14 08:00:01]\t[DIAG] 3 mails</Text></Log>");
        PreparedLaunch launch;
        QStringList seen;
        ModalDriver driver([&](QWidget* modal) {
            seen << modal->windowTitle();
            if (qobject_cast<KSUI::LogsViewDialog*>(modal))
                QTimer::singleShot(0, modal, [modal] { static_cast<QDialog*>(modal)->accept(); });
        });
        QCOMPARE(PreparedRun::commit(launch.action.get(), 9001, KSUI::LogonScope().session()),
                 PreparedRun::RunSucceeded);
        QCOMPARE(m_fixture->paramsOf(1052), (QList<QStringList>{{QStringLiteral("9001")}}));
        QVERIFY2(seen.contains(QStringLiteral("Logs")), qPrintable(seen.join(QLatin1Char('|'))));
    }

    void closingTheWaitClaimsNothing()
    {
        // The run never leaves its prepared state: only the user ends the wait.
        m_fixture->server.script(1053, "OK\t4\t0\t0\t");
        PreparedLaunch launch;
        QStringList seen;
        ModalDriver driver([&](QWidget* modal) {
            seen << modal->metaObject()->className();
            if (auto* wait = qobject_cast<KSUI::WaitFinishedDialog*>(modal)) {
                // Closed once the server was asked at least twice.
                QTimer::singleShot(0, wait, [this, wait] {
                    QTRY_VERIFY(m_fixture->server.requestsOf(1053).size() >= 2);
                    wait->cancelButton()->click();
                });
            }
        });
        QCOMPARE(PreparedRun::commit(launch.action.get(), 9001, KSUI::LogonScope().session()),
                 PreparedRun::WaitAbandoned);
        // No message box, and no end of the run queued to be shown later (the
        // poll cut short by the closing may leave its own transport error).
        QCOMPARE(seen, (QStringList{QStringLiteral("KSUI::WaitFinishedDialog")}));
        QVERIFY2(!queuedTexts().contains(QStringLiteral("status")), qPrintable(queuedTexts()));
    }

    void refusedCommitAndRollback()
    {
        PreparedLaunch launch;
        m_fixture->server.script(1056, "ERR\t10140\tRun expired");
        // A run of its own: a poll the previous test cut short may still be
        // logged late, under that test's run.
        QCOMPARE(PreparedRun::commit(launch.action.get(), 9002, KSUI::LogonScope().session()),
                 PreparedRun::CommitRefused);
        for (const QStringList& poll : m_fixture->paramsOf(1053))
            QVERIFY(poll.value(0) != QStringLiteral("9002"));

        // Without a run message nothing is sent, and the user is told why.
        m_fixture->server.clearLog();
        launch.action->setSelectedMessage(nullptr);
        {
            KSTest::PageFlowDriver driver;
            QCOMPARE(PreparedRun::commit(launch.action.get(), 9001, KSUI::LogonScope().session()),
                     PreparedRun::CommitRefused);
            QCOMPARE(driver.errors.size(), 1);
            QVERIFY2(driver.errors.at(0).startsWith(QStringLiteral("Action execution: ")),
                     qPrintable(driver.errors.at(0)));
        }
        QVERIFY(m_fixture->server.requestsOf(1056).isEmpty());

        QVERIFY(PreparedRun::rollback(launch.action.get(), 9001, KSUI::LogonScope().session()));
        QCOMPARE(m_fixture->paramsOf(1057), (QList<QStringList>{{QStringLiteral("9001")}}));
        m_fixture->server.script(1057, "ERR\t10150\tAlready committed");
        QVERIFY(!PreparedRun::rollback(launch.action.get(), 9001, KSUI::LogonScope().session()));
    }

private:
    std::unique_ptr<KSTest::PagesFixture> m_fixture;
};

KS_PAGES_TEST_MAIN(TestPreparedRun)
#include "tst_prepared_run.moc"
