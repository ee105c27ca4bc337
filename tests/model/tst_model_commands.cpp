// Commands that carry business objects, and an action run end to end against
// the loopback stand-in.
#include "model/commands/action_commands.h"
#include "model/commands/get_list_command.h"
#include "model/commands/model_edit_commands.h"
#include "model/commands/model_view_commands.h"
#include "model/reply/answer_list.h"
#include "protocol/session/ks_session.h"
#include "support/protocol_env.h"
#include "support/standin_server.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>

using KSTest::CannedReply;
using KSTest::StandInServer;

namespace {

// The declaration expected in front of the XML documents inside request fields.
const QString kDecl = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");

// Makes a new session for each call, with the token set by hand, so no login request shows up in
// the server log. The token comes back as the second field of the requests.
KS::CKsSession sessionFor(const StandInServer& server)
{
    KS::CKsSession s(QStringLiteral("jdoe"), KSTest::ProtocolEnv::httpInstance(server));
    s.token = QStringLiteral("tok");
    return s;
}

// Makes an action of type 4. The factory returns a plain pointer, which the unique_ptr takes over
// at once.
std::unique_ptr<KS::CKsAction> closingAction(qint64 id)
{
    return std::unique_ptr<KS::CKsAction>(KS::CKsAction::create(4, id));
}

} // namespace

