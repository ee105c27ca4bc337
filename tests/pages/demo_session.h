#pragma once

// The manager of `scripts/run --demo`: the stand-in scripted by the demo data,
// logged on as manager/manager, with its user list and data vault, as the
// application has them after the logon.
#include "app/ks_application.h"
#include "protocol/commands/list_commands.h"
#include "protocol/logon/ks_command_logon.h"
#include "protocol/session/session_manager.h"
#include "support/protocol_env.h"
#include "support/standin_script.h"

#include <QtTest>

#include <memory>

namespace KSTest {

class DemoManagerSession
{
public:
    // False, with the reason, when the stand-in or the logon fails.
    bool start(QString* error)
    {
        server = StandInScript::startDemo(error);
        if (!server)
            return false;
        KS::CKsCommandLogon logon;
        logon.setLogin(QStringLiteral("manager"));
        logon.setPassword(QStringLiteral("manager"));
        KS::CKsSession session = logon.runLogon(ProtocolEnv::httpInstance(*server));
        if (session.token != QStringLiteral("MANAGER-TOKEN-1")) {
            *error = QStringLiteral("the demo's manager could not log on");
            return false;
        }
        session.login = QStringLiteral("manager");
        CSessionManager::instance()->setSession(session);
        KS::CKsCommandUserList users;
        if (!users.exec(session, true, -1)) {
            *error = QStringLiteral("the demo's user list could not be read");
            return false;
        }
        KS::CKsUserList list = KS::userListFromCommand(users);
        CSessionManager::instance()->setUsers(list);
        KS::KsApplication::instance()->buildDataVault(*CSessionManager::instance()->session());
        return true;
    }

    // Logs off, drops the vault and stops the stand-in.
    void stop()
    {
        CSessionManager::instance()->logout();
        KS::KsApplication::instance()->deleteDataVault();
        if (server)
            server->stop();
    }

    std::unique_ptr<StandInServer> server;
};

} // namespace KSTest
