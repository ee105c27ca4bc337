// The worksheet level of the XLSX reader: views, columns, rows, merges, cell
// values and formulas in the three read modes, styles with their neighbour
// border merge, number formats in the workbook's culture, and comments.
#include "core/localization/localization.h"
#include "core/number/units.h"
#include "office/xlsx/xlsx_reader.h"
#include "sheet/formula/formula.h"
#include "sheet/io/cell_comment.h"
#include "sheet/io/style_xml.h"
#include "sheet/numfmt/number_format.h"
#include "sheet/value/a1_reference.h"
#include "sheet/value/error_texts.h"
#include "sheet/value/value.h"
#include "xlsx_test_package.h"

#include <QtTest>

using namespace KSTest;
using KS::CValue;
using KS::CXLSXReader;

namespace {

// Returns the stored value itself, not a formatted text. Tests also ask it for cells that should
// hold nothing and check the result with isEmpty().
CValue valueAt(KS::CWorkbook& workbook, const char* a1, int sheet = 0)
{
    return workbook.sheet(sheet)->store().values.findKey(at(a1));
}

// Gives the formula with its leading equals sign in the invariant culture, or a null string where
// the cell has none. Tests can thus compare text without handling the pointer.
QString formulaAt(KS::CWorkbook& workbook, const char* a1, int sheet = 0)
{
    const KS::CFormula* formula = workbook.sheet(sheet)->store().formulas.findKey(at(a1));
    return formula ? formula->toString(workbook.invariantCulture(), 0, true) : QString();
}

// Looks at the first sheet only. The result is a reference and not a copy, so the workbook has to
// stay alive while a test uses it.
const KS::CellStyle& styleAt(KS::CWorkbook& workbook, const char* a1)
{
    const KS::CellAddress a = at(a1);
    return workbook.sheet(0)->findCellStyle(KS::cellColumn(a), KS::cellRow(a));
}

// Builds a package with one sheet. The data goes inside sheetData, while before and after hold the
// elements that stand in front of it (views, columns) and behind it (merges, conditional formats).
PackageBuilder oneSheet(const QByteArray& data, const QByteArray& before = QByteArray(),
                        const QByteArray& after = QByteArray())
{
    PackageBuilder package = xlsxPackage({""});
    package.add(QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml(data, before, after));
    return package;
}

// Cell xfs of the styles used below: 1 text "@", 2 date (14), 3 quote prefix,
// 4 custom 164, 5 thick right border, 6 thin left border.
const QByteArray kStyledXfs =
    "<xf/><xf numFmtId=\"49\" applyNumberFormat=\"1\"/><xf numFmtId=\"14\" applyNumberFormat=\"1\"/>"
    "<xf quotePrefix=\"1\"/><xf numFmtId=\"164\" applyNumberFormat=\"1\"/>"
    "<xf borderId=\"1\" applyBorder=\"1\"/><xf borderId=\"2\" applyBorder=\"1\"/>";
// The position in this list is the borderId: 1 is the thick red right side and 2 the thin left
// side that the last two xfs name. Entry 0 is not blank either, it has a thin left side too.
const QByteArray kStyledBorders =
    "<border><left style=\"thin\"/><right/><top/><bottom/></border>"
    "<border><left/><right style=\"thick\"><color rgb=\"FFFF0000\"/></right><top/><bottom/></border>"
    "<border><left style=\"thin\"/><right/><top/><bottom/></border>";

// The styles part shared by the tests on values, formulas and borders. Format 164 can be replaced
// through the argument; xfs and borders stay the same, so the style numbers listed above hold for
// each caller.
QByteArray styledPart(const QByteArray& numFmts =
                          "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"#,##0.00\"/></numFmts>")
{
    QByteArray styles = stylesXml(kStyledXfs, numFmts);
    // Cuts from the opening borders tag up to the closing one and writes the opening tag again,
    // because the right part begins with the closing tag.
    const int start = styles.indexOf("<borders>");
    const int end = styles.indexOf("</borders>");
    return styles.left(start) + "<borders>" + kStyledBorders + styles.mid(end);
}

} // namespace

// Every test builds its package in memory and reads it into a workbook of its own. What they share
// is the language and the font checked in initTestCase(), on which the log texts and pixel widths
// below depend.
class TestXlsxWorksheet : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    // Qt Test calls the slot with _data first and then runs the test of the same name once per
    // table row, with fresh local variables each time.
    void cellKinds_data();
    void cellKinds();
    void inlineStringsAndIsoDates();
    void formulasDependOnTheMode_data();
    void formulasDependOnTheMode();
    void sharedFormulasAreClonedForTheirCells();
    void sharedFormulaErrorsAreLogged();
    void textFormattedFormulaBecomesText();
    void cellsAndRowsWithoutReferenceTakeTheNextPlace();
    void cellTextFollowsTheElementRules_data();
    void cellTextFollowsTheElementRules();
    void rowBrokenOffByBadXmlLeavesNoCell();
    void dimensionOnlySizesTheRoom_data();
    void dimensionOnlySizesTheRoom();

    void sheetView_data();
    void sheetView();
    void frozenPanes_data();
    void frozenPanes();
    void columnWidthsAndDefaults();
    void rowHeightsAndThickBorders_data();
    void rowHeightsAndThickBorders();
    void importModeReadsValuesMergesAndRowsOnly();
    void mergeCells();
    void tabColourAndConditionalFormatsHandOff();

    void fontsFillsAndAlignment();
    void parentXfRules();
    void paletteFromTheStylesPart();
    void normalStyleSetsDefaultAndDigitWidth();
    void numberFormatsFollowTheWorkbookCulture();
    void borderMergesWithNeighbours();

    void commentsJoinTheirShapesAndArePooled();
    void brokenCommentPartsCostOnlyTheComments_data();
    void brokenCommentPartsCostOnlyTheComments();
};

// Qt Test runs this once before all other slots. If a check here fails, the tests are not run,
// which is better than a long list of wrong widths with one common cause.
void TestXlsxWorksheet::initTestCase()
{
    // The tests compare whole log lines, and those lines are in English.
    QVERIFY(KS::CLocalization::instance().setLanguageExact("en"));
    // QFontInfo names the font really in use, so a silent replacement for a missing Carlito is
    // noticed here.
    QVERIFY2(QFontInfo(QFont(QStringLiteral("Carlito"))).family() == QLatin1String("Carlito"),
             "fonts-crosextra-carlito is needed (scripts/setup-deps)");
    QFont calibri(QStringLiteral("Carlito"));
    // 11 points times 4 / 3 is about 14.67, the same scaling by 96 / 72 that the reader applies to
    // font sizes. The widest digit is then 7 pixels, the number behind the column widths of 70
    // below.
    calibri.setPointSizeF(11 * 4 / 3.0);
    QCOMPARE(KS::widestDigitWidth(calibri), 7);
}

