#include "answer/dialogs/constraint_errors_dialog.h"
#include "answer/transport/address_validation.h"
#include "answer/transport/answer_sender.h"
#include "answer/transport/mail_validation_dialog.h"
#include "core/localization/localization.h"
#include "core/log/logger.h"
#include "core/settings/settings.h"
#include "core/ui/error_box.h"
#include "protocol/session/session_manager.h"
#include "qst/package/qst_document.h"
#include "sheet/value/value.h"
#include "support/qst_package.h"
#include "support/recording_view.h"
#include "support/smtp_sink.h"
#include "support/standin_server.h"
#include "support/widget_env.h"

#include <QBuffer>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <sys/stat.h>

using KSTest::CannedReply;
using KSTest::QstPackage;
using KSTest::StandInServer;

namespace {
// The respondent's address: init() stores it as the Return Address, and the validation tokens and
// mails are made for it. It is the expected sender unless a user is logged in.
const QString kAddress = "ann@example.org";
// Written into the package as ConsoAddr by load(), and expected as the recipient of the answers
// mail.
const QString kConso = "conso@example.org";

// "sendmode" and "Draft" of the answers information part of package bytes;
// empty when they are not a package.
QString infosOfBytes(const QByteArray& bytes)
{
    // QuaZip reads from a QIODevice, so the bytes are wrapped in a buffer and both files and mail
    // attachments can be checked without unpacking to disk.
    QBuffer buffer;
    buffer.setData(bytes);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdUnzip) || !zip.setCurrentFile("answers/##infos##.xml"))
        return QString();
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QString xml = QString::fromUtf8(file.readAll());
    // Plain text search instead of an XML parser. The 2 covers the angle brackets: for "sendmode"
    // the value starts 8 + 2 = 10 characters after the tag begins. It expects a bare tag without
    // attributes.
    const auto element = [&](const QString& name) {
        const int start = xml.indexOf("<" + name + ">") + name.size() + 2;
        return xml.mid(start, xml.indexOf("</" + name + ">") - start);
    };
    // The pair is compared as one string: "0,0" is an answer sent by mail, "1,0" one sent by web,
    // "0,1" a draft sent by mail.
    return element("sendmode") + "," + element("Draft");
}

// Gives an empty string when the path can't be opened as a file. That covers a missing file as
// well as a folder standing at that path, which the "savefails" row of refusals() relies on.
QString infosOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? infosOfBytes(file.readAll()) : QString();
}

// The permission bits of a file; -1 when there is none.
int modeOf(const QString& path)
{
    struct stat status;
    // The mask keeps the setuid, setgid and sticky bits next to the nine rwx bits, so a comparison
    // with 0600 also fails if one of those is set. The values are octal.
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

// The package a new-mode record carried in its data document.
QByteArray packageOf(const KSTest::ReceivedRequest& request)
{
    // Field 1 of the request holds the XML document, with the package as base64 between the Data
    // tags; 6 is the length of "<Data>". The validation file travels in the same element, so the
    // validation test uses this helper too.
    const QString document = request.fields.value(1);
    const int start = document.indexOf("<Data>") + 6;
    return QByteArray::fromBase64(document.mid(start, document.indexOf("</Data>") - start).toLatin1());
}

// A view whose cell editor is open.
class EditingView : public KSTest::RecordingView
{
public:
    // Reports an open editor without a real one, which is enough to make send() refuse in the
    // "editing" row.
    bool isEditorOpen() const override { return true; }
};

// Windows the road opened, by what they said; question boxes are answered as told.
struct Witness
{
    // The handler keeps a pointer to this object, so a Witness must stay where it was built and
    // live until send() has returned. Without it a modal window would wait for a user who is not
    // there.
    explicit Witness(bool answerYes = false)
        : answerer([this, answerYes](QWidget* w) {
              // The first matching type decides how a window is closed; a window of another type
              // is neither recorded nor closed here.
              if (auto* box = qobject_cast<QMessageBox*>(w)) {
                  shown << box->text();
                  // button() returns null when the box has no such button. A question is thus
                  // answered Yes or No as told, while a plain message box with neither button is
                  // just accepted.
                  QAbstractButton* yes = box->button(QMessageBox::Yes);
                  if (yes && answerYes)
                      yes->click();
                  else if (QAbstractButton* no = box->button(QMessageBox::No))
                      no->click();
                  else
                      box->accept();
              } else if (auto* error = qobject_cast<KSUI::ErrorBox*>(w)) {
                  shown << error->text();
                  error->accept();
              } else if (auto* d = qobject_cast<KS::CDlgMailValidation*>(w)) {
                  shown << "[validation dialog]";
                  // Closing the dialog unsent keeps validation from happening, so the send under
                  // test ends as refused.
                  d->reject();
              } else if (auto* c = qobject_cast<KS::CDlgConstraintErrors*>(w)) {
                  // The number of entries goes into the text, so a test sees how many errors were
                  // found, not just that the dialog opened.
                  shown << QString("[constraint errors: %1]").arg(c->entries().size());
                  c->done(0);
              }
          })
    {
    }
    // Declared before the answerer, so it is built first and destroyed last: the handler that
    // appends to it can't outlive it.
    QStringList shown;
    KSTest::ModalAnswerer answerer;
};
} // namespace

