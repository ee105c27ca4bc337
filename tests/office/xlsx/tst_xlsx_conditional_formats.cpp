// Conditional formats through the XLSX reader and writer: the main part and
// the x14 extension list, differential formats, and peers reading our files.
#include "core/localization/localization.h"
#include "core/number/units.h"
#include "office/office.h"
#include "office/xlsx/xlsx_reader.h"
#include "office/xlsx/xlsx_writer.h"
#include "sheet/condfmt/mfc_color_scale.h"
#include "sheet/condfmt/mfc_icon_set.h"
#include "sheet/style/cell_render_style.h"
#include "sheet/style/cell_style.h"
#include "xlsx_test_package.h"

#include "support/python_peer.h"
#include <QBuffer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <QtTest>

using namespace KSTest;

namespace {

// The one differential format, found by its index: the cellIs rule in kMainBlocks has dxfId 0 and
// so gets red text on yellow. In a differential format a solid fill takes its colour from bgColor.
const QByteArray kDxfs = "<dxfs count=\"1\"><dxf><font><color rgb=\"FFFF0000\"/></font>"
                         "<fill><patternFill><bgColor rgb=\"FFFFFF00\"/></patternFill></fill></dxf></dxfs>";

// Five rows whose values the expected results depend on: A holds 1 to 5, B holds r - 3, that is -2
// to 2, and C holds 10 to 50. Columns D and E stay empty although rules refer to D1 and E1.
QByteArray numbers()
{
    QByteArray rows;
    for (int r = 1; r <= 5; ++r) {
        const QByteArray n = QByteArray::number(r);
        rows += "<row r=\"" + n + "\"><c r=\"A" + n + "\"><v>" + n + "</v></c><c r=\"B" + n + "\"><v>" +
                QByteArray::number(r - 3) + "</v></c><c r=\"C" + n + "\"><v>" + QByteArray::number(r * 10) +
                "</v></c></row>";
    }
    return rows;
}

// The blocks cover separate cases. In A1:A5 the file order differs from the priorities, and the
// data bar names its extension entry by the id {A}. The second block has two ranges, one written
// with absolute references, and a data bar without an id. The last holds a rule type the reader
// does not support.
const QByteArray kMainBlocks =
    "<conditionalFormatting sqref=\"A1:A5\">"
    "<cfRule type=\"cellIs\" dxfId=\"0\" priority=\"2\" "
    "operator=\"greaterThan\"><formula>3</formula></cfRule>"
    "<cfRule type=\"dataBar\" priority=\"1\"><dataBar><cfvo type=\"min\"/><cfvo type=\"max\"/>"
    "<color rgb=\"FF638EC6\"/></dataBar><extLst><ext uri=\"{B025F937-C7B1-47D3-B67F-A62EFF666E3E}\" "
    "xmlns:x14=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/main\"><x14:id>{A}</x14:id></ext>"
    "</extLst></cfRule></conditionalFormatting>"
    "<conditionalFormatting sqref=\"B1:B5 $E$1\"><cfRule type=\"iconSet\" priority=\"3\"><iconSet "
    "iconSet=\"3Arrows\">"
    "<cfvo type=\"percent\" val=\"0\"/><cfvo type=\"percent\" val=\"33\"/><cfvo type=\"percent\" val=\"67\"/>"
    "</iconSet></cfRule><cfRule type=\"dataBar\" priority=\"5\"><dataBar><cfvo type=\"min\"/><cfvo "
    "type=\"max\"/>"
    "<color rgb=\"FF00FF00\"/></dataBar></cfRule></conditionalFormatting>"
    "<conditionalFormatting sqref=\"D1\"><cfRule type=\"top10\" priority=\"9\" "
    "rank=\"1\"/></conditionalFormatting>";

// The entry {A} has no priority because it only adds to the data bar of the main part with the
// same id. The entry {C} has no counterpart there, so it carries its own priority and range. Its
// second limit is a formula, $A$2*10, which is 20 with A2 = 2, giving the limits 0, 20 and 40.
const QByteArray kExtension =
    "<extLst><ext uri=\"{78C0D931-6437-407d-A8EE-F0AAD7539E65}\" "
    "xmlns:x14=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/main\"><x14:conditionalFormattings>"
    "<x14:conditionalFormatting xmlns:xm=\"http://schemas.microsoft.com/office/excel/2006/main\">"
    "<x14:cfRule type=\"dataBar\" id=\"{A}\"><x14:dataBar minLength=\"0\" maxLength=\"100\" "
    "axisPosition=\"middle\" "
    "border=\"1\"><x14:cfvo type=\"autoMin\"/><x14:cfvo type=\"autoMax\"/><x14:borderColor rgb=\"FF000000\"/>"
    "<x14:negativeFillColor rgb=\"FFFF0000\"/><x14:axisColor rgb=\"FF0000FF\"/></x14:dataBar></x14:cfRule>"
    "<xm:sqref>A1:A5</xm:sqref></x14:conditionalFormatting>"
    "<x14:conditionalFormatting xmlns:xm=\"http://schemas.microsoft.com/office/excel/2006/main\">"
    "<x14:cfRule type=\"iconSet\" priority=\"4\" id=\"{C}\"><x14:iconSet custom=\"1\">"
    "<x14:cfvo type=\"num\"><xm:f>0</xm:f></x14:cfvo><x14:cfvo type=\"num\"><xm:f>$A$2*10</xm:f></x14:cfvo>"
    "<x14:cfvo type=\"num\"><xm:f>40</xm:f></x14:cfvo><x14:cfIcon iconSet=\"3Flags\" iconId=\"0\"/>"
    "<x14:cfIcon iconSet=\"NoIcons\" iconId=\"0\"/><x14:cfIcon iconSet=\"5Boxes\" iconId=\"4\"/>"
    "</x14:iconSet></x14:cfRule><xm:sqref>C1:C5</xm:sqref></x14:conditionalFormatting>"
    "</x14:conditionalFormattings></ext></extLst>";

// Builds the smallest package the tests need, shared by reading() and writing(). The styles part
// has to be there for dxfId 0 to resolve, and the extension list follows the main blocks because
// the worksheet schema puts it last.
PackageBuilder conditionalPackage()
{
    PackageBuilder package;
    package.add(QStringLiteral("xl/worksheets/sheet1.xml"),
                sheetXml(numbers(), QByteArray(), kMainBlocks + kExtension));
    package.add(QStringLiteral("xl/workbook.xml"), workbookXml({QStringLiteral("Sheet1")}));
    package.add(QStringLiteral("xl/_rels/workbook.xml.rels"), workbookRels(1));
    package.add(QStringLiteral("xl/styles.xml"), stylesXml(QByteArray(), kDxfs));
    return package;
}

// "sqref: type priority, ..." per block.
QStringList blockFacts(KS::CSheet* sheet)
{
    // Blocks and rules are listed in the order they are held and not by priority, so a reader that
    // sorted them would show up: A1:A5 gives "classic 2, dataBar 1".
    QStringList facts;
    const KS::CSheetConditionalFormats& formats = sheet->conditionalFormats();
    for (int b = 0; b < formats.blockCount(); ++b) {
        const KS::CConditionalFormattingBlock* block = formats.blockAt(b);
        QStringList rules;
        for (int r = 0; r < block->ruleCount(); ++r) {
            // The names are looked up by the number kind() returns, so the order here has to
            // follow that enumeration, and a new kind needs an entry.
            static const char* const kinds[] = {"classic", "colorScale", "dataBar", "iconSet"};
            rules << QStringLiteral("%1 %2")
                         .arg(QLatin1String(kinds[block->ruleAt(r)->kind()]))
                         .arg(block->ruleAt(r)->priority);
        }
        // The ranges are printed without dollar signs, so "B1:B5 $E$1" in the file becomes "B1:B5
        // E1".
        facts << block->ranges().sqrefText(QLatin1Char(' '), false) + ": " + rules.join(QStringLiteral(", "));
    }
    return facts;
}

// Renders one cell and puts the outcome of its rules into a line. The bar and the icon are read
// only when their flag is set in the record, so a cell without them gives just its text colour, or
// "auto" when no valid colour is set.
QString render(KS::CSheet* sheet, const char* a1)
{
    KS::CellRenderStyle record;
    cellOf(sheet, a1).renderText(record);
    QString out = record.style->textColor.isValid() ? record.style->textColor.name() : QStringLiteral("auto");
    if (record.flags & KS::CellRenderStyle::HasDataBar)
        out += QStringLiteral(" bar %1/%2 flags %3")
                   .arg(record.dataBar.axisPosition)
                   .arg(record.dataBar.barEnd)
                   .arg(record.dataBar.flags);
    if (record.flags & KS::CellRenderStyle::HasIcon)
        out += QStringLiteral(" icon %1/%2").arg(record.iconSet).arg(record.iconIndex);
    return out;
}

// The elements of one part whose names match, with their attributes, in order.
QStringList elements(const QByteArray& xml, const QString& pattern)
{
    // The pattern is one or more names joined by "|". Each must follow "<" directly and end at a
    // space, a slash or ">", so closing tags are left out, "cfRule" does not match "<x14:cfRule",
    // and "x14:conditionalFormatting" does not match the plural element around it. Attribute
    // values must not contain ">", which would end the match early.
    QStringList out;
    const QRegularExpression re(QStringLiteral("<(%1)( [^>]*)?/?>").arg(pattern));
    auto it = re.globalMatch(QString::fromUtf8(xml));
    while (it.hasNext())
        out << it.next().captured(0);
    return out;
}

QString fixture(const QString& name)
{
    return QStringLiteral(KS_FIXTURES_DIR "/condfmt/") + name;
}

// Font and fill colours, then the bar and the icon.
QString look(KS::CSheet* sheet, const char* a1)
{
    // Differs from render() in adding the cell's fill and the bar's colour. It also prints bar
    // positions with two decimals, since the fixtures give positions such as 31.62.
    KS::CellRenderStyle record;
    cellOf(sheet, a1).renderText(record);
    QString out = record.style->textColor.isValid() ? record.style->textColor.name() : QStringLiteral("auto");
    out += QLatin1Char(' ') +
           (record.style->fillColor.isValid() ? record.style->fillColor.name() : QStringLiteral("nofill"));
    if (record.flags & KS::CellRenderStyle::HasDataBar)
        out += QStringLiteral(" bar %1/%2 flags %3 %4")
                   .arg(record.dataBar.axisPosition, 0, 'f', 2)
                   .arg(record.dataBar.barEnd, 0, 'f', 2)
                   .arg(record.dataBar.flags)
                   .arg(QColor::fromRgba(record.dataBar.fillColor).name());
    if (record.flags & KS::CellRenderStyle::HasIcon)
        out += QStringLiteral(" icon %1/%2").arg(record.iconSet).arg(record.iconIndex);
    return out;
}

} // namespace

