/*
 * Checks how a return address is confirmed: a small binary record is written to a ".checkmail"
 * file, travels by mail or web, and when opened is compared with the installation id, machine id
 * and address of this installation. An accepted record leaves a stored validation that
 * isAddressValidated() reports. The helpers at the top build records byte by byte, so reader and
 * writer are each held to a layout fixed here and not just to each other. Settings, serial source,
 * sent flag and mail sink are shared by the tests; init() resets the first three, while mail
 * counts are taken as differences.
 */
#include "answer/mail/mail_sender.h"
#include "answer/transport/address_validation.h"
#include "answer/transport/mail_validation_dialog.h"
#include "app/ks_application.h"
#include "core/crypto/rc4_cipher.h"
#include "core/localization/localization.h"
#include "core/log/logger.h"
#include "core/settings/settings.h"
#include "core/ui/error_box.h"
#include "qst/package/qst_document.h"
#include "sheet/value/serial_date.h"
#include "support/qst_package.h"
#include "support/smtp_sink.h"
#include "support/standin_server.h"
#include "support/widget_env.h"

#include <QBuffer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QtEndian>
#include <QtTest>

using KSTest::CannedReply;
using KSTest::StandInServer;

namespace {
// hex HMAC-SHA256 of the application id keyed by each serial, from the openssl command.
const QString kMachineId1 = "c507a3bd126928dd594324d12399cda835b39854ff09ddd424569949ecf3223f";
// No test sets a serial that gives this id, so a record or token carrying it comes from another
// machine. kMachineId1 is the id expected for "SERIAL-1", which init() sets.
const QString kMachineId2 = "5bada2143e50f9eaf3e02a5e255140ca31be9fda7c927c131c90af41c8584551";
const QString kGuid = "{0f8fad5b-d9cb-469f-a165-70867728950e}";
// Mixed case on purpose: the file reader compares addresses exactly, the token check ignores case,
// and both rules are tested with this value. Its 19 characters take 38 bytes in a record.
const QString kAddress = "Ann.Lee@example.org";
// The length is passed because the bytes begin with zeros, at which a plain C string would end.
const QByteArray kSignature("\x00\x00\x00\x00\xFF\xFF\xFF\x0E", 8);

QByteArray int32le(qint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray float64le(double v)
{
    QByteArray b(8, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// A text field is a 32-bit byte count followed by the enciphered text. The cipher keeps the
// length, two bytes for each UTF-16 unit, so kGuid with its 38 characters gives the count 76 and
// an empty text just the count 0.
QByteArray field(const QString& text)
{
    const QByteArray bytes = KS::rc4EncryptString(text);
    return int32le(bytes.size()) + bytes;
}

// A validation record built by hand; serial 46000.5 is 2025-12-09 12:00:00.
QByteArray record(const QString& address, const QString& guid, const QString& machineId, qint32 version = 2,
                  double serial = 46000.5)
{
    // The fixed part puts the version at offset 8, the time at 12, the language at 20 and the
    // address length at 24. The cut and patched rows of refusedFiles_data() count on these
    // offsets, so a change of order here must be followed there.
    return kSignature + int32le(version) + float64le(serial) + int32le(1) + field(address) + field(guid) +
           field(machineId);
}

// The file carried by the data document of a new-mode request.
QByteArray dataOf(const QString& document)
{
    // Moves past the 6 characters of "<Data>"; what stands between the tags is Base64 of the same
    // bytes a ".checkmail" file would hold.
    const int start = document.indexOf("<Data>") + 6;
    return QByteArray::fromBase64(document.mid(start, document.indexOf("</Data>") - start).toLatin1());
}

// A ".checkmail" file holding the bytes, in the folder.
QString fileWith(const QTemporaryDir& dir, const QByteArray& bytes)
{
    // The file is closed when f goes out of scope, so the bytes are on disk before the caller
    // reads them. A failed or short write returns an empty path.
    QFile f(dir.filePath("x.checkmail"));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return QString();
    return f.fileName();
}

void setSerial(const QString& serial)
{
    // The lambda holds its own copy of the serial, because the source is asked long after this
    // call has returned.
    KS::setMachineSerialSource([serial] { return serial; });
}
} // namespace

// The ".checkmail" file and its token, the validation sent by mail to a real
// SMTP server or by web to the stand-in, and the dialog that sends it.
class TestAddressValidation : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Set up ahead of the settings and language calls, which then work inside the test
        // environment.
        m_env = std::make_unique<KSTest::WidgetEnv>();
        KS::CLocalization::instance().setLanguageExact("en");
        QString error;
        // One SMTP sink serves the whole run and its messages pile up from test to test, so a test
        // notes the count before it sends.
        QVERIFY2(m_sink.start(KSTest::SmtpSink::Options(), &error), qPrintable(error));
    }

    void init()
    {
        // Clearing the settings also drops a validation stored by the test before, so a test
        // starts with an address that is not validated.
        KS::appSettings().clear();
        KS::appSettings().setValue("User GUID", kGuid);
        KS::appSettings().setValue("Return Address", kAddress);
        setSerial("SERIAL-1");
        // The sent flag is not among the settings, so clearing those does not lower it.
        KS::detail::resetValidationMailSent();
    }

    void cleanupTestCase()
    {
        // The source is global to the process and would otherwise outlive the tests that set it.
        KS::setMachineSerialSource(nullptr);
        m_env.reset();
    }

    void writtenBytes_data()
    {
        QTest::addColumn<QString>("guid");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("machineId");
        // clang-format off
        QTest::newRow("guid and serial") << kGuid    << "SERIAL-1" << kMachineId1;
        QTest::newRow("no guid")         << QString() << "SERIAL-1" << kMachineId1;
        // Without a serial the machine id is an empty text and not a digest made from an empty
        // key.
        QTest::newRow("no serial")       << kGuid    << QString()  << QString();
        QTest::newRow("neither")         << QString() << QString()  << QString();
        // clang-format on
    }

    void writtenBytes()
    {
        QFETCH(QString, guid);
        QFETCH(QString, serial);
        QFETCH(QString, machineId);
        KS::appSettings().setValue("User GUID", guid);
        setSerial(serial);
        QCOMPARE(KS::validationMachineId(), machineId);

        // A buffer that was not opened makes the write fail; the call must report that and leave
        // no bytes behind.
        QBuffer closed;
        QVERIFY(!KS::writeValidationFile(kAddress, &closed));
        QCOMPARE(closed.data().size(), 0);

        // Read before and after the write, so the stored time is held between two bounds instead
        // of being compared with a clock that moves on. Both are UTC, as is the time in the
        // record.
        const double before = KS::qDateTimeToSerial(QDateTime::currentDateTimeUtc());
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(KS::writeValidationFile(kAddress, &buffer));
        const double after = KS::qDateTimeToSerial(QDateTime::currentDateTimeUtc());
        const QByteArray b = buffer.data();

        QCOMPARE(b.left(8), kSignature);
        QCOMPARE(qFromLittleEndian<qint32>(b.constData() + 8), 2);
        const double created = qFromLittleEndian<double>(b.constData() + 12);
        QVERIFY(created >= before && created <= after);
        QCOMPARE(qFromLittleEndian<qint32>(b.constData() + 20), 1);  // English
        QCOMPARE(qFromLittleEndian<qint32>(b.constData() + 24), 38); // 19 UTF-16 units
        // Each field is deciphered by itself, so the cipher starts afresh for each one and does
        // not run on from the field before.
        QCOMPARE(KS::rc4DecryptToString(b.mid(28, 38)), kAddress);
        // The guid length follows the address: 28 + 38 = 66. From here the offsets depend on
        // lengths read from the file, since the table has rows with an empty guid or machine id.
        const int lg = qFromLittleEndian<qint32>(b.constData() + 66);
        QCOMPARE(lg, guid.size() * 2);
        QCOMPARE(KS::rc4DecryptToString(b.mid(70, lg)), guid);
        // With both ids present lg is 76, so this count lies at 146, the machine id at 150, and
        // its 128 bytes end the record at 278. With neither, the record is 74 bytes long.
        const int ls = qFromLittleEndian<qint32>(b.constData() + 70 + lg);
        QCOMPARE(ls, machineId.size() * 2);
        QCOMPARE(KS::rc4DecryptToString(b.mid(74 + lg, ls)), machineId);
        // Nothing may follow the machine id.
        QCOMPARE(b.size(), 74 + lg + ls);
        // The serial itself never travels.
        QVERIFY(serial.isEmpty() || !b.contains(KS::rc4EncryptString(serial)));
    }

    void writtenFileIsReadBackAndValidates()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Answer.checkmail");
        QFile stale(path);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write(QByteArray(4000, 'x')); // a longer older file leaves no tail
        stale.close();
        QVERIFY(KS::writeValidationFileTo(kAddress, path));
        // Comes to 278 bytes, far below the 4000 written before, so the size shows that the older
        // content was cut off.
        QCOMPARE(QFileInfo(path).size(), qint64(28 + 38 + 4 + kGuid.size() * 2 + 4 + kMachineId1.size() * 2));

        QDateTime validated;
        // Writing the file validates nothing by itself; the address counts as validated once the
        // file has been read.
        QVERIFY(!KS::isAddressValidated(validated));
        QString error;
        QVERIFY2(KS::readValidationFile(path, error), qPrintable(error));
        QVERIFY(KS::isAddressValidated(validated));
        // The difference is taken without its sign and given a minute of room, since the stored
        // time is the moment of writing and not that of this comparison.
        QVERIFY(qAbs(validated.secsTo(QDateTime::currentDateTimeUtc())) < 60);
        // The same file opened again is not older than the validation it made.
        QVERIFY2(KS::readValidationFile(path, error), qPrintable(error));
    }

