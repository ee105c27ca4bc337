/*
 * Checks the settings getters, the stored mail password and the window geometry against a real
 * QSettings store. main points the store at a temporary directory, and init empties it before each
 * test, so the cases see neither each other's values nor those of the user. Values are mostly put
 * in through appSettings() under their key and read through the typed getters, or written by a
 * helper and examined in the store. The cases with an older password run the openssl program to
 * make their input and need it with its legacy provider.
 */
#include "core/crypto/aes_cipher.h"
#include "core/crypto/cipher_keys.h"
#include "core/log/logger.h"
#include "core/settings/settings.h"
#include "core/ui/window_geometry.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QUuid>
#include <QWidget>
#include <QtTest>

using namespace KS;

namespace {
// The older mail password form, made with the openssl command line:
// Blowfish ECB with each half little-endian, the last byte counting the last block.
QString legacyMailValue(const QByteArray& password)
{
    QByteArray plain = password;
    // Number of password bytes in the last block, 1 to 8. For oldSecret, 9 bytes, it is 1: seven
    // zeros fill the second block and its last byte is then set to 1.
    const int last = plain.size() % 8 == 0 ? 8 : plain.size() % 8;
    plain.append(QByteArray(8 - (plain.size() % 8 == 0 ? 0 : plain.size() % 8), '\0'));
    if (last == 8)
        plain.append(QByteArray(8, '\0'));
    plain[plain.size() - 1] = char(last == 8 ? 0 : last);
    // Reverses the bytes of each group of four, and applied twice gives back the input. openssl
    // takes the halves of a block as big-endian, so the data is swapped both before and after it.
    auto swap = [](QByteArray d) {
        for (int i = 0; i + 4 <= d.size(); i += 4)
            std::reverse(d.begin() + i, d.begin() + i + 4);
        return d;
    };
    QProcess p;
    // -nopad, because the padding is already in place and openssl would add its own. Naming a
    // provider stops the default one from loading by itself, so both are named.
    p.start("openssl", {"enc", "-bf-ecb", "-nopad", "-K", QString::fromLatin1(mailCipherKey().toHex()),
                        "-provider", "legacy", "-provider", "default"});
    // A null string tells the caller that openssl could not be run.
    if (!p.waitForStarted(10000))
        return QString();
    p.write(swap(plain));
    // openssl reads until its input ends. Without this it would keep waiting and waitForFinished
    // would run into its timeout.
    p.closeWriteChannel();
    if (!p.waitForFinished(30000))
        return QString();
    return QString::fromLatin1(swap(p.readAllStandardOutput()).toBase64());
}
} // namespace

class TestSettings : public QObject
{
    Q_OBJECT
private slots:
    // QTest calls this before each test function and before each data row, so every one starts
    // from an empty store.
    void init() { appSettings().clear(); }

    void defaults()
    {
        // -1 stands for unset, since 0 is a message type of its own, as a row of normalisation
        // shows.
        QCOMPARE(settingMessageType(), -1);
        QVERIFY(isMessageTypeUnset());
        QCOMPARE(settingSmtpPort(), 25u);
        QCOMPARE(settingSmtpSslMode(), 0);
        QCOMPARE(settingSmtpTimeout(), 5);
        QCOMPARE(settingProxyMode(), 1);
        QCOMPARE(settingProxyPort(), 0u);
        QCOMPARE(settingConnectTimeout(), 10000);
        QCOMPARE(settingReadTimeout(), 60000);
        QCOMPARE(settingStatusSelectionFunctions(), 12);
        QVERIFY(settingSmtpServer().isEmpty());
        QVERIFY(settingSmtpLogin().isEmpty());
        QVERIFY(settingProxyServer().isEmpty());
        QVERIFY(settingRecentFiles().isEmpty());
        QVERIFY(settingRecentXlsxFiles().isEmpty());
        QVERIFY(settingReturnAddress().isEmpty());
        QVERIFY(settingAddressValidation().isEmpty());
        QVERIFY(settingUserId().isEmpty());
        QCOMPARE(readSmtpPassword(), QString());
    }

