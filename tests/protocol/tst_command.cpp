#include "protocol/command/ks_command.h"
#include "protocol/command/session_commands.h"
#include "protocol/session/ks_session.h"
#include "support/protocol_env.h"
#include "support/standin_server.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QtTest>

using KS::ResponseStatus;
using KSTest::CannedReply;
using KSTest::StandInServer;

// Lets the enum travel in a QVariant, which addColumn() and QFETCH need. It has to stand at global
// scope, ahead of the first use of the type.
Q_DECLARE_METATYPE(KS::ResponseStatus)

namespace {

// A command with free parameters, to look at the request grammar.
class ParamCommand : public KS::CKsCommand
{
public:
    QStringList values;
    int code() const override { return 7; }
    // Replaces the whole parameter list. The values follow the code and the token in the request,
    // so "a" and "b" would be sent as 7, tok, a, b with a TAB between fields.
    void prepareParams() override { mutableParams() = values; }
};

// The default token is the "tok" that the expected request texts contain. Tests of a missing token
// pass their own.
KS::CKsSession sessionFor(const KS::KsInstanceParams& instance, const QString& token = QStringLiteral("tok"))
{
    KS::CKsSession s(QStringLiteral("jdoe"), instance);
    s.token = token;
    return s;
}

} // namespace

