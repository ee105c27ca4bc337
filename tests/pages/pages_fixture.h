#pragma once

// A logged-in manager against the loopback stand-in, for the page tests: the
// session, the current user with a chosen privilege and a fresh data vault.
#include "actions/wait/wait_action.h"
#include "app/ks_application.h"
#include "core/error/error_manager.h"
#include "model/vault/data_vault.h"
#include "pages/pages.h"
#include "protocol/commands/action_status.h"
#include "protocol/session/session_manager.h"
#include "protocol/user/ks_user.h"
#include "support/protocol_env.h"
#include "support/standin_server.h"
#include "support/widget_env.h"

#include <QDir>
#include <QtTest>

namespace KSTest {

// While it lives, the wait controllers' delays take no time.
struct InstantWaits
{
    InstantWaits()
    {
        KSUI::WaitActionController::setDefaultSleep([](int) {});
    }
    ~InstantWaits() { KSUI::WaitActionController::setDefaultSleep(KSUI::WaitSleep()); }
    InstantWaits(const InstantWaits&) = delete;
    InstantWaits& operator=(const InstantWaits&) = delete;
};

class PagesFixture
{
public:
    explicit PagesFixture(bool instantWaits = false)
    {
        if (instantWaits)
            m_instantWaits = std::make_unique<InstantWaits>();
        env = std::make_unique<WidgetEnv>();
        KS::installPages();
        KS::registerActionResultMetaType();
        server.setFallback(CannedReply::text("OK"));
    }
    ~PagesFixture()
    {
        m_instantWaits.reset();
        CSessionManager::instance()->logout();
        KS::KsApplication::instance()->deleteDataVault();
        server.stop();
        env.reset();
    }

    bool start() { return server.start(); }

    // Logs in as "manager" with the privilege (-1: no current user known).
    KS::DataVault* login(int privilege, const QString& email = QStringLiteral("manager@example.org"))
    {
        KS::CKsSession session(QStringLiteral("TOKEN"), QStringLiteral("manager"),
                               ProtocolEnv::httpInstance(server), QString(), 2);
        CSessionManager::instance()->setSession(session);
        setCurrentUser(privilege, email);
        KS::KsApplication::instance()->buildDataVault(*CSessionManager::instance()->session());
        return KS::KsApplication::instance()->dataVault();
    }

    // Replaces the current user only; the cache stays.
    static void setCurrentUser(int privilege, const QString& email = QStringLiteral("manager@example.org"))
    {
        KS::CKsUserList users;
        if (privilege >= 0) {
            KS::CKsUser user;
            user.setLogin(QStringLiteral("manager"));
            user.setEMail(email);
            user.setPrivilege(privilege);
            users.users.append(user);
        }
        CSessionManager::instance()->setUsers(users);
    }

    // True once the cache's requests in flight (a window's first pulls) have their replies.
    static bool pullsAnswered()
    {
        return QTest::qWaitFor(
            [] {
                KS::KsApplication* app = KS::KsApplication::instance();
                return !app->hasDataVault() || app->dataVault()->pendingCommands() == 0;
            },
            10000);
    }

    // Parameters of the requests of a code, after the code and the token.
    QList<QStringList> paramsOf(int code) const
    {
        QList<QStringList> all;
        for (const ReceivedRequest& r : server.requestsOf(code))
            all.append(r.fields.mid(2));
        return all;
    }

    std::unique_ptr<InstantWaits> m_instantWaits;
    std::unique_ptr<WidgetEnv> env;
    StandInServer server;
};

// Saves a widget under <build>/screenshots/pages/<name>.png.
inline bool savePageScreenshot(QWidget* widget, const QString& name)
{
    return saveScreenshot(widget, QStringLiteral("pages/") + name);
}

} // namespace KSTest

// The pages need the application object: the cache, the network manager and the
// refresh guard live there.
#define KS_PAGES_TEST_MAIN(TestObject)                                                                       \
    KS_TEST_CUSTOM_MAIN                                                                                      \
    {                                                                                                        \
        KSTest::privateHome();                                                                               \
        KS::setLogicalDpiOverride(96);                                                                       \
        KS::KsApplication app(argc, argv);                                                                   \
        TestObject test;                                                                                     \
        return QTest::qExec(&test, argc, argv);                                                              \
    }
