#pragma once

#include "core/crypto/aes_iv_generator.h"

#include <QByteArray>
#include <QString>

namespace KS {

// Chaining modes; ECB, CBC and PCBC pad their last block, the others are streams.
enum AesMode : int
{
    AesEcb = 0,
    AesCbc = 1,
    AesPcbc = 2,
    AesCfb = 3,
    AesCfb8 = 4,
    AesOfb = 5,
    AesCtr = 6,
};

enum AesPadding : int
{
    AesPkcs7 = 0,
    AesAnsiX923 = 1,
    AesIso7816 = 2,
    AesZero = 3,
};

// AES-256 with a choice of chaining mode and padding. Every mode but ECB puts
// the 16-byte IV in front of the ciphertext. Invalid arguments and garbled
// input throw std::invalid_argument.
class CAesCipher
{
public:
    CAesCipher(const QByteArray& key, int mode, int padding);
    CAesCipher(const QByteArray& key, int mode, int padding, const QByteArray& seed);

    // The padding scheme is shared by every cipher object.
    static void setPadding(int padding);
    static int padding();

    void setIv(const QByteArray& iv);

    QByteArray encrypt(const QByteArray& data, bool noPadding = false);
    QByteArray encryptString(const QString& text, bool noPadding = false);
    QByteArray decrypt(const QByteArray& data, bool noPadding = false);
    QString decryptString(const QByteArray& data, bool noPadding = false);

    QByteArray key() const;
    bool usesPadding() const { return blockMode; }
    CAesIvGenerator& ivGenerator() { return generator; }

private:
    void init(const QByteArray& key, int mode, int padding);
    void setMode(int mode);
    void encryptBlockWith(unsigned char* block, int validBytes);
    void decryptBlockWith(unsigned char* block, int validBytes);
    int unpaddedLength(const unsigned char* block) const;

    AES_KEY roundKey;
    AES_KEY roundKeyDec;
    unsigned char keyBytes[32];
    unsigned char iv[16];
    int ivLength = 0;
    int mode = AesCbc;
    bool autoIv = true;
    bool blockMode = true;
    CAesIvGenerator generator;
};

QByteArray utf16LeBytes(const QString& text);
QString stringFromUtf16Le(const QByteArray& bytes);

} // namespace KS
