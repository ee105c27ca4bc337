// Requests and replies of the server commands that need no business objects,
// sent through the real transport to the loopback stand-in.
#include "protocol/command/ks_command.h"
#include "protocol/commands/action_status.h"
#include "protocol/commands/answer_commands.h"
#include "protocol/commands/answer_status.h"
#include "protocol/commands/edit_commands.h"
#include "protocol/commands/exchange.h"
#include "protocol/commands/file_commands.h"
#include "protocol/commands/list_commands.h"
#include "protocol/session/ks_session.h"
#include "protocol/session/session_manager.h"
#include "protocol/user/ks_user.h"
#include "protocol/user/password_policy.h"
#include "support/protocol_env.h"
#include "support/standin_server.h"

#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

using KSTest::CannedReply;
using KSTest::StandInServer;

namespace {

// Expected at the start of every document field. The fields are compared as exact text, so the
// root element has to follow with no line break between.
const QString kDecl = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");

// One command and the request fields it must send after the code and token.
struct RequestCase
{
    const char* name;
    // Makes a new command for each run of a row. The raw pointer belongs to the caller;
    // requestFields() puts it into a unique_ptr at once.
    std::function<KS::CKsCommand*()> make;
    // Compared twice: with what the command reports and with what the server received.
    int code;
    // Starts at the third field of the request, because requestFields() cuts off the first two
    // before it compares.
    QStringList params;
};

// The id lists, the empty text and the file bytes are handed to commands by address. At namespace
// scope they outlive every command built from them, which a local inside a factory lambda would
// not.
const std::vector<qint64> kIds49{4, 9};
const std::vector<qint64> kNoIds;
// 3000000000 is above 2147483647, the largest signed 32-bit number. An id squeezed through an int
// would come out as -1294967296, and the rows that use it would fail.
const std::vector<qint64> kModels{12, 3000000000};
const QString kEmpty;
// The length is given explicitly, so exactly these four bytes are encoded. They make the eight
// Base64 characters UEsDBA== expected in the import rows.
const QByteArray kFile("PK\x03\x04", 4);

// The table is a function-local static, built at the first call and then kept.
// requestFields_data() and requestFields() therefore see the same rows under the same index, and
// the returned reference stays valid until the program ends.
const std::vector<RequestCase>& requestCases()
{
    using namespace KS;
    // Several rows pin down edge cases. A parent of 42 is sent as a third field, while -5 sends
    // none. An invalid date becomes an empty field and is not dropped, so later fields keep their
    // place. Texts inside a document are escaped: "Fish & chips" travels as "Fish &amp; chips",
    // and a TAB as "&#9;". An empty id list still writes its element, as <List/>. An export
    // without models leaves out the model flags and the list, even when the flags are true and ids
    // are given.
    static const std::vector<RequestCase> cases = {
        // clang-format off
        {"user list", [] { return new CKsCommandUserList; }, 1060, {"0", "0"}},
        {"user list of 42", [] { return new CKsCommandUserList(42); }, 1060, {"0", "0", "42"}},
        {"user list negative parent", [] { return new CKsCommandUserList(-5); }, 1060, {"0", "0"}},
        {"group list", [] { return new CKsCommandGroupList; }, 1066, {"0", "0"}},
        {"polling list", [] { return new CKsCommandListPolling; }, 1077, {"0", "0"}},
        {"replies", [] { return new CKsCommandListReponse(12, QDate(2024, 3, 31), true); }, 1040, {"12", "2024-03-31T00:00:00", "1", "0", "0"}},
        {"replies invalid date", [] { return new CKsCommandListReponse(12, QDate(), true); }, 1040, {"12", "", "1", "0", "0"}},
        {"my answers", [] { return new CKsCommandListMyAnswers(7, QDate(2023, 1, 5), false); }, 1128, {"7", "2023-01-05T00:00:00", "0", "0", "0"}},
        {"sent restitutions", [] { return new CKsCommandListSentRestitutions(7, QDate(2023, 1, 5)); }, 1132, {"7", "2023-01-05T00:00:00"}},
        {"exec statuses", [] { return new CKsCommandActionsExecStatusesByModelList(3000000000); }, 1137, {"3000000000"}},
        {"diffusion axes", [] { return new CKsCommandGetActionsDiffusionAxisList(8); }, 1148, {"8"}},
        {"validate", [] { auto* c = new CKsCommandValidateAnswer(15); c->setComment("Fish & chips"); return c; }, 1041, {"15", kDecl + "<Root><Comment>Fish &amp; chips</Comment></Root>"}},
        {"invalidate", [] { return new CKsCommandInvalidateAnswer(15); }, 1042, {"15", kDecl + "<Root><Comment></Comment></Root>"}},
        {"many statuses", [] { return new CKsCommandManyValidationStatus(2, &kIds49, &kEmpty); }, 1153, {kDecl + "<Root><Status>2</Status><Comment></Comment><List><Item>4</Item><Item>9</Item></List></Root>"}},
        {"many statuses no ids", [] { return new CKsCommandManyValidationStatus(1, &kNoIds, &kEmpty); }, 1153, {kDecl + "<Root><Status>1</Status><Comment></Comment><List/></Root>"}},
        {"accept refused", [] { return new CKsCommandAcceptRefused(77); }, 1070, {"77"}},
        {"close with answers", [] { return new CKsCommandCloseQst(42, true); }, 1082, {"42", "1"}},
        {"open alone", [] { return new CKsCommandOpenQst(42, false); }, 1151, {"42", "0"}},
        {"do polling", [] { return new CKsCommandDoPolling; }, 1046, {}},
        {"reopen campaign", [] { return new CKsCommandReopenCampaign(3, QDate(2023, 1, 5), true); }, 1071, {"3", "2023-01-05", "1"}},
        {"reopen invalid date", [] { return new CKsCommandReopenCampaign(3, QDate(), false); }, 1071, {"3", "", "0"}},
        {"mark all read", [] { return new CKsCommandMarkAsReadAllNotifications; }, 1109, {}},
        {"mark one read", [] { return new CKsCommandMarkAsReadNotification(5); }, 1110, {"5"}},
        {"mark restitution read", [] { return new CKsCommandMarkAsReadSentRestitution(6); }, 1134, {"6"}},
        {"user in entity", [] { return new CKsCommandUserIsInEntity(9); }, 1121, {"9"}},
        {"users of entity", [] { return new CKsCommandUserListInEntity(9); }, 1141, {"9"}},
        {"password policy", [] { return new CKsCommandGetPasswordPolicy; }, 1105, {}},
        {"e-mail change", [] { return new CKsCommandUserEmailChange("jo@example.org"); }, 1138, {"jo@example.org"}},
        {"notifications off", [] { return new CKsCommandUserEmailNotificationsUpdate(false); }, 1140, {"0"}},
        {"model to project", [] { return new CKsCommandModelChangeProject(5, 3000000000); }, 1139, {"5", "3000000000"}},
        {"table data", [] { return new KSCommandViewTableData("Sales", 100); }, 1049, {"100", "Sales"}},
        {"compartment SQL", [] { return new CKsCommandGetCompartmentSQL(4, "m<o", "pb", ""); }, 1048, {kDecl + "<Root><MId>4</MId><MO>m&lt;o</MO><PB>pb</PB><TR></TR></Root>"}},
        {"compartment SQL, 64-bit model", [] { return new CKsCommandGetCompartmentSQL(3000000000, "m", "pb", ""); }, 1048, {kDecl + "<Root><MId>3000000000</MId><MO>m</MO><PB>pb</PB><TR></TR></Root>"}},
        {"unlock user", [] { return new CKsCommandUnlockUser(31); }, 1106, {"31"}},
        {"copy model", [] { return new CKsCommandCopyModelAndActions(8); }, 1107, {"8"}},
        {"delete project", [] { return new CKsCommandDeleteProject(3000000000); }, 1118, {"3000000000"}},
        {"delete model", [] { return new CKsCommandDeleteModel(2); }, 1031, {"2"}},
        {"delete message", [] { return new CKsCommandDeleteMessage(2); }, 1095, {"2"}},
        {"delete action", [] { return new CKsCommandDeleteAction(2); }, 1038, {"2"}},
        {"delete trigger", [] { return new CKsCommandDeleteTrigger(2); }, 1144, {"2"}},
        {"delete user", [] { return new CKsCommandDeleteUser(2); }, 1063, {"2"}},
        {"delete notification", [] { return new CKsCommandDeleteNotification(2); }, 1152, {"2"}},
        {"delete answer", [] { return new CKsCommandDeleteAnswer(2); }, 1076, {"2"}},
        {"delete validations of answer", [] { return new CKsCommandDeleteValidationsForAnswer(2); }, 1055, {"2"}},
        {"delete polling", [] { return new CKsCommandDeletePolling(2); }, 1078, {"2"}},
        {"activate trigger", [] { return new CKsCommandActivateTrigger(4, true); }, 1147, {"4", "1"}},
        {"answer comment", [] { return new CKsCommandEditAnswerComment(4, "a\tb"); }, 1136, {"4", kDecl + "<Root><Comment>a&#9;b</Comment></Root>"}},
        {"validation comment", [] { return new CKsCommandEditValidationComment(4, "ok"); }, 1072, {"4", kDecl + "<Root><Comment>ok</Comment></Root>"}},
        {"delete publication", [] { return new CKsCommandDeletePublication(3, QDate(2024, 2, 29), true, false); }, 1069, {"3", "2024-02-29", "1", "0"}},
        {"delete publication invalid date", [] { return new CKsCommandDeletePublication(3, QDate(), false, true); }, 1069, {"3", "", "0", "1"}},
        {"delete campaign validations", [] { return new CKsCommandDeleteValidationsForCamp(3, QDate(2024, 2, 29)); }, 1054, {"3", "2024-02-29"}},
        {"delete history", [] { return new CKsCommandDeleteHisto({5, 6}); }, 1075, {kDecl + "<Root><Item>5</Item><Item>6</Item></Root>"}},
        {"delete no history", [] { return new CKsCommandDeleteHisto({}); }, 1075, {kDecl + "<Root/>"}},
        {"view answer", [] { return new CKsCommandViewAnswer(11); }, 1027, {"11"}},
        {"view answer to modify", [] { return new CKsCommandViewAnswerForModif(11); }, 1102, {"11"}},
        {"view sent questionnaire", [] { return new CKsCommandViewQstSent(11); }, 1044, {"11"}},
        {"view sent questionnaire to modify", [] { return new CKsCommandViewQstSentForModif(11); }, 1103, {"11"}},
        {"view sent restitution", [] { return new CKsCommandViewSentRestitution(11); }, 1133, {"11"}},
        {"view action log", [] { return new CKsCommandViewActionLog(11); }, 1052, {"11"}},
        {"view polling", [] { return new CKsCommandViewPolling(11); }, 1079, {"11"}},
        {"view user rights", [] { return new CKsCommandViewUserRights(11); }, 1061, {"11"}},
        {"exec status", [] { return new CKsCommandGetExecActionStatus(21); }, 1053, {"21"}},
        {"copy action", [] { return new CKsCommandCopyAction(21); }, 1089, {"21"}},
        {"export without models", [] { return new ExportCommand(true, false, true, true, true, &kModels); }, 1073, {kDecl + "<Root><DefaultMessages>1</DefaultMessages><Models>0</Models></Root>"}},
        {"export models", [] { return new ExportCommand(false, true, true, false, true, &kModels); }, 1073, {kDecl + "<Root><DefaultMessages>0</DefaultMessages><Models>1</Models><ModelActions>1</ModelActions><ModelMessages>0</ModelMessages><ModelTriggers>1</ModelTriggers><List><MId>12</MId><MId>3000000000</MId></List></Root>"}},
        {"export no ids", [] { return new ExportCommand(false, true, false, false, false, &kNoIds); }, 1073, {kDecl + "<Root><DefaultMessages>0</DefaultMessages><Models>1</Models><ModelActions>0</ModelActions><ModelMessages>0</ModelMessages><ModelTriggers>0</ModelTriggers><List/></Root>"}},
        {"prepare import", [] { return new PrepareImportCommand(&kFile); }, 1045, {kDecl + "<Root><Data>UEsDBA==</Data></Root>"}},
        {"import", [] { return new ImportCommand(&kFile, &kIds49); }, 1074, {kDecl + "<Root><Data>UEsDBA==</Data><ToUpdate><MId>4</MId><MId>9</MId></ToUpdate></Root>"}},
        {"import nothing to update", [] { return new ImportCommand(&kFile, &kNoIds); }, 1074, {kDecl + "<Root><Data>UEsDBA==</Data><ToUpdate/></Root>"}},
        // clang-format on
    };
    return cases;
}

KS::CKsSession sessionFor(const StandInServer& server)
{
    KS::CKsSession s(QStringLiteral("jdoe"), KSTest::ProtocolEnv::httpInstance(server));
    s.token = QStringLiteral("tok");
    return s;
}

} // namespace

