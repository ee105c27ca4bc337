// The workbook, styles, tables and sheet parts against their grammar: defined
// names, fonts and cell styles, differential styles, comments, views, headers,
// cells, merges, protection, and the range checks on indexes read from files.
#include "qst/qst_test_document.h"

#include "core/number/units.h"
#include "qst/package/qst_part_readers.h"
#include "qst/package/qst_sheet_reader.h"
#include "qst/qst_sheet.h"
#include "sheet/condfmt/mfc_rule.h"
#include "sheet/condfmt/sheet_conditional_formats.h"
#include "sheet/io/cell_comment.h"
#include "sheet/numfmt/number_format.h"
#include "sheet/rules/conditional_formula.h"
#include "sheet/rules/conditioning.h"
#include "sheet/rules/hyperlink.h"
#include "sheet/rules/validation_constraint.h"
#include "sheet/workbook/data_source.h"
#include "sheet/workbook/workbook.h"

#include <QtTest>

using KSTest::QstPackage;
using namespace KS;

namespace {
// Most tests load one sheet and look at it through this helper. Sheets are counted from 0, while
// cell(column, row) counts both from 1, so cell(3, 2) is C2. The sheet belongs to the workbook
// inside doc, so the pointer must not be used after doc is gone.
CSheet* sheet0(const LoggedQst& doc)
{
    return doc.qst.workbook()->sheet(0);
}

// A sheet part whose only row holds one cell element.
QString oneCell(const QString& cell, int row = 2)
{
    // The row number is filled in first and the cell markup last, so a percent sign with a digit
    // inside the markup is not taken for a place marker.
    return QStringLiteral("<rows><r r=\"%1\">%2</r></rows>").arg(row).arg(cell);
}
} // namespace

// Qt Test runs each private slot as one test, apart from initTestCase and the slots ending in
// _data, which supply rows to the slot of the same name. A test builds a small package in memory,
// loads it, expects 0 and then compares the model and the log. Bad entries are expected to be
// skipped with a log line while the load still returns 0. A failing QCOMPARE or QVERIFY leaves the
// slot at once, so size and null checks must stand before the lines that index or dereference.
class TestQstPartReaders : public QObject
{
    Q_OBJECT

private slots:
    // Screen lengths at 96 DPI, so package pixels at 96 ppi stay as they are.
    void initTestCase() { setLogicalDpiOverride(96); }

    // Names are resolved while the part is read, so order in the file matters: 'Early' points to a
    // sheet that is listed later and is dropped, while 'Total' uses the same sheet after the list
    // and is kept.
    void definedNames()
    {
        LoggedQst doc;
        QstPackage package;
        package.part("workbook.xml",
                     QstPackage::document("workbook",
                                          "<definedNames><n name=\"Early\">Data!$A$1</n></definedNames>"
                                          "<sheets><s name=\"Data\"/><s name=\"Data\"/></sheets>"
                                          "<definedNames><n name=\"Total\">Data!$B$2</n>"
                                          "<n name=\"Gone\">Missing!$A$1</n>"
                                          "<n name=\"Local\" localSheetId=\"1\">Data!$C$3</n>"
                                          "<n name=\"Far\" localSheetId=\"2\">Data!$C$3</n>"
                                          "<n name=\"Secret\" hidden=\"1\">Data!$A$1</n></definedNames>"));
        package.sheet(1, QString());
        QCOMPARE(doc.load(package), 0);
        CQstWorkbook* wb = doc.qst.workbook();
        QCOMPARE(doc.sheetNames(), (QStringList{"Data", "Data"})); // no check of doubles here
        // The file says 'Total', so finding 'total' also shows that the lookup ignores case.
        QVERIFY(wb->names().find("total"));
        QVERIFY(!wb->names().find("Early"));
        QVERIFY(!wb->names().find("Gone"));
        // localSheetId counts sheets from 0: 1 is the second of the two sheets and holds the name
        // in its own list, and 2 is already out of range, which is why 'Far' is refused.
        QVERIFY(wb->sheetNames(wb->sheet(1)).find("Local"));
        QVERIFY(doc.logHas("WARN Skipped defined name 'Early': Data!$A$1 missing sheet Data"));
        QVERIFY(doc.logHas("WARN Skipped defined name 'Gone': Missing!$A$1 missing sheet Missing"));
        QVERIFY(doc.logHas("WARN Skipped invalid defined name 'Far': Data!$C$3, localId out of range"));
        // The reference of 'Secret' would resolve, since the sheet is known by then; hidden="1" is
        // what makes the entry invalid.
        QVERIFY(doc.logHas("WARN Skipped invalid defined name 'Secret': Data!$A$1"));
    }

