/*
 * Checks how a sheet's selection classifies its ranges, answers questions about cells, rows and
 * columns, lists its cells and sums them up in a line of text. The tests write ranges as text,
 * which local helpers turn into cell ranges and load into the selection of a fresh sheet. Merged
 * areas matter in two places: a range that matches one counts as a single cell, and cells covered
 * by one are left out of the collected list. The summary tests build their expected text from the
 * same string table as the program.
 */
#include "core/localization/localization.h"
#include "sheet/numfmt/number_format_table.h"
#include "sheet/workbook/workbook.h"

#include "sheet/a1_test_refs.h"

#include <QtTest>

using namespace KS;

namespace {

// Accepts a single cell, a range, whole columns or whole rows. A single cell has no colon and
// becomes a range with equal corners. Other texts go to three parsers in turn, and the first that
// succeeds fills the result. Text that none accepts aborts the run through qFatal, since it is a
// mistake in the test itself.
CellRange range(const QString& text)
{
    if (!text.contains(':')) {
        const CellAddress a = cellAt(text);
        return CellRange{a, a};
    }
    QString sheet;
    CellRange r;
    RangeFlags flags = 0;
    if (parseSheetRangeRef(text, sheet, r, flags) || parseSheetColumnRange(text, sheet, r, flags) ||
        parseSheetRowRange(text, sheet, r, flags))
        return r;
    qFatal("bad range in test");
    return r;
}

// Replaces the whole selection. The kind is updated once, after the last range is in, so that it
// is worked out from the complete list.
void select(CSelection& selection, const QStringList& ranges)
{
    selection.clear();
    for (const QString& r : ranges)
        selection.appendRange(range(r));
    selection.updateKind();
}

// One part of the expected summary: the label from the string table, a colon between spaces, then
// the value.
QString piece(const char* key, const QString& text)
{
    return loadString(key) + " : " + text;
}

} // namespace

