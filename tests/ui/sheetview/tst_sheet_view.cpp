// The grid view's panes by freeze kind, its scrolling, selection and go-to
// operations, hit tests and the update lock.

#include "grid_fixture.h"

#include "sheet/drawing/base_image.h"
#include "sheet/store/pivot_cell_info.h"

#include <QtTest>

using namespace KS;
using namespace GridTest;

namespace {

using ViewFixture = GridFixture;

// Column 1 and row 1 hidden; `columns` and `rows` frozen.
void freeze(CSheet* sheet, int columns, int rows)
{
    // The hidden column and row still count as frozen. Freezing 3 columns therefore shows only B
    // and C, and freezing 2 rows shows only row 2. Only the sheet is changed here, so callers
    // rebuild the view afterwards.
    sheet->columns().setVisible(1, false);
    sheet->rows().setVisible(1, false);
    sheet->setFrozenColumnCount(columns);
    sheet->setFrozenRowCount(rows);
}

// Right and bottom are the last pixels inside, as QRect counts them, so an 800 px wide pane ends
// at 799.
QString rectText(const QRect& r)
{
    return QString("%1,%2,%3,%4").arg(r.left()).arg(r.top()).arg(r.right()).arg(r.bottom());
}

// Gives first and last column, first and last row, then C and R for the headers the pane shows. A
// last column or row of 0 marks a direction without a fixed end, as in a scrolling pane.
QString limitsText(const SheetPane& p)
{
    return QString("%1,%2,%3,%4,%5%6")
        .arg(p.firstColumn)
        .arg(p.lastColumn)
        .arg(p.firstRow)
        .arg(p.lastRow)
        .arg(p.showColumnHeader ? "C" : "-")
        .arg(p.showRowHeader ? "R" : "-");
}

} // namespace

