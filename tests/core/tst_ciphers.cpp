/*
 * Checks the AES, RC4 and old mail password ciphers against published vectors and against the
 * openssl command-line tool, then covers padding, error texts, output lengths and IV handling. In
 * the chained and stream modes of AES the output is the 16-byte IV followed by the ciphertext, so
 * tests either expect that prefix or cut it off before comparing; ECB has none. The padding is set
 * on the class rather than on one object, so tests that choose another one put PKCS#7 back at the
 * end. Settings are redirected to a temporary directory before a test touches them.
 */
#include "core/crypto/aes_cipher.h"
#include "core/crypto/cipher_keys.h"
#include "core/crypto/legacy_mail_password.h"
#include "core/crypto/rc4_cipher.h"
#include "core/settings/settings.h"

#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <stdexcept>

using namespace KS;

namespace {
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// The independent implementation the results are checked against.
QByteArray openssl(const QStringList& args, const QByteArray& input)
{
    // Failures are returned as text in place of the ciphertext. The caller's comparison then fails
    // and shows what went wrong, where an empty result could pass for valid output of empty input.
    QProcess p;
    p.start(QStringLiteral("openssl"), args);
    if (!p.waitForStarted(10000))
        return "openssl did not start";
    p.write(input);
    // The tool reads its input to the end, so without closing the channel it would keep waiting
    // and run into the time limit below.
    p.closeWriteChannel();
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return "openssl failed: " + p.readAllStandardError();
    return p.readAllStandardOutput();
}

// Blowfish reads each half little-endian here, big-endian in OpenSSL.
QByteArray swapWords(const QByteArray& data)
{
    // Turns 01 02 03 04 05 06 07 08 into 04 03 02 01 08 07 06 05. Applying it twice gives the
    // input back, and one to three bytes left over at the end stay as they are.
    QByteArray out = data;
    for (int i = 0; i + 4 <= out.size(); i += 4)
        std::reverse(out.begin() + i, out.begin() + i + 4);
    return out;
}

QString failureText(const std::function<void()>& f)
{
    // Only std::invalid_argument is turned into text; other exceptions pass through and fail the
    // test. A null string means nothing was thrown, which can't match an expected message.
    try {
        f();
    } catch (const std::invalid_argument& e) {
        return QString::fromLatin1(e.what());
    }
    return QString();
}

// Hex digits: a 32-byte key, a plaintext of four 16-byte blocks and a 16-byte IV. Several blocks
// are needed to show the chaining, since the first block alone depends only on the key and the IV.
const char* const kSp80038aKey = "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4";
const char* const kSp80038aPlain = "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
                                   "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710";
const char* const kIv = "000102030405060708090a0b0c0d0e0f";
} // namespace

// The temporary directory is a member so that it lasts as long as the tests do; its destructor
// removes it together with the settings written there.
class TestCiphers : public QObject
{
    Q_OBJECT
    QTemporaryDir m_config;

private slots:
    void initTestCase()
    {
        QVERIFY(m_config.isValid());
        // Must come before the first use of appSettings() in these tests, because rc4Rfc6229()
        // writes and removes a cipher key that would otherwise be the user's own.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    }

    void knownAnswers_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("iv");
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<QByteArray>("cipher");

        // clang-format off
        QTest::newRow("FIPS-197 C.3")          << int(AesEcb) << hex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f") << QByteArray() << hex("00112233445566778899aabbccddeeff") << hex("8ea2b7ca516745bfeafc49904b496089");
        QTest::newRow("SP800-38A ECB")         << int(AesEcb) << hex(kSp80038aKey) << QByteArray() << hex(kSp80038aPlain) << hex("f3eed1bdb5d2a03c064b5a7e3db181f8591ccb10d410ed26dc5ba74a31362870b6ed21b99ca6f4f9f153e7b1beafed1d23304b7a39f9f3ff067d8d8f9e24ecc7");
        QTest::newRow("SP800-38A CBC")         << int(AesCbc) << hex(kSp80038aKey) << hex(kIv) << hex(kSp80038aPlain) << hex("f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b");
        QTest::newRow("SP800-38A CFB128")      << int(AesCfb) << hex(kSp80038aKey) << hex(kIv) << hex(kSp80038aPlain) << hex("dc7e84bfda79164b7ecd8486985d386039ffed143b28b1c832113c6331e5407bdf10132415e54b92a13ed0a8267ae2f975a385741ab9cef82031623d55b1e471");
        QTest::newRow("SP800-38A OFB")         << int(AesOfb) << hex(kSp80038aKey) << hex(kIv) << hex(kSp80038aPlain) << hex("dc7e84bfda79164b7ecd8486985d38604febdc6740d20b3ac88f6ad82a4fb08d71ab47a086e86eedf39d1c5bba97c4080126141d67f37be8538f5a8be740e484");
        // 18 bytes, two more than a block: this mode works byte by byte, so the ciphertext has the
        // same length and needs no padding.
        QTest::newRow("SP800-38A CFB8")        << int(AesCfb8) << hex(kSp80038aKey) << hex(kIv) << hex("6bc1bee22e409f96e93d7e117393172aae2d") << hex("dc1f1a8520a64db55fcc8ac554844e889700");
        // Only the first block: our counter moves byte 0 first, the standard's the last byte.
        QTest::newRow("SP800-38A CTR block 1") << int(AesCtr) << hex(kSp80038aKey) << hex("f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff") << hex("6bc1bee22e409f96e93d7e117393172a") << hex("601ec313775789a5b7a7f504bbf3d228");
        // clang-format on
    }

