// Worksheet rows are read straight from the part's bytes where the byte
// scanner understands them, and by the XML reader elsewhere. Both roads must
// give the same workbook: every case here is read both ways and compared in
// full (values with their flags and kinds, formulas, styles, rows, log lines
// and the result code).
#include "office/xlsx/xlsx_package_readers.h"
#include "office/xlsx/xlsx_reader.h"
#include "sheet/formula/formula.h"
#include "sheet/numfmt/number_format.h"
#include "sheet/style/cell_style.h"
#include "sheet/value/a1_reference.h"
#include "sheet/value/value.h"
#include "sheet/workbook/sheet.h"
#include "xlsx_test_package.h"

#include <QDirIterator>
#include <QtTest>

using namespace KSTest;

namespace {

// What one read of a package leaves behind. The code stays -1 until the read has returned, so a
// reading that never took place cannot pass for success, and scannedRows counts only rows taken by
// the byte scanner. The facts are compared as a list, so both their text and their order must
// agree.
struct Reading
{
    int code = -1;
    qint64 scannedRows = 0;
    QStringList facts;
};

// Flattens a workbook into text lines so that two of them can be compared with one QCOMPARE, which
// then points at the first differing line. Lines come in the order the stores hand their entries
// out. Anything not printed here, such as merged ranges or column widths, is not compared between
// the two roads.
QStringList describe(KS::CWorkbook& book)
{
    QStringList lines;
    for (int i = 0; i < book.sheetCount(); ++i) {
        KS::CSheet* sheet = book.sheet(i);
        lines << QStringLiteral("sheet %1").arg(sheet->name());
        auto ref = [](KS::CellAddress key) { return KS::cellAddressText(key, false, false); };
        sheet->store().values.forEach([&](KS::CellAddress key, const KS::CValue& v) {
            // The value is shown so that no difference gets lost: 17 significant digits tell any
            // two doubles apart, and a null string is marked because QString treats null and empty
            // as equal when comparing.
            QString shown;
            if (v.isNumber())
                shown = QString::number(v.number(), 'g', 17);
            else if (v.isBoolean())
                shown = v.boolean() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            else if (v.isError())
                shown = QString::number(v.errorCode());
            else
                shown = v.text() + (v.text().isNull() ? QStringLiteral(" (null)") : QString());
            // Type, display kind and flags are printed as plain numbers beside the text, so a cell
            // holding the string 45123 and one holding the number 45123 give different lines.
            lines << QStringLiteral("value %1 type %2 kind %3 flags %4 [%5]")
                         .arg(ref(key))
                         .arg(int(v.type()))
                         .arg(int(v.displayKind()))
                         .arg(int(v.flags()))
                         .arg(shown);
        });
        sheet->store().formulas.forEach([&](KS::CellAddress key, KS::CFormula* const& formula) {
            // The invariant culture keeps the formula text free of the separators of a particular
            // language.
            lines << QStringLiteral("formula %1 %2")
                         .arg(ref(key), formula->toString(book.invariantCulture(), 0, true));
        });
        sheet->store().numberFormats.forEach(
            [&](KS::CellAddress key, const KS::CNumberFormat* const& format) {
                // An entry may hold a null format, which still gives a line, only without a dump.
                // A stored null and no entry at all therefore count as different.
                lines << QStringLiteral("format %1 %2").arg(ref(key), format ? format->dump() : QString());
            });
        sheet->store().styles.forEach([&](KS::CellAddress key, const KS::CellStyle* style) {
            // The four line styles are spelled out to make a failing comparison readable, and the
            // hash stands for the style as a whole. A null style prints -1 in all five places.
            lines << QStringLiteral("style %1 %2 %3 %4 %5 %6")
                         .arg(ref(key))
                         .arg(style ? int(style->borders.left.lineStyle) : -1)
                         .arg(style ? int(style->borders.right.lineStyle) : -1)
                         .arg(style ? int(style->borders.top.lineStyle) : -1)
                         .arg(style ? int(style->borders.bottom.lineStyle) : -1)
                         .arg(style ? int(KS::CellStyle::hash(*style)) : -1);
        });
        const KS::CHeaderModel& rows = sheet->rows();
        // Entries are read from index 1, the first row. An entry equal to the default is left out
        // below, so a row stored with nothing but default settings counts the same as a row that
        // was not stored.
        for (int r = 1; r < rows.storedCount(); ++r) {
            const KS::HeaderEntry& e = rows.entry(r);
            if (e != rows.defaultEntry())
                lines
                    << QStringLiteral("row %1 %2 %3 %4").arg(r).arg(e.size).arg(e.flags).arg(e.outlineLevel);
        }
    }
    return lines;
}

// Reads the package into a fresh workbook with the row scanner switched on or off, and returns
// everything the comparison needs. The two readings of a test share no state, only the package
// bytes.
Reading readWith(const QByteArray& package, bool fast)
{
    // QBuffer wants a pointer to an array it may change, so it gets a local copy, which has to
    // outlive the buffer.
    QByteArray bytes = package;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    LoggingWorkbook book;
    Reading reading;
    {
        // The reader works on the workbook by pointer and lives only inside this block. Its row
        // counter has to be copied out before the block ends, and the workbook is described once
        // the reader is gone.
        KS::CXLSXReader reader(&book);
        reader.fastRows = fast;
        reading.code = reader.read(&buffer, KS::CXLSXReader::ReadWorkbook);
        reading.scannedRows = reader.scannedRows;
    }
    reading.facts = describe(book);
    // The log goes last, after the contents, so a message that only one road writes, or writes in
    // another order, also makes the readings differ.
    reading.facts << book.lines;
    return reading;
}

// The worksheet around the rows, with the prefixes a file may use.
QByteArray worksheet(const QByteArray& sheetData, const QByteArray& prefix = QByteArray())
{
    // With the prefix "x" the tags start with "x:" and the main namespace is declared as xmlns:x.
    // With no prefix, p stays empty and the same namespace is declared as the default one, so both
    // forms mean the same elements.
    const QByteArray p = prefix.isEmpty() ? QByteArray() : prefix + ":";
    const QByteArray declare = prefix.isEmpty() ? QByteArray("xmlns") : "xmlns:" + prefix;
    // The r and x14ac prefixes are declared here on the root element, so a row may use them
    // without a declaration of its own. The column and merge elements give the reader something to
    // read on either side of the rows.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<" + p + "worksheet " + declare +
           "=\"" + kMainNs + "\" xmlns:r=\"" + kRelNs +
           "\" xmlns:x14ac=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac\">"
           "<" +
           p + "cols><" + p + "col min=\"1\" max=\"2\" width=\"12\" customWidth=\"1\"/></" + p + "cols><" +
           p + "sheetData>" + sheetData + "</" + p + "sheetData><" + p + "mergeCells count=\"1\"><" + p +
           "mergeCell ref=\"H1:I2\"/></" + p + "mergeCells></" + p + "worksheet>";
}

// Cell xfs: 1 text "@", 2 date (14), 3 quote prefix, 4 thick bottom border.
QByteArray package(const QByteArray& sheet, const QByteArray& sharedStrings = QByteArray())
{
    PackageBuilder builder = xlsxPackage({""});
    builder.add(QStringLiteral("xl/worksheets/sheet1.xml"), sheet);
    QByteArray styles = stylesXml("<xf/><xf numFmtId=\"49\" applyNumberFormat=\"1\"/>"
                                  "<xf numFmtId=\"14\" applyNumberFormat=\"1\"/><xf quotePrefix=\"1\"/>"
                                  "<xf borderId=\"1\" applyBorder=\"1\"/>");
    // Replaces the whole borders element: the left part stops before the opening tag, which is
    // written anew, and the right part begins with the closing tag. Border 1 is then the thick
    // bottom that the last cell xf names with its borderId.
    const int start = styles.indexOf("<borders>");
    const int end = styles.indexOf("</borders>");
    styles = styles.left(start) +
             "<borders><border><left/><right/><top/><bottom/></border>"
             "<border><left/><right/><top/><bottom style=\"thick\"/></border>" +
             styles.mid(end);
    builder.add(QStringLiteral("xl/styles.xml"), styles);
    // The test is for null and not for empty, so a caller can pass an empty part on purpose. The
    // default list has the indexes 0 to 4, which makes an index such as 99 point past its end.
    builder.add(QStringLiteral("xl/sharedStrings.xml"),
                sharedStrings.isNull() ? sharedStringsXml({"pool", "0012", "=A1", "d\xC3\xA9j\xC3\xA0", ""})
                                       : sharedStrings);
    return builder.bytes();
}

} // namespace