    // Styles and fonts are numbered from 0 in file order. Row 2 names style 0 in A2, the full
    // style 3 in B2 and style 9 in C2, which does not exist as the list ends at 4.
    void cellStyles()
    {
        LoggedQst doc;
        QCOMPARE(
            doc.load(
                QstPackage()
                    .styles(
                        "<fonts><f name=\"Arial\" sz=\"9\"/><f name=\"Verdana\" sz=\"12\" b=\"1\" i=\"1\" "
                        "color=\"0000ff\" rot=\"45\"/></fonts>"
                        "<styles><s fontIdx=\"0\" Halign=\"2\"/><s/><s fontIdx=\"0\" Halign=\"2\"/>"
                        "<s fontIdx=\"1\" brush=\"3\" fgColor=\"00ff00\" bkColor=\"zz\" "
                        "bLeft=\"2,ff0000\" bTop=\"5,nothex\" bBottom=\"1,1fffffff\" wb=\"1\"/>"
                        "<s fontIdx=\"7\"/></styles>")
                    .sheet(0, oneCell("<c c=\"1\" s=\"0\"/><c c=\"2\" s=\"3\"/><c c=\"3\" s=\"9\"/>"))),
            0);
        CSheet* sheet = sheet0(doc);
        const CellStyle& defaults = doc.qst.workbook()->styleCache().defaultStyle;
        // The first style becomes the default style and is stored as null.
        QCOMPARE(defaults.font.family(), QStringLiteral("Arial"));
        QCOMPARE(defaults.font.pointSizeF(), 12.0); // sz 9 x 4/3
        QCOMPARE(int(defaults.horizontalAlignment), 2);
        // The file gives no vertical alignment for style 0, so this 2 is the reader's own default,
        // unlike the horizontal 2 above, which comes from Halign.
        QCOMPARE(int(defaults.verticalAlignment), 2);
        QVERIFY(!sheet->cell(1, 2).styleEntry());

        // B2 differs from the default style, so it must have an entry of its own; the null check
        // guards the reads that follow.
        const CellStyle* s = sheet->cell(2, 2).styleEntry();
        QVERIFY(s);
        QCOMPARE(s->font.family(), QStringLiteral("Verdana"));
        QVERIFY(s->font.bold() && s->font.italic());
        // The text is "0000ff". Its low byte ff is red, the reverse of the usual web order, so a
        // reader that took it as RRGGBB would give blue here.
        QCOMPARE(s->textColor, QColor(0xff, 0, 0)); // red in the low byte
        QCOMPARE(s->textRotation, 45);
        QCOMPARE(int(s->pattern), 3);
        QCOMPARE(s->patternColor, QColor(0, 0xff, 0));
        QCOMPARE(s->fillColor, QColor(0, 0, 0)); // not hexadecimal: opaque black
        // A border is written as line style, comma, colour: "2,ff0000" gives style 2 and, with red
        // in the low byte, blue.
        QCOMPARE(int(s->borders.left.lineStyle), 2);
        QVERIFY(s->borders.left.hasColor);
        QCOMPARE(QColor::fromRgba(s->borders.left.rgb), QColor(0, 0, 0xff));
        // A bad colour costs the border only its colour; the line style 5 before the comma is
        // still kept.
        QCOMPARE(int(s->borders.top.lineStyle), 5);
        QVERIFY(!s->borders.top.hasColor); // not hexadecimal in a border: no colour
        // "1fffffff" is valid hexadecimal but longer than six digits, and it too leaves the border
        // without a colour.
        QVERIFY(!s->borders.bottom.hasColor);
        QCOMPARE(int(s->wrapText), 1);

        // A style number past the end leaves the cell without an entry, just like a cell in the
        // default style, so only the log line tells the two apart.
        QVERIFY(!sheet->cell(3, 2).styleEntry());
        QVERIFY(doc.logHas("WARN styles.xml: style 4 names no font 7"));
        QVERIFY(doc.logHas("WARN sheets/sheet0.xml: cell C2 names no style 9"));
    }