    void refusedFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        // A record that would be accepted; the damaged rows change one thing in it, so the refusal
        // can be put down to that change.
        const QByteArray good = record(kAddress, kGuid, kMachineId1);
        const QString invalid = "Invalid validation file";
        // clang-format off
        QTest::newRow("wrong signature")      << QByteArray("\0\0\0\0\xFF\xFF\xFF\x0F", 8) + good.mid(8)     << invalid;
        QTest::newRow("empty file")           << QByteArray()                                           << invalid;
        // The version has its own message with the number in it, unlike the other format errors,
        // which share one text. Both a higher and a negative version are refused.
        QTest::newRow("version 3")            << record(kAddress, kGuid, kMachineId1, 3)                  << "Wrong version: 3";
        QTest::newRow("version -1")           << record(kAddress, kGuid, kMachineId1, -1)                 << "Wrong version: -1";
        QTest::newRow("other installation")   << record(kAddress, "{other}", kMachineId1)                 << "Invalid User GUID";
        // An empty id in the record does not match every installation; it is refused like a
        // foreign one.
        QTest::newRow("no installation id")   << record(kAddress, QString(), kMachineId1)                 << "Invalid User GUID";
        QTest::newRow("other machine")        << record(kAddress, kGuid, kMachineId2)                     << "Invalid system volume serial number";
        // The machine id must be the digest; the plain serial is refused even on the machine it
        // belongs to.
        QTest::newRow("raw serial")           << record(kAddress, kGuid, "SERIAL-1")                      << "Invalid system volume serial number";
        // An empty machine id is refused here because this machine has a serial.
        // noSerialMachineAcceptsItsOwnFile() covers the case where both are empty.
        QTest::newRow("made without serial")  << record(kAddress, kGuid, QString())                       << "Invalid system volume serial number";
        // The file must carry the address exactly as the settings have it. The token check is more
        // lenient: its "address case" row is accepted.
        QTest::newRow("address case differs") << record(kAddress.toLower(), kGuid, kMachineId1)           << "The addresses do not match.";
        QTest::newRow("other address")        << record("x@example.org", kGuid, kMachineId1)              << "The addresses do not match.";
        QTest::newRow("cut in signature")     << good.left(5)                                           << invalid;
        // The cuts fall inside one field after another: byte 10 in the version (8 to 11), 15 in
        // the time (12 to 19), 22 in the language (20 to 23) and 40 in the address (28 to 65).
        QTest::newRow("cut in version")       << good.left(10)                                          << invalid;
        QTest::newRow("cut in time")          << good.left(15)                                          << invalid;
        QTest::newRow("cut in language")      << good.left(22)                                          << invalid;
        QTest::newRow("cut in address")       << good.left(40)                                          << invalid;
        QTest::newRow("cut in machine id")    << good.left(good.size() - 1)                             << invalid;
        // Replaces the four bytes of the address length at offset 24 and keeps what follows from
        // 28 on, so the length alone is wrong.
        QTest::newRow("negative length")      << good.left(24) + int32le(-2) + good.mid(28)             << invalid;
        QTest::newRow("length past the end")  << good.left(24) + int32le(100000) + good.mid(28)         << invalid;
        // 2049 characters make 4098 bytes, just over the limit. The record really holds them all,
        // so it is the limit that refuses it and not a shortage of data.
        QTest::newRow("length over 4096")     << record(QString(2049, 'a'), kGuid, kMachineId1)         << invalid;
        // A NaN gives false in every ordered comparison, so a plain range check may let it
        // through; it needs a row of its own.
        QTest::newRow("time is NaN")          << record(kAddress, kGuid, kMachineId1, 2, qQNaN())         << invalid;
        // 3,000,000 days is about 8,000 years after the 46000 used elsewhere, which falls in 2025.
        QTest::newRow("time past year 9999")  << record(kAddress, kGuid, kMachineId1, 2, 3e6)             << invalid;
        // clang-format on
    }

    void refusedFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const QString path = fileWith(dir, bytes);
        QString text;
        QVERIFY(!KS::readValidationFile(path, text));
        QCOMPARE(text, error);
        // A refused file must leave no trace in the settings; init() emptied them, so a value
        // found here would come from this read.
        QVERIFY(KS::settingAddressValidation().isEmpty());
    }

    void acceptedFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("validatedAt");
        // clang-format off
        QTest::newRow("by hand")        << record(kAddress, kGuid, kMachineId1)                   << "2025-12-09T12:00:00Z";
        // Reading stops after the machine id, so extra bytes at the end do no harm, while a single
        // missing byte does.
        QTest::newRow("trailing bytes") << record(kAddress, kGuid, kMachineId1) + "trailing junk" << "2025-12-09T12:00:00Z";
        // The fraction is the part of the day gone by: 0.75 of 24 hours is 18:00. The result stays
        // in UTC, hence the Z.
        QTest::newRow("evening")        << record(kAddress, kGuid, kMachineId1, 2, 46000.75)      << "2025-12-09T18:00:00Z";
        // clang-format on
    }

    void acceptedFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, validatedAt);
        QTemporaryDir dir;
        const QString path = fileWith(dir, bytes);
        QString error;
        QVERIFY2(KS::readValidationFile(path, error), qPrintable(error));
        QDateTime validated;
        QVERIFY(KS::isAddressValidated(validated));
        QCOMPARE(validated.toString(Qt::ISODate), validatedAt);
    }

    void noSerialMachineAcceptsItsOwnFile()
    {
        // With no serial the machine id is empty on both sides, in the record written and in the
        // one expected, and two empty ids count as equal.
        setSerial(QString());
        QTemporaryDir dir;
        const QString path = dir.filePath("x.checkmail");
        QVERIFY(KS::writeValidationFileTo(kAddress, path));
        QString error;
        QVERIFY2(KS::readValidationFile(path, error), qPrintable(error));
    }

    void olderFileThanTheValidationIsRefused()
    {
        QTemporaryDir dir;
        const auto write = [&](const QString& name, double serial) {
            QFile f(dir.filePath(name));
            f.open(QIODevice::WriteOnly);
            f.write(record(kAddress, kGuid, kMachineId1, 2, serial));
            return f.fileName();
        };
        // The whole serials stand for midnight: 46000 is 9 December 2025, 46001 the 10th and 46002
        // the 11th. The files are read in the order newer, older, newest.
        const QString newer = write("newer", 46001.0);
        const QString older = write("older", 46000.0);
        const QString newest = write("newest", 46002.0);
        QString error;
        QVERIFY(KS::readValidationFile(newer, error));
        // The stored time is 46001, so 46000 is refused. An equal time is accepted, as
        // writtenFileIsReadBackAndValidates() shows by reading one file twice.
        QVERIFY(!KS::readValidationFile(older, error));
        QCOMPARE(error, QString("Allready validated."));
        QVERIFY(KS::readValidationFile(newest, error));
        QDateTime validated;
        QVERIFY(KS::isAddressValidated(validated));
        // The newest file has replaced the stored time, not merely been let through.
        QCOMPARE(validated.toString(Qt::ISODate), QString("2025-12-11T00:00:00Z"));
        // A validation of another address does not stop an older file of this one.
        KS::appSettings().setValue("Return Address", "x@example.org");
        const QString other = dir.filePath("other");
        QFile f(other);
        f.open(QIODevice::WriteOnly);
        // 45000 lies well before the stored 46002, yet it is accepted, because that time belongs
        // to the other address.
        f.write(record("x@example.org", kGuid, kMachineId1, 2, 45000.0));
        f.close();
        QVERIFY2(KS::readValidationFile(other, error), qPrintable(error));
    }

    // A ".checkmail" file handed to the application goes to the reader that
    // the program installs, and the outcome is shown.
    void applicationReportsTheOutcome_data()
    {
        QTest::addColumn<QString>("machineId");
        QTest::addColumn<bool>("validated");
        QTest::addColumn<QString>("shown");
        // clang-format off
        QTest::newRow("accepted")      << kMachineId1 << true  << "Your email address has been validated.";
        QTest::newRow("other machine") << kMachineId2 << false << "Invalid system volume serial number";
        // clang-format on
    }

    void applicationReportsTheOutcome()
    {
        QFETCH(QString, machineId);
        QFETCH(bool, validated);
        QFETCH(QString, shown);
        QTemporaryDir dir;
        const QString path = fileWith(dir, record(kAddress, kGuid, machineId));
        // The handler is static and so shared by the whole process; an empty one is put back after
        // the call.
        KS::KsApplication::setValidationFileHandler(&KS::readValidationFile);
        QStringList texts;
        // Success comes up in a message box and a refusal in an error box. Both texts go into one
        // list, so the comparison below also shows that exactly one box appeared.
        KSTest::ModalAnswerer answerer([&](QWidget* w) {
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                texts << box->text();
                box->accept();
            } else if (auto* error = qobject_cast<KSUI::ErrorBox*>(w)) {
                texts << error->text();
                error->accept();
            }
        });
        QCOMPARE(KS::KsApplication::openValidationFile(path), validated);
        KS::KsApplication::setValidationFileHandler({});
        QCOMPARE(texts, QStringList{shown});
        QDateTime at;
        QCOMPARE(KS::isAddressValidated(at), validated);
    }

    void unreadableFile()
    {
        QString error;
        QVERIFY(!KS::readValidationFile("/nonexistent/x.checkmail", error));
        // A file that cannot be opened has its own message; an empty file that can be opened gives
        // "Invalid validation file" instead.
        QCOMPARE(error, QString("Cannot read file"));
    }

    void tokenStates_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("valid");
        const QDateTime at = QDateTime::fromString("2026-01-02T03:04:05Z", Qt::ISODate);
        const QString made = KS::makeValidationToken(kAddress, at, kMachineId1);
        // Builds a token without makeValidationToken(), from tab-separated text enciphered and put
        // into Base64, so malformed field lists can be tested as well.
        const auto raw = [](const QString& text) {
            return QString::fromLatin1(KS::rc4EncryptString(text).toBase64());
        };
        // clang-format off
        QTest::newRow("same address")        << made                                           << kAddress                << true;
        // Here case does not matter, in contrast to the address in a validation file.
        QTest::newRow("address case")        << made                                           << "ANN.LEE@EXAMPLE.ORG"   << true;
        QTest::newRow("other address")       << made                                           << "ann@example.org"       << false;
        // The token is bound to the machine, so settings copied to another one do not carry the
        // validation along.
        QTest::newRow("other machine")       << KS::makeValidationToken(kAddress, at, kMachineId2) << kAddress            << false;
        QTest::newRow("raw serial")          << KS::makeValidationToken(kAddress, at, "SERIAL-1")  << kAddress            << false;
        QTest::newRow("by hand")             << raw(kAddress + "\t2026-01-02T03:04:05Z\t" + kMachineId1) << kAddress      << true;
        QTest::newRow("bad date")            << raw(kAddress + "\tyesterday\t" + kMachineId1)  << kAddress                << false;
        QTest::newRow("two fields")          << raw(kAddress + "\t2026-01-02T03:04:05Z")       << kAddress                << false;
        // The tab at the end opens a fourth, empty field. The token must have exactly three, so
        // this is refused although the first three are right.
        QTest::newRow("four fields")         << raw(kAddress + "\t2026-01-02T03:04:05Z\t" + kMachineId1 + "\t") << kAddress << false;
        QTest::newRow("not Base64")          << "%%%"                                          << kAddress                << false;
        QTest::newRow("empty")               << QString()                                      << kAddress                << false;
        // clang-format on
    }

    void tokenStates()
    {
        QFETCH(QString, token);
        QFETCH(QString, address);
        QFETCH(bool, valid);
        QDateTime at;
        QCOMPARE(KS::checkValidationToken(address, token, at), valid);
        // The time is compared for accepted tokens alone; what a refused one leaves in it is not
        // fixed here.
        if (valid)
            QCOMPARE(at.toString(Qt::ISODate), QString("2026-01-02T03:04:05Z"));
    }

    void tokenIsEncipheredBase64()
    {
        const QDateTime at = QDateTime::fromString("2026-01-02T03:04:05Z", Qt::ISODate);
        const QString token = KS::makeValidationToken("a@b.c", at, kMachineId1);
        // Fixes the stored form: address, UTC time and machine id in this order, parted by tabs.
        // Tokens already in users' settings would no longer be read if it changed.
        QCOMPARE(KS::rc4DecryptToString(QByteArray::fromBase64(token.toLatin1())),
                 "a@b.c\t2026-01-02T03:04:05Z\t" + kMachineId1);
    }

    void validationMailIsDeliveredAndItsFileAccepted()
    {
        useSink();
        // Messages of earlier tests are still in the sink, so the wait below is for one more than
        // this.
        const int before = m_sink.messages().size();
        QString error;
        QVERIFY(!KS::validationMailSent());
        QVERIFY2(KS::sendValidationMail(nullptr, kAddress, error), qPrintable(error));
        QVERIFY(KS::validationMailSent());
        QVERIFY(m_sink.waitForMessages(before + 1));
        const KSTest::SmtpSink::Message m = m_sink.messages().last();
        // The user writes to himself: sender and recipient are the address being validated, so the
        // file reaches only someone who can read that mailbox.
        QCOMPARE(m.mailFrom, kAddress);
        QCOMPARE(m.rcptTos, QStringList{kAddress});
        QCOMPARE(KSTest::messageSubject(m.data), QString("Korvane: settings test"));
        QVERIFY(m.data.contains("filename=\"Answer.checkmail\""));
        QVERIFY(!QFile::exists(KS::validationFilePath())); // removed after sending

        QTemporaryDir dir;
        const QString path = dir.filePath("Answer.checkmail");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The attachment is taken out of the message as delivered, so the mail encoding is part of
        // the round trip and a byte changed on the way could make the reader refuse it.
        f.write(KSTest::messageAttachment(m.data, "Answer.checkmail"));
        f.close();
        QVERIFY2(KS::readValidationFile(path, error), qPrintable(error));
    }

    void validationMailContent()
    {
        KS::MailContent mail;
        // A leftover recipient in the object passed in must be gone afterwards, or the validation
        // file would also go to someone else.
        mail.cc << "stale@x.org";
        QString path;
        QString error;
        QVERIFY(KS::prepareValidationMail(kAddress, mail, path, error));
        QCOMPARE(path, KS::logDirectory() + "/Answer.checkmail");
        const QFile::Permissions shared =
            QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
        // No permission bit for group or others may be set on the folder, since the file lies
        // there until it has been sent.
        QCOMPARE(QFileInfo(KS::logDirectory()).permissions() & shared, QFile::Permissions());
        QCOMPARE(mail.attachments, QStringList{path});
        QCOMPARE(mail.senderAddress, kAddress);
        QCOMPARE(mail.to, QStringList{kAddress});
        QVERIFY(mail.cc.isEmpty());
        QCOMPARE(mail.subject, QString("Korvane: settings test"));
        QCOMPARE(
            mail.body,
            QString(
                "Greetings,\n\nIn order to complete your email address validation process, you just have to "
                "double-click on the file \"Answer.checkmail\" that is attached to this email.\n"
                "A dialog box saying \"Your email address has been validated\" should appear.\n"
                "Your email address validation process will be then completed.\n"));
        // Preparing the mail leaves the file in place for the sender, which removes it in the full
        // sending; here nothing is sent, so the test does it.
        QFile::remove(path);
    }

    void emptyAddressIsNeverMailed()
    {
        useSink();
        const int before = m_sink.messages().size();
        QString error;
        // Two blanks count as no address. The check comes before the sending, so the flag stays
        // down and the sink gets nothing.
        QVERIFY(!KS::sendValidationMail(nullptr, "  ", error));
        QCOMPARE(error, QString("No email address is defined."));
        QVERIFY(!KS::validationMailSent());
        QCOMPARE(m_sink.messages().size(), before);
    }

    void mailFailureKeepsTheFlagDown()
    {
        KS::appSettings().setValue("Message Type", 0);
        KS::appSettings().setValue("SMTP Server", "127.0.0.1");
        KS::appSettings().setValue("SMTP Port", 1); // nobody listens there
        QString error;
        QVERIFY(!KS::sendValidationMail(nullptr, kAddress, error));
        // Just the start of the message is compared, since the rest may tell the reason of the
        // failed connection.
        QVERIFY2(error.startsWith("Connection failed."), qPrintable(error));
        QVERIFY(!KS::validationMailSent());
        // The file is removed after a failed sending too, not just after a good one.
        QVERIFY(!QFile::exists(KS::validationFilePath()));
    }

    // A folder in the file's place: neither road sends anything.
    void validationFileCannotBeWritten()
    {
        useSink();
        StandInServer server(webOptions());
        QVERIFY(server.start());
        server.setFallback(CannedReply::text("OK"));
        KS::CQst doc;
        QVERIFY(load(doc, server, true, 8));
        // With a folder under the file's own name, opening it for writing fails on both roads,
        // whatever rights the user has.
        QVERIFY(QDir().mkpath(KS::validationFilePath()));
        const int mails = m_sink.messages().size();
        QString error;
        QVERIFY(!KS::sendValidationMail(nullptr, kAddress, error));
        QCOMPARE(error, QString("Cannot open temporary file"));
        // Emptied so that the second comparison cannot pass on the text left by the mail road.
        error.clear();
        QVERIFY(!KS::sendValidationByWeb(nullptr, doc, kAddress, error));
        QCOMPARE(error, QString("Cannot open temporary file"));
        // Other tests write to this same path and would fail as long as the folder stood there.
        QVERIFY(QDir(KS::validationFilePath()).removeRecursively());
        QCOMPARE(server.requestCount(), 0);
        QCOMPARE(m_sink.messages().size(), mails);
        QVERIFY(!KS::validationMailSent());
    }

    void validationByWeb_data()
    {
        QTest::addColumn<bool>("newMode");
        // The two modes send the same record in different wrappings: new mode as Base64 inside a
        // data document, old mode as a file in a form.
        QTest::newRow("new mode, record 12") << true;
        QTest::newRow("old mode, validationfile") << false;
    }

    void validationByWeb()
    {
        QFETCH(bool, newMode);
        StandInServer server(webOptions());
        QVERIFY(server.start());
        // Answers whatever has no script of its own; the old mode's page gets its script on the
        // next line.
        server.setFallback(CannedReply::text("OK"));
        server.scriptPage("pubaddrval", {CannedReply::text("OK")});
        KS::CQst doc;
        QVERIFY(load(doc, server, newMode, 8));
        QString error;
        QVERIFY2(KS::sendValidationByWeb(nullptr, doc, kAddress, error), qPrintable(error));
        QVERIFY(KS::validationMailSent());
        // One request carries it all, in either mode, so requests().first() below is the one that
        // sent the record.
        QCOMPARE(server.requestCount(), 1);
        const KSTest::ReceivedRequest r = server.requests().first();
        QByteArray file;
        if (newMode) {
            QCOMPARE(r.code, 12);
            // The document's publication, as its package gives it.
            QVERIFY(r.fields.value(1).contains("<Root><RepoID>R1</RepoID><CId>26</CId><Data>"));
            file = dataOf(r.fields.value(1));
        } else {
            QCOMPARE(r.page, QString("pubaddrval"));
            QCOMPARE(r.formField, QString("validationfile"));
            QCOMPARE(r.formFileName, QString("Answer.checkmail"));
            file = r.formBytes;
        }
        KS::ValidationRecord rec;
        // From here the modes are checked alike: whichever way the bytes came, they must parse as
        // a complete record of this address, installation and machine.
        QVERIFY2(KS::parseValidationRecord(file, rec, error), qPrintable(error));
        QCOMPARE(rec.address, kAddress);
        QCOMPARE(rec.userGuid, kGuid);
        QCOMPARE(rec.machineId, kMachineId1);
        QVERIFY(!QFile::exists(KS::validationFilePath()));
    }

    void validationByWebRefused()
    {
        StandInServer server(webOptions());
        QVERIFY(server.start());
        server.setFallback(CannedReply::text("ERR\t12\tno such publication"));
        KS::CQst doc;
        QVERIFY(load(doc, server, true, 8));
        QString error;
        QVERIFY(!KS::sendValidationByWeb(nullptr, doc, kAddress, error));
        // The reply is split at its tabs, and the third part, the server's own words, becomes the
        // error shown to the user.
        QCOMPARE(error, QString("no such publication"));
        QVERIFY(!KS::validationMailSent());
    }

    void validationRoadFollowsPublicationFlags_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<bool>("web");
        // clang-format off
        QTest::newRow("0")          << 0          << false;
        QTest::newRow("0x1")        << 0x1        << true;
        QTest::newRow("0x8")        << 0x8        << true;
        QTest::newRow("0x20")       << 0x20       << true;
        // As an int this value is negative, so the choice must test for non-zero and not for
        // greater than zero.
        QTest::newRow("high bit")   << int(0x80000000) << true;
        // clang-format on
    }

    // Flags of 0 send the validation by mail, each other value in the table by web. Sink and
    // server are both ready, so a message on the wrong road would be counted and not lost in a
    // connection error.
    void validationRoadFollowsPublicationFlags()
    {
        QFETCH(int, flags);
        QFETCH(bool, web);
        useSink();
        StandInServer server(webOptions());
        QVERIFY(server.start());
        server.setFallback(CannedReply::text("OK"));
        KS::CQst doc;
        QVERIFY(load(doc, server, true, flags));
        const int mails = m_sink.messages().size();
        QString error;
        QVERIFY2(KS::sendAddressValidation(nullptr, doc, kAddress, error), qPrintable(error));
        // The sink may take in the mail a little after the call returns, so the count is compared
        // once it has arrived.
        if (!web)
            QVERIFY(m_sink.waitForMessages(mails + 1));
        QCOMPARE(server.requestCount(), web ? 1 : 0);
        QCOMPARE(m_sink.messages().size(), web ? mails : mails + 1);
    }

    void dialog()
    {
        // The dialog fills its name field from this setting and its address field from the return
        // address set by init().
        KS::appSettings().setValue("User Id", "Ann");
        StandInServer server(webOptions());
        QVERIFY(server.start());
        server.setFallback(CannedReply::text("ERR\t12\trefused"));
        KS::CQst doc;
        QVERIFY(load(doc, server, true, 8));
        KS::CDlgMailValidation dialog(doc);
        QCOMPARE(dialog.size(), QSize(400, 250));
        QVERIFY(
            dialog.findChild<QLabel*>("explanation")
                ->text()
                .contains(
                    "click on \nSend validation mail\nAn email labelled « Korvane: settings test » will"));
        auto* name = dialog.findChild<QLineEdit*>("name");
        auto* address = dialog.findChild<QLineEdit*>("address");
        QCOMPARE(name->text(), QString("Ann"));
        QCOMPARE(address->text(), kAddress);
        QVERIFY(dialog.findChild<QPushButton*>("send")->isDefault());
        dialog.show();
        // Both fields are changed after the dialog has read the settings, so the checks below can
        // tell typed values from those it started with.
        name->setText("Bob");
        address->setText("bob@example.org");

        QStringList texts;
        KSTest::ModalAnswerer answerer([&](QWidget* w) {
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                texts << box->text();
                box->accept();
            } else if (auto* error = qobject_cast<KSUI::ErrorBox*>(w)) {
                texts << error->text();
                error->accept();
            }
        });
        dialog.findChild<QPushButton*>("send")->click();
        // Waits for the box while events are processed, so it holds whether the box comes up
        // during the click or after it.
        QTRY_COMPARE(texts.size(), 1);
        QCOMPARE(texts.first(), QString("refused"));
        QVERIFY(dialog.isVisible()); // stays open on failure
        // Name and address are stored even though the sending was refused, so what the user typed
        // is not lost.
        QCOMPARE(KS::settingUserId(), QString("Bob"));
        QCOMPARE(KS::settingReturnAddress(), QString("bob@example.org"));

        // The same open dialog is used again: after a refusal the button must still work, and a
        // good reply then closes it as accepted.
        server.setFallback(CannedReply::text("OK"));
        dialog.findChild<QPushButton*>("send")->click();
        QTRY_COMPARE(texts.size(), 2);
        QCOMPARE(
            texts.last(),
            QString("An email named « Korvane: settings test » has been sent to your email address.\n\n"
                    "Open the file Answer.checkmail attached to this email to complete your email address "
                    "validation process."));
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        KS::ValidationRecord rec;
        QString error;
        // The last request must carry the address typed into the field and not the one from the
        // settings at the start.
        QVERIFY(KS::parseValidationRecord(dataOf(server.requests().last().fields.value(1)), rec, error));
        QCOMPARE(rec.address, QString("bob@example.org"));
    }

    void dialogCancel()
    {
        // A document without server information is enough here, as cancelling sends nothing.
        KS::CQst none;
        KS::CDlgMailValidation dialog(none);
        dialog.show();
        dialog.findChild<QPushButton*>("cancel")->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!KS::validationMailSent());
    }

