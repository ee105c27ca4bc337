// The per-cell evaluation of a cell's rules by priority into its render record.
#include "condfmt_test_support.h"
#include "sheet/style/cell_render_style.h"
#include "sheet/style/cell_style.h"

#include <QtTest>

using namespace KS;
using namespace CondfmtTest;

namespace {

const QByteArray kRed = "<dxf><font><color rgb=\"FFFF0000\"/></font></dxf>";

// A cellIs rule comparing the cell with one operand. The dxfId is an index into the list formats()
// returns, and the operand goes into the XML as it stands, so the caller must escape it.
QByteArray classic(int priority, const QByteArray& op, const QByteArray& operand, int dxfId,
                   bool stop = false)
{
    return "<cfRule type=\"cellIs\" operator=\"" + op + "\" dxfId=\"" + QByteArray::number(dxfId) +
           "\" priority=\"" + QByteArray::number(priority) + "\"" + (stop ? " stopIfTrue=\"1\"" : "") +
           "><formula>" + operand + "</formula></cfRule>";
}

// Runs from white at the smallest value to black at the largest, so the smallest cell of the range
// gets the fill #ffffff.
QByteArray scale(int priority)
{
    return "<cfRule type=\"colorScale\" priority=\"" + QByteArray::number(priority) +
           "\"><colorScale><cfvo type=\"min\"/><cfvo type=\"max\"/><color rgb=\"FFFFFFFF\"/>"
           "<color rgb=\"FF000000\"/></colorScale></cfRule>";
}

QByteArray bar(int priority, bool showValue = true)
{
    return "<cfRule type=\"dataBar\" priority=\"" + QByteArray::number(priority) + "\"><dataBar" +
           (showValue ? "" : " showValue=\"0\"") +
           "><cfvo type=\"min\"/><cfvo type=\"max\"/><color rgb=\"FF638EC6\"/></dataBar></cfRule>";
}

// Three thresholds: 0, the given one, and 1000. With the default, a value of 5 reaches the second
// but not the third and gets icon index 1. A threshold that is not a number leaves the set without
// an icon.
QByteArray icons(int priority, const QByteArray& set, const QByteArray& firstThreshold = "0",
                 bool showValue = true)
{
    return "<cfRule type=\"iconSet\" priority=\"" + QByteArray::number(priority) + "\"><iconSet iconSet=\"" +
           set + "\"" + (showValue ? "" : " showValue=\"0\"") +
           "><cfvo type=\"num\" val=\"0\"/><cfvo type=\"num\" val=\"" + firstThreshold +
           "\"/><cfvo type=\"num\" val=\"1000\"/></iconSet></cfRule>";
}

// Differential formats: 0 red font, 1 blue font on a yellow fill, 2 a pattern only.
std::vector<CDifferentialStyle> formats()
{
    // Sets neither font nor fill colour, so it tells apart a rule that merely has a format from
    // one that decides the fill.
    CDifferentialStyle pattern;
    pattern.mask = DxfPattern | DxfPatternColor;
    pattern.patternColor = Qt::green;
    return {dxfWith(Qt::red, QColor()), dxfWith(Qt::blue, Qt::yellow), pattern};
}

// "font fill bar icon hide": what the record says, in short.
QString summary(const CellRenderStyle& style)
{
    // Always five words in a fixed order, so one string comparison covers the whole record and a
    // failure shows which part differs. An icon is written as its set and its index, such as
    // icon0/1.
    QStringList parts;
    parts << (style.style->textColor.isValid() ? style.style->textColor.name() : QStringLiteral("auto"));
    parts << (style.style->fillColor.isValid() ? style.style->fillColor.name() : QStringLiteral("nofill"));
    parts << ((style.flags & CellRenderStyle::HasDataBar) ? QStringLiteral("bar") : QStringLiteral("-"));
    parts << ((style.flags & CellRenderStyle::HasIcon)
                  ? QStringLiteral("icon%1/%2").arg(style.iconSet).arg(style.iconIndex)
                  : QStringLiteral("-"));
    parts << ((style.flags & CellRenderStyle::HideValue) ? QStringLiteral("hide") : QStringLiteral("show"));
    return parts.join(' ');
}

} // namespace

