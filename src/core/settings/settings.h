#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QSettings;

namespace KS {

// Names of the shared settings keys.
constexpr const char keyMessageType[] = "Message Type";
constexpr const char keySmtpServer[] = "SMTP Server";
constexpr const char keySmtpPort[] = "SMTP Port";
constexpr const char keySmtpSslMode[] = "SMTP SSL Mode";
constexpr const char keySmtpLogin[] = "SMTP Login";
constexpr const char keySmtpPwd[] = "SMTP Pwd";
constexpr const char keySmtpPassword[] = "SMTP Password";
constexpr const char keySmtpTimeout[] = "SMTP Timeout";
constexpr const char keyEmapiProfile[] = "EMAPI Profile";
constexpr const char keyReturnAddress[] = "Return Address";
constexpr const char keyRecentFiles[] = "recentFiles";
constexpr const char keyUserGuid[] = "User GUID";
constexpr const char keyMachineGuid[] = "Machine GUID";
constexpr const char keyAddressValidation[] = "AddressValidation";
constexpr const char keyIhmLanguage[] = "IHMLanguage";
constexpr const char keyUserId[] = "User Id";
constexpr const char keyProxyMode[] = "ProxyMode";
constexpr const char keyProxyServer[] = "ProxyServer";
constexpr const char keyProxyPort[] = "ProxyPort";
constexpr const char keyConnectTimeout[] = "ConnectTimeout";
constexpr const char keyReadTimeout[] = "ReadTimeout";
// Longest a web request may take in all, in ms, and largest reply it may read, in bytes.
constexpr const char keyRequestDeadline[] = "RequestDeadline";
constexpr const char keyMaxReplyBytes[] = "MaxReplyBytes";
constexpr const char keyStatusSelectionFunctions[] = "StatusSelectionFunctions";
constexpr const char keyRecentXlsxFiles[] = "recentXlsxFiles";

// The one settings store of the program, created on first use. Its file is
// readable by its owner only.
QSettings& appSettings();

bool isMessageTypeUnset();

// Each call builds a fresh settings cipher (AES-256, CBC, PKCS#7, IV prefix).
// Stored values that cannot be deciphered give an empty result and a warning
// in the log.
QByteArray encryptSettingBytes(const QByteArray& bytes);
QByteArray encryptSettingString(const QString& text);
QByteArray decryptSettingBytes(const QByteArray& bytes);
QString decryptSettingString(const QByteArray& bytes);

// Typed readers of the shared keys, with their defaults and normalisation.
int settingMessageType();
QString settingSmtpServer();
uint settingSmtpPort();
int settingSmtpSslMode();
QString settingSmtpLogin();
int settingSmtpTimeout();
QString settingReturnAddress();
QStringList settingRecentFiles();
QString settingAddressValidation();
QString settingUserId();
int settingProxyMode();
QString settingProxyServer();
uint settingProxyPort();
int settingConnectTimeout();
int settingReadTimeout();
int settingRequestDeadline();
qint64 settingMaxReplyBytes();
int settingStatusSelectionFunctions();
QStringList settingRecentXlsxFiles();

// The interface language, defaulting to the system locale's language part.
QString settingIhmLanguage();
// The user identity; a new braced UUID is stored when it is empty.
QString ensureUserGuid();

// SMTP password: "SMTP Pwd" first, the older "SMTP Password" when that is empty.
QString readSmtpPassword();
void writeSmtpPassword(const QString& password);

} // namespace KS
