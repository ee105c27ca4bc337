/*
 * Exercises the row and column header model through its public calls: a setter changes sizes,
 * flags or outline levels, and a query shows what the change did. Entries are stored only up to
 * the highest changed index, and indexes beyond that answer with the default size. Most cases
 * therefore check both the answer and the stored count. Pixel results also follow the zoom of the
 * sheet a model was built with, while models built on a null sheet work unzoomed.
 */
#include "sheet/store/header_model.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"

#include <QtTest>

using namespace KS;

namespace {

// Both corners lie in column 1, since makeCellAddress takes the column before the row.
CellRange rows(int r1, int r2)
{
    return CellRange{makeCellAddress(1, r1), makeCellAddress(1, r2)};
}

// Stored entries 0..9 with sizes 100 + index.
void fillTen(CHeaderModel& m)
{
    // Ascending order makes each call store exactly one more entry. The sizes all differ, so a
    // moved or copied entry can be recognised by its size alone.
    for (int i = 0; i < 10; ++i)
        m.setSize(i, 100 + i);
}

} // namespace

class TestHeaderModel : public QObject
{
    Q_OBJECT

private slots:
    void freshModelAndZoom()
    {
        // Declared before the model because the model keeps reading the sheet's zoom and must be
        // destroyed first.
        CSheet sheet(QStringLiteral("S"));
        CHeaderModel m(&sheet, CHeaderModel::Rows, 21, &sheet.zoom());
        QCOMPARE(m.count(), 1048576);
        // An index that was never stored still gives a full entry, made from the default size of
        // 21, and asking for it stores nothing.
        QCOMPARE(m.entry(500000), (HeaderEntry{21, HeaderEntry::DefaultSized, 0}));
        QCOMPARE(m.storedCount(), 0);
        // The model picks up the new zoom without being told, because it was given a reference to
        // the sheet's own value.
        sheet.setZoom(150);
        QCOMPARE(m.pixelSize(7), 32); // 31.5 rounds away from zero
        QCOMPARE(m.defaultPixelSize(), 32);
        // A reversed range is empty and sums to 0.
        QCOMPARE(m.sizeBetween(5, 4), 0);
        QCOMPARE(m.sumSizes(5, 4), 0);
        // Each row is rounded before summing: 32 + 32 = 64, where rounding the total of 63 would
        // differ.
        QCOMPARE(m.sizeBetween(1, 2), 64);
    }

    void sizeBetweenFollowsEveryChange()
    {
        CSheet sheet(QStringLiteral("S"));
        CHeaderModel m(&sheet, CHeaderModel::Rows, 20, &sheet.zoom());
        m.setSize(3, 50);
        m.setVisible(5, false);
        // 1..10: nine rows of 20, one of 50, row 5 hidden.
        QCOMPARE(m.sizeBetween(1, 10), 210);
        // Far past the stored entries: runs of default rows.
        QCOMPARE(m.sizeBetween(1, 1000000), 20000010);
        // Both ends count, so this is eleven default rows of 20.
        QCOMPARE(m.sizeBetween(999990, 1000000), 220);
        // A size of 0 takes row 4 out of the sum: seven rows of 20 plus the 50 of row 3 make 190.
        m.setSize(4, 0);
        QCOMPARE(m.sizeBetween(1, 10), 190);
        m.setVisible(5, true);
        QCOMPARE(m.sizeBetween(1, 10), 210);
        sheet.setZoom(200);
        QCOMPARE(m.sizeBetween(1, 10), 420);
        // Row 5 has a stored entry but was never sized, so it follows the new default. Eight rows
        // of 10, row 3 with 50 and row 4 with 0 make 130.
        m.setDefaultSize(10);
        sheet.setZoom(100);
        QCOMPARE(m.sizeBetween(1, 10), 130);
        const CellRange rows3to4{makeCellAddress(1, 3), makeCellAddress(1, 4)};
        // Removing rows 3 and 4 drops both explicit sizes and moves later rows up, which leaves
        // ten default rows.
        m.removeEntries(rows3to4);
        QCOMPARE(m.sizeBetween(1, 10), 100);
        // Indexes before the first are clamped to entry 0, which counts 20.
        QCOMPARE(m.sizeBetween(-5, 2), 40);
    }