// One cell per row, always A1, with the type, text, display kind and flags it must end up with.
// The s numbers are those of the styled part, the t="s" indexes those of the four shared strings
// added in the test.
void TestXlsxWorksheet::cellKinds_data()
{
    QTest::addColumn<QByteArray>("cell");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("flags");
    const int noKind = CValue::KindNone, number = CValue::KindNumber, date = CValue::KindDate;
    const int quoted = CValue::QuotePrefix;
    // clang-format off
    QTest::newRow("number")                   << QByteArray("<c r=\"A1\"><v>45123.5</v></c>")           << int(CValue::TypeNumber)  << "45123.5" << number << 0;
    // The same number as in the row before; only the date format of style 2 turns its display kind
    // into a date.
    QTest::newRow("number, date format")      << QByteArray("<c r=\"A1\" s=\"2\"><v>45123.5</v></c>")   << int(CValue::TypeNumber)  << "45123.5" << date   << 0;
    QTest::newRow("unknown type as number")   << QByteArray("<c r=\"A1\" t=\"zz\"><v>3</v></c>")        << int(CValue::TypeNumber)  << "3"       << number << 0;
    // The smallest double above zero must survive and not be rounded down to 0. Printed with 15
    // digits it reads 4.94065645841247e-324.
    QTest::newRow("subnormal number")         << QByteArray("<c r=\"A1\"><v>5e-324</v></c>")            << int(CValue::TypeNumber)  << "4.94065645841247e-324" << number << 0;
    // Too small for any double, so it becomes the number 0 and not a text, unlike the next row,
    // where nothing in the text is a number.
    QTest::newRow("underflow to zero")        << QByteArray("<c r=\"A1\"><v>1E-400</v></c>")            << int(CValue::TypeNumber)  << "0"       << number << 0;
    QTest::newRow("number text not a number") << QByteArray("<c r=\"A1\"><v>abc</v></c>")               << int(CValue::TypeString)  << "abc"     << noKind << 0;
    // Shared texts that could be read as a number or as a formula get the quote prefix flag, so
    // that they stay texts. The strings 0012, =A1 and 1.5 get it, abc does not.
    QTest::newRow("shared 0012")              << QByteArray("<c r=\"A1\" t=\"s\"><v>0</v></c>")         << int(CValue::TypeString)  << "0012"    << noKind << quoted;
    QTest::newRow("shared =A1")               << QByteArray("<c r=\"A1\" t=\"s\"><v>1</v></c>")         << int(CValue::TypeString)  << "=A1"     << noKind << quoted;
    QTest::newRow("shared 1.5")               << QByteArray("<c r=\"A1\" t=\"s\"><v>3</v></c>")         << int(CValue::TypeString)  << "1.5"     << noKind << quoted;
    QTest::newRow("shared abc")               << QByteArray("<c r=\"A1\" t=\"s\"><v>2</v></c>")         << int(CValue::TypeString)  << "abc"     << noKind << 0;
    // The text alone would not need the flag. It comes from the quotePrefix attribute of style 3.
    QTest::newRow("shared abc, quote xf")     << QByteArray("<c r=\"A1\" t=\"s\" s=\"3\"><v>2</v></c>") << int(CValue::TypeString)  << "abc"     << noKind << quoted;
    QTest::newRow("str")                      << QByteArray("<c r=\"A1\" t=\"str\"><v>cached</v></c>")  << int(CValue::TypeString)  << "cached"  << noKind << 0;
    QTest::newRow("boolean 1")                << QByteArray("<c r=\"A1\" t=\"b\"><v>1</v></c>")         << int(CValue::TypeBoolean) << "true"    << noKind << 0;
    QTest::newRow("boolean true")             << QByteArray("<c r=\"A1\" t=\"b\"><v>true</v></c>")      << int(CValue::TypeBoolean) << "true"    << noKind << 0;
    // The comparison is exact: 1 and true in small letters are true, while capital letters give
    // false.
    QTest::newRow("boolean TRUE")             << QByteArray("<c r=\"A1\" t=\"b\"><v>TRUE</v></c>")      << int(CValue::TypeBoolean) << "false"   << noKind << 0;
    QTest::newRow("error")                    << QByteArray("<c r=\"A1\" t=\"e\"><v>#DIV/0!</v></c>")   << int(CValue::TypeError)   << "#DIV/0!" << noKind << 0;
    // An error text that is not known is kept as a plain string, so nothing of the cell is lost.
    QTest::newRow("unknown error")            << QByteArray("<c r=\"A1\" t=\"e\"><v>#FOO!</v></c>")     << int(CValue::TypeString)  << "#FOO!"   << noKind << 0;
    // Style 1 is the text format, which turns the number into a string. Unlike the shared 1.5
    // above, it carries no quote prefix flag.
    QTest::newRow("number in text format")    << QByteArray("<c r=\"A1\" s=\"1\"><v>12.5</v></c>")      << int(CValue::TypeString)  << "12.5"    << noKind << 0;
    // A cell with only a style has no value, which is something other than an empty string.
    QTest::newRow("no v")                     << QByteArray("<c r=\"A1\" s=\"2\"/>")                    << int(CValue::TypeEmpty)   << ""        << noKind << 0;
    // clang-format on
}

void TestXlsxWorksheet::cellKinds()
{
    QFETCH(QByteArray, cell);
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(int, kind);
    QFETCH(int, flags);
    PackageBuilder package = oneSheet("<row r=\"1\">" + cell + "</row>");
    package.add(QStringLiteral("xl/sharedStrings.xml"), sharedStringsXml({"0012", "=A1", "abc", "1.5"}));
    package.add(QStringLiteral("xl/styles.xml"), styledPart());
    LoggingWorkbook workbook;
    QCOMPARE(readPackage(package, workbook), 0);
    const CValue v = valueAt(workbook, "A1");
    QCOMPARE(int(v.type()), type);
    // Brings each type into the text form used in the table. Fifteen digits are enough here, since
    // the table gives rounded texts and not exact doubles.
    QString shown;
    if (v.isNumber())
        shown = QString::number(v.number(), 'g', 15);
    else if (v.isBoolean())
        shown = v.boolean() ? QStringLiteral("true") : QStringLiteral("false");
    else if (v.isError())
        shown = KSTest::errorText(v.errorCode());
    else
        shown = v.text();
    QCOMPARE(shown, text);
    // Only numbers have their display kind compared. For the other types the kind column of the
    // table is filled in but not checked.
    if (v.isNumber())
        QCOMPARE(int(v.displayKind()), kind);
    QCOMPARE(int(v.flags()), flags);
}

// Reads the two cell types that carry their content differently: inline strings, where only the is
// element counts and a v is passed over, and dates written as ISO text.
void TestXlsxWorksheet::inlineStringsAndIsoDates()
{
    PackageBuilder package =
        oneSheet("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>plain</t></is></c>"
                 "<c r=\"B1\" t=\"inlineStr\"><is><r><t>ru</t></r><r><rPr><b/></rPr><t>ns</t></r></is></c>"
                 "<c r=\"C1\" t=\"inlineStr\"><v>ignored</v></c>"
                 "<c r=\"D1\" t=\"d\"><v>2020-01-01T12:00:00</v></c><c r=\"E1\" t=\"d\"><v>2020-01-01</v></c>"
                 "<c r=\"F1\" t=\"d\"><v>43831.25</v></c><c r=\"G1\" t=\"d\"><v>not a date</v></c></row>");
    LoggingWorkbook workbook;
    QCOMPARE(readPackage(package, workbook), 0);
    QCOMPARE(valueAt(workbook, "A1").text(), QStringLiteral("plain"));
    QCOMPARE(valueAt(workbook, "B1").text(), QStringLiteral("runs"));
    QVERIFY(valueAt(workbook, "C1").isEmpty());
    // Day 43831 is 1 January 2020, and noon adds half a day.
    QCOMPARE(valueAt(workbook, "D1").number(), 43831.5);
    QCOMPARE(int(valueAt(workbook, "D1").displayKind()), int(CValue::KindDateTime));
    QCOMPARE(valueAt(workbook, "E1").number(), 43831.0);
    // Under the date type a plain number is taken as the day number itself.
    QCOMPARE(valueAt(workbook, "F1").number(), 43831.25);
    // A text that is no date gives the number 0 and does not stop the read.
    QCOMPARE(valueAt(workbook, "G1").number(), 0.0);
}

// The same cell in the three modes. Only the workbook mode keeps the formula, and there the cached
// 6 is not taken over; the other two modes keep the cached value and no formula.
void TestXlsxWorksheet::formulasDependOnTheMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("formula");
    QTest::addColumn<double>("value");
    // clang-format off
    QTest::newRow("workbook")  << int(CXLSXReader::ReadWorkbook)  << "=SUM(A1:A3)" << 0.0;
    QTest::newRow("import")    << int(CXLSXReader::ReadImport)    << ""            << 6.0;
    QTest::newRow("clipboard") << int(CXLSXReader::ReadClipboard) << ""            << 6.0;
    // clang-format on
}

void TestXlsxWorksheet::formulasDependOnTheMode()
{
    QFETCH(int, mode);
    QFETCH(QString, formula);
    QFETCH(double, value);
    PackageBuilder package =
        oneSheet("<row r=\"4\"><c r=\"A4\"><f>SUM(A1:A3)</f><v>6</v></c>"
                 "<c r=\"B4\"><f t=\"array\" ref=\"B4:B5\">A1:A2*2</f><v>2</v></c></row>");
    LoggingWorkbook workbook;
    QCOMPARE(readPackage(package, workbook, mode), 0);
    QCOMPARE(formulaAt(workbook, "A4"), formula);
    QCOMPARE(valueAt(workbook, "A4").number(), value);
    // The array formula in B4 follows the same rule. The test relies on the workbook mode being
    // the one with the number 0.
    QCOMPARE(formulaAt(workbook, "B4").isEmpty(), mode != 0);
}