class TestCommand : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The environment comes first because init() reaches the error queue through it. If the
        // server does not start, Qt Test skips the test functions.
        m_env = std::make_unique<KSTest::ProtocolEnv>();
        QVERIFY(m_http.start());
    }
    // Runs before every data row, so a queue size of 1 means one error from that row alone.
    void init() { m_env->errors.clear(); }
    void cleanupTestCase()
    {
        m_http.stop();
        m_env.reset();
    }

    void replyGrammar_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<ResponseStatus>("status");
        QTest::addColumn<QString>("text");
        // Kept apart from the text because a null and an empty QString compare equal, so comparing
        // the text could not tell "OK" from "OK" with a TAB after it.
        QTest::addColumn<bool>("textNull");
        QTest::addColumn<int>("code");
        // execResult tells whether a reply could be read, ok whether it reports success. A
        // well-formed ERR therefore gives true and false, an unknown word false and false.
        QTest::addColumn<bool>("execResult");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("queued"); // errors queued with the manager

        QTest::newRow("OK alone") << QByteArray("OK") << ResponseStatus::OK << QString() << true << -1 << true
                                  << true << 0;
        // The TAB makes the text present but empty. Without it, as in the row above, the text is
        // null.
        QTest::newRow("OK tab nothing")
            << QByteArray("OK\t") << ResponseStatus::OK << QString("") << false << -1 << true << true << 0;
        QTest::newRow("lower case word") << QByteArray("ok\tdata") << ResponseStatus::OK << QString("data")
                                         << false << -1 << true << true << 0;
        QTest::newRow("ACK") << QByteArray("Ack\tx") << ResponseStatus::ACK << QString("x") << false << -1
                             << true << true << 0;
        // An unknown reply says so: the text names the fault.
        const QString invalid = QStringLiteral("The server's reply is not valid.");
        // The first field must match as a whole word, whatever its case; beginning with OK is not
        // enough.
        QTest::newRow("OKAY is invalid") << QByteArray("OKAY\tdata") << ResponseStatus::INVALID << invalid
                                         << false << -1 << false << false << 1;
        QTest::newRow("leading tab is invalid") << QByteArray("\tOK") << ResponseStatus::INVALID << invalid
                                                << false << -1 << false << false << 1;
        // Only the first two TABs separate fields. The third belongs to the message and is kept in
        // it.
        QTest::newRow("ERR with code")
            << QByteArray("ERR\t10003\ta message\twith tab") << ResponseStatus::ERR
            << QString("a message\twith tab") << false << 10003 << true << false << 1;
        // The field after ERR is not a number, so it is taken as the message and the code becomes
        // 0. With nothing after ERR, as in the next row, the code stays at -1.
        QTest::newRow("ERR without code") << QByteArray("ERR\ta message") << ResponseStatus::ERR
                                          << QString("a message") << false << 0 << true << false << 1;
        QTest::newRow("ERR alone") << QByteArray("ERR") << ResponseStatus::ERR << QString() << true << -1
                                   << true << false << 1;
        QTest::newRow("NPR") << QByteArray("NPR\tx") << ResponseStatus::NPR << QString("x") << false << -1
                             << true << false << 1;
        QTest::newRow("empty reply") << QByteArray() << ResponseStatus::INVALID << invalid << false << -1
                                     << false << false << 1;
        // The length is given because the constructor would otherwise stop at the NUL. The 8 bytes
        // are O, K, TAB, a, b, NUL, c and d, and the text ends after "ab".
        QTest::newRow("NUL ends the text") << QByteArray("OK\tab\0cd", 8) << ResponseStatus::OK
                                           << QString("ab") << false << -1 << true << true << 0;
        QTest::newRow("XML payload") << QByteArray("OK\t<Root a=\"\xc3\xa9\"/>") << ResponseStatus::OK
                                     << QString::fromUtf8("<Root a=\"\xc3\xa9\"/>") << false << -1 << true
                                     << true << 0;
    }

    void replyGrammar()
    {
        QFETCH(QByteArray, reply);
        QFETCH(ResponseStatus, status);
        QFETCH(QString, text);
        QFETCH(bool, textNull);
        QFETCH(int, code);
        QFETCH(bool, execResult);
        QFETCH(bool, ok);
        QFETCH(int, queued);

        // 2 is the code that CKsCommandStatus sends, so the scripted reply meets this command.
        m_http.script(2, reply);
        KS::CKsCommandStatus command;
        QCOMPARE(command.exec(sessionFor(KSTest::ProtocolEnv::httpInstance(m_http))), execResult);
        QCOMPARE(command.status(), status);
        QCOMPARE(command.responseText(), text);
        QCOMPARE(command.responseText().isNull(), textNull);
        QCOMPARE(command.errorCode(), code);
        QCOMPARE(command.isOk(), ok);
        const auto records = m_env->errors.snapshot();
        QCOMPARE(records.size(), queued);
        // A failing reply leaves one record with the same code and text as the command itself, so
        // whoever reads the queue sees what the caller sees.
        if (queued) {
            QCOMPARE(records.first().kind, 0);
            QCOMPARE(records.first().code, code);
            QCOMPARE(records.first().message, text);
        }
    }

    void requestText_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("expected");

        QTest::newRow("no parameters") << "status" << QByteArray("2\ttok");
        QTest::newRow("logout") << "logout" << QByteArray("1\ttok");
        // This command leaves the token out although the session has one, so the id follows the
        // code directly.
        QTest::newRow("poller status, no token") << "poller" << QByteArray("16\t42");
        // 9000000000 does not fit in 32 bits, so the row fails if the id is narrowed on its way
        // into the request.
        QTest::newRow("with id") << "withId" << QByteArray("5\ttok\t9000000000");
        QTest::newRow("list with parent") << "list" << QByteArray("6\ttok\t0\t0\t12");
        // A parent id of 0 drops the field altogether; it is not sent as a third 0.
        QTest::newRow("list without parent") << "listRoot" << QByteArray("6\ttok\t0\t0");
        // An empty value keeps its place, which shows as two TABs in a row, so later parameters do
        // not shift.
        QTest::newRow("empty parameter, UTF-8") << "params" << QByteArray("7\ttok\ta\t\t\xc3\xa9t\xc3\xa9");
    }

    void requestText()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, expected);

        // The local classes add only a code. Everything after it in the request comes from the
        // base class under test.
        class WithId : public KS::CKsCommandWithId
        {
        public:
            int code() const override { return 5; }
        };
        class List : public KS::CKsCommandList
        {
        public:
            int code() const override { return 6; }
        };

        std::unique_ptr<KS::CKsCommand> command;
        if (kind == "status") {
            command = std::make_unique<KS::CKsCommandStatus>();
        } else if (kind == "logout") {
            command = std::make_unique<KS::CKsCommandLogout>();
        } else if (kind == "poller") {
            // The setter is called through the concrete type, then ownership passes to the common
            // pointer.
            auto c = std::make_unique<KS::CKsCommandPollerStatusEx>();
            c->setId(42);
            command = std::move(c);
        } else if (kind == "withId") {
            auto c = std::make_unique<WithId>();
            c->setId(9000000000LL);
            command = std::move(c);
        } else if (kind == "list" || kind == "listRoot") {
            auto c = std::make_unique<List>();
            c->setParentId(kind == "list" ? 12 : 0);
            command = std::move(c);
        } else {
            auto c = std::make_unique<ParamCommand>();
            c->values = QStringList{"a", "", QString::fromUtf8("\xc3\xa9t\xc3\xa9")};
            command = std::move(c);
        }
        // Empties the log so that the single request expected below is the one of this row.
        m_http.clearLog();
        m_http.setFallback(CannedReply::text("OK"));
        QVERIFY(command->exec(sessionFor(KSTest::ProtocolEnv::httpInstance(m_http))));
        const auto log = m_http.requests();
        QCOMPARE(log.size(), 1);
        QCOMPARE(log.first().body, expected);
        QVERIFY(log.first().pathOk);
        QVERIFY(log.first().digestOk);
        QVERIFY(log.first().aliasOk);
        // The header names a form although the body is TAB-separated text; the test fixes this
        // pairing.
        QCOMPARE(log.first().contentType, QByteArray("application/x-www-form-urlencoded"));
    }

    void withIdZeroIsNotOk()
    {
        KS::CKsCommandPollerStatusEx command; // id 0
        m_http.script(16, "OK");
        // exec() succeeds because a valid reply came back, yet an id of 0 keeps isOk() false even
        // for OK. One error is queued, with an empty message because the reply carried no text.
        QVERIFY(command.exec(sessionFor(KSTest::ProtocolEnv::httpInstance(m_http))));
        QVERIFY(!command.isOk());
        const auto records = m_env->errors.snapshot();
        QCOMPARE(records.size(), 1);
        QVERIFY(records.first().message.isEmpty());
    }

    void replyReaders_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("asInt");
        // The two readers differ on purpose in the row "01": as a number it is 1, but
        // responseIsOne() accepts only the exact text "1". Text that is not a number and an
        // invalid reply both read as -1.
        QTest::addColumn<bool>("isOne");
        QTest::newRow("12") << QByteArray("OK\t12") << 12 << false;
        QTest::newRow("x") << QByteArray("OK\tx") << -1 << false;
        QTest::newRow("1") << QByteArray("OK\t1") << 1 << true;
        QTest::newRow("01") << QByteArray("OK\t01") << 1 << false;
        QTest::newRow("invalid") << QByteArray("what") << -1 << false;
    }

    void replyReaders()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, asInt);
        QFETCH(bool, isOne);
        m_http.script(5, reply);
        KS::CKsCommandPollStatus command;
        // The result of exec() is not checked, since the row "invalid" makes it fail and the
        // readers must still give their fallback values.
        command.exec(sessionFor(KSTest::ProtocolEnv::httpInstance(m_http), QString()));
        QCOMPARE(command.responseAsInt(), asInt);
        QCOMPARE(command.responseIsOne(), isOne);
    }

    // A TAB or line break in a plain parameter would add fields: refused, nothing sent.
    void parameterBreakingTheGrammarIsRefused_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("tab") << "a\tb";
        QTest::newRow("line feed") << "a\nb";
        QTest::newRow("carriage return") << "a\rb";
    }

    void parameterBreakingTheGrammarIsRefused()
    {
        QFETCH(QString, value);
        m_http.clearLog();
        ParamCommand command;
        // With "a", TAB, "b" as second value, the server would read five fields (7, tok, x, a, b)
        // where four were meant. The harmless first value shows that one bad value refuses the
        // whole command.
        command.values = QStringList{"x", value};
        QVERIFY(!command.exec(sessionFor(KSTest::ProtocolEnv::httpInstance(m_http))));
        QCOMPARE(m_http.requestCount(), 0);
        const auto records = m_env->errors.snapshot();
        QCOMPARE(records.size(), 1);
        QCOMPARE(records.first().kind, 1);
    }

    void aliasIsPercentEncoded()
    {
        StandInServer::Options o;
        // These characters have a meaning of their own in a URL: unencoded, & would start another
        // parameter and # would end the query. The alias is an option of the server's constructor,
        // so this test needs a server of its own.
        o.alias = QStringLiteral("a b&c=d%e#f");
        StandInServer server(o);
        QVERIFY(server.start());
        server.script(2, "OK");
        KS::CKsCommandStatus command;
        QVERIFY(command.exec(sessionFor(KSTest::ProtocolEnv::httpInstance(server))));
        QVERIFY(command.isOk());
        QCOMPARE(server.requests().first().alias, o.alias);
    }

    void callChecks_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("server");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("message");
        // The instance is filled in here, so the missing token alone decides the message. The
        // other rows have a token and fail on the instance.
        QTest::newRow("no token") << ""
                                  << "127.0.0.1" << 1 << "n"
                                  << "u"
                                  << "Invalid Session";
        QTest::newRow("nothing to reach") << "t"
                                          << "" << 0 << ""
                                          << ""
                                          << "Invalid Instance Information";
        QTest::newRow("server without port") << "t"
                                             << "h" << 0 << "n"
                                             << ""
                                             << "Invalid Instance Information";
        // A url does not make up for a missing name.
        QTest::newRow("url without name") << "t"
                                          << "" << 0 << ""
                                          << "http://x"
                                          << "Invalid Instance Information";
    }

    void callChecks()
    {
        QFETCH(QString, token);
        QFETCH(QString, server);
        QFETCH(int, port);
        QFETCH(QString, name);
        QFETCH(QString, url);
        QFETCH(QString, message);
        KS::KsInstanceParams p;
        p.server = server;
        p.port = quint16(port);
        p.name = name;
        p.url = url;
        p.useHttp = false;
        QNetworkAccessManager nam;
        // exec(), execWith() and execAsync() must all make the same check. The queue is emptied on
        // each pass because init() runs only once per row, and each call gets a new command so
        // that no state carries over.
        for (int call = 0; call < 3; ++call) {
            m_env->errors.clear();
            KS::CKsCommandStatus command;
            const KS::CKsSession s = sessionFor(p, token);
            const bool result = call == 0   ? command.exec(s)
                                : call == 1 ? command.execWith(&nam, s)
                                            : command.execAsync(&nam, s);
            // execAsync() also refuses at once through its return value, so there is nothing to
            // wait for.
            QVERIFY(!result);
            const auto records = m_env->errors.snapshot();
            QCOMPARE(records.size(), 1);
            QCOMPARE(records.first().message, message);
            QCOMPARE(records.first().kind, 1);
        }
    }

    // An instance without a host passes the check and fails on the connection.
    void tcpWithoutHostFailsToConnect()
    {
        // Name and url are enough to pass the check that callChecks() covers, so the error comes
        // from the connection attempt and has kind 2 instead of 1.
        KS::KsInstanceParams p;
        p.name = "n";
        p.url = "u";
        p.useHttp = false;
        KS::CKsCommandStatus command;
        QVERIFY(!command.exec(sessionFor(p)));
        const auto records = m_env->errors.snapshot();
        QCOMPARE(records.size(), 1);
        QCOMPARE(records.first().message, QString("TCP Connection Failed"));
        QCOMPARE(records.first().kind, 2);
    }

private:
    std::unique_ptr<KSTest::ProtocolEnv> m_env;
    StandInServer m_http;
};

// Creates the application object before the tests run, which QNetworkAccessManager needs for its
// events.
QTEST_MAIN(TestCommand)
#include "tst_command.moc"
