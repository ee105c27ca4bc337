/*
 * Drives KS::AnswerSender from end to end without a real questionnaire, web server or mail
 * account. A small document object stands in for the questionnaire and records how it was saved.
 * Each test describes the publication through fillInfo(), scripts the replies of the local web
 * server, calls the sender, then compares its result, the boxes shown, the requests, the mails and
 * the package left on disk. The web server and the settings are renewed for each test row, while
 * the SMTP sink lives for the whole run and keeps its messages. Mail counts are therefore compared
 * with a count taken before the send.
 */
#include "answer/dialogs/constraint_errors_dialog.h"
#include "answer/transport/address_validation.h"
#include "answer/transport/answer_sender.h"
#include "answer/transport/mail_validation_dialog.h"
#include "core/localization/localization.h"
#include "core/log/logger.h"
#include "core/settings/settings.h"
#include "core/ui/error_box.h"
#include "protocol/session/session_manager.h"
#include "qst/package/server_sent_qst_info.h"
#include "qst/qst_answer_checker.h"
#include "support/package_builder.h"
#include "support/smtp_sink.h"
#include "support/standin_server.h"
#include "support/widget_env.h"

#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

using KSTest::CannedReply;
using KSTest::StandInServer;

namespace {
// Stored as "Return Address" by init(), so it is the expected sender of mails when nobody is
// logged in.
const QString kAddress = "ann@example.org";
// Goes into the record as consoAddr and is the expected recipient of the answers mail.
const QString kConso = "conso@example.org";

// A questionnaire document reduced to what the send road asks of it; its
// package holds the answers information part that the real writer fills.
class PackageDocument : public KS::ISendableQst
{
public:
    const KS::CKSServerSentQstInfo& serverInfo() const override { return info; }
    bool isPreviewMode() const override { return preview; }
    bool isViewEditing() const override { return editing; }
    bool forceSaveBeforeSend() const override { return forceSave; }
    bool hasUnsavedChanges() const override { return unsaved; }
    void setSendMode(int mode) override { sendMode = mode; }
    // Returns 0 on success and non-zero on failure. The file is a small zip holding just the part
    // that infosOf() reads back, so a test can tell which mode and draft flag the package was
    // written with.
    int save(const QString& path, bool draft) override
    {
        // Recorded before the failure exit below, so a save that fails is still seen: the "package
        // not written" row expects "0" here and a refused send.
        savedModes << sendMode;
        if (saveResult != 0)
            return saveResult;
        // The mode is the one last given to setSendMode(). A web send writes 1; a mail fallback
        // sets 0 and saves again, so the package on disk then says 0.
        const QString infos =
            QStringLiteral("<root activeindex=\"0\"><sendmode>%1</sendmode><Draft>%2</Draft></root>")
                .arg(sendMode)
                .arg(draft ? 1 : 0);
        return KSTest::PackageBuilder().add("answers/##infos##.xml", infos.toUtf8()).write(path) ? 0 : 1;
    }
    // Counts its calls as well as reporting, because the tests must tell a check that passed from
    // one that was skipped, as it is for drafts.
    void checkAnswers(KS::AnswerCheckResult& result) override
    {
        ++checks;
        // The cell has no sheet. Its position packs the row above the low 12 bits and the column
        // in them, so 0x1001 is row 1, column 1.
        if (checkFails)
            result.answerErrors.push_back({KS::Cell{nullptr, 0x1001}, "Mandatory answer"});
    }

