/*
 * Checks the packed cell address, the ranges built from two of them, and the sheet-bound range
 * key, each against small worked values. Most tests call a free function and compare the result
 * with a range parsed from A1 text by rangeAt. The later tests bind ranges to a sheet or to a null
 * sheet, which marks the volatile key, and check hash, equality, text and clipping. Clipping reads
 * the sheet's content extent, so those tests depend on the extents given to UsedSheet.
 */
#include "sheet/value/a1_reference.h"
#include "sheet/value/cell_address.h"
#include "sheet/value/range_ref.h"
#include "sheet/workbook/sheet.h"

#include "sheet/a1_test_refs.h"

#include <QtTest>

using namespace KS;

namespace {

// Reports a fixed content extent, so clipping can be tested without filling any cells.
class UsedSheet : public CSheet
{
public:
    UsedSheet(const QString& name, int rows, int columns) : CSheet(name), m_rows(rows), m_columns(columns) {}
    int maxContentRow() const override { return m_rows; }
    int maxContentColumn() const override { return m_columns; }

private:
    int m_rows;
    int m_columns;
};

} // namespace

class TestCellAddress : public QObject
{
    Q_OBJECT

private slots:
    void packing()
    {
        // The last cell of a sheet, FAM1048575, packs without loss.
        const CellAddress a = makeCellAddress(4095, 1048575);
        QCOMPARE(cellColumn(a), 4095);
        QCOMPARE(cellRow(a), 1048575);
        // The column takes the low 12 bits and the row sits above them: 7 * 4096 + 3 = 0x7003. A
        // column above 4095 would run into the row.
        QCOMPARE(makeCellAddress(3, 7), CellAddress(0x7003));
        // Raw addresses order by row, then column.
        QVERIFY(makeCellAddress(kMaxColumn, 1) < makeCellAddress(1, 2));
    }

    void rangeOperations()
    {
        // The arguments go column, row, column, row. The corners come in reversed, and the smaller
        // column and row must end up in first.
        const CellRange r = makeRange(3, 7, 1, 2);
        QCOMPARE(r.first, CellAddress(0x2001));
        QCOMPARE(r.last, CellAddress(0x7003));

        CellRange out;
        QVERIFY(intersectRanges(rangeAt("A1:B2"), rangeAt("B2:C3"), out));
        QCOMPARE(out, rangeAt("B2:B2"));
        // out still holds B2:B2 from the call above, so the next check proves that a failed
        // intersection resets it.
        QVERIFY(!intersectRanges(rangeAt("A1:A1"), rangeAt("B2:B2"), out));
        QCOMPARE(out, CellRange());
        QCOMPARE(boundingRange(rangeAt("B5:C6"), rangeAt("A7:A8")), rangeAt("A5:C8"));
    }

    void normalizeKeepsMarksWithCorners()
    {
        // C5:A1 written $C5:A$1 -> A$1... marks follow their column or row.
        CellRange r{makeCellAddress(3, 5), makeCellAddress(1, 1)};
        // Both columns and rows are reversed here, so each mark moves to the other corner along
        // with its coordinate. The 0x30 bits must come back unchanged.
        RangeFlags flags = FirstColumnAbsolute | LastRowAbsolute | 0x30;
        normalizeRange(r, flags);
        QCOMPARE(r, rangeAt("A1:C5"));
        QCOMPARE(int(flags), int(LastColumnAbsolute | FirstRowAbsolute | 0x30));
    }

    void sorting()
    {
        std::vector<CellAddress> cells{makeCellAddress(2, 1), makeCellAddress(1, 2), makeCellAddress(1, 1)};
        sortCellAddresses(cells);
        // Sorting goes by column, then row, unlike the raw order: A2 comes before B1 although its
        // packed value is larger.
        QCOMPARE(cells, (std::vector<CellAddress>{makeCellAddress(1, 1), makeCellAddress(1, 2),
                                                  makeCellAddress(2, 1)}));
        std::vector<CellRange> ranges{rangeAt("B1:B2"), rangeAt("A3:A4"), rangeAt("A1:C9")};
        sortRanges(ranges);
        QCOMPARE(ranges.front(), rangeAt("A1:C9"));
        QCOMPARE(ranges.back(), rangeAt("B1:B2"));
    }

    void coordinateLists()
    {
        QCOMPARE(parseRangeCoordinates("2,3,4,5"), rangeAt("B3:D5"));
        QCOMPARE(parseRangeCoordinates("2,3,4"), CellRange());
        // Parts that are not numbers read as 0; nothing is validated here.
        QCOMPARE(parseRangeCoordinates("x,3, 4,5"),
                 (CellRange{makeCellAddress(0, 3), makeCellAddress(0, 5)}));
        // A fifth part does not reject the list; the first three numbers are kept and the last row
        // becomes 0.
        QCOMPARE(parseRangeCoordinates("1,2,3,4,5"),
                 (CellRange{makeCellAddress(1, 2), makeCellAddress(3, 0)}));
    }

