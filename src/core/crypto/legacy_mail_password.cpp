/*
 * Decodes a Base64 password into 8-byte blocks, decrypts each one by itself with Blowfish under
 * the mail key, and uses the last block's final byte as a length. The joined bytes end at the
 * first zero and are read as Latin-1.
 */
#include "core/crypto/legacy_mail_password.h"

#include "core/crypto/cipher_keys.h"

#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/blowfish.h>

namespace KS {

namespace {
// The top byte is widened to unsigned first, since shifting a promoted int by 24 could reach its
// sign bit.
quint32 readLe(const unsigned char* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (quint32(p[3]) << 24);
}

void writeLe(unsigned char* p, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}
} // namespace

QString decryptLegacyMailPassword(const QString& text)
{
    const QByteArray data = QByteArray::fromBase64(text.toLatin1());
    // Only whole blocks count: 20 decoded bytes give 2 blocks and the last 4 are ignored.
    const int blocks = data.size() / 8;
    if (blocks == 0)
        return QString();

    const QByteArray key = mailCipherKey();
    BF_KEY schedule;
    BF_set_key(&schedule, key.size(), reinterpret_cast<const unsigned char*>(key.constData()));

    QByteArray out;
    out.reserve(blocks * 8);
    for (int b = 0; b < blocks; ++b) {
        unsigned char block[8];
        std::copy(data.constData() + 8 * b, data.constData() + 8 * b + 8, block);
        // The halves are little-endian, so bytes 01 02 03 04 become 0x04030201. BF_ecb_encrypt
        // loads them big-endian and would give other text.
        BF_LONG halves[2] = {readLe(block), readLe(block + 4)};
        BF_decrypt(halves, &schedule);
        writeLe(block, halves[0]);
        writeLe(block + 4, halves[1]);
        if (b < blocks - 1) {
            out.append(reinterpret_cast<const char*>(block), 8);
        } else {
            // The last byte counts the valid bytes of the last block.
            const int k = block[7];
            // The byte can be as high as 255; this keeps the append inside the 8-byte block.
            if (k > 8)
                return QString();
            out.append(reinterpret_cast<const char*>(block), k);
        }
    }
    const int zero = out.indexOf('\0');
    if (zero >= 0)
        out.truncate(zero);
    return QString::fromLatin1(out);
}

} // namespace KS