// Each test reads the same input with and without the scanner. A slot ending in _data fills a
// table, and Qt Test runs the slot of the same name once for each row of it.
class TestXlsxRowScan : public QObject
{
    Q_OBJECT

private slots:
    void bothRoadsGiveTheSameWorkbook_data();
    void bothRoadsGiveTheSameWorkbook();
    void fixturesReadTheSameBothWays_data();
    void fixturesReadTheSameBothWays();
    void cellMetAgainKeepsItsFormat_data();
    void cellMetAgainKeepsItsFormat();
    void sharedStringsOfEveryForm();
    void sharedStringItemsBothWays_data();
    void sharedStringItemsBothWays();
};

// The table of sheets for the comparison, each with the number of rows the scanner has to take.
// The first group is scanned to the end, the later ones break off at a form the scanner does not
// read or at malformed XML.
void TestXlsxRowScan::bothRoadsGiveTheSameWorkbook_data()
{
    QTest::addColumn<QByteArray>("sheet");
    // Rows the scanner must read itself (-1: all of them), else how many it
    // stores before the XML reader takes over.
    QTest::addColumn<int>("scanned");
    const int all = -1;
    // A harmless first row put before the special one in many cases below. It is the one scanned
    // row in their expected count of 1: row 1 is taken from the bytes, row 2 goes to the XML
    // reader.
    const QByteArray plain = "<row r=\"1\"><c r=\"A1\"><v>1.5</v></c><c r=\"B1\" t=\"s\"><v>0</v></c></row>";
    // clang-format off
    QTest::newRow("every cell kind") << worksheet(
        "<row r=\"1\" spans=\"1:9\" x14ac:dyDescent=\"0.25\">"
        "<c r=\"A1\"><v>45123.5</v></c><c r=\"B1\" s=\"2\"><v>45123</v></c><c r=\"C1\" t=\"n\"><v>-1E-3</v></c>"
        "<c r=\"D1\" t=\"s\"><v>1</v></c><c r=\"E1\" t=\"s\"><v>2</v></c><c r=\"F1\" t=\"s\"><v>3</v></c>"
        "<c r=\"G1\" t=\"s\"><v>99</v></c><c r=\"H1\" t=\"s\" s=\"3\"><v>0</v></c><c r=\"I1\" t=\"s\"><v>4</v></c></row>"
        "<row r=\"2\"><c r=\"A2\" t=\"b\"><v>1</v></c><c r=\"B2\" t=\"b\"><v>TRUE</v></c><c r=\"C2\" t=\"e\"><v>#DIV/0!</v></c>"
        "<c r=\"D2\" t=\"e\"><v>#FOO!</v></c><c r=\"E2\" t=\"str\"><v>cached</v></c><c r=\"F2\" t=\"d\"><v>2020-01-01T12:00:00</v></c>"
        "<c r=\"G2\" t=\"d\"><v>not a date</v></c><c r=\"H2\" t=\"zz\"><v>3</v></c><c r=\"I2\" s=\"1\"><v>12.5</v></c></row>"
        "<row r=\"3\"><c r=\"A3\"><v>abc</v></c><c r=\"B3\"><v> 7 </v></c><c r=\"C3\"><v>5e-324</v></c><c r=\"D3\"><v>1E-400</v></c>"
        "<c r=\"E3\"><v>1e999</v></c><c r=\"F3\"><v></v></c><c r=\"G3\"><v/></c><c r=\"H3\" s=\"2\"/><c r=\"I3\"><v>+.5</v></c></row>") << all;
    // Covers text split over two t elements, an empty t, an is without t, an inline cell with a v
    // instead, an escaped character, and text of two, three and four UTF-8 bytes per character.
    // The last two hold an equals sign and digits under the text format.
    QTest::newRow("inline strings") << worksheet(
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>plain</t></is></c>"
        "<c r=\"B1\" t=\"inlineStr\"><is><t xml:space=\"preserve\"> two </t><t>parts</t></is></c>"
        "<c r=\"C1\" t=\"inlineStr\"><is><t/></is></c><c r=\"D1\" t=\"inlineStr\"><is/></c>"
        "<c r=\"E1\" t=\"inlineStr\"><v>ignored</v></c><c r=\"F1\" t=\"inlineStr\"><is><t>a_x0042_c</t></is></c>"
        "<c r=\"G1\" t=\"inlineStr\"><is><t>\xE2\x82\xAC \xF0\x9F\x98\x80 caf\xC3\xA9</t></is></c>"
        "<c r=\"H1\" t=\"inlineStr\"><is><t>=A1</t></is></c><c r=\"I1\" t=\"inlineStr\" s=\"1\"><is><t>12</t></is></c></row>") << all;
    // The reference 1F600 lies above FFFF and takes two UTF-16 units in a QString. The brackets in
    // E1 come close to the end mark of a CDATA section without completing it, which plain text may
    // do.
    QTest::newRow("references and CDATA") << worksheet(
        "<row r=\"1\"><c r=\"A1\" t=\"str\"><v>a&amp;b&lt;c&gt;&quot;&apos;</v></c>"
        "<c r=\"B1\" t=\"str\"><v>&#65;&#x42;&#x20AC;&#x1F600;</v></c>"
        "<c r=\"C1\" t=\"str\"><v>ab<![CDATA[<cd>&amp;]]>ef</v></c><c r=\"D1\"><v><![CDATA[42]]></v></c>"
        "<c r=\"E1\" t=\"inlineStr\"><is><t>]x] ]]</t></is></c><c r=\"F1\" t=\"str\"><v>tab\tand\nline</v></c></row>") << all;
    // XML allows either quote, blanks around the equals sign and before the closing bracket, and
    // tabs or line ends between attributes. A carriage return between cells is still scanned,
    // while one inside a value is not, as a later case shows.
    QTest::newRow("quoting and blanks in tags") << worksheet(
        "<row r='1' ht = '30' customHeight=\"1\" >\n  <c r='A1' t='s' ><v >0</v ></c >\n"
        "  <c\tr=\"B1\"\ns='2'><v>1</v></c>\r\n</row >\n<row r=\"2\" hidden=\"1\" outlineLevel=\"2\" collapsed=\"true\"/>") << all;
    QTest::newRow("prefixed worksheet") << worksheet(
        "<x:row r=\"1\"><x:c r=\"A1\" t=\"s\"><x:v>0</x:v></x:c><x:c r=\"B1\" t=\"inlineStr\"><x:is><x:t>in</x:t></x:is></x:c>"
        "<x:c r=\"C1\"><x:f>SUM(1,2)</x:f><x:v>3</x:v></x:c></x:row>", "x") << all;
    // A missing reference means the next place: the row after row 5 is row 6, and the cell after
    // C5 is D5. Row number 0 and column ZZZZ, far past the last one, name no usable place; the two
    // roads need only agree on what becomes of them.
    QTest::newRow("rows and cells without r") << worksheet(
        "<row><c><v>1</v></c><c><v>2</v></c></row><row r=\"5\"><c r=\"C5\"><v>3</v></c><c><v>4</v></c></row>"
        "<row><c><v>5</v></c></row><row r=\"0\"><c r=\"A1\"><v>6</v></c></row><row><c r=\"ZZZZ9\"><v>7</v></c><c><v>8</v></c></row>") << all;
    // Besides plain and array formulas this has a shared master in B1 with users in B2 and B3, a
    // user in C1 whose index 7 has no master, a master in D1 without text, and a formula under the
    // text format in E1.
    QTest::newRow("formulas") << worksheet(
        "<row r=\"1\"><c r=\"A1\"><f>SUM(B1:B3)</f><v>6</v></c><c r=\"B1\"><f t=\"shared\" ref=\"B1:B3\" si=\"0\">A1+1</f><v>1</v></c>"
        "<c r=\"C1\"><f t=\"shared\" si=\"7\"/><v>1</v></c><c r=\"D1\"><f t=\"shared\" ref=\"D1:D2\" si=\"1\"></f></c>"
        "<c r=\"E1\" s=\"1\"><f>1+2</f><v>3</v></c><c r=\"F1\"><f t=\"array\" ref=\"F1:F2\">A1:A2*2</f></c></row>"
        "<row r=\"2\"><c r=\"B2\"><f t=\"shared\" si=\"0\"/><v>1</v></c></row><row r=\"3\"><c r=\"B3\"><f t=\"shared\" si=\"0\"/></c></row>") << all;
    // The package defines the xfs 0 to 4, so the style indexes 77 and -1 both point outside the
    // list. The rows also pair a thick bottom flag with a thick top flag on the next row.
    QTest::newRow("styles and borders") << worksheet(
        "<row r=\"1\" thickBot=\"1\" ht=\"15\"><c r=\"A1\" s=\"4\"><v>1</v></c><c r=\"B1\" s=\"4\"/><c r=\"C1\" s=\"77\"><v>2</v></c></row>"
        "<row r=\"2\" thickTop=\"1\" ht=\"15\"><c r=\"A2\" s=\"-1\"><v>3</v></c></row>") << all;
    // Forms the scanner leaves to the XML reader from that row on.
    QTest::newRow("rich inline text") << worksheet(plain +
        "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><r><t>ru</t></r><r><rPr><b/></rPr><t>ns</t></r></is></c></row>") << 1;
    // The comment stands outside any row, so the hand-over happens between two rows and not in the
    // middle of one.
    QTest::newRow("comment between rows") << worksheet(plain + "<!-- x --><row r=\"2\"><c r=\"A2\"><v>2</v></c></row>") << 1;
    QTest::newRow("comment in a value") << worksheet(plain + "<row r=\"2\"><c r=\"A2\" t=\"str\"><v>ab<!-- c -->cd</v></c></row>") << 1;
    QTest::newRow("child in a value") << worksheet(plain + "<row r=\"2\"><c r=\"A2\" t=\"str\"><v>ab<x>zz</x>cd</v></c></row>") << 1;
    QTest::newRow("second v") << worksheet(plain + "<row r=\"2\"><c r=\"A2\" t=\"str\"><v>one</v><v>two</v></c></row>") << 1;
    QTest::newRow("other row child") << worksheet(plain + "<row r=\"2\"><x r=\"A2\" t=\"str\"><v>as a cell</v></x></row>") << 1;
    // The row inside the skip element is not a row of the sheet, yet it must not upset the
    // numbering of the row that follows without a reference.
    QTest::newRow("other sheetData child") << worksheet(plain + "<skip><row r=\"3\"><c r=\"A3\"><v>1</v></c></row></skip><row><c><v>4</v></c></row>") << 1;
    // The reference 50 is the digit 2, so the cell is A2. The next row has no number, and the XML
    // reader has to go on counting from row 2.
    QTest::newRow("reference in attribute") << worksheet(plain + "<row r=\"2\"><c r=\"A&#50;\"><v>2</v></c></row><row><c><v>3</v></c></row>") << 1;
    // XML turns a carriage return with its line feed into a single line feed, so the bytes of such
    // a value are not yet its text.
    QTest::newRow("carriage return in text") << worksheet(plain + "<row r=\"2\"><c r=\"A2\" t=\"str\"><v>a\r\nb</v></c></row>") << 1;
    // The y prefix is declared on the row itself, and y:t is a different attribute from the plain
    // t that gives a cell its type.
    QTest::newRow("declaration in a row") << worksheet(plain + "<row r=\"2\" xmlns:y=\"urn:y\"><c r=\"A2\" y:t=\"s\"><v>0</v></c></row>") << 1;
    // The x14ac prefix is known from the root element, so no hand-over is needed, but the prefixed
    // r must not be taken for the cell's reference: the cell is A2 and not C2.
    QTest::newRow("prefixed r") << worksheet(plain + "<row r=\"2\"><c x14ac:r=\"C2\" r=\"A2\"><v>2</v></c></row>") << all;
    // Two rows are scanned and the empty comment in the third stops the scanner. The XML reader
    // has to take over the row count as well, so that the third and fourth rows land in rows 3 and
    // 4.
    QTest::newRow("rows without r after the hand-over") << worksheet(
        "<row><c><v>1</v></c></row><row><c><v>2</v></c></row><row><c t=\"str\"><v>a<!---->b</v></c></row><row><c><v>4</v></c></row>") << 2;
    // Malformed rows: the same code and the same rows kept.
    QTest::newRow("mismatched end tag") << worksheet(plain + "<row r=\"2\"><c r=\"A2\"><v>2</v></c><c r=\"B2\"><v>3</w></c></row>") << 1;
    QTest::newRow("undeclared prefix") << worksheet(plain + "<row r=\"2\"><c r=\"A2\" zz:q=\"1\"><v>2</v></c></row>") << 1;
    QTest::newRow("duplicate attribute") << worksheet(plain + "<row r=\"2\"><c r=\"A2\" r=\"B2\"><v>2</v></c></row>") << 1;
    // Without a DTD, XML knows only the five entities amp, lt, gt, quot and apos.
    QTest::newRow("unknown entity") << worksheet(plain + "<row r=\"2\"><c r=\"A2\" t=\"str\"><v>&nbsp;</v></c></row>") << 1;
    QTest::newRow("bad character reference") << worksheet(plain + "<row r=\"2\"><c r=\"A2\" t=\"str\"><v>&#1;</v></c></row>") << 1;
    QTest::newRow("control character") << worksheet(plain + "<row r=\"2\"><c r=\"A2\" t=\"str\"><v>a\x01</v></c></row>") << 1;
    // The byte C3 opens a two-byte character, but a bracket follows. Here not even the good first
    // row is scanned: the whole part goes to the XML reader.
    QTest::newRow("bad UTF-8") << worksheet(plain + "<row r=\"2\"><c r=\"A2\" t=\"str\"><v>a\xC3(</v></c></row>") << 0;
    QTest::newRow("]]> in text") << worksheet(plain + "<row r=\"2\"><c r=\"A2\" t=\"str\"><v>a]]>b</v></c></row>") << 1;
    QTest::newRow("no blank between attributes") << worksheet(plain + "<row r=\"2\"><c r=\"A2\"t=\"str\"><v>a</v></c></row>") << 1;
    QByteArray cut = worksheet(plain + "<row r=\"2\"><c r=\"A2\"><v>2</v></c></row>");
    // The start tag up to its number is 10 bytes long, so 15 bytes end the part inside the start
    // tag of the cell. The closing sheetData tag is gone too, and the expected count is 0 although
    // the first row is complete.
    cut.truncate(cut.indexOf("<row r=\"2\"") + 15);
    QTest::newRow("cut off in a row") << cut << 0;
    // The sheetData end the scanner relies on must be the element's own.
    QTest::newRow("second sheetData") << worksheet(plain + "</sheetData><sheetData><row r=\"4\"><c r=\"A4\"><v>4</v></c></row>") << 1;
    // The text of the closing tag occurs once more inside a comment after the real one. The
    // scanner then takes no row at all.
    QTest::newRow("sheetData end in a later comment") << worksheet(plain).replace("</worksheet>", "<!-- </sheetData> --></worksheet>") << 0;
    // Only the declaration changes, the bytes stay as they were. The scanner must leave a part
    // that declares another encoding alone.
    QTest::newRow("UTF-16 declared") << worksheet(plain).replace("UTF-8", "UTF-16") << 0;
    // clang-format on
}

