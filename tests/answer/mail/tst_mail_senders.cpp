/*
 * Checks how the SMTP sender stores and reloads its settings, how it reads a provider's
 * configuration line, and how the sending routines behave against a live server. A mail travels
 * from the stored settings through the factory to a sender, which must connect, log in and send in
 * that order. When the login is refused, the routine asks for the password in a modal prompt,
 * which a timer-driven helper answers. The application settings are shared by the tests and
 * cleared before each one, while the server and its received messages last for the whole run.
 */
#include "answer/mail/mail_smtp_answer.h"
#include "answer/mail/smtp_client.h"
#include "answer/transport/mail_sending.h"
#include "core/crypto/cipher_keys.h"
#include "core/localization/localization.h"
#include "core/log/logger.h"
#include "core/settings/settings.h"
#include "support/protocol_env.h"
#include "support/smtp_sink.h"

#include <QApplication>
#include <QInputDialog>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {
// Both the login and the password hold accented letters, and the password a space, so a wrong text
// encoding on the way to the server would make the login fail.
const QString kUser = QStringLiteral("ué");
const QString kPassword = QStringLiteral("right pâss");

// Answers the password prompts in turn: a text is typed and accepted, a null
// text cancels. Counts the prompts it saw.
class PromptDriver : public QObject
{
public:
    // The routine under test blocks inside the prompt's own event loop, so the answers have to
    // come from a timer that keeps firing there. Every 20 ms it looks for an active modal input
    // dialog. The driver must therefore exist before the send starts.
    explicit PromptDriver(QStringList answers) : m_answers(std::move(answers))
    {
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            // A dialog already answered may still be active at the next tick and must not use up a
            // second answer. m_last is a QPointer, which becomes null when the dialog is deleted,
            // so a new dialog at the same address is not taken for the old one.
            if (!dialog || dialog == m_last)
                return;
            m_last = dialog;
            ++prompts;
            labels << dialog->labelText();
            echoPassword = echoPassword && dialog->textEchoMode() == QLineEdit::Password;
            // With no answers left the text is null, which cancels the prompt. An unexpected extra
            // prompt thus shows up in the count instead of hanging the test.
            const QString answer = m_answers.isEmpty() ? QString() : m_answers.takeFirst();
            if (answer.isNull()) {
                dialog->reject();
            } else {
                dialog->setTextValue(answer);
                dialog->accept();
            }
        });
        m_timer.start();
    }

    int prompts = 0;
    QStringList labels;
    // Starts true and can only turn false, so it still holds true when no prompt appeared.
    bool echoPassword = true;

private:
    QStringList m_answers;
    QTimer m_timer;
    QPointer<QInputDialog> m_last;
};

KS::MailContent mailTo(const QString& to)
{
    KS::MailContent mail;
    mail.senderAddress = "s@x.org";
    // This name must not reach the message: configuredSender() finds the encoded word for
    // "Korvane" in the From line instead.
    mail.senderName = "ignored";
    mail.to << to;
    mail.subject = "Korvane Answer Environment R Report 1,2";
    mail.body = "Answers attached.";
    return mail;
}

// Reverses the bytes inside each full group of four: 1 2 3 4 5 6 7 8 becomes 4 3 2 1 8 7 6 5. A
// tail shorter than four bytes stays as it is. Applying it twice gives the input back.
QByteArray swapWords(const QByteArray& data)
{
    QByteArray out = data;
    for (int i = 0; i + 4 <= out.size(); i += 4)
        std::reverse(out.begin() + i, out.begin() + i + 4);
    return out;
}

// The older stored form of a mail password, made by the openssl command.
QString legacyPassword(const QByteArray& eightBytes)
{
    // With -nopad the input must be a whole number of 8-byte Blowfish blocks. OpenSSL 3 keeps
    // Blowfish in its legacy provider, and naming that one turns off the automatic loading of the
    // default provider, so both are listed.
    QProcess p;
    p.start("openssl", {"enc", "-bf-ecb", "-nopad", "-K", QString::fromLatin1(KS::mailCipherKey().toHex()),
                        "-provider", "legacy", "-provider", "default"});
    p.waitForStarted(10000);
    p.write(swapWords(eightBytes));
    // openssl reads until the end of its input; without closing the channel it would wait for more
    // and the wait below would run out.
    p.closeWriteChannel();
    p.waitForFinished(30000);
    // If the command cannot be run, the output and so the result are empty, which the caller
    // checks before using it.
    return QString::fromLatin1(swapWords(p.readAllStandardOutput()).toBase64());
}
} // namespace

