// The data of `scripts/run --demo` (examples/demo/password.standin): the
// manager logs on with a manager's privilege, and every list the client cache
// asks for after the login comes back filled, object by object.
#include "model/action/kernel_actions.h"
#include "model/commands/action_commands.h"
#include "model/commands/model_view_commands.h"
#include "model/reply/answer_list.h"
#include "model/vault/data_vault.h"
#include "protocol/commands/file_commands.h"
#include "protocol/commands/list_commands.h"
#include "protocol/logon/ks_command_logon.h"
#include "protocol/session/ks_session.h"
#include "protocol/session/session_manager.h"
#include "protocol/user/ks_user.h"
#include "support/package_builder.h"
#include "support/protocol_env.h"
#include "support/standin_catalogue.h"
#include "support/standin_script.h"
#include "support/standin_server.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QtTest>

using KSTest::StandInServer;

namespace {

// Any command code with one id: what the stand-in answers to a file request
// for an object the demo script does not name.
class FileRequest : public KS::CKsCommand
{
public:
    FileRequest(int code, qint64 id) : m_code(code), m_id(id) {}
    int code() const override { return m_code; }
    void prepareParams() override
    {
        clearParams();
        addParam(m_id);
    }

private:
    int m_code;
    qint64 m_id;
};

} // namespace

