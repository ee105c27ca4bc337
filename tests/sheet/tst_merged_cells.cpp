/*
 * Checks how merged ranges are added, looked up and moved when rows are inserted or deleted.
 * CMergedCells holds the list of ranges plus a marker per cell, and both must tell the same story
 * after a change. To prove that, a helper rebuilds the markers from the final ranges and compares
 * them with the ones that were shifted. Apart from the first test, the object works without a
 * sheet.
 */
#include "sheet/a1_reference.h"
#include "sheet/sheet.h"

#include <QtTest>

using namespace KS;

namespace {

// Turns a text such as "B2:D3" into a range. A typing error in a test aborts the program, so no
// check runs on a half-filled range.
CellRange r(const char* text)
{
    QString sheet;
    CellRange range;
    RangeFlags flags = 0;
    if (!parseSheetRangeRef(QString::fromLatin1(text), sheet, range, flags))
        qFatal("bad range in test");
    return range;
}

// Every marker agrees with the ranges: no marker left at an old position.
bool markersAgree(const CMergedCells& merged)
{
    CMergedCells rebuilt(nullptr);
    for (const CellRange& range : merged.ranges())
        rebuilt.add(range);
    // Equal counts are needed as well as equal values: the loop visits just the existing markers
    // and would not notice a missing one.
    bool same = merged.markers().count() == rebuilt.markers().count();
    merged.markers().forEach([&](CellAddress key, quint8 marker) {
        same = same && rebuilt.marker(cellColumn(key), cellRow(key)) == marker;
    });
    return same;
}

} // namespace

class TestMergedCells : public QObject
{
    Q_OBJECT

private slots:
    void addMarksAndDeduplicates()
    {
        CSheet sheet(QStringLiteral("S"));
        CMergedCells& m = sheet.store().mergedCells;
        m.add(r("B2:D3"));
        m.add(r("B2:D3"));
        QCOMPARE(m.ranges().size(), size_t(1));
        QVERIFY(m.contains(r("B2:D3")));
        int covered = 0;
        for (int c = 1; c <= 5; ++c)
            for (int row = 1; row <= 4; ++row)
                covered += sheet.cell(c, row).isUncovered() ? 0 : 1;
        // B2:D3 has 3 x 2 = 6 cells. The top left one stays visible and carries marker 1, which
        // leaves 5 covered.
        QCOMPARE(covered, 5);
        QCOMPARE(int(sheet.cell(2, 2).mergeMarker()), 1);
        CellRange found;
        QVERIFY(m.findAt(makeCellAddress(4, 3), found));
        QCOMPARE(found, r("B2:D3"));
        QVERIFY(!m.findAt(makeCellAddress(5, 3), found));
    }

    void expandAndWithin()
    {
        CMergedCells m(nullptr);
        m.add(r("B2:C3"));
        m.add(r("C4:E5"));
        m.add(r("E1:F1"));
        QCOMPARE(m.expandRange(r("C3:C3")), r("B2:C3"));
        // Touching B2:C3 reaches C4:E5 through the grown box.
        QCOMPARE(m.expandRange(r("B3:C4")), r("B2:E5"));
        // A range counts when it lies inside completely. E1:F1 sticks out into column F and is
        // left out.
        QCOMPARE(m.rangesWithin(r("A1:E5")), (std::vector<CellRange>{r("B2:C3"), r("C4:E5")}));
    }

    void insertRows()
    {
        CMergedCells m(nullptr);
        m.add(r("B6:C7"));
        m.add(r("B3:C6"));
        m.add(r("B6:F7"));
        // Two rows go in at row 5 for columns A to D. B6:C7 moves to B8:C9. B3:C6 starts above row
        // 5 and keeps its size, and B6:F7 stays because it reaches past column D.
        m.shiftForInsertedRows(r("A5:D5"), 2);
        QCOMPARE(m.ranges(), (std::vector<CellRange>{r("B8:C9"), r("B3:C6"), r("B6:F7")}));
        QVERIFY(m.contains(r("B8:C9")));
        QVERIFY(!m.contains(r("B6:C7")));
        QVERIFY(markersAgree(m));
    }

    void deleteRows()
    {
        CMergedCells m(nullptr);
        m.add(r("B5:C6"));
        m.add(r("B8:C9"));
        // B5:C6 lies wholly in the deleted rows and disappears; B8:C9 moves up by two. The old
        // corner in row 8 must lose its marker and row 6 must have one.
        m.shiftForDeletedRows(r("A5:D6"));
        QCOMPARE(m.ranges(), (std::vector<CellRange>{r("B6:C7")}));
        QVERIFY(markersAgree(m));
        QCOMPARE(int(m.marker(2, 8)), 0);
        QCOMPARE(int(m.marker(2, 6)), 1);
    }

    void shiftStaysInsideTheGrid()
    {
        CMergedCells m(nullptr);
        m.add(CellRange{makeCellAddress(1, kMaxRow - 1), makeCellAddress(2, kMaxRow)});
        // The range already ends in the last row, so its end is held at kMaxRow instead of moving
        // five rows further.
        m.shiftForInsertedRows(r("A10:D10"), 5);
        QCOMPARE(cellRow(m.ranges().front().last), kMaxRow);
        QVERIFY(markersAgree(m));
    }
};

QTEST_GUILESS_MAIN(TestMergedCells)
#include "tst_merged_cells.moc"