// A shared formula is written once, and its users get a copy moved by their distance from the
// master. B4 lies two rows below B2, so A1 becomes A3; C4 lies one column further right as well,
// so it becomes B3.
void TestXlsxWorksheet::sharedFormulasAreClonedForTheirCells()
{
    PackageBuilder package =
        oneSheet("<row r=\"2\"><c r=\"B2\"><f t=\"shared\" ref=\"B2:B4\" si=\"0\">A1+1</f><v>1</v></c></row>"
                 "<row r=\"3\"><c r=\"B3\"><f t=\"shared\" si=\"0\"/><v>1</v></c></row>"
                 "<row r=\"4\"><c r=\"B4\"><f t=\"shared\" si=\"0\"/><v>1</v></c>"
                 "<c r=\"C4\"><f t=\"shared\" si=\"0\"/><v>1</v></c></row>");
    LoggingWorkbook workbook;
    QCOMPARE(readPackage(package, workbook), 0);
    QCOMPARE(formulaAt(workbook, "B2"), QStringLiteral("=A1+1"));
    QCOMPARE(formulaAt(workbook, "B3"), QStringLiteral("=A2+1"));
    QCOMPARE(formulaAt(workbook, "B4"), QStringLiteral("=A3+1"));
    QCOMPARE(formulaAt(workbook, "C4"), QStringLiteral("=B3+1"));
}

// Both faults cost only their own cell: the read returns 0 and one line per cell names the place.
// The cached 1 is not used as a stand-by, so the cells stay empty.
void TestXlsxWorksheet::sharedFormulaErrorsAreLogged()
{
    PackageBuilder package =
        oneSheet("<row r=\"1\"><c r=\"A1\"><f t=\"shared\" si=\"5\"/><v>1</v></c>"
                 "<c r=\"B1\"><f t=\"shared\" ref=\"B1:B2\" si=\"1\"></f><v>1</v></c></row>");
    LoggingWorkbook workbook;
    QCOMPARE(readPackage(package, workbook), 0);
    QVERIFY(workbook.lines.contains(QStringLiteral("2 Cell: Sheet1!A1 => invalid shared formula index 5")));
    QVERIFY(workbook.lines.contains(
        QStringLiteral("2 Cell: Sheet1!B1 => empty value for master shared formula")));
    QVERIFY(formulaAt(workbook, "A1").isEmpty());
    QVERIFY(valueAt(workbook, "A1").isEmpty());
    QVERIFY(valueAt(workbook, "B1").isEmpty());
}

// A formula under the text format is not calculated but kept as the text a user would see, "=1+2",
// and the log says so. The cached 3 is dropped in this mode.
void TestXlsxWorksheet::textFormattedFormulaBecomesText()
{
    PackageBuilder package = oneSheet("<row r=\"1\"><c r=\"A1\" s=\"1\"><f>1+2</f><v>3</v></c></row>");
    package.add(QStringLiteral("xl/styles.xml"), styledPart());
    LoggingWorkbook workbook;
    QCOMPARE(readPackage(package, workbook), 0);
    QVERIFY(formulaAt(workbook, "A1").isEmpty());
    QCOMPARE(valueAt(workbook, "A1").text(), QStringLiteral("=1+2"));
    QVERIFY(workbook.lines.contains(
        QStringLiteral("1 Sheet1!A1 has a formula and a text format: formula changed to string value.")));

    LoggingWorkbook imported;
    // Mode 1 is the import mode, which takes cached values. The text format still applies, so the
    // 3 arrives as a string and not as a number.
    QCOMPARE(readPackage(package, imported, 1), 0);
    QCOMPARE(valueAt(imported, "A1").text(), QStringLiteral("3"));
}

// Counting goes on from the last place given: the cell after C5 is D5, and the row after row 5 is
// row 6, where the column starts again at A.
void TestXlsxWorksheet::cellsAndRowsWithoutReferenceTakeTheNextPlace()
{
    PackageBuilder package =
        oneSheet("<row><c><v>1</v></c><c><v>2</v></c></row>"
                 "<row r=\"5\"><c r=\"C5\"><v>3</v></c><c><v>4</v></c></row><row><c><v>5</v></c></row>");
    LoggingWorkbook workbook;
    QCOMPARE(readPackage(package, workbook), 0);
    QCOMPARE(valueAt(workbook, "A1").number(), 1.0);
    QCOMPARE(valueAt(workbook, "B1").number(), 2.0);
    QCOMPARE(valueAt(workbook, "D5").number(), 4.0);
    QCOMPARE(valueAt(workbook, "A6").number(), 5.0);
}

// The text of "v", "f" and "t": the last run straight inside the element, runs
// split by CDATA joined, the first "v", "f" and "is" of a cell read.
void TestXlsxWorksheet::cellTextFollowsTheElementRules_data()
{
    // Each row holds a complete cell element for A1 and the text expected from it.
    QTest::addColumn<QByteArray>("cell");
    QTest::addColumn<QString>("text");
    // clang-format off
    QTest::newRow("CDATA joined")             << QByteArray("<c r=\"A1\" t=\"str\"><v>ab<![CDATA[<cd>]]>ef</v></c>")                 << "ab<cd>ef";
    // The child ends the first run of text, and the run after it takes its place, so "ab" is lost.
    QTest::newRow("text after a child")       << QByteArray("<c r=\"A1\" t=\"str\"><v>ab<x>zz</x>cd</v></c>")                       << "cd";
    // Nothing follows the child here, so there is no later run to replace "ab".
    QTest::newRow("text before a child")      << QByteArray("<c r=\"A1\" t=\"str\"><v>ab<x>zz</x></v></c>")                         << "ab";
    // A comment splits the text as a child element does, while a CDATA section does not.
    QTest::newRow("comment splits")           << QByteArray("<c r=\"A1\" t=\"str\"><v>ab<!-- c -->cd</v></c>")                      << "cd";
    QTest::newRow("first v")                  << QByteArray("<c r=\"A1\" t=\"str\"><v>one</v><v>two</v></c>")                       << "one";
    QTest::newRow("entities")                 << QByteArray("<c r=\"A1\" t=\"inlineStr\"><is><t>a&amp;b&#x41;&lt;</t></is></c>")    << "a&bA<";
    QTest::newRow("escapes decoded")          << QByteArray("<c r=\"A1\" t=\"inlineStr\"><is><t>a_x0042_c</t></is></c>")            << "aBc";
    // The run gives its first t, "a", and its second t is passed over. The t straight inside the
    // is element is then added, which makes "ac".
    QTest::newRow("first t of a run")         << QByteArray("<c r=\"A1\" t=\"inlineStr\"><is><r><t>a</t><t>b</t></r><t>c</t></is></c>") << "ac";
    QTest::newRow("first is")                 << QByteArray("<c r=\"A1\" t=\"inlineStr\"><is><t>a</t></is><is><t>b</t></is></c>")   << "a";
    // The inner t is a child of a t and not of the is element, so its text does not count.
    QTest::newRow("nested t not read")        << QByteArray("<c r=\"A1\" t=\"inlineStr\"><is><t>a<t>b</t></t></is></c>")            << "a";
    // Inside a row the element's name is not looked at. Its attributes and its v are read as those
    // of a cell.
    QTest::newRow("other child of a row")     << QByteArray("<x r=\"A1\" t=\"str\"><v>as a cell</v></x>")                         << "as a cell";
    // clang-format on
}

void TestXlsxWorksheet::cellTextFollowsTheElementRules()
{
    QFETCH(QByteArray, cell);
    QFETCH(QString, text);
    // Rows inside another element of sheetData are not rows of the sheet.
    PackageBuilder package =
        oneSheet("<skip><row r=\"2\"><c r=\"A2\"><v>1</v></c></row></skip><row r=\"1\">" + cell + "</row>");
    LoggingWorkbook workbook;
    QCOMPARE(readPackage(package, workbook), 0);
    QCOMPARE(valueAt(workbook, "A1").text(), text);
    // The skipped element comes first in the sheet data, so this also shows that reading goes on
    // properly after it.
    QVERIFY(valueAt(workbook, "A2").isEmpty());
}

