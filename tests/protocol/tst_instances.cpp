/*
 * Checks that a list of instances comes back as it was stored, by three ways: a data stream, a
 * settings value and a folder of .conf files. A save writes both the settings value and the
 * folder; a load takes the settings value when there is one and turns to the folder once the
 * settings are cleared, which is how the tests choose the path they look at. The remaining tests
 * cover lookups by name, the login list and the choice of the last used instance. The tests share
 * the settings and the folder, so both are emptied before each of them.
 */
#include "core/crypto/rc4_cipher.h"
#include "core/settings/settings.h"
#include "protocol/instances/ks_instance.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace KS;

namespace {
// The file is closed, and so flushed, when f goes out of scope: a load right after the call sees
// the whole content. A failed open writes nothing and shows up only in the caller's later checks.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(content);
}

// A file that can't be opened reads as empty, just like an empty one.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

KsInstance sample(const QString& name)
{
    KsInstance i;
    i.name = name;
    i.url = "https://ks.example.org/web";
    i.server = "ks.example.org";
    i.port = 40443;
    // False on purpose: an import without a UseHTTP line gives true, so false shows that the value
    // itself was carried over.
    i.useHttp = false;
    i.securityMode = true;
    i.useClientCertificate = true;
    i.allowDifferentCertificateName = true;
    i.certificateFilePath = "/home/u/cert.p12";
    i.certificatePassword = rc4EncryptString("p12 secret");
    // Out of order and in mixed case, to show that the logins are sorted without regard to case:
    // they are kept as alice, Bob, zoe.
    i.setLogins({"zoe", "Bob", "alice"});
    i.setLastLogin("Bob");
    // A fixed time in UTC, so that the comparison doesn't depend on the machine's time zone.
    i.lastUse = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9), Qt::UTC);
    return i;
}

// A failed QCOMPARE leaves only this helper; the calling test is marked as failed but runs on.
// Pass false for withLastUse after a legacy import, since the .conf files hold no time of last
// use.
void compareInstances(const KsInstance& a, const KsInstance& b, bool withLastUse = true)
{
    QCOMPARE(a.name, b.name);
    QCOMPARE(a.url, b.url);
    QCOMPARE(a.server, b.server);
    QCOMPARE(a.port, b.port);
    QCOMPARE(a.useHttp, b.useHttp);
    QCOMPARE(a.securityMode, b.securityMode);
    QCOMPARE(a.useClientCertificate, b.useClientCertificate);
    QCOMPARE(a.allowDifferentCertificateName, b.allowDifferentCertificateName);
    QCOMPARE(a.certificateFilePath, b.certificateFilePath);
    QCOMPARE(a.certificatePassword, b.certificatePassword);
    QCOMPARE(a.lastLogin, b.lastLogin);
    QCOMPARE(a.logins, b.logins);
    if (withLastUse)
        QCOMPARE(a.lastUse, b.lastUse);
}

// A list as a store writes it.
QByteArray written(const KsInstanceList& list)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << list;
    return bytes;
}

// The stream's status is lost here, so a test that needs it must read from a stream of its own.
KsInstanceList readBack(const QByteArray& bytes)
{
    KsInstanceList list;
    QDataStream in(bytes);
    in >> list;
    return list;
}

} // namespace

// QtTest runs the slots in the order they are declared, with init() before each test and again
// before each row of a _data slot.
class TestInstances : public QObject
{
    Q_OBJECT
    QString m_dir;

private slots:
    // The folder is removed, not just emptied: a test that writes files itself must create it
    // first, while save() has to create it on its own.
    void init()
    {
        appSettings().clear();
        m_dir = KsInstanceList::legacyDirectory();
        QDir(m_dir).removeRecursively();
    }

    void streamRoundTrip()
    {
        KsInstanceList list;
        list.append(sample("Prod"));
        // Only the name is set, so unset fields and an invalid time of last use go through the
        // stream too.
        KsInstance plain;
        plain.name = "Test";
        list.append(plain);
        const KsInstanceList back = readBack(written(list));
        QCOMPARE(back.size(), 2);
        compareInstances(back.at(0), list.at(0));
        compareInstances(back.at(1), list.at(1));
        QCOMPARE(back.at(0).logins, QStringList({"alice", "Bob", "zoe"}));
    }