class TestSelection : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(CLocalization::instance().setLanguageExact("en")); }

    void kinds_data()
    {
        QTest::addColumn<QStringList>("ranges");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("oneCell");
        QTest::addColumn<bool>("singleCell");
        // clang-format off
        QTest::newRow("nothing")          << QStringList{}               << 0 << false << false;
        QTest::newRow("one cell")         << QStringList{"A1"}           << 1 << true  << true;
        // The range is exactly the merged area D1:E2, so it acts as a single cell although it is
        // not one cell of the grid.
        QTest::newRow("merged area")      << QStringList{"D1:E2"}        << 3 << false << true;
        // Holds the merged A1:B1 and also A2 and B2, so it counts as several cells.
        QTest::newRow("part merged")      << QStringList{"A1:B2"}        << 2 << false << false;
        QTest::newRow("two cells")        << QStringList{"A1", "C3"}     << 2 << false << false;
        // clang-format on
    }
    void kinds()
    {
        QFETCH(QStringList, ranges);
        QFETCH(int, kind);
        QFETCH(bool, oneCell);
        QFETCH(bool, singleCell);
        CWorkbook book("en-US");
        CSheet* s = book.insertSheet("S", -1);
        s->store().mergedCells.add(range("D1:E2"));
        s->store().mergedCells.add(range("A1:B1"));
        CSelection& selection = s->selection();
        select(selection, ranges);
        QCOMPARE(selection.kind(), kind);
        QCOMPARE(selection.isOneCell(), oneCell);
        QCOMPARE(selection.isSingleCell(), singleCell);
        // Clearing sets the kind back to 0 by itself, with no call to updateKind.
        selection.clear();
        QCOMPARE(selection.kind(), 0);
    }

    void membershipAndText()
    {
        CWorkbook book("en-US");
        CSheet* s = book.insertSheet("S", -1);
        CSelection& selection = s->selection();
        // One range of each form: a cell, a block and a whole column. B2:C3 overlaps column B, and
        // both are kept as separate entries.
        select(selection, {"A1", "B2:C3", "B:B"});
        QCOMPARE(selection.text(), QString("A1, B2:C3, B:B"));
        QCOMPARE(selection.currentCell(), cellAt("A1"));
        // Only an exact match is found. B2:C4 differs from the stored block by one row and gives
        // -1.
        QCOMPARE(selection.indexOf(range("B2:C3")), 1);
        QCOMPARE(selection.indexOf(range("B2:C4")), -1);
        // Only the whole column B reaches down to row 900.
        QVERIFY(selection.containsCell(cellAt("B900")));
        QVERIFY(!selection.containsCell(cellAt("D1")));
        QVERIFY(selection.containsRange(range("C2:C3")));
        // C2:D3 sticks out of the block into column D, so it is not contained.
        QVERIFY(!selection.containsRange(range("C2:D3")));
        // Column 3 counts because B2:C3 touches it, even though only two of its cells are
        // selected.
        QVERIFY(selection.containsColumn(3));
        QVERIFY(!selection.containsColumn(4));
        QVERIFY(selection.containsRow(5)); // the whole column B holds every row
        select(selection, {"B1:D1"});
        // Column 3 lies between the corners of B1:D1, so comparing only the corners would miss it.
        QVERIFY(selection.containsColumn(3));
        QVERIFY(!selection.containsRow(5));
        select(selection, {});
        QCOMPARE(selection.text(), QString());
        // With nothing selected the current cell is address 0, which is no cell.
        QCOMPARE(selection.currentCell(), CellAddress(0));
        QVERIFY(!selection.containsCell(cellAt("A1")));
    }

    void collectedCellsSkipCoveredOnes()
    {
        CWorkbook book("en-US");
        CSheet* s = book.insertSheet("S", -1);
        s->store().mergedCells.add(range("A1:B1"));
        select(s->selection(), {"A1:B2"});
        QStringList names;
        for (const Cell& c : s->selection().collectCells())
            names << cellAddressText(c.address, false, false);
        // B1 is covered by the merged A1:B1 and is missing; A1 stands for the area.
        QCOMPARE(names, QStringList({"A1", "A2", "B2"}));
    }

    void summaries_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("format");
        // The six switches are, in order: average, count of filled cells, count of numbers,
        // minimum, maximum and sum. The summary lists its parts in the same order.
        QTest::addColumn<QList<bool>>("functions");
        QTest::addColumn<QString>("expected");
        const QList<bool> sumOnly{false, false, false, false, false, true};
        const QList<bool> countAAndSum{false, true, false, false, false, true};
        const QList<bool> averageAndSum{true, false, false, false, false, true};
        const QList<bool> all{true, true, true, true, true, true};
        const QString sep = "     ";
        // clang-format off
        QTest::newRow("texts, sum only")     << QStringList{"a", "b"} << "" << sumOnly << "";
        QTest::newRow("texts, counta")       << QStringList{"a", "b"} << "" << countAAndSum << piece("strStatusSelectionFunctionCountA", "2");
        // The results take on the format of the first cell: (1 + 2) / 2 appears as 1.50 and the
        // sum as 3.00.
        QTest::newRow("average and sum")     << QStringList{"1", "2"} << "0.00" << averageAndSum << piece("strStatusSelectionFunctionAverage", "1.50") + sep + piece("strStatusSelectionFunctionSum", "3.00");
        // 1 + -1 gives a plain 0, not the 0.00 that the cell's format would produce.
        QTest::newRow("zero sum shows 0")    << QStringList{"1", "-1"} << "0.00" << sumOnly << piece("strStatusSelectionFunctionSum", "0");
        // The text "x" counts only as a filled cell: three filled, two numbers, sum 6 and average
        // 6 / 2 = 3.
        QTest::newRow("every function")      << QStringList{"2", "x", "4"} << "" << all << piece("strStatusSelectionFunctionAverage", "3") + sep + piece("strStatusSelectionFunctionCountA", "3") + sep + piece("strStatusSelectionFunctionCount", "2") + sep + piece("strMin", "2") + sep + piece("strMax", "4") + sep + piece("strStatusSelectionFunctionSum", "6");
        QTest::newRow("none chosen")         << QStringList{"1"} << "" << QList<bool>{false, false, false, false, false, false} << "";
        // clang-format on
    }
    void summaries()
    {
        QFETCH(QStringList, values);
        QFETCH(QString, format);
        QFETCH(QList<bool>, functions);
        QFETCH(QString, expected);
        CWorkbook book("en-US");
        CSheet* s = book.insertSheet("S", -1);
        for (int i = 0; i < values.size(); ++i)
            s->setCellInput(values[i], 1, i + 1);
        // Only A1 gets the format, although the selection covers all the values.
        if (!format.isEmpty())
            s->cell(1, 1).setNumberFormat(book.numberFormats().formatForCode(format));
        select(s->selection(), {QString("A1:A%1").arg(values.size())});
        // summaryText is given a plain array, so the switches are copied out of the list.
        bool chosen[6];
        for (int i = 0; i < 6; ++i)
            chosen[i] = functions[i];
        QCOMPARE(s->selection().summaryText(chosen), expected);
    }
};

QTEST_MAIN(TestSelection)
#include "tst_selection.moc"