    KS::CKSServerSentQstInfo info;
    bool preview = false;
    bool editing = false;
    bool forceSave = false;
    bool unsaved = false;
    bool checkFails = false;
    int saveResult = 0;
    // Starts at -1, which is neither the web nor the mail mode, so a save made before
    // setSendMode() would show up as "-1" in savedModes.
    int sendMode = -1;
    int checks = 0;
    // One entry for each call to save(), in order: "1,0" once joined means a web attempt followed
    // by a save for mail.
    QList<int> savedModes;
};

// "sendmode" and "Draft" of the answers information part of a package.
QString infosOf(const QString& path)
{
    QuaZip zip(path);
    // A missing package or part gives an empty string, which matches none of the expected
    // "mode,draft" pairs, so the comparison fails instead of passing by accident.
    if (!zip.open(QuaZip::mdUnzip) || !zip.setCurrentFile("answers/##infos##.xml"))
        return QString();
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QString xml = QString::fromUtf8(file.readAll());
    const auto element = [&](const QString& name) {
        // Skips the opening tag: "<sendmode>" is 10 characters, the 8 of the name plus the 2
        // brackets. The text then runs up to the closing tag.
        const int start = xml.indexOf("<" + name + ">") + name.size() + 2;
        return xml.mid(start, xml.indexOf("</" + name + ">") - start);
    };
    return element("sendmode") + "," + element("Draft");
}

// Windows the road opened, by what they said; question boxes are answered as told.
struct Witness
{
    // The callback captures this, so the object has to stay where it was built. It must also be
    // created before send() is called, since the boxes are modal and would otherwise wait for a
    // user.
    explicit Witness(bool answerYes = false)
        : answerer([this, answerYes](QWidget* w) {
              if (auto* box = qobject_cast<QMessageBox*>(w)) {
                  shown << box->text();
                  // A question box has Yes and No buttons. A plain message box has neither, so
                  // both lookups return null and the box is simply accepted.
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
                  // Turns the validation down, so the send has to end there. The marker in the
                  // list proves that the dialog did come up.
                  d->reject();
              } else if (auto* c = qobject_cast<KS::CDlgConstraintErrors*>(w)) {
                  // The number of entries is recorded too, so the single error added by
                  // checkAnswers() must reach the dialog exactly once.
                  shown << QString("[constraint errors: %1]").arg(c->entries().size());
                  c->done(0);
              }
          })
    {
    }
    // Declared before the answerer, so it is built first and destroyed last: the callback has a
    // list to write to for as long as the answerer exists.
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
        // The expected box texts and mail contents are written out in English, so the language
        // must not depend on the machine.
        KS::CLocalization::instance().setLanguageExact("en");
        QString error;
        // Started once for all tests. Its port is known only after this call, and init() copies it
        // into the settings.
        QVERIFY2(m_sink.start(KSTest::SmtpSink::Options(), &error), qPrintable(error));
        // Gives every machine the same serial, so nothing in these tests depends on the hardware
        // they run on.
        KS::setMachineSerialSource([] { return QString("SERIAL-1"); });
    }

    void init()
    {
        // Clears first, then writes the defaults. Tests change or remove settings freely, and
        // without this a row would inherit the SMTP port or address of the one before.
        KS::appSettings().clear();
        QSettings& s = KS::appSettings();
        s.setValue("Message Type", 0);
        s.setValue("SMTP Server", "127.0.0.1");
        s.setValue("SMTP Port", m_sink.port());
        s.setValue("SMTP SSL Mode", 0);
        s.setValue("Return Address", kAddress);
        s.setValue("User GUID", "{guid}");
        // That a validation mail was sent is remembered outside the settings, so clearing them is
        // not enough. The "validation already sent" row would otherwise change what later rows
        // show.
        KS::detail::resetValidationMailSent();
        // The package stays at a fixed path after a send. Removing it keeps a test from reading
        // the package of an earlier one.
        QFile::remove(KS::AnswerSender::answersPackagePath());
        m_server = std::make_unique<StandInServer>(webOptions());
        QVERIFY(m_server->start());
    }

    void cleanup()
    {
        m_server.reset();
        // The session manager is a single shared instance, so a login made by one test would still
        // be in force in the next.
        CSessionManager::instance()->logout();
    }

    void cleanupTestCase()
    {
        KS::setMachineSerialSource(nullptr);
        m_env.reset();
    }

