// "props.xml" and "ksserverinfo.xml" as a load reads them, the version rules,
// and the preview and restitution questions the document answers from them.
#include "qst/qst_test_document.h"

#include <QtTest>

using KSTest::QstPackage;

// A test describes a package with the QstPackage builder, loads it through LoggedQst and compares
// the fields left in doc.qst. load() gives 0 for an accepted package and another code for a
// refused one. Qt Test finds the rows of a test in the slot of the same name with "_data" added,
// so the two must be renamed together, and QFETCH needs the exact name and type of the column.
class TestQstProperties : public QObject
{
    Q_OBJECT

private slots:
    void properties()
    {
        LoggedQst doc;
        QCOMPARE(doc.load(QstPackage().props(
                     "version=\"7\" ppi=\"120\" AllowExcelExport=\"true\" AllowExcelImport=\"0\" "
                     "ForceSaveBeforeSend=\"1\" AskSaveAfterSend=\"True\" HideToolBar=\"1\"",
                     "<DesignVersion>3.2</DesignVersion><OldQstVersion>2</OldQstVersion>"
                     "<model id=\"1A\" repo=\"prod\"><name>Budget</name></model>")),
                 0);
        const KS::CQstProperties& p = doc.qst.properties;
        QCOMPARE(p.version, 7);
        QCOMPARE(p.ppi, 120);
        QVERIFY(p.allowExcelExport);
        QVERIFY(!p.allowExcelImport);
        QVERIFY(p.forceSaveBeforeSend);
        QVERIFY(!p.askSaveAfterSend); // "True" is not a true value
        QVERIFY(p.hideToolBar);
        // The attribute is left out above, and its absence reads as false, although the value
        // before a load is true.
        QVERIFY(!p.exportToExcelErrorWarning);
        QCOMPARE(p.designVersion, QStringLiteral("3.2"));
        QCOMPARE(p.oldQstVersion, QStringLiteral("2"));
        // Ids are written in hexadecimal without a prefix: "1A" is 1 * 16 + 10 = 26.
        QCOMPARE(p.modelId, qint64(26));
        QCOMPARE(p.modelRepository, QStringLiteral("prod"));
        QCOMPARE(p.modelName, QStringLiteral("Budget"));
    }

    void absentAttributesAndReset()
    {
        LoggedQst doc;
        // Before any package: the reset values allow the Excel export.
        QVERIFY(doc.qst.properties.allowExcelExport);
        QVERIFY(doc.qst.properties.exportToExcelErrorWarning);
        // The load replaces the reset values with the defaults for absent attributes, and these
        // differ: allowExcelExport and exportToExcelErrorWarning turn false, while
        // askSaveAfterSend and allowExcelImport read as true.
        QCOMPARE(doc.load(QstPackage().props(QString())), 0);
        const KS::CQstProperties& p = doc.qst.properties;
        // A missing version counts as 1 and is accepted, unlike an empty one, which versions()
        // expects to read as 0 and be refused.
        QCOMPARE(p.version, 1);
        QCOMPARE(p.ppi, 0);
        QVERIFY(!p.allowExcelExport);
        QVERIFY(!p.exportToExcelErrorWarning);
        QVERIFY(p.askSaveAfterSend);
        QVERIFY(p.allowExcelImport);
        QCOMPARE(p.modelId, qint64(0));
    }