    // This test drives CQstReader directly because it checks the reader's own differentialStyles
    // list. The mask tells which properties a style sets, so that those left out can be told from
    // those set to a plain value.
    void differentialStyles()
    {
        KS::CQst qst;
        KS::CQstReader reader(&qst);
        QString error;
        // The reader takes the raw package bytes and reports through the return value and the
        // error text; 0 means the load succeeded.
        QCOMPARE(
            reader.load(QstPackage()
                            .styles("<dstyles><d fs=\"4\"/><d fs=\"0\"/><d fc=\"ff\" fs=\"3\" brush=\"0\" "
                                    "fgColor=\"ff00\" bkColor=\"1fffffff\" bRight=\"1,0\"/></dstyles>")
                            .bytes(),
                        error),
            0);
        QCOMPARE(int(reader.differentialStyles.size()), 3);
        const CDifferentialStyle& underline = reader.differentialStyles[0];
        // fs="4" marks the underline and strike pair as set in the mask, and fontFlags then says
        // which of the pair is on: underline alone.
        QCOMPARE(underline.mask, quint32(DxfUnderlineStrike));
        QCOMPARE(underline.fontFlags, quint32(DxfUnderline));
        // fs="0" sets no bit, so the style changes nothing, yet it keeps its place in the list.
        // Dropping it would shift the numbers by which other parts name the styles.
        QCOMPARE(reader.differentialStyles[1].mask, quint32(0));
        const CDifferentialStyle& full = reader.differentialStyles[2];
        // fs="3" brings the bold and italic bit without the underline one. brush="0" still sets
        // the pattern bit, because a pattern of 0 that is written differs from one left out.
        QCOMPARE(full.mask, quint32(DxfFontColor | DxfBoldItalic | DxfPattern | DxfPatternColor |
                                    DxfFillColor | DxfRightBorder));
        QCOMPARE(full.fontColor, QColor(0xff, 0, 0));
        QCOMPARE(full.patternColor, QColor(0, 0xff, 0));
        // The fill bit is in the mask although "1fffffff" gives no usable colour, so code that
        // applies the style has to check isValid() as well as the mask.
        QVERIFY(!full.fillColor.isValid());
        QCOMPARE(int(full.borders.right.lineStyle), 1);
    }

    // Ids 0 to 7 are taken before the part's own list begins, so its first entry gets id 8. The
    // three cells use a built-in id, the unreadable one and a negative one.
    void numberFormats()
    {
        LoggedQst doc;
        QCOMPARE(
            doc.load(
                QstPackage()
                    .styles("<formats><n t=\"99\"/></formats>")
                    .sheet(
                        0,
                        oneCell(
                            "<c c=\"1\" f=\"2\"><v>0.25</v></c><c c=\"2\" f=\"8\"/><c c=\"3\" f=\"-1\"/>"))),
            0);
        CSheet* sheet = sheet0(doc);
        QColor colour;
        // Format 2 is a percentage: 0.25 shows as 25%.
        QCOMPARE(sheet->cell(1, 2).formattedText(colour), QStringLiteral("25%"));
        QVERIFY(!sheet->cell(2, 2).numberFormat()); // the unreadable format keeps id 8, null
        QVERIFY(doc.logHas("WARN styles.xml: number format 8 cannot be read"));
        // Eight ids and not nine: the format that could not be read adds nothing here.
        QCOMPARE(doc.qst.numberFormatIds.size(), 8);
    }

    // A comment's text lives in its own entry, comments/N.rtf, where N is its position in the
    // list. Position 1 has no such entry on purpose, to show that the texts are matched by number
    // and not by the order in which they are found.
    void comments()
    {
        LoggedQst doc;
        QCOMPARE(
            doc.load(
                QstPackage()
                    .tables(
                        "<comments><c r=\"0,0,100,50\"/><c r=\"0,0,100,50\"/><c r=\"0,0,120,40\"/></comments>"
                        "<transpos><t a=\"1\"/></transpos>")
                    .part("comments/0.rtf", "{\\rtf1 first}")
                    .part("comments/2.rtf", "{\\rtf1 third}")
                    .sheet(0, oneCell("<c c=\"1\" ct=\"2\"/><c c=\"2\" ct=\"1\"/><c c=\"3\" ct=\"3\"/>"))),
            0);
        CSheet* sheet = sheet0(doc);
        const CellComment* third = sheet->cell(1, 2).comment();
        const CellComment* second = sheet->cell(2, 2).comment();
        // Both cells get a comment object, even the one whose text entry is absent.
        QVERIFY(third && second);
        QVERIFY(third->html.contains("third"));
        // Comments 0 and 1 have the same rectangle, so this also shows that the text of 0 is not
        // carried over to 1.
        QVERIFY(second->runs.empty() || second->html.indexOf("first") < 0); // no RTF entry: empty text
        QVERIFY(!sheet->cell(3, 2).comment());
        QVERIFY(doc.logHas("WARN sheets/sheet0.xml: cell C2 names no comment 3"));
    }

