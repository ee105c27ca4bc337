/*
 * Proves that a return address belongs to the user of this machine by a round trip. A small binary
 * record with the address, user GUID and machine id is written to a file and sent to the address
 * by mail or by web. When the file is opened again, readValidationFile compares it with the
 * current settings and machine and stores an enciphered token. isAddressValidated later decides
 * from that token and the current return address. A flag kept for the run remembers that a
 * validation was sent.
 */
#include "answer/transport/address_validation.h"

#include "answer/mail/mail_sender.h"
#include "answer/transport/mail_sending.h"
#include "answer/transport/qst_http.h"
#include "core/crypto/rc4_cipher.h"
#include "core/localization/localization.h"
#include "core/log/logger.h"
#include "core/settings/settings.h"
#include "core/system/machine_identity.h"
#include "protocol/session/ks_session.h"
#include "protocol/session/session_manager.h"
#include "protocol/user/ks_user.h"
#include "qst/package/qst_document.h"
#include "sheet/value/serial_date.h"

#include <QFile>
#include <QMessageAuthenticationCode>
#include <QSettings>
#include <QWidget>
#include <QtEndian>

namespace KS {

const char* const kValidationFileName = "Answer.checkmail";

namespace {
// The explicit length is needed: the bytes begin with zeros, where a constructor reading a C
// string would stop.
const QByteArray kSignature("\x00\x00\x00\x00\xFF\xFF\xFF\x0E", 8);
constexpr qint32 kVersion = 2;
// This text goes into each machine id, so changing it makes stored tokens and files already sent
// stop matching.
const QByteArray kMachineIdPurpose("KSAnswer e-mail address validation");

// Set after a successful send by mail or web and not stored, so a new run starts with false.
bool g_validationMailSent = false;

// An empty function means that the system's serial is used. The local static is built on first
// use, so it is ready even for a call made during static initialization.
MachineSerialSource& serialSource()
{
    static MachineSerialSource source;
    return source;
}

// The byte order is fixed, so a file reads the same on any processor.
void appendInt32(QByteArray& out, qint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

// The length counts the enciphered bytes, not the characters, because field() needs to know how
// many bytes to take before deciphering.
void appendField(QByteArray& out, const QString& text)
{
    const QByteArray bytes = rc4EncryptString(text);
    appendInt32(out, bytes.size());
    out.append(bytes);
}

// Sequential reads over the file's bytes; any read past the end fails.
class RecordCursor
{
public:
    // Keeps a reference, so the byte array must outlive the cursor.
    explicit RecordCursor(const QByteArray& bytes) : m_bytes(bytes) {}
    qint64 left() const { return m_bytes.size() - m_pos; }
    // On failure neither the position nor out changes. A negative count is refused too, as a
    // length read from a file can be one.
    bool take(int n, QByteArray& out)
    {
        if (n < 0 || n > left())
            return false;
        out = m_bytes.mid(m_pos, n);
        m_pos += n;
        return true;
    }
    bool int32(qint32& v)
    {
        QByteArray b;
        if (!take(4, b))
            return false;
        v = qFromLittleEndian<qint32>(b.constData());
        return true;
    }
    bool float64(double& v)
    {
        QByteArray b;
        if (!take(8, b))
            return false;
        v = qFromLittleEndian<double>(b.constData());
        return true;
    }
    // A length, then that many enciphered bytes.
    bool field(QString& text)
    {
        qint32 n = 0;
        // left() is measured after the length itself was read: a length of 10 with 6 bytes
        // remaining fails here. The take() below therefore cannot fail.
        if (!int32(n) || n < 0 || n > kMaxValidationField || n > left())
            return false;
        QByteArray b;
        take(n, b);
        text = rc4DecryptToString(b);
        return true;
    }

private:
    const QByteArray& m_bytes;
    qint64 m_pos = 0;
};

// Years 1 to 9999; anything else (NaN included) cannot be a creation time.
bool isDateSerial(double serial)
{
    // The upper bound is exclusive so that the whole last day passes: 2958465.75 is accepted,
    // 2958466.0 is not. NaN fails both comparisons.
    return serial >= -693593.0 && serial < 2958466.0;
}

// Expects a serial that passed isDateSerial. Without Qt::UTC the stored time would be taken as
// local time and shifted by the zone's offset.
QDateTime utcFromSerial(double serial)
{
    return QDateTime(serialToQDate(serial), serialToQTime(serial), Qt::UTC);
}

// On success path names the closed file; on failure it is empty and errorText is set.
bool writeFileAt(const QString& address, QString& path, QString& errorText)
{
    path = validationFilePath();
    QFile file(path);
    // Truncated: a longer older file must not leave its tail behind.
    if (path.isEmpty() || !file.open(QIODevice::ReadWrite | QIODevice::Truncate)) {
        errorText = QStringLiteral("Cannot open temporary file");
        path.clear();
        return false;
    }
    if (!writeValidationFile(address, &file)) {
        errorText = QStringLiteral("Error writing to temporary file");
        path.clear();
        return false;
    }
    // Closed before sending, so that buffered bytes are on disk when the file is read as an
    // attachment or upload.
    file.close();
    return true;
}

// Common end of the mail variants. The file is removed whatever the result, but only MailSent sets
// the flag.
bool finishMail(int result, const QString& path)
{
    if (result == MailSent)
        g_validationMailSent = true;
    QFile::remove(path);
    return result == MailSent;
}
} // namespace

QString validationMachineId()
{
    const QString serial = serialSource() ? serialSource()() : machineSerialNumber();
    if (serial.isEmpty())
        return QString();
    // The serial is the key and the fixed text the message. The result is 64 hex digits.
    return QString::fromLatin1(
        QMessageAuthenticationCode::hash(kMachineIdPurpose, serial.toUtf8(), QCryptographicHash::Sha256)
            .toHex());
}

void setMachineSerialSource(MachineSerialSource source)
{
    serialSource() = std::move(source);
}

bool writeValidationFile(const QString& address, QIODevice* device)
{
    if (!device || !device->isOpen())
        return false;
    // The layout is signature (8 bytes), version (4), creation time (8), language (4), then three
    // fields with a length each. parseValidationRecord reads in exactly this order, so both must
    // change together, along with kVersion.
    QByteArray record = kSignature;
    appendInt32(record, kVersion);
    char time[8];
    qToLittleEndian(qDateTimeToSerial(QDateTime::currentDateTimeUtc()), time);
    record.append(time, 8);
    appendInt32(record, CLocalization::instance().currentLanguageId());
    appendField(record, address);
    appendField(record, appSettings().value(QLatin1String(keyUserGuid)).toString());
    appendField(record, validationMachineId());
    // A single write, so comparing one count also catches a partly written record.
    return device->write(record) == record.size();
}

bool writeValidationFileTo(const QString& address, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool written = writeValidationFile(address, &file);
    file.close();
    // The error is looked at after close(), since buffered bytes may be written out only there.
    return written && file.error() == QFileDevice::NoError;
}

// Fills the record as it reads, so after a failure its fields may be partly set and must not be
// used.
bool parseValidationRecord(const QByteArray& bytes, ValidationRecord& record, QString& errorText)
{
    const QString invalid = QStringLiteral("Invalid validation file");
    RecordCursor cursor(bytes);
    QByteArray signature;
    if (!cursor.take(kSignature.size(), signature) || signature != kSignature) {
        errorText = invalid;
        return false;
    }
    if (!cursor.int32(record.version)) {
        errorText = invalid;
        return false;
    }
    // Checked before the remaining fields, so a file of another version is reported as such and
    // not as damaged.
    if (record.version != kVersion) {
        errorText = QStringLiteral("Wrong version: %1").arg(record.version);
        return false;
    }
    qint32 language = 0;
    // The order of the calls is the order in the file, and the first failure stops the reading.
    // The language is read only to move past it.
    if (!cursor.float64(record.createdSerial) || !isDateSerial(record.createdSerial) ||
        !cursor.int32(language) || !cursor.field(record.address) || !cursor.field(record.userGuid) ||
        !cursor.field(record.machineId)) {
        errorText = invalid;
        return false;
    }
    return true;
}

// Joins address, UTC time and machine id with tabs, then enciphers and Base64-encodes them so that
// the token can be kept as a text setting. The ISO format keeps whole seconds only.
QString makeValidationToken(const QString& address, const QDateTime& dateTime, const QString& machineId)
{
    const QString text =
        address + QLatin1Char('\t') + dateTime.toUTC().toString(Qt::ISODate) + QLatin1Char('\t') + machineId;
    return QString::fromLatin1(rc4EncryptString(text).toBase64());
}

// Undoes makeValidationToken and compares the parts. dateTime may be set even when the result is
// false, because the machine id is compared last; use it only after true.
bool checkValidationToken(const QString& address, const QString& token, QDateTime& dateTime)
{
    const QString text = rc4DecryptToString(QByteArray::fromBase64(token.toUtf8()));
    // Empty parts are kept, so a token made with an empty machine id still has three.
    const QStringList parts = text.split(QLatin1Char('\t'), Qt::KeepEmptyParts);
    if (parts.size() != 3)
        return false;
    if (parts.at(0).compare(address, Qt::CaseInsensitive) != 0)
        return false;
    dateTime = QDateTime::fromString(parts.at(1), Qt::ISODate);
    if (dateTime.isNull() || !dateTime.isValid())
        return false;
    return parts.at(2) == validationMachineId();
}

// The token contains the address, so changing the return address to another one ends the
// validation without the token being cleared.
bool isAddressValidated(QDateTime& dateTime)
{
    return checkValidationToken(settingReturnAddress(), settingAddressValidation(), dateTime);
}

QString currentUserEmail()
{
    CSessionManager* manager = CSessionManager::instance();
    const CKsSession* session = manager->session();
    // A session counts only with a token. The user record then decides alone, without falling back
    // to the setting.
    if (session && !session->token.isEmpty()) {
        const CKsUser* user = manager->currentUser();
        return user ? user->email() : QString();
    }
    return settingReturnAddress();
}

bool validationMailSent()
{
    return g_validationMailSent;
}

QString validationFilePath()
{
    const QString dir = logDirectory();
    return dir.isEmpty() ? QString() : dir + QLatin1Char('/') + QLatin1String(kValidationFileName);
}

// Builds a mail from the address to itself. The mail holds only the file's path, so the file must
// stay until sending has ended; finishMail then removes it.
bool prepareValidationMail(const QString& address, MailContent& mail, QString& path, QString& errorText)
{
    path.clear();
    if (address.trimmed().isEmpty()) {
        errorText = loadString("strNoDefinedAddress");
        return false;
    }
    if (!writeFileAt(address, path, errorText))
        return false;
    mail = MailContent();
    mail.attachments = QStringList{path};
    mail.senderAddress = address;
    mail.to = QStringList{address};
    mail.subject = loadString("strTestMailSubject");
    mail.body = loadString("strTestMailBody");
    return true;
}

bool sendValidationMail(QWidget* parent, const QString& address, QString& errorText)
{
    MailContent mail;
    QString path;
    if (!prepareValidationMail(address, mail, path, errorText))
        return false;
    // The send is an argument of finishMail, so it has ended before the file is removed.
    return finishMail(sendMailWithConfiguredSender(parent, mail, errorText), path);
}

bool sendValidationMailWithAccount(QWidget* parent, const MailAccount& account, const QString& password,
                                   const QString& address, QString& errorText)
{
    MailContent mail;
    QString path;
    if (!prepareValidationMail(address, mail, path, errorText))
        return false;
    return finishMail(sendMailWithAccount(parent, account, password, mail, errorText), path);
}

bool sendValidationMailWith(IMail* sender, QWidget* parent, const QString& address, QString& errorText)
{
    MailContent mail;
    QString path;
    if (!prepareValidationMail(address, mail, path, errorText))
        return false;
    return finishMail(sendMailWith(sender, parent, mail, errorText), path);
}

bool sendValidationByWeb(QWidget* parent, const CQst& qst, const QString& address, QString& errorText)
{
    QString path;
    if (!writeFileAt(address, path, errorText))
        return false;
    CQstHTTP http(parent, "strSending");
    const int r = http.sendValidation(qst.serverInfo, path, errorText);
    if (r == CQstHTTP::Success)
        g_validationMailSent = true;
    QFile::remove(path);
    return r == CQstHTTP::Success;
}

bool sendAddressValidation(QWidget* parent, const CQst& qst, const QString& address, QString& errorText)
{
    // Any set bit chooses the web: flags of 1 already do, though AnswerSender's web bit, 8, is not
    // set.
    if (qst.serverInfo.publicationFlags != 0)
        return sendValidationByWeb(parent, qst, address, errorText);
    return sendValidationMail(parent, address, errorText);
}

bool readValidationFile(const QString& path, QString& errorText)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        errorText = QStringLiteral("Cannot read file");
        return false;
    }
    // A longer file is cut, not refused. The limit leaves ample room: the largest readable record
    // is 24 + 3 * (4 + 4096) = 12324 bytes.
    const QByteArray bytes = file.read(kMaxValidationFileBytes);
    file.close();
    ValidationRecord record;
    if (!parseValidationRecord(bytes, record, errorText))
        return false;
    if (record.userGuid != appSettings().value(QLatin1String(keyUserGuid)).toString()) {
        errorText = QStringLiteral("Invalid User GUID");
        return false;
    }
    const QString machineId = validationMachineId();
    if (record.machineId != machineId) {
        errorText = QStringLiteral("Invalid system volume serial number");
        return false;
    }
    const QDateTime created = utcFromSerial(record.createdSerial);
    QDateTime validated;
    // Only a strictly older file is refused. Opening the same file twice passes, as the token's
    // time is its creation time cut to the second and so not later.
    if (isAddressValidated(validated) && created < validated) {
        errorText = loadString("strMailValidationAlreadyValidatedMostRecent");
        return false;
    }
    if (record.address != settingReturnAddress()) {
        errorText = loadString("strMailValidationAlreadyAddMismatch");
        return false;
    }
    QSettings& settings = appSettings();
    // The token takes the file's creation time, not the current time, so that the comparison above
    // ranks files by when they were made.
    settings.setValue(QLatin1String(keyAddressValidation),
                      makeValidationToken(record.address, created, machineId));
    // Writes the setting out now instead of at some later moment.
    settings.sync();
    return true;
}

namespace detail {
void resetValidationMailSent()
{
    g_validationMailSent = false;
}
} // namespace detail

} // namespace KS
