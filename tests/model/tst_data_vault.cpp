// The client cache against the loopback stand-in: what it sends, when, and
// how replies are merged.
#include "model/vault/data_vault.h"
#include "protocol/session/ks_session.h"
#include "protocol/session/session_manager.h"
#include "support/protocol_env.h"
#include "support/standin_script.h"
#include "support/standin_server.h"

#include <QNetworkAccessManager>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

#include <stdexcept>

using KSTest::CannedReply;
using KSTest::StandInServer;

// Drives a DataVault through real HTTP exchanges with a scripted loopback server, then checks the
// requests logged there and the objects and signals they lead to. Tests get a fresh session and
// vault from init(), while the server, the network manager and the environment last for the whole
// class, so a test that changes the server's delay or privilege puts it back itself. Project list,
// message and notification pulls return before their reply and are awaited with a QSignalSpy or by
// polling pendingCommands(). The users, groups and tableData calls, the saves and pullModels()
// have their result when they return.
Q_DECLARE_METATYPE(KS::PulledList)

namespace {

// Status, count and XML are separated by tabs. The second id is above 2147483647, so a lookup by
// 3000000011 fails if an id is narrowed to a signed 32-bit integer on the way.
const QByteArray kProjects =
    "OK\t2\t<L><P><Id>1</Id><Name>One</Name></P><P><Id>3000000011</Id><Name>Big</Name></P></L>";
// The ids come as 9 then 4 on purpose: waitingModelPullViewsEachModel() expects the views in the
// order 4, 9, which shows that the pull follows the ids and not the reply.
const QByteArray kModels =
    "OK\t2\t<L><M><MId>9</MId><Name>Nine</Name></M><M><MId>4</MId><Name>Four</Name></M></L>";

} // namespace