    void streamErrorEmptiesList()
    {
        KsInstanceList list;
        list.append(sample("A"));
        list.append(sample("B"));
        QByteArray bytes = written(list);
        // The cut is at the end, so much of the data ahead of it is still whole; even so the list
        // must come back empty, not partly filled.
        bytes.chop(5);
        KsInstanceList back;
        // An entry held before the read must be gone as well after a failed one.
        back.append(sample("stale"));
        QDataStream in(bytes);
        in >> back;
        QVERIFY(back.isEmpty());
        QVERIFY(in.status() != QDataStream::Ok);

        // A huge count in a short stream ends at the stream's end.
        QByteArray huge;
        // The stream is these four bytes, a count of 2147483647 with no entry behind it.
        QDataStream(&huge, QIODevice::WriteOnly) << qint32(0x7fffffff);
        QDataStream hugeIn(huge);
        hugeIn >> back;
        QVERIFY(back.isEmpty());
    }

    // Older stores kept the address as typed: it is read as it is sent.
    void streamReadsTheAddressTrimmed()
    {
        KsInstanceList list;
        KsInstance web;
        web.name = "Web";
        web.url = " https://ks.example.org/ks\t\n";
        list.append(web);
        const KsInstanceList back = readBack(written(list));
        QCOMPARE(back.size(), 1);
        QCOMPARE(back.at(0).url, QStringLiteral("https://ks.example.org/ks"));
    }

    // A QVariant streams a custom type under its name and looks it up by that name when read, so
    // the names with their namespace must be registered.
    void metaTypeName()
    {
        registerInstanceMetaTypes();
        QCOMPARE(QMetaType::type("KS::KsInstanceList"), qMetaTypeId<KsInstanceList>());
        QVERIFY(QMetaType::type("KS::KsInstanceParams") != QMetaType::UnknownType);
    }

    void settingsRoundTrip()
    {
        KsInstanceList list;
        list.append(sample("zeta"));
        list.append(sample("Alpha"));
        list.append(sample("beta"));
        list.save();
        QVERIFY(appSettings().value("Instance/InstanceList").isValid());
        // The legacy files must not be the source while the settings value exists.
        QDir(m_dir).removeRecursively();

        KsInstanceList loaded;
        loaded.load();
        QCOMPARE(loaded.size(), 3);
        QCOMPARE(loaded.at(0).name, QStringLiteral("Alpha"));
        QCOMPARE(loaded.at(1).name, QStringLiteral("beta"));
        QCOMPARE(loaded.at(2).name, QStringLiteral("zeta"));
        // Alpha was added second and loads first. That it is still at index 1 here also shows that
        // save() leaves the order of the list it is called on alone.
        compareInstances(loaded.at(0), list.at(1));
        QCOMPARE(rc4DecryptToString(loaded.at(0).certificatePassword), QStringLiteral("p12 secret"));
    }

    void saveRewritesLegacyFiles()
    {
        QDir().mkpath(m_dir);
        // No instance in the list is called Old, so the save must delete this file; notes.txt
        // isn't a .conf file and must stay.
        writeFile(m_dir + "/Old.conf", "Name=Old\n");
        writeFile(m_dir + "/notes.txt", "keep me");
        KsInstanceList list;
        KsInstance a = sample("A");
        a.certificatePassword = QByteArray("ab"); // Base64 "YWI="
        list.append(a);
        list.save();
        QCOMPARE(QDir(m_dir).entryList({"*.conf"}, QDir::Files), QStringList{"A.conf"});
        QVERIFY(QFile::exists(m_dir + "/notes.txt"));
        // Compared byte for byte, so the order of the lines counts too. Flags are written as 0 or
        // 1, logins are numbered from 0 in sorted order, and Count is the number of logins, here
        // 3.
        const QByteArray expected =
            "Name=A\nUseHTTP=0\nSecurityMode=1\nPort=40443\nURL=https://ks.example.org/web\n"
            "Server=ks.example.org\nLogin0=alice\nLogin1=Bob\nLogin2=zoe\nLastLogin=Bob\n"
            "UseClientCertificate=1\nCheckCN=1\nCertificatePassword=YWI=\n"
            "CertificateFilePath=/home/u/cert.p12\nCount=3\n";
        QCOMPARE(readFile(m_dir + "/A.conf"), expected);

        // Read back through the legacy path: the Base64 value with '=' survives.
        appSettings().clear();
        KsInstanceList imported;
        imported.load();
        QCOMPARE(imported.size(), 1);
        compareInstances(imported.at(0), a, false);
        QVERIFY(!imported.at(0).lastUse.isValid());
    }

