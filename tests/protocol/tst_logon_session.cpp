#include "core/error/error_manager.h"
#include "protocol/command/session_commands.h"
#include "protocol/logon/ks_command_logon.h"
#include "protocol/session/session_manager.h"
#include "support/protocol_env.h"
#include "support/standin_server.h"

#include <QNetworkAccessManager>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <functional>
#include <memory>

using KSTest::StandInServer;

namespace {
// Sets just the login, e-mail and id; the lookup tests tell the users apart by id.
KS::CKsUser user(const QString& login, const QString& email, KS::KsId id)
{
    KS::CKsUser u;
    u.setLogin(login);
    u.setEMail(email);
    u.setId(id);
    return u;
}
} // namespace

// QtTest runs the private slots in the order they are declared and takes the rows of a slot from
// the one with the same name plus _data, so the two must be renamed together.
class TestLogonSession : public QObject
{
    Q_OBJECT
private slots:
    // A failed check here makes QtTest skip the test slots, so they can count on both the
    // environment and a running server.
    void initTestCase()
    {
        m_env = std::make_unique<KSTest::ProtocolEnv>();
        QVERIFY(m_server.start());
    }
    // Runs before each data row, not just once per slot. Tests rely on it when they read
    // requests().first() or compare an exact number of records: a leftover entry from the row
    // before would be taken for their own.
    void init()
    {
        m_env->errors.clear();
        m_server.clearLog();
    }
    // QtTest calls this after a failed row too, so a check that returns early cannot leave its
    // session and status timer to the next row.
    void cleanup() { CSessionManager::instance()->logout(); }
    // Undoes initTestCase in reverse: the server stops while the environment still exists.
    void cleanupTestCase()
    {
        m_server.stop();
        m_env.reset();
    }

    // A full reply holds, after OK, the token, the profile, the server's date and the must-change
    // flag. Longer ones add a field of rights digits and end with the login. The field counts in
    // the row names leave out the leading OK.
    void passwordLogon_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("login");
        QTest::addColumn<int>("profile");
        QTest::addColumn<QString>("rights"); // flags set, as "i,j"
        QTest::addColumn<bool>("mustChange");
        QTest::addColumn<bool>("dateValid");

