#include "sheet/value/spreadsheetml_vocabulary.h"

#include <QtTest>

class TestSpreadsheetMlVocabulary : public QObject
{
    Q_OBJECT

private slots:
    void exactTexts_data();
    void exactTexts();
    void caseSensitiveNames();
};

void TestSpreadsheetMlVocabulary::exactTexts_data()
{
    QTest::addColumn<QString>("constant");
    QTest::addColumn<QString>("expected");
    QTest::newRow("x14 uri") << QString(KS::SML::x14ConditionalFormattingUri)
                             << "{B025F937-C7B1-47D3-B67F-A62EFF666E3E}";
    QTest::newRow("datalabelsRange") << QString(KS::SML::datalabelsRange) << "datalabelsRange";
    QTest::newRow("workbook rels") << QString(KS::SML::xlWorkbookRels) << "xl/_rels/workbook.xml.rels";
    QTest::newRow("worksheet rel")
        << QString(KS::SML::relWorksheet)
        << "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
    QTest::newRow("namespace") << QString(KS::SML::spreadsheetMlNamespace)
                               << "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    QTest::newRow("true cell") << QString(KS::SML::oneText) + QString(KS::SML::trueText) << "1true";
}

void TestSpreadsheetMlVocabulary::exactTexts()
{
    QFETCH(QString, constant);
    QFETCH(QString, expected);
    QCOMPARE(constant, expected);
}

void TestSpreadsheetMlVocabulary::caseSensitiveNames()
{
    // Relationship parts use "Id"/"Type", content parts "id"/"type": a reader
    // comparing element attributes must never take one for the other.
    QXmlStreamReader xml(QStringLiteral("<Relationship Id=\"rId1\" Type=\"t\" id=\"x\"/>"));
    QVERIFY(xml.readNextStartElement());
    const QXmlStreamAttributes attributes = xml.attributes();
    QCOMPARE(attributes.value(KS::SML::Id), QStringLiteral("rId1"));
    QCOMPARE(attributes.value(KS::SML::id), QStringLiteral("x"));
    QVERIFY(attributes.value(KS::SML::type).isNull());
    QVERIFY(QString(KS::SML::Type) != QString(KS::SML::type));
}

QTEST_APPLESS_MAIN(TestSpreadsheetMlVocabulary)
#include "tst_spreadsheetml_vocabulary.moc"