    void setSizeStoresUpToIndex()
    {
        CHeaderModel m(nullptr, CHeaderModel::Rows, 20);
        // Storing index 10 also creates entries 0 to 9, which stay marked DefaultSized. Entry 10
        // loses that flag because its size was given.
        m.setSize(10, 30);
        QCOMPARE(m.storedCount(), 11);
        QCOMPARE(m.entry(9), (HeaderEntry{20, HeaderEntry::DefaultSized, 0}));
        QCOMPARE(m.entry(10), (HeaderEntry{30, 0, 0}));
        m.setDefaultSize(25);
        // Entry 0 keeps its old size when the default changes. Entry 5 follows the default, and
        // entry 10 keeps its explicit size.
        QCOMPARE(m.entry(0).size, 20);
        QCOMPARE(m.entry(5).size, 25);
        QCOMPARE(m.entry(10).size, 30);
        QCOMPARE(m.entry(100).size, 25);
        m.setSize(20, 25);
        QCOMPARE(m.storedCount(), 11); // same size: nothing stored
        // A default of 0 is ignored, so the earlier 25 stays in force.
        m.setDefaultSize(0);
        QCOMPARE(m.defaultSize(), 25);
    }

    void refusesIndexesOutsideTheGrid()
    {
        CHeaderModel m(nullptr, CHeaderModel::Columns, 85);
        // Columns run from 0 to 4095. Index 4096 is the first one refused, and 1048575 would fit
        // only a row model.
        m.setSize(-1, 10);
        m.setVisible(4096, false);
        m.setSize(1048575, 3);
        QCOMPARE(m.storedCount(), 0);
        // With nothing stored there is nothing to copy, so the store stays empty.
        m.insertBlockCopies(rows(3, 4), 2);
        m.fillBlockCopies(CellRange{makeCellAddress(1, 5000), makeCellAddress(1, 5001)}, 1);
        QCOMPARE(m.storedCount(), 0);
        m.setSize(4095, 12);
        QCOMPARE(m.storedCount(), 4096);
        // Copies pushed past the last column are dropped.
        m.fillBlockCopies(rows(4000, 4095), 1000000);
        QCOMPARE(m.storedCount(), 4096);
    }

    void hidingFlags()
    {
        // Each row is hidden for its own reason, and row 5 for two. Clearing the conditioning flag
        // brings back row 3 only, because rows 4 and 5 are still hidden by the filter and by
        // setVisible.
        CHeaderModel m(nullptr, CHeaderModel::Rows, 20);
        m.setHiddenByConditioning(3, true);
        m.setFilteredOut(4, true);
        m.setHiddenByConditioning(5, true);
        m.setVisible(5, false);
        QCOMPARE(m.pixelSize(3), 0);
        QCOMPARE(m.pixelSize(4), 0);
        m.clearConditioningHidden();
        QCOMPARE(m.pixelSize(3), 20);
        QCOMPARE(m.pixelSize(4), 0);
        QCOMPARE(m.pixelSize(5), 0);
        // Rows 1, 2, 3 and 6 are shown.
        QCOMPARE(m.visibleCount(1, 6), 4);
    }

    void navigation()
    {
        CHeaderModel m(nullptr, CHeaderModel::Rows, 20);
        m.setVisible(4, false);
        m.setVisible(5, false);
        // The step from 3 passes over hidden rows 4 and 5.
        QCOMPARE(m.nextVisible(3, 3, 1), 6);

        CHeaderModel back(nullptr, CHeaderModel::Rows, 20);
        for (int r = 2; r <= 4; ++r)
            back.setVisible(r, false);
        QCOMPARE(back.stepVisible(5, false), 1);
        back.setVisible(1, false);
        // With rows 1 to 4 all hidden there is nowhere to go back to, so the starting row is
        // returned.
        QCOMPARE(back.stepVisible(5, false), 5);
        QCOMPARE(back.stepVisible(1, true), 5);
        QCOMPARE(back.firstVisibleFrom(1), 5);

        CHeaderModel pos(nullptr, CHeaderModel::Columns, 10);
        pos.setVisible(2, false);
        // Columns are 10 wide and column 2 takes no room, so positions 0 to 9 fall in column 1 and
        // column 3 starts at 10.
        QCOMPARE(pos.indexAtPosition(0), 1);
        QCOMPARE(pos.indexAtPosition(9), 1);
        QCOMPARE(pos.indexAtPosition(10), 3); // the boundary belongs to the next shown index
        QCOMPARE(pos.countToCover(1, 0, false), 2);
        QCOMPARE(pos.countToCover(1, -5, false), 1);
        QCOMPARE(pos.countToCover(1, 25, false), 4);
    }