    void versions_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("result");
        // The number left in properties.version, which is stored even when the load is refused.
        QTest::addColumn<int>("kept");
        // clang-format off
        QTest::newRow("1")          << "1"   << 0 << 1;
        QTest::newRow("8")          << "8"   << 0 << 8;
        // 8 is the highest version accepted here. 9 gives the load result 8, a different code from
        // the 7 for numbers below 1.
        QTest::newRow("9")          << "9"   << 8 << 9;
        QTest::newRow("0")          << "0"   << 7 << 0;
        QTest::newRow("-3")         << "-3"  << 7 << -3;
        // Text that is not a plain number reads as 0 and ends in the same refusal as a real 0.
        // Spaces are not trimmed, so " 5" is refused too instead of reading as 5.
        QTest::newRow("not a number") << "x1" << 7 << 0;
        QTest::newRow("empty")      << ""    << 7 << 0;
        QTest::newRow("leading space") << " 5" << 7 << 0;
        // clang-format on
    }

    void versions()
    {
        QFETCH(QString, version);
        QFETCH(int, result);
        QFETCH(int, kept);
        LoggedQst doc;
        QCOMPARE(doc.load(QstPackage().props(
                     QStringLiteral("version=\"%1\" ppi=\"72\" HideToolBar=\"1\"").arg(version))),
                 result);
        QCOMPARE(doc.qst.properties.version, kept);
        if (result != 0) {
            // Nothing after the version is read.
            QCOMPARE(doc.qst.properties.ppi, 0);
            QVERIFY(!doc.qst.properties.hideToolBar);
        }
    }

    void serverInformation()
    {
        LoggedQst doc;
        QCOMPARE(doc.load(QstPackage().serverInfo(
                     "csntId=\"1A\" qsntId=\"0FFFFFFFFFFFFFFF\" PublicationFlags=\"5\" "
                     "RequiresValidationAddress=\"1\" "
                     "NewWebMode=\"true\" authMode=\"2\"",
                     "<repo>R1</repo><sentaddress>a@b.c</sentaddress><ConsoAddr>c@d.e</ConsoAddr>"
                     "<URLPublication>https://h/ks/</URLPublication><DocumentName>Q1</DocumentName>"
                     "<InstanceName>prod</InstanceName><ForcePreview>true</ForcePreview><Restitution>1</"
                     "Restitution>")),
                 0);
        const KS::CKSServerSentQstInfo& i = doc.qst.serverInfo;
        QCOMPARE(i.csntId, qint64(26));
        // Sixty one-bits fit a signed 64-bit integer, so this id is kept as it stands and does not
        // turn into 0.
        QCOMPARE(i.qsntId, qint64(0x0FFFFFFFFFFFFFFFLL));
        QCOMPARE(i.publicationFlags, 5);
        QVERIFY(i.requiresValidationAddress);
        QVERIFY(i.newWebMode);
        QCOMPARE(i.authMode, 2);
        QCOMPARE(i.repo, QStringLiteral("R1"));
        QCOMPARE(i.sentAddress, QStringLiteral("a@b.c"));
        QCOMPARE(i.consoAddr, QStringLiteral("c@d.e"));
        QCOMPARE(i.urlPublication, QStringLiteral("https://h/ks/"));
        QCOMPARE(i.documentName, QStringLiteral("Q1"));
        QCOMPARE(i.instanceName, QStringLiteral("prod"));
        QVERIFY(!i.forcePreview); // only "1" sets it
        QVERIFY(i.restitution);
        QCOMPARE(i.qst(), &doc.qst);

        // A later load starts from reset server information.
        QCOMPARE(doc.load(QstPackage()), 0);
        QCOMPARE(doc.qst.serverInfo.csntId, qint64(0));
        QVERIFY(doc.qst.serverInfo.repo.isEmpty());
    }

    // One cause is enough for preview: incomplete server information, ForcePreview or a
    // restitution. Restitution itself needs its flag and complete information, so the last row
    // gives preview without restitution.
    void previewModeAndRestitution_data()
    {
        QTest::addColumn<QString>("csnt");
        QTest::addColumn<QString>("repo");
        QTest::addColumn<QString>("consoAddr");
        QTest::addColumn<QString>("forcePreview");
        QTest::addColumn<QString>("restitution");
        QTest::addColumn<bool>("previewMode");
        QTest::addColumn<bool>("isRestitution");
        // clang-format off
        QTest::newRow("complete")                 << "1A" << "R" << "c@d" << ""  << ""  << false << false;
        QTest::newRow("invalid-id marker")        << "0FFFFFFFFFFFFFFF" << "R" << "c@d" << "" << "" << true << false;
        // All 64 bits set is beyond the largest qint64, 0x7FFFFFFFFFFFFFFF, so the id reads as 0,
        // and 0 counts as incomplete.
        QTest::newRow("sixteen F digits reads 0") << "FFFFFFFFFFFFFFFF" << "R" << "c@d" << "" << "" << true << false;
        QTest::newRow("no repo")                  << "1A" << ""  << "c@d" << ""  << ""  << true  << false;
        QTest::newRow("no ConsoAddr")             << "1A" << "R" << ""    << ""  << ""  << true  << false;
        QTest::newRow("ForcePreview")             << "1A" << "R" << "c@d" << "1" << ""  << true  << false;
        QTest::newRow("restitution")              << "1A" << "R" << "c@d" << ""  << "1" << true  << true;
        QTest::newRow("restitution, ForcePreview") << "1A" << "R" << "c@d" << "1" << "1" << true << true;
        QTest::newRow("incomplete restitution")   << "0"  << "R" << "c@d" << ""  << "1" << true  << false;
        // clang-format on
    }

    void previewModeAndRestitution()
    {
        QFETCH(QString, csnt);
        QFETCH(QString, repo);
        QFETCH(QString, consoAddr);
        QFETCH(QString, forcePreview);
        QFETCH(QString, restitution);
        QFETCH(bool, previewMode);
        QFETCH(bool, isRestitution);
        LoggedQst doc;
        // repo and ConsoAddr are written even when empty, so their rows test an empty element,
        // while the two flags below are left out instead. One arg() call with both texts keeps a
        // "%2" inside the first from being replaced.
        QString children = QStringLiteral("<repo>%1</repo><ConsoAddr>%2</ConsoAddr>").arg(repo, consoAddr);
        if (!forcePreview.isEmpty())
            children += QStringLiteral("<ForcePreview>%1</ForcePreview>").arg(forcePreview);
        if (!restitution.isEmpty())
            children += QStringLiteral("<Restitution>%1</Restitution>").arg(restitution);
        // An answers part: a package without one opens in preview.
        QCOMPARE(doc.load(QstPackage()
                              .serverInfo(QStringLiteral("csntId=\"%1\" qsntId=\"2\"").arg(csnt), children)
                              .part("answers/##infos##.xml", "<root/>")),
                 0);
        QCOMPARE(doc.qst.isPreviewMode(), previewMode);
        QCOMPARE(doc.qst.isRestitution(), isRestitution);
    }

    void screenLengths()
    {
        KS::CQst qst;
        // Loading a package without the ppi attribute also gives 0, so lengths must pass through
        // unscaled then, with or without the second argument.
        qst.properties.ppi = 0;
        QCOMPARE(qst.properties.toScreenPixels(50), 50); // no resolution: unchanged
        QCOMPARE(qst.properties.toScreenPixels(50, -1), 50);
    }
};

QTEST_MAIN(TestQstProperties)
#include "tst_qst_properties.moc"
