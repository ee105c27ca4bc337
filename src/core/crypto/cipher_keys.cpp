/*
 * Picks the keys for the program's ciphers: each is read from the settings on every call and
 * replaced by a built-in constant when the stored value is too short. The RC4 key has no setting
 * of its own and follows the settings key.
 */
#include "core/crypto/cipher_keys.h"

#include "core/settings/settings.h"

#include <QSettings>

namespace KS {

namespace {
const unsigned char kSettingsKey[32] = {
    0x2b, 0xfe, 0x43, 0x7d, 0x83, 0x94, 0x9d, 0x18, 0x09, 0xc6, 0xb6, 0x78, 0xa2, 0x58, 0x05, 0x23,
    0x64, 0x8b, 0x9d, 0xb6, 0x8e, 0xdd, 0x72, 0x5c, 0x19, 0x32, 0xdd, 0xd4, 0xb9, 0xfd, 0xc4, 0x5b,
};
const unsigned char kMailKey[16] = {
    0x08, 0x05, 0x11, 0x02, 0xaa, 0x1b, 0x50, 0x3c, 0x16, 0xc0, 0x91, 0x83, 0x03, 0x8e, 0x12, 0x90,
};

// The fallback also sets the length. With a 32-byte fallback, a 40-byte setting is cut to its
// first 32 bytes, while a 31-byte or absent one gives the fallback.
QByteArray configuredKey(const char* name, const QByteArray& fallback)
{
    const QByteArray value = appSettings().value(name).toByteArray();
    // A key too short for its cipher cannot be used; the built-in one keeps
    // stored passwords readable.
    return value.size() >= fallback.size() ? value.left(fallback.size()) : fallback;
}
} // namespace

QByteArray defaultSettingsCipherKey()
{
    return QByteArray(reinterpret_cast<const char*>(kSettingsKey), 32);
}

QByteArray defaultMailCipherKey()
{
    return QByteArray(reinterpret_cast<const char*>(kMailKey), 16);
}

QByteArray settingsCipherKey()
{
    return configuredKey(keySettingsCipherKey, defaultSettingsCipherKey());
}

// The settings key has 32 bytes on either path, so this cut is always a full 16.
QByteArray rc4CipherKey()
{
    return settingsCipherKey().left(16);
}

QByteArray mailCipherKey()
{
    return configuredKey(keyMailCipherKey, defaultMailCipherKey());
}

} // namespace KS
