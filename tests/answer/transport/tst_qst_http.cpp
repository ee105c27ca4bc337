#include "answer/credentials_dialog.h"
#include "answer/transport/progress_dialog.h"
#include "answer/transport/qst_http.h"
#include "core/localization/localization.h"
#include "core/log/logger.h"
#include "core/settings/settings.h"
#include "protocol/transport/ssl_exceptions.h"
#include "qst/package/server_sent_qst_info.h"
#include "support/certificate_kit.h"
#include "support/forward_proxy.h"
#include "support/hostile_replies.h"
#include "support/modal_driver.h"
#include "support/protocol_env.h"
#include "support/standin_server.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QPushButton>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <QtTest>

using KSTest::CannedReply;
using KSTest::StandInServer;

// Lets a CannedReply travel through a QTest data column and QFETCH, as repliesBeyondTheCap needs.
// The macro has to stand at global scope, outside the namespace below.
Q_DECLARE_METATYPE(KSTest::CannedReply)

namespace {
// The Data element of both documents below is the Base64 form of these bytes, so the three
// constants have to change together.
const QByteArray kFileBytes = "hello";
const QString kDocument = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Root><RepoID>R1</RepoID><CId>26</CId>"
                          "<Data>aGVsbG8=</Data></Root>";
// The synchronize operations carry the questionnaire id in the document; the send operations use
// the shorter form above, without a QId element.
const QString kDocumentWithQId =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Root><RepoID>R1</RepoID><CId>26</CId>"
    "<QId>1000</QId><Data>aGVsbG8=</Data></Root>";

// Builds the four-byte reply of the old mode's reference page, lowest byte first on any host: 1002
// is 0x3EA and becomes EA 03 00 00.
QByteArray int32le(qint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// Runs one operation of the transport by name.
int run(KS::CQstHTTP& http, const QString& op, const KS::CKSServerSentQstInfo& info, const QString& path,
        QString& error, QByteArray* output = nullptr)
{
    // Only the two synchronize operations write here; for the others the output stays empty, which
    // is what their rows expect.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // A misspelled operation name matches no branch and returns 0, a result no data table lists,
    // so such a row fails instead of passing unnoticed.
    int r = 0;
    if (op == "sendAnswer")
        r = http.sendAnswer(info, path, error);
    else if (op == "sendValidation")
        r = http.sendValidation(info, path, error);
    else if (op == "checkReference")
        r = http.checkReference(info, error);
    else if (op == "synchronize")
        r = http.synchronize(info, path, &buffer, error);
    else if (op == "fullSynchronize")
        r = http.fullSynchronize(info, path, &buffer, error);
    if (output)
        *output = buffer.data();
    return r;
}

// Answers a credentials dialog with a user and password, or cancels it.
std::function<void(QWidget*)> credentials(const QString& user, const QString& password, QString* label)
{
    // Captures by value because the function object outlives this call. The label is a captured
    // pointer, so the caller's string has to live as long as the driver that holds the function.
    return [=](QWidget* w) {
        auto* dialog = qobject_cast<KS::CDlgCredentialsDialog*>(w);
        if (!dialog)
            return;
        for (const QLabel* l : dialog->findChildren<QLabel*>())
            if (l->text().contains("requires"))
                *label = l->text();
        // A null user means "press Cancel", an empty but non-null one would be typed in. The
        // "cancelled" rows therefore pass QString() and not "".
        if (user.isNull()) {
            dialog->findChild<QPushButton*>("cancel")->click();
            return;
        }
        dialog->findChild<QLineEdit*>("userName")->setText(user);
        dialog->findChild<QLineEdit*>("password")->setText(password);
        dialog->findChild<QPushButton*>("ok")->click();
    };
}
} // namespace

// The questionnaire web transport against the stand-in: the records and
// documents of the new mode, the pages of the old mode, the reply classes of
// both, proxies, authentication and TLS.
class TestQstHttp : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_env = std::make_unique<KSTest::ProtocolEnv>();
        KS::CLocalization::instance().setLanguageExact("en");
        m_file = m_dir.filePath("answer.xdat");
        QFile f(m_file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(kFileBytes);
        // Closing flushes the bytes to disk; the transport opens the file by its path and could
        // otherwise find it empty.
        f.close();
        QString error;
        QVERIFY(QDir(m_dir.path()).mkpath("certs"));
        QVERIFY2(m_kit.generate(m_dir.filePath("certs"), &error), qPrintable(error));
        // Kept before any test adds the test CA: cleanup() restores this copy and trustTestCa()
        // starts from it, so additions do not pile up.
        m_defaultSsl = QSslConfiguration::defaultConfiguration();
        // The proxy tests set http_proxy themselves to play the system's proxy. A value inherited
        // from the machine would send their requests, or those of the "no system" row, somewhere
        // else.
        qunsetenv("http_proxy");
        qunsetenv("https_proxy");
        qunsetenv("no_proxy");
        QNetworkProxyFactory::setUseSystemConfiguration(true);
    }

    void init()
    {
        KS::appSettings().clear();
        // Tests connect directly unless they choose otherwise. An absent key would mean the
        // system's proxy, as the "absent, system" row shows.
        KS::appSettings().setValue("ProxyMode", 0);
        // Makes the numbers in the old mode's URL token predictable. The count starts again at 7
        // for each row, so the first token always takes 7, 8 and 9.
        int next = 7;
        KS::CKSServerSentQstInfo::setTokenNumberSource([next]() mutable { return next++; });
    }

    // QtTest calls this after a failed row too, so nothing a test changes for the whole process
    // may be undone only at the end of that test's own body.
    void cleanup()
    {
        KS::CKSServerSentQstInfo::setTokenNumberSource(nullptr);
        qunsetenv("http_proxy");
        qunsetenv("https_proxy");
        QSslConfiguration::setDefaultConfiguration(m_defaultSsl);
        KS::SslExceptions::clear();
        // Connections, credentials and TLS sessions the manager keeps would
        // otherwise reach the next test, whose server may get the same port.
        KS::releaseSharedNetworkAccessManager();
    }

    void cleanupTestCase()
    {
        KS::releaseSharedNetworkAccessManager();
        m_env.reset();
    }