// A row the XML breaks off in stores none of its cells; the rows before it stay.
void TestXlsxWorksheet::rowBrokenOffByBadXmlLeavesNoCell()
{
    // The v of B2 is closed by a tag of another name. A2 before it is complete, so it is the cell
    // that shows whether the row is stored as a whole.
    PackageBuilder package = oneSheet("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"
                                      "<row r=\"2\"><c r=\"A2\"><v>2</v></c><c r=\"B2\"><v>3</w></c></row>");
    LoggingWorkbook workbook;
    // The read as a whole reports an error, yet the workbook keeps what was stored before, so row
    // 1 can still be checked.
    QVERIFY(readPackage(package, workbook) != 0);
    QCOMPARE(valueAt(workbook, "A1").number(), 1.0);
    QVERIFY(valueAt(workbook, "A2").isEmpty());
}

// The dimension a file states only sizes the room made for the values: a
// wrong or absurd one reads the same cells and never makes room for millions.
void TestXlsxWorksheet::dimensionOnlySizesTheRoom_data()
{
    // Every dimension goes with the same 3000 rows of three cells. The flag says which road reads
    // them, as both have to keep to the limit.
    QTest::addColumn<QByteArray>("dimension");
    QTest::addColumn<bool>("fast");
    // clang-format off
    QTest::newRow("absent")                    << QByteArray()                                     << true;
    QTest::newRow("right")                     << QByteArray("<dimension ref=\"A1:C3000\"/>")      << true;
    QTest::newRow("smaller")                   << QByteArray("<dimension ref=\"A1:B10\"/>")        << true;
    // Wide and long but still inside the grid, so the range itself gives no reason to turn it
    // down. The limit has to come from the size of the data.
    QTest::newRow("larger")                    << QByteArray("<dimension ref=\"A1:FZ900000\"/>")   << true;
    QTest::newRow("whole grid")                << QByteArray("<dimension ref=\"A1:XFD1048576\"/>") << true;
    // Column FAM is number 4095 (6 * 676 + 26 + 13). Times 1,048,575 rows this makes 4,293,914,625
    // cells, just under 2 to the power of 32, so a cell count of 32 bits would not overflow and
    // give the range away.
    QTest::newRow("largest the grid holds")    << QByteArray("<dimension ref=\"A1:FAM1048575\"/>") << true;
    QTest::newRow("largest, XML reader")       << QByteArray("<dimension ref=\"A1:FAM1048575\"/>") << false;
    QTest::newRow("not a range")               << QByteArray("<dimension ref=\"nonsense\"/>")      << true;
    // clang-format on
}

void TestXlsxWorksheet::dimensionOnlySizesTheRoom()
{
    QFETCH(QByteArray, dimension);
    QFETCH(bool, fast);
    QByteArray rows;
    // A number, an inline string and a boolean per row, 9000 cells in all. All three carry their
    // content themselves, so the test needs no shared strings.
    for (int r = 1; r <= 3000; ++r) {
        const QByteArray n = QByteArray::number(r);
        rows += "<row r=\"" + n + "\"><c r=\"A" + n + "\"><v>" + n + "</v></c><c r=\"B" + n +
                "\" t=\"inlineStr\"><is><t>t" + n + "</t></is></c><c r=\"C" + n +
                "\" t=\"b\"><v>1</v></c></row>";
    }
    PackageBuilder package = oneSheet(rows, dimension);
    QByteArray bytes = package.bytes();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    LoggingWorkbook workbook;
    {
        // The reader is used directly here, because the test has to choose the road before the
        // read and ask for the scanned rows after it.
        CXLSXReader reader(&workbook);
        reader.fastRows = fast;
        QCOMPARE(reader.read(&buffer, CXLSXReader::ReadWorkbook), 0);
        // Makes sure the intended road was taken, since both give the same cells.
        QCOMPARE(reader.scannedRows, fast ? qint64(3000) : qint64(0));
    }
    // The values are checked at the start, in the middle and at the end, and then the room made
    // for them. The shortest cell with a value takes 15 bytes, and 360,000 / 15 is the 24,000 used
    // below.
    const KS::CCellMap<CValue>& values = workbook.sheet(0)->store().values;
    QCOMPARE(values.count(), 9000u);
    QCOMPARE(valueAt(workbook, "A1").number(), 1.0);
    QCOMPARE(valueAt(workbook, "B1500").text(), QStringLiteral("t1500"));
    QCOMPARE(valueAt(workbook, "C3000").boolean(), true);
    // Some 360 KB of rows cannot hold more than 24,000 value cells.
    QVERIFY2(values.bucketCount() < 65536u, qPrintable(QString::number(values.bucketCount())));
}

// Each row holds attributes of the sheetView element with the zoom and the two switches they must
// lead to. Grid lines and zeros are on unless the file turns them off.
void TestXlsxWorksheet::sheetView_data()
{
    QTest::addColumn<QByteArray>("view");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("grid");
    QTest::addColumn<int>("zeros");
    // clang-format off
    QTest::newRow("page layout zoom")    << QByteArray("view=\"pageLayout\" zoomScalePageLayoutView=\"80\"")                   << 80  << 1 << 1;
    // Both zoom attributes are present, and the general one wins even in the page layout view.
    QTest::newRow("zoomScale wins")      << QByteArray("view=\"pageLayout\" zoomScalePageLayoutView=\"80\" zoomScale=\"120\"") << 120 << 1 << 1;
    // A zoom of 10 is outside the accepted range. It is replaced by 100 and not moved to the
    // nearest allowed value.
    QTest::newRow("zoom out of range")   << QByteArray("zoomScale=\"10\"")                                                     << 100 << 1 << 1;
    // The zoom of the normal view is used when zoomScale is missing.
    QTest::newRow("normal zoom")         << QByteArray("zoomScaleNormal=\"150\" showGridLines=\"0\" showZeros=\"0\"")          << 150 << 0 << 0;
    // clang-format on
}

void TestXlsxWorksheet::sheetView()
{
    QFETCH(QByteArray, view);
    QFETCH(int, zoom);
    QFETCH(int, grid);
    QFETCH(int, zeros);
    PackageBuilder package =
        oneSheet("", "<sheetViews><sheetView " + view + " workbookViewId=\"0\"/></sheetViews>");
    LoggingWorkbook workbook;
    QCOMPARE(readPackage(package, workbook), 0);
    QCOMPARE(workbook.sheet(0)->zoomPercent(), zoom);
    QCOMPARE(int(workbook.sheet(0)->showGridLines), grid);
    QCOMPARE(int(workbook.sheet(0)->showZeros), zeros);
}

void TestXlsxWorksheet::frozenPanes_data()
{
    // The text continues an open sheetView tag, so each row has to bring the closing bracket of
    // that tag itself.
    QTest::addColumn<QByteArray>("view");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    // clang-format off
    QTest::newRow("top left C5")  << QByteArray("topLeftCell=\"C5\"><pane xSplit=\"2\" ySplit=\"1\" state=\"frozen\"/>") << 4 << 5;
    // Without a top left cell the split counts from column A, and a missing ySplit freezes no
    // rows.
    QTest::newRow("no top left")  << QByteArray("><pane xSplit=\"2\" state=\"frozen\"/>")                               << 2 << 0;
    // In a split that is not frozen the numbers are distances and not counts of columns or rows,
    // so nothing may be frozen.
    QTest::newRow("split only")   << QByteArray("><pane xSplit=\"2000\" ySplit=\"900\" state=\"split\"/>")              << 0 << 0;
    // clang-format on
}

// The frozen count includes what is scrolled away before the top left cell. For C5 two columns and
// four rows lie before it; with xSplit 2 and ySplit 1 this makes 4 columns and 5 rows.
void TestXlsxWorksheet::frozenPanes()
{
    QFETCH(QByteArray, view);
    QFETCH(int, columns);
    QFETCH(int, rows);
    PackageBuilder package =
        oneSheet("", "<sheetViews><sheetView workbookViewId=\"0\" " + view + "</sheetView></sheetViews>");
    LoggingWorkbook workbook;
    QCOMPARE(readPackage(package, workbook), 0);
    QCOMPARE(workbook.sheet(0)->frozenColumnCount(), columns);
    QCOMPARE(workbook.sheet(0)->frozenRowCount(), rows);
}