private:
    // Points the mail settings at the local sink. init() clears them before each test, so a test
    // that sends mail has to call this itself.
    void useSink()
    {
        QSettings& s = KS::appSettings();
        s.setValue("Message Type", 0);
        s.setValue("SMTP Server", "127.0.0.1");
        s.setValue("SMTP Port", m_sink.port());
        s.setValue("SMTP SSL Mode", 0);
    }

    static StandInServer::Options webOptions()
    {
        StandInServer::Options o;
        o.alias = "inst";
        o.path = "/ks";
        o.lifetimeMs = 60000;
        return o;
    }

    // A questionnaire sent by the publication at the stand-in, loaded from its package.
    static bool load(KS::CQst& doc, const StandInServer& server, bool newMode, int flags)
    {
        // The ids are hexadecimal in the package: csntId "1A" is 1 * 16 + 10 = 26, the
        // <CId>26</CId> that validationByWeb() looks for.
        const QByteArray bytes =
            KSTest::QstPackage()
                .serverInfo(QString("csntId=\"1A\" qsntId=\"3E8\" PublicationFlags=\"%1\" NewWebMode=\"%2\"")
                                .arg(flags)
                                .arg(newMode ? 1 : 0),
                            QString("<repo>R1</repo><ConsoAddr>c@example.org</ConsoAddr>"
                                    "<URLPublication>%1</URLPublication><InstanceName>%2</InstanceName>")
                                .arg(server.url(), server.options().alias))
                .bytes();
        QString error;
        // A return of 0 means the package was loaded. The flags are compared as well, because they
        // choose the road and must survive the decimal text: 0x80000000 is written as -2147483648.
        return doc.loadFromData(bytes, error) == 0 && doc.serverInfo.publicationFlags == flags;
    }

    // Held by pointer so that it is made in initTestCase() and released in cleanupTestCase(), and
    // does not live as long as the test object.
    std::unique_ptr<KSTest::WidgetEnv> m_env;
    KSTest::SmtpSink m_sink;
};

QTEST_MAIN(TestAddressValidation)
#include "tst_address_validation.moc"