void TestXlsxRowScan::bothRoadsGiveTheSameWorkbook()
{
    QFETCH(QByteArray, sheet);
    QFETCH(int, scanned);
    const QByteArray bytes = package(sheet);
    const Reading slow = readWith(bytes, false);
    const Reading fast = readWith(bytes, true);
    // Shows that the switch really turned the scanner off. Otherwise the comparison would hold the
    // scanner against itself.
    QCOMPARE(slow.scannedRows, qint64(0));
    QCOMPARE(fast.code, slow.code);
    QCOMPARE(fast.facts, slow.facts);
    // Counts the row tags in the source text. The two patterns do not overlap, because a prefixed
    // tag has "x:" between the bracket and the name.
    const int rows = sheet.count("<row") + sheet.count("<x:row");
    // Without this check a scanner that gave up too early would go unnoticed, since the XML reader
    // fills in for it with equal results.
    QCOMPARE(fast.scannedRows, qint64(scanned < 0 ? rows : scanned));
}

// Makes one test row for each workbook found below the fixtures directory, so a new file there is
// picked up without a change here. The row name is the path without the directory and its slash.
void TestXlsxRowScan::fixturesReadTheSameBothWays_data()
{
    QTest::addColumn<QString>("path");
    QDirIterator it(QStringLiteral(KS_FIXTURES_DIR), {QStringLiteral("*.xlsx")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QTest::newRow(qPrintable(path.mid(QStringLiteral(KS_FIXTURES_DIR).size() + 1))) << path;
    }
}

void TestXlsxRowScan::fixturesReadTheSameBothWays()
{
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const Reading slow = readWith(bytes, false);
    const Reading fast = readWith(bytes, true);
    QCOMPARE(fast.code, slow.code);
    QCOMPARE(fast.facts, slow.facts);
    // How many rows are scanned is left open for real files, but it must be at least one. A
    // fixture whose rows all go to the XML reader fails here even when both readings agree.
    QVERIFY(fast.scannedRows > 0);
}

// The shared strings are parsed beside the other parts: every form of item
// reaches the cells as it did, a damaged part keeps the items before the
// damage and says so in the log.
void TestXlsxRowScan::cellMetAgainKeepsItsFormat_data()
{
    QTest::addColumn<QByteArray>("rows");
    // clang-format off
    QTest::newRow("same row") << QByteArray(
        "<row r=\"1\"><c r=\"A1\" s=\"2\"><v>1</v></c><c r=\"A1\"><v>45123</v></c></row>");
    // The cell B1 in between makes the second A1 a step back, where the case before repeats the
    // column it has just read.
    QTest::newRow("column going back") << QByteArray(
        "<row r=\"1\"><c r=\"A1\" s=\"2\"><v>1</v></c><c r=\"B1\"><v>2</v></c><c r=\"A1\"><v>45123</v></c></row>");
    QTest::newRow("row going back") << QByteArray(
        "<row r=\"1\"><c r=\"A1\" s=\"2\"><v>1</v></c></row><row r=\"2\"><c r=\"A2\"><v>2</v></c></row>"
        "<row r=\"1\"><c r=\"A1\"><v>45123</v></c></row>");
    // The second cell sits in row 2 but names A1. The cell's own reference counts, so it meets the
    // cell of row 1 again.
    QTest::newRow("cell of an earlier row") << QByteArray(
        "<row r=\"1\"><c r=\"A1\" s=\"2\"><v>1</v></c></row><row r=\"2\"><c r=\"A1\"><v>45123</v></c></row>");
    // clang-format on
}

// A cell that comes twice takes the later value, read with the date format
// the first one gave it, on either road.
void TestXlsxRowScan::cellMetAgainKeepsItsFormat()
{
    QFETCH(QByteArray, rows);
    for (bool fast : {false, true}) {
        // Here each road is held against a fixed line and not against the other, so an error
        // common to both would show.
        const Reading reading = readWith(package(worksheet(rows)), fast);
        QVERIFY2(reading.facts.contains(QStringLiteral("value A1 type %1 kind %2 flags 0 [45123]")
                                            .arg(int(KS::CValue::TypeNumber))
                                            .arg(int(KS::CValue::KindDate))),
                 qPrintable(reading.facts.join(QLatin1Char('\n'))));
    }
}

// Checks whole readings with three shared-strings parts: one made of simple items, one with a
// second t in a run and phonetic text, and one cut off in its fifth item. Cells A1 to E1 use the
// items 0 to 4.
void TestXlsxRowScan::sharedStringsOfEveryForm()
{
    const QByteArray sheet =
        worksheet("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
                  "<c r=\"C1\" t=\"s\"><v>2</v></c><c r=\"D1\" t=\"s\"><v>3</v></c>"
                  "<c r=\"E1\" t=\"s\"><v>4</v></c></row>");
    const QByteArray head =
        QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst xmlns=\"") + kMainNs + "\">";
    // Of the second item only "ri" and "ch" count. The second t of a run and the phonetic text are
    // left out, which gives "rich", the same as in the simpler list below.
    const QByteArray items =
        "<si><t xml:space=\"preserve\"> a_x0041_ </t></si>"
        "<si><r><rPr><b/></rPr><t>ri</t></r><r><t>ch</t><t>no</t></r><rPh><t>ph</t></rPh></si>"
        "<si><t>x<![CDATA[<y>]]>&amp;</t></si><si><t/></si>";
    struct Case
    {
        QByteArray part;
        QStringList texts;
        bool logged;
    };
    const QByteArray plainItems = "<si><t xml:space=\"preserve\"> a_x0041_ </t></si>"
                                  "<si><r><rPr><b/></rPr><t>ri</t></r><r><t>ch</t></r></si>"
                                  "<si><t>x<![CDATA[<y>]]>&amp;</t></si><si><t/></si>";
    const QList<Case> cases = {
        {head + plainItems + "<si><t>last</t></si></sst>",
         {" aA ", "rich", "x<y>&", QString(), "last"},
         false},
        {head + items + "<si><t>last</t></si></sst>", {" aA ", "rich", "x<y>&", QString(), "last"}, false},
        {head + items + "<si><t>cut", {" aA ", "rich", "x<y>&", QString(), ""}, true},
    };
    for (const Case& c : cases) {
        const QByteArray bytes = package(sheet, c.part);
        const Reading slow = readWith(bytes, false);
        const Reading fast = readWith(bytes, true);
        QCOMPARE(fast.code, 0);
        QCOMPARE(fast.facts, slow.facts);
        for (int i = 0; i < c.texts.size(); ++i) {
            // A null text marks an item that is not checked against a fixed result, here the empty
            // t. The empty text of the cut item is not null and is checked; an E1 that is missing
            // and one that is empty both satisfy it.
            if (c.texts[i].isNull())
                continue;
            const QString cell = QStringLiteral("value %1").arg(QChar('A' + i));
            const QStringList found = fast.facts.filter(cell + QLatin1Char('1'));
            // A fact ends with the value in square brackets. Everything after the first opening
            // bracket is taken and the closing one cut off, so blanks at either end of the text
            // survive the comparison.
            QCOMPARE(found.isEmpty() ? QString() : found.first().section(QLatin1Char('['), 1).chopped(1),
                     c.texts[i]);
        }
        // Checked in both directions: the cut part must log exactly this line, and the two
        // complete parts must not. The result code is 0 in all three cases.
        QCOMPARE(fast.facts.contains(QStringLiteral("1 Shared Strings: file not found")), c.logged);
    }
}

