/*
 * Gives access to the per-user settings through one QSettings object and enciphers the mail
 * password kept there. The getters read the store on every call and supply the fallback for
 * missing values, some also correcting values out of range. Passwords are enciphered on writing;
 * on reading, one that cannot be deciphered is logged and treated as empty. Access has to go
 * through appSettings(), because building its object is what prepares the file.
 */
#include "core/settings/settings.h"

#include "core/crypto/aes_cipher.h"
#include "core/crypto/cipher_keys.h"
#include "core/crypto/legacy_mail_password.h"
#include "core/log/logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>
#include <QUuid>

#include <stdexcept>

namespace KS {

namespace {
constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

// The store holds enciphered passwords: make its file private before the
// first write, so later saves keep those permissions.
void makeStorePrivate(const QString& fileName)
{
    if (fileName.isEmpty())
        return;
    // The directory has to exist before the empty file can be created in it.
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QFile file(fileName);
    if (!file.exists()) {
        if (file.open(QIODevice::WriteOnly))
            file.close();
    }
    // Setting permissions follows a symbolic link and would change its target, so links are left
    // alone.
    if (file.exists() && !QFileInfo(fileName).isSymLink())
        file.setPermissions(kOwnerOnly);
}

CAesCipher settingsCipher()
{
    // Encryption and decryption both come through here. Changing the key, mode or padding would
    // leave passwords already stored unreadable.
    return CAesCipher(settingsCipherKey(), AesCbc, AesPkcs7);
}

QByteArray decipherOrEmpty(const QByteArray& bytes)
{
    // Only invalid_argument is turned into an empty result; other exceptions reach the caller.
    try {
        return settingsCipher().decrypt(bytes);
    } catch (const std::invalid_argument&) {
        logMessage(LogWarning,
                   QStringLiteral("A stored password could not be deciphered; it is read as empty."));
        return QByteArray();
    }
}
} // namespace

QSettings& appSettings()
{
    // The QSettings member is built before the constructor body runs, so its file name is known
    // there, and the static makes this happen once, on first use.
    struct Store
    {
        QSettings settings{QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Ferlon"),
                           QStringLiteral("KSAnswer")};
        Store() { makeStorePrivate(settings.fileName()); }
    };
    static Store store;
    return store.settings;
}

bool isMessageTypeUnset()
{
    // Relies on the -1 that settingMessageType returns for a missing value.
    return settingMessageType() < 0;
}

QByteArray encryptSettingBytes(const QByteArray& bytes)
{
    return settingsCipher().encrypt(bytes);
}

QByteArray encryptSettingString(const QString& text)
{
    return settingsCipher().encryptString(text);
}

QByteArray decryptSettingBytes(const QByteArray& bytes)
{
    return decipherOrEmpty(bytes);
}

QString decryptSettingString(const QByteArray& bytes)
{
    const QByteArray plain = decipherOrEmpty(bytes);
    // A failed decipherment and an empty password look the same to the caller.
    return plain.isEmpty() ? QString() : stringFromUtf16Le(plain);
}

int settingMessageType()
{
    return appSettings().value(keyMessageType, -1).toInt();
}

QString settingSmtpServer()
{
    return appSettings().value(keySmtpServer).toString();
}

uint settingSmtpPort()
{
    bool ok = false;
    const uint port = appSettings().value(keySmtpPort).toUInt(&ok);
    // A missing or non-numeric value gives 25; a stored 0 is a valid number and is returned.
    return ok ? port : 25;
}

int settingSmtpSslMode()
{
    return appSettings().value(keySmtpSslMode, 0).toInt();
}

QString settingSmtpLogin()
{
    return appSettings().value(keySmtpLogin).toString();
}

int settingSmtpTimeout()
{
    const int timeout = appSettings().value(keySmtpTimeout, 5).toInt();
    // Text that is not a number reads as 0 and so also becomes 5.
    return timeout <= 4 ? 5 : timeout;
}

QString settingReturnAddress()
{
    return appSettings().value(keyReturnAddress).toString();
}

QStringList settingRecentFiles()
{
    return appSettings().value(keyRecentFiles).toStringList();
}

QString settingAddressValidation()
{
    return appSettings().value(keyAddressValidation).toString();
}

QString settingUserId()
{
    return appSettings().value(keyUserId).toString();
}

int settingProxyMode()
{
    return appSettings().value(keyProxyMode, 1).toInt();
}

QString settingProxyServer()
{
    return appSettings().value(keyProxyServer).toString();
}

uint settingProxyPort()
{
    return appSettings().value(keyProxyPort, 0).toUInt();
}

int settingConnectTimeout()
{
    return appSettings().value(keyConnectTimeout, 10000).toInt();
}

int settingReadTimeout()
{
    return appSettings().value(keyReadTimeout, 60000).toInt();
}

int settingRequestDeadline()
{
    const int ms = appSettings().value(keyRequestDeadline, 600000).toInt();
    // Zero, negative and non-numeric values all fall back to the default, so the result is always
    // positive.
    return ms > 0 ? ms : 600000;
}

qint64 settingMaxReplyBytes()
{
    constexpr qint64 kDefault = 256LL * 1024 * 1024;
    const qint64 bytes = appSettings().value(keyMaxReplyBytes, kDefault).toLongLong();
    // The default is also the ceiling: the setting can lower the limit of 268,435,456 bytes but
    // not raise it.
    return bytes > 0 ? qMin(bytes, kDefault) : kDefault;
}

int settingStatusSelectionFunctions()
{
    return appSettings().value(keyStatusSelectionFunctions, 12).toInt();
}

QStringList settingRecentXlsxFiles()
{
    return appSettings().value(keyRecentXlsxFiles).toStringList();
}

QString settingIhmLanguage()
{
    QString name = QLocale::system().name();
    // Cuts the system locale to its language: "fr_FR" becomes "fr", and a name without a separator
    // stays whole. It serves only as the fallback for a missing setting.
    int cut = name.indexOf(QLatin1Char('-'));
    if (cut < 0)
        cut = name.indexOf(QLatin1Char('_'));
    if (cut >= 0)
        name.truncate(cut);
    return appSettings().value(keyIhmLanguage, name).toString();
}

QString ensureUserGuid()
{
    QString guid = appSettings().value(keyUserGuid).toString();
    // The first call creates and stores the identifier, so later calls return the same one.
    if (guid.isEmpty()) {
        guid = QUuid::createUuid().toString(QUuid::WithBraces);
        appSettings().setValue(keyUserGuid, guid);
    }
    return guid;
}

QString readSmtpPassword()
{
    QString password;
    const QByteArray stored = appSettings().value(keySmtpPwd).toByteArray();
    if (!stored.isEmpty())
        password = decryptSettingString(stored);
    // The older key is tried when the newer one is missing, cannot be deciphered or yields an
    // empty password. Reading does not move the older value to the new key.
    if (password.isEmpty()) {
        const QString older = appSettings().value(keySmtpPassword).toString();
        if (!older.isEmpty())
            password = decryptLegacyMailPassword(older);
    }
    return password;
}

void writeSmtpPassword(const QString& password)
{
    // An empty password is stored unenciphered, so readSmtpPassword finds nothing to decipher and
    // logs no warning.
    if (password.isEmpty())
        appSettings().setValue(keySmtpPwd, QString(""));
    else
        appSettings().setValue(keySmtpPwd, encryptSettingString(password));
}

} // namespace KS
