#include "sheet/value/spreadsheetml_vocabulary.h"

#include <QtTest>

class TestSpreadsheetMlVocabulary : public QObject
{
    Q_OBJECT

private slots:
    void caseSensitiveNames();
};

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