// Qt Test runs the private slots in declaration order, with init() and cleanup() around each data
// row. A slot ending in _data fills the table for the test of the same name.
class TestDataVault : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_env = std::make_unique<KSTest::ProtocolEnv>();
        // The spies store signal arguments as QVariant. Reading the first argument of pullFailed
        // back with value<KS::PulledList>() depends on the type being known to the meta-object
        // system.
        qRegisterMetaType<KS::PulledList>();
        // The server has to listen before init() runs, because init() builds the session's
        // instance from it.
        QVERIFY(m_server.start());
        // Codes that a test leaves unscripted get this bare OK, so a stray request shows up in the
        // log and not as a connection error.
        m_server.setFallback(CannedReply::text("OK"));
    }
    void init()
    {
        m_env->errors.clear();
        // The tests count requests from zero, so those of the previous test must be gone.
        m_server.clearLog();
        m_session = KS::CKsSession(QStringLiteral("jdoe"), KSTest::ProtocolEnv::httpInstance(m_server));
        // Without a token the vault sends nothing, as loggedOutSendsNothing() shows; the other
        // tests need one before their first pull.
        m_session.token = QStringLiteral("tok");
        // The vault takes the address of m_session and sees later changes to it. Tests use this to
        // log out, to empty the instance or to point at another server without building a new
        // vault.
        m_vault = std::make_unique<KS::DataVault>(&m_session, &m_manager);
    }
    void cleanup()
    {
        m_vault.reset();
        // A failed check returns from accessorWithoutVault() early and can leave the global vault
        // behind. Destroying it here keeps it from the next test, and the call is also made when
        // there is none.
        KS::destroyDataVault();
    }
    void cleanupTestCase()
    {
        m_server.stop();
        m_env.reset();
    }

    void accessorWithoutVault()
    {
        KS::destroyDataVault();
        QVERIFY(!KS::hasDataVault());
        try {
            // The accessor throws when no vault exists, so a caller still running after a logout
            // gets an exception and not a dangling reference. The exact text is part of what is
            // checked.
            KS::dataVault();
            QFAIL("no exception");
        } catch (const std::runtime_error& e) {
            QCOMPARE(QString::fromLatin1(e.what()), QStringLiteral("Logout during refresh."));
        }
        // This global vault is separate from m_vault, though both use the same session and network
        // manager. It is released through destroyDataVault(), not by the caller.
        KS::DataVault* vault = KS::createDataVault(&m_session, &m_manager);
        QCOMPARE(&KS::dataVault(), vault);
        KS::destroyDataVault();
        QVERIFY(!KS::hasDataVault());
    }

    void loggedOutSendsNothing()
    {
        // The token goes after the vault was built, so the check for a session has to be made at
        // each call and not once in the constructor.
        m_session.token.clear();
        m_vault->pullProjects();
        m_vault->pullMessages();
        m_vault->pullNotifications();
        // Even the forced reads, with true, give back empty lists when logged out; they neither
        // throw nor send.
        QVERIFY(m_vault->users(true).users.isEmpty());
        QVERIFY(m_vault->groups(true).groups.empty());
        QVERIFY(m_vault->tableData(QStringLiteral("Sales"), 5).lines.empty());
        QVERIFY(!m_vault->saveUsers(KS::CKsUserList()));
        QVERIFY(!m_vault->hasSession());
        QCOMPARE(m_vault->pendingCommands(), 0);
        QCOMPARE(m_server.requestCount(), 0);
    }

    void messagesArePulledOnce()
    {
        QCOMPARE(m_server.requestCount(), 0); // building sends nothing
        m_server.script(1050, "OK\t1\t<L><Msg><Id>3</Id><Name>Invite</Name></Msg></L>");
        m_vault->pullMessages();
        // Polling runs the event loop, which the reply needs to arrive. The count falls to 0 once
        // the command has ended.
        QTRY_COMPARE_WITH_TIMEOUT(m_vault->pendingCommands(), 0, 10000);
        QCOMPARE(m_server.requests().first().code, 1050);
        // The first two fields are skipped here and in the other tests; the comparison starts at
        // the parameters of the command itself.
        QCOMPARE(m_server.requests().first().fields.mid(2), QStringList({"0", "0"}));
        QCOMPARE(m_vault->messages().size(), 1);
        m_vault->pullMessages();
        // Once messages are there, another pull adds no request. pullProjects() differs: it sends
        // again on a second call, as projectByIdPullsInTheBackground() counts.
        QCOMPARE(m_server.requestCount(), 1);
    }

    void projectByIdPullsInTheBackground()
    {
        m_server.script(1115, kProjects);
        QSignalSpy listed(m_vault.get(), &KS::DataVault::projectListUpdated);
        // A miss returns null at once and starts a project list pull. The caller is expected to
        // ask again after projectListUpdated.
        QVERIFY(!m_vault->projectById(3000000011));
        QCOMPARE(m_vault->pendingCommands(), 1);
        QVERIFY(listed.wait(10000));
        KS::CKsProject* big = m_vault->projectById(3000000011);
        QVERIFY(big);
        QCOMPARE(big->name(), QStringLiteral("Big"));
        // A refused refresh read nothing: it is told as a failed pull with nothing to show in
        // the list's place (the refusal's box says why), and the list keeps its content and addresses.
        m_server.script(1115, "ERR\t1\tbusy");
        QSignalSpy failed(m_vault.get(), &KS::DataVault::pullFailed);
        m_vault->pullProjects();
        QVERIFY(failed.wait(10000));
        QCOMPARE(failed.first().at(0).value<KS::PulledList>(), KS::PulledList::Projects);
        // The third argument is the text to show; after a refusal by the server it stays empty.
        QCOMPARE(failed.first().at(2).toString(), QString());
        QCOMPARE(listed.count(), 1);
        QCOMPARE(m_vault->projects().size(), 2);
        // The address is compared, not just the content: views may hold a CKsProject pointer
        // across a refresh, so replacing the objects would break them.
        QCOMPARE(m_vault->projectById(3000000011), big);
        // One request came from the first miss and one from the explicit refresh. The two lookups
        // that found the project sent nothing.
        QCOMPARE(m_server.requestCount(), 2);
    }

    void developerListIsRefusedWithoutThePrivilege()
    {
        // The client believes it is a developer; the server knows better.
        CSessionManager* manager = CSessionManager::instance();
        // The manager gets a user with the session's login and privilege 3, while the server is
        // told 2 for the same token. Any refusal must then come from the server's side.
        KS::CKsUserList users;
        KS::CKsUser user;
        user.setLogin(QStringLiteral("jdoe"));
        user.setPrivilege(3);
        users.users << user;
        manager->setUsers(users);
        manager->setSession(m_session);
        m_server.setTokenPrivilege(QStringLiteral("tok"), 2);
        // A failed check returns early, and the guard still runs then. Without it the shared token
        // would keep privilege 2 and the manager singleton would keep this session for the tests
        // that follow.
        const auto restore = qScopeGuard([&] {
            m_server.setTokenPrivilege(QStringLiteral("tok"), 4);
            manager->setSession(KS::CKsSession());
        });
        m_server.script(1115, kProjects);
        QSignalSpy failed(m_vault.get(), &KS::DataVault::pullFailed);
        m_vault->pullProjects();
        QVERIFY(failed.wait(10000));
        // The request did leave the client, so the refusal is not a local check.
        QCOMPARE(m_server.requests().first().code, 1115);
        // A full list is scripted for 1115, yet nothing arrives: the privilege check comes before
        // the scripted reply.
        QVERIFY(m_vault->projects().isEmpty());
        QVERIFY(m_env->errors.hasCode(1003));
    }

    void modelListAnnouncesItsFlag_data()
    {
        QTest::addColumn<bool>("pullModels");
        QTest::newRow("with models") << true;
        QTest::newRow("without") << false;
    }
    void modelListAnnouncesItsFlag()
    {
        QFETCH(bool, pullModels);
        m_server.script(1115, kProjects);
        m_server.script(1122, kModels);
        QSignalSpy listed(m_vault.get(), &KS::DataVault::projectListUpdated);
        m_vault->pullProjects();
        QVERIFY(listed.wait(10000));
        // The pointer comes from the list just received, so the spy below can be attached before
        // the models are asked for.
        KS::CKsProject* project = m_vault->projectById(1);
        QSignalSpy models(project, &KS::CKsProject::modelListUpdated);
        m_vault->pullProjectModels(project, pullModels);
        QVERIFY(models.wait(10000));
        // The flag passed to pullProjectModels() comes back as the first argument of the signal,
        // for listeners to tell the two kinds of pull apart.
        QCOMPARE(models.first().first().toBool(), pullModels);
        QCOMPARE(project->models().size(), 2);
        QCOMPARE(project->models().value(9)->project(), project);
        // Both rows expect the same single parameter, the project id. The flag stays in the client
        // and is not sent.
        QCOMPARE(m_server.requests().last().fields.mid(2), QStringList({"1"}));
    }

    void waitingModelPullViewsEachModel()
    {
        m_server.script(1115, kProjects);
        m_server.script(1122, kModels);
        m_server.script(1097, "OK\t<Model><Name>Detailed</Name></Model>");
        QSignalSpy listed(m_vault.get(), &KS::DataVault::projectListUpdated);
        m_vault->pullProjects();
        QVERIFY(listed.wait(10000));
        KS::CKsProject* project = m_vault->projectById(1);
        // Dropping the project request makes the indexes below start at the model list: log[0] is
        // the list, log[1] and log[2] are the views.
        m_server.clearLog();
        m_vault->pullModels(project, false);
        // The list is up to date when the pull returns.
        QCOMPARE(project->models().size(), 2);
        KS::CKsModel* four = project->models().value(4);
        // The list named this model Four. The 1097 reply merged afterwards replaces the name,
        // which proves that the view was read before the pull returned.
        QCOMPARE(four->name(), QStringLiteral("Detailed"));
        QVERIFY(four->detailsLoaded());
        const auto log = m_server.requests();
        QCOMPARE(log.size(), 3);
        QCOMPARE(log[1].fields.mid(2), QStringList({"4", "1", "0"}));
        QCOMPARE(log[2].fields.mid(2), QStringList({"9", "1", "0"}));
        // Nothing more while the project has models, unless forced.
        m_vault->pullModels(project, false);
        QCOMPARE(m_server.requestCount(), 3);
        QSignalSpy aboutFour(four, &KS::CKsModel::aboutToBeUpdated);
        m_vault->pullModels(project, true);
        // A forced pull repeats the whole round, one list and two views, so 3 becomes 6.
        QCOMPARE(m_server.requestCount(), 6);
        QVERIFY(aboutFour.count() >= 2); // merged by the list, then before its view
        QCOMPARE(m_vault->pendingCommands(), 0);
    }

    void replyForADeletedProjectIsDropped()
    {
        m_server.script(1115, kProjects);
        QSignalSpy listed(m_vault.get(), &KS::DataVault::projectListUpdated);
        m_vault->pullProjects();
        QVERIFY(listed.wait(10000));
        KS::CKsProject* project = m_vault->projectById(1);
        // The reply is sent in pieces to keep the command open while the project is deleted below.
        // A reply that arrived whole could be merged too early to test this.
        m_server.script(1122, {CannedReply::trickle(kModels, 3, 200)});
        m_vault->pullProjectModels(project, true);
        m_vault->projects().remove(1); // deletes the project while its models travel
        // The command has to end normally although its project is gone. A handler that kept a raw
        // pointer would write into freed memory here.
        QTRY_COMPARE_WITH_TIMEOUT(m_vault->pendingCommands(), 0, 10000);
        QCOMPARE(m_vault->projects().size(), 1);
    }

    // A pull that ends unread is told once, with what it was for, so that its
    // views stop waiting; one for a project deleted meanwhile is told to nobody.
    void failedPullTellsWhoWaits_data()
    {
        // The road column picks the branch in failedPullTellsWhoWaits(); the models row has no
        // branch of its own and takes the final else.
        QTest::addColumn<QString>("road");
        QTest::addColumn<int>("told"); // pullFailed signals
        QTest::addColumn<int>("list"); // the KS::PulledList told
        QTest::addColumn<bool>("forProject");
        // clang-format off
        QTest::newRow("projects dropped")                  << "projects"         << 1 << int(KS::PulledList::Projects) << false;
        QTest::newRow("models dropped")                    << "models"           << 1 << int(KS::PulledList::Models)   << true;
        QTest::newRow("models refused before sending")     << "refused"          << 1 << int(KS::PulledList::Models)   << true;
        // With 0 signals expected the test returns before it reads the last two columns, so their
        // values play no part in this row.
        QTest::newRow("project deleted before the drop")   << "deleted"          << 0 << int(KS::PulledList::Models)   << true;
        // clang-format on
    }
    void failedPullTellsWhoWaits()
    {
        QFETCH(QString, road);
        QFETCH(int, told);
        QFETCH(int, list);
        QFETCH(bool, forProject);
        m_server.script(1115, kProjects);
        QSignalSpy listed(m_vault.get(), &KS::DataVault::projectListUpdated);
        m_vault->pullProjects();
        QVERIFY(listed.wait(10000));
        // QPointer turns null when the project is deleted, which happens in the deleted row.
        QPointer<KS::CKsProject> project = m_vault->projectById(1);
        QVERIFY(project);

        QSignalSpy failed(m_vault.get(), &KS::DataVault::pullFailed);
        // Both codes now drop the connection. The first pull above had to succeed before this,
        // since the model rows need a project.
        m_server.script(1115, {CannedReply::close()});
        m_server.script(1122, {CannedReply::close()});
        if (road == QLatin1String("projects")) {
            m_vault->pullProjects();
        } else if (road == QLatin1String("refused")) {
            // Nothing to send to: the call is refused before it leaves.
            m_session.instance = KS::KsInstanceParams();
            m_vault->pullProjectModels(project, true);
            QCOMPARE(failed.count(), 1);
        } else if (road == QLatin1String("deleted")) {
            // The delay holds the dropped connection back until the project has been removed.
            // Otherwise the failure could be told while the project still exists.
            m_server.setReplyDelay(300);
            m_vault->pullProjectModels(project, true);
            m_vault->projects().remove(1); // deleted while the server takes its time
        } else {
            m_vault->pullProjectModels(project, true);
        }
        QTRY_COMPARE_WITH_TIMEOUT(m_vault->pendingCommands(), 0, 10000);
        // The server is put back before the checks, because a failing QCOMPARE returns from the
        // slot and would leave the delay and the closed connections to later tests.
        m_server.setReplyDelay(0);
        m_server.script(1115, kProjects);
        m_server.script(1122, kModels);
        QCOMPARE(failed.count(), told);
        QCOMPARE(listed.count(), 1); // a failure is not an update
        if (told == 0)
            return;
        QCOMPARE(int(failed.at(0).at(0).value<KS::PulledList>()), list);
        // Model pulls name their project as the second argument, so a view can tell whether the
        // failure is its own. A project list pull has no such object and passes null.
        QCOMPARE(failed.at(0).at(1).value<QObject*>(),
                 forProject ? static_cast<QObject*>(project.data()) : nullptr);
    }

    void vaultDeletedWithACommandInFlight()
    {
        m_server.script(1108, {CannedReply::trickle("OK\t1\t<L><N><Id>5</Id></N></L>", 3, 200)});
        m_vault->pullNotifications();
        // The vault goes while the request is still open, so the command must not reach back into
        // it when the reply comes.
        m_vault.reset();
        // The command finishes alone and is released; nothing is merged.
        QTRY_COMPARE_WITH_TIMEOUT(m_server.requestCount(), 1, 10000);
        // One more pass through the event loop lets work that is already queued run inside this
        // test.
        QTest::qWait(0);
    }

    void usersAreSavedInOrderUntilARefusal()
    {
        // The replies are used in order: user 1 is accepted and user 2 is refused.
        m_server.script(1064, {CannedReply::text("OK"), CannedReply::text("ERR\t7\tlocked")});
        KS::CKsUserList list;
        for (int i = 1; i <= 3; ++i) {
            KS::CKsUser user;
            user.setId(i);
            user.setLogin(QStringLiteral("u%1").arg(i));
            list.users << user;
        }
        QVERIFY(!m_vault->saveUsers(list));
        // Users go out one request at a time and the first refusal ends the run, so user 3 is not
        // sent: 2 requests for 3 users.
        QCOMPARE(m_server.requestCount(), 2);
        // After a partial save the cache must not show the full list of three.
        QVERIFY(m_vault->users(false).users.isEmpty() || m_vault->users(false).users.size() != 3);
        m_server.script(1064, "OK");
        // The server's user list is scripted empty, so the three users seen after the save can
        // only come from the list that was saved.
        m_server.script(1060, "OK\t0\t<L/>");
        QVERIFY(m_vault->saveUsers(list));
        QCOMPARE(m_vault->users(false).users.size(), 3);
    }

    void groupsReachTheCacheOnlyWhenAccepted()
    {
        m_server.script(1066, "OK\t1\t<Groups><Groups><Group GId=\"7\" Rights=\"0\" Privilege=\"2\">"
                              "<Name>Sales</Name></Group></Groups></Groups>");
        QCOMPARE(int(m_vault->groups(true).groups.size()), 1);
        // This is a copy. Renaming the group in it leaves the cache alone until saveGroups()
        // succeeds.
        KS::CKsGroupList list = m_vault->groups(false);
        list.groups.front().setName(QStringLiteral("Renamed"));
        m_server.script(1067, "ERR\t2\tno");
        QVERIFY(!m_vault->saveGroups(list));
        QCOMPARE(m_vault->groups(false).groups.front().name(), QStringLiteral("Sales"));
        // Removal is local only once the server agreed.
        QVERIFY(!m_vault->deleteGroup(list.groups.front()));
        QCOMPARE(int(m_vault->groups(false).groups.size()), 1);
        m_server.script(1067, "OK");
        QVERIFY(m_vault->saveGroups(list));
        QCOMPARE(m_vault->groups(false).groups.front().name(), QStringLiteral("Renamed"));
        // The server's list is scripted empty as well, so a fresh read would agree with the
        // removal.
        m_server.script(1066, "OK\t0\t<Groups><Groups/></Groups>");
        QVERIFY(m_vault->deleteGroup(list.groups.front()));
        QVERIFY(m_vault->groups(false).groups.empty());
        // A group never saved is not sent for deletion.
        m_server.clearLog();
        // Id 0 marks a group the server has never seen. Deleting it succeeds without a request;
        // the log was cleared because this test has already sent 1067.
        QVERIFY(m_vault->deleteGroup(KS::CKsGroup(0)));
        QCOMPARE(m_server.requestsOf(1067).size(), 0);
        m_vault->addGroup(QStringLiteral("New"), 2);
        QCOMPARE(m_vault->groups(false).groups.back().privilege, 2);
        // The cache holds one group at this point. An index past the end throws and does not grow
        // the list.
        QVERIFY_EXCEPTION_THROWN(m_vault->setGroup(5, KS::CKsGroup(0)), std::out_of_range);
    }

    void notificationsAreDeletedOnlyWhenAccepted()
    {
        m_server.script(1108, "OK\t1\t<L><N><Id>5</Id></N></L>");
        QSignalSpy listed(m_vault.get(), &KS::DataVault::notificationListUpdated);
        m_vault->pullNotifications();
        QVERIFY(listed.wait(10000));
        KS::CKsNotification* n = m_vault->notifications().value(5);
        QVERIFY(n);
        // An object on the stack that is not in the vault's map. The vault must neither send a
        // request for it nor delete it.
        KS::CKsNotification stranger(6);
        m_vault->deleteNotification(&stranger);
        QCOMPARE(m_server.requestsOf(1152).size(), 0);
        m_server.script(1152, "ERR\t1\tno");
        m_vault->deleteNotification(n);
        QVERIFY(m_vault->notifications().contains(5));
        m_server.script(1152, "OK");
        // The spy has to be attached before the accepted deletion, since n is gone once
        // deleteNotification() returns. The signal is the last chance for a view to let go of it.
        QSignalSpy gone(n, &KS::CKsNotification::aboutToBeDeleted);
        m_vault->deleteNotification(n);
        QCOMPARE(gone.count(), 1);
        QVERIFY(!m_vault->notifications().contains(5));
    }

    void tableDataNamesAKnownTable()
    {
        m_server.setClientTables({QStringLiteral("Sales")});
        m_server.script(1049, "OK\t250\t<R/>");
        // The total is taken from the second reply field, not counted from the rows: the XML holds
        // none and the total is still 250.
        QCOMPARE(m_vault->tableData(QStringLiteral("Sales"), 10).total, 250);
        // The whole string is compared with the known table names, so text that merely starts with
        // Sales is refused. The caller gets an empty result and error 1004 is recorded.
        QCOMPARE(m_vault->tableData(QStringLiteral("Sales; DROP TABLE x"), 10).total, 0);
        QVERIFY(m_env->errors.hasCode(1004));
        // The row limit goes first and the table name second, the reverse of the order in the
        // call.
        QCOMPARE(m_server.requests().first().fields.mid(2), QStringList({"10", "Sales"}));
    }

    void catalogueServesAManagerSession()
    {
        KSTest::StandInScript script;
        QString error;
        // The script turns the ready-made replies on, names one table and overrides 1066 with a
        // refusal.
        QVERIFY2(script.parse("catalogue\ntables Sales\nreply 1066 ERR\t1\tmine\n", &error),
                 qPrintable(error));
        // A server of its own keeps the catalogue away from m_server, whose replies the other
        // tests rely on.
        StandInServer server;
        script.applyTo(server);
        QVERIFY(server.start());
        m_session.instance = KSTest::ProtocolEnv::httpInstance(server);
        QSignalSpy listed(m_vault.get(), &KS::DataVault::projectListUpdated);
        m_vault->pullProjects();
        QVERIFY(listed.wait(10000));
        QCOMPARE(m_vault->projects().size(), 2);
        m_vault->pullModels(m_vault->projectById(1), true);
        QCOMPARE(m_vault->projectById(1)->models().size(), 1);
        QVERIFY(m_vault->projectById(1)->models().value(10)->detailsLoaded());
        QSignalSpy notified(m_vault.get(), &KS::DataVault::notificationListUpdated);
        m_vault->pullNotifications();
        QVERIFY(notified.wait(10000));
        QCOMPARE(m_vault->notifications().size(), 1);
        QCOMPARE(m_vault->users(true).users.size(), 1);
        QVERIFY(m_vault->groups(true).groups.empty()); // the script's own reply wins
        QCOMPARE(int(m_vault->dbTables(true).tables.size()), 2);
        QCOMPARE(m_vault->dbTables(false).tables[0].columnNames(), QStringList({"Id", "City"}));
        const KS::ViewTableData data = m_vault->tableData(QStringLiteral("Sales"), 5);
        QCOMPARE(data.total, 2);
        QCOMPARE(data.columns.size(), size_t(2));
        QCOMPARE(data.lines.size(), size_t(2));
        // A missing cell stays null, so it can be told from an empty text.
        QVERIFY(data.lines[1][1].isNull());
        // The vault has to go before the local server, which is destroyed at the end of this slot
        // and so before cleanup() would release the vault.
        m_vault.reset();
        server.stop();
    }

    void teardownAnnouncesNothing()
    {
        m_server.script(1115, kProjects);
        QSignalSpy listed(m_vault.get(), &KS::DataVault::projectListUpdated);
        m_vault->pullProjects();
        QVERIFY(listed.wait(10000));
        QSignalSpy deleted(m_vault->projectById(1), &KS::CKsProject::aboutToBeDeleted);
        m_vault.reset();
        // Deleting one object announces it, as notificationsAreDeletedOnlyWhenAccepted() shows;
        // dropping the whole cache does not, so views get no signals from a half-destroyed vault.
        QCOMPARE(deleted.count(), 0);
        // The flag is global and must be down again, or it would outlast this vault.
        QVERIFY(!KS::cacheTearingDown);
    }

private:
    std::unique_ptr<KSTest::ProtocolEnv> m_env;
    StandInServer m_server;
    QNetworkAccessManager m_manager;
    KS::CKsSession m_session;
    // Declared last, so it is destroyed first: the vault holds pointers to the session and the
    // network manager above.
    std::unique_ptr<KS::DataVault> m_vault;
};

// Supplies main() with an application object, whose event loop delivers the network replies. The
// moc output is included below because a Q_OBJECT class is defined in a .cpp.
QTEST_MAIN(TestDataVault)
#include "tst_data_vault.moc"
