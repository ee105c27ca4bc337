#pragma once

// What the editor and table tests share: a manager's session against the
// loopback stand-in, the application's data vault over it, and the current
// user's privilege set through the stand-in's user list.
#include "model/vault/data_vault.h"
#include "protocol/session/session_manager.h"
#include "support/protocol_env.h"
#include "support/standin_server.h"
#include "support/widget_env.h"

#include <QNetworkAccessManager>
#include <QtTest>

#include <memory>

namespace KSTest {

// Two tables and a view, as the table list command (1135) gives them.
inline QByteArray tableListReply()
{
    return "OK\t3\t<Tables>"
           "<Table Type=\"1\"><Name>Sales</Name><Column Name=\"Id\" Type=\"int\"/>"
           "<Column Name=\"Shop\" Type=\"nvarchar\"/><Column Name=\"Amount\" Type=\"decimal\"/>"
           "<Column Name=\"Shop\" Type=\"nvarchar\"/></Table>"
           "<Table Type=\"1\"><Name>Shops</Name><Column Name=\"Id\" Type=\"int\"/>"
           "<Column Name=\"City\" Type=\"nvarchar\"/></Table>"
           "<Table Type=\"2\"><Name>SalesByShop</Name><Column Name=\"Shop\" Type=\"nvarchar\"/>"
           "<Column Name=\"Total\" Type=\"decimal\"/></Table>"
           "</Tables>";
}

// Saves the widget under <build>/screenshots/editors/<name>.png.
inline bool saveEditorScreenshot(QWidget* widget, const QString& name)
{
    const QString root = qEnvironmentVariable("KS_TEST_BUILD_DIR", QDir::tempPath());
    QDir(root).mkpath(QStringLiteral("screenshots/editors"));
    return saveScreenshot(widget, QStringLiteral("editors/") + name);
}

class ActionEditorEnv
{
public:
    ActionEditorEnv()
    {
        if (!server.start())
            qFatal("the stand-in did not start");
        server.setFallback(CannedReply::text("OK"));
        server.script(1135, tableListReply());
        KS::CKsSession session(QStringLiteral("manager"), ProtocolEnv::httpInstance(server));
        session.token = QStringLiteral("tok");
        CSessionManager::instance()->setSession(session);
        KS::createDataVault(CSessionManager::instance()->session(), &manager);
        setPrivilege(4);
    }
    ~ActionEditorEnv()
    {
        KS::destroyDataVault();
        CSessionManager::instance()->setSession(KS::CKsSession());
        server.stop();
    }

    void setPrivilege(int privilege)
    {
        server.script(1060, "OK\t1\t<Users><Item><Id>12</Id><Login>manager</Login><Privilege>" +
                                QByteArray::number(privilege) + "</Privilege></Item></Users>");
        KS::CKsUserList users = KS::dataVault().users(true);
        CSessionManager::instance()->setUsers(users);
    }

    WidgetEnv widgets;
    StandInServer server;
    QNetworkAccessManager manager;
};

} // namespace KSTest
