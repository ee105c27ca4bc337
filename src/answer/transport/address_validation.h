#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>

class QIODevice;
class QWidget;

namespace KS {

class CQst;
class IMail;
struct MailAccount;
struct MailContent;

// The proof that a respondent who is not logged in owns the return address: a
// ".checkmail" file made here, sent to that address, and opened here again.

// Name of the validation file, written in the per-user private folder.
extern const char* const kValidationFileName;
// A file is read up to this size; each enciphered field is at most kMaxValidationField bytes.
constexpr qint64 kMaxValidationFileBytes = 64 * 1024;
constexpr qint32 kMaxValidationField = 4096;

// The fields of a validation file, deciphered.
struct ValidationRecord
{
    qint32 version = 0;
    double createdSerial = 0; // UTC serial date-time
    QString address;
    QString userGuid;
    QString machineId;
};

// What identifies this machine in files and tokens: hex HMAC-SHA256 of a fixed
// application id keyed by the machine's serial number, so that the serial itself
// never travels; empty when the machine has none.
QString validationMachineId();
// Tests replace the machine serial; null restores the system's.
using MachineSerialSource = std::function<QString()>;
void setMachineSerialSource(MachineSerialSource source);

bool writeValidationFile(const QString& address, QIODevice* device);
bool writeValidationFileTo(const QString& address, const QString& path);
// Reads the record from the bytes of a file; false with the failure text when the
// bytes are not a complete validation record of version 2.
bool parseValidationRecord(const QByteArray& bytes, ValidationRecord& record, QString& errorText);

QString makeValidationToken(const QString& address, const QDateTime& dateTime, const QString& machineId);
bool checkValidationToken(const QString& address, const QString& token, QDateTime& dateTime);
bool isAddressValidated(QDateTime& dateTime);
// The logged-in user's address, else "Return Address"; empty for a session
// whose user record is missing.
QString currentUserEmail();
// True once a validation was sent during this run.
bool validationMailSent();

// Path of the validation file in the private folder; empty when there is none.
QString validationFilePath();
bool prepareValidationMail(const QString& address, MailContent& mail, QString& path, QString& errorText);
bool sendValidationMail(QWidget* parent, const QString& address, QString& errorText);
bool sendValidationMailWithAccount(QWidget* parent, const MailAccount& account, const QString& password,
                                   const QString& address, QString& errorText);
bool sendValidationMailWith(IMail* sender, QWidget* parent, const QString& address, QString& errorText);
// Through the web component of the publication that sent the document.
bool sendValidationByWeb(QWidget* parent, const CQst& qst, const QString& address, QString& errorText);
// By web when the document's publication flags are not 0, else by mail.
bool sendAddressValidation(QWidget* parent, const CQst& qst, const QString& address, QString& errorText);

bool readValidationFile(const QString& path, QString& errorText);

namespace detail {
// Test hook: forget that a validation was sent.
void resetValidationMailSent();
} // namespace detail

} // namespace KS
