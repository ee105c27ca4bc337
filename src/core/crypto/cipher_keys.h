#pragma once

#include <QByteArray>

namespace KS {

// The cipher keys live in the settings; their built-in values are the defaults
// the program and the test server stand-in share.
constexpr const char keySettingsCipherKey[] = "SettingsCipherKey";
constexpr const char keyMailCipherKey[] = "MailCipherKey";

// Built-in values: 32 bytes without a zero byte, and the 16-byte legacy mail key.
QByteArray defaultSettingsCipherKey();
QByteArray defaultMailCipherKey();

// The keys in use: the setting when it holds enough bytes, else the built-in value.
QByteArray settingsCipherKey();
QByteArray rc4CipherKey(); // first 16 bytes of the settings key
QByteArray mailCipherKey();

} // namespace KS