// Tests rule evaluation at two levels. The table-driven test hands a cell's rule list straight to
// evaluateCell; the others go through the cell's own formattedText and renderText, as a paint
// would, and so also cover the range statistics, the index and the reuse of earlier results. After
// reading or editing rules, each test rebuilds the indexes before it asks for a result.
class TestConditionalFormatEvaluation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(CLocalization::instance().setLanguageExact("en")); }

    // A2 always holds 10, so with 5 in A1 the range runs from 5 to 10 and A1 is its smallest
    // value. Formats are decided property by property: the first rule that holds and sets a
    // property keeps it, and later rules fill in only what is still open.
    void order_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("rules");
        // The result expected from evaluateCell. It is true where a rule gave the cell a format or
        // a scale colour, and false where only a bar or an icon was set, so it does not say
        // whether the record is unchanged.
        QTest::addColumn<bool>("applied");
        QTest::addColumn<QString>("expected");
        // clang-format off
        QTest::newRow("earlier font wins, later fill") << "5" << QByteArray(classic(1, "greaterThan", "1", 0) + classic(2, "greaterThan", "1", 1))                 << true  << "#ff0000 #ffff00 - - show";
        // The rule with priority 1 comes second in the XML and sets both font and fill, leaving
        // nothing for the other.
        QTest::newRow("priority not document order")   << "5" << QByteArray(classic(2, "greaterThan", "1", 0) + classic(1, "greaterThan", "1", 1))                 << true  << "#0000ff #ffff00 - - show";
        QTest::newRow("stopIfTrue ends before bar")    << "5" << QByteArray(classic(1, "greaterThan", "1", 0, true) + bar(2))                                      << true  << "#ff0000 nofill - - show";
        // 5 is not less than 1, so the stop does not take effect and the bar is reached.
        QTest::newRow("stopIfTrue false goes on")      << "5" << QByteArray(classic(1, "lessThan", "1", 0, true) + bar(2))                                         << false << "auto nofill bar - show";
        // The second rule could set only the font, which the first has already decided. Its
        // condition, 5 < 1, is false, yet the evaluation is expected to end there, without the
        // bar.
        QTest::newRow("decided stop ends unasked")     << "5" << QByteArray(classic(1, "greaterThan", "1", 0) + classic(2, "lessThan", "1", 0, true) + bar(3))     << true  << "#ff0000 nofill - - show";
        QTest::newRow("decided stop holding ends")     << "5" << QByteArray(classic(1, "greaterThan", "1", 0) + classic(2, "greaterThan", "1", 0, true) + bar(3))  << true  << "#ff0000 nofill - - show";
        // The fill is already yellow when the scale's turn comes, so the scale's white is not
        // used.
        QTest::newRow("fill rule blocks the scale")    << "5" << QByteArray(classic(1, "greaterThan", "1", 1) + scale(2))                                          << true  << "#0000ff #ffff00 - - show";
        QTest::newRow("pattern rule leaves the scale") << "5" << QByteArray(classic(1, "greaterThan", "1", 2) + scale(2))                                          << true  << "auto #ffffff - - show";
        // The other way round: the scale has set the fill, and the later rule still adds its font
        // colour.
        QTest::newRow("scale before fill rule")        << "5" << QByteArray(scale(1) + classic(2, "greaterThan", "1", 1))                                          << true  << "#0000ff #ffffff - - show";
        // Scale, bar and icons need a number, so text gets none of them.
        QTest::newRow("text cell: no extras")          << "abc" << QByteArray(scale(1) + bar(2) + icons(3, "3Arrows"))                                             << false << "auto nofill - - show";
        // The first set compares with the text "x" and yields no icon, which leaves the place open
        // for the second set.
        QTest::newRow("first icon set with an icon")   << "5" << QByteArray(icons(1, "3Flags", "&quot;x&quot;") + icons(2, "3Stars"))                                    << false << "auto nofill - icon17/1 show";
        // The first bar has showValue=\"0\", yet the HideValue flag stays clear; in the next row
        // the same attribute on an icon set raises it.
        QTest::newRow("first data bar, icon after")    << "5" << QByteArray(bar(1, false) + bar(2) + icons(3, "3Arrows"))                                          << false << "auto nofill bar icon0/1 show";
        QTest::newRow("icon set hides the value")      << "5" << QByteArray(bar(1) + icons(2, "3Arrows", "0", false))                                              << false << "auto nofill bar icon0/1 hide";
        QTest::newRow("nothing applies")               << "0" << QByteArray(classic(1, "greaterThan", "1", 0))                                                     << false << "auto nofill - - show";
        // clang-format on
    }

    void order()
    {
        QFETCH(QString, value);
        QFETCH(QByteArray, rules);
        QFETCH(bool, applied);
        QFETCH(QString, expected);
        CWorkbook book("en-US");
        CSheet* sheet = book.insertSheet("Sheet1", -1);
        put(sheet, "A1", value);
        put(sheet, "A2", "10");
        // An empty string means the block was accepted, so a refusal shows its error text here.
        QCOMPARE(readBlock(sheet,
                           "<conditionalFormatting sqref=\"A1:A2\">" + rules + "</conditionalFormatting>",
                           false, formats()),
                 QString());
        rebuildConditionalFormatIndexes(&book);
        const Cell cell = cellOf(sheet, "A1");
        std::vector<CMFCRule*> scratch;
        const std::vector<CMFCRule*>* list = sheet->conditionalFormats().rulesAt(1, 1, scratch);
        // The list depends on the position alone, so it exists even in the row where no rule
        // applies.
        QVERIFY(list);
        CellRenderStyle record;
        QCOMPARE(book.conditionalFormats().evaluateCell(cell, *list, record), applied);
        QCOMPARE(summary(record), expected);
    }

    void throughTheCell()
    {
        CWorkbook book("en-US");
        CSheet* sheet = book.insertSheet("Sheet1", -1);
        fillColumnA(sheet, {1, 2, 3, 4});
        // Adds a formula cell to the range, so that the statistics must include a calculated
        // value, here 10.
        put(sheet, "B1", "=A1*10");
        QCOMPARE(readBlock(sheet,
                           "<conditionalFormatting sqref=\"A1:A4 B1\">" + classic(2, "greaterThan", "2", 0) +
                               bar(1) + "</conditionalFormatting>",
                           false, formats()),
                 QString());
        rebuildConditionalFormatIndexes(&book);
        QColor colour;
        QCOMPARE(cellOf(sheet, "A3").formattedText(colour), QStringLiteral("3"));
        QCOMPARE(colour, QColor(Qt::red));
        QCOMPARE(cellOf(sheet, "A2").formattedText(colour), QStringLiteral("2"));
        // The variable still held red from A3, so this also shows that the call resets it when no
        // rule sets a colour.
        QVERIFY(!colour.isValid());
        CellRenderStyle record;
        QCOMPARE(cellOf(sheet, "A4").renderText(record), QStringLiteral("4"));
        QVERIFY(record.flags & CellRenderStyle::HasDataBar);
        // B1's formula result counts: 1 to 10, so 4 ends a third of the way along the 10-90 bar.
        QCOMPARE(record.dataBar.barEnd, 36.666666666666667);
        QVERIFY(record.textColorSet);
        QCOMPARE(record.textColor, QColor(Qt::red).rgba());
        // Statistics follow the recalculation: 2 to 400 now.
        put(sheet, "A1", "40");
        QCOMPARE(cellOf(sheet, "A4").renderText(record), QStringLiteral("4"));
        // A1 is 40 and B1 follows with 400, so 2 is now the smallest: 10 + 80 * (4 - 2) / (400 -
        // 2) = 10.40.
        QCOMPARE(record.dataBar.barEnd, 10.402010050251256);
        // A cell without rules keeps the reset record.
        CellRenderStyle plain;
        plain.flags = CellRenderStyle::HasIcon;
        QCOMPARE(cellOf(sheet, "C1").renderText(plain), QString());
        QCOMPARE(int(plain.flags), 0);
    }

    void wholeColumnBlock()
    {
        CWorkbook book("en-US");
        CSheet* sheet = book.insertSheet("Sheet1", -1);
        fillColumnA(sheet, {0, 50, 100});
        // The merge covers A6, which lies in the column but is hidden behind A5.
        sheet->store().mergedCells.add(rangeAt("A5:B6"));
        QCOMPARE(readBlock(sheet,
                           "<conditionalFormatting sqref=\"A:A A2\">" + classic(1, "greaterThan", "70", 0) +
                               bar(2) + "</conditionalFormatting>",
                           false, formats()),
                 QString());
        rebuildConditionalFormatIndexes(&book);
        // Only the single cell gets an index entry; the column is found through its ranges.
        QCOMPARE(sheet->store().conditionalFormats.count(), 1u);
        QVERIFY(sheet->conditionalFormats().hasRulesAt(1, 1000000));
        // A covered cell has no rules, although A:A contains it; B1 is simply outside the block.
        QVERIFY(!sheet->conditionalFormats().hasRulesAt(1, 6));
        QVERIFY(!sheet->conditionalFormats().hasRulesAt(2, 1));
        std::vector<CMFCRule*> scratch;
        const std::vector<CMFCRule*>* a2 = sheet->conditionalFormats().rulesAt(1, 2, scratch);
        QVERIFY(a2);
        // A2 lies in both ranges of the block and gets its two rules once for each. The list is in
        // priority order, as its two ends show.
        QCOMPARE(int(a2->size()), 4);
        QCOMPARE(a2->front()->priority, 1);
        QCOMPARE(a2->back()->priority, 2);
        CellRenderStyle record;
        cellOf(sheet, "A3").renderText(record);
        QCOMPARE(record.style->textColor, QColor(Qt::red));
        // The statistics count the column once and the single cell again.
        QCOMPARE(sheet->conditionalFormats().blockAt(0)->values().size(), size_t(4));
        // A3 holds the largest value, 100, and so reaches the full end of the 10-90 bar.
        QCOMPARE(record.dataBar.barEnd, 90.0);
    }

    // A repaint reuses what the rules made of a cell; every change that can
    // alter it must be seen on the next paint.
    void keptResultsFollowChanges()
    {
        CWorkbook book("en-US");
        CSheet* sheet = book.insertSheet("Sheet1", -1);
        fillColumnA(sheet, {5, 5, 5});
        put(sheet, "B1", "1");
        // Column D holds 5 in more rows than its rule covers, so that after the row insertion the
        // cells at D3 and D4 have the same value as before and differ only in having no rule.
        for (int row = 1; row <= 6; ++row)
            sheet->setCellInput(QStringLiteral("5"), 4, row);
        for (const QByteArray& block :
             {"<conditionalFormatting sqref=\"A1:A3\">" + classic(1, "greaterThan", "2", 0) +
                  "</conditionalFormatting>",
              QByteArray("<conditionalFormatting sqref=\"C1\"><cfRule type=\"expression\" dxfId=\"0\" "
                         "priority=\"2\"><formula>$B$1&gt;0</formula></cfRule></conditionalFormatting>"),
              "<conditionalFormatting sqref=\"D3:D4\">" + classic(3, "greaterThan", "2", 0) +
                  "</conditionalFormatting>"})
            QCOMPARE(readBlock(sheet, block, false, formats()), QString());
        rebuildConditionalFormatIndexes(&book);
        // Starts from a fresh record on each call, so a colour cannot remain from an earlier cell,
        // and returns a copy because the record ends with the call.
        const auto textColour = [&](const char* a1) {
            CellRenderStyle record;
            cellOf(sheet, a1).renderText(record);
            return record.style->textColor;
        };
        // Asked twice: the first call works the result out, the second may reuse it, and both must
        // agree. This also leaves a result in place for every later change to make outdated.
        for (const char* a1 : {"A1", "C1", "D3", "D4"}) {
            QCOMPARE(textColour(a1), QColor(Qt::red));
            QCOMPARE(textColour(a1), QColor(Qt::red));
        }

        // Value edits: the cell's own, also one written straight into the store,
        // and one elsewhere that a rule's formula reads.
        put(sheet, "A1", "1");
        QCOMPARE(textColour("A1"), QColor());
        CValue seven;
        seven.setNumber(7);
        // Bypasses setCellInput, so the kept result has to be checked against the stored value
        // itself and cannot rely on a notice from the input path.
        sheet->store().values.set(1, 1, seven);
        QCOMPARE(textColour("A1"), QColor(Qt::red));
        put(sheet, "B1", "0");
        // C1 itself was not touched; only the formula $B$1>0 links it to B1.
        QCOMPARE(textColour("C1"), QColor());

        // The cell's own style changes under the rule's colour.
        CellStyle filled = cellOf(sheet, "A2").style();
        filled.fillColor = Qt::blue;
        // The rule sets just the font, so the new blue fill must show beneath it while the red
        // text stays.
        cellOf(sheet, "A2").applyStyle(filled, false);
        CellRenderStyle record;
        cellOf(sheet, "A2").renderText(record);
        QCOMPARE(record.style->fillColor, QColor(Qt::blue));
        QCOMPARE(record.style->textColor, QColor(Qt::red));

        // A rule edited, then the index rebuilt as after any rule edit.
        QCOMPARE(textColour("A3"), QColor(Qt::red));
        // Block 0 is the first one read, A1:A3, and its only rule is a cellIs rule, which the cast
        // relies on. Value and style of A3 do not change, so only the rebuild can make the old
        // colour outdated.
        static_cast<CMFCRuleClassic*>(sheet->conditionalFormats().blockAt(0)->ruleAt(0))->dxf = formats()[1];
        rebuildConditionalFormatIndexes(&book);
        QCOMPARE(textColour("A3"), QColor(Qt::blue));

        // Rows inserted above D3:D4: D3 and D4 keep their value and style but lose the rule.
        sheet->insertRows(rangeAt("A1:FAM1"), 2);
        QCOMPARE(textColour("D3"), QColor());
        QCOMPARE(textColour("D4"), QColor());
        QCOMPARE(textColour("D5"), QColor(Qt::red));
        QCOMPARE(textColour("D6"), QColor(Qt::red));
    }
};

QTEST_MAIN(TestConditionalFormatEvaluation)
#include "tst_conditional_format_evaluation.moc"