    void unsafeNamesStayInTheFolder()
    {
        KsInstanceList list;
        KsInstance evil;
        evil.name = "../../escape";
        list.append(evil);
        list.save();
        // Each of the six characters in "../../" becomes an underscore. The Name line inside the
        // file keeps the real name, which is how the load below gets it back.
        QCOMPARE(QDir(m_dir).entryList({"*.conf"}, QDir::Files), QStringList{"______escape.conf"});
        QVERIFY(!QFile::exists(QDir(m_dir).absoluteFilePath("../../escape.conf")));
        appSettings().clear();
        KsInstanceList back;
        back.load();
        QCOMPARE(back.size(), 1);
        QCOMPARE(back.at(0).name, QStringLiteral("../../escape"));
    }

    // Each row gives a file's content, the field to look at and that field's expected value as
    // text.
    void legacyImport_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::newRow("UseHTTP true is false") << QByteArray("Name=A\nUseHTTP=true\n") << "useHttp"
                                               << "0";
        QTest::newRow("UseHTTP 1") << QByteArray("Name=A\nUseHTTP=1\n") << "useHttp"
                                   << "1";
        QTest::newRow("UseHTTP absent") << QByteArray("Name=A\n") << "useHttp"
                                        << "1";
        // 70000 - 65536 = 4464: what is above the low 16 bits is dropped.
        QTest::newRow("port low 16 bits") << QByteArray("Name=A\nPort=70000\n") << "port"
                                          << "4464";
        QTest::newRow("logins sorted") << QByteArray("Name=A\nLogin0=bob\nLogin1=Alice\n") << "logins"
                                       << "Alice,bob";
        QTest::newRow("count ignored") << QByteArray("Name=A\nCount=5\n\nLogin0=x\n") << "logins"
                                       << "x";
        // Only the first "=" parts key from value, so later ones belong to the value.
        QTest::newRow("value with =") << QByteArray("Name=A\nURL=https://h/?a=b\n") << "url"
                                      << "https://h/?a=b";
        QTest::newRow("CRLF lines") << QByteArray("Name=A\r\nServer=host\r\n") << "server"
                                    << "host";
        QTest::newRow("UTF-8 text") << QByteArray("Name=A\nLastLogin=Zoé\n") << "lastLogin"
                                    << "Zoé";
        QTest::newRow("Base64 password") << QByteArray("Name=A\nCertificatePassword=YWI=\n") << "password"
                                         << "ab";
        QTest::newRow("line without =") << QByteArray("Name=A\ngarbage\nServer=s\n") << "server"
                                        << "s";
        QTest::newRow("address trimmed") << QByteArray("Name=A\nURL= https://h/ks \t\n") << "url"
                                         << "https://h/ks";
        // Kept as written, so that nothing is lost: the transport refuses it when it is used.
        QTest::newRow("address with fragment") << QByteArray("Name=A\nURL=https://h/ks#x\n") << "url"
                                               << "https://h/ks#x";
    }

    void legacyImport()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QDir().mkpath(m_dir);
        writeFile(m_dir + "/A.conf", content);
        KsInstanceList list;
        list.load();
        QCOMPARE(list.size(), 1);
        const KsInstance& i = list.at(0);
        QString got;
        // A field name that isn't handled here leaves got empty, so its row fails unless it
        // expects an empty value.
        if (field == "useHttp")
            got = i.useHttp ? "1" : "0";
        else if (field == "port")
            got = QString::number(i.port);
        else if (field == "logins")
            got = i.logins.join(',');
        else if (field == "url")
            got = i.url;
        else if (field == "server")
            got = i.server;
        else if (field == "lastLogin")
            got = i.lastLogin;
        else if (field == "password")
            got = QString::fromLatin1(i.certificatePassword);
        QCOMPARE(got, value);
    }

    void legacyImportDropsNamelessFiles()
    {
        QDir().mkpath(m_dir);
        writeFile(m_dir + "/a.conf", "Name=A\n");
        writeFile(m_dir + "/b.conf", "URL=http://x\n");
        // This one has a name but not the .conf ending, so it isn't read either.
        writeFile(m_dir + "/c.txt", "Name=C\n");
        KsInstanceList list;
        list.load();
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.at(0).name, QStringLiteral("A"));
    }

    void findTouchAndLogins()
    {
        KsInstanceList list;
        list.append(sample("A"));
        KsInstance b;
        b.name = "B";
        list.append(b);

        QVERIFY(list.contains("A"));
        QVERIFY(!list.contains("a"));
        // The result refers to the entry in the list, so a change through it changes the list.
        list.findByName("B").url = "http://changed";
        QCOMPARE(list.at(1).url, QStringLiteral("http://changed"));

        // A miss gives an empty instance outside the list. What is written to it must neither join
        // the list nor show up in the next miss.
        KsInstance& miss = list.findByName("nope");
        QVERIFY(miss.name.isEmpty());
        miss.name = "leak";
        miss.url = "http://leak";
        QCOMPARE(list.size(), 2);
        QVERIFY(list.findByName("other").url.isEmpty());
        QVERIFY(!list.contains("leak"));

        QVERIFY(!list.at(1).lastUse.isValid());
        QCOMPARE(list.mostRecentlyUsed().name, QStringLiteral("A"));
        // B now has the current time, later than A's in May 2024, so it takes over as last used.
        list.touch("B");
        QVERIFY(list.at(1).lastUse.isValid());
        QCOMPARE(list.mostRecentlyUsed().name, QStringLiteral("B"));
        list.touch("missing");

        KsInstance& a = list.findByName("A");
        a.setLastLogin("carl");
        QCOMPARE(a.logins, QStringList({"alice", "Bob", "carl", "zoe"}));
        QCOMPARE(a.lastLogin, QStringLiteral("carl"));
        // A login already known becomes the last one without being added twice: the count stays at
        // 4.
        a.setLastLogin("Bob");
        QCOMPARE(a.logins.size(), 4);
        // An empty login clears the last login but isn't added to the list.
        a.setLastLogin(QString());
        QVERIFY(a.lastLogin.isEmpty());
        QCOMPARE(a.logins.size(), 4);
    }

    void mostRecentlyUsedEdges()
    {
        KsInstanceList list;
        QVERIFY(list.mostRecentlyUsed().name.isEmpty());
        KsInstance x, y;
        x.name = "X";
        y.name = "Y";
        list << x << y;
        // With no valid time in the list, the first entry is chosen.
        QCOMPARE(list.mostRecentlyUsed().name, QStringLiteral("X"));
        // Read once and given to both, so the tie is exact; the first entry wins it.
        const QDateTime t = QDateTime::currentDateTimeUtc();
        list[0].lastUse = t;
        list[1].lastUse = t;
        QCOMPARE(list.mostRecentlyUsed().name, QStringLiteral("X"));
    }
};

// The variable must be set before the settings or the folder are first used: init() clears both,
// and would otherwise do so in the user's own configuration. The temporary folder is declared
// first, so it is deleted last, after the application object is gone.
KS_TEST_CUSTOM_MAIN
{
    // Settings and the legacy folder both follow XDG_CONFIG_HOME.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QCoreApplication app(argc, argv);
    TestInstances test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_instances.moc"