    void rangeRefHash()
    {
        UsedSheet s1("S1", 0, 0);
        const RangeRef a(&s1, rangeAt("A1:B2")), b(&s1, rangeAt("A1:B2"));
        QCOMPARE(a.hash(), b.hash());
        QCOMPARE(RangeRef(nullptr, 1, 2).hash(), 0u);
        QCOMPARE(RangeRef(nullptr, 7, 9).hash(), 0u);
        QHash<RangeRef, int> keys;
        keys.insert(a, 1);
        keys.insert(RangeRef(&s1, rangeAt("A1:B3")), 2);
        keys.insert(RangeRef(nullptr, 5, 5), 3);
        QCOMPARE(keys.value(b), 1);
        // Volatile keys are equal whatever their cells, so 0,0 finds the entry stored under 5,5.
        // This needs their hashes to be equal too, here 0.
        QCOMPARE(keys.value(RangeRef(nullptr, 0, 0)), 3);
        QCOMPARE(keys.size(), 3);
    }

    void rangeRefEquality()
    {
        UsedSheet s1("S1", 0, 0), s2("S2", 0, 0);
        const RangeRef vol1(nullptr, 1, 2), vol2(nullptr, 5, 9);
        QVERIFY(vol1 == vol2);
        QVERIFY(!(vol1 == RangeRef(&s1, 1, 2)));
        QVERIFY(RangeRef(&s1, 1, 2) == RangeRef(&s1, 1, 2));
        QVERIFY(!(RangeRef(&s1, 1, 2) == RangeRef(&s2, 1, 2)));
        QCOMPARE(vol1.toString(), QStringLiteral("volatile"));
        UsedSheet quoted("My sheet", 0, 0);
        QCOMPARE(RangeRef(&quoted, rangeAt("A1:B2")).toString(), QStringLiteral("'My sheet'!A1:B2"));
        UsedSheet data("Data", 0, 0);
        QCOMPARE(RangeRef(&data, makeCellAddress(2, 3), makeCellAddress(2, 3)).toString(),
                 QStringLiteral("Data!B3"));
    }

    void clipping_data()
    {
        QTest::addColumn<int>("usedRows");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        // clang-format off
        QTest::newRow("whole column")                << 10 << "A1:A1048575" << "A1:A10";
        QTest::newRow("other column")                << 10 << "B1:B1048575" << "B1:B10";
        QTest::newRow("not from row 1")              << 10 << "A5:A1048575" << "A5:A1048575";
        // The range spans column A to the last column, so its end drops to the seventh used
        // column, G. Rows 2 and 3 stay.
        QTest::newRow("whole rows")                  << 10 << "A2:FAM3" << "A2:G3";
        QTest::newRow("whole sheet clips both axes") << 10 << "A1:FAM1048575" << "A1:G10";
        QTest::newRow("ordinary")                    << 10 << "B2:C3" << "B2:C3";
        // clang-format on
    }

    void clipping()
    {
        QFETCH(int, usedRows);
        QFETCH(QString, input);
        QFETCH(QString, expected);
        UsedSheet sheet("S", usedRows, 7);
        const CellRange clipped = RangeRef(&sheet, rangeAt(input)).clippedToUsedArea();
        QCOMPARE(clipped, rangeAt(expected));
    }

    void clippingEdgeCases()
    {
        UsedSheet empty("E", 0, 0);
        const CellRange clipped = RangeRef(&empty, rangeAt("A1:A1048575")).clippedToUsedArea();
        // With no used rows the result runs from row 1 to row 0. Callers must accept such a
        // reversed range; a plain loop over it visits nothing, as counted below.
        QCOMPARE(cellRow(clipped.last), 0);
        int visited = 0;
        for (int c = cellColumn(clipped.first); c <= cellColumn(clipped.last); ++c)
            for (int r = cellRow(clipped.first); r <= cellRow(clipped.last); ++r)
                ++visited;
        QCOMPARE(visited, 0);
        // A single cell of the last row is never clipped.
        const CellAddress corner = makeCellAddress(1, kMaxRow);
        QCOMPARE(RangeRef(&empty, corner, corner).clippedToUsedArea(), (CellRange{corner, corner}));
        // The volatile key is returned unchanged.
        QCOMPARE(RangeRef(nullptr, rangeAt("A1:A1048575")).clippedToUsedArea(), rangeAt("A1:A1048575"));
    }
};

QTEST_GUILESS_MAIN(TestCellAddress)
#include "tst_cell_address.moc"
