// The manager of `scripts/run --demo` (examples/demo/password.standin) in the
// main window: the Home page lists the demo's projects and notifications, and
// every page of the manager's side opens; each is saved as a screenshot.
#include "app/ks_application.h"
#include "app/pages/home_lists.h"
#include "app/pages/home_page.h"
#include "app/shell/ks_main_window.h"
#include "protocol/commands/list_commands.h"
#include "protocol/logon/ks_command_logon.h"
#include "protocol/session/session_manager.h"
#include "support/protocol_env.h"
#include "support/standin_script.h"
#include "support/standin_server.h"
#include "support/widget_env.h"

#include <QtTest>

using KSTest::StandInServer;

class TestDemoPages : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QString error;
        // A null server means that the demo could not start; the reason is then in error, and the
        // failed check keeps managerPages from running.
        m_server = KSTest::StandInScript::startDemo(&error);
        QVERIFY2(m_server, qPrintable(error));
    }
    void cleanupTestCase()
    {
        // The logout comes before the stop, so that anything it still sends finds the server
        // listening.
        CSessionManager::instance()->logout();
        m_server->stop();
    }

    void managerPages()
    {
        KSTest::WidgetEnv env;
        KS::CKsCommandLogon logon;
        logon.setLogin(QStringLiteral("manager"));
        logon.setPassword(QStringLiteral("manager"));
        KS::CKsSession session = logon.runLogon(KSTest::ProtocolEnv::httpInstance(*m_server));
        QCOMPARE(session.token, QStringLiteral("MANAGER-TOKEN-1"));
        // The session is stored with its login filled in, and the user list follows before
        // currentUser() is read below; without a known user there is no privilege to compare.
        session.login = QStringLiteral("manager");
        CSessionManager::instance()->setSession(session);
        KS::CKsCommandUserList users;
        QVERIFY(users.exec(session, true, -1));
        KS::CKsUserList list = KS::userListFromCommand(users);
        CSessionManager::instance()->setUsers(list);
        QVERIFY(CSessionManager::instance()->currentUser());
        QCOMPARE(CSessionManager::instance()->currentUser()->privilege(), 4);
        // The vault is built from the stored session before the window exists, so the pages can
        // find it when they are shown.
        KS::KsApplication::instance()->buildDataVault(*CSessionManager::instance()->session());

        KsMainWindow window;
        window.resize(1200, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.showPage(KsMainWindow::Home, true, true);
        auto* home = qobject_cast<KSUI::HomePage*>(window.page(KsMainWindow::Home));
        QVERIFY(home);
        // The lists may fill through the event loop after showPage() has returned, so the counts
        // are polled for up to ten seconds.
        QTRY_COMPARE_WITH_TIMEOUT(home->projectList()->count(), 3, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(home->notificationList()->count(), 2, 10000);
        QVERIFY(KSTest::saveScreenshot(&window, QStringLiteral("demo_manager_home")));

        // The text of a pair serves twice, as the message of a failed check and as the end of the
        // screenshot's name: "projects" gives demo_manager_projects.
        const QList<QPair<int, QString>> pages = {
            {KsMainWindow::Projects, "projects"},
            {KsMainWindow::Templates, "templates"},
            {KsMainWindow::Publications, "publications"},
            {KsMainWindow::Replies, "replies"},
            {KsMainWindow::Restitution, "restitution"},
            {KsMainWindow::ActionsExecStatuses, "actions_history"},
            {KsMainWindow::PollingHistory, "polling_history"},
            {KsMainWindow::Profile, "profile"},
        };
        for (const auto& page : pages) {
            window.showPage(page.first, true, false);
            QVERIFY2(window.currentPage() == window.page(page.first), qPrintable(page.second));
            QVERIFY(KSTest::saveScreenshot(&window, QStringLiteral("demo_manager_") + page.second));
        }
    }

private:
    // Set by initTestCase and kept as a member, since the pages need the server running during the
    // test.
    std::unique_ptr<StandInServer> m_server;
};

// The private home and the fixed 96 dpi are set before KsApplication is constructed, so that its
// start already runs under them.
KS_TEST_CUSTOM_MAIN
{
    KSTest::privateHome();
    KS::setLogicalDpiOverride(96);
    KS::KsApplication app(argc, argv);
    TestDemoPages test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_demo_pages.moc"