// The send road against the stand-in and a real SMTP server: the publication
// status, address validation, pre-send checks, the save rule, web sending with
// its mail fallback, and the answers mail.
class TestAnswerSender : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_env = std::make_unique<KSTest::WidgetEnv>();
        // The expected texts in the tables are English, so the language must be fixed whatever the
        // locale of the machine.
        KS::CLocalization::instance().setLanguageExact("en");
        QString error;
        // Started once and kept for the whole run. Its message list keeps growing, which is why
        // tests compare against a count taken before the send.
        QVERIFY2(m_sink.start(KSTest::SmtpSink::Options(), &error), qPrintable(error));
        // A fixed serial source for the whole run, so that nothing depends on the hardware;
        // cleanupTestCase() takes it out again.
        KS::setMachineSerialSource([] { return QString("SERIAL-1"); });
    }

    void init()
    {
        // Must come before the values below are set. It also drops what an earlier row stored,
        // such as a validation token or a changed SMTP port.
        KS::appSettings().clear();
        QSettings& s = KS::appSettings();
        s.setValue("Message Type", 0);
        s.setValue("SMTP Server", "127.0.0.1");
        // The port is known only once the sink has started, so it is read from there.
        s.setValue("SMTP Port", m_sink.port());
        s.setValue("SMTP SSL Mode", 0);
        s.setValue("Return Address", kAddress);
        s.setValue("User GUID", "{guid}");
        // That a validation mail was sent is remembered outside the document and the settings.
        // Left set, a later row would get the reminder text instead of the validation dialog.
        KS::detail::resetValidationMailSent();
        QFile::remove(KS::AnswerSender::answersPackagePath());
        // The "savefails" row puts a folder at this path, which QFile::remove() can't delete. Both
        // calls are needed to start without a leftover, and both do no harm when there is nothing.
        QDir(KS::AnswerSender::answersPackagePath()).removeRecursively();
        // A new server for each test starts with no recorded requests and no scripted replies, so
        // request counts can be compared as absolute numbers.
        m_server = std::make_unique<StandInServer>(webOptions());
        QVERIFY(m_server->start());
    }

    void cleanup()
    {
        m_server.reset();
        // Ends the session a test may have opened with logIn(); otherwise the next test would mail
        // from that user's address.
        CSessionManager::instance()->logout();
    }

    void cleanupTestCase()
    {
        KS::setMachineSerialSource(nullptr);
        m_env.reset();
    }

    void publicationStatus_data()
    {
        // Flags is a bit mask. The status is asked for only with bit 0 set and a publication
        // address present: 0x8 leaves that bit clear and gives 0 requests, 0x9 is 0x8 + 0x1 and
        // gives 1.
        QTest::addColumn<int>("flags");
        QTest::addColumn<bool>("withUrl");
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<QByteArray>("reply");
        // 0 lets the send go on, 1 is a deleted campaign, 2 a closed campaign, 3 a closed
        // questionnaire and 4 a status that could not be found out. The numbers do not follow the
        // order of the server's codes: 1001 gives 2, 1002 gives 1.
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("requests");
        const QString closed = "This questionnaire is no more valid because its campaign has been closed.";
        const QString deleted = "This questionnaire is no more valid because its campaign has been deleted.";
        const QString qstClosed = "This questionnaire is no longer valid because it has been closed.";
        // %1 takes the server's message, empty where it gave none. %url is not an arg() marker and
        // survives that call; the test replaces it later, because Qt Test runs the data function
        // before init() has started a server.
        const QString unknown =
            "Unable to check the status of this questionnaire:\n%1 at publication address %url";
        // clang-format off
        QTest::newRow("bit 0 clear")      << 0x8 << true  << 200 << QByteArray("OK\t1002")   << 0 << ""                        << 0;
        QTest::newRow("no publication")   << 0x1 << false << 200 << QByteArray("OK\t1002")   << 0 << ""                        << 0;
        QTest::newRow("1000 usable")      << 0x1 << true  << 200 << QByteArray("OK\t1000")   << 0 << ""                        << 1;
        QTest::newRow("1001 closed")      << 0x1 << true  << 200 << QByteArray("OK\t1001")   << 2 << closed                    << 1;
        QTest::newRow("1002 deleted")     << 0x1 << true  << 200 << QByteArray("OK\t1002")   << 1 << deleted                   << 1;
        QTest::newRow("1003")             << 0x1 << true  << 200 << QByteArray("OK\t1003")   << 4 << unknown.arg("")           << 1;
        QTest::newRow("1004 qst closed")  << 0x1 << true  << 200 << QByteArray("OK\t1004")   << 3 << qstClosed                 << 1;
        QTest::newRow("ERR reply")        << 0x9 << true  << 200 << QByteArray("ERR\t5\tno") << 4 << unknown.arg("no")         << 1;
        QTest::newRow("no number")        << 0x1 << true  << 200 << QByteArray("OK")         << 4 << unknown.arg("")           << 1;
        // clang-format on
    }

    void publicationStatus()
    {
        QFETCH(int, flags);
        QFETCH(bool, withUrl);
        QFETCH(int, httpStatus);
        QFETCH(QByteArray, reply);
        QFETCH(int, result);
        QFETCH(QString, text);
        QFETCH(int, requests);
        m_server->setFallback(httpStatus == 200 ? CannedReply::text(reply)
                                                : CannedReply::status(httpStatus, reply));
        KS::CQst doc;
        QVERIFY(load(doc, flags, withUrl ? "" : "no url"));
        KS::AnswerSender sender(&doc, nullptr);
        QString out;
        QCOMPARE(sender.checkPublicationStatus(out), result);
        QCOMPARE(out, QString(text).replace("%url", m_server->url()));
        QCOMPARE(m_server->requestCount(), requests);
        // The request names the publication in decimal, while load() writes the ids in
        // hexadecimal: 1A is 26 and 3E8 is 1000. The leading 4 is the code under which other tests
        // script the status reply.
        if (requests)
            QCOMPARE(m_server->requests().first().body, QByteArray("4\tR1\t26\t1000"));
    }

    void publicationStatusTransportFailure()
    {
        KS::CQst doc;
        QVERIFY(load(doc, 0x1));
        m_server->setFallback(CannedReply::status(500, "boom"));
        KS::AnswerSender sender(&doc, nullptr);
        QString out;
        QCOMPARE(sender.checkPublicationStatus(out), 4);
        // Only the start and end of the text are compared, so the wording of the transport error
        // in between may vary.
        QVERIFY2(out.startsWith("Unable to check the status of this questionnaire:\nError n°401:"),
                 qPrintable(out));
        QVERIFY(out.endsWith(" at publication address " + m_server->url()));
    }

    void transmission_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<QByteArray>("webReply");
        QTest::addColumn<bool>("answerYes");
        QTest::addColumn<bool>("result");
        // The "sendmode,Draft" pair of the package the web server received, empty if none was
        // posted. The column "package" below is the pair of the last package written, which
        // differs after a fallback.
        QTest::addColumn<QString>("webPackage");
        QTest::addColumn<int>("webRequests");
        QTest::addColumn<int>("mails");
        QTest::addColumn<QString>("package");
        QTest::addColumn<QStringList>("shown");
        const QString ask = "HTTP send request failed. Do you want to send your data by email ?";
        const QString deleted =
            "Cannot send answer:\nThis questionnaire is no more valid because its campaign has been deleted.";
        // clang-format off
        QTest::newRow("0: mail")                    << 0x0  << QByteArray("OK")               << false << true  << ""    << 0 << 1 << "0,0" << QStringList();
        QTest::newRow("0x20: mail, no web bit")     << 0x20 << QByteArray("OK")               << false << true  << ""    << 0 << 1 << "0,0" << QStringList();
        QTest::newRow("0x8: web")                   << 0x8  << QByteArray("OK")               << false << true  << "1,0" << 1 << 0 << "1,0" << QStringList();
        QTest::newRow("0x8: web error shown")       << 0x8  << QByteArray("ERR\t12\tboom")    << true  << false << "1,0" << 1 << 0 << "1,0" << QStringList{"Cannot send answer:\nboom"};
        QTest::newRow("0x8: campaign deleted")      << 0x8  << QByteArray("ERR\t3001\tgone")  << true  << false << "1,0" << 1 << 0 << "1,0" << QStringList{deleted};
        QTest::newRow("0x28: web")                  << 0x28 << QByteArray("OK")               << false << true  << "1,0" << 1 << 0 << "1,0" << QStringList();
        // The first package goes out as "1,0", the web refuses it, and after Yes a second one is
        // written as "0,0" and mailed. So one web request and one mail are expected.
        QTest::newRow("0x28: fallback accepted")    << 0x28 << QByteArray("ERR\t12\tboom")    << true  << true  << "1,0" << 1 << 1 << "0,0" << QStringList{ask};
        QTest::newRow("0x28: fallback refused")     << 0x28 << QByteArray("ERR\t12\tboom")    << false << false << "1,0" << 1 << 0 << "1,0" << QStringList{ask};
        // A deleted campaign offers no mail fallback: the witness would have answered Yes, yet no
        // question is shown and no mail leaves. With 0x8 alone the same reply does show an error.
        QTest::newRow("0x28: campaign deleted")     << 0x28 << QByteArray("ERR\t3001\tgone")  << true  << false << "1,0" << 1 << 0 << "1,0" << QStringList();
        // 0x29 is 0x20 + 0x8 + 0x1. Bit 0 adds the status request ahead of the web send, hence two
        // requests.
        QTest::newRow("0x29: status, web")          << 0x29 << QByteArray("OK")               << false << true  << "1,0" << 2 << 0 << "1,0" << QStringList();
        // clang-format on
    }

    void transmission()
    {
        QFETCH(int, flags);
        QFETCH(QByteArray, webReply);
        QFETCH(bool, answerYes);
        QFETCH(bool, result);
        QFETCH(QString, webPackage);
        QFETCH(int, webRequests);
        QFETCH(int, mails);
        QFETCH(QString, package);
        QFETCH(QStringList, shown);
        // Replies are scripted by request code: 4 is the publication status, 10 the answers. The
        // status reply is used only by the row with bit 0 set.
        m_server->script(4, "OK\t1000");
        m_server->script(10, webReply);
        KS::CQst doc;
        QVERIFY(load(doc, flags));
        const int before = m_sink.messages().size();
        Witness witness(answerYes);
        KS::AnswerSender sender(&doc, nullptr);
        QCOMPARE(sender.send(true, false), result);
        QCOMPARE(witness.shown, shown);
        QCOMPARE(m_server->requestCount(), webRequests);
        if (mails)
            QVERIFY(m_sink.waitForMessages(before + mails));
        // Compared after the wait, so that a mail too many is caught as well as a missing one.
        QCOMPARE(m_sink.messages().size(), before + mails);
        // Sent answers leave no file behind; answers not sent stay for the respondent alone.
        const QString path = KS::AnswerSender::answersPackagePath();
        QCOMPARE(QFile::exists(path), !result);
        if (!result)
            QCOMPARE(modeOf(path), 0600);
        // Where the last package can be read depends on the outcome: a failed send leaves the
        // file, a mailed one is in the attachment. A web send leaves neither, so the expected pair
        // is put in here and the posted package itself is checked below.
        const QString written =
            !result ? infosOf(path)
            : mails ? infosOfBytes(KSTest::messageAttachment(m_sink.messages().last().data, "answer.xdat"))
                    : webPackage;
        QCOMPARE(written, package);
        // The web component got the package as it was then.
        const QList<KSTest::ReceivedRequest> posted = m_server->requestsOf(10);
        QCOMPARE(posted.isEmpty() ? QString() : infosOfBytes(packageOf(posted.first())), webPackage);
        // The document keeps the mode of the last package written: for "0,0" after an accepted
        // fallback it is 0, for a refused fallback "1,0" it is still 1.
        QCOMPARE(doc.sendMode, package.section(',', 0, 0).toInt());
    }

    void answersMail()
    {
        KS::CQst doc;
        QVERIFY(load(doc, 0));
        const int before = m_sink.messages().size();
        KS::AnswerSender sender(&doc, nullptr);
        // The second argument marks a draft, which is what turns the pair checked below from "0,0"
        // into "0,1".
        QVERIFY(sender.send(true, true));
        QVERIFY(m_sink.waitForMessages(before + 1));
        const KSTest::SmtpSink::Message m = m_sink.messages().last();
        QCOMPARE(m.mailFrom, kAddress);
        QCOMPARE(m.rcptTos, QStringList{kConso});
        QCOMPARE(KSTest::messageSubject(m.data), QString("Korvane Answer Environment R1 Report 26,1000"));
        // An empty line ends the headers, so this checks that the body begins with "Answer".
        QVERIFY(m.data.contains("\r\n\r\nAnswer"));
        QVERIFY(m.data.contains("From: =?utf-8?B?S29ydmFuZQ==?= <ann@example.org>\r\n")); // "Korvane"
        QVERIFY(m.data.contains("filename=\"answer.xdat\""));
        // The attachment is the package, as a draft sent by mail.
        QTemporaryDir dir;
        QFile f(dir.filePath("answer.xdat"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(KSTest::messageAttachment(m.data, "answer.xdat"));
        f.close();
        QCOMPARE(infosOf(f.fileName()), QString("0,1"));
        QCOMPARE(KS::AnswerSender::answersPackagePath(), KS::logDirectory() + "/answer.xdat");
    }

    void loggedInUserMailsFromOwnAddress()
    {
        logIn("jdoe", "j.doe@example.org");
        KS::CQst doc;
        QVERIFY(load(doc, 0));
        const int before = m_sink.messages().size();
        KS::AnswerSender sender(&doc, nullptr);
        QVERIFY(sender.send(false, false));
        QVERIFY(m_sink.waitForMessages(before + 1));
        // The Return Address set by init() is still there, so this also shows that the logged-in
        // user's address wins over it.
        QCOMPARE(m_sink.messages().last().mailFrom, QString("j.doe@example.org"));
    }

    void neverMailedFromAnEmptyAddress_data()
    {
        QTest::addColumn<bool>("loggedIn");
        QTest::newRow("no Return Address") << false;
        QTest::newRow("session without user record") << true;
    }

    void neverMailedFromAnEmptyAddress()
    {
        QFETCH(bool, loggedIn);
        // The two rows empty a different source. With a session but no user record the Return
        // Address stays set, so the row proves that it is not used as a substitute.
        if (loggedIn)
            logIn("ghost", QString(), false);
        else
            KS::appSettings().remove("Return Address");
        KS::CQst doc;
        QVERIFY(load(doc, 0));
        const int before = m_sink.messages().size();
        Witness witness;
        KS::AnswerSender sender(&doc, nullptr);
        QVERIFY(!sender.send(!loggedIn, false));
        QCOMPARE(witness.shown, QStringList{"Cannot send answer:\nNo email address is defined."});
        QCOMPARE(m_sink.messages().size(), before);
    }

    void mailFailures_data()
    {
        // Host and port in one string, split at the colon by the test. An empty string gives an
        // empty host and port 0.
        QTest::addColumn<QString>("server");
        QTest::addColumn<QStringList>("shown");
        // clang-format off
        QTest::newRow("no server listening") << "127.0.0.1:1"  << QStringList{"Cannot send answer:\nConnection failed."};
        QTest::newRow("no SMTP server set")  << ""             << QStringList{"Cannot send answer:\nUnable to load the connection settings \""};
        // clang-format on
    }

    void mailFailures()
    {
        QFETCH(QString, server);
        QFETCH(QStringList, shown);
        KS::appSettings().setValue("SMTP Server", server.section(':', 0, 0));
        KS::appSettings().setValue("SMTP Port", server.section(':', 1).toInt());
        KS::CQst doc;
        QVERIFY(load(doc, 0));
        Witness witness;
        KS::AnswerSender sender(&doc, nullptr);
        QVERIFY(!sender.send(true, false));
        // Checked first because first() must not be called on an empty list; a failed comparison
        // leaves the test here.
        QCOMPARE(witness.shown.size(), 1);
        QVERIFY2(witness.shown.first().startsWith(shown.first()), qPrintable(witness.shown.first()));
    }

    void refusals_data()
    {
        // Words separated by commas, read both by load() and by the test body. They are matched as
        // whole items, so "saved" would not match "unsaved".
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("draft");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("package");
        QTest::addColumn<QStringList>("shown");
        const QString sent =
            "An email named « Korvane: settings test » has been sent to your email address.\n\n"
            "Open the file Answer.checkmail attached to this email to complete your email address "
            "validation process.";
        const QString mustSave = "You must save your questionnaire before sending the answer.";
        const QString unwritten = QString("Cannot send answer:\nUnable to write file \"%1\"\nMake sure it is "
                                          "not readonly or being used by another process and try again.")
                                      .arg(KS::AnswerSender::answersPackagePath());
        // clang-format off
        QTest::newRow("preview")                      << "preview"             << false << false << ""    << QStringList();
        QTest::newRow("cell editor open")             << "editing"             << false << false << ""    << QStringList();
        QTest::newRow("campaign closed")              << "closed"              << false << false << ""    << QStringList{"This questionnaire is no more valid because its campaign has been closed."};
        QTest::newRow("draft, campaign closed")       << "closed"              << true  << false << ""    << QStringList{"This questionnaire is no more valid because its campaign has been closed."};
        QTest::newRow("not validated")                << "requires"            << false << false << ""    << QStringList{"[validation dialog]"};
        // Drafts are held to the address validation and the save rule like final answers; the rows
        // below show that they skip only the check of the answers.
        QTest::newRow("draft, not validated")         << "requires"            << true  << false << ""    << QStringList{"[validation dialog]"};
        QTest::newRow("validation already sent")      << "requires,sent"       << false << false << ""    << QStringList{sent};
        QTest::newRow("validated")                    << "requires,validated"  << false << true  << "0,0" << QStringList();
        QTest::newRow("validated for another address") << "requires,other"     << false << false << ""    << QStringList{"[validation dialog]"};
        QTest::newRow("logged in needs none")         << "requires,session"    << false << true  << "0,0" << QStringList();
        QTest::newRow("check errors")                 << "check"               << false << false << ""    << QStringList{"[constraint errors: 1]"};
        QTest::newRow("draft skips the check")        << "check"               << true  << true  << "0,1" << QStringList();
        // Both the check and the save rule would refuse here. That only the constraint errors
        // appear fixes the order of the two.
        QTest::newRow("check before the save rule")   << "check,unsaved,force" << false << false << ""    << QStringList{"[constraint errors: 1]"};
        QTest::newRow("unsaved, save forced")         << "unsaved,force"       << false << false << ""    << QStringList{mustSave};
        QTest::newRow("draft, unsaved, save forced")  << "unsaved,force"       << true  << false << ""    << QStringList{mustSave};
        QTest::newRow("undo step, save forced")       << "undo,force"          << false << false << ""    << QStringList{mustSave};
        QTest::newRow("saved, save forced")           << "force"               << false << true  << "0,0" << QStringList();
        QTest::newRow("unsaved, save not forced")     << "unsaved"             << false << true  << "0,0" << QStringList();
        QTest::newRow("package not written")          << "savefails"           << false << false << ""    << QStringList{unwritten};
        // clang-format on
    }

    void refusals()
    {
        QFETCH(QString, setup);
        QFETCH(bool, draft);
        QFETCH(bool, result);
        QFETCH(QString, package);
        QFETCH(QStringList, shown);
        const QStringList s = setup.split(',');
        // Reaches the sender only in the "closed" rows, which load with bit 0 set; the others use
        // flags 0 and don't ask for the status.
        m_server->script(4, "OK\t1001");
        KS::CQst doc;
        QVERIFY(load(doc, s.contains("closed") ? 0x1 : 0, setup));
        EditingView view;
        if (s.contains("editing")) {
            KS::CWorkbook::Services services = doc.workbook()->workbookServices();
            // Hands the workbook a view that lives on this function's stack, so the workbook must
            // let go of it before the function ends.
            services.viewFactory = [&view](KS::CWorkbook*, QWidget*) { return &view; };
            doc.workbook()->setServices(services);
            doc.workbook()->createView(nullptr);
        }
        // Set after loading, so that the row decides. The "undo" row starts from false, and
        // enterAnswer() has to make isModified() true through the typed answer.
        doc.modified = s.contains("unsaved");
        if (s.contains("undo"))
            QVERIFY(enterAnswer(doc, "Bob"));
        // A token is made for one address, time and machine. The "other" row gets a well-formed
        // token for a different address, so it tests the address comparison rather than a missing
        // token.
        if (s.contains("validated") || s.contains("other"))
            KS::appSettings().setValue(
                "AddressValidation",
                KS::makeValidationToken(s.contains("other") ? "bob@example.org" : kAddress,
                                        QDateTime::currentDateTimeUtc(), KS::validationMachineId()));
        if (s.contains("sent"))
            sendValidationOnce();
        if (s.contains("session"))
            logIn("jdoe", "j.doe@example.org");
        // A folder in the package's place: the writer cannot put the file there.
        if (s.contains("savefails"))
            QVERIFY(QDir().mkpath(KS::AnswerSender::answersPackagePath()));
        // Taken after sendValidationOnce(), whose own mail would otherwise be counted as an
        // answers mail.
        const int before = m_sink.messages().size();
        Witness witness;
        KS::AnswerSender sender(&doc, nullptr);
        // The first argument is false only for the logged-in row, where the user's own address is
        // used and no validation is asked for.
        QCOMPARE(sender.send(!s.contains("session"), draft), result);
        // The view is declared after the document and so is destroyed before it; detaching keeps
        // the workbook from holding a dead pointer.
        doc.workbook()->detachView(&view);
        QCOMPARE(witness.shown, shown);
        if (result) {
            QVERIFY(m_sink.waitForMessages(before + 1));
            QVERIFY(!QFile::exists(KS::AnswerSender::answersPackagePath()));
            QCOMPARE(infosOfBytes(KSTest::messageAttachment(m_sink.messages().last().data, "answer.xdat")),
                     package);
        } else {
            QCOMPARE(m_sink.messages().size(), before);
            QCOMPARE(infosOf(KS::AnswerSender::answersPackagePath()), package);
        }
    }

    // The answers file is the respondent's alone, new or rewritten, whatever the umask.
    void answersFileIsPrivate()
    {
        KS::CQst doc;
        QVERIFY(load(doc, 0));
        // Restores the umask when the test ends, also when a failed check returns early. The umask
        // belongs to the whole process and would change the files of later tests.
        struct UmaskGuard
        {
            mode_t previous;
            // The initializer below calls umask(022), which returns the former mask; that value is
            // stored in previous and set again here.
            ~UmaskGuard() { ::umask(previous); }
        } guard{::umask(022)};
        const QString path = KS::AnswerSender::answersPackagePath();
        KS::AnswerSender sender(&doc, nullptr);
        QVERIFY(sender.writeAnswersFile(path, 0, false));
        // With a umask of 022 a file created in the usual way gets 0644, so 0600 shows that the
        // writer sets the mode itself.
        QCOMPARE(modeOf(path), 0600);
        // Widens the existing file on purpose: a writer that kept the old mode when rewriting
        // would leave 0644 and fail the check below.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadGroup | QFileDevice::ReadOther));
        QCOMPARE(modeOf(path), 0644);
        // Mode 1 here and 0 above, so that the "1,0" read at the end proves the file was really
        // rewritten.
        QVERIFY(sender.writeAnswersFile(path, 1, false));
        QCOMPARE(modeOf(path), 0600);
        QCOMPARE(infosOf(path), QString("1,0"));
    }

    // Not validated, for a publication with web flags: the dialog sends the
    // validation file through the web component of this document's publication,
    // and the next send only reminds the respondent to open it.
    void validationDialogUsesTheDocumentsPublication()
    {
        m_server->script(12, "OK");
        KS::CQst doc;
        // 0x8 leaves bit 0 clear, so no status request is made and the one request counted below
        // is the validation file.
        QVERIFY(load(doc, 0x8, "requires"));
        QStringList shown;
        KSTest::ModalAnswerer answerer([&](QWidget* w) {
            if (auto* d = qobject_cast<KS::CDlgMailValidation*>(w)) {
                shown << "[validation dialog]";
                // Queued: the answerer must be free to answer what the click opens.
                QMetaObject::invokeMethod(d->findChild<QPushButton*>("send"), &QPushButton::click,
                                          Qt::QueuedConnection);
            } else if (auto* box = qobject_cast<QMessageBox*>(w)) {
                shown << box->text();
                box->accept();
            } else if (auto* error = qobject_cast<KSUI::ErrorBox*>(w)) {
                shown << error->text();
                error->accept();
            }
        });
        KS::AnswerSender sender(&doc, nullptr);
        // False although the validation file went out: the answers themselves wait until the
        // address is validated.
        QVERIFY(!sender.send(true, false));
        const QString sent =
            "An email named « Korvane: settings test » has been sent to your email address.\n\n"
            "Open the file Answer.checkmail attached to this email to complete your email address "
            "validation process.";
        QCOMPARE(shown, (QStringList{"[validation dialog]", sent}));
        QCOMPARE(m_server->requestCount(), 1);
        const KSTest::ReceivedRequest r = m_server->requests().first();
        // Code 12 carries the validation file, unlike code 10 for answers, so the two can't be
        // mixed up in the server's record.
        QCOMPARE(r.code, 12);
        QCOMPARE(r.alias, QString("inst"));
        QVERIFY2(r.fields.value(1).contains("<RepoID>R1</RepoID><CId>26</CId><Data>"),
                 qPrintable(r.fields.value(1)));
        KS::ValidationRecord record;
        QString error;
        QVERIFY2(KS::parseValidationRecord(packageOf(r), record, error), qPrintable(error));
        QCOMPARE(record.address, kAddress);
        QVERIFY(KS::validationMailSent());

        // The third text is the reminder, the same words as the confirmation before. Neither the
        // dialog nor a second request follows, since the sending is remembered.
        QVERIFY(!sender.send(true, false));
        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown.last(), sent);
        QCOMPARE(m_server->requestCount(), 1);
    }

    void cancelledPasswordPromptEndsSilently()
    {
        // A second sink that asks for a login, since the shared one was started without
        // credentials. Only the port changes; the host from init() stays.
        KSTest::SmtpSink guarded;
        KSTest::SmtpSink::Options o;
        o.user = "u";
        o.password = "p";
        QString error;
        QVERIFY2(guarded.start(o, &error), qPrintable(error));
        QSettings& s = KS::appSettings();
        s.setValue("SMTP Port", guarded.port());
        s.setValue("SMTP Login", "u");
        // The password setting is stored encrypted, so it must go through the same function. The
        // wrong value makes the login fail and brings up the prompt.
        s.setValue("SMTP Pwd", KS::encryptSettingString("wrong"));
        KS::CQst doc;
        QVERIFY(load(doc, 0));
        QStringList shown;
        KSTest::ModalAnswerer answerer([&](QWidget* w) {
            // Recorded before closing, so an error box after the cancelled prompt would add a
            // second name and fail the comparison.
            shown << w->metaObject()->className();
            static_cast<QDialog*>(w)->reject();
        });
        KS::AnswerSender sender(&doc, nullptr);
        QVERIFY(!sender.send(true, false));
        QCOMPARE(shown, QStringList{"QInputDialog"});
        QCOMPARE(guarded.messages().size(), 0);
    }

private:
    // Waits for the sink to report the mail, so that the next count starts after it.
    void sendValidationOnce()
    {
        const int before = m_sink.messages().size();
        QString error;
        QVERIFY2(KS::sendValidationMail(nullptr, kAddress, error), qPrintable(error));
        QVERIFY(m_sink.waitForMessages(before + 1));
    }

    // Opens a session without a server. Without a record the user list is set empty while the
    // session still carries the login, which leaves no address to mail from.
    void logIn(const QString& login, const QString& email, bool withRecord = true)
    {
        CSessionManager* m = CSessionManager::instance();
        KS::CKsUserList list;
        if (withRecord) {
            KS::CKsUser user;
            user.setLogin(login);
            user.setEMail(email);
            list.users = {user};
        }
        m->setUsers(list);
        KS::CKsSession session(login, KS::KsInstanceParams());
        session.token = "T";
        m->setSession(session);
    }

    // The alias goes into the package as InstanceName and is expected back in the requests.
    static StandInServer::Options webOptions()
    {
        StandInServer::Options o;
        o.alias = "inst";
        o.path = "/ks";
        return o;
    }

    // Loads a questionnaire as the publication at the stand-in sends it: one
    // answer, "Name" (mandatory), answered unless the setup says "check". A
    // package is saved once to carry its answers part; without one ("preview")
    // it opens as a preview.
    bool load(KS::CQst& doc, int flags, const QString& setup = QString())
    {
        // An empty setup splits into one empty item, which matches none of the words below.
        const QStringList s = setup.split(',');
        // The flags are written in decimal, so 0x28 becomes 40, while csntId and qsntId are
        // hexadecimal. With "check" the one mandatory cell, row 3 and column 2, is left empty,
        // which gives the single constraint error the tests expect.
        QstPackage package;
        package
            .props(s.contains("force") ? "version=\"8\" ppi=\"96\" ForceSaveBeforeSend=\"1\""
                                       : "version=\"8\" ppi=\"96\"")
            .serverInfo(QString("csntId=\"1A\" qsntId=\"3E8\" PublicationFlags=\"%1\" NewWebMode=\"1\" "
                                "RequiresValidationAddress=\"%2\"")
                            .arg(flags)
                            .arg(s.contains("requires") ? 1 : 0),
                        QString("<repo>R1</repo><ConsoAddr>%1</ConsoAddr><URLPublication>%2</URLPublication>"
                                "<InstanceName>%3</InstanceName>")
                            .arg(kConso, s.contains("no url") ? QString() : m_server->url(),
                                 m_server->options().alias))
            .components("<c t=\"e\" h=\"Name\" d=\"Nom\" m=\"1\"/>")
            .sheet(0, QString("<rows><r r=\"3\"><c c=\"2\" q=\"0\">%1</c></r></rows>")
                          .arg(s.contains("check") ? QString() : QString("<v t=\"3\">Ann</v>")));
        // The same file is written anew at each call, so a document must be loaded from it before
        // the next call.
        const QString path = m_dir.filePath("sent.qstx");
        if (!package.write(path))
            return false;
        QString error;
        if (!s.contains("preview")) {
            // A separate document does the load and save, so the one handed to the test starts
            // from the file and not from the state left by saving.
            KS::CQst first;
            if (first.load(path, error) != 0 || first.save(path) != 0)
                return false;
        }
        // load() and save() return 0 on success. The helper reports a bool so that the calling
        // test can stop with QVERIFY.
        return doc.load(path, error) == 0;
    }

    // An answer typed over the first one, kept in the undo history.
    static bool enterAnswer(KS::CQst& doc, const QString& text)
    {
        // Column 2, row 3: the cell that load() fills with "Ann".
        const KS::Cell cell{doc.workbook()->sheet(0), KS::makeCellAddress(2, 3)};
        // Pushed while the cell still holds the first answer; the new value is set only
        // afterwards.
        doc.cancelManager().pushInput("Input", cell, false);
        cell.setValue(KS::CValue(text));
        return doc.isModified();
    }

    // Held by pointer because it is built in initTestCase() and released in cleanupTestCase(),
    // while the application object still exists.
    std::unique_ptr<KSTest::WidgetEnv> m_env;
    std::unique_ptr<StandInServer> m_server;
    KSTest::SmtpSink m_sink;
    QTemporaryDir m_dir;
};

// Supplies main() with the application object that widgets need. The moc output is included below
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestAnswerSender)
#include "tst_answer_sender.moc"
