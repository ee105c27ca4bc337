#pragma once

#include <QByteArray>
#include <QString>

namespace KS {

// RC4 over the text's UTF-16 code units (little-endian), keyed with the RC4 key.
QByteArray rc4EncryptString(const QString& text);
QString rc4DecryptToString(const QByteArray& data);

} // namespace KS
