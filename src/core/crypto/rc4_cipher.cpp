/*
 * Turns text into RC4 bytes and back through one shared helper, because RC4 applies the same
 * operation in both directions. Empty input skips the cipher and comes back empty.
 */
#include "core/crypto/rc4_cipher.h"

#include "core/crypto/aes_cipher.h"
#include "core/crypto/cipher_keys.h"

#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/rc4.h>

namespace KS {

namespace {
// RC4 advances the schedule as it runs, so each call builds a new one; decryption must start at
// the same point of the key stream as encryption did. The output is as long as the input.
QByteArray rc4(const QByteArray& data)
{
    const QByteArray key = rc4CipherKey();
    RC4_KEY schedule;
    RC4_set_key(&schedule, key.size(), reinterpret_cast<const unsigned char*>(key.constData()));
    QByteArray out(data.size(), Qt::Uninitialized);
    RC4(&schedule, static_cast<size_t>(data.size()), reinterpret_cast<const unsigned char*>(data.constData()),
        reinterpret_cast<unsigned char*>(out.data()));
    return out;
}
} // namespace

QByteArray rc4EncryptString(const QString& text)
{
    if (text.isEmpty())
        return QByteArray();
    return rc4(utf16LeBytes(text));
}

QString rc4DecryptToString(const QByteArray& data)
{
    if (data.isEmpty())
        return QString();
    return stringFromUtf16Le(rc4(data));
}

} // namespace KS
