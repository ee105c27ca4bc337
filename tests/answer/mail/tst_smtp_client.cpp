/*
 * Runs the SMTP client through whole conversations and checks both its results and the error codes
 * it signals. Successful deliveries go to a sink server that stores the envelope and data it
 * received. Failures come from a peer that plays a fixed list of steps, so each row can break the
 * dialogue at a chosen point. Signals are gathered as integers and compared as one string, which
 * makes their order part of the expectation. The TLS tests depend on certificates generated once
 * and on two process-wide settings, the default SSL configuration and the accepted exceptions,
 * which are put back at the end.
 */
#include "answer/mail/mime_file.h"
#include "answer/mail/mime_message.h"
#include "answer/mail/mime_text.h"
#include "answer/mail/smtp_client.h"
#include "protocol/transport/ssl_exceptions.h"
#include "support/certificate_kit.h"
#include "support/smtp_script_peer.h"
#include "support/smtp_sink.h"

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

namespace {
using KSTest::SmtpScriptPeer;

// "S:text" sends text (each "\n" a line end), "R" reads one line, "Z" falls silent.
QList<SmtpScriptPeer::Step> script(const QString& text)
{
    // The bars separate the steps: "S:220 hi|R|Z" sends "220 hi" with CR LF, waits for one line,
    // then stays silent. The text itself therefore cannot hold a bar.
    QList<SmtpScriptPeer::Step> steps;
    for (const QString& s : text.split('|')) {
        // What is neither "R" nor "Z" is sent without its first two characters, so the "S:" prefix
        // is assumed and not checked.
        if (s == "R")
            steps << SmtpScriptPeer::readLine();
        else if (s == "Z")
            steps << SmtpScriptPeer::silence();
        else
            steps << SmtpScriptPeer::send(s.mid(2).replace("\n", "\r\n").toUtf8() + "\r\n");
    }
    return steps;
}

// Joins the codes in the order they were signalled, so 5 followed by 3 gives "5,3". No errors give
// an empty string, which the rows write as "".
QString errorList(const QList<int>& errors)
{
    QStringList out;
    for (int e : errors)
        out << QString::number(e);
    return out.join(',');
}

// A message to the three kinds of recipients with a text body and one attachment.
struct Mail
{
    // The message is handed the addresses of these members. They are declared before it and so
    // outlive it, because members are destroyed in reverse order.
    EmailAddress sender{"s@x.org", "Korvane"};
    EmailAddress to{"a@x.org"};
    EmailAddress cc{"c@x.org"};
    EmailAddress bcc{"d@x.org"};
    // The second line starts with a dot and the last is a dot alone, the two cases where SMTP
    // needs the dot doubled. The text has no closing line end.
    MimeText body{"First line\n.dot line\n."};
    // The attachment stays owned here; the message gets the bare pointer.
    std::unique_ptr<MimeAttachment> file;
    MimeMessage message;

    // delivery() expects the encoded form of the default bytes, so a change of the default has to
    // be made there too.
    explicit Mail(const QByteArray& attachment = "attached bytes")
    {
        file = std::make_unique<MimeAttachment>(attachment, "answer.xdat");
        message.setSender(&sender);
        message.addTo(&to);
        message.addCc(&cc);
        message.addBcc(&bcc);
        message.setSubject("Report");
        message.addPart(&body);
        message.addPart(file.get());
    }
};
} // namespace