class TestServerCommands : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before all tests. If the server does not start, the QVERIFY fails here and Qt Test
    // runs none of the tests, so they need no check of their own.
    void initTestCase()
    {
        m_env = std::make_unique<KSTest::ProtocolEnv>();
        QVERIFY(m_server.start());
        // A plain success for each code without a script; it is what lets the rows of
        // requestFields() expect exec() to return true.
        m_server.setFallback(CannedReply::text("OK\t1"));
    }
    // Runs before each test and each data row. Only because of it can the tests take the first
    // logged request as their own and compare request and error counts with fixed numbers.
    void init()
    {
        m_env->errors.clear();
        m_server.clearLog();
    }
    // Undoes initTestCase() in reverse order: the server stops while the environment still exists.
    void cleanupTestCase()
    {
        m_server.stop();
        m_env.reset();
    }

    // Only the index goes through the data table, so the std::function in RequestCase need not
    // become a column type. The body looks the row up again.
    void requestFields_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(requestCases().size()); ++i)
            QTest::newRow(requestCases()[std::size_t(i)].name) << i;
    }
    // Sends one command of the table and compares the request that arrived with the row. Qt Test
    // runs slots in the order they are declared, so as the first test this one sees the fallback
    // reply for every code, before later tests script some of them. 1053, for example, is later
    // scripted with an ERR reply, and exec() is required to succeed here.
    void requestFields()
    {
        QFETCH(int, index);
        const RequestCase& c = requestCases()[std::size_t(index)];
        std::unique_ptr<KS::CKsCommand> command(c.make());
        QCOMPARE(command->code(), c.code);
        QVERIFY(command->exec(sessionFor(m_server), true, -1));
        const auto log = m_server.requests();
        // Exactly one request: a command that sent its request twice would fail here.
        QCOMPARE(log.size(), 1);
        QCOMPARE(log.first().code, c.code);
        // mid(2) drops the code and the token. For a command without parameters, such as 1046, an
        // empty list has to remain, so a stray empty field at the end is noticed too.
        QCOMPARE(log.first().fields.mid(2), c.params);
    }

    // Runs both encrypted passwords back through decryptSettingString() instead of comparing
    // cipher text, which differs from run to run along with the IV. The second password holds a
    // TAB and a letter outside ASCII to show that both survive the trip.
    void passwordChangeSendsBothPasswordsEnciphered()
    {
        KS::CKsCommandUserPasswordChange command(QStringLiteral("old Pa55!"), QStringLiteral("néw\tPa55"));
        QVERIFY(command.exec(sessionFor(m_server), true, -1));
        const QStringList f = m_server.requests().first().fields;
        QCOMPARE(f.value(0), QStringLiteral("1101"));
        // Code, token, and two fields for each password: 2 and 3 for the old one, 4 and 5 for the
        // new one.
        QCOMPARE(f.size(), 6);
        // Cipher text, then its IV, for each password; the IV is fresh each time.
        const auto open = [&](int at) {
            // decryptSettingString() wants the IV in front of the cipher text in one array, while
            // the request carries the IV in the field after it. Hence the two are decoded
            // separately and joined the other way round.
            const QByteArray iv = QByteArray::fromBase64(f.at(at + 1).toLatin1());
            return KS::decryptSettingString(iv + QByteArray::fromBase64(f.at(at).toLatin1()));
        };
        QCOMPARE(open(2), QStringLiteral("old Pa55!"));
        QCOMPARE(open(4), QStringLiteral("néw\tPa55"));
        QVERIFY(f.at(3) != f.at(5));
    }

    void pictureTravelsAsJpegBase64()
    {
        QImage picture(8, 6, QImage::Format_RGB32);
        picture.fill(Qt::red);
        KS::CKsCommandUploadPicture command(picture);
        QVERIFY(command.exec(sessionFor(m_server), true, -1));
        const QStringList f = m_server.requests().first().fields;
        QCOMPARE(f.value(0), QStringLiteral("1129"));
        // JPEG does not keep pixel values exactly, so only the size is compared. That is still
        // enough to notice data that cannot be decoded: it gives a null image, whose size is 0 by
        // 0.
        const QImage sent = QImage::fromData(QByteArray::fromBase64(f.value(2).toLatin1()), "JPG");
        QCOMPARE(sent.size(), QSize(8, 6));
    }

    // Characters that a field outside a document may not hold. Each row puts one of them between
    // two harmless letters, so nothing else in the text can cause the refusal.
    void plainFieldsRefuseSeparators_data()
    {
        QTest::addColumn<QString>("text");
        // clang-format off
        QTest::newRow("TAB")       << QStringLiteral("a\tb");
        QTest::newRow("LF")        << QStringLiteral("a\nb");
        QTest::newRow("CR")        << QStringLiteral("a\rb");
        QTest::newRow("NUL")       << QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b"));
        QTest::newRow("VT")        << QStringLiteral("a\vb");
        QTest::newRow("FF")        << QStringLiteral("a\fb");
        // This row and the next two use the line breaks that Unicode has outside ASCII; a check of
        // the ASCII control characters alone would let them through.
        QTest::newRow("NEL")       << QString(QStringLiteral("a") + QChar(0x85) + QStringLiteral("b"));
        QTest::newRow("LS")        << QString(QStringLiteral("a") + QChar(0x2028) + QStringLiteral("b"));
        QTest::newRow("PS")        << QString(QStringLiteral("a") + QChar(0x2029) + QStringLiteral("b"));
        // clang-format on
    }
    // The refusal has to come before sending: exec() returns false, the server has seen nothing,
    // and the error is reported once, not once per layer it passes through.
    void plainFieldsRefuseSeparators()
    {
        QFETCH(QString, text);
        KS::CKsCommandUserEmailChange command(text);
        QVERIFY(!command.exec(sessionFor(m_server), false, -1));
        // A false return alone would not do, since exec() also returns false for an ERR reply to a
        // request that was sent.
        QCOMPARE(m_server.requestCount(), 0);
        QCOMPARE(m_env->errors.snapshot().size(), 1);
    }

    // The counterpart of plainFieldsRefuseSeparators(): the same characters are accepted when they
    // are part of a document.
    void documentsMayHoldLineBreaks()
    {
        // Inside a document the writer escapes them; the command goes out.
        KS::CKsCommandEditAnswerComment command(4, QStringLiteral("line one\nline two\r\n"));
        QVERIFY(command.exec(sessionFor(m_server), true, -1));
        // Code, token, id and one document. An unescaped separator in the comment could break the
        // document into more fields.
        QCOMPARE(m_server.requests().first().fields.size(), 4);
    }

    // exec() and isOk() answer different questions. Both commands get the same bare OK, and exec()
    // returns true for both, but isOk() is false for id 0 and true for 42. Code that only looks at
    // exec() would take the command without an id for a success.
    void withIdCommandsNeedAnId()
    {
        m_server.script(1082, "OK");
        KS::CKsCommandCloseQst zero(0, true);
        QVERIFY(zero.exec(sessionFor(m_server), true, -1));
        // Id 0 is not held back: it goes out like any other, and only isOk() tells the difference
        // afterwards.
        QCOMPARE(m_server.requests().first().fields.mid(2), QStringList({"0", "1"}));
        QVERIFY(!zero.isOk());
        KS::CKsCommandCloseQst real(42, true);
        QVERIFY(real.exec(sessionFor(m_server), true, -1));
        QVERIFY(real.isOk());
    }

    // The fields after OK fill first, second, number and date in that order, and a reply may stop
    // early. Fields that are absent leave false, 0 or an invalid date.
    void userInEntity_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("first");
        QTest::addColumn<bool>("second");
        QTest::addColumn<qint64>("number");
        QTest::addColumn<QDate>("date");
        // clang-format off
        QTest::newRow("four fields")   << QByteArray("OK\t1\t0\t77\t2024-02-29") << true  << false << qint64(77) << QDate(2024, 2, 29);
        // After a failed reply the number is -1, while a successful reply without a number gives
        // 0. The number 5 from the ERR reply is not taken over.
        QTest::newRow("failed")        << QByteArray("ERR\t5\tno")               << false << false << qint64(-1) << QDate();
        QTest::newRow("two fields")    << QByteArray("OK\t0\t1")                 << false << true  << qint64(0)  << QDate();
        QTest::newRow("nothing")       << QByteArray("OK")                       << false << false << qint64(0)  << QDate();
        // Flags other than 0 and 1 count as true, so 2 and 3 set both. The unreadable number
        // becomes 0, and a date that is not in year-month-day form becomes an invalid one.
        QTest::newRow("bad date")      << QByteArray("OK\t2\t3\tx\t31/12/2024")  << true  << true  << qint64(0)  << QDate();
        // clang-format on
    }
    void userInEntity()
    {
        QFETCH(QByteArray, reply);
        m_server.script(1121, reply);
        KS::CKsCommandUserIsInEntity command(9);
        // The result is ignored on purpose: one row is an ERR reply, and userIsInEntity() has to
        // give defined values for it as well.
        command.exec(sessionFor(m_server), false, -1);
        const KS::UserInEntity r = KS::userIsInEntity(command);
        QTEST(r.first, "first");
        QTEST(r.second, "second");
        QTEST(r.number, "number");
        QTEST(r.date, "date");
    }

    void doPollingReadsTheNumber_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("number");
        QTest::newRow("number") << QByteArray("OK\t17") << 17;
        // The command itself succeeds, so -1 from responseAsInt() is the only sign that the reply
        // held no number.
        QTest::newRow("not a number") << QByteArray("OK\tx") << -1;
    }
    void doPollingReadsTheNumber()
    {
        QFETCH(QByteArray, reply);
        m_server.script(1046, reply);
        KS::CKsCommandDoPolling command;
        QVERIFY(command.exec(sessionFor(m_server), true, -1));
        QTEST(command.responseAsInt(), "number");
    }

    // After OK come the status, the error code, the warning flag and the message. -1 stands for a
    // status or an error code that could not be had.
    void actionStatus_data()
    {
        QTest::addColumn<qint64>("executionId");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("errorCode");
        QTest::addColumn<bool>("warning");
        QTest::addColumn<QString>("message");
        // clang-format off
        QTest::newRow("four fields")      << qint64(21) << QByteArray("OK\t2\t0\t0\t")              << 2  << 0  << false << "";
        // The message is the fourth field alone; "more" behind it is dropped and not joined on.
        QTest::newRow("five fields")      << qint64(21) << QByteArray("OK\t6\t0\t1\tbeware\tmore")  << 6  << 0  << true  << "beware";
        // A status without the other fields is still used, but the error code stays at -1, which
        // keeps it apart from a reported 0.
        QTest::newRow("status alone")     << qint64(21) << QByteArray("OK\t5")                      << 5  << -1 << false << "";
        // The 4 behind ERR belongs to the failed command and does not become the error code of the
        // action.
        QTest::newRow("ERR")              << qint64(21) << QByteArray("ERR\t4\tgone")               << -1 << -1 << false << "";
        // A status that is not a number gives 7, unlike a failed reply, which gives -1.
        QTest::newRow("not a number")     << qint64(21) << QByteArray("OK\trunning")                << 7  << -1 << false << "";
        // The same reply as in the first row, yet the result is -1: without a valid execution id
        // the reply is not used.
        QTest::newRow("execution id 0")   << qint64(0)  << QByteArray("OK\t2\t0\t0\t")              << -1 << -1 << false << "";
        // clang-format on
    }
    void actionStatus()
    {
        QFETCH(qint64, executionId);
        QFETCH(QByteArray, reply);
        m_server.script(1053, reply);
        KS::CKsCommandGetExecActionStatus command(executionId);
        command.exec(sessionFor(m_server), false, -1);
        const KS::ActionResult r = command.actionResult();
        QTEST(r.status, "status");
        QTEST(r.errorCode, "errorCode");
        QTEST(r.warning, "warning");
        QTEST(r.message, "message");
    }

    // Covers the name and the data that fileFromResponse() takes from a reply. Null data means
    // that the command failed, while empty data that is not null is a file without content.
    void fileReply_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("nullData");
        // clang-format off
        QTest::newRow("file")          << QByteArray("OK\t<R><BlobName>a.qstx</BlobName><Data>aGVsbG8=</Data></R>") << "a.qstx" << QByteArray("hello") << false;
        QTest::newRow("empty data")    << QByteArray("OK\t<R><BlobName>a.qstx</BlobName><Data/></R>")             << "a.qstx" << QByteArray()         << false;
        // Only the last part of the path is kept, so the name cannot lead to another folder. The
        // missing Data element still counts as empty data, not as a failure.
        QTest::newRow("path in name")  << QByteArray("OK\t<R><BlobName>../../etc/passwd</BlobName></R>")           << "passwd" << QByteArray()         << false;
        // ".." has no part that could serve as a file name, so the name comes back empty; the
        // data, "x", is still returned.
        QTest::newRow("name is ..")    << QByteArray("OK\t<R><BlobName>..</BlobName><Data>eA==</Data></R>")        << ""       << QByteArray("x")      << false;
        // eA== is "x" and eQ== is "y": a repeated element replaces the earlier one and is not
        // appended to it.
        QTest::newRow("last one wins") << QByteArray("OK\t<R><Data>eA==</Data><Data>eQ==</Data></R>")             << ""       << QByteArray("y")      << false;
        QTest::newRow("ERR")           << QByteArray("ERR\t3\tno file")                                           << "kept"   << QByteArray()         << true;
        // clang-format on
    }
    void fileReply()
    {
        QFETCH(QByteArray, reply);
        m_server.script(1027, reply);
        KS::CKsCommandViewAnswer command(11);
        command.exec(sessionFor(m_server), false, -1);
        // A starting value that no reply contains shows whether the name was written. A successful
        // reply without BlobName empties it, and a failed one leaves it alone.
        QString name = QStringLiteral("kept");
        const QByteArray data = command.fileFromResponse(name);
        QTEST(name, "name");
        QTEST(data, "data");
        // Needs its own check because QByteArray's comparison treats null and empty as equal, so
        // the line before cannot tell them apart.
        QTEST(data.isNull(), "nullData");
    }

    // saveServerFile() reduces a name from the server to its last part before joining it to the
    // folder: "../x/evil.bin" is saved as evil.bin directly in dir. When nothing usable is left,
    // as with ".." or an empty name, it returns false and fills in the error text.
    void savedFilesStayInTheirFolder()
    {
        QTemporaryDir dir;
        QString path;
        QString error;
        QVERIFY(KS::saveServerFile(dir.path(), QStringLiteral("../x/evil.bin"), "abc", &path, &error));
        QCOMPARE(path, dir.path() + QStringLiteral("/evil.bin"));
        QVERIFY(!KS::saveServerFile(dir.path(), QStringLiteral(".."), "abc", &path, &error));
        QVERIFY(!KS::saveServerFile(dir.path(), QString(), "abc", &path, &error));
        QVERIFY(!error.isEmpty());
        // In Qt's permission flags 0x0070 holds the bits of the group and 0x0007 those of the
        // others, so the mask used below takes in both and leaves out the owner's.
        const QString temp = KS::privateTempFolder();
        QVERIFY(!temp.isEmpty());
        // Nothing for the group or the others.
        QCOMPARE(int(QFileInfo(temp).permissions() & 0x0077), 0);
    }

    // The script arrives as Base64 inside the document. script() turns CR LF into LF and drops the
    // blank line and the break at the end, so three line breaks in the reply leave a single one.
    void compartmentScript()
    {
        const QByteArray sql = "SELECT 1\r\n\r\nFROM t\r\n";
        m_server.script(1048, "OK\tx\t<R>" + sql.toBase64() + "</R>");
        KS::CKsCommandGetCompartmentSQL command(4, "m", "p", "t");
        QVERIFY(command.exec(sessionFor(m_server), true, -1));
        QCOMPARE(command.script(), QStringLiteral("SELECT 1\nFROM t"));
        // Scripting the code again replaces the earlier reply. The same command object is run a
        // second time to show that the first script is not handed out after a failure.
        m_server.script(1048, "ERR\t1\tno");
        command.exec(sessionFor(m_server), false, -1);
        // Null and not merely empty, so a caller can tell a failure from an empty script.
        QVERIFY(command.script().isNull());
    }

    // The document may come right after OK or behind one more field, which may be empty; all three
    // forms have to give their users.
    void listReplies_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("users");
        // clang-format off
        QTest::newRow("one field")       << QByteArray("OK\t3\t<L><Item><Login>a</Login></Item><Item><Login>b</Login></Item></L>") << 2;
        QTest::newRow("no field")        << QByteArray("OK\t<L><Item><Login>a</Login></Item></L>")                               << 1;
        QTest::newRow("leading TAB")     << QByteArray("OK\t\t<L><Item><Login>a</Login></Item></L>")                             << 1;
        // A document that breaks off gives an empty list, even though the reply itself says OK.
        QTest::newRow("malformed")       << QByteArray("OK\t3\t<L><Item>")                                                       << 0;
        // The document here is well formed and holds an item. It still gives no users, so the OK
        // or ERR in front decides before the document is read.
        QTest::newRow("ERR")             << QByteArray("ERR\t1\t<L><Item/></L>")                                                 << 0;
        // clang-format on
    }
    void listReplies()
    {
        QFETCH(QByteArray, reply);
        m_server.script(1060, reply);
        KS::CKsCommandUserList command;
        command.exec(sessionFor(m_server), false, -1);
        QTEST(int(KS::userListFromCommand(command).users.size()), "users");
    }

    void passwordPolicyReply()
    {
        // The policy is the second field after OK, and the text 1 in PwdUsed is read as true.
        m_server.script(1105, "OK\t1\t<Policy><PwdUsed>1</PwdUsed></Policy>");
        KS::CKsCommandGetPasswordPolicy command;
        QVERIFY(command.exec(sessionFor(m_server), true, -1));
        QVERIFY(KS::passwordPolicyFromCommand(command).pwdUsed);
    }

    // Only privilege 2 gets the first of the two codes given to codeForPrivilege(); 3, 4 and the
    // case without a session get the second.
    void developerListsFollowThePrivilege_data()
    {
        QTest::addColumn<int>("privilege"); // -1: nobody logged in
        QTest::addColumn<int>("code");
        QTest::newRow("manager") << 2 << 1125;
        QTest::newRow("developer") << 3 << 1115;
        QTest::newRow("administrator") << 4 << 1115;
        QTest::newRow("nobody") << -1 << 1115;
    }
    // The privilege is not an argument of codeForPrivilege(). The test sets it up through the
    // session manager: the user list carries the privilege, and the session names the same login,
    // jdoe.
    void developerListsFollowThePrivilege()
    {
        QFETCH(int, privilege);
        CSessionManager* manager = CSessionManager::instance();
        KS::CKsUserList users;
        KS::CKsUser user;
        user.setLogin(QStringLiteral("jdoe"));
        // For the nobody row qMax() turns -1 into 0, so the list still holds a user. What makes
        // that row different is the empty session set below.
        user.setPrivilege(qMax(privilege, 0));
        users.users << user;
        manager->setUsers(users);
        manager->setSession(privilege < 0 ? KS::CKsSession() : sessionFor(m_server));
        QTEST(KS::codeForPrivilege(1125, 1115), "code");
        // The session manager is one object for the whole program, so a session left in it would
        // still be there for the tests that follow.
        manager->setSession(KS::CKsSession());
    }

    // Checks how the models of an import file are read and sorted: by project name first, then by
    // model name. The reply lists them in exactly the reverse of the expected order, so a result
    // left unsorted fails.
    void prepareImportModels()
    {
        m_server.script(1045, "OK\tx\t<Models>"
                              "<M MId=\"3\" Type=\"1\" ProjectId=\"7\" ProjectName=\"beta\">zed</M>"
                              "<M MId=\"1\" Type=\"2\" ProjectId=\"7\" ProjectName=\"beta\">Alpha</M>"
                              "<M MId=\"3000000000\" ProjectId=\"3000000001\" ProjectName=\"Alpha\">m</M>"
                              "<M MId=\"x\">none</M></Models>");
        KS::PrepareImportCommand command(&kFile);
        QVERIFY(command.exec(sessionFor(m_server), true, -1));
        const auto models = command.modelsFromResponse();
        QCOMPARE(int(models.size()), 4);
        QCOMPARE(models[0].name, QStringLiteral("none")); // no project name sorts first
        // The id "x" cannot be read and becomes 0, but the model stays in the list.
        QCOMPARE(models[0].id, qint64(0));
        // The first named project is Alpha, so its model "m" comes before both models of beta,
        // although "Alpha" would precede "m" by model name alone.
        QCOMPARE(models[1].id, qint64(3000000000));
        QCOMPARE(models[1].projectId, qint64(3000000001));
        QCOMPARE(models[2].name, QStringLiteral("Alpha"));
        QCOMPARE(models[2].type, 2);
        QCOMPARE(models[3].name, QStringLiteral("zed"));
        m_server.script(1045, "ERR\t1\tbad file");
        command.exec(sessionFor(m_server), false, -1);
        // The command still held four models a moment ago; after an ERR reply it must return none
        // of them.
        QVERIFY(command.modelsFromResponse().empty());
        // An OK reply with a document that breaks off also gives an empty list, not the models
        // read up to that point.
        m_server.script(1045, "OK\tx\t<Models><M>");
        command.exec(sessionFor(m_server), false, -1);
        QVERIFY(command.modelsFromResponse().empty());
    }

    // Runs an export and feeds the file it returns into an import. Both calls return only when the
    // exchange is over, yet the events of the calling thread go on being handled meanwhile.
    void exportAndImportRunOffTheCallingThread()
    {
        CSessionManager::instance()->setSession(sessionFor(m_server));
        m_server.script(1073, "OK\t<R><BlobName>models.ksexport</BlobName><Data>ZXhwb3J0</Data></R>");
        m_server.script(1074, "OK");
        // A timer of this thread fires while the command waits elsewhere.
        bool ticked = false;
        // A timer of 0 ms fires only once this thread handles events again. Nothing else here does
        // so before the check, so ticked can only become true inside runExport().
        QTimer::singleShot(0, [&] { ticked = true; });
        const KS::ExchangeResult exported =
            KS::runExport(CSessionManager::instance()->sessionCopy(), false, true, true, true, true, {12});
        QVERIFY(exported.ok);
        QVERIFY(ticked);
        // ZXhwb3J0 is Base64 for "export": the caller gets the decoded bytes and can pass them to
        // runImport() as they are.
        QCOMPARE(exported.file, QByteArray("export"));
        QCOMPARE(exported.fileName, QStringLiteral("models.ksexport"));
        QVERIFY(KS::runImport(CSessionManager::instance()->sessionCopy(), exported.file, {12}).ok);
        // The same import with an ERR reply: the failure has to reach the caller through ok, since
        // the command itself stays hidden inside runImport().
        m_server.script(1074, "ERR\t9\tbroken");
        QVERIFY(!KS::runImport(CSessionManager::instance()->sessionCopy(), exported.file, {}).ok);
        CSessionManager::instance()->setSession(KS::CKsSession());
    }

    // The two functions number their states differently. Waiting, Validated and Invalidated are 0,
    // 1 and 2 for a validation but 1, 2 and 3 for an answer, so passing a status to the wrong
    // function gives a believable but false text. Outside its own states, at -1 and 4, a
    // validation reads as Waiting, while an answer has no text for -1.
    void statusTexts_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("validation");
        QTest::addColumn<QString>("answer");
        // clang-format off
        QTest::newRow("-1") << -1 << "Waiting"     << "";
        QTest::newRow("0")  << 0  << "Waiting"     << "Not answered";
        QTest::newRow("1")  << 1  << "Validated"   << "Waiting";
        QTest::newRow("2")  << 2  << "Invalidated" << "Validated";
        QTest::newRow("3")  << 3  << "Draft"       << "Invalidated";
        QTest::newRow("4")  << 4  << "Waiting"     << "Reply after validation";
        // clang-format on
    }
    void statusTexts()
    {
        QFETCH(int, status);
        QTEST(KS::validationStatusText(qint8(status)), "validation");
        QTEST(KS::answerStatusText(status), "answer");
    }

private:
    // A pointer, so that the environment comes into being in initTestCase() and not together with
    // the test object, and can be taken down in cleanupTestCase().
    std::unique_ptr<KSTest::ProtocolEnv> m_env;
    // Declared after the environment and therefore destroyed before it, the same order that
    // cleanupTestCase() keeps.
    StandInServer m_server;
};

QTEST_MAIN(TestServerCommands)
#include "tst_server_commands.moc"