// Covers a range of columns, a hidden column in an outline, a column without a width and a range
// whose ends are the wrong way round.
void TestXlsxWorksheet::columnWidthsAndDefaults()
{
    PackageBuilder package =
        oneSheet("", "<sheetFormatPr baseColWidth=\"8\" outlineLevelCol=\"2\"/>"
                     "<cols><col min=\"3\" max=\"5\" width=\"10\" customWidth=\"1\"/>"
                     "<col min=\"7\" max=\"7\" hidden=\"1\" outlineLevel=\"2\" width=\"4\"/>"
                     "<col min=\"9\" max=\"9\"/><col min=\"12\" max=\"10\" width=\"50\"/></cols>");
    LoggingWorkbook workbook;
    QCOMPARE(readPackage(package, workbook), 0);
    const KS::CHeaderModel& columns = workbook.sheet(0)->columns();
    QCOMPARE(columns.defaultSize(), 69);
    // Ten characters of 7 pixels each. Both ends of the range 3 to 5 are checked.
    QCOMPARE(columns.entry(3).size, 70);
    QCOMPARE(columns.entry(5).size, 70);
    QVERIFY(columns.entry(7).isHidden());
    QCOMPARE(int(columns.entry(7).outlineLevel), 2);
    // A col element without a width gives a size of 0, not the default width.
    QCOMPARE(columns.entry(9).size, 0);
    // The range from 12 to 10 is empty, so its width of 50 reaches no column and column 10 keeps
    // the default.
    QCOMPARE(columns.entry(10).size, 69);
    QCOMPARE(int(columns.maxOutlineLevel()), 2);
}

// The row element and its height in pixels. Pixels are points times 128 / 72, rounded: 15 points
// give 26.67 and so 27, 14.25 give 25.33 and so 25.
void TestXlsxWorksheet::rowHeightsAndThickBorders_data()
{
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<int>("pixels");
    // At 128 DPI: 15 pt is 27 px, 14.25 pt (a thick border's 0.75 pt less) 25 px, 13.5 pt 24 px.
    // clang-format off
    QTest::newRow("plain")              << QByteArray("<row r=\"2\" ht=\"15\"/>")                                     << 27;
    QTest::newRow("thick bottom")       << QByteArray("<row r=\"2\" ht=\"15\" thickBot=\"1\"/>")                      << 25;
    // A height set by the user is taken as it stands, with nothing taken off for thick borders.
    QTest::newRow("custom keeps it")    << QByteArray("<row r=\"2\" ht=\"15\" thickBot=\"1\" customHeight=\"1\"/>")   << 27;
    // Each flag takes off 0.75 points, so two of them leave 13.5.
    QTest::newRow("both thick")         << QByteArray("<row r=\"2\" ht=\"15\" thickBot=\"1\" thickTop=\"1\"/>")       << 24;
    // The row really has a cell with a medium bottom border, style 7, and then the height is not
    // reduced although the flag is set.
    QTest::newRow("wide border there")  << QByteArray("<row r=\"2\" ht=\"15\" thickBot=\"1\"><c r=\"B2\" s=\"7\"/></row>") << 27;
    // clang-format on
}

void TestXlsxWorksheet::rowHeightsAndThickBorders()
{
    QFETCH(QByteArray, row);
    QFETCH(int, pixels);
    // Heights become pixels while the package is read, so the resolution has to be set before
    // that. At 128 DPI the three heights of the table give three different pixel sizes.
    KS::setLogicalDpiOverride(128);
    // The styles are extended by a border with a medium bottom, which gets the index 3 after the
    // three existing ones, and by an xf that uses it, which gets the index 7.
    PackageBuilder package = oneSheet("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>" + row);
    package.add(QStringLiteral("xl/styles.xml"),
                styledPart()
                    .replace("</borders>", "<border><bottom style=\"medium\"/></border></borders>")
                    .replace("</cellXfs>", "<xf borderId=\"3\" applyBorder=\"1\"/></cellXfs>"));
    LoggingWorkbook workbook;
    QCOMPARE(readPackage(package, workbook), 0);
    QCOMPARE(workbook.sheet(0)->rows().entry(2).size, pixels);
    // The resolution is shared by the whole program, so it is put back for the tests that follow.
    KS::setLogicalDpiOverride(0);
}

// Offers the import mode a tab colour, a zoom, a column width and a conditional format, which it
// has to pass over, together with a merge and a hidden row, which it has to keep.
void TestXlsxWorksheet::importModeReadsValuesMergesAndRowsOnly()
{
    const QByteArray before =
        "<sheetPr><tabColor rgb=\"FF00FF00\"/></sheetPr><sheetViews><sheetView zoomScale=\"150\" "
        "workbookViewId=\"0\"/></sheetViews><cols><col min=\"1\" max=\"1\" width=\"30\"/></cols>";
    const QByteArray after = "<mergeCells><mergeCell ref=\"A1:B2\"/></mergeCells>"
                             "<conditionalFormatting sqref=\"A1\"><cfRule type=\"expression\" "
                             "priority=\"1\"><formula>1</formula></cfRule>"
                             "</conditionalFormatting>";
    PackageBuilder package =
        oneSheet("<row r=\"1\" ht=\"30\" customHeight=\"1\" hidden=\"1\"><c r=\"A1\"><v>1</v></c></row>",
                 before, after);
    LoggingWorkbook workbook;
    QCOMPARE(readPackage(package, workbook, 1), 0);
    KS::CSheet* sheet = workbook.sheet(0);
    QCOMPARE(sheet->zoomPercent(), 100);
    QVERIFY(!sheet->tabColor.isValid());
    // The file asks for a width of 30. It is compared with the sheet's own default and not with a
    // fixed number, as only the lack of a change matters.
    QCOMPARE(sheet->columns().entry(1).size, sheet->columns().defaultSize());
    QCOMPARE(sheet->store().mergedCells.ranges().size(), size_t(1));
    QVERIFY(sheet->rows().entry(1).isHidden());
    // The conditional format must be passed over silently, without a line in the log.
    QCOMPARE(workbook.lines.filter(QStringLiteral("conditional")).size(), 0);
}

// Of the four entries two are stored. The second A1:B2 repeats the first and adds no range, and C3
// is a single cell, which is no merge and is logged.
void TestXlsxWorksheet::mergeCells()
{
    PackageBuilder package = oneSheet("", QByteArray(),
                                      "<mergeCells><mergeCell ref=\"A1:B2\"/><mergeCell ref=\"A1:B2\"/>"
                                      "<mergeCell ref=\"C3\"/><mergeCell ref=\"D4:E4\"/></mergeCells>");
    LoggingWorkbook workbook;
    QCOMPARE(readPackage(package, workbook), 0);
    const auto& ranges = workbook.sheet(0)->store().mergedCells.ranges();
    QCOMPARE(ranges.size(), size_t(2));
    // The ranges are kept in the order of the file.
    QCOMPARE(KS::rangeText(ranges[0], 0), QStringLiteral("A1:B2"));
    QCOMPARE(KS::rangeText(ranges[1], 0), QStringLiteral("D4:E4"));
    QVERIFY(workbook.lines.contains(QStringLiteral("2 Invalid merge range: C3")));
}

void TestXlsxWorksheet::tabColourAndConditionalFormatsHandOff()
{
    PackageBuilder package =
        oneSheet("", "<sheetPr><tabColor rgb=\"80FF8000\"/></sheetPr>",
                 "<conditionalFormatting sqref=\"A1\"><cfRule type=\"expression\" priority=\"1\">"
                 "<formula>1</formula></cfRule></conditionalFormatting>");
    LoggingWorkbook workbook;
    QCOMPARE(readPackage(package, workbook), 0);
    // The file gives an alpha of 80. The expected colour is fully opaque, and QColor compares
    // alpha too, so the alpha of the file must not be carried over.
    QCOMPARE(workbook.sheet(0)->tabColor, QColor(0xFF, 0x80, 0x00));
    QCOMPARE(workbook.lines.filter(QStringLiteral("conditional")).size(), 0);
    QCOMPARE(workbook.sheet(0)->conditionalFormats().blockCount(), 1);
    // Column 1 and row 1 stand for A1, the cell the rule was written for.
    QVERIFY(workbook.sheet(0)->conditionalFormats().hasRulesAt(1, 1));
}