class TestModelCommands : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The environment is created before the server starts and goes away after it has stopped.
        m_env = std::make_unique<KSTest::ProtocolEnv>();
        QVERIFY(m_server.start());
        // Answers the commands a test does not script, so tests only script the replies they want
        // to read.
        m_server.setFallback(CannedReply::text("OK"));
    }
    void init()
    {
        m_env->errors.clear();
        // Runs before every test function and every data row. Without it, the tests that take the
        // first request or an exact count would see requests of earlier rows.
        m_server.clearLog();
    }
    void cleanupTestCase()
    {
        // Undoes initTestCase in reverse order.
        m_server.stop();
        m_env.reset();
    }

    void listCommandsOfTheCache_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("params");
        // clang-format off
        QTest::newRow("projects, nobody logged in") << 0 << 1115 << QStringList{"0", "0"};
        QTest::newRow("models of project 7")        << 1 << 1122 << QStringList{"7"};
        // The model id comes after the two zeros here, while the model, action and trigger lists
        // send their parent's id alone.
        QTest::newRow("publications of model 9")    << 2 << 1124 << QStringList{"0", "0", "9"};
        QTest::newRow("actions of model 9")         << 3 << 1123 << QStringList{"9"};
        // Without a model the same command class switches to another code and sends no parameter.
        QTest::newRow("actions without model")      << 4 << 1024 << QStringList{};
        QTest::newRow("triggers of model 9")        << 5 << 1150 << QStringList{"9"};
        QTest::newRow("messages")                   << 6 << 1050 << QStringList{"0", "0"};
        QTest::newRow("notifications")              << 7 << 1108 << QStringList{"0", "0"};
        // clang-format on
    }
    void listCommandsOfTheCache()
    {
        // The kind picks the command in the switch below; 7 falls to the default branch.
        QFETCH(int, kind);
        KS::CKsProject project(7);
        KS::CKsModel model(9);
        KS::CKsObjectsMap<KS::CKsProject> projects;
        KS::CKsObjectsMap<KS::CKsPublication> publications;
        KS::CKsActionMap actions;
        KS::CKsObjectsMap<KS::CKsTrigger> triggers;
        KS::CKsMessageMap messages;
        KS::CKsObjectsMap<KS::CKsNotification> notifications;
        // The base pointer lets the eight list commands share the checks after the switch.
        std::unique_ptr<KS::CKsCommandGetListBase> command;
        switch (kind) {
        case 0:
            command.reset(new KS::CKsCommandGetProjects(nullptr, &projects, true));
            break;
        case 1:
            command.reset(new KS::CKsCommandGetModels(&project, &project.models(), false));
            break;
        case 2:
            command.reset(new KS::CKsCommandGetPublications(&model, &publications, true));
            break;
        case 3:
            command.reset(new KS::CKsCommandGetActions(&model, &actions, false));
            break;
        case 4:
            command.reset(new KS::CKsCommandGetActions(nullptr, &actions, false));
            break;
        case 5:
            command.reset(new KS::CKsCommandGetTriggers(&model, &triggers, false));
            break;
        case 6:
            command.reset(new KS::CKsCommandGetMessages(nullptr, &messages, true));
            break;
        default:
            command.reset(new KS::CKsCommandGetNotifications(nullptr, &notifications, true));
            break;
        }
        QVERIFY(command->exec(sessionFor(m_server), true, -1));
        QTEST(m_server.requests().first().code, "code");
        QFETCH(QStringList, params);
        // Skips the code and the token, so only the parameters are compared.
        QCOMPARE(QStringList(m_server.requests().first().fields.mid(2)), params);
        // The list commands are instances of one template, and the class name reports that
        // template.
        QVERIFY(command->className().startsWith(QStringLiteral("KS::CKsCommandGetListBase<")));
    }

    void mapReplyMergesInPlace()
    {
        KS::CKsObjectsMap<KS::CKsProject> projects;
        KS::CKsCommandGetProjects command(nullptr, &projects, true);
        // After OK come the number of entries and the document. The first id is above 2147483647,
        // so it would not survive in a signed 32-bit integer.
        m_server.script(
            1115,
            "OK\t2\t<L><P><Id>3000000007</Id><Name>Big</Name></P><P><Id>2</Id><Name>Two</Name></P></L>");
        QVERIFY(command.exec(sessionFor(m_server), true, -1));
        QVERIFY(command.readIntoTarget());
        KS::CKsProject* big = projects.value(3000000007);
        QVERIFY(big);
        // The second reply repeats one id and leaves out the other. The project still listed is
        // updated in the same object, so pointers held elsewhere stay valid; the missing one
        // leaves the map.
        m_server.script(1115, "OK\t1\t<L><P><Id>3000000007</Id><Name>Bigger</Name></P></L>");
        QVERIFY(command.exec(sessionFor(m_server), true, -1));
        QVERIFY(command.readIntoTarget());
        QCOMPARE(projects.size(), 1);
        QCOMPARE(projects.value(3000000007), big);
        QCOMPARE(big->name(), QStringLiteral("Bigger"));
        // After an ERR reply the target is not touched: readIntoTarget returns false and the map
        // still has its one project.
        m_server.script(1115, "ERR\t1\tno");
        command.exec(sessionFor(m_server), false, -1);
        QVERIFY(!command.readIntoTarget());
        QCOMPARE(projects.size(), 1);
        projects.clear();
    }

    void actionDocuments()
    {
        auto action = closingAction(12);
        action->setName(QStringLiteral("Close"));
        action->setDescription(QStringLiteral("end"));
        action->setModelId(9);
        // The change mark for messages belongs to the base configuration class, hence the cast.
        auto* config = dynamic_cast<KS::BaseActionConfig*>(action->config());
        QVERIFY(config);
        KS::CKsCommandInsertAction insert(action.get());
        QVERIFY(insert.exec(sessionFor(m_server), true, -1));
        QStringList f = m_server.requests().last().fields;
        // An insert sends the type, 4, and the model id, since the action is not known to the
        // server yet. The document is field 8.
        QCOMPARE(f.mid(0, 8), QStringList({"1033", "tok", "4", "Close", "end", "9", "0", "1"}));
        QVERIFY(f.at(8).startsWith(kDecl + "<Root><Action CommandTimeout=\"1800\""));
        // Messages that are not marked as changed are left out of the document.
        QVERIFY(!f.at(8).contains(QStringLiteral("<Messages")));

        // Marked messages go with the first command built after, then the mark is cleared.
        config->messagesChanged = true;
        KS::CKsCommandEditAction edit(action.get());
        QVERIFY(edit.exec(sessionFor(m_server), true, -1));
        f = m_server.requests().last().fields;
        // An edit sends the action id, 12, in place of the type and has no model id, so the
        // document moves up to field 7.
        QCOMPARE(f.mid(0, 7), QStringList({"1036", "tok", "12", "Close", "end", "0", "1"}));
        QVERIFY(f.at(7).startsWith(kDecl + "<Root><Additional SyncActId=\"0\"/><Action "));
        QVERIFY(f.at(7).endsWith(QStringLiteral("<Messages/></Root>")));
        QVERIFY(!config->messagesChanged);

        // Name and description travel as plain fields, where a tab would split the request. The
        // command refuses to run, and the server still counts only the two earlier requests.
        action->setName(QStringLiteral("tab\there"));
        KS::CKsCommandEditAction refused(action.get());
        QVERIFY(!refused.exec(sessionFor(m_server), false, -1));
        QCOMPARE(m_server.requestCount(), 2);
    }

    void groupAndRightsDocuments()
    {
        KS::CKsGroupList list;
        KS::CKsGroup group(3000000008);
        group.setName(QStringLiteral("Sales"));
        list.groups.push_back(group);
        // Editing and deleting groups share code 1067 and one document layout. An edit fills
        // ToAddOrUpdate and leaves ToDelete empty; a delete does the reverse and sends only the
        // id.
        KS::CKsCommandEditGroups edit(list);
        QVERIFY(edit.exec(sessionFor(m_server), true, -1));
        KS::CKsCommandDeleteGroup remove(group);
        QVERIFY(remove.exec(sessionFor(m_server), true, -1));
        KS::CKsModelGroupMapping mapping;
        KS::CKsCommandEditUserRights rights(5, &mapping);
        QVERIFY(rights.exec(sessionFor(m_server), true, -1));
        const auto log = m_server.requests();
        // The rights of a group on which none were set are written as 128 zeros.
        const QString zeros(128, QLatin1Char('0'));
        QCOMPARE(log[0].fields.mid(0, 1), QStringList({"1067"}));
        QCOMPARE(log[0].fields.at(2),
                 kDecl + "<Root><ToDelete/><ToAddOrUpdate><Group GId=\"3000000008\" Rights=\"" + zeros +
                     "\"><Name>Sales</Name></Group></ToAddOrUpdate></Root>");
        QCOMPARE(log[1].fields.mid(0, 1), QStringList({"1067"}));
        QCOMPARE(log[1].fields.at(2),
                 kDecl + "<Root><ToDelete><Group GId=\"3000000008\"/></ToDelete><ToAddOrUpdate/></Root>");
        QCOMPARE(log[2].fields.mid(0, 3), QStringList({"1065", "tok", "5"}));
        // An empty mapping still sends a document, made of the bare root element.
        QCOMPARE(log[2].fields.at(3), kDecl + "<Root/>");
    }

    void modelAndProjectDocuments()
    {
        KS::CKsModel model(6);
        model.setName(QStringLiteral("M"));
        KS::CKsCommandEditModel edit(&model);
        QVERIFY(edit.exec(sessionFor(m_server), true, -1));
        // The name holds a tab, as in the refused action above, but here it travels inside the XML
        // document.
        KS::CKsProject project(4, QStringLiteral("A\tB"), QString(), QImage(), 0);
        KS::CKsCommandEditProject editProject(&project, 0);
        QVERIFY(editProject.exec(sessionFor(m_server), true, -1));
        const auto log = m_server.requests();
        QCOMPARE(log[0].fields.mid(0, 3), QStringList({"1035", "tok", "6"}));
        QVERIFY(log[0].fields.at(3).startsWith(kDecl + "<Model"));
        // The TAB of the project name stays inside its field.
        QCOMPARE(log[1].fields.size(), 5);
        QCOMPARE(log[1].fields.mid(0, 4), QStringList({"1117", "tok", "4", "0"}));
        // The writer turns the tab into a character reference, so the request keeps its five
        // fields and needs no refusal.
        QVERIFY(log[1].fields.at(4).contains(QStringLiteral("<Name>A&#9;B</Name>")));
    }

    void actionRunsToItsFinalStatus()
    {
        auto action = closingAction(12);
        // The reply to the execute command carries the execution id, 55, which the polls then send
        // back.
        m_server.script(1026, "OK\t55");
        // The three replies are given in turn. Statuses 1 and 0 keep the run going and 2 ends it;
        // the two zeros after it are read as no error and no warning.
        m_server.script(1053, {CannedReply::text("OK\t1"), CannedReply::text("OK\t0"),
                               CannedReply::text("OK\t2\t0\t0\t")});
        int ticks = 0;
        QTimer guiTimer;
        connect(&guiTimer, &QTimer::timeout, [&] { ++ticks; });
        // A tick every 100 ms gives about 30 during a run of three seconds. The check for 20
        // leaves room for a slow machine, but would fail if the call blocked the event loop.
        guiTimer.start(100);
        QElapsedTimer clock;
        clock.start();
        const KS::ActionResult r =
            KS::CKsCommandExecuteAction::runSynchronously(action.get(), sessionFor(m_server));
        const qint64 elapsed = clock.elapsed();
        QCOMPARE(r.status, 2);
        QCOMPARE(r.errorCode, 0);
        QVERIFY(!r.warning);
        const auto polls = m_server.requestsOf(1053);
        QCOMPARE(polls.size(), 3);
        // The polls ask for the execution id, whereas the execute command below sent the action
        // id, 12.
        for (const auto& poll : polls)
            QCOMPARE(poll.fields.mid(2), QStringList({"55"}));
        QCOMPARE(m_server.requestsOf(1026).first().fields.value(2), QStringLiteral("12"));
        // One poll a second, and the thread kept serving its timers meanwhile.
        QVERIFY(elapsed >= 2900);
        QVERIFY(ticks >= 20);
    }

    void runEndsEarly_data()
    {
        // Each row scripts the reply to the execute command and the reply to a poll, then gives
        // the expected number of polls and the final status. Status 7 stands for a run that could
        // not start or whose status could not be read.
        QTest::addColumn<QByteArray>("execute");
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<int>("polls");
        QTest::addColumn<int>("result");
        // clang-format off
        QTest::newRow("execute ERR")     << QByteArray("ERR\t4\tno")  << QByteArray("OK\t2") << 0 << 7;
        // An execution id of 0 counts as a failed start, just like text that is no number, so no
        // poll is sent.
        QTest::newRow("execution id 0")  << QByteArray("OK\t0")       << QByteArray("OK\t2") << 0 << 7;
        QTest::newRow("no number")       << QByteArray("OK\tabc")     << QByteArray("OK\t2") << 0 << 7;
        // An ERR reply to a poll ends the run with -1, unlike an OK reply with an unreadable
        // status, which gives 7.
        QTest::newRow("status ERR")      << QByteArray("OK\t8")       << QByteArray("ERR\t1\tx") << 1 << -1;
        QTest::newRow("status unreadable")<< QByteArray("OK\t8")      << QByteArray("OK\tbusy") << 1 << 7;
        // Status 6 is final as well and is passed on unchanged.
        QTest::newRow("warnings")        << QByteArray("OK\t8")       << QByteArray("OK\t6\t0\t1\tcheck") << 1 << 6;
        // clang-format on
    }
    void runEndsEarly()
    {
        QFETCH(QByteArray, execute);
        QFETCH(QByteArray, status);
        m_server.script(1026, execute);
        // In the rows that expect no poll, a poll sent by mistake would get the final status 2, so
        // the run would still end and the count would show it.
        m_server.script(1053, status);
        auto action = closingAction(12);
        const KS::ActionResult r =
            KS::CKsCommandExecuteAction::runSynchronously(action.get(), sessionFor(m_server));
        QTEST(r.status, "result");
        // QTEST needs the same type as the column, hence the cast to int.
        QTEST(int(m_server.requestsOf(1053).size()), "polls");
    }

    void runCanBeCancelled()
    {
        m_server.script(1026, "OK\t8");
        m_server.script(1053, "OK\t1");
        std::atomic<bool> cancel{false};
        // The timer fires on this same thread, which works only because the run keeps serving
        // events. At 1500 ms it falls between the first poll, after about one second, and the
        // second, after about two, so exactly one poll is logged.
        QTimer::singleShot(1500, [&] { cancel = true; });
        auto action = closingAction(12);
        const KS::ActionResult r =
            KS::CKsCommandExecuteAction::runSynchronously(action.get(), sessionFor(m_server), &cancel);
        // A cancelled run ends with 7, the same status as one that could not start.
        QCOMPARE(r.status, 7);
        QCOMPARE(int(m_server.requestsOf(1053).size()), 1);
    }

    void previewCommitAndRollback()
    {
        auto action = closingAction(12);
        KS::CKsCommandPrepareAction prepare(action.get());
        QVERIFY(prepare.exec(sessionFor(m_server), true, -1));
        KS::CKsCommandPreviewAction preview(action.get(), 55);
        QVERIFY(preview.exec(sessionFor(m_server), true, -1));
        // The reply holds a file name and the content in base64.
        m_server.script(1059, "OK\t<R><BlobName>sub/out.qstx</BlobName><Data>cGs=</Data></R>");
        KS::CKsCommandPreviewBlobAction blob(action.get(), 55, 3);
        QVERIFY(blob.exec(sessionFor(m_server), true, -1));
        QString name;
        // Fills name from the reply and returns the decoded bytes, which are then saved and read
        // back as pk.
        const QByteArray data = blob.blobFromResponse(name);
        QString path;
        QVERIFY(KS::saveServerFile(KS::privateTempFolder(), name, data, &path, nullptr));
        QVERIFY(path.endsWith(QStringLiteral("/out.qstx")));
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), QByteArray("pk"));
        // QFile closes the file before removing it, so no separate close is needed.
        saved.remove();

        // No message chosen: the commit is not sent.
        KS::CKsCommandCommitAction refused(action.get(), 55);
        QVERIFY(!refused.exec(sessionFor(m_server), false, -1));
        // The refusal is reported exactly once. The count relies on init having cleared the error
        // list.
        QCOMPARE(m_env->errors.snapshot().size(), 1);
        KS::CKsMessage message(31);
        message.setName(QStringLiteral("Invitation"));
        action->setSelectedMessage(&message);
        // Built anew after the message was chosen; the commit then carries that message as a
        // document in field 3.
        KS::CKsCommandCommitAction commit(action.get(), 55);
        QVERIFY(commit.exec(sessionFor(m_server), true, -1));
        KS::CKsCommandRollbackAction rollback(action.get(), 55);
        QVERIFY(rollback.exec(sessionFor(m_server), true, -1));

        const auto log = m_server.requests();
        // Six commands were run but five arrived, because the refused commit never reached the
        // server.
        QCOMPARE(log.size(), 5);
        // Preparing sends the action id, 12. The later steps send the execution id, 55.
        QCOMPARE(log[0].fields.mid(0, 3), QStringList({"1034", "tok", "12"}));
        QCOMPARE(log[1].fields.mid(0), QStringList({"1058", "tok", "55"}));
        QCOMPARE(log[2].fields.mid(0), QStringList({"1059", "tok", "55", "3"}));
        QCOMPARE(log[3].fields.mid(0, 3), QStringList({"1056", "tok", "55"}));
        QVERIFY(log[3].fields.at(3).startsWith(kDecl + "<Message"));
        QCOMPARE(log[4].fields.mid(0), QStringList({"1057", "tok", "55"}));
    }

    void firstActionOfAType()
    {
        // The reply holds the action id and then a document with further settings.
        m_server.script(1051, "OK\t42\t<R><Additional SyncActId=\"3000000009\"/></R>");
        KS::CKsCommandGetFirstAction command(9, 4);
        QVERIFY(command.exec(sessionFor(m_server), true, -1));
        QCOMPARE(m_server.requests().first().fields.mid(2), QStringList({"9", "4"}));
        const auto action = command.actionFromResponse();
        QVERIFY(action);
        QCOMPARE(action->id(), qint64(42));
        // The reply names no type, so it comes from the value given to the command.
        QCOMPARE(action->type(), 4);
        QCOMPARE(action->syncActionId(), qint64(3000000009));
        // An id of 0 without a document still yields an action object, so callers have to test the
        // id and not just the pointer.
        m_server.script(1051, "OK\t0");
        QVERIFY(command.exec(sessionFor(m_server), true, -1));
        QCOMPARE(command.actionFromResponse()->id(), qint64(0));
    }

    void viewReaders()
    {
        KS::CKsTrigger trigger(5);
        trigger.setName(QStringLiteral("kept"));
        // The document has a user id but no name. Filling the trigger changes what the reply
        // contains and keeps the name it already had.
        m_server.script(1143, "OK\tx\t<R><UId>3000000010</UId></R>");
        KS::CKsCommandViewTrigger viewTrigger(5);
        QVERIFY(viewTrigger.exec(sessionFor(m_server), true, -1));
        viewTrigger.fillFromResponse(&trigger);
        QCOMPARE(trigger.userId(), qint64(3000000010));
        QCOMPARE(trigger.name(), QStringLiteral("kept"));

        // The model reply is not cut at a TAB: it fails to parse, yet the
        // model is marked loaded and announced.
        KS::CKsModel model(6);
        QSignalSpy updated(&model, &KS::CKsModel::updated);
        m_server.script(1097, "OK\tx\t<Model/>");
        KS::KsCommandViewModelNoRights view(&model, true, false);
        QVERIFY(view.exec(sessionFor(m_server), true, -1));
        // The two flags follow the model id as 1 and 0, in the order of the constructor arguments.
        QCOMPARE(m_server.requests().last().fields.mid(2), QStringList({"6", "1", "0"}));
        // Has to be registered before updateModel runs. The text must match exactly, and the test
        // fails if the message is not logged.
        QTest::ignoreMessage(QtCriticalMsg, "[KS] [CKsCommandViewModel::updateModel] Error parsing Model: ");
        view.updateModel();
        QVERIFY(model.detailsLoaded());
        QCOMPARE(updated.count(), 1);

        // Without a model exec still returns true; only isOk tells that the command did not
        // succeed.
        KS::KsCommandViewModelNoRights zero(nullptr, true, true);
        QVERIFY(zero.exec(sessionFor(m_server), true, -1));
        QVERIFY(!zero.isOk());
    }

    void listRepliesSkipTheirLeadingFields()
    {
        // Two fields stand before the document and have to be skipped. The column AId has index 0,
        // so the cell with index 0 supplies the answer id, 8.
        m_server.script(1040, "OK\t3\t4\t<R><Columns><C Name=\"AId\" Idx=\"0\" Ferlon=\"1\"/></Columns>"
                              "<Lines><L><V Idx=\"0\">8</V></L></Lines></R>");
        KS::CKsCommandListReponse replies(12, QDate(2024, 3, 31), true);
        QVERIFY(replies.exec(sessionFor(m_server), true, -1));
        const KS::CKsAnswerList answers(replies);
        QCOMPARE(int(answers.records.size()), 1);
        QCOMPARE(answers.records[0].answerId, qint64(8));

        // Here only one field comes before the document, so the number to skip depends on the
        // command.
        m_server.script(1137, "OK\t1\t<L><I/><I/></L>");
        KS::CKsCommandActionsExecStatusesByModelList statuses(9);
        QVERIFY(statuses.exec(sessionFor(m_server), true, -1));
        QCOMPARE(int(KS::execItemsFromCommand(statuses).size()), 2);

        // The polling list does not test the status; an error text is no XML.
        m_server.script(1077, "ERR\t1\tno polling");
        KS::CKsCommandListPolling pollings;
        // The result is not checked, because the point is what the list makes of the error text:
        // no entries.
        pollings.exec(sessionFor(m_server), false, -1);
        QVERIFY(KS::PollingInfoList(pollings).items.empty());
        m_server.script(1077, "OK\t1\t<L><P><Id>3</Id></P></L>");
        // The same command object is run again, and the new reply takes the place of the error.
        QVERIFY(pollings.exec(sessionFor(m_server), false, -1));
        QCOMPARE(int(KS::PollingInfoList(pollings).items.size()), 1);
    }

    void tableReplies()
    {
        m_server.script(
            1135,
            "OK\tx\t<Tables><T Type=\"1\"><Name>Sales</Name></T><T Type=\"2\"><Name>V</Name></T></Tables>");
        KS::CKsCommandGetDbTableList list;
        QVERIFY(list.exec(sessionFor(m_server), true, -1));
        KS::TableList tables;
        QVERIFY(list.tablesFromResponse(&tables));
        QCOMPARE(int(tables.tables.size()), 2);
        // The second entry was sent with type 2, which is the type of a view.
        QCOMPARE(tables.tables[1].type, KS::TableTypeView);

        // The number before the document is the total of rows, which can be larger than what the
        // document holds: here it is 250 with an empty document.
        m_server.script(1049, "OK\t250\t<R/>");
        KS::KSCommandViewTableData data(QStringLiteral("Sales"), 10);
        QVERIFY(data.exec(sessionFor(m_server), true, -1));
        QCOMPARE(KS::tableDataFromCommand(data).total, 250);
        // Without the number the document moves up one field, and the total falls back to 0
        // instead of keeping the 250 of the earlier run.
        m_server.script(1049, "OK\t<R/>");
        QVERIFY(data.exec(sessionFor(m_server), true, -1));
        QCOMPARE(KS::tableDataFromCommand(data).total, 0);
    }

private:
    // Held by pointer so that it can be created in initTestCase and destroyed in cleanupTestCase,
    // once the server has stopped.
    std::unique_ptr<KSTest::ProtocolEnv> m_env;
    StandInServer m_server;
};

QTEST_MAIN(TestModelCommands)
#include "tst_model_commands.moc"
