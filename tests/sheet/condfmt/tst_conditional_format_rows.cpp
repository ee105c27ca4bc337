// Conditional-format ranges and rule formulas after rows are inserted, deleted
// or repeated.
#include "condfmt_test_support.h"

#include <QtTest>

using namespace KS;
using namespace CondfmtTest;

namespace {

// The first rule pairs the absolute $B$20, which a row shift may move, with the relative B2, which
// stays the same in the rows below. The icon set repeats $B$20 in a threshold, so rule formulas
// and threshold formulas are checked together.
QByteArray block(const QByteArray& sqref)
{
    return "<conditionalFormatting sqref=\"" + sqref +
           "\"><cfRule type=\"expression\" priority=\"1\"><formula>$B$20&gt;B2</formula></cfRule>"
           "<cfRule type=\"iconSet\" priority=\"2\"><iconSet iconSet=\"3Arrows\"><cfvo type=\"num\" "
           "val=\"0\"/>"
           "<cfvo type=\"formula\" val=\"$B$20\"/><cfvo type=\"num\" val=\"$A$1\"/></iconSet></cfRule>"
           "</conditionalFormatting>";
}

QString sqrefOf(CSheet* sheet)
{
    // Reads block 0 only, which is enough because each test here reads a single block. The ranges
    // come out in list order with duplicates kept.
    return sheet->conditionalFormats().blockAt(0)->ranges().sqrefText(QLatin1Char(' '), false);
}

// The expression's formula and the icon set's second threshold, as written.
QString formulasOf(CSheet* sheet)
{
    // The casts are unchecked and depend on the rule order in block(): rule 0 is the expression,
    // rule 1 the icon set. Swapping them there would make these casts invalid.
    const CConditionalFormattingBlock* b = sheet->conditionalFormats().blockAt(0);
    const auto* classic = static_cast<const CMFCRuleClassic*>(b->ruleAt(0));
    const auto* icons = static_cast<const CMFCRuleIconSet*>(b->ruleAt(1));
    return classic->formula->firstOperandText(sheet->workbook()->invariantCulture(), LanguageEN, 0, 0, sheet,
                                              false) +
           " " + icons->thresholds[1]->valueText();
}

} // namespace

