#include "core/crypto/rc4_cipher.h"
#include "protocol/command/session_commands.h"
#include "protocol/session/ks_session.h"
#include "protocol/transport/ssl_exceptions.h"
#include "support/certificate_kit.h"
#include "support/protocol_env.h"
#include "support/standin_server.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QtTest>

using KSTest::CannedReply;
using KSTest::StandInServer;

namespace {

// The three ways to send a command: blocking, blocking on a network manager the caller owns, and
// asynchronous with the end told by a signal.
enum class Call
{
    Exec,
    ExecWith,
    ExecAsync
};

KS::CKsSession sessionFor(const KS::KsInstanceParams& instance)
{
    // A made-up session with a fixed token stands in for a logon; the token comes back in the
    // request body that callsOverEachTransport checks.
    KS::CKsSession s(QStringLiteral("jdoe"), instance);
    s.token = QStringLiteral("tok");
    return s;
}

// Runs the command the chosen way; for an asynchronous call waits for its end.
bool run(KS::CKsCommand& command, Call call, const KS::CKsSession& session, int timeoutMs = -1)
{
    // The manager is local, so an asynchronous call has to finish before this function returns;
    // the wait below sees to that.
    QNetworkAccessManager nam;
    // The spy is set up before the call, so a signal sent while the call is still being started is
    // counted too.
    QSignalSpy done(&command, &KS::CKsCommand::cmdResponseReceived);
    switch (call) {
    case Call::Exec:
        return command.exec(session, true, timeoutMs);
    case Call::ExecWith:
        return command.execWith(&nam, session, true, timeoutMs);
    case Call::ExecAsync:
        if (!command.execAsync(&nam, session, true, timeoutMs))
            return false;
        // Waits up to 20 seconds for the signal. Running out of time gives the same false as a
        // failed command, so callers also look at the error records to tell the two apart.
        if (!done.wait(20000))
            return false;
        // The signal's first argument is true on error, hence the negation: run returns true on
        // success whichever way was chosen.
        return !done.first().first().toBool();
    }
    return false;
}

QString messages(const QVector<KS::ErrorRecord>& records)
{
    // Gives "kind/code/message" for each record, for use as failure text. The message is filled in
    // last, so a percent sign with a digit inside it is not taken for a place marker.
    QStringList out;
    for (const auto& r : records)
        out << QStringLiteral("%1/%2/%3").arg(r.kind).arg(r.code).arg(r.message);
    return out.join(QStringLiteral(" | "));
}

QString causeName(KS::ErrorCause cause)
{
    // There is no default branch, so a compiler can warn when a new cause is not handled here. A
    // value outside the list ends as "?".
    switch (cause) {
    case KS::ErrorCause::Other:
        return QStringLiteral("other");
    case KS::ErrorCause::Server:
        return QStringLiteral("server");
    case KS::ErrorCause::Unreachable:
        return QStringLiteral("unreachable");
    case KS::ErrorCause::Security:
        return QStringLiteral("security");
    case KS::ErrorCause::Disconnection:
        return QStringLiteral("disconnection");
    }
    return QStringLiteral("?");
}

// Each record as "kind/code/cause".
QStringList causes(const QVector<KS::ErrorRecord>& records)
{
    QStringList out;
    for (const auto& r : records)
        out << QStringLiteral("%1/%2/%3").arg(r.kind).arg(r.code).arg(causeName(r.cause));
    return out;
}

} // namespace

// Lets Call be a column type in the data tables; addColumn and QFETCH both go through the
// meta-type system.
Q_DECLARE_METATYPE(Call)