// Checks how the attributes of fonts, fills and alignments turn into the fields of a cell style,
// with two cells that take the opposite choice wherever there is one: solid or patterned, plain
// colour or theme colour.
void TestXlsxWorksheet::fontsFillsAndAlignment()
{
    // Both fonts are added behind the one the base part has, so their ids are 1 and 2. A switch
    // without val counts as on, one with val 0 as off.
    const QByteArray fonts =
        "<font><b/><i val=\"1\"/><u/><strike val=\"0\"/><sz val=\"12\"/><name val=\"Carlito\"/>"
        "<color rgb=\"FF112233\"/></font><font><b val=\"0\"/><u val=\"double\"/><color theme=\"4\" "
        "tint=\"-0.5\"/></font>";
    // The base part has two fills already, so these two get the ids 2 and 3.
    const QByteArray fills = "<fill><patternFill patternType=\"solid\"><fgColor theme=\"4\"/><bgColor "
                             "indexed=\"64\"/></patternFill></fill>"
                             "<fill><patternFill patternType=\"darkGrid\"><fgColor "
                             "rgb=\"FF0000FF\"/><bgColor indexed=\"10\"/></patternFill></fill>";
    QByteArray styles =
        stylesXml("<xf/><xf fontId=\"1\" fillId=\"2\" applyFont=\"1\" applyFill=\"1\" applyAlignment=\"1\">"
                  "<alignment horizontal=\"distributed\" vertical=\"center\" wrapText=\"1\" indent=\"2\" "
                  "textRotation=\"135\"/></xf>"
                  "<xf fontId=\"2\" fillId=\"3\" applyFont=\"1\" applyFill=\"1\" "
                  "applyAlignment=\"1\"><alignment textRotation=\"255\" vertical=\"distributed\"/></xf>");
    styles.replace("</fonts>", fonts + "</fonts>").replace("</fills>", fills + "</fills>");
    PackageBuilder package = oneSheet("<row r=\"1\"><c r=\"A1\" s=\"1\"/><c r=\"B1\" s=\"2\"/></row>");
    package.add(QStringLiteral("xl/styles.xml"), styles);
    package.add(QStringLiteral("xl/theme/theme1.xml"),
                "<a:theme "
                "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/"
                "main\"><a:themeElements><a:clrScheme name=\"x\">"
                "<a:dk1><a:srgbClr val=\"000000\"/></a:dk1><a:lt1><a:srgbClr "
                "val=\"FFFFFF\"/></a:lt1><a:dk2><a:srgbClr val=\"000000\"/></a:dk2>"
                "<a:lt2><a:srgbClr val=\"FFFFFF\"/></a:lt2><a:accent1><a:srgbClr "
                "val=\"4472C4\"/></a:accent1></a:clrScheme></a:themeElements></a:theme>");
    LoggingWorkbook workbook;
    QCOMPARE(readPackage(package, workbook), 0);
    const KS::CellStyle& a = styleAt(workbook, "A1");
    QVERIFY(a.font.bold());
    QVERIFY(a.font.italic());
    QVERIFY(a.font.underline());
    QVERIFY(!a.font.strikeOut());
    // The size 12 is scaled by 96 / 72, which gives 16.
    QCOMPARE(a.font.pointSizeF(), 16.0);
    QCOMPARE(a.font.family(), QStringLiteral("Carlito"));
    QCOMPARE(a.textColor, QColor(0x11, 0x22, 0x33));
    QCOMPARE(a.fillColor, QColor(0x44, 0x72, 0xC4)); // solid: fgColor fills the cell
    // A solid fill leaves no pattern behind: neither a pattern colour nor a pattern number.
    QVERIFY(!a.patternColor.isValid());
    QCOMPARE(int(a.pattern), 0);
    QCOMPARE(int(a.horizontalAlignment), int(KS::HAlignJustify));
    QCOMPARE(int(a.verticalAlignment), int(KS::VAlignCenter));
    QCOMPARE(int(a.wrapText), 1);
    QCOMPARE(int(a.indent), 2);
    // The angle is taken from 90, so 135 becomes -45, a text running downwards.
    QCOMPARE(a.textRotation, -45);
    const KS::CellStyle& b = styleAt(workbook, "B1");
    QVERIFY(!b.font.bold());
    // A double underline does not set the font's simple underline.
    QVERIFY(!b.font.underline());
    // Theme colour 4 is the first accent, 4472C4. A negative tint darkens it by scaling the
    // lightness with 1 - 0.5, while hue and saturation stay.
    QCOMPARE(b.textColor,
             QColor::fromHslF(QColor(0x44, 0x72, 0xC4).hslHueF(), QColor(0x44, 0x72, 0xC4).hslSaturationF(),
                              QColor(0x44, 0x72, 0xC4).lightnessF() * 0.5));
    // With a real pattern the foreground colour draws the pattern and the background colour fills
    // the cell. In the solid fill of A1 the foreground colour was the fill.
    QCOMPARE(b.patternColor, QColor(0, 0, 255));
    QCOMPARE(b.fillColor, QColor(255, 0, 0)); // indexed 10
    QCOMPARE(int(b.pattern), 10);
    // The same subtraction as for A1: 90 - 255 = -165.
    QCOMPARE(b.textRotation, -165);
    // A distributed vertical alignment falls back to the bottom, whereas the horizontal one of A1
    // became justified.
    QCOMPARE(int(b.verticalAlignment), int(KS::VAlignBottom));
}

void TestXlsxWorksheet::parentXfRules()
{
    // The parent applies font and fill (no attributes: true); an id of 0 in the
    // cell entry falls back to the parent's id.
    QByteArray styles =
        stylesXml("<xf/><xf fontId=\"0\" fillId=\"0\" xfId=\"1\"/><xf fontId=\"2\" xfId=\"1\"/>"
                  "<xf numFmtId=\"0\" xfId=\"1\"/><xf fontId=\"1\" xfId=\"0\"/>");
    // Behind the base font these get the ids 1, bold, and 2, italic.
    styles.replace("</fonts>", "<font><b/></font><font><i/></font></fonts>");
    // Becomes the parent with the index 1. It brings the bold font, fill 1 and the date format 14,
    // which the cells can then take over.
    styles.replace("</cellStyleXfs>", "<xf fontId=\"1\" fillId=\"1\" numFmtId=\"14\"/></cellStyleXfs>");
    // A1 has ids of 0 and takes font and fill from the parent. B1 names font 2 and keeps it. C1
    // has the number format 0 and takes the parent's. D1 uses the parent 0 with a font of its own.
    PackageBuilder package = oneSheet("<row r=\"1\"><c r=\"A1\" s=\"1\"><v>1</v></c><c r=\"B1\" s=\"2\"/>"
                                      "<c r=\"C1\" s=\"3\"><v>1</v></c><c r=\"D1\" s=\"4\"/></row>");
    package.add(QStringLiteral("xl/styles.xml"), styles);
    LoggingWorkbook workbook;
    QCOMPARE(readPackage(package, workbook), 0);
    QVERIFY(styleAt(workbook, "A1").font.bold());
    QCOMPARE(int(styleAt(workbook, "A1").pattern), 4); // gray125 of fill 1
    QVERIFY(styleAt(workbook, "B1").font.italic());
    // The format is seen through the value: the plain number 1 is shown as a date only if the
    // parent's format 14 was taken.
    QCOMPARE(int(valueAt(workbook, "C1").displayKind()), int(CValue::KindDate));
    // The parent applies fonts (no attribute: true), so the cell's own font id counts.
    QVERIFY(styleAt(workbook, "D1").font.bold());
}

