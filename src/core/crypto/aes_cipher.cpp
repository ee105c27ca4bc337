/*
 * Encrypts and decrypts byte arrays block by block with AES-256, chaining blocks through a 16-byte
 * register that both directions overwrite. In modes other than ECB, encryption writes the
 * register's starting value ahead of the ciphertext and decryption loads it back from there, so a
 * receiver needs only the key, the mode and the padding scheme. The block modes pad the end and
 * strip it again; the stream modes cut the output to the input's length. Because the register
 * changes with each block, one object serves one call at a time.
 */
#include "core/crypto/aes_cipher.h"

#include <atomic>
#include <cstring>
#include <stdexcept>

namespace KS {

namespace {
std::atomic<int> g_padding{AesIso7816};

const char kGarbled[] = "String to decrypt is garbled";

void xorInto(unsigned char* dst, const unsigned char* src, int n = 16)
{
    for (int i = 0; i < n; ++i)
        dst[i] ^= src[i];
}

// Completes a final block of n valid bytes (n < 16), or builds a whole
// padding block when n is 0.
void padBlock(unsigned char* block, int n, int scheme)
{
    // With n = 13 the three free bytes become 03 03 03 for PKCS7, 00 00 03 for X9.23, 80 00 00 for
    // ISO 7816 and 00 00 00 for zero padding.
    const unsigned char count = static_cast<unsigned char>(16 - n);
    switch (scheme) {
    case AesPkcs7:
        std::memset(block + n, count, 16 - n);
        break;
    case AesAnsiX923:
        std::memset(block + n, 0, 16 - n);
        block[15] = count;
        break;
    case AesIso7816:
        block[n] = 0x80;
        std::memset(block + n + 1, 0, 15 - n);
        break;
    default:
        std::memset(block + n, 0, 16 - n);
        break;
    }
}
} // namespace

QByteArray utf16LeBytes(const QString& text)
{
    // The bytes are split by hand so that the order is the same on any host: U+20AC gives AC 20.
    QByteArray out;
    out.resize(text.size() * 2);
    for (int i = 0; i < text.size(); ++i) {
        const ushort u = text.at(i).unicode();
        out[2 * i] = static_cast<char>(u & 0xff);
        out[2 * i + 1] = static_cast<char>(u >> 8);
    }
    return out;
}

QString stringFromUtf16Le(const QByteArray& bytes)
{
    // An odd last byte has no partner and is dropped.
    const int n = bytes.size() / 2;
    QString out(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i) {
        const ushort lo = static_cast<uchar>(bytes.at(2 * i));
        const ushort hi = static_cast<uchar>(bytes.at(2 * i + 1));
        out[i] = QChar(static_cast<ushort>(lo | (hi << 8)));
    }
    return out;
}

CAesCipher::CAesCipher(const QByteArray& key, int mode, int padding)
{
    init(key, mode, padding);
}

CAesCipher::CAesCipher(const QByteArray& key, int mode, int padding, const QByteArray& seed) : generator(seed)
{
    init(key, mode, padding);
}

void CAesCipher::init(const QByteArray& key, int mode, int padding)
{
    if (key.size() < 32)
        throw std::invalid_argument("Key must contain at least 32 bytes of data");
    // A longer key is accepted, but only its first 32 bytes count.
    std::memcpy(keyBytes, key.constData(), 32);
    AES_set_encrypt_key(keyBytes, 256, &roundKey);
    AES_set_decrypt_key(keyBytes, 256, &roundKeyDec);
    std::memset(iv, 0, sizeof iv);
    autoIv = true;
    setMode(mode);
    setPadding(padding);
}

void CAesCipher::setMode(int m)
{
    if (m < AesEcb || m > AesCtr)
        throw std::invalid_argument("Invalid chaining mode requested");
    mode = m;
    // Decides whether the end is padded and stripped or the output is cut to length.
    blockMode = m == AesEcb || m == AesCbc || m == AesPcbc;
}

void CAesCipher::setPadding(int padding)
{
    if (padding < AesPkcs7 || padding > AesZero)
        throw std::invalid_argument("Invalid padding requested");
    // Takes effect for existing ciphers too, and since init calls this, constructing a cipher sets
    // the scheme for all of them.
    g_padding = padding;
}

int CAesCipher::padding()
{
    return g_padding;
}

void CAesCipher::setIv(const QByteArray& newIv)
{
    // An empty IV returns to a fresh one for each encryption.
    if (newIv.isEmpty()) {
        autoIv = true;
        return;
    }
    if (newIv.size() < 16)
        throw std::invalid_argument("IV must contain at least 16 bytes of data");
    std::memcpy(iv, newIv.constData(), 16);
    ivLength = 16;
    // From now on encrypt starts from whatever the register holds, so a second message continues
    // from where the previous call left it.
    autoIv = false;
}

QByteArray CAesCipher::key() const
{
    return QByteArray(reinterpret_cast<const char*>(keyBytes), 32);
}

void CAesCipher::encryptBlockWith(unsigned char* block, int validBytes)
{
    unsigned char k[16];
    switch (mode) {
    case AesEcb:
        AES_encrypt(block, block, &roundKey);
        break;
    case AesCbc:
        xorInto(block, iv);
        AES_encrypt(block, block, &roundKey);
        std::memcpy(iv, block, 16);
        break;
    case AesPcbc: {
        // The block is encrypted in place, so the plaintext is kept for the next register value,
        // plaintext XOR ciphertext.
        unsigned char plain[16];
        std::memcpy(plain, block, 16);
        xorInto(block, iv);
        AES_encrypt(block, block, &roundKey);
        std::memcpy(iv, plain, 16);
        xorInto(iv, block);
        break;
    }
    case AesCfb:
        AES_encrypt(iv, iv, &roundKey);
        xorInto(block, iv);
        std::memcpy(iv, block, 16);
        break;
    case AesCfb8:
        // Each byte costs one AES call: the first keystream byte masks it, then the register
        // shifts left by one and takes in the ciphertext byte. Stopping at validBytes leaves the
        // filler of a short block untouched.
        for (int i = 0; i < validBytes; ++i) {
            AES_encrypt(iv, k, &roundKey);
            block[i] ^= k[0];
            std::memmove(iv, iv + 1, 15);
            iv[15] = block[i];
        }
        break;
    case AesOfb:
        AES_encrypt(iv, iv, &roundKey);
        xorInto(block, iv);
        break;
    case AesCtr:
        AES_encrypt(iv, k, &roundKey);
        // The counter is little-endian: byte 0 moves first.
        for (int i = 0; i < 16; ++i) {
            // The carry goes on only while a byte wraps to zero: FF 00 becomes 00 01, whereas 05
            // 00 becomes 06 00 and stops at once.
            if (++iv[i] != 0)
                break;
        }
        xorInto(block, k);
        break;
    }
}

void CAesCipher::decryptBlockWith(unsigned char* block, int validBytes)
{
    unsigned char k[16];
    switch (mode) {
    case AesEcb:
        AES_decrypt(block, block, &roundKeyDec);
        break;
    case AesCbc: {
        // Decryption overwrites the block, yet the next block needs this ciphertext as its
        // register.
        unsigned char cipher[16];
        std::memcpy(cipher, block, 16);
        AES_decrypt(block, block, &roundKeyDec);
        xorInto(block, iv);
        std::memcpy(iv, cipher, 16);
        break;
    }
    case AesPcbc: {
        unsigned char cipher[16];
        std::memcpy(cipher, block, 16);
        AES_decrypt(block, block, &roundKeyDec);
        xorInto(block, iv);
        std::memcpy(iv, block, 16);
        xorInto(iv, cipher);
        break;
    }
    case AesCfb:
        // CFB runs the cipher forwards in both directions. The register must take the ciphertext
        // before the XOR turns the block into plaintext.
        AES_encrypt(iv, k, &roundKey);
        std::memcpy(iv, block, 16);
        xorInto(block, k);
        break;
    case AesCfb8:
        for (int i = 0; i < validBytes; ++i) {
            AES_encrypt(iv, k, &roundKey);
            const unsigned char c = block[i];
            block[i] ^= k[0];
            std::memmove(iv, iv + 1, 15);
            iv[15] = c;
        }
        break;
    case AesOfb:
    case AesCtr:
        // These keystreams do not depend on the data, so applying the same XOR again restores the
        // plaintext.
        encryptBlockWith(block, validBytes);
        break;
    }
}

QByteArray CAesCipher::encrypt(const QByteArray& data, bool noPadding)
{
    QByteArray out;
    const int len = data.size();
    out.reserve(len + 48);
    if (mode != AesEcb) {
        if (autoIv) {
            const QByteArray fresh = generator.randomBytes(16);
            std::memcpy(iv, fresh.constData(), 16);
            ivLength = 16;
        }
        out.append(reinterpret_cast<const char*>(iv), 16);
    }
    // Read once, so that a change of the shared scheme during the call cannot mix two paddings in
    // one message.
    const int scheme = g_padding;
    unsigned char block[16];
    for (int off = 0; off < len; off += 16) {
        const int n = qMin(16, len - off);
        std::memcpy(block, data.constData() + off, n);
        if (n < 16)
            padBlock(block, n, scheme);
        encryptBlockWith(block, n);
        out.append(reinterpret_cast<const char*>(block), 16);
    }
    // Stream modes drop the filler of the last block: 20 bytes make 16 + 32 = 48, cut to 36. In
    // block modes, data ending on a block boundary gets a whole padding block, so 16 bytes also
    // make 48; without it, the reader could take real data for padding.
    if (!blockMode) {
        out.truncate(len + 16);
    } else if (len % 16 == 0 && !noPadding) {
        padBlock(block, 0, scheme);
        encryptBlockWith(block, 16);
        out.append(reinterpret_cast<const char*>(block), 16);
    }
    return out;
}

QByteArray CAesCipher::encryptString(const QString& text, bool noPadding)
{
    return encrypt(utf16LeBytes(text), noPadding);
}

int CAesCipher::unpaddedLength(const unsigned char* block) const
{
    switch (g_padding.load()) {
    case AesPkcs7:
    case AesAnsiX923: {
        const int b = block[15];
        // A count of 0 or above a block cannot come from our own padding.
        if (b == 0 || b > 16)
            throw std::invalid_argument(kGarbled);
        const unsigned char expected = g_padding == AesPkcs7 ? static_cast<unsigned char>(b) : 0;
        for (int i = 16 - b; i < 15; ++i) {
            if (block[i] != expected)
                throw std::invalid_argument(kGarbled);
        }
        return 16 - b;
    }
    case AesIso7816: {
        // Skips the zeros from the end to reach the 80 marker, whose index is the data length. A
        // block ending in 41 80 00 00 has its marker at 13, so 13 bytes are kept.
        int i = 15;
        while (i >= 0 && block[i] == 0)
            --i;
        if (i < 0 || block[i] != 0x80)
            throw std::invalid_argument(kGarbled);
        return i;
    }
    default: {
        // Zero padding carries no count, so trailing zeros are stripped, but at least one byte is
        // kept.
        int n = 16;
        while (n > 1 && block[n - 1] == 0)
            --n;
        return n;
    }
    }
}

QByteArray CAesCipher::decrypt(const QByteArray& data, bool noPadding)
{
    const int len = data.size();
    // An input of impossible length gives an empty result, not an exception. Padded CBC and PCBC
    // need 32 bytes, the IV and one block; ECB has no IV and needs 16.
    bool ok;
    if (!blockMode)
        ok = len >= 16;
    else if (mode == AesEcb)
        ok = len % 16 == 0 && len >= 16;
    else
        ok = len % 16 == 0 && len >= (noPadding ? 16 : 32);
    if (!ok)
        return QByteArray();

    int off = 0;
    if (mode != AesEcb) {
        std::memcpy(iv, data.constData(), 16);
        ivLength = 16;
        off = 16;
    }
    QByteArray out;
    out.reserve(len);
    unsigned char block[16];
    for (; off < len; off += 16) {
        const int n = qMin(16, len - off);
        std::memcpy(block, data.constData() + off, n);
        if (n < 16)
            std::memset(block + n, 0, 16 - n);
        decryptBlockWith(block, n);
        int keep = 16;
        // Only the last block can hold padding; unpaddedLength throws if it is malformed.
        if (off == len - 16 && !noPadding && blockMode)
            keep = unpaddedLength(block);
        out.append(reinterpret_cast<const char*>(block), keep);
    }
    if (!blockMode)
        out.truncate(len - 16);
    return out;
}

QString CAesCipher::decryptString(const QByteArray& data, bool noPadding)
{
    const QByteArray plain = decrypt(data, noPadding);
    if (plain.isEmpty())
        return QString();
    return stringFromUtf16Le(plain);
}

} // namespace KS