    // Sheet A sets many attributes and leaves others out, while sheet B covers a zoom out of
    // range, hiding and a forbidden copy. Absent attributes do not share one default: copying is
    // allowed, but printing and resizing are not.
    void view()
    {
        LoggedQst doc;
        QCOMPARE(
            doc.load(
                QstPackage()
                    .sheets({"A", "B"})
                    .sheet(0, "<view zoom=\"25\" headers=\"1\" grid=\"1\" scroll=\"2\" area=\"A1:B2\" "
                              "tabcolor=\"ff\" eit=\"2\" flapCol=\"2\" flapRow=\"-1\"><cols/><rows/></view>"
                              "<merges><m r=\"2,2,3,3\"/></merges>")
                    .sheet(
                        1,
                        "<view zoom=\"500\" hidden=\"1\" AllowCopyToClipBoard=\"0\"><cols/><rows/></view>")),
            0);
        // The view settings checked below are members of CQstSheet and not reached through CSheet,
        // hence the cast.
        auto* a = static_cast<CQstSheet*>(doc.qst.workbook()->sheet(0));
        auto* b = static_cast<CQstSheet*>(doc.qst.workbook()->sheet(1));
        // 25 is accepted as written, while 500 on sheet B falls back to 100 and is not cut to the
        // nearest limit.
        QCOMPARE(a->zoomPercent(), 25);
        QCOMPARE(b->zoomPercent(), 100);
        // Headers and grid lines are set to 1 in the file; zeros and formulas are absent and read
        // as off.
        QVERIFY(a->showHeaders && a->showGridLines && !a->showZeros && !a->showFormulas);
        QCOMPARE(int(a->scrollBars), 2);
        QCOMPARE(a->tabColor, QColor(0xff, 0, 0));
        QCOMPARE(int(a->hideKind), 2);
        // The merge covers columns 2 and 3 and so crosses the edge of the two frozen columns; the
        // count still stays 2.
        QCOMPARE(a->frozenColumnCount(), 2);
        // flapRow="-1" counts as no frozen rows.
        QCOMPARE(a->frozenRowCount(), 0);
        QVERIFY(!a->printable); // absent: not printable
        QVERIFY(a->allowCopyToClipboard && !b->allowCopyToClipboard);
        QVERIFY(!a->allowResizeColumns && !a->allowResizeRows);
        QVERIFY(b->isHidden() && !a->isHidden());
        QCOMPARE(a->printArea().text(), QStringLiteral("A1:B2"));
    }

    // Spans in the file count from 0 and the model counts from 1, so "2..4" hides columns 3, 4 and
    // 5. The other rows cover a single number, a reversed span, both ends of the grid and text
    // that is no span.
    void headers_data()
    {
        QTest::addColumn<QString>("span");
        QTest::addColumn<QList<int>>("hidden");
        // clang-format off
        QTest::newRow("2..4")            << "2..4"    << QList<int>{3, 4, 5};
        QTest::newRow("7")               << "7"       << QList<int>{8};
        QTest::newRow("5..3 reversed")   << "5..3"    << QList<int>{};
        // 4093 becomes column 4094, and the far end is cut to 4095, the last column.
        QTest::newRow("clipped at 4095") << "4093..9999" << QList<int>{4094, 4095};
        // The part below the first column is dropped: -5..0 would be columns -4 to 1, and only
        // column 1 remains.
        QTest::newRow("negative start")  << "-5..0"   << QList<int>{1};
        QTest::newRow("not a span")      << "a..b"    << QList<int>{};
        // clang-format on
    }

    // Runs once for each row of headers_data, with the span put into a hidden column entry of size
    // 40 over a default of 70.
    void headers()
    {
        QFETCH(QString, span);
        QFETCH(QList<int>, hidden);
        LoggedQst doc;
        QCOMPARE(doc.load(QstPackage().sheet(
                     0, QStringLiteral("<view><cols ppi=\"0\" sz=\"70\"><c span=\"%1\" hidden=\"1\" "
                                       "sz=\"40\"/></cols><rows/></view>")
                            .arg(span))),
                 0);
        const CHeaderModel& columns = sheet0(doc)->columns();
        QList<int> found;
        // The scan covers every column up to 4095, so a span that hides too much fails as surely
        // as one that hides too little.
        for (int i = 1; i <= 4095; ++i) {
            if (columns.entry(i).isHidden())
                found.append(i);
        }
        QCOMPARE(found, hidden);
        // Hiding keeps the stored size, so a column shown again has its width of 40. For the rows
        // with no hidden columns this loop checks nothing.
        for (int i : hidden)
            QCOMPARE(columns.entry(i).size, 40);
        QCOMPARE(columns.defaultSize(), 70);
    }