class TestTransports : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Made once for the whole run and dropped in cleanupTestCase. The certificates are also
        // generated only once, and the test stops here if that fails.
        m_env = std::make_unique<KSTest::ProtocolEnv>();
        QString error;
        QVERIFY2(m_kit.generate(m_certDir.path(), &error), qPrintable(error));
        // The untouched default is kept because trustTestCa changes it for the whole process; init
        // puts this copy back.
        m_defaultSsl = QSslConfiguration::defaultConfiguration();
    }
    void init()
    {
        // Qt Test calls init before each data row. Without it, an exception accepted in one row
        // would let a later certificate row pass, and a short time-out from readTimeout would hold
        // for the tests after it.
        m_env->errors.clear();
        KS::SslExceptions::clear();
        KS::AppContext::clearRememberedAnswers();
        KS::appSettings().remove(KS::keyReadTimeout);
        QSslConfiguration::setDefaultConfiguration(m_defaultSsl);
    }
    void cleanupTestCase() { m_env.reset(); }

    void callsOverEachTransport_data()
    {
        QTest::addColumn<QString>("transport");
        QTest::addColumn<Call>("call");
        // Three transports times three ways of calling give nine rows.
        for (const char* t : {"http", "tcp", "tls"}) {
            QTest::addRow("%s exec", t) << t << Call::Exec;
            QTest::addRow("%s execWith", t) << t << Call::ExecWith;
            QTest::addRow("%s execAsync", t) << t << Call::ExecAsync;
        }
    }

    void callsOverEachTransport()
    {
        QFETCH(QString, transport);
        QFETCH(Call, call);
        StandInServer server(serverOptions(transport));
        QVERIFY(server.start());
        server.script(2, "OK\tpay\tload");
        // Needed for the tls rows only, where the server's certificate must lead to a CA the
        // client trusts. It comes before the call because the default configuration has to be in
        // place when the connection is made.
        trustTestCa();

        KS::CKsCommandStatus command;
        QSignalSpy responses(&command, &KS::CKsCommand::cmdResponseReceived);
        QVERIFY2(run(command, call, sessionFor(instanceFor(server))),
                 qPrintable(messages(m_env->errors.snapshot())));
        QCOMPARE(command.status(), KS::ResponseStatus::OK);
        // Only the first tab separates the status from the text; the second one belongs to the
        // reply and must be kept.
        QCOMPARE(command.responseText(), QString("pay\tload"));
        QCOMPARE(command.isHttpMode(), transport == "http");
        // exec announces nothing; the other two calls announce the reply once.
        QCOMPARE(responses.size(), call == Call::Exec ? 0 : 1);
        QCOMPARE(server.requests().size(), 1);
        // The body is the command number and the session token with a tab between them. Together
        // with the count above, this shows that the command was sent once and not repeated.
        QCOMPARE(server.requests().first().body, QByteArray("2\ttok"));
        QCOMPARE(server.requests().first().tls, transport == "tls");
        QVERIFY(m_env->errors.snapshot().isEmpty());
    }

    void badFrames_data()
    {
        QTest::addColumn<int>("announced");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("close");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("kind");

        // The place markers are filled with the announced and the received byte counts, in that
        // order.
        const QString wrong =
            QStringLiteral("Wrong size for the command response. (expected: %1B, received: %2B)");
        // "OK", a tab and nine digits make 12 bytes against 10 announced. The surplus counts as an
        // error too, not just a shortage.
        QTest::newRow("10 announced, 12 sent")
            << 10 << QByteArray("OK\t123456789") << false << wrong.arg(10).arg(12) << 2;
        QTest::newRow("negative length") << -5 << QByteArray("OK") << false << wrong.arg(-5).arg(2) << 2;
        // The message puts the limit at 268435456 bytes, so 268435457 are announced. No bytes
        // follow: the announced length alone must be enough to refuse the reply.
        QTest::newRow("beyond the largest frame")
            << KS::CKsCommand::maxFrameSize + 1 << QByteArray() << false
            << QString("The server reply is larger than 268435456 bytes; it was not read.") << 2;
        // The 6 bytes sent fall short of the 20 announced, and the message must report the 6 that
        // did arrive.
        QTest::newRow("short then closed")
            << 20 << QByteArray("OK\tabc") << false << wrong.arg(20).arg(6) << 2;
        // An empty frame and a silent close are empty replies: unrecognised.
        const QString invalid = QStringLiteral("The server's reply is not valid.");
        QTest::newRow("zero length") << 0 << QByteArray() << false << invalid << 0;
        QTest::newRow("closed without a word") << 0 << QByteArray() << true << invalid << 0;
    }

    void badFrames()
    {
        QFETCH(int, announced);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, close);
        QFETCH(QString, message);
        QFETCH(int, kind);
        // init runs between rows, not between the two calls of one row, so the error queue is
        // cleared here and each call gets its own server.
        for (Call call : {Call::Exec, Call::ExecAsync}) {
            m_env->errors.clear();
            StandInServer server(serverOptions("tcp"));
            QVERIFY(server.start());
            // A closing reply ignores the announced length and the bytes, which is why that row
            // leaves them at 0 and empty.
            server.script(2, {close ? CannedReply::close() : CannedReply::frame(announced, bytes)});
            KS::CKsCommandStatus command;
            // exec fails; an asynchronous call reports a network error only for a wrong size.
            const bool result = run(command, call, sessionFor(instanceFor(server)));
            // With exec every row must fail. With execAsync the rows of kind 0 come back as true,
            // since the signal reports no error, although the status is INVALID and a record is
            // queued. A caller therefore has to look at the status as well.
            QCOMPARE(result, call == Call::ExecAsync && kind == 0);
            QCOMPARE(command.status(), KS::ResponseStatus::INVALID);
            const auto records = m_env->errors.snapshot();
            QVERIFY2(records.size() == 1, qPrintable(messages(records)));
            QCOMPARE(records.first().message, message);
            QCOMPARE(records.first().kind, kind);
            QCOMPARE(records.first().code, -1);
            QCOMPARE(command.responseText(), message);
        }
    }

    // A silent server: the call's time-out, else the "ReadTimeout" setting, ends the wait.
    void readTimeout_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<int>("setting");
        QTest::addColumn<int>("callTimeout");
        QTest::newRow("exec, setting") << Call::Exec << 200 << -1;
        // The setting of 600000 ms would keep the test waiting for ten minutes; the call's own 200
        // ms must win. In the other rows -1 means that the call brings no time-out, so the setting
        // of 200 ms applies.
        QTest::newRow("exec, call's own") << Call::Exec << 600000 << 200;
        QTest::newRow("execWith, setting") << Call::ExecWith << 200 << -1;
        QTest::newRow("execAsync, setting") << Call::ExecAsync << 200 << -1;
    }

    void readTimeout()
    {
        QFETCH(Call, call);
        QFETCH(int, setting);
        QFETCH(int, callTimeout);
        KS::appSettings().setValue(KS::keyReadTimeout, setting);
        StandInServer server(serverOptions("tcp"));
        QVERIFY(server.start());
        server.script(2, {CannedReply::hang()});
        KS::CKsCommandStatus command;
        QVERIFY(!run(command, call, sessionFor(instanceFor(server)), callTimeout));
        // Exactly one record with this message shows that the command's own time-out ended the
        // call, and not the 20-second wait in run.
        const auto records = m_env->errors.snapshot();
        QCOMPARE(records.size(), 1);
        QCOMPARE(records.first().message, QString("The server did not answer in time"));
        QCOMPARE(records.first().kind, 2);
    }

    // Each road says what its failure was, from its own codes, where it queues
    // it: the reply's and the socket's numbers overlap and mean different things.
    // Certificate questions are answered "Abort" and their records kept first.
    void failureCauses_data()
    {
        QTest::addColumn<QString>("transport");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QStringList>("queued"); // "kind/code/cause"
        // clang-format off
        QTest::newRow("tcp, nobody listening")  << "tcp"   << "away"        << QStringList{"2/-1/unreachable"};
        QTest::newRow("http, nobody listening") << "http"  << "away"        << QStringList{"2/1/unreachable"};
        QTest::newRow("tcp, server's error")    << "tcp"   << "error"       << QStringList{"0/3001/server"};
        QTest::newRow("http, server's error")   << "http"  << "error"       << QStringList{"0/3001/server"};
        QTest::newRow("http, status 500")       << "http"  << "500"         << QStringList{"2/401/other"};
        QTest::newRow("tls, name mismatch")     << "tls"   << "wrongName"   << QStringList{"1/1000006/security"};
        QTest::newRow("tls, self-signed")       << "tls"   << "selfSigned"  << QStringList{"3/9/security"};
        QTest::newRow("tls, expired")           << "tls"   << "expired"     << QStringList{"3/6/security"};
        // Two records over HTTPS: the certificate error raised as a question, then the network
        // error of the request that was aborted.
        QTest::newRow("https, name mismatch")   << "https" << "wrongName"   << QStringList{"3/22/security", "2/6/security"};
        QTest::newRow("https, self-signed")     << "https" << "selfSigned"  << QStringList{"3/9/security", "2/6/security"};
        // clang-format on
    }
    void failureCauses()
    {
        QFETCH(QString, transport);
        QFETCH(QString, server);
        QFETCH(QStringList, queued);
        trustTestCa();
        // serverOptions knows no "https". Such a row starts from the HTTP options, and the block
        // below turns TLS on along with the bad certificate.
        StandInServer::Options o = serverOptions(transport == "https" ? "http" : transport);
        if (server == "wrongName" || server == "selfSigned" || server == "expired") {
            const KSTest::CertificateKit::Pair pair = server == "wrongName"    ? m_kit.wrongName
                                                      : server == "selfSigned" ? m_kit.selfSigned
                                                                               : m_kit.expired;
            o.tls = true;
            o.certFile = pair.cert;
            o.keyFile = pair.key;
        }
        StandInServer stand(o);
        QVERIFY(stand.start());
        stand.script(2, server == "500" ? QList<CannedReply>{CannedReply::status(500, "boom")}
                                        : QList<CannedReply>{CannedReply::text("ERR\t3001\tNo")});
        // Taken while the server still runs, so that in the "away" rows the instance points at an
        // address where somebody was listening a moment ago.
        const KS::KsInstanceParams instance = instanceFor(stand);
        if (server == "away")
            stand.stop();
        QVector<KS::ErrorRecord> records;
        // Plays the user's part when a question is raised: it moves the records of that kind out
        // of the queue and answers "Abort". As they are collected here first, they stand ahead of
        // whatever the failed call queues afterwards.
        connect(&m_env->errors, &KS::ErrorManager::questionAsked, this, [&](int kind) {
            records += m_env->errors.takeKind(kind);
            KS::AppContext::setRememberedAnswer(0, false);
        });
        KS::CKsCommandStatus command;
        const bool answered = command.exec(sessionFor(instance));
        // A server error may still count as an answered call, so either a false result or a status
        // other than OK is accepted.
        QVERIFY(!answered || !command.isOk());
        // The handler writes to a local variable, so it must not stay connected once this function
        // has ended.
        disconnect(&m_env->errors, nullptr, this, nullptr);
        records += m_env->errors.snapshot();
        QCOMPARE(causes(records), queued);
    }

    void certificates_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<bool>("allowOtherName");
        QTest::addColumn<bool>("acceptedBefore");
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<int>("nameErrorCount"); // records of code 1000006
        QTest::addColumn<int>("sslCode");        // expected kind-3 code, -1 for none

        QTest::newRow("right name") << "server" << false << false << true << 0 << -1;
        QTest::newRow("wrong name") << "wrongName" << false << false << false << 1 << -1;
        QTest::newRow("wrong name, allowed") << "wrongName" << true << false << true << 0 << -1;
        QTest::newRow("self-signed") << "selfSigned" << false << false << false << 0
                                     << int(QSslError::SelfSignedCertificate);
        // Accepting another host name lifts only the name check; a certificate without a trusted
        // issuer is still refused.
        QTest::newRow("self-signed, name allowance does not help")
            << "selfSigned" << true << false << false << 0 << int(QSslError::SelfSignedCertificate);
        QTest::newRow("expired") << "expired" << false << false << false << 0
                                 << int(QSslError::CertificateExpired);
        QTest::newRow("self-signed, accepted for this host")
            << "selfSigned" << false << true << true << 0 << -1;
    }

    void certificates()
    {
        QFETCH(QString, which);
        QFETCH(bool, allowOtherName);
        QFETCH(bool, acceptedBefore);
        QFETCH(bool, succeeds);
        QFETCH(int, nameErrorCount);
        QFETCH(int, sslCode);

        trustTestCa();
        const KSTest::CertificateKit::Pair pair = which == "server"       ? m_kit.server
                                                  : which == "wrongName"  ? m_kit.wrongName
                                                  : which == "selfSigned" ? m_kit.selfSigned
                                                                          : m_kit.expired;
        StandInServer::Options o = serverOptions("tcp");
        o.tls = true;
        o.certFile = pair.cert;
        o.keyFile = pair.key;
        StandInServer server(o);
        QVERIFY(server.start());
        server.script(2, "OK");
        KS::KsInstanceParams instance = instanceFor(server);
        instance.allowDifferentCertificateName = allowOtherName;
        // An exception is tied to server, port and certificate, so it can be recorded only after
        // the server has started and its port is known. It must also come before the call, which
        // looks for it while connecting.
        if (acceptedBefore)
            KS::SslExceptions::accept(instance.server, instance.port,
                                      QSslCertificate::fromPath(pair.cert).value(0));

        QSignalSpy triggered(&m_env->errors, &KS::ErrorManager::errorTriggered);
        KS::CKsCommandStatus command;
        const bool result = command.exec(sessionFor(instance));
        const auto records = m_env->errors.snapshot();
        QVERIFY2(result == succeeds, qPrintable(messages(records)));
        // A refused certificate must stop the call before the command is sent: the server has then
        // seen no request at all.
        QCOMPARE(server.requestCount(), succeeds ? 1 : 0);
        int nameErrors = 0;
        bool sawSslCode = false;
        for (const auto& r : records) {
            // Code 1000006 marks a name mismatch and is counted, as it must be told exactly once.
            // Other certificate errors have kind 3 and are only looked for, since one bad
            // certificate can bring several of them.
            if (r.code == 1000006) {
                ++nameErrors;
                QCOMPARE(r.kind, 1);
                QVERIFY(r.message.startsWith(
                    "Certificate validation error for 127.0.0.1 : Server name does not match"));
            }
            if (r.kind == 3 && r.code == sslCode)
                sawSslCode = true;
        }
        QCOMPARE(nameErrors, nameErrorCount);
        // A name mismatch shows on the command itself too, as status ERR with the same code.
        if (nameErrorCount) {
            QCOMPARE(command.status(), KS::ResponseStatus::ERR);
            QCOMPARE(command.errorCode(), 1000006);
        }
        if (sslCode >= 0) {
            QVERIFY2(sawSslCode, qPrintable(messages(records)));
            QVERIFY(triggered.size() >= 1);
        }
        if (!succeeds) {
            // The refusal is the whole failure: nothing says the connection failed
            // beside it, nor that the server is away.
            for (const auto& r : records) {
                QCOMPARE(r.cause, KS::ErrorCause::Security);
                QVERIFY(r.message != QLatin1String("TCP Connection Failed"));
            }
        } else
            QVERIFY2(records.isEmpty(), qPrintable(messages(records)));
    }

    void clientCertificate_data()
    {
        QTest::addColumn<bool>("useCertificate");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<QString>("firstMessage");
        QTest::newRow("presented") << true << "client-secret" << true << QString();
        QTest::newRow("wrong password") << true << "nope" << false << QString("Fail to import certificate");
        // How the handshake fails without a certificate is left open: the empty message skips the
        // checks on the record's text and cause.
        QTest::newRow("not presented") << false << "" << false << QString();
    }

    void clientCertificate()
    {
        QFETCH(bool, useCertificate);
        QFETCH(QString, password);
        QFETCH(bool, succeeds);
        QFETCH(QString, firstMessage);
        // When the client certificate is used the test CA is deliberately not trusted, so success
        // is possible only if the CA comes out of the PKCS#12 file.
        if (!useCertificate)
            trustTestCa();
        StandInServer::Options o = serverOptions("tcp");
        o.tls = true;
        o.certFile = m_kit.server.cert;
        o.keyFile = m_kit.server.key;
        // With this CA set the server insists on a client certificate, as the "not presented" row
        // shows.
        o.clientCaFile = m_kit.caCert;
        StandInServer server(o);
        QVERIFY(server.start());
        server.script(2, "OK");
        KS::KsInstanceParams instance = instanceFor(server);
        instance.useClientCertificate = useCertificate;
        instance.certificateFilePath = m_kit.clientP12;
        // The instance holds the password in encrypted form; a plain one here would not open the
        // file.
        instance.certificatePassword = KS::rc4EncryptString(password);
        KS::CKsCommandStatus command;
        const bool result = command.exec(sessionFor(instance));
        const auto records = m_env->errors.snapshot();
        QVERIFY2(result == succeeds, qPrintable(messages(records)));
        if (succeeds) {
            // The PKCS#12 file's CA list is the one the server is checked against.
            QVERIFY(server.requests().first().clientCertificate);
        } else {
            QVERIFY(!records.isEmpty());
            QCOMPARE(server.requestCount(), 0);
            // An unusable certificate of the client's is told alone.
            if (!firstMessage.isEmpty()) {
                QCOMPARE(records.size(), 1);
                QCOMPARE(records.first().message, firstMessage);
                QCOMPARE(records.first().cause, KS::ErrorCause::Security);
            }
        }
    }

    // HTTPS: certificate errors become a question of kind 3; "Ignore" holds for
    // that host, port and certificate only.
    void httpsQuestion()
    {
        StandInServer::Options o = serverOptions("http");
        o.tls = true;
        o.certFile = m_kit.selfSigned.cert;
        o.keyFile = m_kit.selfSigned.key;
        // Both servers show the same certificate on the same host, so the port is the only thing
        // that differs between them.
        StandInServer first(o);
        StandInServer second(o);
        QVERIFY(first.start());
        QVERIFY(second.start());
        first.script(2, "OK");
        second.script(2, "OK");

        bool answer = true;
        int asked = 0;
        QVector<KS::ErrorRecord> questions;
        connect(&m_env->errors, &KS::ErrorManager::questionAsked, this, [&](int kind) {
            // A failed comparison leaves only this lambda, not the test. The answer is then not
            // set, and the counts checked below go wrong as well.
            QCOMPARE(kind, 3);
            ++asked;
            questions += m_env->errors.takeKind(3);
            KS::AppContext::setRememberedAnswer(0, answer);
        });

        for (Call call : {Call::Exec, Call::ExecWith}) {
            // An exception stored during the Exec round would otherwise answer for ExecWith, and
            // the first question would not be asked.
            KS::SslExceptions::clear();
            asked = 0;
            questions.clear();
            m_env->errors.clear();
            KS::CKsCommandStatus a;
            QVERIFY2(run(a, call, sessionFor(instanceFor(first))),
                     qPrintable(messages(m_env->errors.snapshot())));
            QCOMPARE(asked, 1);
            QVERIFY(!questions.isEmpty());
            // The handler has just set this answer to true, yet it must read false after the call:
            // it is used up by one question, and only the stored exception lasts.
            QVERIFY(!KS::AppContext::rememberedAnswer(0)); // never holds for the whole run

            KS::CKsCommandStatus again;
            QVERIFY(run(again, call, sessionFor(instanceFor(first))));
            // The count stays at 1: same host, port and certificate, so the second call goes
            // through without a question.
            QCOMPARE(asked, 1);

            // Another port is asked again; refused, the request fails.
            answer = false;
            KS::CKsCommandStatus other;
            QVERIFY(!run(other, call, sessionFor(instanceFor(second))));
            QCOMPARE(asked, 2);
            // Neither round may reach the second server, so its count stays at 0 through both.
            QCOMPARE(second.requestCount(), 0);
            answer = true;
        }
        disconnect(&m_env->errors, nullptr, this, nullptr);
    }

    // A reply's text is whole however its bytes arrive: characters of two to
    // four bytes cut between reads and between the blocks the reply is kept in,
    // invalid sequences read as QString::fromUtf8 of the whole reads them, and
    // the text ends at its first NUL.
    void textAcrossPieces_data()
    {
        QTest::addColumn<QString>("transport");
        QTest::addColumn<bool>("trickled");
        QTest::addColumn<QByteArray>("tail");
        // clang-format off
        QByteArray text;
        // One unit is 11 bytes (2 + 3 + 4 + 1 + 1) and 6 UTF-16 units, as the four-byte character
        // takes two. The loop stops after 285976 units, at 3145736 bytes, which must become
        // 1715856 characters. The literals are split because a hex escape would swallow a
        // following "a" or "b".
        while (text.size() < 3 * 1024 * 1024)
            text += "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80" "a\t"; // é€😀a<TAB>
        // Cut leads, stray continuations, an overlong form, a surrogate, a byte order mark.
        QByteArray invalid;
        while (invalid.size() < 3 * 1024 * 1024)
            invalid += "\xe2\x82" "a" "\xf0\x9f\x98" "\x80\x80" "\xc3" "\xed\xa0\x80" "\xc0\xaf" "\xef\xbb\xbf" "b";
        // clang-format on
        for (const char* t : {"http", "tcp"}) {
            QTest::addRow("%s, whole", t) << t << false << text;
            QTest::addRow("%s, trickled", t) << t << true << text;
            // The length 6 has to be given, as the literal starts with a NUL and would otherwise
            // count as empty. The five letters after it must not show up in the text.
            QTest::addRow("%s, ended by a NUL", t) << t << true << text + QByteArray("\0after", 6);
            // The two bytes added at the end begin a character that never finishes, so the decoder
            // also has to deal with a sequence still open when the reply ends.
            QTest::addRow("%s, invalid sequences", t) << t << false << invalid + "\xe2\x82";
        }
    }
    void textAcrossPieces()
    {
        QFETCH(QString, transport);
        QFETCH(bool, trickled);
        QFETCH(QByteArray, tail);
        StandInServer server(serverOptions(transport));
        QVERIFY(server.start());
        const QByteArray body = "OK\t" + tail;
        server.script(2, {trickled ? CannedReply::trickle(body, 13, 5) : CannedReply::text(body)});
        KS::CKsCommandStatus command;
        QVERIFY2(run(command, Call::Exec, sessionFor(instanceFor(server))),
                 qPrintable(messages(m_env->errors.snapshot())));
        // Decoding the whole tail in one go, up to its first NUL if there is one, gives the text
        // that the piecewise reading must match.
        const QString expected = QString::fromUtf8(tail.left(tail.indexOf('\0') < 0 ? tail.size() : tail.indexOf('\0')));
        QCOMPARE(command.responseText().size(), expected.size());
        QVERIFY(command.responseText() == expected);
        // Text that is not plain ASCII needs less room than its bytes: none is left unused.
        QVERIFY(command.responseText().capacity() - command.responseText().size() <= 32 * 1024);
    }

    // A failed caller-managed call queues its error once.
    void execWithErrorQueuedOnce()
    {
        StandInServer server(serverOptions("http"));
        QVERIFY(server.start());
        server.script(2, {CannedReply::status(500, "boom")});
        // Three separate counts must all be 1: the records in the queue, the manager's signal and
        // the command's own signal. An error reported from two places would show in one of them.
        QSignalSpy triggered(&m_env->errors, &KS::ErrorManager::errorTriggered);
        QNetworkAccessManager nam;
        KS::CKsCommandStatus command;
        QSignalSpy responses(&command, &KS::CKsCommand::cmdResponseReceived);
        QVERIFY(!command.execWith(&nam, sessionFor(instanceFor(server))));
        const auto records = m_env->errors.snapshot();
        QCOMPARE(records.size(), 1);
        QCOMPARE(records.first().kind, 2);
        // InternalServerError is Qt's code for HTTP status 500.
        QCOMPARE(records.first().code, int(QNetworkReply::InternalServerError));
        QCOMPARE(triggered.size(), 1);
        QCOMPARE(responses.size(), 1);
        QVERIFY(responses.first().first().toBool());
    }