// The items of a shared-strings part, from the byte scanner and from the XML
// reader: the same list wherever the scanner does not give up.
void TestXlsxRowScan::sharedStringItemsBothWays_data()
{
    QTest::addColumn<QByteArray>("items");
    QTest::addColumn<bool>("scanned");
    // clang-format off
    QTest::newRow("plain and preserved") << QByteArray("<si><t>a</t></si><si><t xml:space=\"preserve\"> b </t></si>\n<si><t>c_x0044_e</t></si>") << true;
    QTest::newRow("runs with properties") << QByteArray("<si><r><rPr><b/><sz val=\"11\"/><rFont val=\"Calibri\"/></rPr><t>ri</t></r><r><t xml:space=\"preserve\">ch </t></r><r/></si>") << true;
    // Text straight in the item and text in runs are joined in the order they stand, so the
    // scanner must not settle on one of the two forms.
    QTest::newRow("text beside runs") << QByteArray("<si><t>a</t><r><t>b</t></r><t>c</t></si>") << true;
    QTest::newRow("empty items") << QByteArray("<si/><si><t/></si><si><r><t/></r></si><si></si>") << true;
    QTest::newRow("references and CDATA") << QByteArray("<si><t>&lt;&#x41;&#233;<![CDATA[&]]></t></si><si><t>\xE2\x82\xAC</t></si>") << true;
    // From here on the scanner has to give up and return false, and the rest is the XML reader's
    // task. Only that refusal is checked for these cases.
    QTest::newRow("second t of a run") << QByteArray("<si><r><t>a</t><t>b</t></r></si>") << false;
    QTest::newRow("phonetic run") << QByteArray("<si><t>a</t><rPh sb=\"0\" eb=\"1\"><t>ph</t></rPh><phoneticPr fontId=\"1\"/></si>") << false;
    QTest::newRow("comment") << QByteArray("<si><t>a</t></si><!-- c --><si><t>b</t></si>") << false;
    QTest::newRow("broken off") << QByteArray("<si><t>a</t></si><si><t>b") << false;
    QTest::newRow("other root child") << QByteArray("<si><t>a</t></si><extLst/><si><t>b</t></si>") << false;
    // clang-format on
}