// reading() and writing() use the package built in memory, whose rules cover the odd cases;
// fixtures() uses files from openpyxl and LibreOffice. The tests compare on two levels:
// blockFacts() for the rules as held, and render() or look() for what those rules do to a cell.
class TestXlsxConditionalFormats : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the other slots. A fixed resolution and language keep the
    // results independent of the machine; reading(), for one, compares an English log line word
    // for word.
    void initTestCase()
    {
        KS::setLogicalDpiOverride(96);
        QVERIFY(KS::CLocalization::instance().setLanguageExact("en"));
        KS::installOfficeServices();
    }

    void reading()
    {
        LoggingWorkbook book;
        QCOMPARE(readPackage(conditionalPackage(), book), 0);
        KS::CSheet* sheet = book.sheet(0);
        // The top10 block is dropped with a warning; the data bar's extension merges into its rule.
        QCOMPARE(book.lines.filter("invalid conditionnal").join("\n"),
                 QStringList({"1 sheet \"Sheet1\" => invalid conditionnal format: "
                              "Conditional format rule of type top10 not supported"})
                     .join("\n"));
        // D1 is missing because its only rule was dropped. C1:C5 exists only in the extension list
        // and comes after the blocks of the main part.
        QCOMPARE(blockFacts(sheet), QStringList({"A1:A5: classic 2, dataBar 1",
                                                 "B1:B5 E1: iconSet 3, dataBar 5", "C1:C5: iconSet 4"}));
        // clang-format off
        QCOMPARE(render(sheet, "A1"), QStringLiteral("auto bar 50/60 flags 30"));
        // A4 passes the test 4 > 3 and takes the red text. Its bar starts from the axis in the
        // middle, at 50, and the expected ends fit a scale from 0 to 5 over the remaining 50: A1
        // ends at 50 + 1/5 * 50 = 60 and A4 at 50 + 4/5 * 50 = 90.
        QCOMPARE(render(sheet, "A4"), QStringLiteral("#ff0000 bar 50/90 flags 30"));
        // This bar has no extension, so it runs between the format's default lengths of 10 and 90
        // percent: the lowest value, -2, ends at 10 and the highest, 2, at 90. The icon index
        // counts down from the highest band, so B1 shows icon 2 and B5 icon 0.
        QCOMPARE(render(sheet, "B1"), QStringLiteral("auto bar 0/10 flags 16 icon 0/2"));
        QCOMPARE(render(sheet, "B5"), QStringLiteral("auto bar 0/90 flags 18 icon 0/0"));
        // C1 = 10 lies between the limits 0 and 20 and takes the first custom icon. The file
        // counts icons from the lowest and the record from the highest, so iconId 0 of three flags
        // becomes index 2.
        QCOMPARE(render(sheet, "C1"), QStringLiteral("auto icon 2/2"));
        // 30 falls between 20 and 40, where the rule asks for NoIcons; the record shows this as
        // 3/3 with the icon flag still set.
        QCOMPARE(render(sheet, "C3"), QStringLiteral("auto icon 3/3"));
        // 50 is above 40 and takes the third icon: iconId 4 of five boxes becomes index 0.
        QCOMPARE(render(sheet, "C5"), QStringLiteral("auto icon 19/0"));
        // clang-format on
    }

    // Each entry of "looks" starts with the cell address, which fixtures() uses to find the cell,
    // followed by the text look() should return for it.
    void fixtures_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("blocks");
        QTest::addColumn<QStringList>("looks");
        // clang-format off
        QTest::newRow("openpyxl") << "openpyxl.xlsx"
            << QStringList({"A1:A10: classic 1, classic 2", "B1:B10: classic 3", "C1:C10: colorScale 4", "D1:D10: dataBar 5", "E1:E10: iconSet 6"})
            << QStringList({"A1 #000000 #ffff00", "A3 #ff0000 nofill", "B3 #0000ff nofill", "B1 #000000 nofill",
                            "C2 #000000 #f8696b", "C4 #000000 #fb9f75", "C9 #000000 #63be7b",
                            "D1 #000000 nofill bar 0.00/31.62 flags 18 #638ec6", "D2 #000000 nofill bar 0.00/10.00 flags 16 #638ec6",
                            "E5 #000000 nofill icon 0/0", "E6 #000000 nofill icon 0/1", "E1 #000000 nofill icon 0/2"});
        // The rules match those of the openpyxl file, with each priority one higher, but the bars
        // here have an axis. Their positions fit a scale from -7 to 30 drawn between 10 and 90:
        // zero lies at 10 + 80 * 7/37 = 25.14, and a value of 3 ends at 10 + 80 * 10/37 = 31.62.
        // The negative bar in D2 has its own colour.
        QTest::newRow("LibreOffice") << "libreoffice.xlsx"
            << QStringList({"A1:A10: classic 2, classic 3", "B1:B10: classic 4", "C1:C10: colorScale 5", "D1:D10: dataBar 6", "E1:E10: iconSet 7"})
            << QStringList({"A1 #000000 #ffff00", "A3 #ff0000 nofill", "B3 #0000ff nofill", "B1 #000000 nofill",
                            "C2 #000000 #f8696b", "C4 #000000 #fb9f75", "C9 #000000 #63be7b",
                            "D1 #000000 nofill bar 25.14/31.62 flags 26 #638ec6", "D2 #000000 nofill bar 25.14/10.00 flags 24 #ff0000",
                            "E5 #000000 nofill icon 0/0", "E6 #000000 nofill icon 0/1", "E1 #000000 nofill icon 0/2"});
        // clang-format on
    }

    void fixtures()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, blocks);
        QFETCH(QStringList, looks);
        LoggingWorkbook book;
        QCOMPARE(book.load(fixture(file)), 0);
        QCOMPARE(book.lines.filter("Invalid conditional").join('|'), QString());
        KS::CSheet* sheet = book.sheet(0);
        QCOMPARE(blockFacts(sheet), blocks);
        // The address is put back in front of each result, so both lists have the same form and a
        // mismatch names its cell.
        QStringList got;
        for (const QString& entry : looks) {
            // Kept in a variable because look() is handed a pointer into these bytes.
            const QByteArray a1 = entry.section(' ', 0, 0).toLatin1();
            got << QString::fromLatin1(a1) + ' ' + look(sheet, a1.constData());
        }
        QCOMPARE(got, looks);
        // LibreOffice cached PERCENTILE, MIN and MAX over the same cells in H1:H5.
        const KS::Cell at = cellOf(sheet, "C1");
        // The static casts here and below are unchecked. They hold because the comparison of
        // blockFacts() above has already shown that block 2 starts with a colour scale and block 4
        // with an icon set.
        const auto* scale =
            static_cast<const KS::CMFCRuleColorScale*>(sheet->conditionalFormats().blockAt(2)->ruleAt(0));
        const auto* icons =
            static_cast<const KS::CMFCRuleIconSet*>(sheet->conditionalFormats().blockAt(4)->ruleAt(0));
        // Ordered like H1:H5: the scale's middle, lowest and highest points, then the icon set's
        // second and third limits. The first icon limit is left out.
        const QList<double> ours = {
            scale->objects[1]->thresholdValue(at), scale->objects[0]->thresholdValue(at),
            scale->objects[2]->thresholdValue(at), icons->thresholds[1]->thresholdValue(at),
            icons->thresholds[2]->thresholdValue(at)};
        // With values from -7 to 30, the icon limits at 33 and 67 percent are -7 + 0.33 * 37 =
        // 5.21 and -7 + 0.67 * 37 = 17.79.
        const QList<double> expected = {10, -7, 30, 5.21, 17.79};
        // Compared one at a time because QCOMPARE allows for rounding between two doubles, while
        // comparing the lists as a whole would need exact equality.
        for (int i = 0; i < 5; ++i)
            QCOMPARE(ours[i], expected[i]);
        if (file == QLatin1String("libreoffice.xlsx")) {
            // The values LibreOffice stored, not ours recalculated.
            const QString part = QString::fromUtf8(
                zipEntries(fixture(file)).value(QStringLiteral("xl/worksheets/sheet1.xml")));
            for (int row = 1; row <= 5; ++row) {
                // The quote straight after the row number keeps H1 from matching H10. The lazy
                // match skips a formula that stands before the cached value.
                const QRegularExpression cached(
                    QStringLiteral("<c r=\"H%1\"[^>]*>.*?<v>([^<]*)</v>").arg(row));
                const QRegularExpressionMatch m = cached.match(part);
                QVERIFY(m.hasMatch());
                QCOMPARE(ours[row - 1], m.captured(1).toDouble());
            }
        }
    }

    // Saves the package's rules, checks the XML of the parts as text, then loads the file again
    // and hands it to openpyxl. The text checks are needed because a slip made alike by our writer
    // and reader would pass the reload.
    void writing()
    {
        QTemporaryDir dir;
        LoggingWorkbook book;
        QCOMPARE(readPackage(conditionalPackage(), book), 0);
        const QString path = dir.filePath(QStringLiteral("cf.xlsx"));
        QCOMPARE(book.save(path), 0);
        const QMap<QString, QByteArray> entries = zipEntries(path);
        // The tags below show what a save changes: the dropped top10 rule does not return, $E$1 is
        // written as E1, and the extension's icon rule loses its id {C}. Rules keep the order they
        // were read in, and the data bar keeps {A}, which ties its two halves together.
        const QByteArray sheet = entries.value(QStringLiteral("xl/worksheets/sheet1.xml"));
        const QByteArray styles = entries.value(QStringLiteral("xl/styles.xml"));
        QVERIFY(styles.contains("<dxfs count=\"1\"><dxf>"));
        // clang-format off
        QCOMPARE(elements(sheet, QStringLiteral("conditionalFormatting|cfRule|x14:conditionalFormatting|x14:cfRule|x14:dataBar|x14:iconSet|x14:cfIcon")), QStringList({
            "<conditionalFormatting sqref=\"A1:A5\">",
            "<cfRule dxfId=\"0\" priority=\"2\" type=\"cellIs\" operator=\"greaterThan\">",
            "<cfRule type=\"dataBar\" priority=\"1\">",
            "<conditionalFormatting sqref=\"B1:B5 E1\">",
            "<cfRule type=\"iconSet\" priority=\"3\">",
            "<cfRule type=\"dataBar\" priority=\"5\">",
            "<x14:conditionalFormatting xmlns:xm=\"http://schemas.microsoft.com/office/excel/2006/main\">",
            "<x14:cfRule type=\"dataBar\" id=\"{A}\">",
            "<x14:dataBar minLength=\"0\" maxLength=\"100\" axisPosition=\"middle\" border=\"1\">",
            "<x14:conditionalFormatting xmlns:xm=\"http://schemas.microsoft.com/office/excel/2006/main\">",
            "<x14:cfRule type=\"iconSet\" priority=\"4\">",
            "<x14:iconSet custom=\"1\">",
            "<x14:cfIcon iconSet=\"3Flags\" iconId=\"0\"/>",
            "<x14:cfIcon iconSet=\"NoIcons\" iconId=\"0\"/>",
            "<x14:cfIcon iconSet=\"5Boxes\" iconId=\"4\"/>",
        }));
        // clang-format on
        QVERIFY(sheet.contains("<x14:id>{A}</x14:id>"));
        // The limit has to be saved as its formula and not as the 20 it currently gives.
        QVERIFY(sheet.contains("<xm:f>$A$2*10</xm:f>"));
        // A count of one shows that each extension block is written once, with the range it
        // applies to.
        QCOMPARE(sheet.count("<xm:sqref>A1:A5</xm:sqref>"), 1);
        QCOMPARE(sheet.count("<xm:sqref>C1:C5</xm:sqref>"), 1);
        // The id-less data bar of B1:B5 stays out of the extension list.
        QVERIFY(!sheet.contains("<xm:sqref>B1:B5 E1</xm:sqref>"));
        // The worksheet schema fixes the order: cell data, then conditional formats, then the
        // extension list. An absent element on the left side gives -1 and fails here too.
        QVERIFY(sheet.indexOf("<conditionalFormatting") > sheet.indexOf("</sheetData>"));
        QVERIFY(sheet.indexOf("<x14:conditionalFormattings>") >
                sheet.lastIndexOf("</conditionalFormatting>"));

        LoggingWorkbook again;
        QCOMPARE(again.load(path), 0);
        QCOMPARE(again.lines.filter("Invalid conditional").join("|"), QString());
        QCOMPARE(blockFacts(again.sheet(0)),
                 QStringList(
                     {"A1:A5: classic 2, dataBar 1", "B1:B5 E1: iconSet 3, dataBar 5", "C1:C5: iconSet 4"}));
        // One cell for each route through the file: A4 needs the differential format and the
        // merged data bar, C3 the formula limit and the NoIcons entry from the extension list.
        QCOMPARE(render(again.sheet(0), "A4"), QStringLiteral("#ff0000 bar 50/90 flags 30"));
        QCOMPARE(render(again.sheet(0), "C3"), QStringLiteral("auto icon 3/3"));

        // The peer's output is compared whole, so an extra or missing rule fails. It gives sheet,
        // range, type and priority for each rule; the icon rule of C1:C5 must not appear, as it
        // lives in the extension list.
        const KSTest::PythonRun python =
            KSTest::runPython({QStringLiteral(KS_SOURCE_DIR "/condfmt_peer_check.py"), path});
        KS_VERIFY_PYTHON(python);
        // openpyxl reads the main part only.
        QCOMPARE(python.out.trimmed(), QStringList({"Sheet1 A1:A5 cellIs 2", "Sheet1 A1:A5 dataBar 1",
                                                    "Sheet1 B1:B5 E1 dataBar 5", "Sheet1 B1:B5 E1 iconSet 3"})
                                           .join(QLatin1Char('\n')));
    }
};

QTEST_MAIN(TestXlsxConditionalFormats)
#include "tst_xlsx_conditional_formats.moc"