// shift() calls shiftRanges() directly, so no cells move and only the ranges and formulas are
// checked. The other two go through the sheet's own row operations and also look at the index of
// cells with rules.
class TestConditionalFormatRows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(CLocalization::instance().setLanguageExact("en")); }

    // A positive count inserts that many rows at the top of the area, a negative one deletes. The
    // area's height is the height of the pattern directly above it. In the first row, B2:B9
    // touches the insertion and grows to B12, B10:B12 moves by 3, and D2:D20 stays because it lies
    // outside columns A to C.
    void shift_data()
    {
        QTest::addColumn<QByteArray>("ranges");
        QTest::addColumn<QString>("area");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("keepFollowing");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("formulas");
        // clang-format off
        QTest::newRow("insert 3 at row 10")        << QByteArray("B2:B9 B10:B12 B2:B5 D2:D20") << "A10:C10" << 3  << false << "B2:B12 B13:B15 B2:B5 D2:D20" << "$B$23>B2 $B$23";
        // With keepFollowing, ranges from the insertion row on and the formulas stay put, yet
        // B2:B9 still grows over the new rows.
        QTest::newRow("insert 3, keep following")  << QByteArray("B2:B9 B10:B12 B2:B5")       << "A10:C10" << 3  << true  << "B2:B12 B10:B12 B2:B5"        << "$B$20>B2 $B$20";
        // Six new rows hold two copies of the three-row pattern. B6 gains 6 + 3 = 9 and 6 + 6 = 12
        // as separate cells, B5:B7 spans the whole pattern and simply grows to 7 + 6 = 13, and B20
        // moves to 26.
        QTest::newRow("repeat rows 5-7 twice")     << QByteArray("B6 B5:B7 B20")              << "A8:C10"  << 6  << false << "B6 B9 B12 B5:B13 B26"        << "$B$26>B2 $B$26";
        QTest::newRow("repeat, keep following")    << QByteArray("B6 B20")                    << "A8:C10"  << 6  << true  << "B6 B9 B12 B20"               << "$B$20>B2 $B$20";
        // 7 rows hold 7 / 3 = 2 whole patterns, so B6 gets two copies and the odd row none. The
        // formula still moves by the full 7.
        QTest::newRow("remainder dropped")         << QByteArray("B6")                        << "A8:C10"  << 7  << false << "B6 B9 B12"                   << "$B$27>B2 $B$27";
        // B10 vanishes with its row, B10:B12 shrinks and B11:B12 moves up. The last two end up
        // equal and both remain in the list.
        QTest::newRow("delete row 10")             << QByteArray("B10 B10:B12 B11:B12 B2:B9 B2:B15") << "A10:C10" << -1 << false << "B10:B11 B10:B11 B2:B9 B2:B14" << "$B$19>B2 $B$19";
        QTest::newRow("delete 8-12 keeps above")   << QByteArray("B5:B10")                    << "A8:C12"  << -5 << false << "B5:B7"                       << "$B$15>B2 $B$15";
        // Rows 13 to 20 survive out of B10:B20 and move up by 5, giving B8:B15.
        QTest::newRow("delete 8-12 keeps below")   << QByteArray("B10:B20")                   << "A8:C12"  << -5 << false << "B8:B15"                      << "$B$15>B2 $B$15";
        // When deleting, keepFollowing holds back only the formulas; the range still moves from
        // B20 to B15.
        QTest::newRow("delete, keep following")    << QByteArray("B20")                       << "A8:C12"  << -5 << true  << "B15"                         << "$B$20>B2 $B$20";
        QTest::newRow("count 0")                   << QByteArray("B2:B9")                     << "A10:C10" << 0  << false << "B2:B9"                       << "$B$20>B2 $B$20";
        // A whole column does not grow or move, while the formula is shifted as usual.
        QTest::newRow("whole column stays inside") << QByteArray("B:B")                       << "A10:C10" << 3  << false << "B:B"                         << "$B$23>B2 $B$23";
        // clang-format on
    }

    void shift()
    {
        QFETCH(QByteArray, ranges);
        QFETCH(QString, area);
        QFETCH(int, count);
        QFETCH(bool, keepFollowing);
        QFETCH(QString, expected);
        QFETCH(QString, formulas);
        CWorkbook book("en-US");
        CSheet* sheet = book.insertSheet("Sheet1", -1);
        QCOMPARE(readBlock(sheet, block(ranges)), QString());
        sheet->conditionalFormats().shiftRanges(rangeAt(area), count, keepFollowing);
        QCOMPARE(sqrefOf(sheet), expected);
        QCOMPARE(formulasOf(sheet), formulas);
    }

    void sheetEdits()
    {
        CWorkbook book("en-US");
        CSheet* sheet = book.insertSheet("Sheet1", -1);
        fillColumnA(sheet, {1, 2, 3, 4, 5, 6});
        QCOMPARE(readBlock(sheet, "<conditionalFormatting sqref=\"A2:A4 A6\"><cfRule type=\"cellIs\" "
                                  "operator=\"greaterThan\" priority=\"1\"><formula>0</formula></cfRule>"
                                  "</conditionalFormatting>"),
                 QString());
        // The index is built once, before the edits. The hasRulesAt() checks further down thus
        // also prove that insertRows() and deleteRows() keep it up to date.
        rebuildConditionalFormatIndexes(&book);
        sheet->insertRows(rangeAt("A3:FAM3"), 2);
        QCOMPARE(sqrefOf(sheet), QStringLiteral("A2:A6 A8"));
        // hasRulesAt() takes the column first and counts from 1. Row 8 is the moved A6, and row 7
        // is the gap between the two ranges.
        QVERIFY(sheet->conditionalFormats().hasRulesAt(1, 8));
        QVERIFY(!sheet->conditionalFormats().hasRulesAt(1, 7));
        // Rows 4 to 6 of A2:A6 survive and become A2:A4, and A8 moves up by two.
        sheet->deleteRows(rangeAt("A2:FAM3"));
        QCOMPARE(sqrefOf(sheet), QStringLiteral("A2:A4 A6"));
        QVERIFY(sheet->conditionalFormats().hasRulesAt(1, 6));
        QVERIFY(!sheet->conditionalFormats().hasRulesAt(1, 8));
    }

    void patternRepetition()
    {
        CWorkbook book("en-US");
        CSheet* sheet = book.insertSheet("Sheet1", -1);
        put(sheet, "B2", "1");
        put(sheet, "B3", "2");
        QCOMPARE(readBlock(sheet, "<conditionalFormatting sqref=\"B3 B2:B3 B9\"><cfRule type=\"cellIs\" "
                                  "operator=\"greaterThan\" priority=\"1\"><formula>0</formula></cfRule>"
                                  "</conditionalFormatting>"),
                 QString());
        rebuildConditionalFormatIndexes(&book);
        // A two-row pattern at rows 2-3, repeated twice after its first line.
        sheet->InsertPatternsBelow(rangeAt("A2:C3"), 2, 1, false, false, false);
        // Two copies of two rows add four rows: B3 repeats at 5 and 7, B2:B3 grows to B2:B7, and
        // B9 moves to 13.
        QCOMPARE(sqrefOf(sheet), QStringLiteral("B3 B5 B7 B2:B7 B13"));
        QVERIFY(sheet->conditionalFormats().hasRulesAt(2, 7));
        QVERIFY(sheet->conditionalFormats().hasRulesAt(2, 13));
        // Row 9 had the rule before the insertion, so an index left stale would fail here.
        QVERIFY(!sheet->conditionalFormats().hasRulesAt(2, 9));
    }
};

QTEST_MAIN(TestConditionalFormatRows)
#include "tst_conditional_format_rows.moc"