    // A package can hold a second copy of a sheet part under answers/. Its view is laid over the
    // one from the sheet part, but only as far as it allows: here columns may be resized and rows
    // may not.
    void answersCopyOfView()
    {
        LoggedQst doc;
        const QString answers =
            QStringLiteral("<view AllowResizeRows=\"0\" AllowResizeCols=\"1\" zoom=\"150\">"
                           "<cols ppi=\"96\" sz=\"90\"><c span=\"1\" sz=\"30\"/></cols>"
                           "<rows ppi=\"96\" sz=\"50\"><r span=\"2\" sz=\"44\" hidden=\"1\" b3815=\"1\"/><r "
                           "span=\"3\" hidden=\"1\"/></rows>"
                           "</view><rows><r r=\"9\"><c c=\"1\"><v>5</v></c></r></rows>");
        QCOMPARE(doc.load(QstPackage()
                              .sheet(0, "<view><cols ppi=\"0\" sz=\"64\"/><rows ppi=\"0\" sz=\"20\"/></view>")
                              .part("answers/sheets/sheet0.xml", QstPackage::document("sheet", answers))),
                 0);
        CSheet* sheet = sheet0(doc);
        QCOMPARE(sheet->zoomPercent(), 150);
        // The answers copy asks for a default of 50, which is ignored; 20 comes from the sheet
        // part.
        QCOMPARE(sheet->rows().defaultSize(), 20);   // rows may not be resized
        // Span 2 is row 3 and carries b3815="1", which lets its hidden state through although rows
        // may not be resized.
        QVERIFY(sheet->rows().entry(3).isHidden());  // marked entry
        QVERIFY(!sheet->rows().entry(4).isHidden()); // unmarked: sizes only
        // Resizing columns is allowed, so the width of span 1 reaches column 2.
        QCOMPARE(sheet->columns().entry(2).size, 30);
        // The answers part also writes 5 into A9, after its view; that value must not reach the
        // sheet.
        QVERIFY(sheet->cell(1, 9).value().isEmpty()); // nothing after the view
    }

    // The type in t decides how a value is read: 3 gives text, 1 a boolean and 4 an error. The
    // last cells and rows lie just outside the grid, or have no row number, which reads as row 0.
    void cells()
    {
        LoggedQst doc;
        QCOMPARE(
            doc.load(QstPackage().sheet(
                0, "<rows><r r=\"5\"><c><f>1+1</f></c><c c=\"2\"><v t=\"3\" p=\"1\">text</v></c>"
                   "<c c=\"3\"><v t=\"1\">1</v></c><c c=\"4\"><v t=\"4\">2</v></c><c c=\"5\"><f>SUM(</f></c>"
                   "<c c=\"4096\"><v>1</v></c><c c=\"0\"><v>1</v></c></r>"
                   "<r><c c=\"1\"><v>1</v></c></r><r r=\"1048576\"><c c=\"1\"><v>1</v></c></r></rows>")),
            0);
        CSheet* sheet = sheet0(doc);
        // A cell without a column number is stored at column 4095 and not refused, unlike column 0
        // or 4096.
        QVERIFY(sheet->cell(4095, 5).hasFormula()); // no "c": the whole-row position
        QCOMPARE(sheet->cell(2, 5).value().text(), QStringLiteral("text"));
        QVERIFY(sheet->cell(3, 5).value().isBoolean() && sheet->cell(3, 5).value().boolean());
        QVERIFY(sheet->cell(4, 5).value().isError());
        QVERIFY(sheet->cell(5, 5).hasFormula()); // kept although it does not compile
        const QStringList log = doc.log();
        // contains() on the list compares whole lines, so the wording and the part name have to
        // match exactly.
        QVERIFY(log.contains("WARN sheets/sheet0.xml: cell at column 4096 of row 5 outside the grid"));
        QVERIFY(log.contains("WARN sheets/sheet0.xml: cell at column 0 of row 5 outside the grid"));
        QVERIFY(log.contains("WARN sheets/sheet0.xml: row 0 outside the grid"));
        // Row 1048576 is already outside, so the last row a file can use is 1048575 at most.
        QVERIFY(log.contains("WARN sheets/sheet0.xml: row 1048576 outside the grid"));
    }

    // A merge is first column, first row, last column, last row. Of six entries only the first
    // range results: the reversed, the three-number and the repeated entry add nothing, and the
    // last two are refused with a log line.
    void merges()
    {
        LoggedQst doc;
        QCOMPARE(doc.load(QstPackage().sheet(
                     0, "<merges><m r=\"1,1,3,2\"/><m r=\"3,1,1,2\"/><m r=\"1,1,3\"/>"
                        "<m r=\"1,1,3,2\"/><m r=\"1,1,4096,1\"/><m r=\"1,1,4095,5000\"/></merges>")),
                 0);
        const auto& ranges = sheet0(doc)->store().mergedCells.ranges();
        QCOMPARE(int(ranges.size()), 1);
        QVERIFY(ranges.front() == makeRange(1, 1, 3, 2));
        QVERIFY(doc.logHas("WARN sheets/sheet0.xml: merge 1,1,4096,1 outside the grid"));
        // This range fits in the grid but covers 4095 x 5000 = 20,475,000 cells, so the size limit
        // is separate from the grid check.
        QVERIFY(doc.logHas("WARN sheets/sheet0.xml: merge 1,1,4095,5000 too large"));
    }