class TestDemoData : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_env = std::make_unique<KSTest::ProtocolEnv>();
        QString error;
        m_server = KSTest::StandInScript::startScripted(
            QStringLiteral(KS_TEST_SUPPORT_DIR "/../../examples/demo/password.standin"), &error);
        QVERIFY2(m_server, qPrintable(error));
    }
    void cleanupTestCase()
    {
        CSessionManager::instance()->logout();
        m_server->stop();
        m_env.reset();
    }

    void accountsLogOnWithTheirPrivilege_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<int>("privilege");
        // clang-format off
        QTest::newRow("respondent") << "demo"    << 1;
        QTest::newRow("manager")    << "manager" << 4;
        // clang-format on
    }

    void accountsLogOnWithTheirPrivilege()
    {
        QFETCH(QString, login);
        QFETCH(int, privilege);
        QCOMPARE(logOn(login), true);
        const KS::CKsUser* user = CSessionManager::instance()->currentUser();
        QVERIFY(user);
        QCOMPARE(user->privilege(), privilege);
        QVERIFY(!user->email().isEmpty());
    }

    // What the respondent's pages ask for: the project, its model and the
    // model's campaign, so that the Publications card has a date to show.
    void theRespondentsListsAreFilled()
    {
        QVERIFY(logOn(QStringLiteral("demo")));
        QNetworkAccessManager network;
        KS::DataVault vault(CSessionManager::instance()->session(), &network);
        QSignalSpy projectsListed(&vault, &KS::DataVault::projectListUpdated);
        vault.pullProjects();
        QVERIFY(projectsListed.wait(10000));
        QCOMPARE(vault.projects().size(), 1);
        KS::CKsProject* project = vault.projects().value(101);
        QVERIFY(project);
        vault.pullModels(project, true);
        QCOMPARE(project->models().size(), 1);
        KS::CKsModel* model = project->models().value(201);
        QVERIFY(model);
        vault.pullPublications(model, true);
        QTRY_VERIFY_WITH_TIMEOUT(vault.pendingCommands() == 0, 10000);
        QCOMPARE(model->campaigns().size(), 1);
        const KS::CKsPublication* campaign = model->campaigns().first();
        QCOMPARE(campaign->statementDate, QDate(2026, 1, 31));
        // A respondent neither validates nor runs actions; the card says when it began.
        QVERIFY(!campaign->hasValidationRight);
        QVERIFY(campaign->executionDate.isValid());
    }

    // What the manager's pages ask for: projects, their models, the models'
    // publications (campaigns and restitutions), actions and triggers, the
    // replies and the restitutions sent, users, groups, notifications, messages.
    void everyListOfTheManagerIsFilled()
    {
        QVERIFY(logOn(QStringLiteral("manager")));
        QNetworkAccessManager network;
        KS::DataVault vault(CSessionManager::instance()->session(), &network);

        QSignalSpy projectsListed(&vault, &KS::DataVault::projectListUpdated);
        vault.pullProjects();
        QVERIFY(projectsListed.wait(10000));
        QCOMPARE(vault.projects().size(), 3);

        QStringList modelNames;
        for (KS::CKsProject* project : vault.projects().values()) {
            vault.pullModels(project, true);
            QVERIFY2(!project->models().isEmpty(), qPrintable(project->name()));
            for (KS::CKsModel* model : project->models().values()) {
                modelNames << model->name();
                QCOMPARE(model->projectId(), project->id());
                vault.pullPublications(model, true);
                vault.pullActions(model, true);
                QVERIFY2(!model->campaigns().isEmpty(), qPrintable(model->name()));
                QVERIFY2(!model->restitutions().isEmpty(), qPrintable(model->name()));
                QVERIFY2(!model->actions().isEmpty(), qPrintable(model->name()));
                vault.pullModelTriggers(model, false);
                QTRY_VERIFY_WITH_TIMEOUT(vault.pendingCommands() == 0, 10000);
                QVERIFY2(!model->triggers().isEmpty(), qPrintable(model->name()));

                const KS::CKsPublication* campaign = model->campaigns().first();
                KS::CKsCommandListReponse replies(model->id(), campaign->statementDate, false);
                QVERIFY(replies.exec(*CSessionManager::instance()->session(), true, -1));
                QVERIFY2(!KS::CKsAnswerList(replies).records.empty(), qPrintable(model->name()));
            }
        }
        modelNames.sort();
        QCOMPARE(modelNames, (QStringList{"Customer satisfaction 2026", "Site audit", "Staff survey 2026",
                                          "Store visits"}));

        KS::CKsCommandListSentRestitutions sent(201, QDate(2026, 1, 31));
        QVERIFY(sent.exec(*CSessionManager::instance()->session(), true, -1));
        QVERIFY(!KS::sentRestitutionsFromCommand(sent).restitutions.empty());

        QVERIFY(vault.users(true).users.size() >= 3);
        QVERIFY(vault.groups(true).groups.size() >= 2);
        QSignalSpy notified(&vault, &KS::DataVault::notificationListUpdated);
        vault.pullNotifications();
        QVERIFY(notified.wait(10000));
        QVERIFY(!vault.notifications().isEmpty());
        vault.pullMessages();
        QTRY_VERIFY_WITH_TIMEOUT(vault.pendingCommands() == 0, 10000);
        QVERIFY(!vault.messages().isEmpty());
        QVERIFY2(m_env->errors.snapshot().isEmpty(),
                 qPrintable(KS::ErrorManager::recordLine(m_env->errors.snapshot().value(0))));
    }

    // What the manager's runs and files of the demo are given: the Excel
    // restitution prepares recipients and a message, the prepared launch of
    // the Actions History previews a questionnaire of this stand-in, and an
    // export of models is an export file, not a placeholder.
    void runsAndFilesHaveWhatTheyNeed()
    {
        QVERIFY(logOn(QStringLiteral("manager")));
        const KS::CKsSession session = *CSessionManager::instance()->session();

        KS::CKsActionXLFrlSimple workbook(407);
        KS::CKsCommandPrepareAction prepare(&workbook);
        QVERIFY(prepare.exec(session, true, -1) && prepare.isOk());
        workbook.readPrepareResponse(prepare.responseText());
        QCOMPARE(workbook.kernel().size(), std::size_t(4)); // the header and three regions
        QCOMPARE(workbook.messages().size(), 1);

        KS::CKsActionLaunchCampaign launch(401);
        KS::CKsCommandPreviewBlobAction preview(&launch, 9201, 9301);
        QVERIFY(preview.exec(session, true, -1) && preview.isOk());
        QString name;
        const QMap<QString, QByteArray> questionnaire = KSTest::zipEntries(preview.blobFromResponse(name));
        QCOMPARE(name, QStringLiteral("satisfaction_paris.qstx"));
        // Each generated file comes under the name its preview row shows.
        KS::CKsCommandPreviewBlobAction brussels(&launch, 4401, 862);
        QVERIFY(brussels.exec(session, true, -1) && brussels.isOk());
        QString brusselsName;
        QVERIFY(!KSTest::zipEntries(brussels.blobFromResponse(brusselsName)).isEmpty());
        QCOMPARE(brusselsName, QStringLiteral("satisfaction-brussels.qstx"));
        bool namesTheStandIn = false;
        for (const QByteArray& entry : questionnaire)
            namesTheStandIn =
                namesTheStandIn || entry.contains("<URLPublication>" + m_server->url().toUtf8());
        QVERIFY2(namesTheStandIn, qPrintable(QStringList(questionnaire.keys()).join(QLatin1Char(','))));

        const std::vector<qint64> models{201, 202};
        KS::ExportCommand exported(false, true, true, true, false, &models);
        QVERIFY(exported.exec(session, true, -1) && exported.isOk());
        const QMap<QString, QByteArray> file = KSTest::zipEntries(exported.fileFromResponse(name));
        QCOMPARE(name, QStringLiteral("demo-models.ksexport"));
        QCOMPARE(file.keys(),
                 (QStringList{"models.xml", "models/201/satisfaction.qstx", "models/202/visits.qstx"}));
        QVERIFY(file.value(QStringLiteral("models.xml")).contains("<Name>Customer satisfaction 2026</Name>"));
        QVERIFY(!KSTest::zipEntries(file.value(QStringLiteral("models/201/satisfaction.qstx"))).isEmpty());
    }

    // A file the demo serves is always a readable package: no request, whatever
    // its object, falls through to the empty placeholder of the test catalogue,
    // whose error would name a file the user never opened.
    void noFileIsThePlaceholder()
    {
        QVERIFY(logOn(QStringLiteral("manager")));
        const KS::CKsSession session = *CSessionManager::instance()->session();
        int files = 0;
        for (const auto& entry : KSTest::replyCatalogue()) {
            if (!entry.second.contains("<BlobName>"))
                continue;
            ++files;
            FileRequest request(entry.first, 987654);
            QVERIFY2(request.exec(session, true, -1) && request.isOk(),
                     qPrintable(QString::number(entry.first)));
            QString name;
            const QByteArray bytes = KS::fileFromCommand(request, name);
            QVERIFY2(!KSTest::zipEntries(bytes).isEmpty(),
                     qPrintable(QStringLiteral("%1 serves the placeholder %2").arg(entry.first).arg(name)));
        }
        QVERIFY(files > 0);
    }

private:
    bool logOn(const QString& login)
    {
        CSessionManager* sessions = CSessionManager::instance();
        sessions->logout();
        KS::CKsCommandLogon logon;
        logon.setLogin(login);
        logon.setPassword(login);
        KS::CKsSession session = logon.runLogon(KSTest::ProtocolEnv::httpInstance(*m_server));
        if (session.token.isEmpty())
            return false;
        session.login = login;
        sessions->setSession(session);
        KS::CKsCommandUserList users;
        if (!users.exec(session, true, -1) || !users.isOk())
            return false;
        KS::CKsUserList list = KS::userListFromCommand(users);
        sessions->setUsers(list);
        return sessions->currentUser() != nullptr;
    }

    std::unique_ptr<KSTest::ProtocolEnv> m_env;
    std::unique_ptr<StandInServer> m_server;
};

QTEST_MAIN(TestDemoData)
#include "tst_demo_data.moc"