    void knownAnswers()
    {
        QFETCH(int, mode);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, iv);
        QFETCH(QByteArray, plain);
        QFETCH(QByteArray, cipher);
        CAesCipher aes(key, mode, AesPkcs7);
        aes.setIv(iv);
        // The flag turns padding off, as the published vectors contain none. For ECB the IV is
        // empty, so the expected output is the ciphertext alone.
        QCOMPARE(aes.encrypt(plain, true).toHex(), (iv + cipher).toHex());
        QCOMPARE(aes.decrypt(iv + cipher, true).toHex(), plain.toHex());
    }

    void rc4Rfc6229()
    {
        // RFC 6229, 128-bit key 0x0102...10: keystream at offsets 0 and 16.
        appSettings().setValue(keySettingsCipherKey,
                               hex("0102030405060708090a0b0c0d0e0f10") + QByteArray(16, 'k'));
        // Sixteen zero characters are 32 zero bytes in UTF-16. RC4 XORs its keystream onto them,
        // so the output is the keystream itself. The key set above is 32 bytes long, and the match
        // with a 128-bit vector shows that RC4 takes just the first 16.
        const QByteArray stream = rc4EncryptString(QString(16, QChar(0)));
        // Removed before the comparison: a failing QCOMPARE returns at once and would leave this
        // key in place for the tests that follow.
        appSettings().remove(keySettingsCipherKey);
        QCOMPARE(stream.toHex(),
                 QByteArray("9ac7cc9a609d1ef7b2932899cde41b975248c4959014126a6e8a84f11d1a9e1c"));
    }

    void againstOpenssl_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("noPadding");
        // The tool pads ECB and CBC by default but not the other three modes, so padding is
        // switched off on our side for those.
        const struct
        {
            int mode;
            const char* name;
            bool padded;
        } modes[] = {{AesEcb, "aes-256-ecb", true},
                     {AesCbc, "aes-256-cbc", true},
                     {AesCfb, "aes-256-cfb", false},
                     {AesCfb8, "aes-256-cfb8", false},
                     {AesOfb, "aes-256-ofb", false}};
        for (const auto& m : modes) {
            // Covers empty input, part of a block, exact blocks and a mix. Exact blocks matter for
            // padding: 16 bytes in CBC become 32 plus the IV, because a whole block of padding is
            // added.
            for (int length : {0, 5, 16, 37, 48}) {
                if (!m.padded && length == 0)
                    continue;
                // clang-format off
                QTest::addRow("%s, %d bytes", m.name, length) << m.mode << QString(m.name) << length << !m.padded;
                // clang-format on
            }
        }
    }

    void againstOpenssl()
    {
        QFETCH(int, mode);
        QFETCH(QString, name);
        QFETCH(int, length);
        QFETCH(bool, noPadding);
        QByteArray plain;
        // The factor 7 is odd, so no value repeats within 256 bytes. Blocks that are swapped,
        // repeated or dropped can't go unnoticed.
        for (int i = 0; i < length; ++i)
            plain.append(char(i * 7 + 3));
        const QByteArray key = defaultSettingsCipherKey();
        const QByteArray iv = hex("a0a1a2a3a4a5a6a7a8a9aaabacadaeaf");
        CAesCipher aes(key, mode, AesPkcs7);
        aes.setIv(iv);
        QByteArray ours = aes.encrypt(plain, noPadding);
        QStringList args{QStringLiteral("enc"), QStringLiteral("-") + name, QStringLiteral("-K"),
                         QString::fromLatin1(key.toHex())};
        if (mode != AesEcb) {
            args << QStringLiteral("-iv") << QString::fromLatin1(iv.toHex());
            // The tool is given the IV and does not print it, while ours puts it in front. It is
            // checked here and then removed so that the rest can be compared.
            QCOMPARE(ours.left(16), iv);
            ours.remove(0, 16);
        }
        QCOMPARE(ours.toHex(), openssl(args, plain).toHex());
        aes.setIv(iv);
        // Decryption takes the IV from the front of the data, so this round trip holds without
        // passing it separately.
        QCOMPARE(aes.decrypt(aes.encrypt(plain, noPadding), noPadding), plain);
    }

    void rc4AgainstOpenssl()
    {
        const QString text = QStringLiteral("Mot de passe été ✓");
        const QByteArray ours = rc4EncryptString(text);
        // Two bytes for each UTF-16 unit and nothing added: 18 characters, accents and tick
        // included, give 36 bytes.
        QCOMPARE(ours.size(), text.size() * 2);
        // RC4 lives in the tool's legacy provider. Naming one provider stops the default from
        // being loaded by itself, so both are listed.
        const QStringList args{
            "enc",       "-rc4",   "-K",        QString::fromLatin1(rc4CipherKey().toHex()),
            "-provider", "legacy", "-provider", "default"};
        QCOMPARE(ours.toHex(), openssl(args, utf16LeBytes(text)).toHex());
        QCOMPARE(rc4DecryptToString(ours), text);
        QVERIFY(rc4EncryptString(QString()).isNull());
        // Encrypting and decrypting are separate calls, so this works only if the keystream starts
        // afresh in each of them.
        QCOMPARE(rc4DecryptToString(rc4EncryptString("abcde")), QString("abcde"));
        QCOMPARE(rc4EncryptString("abcde").size(), 10);
    }

    void legacyMailPassword_data()
    {
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<QString>("expected");
        // Two blocks, count 3 in the last: the first block and 3 bytes, cut at the first zero.
        // clang-format off
        QTest::newRow("cut by count")        << QByteArray("secretpaSSX\0\0\0\0\x03", 16) << "secretpaSSX";
        // The count allows 8 + 3 = 11 bytes, but the zero at index 4 ends the text earlier. The
        // length is given explicitly because the literal contains zeros.
        QTest::newRow("cut at zero")         << QByteArray("secr\0tpaxyz\0\0\0\0\x03", 16) << "secr";
        QTest::newRow("one block")           << QByteArray("abcd\0\0\0\x04", 8) << "abcd";
        // A block has 8 bytes, so a count of 9 is impossible and the whole password is given up,
        // not just the last block.
        QTest::newRow("count above a block") << QByteArray("abcdefg\x09", 8) << QString();
        // 0x83 is 131, but -125 as a signed char. Read as signed it would slip past a plain "more
        // than 8" check.
        QTest::newRow("count with high bit") << QByteArray("abcdefg\x83", 8) << QString();
        // clang-format on
    }

    void legacyMailPassword()
    {
        QFETCH(QByteArray, plain);
        QFETCH(QString, expected);
        // Padding is off because the rows already contain the final count byte; the tool would
        // otherwise add a block of its own.
        const QStringList args{
            "enc",       "-bf-ecb", "-nopad",    "-K",     QString::fromLatin1(mailCipherKey().toHex()),
            "-provider", "legacy",  "-provider", "default"};
        // The words are swapped on the way in and again on the way out, which makes the big-endian
        // tool produce what a little-endian implementation would. The key is passed unchanged.
        const QByteArray enciphered = swapWords(openssl(args, swapWords(plain)));
        // Stops here if the tool failed and returned a message, before that is taken for a
        // ciphertext.
        QCOMPARE(enciphered.size(), plain.size());
        QCOMPARE(decryptLegacyMailPassword(QString::fromLatin1(enciphered.toBase64())), expected);
    }

    void legacyMailPasswordTooShort()
    {
        // Seven bytes are less than one 8-byte block, so there is nothing to decipher and the
        // result is empty.
        QCOMPARE(decryptLegacyMailPassword(QString::fromLatin1(QByteArray("1234567").toBase64())), QString());
        QCOMPARE(decryptLegacyMailPassword(QString()), QString());
    }

    void paddingBlocks_data()
    {
        QTest::addColumn<int>("padding");
        QTest::addColumn<int>("length");
        QTest::addColumn<QByteArray>("tail");
        // clang-format off
        QTest::newRow("PKCS#7 partial")     << int(AesPkcs7) << 13 << hex("030303");
        QTest::newRow("PKCS#7 full")        << int(AesPkcs7) << 16 << QByteArray(16, '\x10');
        // Four bytes are missing: zeros, with the count only in the last one.
        QTest::newRow("X9.23 partial")      << int(AesAnsiX923) << 12 << hex("00000004");
        QTest::newRow("X9.23 full")         << int(AesAnsiX923) << 16 << QByteArray(15, '\0') + '\x10';
        // A marker byte 0x80 and then zeros; no count is stored, so removal has to search
        // backwards for the marker.
        QTest::newRow("ISO 7816-4 partial") << int(AesIso7816) << 13 << hex("800000");
        QTest::newRow("ISO 7816-4 full")    << int(AesIso7816) << 16 << '\x80' + QByteArray(15, '\0');
        QTest::newRow("zero partial")       << int(AesZero) << 13 << hex("000000");
        QTest::newRow("zero full")          << int(AesZero) << 16 << QByteArray(16, '\0');
        // clang-format on
    }

    void paddingBlocks()
    {
        QFETCH(int, padding);
        QFETCH(int, length);
        QFETCH(QByteArray, tail);
        const QByteArray plain(length, 'p');
        CAesCipher aes(defaultSettingsCipherKey(), AesEcb, padding);
        const QByteArray enciphered = aes.encrypt(plain);
        // ECB has no IV in front, so the size shows the padding alone: a full block of text gets a
        // second block, even with zero padding.
        QCOMPARE(enciphered.size(), length < 16 ? 16 : 32);
        // Decrypting without padding removal leaves the added bytes in place, so they can be
        // compared directly.
        const QByteArray raw = aes.decrypt(enciphered, true);
        QCOMPARE(raw.right(tail.size()).toHex(), tail.toHex());
        QCOMPARE(raw.left(length), plain);
        const QByteArray back = aes.decrypt(enciphered);
        // Zero padding stores no length, and at most 15 zeros are taken off. Of the 16 added to a
        // full block one therefore remains, giving 17 bytes; the 3 added to 13 bytes all go.
        if (padding == AesZero)
            QCOMPARE(back, plain + (length == 16 ? QByteArray(1, '\0') : QByteArray()));
        else
            QCOMPARE(back, plain);
        CAesCipher::setPadding(AesPkcs7);
    }

    void garbledPadding_data()
    {
        QTest::addColumn<int>("padding");
        QTest::addColumn<QByteArray>("lastBlock");
        QTest::addColumn<QString>("result"); // hex of the kept bytes, or "garbled"
        // clang-format off
        QTest::newRow("PKCS#7 4 with wrong fill") << int(AesPkcs7) << hex("41414141414141414141414141040504") << "garbled";
        QTest::newRow("PKCS#7 count 0")           << int(AesPkcs7) << hex("41414141414141414141414141414100") << "garbled";
        QTest::newRow("PKCS#7 count 17")          << int(AesPkcs7) << QByteArray(15, 'A') + '\x11' << "garbled";
        QTest::newRow("PKCS#7 count 255")         << int(AesPkcs7) << QByteArray(16, '\xff') << "garbled";
        QTest::newRow("PKCS#7 count 1")           << int(AesPkcs7) << QByteArray(15, 'A') + '\x01' << "414141414141414141414141414141";
        // The count is 4 and the fill before it is 41 00 01, where X9.23 as read here demands
        // zeros.
        QTest::newRow("X9.23 nonzero fill")       << int(AesAnsiX923) << hex("41414141414141414141414141000104") << "garbled";
        QTest::newRow("ISO all zero")             << int(AesIso7816) << QByteArray(16, '\0') << "garbled";
        // Going back over the zeros, the search meets 0x41 instead of the marker 0x80.
        QTest::newRow("ISO no marker")            << int(AesIso7816) << hex("41414141414141414141414141410000") << "garbled";
        QTest::newRow("zero all zero keeps one")  << int(AesZero) << QByteArray(16, '\0') << "00";
        // clang-format on
    }

    void garbledPadding()
    {
        QFETCH(int, padding);
        QFETCH(QByteArray, lastBlock);
        QFETCH(QString, result);
        CAesCipher aes(defaultSettingsCipherKey(), AesCbc, padding);
        // Encrypted without padding, so the row decides exactly what the last block contains. The
        // normal decryption below then has to judge those bytes as padding.
        const QByteArray enciphered = aes.encrypt(lastBlock, true);
        QCOMPARE(enciphered.size(), 32);
        QString got;
        try {
            got = QString::fromLatin1(aes.decrypt(enciphered).toHex());
        } catch (const std::invalid_argument& e) {
            QCOMPARE(QString::fromLatin1(e.what()), QStringLiteral("String to decrypt is garbled"));
            // The word contains letters that are not hex digits, so it can't be mistaken for
            // decrypted bytes.
            got = QStringLiteral("garbled");
        }
        QCOMPARE(got, result);
        CAesCipher::setPadding(AesPkcs7);
    }

    void failureTexts()
    {
        QCOMPARE(failureText([] { CAesCipher(QByteArray(31, 'k'), AesCbc, AesPkcs7); }),
                 QStringLiteral("Key must contain at least 32 bytes of data"));
        QCOMPARE(failureText([] { CAesCipher(QByteArray(32, 'k'), 7, AesPkcs7); }),
                 QStringLiteral("Invalid chaining mode requested"));
        QCOMPARE(failureText([] {
                     // The constructor accepts these arguments, so the message can come only from
                     // the 8-byte IV set afterwards.
                     CAesCipher aes(QByteArray(32, 'k'), AesCbc, AesPkcs7);
                     aes.setIv(QByteArray(8, 'i'));
                 }),
                 QStringLiteral("IV must contain at least 16 bytes of data"));
        QCOMPARE(failureText([] { CAesIvGenerator(QByteArray(15, 's')); }),
                 QStringLiteral("Seed must consist of (at least) 16 bytes"));
        QCOMPARE(failureText([] { CAesIvGenerator(QByteArray(), QByteArray(31, 'k')); }),
                 QStringLiteral("Key must contain at least 32 bytes of data"));
        QCOMPARE(failureText([] { CAesIvGenerator().reseed(QByteArray(3, 's')); }),
                 QStringLiteral("Seed must consist of (at least) 16 bytes"));

        // A key that is too long is not refused but cut: of these 40 bytes the first 32 are kept.
        const QByteArray longKey = QByteArray(32, 'a') + QByteArray(8, 'b');
        QCOMPARE(CAesCipher(longKey, AesCbc, AesPkcs7).key(), QByteArray(32, 'a'));
    }

    void lengths_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("size");
        // clang-format off
        QTest::newRow("CBC empty")     << int(AesCbc) << QString() << 32;
        QTest::newRow("CBC 3 chars")   << int(AesCbc) << QStringLiteral("abc") << 32;
        QTest::newRow("CBC 8 chars")   << int(AesCbc) << QStringLiteral("abcdefgh") << 48;
        // 20 characters are 40 bytes, padded to 48; with the IV that makes 64.
        QTest::newRow("PCBC 20 chars") << int(AesPcbc) << QString(20, 'x') << 64;
        QTest::newRow("ECB 8 chars")   << int(AesEcb) << QStringLiteral("abcdefgh") << 32;
        // No padding in this mode, although PKCS#7 is selected: 16 + 22 = 38.
        QTest::newRow("CTR 11 chars")  << int(AesCtr) << QString(11, 'y') << 38;
        QTest::newRow("CFB8 1 char")   << int(AesCfb8) << QStringLiteral("z") << 18;
        // clang-format on
    }

    void lengths()
    {
        QFETCH(int, mode);
        QFETCH(QString, text);
        QFETCH(int, size);
        CAesCipher aes(settingsCipherKey(), mode, AesPkcs7);
        const QByteArray enciphered = aes.encryptString(text);
        QCOMPARE(enciphered.size(), size);
        QCOMPARE(aes.decryptString(enciphered), text);
    }

    void decryptRefusesBadLengths()
    {
        CAesCipher cbc(settingsCipherKey(), AesCbc, AesPkcs7);
        // These 16 bytes are only the IV, and padded data needs at least one block after it. Null
        // means refused, as distinct from an empty but valid result.
        QVERIFY(cbc.decrypt(QByteArray(16, 'x')).isNull());
        QVERIFY(cbc.decrypt(QByteArray(33, 'x')).isNull());
        // Without padding, an IV with nothing behind it is valid and stands for empty data, so the
        // result is not null.
        QVERIFY(!cbc.decrypt(QByteArray(16, 'x'), true).isNull());
        CAesCipher ecb(settingsCipherKey(), AesEcb, AesPkcs7);
        QVERIFY(ecb.decrypt(QByteArray(15, 'x')).isNull());
        CAesCipher ofb(settingsCipherKey(), AesOfb, AesPkcs7);
        // One byte short of the IV. After a complete IV this mode takes any length, as the five
        // bytes below show: 16 + 5 = 21.
        QVERIFY(ofb.decrypt(QByteArray(15, 'x')).isNull());
        const QByteArray five = ofb.encrypt("12345");
        QCOMPARE(five.size(), 21);
        QCOMPARE(ofb.decrypt(five), QByteArray("12345"));
    }

    void ivIsFreshForEachEncryption()
    {
        CAesCipher first(settingsCipherKey(), AesCbc, AesPkcs7);
        CAesCipher second(settingsCipherKey(), AesCbc, AesPkcs7);
        const QByteArray a = first.encryptString("secret");
        const QByteArray b = second.encryptString("secret");
        const QByteArray c = first.encryptString("secret");
        // Two objects with the same key and text must differ, and so must two calls on one object.
        // A repeated IV would make equal texts visible as equal ciphertexts.
        QVERIFY(a.left(16) != b.left(16));
        QVERIFY(a.left(16) != c.left(16));
        // Each object reads what the other wrote, which works because the IV travels with the
        // data.
        QCOMPARE(second.decryptString(a), QStringLiteral("secret"));
        QCOMPARE(first.decryptString(b), QStringLiteral("secret"));
        // 100 is not a multiple of the 16-byte block, so the generator has to cut its last block.
        QCOMPARE(first.ivGenerator().randomBytes(100).size(), 100);
    }

    void ctrCounterIsLittleEndian()
    {
        // The counter's first byte is its lowest: ff...0a steps to 00 01...0a. The
        // key stream is AES-256 of those two blocks (computed with openssl).
        CAesCipher ctr(hex(kSp80038aKey), AesCtr, AesPkcs7);
        ctr.setIv(hex("ff00000000000000000000000000000a"));
        // Encrypting zeros exposes the key stream, and mid(16) drops the IV in front. Two blocks
        // are needed, as the counter's carry shows only in the second.
        const QByteArray stream = ctr.encrypt(QByteArray(32, '\0')).mid(16);
        QCOMPARE(stream.toHex(), QByteArray("6e4988514068d99bc117fb4dd7630f61"
                                            "717fc9b04d718f6e45e527a2e6bcf685"));
    }

    void pcbcChainsPlainAndCipher()
    {
        // c1 = E(p1 ^ iv), c2 = E(p2 ^ p1 ^ c1) (computed with openssl): the first
        // block is the CBC one, the second differs from CBC's.
        CAesCipher pcbc(hex(kSp80038aKey), AesPcbc, AesPkcs7);
        pcbc.setIv(hex(kIv));
        // Exactly two blocks without padding, so no third block follows. In CBC the second would
        // begin 9cfc4e96 instead of e9b49d86.
        const QByteArray out = pcbc.encrypt(hex(kSp80038aPlain).left(32), true).mid(16);
        QCOMPARE(out.toHex(), QByteArray("f58c4c04d6e5f1ba779eabfb5f7bfbd6"
                                         "e9b49d86e04ec7b4c4e3ddd45dec395a"));
    }
};

QTEST_GUILESS_MAIN(TestCiphers)
#include "tst_ciphers.moc"