    // One forged part cannot flood the log: 100 lines, then a count.
    void skippedReferencesAreCapped()
    {
        QString cells;
        for (int i = 1; i <= 150; ++i)
            cells += QStringLiteral("<c c=\"%1\" s=\"99\"/>").arg(i);
        LoggedQst doc;
        QCOMPARE(doc.load(QstPackage().sheet(0, oneCell(cells))), 0);
        const QStringList log = doc.log();
        // All 150 cells name style 99 in a package without styles. The first 100 are listed one by
        // one and the other 150 - 100 = 50 appear only in the closing count.
        QCOMPARE(log.filter("names no style").size(), 100);
        QVERIFY(log.contains("WARN sheets/sheet0.xml: 50 more skipped entries not listed"));
    }

    // Cells name tables.xml lists by number: one single-cell block per cell,
    // numbered in block and rule order, widened over merges, file blocks untouched.
    void cellConditionalFormats()
    {
        // A2 names list 1 with two rules, B2 names list 0 with one, and D2 names list 5, which
        // does not exist. The file also has a block of its own at E5 with priority 9.
        LoggedQst doc;
        QCOMPARE(
            doc.load(
                QstPackage()
                    .styles("<dstyles><d fs=\"4\"/><d fc=\"ff\"/></dstyles>")
                    .tables("<mfcs>"
                            "<l><e s=\"1\" t=\"1\" op=\"5\"><v>1</v></e></l>"
                            "<l><e s=\"0\" t=\"2\" stop=\"0\"><f>A1&gt;0</f></e>"
                            "<e s=\"7\" t=\"1\" op=\"5\"><v>2</v></e></l>"
                            "</mfcs>")
                    .sheet(0, "<merges><m r=\"2,2,3,2\"/></merges>"
                              "<conditionalFormatting sqref=\"E5\"><cfRule type=\"expression\" "
                              "priority=\"9\"><formula>TRUE</formula></cfRule></conditionalFormatting>" +
                                  oneCell("<c c=\"1\" m=\"1\"/><c c=\"2\" m=\"0\"/><c c=\"4\" m=\"5\"/>"))),
            0);
        const CSheetConditionalFormats& formats = sheet0(doc)->conditionalFormats();
        QCOMPARE(formats.blockCount(), 3); // the file's block, then A2 and B2; list 5 does not exist
        QCOMPARE(formats.blockAt(0)->ruleAt(0)->priority, 9);

        const CConditionalFormattingBlock* a2 = formats.blockAt(1);
        QCOMPARE(a2->ruleCount(), 2);
        // Priorities run on across the new blocks: 1 and 2 for the rules of A2, then 3 for the
        // rule of B2, while the file's own rule keeps its 9.
        QCOMPARE(a2->ruleAt(0)->priority, 1);
        QCOMPARE(a2->ruleAt(1)->priority, 2);
        QVERIFY(!a2->ruleAt(0)->stopIfTrue());
        QVERIFY(a2->ruleAt(1)->stopIfTrue()); // the default
        const auto* first = static_cast<const CMFCRuleClassic*>(a2->ruleAt(0));
        // The entry has s="0", which is the style with fs="4", so the rule carries the underline
        // and strike bit.
        QCOMPARE(first->dxf.mask, quint32(DxfUnderlineStrike));
        QVERIFY(first->formula);
        // An entry naming a missing style keeps an empty one, with a line in the log.
        QCOMPARE(static_cast<const CMFCRuleClassic*>(a2->ruleAt(1))->dxf.mask, quint32(0));
        QVERIFY(doc.logHas("WARN tables.xml: conditional format list 1 names no differential style 7"));

        const CConditionalFormattingBlock* b2 = formats.blockAt(2);
        QCOMPARE(b2->ruleAt(0)->priority, 3);
        QCOMPARE(static_cast<const CMFCRuleClassic*>(b2->ruleAt(0))->dxf.fontColor, QColor(0xff, 0, 0));
        // B2 is merged over C2: the block covers the merge; the index holds the anchor only.
        QVERIFY(b2->ranges().at(0) == makeRange(2, 2, 3, 2));
        std::vector<CMFCRule*> scratch;
        const std::vector<CMFCRule*>* atB2 = formats.rulesAt(2, 2, scratch);
        QVERIFY(atB2 && atB2->size() == 1 && atB2->front() == b2->ruleAt(0));
        QVERIFY(formats.hasRulesAt(1, 2));
        // C2 lies under the merge and has no rules of its own, although the block's range includes
        // it.
        QVERIFY(!formats.hasRulesAt(3, 2));
        QVERIFY(!formats.hasRulesAt(4, 2));
        // The conditions of the lists were all understood; the one complaint concerns the missing
        // style.
        QCOMPARE(doc.log().filter("cannot be read").size(), 0);
    }

