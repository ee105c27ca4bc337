/*
 * Tests the server information object alone, without loading a document. XML text is parsed into a
 * tree from which readXml() fills the fields, while the address and subject tests set the fields
 * by hand. An address ends in a token with three generated numbers, and their source is static, so
 * it is shared by all instances. The test of exact addresses installs its own source before it
 * asks for one, and cleanup() takes it out again.
 */
#include "qst/package/server_sent_qst_info.h"
#include "support/xml_tree.h"

#include <QtTest>

// The server information of a package: what is read from "ksserverinfo.xml",
// the publication addresses with their token, and the report subject.
class TestServerSentQstInfo : public QObject
{
    Q_OBJECT
private slots:
    // Runs after each test function and data row. The source set in publicationUrl() refers to a
    // local variable there, so it must not be used after that call, and
    // defaultTokenNumbersStayInRange() needs the built-in source.
    void cleanup() { KS::CKSServerSentQstInfo::setTokenNumberSource(nullptr); }

    void readsEveryField()
    {
        const auto root = KSTest::parseTree(
            "<info csntId='1A' qsntId='0FFFFFFFFFFFFFFF' PublicationFlags='6' RequiresValidationAddress='1'"
            " authMode='2' NewWebMode='true'>"
            "<repo>R1</repo><sentaddress>s@x.org</sentaddress><ConsoAddr>c@x.org</ConsoAddr>"
            "<URLPublication>https://w.example/ks/</URLPublication><DocumentName>Doc</DocumentName>"
            "<InstanceName>inst</InstanceName><ForcePreview>true</ForcePreview><Restitution>1</Restitution>"
            "</info>");
        KS::CKSServerSentQstInfo info;
        info.readXml(*root);
        QCOMPARE(info.csntId, 26);
        QCOMPARE(info.qsntId, 0x0FFFFFFFFFFFFFFFLL);
        QCOMPARE(info.repo, QString("R1"));
        QCOMPARE(info.sentAddress, QString("s@x.org"));
        QCOMPARE(info.consoAddr, QString("c@x.org"));
        QCOMPARE(info.urlPublication, QString("https://w.example/ks/"));
        QCOMPARE(info.documentName, QString("Doc"));
        QCOMPARE(info.instanceName, QString("inst"));
        QCOMPARE(info.publicationFlags, 6);
        QVERIFY(info.requiresValidationAddress);
        QCOMPARE(info.authMode, 2);
        QVERIFY(info.newWebMode);
        QVERIFY(!info.forcePreview); // only the text "1" sets it
        QVERIFY(info.restitution);
        QVERIFY(info.isIncomplete()); // qsntId is the invalid-id marker
    }

    void badIdsReadAsZero_data()
    {
        QTest::addColumn<QByteArray>("attribute");
        QTest::addColumn<qint64>("id");
        // clang-format off
        QTest::newRow("hex")          << QByteArray("csntId='ff'")                  << qint64(255);
        QTest::newRow("not a number") << QByteArray("csntId='xyz'")                 << qint64(0);
        // Seventeen F digits need 68 bits; the id becomes 0, not a truncated value.
        QTest::newRow("too large")    << QByteArray("csntId='FFFFFFFFFFFFFFFFF'")   << qint64(0);
        QTest::newRow("absent")       << QByteArray("")                             << qint64(0);
        // clang-format on
    }

    void badIdsReadAsZero()
    {
        QFETCH(QByteArray, attribute);
        QFETCH(qint64, id);
        const auto root = KSTest::parseTree("<info " + attribute + "/>");
        KS::CKSServerSentQstInfo info;
        info.readXml(*root);
        QCOMPARE(info.csntId, id);
    }

    void publicationUrl_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("repo");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("expected");
        // Token text "7+<repo>+8+26+9+1000" in Base64 with "-" and "_".
        // clang-format off
        QTest::newRow("no slash")   << "http://h/ks"   << "R1"    << "pubref"    << "http://h/ks/pubref/NytSMSs4KzI2KzkrMTAwMA==";
        QTest::newRow("one slash")  << "http://h/ks/"  << "R1"    << "pubanswer" << "http://h/ks/pubanswer/NytSMSs4KzI2KzkrMTAwMA==";
        // A slash is added when the base does not end in one; those present are kept, even two.
        QTest::newRow("two slashes")<< "http://h/ks//" << "R1"    << "pubref"    << "http://h/ks//pubref/NytSMSs4KzI2KzkrMTAwMA==";
        // The repository name must reach the token unchanged: chained arg() calls could take its
        // "%1" for a placeholder.
        QTest::newRow("percent")    << "http://h/ks"   << "a%1b"  << "pubref"    << "http://h/ks/pubref/NythJTFiKzgrMjYrOSsxMDAw";
        // The name is encoded as UTF-8. Its bytes BF C3 BE end in Base64 digit 62 and 3E 3E 3F in
        // digit 63, which give the "-" and "_" of the expected token.
        QTest::newRow("url-safe")   << "http://h/ks"   << QStringLiteral("\u00ff\u00fe>>?") << "pubref" << "http://h/ks/pubref/NyvDv8O-Pj4_KzgrMjYrOSsxMDAw";
        // clang-format on
    }

    void publicationUrl()
    {
        QFETCH(QString, base);
        QFETCH(QString, repo);
        QFETCH(QString, page);
        QFETCH(QString, expected);
        int next = 7;
        // One address draws three numbers, 7, 8 and 9 in this order. The ids between them are
        // written in decimal, so csntId shows as 26.
        KS::CKSServerSentQstInfo::setTokenNumberSource([&next] { return next++; });
        KS::CKSServerSentQstInfo info;
        info.urlPublication = base;
        info.repo = repo;
        info.csntId = 26;
        info.qsntId = 1000;
        QCOMPARE(info.webUrl(page), expected);
    }

    void defaultTokenNumbersStayInRange()
    {
        KS::CKSServerSentQstInfo info;
        info.urlPublication = "http://h";
        info.repo = "R";
        for (int i = 0; i < 200; ++i) {
            const QString url = info.referenceUrl();
            QByteArray token = url.section('/', -1).toLatin1();
            // By default fromBase64() knows "+" and "/" and skips other characters, so the URL
            // alphabet is mapped back first.
            token.replace('-', '+').replace('_', '/');
            const QStringList parts = QString::fromUtf8(QByteArray::fromBase64(token)).split('+');
            QCOMPARE(parts.size(), 6);
            // The generated numbers sit at these positions. toInt() gives 0 for text that is not a
            // number, which the lower bound catches.
            for (int k : {0, 2, 4}) {
                const int r = parts.at(k).toInt();
                QVERIFY2(r >= 1 && r <= 1048576, qPrintable(parts.at(k)));
            }
        }
    }

    void subject()
    {
        KS::CKSServerSentQstInfo info;
        info.repo = "Rep";
        info.csntId = 26;
        info.qsntId = -5;
        // Ids appear as signed decimals, not in the hexadecimal of the XML.
        QCOMPARE(info.mailSubject(), QString("Korvane Answer Environment Rep Report 26,-5"));
    }
};

QTEST_GUILESS_MAIN(TestServerSentQstInfo)
#include "tst_server_sent_qst_info.moc"