    // Each expected body is an operation number, a tab, and then either the repository and the two
    // ids or a whole document. The synchronize replies carry Base64 after "OK" and a tab, and the
    // caller must receive the decoded bytes.
    void newModeRecords_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("record");
        QTest::addColumn<int>("result");
        QTest::addColumn<QByteArray>("output");
        // clang-format off
        QTest::newRow("checkReference")  << "checkReference"  << QByteArray("OK\t1001")       << "4\tR1\t26\t1000"          << 1001 << QByteArray();
        QTest::newRow("sendAnswer")      << "sendAnswer"      << QByteArray("OK")             << "10\t" + kDocument         << 3000 << QByteArray();
        QTest::newRow("sendValidation")  << "sendValidation"  << QByteArray("OK")             << "12\t" + kDocument         << 3000 << QByteArray();
        QTest::newRow("synchronize")     << "synchronize"     << QByteArray("OK\temlwIGJ5dGVz") << "18\t" + kDocumentWithQId << 3000 << QByteArray("zip bytes");
        QTest::newRow("fullSynchronize") << "fullSynchronize" << QByteArray("OK\temlwIGJ5dGVz") << "20\t" + kDocumentWithQId << 3000 << QByteArray("zip bytes");
        // clang-format on
    }

    void newModeRecords()
    {
        QFETCH(QString, op);
        QFETCH(QByteArray, reply);
        QFETCH(QString, record);
        QFETCH(int, result);
        QFETCH(QByteArray, output);
        StandInServer server(webOptions());
        QVERIFY(server.start());
        server.setFallback(CannedReply::text(reply));
        KS::CQstHTTP http(nullptr, "strSending");
        QString error;
        QByteArray written;
        QCOMPARE(run(http, op, info(server, true), m_file, error, &written), result);
        QCOMPARE(error, QString());
        QCOMPARE(written, output);
        // Exactly one request: a repeat would send the answers twice even though the result still
        // looked right.
        QCOMPARE(server.requestCount(), 1);
        const KSTest::ReceivedRequest r = server.requests().first();
        QCOMPARE(QString::fromUtf8(r.body), record);
        QVERIFY(r.pathOk);
        QVERIFY(r.aliasOk);
        QVERIFY(r.digestOk);
        QCOMPARE(r.contentType, QByteArray("application/x-www-form-urlencoded"));
    }

    // Rows pair a raw reply with the result and text the caller gets. For sends 3000 is success
    // and -1 the general failure. A reference check returns the number after "OK", or -2 when
    // there is none to read.
    void newModeReplies_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("error");
        // clang-format off
        QTest::newRow("send OK")              << "sendAnswer"     << 200 << QByteArray("OK")                         << 3000 << "";
        QTest::newRow("send ACK")             << "sendAnswer"     << 200 << QByteArray("ACK")                        << -1   << "";
        QTest::newRow("send NPR")             << "sendAnswer"     << 200 << QByteArray("NPR\tnot published")         << -1   << "not published";
        // Code 3001 becomes result 1002 only when answers are sent: the same code for a
        // validation, further down, gives the general -1.
        QTest::newRow("send ERR 3001")        << "sendAnswer"     << 200 << QByteArray("ERR\t3001\tCampaign deleted") << 1002 << "Campaign deleted";
        // With no text after the code, the code itself serves as the message.
        QTest::newRow("send ERR 3001 alone")  << "sendAnswer"     << 200 << QByteArray("ERR\t3001")                  << 1002 << "3001";
        QTest::newRow("send ERR other")       << "sendAnswer"     << 200 << QByteArray("ERR\t12\tboom")              << -1   << "boom";
        QTest::newRow("send unknown word")    << "sendAnswer"     << 200 << QByteArray("HELLO\tx")                   << -1   << "Invalid response from server";
        // The length is given because the literal holds a NUL: ten bytes are sent, and what
        // follows the NUL must not spoil the "OK".
        QTest::newRow("send NUL cut")         << "sendAnswer"     << 200 << QByteArray("OK\0garbage", 10)            << 3000 << "";
        QTest::newRow("send 404")             << "sendAnswer"     << 404 << QByteArray()                             << -1   << "Error n°203:\n";
        QTest::newRow("send 500")             << "sendAnswer"     << 500 << QByteArray("ERR")                        << -1   << "Error n°401:\n";
        QTest::newRow("validation ERR 3001")  << "sendValidation" << 200 << QByteArray("ERR\t3001\tgone")            << -1   << "gone";
        QTest::newRow("reference OK empty")   << "checkReference" << 200 << QByteArray("OK")                         << -2   << "";
        QTest::newRow("reference OK tab")     << "checkReference" << 200 << QByteArray("OK\t")                       << -2   << "";
        QTest::newRow("reference OK text")    << "checkReference" << 200 << QByteArray("OK\tabc")                    << -2   << "";
        QTest::newRow("reference status")     << "checkReference" << 200 << QByteArray("OK\t1004")                   << 1004 << "";
        QTest::newRow("reference ERR")        << "checkReference" << 200 << QByteArray("ERR\t5\tno")                 << -1   << "no";
        QTest::newRow("reference 404")        << "checkReference" << 404 << QByteArray()                             << -1   << "Error n°203:\n";
        QTest::newRow("sync bad Base64")      << "synchronize"    << 200 << QByteArray("OK\t!!not*base64")           << -1   << "The synchronization reply is not valid Base64 data.";
        QTest::newRow("sync ERR")             << "synchronize"    << 200 << QByteArray("ERR\t7\tlocked")             << -1   << "locked";
        QTest::newRow("full sync ACK")        << "fullSynchronize"<< 200 << QByteArray("ACK\tlater")                 << -1   << "later";
        // clang-format on
    }

    void newModeReplies()
    {
        QFETCH(QString, op);
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(int, result);
        QFETCH(QString, error);
        StandInServer server(webOptions());
        QVERIFY(server.start());
        server.setFallback(status == 200 ? CannedReply::text(reply) : CannedReply::status(status, reply));
        KS::CQstHTTP http;
        // A marker that shows whether the error string was written at all, which an empty start
        // value could not.
        QString text = "untouched";
        QCOMPARE(run(http, op, info(server, true), m_file, text), result);
        // Three cases. "reference OK empty" gives -2 and must leave the marker alone. "send ACK"
        // gives -1 with no message, so the marker must have been replaced by an empty string. HTTP
        // errors are compared by their prefix only, and some text has to follow it.
        if (error.isEmpty() && result != -1)
            QCOMPARE(text, QString("untouched")); // written only on failure
        else if (status != 200)
            QVERIFY2(text.startsWith(error) && text.size() > error.size(), qPrintable(text));
        else
            QCOMPARE(text, error);
    }

    // An empty field name marks an operation that sends no file and so goes out as a GET. Replies
    // are raw bytes here, not records: the synchronize row holds a NUL in the middle and must come
    // through unshortened, hence the explicit length of 8.
    void oldModePages_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("result");
        QTest::addColumn<QByteArray>("output");
        // clang-format off
        QTest::newRow("sendAnswer")     << "sendAnswer"     << "pubanswer"   << QByteArray("ok")          << "answerfile"     << 3000 << QByteArray();
        QTest::newRow("sendValidation") << "sendValidation" << "pubaddrval"  << QByteArray("OK")          << "validationfile" << 3000 << QByteArray();
        QTest::newRow("synchronize")    << "synchronize"    << "pubsyncdesc" << QByteArray("PK\3\4\0raw", 8) << "syncdescfile" << 3000 << QByteArray("PK\3\4\0raw", 8);
        QTest::newRow("checkReference") << "checkReference" << "pubref"      << int32le(1002)             << ""               << 1002 << QByteArray();
        // Here -1 is the number the server sent, not a failure of the transport, so it comes back
        // without an error text.
        QTest::newRow("reference -1")   << "checkReference" << "pubref"      << int32le(-1)               << ""               << -1   << QByteArray();
        // clang-format on
    }

    void oldModePages()
    {
        QFETCH(QString, op);
        QFETCH(QString, page);
        QFETCH(QByteArray, reply);
        QFETCH(QString, field);
        QFETCH(int, result);
        QFETCH(QByteArray, output);
        StandInServer server(webOptions());
        QVERIFY(server.start());
        server.scriptPage(page, {CannedReply::text(reply)});
        KS::CQstHTTP http;
        QString error;
        QByteArray written;
        QCOMPARE(run(http, op, info(server, false), m_file, error, &written), result);
        QCOMPARE(error, QString());
        QCOMPARE(written, output);
        QCOMPARE(server.requestCount(), 1);
        const KSTest::ReceivedRequest r = server.requests().first();
        QCOMPARE(r.page, page);
        // The last path segment is the Base64 form of the token checked on the next line: numbers
        // 7, 8 and 9 from the source set in init(), each followed by the repository, the first id
        // or the second id.
        QCOMPARE(r.path, "/ks/" + page + "/NytSMSs4KzI2KzkrMTAwMA==");
        QCOMPARE(r.tokenText, QString("7+R1+8+26+9+1000"));
        QCOMPARE(r.method, QByteArray(field.isEmpty() ? "GET" : "POST"));
        QCOMPARE(r.multipart, !field.isEmpty());
        if (!field.isEmpty()) {
            QVERIFY(r.contentType.startsWith("multipart/form-data; boundary="));
            QCOMPARE(r.formField, field);
            QCOMPARE(r.formFileName, QString("answer.xdat"));
            QCOMPARE(r.formBytes, kFileBytes);
        }
    }

    // Besides "ok" in either case, the old mode sorts replies by shape. A line break makes the
    // reply invalid as a whole, a leading integer followed by a space is an error number, and
    // everything else is quoted after "Error: ".
    void oldModeReplies_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("error");
        const QString invalid =
            "The server response is invalid.\nIt is possible that the URL is not correct.\n"
            "Please contact the KSServer administrator.";
        // clang-format off
        QTest::newRow("ok")                 << 200 << QByteArray("ok")                 << 3000 << "";
        QTest::newRow("OK")                 << 200 << QByteArray("OK")                 << 3000 << "";
        QTest::newRow("ok NUL")             << 200 << QByteArray("ok\0x", 4)           << 3000 << "";
        // Even one trailing line feed counts as a line break, so this reply is refused, while the
        // row above succeeds because the text ends at its NUL.
        QTest::newRow("ok LF")              << 200 << QByteArray("ok\n")               << -1   << invalid;
        QTest::newRow("ok CR LF")           << 200 << QByteArray("ok\r\n")             << -1   << invalid;
        QTest::newRow("two lines")          << 200 << QByteArray("ok\nok")             << -1   << invalid;
        // A negative number selects the message about size and the whole reply is added to it; a
        // positive number or zero, as in the next rows, is shown alone and its text is dropped.
        QTest::newRow("negative number")    << 200 << QByteArray("-2 limit 8M")        << -1   << "The response size exceeds the maximum size permitted by the web server configuration.\n-2 limit 8M";
        QTest::newRow("positive number")    << 200 << QByteArray("12 bad thing")       << -1   << "Error n°: 12";
        QTest::newRow("zero")               << 200 << QByteArray("0 x")                << -1   << "Error n°: 0";
        QTest::newRow("no space")           << 200 << QByteArray("refused")            << -1   << "Error: refused";
        QTest::newRow("leading space")      << 200 << QByteArray(" 12 x")              << -1   << "Error:  12 x";
        QTest::newRow("word and space")     << 200 << QByteArray("bad thing")          << -1   << "Error: bad thing";
        // 99999999999 does not fit a 32-bit integer, whose maximum is 2147483647, so the reply is
        // treated as plain text and not as an error number.
        QTest::newRow("overflow")           << 200 << QByteArray("99999999999 x")      << -1   << "Error: 99999999999 x";
        QTest::newRow("latin-1")            << 200 << QByteArray("caf\xe9")            << -1   << "Error: café";
        QTest::newRow("empty")              << 200 << QByteArray("")                   << -1   << "Error: ";
        // Unlike the new mode, which turns every HTTP failure into -1, the old mode returns the
        // network error code itself: 203 for a 404 and 401 for a 500.
        QTest::newRow("404")                << 404 << QByteArray()                     << 203  << "Error n°203:\n";
        QTest::newRow("500")                << 500 << QByteArray("ok")                 << 401  << "Error n°401:\n";
        // clang-format on
    }

    void oldModeReplies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(int, result);
        QFETCH(QString, error);
        StandInServer server(webOptions());
        QVERIFY(server.start());
        server.scriptPage("pubanswer",
                          {status == 200 ? CannedReply::text(reply) : CannedReply::status(status, reply)});
        KS::CQstHTTP http;
        QString text;
        QCOMPARE(http.sendAnswer(info(server, false), m_file, text), result);
        if (status != 200)
            QVERIFY2(text.startsWith(error) && text.size() > error.size(), qPrintable(text));
        else
            QCOMPARE(text, error);
    }

    void referenceOfWrongLength()
    {
        StandInServer server(webOptions());
        QVERIFY(server.start());
        // Five bytes where the page's number takes exactly four. The call fails with -1 and,
        // unlike other failures, leaves the error string as it was.
        server.scriptPage("pubref", {CannedReply::text("12345")});
        KS::CQstHTTP http;
        QString text = "untouched";
        QCOMPARE(http.checkReference(info(server, false), text), -1);
        QCOMPARE(text, QString("untouched"));
    }

    void requestsNotBuilt()
    {
        StandInServer server(webOptions());
        QVERIFY(server.start());
        KS::CQstHTTP http;
        QString text;
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        const QString missing = m_dir.filePath("missing.xdat");
        // -2 means that no request could be made from the input, here because the file is missing.
        // The error text stays empty, so the caller has only the code to go by.
        QCOMPARE(http.sendAnswer(info(server, true), missing, text), -2);
        QCOMPARE(http.synchronize(info(server, true), missing, &out, text), -2);
        QCOMPARE(text, QString());
        QCOMPARE(http.fullSynchronize(info(server, false), m_file, &out, text), -1);
        QCOMPARE(text, QString("Cannot full synchronize without New Web Mode"));

        KS::CKSServerSentQstInfo tabbed = info(server, true);
        // Tabs separate the fields of a record, so "R\t1" would reach the server as two fields and
        // shift the ids after it. A line break is refused in the same way.
        tabbed.repo = "R\t1";
        // Still holds the message of the full synchronization; cleared so that the next check sees
        // only the new one.
        text.clear();
        QCOMPARE(http.checkReference(tabbed, text), -2);
        QVERIFY(text.contains("tab or a line break"));
        tabbed.repo = "R\n1";
        QCOMPARE(http.sendAnswer(tabbed, m_file, text), -2);
        // All five calls above must have failed before reaching the network. The old-mode post
        // below also relies on this, as it reads the first request received.
        QCOMPARE(server.requestCount(), 0);

        // The old mode posts an unreadable file as an empty part.
        server.scriptPage("pubanswer", {CannedReply::text("ok")});
        QCOMPARE(http.sendAnswer(info(server, false), missing, text), 3000);
        QCOMPARE(server.requests().first().formBytes, QByteArray());
        QCOMPARE(server.requests().first().formFileName, QString("missing.xdat"));
    }

    void trailingSlashAndAlias()
    {
        StandInServer::Options o = webOptions();
        // Space, ampersand and equals sign all have a meaning in a query string. Unless the
        // transport encodes them, the server would read a shorter alias and an extra parameter.
        o.alias = "a b&c=d";
        StandInServer server(o);
        QVERIFY(server.start());
        server.setFallback(CannedReply::text("OK\t1001"));
        server.scriptPage("pubref", {CannedReply::text(int32le(1001))});
        KS::CKSServerSentQstInfo slash = info(server, true);
        // The new mode appends its page to the address as given, so a trailing slash yields
        // "/ks//index.php"; the old mode must not double it and yields "/ks/pubref/".
        slash.urlPublication += "/";
        slash.instanceName = o.alias;
        KS::CQstHTTP http;
        QString text;
        QCOMPARE(http.checkReference(slash, text), 1001);
        slash.newWebMode = false;
        QCOMPARE(http.checkReference(slash, text), 1001);
        const auto requests = server.requests();
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests.at(0).path, QString("/ks//index.php"));
        QVERIFY(requests.at(0).aliasOk);
        QVERIFY(requests.at(1).path.startsWith("/ks/pubref/"));
    }

    // A custom proxy counts only with both a host and a non-zero port. If either is missing, or
    // the mode is unknown, the choice falls back to the system's proxy, which the rows supply
    // through http_proxy.
    void proxies_data()
    {
        QTest::addColumn<QVariant>("mode");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("envProxy");
        QTest::addColumn<bool>("viaProxy");
        QTest::addColumn<int>("managerProxy");
        QTest::addColumn<QString>("logLine");
        // Port -1 stands for the test proxy's port. Qt never sends a loopback
        // address through the system's proxy, so routed rows name the server
        // "ks-web.test", which only the test proxy knows.
        const int none = QNetworkProxy::NoProxy;
        const int system = QNetworkProxy::DefaultProxy;
        const int http = QNetworkProxy::HttpProxy;
        // clang-format off
        QTest::newRow("0, none")        << QVariant(0) << ""          << 0  << true  << false << none   << "Proxy settings: :0";
        QTest::newRow("1, system")      << QVariant(1) << ""          << 0  << true  << true  << system << "Proxy settings: :0";
        QTest::newRow("absent, system") << QVariant()  << ""          << 0  << true  << true  << system << "Proxy settings: :0";
        QTest::newRow("2, custom")      << QVariant(2) << "127.0.0.1" << -1 << false << true  << http   << "Proxy settings: 127.0.0.1:PORT";
        QTest::newRow("2, empty host")  << QVariant(2) << ""          << -1 << true  << true  << system << "Proxy settings: :0";
        QTest::newRow("2, port 0")      << QVariant(2) << "127.0.0.1" << 0  << true  << true  << system << "Proxy settings: :0";
        // Falls back to the system's proxy like the row above, but none is set, so the manager
        // reports the default type and the request still goes direct.
        QTest::newRow("2, no system")   << QVariant(2) << ""          << -1 << false << false << system << "Proxy settings: :0";
        QTest::newRow("7, as system")   << QVariant(7) << ""          << 0  << true  << true  << system << "Proxy settings: :0";
        // clang-format on
    }

    void proxies()
    {
        QFETCH(QVariant, mode);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(bool, envProxy);
        QFETCH(bool, viaProxy);
        QFETCH(int, managerProxy);
        QFETCH(QString, logLine);
        KSTest::ForwardProxy::Options po;
        po.localNames << "ks-web.test";
        KSTest::ForwardProxy proxy(po);
        QVERIFY(proxy.start());
        StandInServer server(webOptions());
        QVERIFY(server.start());
        server.setFallback(CannedReply::text("OK"));
        server.scriptPage("pubanswer", {CannedReply::text("ok")});
        if (envProxy)
            qputenv("http_proxy", QByteArray("http://127.0.0.1:") + QByteArray::number(proxy.port()));
        // init() has stored mode 0; without removing it the "absent" row would test that value
        // instead of a missing key.
        KS::appSettings().remove("ProxyMode");
        if (mode.isValid())
            KS::appSettings().setValue("ProxyMode", mode);
        KS::appSettings().setValue("ProxyServer", host);
        KS::appSettings().setValue("ProxyPort",
                                   port < 0 ? QString::number(proxy.port()) : QString::number(port));
        // Start from a proxy no row sets, so every row logs its own choice.
        KS::sharedNetworkAccessManager()->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, "192.0.2.1", 9));
        // The log keeps growing over the rows, so only what is written from this offset on may
        // count as this row's line.
        const qint64 logStart = QFileInfo(KS::logFilePath()).size();

        KS::CQstHTTP http;
        // Checked before any request: constructing a transport is what applies the settings to the
        // shared manager.
        QCOMPARE(int(KS::sharedNetworkAccessManager()->proxy().type()), managerProxy);
        KS::CKSServerSentQstInfo target = info(server, true);
        if (viaProxy)
            target.urlPublication.replace("127.0.0.1", "ks-web.test");
        QString text;
        QCOMPARE(http.sendAnswer(target, m_file, text), 3000);
        target.newWebMode = false;
        // The second send goes through the old mode, so both ways of building a request are seen
        // to use the same proxy. This is why two entries are expected below.
        QCOMPARE(http.sendAnswer(target, m_file, text), 3000);
        const auto relayed = proxy.log();
        if (viaProxy) {
            QCOMPARE(relayed.size(), 2);
            QCOMPARE(relayed.at(0).method, QByteArray("POST"));
            // A client that talks to an HTTP proxy puts the full URL in its request line, so the
            // target starts with the server's address and not with a path.
            QVERIFY(relayed.at(0).target.startsWith(target.urlPublication + "/index.php?alias=inst&c="));
            QVERIFY(relayed.at(1).target.startsWith(target.urlPublication + "/pubanswer/"));
        } else {
            QCOMPARE(relayed.size(), 0);
        }
        // Counted on the server as well: both requests have to arrive whichever way they went.
        QCOMPARE(server.requestCount(), 2);
        QFile log(KS::logFilePath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        log.seek(logStart);
        const QString written = QString::fromUtf8(log.readAll());
        QVERIFY2(written.contains(QString(logLine).replace("PORT", QString::number(proxy.port()))),
                 qPrintable(written));
    }

    void httpsThroughProxy()
    {
        trustTestCa();
        KSTest::ForwardProxy proxy;
        QVERIFY(proxy.start());
        StandInServer server(tlsOptions(m_kit.server));
        QVERIFY(server.start());
        server.setFallback(CannedReply::text("OK\t1003"));
        KS::appSettings().setValue("ProxyMode", 2);
        KS::appSettings().setValue("ProxyServer", "127.0.0.1");
        KS::appSettings().setValue("ProxyPort", QString::number(proxy.port()));
        KS::CQstHTTP http;
        QString text;
        QCOMPARE(http.checkReference(info(server, true), text), 1003);
        // For HTTPS the proxy sees a single CONNECT naming host and port, and none of the request
        // inside the tunnel. The alias and digest in the URL therefore do not appear in its log.
        QCOMPARE(proxy.log().size(), 1);
        QCOMPARE(proxy.log().first().method, QByteArray("CONNECT"));
        QCOMPARE(proxy.log().first().target, QString("127.0.0.1:%1").arg(server.port()));
        QVERIFY(server.requests().first().tls);
    }

    void certificates_data()
    {
        QTest::addColumn<bool>("selfSigned");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("result");
        // clang-format off
        QTest::newRow("test CA")              << false << false << 1003;
        // The test CA is added for this row too, which shows that it does not help a certificate
        // that it did not sign.
        QTest::newRow("self-signed")          << true  << false << -1;
        QTest::newRow("self-signed accepted") << true  << true  << 1003;
        // clang-format on
    }

    void certificates()
    {
        QFETCH(bool, selfSigned);
        QFETCH(bool, accepted);
        QFETCH(int, result);
        trustTestCa();
        StandInServer server(tlsOptions(selfSigned ? m_kit.selfSigned : m_kit.server));
        QVERIFY(server.start());
        server.setFallback(CannedReply::text("OK\t1003"));
        if (accepted)
            KS::SslExceptions::accept("127.0.0.1", server.port(),
                                      QSslCertificate::fromPath(m_kit.selfSigned.cert).first());
        KS::CQstHTTP http;
        QString text;
        QCOMPARE(http.checkReference(info(server, true), text), result);
        if (result < 0) {
            QVERIFY2(text.startsWith("Error n°6:\nThe server's certificate is not trusted: "),
                     qPrintable(text));
            // OpenSSL spells this message with or without the hyphen depending on its release, so
            // both forms are allowed.
            QVERIFY2(text.contains("self signed") || text.contains("self-signed"), qPrintable(text));
            // The handshake fails before any HTTP is sent, so neither the record nor the URL has
            // left the client.
            QCOMPARE(server.requestCount(), 0);
        }
        // The same certificate on another port is not accepted.
        if (accepted) {
            // An acceptance is tied to host, port and certificate together: the same certificate
            // and address on a second port must still be refused.
            StandInServer other(tlsOptions(m_kit.selfSigned));
            QVERIFY(other.start());
            QCOMPARE(http.checkReference(info(other, true), text), -1);
        }
    }

    void serverAuthentication_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<int>("result");
        // clang-format off
        QTest::newRow("given")     << "web"     << 1005;
        QTest::newRow("cancelled") << QString() << -1;
        // clang-format on
    }

    void serverAuthentication()
    {
        QFETCH(QString, user);
        QFETCH(int, result);
        StandInServer::Options o = webOptions();
        o.basicUser = "web";
        o.basicPassword = "pw";
        StandInServer server(o);
        QVERIFY(server.start());
        server.setFallback(CannedReply::text("OK\t1005"));
        QString label;
        QString progressLabel;
        auto answer = credentials(user, "pw", &label);
        // The progress window has to be read while the credentials dialog is open, since it is
        // gone once the call returns. The label is therefore captured first, and only then is the
        // dialog answered, which lets the request go on.
        ModalDriver driver([&](QWidget* w) {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (auto* progress = qobject_cast<KS::CDlgProgressDialog*>(top))
                    progressLabel = progress->labelText();
            }
            answer(w);
        });
        KS::CQstHTTP http(nullptr, "strSending");
        QString text;
        QCOMPARE(http.checkReference(info(server, true), text), result);
        // One dialog and one challenge: correct credentials are not asked for again, and a
        // cancelled dialog does not start another round.
        QCOMPARE(driver.seen, 1);
        QCOMPARE(label, QString("The server at KS requires a username and password."));
        QCOMPARE(progressLabel, QString("Sending..."));
        if (result < 0)
            QVERIFY2(text.startsWith("Error n°204:\n"), qPrintable(text));
        QCOMPARE(server.challengeCount(), 1);
        // The progress window must be destroyed, not merely hidden, however the request ended; a
        // hidden one would still be listed among the top-level widgets.
        for (QWidget* top : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<KS::CDlgProgressDialog*>(top));
    }

    void proxyAuthentication_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<int>("result");
        // clang-format off
        QTest::newRow("given")     << "px"      << 1006;
        QTest::newRow("cancelled") << QString() << -1;
        // clang-format on
    }

    void proxyAuthentication()
    {
        QFETCH(QString, user);
        QFETCH(int, result);
        KSTest::ForwardProxy::Options po;
        po.basicUser = "px";
        po.basicPassword = "ppw";
        KSTest::ForwardProxy proxy(po);
        QVERIFY(proxy.start());
        StandInServer server(webOptions());
        QVERIFY(server.start());
        server.setFallback(CannedReply::text("OK\t1006"));
        KS::appSettings().setValue("ProxyMode", 2);
        KS::appSettings().setValue("ProxyServer", "127.0.0.1");
        KS::appSettings().setValue("ProxyPort", QString::number(proxy.port()));
        QString label;
        ModalDriver driver(credentials(user, "ppw", &label));
        KS::CQstHTTP http;
        QString text;
        // Written as a plain condition so that a failure prints the transport's own error text,
        // which says more than two differing numbers.
        QVERIFY2(http.checkReference(info(server, true), text) == result, qPrintable(text));
        QCOMPARE(driver.seen, 1);
        QCOMPARE(label, QString("The server at KS requires a username and password."));
        // The first attempt goes out without credentials and is refused with 407; that refusal is
        // what opens the dialog. The server behind the proxy sees a request only once the
        // credentials were given.
        QCOMPARE(proxy.log().first().status, 407);
        QCOMPARE(server.requestCount(), result > 0 ? 1 : 0);
        if (result > 0)
            QCOMPARE(proxy.log().last().authUser, QString("px"));
    }

    void destroyingATransportKeepsAnothersConnections()
    {
        StandInServer::Options o = webOptions();
        o.basicUser = "web";
        o.basicPassword = "pw";
        StandInServer server(o);
        QVERIFY(server.start());
        server.setFallback(CannedReply::text("OK\t1007"));
        QString label;
        ModalDriver driver(credentials("web", "pw", &label));
        KS::CQstHTTP kept;
        // The second transport is created and destroyed while the first is alive. Both use the one
        // shared manager, so a destructor that released it would leave the first without its
        // connections and its way of asking for credentials.
        delete new KS::CQstHTTP;
        QString text;
        QCOMPARE(kept.checkReference(info(server, true), text), 1007);
        QCOMPARE(driver.seen, 1);
    }

    void readTimeoutEndsARequest()
    {
        KS::appSettings().setValue("ReadTimeout", 300);
        StandInServer server(webOptions());
        QVERIFY(server.start());
        server.setFallback(CannedReply::hang());
        KS::CQstHTTP http;
        QString text;
        // The server takes the request and never answers. The limit of 300 ms appears as 0.3 s in
        // the message, so the text shows that the setting was used.
        QCOMPARE(http.checkReference(info(server, true), text), -1);
        QCOMPARE(
            text,
            QString("Error n°5:\nTime-out: the server sent nothing for 0.3 s, the request was stopped."));
    }

    void progressWindow()
    {
        KS::CDlgProgressDialog dialog(nullptr, "Busy");
        QCOMPARE(dialog.labelText(), QString("Busy"));
        QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
        // Follows the shape of QNetworkReply's progress signal, bytes received and then the total:
        // 5 of 10 sets both the value and the maximum.
        dialog.networkReplyProgress(5, 10);
        QCOMPARE(dialog.maximum(), 10);
        QCOMPARE(dialog.value(), 5);
        dialog.networkReplyProgress(10, 10);
        dialog.show();
        QVERIFY(dialog.isVisible()); // reaching the total does not close it: the reply may not be over
        QSignalSpy canceled(&dialog, &QProgressDialog::canceled);
        dialog.reject();
        // Rejecting has to emit canceled exactly once, since that signal is how closing the window
        // can stop the request; a second one would report the same cancellation twice.
        QCOMPARE(canceled.size(), 1);
        QVERIFY(!dialog.isVisible());
    }

    // A server that reads the post and closes without a word: the post is not
    // repeated, and the respondent learns that its fate is unknown.
    void postsClosedWithoutReplyAreNotRepeated_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<bool>("newMode");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("error");
        // Only operations that deliver something warn that the server may have it already. A
        // reference check changes nothing the respondent sent and uses the shorter text.
        const QString unknown = "The connection closed before the server replied: the server may or may not "
                                "have received the answers.";
        const QString closed = "The connection closed before the server replied.";
        // clang-format off
        QTest::newRow("answers")             << "sendAnswer"     << true  << -1 << unknown;
        QTest::newRow("validation")          << "sendValidation" << true  << -1 << unknown;
        // 99 is a marker and not a real result: the old mode returns a positive network code here,
        // and the test only asks that it is not the 3000 of success.
        QTest::newRow("answers, old mode")   << "sendAnswer"     << false << 99 << unknown;
        QTest::newRow("reference")           << "checkReference" << true  << -1 << closed;
        // clang-format on
    }

    void postsClosedWithoutReplyAreNotRepeated()
    {
        QFETCH(QString, op);
        QFETCH(bool, newMode);
        QFETCH(int, result);
        QFETCH(QString, error);
        StandInServer server(webOptions());
        QVERIFY(server.start());
        server.setFallback(CannedReply::close());
        // The new mode meets the fallback and the old mode its own page, so both are set to close
        // and one body serves every row.
        server.scriptPage("pubanswer", {CannedReply::close()});
        KS::CQstHTTP http;
        QString text;
        const int r = run(http, op, info(server, newMode), m_file, text);
        QCOMPARE(server.requestCount(), 1);
        if (result == 99)
            QVERIFY(r > 0 && r != 3000); // the old mode returns the network code
        else
            QCOMPARE(r, result);
        QVERIFY2(text.endsWith("\n" + error), qPrintable(text));
        // The answers must still be on disk after a failed send, as the respondent cannot know
        // whether they arrived.
        QVERIFY(QFile::exists(m_file));
    }

    // The reply cap, lowered through the settings: counted as bytes arrive,
    // checked against a declared length before any body is read.
    void repliesBeyondTheCap_data()
    {
        QTest::addColumn<bool>("newMode");
        QTest::addColumn<CannedReply>("reply");
        // clang-format off
        QTest::newRow("endless chunks")            << true  << CannedReply::endless(256 * 1024 * 1024);
        // Announces 10000000 bytes against a cap of 65536, so the length alone is enough to refuse
        // it.
        QTest::newRow("declared length")           << true  << CannedReply::declared(10 * 1000 * 1000, "OK\t");
        QTest::newRow("unsized")                   << true  << CannedReply::unsized("OK\t" + QByteArray(300 * 1024, 'x'));
        // Three bytes of "OK" and tab plus 65534 make 65537, one above the cap.
        // aReplyAtTheCapIsRead holds the other side of this limit.
        QTest::newRow("sized, one byte too many")  << true  << CannedReply::text("OK\t" + QByteArray(65534, 'x'));
        QTest::newRow("old mode, endless chunks")  << false << CannedReply::endless(256 * 1024 * 1024);
        // clang-format on
    }

    void repliesBeyondTheCap()
    {
        QFETCH(bool, newMode);
        QFETCH(CannedReply, reply);
        KS::appSettings().setValue("MaxReplyBytes", 65536);
        // Longer than the 15 s allowed below, so a request ended by the read time-out fails the
        // clock check and cannot pass for one ended by the cap.
        KS::appSettings().setValue("ReadTimeout", 20000);
        StandInServer server(webOptions());
        QVERIFY(server.start());
        server.setFallback(reply);
        server.scriptPage("pubanswer", {reply});
        KS::CQstHTTP http;
        QString text;
        QElapsedTimer clock;
        clock.start();
        QVERIFY(http.sendAnswer(info(server, newMode), m_file, text) != 3000);
        QCOMPARE(text, QString("The server's reply is larger than 65536 bytes: it was not read."));
        QVERIFY2(clock.elapsed() < 15000, "the cap, not the time-out, ended the request");
        // The client stopped reading: the server could not push much past what the sockets hold.
        QVERIFY2(server.bytesSent() < 48 * 1024 * 1024, qPrintable(QString::number(server.bytesSent())));
    }

    // A compressed reply is never inflated behind the cap's back: only the bytes
    // as they are were asked for, and an encoded reply is refused as it comes.
    // The bomb's 256 KB inflate to 256 MB, which the transport once inflated whole.
    void compressedRepliesAreRefused_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<bool>("newMode");
        QTest::addColumn<QString>("page");
        // clang-format off
        QTest::newRow("record")             << "sendAnswer"     << true  << "";
        QTest::newRow("file post")          << "sendAnswer"     << false << "pubanswer";
        QTest::newRow("reference page")     << "checkReference" << false << "pubref";
        // clang-format on
    }
    void compressedRepliesAreRefused()
    {
        QFETCH(QString, op);
        QFETCH(bool, newMode);
        QFETCH(QString, page);
        constexpr qint64 kCap = 4 * 1024 * 1024;
        // Built by the first row that needs it and kept for the others, since compressing 256 MB
        // for every row would be slow.
        if (m_bomb.isEmpty())
            m_bomb = KSTest::gzipBomb("OK\t", 256LL * 1024 * 1024);
        KS::appSettings().setValue("MaxReplyBytes", kCap);
        KS::appSettings().setValue("ReadTimeout", 20000);
        StandInServer server(webOptions());
        QVERIFY(server.start());
        if (newMode)
            server.setFallback(CannedReply::encoded("gzip", m_bomb));
        else
            server.scriptPage(page, {CannedReply::encoded("gzip", m_bomb)});
        KS::CQstHTTP http;
        QString text;
        // Started before the request so that its growth covers the whole exchange. Where the
        // platform gives no measure, only the memory check is left out.
        KSTest::MemoryPeak memory;
        const bool measured = memory.start();
        QElapsedTimer clock;
        clock.start();
        QVERIFY(run(http, op, info(server, newMode), m_file, text) != 3000);
        QVERIFY2(clock.elapsed() < 15000, "the reply itself, not a time-out, ended the request");
        // The limit is 2 x 4 + 24 = 32 MB. The bomb itself fits well under the cap of 4 MB, so it
        // is the encoding and not the size that ends the request, while inflating it would add 256
        // MB.
        if (measured)
            QVERIFY2(memory.growth() < 2 * kCap + 24 * 1024 * 1024,
                     qPrintable(QString("grew by %1 bytes").arg(memory.growth())));
        QCOMPARE(text, QString("Invalid response from server"));
    }

    // An endless record reply is refused at the cap and costs about what it
    // sent: its bytes become text only once a reply is whole.
    void endlessRecordReplyCostsWhatItSent()
    {
        // 64 x 1024 x 1024 is the 67108864 quoted in the expected message; the server offers four
        // times as much, so the reply cannot end before the cap is reached.
        constexpr qint64 kCap = 64 * 1024 * 1024;
        KS::appSettings().setValue("MaxReplyBytes", kCap);
        KS::appSettings().setValue("ReadTimeout", 60000);
        StandInServer server(webOptions());
        QVERIFY(server.start());
        server.setFallback(CannedReply::endless(4 * kCap));
        KSTest::MemoryPeak memory;
        const bool measured = memory.start();
        {
            KS::CQstHTTP http;
            const KS::CommandResponse response =
                http.postCommandQuiet(info(server, true), QStringLiteral("4\trepo\t1\t2"));
            QCOMPARE(response.status, KS::ResponseStatus::ERR);
            QCOMPARE(response.text,
                     QStringLiteral("The server's reply is larger than 67108864 bytes: it was not read."));
        }
        // Skips only after the status and text were checked, so those are still verified on
        // platforms without a memory measure.
        if (!measured)
            QSKIP("no measure of the process's memory here");
        // Its bytes, Qt's read-ahead and the stand-in's queue: a text of what
        // arrived would be twice the cap alone.
        QVERIFY2(memory.growth() < kCap + kCap / 2,
                 qPrintable(QString("grew by %1 bytes").arg(memory.growth())));
    }

    // A large record reply is held once, as its text: never as bytes and text
    // at once, nor copied when its status is cut off.
    void largeRecordReplyIsHeldOnce()
    {
        // No cap is set here, so the default one has to let 16 MB through. The bound at the end is
        // 2 x 16 + 16 = 48 MB, which is what 16 MB of bytes and their 32 MB of UTF-16 text would
        // reach if held together.
        constexpr qint64 kReply = 16 * 1024 * 1024;
        KS::appSettings().setValue("ReadTimeout", 60000);
        StandInServer server(webOptions());
        QVERIFY(server.start());
        server.setFallback(CannedReply::endless(kReply));
        KSTest::MemoryPeak memory;
        const bool measured = memory.start();
        {
            KS::CQstHTTP http;
            const KS::CommandResponse response =
                http.postCommandQuiet(info(server, true), QStringLiteral("4\trepo\t1\t2"));
            QCOMPARE(response.status, KS::ResponseStatus::OK);
            // The status word and its tab take three bytes, so 16777216 bytes leave 16777213
            // characters. The check of the last two shows that cutting the front off lost nothing
            // at the end.
            QCOMPARE(response.text.size(), int(kReply - 3));
            QCOMPARE(response.text.right(2), QStringLiteral("xx"));
        }
        if (!measured)
            QSKIP("no measure of the process's memory here");
        // The resident size also holds the in-process stand-in's send buffers, which
        // a busy machine lets grow: only the sanitizer build's allocation count tells
        // this road's bytes apart.
        if (!KSTest::MemoryPeak::countsAllocations())
            QSKIP("the resident size cannot tell the reply from the stand-in's buffers");
        // Its text is twice its bytes, and the bytes go back as they become text.
        QVERIFY2(memory.growth() < 2 * kReply + 16 * 1024 * 1024,
                 qPrintable(QString("grew by %1 bytes").arg(memory.growth())));
    }

    // While the program is busy elsewhere, the network layers stop reading an
    // endless reply after a bounded read-ahead instead of holding all it sends.
    void busyReaderHoldsOnlyTheReadAhead()
    {
        KS::appSettings().setValue("MaxReplyBytes", 64 * 1024 * 1024);
        KS::appSettings().setValue("ReadTimeout", 20000);
        StandInServer server(webOptions());
        QVERIFY(server.start());
        server.setFallback(CannedReply::endless(1024LL * 1024 * 1024));
        // The transport reads ahead 1 MiB.
        const qint64 kBound = KSTest::unreadStreamBound(1024 * 1024);
        // Stays -1 until the hold has taken place; the final check needs this to tell "nothing
        // buffered" from "never measured".
        qint64 buffered = -1;
        // Once the reply is flowing, the thread stays away from its event loop
        // for a while: what the server sends meanwhile is what the client buffers
        // (kernel buffers included). Without the read-ahead, Qt's thread would
        // read on to the end of the hold.
        const auto holdTheThread = [&] {
            const qint64 before = server.bytesSent();
            // Three ways out: nothing new was sent for a second, so reading has stopped; more than
            // the bound was sent, so the test has already failed; or five seconds passed. The
            // first is the expected end.
            QDeadlineTimer busy(5000);
            QElapsedTimer steady;
            steady.start();
            qint64 seen = before;
            while (!busy.hasExpired() && steady.elapsed() < 1000 && server.bytesSent() - before <= kBound) {
                // Any progress restarts the one-second wait, so a short pause on a busy machine is
                // not taken for the end of the read-ahead.
                if (server.bytesSent() != seen) {
                    seen = server.bytesSent();
                    steady.restart();
                }
                // Gives way to the threads that send and receive without running this thread's
                // events; processing events here would let the transport read and spoil the
                // measure.
                QThread::yieldCurrentThread();
            }
            buffered = server.bytesSent() - before;
        };
        // sendAnswer blocks until the request ends, so the test can act only from timers and
        // signals that run in the event loop inside it. The timer looks for the reply among the
        // children of the shared manager and stops once it has found one.
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            const auto replies = KS::sharedNetworkAccessManager()->findChildren<QNetworkReply*>();
            if (replies.isEmpty())
                return;
            poll.stop();
            connect(replies.first(), &QNetworkReply::downloadProgress, this, [&](qint64 received, qint64) {
                // Waits for 2 MB so that the connection is in full flow, and holds once only:
                // later signals find the count already set.
                if (buffered < 0 && received > 2 * 1024 * 1024)
                    holdTheThread();
            });
        });
        poll.start(5);
        KS::CQstHTTP http;
        QString text;
        QVERIFY(http.sendAnswer(info(server, true), m_file, text) != 3000);
        // Once released, the transport reads on and the cap of 64 MB ends the request, which shows
        // that the hold did not break the reply.
        QCOMPARE(text, QString("The server's reply is larger than 67108864 bytes: it was not read."));
        QVERIFY2(buffered >= 0 && buffered <= kBound, qPrintable(QString("%1 bytes buffered").arg(buffered)));
    }

    void aReplyAtTheCapIsRead()
    {
        KS::appSettings().setValue("MaxReplyBytes", 65536);
        StandInServer server(webOptions());
        QVERIFY(server.start());
        // 3 + 65533 = 65536 bytes, exactly the cap: the limit is the largest size still accepted.
        server.setFallback(CannedReply::text("OK\t" + QByteArray(65533, 'x')));
        KS::CQstHTTP http;
        QString text;
        QCOMPARE(http.sendAnswer(info(server, true), m_file, text), 3000);
    }

    // A reply that drips one byte at a time never outlives the request's deadline.
    void dripEndsAtTheDeadline()
    {
        // The read time-out concerns silence, and a dripping server is never silent for 5 s. Only
        // the deadline of 400 ms for the whole request can stop this one, and the message names it
        // as 0.4 s.
        KS::appSettings().setValue("ReadTimeout", 5000);
        KS::appSettings().setValue("RequestDeadline", 400);
        StandInServer server(webOptions());
        QVERIFY(server.start());
        server.setFallback(CannedReply::drip(20, 2000));
        KS::CQstHTTP http(nullptr, "strSending");
        QString text;
        QCOMPARE(http.checkReference(info(server, true), text), -1);
        QCOMPARE(text,
                 QString("Error n°5:\nTime-out: the request did not end within 0.4 s, it was stopped."));
    }

    void progressWindowCancels_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel button") << "button";
        QTest::newRow("window closed") << "close";
        QTest::newRow("Escape") << "escape";
    }

    void progressWindowCancels()
    {
        QFETCH(QString, how);
        KS::appSettings().setValue("ReadTimeout", 20000);
        StandInServer server(webOptions());
        QVERIFY(server.start());
        server.setFallback(CannedReply::drip(20, 2000));
        QString buttonText;
        QTimer poll;
        // checkReference does not return while the reply drips, so the window has to be worked
        // from a timer running in its event loop. The visibility test waits until the window is
        // really on screen.
        connect(&poll, &QTimer::timeout, this, [&] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* progress = qobject_cast<KS::CDlgProgressDialog*>(top);
                if (!progress || !progress->isVisible())
                    continue;
                // Stopped before acting, so that no later tick can press the button or close the
                // window a second time and overwrite what was seen.
                poll.stop();
                if (how == "button") {
                    auto* button = progress->findChild<QPushButton*>();
                    QVERIFY(button);
                    buttonText = button->text();
                    button->click();
                } else if (how == "close") {
                    progress->close();
                } else {
                    QTest::keyClick(progress, Qt::Key_Escape);
                }
                // Leaves the loop at once: cancelling may destroy windows that the list being
                // walked still points to.
                return;
            }
        });
        poll.start(20);
        KS::CQstHTTP http(nullptr, "strSending");
        QString text;
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(http.checkReference(info(server, true), text), -1);
        // Below the 20 s read time-out, so a request that merely ran into that limit would not
        // pass as cancelled.
        QVERIFY(clock.elapsed() < 15000);
        QCOMPARE(text, QString("Error n°5:\nThe request was cancelled."));
        if (how == "button")
            QCOMPARE(buttonText, QString("Cancel"));
    }

    // Failures say what happened, never the request URL with its digest.
    void serverErrorsNameTheStatus_data()
    {
        QTest::addColumn<bool>("newMode");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("error");
        // clang-format off
        QTest::newRow("500")           << true  << 500 << -1  << "Error n°401:\nServer error 500 (Internal Server Error).";
        QTest::newRow("404")           << true  << 404 << -1  << "Error n°203:\nServer error 404 (Not Found).";
        QTest::newRow("500, old mode") << false << 500 << 401 << "Error n°401:\nServer error 500 (Internal Server Error).";
        // clang-format on
    }

    void serverErrorsNameTheStatus()
    {
        QFETCH(bool, newMode);
        QFETCH(int, status);
        QFETCH(int, result);
        QFETCH(QString, error);
        StandInServer server(webOptions());
        QVERIFY(server.start());
        server.setFallback(CannedReply::status(status, "ERR"));
        server.scriptPage("pubanswer", {CannedReply::status(status, "ERR")});
        KS::CQstHTTP http;
        QString text;
        QCOMPARE(http.sendAnswer(info(server, newMode), m_file, text), result);
        // Compares the whole text and not just a prefix, so any trace of the URL, or of the "ERR"
        // in the reply's body, would fail the row.
        QCOMPARE(text, error);
    }

    // Forgetting the accepted certificates holds at once, even for a server
    // already reached in this run.
    void clearedAcceptanceHoldsForAServerAlreadyUsed()
    {
        StandInServer server(tlsOptions(m_kit.selfSigned));
        QVERIFY(server.start());
        server.setFallback(CannedReply::text("OK\t1003"));
        KS::SslExceptions::accept("127.0.0.1", server.port(),
                                  QSslCertificate::fromPath(m_kit.selfSigned.cert).first());
        KS::CQstHTTP http;
        QString text;
        QCOMPARE(http.checkReference(info(server, true), text), 1003);
        KS::SslExceptions::clear();
        // Asks again through the same transport, which may still hold an open connection or a TLS
        // session from the first call. Reusing either would skip the certificate check, so the
        // request count must stay at 1.
        QCOMPARE(http.checkReference(info(server, true), text), -1);
        QVERIFY2(text.contains("self signed") || text.contains("self-signed"), qPrintable(text));
        QCOMPARE(server.requestCount(), 1);
    }