    void normalisation_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("read");
        // clang-format off
        QTest::newRow("timeout 3")         << keySmtpTimeout << QVariant(3) << 5;
        // 3 and 4 both read as 5, which is also the default, while 30 passes unchanged.
        QTest::newRow("timeout 4")         << keySmtpTimeout << QVariant(4) << 5;
        QTest::newRow("timeout 30")        << keySmtpTimeout << QVariant(30) << 30;
        // Text that is no number gives the default port, not the 0 of a failed conversion.
        QTest::newRow("port not a number") << keySmtpPort << QVariant("abc") << 25;
        QTest::newRow("port 587")          << keySmtpPort << QVariant(587) << 587;
        QTest::newRow("message type 0")    << keyMessageType << QVariant(0) << 0;
        // clang-format on
    }

    void normalisation()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, stored);
        QFETCH(int, read);
        appSettings().setValue(key, stored);
        // A key other than the two SMTP ones goes to settingMessageType, so a row with a new key
        // needs a branch here.
        const int got = key == keySmtpTimeout ? settingSmtpTimeout()
                        : key == keySmtpPort  ? int(settingSmtpPort())
                                              : settingMessageType();
        QCOMPARE(got, read);
    }

    void languageAndIdentity()
    {
        // Keeps the part before the first - or _, so en_US becomes en. A name without either, such
        // as C, is kept whole.
        QString system = QLocale::system().name();
        system = system.left(system.indexOf(QRegularExpression("[-_]")) < 0
                                 ? system.size()
                                 : system.indexOf(QRegularExpression("[-_]")));
        QCOMPARE(settingIhmLanguage(), system);
        appSettings().setValue(keyIhmLanguage, "fr");
        QCOMPARE(settingIhmLanguage(), QStringLiteral("fr"));

        const QString guid = ensureUserGuid();
        QVERIFY(guid.startsWith('{') && guid.endsWith('}'));
        QVERIFY(!QUuid(guid).isNull());
        // The second call has to return the stored identifier and not make a new one.
        QCOMPARE(ensureUserGuid(), guid);
        QCOMPARE(appSettings().value(keyUserGuid).toString(), guid);
    }

    void passwordIsStoredEnciphered()
    {
        const QString password = QStringLiteral("Pässwörd-123");
        writeSmtpPassword(password);
        // Writes the pending values to disk; the checks on the file's content below depend on it.
        appSettings().sync();
        const QByteArray stored = appSettings().value(keySmtpPwd).toByteArray();
        // The password has 12 characters, 24 bytes in UTF-16. Padding to whole blocks of 16 makes
        // that 32, and 16 more bytes are stored with them.
        QCOMPARE(stored.size(), 16 + 32);
        QCOMPARE(readSmtpPassword(), password);
        QCOMPARE(decryptSettingString(stored), password);

        QFile file(appSettings().fileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        // Shows that the section really reached the file, which gives the two absences below their
        // meaning.
        QVERIFY(content.contains("SMTP"));
        QVERIFY(!content.contains(password.toUtf8()));
        // The start of the password in UTF-16LE. The length is given because the literal contains
        // zero bytes.
        QVERIFY(!content.contains(QByteArray("P\0\xe4\0s\0s", 7)));
        // Group and others must have no access. Qt reports the owner's rights again as the User
        // ones when the process owns the file, so both pairs are listed.
        QCOMPARE(QFileInfo(file).permissions() & 0x7777,
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    }

    void emptyPasswordWritesEmptyString()
    {
        writeSmtpPassword(QString());
        // Clearing the password keeps the key with an empty value instead of removing it.
        QVERIFY(appSettings().contains(keySmtpPwd));
        QCOMPARE(appSettings().value(keySmtpPwd).toString(), QString(""));
        QCOMPARE(readSmtpPassword(), QString());
    }

    void olderPasswordUsedWhenNewOneEmpty()
    {
        appSettings().setValue(keySmtpPwd, QString(""));
        const QString legacy = legacyMailValue("oldSecret");
        QVERIFY(!legacy.isEmpty());
        appSettings().setValue(keySmtpPassword, legacy);
        QCOMPARE(readSmtpPassword(), QStringLiteral("oldSecret"));
        writeSmtpPassword(QStringLiteral("newer"));
        QCOMPARE(readSmtpPassword(), QStringLiteral("newer"));
        // Writing the new password leaves the older entry as it was; the new one merely takes
        // precedence.
        QCOMPARE(appSettings().value(keySmtpPassword).toString(), legacy);
    }

    void garbledPasswordReadsEmptyAndWarns()
    {
        // A last block that deciphers to a padding count of 0.
        CAesCipher aes(settingsCipherKey(), AesCbc, AesPkcs7);
        // PKCS7 counts run from 1 to the block size, so a 0 cannot come from valid padding.
        const QByteArray garbled = aes.encrypt(QByteArray(16, '\0'), true);
        appSettings().setValue(keySmtpPwd, garbled);
        QFile log(logFilePath());
        // Earlier tests may have logged too, so the search is limited to what is appended after
        // this point.
        const qint64 before = log.exists() ? log.size() : 0;
        QCOMPARE(readSmtpPassword(), QString());
        QVERIFY(log.open(QIODevice::ReadOnly));
        log.seek(before);
        QVERIFY(log.readAll().contains("could not be deciphered"));

        const QString legacy = legacyMailValue("fallback");
        // A new value that cannot be deciphered counts as empty, so the older entry is used here
        // as well.
        appSettings().setValue(keySmtpPassword, legacy);
        QCOMPARE(readSmtpPassword(), QStringLiteral("fallback"));
    }

    void configuredCipherKey()
    {
        QCOMPARE(settingsCipherKey(), defaultSettingsCipherKey());
        // A key of 10 bytes is passed over and the default stays in force, while the 32 bytes
        // below are taken.
        appSettings().setValue(keySettingsCipherKey, QByteArray(10, 'k'));
        QCOMPARE(settingsCipherKey(), defaultSettingsCipherKey());
        const QByteArray other(32, 'K');
        appSettings().setValue(keySettingsCipherKey, other);
        QCOMPARE(settingsCipherKey(), other);
        // The RC4 key is the first 16 bytes of the configured key, so changing the setting changes
        // both ciphers.
        QCOMPARE(rc4CipherKey(), other.left(16));
        QCOMPARE(decryptSettingString(encryptSettingString("pw")), QStringLiteral("pw"));
    }

    void geometryRoundTrip()
    {
        QWidget w;
        w.move(50, 60);
        w.resize(300, 200);
        w.show();
        // The window frame is known once the window is on screen, and the stored left edge
        // includes it.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        saveWindowGeometry(&w, "testWindow");
        appSettings().beginGroup("testWindow");
        QCOMPARE(appSettings().value("maximized").toBool(), false);
        QCOMPARE(appSettings().value("width").toInt(), 300);
        QCOMPARE(appSettings().value("height").toInt(), 200);
        // The position is that of the frame, while width and height are those of the widget
        // without it.
        QCOMPARE(appSettings().value("left").toInt(), w.frameGeometry().left());
        appSettings().endGroup();

        QWidget restored;
        restoreWindowGeometry(&restored, "testWindow");
        QCOMPARE(restored.size(), QSize(300, 200));
        QCOMPARE(restored.pos(), w.pos());
    }

    void geometryLimits()
    {
        const QSize screen = QGuiApplication::primaryScreen()->size();
        appSettings().beginGroup("g");
        appSettings().setValue("left", 0);
        appSettings().setValue("top", 0);
        appSettings().setValue("width", screen.width());
        appSettings().setValue("height", 100);
        appSettings().endGroup();
        QWidget w;
        w.move(33, 44);
        w.resize(120, 80);
        restoreWindowGeometry(&w, "g");
        // The stored group, as wide as the screen, is not applied: the widget keeps the position
        // and size it had.
        QCOMPARE(w.pos(), QPoint(33, 44));
        QCOMPARE(w.size(), QSize(120, 80));

        // The g/ prefix reaches the same entries as beginGroup("g"), so top and height keep their
        // values from above.
        appSettings().setValue("g/maximized", true);
        appSettings().setValue("g/left", 10);
        appSettings().setValue("g/width", 100);
        restoreWindowGeometry(&w, "g");
        // With maximized set the window takes that state, and the stored position is left aside.
        QVERIFY(w.windowState() & Qt::WindowMaximized);
        QCOMPARE(w.pos(), QPoint(33, 44));
    }
};

// The environment has to be set before the application exists, and the geometry tests need a
// QApplication for their widgets. config is declared first and so removed last, after the
// application is gone.
KS_TEST_CUSTOM_MAIN
{
    // The store follows XDG_CONFIG_HOME, read when the first QSettings is made.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QApplication app(argc, argv);
    TestSettings test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_settings.moc"