// The SMTP sender with its settings, the factory and the sending routines
// (password prompt included) against a real SMTP server.
class TestMailSenders : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_env = std::make_unique<KSTest::ProtocolEnv>();
        KS::CLocalization::instance().setLanguageExact("en");
        KSTest::SmtpSink::Options o;
        o.user = kUser;
        o.password = kPassword;
        QString error;
        QVERIFY2(m_sink.start(o, &error), qPrintable(error));
    }

    void init() { KS::appSettings().clear(); }

    void settingsRoundTrip()
    {
        // The empty argument is the log path, as the tests here write no log unless they look at
        // it.
        CMailSMTPAnswer saved{QString()};
        saved.setHost("mail.example");
        saved.setPort(2525);
        saved.setSecurityMode(2);
        saved.setLogin("who");
        saved.setPassword("sécret");
        saved.setTimeout(30);
        // A value under the older key is planted first, so that saving has something to remove.
        KS::appSettings().setValue("SMTP Password", "old form");
        saved.saveSettings();
        QSettings& s = KS::appSettings();
        QVERIFY(!s.contains("SMTP Password"));
        // The stored bytes must not contain the password in clear; the check after it rules out
        // passing merely because nothing was stored.
        QVERIFY(!s.value("SMTP Pwd").toByteArray().contains("sécret"));
        QVERIFY(!s.value("SMTP Pwd").toByteArray().isEmpty());

        CMailSMTPAnswer loaded{QString()};
        QVERIFY(loaded.loadSettings());
        QCOMPARE(loaded.host(), QString("mail.example"));
        QCOMPARE(loaded.port(), quint16(2525));
        QCOMPARE(loaded.securityMode(), 2);
        QCOMPARE(loaded.loginName(), QString("who"));
        QCOMPARE(loaded.password(), QString("sécret"));
        QCOMPARE(loaded.timeout(), 30);
    }

    // An empty port or a timeout of -1 means that the key is not written at all. A missing or
    // non-numeric port loads as 25. A stored timeout of 2 loads as 5, while 9 stays 9.
    void loadedValues_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("timeout");
        QTest::addColumn<quint16>("loadedPort");
        QTest::addColumn<int>("loadedTimeout");
        // clang-format off
        QTest::newRow("missing")    << ""     << -1 << quint16(25)  << 5;
        QTest::newRow("not number")<< "abc"  << 2  << quint16(25)  << 5;
        QTest::newRow("given")      << "465"  << 9  << quint16(465) << 9;
        // clang-format on
    }

    void loadedValues()
    {
        QFETCH(QString, port);
        QFETCH(int, timeout);
        QFETCH(quint16, loadedPort);
        QFETCH(int, loadedTimeout);
        QSettings& s = KS::appSettings();
        // Loading fails when the server name is empty, so one is needed even though it is not what
        // is tested.
        s.setValue("SMTP Server", "h");
        if (!port.isEmpty())
            s.setValue("SMTP Port", port);
        if (timeout >= 0)
            s.setValue("SMTP Timeout", timeout);
        CMailSMTPAnswer sender{QString()};
        QVERIFY(sender.loadSettings());
        QCOMPARE(sender.port(), loadedPort);
        QCOMPARE(sender.timeout(), loadedTimeout);
        QCOMPARE(sender.securityMode(), 0);
    }

    void olderPasswordIsReadThenReplaced()
    {
        // One full cipher block: four letters, three zero bytes and a final 4. The explicit size
        // is needed because the text would otherwise end at the first zero. Loading must return
        // just the four letters.
        const QString legacy = legacyPassword(QByteArray("abcd\0\0\0\x04", 8));
        QVERIFY(!legacy.isEmpty());
        QSettings& s = KS::appSettings();
        s.setValue("SMTP Server", "h");
        s.setValue("SMTP Password", legacy);
        CMailSMTPAnswer sender{QString()};
        QVERIFY(sender.loadSettings());
        QCOMPARE(sender.password(), QString("abcd"));
        // Saving moves the password to the new key and drops the old one, so the second load can
        // only have read the new form.
        sender.saveSettings();
        QVERIFY(!s.contains("SMTP Password"));
        CMailSMTPAnswer again{QString()};
        QVERIFY(again.loadSettings());
        QCOMPARE(again.password(), QString("abcd"));
    }

    // Fields are separated by semicolons: the host comes first, the third is the address returned,
    // the fourth the login, the fifth the security mode and the sixth the port. Without a usable
    // port, modes 0 and 3 give 25 and mode 1 gives 465, while the unknown mode 7 is kept with port
    // 0. Fewer than four fields change nothing and return an empty text.
    void providerConfig_data()
    {
        QTest::addColumn<QString>("config");
        QTest::addColumn<QString>("returned");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("mode");
        QTest::addColumn<quint16>("port");
        // clang-format off
        QTest::newRow("four fields")      << "smtp.a;x@a;y@a;l@a"            << "y@a" << "smtp.a" << 0 << quint16(25);
        QTest::newRow("five, mode 1")     << "smtp.a;x@a;y@a;l@a;1"          << "y@a" << "smtp.a" << 1 << quint16(465);
        QTest::newRow("six, 2 and 2525")  << "smtp.a;x@a;y@a;l@a;2;2525"     << "y@a" << "smtp.a" << 2 << quint16(2525);
        QTest::newRow("six, mode 3")      << "smtp.a;x@a;y@a;l@a;3;"         << "y@a" << "smtp.a" << 3 << quint16(25);
        QTest::newRow("mode not number")  << "smtp.a;x@a;y@a;l@a;z;0"        << "y@a" << "smtp.a" << 0 << quint16(25);
        QTest::newRow("mode 7, no port")  << "smtp.a;x@a;y@a;l@a;7"          << "y@a" << "smtp.a" << 7 << quint16(0);
        QTest::newRow("three fields")     << "smtp.a;x@a;y@a"                << ""    << "kept"   << 1 << quint16(99);
        // clang-format on
    }

    void providerConfig()
    {
        QFETCH(QString, config);
        QFETCH(QString, returned);
        QFETCH(QString, host);
        QFETCH(int, mode);
        QFETCH(quint16, port);
        CMailSMTPAnswer sender{QString()};
        // The host "kept" and port 99 match no parsed result, so the three-field row can show that
        // the sender was left untouched.
        sender.setHost("kept");
        sender.setSecurityMode(1);
        sender.setPort(99);
        KS::MailAccount account{"A", "x@a", config, 0};
        QCOMPARE(sender.parseProviderConfig(account), returned);
        QCOMPARE(sender.host(), host);
        QCOMPARE(sender.securityMode(), mode);
        QCOMPARE(sender.port(), port);
    }

    // Type 0 is a real sender, and both a missing value and the text "smtp" convert to 0 with
    // toInt(). These rows make sure that a failed conversion is not mistaken for SMTP.
    void factory_data()
    {
        QTest::addColumn<QVariant>("type");
        QTest::addColumn<bool>("made");
        // clang-format off
        QTest::newRow("absent")   << QVariant()          << false;
        QTest::newRow("-1")       << QVariant(-1)        << false;
        QTest::newRow("0 SMTP")   << QVariant(0)         << true;
        QTest::newRow("6")        << QVariant(6)         << false;
        QTest::newRow("text")     << QVariant("smtp")    << false;
        // clang-format on
    }

    void factory()
    {
        QFETCH(QVariant, type);
        QFETCH(bool, made);
        // An invalid variant stands for the absent key, so nothing is written for it.
        if (type.isValid())
            KS::appSettings().setValue("Message Type", type);
        const std::unique_ptr<KS::IMail> sender = KS::mailFactory()->createConfiguredMail();
        QCOMPARE(bool(sender), made);
        if (sender) {
            QCOMPARE(sender->type(), 0);
            QCOMPARE(sender->name(), QString("SMTP"));
            QVERIFY(sender->requiresLogin());
            QCOMPARE(sender->logPath(), KS::logFilePath());
        }
    }

    void senderSteps()
    {
        CMailSMTPAnswer sender(KS::logFilePath());
        // A new sender has port 0, not the 25 that loadSettings() falls back to, so connecting is
        // refused and the reason goes to the log read below.
        QVERIFY(!sender.connect()); // no host, no port
        // Logging in without a connection gives 3; a successful login gives 0.
        QCOMPARE(sender.login(), 3);
        QVERIFY(!sender.send(mailTo("a@x.org")));
        QFile log(KS::logFilePath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(log.readAll()).contains("Invalid params host= port=0"));

        sender.setHost("127.0.0.1");
        sender.setPort(m_sink.port());
        // The setter takes the 2 seconds as they are, giving 2000 ms for connecting. The raise to
        // 5 seen in loadedValues() happens only on loading.
        sender.setTimeout(2);
        QVERIFY(sender.connect());
        QCOMPARE(sender.client()->getConnectionTimeout(), 2000);
        QCOMPARE(sender.client()->getResponseTimeout(), 8000);
        QCOMPARE(sender.client()->getSendMessageTimeout(), 60000);
        // An open connection is not enough: send() refuses until login() has succeeded, even when
        // there is no login name to check.
        QVERIFY(!sender.send(mailTo("a@x.org"))); // not logged in
        QCOMPARE(sender.login(), 0);              // empty login: no AUTH at all
        QVERIFY(sender.send(mailTo("a@x.org")));
        sender.disconnect();
        // Disconnecting drops the client object, so a pointer taken from client() earlier must not
        // be used after this.
        QVERIFY(!sender.client());
        QVERIFY(!sender.isConnected());
    }

    void autoModeNeedsStartTls()
    {
        // Mode 3 asks for STARTTLS like mode 2; this server offers none.
        CMailSMTPAnswer sender{QString()};
        sender.setHost("127.0.0.1");
        sender.setPort(m_sink.port());
        sender.setSecurityMode(3);
        QVERIFY(!sender.connect());
        // The client is still there after a failed connect, which lets the chosen connection type
        // be read.
        QCOMPARE(sender.client()->getConnectionType(), int(SmtpClient::StartTls));
    }

    // In the second row "old" is refused, then "still wrong", and the third try succeeds: two
    // prompts, and the right password is saved. Cancelling gives result 2 and leaves the stored
    // password as it was.
    void configuredSender_data()
    {
        QTest::addColumn<QString>("storedPassword");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("prompts");
        QTest::addColumn<QString>("savedPassword");
        // clang-format off
        QTest::newRow("stored right")         << kPassword << QStringList{}                        << 0 << 0 << kPassword;
        QTest::newRow("refused then right")   << "old"     << QStringList{"still wrong", kPassword} << 0 << 2 << kPassword;
        QTest::newRow("cancelled")            << "old"     << QStringList{QString()}                << 2 << 1 << "old";
        // clang-format on
    }

    void configuredSender()
    {
        QFETCH(QString, storedPassword);
        QFETCH(QStringList, answers);
        QFETCH(int, result);
        QFETCH(int, prompts);
        QFETCH(QString, savedPassword);
        storeSettings(m_sink.port(), storedPassword);
        const int before = m_sink.messages().size();

        PromptDriver driver(answers);
        QString error;
        QCOMPARE(KS::sendMailWithConfiguredSender(nullptr, mailTo("a@x.org"), error), result);
        // A cancelled prompt is reported by its result code alone, without an error text.
        QCOMPARE(error, QString());
        QCOMPARE(driver.prompts, prompts);
        QVERIFY(driver.echoPassword);
        // first() must not be called on an empty list, and the first row shows no prompt.
        if (prompts > 0)
            QCOMPARE(driver.labels.first(), QString("Password"));
        // An override cursor set during the send must be gone again after success and after a
        // cancelled prompt.
        QCOMPARE(QApplication::overrideCursor(), nullptr);

        // A fresh sender reads the password back, so the check covers what was really stored and
        // not what the sending object remembered.
        CMailSMTPAnswer reloaded{QString()};
        QVERIFY(reloaded.loadSettings());
        QCOMPARE(reloaded.password(), savedPassword);
        if (result == 0) {
            QVERIFY(m_sink.waitForMessages(before + 1));
            const auto got = m_sink.messages().last();
            QCOMPARE(got.login, kUser);
            QVERIFY(got.data.startsWith("From: =?utf-8?B?S29ydmFuZQ==?= <s@x.org>\r\n"));
        } else {
            QCOMPARE(m_sink.messages().size(), before);
        }
    }

    // Each row stops at a later stage: no sender is made, its settings do not load, or the
    // connection fails. All three return 1 with their own text.
    void routineFailures_data()
    {
        QTest::addColumn<QVariant>("type");
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("closedPort");
        QTest::addColumn<QString>("error");
        // clang-format off
        QTest::newRow("no sender type")   << QVariant(-1) << "127.0.0.1" << false << "No defined mail class !";
        QTest::newRow("no server")        << QVariant(0)  << ""          << false << "Unable to load the connection settings \"SMTP\"";
        QTest::newRow("nobody listening") << QVariant(0)  << "127.0.0.1" << true  << "Connection failed.";
        // clang-format on
    }

    void routineFailures()
    {
        QFETCH(QVariant, type);
        QFETCH(QString, server);
        QFETCH(bool, closedPort);
        QFETCH(QString, error);
        quint16 port = m_sink.port();
        if (closedPort) {
            // Listening on port 0 lets the system pick a free port. The probe closes it at the end
            // of this block, leaving a port number where nobody answers.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            port = probe.serverPort();
        }
        storeSettings(port, kPassword);
        // These two keys must be written after storeSettings(), which sets both to working values.
        KS::appSettings().setValue("Message Type", type);
        KS::appSettings().setValue("SMTP Server", server);
        QString text;
        QCOMPARE(KS::sendMailWithConfiguredSender(nullptr, mailTo("a@x.org"), text), 1);
        QCOMPARE(text, error);
    }

    void refusedRecipientFailsTheSend()
    {
        storeSettings(m_sink.port(), kPassword);
        QString text;
        QCOMPARE(KS::sendMailWithConfiguredSender(nullptr, mailTo("bad address"), text), 1);
        // Only the first line is fixed; the text after the line break is not compared, but is
        // printed when the check fails.
        QVERIFY2(text.startsWith("Send failed\n"), qPrintable(text));
    }

    // A file that cannot be read does not stop the mail. The result is 0 and the part is sent with
    // its file name but no content.
    void accountWithUnreadableAttachment()
    {
        KS::MailAccount account{"Local", "s@x.org",
                                QString("127.0.0.1;s@x.org;s@x.org;%1;0;%2").arg(kUser).arg(m_sink.port()),
                                0};
        KS::MailContent mail = mailTo("b@x.org");
        mail.attachments << "/nonexistent/folder/answer.xdat";
        const int before = m_sink.messages().size();
        QString text;
        QCOMPARE(KS::sendMailWithAccount(nullptr, account, kPassword, mail, text), 0);
        QVERIFY(m_sink.waitForMessages(before + 1));
        const QByteArray data = m_sink.messages().last().data;
        // The first line break ends the header line, the second is the blank line, the third
        // closes the empty body, and the next boundary follows at once.
        QVERIFY(data.contains("Content-disposition: attachment; filename=\"answer.xdat\"\r\n\r\n\r\n--"));
        QCOMPARE(m_sink.messages().last().rcptTos, QStringList{"b@x.org"});
    }

private:
    // Writes the keys directly instead of through saveSettings(), so a sending test depends only
    // on loading. The password has to be encrypted here, as the sender expects it under this key.
    void storeSettings(quint16 port, const QString& password)
    {
        QSettings& s = KS::appSettings();
        s.setValue("Message Type", 0);
        s.setValue("SMTP Server", "127.0.0.1");
        s.setValue("SMTP Port", port);
        s.setValue("SMTP SSL Mode", 0);
        s.setValue("SMTP Login", kUser);
        s.setValue("SMTP Pwd", KS::encryptSettingString(password));
    }

    std::unique_ptr<KSTest::ProtocolEnv> m_env;
    KSTest::SmtpSink m_sink;
};

// The password prompts and the override cursor need a full QApplication, which this macro creates
// in a widgets build.
QTEST_MAIN(TestMailSenders)
#include "tst_mail_senders.moc"
