/*
 * Checks the list of merged ranges together with the per-cell markers derived from it. Ranges are
 * added, looked up, grown or shifted by row insertions and deletions, and the two views must still
 * agree afterwards. The shift tests use markersAgree for this, since a marker left at an old
 * position would not show in the range list.
 */
#include "sheet/value/a1_reference.h"
#include "sheet/workbook/sheet.h"

#include "sheet/a1_test_refs.h"

#include <QtTest>

using namespace KS;

namespace {

// Every marker agrees with the ranges: no marker left at an old position.
bool markersAgree(const CMergedCells& merged)
{
    // Adding the same ranges, in the same order, to an empty object gives the markers that should
    // exist.
    CMergedCells rebuilt(nullptr);
    for (const CellRange& range : merged.ranges())
        rebuilt.add(range);
    // Looking up only one way is enough because the counts match: a stale marker either raises the
    // count or finds no equal in the rebuilt set.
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
        m.add(rangeAt("B2:D3"));
        // Adding the same range again is a no-op, so the list keeps one entry.
        m.add(rangeAt("B2:D3"));
        QCOMPARE(m.ranges().size(), size_t(1));
        QVERIFY(m.contains(rangeAt("B2:D3")));
        int covered = 0;
        for (int c = 1; c <= 5; ++c)
            for (int row = 1; row <= 4; ++row)
                covered += sheet.cell(c, row).isUncovered() ? 0 : 1;
        // B2:D3 has six cells, but its top left cell counts as uncovered, which leaves five.
        QCOMPARE(covered, 5);
        QCOMPARE(int(sheet.cell(2, 2).mergeMarker()), 1);
        CellRange found;
        QVERIFY(m.findAt(makeCellAddress(4, 3), found));
        QCOMPARE(found, rangeAt("B2:D3"));
        QVERIFY(!m.findAt(makeCellAddress(5, 3), found));
    }

    void boundedAdds_data()
    {
        QTest::addColumn<QStringList>("ranges");
        QTest::addColumn<QString>("accepted");
        // At most 6 cells a range and 10 marked cells in all.
        // clang-format off
        QTest::newRow("within both bounds")   << QStringList{"A1:B2", "E1:E4"}  << "11";
        // A1:G1 has 7 cells, over the limit of 6. Its refusal uses up none of the total, so A3:B3
        // still fits.
        QTest::newRow("one range too large")  << QStringList{"A1:G1", "A3:B3"}  << "01";
        // Each range has 6 cells, so the second would bring the total to 12.
        QTest::newRow("total overrun")        << QStringList{"A1:C2", "E1:F3"}  << "10";
        // 6 + 4 = 10, and reaching the limit exactly is allowed.
        QTest::newRow("total exactly filled") << QStringList{"A1:C2", "E1:E4"}  << "11";
        // clang-format on
    }
    void boundedAdds()
    {
        QFETCH(QStringList, ranges);
        QFETCH(QString, accepted);
        CSheet sheet(QStringLiteral("S"));
        CMergedCells& m = sheet.store().mergedCells;
        QString taken;
        for (const QString& range : ranges)
            taken += m.addBounded(rangeAt(range), 6, 10) ? QLatin1Char('1') : QLatin1Char('0');
        QCOMPARE(taken, accepted);
    }

    void expandAndWithin()
    {
        CMergedCells m(nullptr);
        m.add(rangeAt("B2:C3"));
        m.add(rangeAt("C4:E5"));
        m.add(rangeAt("E1:F1"));
        QCOMPARE(m.expandRange(rangeAt("C3:C3")), rangeAt("B2:C3"));
        // Touching B2:C3 reaches C4:E5 through the grown box.
        QCOMPARE(m.expandRange(rangeAt("B3:C4")), rangeAt("B2:E5"));
        // E1:F1 overlaps the box but sticks out into column F, so it is not within it.
        QCOMPARE(m.rangesWithin(rangeAt("A1:E5")),
                 (std::vector<CellRange>{rangeAt("B2:C3"), rangeAt("C4:E5")}));
    }

    void insertRows()
    {
        CMergedCells m(nullptr);
        m.add(rangeAt("B6:C7"));
        m.add(rangeAt("B3:C6"));
        m.add(rangeAt("B6:F7"));
        // Only B6:C7 moves, down by 2. B3:C6 starts above row 5, and B6:F7 reaches past column D,
        // the edge of the inserted block.
        m.shiftForInsertedRows(rangeAt("A5:D5"), 2);
        QCOMPARE(m.ranges(), (std::vector<CellRange>{rangeAt("B8:C9"), rangeAt("B3:C6"), rangeAt("B6:F7")}));
        QVERIFY(m.contains(rangeAt("B8:C9")));
        QVERIFY(!m.contains(rangeAt("B6:C7")));
        QVERIFY(markersAgree(m));
    }

    void deleteRows()
    {
        CMergedCells m(nullptr);
        m.add(rangeAt("B5:C6"));
        m.add(rangeAt("B8:C9"));
        // B5:C6 lies wholly in the deleted rows and disappears. B8:C9 moves up by the two deleted
        // rows.
        m.shiftForDeletedRows(rangeAt("A5:D6"));
        QCOMPARE(m.ranges(), (std::vector<CellRange>{rangeAt("B6:C7")}));
        QVERIFY(markersAgree(m));
        QCOMPARE(int(m.marker(2, 8)), 0);
        QCOMPARE(int(m.marker(2, 6)), 1);
    }

    void shiftStaysInsideTheGrid()
    {
        CMergedCells m(nullptr);
        m.add(CellRange{makeCellAddress(1, kMaxRow - 1), makeCellAddress(2, kMaxRow)});
        // The range already ends on the last row, so moving it by 5 would leave the grid. Its end
        // must stay at kMaxRow.
        m.shiftForInsertedRows(rangeAt("A10:D10"), 5);
        QCOMPARE(cellRow(m.ranges().front().last), kMaxRow);
        QVERIFY(markersAgree(m));
    }
};

QTEST_GUILESS_MAIN(TestMergedCells)
#include "tst_merged_cells.moc"