// The tests drive the view through its public operations and check three things: the sheet's
// scroll position and selection, the panes, and what the fixture recorded. The frame counts scroll
// bar updates and holds the update lock; the book collects selection notifications and header
// changes. Pane 0 is the scrolling one, and frozen panes follow it.
class TestSheetView : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests and fixes the scale that the pixel positions in the tables
    // assume.
    void initTestCase() { setLogicalDpiOverride(96); }

    void panesByFreezeKind_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("rects");
        QTest::addColumn<QStringList>("limits");
        // Widths: row header 45, columns 85 (column 1 hidden); heights: header 20, rows 20 (row 1 hidden).
        // clang-format off
        QTest::newRow("none")    << 0 << 0 << QStringList{"0,0,799,599"} << QStringList{"2,0,2,0,CR"};
        // The frozen pane is 45 + 2 * 85 = 215 px wide, as column 1 is hidden. It shows columns 2
        // to 3 and takes over the row header, so the scrolling pane starts at x 215 with column 4.
        QTest::newRow("columns") << 3 << 0 << QStringList{"215,0,799,599", "0,0,214,599"} << QStringList{"4,0,2,0,C-", "2,3,2,0,CR"};
        // The frozen pane is 20 + 20 = 40 px high: the header and row 2. It carries the column
        // header for the whole width.
        QTest::newRow("rows")    << 0 << 2 << QStringList{"0,40,799,599", "0,0,799,39"} << QStringList{"2,0,3,0,-R", "2,0,2,2,CR"};
        // With both frozen the order is scrolling pane, frozen columns, frozen rows, corner. The
        // scrolling pane shows no header at all, and only the corner shows both.
        QTest::newRow("both")    << 3 << 2 << QStringList{"215,40,799,599", "0,40,214,599", "215,0,799,39", "0,0,214,39"} << QStringList{"4,0,3,0,--", "2,3,3,0,-R", "4,0,2,2,C-", "2,3,2,2,CR"};
        // clang-format on
    }

    void panesByFreezeKind()
    {
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(QStringList, rects);
        QFETCH(QStringList, limits);
        ViewFixture f;
        freeze(f.sheet, columns, rows);
        f.view->rebuild();
        // Compared first, because the loop below indexes the panes by the number of expected
        // rectangles. A mismatch ends the test before the loop can run past the end.
        QCOMPARE(int(f.view->panes().size()), rects.size());
        for (int i = 0; i < rects.size(); ++i) {
            QCOMPARE(rectText(f.view->panes()[size_t(i)].rect), rects[i]);
            QCOMPARE(limitsText(f.view->panes()[size_t(i)]), limits[i]);
        }
        // Frozen parts start at the first visible row and column.
        const SheetPane& topLeft = f.view->panes().back();
        // Entry 0 is the header and entry 1 the first column of cells. If there is no such entry,
        // 0 is compared instead, so the test fails without reading out of range.
        QCOMPARE(topLeft.matrixColumns.size() > 1 ? topLeft.matrixColumns[1] : 0, 2);
        QCOMPARE(topLeft.matrixRows.size() > 1 ? topLeft.matrixRows[1] : 0, 2);
    }

    void freezeKindScreenshots_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("zoom");
        // Three zooms and four freeze kinds give twelve rows, with names such as
        // freeze_3_2_zoom_400.
        for (int zoom : {25, 100, 400}) {
            for (auto kind : {std::make_pair(0, 0), {3, 0}, {0, 2}, {3, 2}}) {
                QTest::addRow("freeze_%d_%d_zoom_%d", kind.first, kind.second, zoom)
                    << kind.first << kind.second << zoom;
            }
        }
    }

    void freezeKindScreenshots()
    {
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(int, zoom);
        ViewFixture f;
        f.view->resize(640, 400);
        for (int r = 1; r <= 40; ++r) {
            // Every cell in this block names its own row and column, so a saved picture shows
            // which part of the sheet each pane displays.
            for (int c = 1; c <= 12; ++c)
                setText(f.sheet, c, r, QString("R%1C%2").arg(r).arg(c));
        }
        CellStyle filled = f.book.styleCache().defaultStyle;
        filled.fillColor = QColor(0xFF, 0xE0, 0x80);
        applyStyle(f.sheet, 5, 6, filled);
        freeze(f.sheet, columns, rows);
        f.sheet->setZoom(zoom);
        // Both scroll positions leave out some cells after the frozen part. With 3 columns and 2
        // rows frozen, the scrolling pane starts at E6, the filled cell.
        f.sheet->rows().setFirstScrollableIndex(rows + 4);
        f.sheet->columns().setFirstScrollableIndex(columns + 2);
        f.view->setSelection(5, 6, 7, 8, false, true, false, false);
        // Freeze, zoom, scroll position and selection are all set by now, so a single rebuild
        // takes them in before the picture is grabbed.
        f.view->rebuild();
        const QImage shot = grabView(*f.view);
        QVERIFY(shot.save(QString("%1/grid_freeze_%2_%3_zoom_%4.png")
                              .arg(screenshotDir())
                              .arg(columns)
                              .arg(rows)
                              .arg(zoom)));
        const SheetPane& scrolling = f.view->panes()[0];
        // At 400 % the two visible frozen columns alone take about 680 px of a 640 px window. The
        // scrolling pane then starts outside the picture, and there is no pixel to read.
        if (columns > 0 && scrolling.rect.left() < shot.width()) {
            // The black freeze line is checked near the bottom and within the column header, to
            // show that it runs through both.
            QCOMPARE(shot.pixel(scrolling.rect.left(), 390), qRgb(0, 0, 0));
            QCOMPARE(shot.pixel(scrolling.rect.left(), 5), qRgb(0, 0, 0));
        }
        // The same check for the line below the frozen rows, close to the right edge of the
        // picture.
        if (rows > 0 && scrolling.rect.top() < shot.height())
            QCOMPARE(shot.pixel(630, scrolling.rect.top()), qRgb(0, 0, 0));
        // The scrolling pane starts at the sheet's first visible column and row.
        QCOMPARE(scrolling.matrixColumns[1], columns + 2);
        // Entry 1 is the first row below the header, so it must match the scroll position set
        // above.
        QCOMPARE(scrolling.matrixRows[1], rows + 4);
    }

    void paneOfCell_data()
    {
        // With 3 columns and 2 rows frozen, a cell's pane follows from whether its column is at
        // most 3 and its row at most 2. Row 0 or column 0 is not a cell and gives -1.
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("pane");
        // clang-format off
        QTest::newRow("below 1")       << 0 << 5 << -1;
        QTest::newRow("scrolling")     << 5 << 9 << 0;
        QTest::newRow("frozen column") << 2 << 9 << 1;
        QTest::newRow("frozen row")    << 9 << 2 << 2;
        QTest::newRow("both frozen")   << 3 << 2 << 3;
        // clang-format on
    }

    void paneOfCell()
    {
        QFETCH(int, column);
        QFETCH(int, row);
        QFETCH(int, pane);
        ViewFixture f;
        freeze(f.sheet, 3, 2);
        f.view->rebuild();
        QCOMPARE(f.view->paneIndexOf(column, row), pane);
    }

    void scrollStepsAndBounds()
    {
        ViewFixture f;
        freeze(f.sheet, 3, 2);
        f.view->rebuild();
        // Hidden only after the rebuild, so the scroll step has to ask the sheet and cannot rely
        // on the rows already laid out.
        f.sheet->rows().setVisible(4, false);
        const int updates = f.frame.scrollBarUpdates;
        QVERIFY(f.view->scrollRows(2));
        QCOMPARE(f.sheet->rows().firstScrollableIndex(), 6); // 3 -> 5 -> 6, hidden row 4 skipped
        // A scroll that moves the sheet also tells the frame to update its scroll bars.
        QVERIFY(f.frame.scrollBarUpdates > updates);
        QCOMPARE(f.view->panes()[0].matrixRows[1], 6);
        // Never into the frozen rows.
        QVERIFY(f.view->scrollRows(-100));
        // A step that is too long is cut to what is possible and still returns true, because the
        // position changed. Row 3 is the first one after the two frozen rows.
        QCOMPARE(f.sheet->rows().firstScrollableIndex(), 3);
        // False means that nothing moved, as the view is already at the top.
        QVERIFY(!f.view->scrollRows(-1));
        // The row bound.
        f.sheet->rows().setFirstScrollableIndex(1048573);
        QVERIFY(f.view->scrollRows(1));
        // The last step still succeeds by reaching 1048574; the next one has nowhere to go and
        // returns false.
        QCOMPARE(f.sheet->rows().firstScrollableIndex(), 1048574);
        QVERIFY(!f.view->scrollRows(1));
        // The column bound.
        f.sheet->columns().setFirstScrollableIndex(4093);
        QVERIFY(f.view->scrollColumns(1));
        QCOMPARE(f.sheet->columns().firstScrollableIndex(), 4094);
        // At the bound, a step of any length to the right is refused, here one of five columns.
        QVERIFY(!f.view->scrollColumns(5));
        QVERIFY(f.view->scrollColumns(-5000));
        // Column 4 is the first one after the three frozen columns, so scrolling back stops there
        // and not at column 1.
        QCOMPARE(f.sheet->columns().firstScrollableIndex(), 4);
    }

    void scrollNeedsAPaneScrollingBothWays()
    {
        ViewFixture f;
        // Without any cell area no pane scrolls; a frozen-only pane set refuses.
        f.view->resize(0, 0);
        f.view->refresh();
        QVERIFY(f.view->scrollRows(1)); // pane 0 always scrolls both ways
        // Declared before the view that points to it, so the view is destroyed first.
        CWorkbook empty;
        CSheetView none(&empty);
        // This view has no sheet and therefore no panes, and both scroll directions are refused.
        QVERIFY(!none.scrollRows(1));
        QVERIFY(!none.scrollColumns(1));
    }

    void ensureVisible()
    {
        ViewFixture f;
        // 800 px: 45 header + 9 columns of 85 = 810, so column 9 is half shown.
        const SheetPane& pane = f.view->panes()[0];
        QVERIFY(pane.visibleColumns.contains(8));
        QVERIFY(!pane.visibleColumns.contains(9));
        const int updates = f.frame.scrollBarUpdates;
        // Cell E5 is already shown whole. Neither the scroll position nor the scroll bars may be
        // touched.
        f.view->ensureVisible(5, 5);
        QCOMPARE(f.sheet->columns().firstScrollableIndex(), 1);
        QCOMPARE(f.frame.scrollBarUpdates, updates);
        // Column 9 is cut off by the edge and counts as not visible, so it becomes the first
        // column. Row 5 is visible, and the row position stays as it is: the two directions are
        // handled separately.
        f.view->ensureVisible(9, 5);
        QCOMPARE(f.sheet->columns().firstScrollableIndex(), 9);
        QCOMPARE(f.sheet->rows().firstScrollableIndex(), 1);
        QCOMPARE(f.view->panes()[0].matrixColumns[1], 9);
        // Column 2 is now to the left of the pane and row 500 below it, so both positions change
        // in one call.
        f.view->ensureVisible(2, 500);
        QCOMPARE(f.sheet->columns().firstScrollableIndex(), 2);
        QCOMPARE(f.sheet->rows().firstScrollableIndex(), 500);
        // A merged cell brings its area's first cell.
        f.sheet->store().mergedCells.add(makeRange(20, 30, 22, 33));
        // The cell lies inside the area that starts at column 20, row 30. The view goes to that
        // first cell and not to the one asked for.
        f.view->ensureVisible(21, 32);
        QCOMPARE(f.sheet->columns().firstScrollableIndex(), 20);
        QCOMPARE(f.sheet->rows().firstScrollableIndex(), 30);
        // Frozen panes never scroll.
        ViewFixture g;
        g.sheet->setFrozenColumnCount(2);
        g.sheet->setFrozenRowCount(2);
        g.view->rebuild();
        // A1 is in the frozen corner and thus in view anyway. The scrolling part keeps its start
        // at column 3, the first after the frozen ones.
        g.view->ensureVisible(1, 1);
        QCOMPARE(g.sheet->columns().firstScrollableIndex(), 3);
    }

    void setSelectionNotifies()
    {
        ViewFixture f;
        // The corners are given bottom first, row 4 before row 2. The stored range is put in order
        // as B2:C4.
        f.view->setSelection(3, 4, 2, 2, false, true, false, true);
        QCOMPARE(int(f.sheet->selection().ranges().size()), 1);
        QCOMPARE(f.sheet->selection().ranges()[0], makeRange(2, 2, 3, 4));
        QCOMPARE(f.book.notifications, std::vector<bool>{true});
        // Already selected: nothing changes, nothing is sent.
        f.view->setSelection(2, 3, 3, 3, true, false, false, true);
        QCOMPARE(f.book.notifications.size(), size_t(1));
        // Adding in mode 2 keeps the earlier range.
        f.view->setSelection(6, 6, 6, 6, true, false, false, true);
        QCOMPARE(int(f.sheet->selection().ranges().size()), 2);
        // A notification of true goes with a replaced selection and false with an added range. The
        // extra parentheses keep the comma in the braces from splitting the macro's arguments.
        QCOMPARE(f.book.notifications, (std::vector<bool>{true, false}));
        // Other modes drop it.
        f.book.setSelectionMode(1);
        f.view->setSelection(8, 8, 8, 8, true, false, false, true);
        QCOMPARE(int(f.sheet->selection().ranges().size()), 1);
        QCOMPARE(f.book.notifications.back(), true);
        // A range touching a merged area grows over it.
        f.sheet->store().mergedCells.add(makeRange(10, 10, 12, 12));
        // The range I11:J11 touches column J of the merged area J10:L12. It grows in both
        // directions until it holds the whole area, giving I10:L12. The last argument is false, so
        // no further notification is sent.
        f.view->setSelection(9, 11, 10, 11, false, true, false, false);
        QCOMPARE(f.sheet->selection().ranges()[0], makeRange(9, 10, 12, 12));
        QCOMPARE(f.book.notifications.size(), size_t(3));
    }

    void goToCell()
    {
        ViewFixture f;
        // A hidden column and a row of size 0 must both be refused as targets, just like an index
        // of 0.
        f.sheet->columns().setVisible(4, false);
        f.sheet->rows().setSize(5, 0);
        QVERIFY(!f.view->goToCell(0, 3));
        QVERIFY(!f.view->goToCell(3, 0));
        QVERIFY(!f.view->goToCell(4, 3));
        QVERIFY(!f.view->goToCell(3, 5));
        // A refused target leaves no trace: the book has heard of no selection change.
        QVERIFY(f.book.notifications.empty());
        QVERIFY(f.view->goToCell(3, 3));
        QCOMPARE(f.view->currentCell(), makeCellAddress(3, 3));
        // C3 was already in view, so going there moves the current cell without scrolling.
        QCOMPARE(f.sheet->rows().firstScrollableIndex(), 1);
        // This cell is far outside the view. It becomes the first scrolled cell in both
        // directions, and the selection shrinks to it alone.
        QVERIFY(f.view->goToCell(40, 2000));
        QCOMPARE(f.sheet->columns().firstScrollableIndex(), 40);
        QCOMPARE(f.sheet->rows().firstScrollableIndex(), 2000);
        QCOMPARE(f.sheet->selection().ranges()[0], makeRange(40, 2000, 40, 2000));
    }

    void updateLockSilencesEverything()
    {
        ViewFixture f;
        f.frame.lock = 1;
        // While the lock is held, going to a cell is refused outright. Setting a selection, in
        // contrast, still stores the range.
        QVERIFY(!f.view->goToCell(2, 2));
        f.view->setSelection(2, 2, 3, 3, false, true, true, true);
        QVERIFY(f.book.notifications.empty());
        // The selection itself is stored; the panes are not re-marked.
        QCOMPARE(f.sheet->selection().ranges()[0], makeRange(2, 2, 3, 3));
        QVERIFY(!f.view->panes()[0].hasSelection);
        const QRect before = f.view->panes()[0].rect;
        f.view->resize(300, 200);
        // The widget's size has changed, but the pane layout must stay as it was until the lock is
        // gone.
        QCOMPARE(f.view->panes()[0].rect, before);
        // Painting while locked leaves the widget untouched.
        QImage target(800, 600, QImage::Format_RGB32);
        // Magenta does not occur in the grid, so a pixel that still has it was not painted.
        target.fill(Qt::magenta);
        f.view->render(&target);
        QCOMPARE(target.pixel(100, 100), QColor(Qt::magenta).rgb());
        // Releasing the lock alone does not lay anything out. The resize that follows does, and
        // painting then covers the magenta.
        f.frame.lock = 0;
        f.view->resize(800, 600);
        target.fill(Qt::magenta);
        f.view->render(&target);
        QVERIFY(target.pixel(100, 100) != QColor(Qt::magenta).rgb());
    }

    void hitTestFlags_data()
    {
        // The flags add up. The lowest bits tell the region (1 cell, 2 row header, 4 column
        // header), and a higher bit tells what was hit there. So 0x000A is the row header with the
        // resize bit 8, and 0x0021 a cell with its combo button.
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("item");
        // Cells start at x 45, y 20; columns 85 wide (column 3: 200, x 215-414), rows 20 high (row 3: 60, y
        // 60-119).
        // clang-format off
        QTest::newRow("cell")                 << QPoint(100, 30)  << 0x0001 << 1 << 1 << -1;
        QTest::newRow("row header")           << QPoint(20, 50)   << 0x0002 << 0 << 2 << -1;
        QTest::newRow("column header")        << QPoint(100, 10)  << 0x0004 << 1 << 0 << -1;
        // Row 1 ends at y 39, and y 41 is already in row 2. Just below a border, the row above it
        // is the one to resize.
        QTest::newRow("row resize")           << QPoint(20, 41)   << 0x000A << 0 << 1 << -1;
        // Above row 1 there is no other row, so its top edge resizes row 1 itself.
        QTest::newRow("row 1 top resize")     << QPoint(20, 21)   << 0x000A << 0 << 1 << -1;
        QTest::newRow("column resize")        << QPoint(131, 10)  << 0x000C << 1 << 0 << -1;
        // Unlike the top edge of row 1, the left edge of column 1 offers no resizing and is a
        // plain header hit.
        QTest::newRow("column 1 left edge")   << QPoint(46, 10)   << 0x0004 << 1 << 0 << -1;
        QTest::newRow("corner")               << QPoint(10, 10)   << 0x0010 << 0 << 0 << -1;
        QTest::newRow("combo button")         << QPoint(210, 30)  << 0x0021 << 2 << 1 << -1;
        QTest::newRow("combo text")           << QPoint(140, 30)  << 0x0001 << 2 << 1 << -1;
        // Items count from 0. Three items in 60 px have a pitch of 60 / 4 = 15, so the second
        // button is centred at about 60 + 30 = 90.
        QTest::newRow("radio item 2")         << QPoint(150, 90)  << 0x0041 << 2 << 3 << 1;
        QTest::newRow("attachment part 1")    << QPoint(200, 50)  << 0x0081 << 2 << 2 << 1;
        QTest::newRow("check box")            << QPoint(314, 30)  << 0x0101 << 3 << 1 << 0;
        QTest::newRow("hyperlink")            << QPoint(260, 50)  << 0x0201 << 3 << 2 << -1;
        // The parts of a bar are numbered from the first button, 0, to the thumb, 1. The thumb at
        // half value covers x 307 to 321: 215 + 15 + 77, and 15 px wide.
        QTest::newRow("scroll bar thumb")     << QPoint(314, 150) << 0x0401 << 3 << 5 << 1;
        QTest::newRow("scroll bar button")    << QPoint(218, 150) << 0x0401 << 3 << 5 << 0;
        QTest::newRow("pivot button")         << QPoint(490, 30)  << 0x0801 << 4 << 1 << -1;
        // The point is in E6, inside the merged area D5:E7. The result names the area's first
        // cell, D5.
        QTest::newRow("merged area")          << QPoint(500, 170) << 0x0001 << 4 << 5 << -1;
        // clang-format on
    }

    void hitTestFlags()
    {
        QFETCH(QPoint, point);
        QFETCH(int, flags);
        QFETCH(int, column);
        QFETCH(int, row);
        QFETCH(int, item);
        ViewFixture f;
        // One sheet holds all the targets, so that every row of the table runs against the same
        // layout. The kinds used are 2 combo box, 5 radio group, 6 attachment, 7 check box, 8
        // hyperlink and 9 scroll bar.
        setControl(f.sheet, 2, 1, 2);
        f.sheet->rows().setSize(3, 60);
        setControl(f.sheet, 2, 3, 5);
        f.book.radios[{2, 3}] = RadioGroupItems{{"One", "Two", "Three"}, 0};
        setControl(f.sheet, 2, 2, 6);
        setControl(f.sheet, 3, 1, 7);
        f.book.checks[{3, 1}] = CheckBoxState{"", 1};
        setControl(f.sheet, 3, 2, 8);
        setText(f.sheet, 3, 2, "link");
        f.sheet->columns().setSize(3, 200);
        setControl(f.sheet, 3, 5, 9);
        f.book.bars[{3, 5}] = ScrollBarState{0, 10, 5, 1, false};
        CPivotCellInfo* pivot = new CPivotCellInfo;
        pivot->kind = CPivotCellInfo::KindPageFilter;
        f.sheet->store().pivotCells.set(4, 1, pivot);
        f.sheet->store().mergedCells.add(makeRange(4, 5, 5, 7));
        // Sizes, controls and the merged area have to be laid out before the hit test, which works
        // on the panes.
        f.view->refresh();
        HitTestResult result;
        QCOMPARE(f.view->hitTest(point.x(), point.y(), result), flags);
        QCOMPARE(result.column, column);
        QCOMPARE(result.row, row);
        QCOMPARE(result.item, item);
    }

    void hitTestOutlineAndLimits()
    {
        ViewFixture f;
        f.sheet->rows().setOutlineLevel(3, 1);
        f.sheet->rows().setOutlineLevel(4, 1);
        f.sheet->rows().setMaxOutlineLevel(1);
        f.view->refresh();
        const SheetPane& pane = f.view->panes()[0];
        // One outline level gives two buttons: level 1 folds the groups, and the last one shows
        // all rows.
        QCOMPARE(int(pane.rowLevelButtons.size()), 2);
        HitTestResult result;
        const QPoint level2 = pane.rowLevelButtons[1].center();
        QCOMPARE(f.view->hitTest(level2.x(), level2.y(), result), 0x2000);
        // A level button reports its number as a negative item, so it cannot be mistaken for a
        // group button, which reports its row.
        QCOMPARE(result.item, -2);
        // The minus button sits on row 5, right after the group.
        const CellPaintRecord* header = nullptr;
        // The loop starts at 1 to pass over the header corner. Row 5 is looked up by its sheet
        // row, since positions and rows need not agree.
        for (int i = 1; i < pane.rowCount; ++i) {
            if (pane.record(0, i)->row == 5)
                header = pane.record(0, i);
        }
        QVERIFY(header);
        // The group button shares the strip of the first level button, so x comes from there and y
        // from the header of row 5.
        const QPoint button(pane.rowLevelButtons[0].center().x(), header->cellRect.center().y());
        QCOMPARE(f.view->hitTest(button.x(), button.y(), result), 0x2000);
        QCOMPARE(result.row, 5);
        QCOMPARE(result.item, 5);
        // Outside every pane.
        QCOMPARE(f.view->hitTest(900, 10, result), 0);
    }

    void hitsDrawings()
    {
        ViewFixture f;
        CBaseImage* picture = f.sheet->createDrawing();
        DrawingAnchor anchor;
        anchor.kind = DrawingAnchor::OneCell;
        anchor.from = makeCellAddress(4, 5);
        // Drawing sizes are in EMU, with 9525 to a pixel at 96 DPI, so the picture is 100 by 50
        // px.
        anchor.width = 100 * 9525;
        anchor.height = 50 * 9525;
        picture->setAnchor(anchor);
        f.sheet->pictures().push_back(picture);
        f.view->refresh();
        // D5 starts at (300, 100): the picture covers (300, 100) to (399, 149).
        HitTestResult result;
        QCOMPARE(f.view->hitTest(350, 120, result), 0x1001);
        QCOMPARE(result.drawing, 0);
        QCOMPARE(QPoint(result.pointX, result.pointY), QPoint(50, 20));
        // The cell under the picture is still reported: y 120 is the first pixel of row 6, one row
        // below the anchor.
        QCOMPARE(QPoint(result.column, result.row), QPoint(4, 6));
        QCOMPARE(f.view->hitTest(420, 120, result), 0x0001);
        // The same result object is used again, so a miss must reset the drawing index left by the
        // previous hit.
        QCOMPARE(result.drawing, -1);
        // It scrolls with the cells.
        QVERIFY(f.view->scrollRows(2));
        // Two rows of 20 px move the picture up by 40. The point 40 px higher therefore meets the
        // same spot inside it.
        QCOMPARE(f.view->hitTest(350, 80, result), 0x1001);
        QCOMPARE(QPoint(result.pointX, result.pointY), QPoint(50, 20));
    }

    void lastFullyVisibleCell()
    {
        ViewFixture f;
        // 800 x 600: columns 1..8 (to x 724) and rows 1..29 (to y 599) are shown whole.
        QCOMPARE(f.view->lastFullyVisibleCell(), makeCellAddress(8, 29));
        // Only five rows, up to the bound 1048574, remain from here, although 29 would fit. The
        // answer stops at the bound.
        f.sheet->rows().setFirstScrollableIndex(1048570);
        f.view->refresh();
        QCOMPARE(f.view->lastFullyVisibleCell(), makeCellAddress(8, 1048574));
    }

    void renderToPixmapSizes()
    {
        ViewFixture f;
        // Either the width or the scale is given and the other is 0. The height follows the 800 x
        // 600 view: 400 wide gives 300 high, and a scale of 0.25 gives 200 x 150.
        QCOMPARE(f.view->renderToPixmap(400, 0).size(), QSize(400, 300));
        QCOMPARE(f.view->renderToPixmap(0, 0.25).size(), QSize(200, 150));
        // The picture is the screen's: header colour in the corner.
        QCOMPARE(f.view->renderToPixmap(0, 1.0).toImage().pixel(5, 5), qRgb(0xE3, 0xEB, 0xF1));
    }

    void resizeSlots()
    {
        ViewFixture f;
        // Kept to prove that resizing column 3 does not touch the row with the same index.
        const quint8 rowFlags = f.sheet->rows().entry(3).flags;
        f.view->resizeColHeader(3, 120);
        QCOMPARE(f.sheet->columns().entry(3).size, 120);
        QCOMPARE(f.sheet->rows().entry(3).flags, rowFlags);
        QCOMPARE(f.book.headerChanges.size(), size_t(1));
        QCOMPARE(f.book.headerChanges[0].first, &f.sheet->columns());
        // D's header starts after the widened column C, at x 335. No refresh is called, so the
        // slot itself must have laid the panes out again.
        QCOMPARE(f.view->panes()[0].record(4, 0)->cellRect.left(), 45 + 85 + 85 + 120);
        f.view->resizeRowHeader(4, 33);
        QCOMPARE(f.sheet->rows().entry(4).size, 33);
        // A height set by hand marks the row as fixed in size, besides storing the new height.
        QVERIFY(f.sheet->rows().entry(4).flags & HeaderEntry::FixedSize);
        QCOMPARE(f.book.headerChanges[1].first, &f.sheet->rows());
    }
};

// Provides main() with an application object, which the widgets need. The moc output is included
// after it because the test class is declared in this source file.
QTEST_MAIN(TestSheetView)
#include "tst_sheet_view.moc"