// A palette in the styles part replaces the built-in colours for indexed colours. The fonts that
// use it stand earlier in the part, so their colours cannot be settled before the whole part is
// known.
void TestXlsxWorksheet::paletteFromTheStylesPart()
{
    // The colors element comes after the fonts and still counts.
    QByteArray styles =
        stylesXml("<xf/><xf fontId=\"1\" applyFont=\"1\"/><xf fontId=\"2\" applyFont=\"1\"/>");
    styles.replace("</fonts>",
                   "<font><color indexed=\"9\"/></font><font><color indexed=\"8\"/></font></fonts>");
    QByteArray colours = "<colors><indexedColors>";
    // All 64 entries are written, because the position is the index. Only entry 9 has a colour
    // that stands out.
    for (int i = 0; i < 64; ++i)
        colours += i == 9 ? "<rgbColor rgb=\"FF123456\"/>" : "<rgbColor rgb=\"FF000000\"/>";
    colours += "</indexedColors></colors>";
    styles.replace("</styleSheet>", colours + "</styleSheet>");
    PackageBuilder package = oneSheet("<row r=\"1\"><c r=\"A1\" s=\"1\"/><c r=\"B1\" s=\"2\"/></row>");
    package.add(QStringLiteral("xl/styles.xml"), styles);
    LoggingWorkbook workbook;
    QCOMPARE(readPackage(package, workbook), 0);
    QCOMPARE(styleAt(workbook, "A1").textColor, QColor(0x12, 0x34, 0x56));
    // Entry 8 is black in the standard palette too, so it is the colour of A1 that proves the
    // replacement.
    QCOMPARE(styleAt(workbook, "B1").textColor, QColor(0, 0, 0));
}

// The font of the style named "Normal" becomes the workbook's default, and its widest digit
// becomes the unit of the column widths. The second half reads a part without that name.
void TestXlsxWorksheet::normalStyleSetsDefaultAndDigitWidth()
{
    QByteArray styles = stylesXml();
    // Only the size changes. The family stays Carlito, so the wider digits come from the size
    // alone.
    styles.replace("<sz val=\"11\"/><name val=\"Carlito\"/>", "<sz val=\"22\"/><name val=\"Carlito\"/>");
    PackageBuilder package =
        oneSheet("", "<sheetFormatPr/><cols><col min=\"1\" max=\"1\" width=\"10\"/></cols>");
    package.add(QStringLiteral("xl/styles.xml"), styles);
    LoggingWorkbook workbook;
    QCOMPARE(readPackage(package, workbook), 0);
    const KS::CellStyle& normal = workbook.styleCache().defaultStyle;
    QCOMPARE(normal.font.family(), QStringLiteral("Carlito"));
    QCOMPARE(normal.font.pointSizeF(), 29.333333333333332); // sz 22 scaled by 96 / 72
    const int mdw = KS::widestDigitWidth(normal.font);
    QVERIFY(mdw > 7);
    // The width of 10 is counted in 256ths of a character. With a digit width of 7 the sum would
    // be 128 / 7 = 18, then 2578 * 7 = 18046, and divided by 256 that gives 70. All divisions drop
    // the remainder.
    QCOMPARE(workbook.sheet(0)->columns().entry(1).size, int((2560 + 128 / mdw) * mdw / 256));

    // Without "Normal" the default style and the width of 7 stay.
    QByteArray plain = stylesXml();
    plain.replace("name=\"Normal\"", "name=\"Other\"").replace("<sz val=\"11\"/>", "<sz val=\"22\"/>");
    package.add(QStringLiteral("xl/styles.xml"), plain);
    LoggingWorkbook other;
    // Copied before the read, so that it can show the font was left as it was.
    const QFont before = other.styleCache().defaultStyle.font;
    QCOMPARE(readPackage(package, other), 0);
    QCOMPARE(other.styleCache().defaultStyle.font, before);
    // The font of size 22 is still in the file but no style named "Normal" points to it, so the
    // digit width stays 7 and the column gets 70 pixels.
    QCOMPARE(other.sheet(0)->columns().entry(1).size, 70);
}

// Format codes in a file are always written the English way, with a comma for thousands and a
// point for decimals. The reader has to turn them into the form of the workbook's culture.
void TestXlsxWorksheet::numberFormatsFollowTheWorkbookCulture()
{
    // Next to the proper format 164 there is one that says General, which must be logged, and one
    // without any code, which must not stop the read.
    const QByteArray numFmts =
        "<numFmts><numFmt numFmtId=\"164\" formatCode=\"#,##0.00\"/>"
        "<numFmt numFmtId=\"165\" formatCode=\"General\"/><numFmt numFmtId=\"166\"/></numFmts>";
    PackageBuilder package = oneSheet(
        "<row r=\"1\"><c r=\"A1\" s=\"4\"><v>1234.5</v></c><c r=\"B1\" s=\"2\"><v>45000</v></c></row>");
    package.add(QStringLiteral("xl/styles.xml"), styledPart(numFmts));
    LoggingWorkbook workbook(QStringLiteral("fr-FR"));
    QCOMPARE(readPackage(package, workbook), 0);
    KS::CSheet* sheet = workbook.sheet(0);
    const KS::CNumberFormat* custom = cellOf(sheet, "A1").numberFormat();
    QVERIFY(custom);
    // French groups thousands with a no-break space.
    QCOMPARE(custom->mappedFormatCode(&workbook.numberFormats()), QString::fromUtf8("#\u00A0##0,00"));
    QColor colour;
    // The value and its format are put together here, which shows that the translated code also
    // works and not only reads well.
    QCOMPARE(workbook.numberFormats().formatValue(valueAt(workbook, "A1"), custom, colour),
             QString::fromUtf8("1\u00A0234,50"));
    const KS::CNumberFormat* date = cellOf(sheet, "B1").numberFormat();
    QVERIFY(date);
    // Day 45000 is 15 March 2023. Format 14 is the built-in short date, which follows the culture,
    // so the day comes first.
    QCOMPARE(workbook.numberFormats().formatValue(valueAt(workbook, "B1"), date, colour),
             QStringLiteral("15/03/2023"));
    QVERIFY(workbook.lines.contains(QStringLiteral("1 invalid EN-us number format: General")));
}

void TestXlsxWorksheet::borderMergesWithNeighbours()
{
    // B2 has a thick red right side, C2 a thin left side: C2's left becomes thick.
    // A1 has a thin left side only; its other sides (left out) draw nothing.
    PackageBuilder package = oneSheet("<row r=\"1\"><c r=\"A1\" s=\"6\"/></row><row r=\"2\"><c r=\"B2\" "
                                      "s=\"5\"/><c r=\"C2\" s=\"6\"/></row>");
    // Style 5 has the thick red right side and style 6 the thin left side, and B2 and C2 share the
    // line between them.
    QByteArray styles = styledPart();
    package.add(QStringLiteral("xl/styles.xml"), styles);
    LoggingWorkbook workbook;
    QCOMPARE(readPackage(package, workbook), 0);
    const KS::CellStyle& c2 = styleAt(workbook, "C2");
    QCOMPARE(int(c2.borders.left.lineStyle), int(KS::BorderThick));
    // The mask drops the alpha byte, so only red, green and blue are compared. The colour goes
    // along with the line style.
    QCOMPARE(c2.borders.left.rgb & 0xFFFFFFu, 0xFF0000u);
    // Only the shared side changes. The other sides of C2 stay without a line.
    QCOMPARE(int(c2.borders.right.lineStyle), int(KS::BorderNoLine));
    // The merge does not weaken the stronger side: B2 keeps its own thick line.
    QCOMPARE(int(styleAt(workbook, "B2").borders.right.lineStyle), int(KS::BorderThick));
    const KS::CellStyle& a1 = styleAt(workbook, "A1");
    QCOMPARE(int(a1.borders.left.lineStyle), int(KS::BorderThin));
    QCOMPARE(int(a1.borders.top.lineStyle), int(KS::BorderNoLine));
    QCOMPARE(int(a1.borders.bottom.lineStyle), int(KS::BorderNoLine));
}