private:
    StandInServer::Options webOptions() const
    {
        StandInServer::Options o;
        o.alias = "inst";
        o.path = "/ks";
        return o;
    }

    StandInServer::Options tlsOptions(const KSTest::CertificateKit::Pair& pair) const
    {
        StandInServer::Options o = webOptions();
        o.tls = true;
        o.certFile = pair.cert;
        o.keyFile = pair.key;
        return o;
    }

    // Adds the test CA to a copy of the saved configuration and makes that the process default,
    // which cleanup() takes back after the test.
    void trustTestCa()
    {
        QSslConfiguration conf = m_defaultSsl;
        conf.addCaCertificates(QSslCertificate::fromPath(m_kit.caCert));
        QSslConfiguration::setDefaultConfiguration(conf);
    }

    // The repository and both ids are the values written into the documents at the top, the
    // expected records and the URL token; changing one here means changing them there. The alias
    // comes from the server's options so that the two sides agree.
    KS::CKSServerSentQstInfo info(const StandInServer& server, bool newMode) const
    {
        KS::CKSServerSentQstInfo i;
        i.urlPublication = server.url();
        i.instanceName = server.options().alias;
        i.repo = "R1";
        i.csntId = 26;
        i.qsntId = 1000;
        i.newWebMode = newMode;
        return i;
    }

    std::unique_ptr<KSTest::ProtocolEnv> m_env;
    // Holds the answer file and the generated certificates, and is removed with the test object.
    QTemporaryDir m_dir;
    QString m_file;
    QByteArray m_bomb;
    KSTest::CertificateKit m_kit;
    QSslConfiguration m_defaultSsl;
};

QTEST_MAIN(TestQstHttp)
#include "tst_qst_http.moc"