private:
    StandInServer::Options serverOptions(const QString& transport) const
    {
        // "tcp", like every name other than "http" and "tls", leaves both flags off and gives a
        // plain socket. "tls" is the socket protocol under TLS with the good certificate; tests
        // that need another one replace the files afterwards.
        StandInServer::Options o;
        o.http = transport == "http";
        o.tls = transport == "tls";
        if (o.tls) {
            o.certFile = m_kit.server.cert;
            o.keyFile = m_kit.server.key;
        }
        return o;
    }

    static KS::KsInstanceParams instanceFor(const StandInServer& server)
    {
        // Only the http flag decides, so an HTTPS server gets an HTTP instance as well.
        return server.options().http ? KSTest::ProtocolEnv::httpInstance(server)
                                     : KSTest::ProtocolEnv::tcpInstance(server);
    }

    void trustTestCa()
    {
        // Starts from the saved default rather than the current one, so repeated calls do not pile
        // up CAs. The change holds for the whole process until init undoes it.
        QSslConfiguration conf = m_defaultSsl;
        conf.addCaCertificates(QSslCertificate::fromPath(m_kit.caCert));
        QSslConfiguration::setDefaultConfiguration(conf);
    }

    std::unique_ptr<KSTest::ProtocolEnv> m_env;
    // Holds the generated files and is removed with the test object. The kit hands out paths into
    // it, so the directory has to live as long as the kit is in use.
    QTemporaryDir m_certDir;
    KSTest::CertificateKit m_kit;
    QSslConfiguration m_defaultSsl;
};

QTEST_MAIN(TestTransports)
#include "tst_transports.moc"