    void publicationStatus_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<bool>("withUrl");
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("requests");
        const QString closed = "This questionnaire is no more valid because its campaign has been closed.";
        const QString deleted = "This questionnaire is no more valid because its campaign has been deleted.";
        const QString qstClosed = "This questionnaire is no longer valid because it has been closed.";
        // Only %1 is filled in here. QtTest runs this data function before init() has started the
        // server for a row, so the address stays as "%url" until the test body replaces it.
        const QString unknown =
            "Unable to check the status of this questionnaire:\n%1 at publication address %url";
        // clang-format off
        QTest::newRow("bit 0 clear")      << 0x8 << true  << 200 << QByteArray("OK\t1002")   << 0 << ""                        << 0;
        // Without a publication address there is nothing to ask. The scripted reply would mean a
        // deleted campaign, so a result of 0 together with no requests proves that the reply was
        // not fetched.
        QTest::newRow("no publication")   << 0x1 << false << 200 << QByteArray("OK\t1002")   << 0 << ""                        << 0;
        QTest::newRow("1000 usable")      << 0x1 << true  << 200 << QByteArray("OK\t1000")   << 0 << ""                        << 1;
        // The results do not follow the order of the codes: 1001 gives 2, 1002 gives 1 and 1004
        // gives 3, while 1003 falls under the general failure, 4.
        QTest::newRow("1001 closed")      << 0x1 << true  << 200 << QByteArray("OK\t1001")   << 2 << closed                    << 1;
        QTest::newRow("1002 deleted")     << 0x1 << true  << 200 << QByteArray("OK\t1002")   << 1 << deleted                   << 1;
        QTest::newRow("1003")             << 0x1 << true  << 200 << QByteArray("OK\t1003")   << 4 << unknown.arg("")           << 1;
        QTest::newRow("1004 qst closed")  << 0x1 << true  << 200 << QByteArray("OK\t1004")   << 3 << qstClosed                 << 1;
        // Flags 0x9 have bit 0 set, so the status is asked. The third field of the error reply,
        // "no", becomes the reason in the text.
        QTest::newRow("ERR reply")        << 0x9 << true  << 200 << QByteArray("ERR\t5\tno") << 4 << unknown.arg("no")         << 1;
        // An OK without a code counts as a failure, not as a usable questionnaire. The reason is
        // empty, so the line after the colon starts with " at publication address".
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
        PackageDocument doc;
        fillInfo(doc.info, flags);
        if (!withUrl)
            doc.info.urlPublication.clear();
        KS::AnswerSender sender(&doc, nullptr);
        QString out;
        QCOMPARE(sender.checkPublicationStatus(out), result);
        QCOMPARE(out, QString(text).replace("%url", m_server->url()));
        QCOMPARE(m_server->requestCount(), requests);
        // The tab-separated body is request code 4, then the repo, csntId and qsntId set by
        // fillInfo().
        if (requests)
            QCOMPARE(m_server->requests().first().body, QByteArray("4\tR1\t26\t1000"));
    }

    void publicationStatusTransportFailure()
    {
        PackageDocument doc;
        fillInfo(doc.info, 0x1);
        // With an HTTP failure there is no reply to parse. The result is 4 as for an unknown
        // status, but the reason is the transport's own error, so only the start and end of the
        // text are compared.
        m_server->setFallback(CannedReply::status(500, "boom"));
        KS::AnswerSender sender(&doc, nullptr);
        QString out;
        QCOMPARE(sender.checkPublicationStatus(out), 4);
        QVERIFY2(out.startsWith("Unable to check the status of this questionnaire:\nError n°401:"),
                 qPrintable(out));
        QVERIFY(out.endsWith(" at publication address " + m_server->url()));
    }

    // Bit 0x8 selects the web, 0x20 added to it allows mail as a fallback, and 0x1 asks for the
    // publication status first. Without 0x8 the answer goes by mail, whatever 0x20 says.
    void transmission_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<QByteArray>("webReply");
        QTest::addColumn<bool>("answerYes");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("savedModes");
        QTest::addColumn<int>("webRequests");
        QTest::addColumn<int>("mails");
        QTest::addColumn<QString>("package");
        QTest::addColumn<QStringList>("shown");
        const QString ask = "HTTP send request failed. Do you want to send your data by email ?";
        const QString deleted =
            "Cannot send answer:\nThis questionnaire is no more valid because its campaign has been deleted.";
        // clang-format off
        QTest::newRow("0: mail")                    << 0x0  << QByteArray("OK")               << false << true  << "0"   << 0 << 1 << "0,0" << QStringList();
        QTest::newRow("0x20: mail, no web bit")     << 0x20 << QByteArray("OK")               << false << true  << "0"   << 0 << 1 << "0,0" << QStringList();
        QTest::newRow("0x8: web")                   << 0x8  << QByteArray("OK")               << false << true  << "1"   << 1 << 0 << "1,0" << QStringList();
        // No fallback without 0x20. The row answers Yes all the same, so a question asked by
        // mistake would lead to a mail and fail the count.
        QTest::newRow("0x8: web error shown")       << 0x8  << QByteArray("ERR\t12\tboom")    << true  << false << "1"   << 1 << 0 << "1,0" << QStringList{"Cannot send answer:\nboom"};
        // Error 3001 is shown with the campaign text in place of the server's "gone", whereas
        // error 12 shows the server's own words.
        QTest::newRow("0x8: campaign deleted")      << 0x8  << QByteArray("ERR\t3001\tgone")  << true  << false << "1"   << 1 << 0 << "1,0" << QStringList{deleted};
        QTest::newRow("0x28: web")                  << 0x28 << QByteArray("OK")               << false << true  << "1"   << 1 << 0 << "1,0" << QStringList();
        // Traced: the save in mode 1 and the web request fail, the question is answered Yes, then
        // a second save in mode 0 is mailed. Hence "1,0", one request, one mail and a final
        // package of "0,0".
        QTest::newRow("0x28: fallback accepted")    << 0x28 << QByteArray("ERR\t12\tboom")    << true  << true  << "1,0" << 1 << 1 << "0,0" << QStringList{ask};
        QTest::newRow("0x28: fallback refused")     << 0x28 << QByteArray("ERR\t12\tboom")    << false << false << "1"   << 1 << 0 << "1,0" << QStringList{ask};
        // A deleted campaign rules out the fallback: no question comes up, although Yes would have
        // been the answer.
        QTest::newRow("0x28: campaign deleted")     << 0x28 << QByteArray("ERR\t3001\tgone")  << true  << false << "1"   << 1 << 0 << "1,0" << QStringList();
        // 0x29 is 0x20 + 0x8 + 0x1, so there are two requests: the status with code 4, then the
        // package with code 10.
        QTest::newRow("0x29: status, web")          << 0x29 << QByteArray("OK")               << false << true  << "1"   << 2 << 0 << "1,0" << QStringList();
        // clang-format on
    }

    void transmission()
    {
        QFETCH(int, flags);
        QFETCH(QByteArray, webReply);
        QFETCH(bool, answerYes);
        QFETCH(bool, result);
        QFETCH(QString, savedModes);
        QFETCH(int, webRequests);
        QFETCH(int, mails);
        QFETCH(QString, package);
        QFETCH(QStringList, shown);
        // Replies are keyed by request code, so the status always succeeds here and the row's
        // reply is used for the package alone.
        m_server->script(4, "OK\t1000");
        m_server->script(10, webReply);
        PackageDocument doc;
        fillInfo(doc.info, flags);
        const int before = m_sink.messages().size();
        Witness witness(answerYes);
        KS::AnswerSender sender(&doc, nullptr);
        // The first argument is true when nobody is logged in, the second when the answer is a
        // draft.
        QCOMPARE(sender.send(true, false), result);
        QCOMPARE(witness.shown, shown);
        QCOMPARE(joined(doc.savedModes), savedModes);
        QCOMPARE(m_server->requestCount(), webRequests);
        // Delivery is waited for only when a mail is expected. The exact count that follows also
        // catches a mail too many.
        if (mails)
            QVERIFY(m_sink.waitForMessages(before + mails));
        QCOMPARE(m_sink.messages().size(), before + mails);
        const QString path = KS::AnswerSender::answersPackagePath();
        QCOMPARE(infosOf(path), package);
        // The package request comes last when a status request precedes it, so looking at the last
        // one is enough. Rows sent by mail alone have no request and skip this.
        if (m_server->requestCount() > 0 && m_server->requests().last().code == 10) {
            // The web component got the package itself.
            const QString doc10 = m_server->requests().last().fields.value(1);
            QVERIFY(doc10.contains("<Data>"));
        }
    }

    void answersMail()
    {
        PackageDocument doc;
        fillInfo(doc.info, 0);
        const int before = m_sink.messages().size();
        KS::AnswerSender sender(&doc, nullptr);
        QVERIFY(sender.send(true, true));
        QVERIFY(m_sink.waitForMessages(before + 1));
        const KSTest::SmtpSink::Message m = m_sink.messages().last();
        QCOMPARE(m.mailFrom, kAddress);
        QCOMPARE(m.rcptTos, QStringList{kConso});
        // The subject carries the repo, then csntId and qsntId separated by a comma, as set by
        // fillInfo().
        QCOMPARE(KSTest::messageSubject(m.data), QString("Korvane Answer Environment R1 Report 26,1000"));
        QVERIFY(m.data.contains("\r\n\r\nAnswer"));
        QVERIFY(m.data.contains("From: =?utf-8?B?S29ydmFuZQ==?= <ann@example.org>\r\n")); // "Korvane"
        QVERIFY(m.data.contains("filename=\"answer.xdat\""));
        // The attachment is the package, as a draft sent by mail.
        QTemporaryDir dir;
        QFile f(dir.filePath("answer.xdat"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(KSTest::messageAttachment(m.data, "answer.xdat"));
        // Closing writes out what is still buffered; infosOf() then opens the file again by its
        // path.
        f.close();
        // Mode 0 for mail and draft flag 1 from the second argument of send(). Read from the
        // received attachment, it shows that the mail carried the package just written.
        QCOMPARE(infosOf(f.fileName()), QString("0,1"));
        QCOMPARE(KS::AnswerSender::answersPackagePath(), KS::logDirectory() + "/answer.xdat");
    }

    void loggedInUserMailsFromOwnAddress()
    {
        logIn("jdoe", "j.doe@example.org");
        PackageDocument doc;
        fillInfo(doc.info, 0);
        const int before = m_sink.messages().size();
        KS::AnswerSender sender(&doc, nullptr);
        QVERIFY(sender.send(false, false));
        QVERIFY(m_sink.waitForMessages(before + 1));
        // "Return Address" is still set to another address, so this proves that the user record
        // takes precedence during a session.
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
        // In the session case "Return Address" stays set, yet the send must fail: the setting does
        // not replace the missing address of a logged-in user.
        if (loggedIn)
            logIn("ghost", QString(), false);
        else
            KS::appSettings().remove("Return Address");
        PackageDocument doc;
        fillInfo(doc.info, 0);
        const int before = m_sink.messages().size();
        Witness witness;
        KS::AnswerSender sender(&doc, nullptr);
        QVERIFY(!sender.send(!loggedIn, false));
        QCOMPARE(witness.shown, QStringList{"Cannot send answer:\nNo email address is defined."});
        QCOMPARE(m_sink.messages().size(), before);
    }

    void mailFailures_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QStringList>("shown");
        // clang-format off
        QTest::newRow("no server listening") << "127.0.0.1:1"  << QStringList{"Cannot send answer:\nConnection failed."};
        // An empty string splits into an empty host and port 0. The expected text stops at the
        // opening quote because only the start is compared.
        QTest::newRow("no SMTP server set")  << ""             << QStringList{"Cannot send answer:\nUnable to load the connection settings \""};
        // clang-format on
    }

    void mailFailures()
    {
        QFETCH(QString, server);
        QFETCH(QStringList, shown);
        KS::appSettings().setValue("SMTP Server", server.section(':', 0, 0));
        KS::appSettings().setValue("SMTP Port", server.section(':', 1).toInt());
        PackageDocument doc;
        fillInfo(doc.info, 0);
        Witness witness;
        KS::AnswerSender sender(&doc, nullptr);
        QVERIFY(!sender.send(true, false));
        QCOMPARE(witness.shown.size(), 1);
        QVERIFY2(witness.shown.first().startsWith(shown.first()), qPrintable(witness.shown.first()));
    }

    // The rows also fix the order of the steps. Status and validation refusals leave checks at 0,
    // so they come before the answer check; the save rule refuses with checks at 1 and nothing
    // saved, so it sits between the check and the save. Drafts skip only the answer check.
    void refusals_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("draft");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("savedModes");
        QTest::addColumn<int>("checks");
        QTest::addColumn<QStringList>("shown");
        const QString sent =
            "An email named « Korvane: settings test » has been sent to your email address.\n\n"
            "Open the file Answer.checkmail attached to this email to complete your email address "
            "validation process.";
        const QString mustSave = "You must save your questionnaire before sending the answer.";
        // clang-format off
        QTest::newRow("preview")                      << "preview"             << false << false << ""  << 0 << QStringList();
        // Like the preview, an open cell editor refuses without any box.
        QTest::newRow("cell editor open")             << "editing"             << false << false << ""  << 0 << QStringList();
        QTest::newRow("campaign closed")              << "closed"              << false << false << ""  << 0 << QStringList{"This questionnaire is no more valid because its campaign has been closed."};
        QTest::newRow("draft, campaign closed")       << "closed"              << true  << false << ""  << 0 << QStringList{"This questionnaire is no more valid because its campaign has been closed."};
        QTest::newRow("not validated")                << "requires"            << false << false << ""  << 0 << QStringList{"[validation dialog]"};
        QTest::newRow("draft, not validated")         << "requires"            << true  << false << ""  << 0 << QStringList{"[validation dialog]"};
        QTest::newRow("validation already sent")      << "requires,sent"       << false << false << ""  << 0 << QStringList{sent};
        QTest::newRow("validated")                    << "requires,validated"  << false << true  << "0" << 1 << QStringList();
        // The same requirement without a token passes once a user is logged in.
        QTest::newRow("logged in needs none")         << "requires,session"    << false << true  << "0" << 1 << QStringList();
        QTest::newRow("check errors")                 << "check"               << false << false << ""  << 1 << QStringList{"[constraint errors: 1]"};
        QTest::newRow("draft skips the check")        << "check"               << true  << true  << "0" << 0 << QStringList();
        QTest::newRow("unsaved, save forced")         << "unsaved,force"       << false << false << ""  << 1 << QStringList{mustSave};
        QTest::newRow("draft, unsaved, save forced")  << "unsaved,force"       << true  << false << ""  << 0 << QStringList{mustSave};
        QTest::newRow("saved, save forced")           << "force"               << false << true  << "0" << 1 << QStringList();
        QTest::newRow("unsaved, save not forced")     << "unsaved"             << false << true  << "0" << 1 << QStringList();
        QTest::newRow("package not written")          << "savefails"           << false << false << "0" << 1 << QStringList();
        // clang-format on
    }

    void refusals()
    {
        QFETCH(QString, setup);
        QFETCH(bool, draft);
        QFETCH(bool, result);
        QFETCH(QString, savedModes);
        QFETCH(int, checks);
        QFETCH(QStringList, shown);
        // The setup is a comma-separated list of words, and contains() on the list compares whole
        // words.
        const QStringList s = setup.split(',');
        // Only the "closed" rows set bit 0 and so ask for the status; the others never see this
        // reply.
        m_server->script(4, "OK\t1001");
        PackageDocument doc;
        fillInfo(doc.info, s.contains("closed") ? 0x1 : 0);
        doc.preview = s.contains("preview");
        doc.editing = s.contains("editing");
        doc.info.requiresValidationAddress = s.contains("requires");
        doc.checkFails = s.contains("check");
        doc.unsaved = s.contains("unsaved");
        doc.forceSave = s.contains("force");
        doc.saveResult = s.contains("savefails") ? 1 : 0;
        // The token is made for the same address as "Return Address" and for this machine's id,
        // with the current time in UTC.
        if (s.contains("validated"))
            KS::appSettings().setValue("AddressValidation",
                                       KS::makeValidationToken(kAddress, QDateTime::currentDateTimeUtc(),
                                                               KS::validationMachineId()));
        if (s.contains("sent"))
            sendValidationOnce();
        if (s.contains("session"))
            logIn("jdoe", "j.doe@example.org");
        // Counted after the setup, since sendValidationOnce() sends a mail of its own that must
        // not pass for the answer.
        const int before = m_sink.messages().size();
        Witness witness;
        KS::AnswerSender sender(&doc, nullptr);
        QCOMPARE(sender.send(!s.contains("session"), draft), result);
        QCOMPARE(witness.shown, shown);
        QCOMPARE(joined(doc.savedModes), savedModes);
        QCOMPARE(doc.checks, checks);
        if (result)
            QVERIFY(m_sink.waitForMessages(before + 1));
        else
            QCOMPARE(m_sink.messages().size(), before);
    }

    void cancelledPasswordPromptEndsSilently()
    {
        KSTest::SmtpSink guarded;
        KSTest::SmtpSink::Options o;
        o.user = "u";
        o.password = "p";
        QString error;
        QVERIFY2(guarded.start(o, &error), qPrintable(error));
        QSettings& s = KS::appSettings();
        s.setValue("SMTP Port", guarded.port());
        s.setValue("SMTP Login", "u");
        // The stored password is encrypted like the real setting. It differs from the "p" the
        // server wants, so the login is refused and the user is asked.
        s.setValue("SMTP Pwd", KS::encryptSettingString("wrong"));
        PackageDocument doc;
        fillInfo(doc.info, 0);
        QStringList shown;
        KSTest::ModalAnswerer answerer([&](QWidget* w) {
            // Every modal window is listed by class, so a list with just the input dialog proves
            // that no error box follows the cancelled prompt.
            shown << w->metaObject()->className();
            static_cast<QDialog*>(w)->reject();
        });
        KS::AnswerSender sender(&doc, nullptr);
        QVERIFY(!sender.send(true, false));
        QCOMPARE(shown, QStringList{"QInputDialog"});
        QCOMPARE(guarded.messages().size(), 0);
    }