    // Two hyperlinks and one lock rule are given, the first link with an unusable address. B2
    // names link 0 and rule 0, and C2 names number 1 of each, which does not exist.
    void hyperlinksAndLocks()
    {
        LoggedQst doc;
        QCOMPARE(
            doc.load(QstPackage()
                         .tables("<locks><k t=\"2\"><f>A1&gt;0</f></k></locks>")
                         .sheet(0, "<hyperlinks><l c=\"not a cell\"><f>\"x\"</f></l><l c=\"Other!$B$2\">"
                                   "<f>\"qstp://Sheet1\"</f></l></hyperlinks>" +
                                       oneCell("<c c=\"2\" h=\"0\" l=\"0\"/><c c=\"3\" h=\"1\" l=\"1\"/>"))),
            0);
        CSheet* sheet = sheet0(doc);
        QCOMPARE(int(sheet->hyperlinks().size()), 1); // the bad one takes no number
        // Because the bad entry is not counted, number 0 is the second link in the file.
        QCOMPARE(sheet->cell(2, 2).hyperlink(), sheet->hyperlinks().front());
        QCOMPARE(sheet->hyperlinks().front()->anchor.address, makeCellAddress(2, 2));
        // The target is a formula, so the address text comes from evaluating it and not from the
        // markup itself.
        QCOMPARE(sheet->hyperlinks().front()->targetValue(sheet->cell(2, 2)).text(),
                 QStringLiteral("qstp://Sheet1"));
        QVERIFY(doc.logHas("ERR Invalid hyperlink"));
        QVERIFY(doc.logHas("WARN sheets/sheet0.xml: cell C2 names no hyperlink 1"));
        QVERIFY(doc.logHas("WARN sheets/sheet0.xml: cell C2 names no lock rule 1"));

        // The Cell is kept across the change to A1 below, so the second isLocked() shows the rule
        // being judged against the current value: 1 > 0 holds and the cell is locked.
        const Cell locked = sheet->cell(2, 2);
        QVERIFY(locked.lockFormula());
        QVERIFY(!locked.isLocked()); // A1 is empty
        CValue one;
        one.setNumber(1);
        sheet->cell(1, 1).setValue(one);
        QVERIFY(locked.isLocked()); // the rule reads A1 from its anchor, not moved
    }

    // The part holds two rows elements around the sources. A1 gets its percentage format in the
    // first, before the source at A1 is read, because list values are shown in the format of the
    // source's cell. The cells naming sources come last.
    void dataSources()
    {
        LoggedQst doc;
        QCOMPARE(
            doc.load(
                QstPackage()
                    .sheets({"Sheet1", "Lists"})
                    .sheet(0,
                           oneCell("<c c=\"1\" f=\"2\"/>", 1) +
                               "<datasources><s c=\"A1\" t=\"4\"><v>1.5</v><v t=\"3\">x</v></s>"
                               "<s c=\"bad\" t=\"4\"/><s c=\"B1\" t=\"2\" v=\"Lists!$A$1:$A$3\"/>"
                               "<s c=\"C1\" t=\"9\"/><s c=\"D1\" t=\"1\"><v>Countries</v></s></datasources>" +
                               oneCell("<c c=\"2\" d=\"2\"/><c c=\"3\" d=\"1\"/><c c=\"4\" d=\"4\"/>"))),
            0);
        CSheet* sheet = sheet0(doc);
        const auto& sources = sheet->dataSources();
        // Five entries give four sources: "bad" takes no number, while the unknown type 9 does, as
        // an empty entry. So B1 is 1, C1 is 2 and D1 is 3.
        QCOMPARE(int(sources.size()), 4);
        // 1.5 in the percentage format of A1 reads 150%; the value of type 3 is text and stays as
        // it is.
        QCOMPARE(sources[0]->values, (QStringList{"150%", "x"}));
        QCOMPARE(int(sources[1]->kind), int(CDataSource::RangeReference));
        QCOMPARE(sources[1]->name, QStringLiteral("Lists"));
        // The sheet name is split off into name, and the dollar signs are gone from the two
        // addresses: A1 and A3.
        QVERIFY(sources[1]->rangeFirst == makeCellAddress(1, 1) &&
                sources[1]->rangeLast == makeCellAddress(1, 3));
        QCOMPARE(int(sources[2]->kind), int(CDataSource::None));
        QCOMPARE(sources[3]->name, QStringLiteral("Countries")); // "v" read from a child
        QVERIFY(!sheet->cell(2, 2).dataSource());                // the empty entry gives none
        // d="1" is the range source at B1, which confirms the numbering after the skipped entry.
        QCOMPARE(sheet->cell(3, 2).dataSource(), sources[1]);
        QVERIFY(doc.logHas("ERR Invalid data source"));
        QVERIFY(doc.logHas("WARN sheets/sheet0.xml: cell D2 names no data source 4"));
    }