// The SMTP conversation against a real server (aiosmtpd) on each link type and
// login method, and against a scripted peer for the failures.
class TestSmtpClient : public QObject
{
    Q_OBJECT
private slots:
    // Generates the certificates, then adds the kit's authority to the default SSL configuration,
    // which sockets take up when they are created. It has to run before any client connects.
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_kit.generate(m_dir.path(), &error), qPrintable(error));
        // Kept before the change, because cleanupTestCase() needs the untouched configuration to
        // restore it.
        m_defaultSsl = QSslConfiguration::defaultConfiguration();
        QSslConfiguration conf = m_defaultSsl;
        // delivery() accepts no exception for the server's certificate, so its TLS rows rely on
        // this authority being known.
        conf.addCaCertificates(QSslCertificate::fromPath(m_kit.caCert));
        QSslConfiguration::setDefaultConfiguration(conf);
    }

    // Both settings belong to the process and not to this object, so they would outlast the test.
    void cleanupTestCase()
    {
        QSslConfiguration::setDefaultConfiguration(m_defaultSsl);
        KS::SslExceptions::clear();
    }

    // Crosses three link types with no login, PLAIN and LOGIN. The mode tells the sink how to
    // listen and the type tells the client how to connect, so the two must agree in each row.
    void delivery_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("method");
        QTest::addColumn<QString>("user");
        // clang-format off
        QTest::newRow("plain, no login")    << "plain"    << int(SmtpClient::PlainTcp)    << int(SmtpClient::AuthPlain) << "";
        // The accented user name, like the sink's password, makes the login carry text outside
        // ASCII.
        QTest::newRow("plain, PLAIN")       << "plain"    << int(SmtpClient::PlainTcp)    << int(SmtpClient::AuthPlain) << "ué";
        QTest::newRow("plain, LOGIN")       << "plain"    << int(SmtpClient::PlainTcp)    << int(SmtpClient::AuthLogin) << "ué";
        QTest::newRow("smtps, no login")    << "smtps"    << int(SmtpClient::ImplicitSsl) << int(SmtpClient::AuthPlain) << "";
        QTest::newRow("smtps, PLAIN")       << "smtps"    << int(SmtpClient::ImplicitSsl) << int(SmtpClient::AuthPlain) << "ué";
        QTest::newRow("smtps, LOGIN")       << "smtps"    << int(SmtpClient::ImplicitSsl) << int(SmtpClient::AuthLogin) << "ué";
        QTest::newRow("starttls, no login") << "starttls" << int(SmtpClient::StartTls)    << int(SmtpClient::AuthPlain) << "";
        QTest::newRow("starttls, PLAIN")    << "starttls" << int(SmtpClient::StartTls)    << int(SmtpClient::AuthPlain) << "ué";
        QTest::newRow("starttls, LOGIN")    << "starttls" << int(SmtpClient::StartTls)    << int(SmtpClient::AuthLogin) << "ué";
        // clang-format on
    }

    // Sends one complete mail and then compares the envelope, the login and the raw data that the
    // sink stored.
    void delivery()
    {
        QFETCH(QString, mode);
        QFETCH(int, type);
        QFETCH(int, method);
        QFETCH(QString, user);
        KSTest::SmtpSink sink;
        KSTest::SmtpSink::Options o;
        o.mode = mode;
        o.certFile = m_kit.server.cert;
        o.keyFile = m_kit.server.key;
        // The sink gets credentials on the rows without login too, so those rows also show that it
        // takes mail from a client that did not log in.
        o.user = "ué";
        o.password = "pâss word";
        QString error;
        QVERIFY2(sink.start(o, &error), qPrintable(error));

        SmtpClient client("127.0.0.1", sink.port(), type);
        QList<int> errors;
        // Connected before the first call, so that errors raised while connecting are counted as
        // well.
        connect(&client, &SmtpClient::smtpError, this,
                [&errors](SmtpClient::SmtpError e) { errors << int(e); });
        QVERIFY(client.connectToServer());
        // An empty user must make login() succeed; the sink then reports an empty login, which is
        // compared with the row's user below.
        QVERIFY(client.login(user, user.isEmpty() ? QString() : o.password, method));
        Mail mail;
        QVERIFY(client.sendMail(mail.message));
        client.quit();
        // Compared after quit(), so an error signalled while closing fails the row too.
        QCOMPARE(errorList(errors), QString());

        // The sink stores messages on its own time. Without this wait first() could be called on
        // an empty list.
        QVERIFY(sink.waitForMessages(1));
        const KSTest::SmtpSink::Message got = sink.messages().first();
        QCOMPARE(got.mailFrom, QString("s@x.org"));
        // The envelope names the recipients in the order To, Cc, Bcc.
        QCOMPARE(got.rcptTos, (QStringList{"a@x.org", "c@x.org", "d@x.org"}));
        QCOMPARE(got.login, user);
        const QByteArray data = got.data;
        // The first three headers are compared as one block, which fixes their order; on failure
        // the first 200 bytes are printed.
        QVERIFY2(
            data.startsWith("From: =?utf-8?B?S29ydmFuZQ==?= <s@x.org>\r\nTo: <a@x.org>\r\nCc: <c@x.org>\r\n"),
            data.left(200).constData());
        // The blind copy address was in the envelope above but must not show anywhere in the data,
        // or the other recipients could read it.
        QVERIFY(!data.contains("d@x.org"));
        // Line ends became CR LF on the wire and the server undid the dot doubling.
        QVERIFY(data.contains("\r\n\r\nFirst line\r\n.dot line\r\n.\r\n--"));
        QVERIFY(!data.contains(QByteArray("\n.dot").prepend('a')));
        // Equal counts mean that each LF has a CR before it, in the headers as well as in the
        // parts.
        QCOMPARE(data.count('\n'), data.count("\r\n"));
        QVERIFY(data.contains("Content-disposition: attachment; filename=\"answer.xdat\"\r\n\r\n"
                              "YXR0YWNoZWQgYnl0ZXM=\r\n"));
    }

    // Both rows end in "5,3": the error for the server's refusal comes first, then the one for the
    // failed login.
    void serverRefusals_data()
    {
        QTest::addColumn<bool>("requireTls");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("errors");
        // clang-format off
        QTest::newRow("AUTH needs TLS")  << true  << "pâss word" << "5,3";
        QTest::newRow("wrong password")  << false << "wrong"     << "5,3";
        // clang-format on
    }

    // Connecting must work and login must fail, so the refusal is pinned to the AUTH step.
    void serverRefusals()
    {
        QFETCH(bool, requireTls);
        QFETCH(QString, password);
        QFETCH(QString, errors);
        KSTest::SmtpSink sink;
        KSTest::SmtpSink::Options o;
        o.user = "ué";
        o.password = "pâss word";
        // With this set, the right password is refused too, because the client below uses a link
        // without TLS.
        o.authRequireTls = requireTls;
        QVERIFY(sink.start(o));
        SmtpClient client("127.0.0.1", sink.port(), SmtpClient::PlainTcp);
        QList<int> got;
        connect(&client, &SmtpClient::smtpError, this, [&got](SmtpClient::SmtpError e) { got << int(e); });
        QVERIFY(client.connectToServer());
        QVERIFY(!client.login("ué", password, SmtpClient::AuthPlain));
        QCOMPARE(errorList(got), errors);
        Mail mail;
        client.quit();
    }

    // The same untrusted certificate gives code 1 on an smtps link and code 0 after STARTTLS, so
    // the two paths are kept as separate rows.
    void certificates_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("connects");
        QTest::addColumn<QString>("errors");
        // clang-format off
        QTest::newRow("smtps, self-signed")           << "smtps"    << int(SmtpClient::ImplicitSsl) << false << false << "1";
        QTest::newRow("smtps, self-signed accepted")  << "smtps"    << int(SmtpClient::ImplicitSsl) << true  << true  << "";
        QTest::newRow("starttls, self-signed")        << "starttls" << int(SmtpClient::StartTls)    << false << false << "0";
        QTest::newRow("starttls, accepted")           << "starttls" << int(SmtpClient::StartTls)    << true  << true  << "";
        // clang-format on
    }

    // Uses the self-signed certificate, which the authority added in initTestCase() does not vouch
    // for, so only an accepted exception lets the connection through.
    void certificates()
    {
        QFETCH(QString, mode);
        QFETCH(int, type);
        QFETCH(bool, accepted);
        QFETCH(bool, connects);
        QFETCH(QString, errors);
        // Cleared at the start as well as at the end, because a failed comparison returns early
        // and would leave its exception to the next row.
        KS::SslExceptions::clear();
        KSTest::SmtpSink sink;
        KSTest::SmtpSink::Options o;
        o.mode = mode;
        o.certFile = m_kit.selfSigned.cert;
        o.keyFile = m_kit.selfSigned.key;
        QVERIFY(sink.start(o));
        // The exception is tied to host and port, and the port is known only once the sink has
        // started.
        if (accepted) {
            const auto certs = QSslCertificate::fromPath(m_kit.selfSigned.cert);
            QVERIFY(!certs.isEmpty());
            KS::SslExceptions::accept("127.0.0.1", sink.port(), certs.first());
        }
        SmtpClient client("127.0.0.1", sink.port(), type);
        client.setConnectionTimeout(5000);
        client.setResponseTimeout(5000);
        QList<int> got;
        connect(&client, &SmtpClient::smtpError, this, [&got](SmtpClient::SmtpError e) { got << int(e); });
        // connectToServer() covers the TLS handshake, also the one after STARTTLS, so a rejected
        // certificate already shows in its result.
        QCOMPARE(client.connectToServer(), connects);
        QCOMPARE(errorList(got), errors);
        client.quit();
        KS::SslExceptions::clear();
    }

    // In these rows a 4xx or 5xx reply signals 4 or 5 and silence signals 1. A failed login then
    // adds 3, and a refused greeting or STARTTLS adds 4.
    void scriptedPeer_data()
    {
        QTest::addColumn<QString>("peer");
        QTest::addColumn<int>("type");
        // How far the client goes: "connect" stops after connecting, "login" and "plain" pick the
        // login method, and "send" sends a whole mail.
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("errors");
        QTest::addColumn<QString>("received");
        QTest::addColumn<QString>("lastReply");
        const int plain = SmtpClient::PlainTcp;
        const int starttls = SmtpClient::StartTls;
        // clang-format off
        QTest::newRow("greeting 554")          << "S:554 go away"                                   << plain    << "connect" << false << "5,4"   << ""                                              << "554 go away\r\n";
        // A code without a following space does not end the reply. The client goes on reading
        // until it times out, yet the line remains as the last reply.
        QTest::newRow("greeting 3 digits")     << "S:220|Z"                                         << plain    << "connect" << false << "1"     << ""                                              << "220\r\n";
        QTest::newRow("silent greeting")       << "Z"                                               << plain    << "connect" << false << "1"     << ""                                              << "";
        QTest::newRow("bare 250 then silence") << "S:220 hi|R|S:250|Z"                              << plain    << "connect" << false << "1"     << "EHLO localhost"                                << "250\r\n";
        QTest::newRow("continuation codes")    << "S:220 hi|R|S:250-a\n451-b\n550-c\n250 ok|Z"       << plain    << "connect" << true  << "4,5"   << "EHLO localhost"                                << "250 ok\r\n";
        // A timeout does not clear the reply text: the greeting is still there.
        QTest::newRow("silent after EHLO")     << "S:220 hi|R|Z"                                    << plain    << "connect" << false << "1"     << "EHLO localhost"                                << "220 hi\r\n";
        QTest::newRow("STARTTLS refused")      << "S:220 hi|R|S:250 ok|R|S:454 no TLS|Z"            << starttls << "connect" << false << "4,4"   << "EHLO localhost|STARTTLS"                       << "454 no TLS\r\n";
        // The second line arrives before the TLS handshake. Reading it as a reply on the encrypted
        // link would trust unencrypted bytes, so connecting must fail; no error is signalled.
        QTest::newRow("data after STARTTLS")   << "S:220 hi|R|S:250 ok|R|S:220 go\n250 injected|Z"  << starttls << "connect" << false << ""      << "EHLO localhost|STARTTLS"                       << "220 go\r\n";
        QTest::newRow("AUTH LOGIN silent")     << "S:220 hi|R|S:250 ok|R|Z"                         << plain    << "login"   << false << "1,3"   << "EHLO localhost|AUTH LOGIN"                     << "250 ok\r\n";
        // LOGIN sends user and password as separate lines, each after a 334 prompt, so the script
        // needs a read for each of them.
        QTest::newRow("AUTH LOGIN refused")    << "S:220 hi|R|S:250 ok|R|S:334 VXNlcm5hbWU6|R|S:334 UGFzc3dvcmQ6|R|S:535 no|Z"
                                                                                                    << plain    << "login"   << false << "5,3"   << "EHLO localhost|AUTH LOGIN|dQ==|cA=="           << "535 no\r\n";
        // PLAIN puts the credentials on the command line itself, so a single read and reply
        // complete it.
        QTest::newRow("AUTH PLAIN accepted")   << "S:220 hi|R|S:250 ok|R|S:235 ok|Z"                << plain    << "plain"   << true  << ""      << "EHLO localhost|AUTH PLAIN AHUAcA=="            << "235 ok\r\n";
        // The refusal of the first recipient ends the sending: neither the other two recipients
        // nor DATA are tried.
        QTest::newRow("550 to a recipient")    << "S:220 hi|R|S:250 ok|R|S:250 ok|R|S:550 no such user|Z"
                                                                                                    << plain    << "send"    << false << "5"     << "EHLO localhost|MAIL FROM:<s@x.org>|RCPT TO:<a@x.org>" << "550 no such user\r\n";
        // Of the positive replies, 251 does not count as success for a recipient. The mail fails
        // without an error signal.
        QTest::newRow("251 to a recipient")    << "S:220 hi|R|S:250 ok|R|S:250 ok|R|S:251 forwarded|Z"
                                                                                                    << plain    << "send"    << false << ""      << "EHLO localhost|MAIL FROM:<s@x.org>|RCPT TO:<a@x.org>" << "251 forwarded\r\n";
        QTest::newRow("silent after MAIL")     << "S:220 hi|R|S:250 ok|R|Z"                         << plain    << "send"    << false << "1"     << "EHLO localhost|MAIL FROM:<s@x.org>"            << "250 ok\r\n";
        // The five 250 replies answer EHLO, MAIL and three RCPT commands. After 354 the peer stays
        // silent, so the wait for the final reply times out.
        QTest::newRow("silent after data")     << "S:220 hi|R|S:250 ok|R|S:250 ok|R|S:250 ok|R|S:250 ok|R|S:250 ok|R|S:354 go|Z"
                                                                                                    << plain    << "send"    << false << "1"     << "EHLO localhost|MAIL FROM:<s@x.org>|RCPT TO:<a@x.org>|RCPT TO:<c@x.org>|RCPT TO:<d@x.org>|DATA" << "354 go\r\n";
        // The same path as above, but DATA itself is refused, so the result is the reply's 4 and
        // not a timeout.
        QTest::newRow("452 to DATA")           << "S:220 hi|R|S:250 ok|R|S:250 ok|R|S:250 ok|R|S:250 ok|R|S:250 ok|R|S:452 full|Z"
                                                                                                    << plain    << "send"    << false << "4"     << "EHLO localhost|MAIL FROM:<s@x.org>|RCPT TO:<a@x.org>|RCPT TO:<c@x.org>|RCPT TO:<d@x.org>|DATA" << "452 full\r\n";
        // clang-format on
    }

    // Plays one script and checks four things: the result, the signals, the lines the peer read,
    // and the last reply the client kept.
    void scriptedPeer()
    {
        QFETCH(QString, peer);
        QFETCH(int, type);
        QFETCH(QString, action);
        QFETCH(bool, result);
        QFETCH(QString, errors);
        QFETCH(QString, received);
        QFETCH(QString, lastReply);
        SmtpScriptPeer server(script(peer));
        QVERIFY(server.start());
        SmtpClient client("127.0.0.1", server.port(), type);
        client.setConnectionTimeout(3000);
        // Each silent row waits this long, so it is short; the peer is on the same machine and
        // answers quickly.
        client.setResponseTimeout(400);
        QList<int> got;
        connect(&client, &SmtpClient::smtpError, this, [&got](SmtpClient::SmtpError e) { got << int(e); });
        bool ok = client.connectToServer();
        // The later actions run only after a successful connection, so a failed one keeps its
        // false result.
        if (action == "login" && ok)
            ok = client.login("u", "p", SmtpClient::AuthLogin);
        if (action == "plain" && ok)
            ok = client.login("u", "p", SmtpClient::AuthPlain);
        if (action == "send" && ok) {
            // An empty user sends no AUTH: the expected lines of the "send" rows go from EHLO
            // straight to MAIL.
            QVERIFY(client.login(QString(), QString(), SmtpClient::AuthPlain));
            Mail mail;
            ok = client.sendMail(mail.message);
        }
        QCOMPARE(ok, result);
        QCOMPARE(errorList(got), errors);
        // Read before quit(), so that closing the session cannot change the lines or the last
        // reply.
        QCOMPARE(server.received().join('|'), received);
        QCOMPARE(client.getResponseText(), lastReply);
        client.quit();
    }

    // Each row spoils one field and leaves the others valid, so a refusal can be put down to that
    // field.
    void refusedBeforeMailFrom_data()
    {
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QString>("senderName");
        QTest::addColumn<QString>("recipient");
        QTest::addColumn<QString>("subject");
        // clang-format off
        QTest::newRow("empty sender")      << ""               << ""      << "a@x.org"            << "S";
        // Sent as it is, this sender would end its line and place a second command on the wire.
        QTest::newRow("CR LF in sender")   << "s@x.org\r\nRCPT TO:<e@x.org>" << "" << "a@x.org" << "S";
        QTest::newRow("space")             << "s @x.org"       << ""      << "a@x.org"            << "S";
        QTest::newRow("angle bracket")     << "s@x.org>"       << ""      << "a@x.org"            << "S";
        QTest::newRow("no at")             << "s.x.org"        << ""      << "a@x.org"            << "S";
        QTest::newRow("two at")            << "s@x@org"        << ""      << "a@x.org"            << "S";
        // The NUL is appended as a character because a C string literal would end at it.
        QTest::newRow("NUL in recipient")  << "s@x.org"        << ""      << QString("a@x.org") + QChar(0) << "S";
        QTest::newRow("tab in recipient")  << "s@x.org"        << ""      << "a@x.org\t"          << "S";
        // In a header this name would begin a Bcc line of its own; the subject below does the same
        // with a bare CR.
        QTest::newRow("LF in name")        << "s@x.org"        << "K\nBcc: e@x.org" << "a@x.org" << "S";
        QTest::newRow("CR in subject")     << "s@x.org"        << ""      << "a@x.org"            << "S\rX-Evil: 1";
        // clang-format on
    }

    void refusedBeforeMailFrom()
    {
        QFETCH(QString, sender);
        QFETCH(QString, senderName);
        QFETCH(QString, recipient);
        QFETCH(QString, subject);
        // Greeting and EHLO are answered properly, so connecting succeeds and the refusal has to
        // come from sendMail().
        SmtpScriptPeer server(script("S:220 hi|R|S:250 ok|Z"));
        QVERIFY(server.start());
        SmtpClient client("127.0.0.1", server.port(), SmtpClient::PlainTcp);
        client.setResponseTimeout(400);
        QVERIFY(client.connectToServer());
        MimeMessage message;
        EmailAddress from(sender, senderName);
        EmailAddress to(recipient);
        message.setSender(&from);
        message.addTo(&to);
        message.setSubject(subject);
        QVERIFY(!client.sendMail(message));
        // The refusal must leave a text that says why.
        QVERIFY(!client.errorText().isEmpty());
        client.quit();
        QCOMPARE(server.received().join('|'), QString("EHLO localhost"));
    }

    void unreachableServer()
    {
        QTcpServer probe;
        // Port 0 lets the system pick a free port. It is read while the probe listens, and closing
        // the probe leaves a port where nobody answers.
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        const quint16 port = probe.serverPort();
        probe.close();
        SmtpClient client("127.0.0.1", port, SmtpClient::PlainTcp);
        client.setConnectionTimeout(2000);
        QList<int> got;
        connect(&client, &SmtpClient::smtpError, this, [&got](SmtpClient::SmtpError e) { got << int(e); });
        QVERIFY(!client.connectToServer());
        QCOMPARE(errorList(got), QString("0"));
        client.quit(); // nothing to say on a link that never opened
    }

    // LF, CR LF and a lone CR all become one CR LF, and no line end is added after the last line.
    void dataBytes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("wire");
        // clang-format off
        QTest::newRow("LF")           << "a\nb"           << QByteArray("a\r\nb");
        QTest::newRow("CR LF")        << "a\r\nb"         << QByteArray("a\r\nb");
        QTest::newRow("lone CR")      << "a\rb"           << QByteArray("a\r\nb");
        // Dots are doubled only at the start of a line: ".a" becomes "..a" and "..b" becomes
        // "...b", while "c.d" stays.
        QTest::newRow("leading dot")  << ".a\n..b\nc.d"   << QByteArray("..a\r\n...b\r\nc.d");
        // Undoubled, a dot alone on its line would end the DATA phase and cut the mail short.
        QTest::newRow("lone dot")     << "a\n.\nb"        << QByteArray("a\r\n..\r\nb");
        // clang-format on
    }

    void dataBytes()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, wire);
        QCOMPARE(SmtpClient::dataBytes(text), wire);
    }

private:
    // Holds the generated certificates and keys, so it has to last as long as the sinks that read
    // them.
    QTemporaryDir m_dir;
    KSTest::CertificateKit m_kit;
    // The configuration as it was before initTestCase() added the authority.
    QSslConfiguration m_defaultSsl;
};

// Needs an event loop for sockets and signals but no display, hence the main function without a
// GUI.
QTEST_GUILESS_MAIN(TestSmtpClient)
#include "tst_smtp_client.moc"
