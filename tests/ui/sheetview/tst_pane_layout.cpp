// Pane layout: laid-out columns, merged-area records, overflow, border winners
// and corner joins, grid lines by zoom, and the geometry of in-cell controls.

#include "grid_fixture.h"

#include "ui/sheetview/painting/cell_control_metrics.h"

#include <QStyle>
#include <QtTest>

using namespace KS;
using namespace GridTest;

namespace {

using LayoutFixture = GridFixture;

// Takes the style's radio indicator width plus one pixel and scales it by the zoom, with integer
// division dropping any fraction. A 14 px indicator gives 15 at 100 %, and 15 * 35 / 100 = 5 at 35
// %.
int radioUnit(int zoom)
{
    return (cellPaintStyle()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) + 1) * zoom / 100;
}

} // namespace

// Each test builds its own fixture, changes the sheet, has the view lay out again and then reads
// the paint records. Addresses are given column first, then row. raw() takes sheet addresses,
// while record() counts positions within the pane, with position 0 being the header. In the side
// styles, 14 stands for a suppressed line and 0 for the plain grid line.
class TestPaneLayout : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests. Pinning the logical DPI keeps the pixel numbers below
    // independent of the screen the tests run on.
    void initTestCase() { setLogicalDpiOverride(96); }

    void laysOutOneColumnBeyondTheEdge()
    {
        // The count includes the header column, hence the minus one in the comparisons.
        LayoutFixture f;
        // 755 px of cells: eight whole columns and a part of the ninth, then one more.
        QCOMPARE(f.pane().columnCount - 1, 10);
        // Column 9 runs from 45 + 8 * 85 = 725 to 809 and so crosses the right edge at 800. That
        // leaves column 8 as the last whole one.
        QCOMPARE(f.pane().lastFullyVisibleColumn, 8);
        // An exact fit lays out one more column.
        f.view->resize(45 + 8 * 85, 600);
        QCOMPARE(f.pane().columnCount - 1, 10);
        // The width is now 725, so column 8 ends on the last pixel. It must still count as fully
        // visible. No refresh is called here, because the resize itself lays the panes out again.
        QCOMPARE(f.pane().lastFullyVisibleColumn, 8);
        // Headers: letters, row numbers, header colour.
        QCOMPARE(f.pane().record(3, 0)->text, QString("C"));
        QCOMPARE(f.pane().record(0, 4)->text, QString("4"));
        QCOMPARE(f.pane().record(3, 0)->fillColour, QColor(0xE3, 0xEB, 0xF1));
        // Column 26 (Z) becomes the first one laid out, so position 2 in the pane holds column 27.
        // This shows that record() follows the scroll position, and that the letters carry over
        // from Z to AA.
        f.sheet->columns().setFirstScrollableIndex(26);
        f.view->refresh();
        QCOMPARE(f.pane().record(2, 0)->text, QString("AA"));
    }

    void mergedAreaStartingAbovePane()
    {
        LayoutFixture f;
        // The range is given as first column, first row, last column, last row: B3:C8, two columns
        // wide and six rows high.
        f.sheet->store().mergedCells.add(makeRange(2, 3, 3, 8));
        setText(f.sheet, 2, 3, "merged");
        f.sheet->rows().setFirstScrollableIndex(5);
        f.view->refresh();
        QCOMPARE(int(f.pane().mergedRecords.size()), 1);
        const CellPaintRecord& m = f.pane().mergedRecords[0];
        // Rows 3 and 4 are scrolled out: the area starts 40 px above the cells.
        QCOMPARE(m.cellRect, QRect(130, 20 - 40, 170, 120));
        QCOMPARE(m.text, QString("merged"));
        // C6 lies inside the area, so it points to merged record 0 and has its top and left lines
        // suppressed. B6 below is on the area's outer edge and keeps its left grid line.
        QCOMPARE(f.raw(3, 6).mergeIndex, 0);
        QCOMPARE(f.raw(3, 6).top.style, quint8(14));
        QCOMPARE(f.raw(3, 6).left.style, quint8(14));
        QCOMPARE(f.raw(2, 6).left.style, quint8(0));
    }

    void mergedAreaAcrossPanes()
    {
        LayoutFixture f;
        // The freeze runs between B and C, through the middle of the merged area B2:D3. Each of
        // the two panes therefore needs its own record for it.
        f.sheet->setFrozenColumnCount(2);
        f.sheet->store().mergedCells.add(makeRange(2, 2, 4, 3));
        f.view->rebuild();
        QCOMPARE(int(f.pane(1).mergedRecords.size()), 1);
        QCOMPARE(int(f.pane(0).mergedRecords.size()), 1);
        // Frozen pane: from column B; scrolling pane: the same area, reaching left of it.
        QCOMPARE(f.pane(1).mergedRecords[0].cellRect, QRect(130, 40, 255, 40));
        // The scrolling pane starts at column C, x 215. The area starts one column earlier, at 215
        // - 85 = 130, which is the same screen position as in the frozen pane. Both records keep
        // the full area instead of the part that falls in their pane.
        QCOMPARE(f.pane(0).mergedRecords[0].cellRect.left(), f.pane(0).rect.left() - 85);
    }

    void overflowIntoNeighbours()
    {
        LayoutFixture f;
        // A2 has empty neighbours up to D2, and A4 has a filled one right beside it. The two rows
        // thus cover free overflow and blocked overflow.
        setText(f.sheet, 1, 2, "a text much longer than its own cell and the next");
        setText(f.sheet, 4, 2, "stop");
        setText(f.sheet, 1, 4, "long text against a full neighbour");
        setText(f.sheet, 2, 4, "x");
        f.view->refresh();
        const CellPaintRecord& a2 = f.raw(1, 2);
        // Runs over B2 and C2 and stops 2 px before D2 (x 300).
        QCOMPARE(a2.textRect.right(), 298);
        // The text runs across the left edges of B2 and C2, so their grid lines go. D2 stops the
        // text and keeps its left line.
        QCOMPARE(f.raw(2, 2).left.style, quint8(14));
        QCOMPARE(f.raw(3, 2).left.style, quint8(14));
        QCOMPARE(f.raw(4, 2).left.style, quint8(0));
        // Text in the next cell: cut at its own cell.
        QVERIFY(f.raw(1, 4).textRect.right() < 130);
        QCOMPARE(f.raw(2, 4).left.style, quint8(0));
        // Text cut off counts for the tool tip.
        QVERIFY(f.pane().isTextCutOff(1, 4));
        // D2's short text fits its cell. A neighbour's text ending at its edge must not mark it as
        // cut off.
        QVERIFY(!f.pane().isTextCutOff(4, 2));
    }

    void centredOverflowWidensBothWays()
    {
        LayoutFixture f;
        // A copy of the default style is changed, so other cells keep the default. Value 2 is
        // centred.
        CellStyle centred = f.book.styleCache().defaultStyle;
        centred.horizontalAlignment = 2;
        applyStyle(f.sheet, 3, 2, centred);
        setText(f.sheet, 3, 2, "centred text wider than one column");
        setText(f.sheet, 4, 2, "right");
        f.view->refresh();
        // B2 is empty, so the text may spill to the left past C2's own edge, even though the right
        // side is blocked.
        const CellPaintRecord& c2 = f.raw(3, 2);
        QVERIFY(c2.textRect.left() < c2.cellRect.left());
        // The right side is blocked by D2's text.
        QCOMPARE(c2.textRect.right(), 298);
    }

    void textRectangles_data()
    {
        // Horizontal codes are 1 left, 2 centre and 3 right; vertical codes are 0 top, 1 centre
        // and 2 bottom. The expected rectangles are built from two corner points, and both corners
        // belong to the rectangle.
        QTest::addColumn<int>("horizontal");
        QTest::addColumn<int>("vertical");
        QTest::addColumn<int>("indent");
        QTest::addColumn<QRect>("textRect");
        // Cell B2: x 130-214, y 40-59; margins 3 and 2.
        // clang-format off
        QTest::newRow("left bottom")   << 1 << 2 << 0 << QRect(QPoint(133, 41), QPoint(213, 57));
        // Centred text keeps the margin on both sides: 130 + 3 = 133 and 214 - 3 = 211 across, 40
        // + 2 = 42 and 59 - 2 = 57 down. Text aligned to one side keeps the full margin there and
        // gives up a single pixel opposite, as in 214 - 1 = 213 for left alignment.
        QTest::newRow("centre centre") << 2 << 1 << 0 << QRect(QPoint(133, 42), QPoint(211, 57));
        QTest::newRow("right top")     << 3 << 0 << 0 << QRect(QPoint(131, 42), QPoint(211, 58));
        // clang-format on
    }

    void textRectangles()
    {
        QFETCH(int, horizontal);
        QFETCH(int, vertical);
        QFETCH(int, indent);
        QFETCH(QRect, textRect);
        LayoutFixture f;
        CellStyle style = f.book.styleCache().defaultStyle;
        style.horizontalAlignment = qint8(horizontal);
        style.verticalAlignment = qint8(vertical);
        style.indent = qint8(indent);
        applyStyle(f.sheet, 2, 2, style);
        setText(f.sheet, 2, 2, "x");
        f.view->refresh();
        QCOMPARE(f.raw(2, 2).textRect, textRect);
        QCOMPARE(int(f.raw(2, 2).hAlign), horizontal);
    }

    void generalAlignmentByValue()
    {
        // No style is set, so the kind of value decides the alignment: numbers go right (3), text
        // left (1) and booleans to the centre (2).
        LayoutFixture f;
        setNumber(f.sheet, 2, 2, 12);
        setText(f.sheet, 3, 2, "t");
        CValue b;
        b.setBoolean(true);
        f.sheet->cell(4, 2).setValue(b);
        f.view->refresh();
        QCOMPARE(int(f.raw(2, 2).hAlign), 3);
        QCOMPARE(int(f.raw(3, 2).hAlign), 1);
        QCOMPARE(int(f.raw(4, 2).hAlign), 2);
        // With formulas shown, the number in B2 is laid out like text and moves to the left.
        f.sheet->showFormulas = 1;
        f.view->refresh();
        QCOMPARE(int(f.raw(2, 2).hAlign), 1);
    }

    void filledCellHasNoGridLines()
    {
        LayoutFixture f;
        CellStyle filled = f.book.styleCache().defaultStyle;
        filled.fillColor = QColor(Qt::yellow);
        applyStyle(f.sheet, 3, 3, filled);
        f.view->refresh();
        // A cell's record holds its left and top edges only. The fill's right and bottom edges are
        // therefore checked on D3 and C4. D4 touches the fill at a corner alone and keeps its grid
        // line.
        QCOMPARE(f.raw(3, 3).left.style, quint8(14));
        QCOMPARE(f.raw(3, 3).top.style, quint8(14));
        QCOMPARE(f.raw(4, 3).left.style, quint8(14));
        QCOMPARE(f.raw(3, 4).top.style, quint8(14));
        QCOMPARE(f.raw(4, 4).left.style, quint8(0));
    }

    void borderWinners_data()
    {
        // The right columns describe B2's side, the left columns C2's side, and the drawn columns
        // the winner. Colours are written as alpha, red, green, blue.
        QTest::addColumn<int>("rightStyle");
        QTest::addColumn<uint>("rightColour");
        QTest::addColumn<int>("leftStyle");
        QTest::addColumn<uint>("leftColour");
        QTest::addColumn<int>("drawnStyle");
        QTest::addColumn<uint>("drawnColour");
        // B2's right side against C2's left side; C2 draws the shared edge.
        // clang-format off
        QTest::newRow("thick beats thin")        << 1 << 0xFF000000u << 5 << 0xFF000000u << 5 << 0xFF000000u;
        QTest::newRow("thick right beats thin")  << 5 << 0xFF0000FFu << 1 << 0xFF000000u << 5 << 0xFF0000FFu;
        // Both sides have the same line style here, so the colour decides and the darker one wins.
        // The next row swaps the two cells to show that the result does not depend on which side
        // holds the black line.
        QTest::newRow("black beats red")         << 1 << 0xFF000000u << 1 << 0xFFFF0000u << 1 << 0xFF000000u;
        QTest::newRow("red loses to black")      << 1 << 0xFFFF0000u << 1 << 0xFF000000u << 1 << 0xFF000000u;
        QTest::newRow("equal keeps own")         << 2 << 0xFF00FF00u << 2 << 0xFF00FF00u << 2 << 0xFF00FF00u;
        QTest::newRow("present beats absent")    << 7 << 0xFF000000u << 0 << 0xFF000000u << 7 << 0xFF000000u;
        // clang-format on
    }

    void borderWinners()
    {
        QFETCH(int, rightStyle);
        QFETCH(uint, rightColour);
        QFETCH(int, leftStyle);
        QFETCH(uint, leftColour);
        QFETCH(int, drawnStyle);
        QFETCH(uint, drawnColour);
        LayoutFixture f;
        CellStyle b = f.book.styleCache().defaultStyle;
        b.borders.right = side(BorderLineStyle(rightStyle), rightColour);
        CellStyle c = f.book.styleCache().defaultStyle;
        c.borders.left = side(BorderLineStyle(leftStyle), leftColour);
        // Stored directly so that neither side overwrites the other in the store.
        f.sheet->cell(2, 2).setStyle(f.book.styleCache().cellStyles.intern(b));
        f.sheet->cell(3, 2).setStyle(f.book.styleCache().cellStyles.intern(c));
        f.view->refresh();
        // The shared edge is read from C2's left side, since B2's record has no right side of its
        // own.
        QCOMPARE(int(f.raw(3, 2).left.style), drawnStyle);
        QCOMPARE(uint(f.raw(3, 2).left.colour), drawnColour);
    }

    void bordersAcrossHiddenAndScrolledColumns()
    {
        LayoutFixture f;
        CellStyle thick = f.style();
        thick.borders.right = side(BorderThick, 0xFF0000FF);
        // B3's right side reaches D3 over hidden column C.
        f.sheet->cell(2, 3).setStyle(f.book.styleCache().cellStyles.intern(thick));
        // With C hidden, B and D become neighbours on the screen. D3's left edge then has to look
        // past the hidden column to find B3's border.
        f.sheet->columns().setVisible(3, false);
        f.view->refresh();
        QCOMPARE(int(f.raw(4, 3).left.style), 5);
        QCOMPARE(uint(f.raw(4, 3).left.colour), 0xFF0000FFu);
        // Scrolled so that D is the first column: the side still shows.
        f.sheet->columns().setFirstScrollableIndex(4);
        f.view->refresh();
        QCOMPARE(int(f.raw(4, 3).left.style), 5);
    }

    void lineRectanglesAndCornerJoins()
    {
        LayoutFixture f;
        CellStyle thick = f.book.styleCache().defaultStyle;
        // Row 2 starts at y 40, so the three-pixel line covers y 39 to 41. B2's left line can then
        // start only at 42, below it.
        thick.borders.top = side(BorderThick);
        CellStyle dbl = f.book.styleCache().defaultStyle;
        dbl.borders.left = side(BorderDouble);
        f.sheet->cell(2, 2).setStyle(f.book.styleCache().cellStyles.intern(thick));
        f.sheet->cell(3, 3).setStyle(f.book.styleCache().cellStyles.intern(dbl));
        f.view->refresh();
        // A thick top line: shifted up by one, three pixels deep, meeting a plain corner
        // where it takes the corner pixels (T = 5: UL0 -2, LT0 -1, XL0 +2).
        const CellPaintRecord& b2 = f.raw(2, 2);
        QCOMPARE(b2.topLines[0], QRect(QPoint(130, 39), QPoint(214, 41)));
        QCOMPARE(b2.leftLines[0].top(), 42);
        // A2 covers x 45 to 129. Its top line ends at 128, one pixel short of the column's end, to
        // leave room for the thick line's corner.
        QCOMPARE(f.raw(1, 2).topLines[0].right(), 128);
        // A double left line: two one-pixel lines two pixels apart.
        const CellPaintRecord& c3 = f.raw(3, 3);
        QCOMPARE(c3.leftLines[0].width(), 1);
        QCOMPARE(c3.leftLines[1].left() - c3.leftLines[0].left(), 2);
        // Column C starts at x 215. The two lines lie at 214 and 216, one on either side of that
        // pixel, which stays free as the gap.
        QCOMPARE(c3.leftLines[0].left(), 214);
    }

    void gridLinesByZoom_data()
    {
        // The limit for plain grid lines lies between 35 and 40 percent. The second column is the
        // expected left style of a cell without borders.
        QTest::addColumn<int>("zoom");
        QTest::addColumn<int>("plainSide");
        // clang-format off
        QTest::newRow("35 percent")  << 35 << 14;
        QTest::newRow("40 percent")  << 40 << 0;
        QTest::newRow("100 percent") << 100 << 0;
        // clang-format on
    }

    void gridLinesByZoom()
    {
        QFETCH(int, zoom);
        QFETCH(int, plainSide);
        LayoutFixture f;
        CellStyle thin = f.book.styleCache().defaultStyle;
        thin.borders.left = side(BorderThin);
        f.sheet->cell(3, 3).setStyle(f.book.styleCache().cellStyles.intern(thin));
        f.sheet->setZoom(zoom);
        f.view->refresh();
        QCOMPARE(int(f.raw(2, 2).left.style), plainSide);
        // A border set by the user must survive at small zoom. Only the plain grid line in B2
        // disappears.
        QCOMPARE(int(f.raw(3, 3).left.style), 1);
    }

    void radioGroupGeometry()
    {
        LayoutFixture f;
        f.sheet->rows().setSize(2, 80);
        f.sheet->columns().setSize(2, 200);
        // Control kind 5 is a radio group. The fixture's book supplies its captions and wanted
        // column count under the same column and row key.
        setControl(f.sheet, 2, 2, 5);
        f.book.radios[{2, 2}] = RadioGroupItems{{"a", "b", "c", "d", "e"}, 1};
        f.book.radioColumns[{2, 2}] = 2;
        f.view->refresh();
        const CellPaintRecord& r = f.raw(2, 2);
        QCOMPARE(r.control, quint8(0x04));
        // Each item takes two entries in the items array: the button at 2 * i and its caption at 2
        // * i + 1. Five items thus end with the caption at index 9.
        QCOMPARE(r.itemCount, 5);
        // Three rows: items 1 to 3 in the first column, 4 and 5 in the second.
        const QRect first = r.items[0], third = r.items[4], fourth = r.items[6];
        QCOMPARE(first.center().x(), third.center().x());
        QVERIFY(fourth.center().x() > first.center().x());
        QCOMPARE(fourth.center().y(), first.center().y());
        // Five items in two columns need three rows. The height is divided by one more than the
        // rows, which leaves equal space above and below; item 3 lies two pitches under item 1.
        QCOMPARE(third.center().y() - first.center().y(), 40); // pitch 80 / 4 = 20
        // The button is built from a rounded half width, so its size is even. A unit of 15 gives
        // 7.5, rounded to 8, and a width of 16.
        QCOMPARE(first.width(), 2 * qRound(radioUnit(100) / 2.0));
        // The last column's captions reach the cell's right edge.
        QCOMPARE(r.items[9].right(), r.cellRect.right());
        // Wanted columns beyond the item count, or none, fall back in range.
        f.book.radioColumns[{2, 2}] = 0;
        f.view->refresh();
        // A wanted count of 0 is treated as one column, so the fifth button lies straight below
        // the first.
        QCOMPARE(f.raw(2, 2).items[8].center().x(), f.raw(2, 2).items[0].center().x());
        // An empty group must lay out as a control with no items.
        f.book.radios[{2, 2}] = RadioGroupItems();
        f.view->refresh();
        QCOMPARE(f.raw(2, 2).itemCount, 0);
    }

    void checkBoxGeometry_data()
    {
        QTest::addColumn<int>("alignment");
        QTest::addColumn<bool>("caption");
        // Left: 130 + 2 = 132. Right: the box covers 198 to 212, leaving the two spacing pixels
        // 213 and 214. Centred: 130 + (85 - 15) / 2 = 165, with no caption rectangle.
        QTest::addColumn<int>("boxLeft");
        // Cell B2 x 130-214; box side 15 at 100 %, spacing 2.
        // clang-format off
        QTest::newRow("left")    << 1 << true  << 132;
        QTest::newRow("right")   << 3 << true  << 198;
        QTest::newRow("centred") << 2 << false << 165;
        // clang-format on
    }

    void checkBoxGeometry()
    {
        QFETCH(int, alignment);
        QFETCH(bool, caption);
        QFETCH(int, boxLeft);
        LayoutFixture f;
        CellStyle style = f.book.styleCache().defaultStyle;
        style.horizontalAlignment = qint8(alignment);
        applyStyle(f.sheet, 2, 2, style);
        setControl(f.sheet, 2, 2, 7);
        f.view->refresh();
        const CellPaintRecord& r = f.raw(2, 2);
        const int side = qRound((cellPaintStyle()->pixelMetric(QStyle::PM_IndicatorWidth) + 1) * 1.0);
        QCOMPARE(r.items[0].width(), side);
        // The box positions in the table hold for a 15 px box only. Under a style with another
        // indicator size, the width, caption and vertical centre are still checked.
        if (side == 15)
            QCOMPARE(r.items[0].left(), boxLeft);
        QCOMPARE(!r.items[1].isEmpty(), caption);
        QCOMPARE(r.items[0].center().y(), 49);
    }

    void scrollBarGeometry_data()
    {
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("vertical");
        // The thumb is as long as a button, so horizontally it can travel 169 - 15 = 154 px. Value
        // 5 of 0 to 10 gives 77, and value 10 gives the full 154.
        QTest::addColumn<int>("thumbOffset");
        // Cell B2 widened to 200 (x 130-329) and 120 high; g = 15; track 199 - 30 = 169 (vertical 89).
        // clang-format off
        QTest::newRow("middle")          << 0.0 << 10.0 << 5.0  << false << 77;
        QTest::newRow("at the end")      << 0.0 << 10.0 << 10.0 << false << 154;
        // Equal limits leave no span to divide by, so the thumb rests at the start of the track.
        QTest::newRow("maximum=minimum") << 3.0 << 3.0  << 3.0  << false << 0;
        QTest::newRow("vertical middle") << 0.0 << 4.0  << 2.0  << true  << 36;
        // clang-format on
    }

    void scrollBarGeometry()
    {
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(double, value);
        QFETCH(bool, vertical);
        QFETCH(int, thumbOffset);
        // The buttons take their size from the style's radio indicator. With any other size the
        // expected pixels below do not apply, and the row is skipped.
        if (radioUnit(100) != 15)
            QSKIP("the table assumes a 14 px radio indicator");
        LayoutFixture f;
        f.sheet->columns().setSize(2, 200);
        f.sheet->rows().setSize(2, 120);
        setControl(f.sheet, 2, 2, 9);
        f.book.bars[{2, 2}] = ScrollBarState{minimum, maximum, value, 1, vertical};
        f.view->refresh();
        const CellPaintRecord& r = f.raw(2, 2);
        // Checked before the first use, since reading through an empty optional is undefined. A
        // failed QVERIFY leaves the test here.
        QVERIFY(r.scrollBar.has_value());
        QCOMPARE(r.scrollBar->thumbOffset, thumbOffset);
        QCOMPARE(r.scrollBar->vertical, vertical);
        if (!vertical) {
            // The bar leaves the last pixel column and row of the cell free: x 329 and y 159
            // belong to the cell, but the second button ends at 328 and 158.
            QCOMPARE(r.scrollBar->firstButton, QRect(130, 40, 15, 119));
            QCOMPARE(r.scrollBar->secondButton, QRect(QPoint(314, 40), QPoint(328, 158)));
            QCOMPARE(r.scrollBar->thumb.left(), 145 + thumbOffset);
        } else {
            // In a vertical bar the buttons span the width and stack downwards. The thumb's origin
            // is the cell's top plus one button, 40 + 15 = 55.
            QCOMPARE(r.scrollBar->firstButton, QRect(130, 40, 199, 15));
            QCOMPARE(r.scrollBar->thumb.top(), 55 + thumbOffset);
        }
    }

    void selectionFlagsAndFrame()
    {
        LayoutFixture f;
        f.view->setSelection(2, 2, 3, 4, false, true, false, false);
        // The current cell is marked Current and not Selected, although it belongs to the range.
        // The other cells of the range and the headers beside it are marked Selected.
        QVERIFY(f.raw(2, 2).flags & CellPaintRecord::Current);
        QVERIFY(!(f.raw(2, 2).flags & CellPaintRecord::Selected));
        QVERIFY(f.raw(3, 4).flags & CellPaintRecord::Selected);
        QVERIFY(f.pane().record(2, 0)->flags & CellPaintRecord::Selected);
        QVERIFY(f.pane().hasSelection);
        QCOMPARE(f.pane().selectionRect, QRect(130, 40, 170, 60));
        QCOMPARE(f.pane().selectionFirst, makeCellAddress(2, 2));
        QCOMPARE(f.pane().selectionLast, makeCellAddress(3, 4));
        // The true argument adds F6 to the existing range. With two ranges no single frame is
        // reported, and B2 changes from Current to Selected because the current cell has moved on.
        f.view->setSelection(6, 6, 6, 6, true, false, false, false);
        QVERIFY(!f.pane().hasSelection);
        QVERIFY(!(f.raw(2, 2).flags & CellPaintRecord::Current));
        QVERIFY(f.raw(2, 2).flags & CellPaintRecord::Selected);
    }
};

// Supplies main() for this test program. The moc file is included below because the class with
// Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestPaneLayout)
#include "tst_pane_layout.moc"