void TestXlsxRowScan::sharedStringItemsBothWays()
{
    QFETCH(QByteArray, items);
    QFETCH(bool, scanned);
    // The count says nine although no case has more than four items, so neither reader may take it
    // as the true number.
    QByteArray part = QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<sst xmlns=\"") + kMainNs +
                      "\" count=\"9\">" + items;
    // The case that breaks off is known by its ending and gets no closing root tag. Another case
    // that happened to end in the same text would be left open as well.
    if (!items.endsWith("<t>b"))
        part += "</sst>\n";
    KS::CWorkbook book(QStringLiteral("en-US"));
    KS::CXLSXReader reader(&book);
    // The XML side delivers its items into the reader's sharedStrings list, while the scanner
    // fills a vector of its own.
    KS::CSAXSharedStringReader xml(&reader);
    xml.parse(part);
    std::vector<QString> fromScanner;
    QCOMPARE(KS::scanSharedStrings(part, fromScanner), scanned);
    if (scanned) {
        QCOMPARE(fromScanner, reader.sharedStrings);
        // Keeps two empty lists from passing as equal.
        QVERIFY(!fromScanner.empty());
    }
}

// Qt Test supplies main(). The class is declared in this source file and not in a header, so the
// moc output has to be included after it.
QTEST_MAIN(TestXlsxRowScan)
#include "tst_xlsx_row_scan.moc"