    // One constraint has two rules, the second without a message, and another constraint has an
    // address that cannot be read. Cell B2 holds -1, so it breaks the first rule.
    void constraints()
    {
        LoggedQst doc;
        QCOMPARE(
            doc.load(QstPackage().sheet(
                0,
                "<valconstraints><v c=\"B2\"><r t=\"B2;C3\"><f>B2&gt;0</f><msgv t=\"3\">positive</msgv></r>"
                "<r t=\"B2\"><f>B2&lt;10</f></r></v><v c=\"?\"/></valconstraints>" +
                    oneCell("<c c=\"2\" v=\"0\"><v>-1</v></c>"))),
            0);
        CSheet* sheet = sheet0(doc);
        QCOMPARE(sheet->validations().size(), 1);
        CValidationConstraint* constraint = sheet->validations().at(0);
        // Only the incomplete rule is dropped; the constraint stays with the other one.
        QCOMPARE(int(constraint->rules.size()), 1);
        QCOMPARE(sheet->cell(2, 2).validationConstraint(), constraint);
        // The formula states what must hold: -1 > 0 is false, so the rule's message is returned.
        QCOMPARE(constraint->messageAt(sheet->cell(2, 2)), QStringLiteral("positive"));
        QVERIFY(doc.logHas("ERR Invalid constraint"));
        QVERIFY(doc.logHas("WARN sheets/sheet0.xml: incomplete constraint rule at B2"));
    }

    // Five conditions are written inside the cell itself. Three are kept in file order: one for
    // the sheet, one for columns B to D and one for rows 2 to 4.
    void conditionings()
    {
        LoggedQst doc;
        QCOMPARE(doc.load(QstPackage().sheet(0, oneCell("<c c=\"1\"><conds><c type=\"s\"><cf>A2=1</cf></c><c "
                                                        "type=\"h\" target=\"B:D\"><cf>TRUE</cf></c>"
                                                        "<c type=\"h\" target=\"$2:$4\"><cf>TRUE</cf></c><c "
                                                        "type=\"h\" target=\"B2\"><cf>TRUE</cf></c>"
                                                        "<c type=\"x\"><cf>TRUE</cf></c></conds></c>"))),
                 0);
        const std::vector<CConditioning*>* list = sheet0(doc)->cell(1, 2).conditionings();
        QVERIFY(list);
        QCOMPARE(int(list->size()), 3);
        QVERIFY(list->at(0)->isSheetConditioning());
        // The dynamic casts also check the kind of each object, as they give null for another
        // type, so the pointer is tested before use.
        auto* columns = dynamic_cast<CHeaderConditioning*>(list->at(1));
        auto* rows = dynamic_cast<CHeaderConditioning*>(list->at(2));
        QVERIFY(columns && columns->isWholeColumnTarget());
        QCOMPARE(columns->targetText(), QStringLiteral("B:D"));
        QVERIFY(rows && rows->isWholeRowTarget());
        // A header condition needs whole columns or whole rows; the single cell B2 is neither and
        // is dropped with an error.
        QVERIFY(doc.logHas("ERR Invalid header conditioning range: B2"));
        QVERIFY(doc.logHas("ERR Invalid conditioning type: x"));
    }

    // The salt and the hash are kept as the text in the file, and the spin count becomes a number.
    void protection()
    {
        LoggedQst doc;
        QCOMPARE(doc.load(QstPackage().sheet(
                     0, "<sheetProtection saltValue=\"s\" hashValue=\"h\" spinCount=\"10\" "
                        "sheet=\"1\" sheetProtection=\"5\"/>")),
                 0);
        const SheetProtection& p = sheet0(doc)->protection();
        QCOMPARE(p.saltValue, QStringLiteral("s"));
        QCOMPARE(p.hashValue, QStringLiteral("h"));
        QCOMPARE(p.spinCount, 10);
        QVERIFY(p.isProtected);
    }

    // The columns first and last count only where ok is true; in the failing rows they are mere
    // fillers, such as 7 and 0 for "7..".
    void spans_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        // clang-format off
        QTest::newRow("a..b")  << "2..4" << true  << 2 << 4;
        // A single number is a span of one, with both ends equal.
        QTest::newRow("a")     << "7"    << true  << 7 << 7;
        QTest::newRow("a..")   << "7.."  << false << 7 << 0;
        QTest::newRow("empty") << ""     << false << 0 << 0;
        // clang-format on
    }

    // parseSpan is tested here without a package. It gives the numbers as written, from 0; the
    // shift to columns counted from 1 seen in headers() is not part of it.
    void spans()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(int, first);
        QFETCH(int, last);
        // No row expects -9, so a successful parse that left an end unwritten would be caught.
        // After a failed parse the two values are not looked at.
        int a = -9, b = -9;
        QCOMPARE(CSAXQstSheetReader::parseSpan(text, a, b), ok);
        if (ok) {
            QCOMPARE(a, first);
            QCOMPARE(b, last);
        }
    }
};

// Supplies main() for this test program. The moc file included after it is needed because the
// Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestQstPartReaders)
#include "tst_qst_part_readers.moc"
