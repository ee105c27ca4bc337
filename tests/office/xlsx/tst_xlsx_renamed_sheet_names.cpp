/*
 * Checks that renaming a sheet carries through to a defined name that refers to it. The name is
 * read from an XML element, used in a formula, and the sheet is renamed only after that. The
 * result is checked twice: as text in the saved workbook part, and as a value computed in the
 * workbook read back.
 */
#include "core/localization/localization.h"
#include "core/number/units.h"
#include "core/xml/sax_element.h"
#include "office/office.h"
#include "sheet/workbook/defined_name.h"

#include "xlsx_test_package.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace KS;
using KSTest::LoggingWorkbook;

// A renamed sheet's new name reaches the defined names the writer saves.
class TestXlsxRenamedSheetNames : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void savedNamesUseTheNewSheetName();
};

void TestXlsxRenamedSheetNames::initTestCase()
{
    // The writer measures columns in pixels: points as at 96 DPI.
    setLogicalDpiOverride(96);
    QVERIFY(CLocalization::instance().setLanguageExact("en"));
    installOfficeServices();
}

void TestXlsxRenamedSheetNames::savedNamesUseTheNewSheetName()
{
    QTemporaryDir dir;
    LoggingWorkbook book;
    CSheet* data = book.insertSheet(QStringLiteral("Data"), -1);
    CSheet* sheet = book.insertSheet(QStringLiteral("Sheet1"), -1);
    data->setCellInput(QStringLiteral("4"), 1, 1);
    CSAXElement element(QString(), QStringLiteral("definedName"));
    element.addAttribute(QStringLiteral("name"), QStringLiteral("Rate"));
    element.setText(QStringLiteral("Data!$A$1"));
    // The list gives the sheet names in workbook order, matching the two inserts above.
    std::unique_ptr<CDefinedName> rate =
        CDefinedName::readXml(&book, element, {QStringLiteral("Data"), QStringLiteral("Sheet1")});
    QVERIFY(rate && book.names().insert(rate).second);
    sheet->setCellInput(QStringLiteral("=Rate+1"), 3, 1);

    book.renameSheet(data, QStringLiteral("My Data"), nullptr, true);
    const QString path = dir.filePath(QStringLiteral("renamed.xlsx"));
    LoggingWorkbook again;
    QCOMPARE(KSTest::saveAndReadBack(book, path, again), qMakePair(0, 0));
    const QString xml = QString::fromUtf8(KSTest::zipEntries(path).value(QStringLiteral("xl/workbook.xml")));
    // The new name contains a space, so the reference needs single quotes: Data!$A$1 becomes 'My
    // Data'!$A$1.
    QVERIFY2(xml.contains(QLatin1String("<definedName name=\"Rate\">'My Data'!$A$1</definedName>")),
             qPrintable(xml));
    CSheet* readSheet = again.sheetByName(QStringLiteral("Sheet1"), nullptr);
    QVERIFY(readSheet);
    // Recalculating everything makes the result come from the reloaded name, not from a stored
    // value: 4 + 1 = 5.
    again.recalc(RecalcAll, false);
    QCOMPARE(readSheet->computedValue(3, 1).number(), 5.0);
}

QTEST_MAIN(TestXlsxRenamedSheetNames)
#include "tst_xlsx_renamed_sheet_names.moc"