        // T1, 2, the date and 1 make four fields. With no login in the reply the session keeps the
        // typed jdoe, and the final 1 makes mustChange true. The two escaped bytes are the UTF-8
        // form of one accented letter, so the row also sends a password outside ASCII.
        QTest::newRow("4 fields") << "s3cr\xc3\xa9t" << QByteArray("OK\tT1\t2\t2024-05-01T10:00:00\t1")
                                  << "T1"
                                  << "jdoe" << 2 << "" << true << true;
        // The last field, srv, replaces the typed jdoe. No right is set although 111 is sent: with
        // this profile and layout the digits do not become rights.
        QTest::newRow("7 fields, profile 3")
            << "pw" << QByteArray("OK\tT2\t3\t2024-05-01T10:00:00\t0\t111\tx\tsrv") << "T2"
            << "srv" << 3 << "" << false << true;
        // One digit stands for one right: in 101 the digits at 0 and 2 are 1, which gives "0,2".
        // The unreadable date leaves serverDateTime invalid but does not stop the logon.
        QTest::newRow("6 fields, profile 1")
            << "pw" << QByteArray("OK\tT3\t1\tnot a date\t0\t101\tsrv") << "T3"
            << "srv" << 1 << "0,2" << false << false;
        // One field short of the shortest full reply: the status is OK, yet the session comes back
        // with no token, no login and profile 0.
        QTest::newRow("3 fields") << "pw" << QByteArray("OK\tT4\t1\tx") << ""
                                  << "" << 0 << "" << false << false;
        // Has the four fields of a full reply, but under ACK: only the status word keeps it from
        // giving a session.
        QTest::newRow("ACK") << "pw" << QByteArray("ACK\tT5\t1\tx\t0") << ""
                             << "" << 0 << "" << false << false;
    }

    void passwordLogon()
    {
        QFETCH(QString, password);
        QFETCH(QByteArray, reply);
        QFETCH(QString, token);
        QFETCH(QString, login);
        QFETCH(int, profile);
        QFETCH(QString, rights);
        QFETCH(bool, mustChange);
        QFETCH(bool, dateValid);

        m_server.addAccount(QStringLiteral("jdoe"), password, reply);
        KS::CKsCommandLogon logon;
        logon.setLogin(QStringLiteral("jdoe"));
        logon.setPassword(password);
        logon.setFlag(1);
        const KS::CKsSession session = logon.runLogon(KSTest::ProtocolEnv::httpInstance(m_server));

        // The stand-in deciphered the password with the shared settings key.
        const auto log = m_server.requests();
        QCOMPARE(log.size(), 1);
        const QStringList f = log.first().fields;
        // A change in the number or order of the request's fields shows here first. Field 4 must
        // be Base64 for exactly 16 bytes and field 5 is the flag set above. The password is
        // compared through the log's deciphered copy, not through a raw field.
        QCOMPARE(f.size(), 6);
        QCOMPARE(f.mid(0, 3), (QStringList{"100", "14", "jdoe"}));
        QCOMPARE(QByteArray::fromBase64(f.at(4).toLatin1()).size(), 16);
        QCOMPARE(f.at(5), QString("1"));
        QCOMPARE(log.first().password, password);

        QCOMPARE(session.token, token);
        QCOMPARE(session.login, login);
        QCOMPARE(session.profile, profile);
        QCOMPARE(logon.mustChangePassword(), mustChange);
        QCOMPARE(logon.serverDateTime().isValid(), dateValid);
        // Collects the indexes of the rights that are set, so a mismatch prints as "0,2" against
        // the row's text rather than as a single true or false.
        QStringList set;
        for (int i = 0; i < KS::CRightSet::size; ++i) {
            if (session.rights.at(i))
                set << QString::number(i);
        }
        QCOMPARE(set.join(','), rights);
        // Only a session with a token must carry the instance it was opened on; the two refused
        // rows promise nothing about it.
        if (!token.isEmpty())
            QCOMPARE(session.instance.url, m_server.url());
    }

    // The account exists, but its OK reply goes with the password "right" only. The refusal must
    // show in three places: a session without a token, status and code on the command, and code
    // 3001 in the shared error list.
    void wrongPasswordGivesNoSession()
    {
        m_server.addAccount(QStringLiteral("jdoe"), QStringLiteral("right"), "OK\tT\t1\tx\t0");
        KS::CKsCommandLogon logon;
        logon.setLogin(QStringLiteral("jdoe"));
        logon.setPassword(QStringLiteral("wrong"));
        const KS::CKsSession session = logon.runLogon(KSTest::ProtocolEnv::httpInstance(m_server));
        QVERIFY(session.token.isEmpty());
        QCOMPARE(logon.status(), KS::ResponseStatus::ERR);
        QCOMPARE(logon.errorCode(), 3001);
        QVERIFY(m_env->errors.hasCode(3001));
    }

    // The order differs from a password logon: the login comes straight after the token, before
    // the profile, and the rights digits, if present, come last.
    void oauthLogon_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("login");
        QTest::addColumn<int>("profile");
        QTest::addColumn<bool>("flag0");
        QTest::newRow("5 fields") << QByteArray("OK\tT\tsrv\t1\t2024-05-01T10:00:00\t0") << "srv" << 1
                                  << false;
        // The sixth field, 1, sets right 0 even with profile 3, whereas the profile 3 row of the
        // password logon sets no right.
        QTest::newRow("6 fields, profile 3")
            << QByteArray("OK\tT\tsrv\t3\t2024-05-01T10:00:00\t0\t1") << "srv" << 3 << true;
    }

    void oauthLogon()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, login);
        QFETCH(int, profile);
        QFETCH(bool, flag0);
        m_server.script(105, reply);
        KS::CKsCommandLogonOAuth logon;
        logon.setOauthToken(QStringLiteral("eyJ.token"));
        logon.setFlag(1);
        const KS::CKsSession session = logon.runLogon(KSTest::ProtocolEnv::httpInstance(m_server));
        // The OAuth token travels as it was set, as the third of four tab-separated fields, with
        // the flag last.
        QCOMPARE(m_server.requests().first().body, QByteArray("105\t14\teyJ.token\t1"));
        QCOMPARE(session.token, QString("T"));
        QCOMPARE(session.login, login);
        // No login was set on this command, so runLogon must have copied it back from the reply.
        QCOMPARE(logon.login(), login);
        QCOMPARE(session.profile, profile);
        QCOMPARE(session.rights.at(0), flag0);
    }

    // An OK reply is filled up to nine entries, so a caller can index them without checking the
    // length: "OK\t0" gives "0" and eight empty strings. A refusal gives an empty list, which is
    // how the caller tells the two apart.
    void logonInfo_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("OK 0") << QByteArray("OK\t0") << QStringList{"0", "", "", "", "", "", "", "", ""};
        QTest::newRow("ERR") << QByteArray("ERR\t1\tno") << QStringList();
    }

    void logonInfo()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QStringList, fields);
        m_server.script(1142, reply);
        KS::CKsCommandLogonGetInfo info;
        QCOMPARE(info.run(KSTest::ProtocolEnv::httpInstance(m_server)), fields);
        // The body is the bare command number, with no login or token: the command works before
        // anyone has logged on.
        QCOMPARE(m_server.requests().first().body, QByteArray("1142"));
        // Never notified at once.
        QSignalSpy triggered(&m_env->errors, &KS::ErrorManager::errorTriggered);
        QCOMPARE(triggered.size(), 0);
    }

    void forgottenPassword_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("result");
        QTest::newRow("OK") << QByteArray("OK") << true;
        QTest::newRow("ERR") << QByteArray("ERR\t12\tunknown user") << false;
    }

    // Unlike the logon commands, this one takes its instance as a member, which must be set before
    // run().
    void forgottenPassword()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, result);
        m_server.script(17, reply);
        KS::CKsCommandForgotPassword command;
        command.login = QStringLiteral("jdoe");
        command.email = QStringLiteral("j@example.org");
        command.instance = KSTest::ProtocolEnv::httpInstance(m_server);
        QCOMPARE(command.run(), result);
        QCOMPARE(m_server.requests().first().body, QByteArray("17\tjdoe\tj@example.org"));
        // run() tells only that the request failed; the server's code 12 has to be looked up in
        // the error list. The OK row must not leave it there.
        QCOMPARE(m_env->errors.hasCode(12), !result);
    }

    // findUser needs only the user list, while currentUser also needs a session with a token. The
    // same list is therefore queried before and after setSession.
    void currentUserNeedsAToken()
    {
        CSessionManager* m = CSessionManager::instance();
        KS::CKsUserList list;
        list.users = {user("jdoe", "j@x", 1)};
        m->setUsers(list);
        // setUsers takes the users out of the list it is given, so a caller must not read that
        // list afterwards.
        QVERIFY(list.users.isEmpty());
        QVERIFY(m->currentUser() == nullptr); // no session yet
        QVERIFY(m->findUser("jdoe"));

        KS::CKsSession s(QStringLiteral("jdoe"), KSTest::ProtocolEnv::httpInstance(m_server));
        s.token = QStringLiteral("T");
        m->setSession(s);
        QVERIFY(m->currentUser());
        QCOMPARE(m->currentUser()->id(), KS::KsId(1));
        KS::CKsUser copy;
        // Fills an object the caller owns, so the result does not hang on the manager's list as
        // the pointer from currentUser does.
        QVERIFY(m->currentUserCopy(&copy));
        QCOMPARE(copy.login(), QString("jdoe"));
    }

    // A logon is its login on its instance: over HTTP the address as the network reaches
    // it and the alias every request carries (the instance's name), over TCP the server
    // and port whatever the instance is called.
    void sameAccountGoesByLoginAndInstance_data()
    {
        QTest::addColumn<bool>("http");
        QTest::addColumn<QString>("keptName");
        QTest::addColumn<QString>("keptAddress");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("same");
        // The kept logon is jdoe on keptName at keptAddress; the later one login on name at
        // address. Over TCP the address is "server:port".
        // clang-format off
        QTest::newRow("http same")                     << true  << "test" << "http://127.0.0.1:8080/ks"    << "jdoe"   << "test"    << "http://127.0.0.1:8080/ks"       << true;
        // Case is ignored in the login but, three rows down, not in the alias: JDoe is jdoe, while
        // Test is not test.
        QTest::newRow("http login in other case")      << true  << "test" << "http://127.0.0.1:8080/ks"    << "JDoe"   << "test"    << "http://127.0.0.1:8080/ks"       << true;
        QTest::newRow("http other login")              << true  << "test" << "http://127.0.0.1:8080/ks"    << "asmith" << "test"    << "http://127.0.0.1:8080/ks"       << false;
        QTest::newRow("http other instance, same url") << true  << "test" << "http://127.0.0.1:8080/ks"    << "jdoe"   << "other"   << "http://127.0.0.1:8080/ks"       << false;
        QTest::newRow("http alias in other case")      << true  << "test" << "http://127.0.0.1:8080/ks"    << "jdoe"   << "Test"    << "http://127.0.0.1:8080/ks"       << false;
        QTest::newRow("http trailing slash")           << true  << "test" << "http://127.0.0.1:8080/ks"    << "jdoe"   << "test"    << "http://127.0.0.1:8080/ks/"      << true;
        QTest::newRow("http two trailing slashes")     << true  << "test" << "http://127.0.0.1:8080/ks"    << "jdoe"   << "test"    << "http://127.0.0.1:8080/ks//"     << true;
        QTest::newRow("http other port")               << true  << "test" << "http://127.0.0.1:8080/ks"    << "jdoe"   << "test"    << "http://127.0.0.1:8081/ks"       << false;
        // A missing port counts as the scheme's default, 80 for http and 443 for https. Writing it
        // out changes nothing, but port 80 on https is another address.
        QTest::newRow("http default port written")     << true  << "test" << "http://host.example/ks"      << "jdoe"   << "test"    << "http://host.example:80/ks"      << true;
        QTest::newRow("https default port written")    << true  << "test" << "https://host.example/ks"     << "jdoe"   << "test"    << "https://host.example:443/ks"    << true;
        QTest::newRow("https on port 80")              << true  << "test" << "https://host.example/ks"     << "jdoe"   << "test"    << "https://host.example:80/ks"     << false;
        QTest::newRow("host in other case")            << true  << "test" << "https://host.example/ks"     << "jdoe"   << "test"    << "https://HOST.Example/ks"        << true;
        QTest::newRow("scheme in other case")          << true  << "test" << "https://host.example/ks"     << "jdoe"   << "test"    << "HTTPS://host.example/ks"        << true;
        QTest::newRow("user information")              << true  << "test" << "https://host.example/ks"     << "jdoe"   << "test"    << "https://jdoe@host.example/ks"   << true;
        // User name and password in the URL are left out of the comparison. This row also adds the
        // default port and a trailing slash, so the separate steps must work together.
        QTest::newRow("user information and password") << true  << "test" << "https://u:p@host.example/ks" << "jdoe"   << "test"    << "https://host.example:443/ks/"   << true;
        QTest::newRow("root with and without slash")   << true  << "test" << "https://host.example"        << "jdoe"   << "test"    << "https://host.example/"          << true;
        // %73 is the escape for the letter s, so /k%73 and /ks are one path once decoded.
        QTest::newRow("letter written as escape")      << true  << "test" << "https://host.example/ks"     << "jdoe"   << "test"    << "https://host.example/k%73"      << true;
        QTest::newRow("other scheme")                  << true  << "test" << "https://host.example/ks"     << "jdoe"   << "test"    << "http://host.example/ks"         << false;
        QTest::newRow("other host")                    << true  << "test" << "https://host.example/ks"     << "jdoe"   << "test"    << "https://other.example/ks"       << false;
        QTest::newRow("other path")                    << true  << "test" << "https://host.example/ks"     << "jdoe"   << "test"    << "https://host.example/ks2"       << false;
        // Scheme and host ignore case, as the rows above show; the path does not.
        QTest::newRow("path in other case")            << true  << "test" << "https://host.example/ks"     << "jdoe"   << "test"    << "https://host.example/KS"        << false;
        QTest::newRow("tcp same")                      << false << "test" << "127.0.0.1:9443"              << "jdoe"   << "test"    << "127.0.0.1:9443"                 << true;
        QTest::newRow("tcp other instance name")       << false << "test" << "127.0.0.1:9443"              << "jdoe"   << "renamed" << "127.0.0.1:9443"                 << true;
        QTest::newRow("tcp server in other case")      << false << "test" << "ks.example:9443"             << "jdoe"   << "test"    << "KS.example:9443"                << true;
        QTest::newRow("tcp other port")                << false << "test" << "127.0.0.1:9443"              << "jdoe"   << "test"    << "127.0.0.1:9444"                 << false;
        QTest::newRow("tcp other server")              << false << "test" << "127.0.0.1:9443"              << "jdoe"   << "test"    << "127.0.0.2:9443"                 << false;
        // clang-format on
    }
    void sameAccountGoesByLoginAndInstance()
    {
        QFETCH(bool, http);
        QFETCH(QString, keptName);
        QFETCH(QString, keptAddress);
        QFETCH(QString, login);
        QFETCH(QString, name);
        QFETCH(QString, address);
        QFETCH(bool, same);
        const auto instance = [http](const QString& name, const QString& address) {
            KS::KsInstanceParams params;
            params.name = name;
            params.useHttp = http;
            if (http) {
                params.url = address;
            } else {
                // Over TCP the URL is whatever the instance kept from before: it plays no part.
                params.url = QStringLiteral("http://") + name + QStringLiteral(".example/ks");
                params.server = address.section(QLatin1Char(':'), 0, 0);
                params.port = quint16(address.section(QLatin1Char(':'), 1).toUInt());
            }
            return params;
        };
        // The two tokens differ on purpose: even the rows that expect the same account have T
        // against T2, so the token can play no part in the rule.
        const KS::CKsSession kept("T", "jdoe", instance(keptName, keptAddress), QString(), 1);
        const KS::CKsSession later("T2", login, instance(name, address), QString(), 1);
        QCOMPARE(KS::isSameAccount(kept, later), same);
        // The rule must give the same answer whichever logon comes first, so each row is compared
        // both ways.
        QCOMPARE(KS::isSameAccount(later, kept), same);
    }

    // One address for the rule and the transport: each written form of an HTTP instance's
    // address against the request it makes on the stand-in and against the same-account rule.
    // The kept logon is jdoe on "test" at the stand-in's "/ks"; %1 is the stand-in's host and port.
    void writtenAddressGoesWhereTheRuleLooks_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("path"); // what the stand-in received; "" nothing was sent
        QTest::addColumn<QString>("alias");
        QTest::addColumn<bool>("same");
        // clang-format off
        QTest::newRow("as kept")              << "http://%1/ks"     << "/ks/index.php"  << "test" << true;
        // Blanks, tabs and line ends around the address are dropped before it is used, both for
        // the request and for the rule.
        QTest::newRow("trailing space")       << "http://%1/ks "    << "/ks/index.php"  << "test" << true;
        QTest::newRow("trailing tab")         << "http://%1/ks\t"   << "/ks/index.php"  << "test" << true;
        QTest::newRow("trailing newline")     << "http://%1/ks\n"   << "/ks/index.php"  << "test" << true;
        QTest::newRow("trailing CR LF")       << "http://%1/ks\r\n" << "/ks/index.php"  << "test" << true;
        QTest::newRow("leading space")        << " http://%1/ks"    << "/ks/index.php"  << "test" << true;
        QTest::newRow("slash then space")     << "http://%1/ks/ "   << "/ks/index.php"  << "test" << true;
        QTest::newRow("trailing slash")       << "http://%1/ks/"    << "/ks/index.php"  << "test" << true;
        QTest::newRow("two trailing slashes") << "http://%1/ks//"   << "/ks/index.php"  << "test" << true;
        QTest::newRow("scheme upper-case")    << "HTTP://%1/ks"     << "/ks/index.php"  << "test" << true;
        QTest::newRow("letter as escape")     << "http://%1/k%73"   << "/ks/index.php"  << "test" << true;
        // An address with a '#' is refused before anything is sent, even when the fragment is
        // empty, and never counts as the kept account.
        QTest::newRow("fragment")             << "http://%1/ks#x"   << ""               << ""     << false;
        QTest::newRow("empty fragment")       << "http://%1/ks#"    << ""               << ""     << false;
        QTest::newRow("fragment after slash") << "http://%1/ks/#x"  << ""               << ""     << false;
        QTest::newRow("fragment and space")   << "http://%1/ks#x "  << ""               << ""     << false;
        // Only outer blanks are dropped. A space inside stays part of the path, so the request
        // goes to "/k s" and the account is another one.
        QTest::newRow("space inside")         << "http://%1/k s"    << "/k s/index.php" << "test" << false;
        QTest::newRow("path upper-case")      << "http://%1/KS"     << "/KS/index.php"  << "test" << false;
        QTest::newRow("other path")           << "http://%1/ks2"    << "/ks2/index.php" << "test" << false;
        // With a query in the address the request arrives at /ks itself, with no index.php in its
        // path and no alias, so it must not pass for the kept instance.
        QTest::newRow("query")                << "http://%1/ks?x=1" << "/ks"            << ""     << false;
        // clang-format on
    }
    // Sends one real request to the written address and then puts the same instance to
    // isSameAccount. If the transport and the rule ever normalize an address differently, one of
    // the two halves fails.
    void writtenAddressGoesWhereTheRuleLooks()
    {
        QFETCH(QString, written);
        QFETCH(QString, path);
        QFETCH(QString, alias);
        QFETCH(bool, same);
        const QString hostPort = m_server.host() + QLatin1Char(':') + QString::number(m_server.port());
        KS::KsInstanceParams kept = KSTest::ProtocolEnv::httpInstance(m_server);
        // The rows are written against this exact form; if the helper's URL changes, the test
        // stops here with a clear cause.
        QCOMPARE(kept.url, QStringLiteral("http://%1/ks").arg(hostPort));
        KS::KsInstanceParams instance = kept;
        instance.url = written.arg(hostPort);
        m_server.script(17, "OK");

        KS::CKsCommandForgotPassword command;
        command.login = QStringLiteral("jdoe");
        command.email = QStringLiteral("j@example.org");
        command.instance = instance;
        // The result is not checked, since the '#' rows are meant to fail; the request log and the
        // error records tell the rows apart.
        command.run(false);
        const QList<KSTest::ReceivedRequest> received = m_server.requests();
        if (path.isEmpty()) {
            QVERIFY(received.isEmpty());
            const auto records = m_env->errors.snapshot();
            QCOMPARE(records.size(), 1);
            // Exactly one record, and its text must name the '#', so the user learns what to
            // correct in the address.
            QVERIFY2(records.first().message.contains(QLatin1String("holds a '#'")),
                     qPrintable(records.first().message));
        } else {
            QCOMPARE(received.size(), 1);
            QCOMPARE(received.first().path, path);
            QCOMPARE(received.first().alias, alias);
        }

        const KS::CKsSession keptLogon("T", "jdoe", kept, QString(), 1);
        const KS::CKsSession later("T2", "jdoe", instance, QString(), 1);
        QCOMPARE(KS::isSameAccount(keptLogon, later), same);
        QCOMPARE(KS::isSameAccount(later, keptLogon), same);
    }

    void findUserTakesFirstInListOrder()
    {
        // The first user's login is the second user's e-mail address.
        KS::CKsUserList list;
        list.users = {user("a@x", "first@x", 1), user("second", "a@x", 2)};
        CSessionManager::instance()->setUsers(list);
        QCOMPARE(CSessionManager::instance()->findUser("a@x")->id(), KS::KsId(1));
        // The lookup is case-sensitive, unlike the login comparison in isSameAccount.
        QVERIFY(!CSessionManager::instance()->findUser("A@X"));
    }

    // Pins the life of the status controller: a new one with each setSession, none after logout.
    // Code must not keep a plain pointer to it across either call.
    void setSessionRestartsTheCheckAndLogoutClears()
    {
        CSessionManager* m = CSessionManager::instance();
        KS::CKsSession s(QStringLiteral("jdoe"), KSTest::ProtocolEnv::httpInstance(m_server));
        s.token = QStringLiteral("T");
        m->setSession(s);
        // A QPointer turns null when its object is deleted. That shows below that the second
        // setSession, though given the same session, destroys the old controller before it
        // returns.
        QPointer<SessionStatusController> first = m->statusController();
        QVERIFY(first);
        m->setSession(s);
        QVERIFY(!first);
        QVERIFY(m->statusController());
        // The interval is in milliseconds: 300000 is five minutes.
        QCOMPARE(m->statusController()->timer().interval(), 300000);
        QVERIFY(m->statusController()->timer().isActive());

        m->logout();
        QVERIFY(!m->statusController());
        // session() can still be dereferenced after a logout: it gives an emptied session whose
        // instance is back to HTTP and port 0.
        QVERIFY(m->session()->token.isEmpty());
        QVERIFY(m->session()->instance.useHttp);
        QCOMPARE(m->session()->instance.port, quint16(0));
        QVERIFY(!m->currentUser());
    }

    void statusCheck_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("alive");
        QTest::newRow("OK") << QByteArray("OK") << true;
        QTest::newRow("ERR") << QByteArray("ERR\t10003\tgone") << false;
    }

    // Runs three rounds, each under a new token: the controller's own check, the static
    // checkSession, and both again with a code that does not end the session. Errors are cleared
    // between rounds because each one counts records from zero.
    void statusCheck()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, alive);
        m_server.script(2, reply);
        CSessionManager* m = CSessionManager::instance();
        KS::CKsSession s(QStringLiteral("jdoe"), KSTest::ProtocolEnv::httpInstance(m_server));
        s.token = QStringLiteral("T");
        m->setSession(s);
        QSignalSpy disconnected(m, &CSessionManager::disconnected);
        m->statusController()->checkStatus();
        QCOMPARE(m_server.requests().first().body, QByteArray("2\tT"));
        // checkStatus has its answer by the time it returns, so the signal is counted at once
        // without waiting.
        QCOMPARE(disconnected.size(), alive ? 0 : 1);
        const auto records = m_env->errors.snapshot();
        if (alive) {
            QVERIFY(records.isEmpty());
        } else {
            // The server's reason says it all: no "User Disconnected" beside it.
            QCOMPARE(records.size(), 1);
            QCOMPARE(records.at(0).code, 10003);
        }
        // A fresh session: the server has ended the first one.
        s.token = QStringLiteral("T2");
        m->setSession(s);
        m_env->errors.clear();
        QCOMPARE(KS::CKsCommand::checkSession(), alive);
        const auto after = m_env->errors.snapshot();
        QCOMPARE(after.size(), alive ? 0 : 1);
        m_env->errors.clear();
        // A check that fails for another reason says the user is disconnected.
        s.token = QStringLiteral("T3");
        m->setSession(s);
        // 3001 refuses the call but leaves the session open, so both checks below reach the server
        // and fail one after the other.
        m_server.script(2, "ERR\t3001\tRefused");
        QVERIFY(!KS::CKsCommand::checkSession());
        m->statusController()->checkStatus();
        const auto refused = m_env->errors.snapshot();
        // Two failed checks leave two records each. In each pair the "User Disconnected" record
        // comes second, hence the indexes 1 and 3.
        QCOMPARE(refused.size(), 4);
        QCOMPARE(refused.at(1).message, QString("User Disconnected"));
        QCOMPARE(refused.at(1).cause, KS::ErrorCause::Disconnection);
        QCOMPARE(refused.at(3).message, QString("User Disconnected"));
        QCOMPARE(refused.at(3).cause, KS::ErrorCause::Disconnection);
    }

    // A code that ends the session ends the one it came for: nothing more goes out
    // with its token, not even from a copy still held after a new login, and nothing
    // more is queued, while the new session's commands go out as before. Other codes
    // change nothing; nor does a call that nobody waits for any more.
    void sessionEndedByTheServer_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("abandoned");
        QTest::addColumn<bool>("ends");
        // clang-format off
        QTest::newRow("10003")                 << QByteArray("ERR\t10003\tSession expired") << false << true;
        QTest::newRow("10004")                 << QByteArray("ERR\t10004\tSession expired") << false << true;
        QTest::newRow("1000001")               << QByteArray("ERR\t1000001\tDown")          << false << true;
        // Carries the same text as the row above but does not end the session: the code decides,
        // not the message.
        QTest::newRow("2000001")               << QByteArray("ERR\t2000001\tDown")          << false << false;
        QTest::newRow("2000004")               << QByteArray("ERR\t2000004\tBusy")          << false << false;
        QTest::newRow("3001")                  << QByteArray("ERR\t3001\tRefused")          << false << false;
        // The reply of the first row again, so only the abandoned call makes the difference.
        QTest::newRow("10003, call abandoned") << QByteArray("ERR\t10003\tSession expired") << true  << false;
        // clang-format on
    }
    // Sends one refused call, then tries the old token, the static check, a new session and the
    // old token once more. The boxes shown and the bodies received tell which of these were let
    // through.
    void sessionEndedByTheServer()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, abandoned);
        QFETCH(bool, ends);
        CSessionManager* m = CSessionManager::instance();
        KS::CKsSession first(QStringLiteral("jdoe"), KSTest::ProtocolEnv::httpInstance(m_server));
        first.token = QStringLiteral("T");
        m->setSession(first);
        QSignalSpy ended(m, &CSessionManager::sessionEnded);
        // The boxes' titles, in order.
        QStringList boxes;
        KS::ErrorManager::setDialogs({[&boxes](QWidget*, const QString& title, const QString&, const QString&,
                                               bool) { boxes << title; },
                                      {}});
        // The dialog handlers are static and the lambda refers to the local boxes. This guard is
        // declared after boxes and so runs before it is destroyed, also when a check returns
        // early.
        const auto restore = qScopeGuard([] { KS::ErrorManager::setDialogs({}); });
        // The first reply is for the refused call. The OK must serve all the later ones, up to
        // four when the session goes on.
        m_server.script(2, {KSTest::CannedReply::text(reply), KSTest::CannedReply::text("OK")});
        {
            KS::CKsCommandStatus refused;
            if (abandoned)
                refused.abandon();
            // exec returning true means the server answered, not that it agreed; the verdict is in
            // isOk().
            QVERIFY(refused.exec(first, true, -1));
            QVERIFY(!refused.isOk());
        }
        QCOMPARE(ended.size(), ends ? 1 : 0);
        QCOMPARE(m->hasEnded(QStringLiteral("T")), ends);
        // Shows what the refusal queued, if anything. An abandoned call queues nothing, so no
        // "Refusal" box appears for it.
        m_env->errors.reportErrors(QStringLiteral("Refusal"));
        // Drops the refused call from the log, so the list compared at the end holds only what was
        // sent afterwards.
        m_server.clearLog();

        KS::CKsCommandStatus status;
        // Once the session has ended, exec gives false without contacting the server: the "2\tT"
        // body is missing from the expected list.
        QCOMPARE(status.exec(first, true, -1), !ends);
        QCOMPARE(KS::CKsCommand::checkSession(), !ends);
        // Reported while the ended session is still the current one, so no box opens in the rows
        // that end it. The same call after setSession(second) does open one.
        m_env->errors.reportError(QStringLiteral("Follow-up"), QStringLiteral("Not sent"));
        KS::CKsSession second = first;
        second.token = QStringLiteral("U");
        m->setSession(second);
        m_env->errors.reportError(QStringLiteral("New session"), QStringLiteral("Refused"));
        const QStringList told = abandoned ? QStringList{"Follow-up", "New session"}
                                 : ends    ? QStringList{"Refusal", "New session"}
                                           : QStringList{"Refusal", "Follow-up", "New session"};
        QCOMPARE(boxes, told);
        QVERIFY(status.exec(second, true, -1) && status.isOk());
        // The old copy is still refused although a working session is now set: the end belongs to
        // the logon, not to the manager's current state.
        QCOMPARE(status.exec(first, true, -1), !ends);
        QStringList sent;
        for (const KSTest::ReceivedRequest& r : m_server.requests())
            sent << QString::fromUtf8(r.body);
        // When the session goes on, the bodies are status, checkSession, the new session and the
        // old copy, in that order. When it ended, only the new session's call gets out.
        const QStringList expected = ends ? QStringList{"2\tU"} : QStringList{"2\tT", "2\tT", "2\tU", "2\tT"};
        QCOMPARE(sent, expected);
        // The blocked calls must not queue errors of their own.
        QCOMPARE(m_env->errors.snapshot().size(), 0);
        QCOMPARE(ended.size(), ends ? 1 : 0);
    }

    // A call sent before the end of the session was known comes back refused too: the
    // end is queued once, by whichever reply came first.
    void replyAfterTheEndQueuedOnce()
    {
        CSessionManager* m = CSessionManager::instance();
        KS::CKsSession session(QStringLiteral("jdoe"), KSTest::ProtocolEnv::httpInstance(m_server));
        session.token = QStringLiteral("T");
        m->setSession(session);
        QSignalSpy ended(m, &CSessionManager::sessionEnded);
        // The slow reply is meant for the early call, so that the later one can be answered and
        // end the session while the first is still out.
        m_server.script(2, {KSTest::CannedReply::trickle("ERR\t10003\tSession expired", 2, 200),
                            KSTest::CannedReply::text("ERR\t10003\tSession expired")});
        QNetworkAccessManager manager;
        KS::CKsCommandStatus early;
        QSignalSpy answered(&early, &KS::CKsCommand::cmdResponseReceived);
        QVERIFY(early.execAsync(&manager, session, true, -1));
        KS::CKsCommandStatus later;
        later.exec(session, true, -1);
        // The early reply may have arrived while the blocking exec ran. wait() looks only for a
        // further signal, so calling it then would run into its timeout.
        if (answered.isEmpty())
            QVERIFY(answered.wait(10000));
        QCOMPARE(early.errorCode(), 10003);
        // Both calls were refused with 10003, yet there is one signal and, below, one record.
        QCOMPARE(ended.size(), 1);
        const auto records = m_env->errors.snapshot();
        QCOMPARE(records.size(), 1);
        QCOMPARE(records.at(0).code, 10003);
    }

    // A call still out when its session ends answers 10003 after the user has logged on
    // again, and the server handed the new logon the same token: the refusal belongs to
    // the logon that sent the call. It is logged only, and the new session goes on.
    void lateEndOfAnEarlierLogon_data()
    {
        QTest::addColumn<bool>("endedFirst"); // another call ended the first session
        QTest::newRow("first session ended by another call") << true;
        QTest::newRow("first session logged out") << false;
    }
    // Holds one call open across a logout and a new logon that gets the same token, then lets its
    // refusal arrive. Since the token text is the same, only the identity of the logon can keep
    // the new session from being ended.
    void lateEndOfAnEarlierLogon()
    {
        QFETCH(bool, endedFirst);
        CSessionManager* m = CSessionManager::instance();
        const KS::KsInstanceParams instance = KSTest::ProtocolEnv::httpInstance(m_server);
        m_server.addAccount(QStringLiteral("jdoe"), QStringLiteral("pw"), "OK\tT\t1\t2024-05-01T10:00:00\t0");
        // Off this thread, whose loop must not run (and so take the late reply) before the
        // new session is set.
        const auto offThisThread = [](const std::function<void()>& work) {
            std::unique_ptr<QThread> thread(QThread::create(work));
            thread->start();
            // wait() blocks this thread without running its event loop, so the late reply stays
            // undelivered. It also makes it sound for the work to write to the caller's locals,
            // which are read only after it returns.
            return thread->wait(QDeadlineTimer(30000));
        };
        const auto logOn = [&] {
            KS::CKsSession session;
            const bool done = offThisThread([&] {
                KS::CKsCommandLogon logon;
                logon.setLogin(QStringLiteral("jdoe"));
                logon.setPassword(QStringLiteral("pw"));
                logon.setFlag(1);
                session = logon.runLogon(instance);
            });
            // Called here rather than in the worker: setSession starts the status timer, and a Qt
            // timer needs a thread that lives on and runs an event loop.
            m->setSession(session);
            return done && session.token == QLatin1String("T");
        };
        QVERIFY(logOn());
        // Taken from the manager after setSession, so the copy stands for the logon as it was
        // registered; after the logout it is all that is left of the first session.
        const KS::CKsSession first = m->sessionCopy();
        const KSTest::CannedReply late = KSTest::CannedReply::trickle("ERR\t10003\tSession expired", 1, 3000);
        const KSTest::CannedReply ending = KSTest::CannedReply::text("ERR\t10003\tSession expired");
        const KSTest::CannedReply ok = KSTest::CannedReply::text("OK");
        // Replies are handed out in request order: the slow one to the call in flight, the ending
        // one to the second call if there is one, and OK to the new session's check.
        m_server.script(2, endedFirst ? QList<KSTest::CannedReply>{late, ending, ok}
                                      : QList<KSTest::CannedReply>{late, ok});
        QSignalSpy ended(m, &CSessionManager::sessionEnded);
        QNetworkAccessManager manager;
        KS::CKsCommandStatus inFlight;
        QSignalSpy answered(&inFlight, &KS::CKsCommand::cmdResponseReceived);
        QVERIFY(inFlight.execAsync(&manager, first, true, -1));
        // Waits until the server has the call, otherwise a later request could take the slow reply
        // meant for it.
        QTRY_COMPARE(m_server.requestsOf(2).size(), 1);
        if (endedFirst) {
            QVERIFY(offThisThread([&] {
                KS::CKsCommandStatus refused;
                refused.exec(first, false, -1);
            }));
            QCOMPARE(ended.size(), 1);
        }
        m->logout();
        QVERIFY(logOn());
        // The first wait for events since the new session was set, so this is where the late
        // refusal is meant to be handled.
        QVERIFY(answered.wait(20000));
        QCOMPARE(inFlight.errorCode(), 10003);
        // The late refusal adds no signal: the count stays at what the other call caused, one or
        // none.
        QCOMPARE(ended.size(), endedFirst ? 1 : 0);
        // The new session's token is the T that was refused, yet it must not count as ended.
        QVERIFY(!m->hasEnded(m->sessionCopy().token));
        KS::CKsCommandStatus status;
        QVERIFY(status.exec(m->sessionCopy(), true, -1) && status.isOk());
        QCOMPARE(m_server.requestsOf(2).last().body, QByteArray("2\tT"));
        // A copy of the first session stays refused once it ended, though its token is the new one's.
        QCOMPARE(status.exec(first, true, -1), !endedFirst);
        // The late refusal is only logged; the first end's own, with nobody to report it, waits.
        const auto records = m_env->errors.snapshot();
        QCOMPARE(records.size(), endedFirst ? 1 : 0);
    }

private:
    // Exists from initTestCase to cleanupTestCase; the slots in between use it without a null
    // check.
    std::unique_ptr<KSTest::ProtocolEnv> m_env;
    StandInServer m_server;
};

// Supplies main() with the application object that the event loop needs. The include below must
// stay after the class: it holds the meta-object code that Q_OBJECT requires for a class defined
// in a .cpp file.
QTEST_MAIN(TestLogonSession)
#include "tst_logon_session.moc"