void TestXlsxWorksheet::commentsJoinTheirShapesAndArePooled()
{
    // A1 and B2 have the same text and format. C3 has no shape in the drawing, D4 comes twice, and
    // the last reference is no cell address. Together they test joining, sharing and leaving out
    // in one read.
    const QByteArray comments =
        QByteArray("<comments xmlns=\"") + kMainNs +
        "\"><authors><author>me</author></authors><commentList>"
        "<comment ref=\"A1\" authorId=\"0\"><text><r><rPr><b val=\"0\"/><sz val=\"9\"/><color "
        "indexed=\"81\"/>"
        "<rFont val=\"Tahoma\"/></rPr><t>Note &lt;1&gt;</t></r><t>plain</t></text></comment>"
        "<comment ref=\"B2\" authorId=\"0\"><text><r><rPr><b val=\"0\"/><sz val=\"9\"/><color "
        "indexed=\"81\"/>"
        "<rFont val=\"Tahoma\"/></rPr><t>Note &lt;1&gt;</t></r><t>plain</t></text></comment>"
        "<comment ref=\"C3\" authorId=\"0\"><text><t>no shape</t></text></comment>"
        "<comment ref=\"D4\" authorId=\"0\"><text><t>first</t></text></comment>"
        "<comment ref=\"D4\" authorId=\"0\"><text><t>second</t></text></comment>"
        "<comment ref=\"bad\" authorId=\"0\"><text><t>x</t></text></comment></commentList></comments>";
    // Writes one note shape. Row and column count from 0 here, so 0 and 0 mean A1, and the shape
    // id is made from the row, which keeps the three ids apart. The box has the same size and
    // place in each shape.
    auto shape = [](int row, int column, const char* align) {
        return QStringLiteral("<v:shape id=\"_x0000_s%1\" type=\"#_x0000_t202\" "
                              "style='position:absolute;margin-left:59.25pt;"
                              "margin-top:1.5pt;width:108pt;height:59.25pt;z-index:1;visibility:hidden' "
                              "fillcolor=\"infoBackground [80]\">"
                              "<v:fill color2=\"infoBackground [80]\"/><x:ClientData ObjectType=\"Note\">%4"
                              "<x:Row>%2</x:Row><x:Column>%3</x:Column></x:ClientData></v:shape>")
            .arg(1025 + row)
            .arg(row)
            .arg(column)
            .arg(QLatin1String(align))
            .toUtf8();
    };
    // Shapes for A1, B2 and D4. Only the one of B2 states a vertical alignment.
    const QByteArray vml =
        "<xml xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
        "xmlns:x=\"urn:schemas-microsoft-com:office:excel\">" +
        shape(0, 0, "") + shape(1, 1, "<x:TextVAlign>Center</x:TextVAlign>") + shape(3, 3, "") + "</xml>";
    // The sheet names its drawing by relation id, while nothing in it names the comments part,
    // which is found by the type of its relation.
    PackageBuilder package = oneSheet("", QByteArray(), "<legacyDrawing r:id=\"rId2\"/>");
    package.add(QStringLiteral("xl/worksheets/_rels/sheet1.xml.rels"),
                relsPart(relationship("rId1", "comments", "../comments1.xml") +
                         relationship("rId2", "vmlDrawing", "../drawings/vmlDrawing1.vml")));
    package.add(QStringLiteral("xl/comments1.xml"), comments);
    package.add(QStringLiteral("xl/drawings/vmlDrawing1.vml"), vml);
    LoggingWorkbook workbook;
    QCOMPARE(readPackage(package, workbook), 0);
    KS::CSheet* sheet = workbook.sheet(0);
    const KS::CellComment* a1 = cellOf(sheet, "A1").comment();
    const KS::CellComment* b2 = cellOf(sheet, "B2").comment();
    QVERIFY(a1);
    // Same text, box and colour: one record, though the vertical alignment differs.
    QCOMPARE(a1, b2);
    QVERIFY(!cellOf(sheet, "C3").comment());
    // The later comment for the same cell replaces the earlier one.
    QCOMPARE(cellOf(sheet, "D4").comment()->runs.at(0).text, QStringLiteral("second"));
    // One record for A1 and B2 together and one for D4. The replaced text "first" leaves no record
    // behind.
    QCOMPARE(workbook.commentPool().size(), 2);
    // The box is kept in hundredths of a point: 59.25 becomes 5925 and 1.5 becomes 150. QRect
    // includes its last point, so the right edge is 5925 + 10800 - 1 = 16724 and the bottom 150 +
    // 5925 - 1 = 6074.
    QCOMPARE(a1->rect, QRect(QPoint(5925, 150), QPoint(16724, 6074)));
    // The shape names a system colour with an index behind it, and the result is the usual pale
    // yellow of notes.
    QCOMPARE(a1->fillColor, QColor(QStringLiteral("#ffffe1")));
    QCOMPARE(a1->runs.size(), size_t(2));
    // In comment runs the b element counts by being there, even with val 0. The fonts of cell
    // styles do look at val.
    QCOMPARE(a1->runs[0].flags, int(KS::CommentRun::Bold));
    QCOMPARE(a1->runs[0].fontSize, 9.0);
    QVERIFY(!a1->runs[0].color.isValid()); // indexed 81 is a system colour
    // The size in the HTML is scaled, 9 * 4 / 3 = 12, while the run itself keeps 9. A run without
    // a usable colour is written in black, the text is escaped, and text outside a run gets a
    // paragraph of its own.
    QCOMPARE(a1->html, QStringLiteral(
                           "<html><body><span style=\"white-space:pre-wrap;font-size:12pt;font-family:Tahoma;"
                           "color:#000000;font-weight:bold\" >Note &lt;1&gt;</span>"
                           "<p style='white-space:pre-wrap'>plain</p></body></html>"));
}

// Each row breaks the chain from the sheet to its comments at another place and gives the full log
// line expected for it.
void TestXlsxWorksheet::brokenCommentPartsCostOnlyTheComments_data()
{
    QTest::addColumn<QByteArray>("rels");
    QTest::addColumn<QByteArray>("commentsPart");
    QTest::addColumn<QString>("line");
    // clang-format off
    QTest::newRow("no comments relation") << relationship("rId2", "vmlDrawing", "../drawings/v.vml")                                                                     << QByteArray("<comments/>") << QString("2 comment relation %1comments not found").arg(kRelType);
    QTest::newRow("drawing id missing")   << relationship("rId1", "comments", "../c.xml")                                                                               << QByteArray("<comments/>") << QString("2 relation rId2 not found");
    // The id of the drawing exists, but it belongs to the comments, so the type has to be checked
    // as well as the id.
    QTest::newRow("wrong drawing type")   << relationship("rId2", "comments", "../c.xml")                                                                               << QByteArray("<comments/>") << QString("2 relation rId2 not of type %1vmlDrawing").arg(kRelType);
    // The relation is fine but its target is not in the package. The path in the message is the
    // resolved one: ../absent.xml seen from xl/worksheets is xl/absent.xml.
    QTest::newRow("comments part absent") << relationship("rId1", "comments", "../absent.xml") + relationship("rId2", "vmlDrawing", "../drawings/v.vml")               << QByteArray("<comments/>") << QString("2 Comments of sheet Sheet1 not read: part xl/absent.xml gave code 1");
    // Here the part exists but is not well formed, and the other code in the message tells this
    // case from the missing part.
    QTest::newRow("comments part broken") << relationship("rId1", "comments", "../c.xml") + relationship("rId2", "vmlDrawing", "../drawings/v.vml")                    << QByteArray("<comments><x></comments>") << QString("2 Comments of sheet Sheet1 not read: part xl/c.xml gave code 3");
    // clang-format on
}

void TestXlsxWorksheet::brokenCommentPartsCostOnlyTheComments()
{
    QFETCH(QByteArray, rels);
    QFETCH(QByteArray, commentsPart);
    QFETCH(QString, line);
    // The second sheet holds a value so that the test can see whether reading went on after the
    // trouble in the first one.
    PackageBuilder package = xlsxPackage({"", "<row r=\"1\"><c r=\"A1\"><v>7</v></c></row>"});
    package.add(QStringLiteral("xl/worksheets/sheet1.xml"),
                sheetXml("", QByteArray(), "<legacyDrawing r:id=\"rId2\"/>"));
    package.add(QStringLiteral("xl/worksheets/_rels/sheet1.xml.rels"), relsPart(rels));
    package.add(QStringLiteral("xl/c.xml"), commentsPart);
    package.add(QStringLiteral("xl/drawings/v.vml"), "<xml><broken>");
    LoggingWorkbook workbook;
    QCOMPARE(readPackage(package, workbook), 0);
    // On failure the whole log is printed, since the interesting question is which line came
    // instead.
    QVERIFY2(workbook.lines.contains(line), qPrintable(workbook.lines.join(QLatin1Char('\n'))));
    // Sheet index 1 is the second sheet, read after the one with the broken comments.
    QCOMPARE(valueAt(workbook, "A1", 1).number(), 7.0);
}

// As the class stands in this source file, its moc output is included right after the generated
// main().
QTEST_MAIN(TestXlsxWorksheet)
#include "tst_xlsx_worksheet.moc"