private:
    void sendValidationOnce()
    {
        QString error;
        QVERIFY2(KS::sendValidationMail(nullptr, kAddress, error), qPrintable(error));
    }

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
        // Set even when empty: without a record the login matches no user, which is the session
        // that has no address.
        m->setUsers(list);
        KS::CKsSession session(login, KS::KsInstanceParams());
        session.token = "T";
        m->setSession(session);
    }

    static QString joined(const QList<int>& values)
    {
        // An empty list gives an empty string, which the tables use for "never saved".
        QStringList out;
        for (int v : values)
            out << QString::number(v);
        return out.join(',');
    }

    static StandInServer::Options webOptions()
    {
        StandInServer::Options o;
        o.alias = "inst";
        o.path = "/ks";
        o.lifetimeMs = 60000;
        return o;
    }

    // The record is owned by its document, so it is filled in place.
    void fillInfo(KS::CKSServerSentQstInfo& i, int flags) const
    {
        // Needs the server started by init(), because the address is known only then.
        i.urlPublication = m_server->url();
        i.instanceName = m_server->options().alias;
        i.repo = "R1";
        i.csntId = 26;
        i.qsntId = 1000;
        i.consoAddr = kConso;
        i.newWebMode = true;
        i.publicationFlags = flags;
    }

    std::unique_ptr<KSTest::WidgetEnv> m_env;
    // Rebuilt for each row, so request counts start from zero and no scripted reply is left over.
    std::unique_ptr<StandInServer> m_server;
    // Shared by all tests, so its list of messages only grows and an absolute count would depend
    // on which tests ran before.
    KSTest::SmtpSink m_sink;
};

QTEST_MAIN(TestAnswerSender)
#include "tst_answer_sender.moc"