    void normalizeCollapsed()
    {
        CHeaderModel m(nullptr, CHeaderModel::Rows, 20);
        const quint8 levels[] = {1, 1, 0};
        for (int i = 0; i < 3; ++i) {
            m.setOutlineLevel(i, levels[i]);
            m.setCollapsed(i, true);
        }
        // Only index 2 keeps its flag: there the outline level drops from 1 to 0, directly after
        // the group. Indexes 0 and 1 have no deeper level before them.
        m.normalizeCollapsedFlags();
        QVERIFY(!m.isCollapsed(0));
        QVERIFY(!m.isCollapsed(1));
        QVERIFY(m.isCollapsed(2));
    }

    void blockOperations()
    {
        CHeaderModel m(nullptr, CHeaderModel::Rows, 20);
        fillTen(m);
        m.setHiddenByConditioning(3, true);
        // Two copies of a two-row block add four entries at 5 to 8, so old entry 5 moves to 9 and
        // the stored count goes from 10 to 14.
        m.insertBlockCopies(rows(3, 4), 2);
        QCOMPARE(m.storedCount(), 14);
        const int expected[] = {103, 104, 103, 104};
        for (int j = 0; j < 4; ++j) {
            QCOMPARE(m.entry(5 + j).size, expected[j]);
            // Copies take the size but not the conditioning flag, which stays on the source row.
            QVERIFY(!(m.entry(5 + j).flags & HeaderEntry::HiddenByConditioning));
        }
        QVERIFY(m.entry(3).flags & HeaderEntry::HiddenByConditioning);
        for (int i = 5; i <= 9; ++i)
            QCOMPARE(m.entry(i + 4).size, 100 + i);

        CHeaderModel cut(nullptr, CHeaderModel::Rows, 20);
        fillTen(cut);
        // The range runs past the last stored entry, so only 8 and 9 are removed.
        cut.removeEntries(rows(8, 12));
        QCOMPARE(cut.storedCount(), 8);
        CHeaderModel up(nullptr, CHeaderModel::Rows, 20);
        fillTen(up);
        up.removeEntries(rows(3, 4));
        for (int i = 5; i <= 9; ++i)
            QCOMPARE(up.entry(i - 2).size, 100 + i);

        CHeaderModel fill(nullptr, CHeaderModel::Rows, 20);
        fillTen(fill);
        // The copies land on entries 4 to 7 in place and push nothing down, so entry 8 still has
        // its own 108.
        fill.fillBlockCopies(rows(2, 3), 2);
        QCOMPARE(fill.storedCount(), 14);
        QCOMPARE(fill.entry(4).size, 102);
        QCOMPARE(fill.entry(7).size, 103);
        QCOMPARE(fill.entry(8).size, 108);
        QCOMPARE(fill.runLength(fill.storedCount() - 1), 1);
    }

    void swapAndCopy()
    {
        CSheet a(QStringLiteral("A"));
        CSheet b(QStringLiteral("B"));
        a.rows().setSize(3, 50);
        b.rows().copyFrom(a.rows());
        QCOMPARE(b.rows().entry(3).size, 50);
        // Changing the copy must leave the source at 50, which the swap then reveals on the other
        // sheet.
        b.rows().setSize(3, 60);
        a.rows().swap(b.rows());
        QCOMPARE(a.rows().entry(3).size, 60);
        QCOMPARE(b.rows().entry(3).size, 50);
        a.rows().swap(b.rows());
        QCOMPARE(a.rows().entry(3).size, 50);
    }
};

QTEST_GUILESS_MAIN(TestHeaderModel)
#include "tst_header_model.moc"
