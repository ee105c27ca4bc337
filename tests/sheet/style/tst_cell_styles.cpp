/*
 * Checks how styles applied to cells are stored in a workbook. Equal styles share one record in
 * the workbook's style cache, and each sheet keeps entries only for cells that differ from the
 * default. Applying a border also writes the facing side of the neighbouring cells, so many cases
 * change one cell and inspect those around it. The flag passed to applyStyle chooses between
 * laying the style over the present one (false) and replacing it (true).
 */
#include "sheet/style/style_cache.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"

#include <QtTest>

using namespace KS;

namespace {

// Sets hasColor along with the colour, since same() compares both.
BorderSide line(quint32 rgb, BorderLineStyle style = BorderThin)
{
    BorderSide side;
    side.rgb = rgb;
    side.hasColor = 1;
    side.lineStyle = style;
    return side;
}

bool same(const BorderSide& a, const BorderSide& b)
{
    return a.rgb == b.rgb && a.hasColor == b.hasColor && a.lineStyle == b.lineStyle &&
           a.differential == b.differential;
}

CellStyle boxed(quint32 rgb)
{
    CellStyle style;
    style.borders.left = style.borders.top = style.borders.right = style.borders.bottom = line(rgb);
    return style;
}

} // namespace

Q_DECLARE_METATYPE(QList<QPoint>)

class TestCellStyles : public QObject
{
    Q_OBJECT

private slots:
    void defaultAndInterning()
    {
        CWorkbook book;
        CSheet* s = book.insertSheet("S", -1);
        const Cell cell = s->cell(2, 2);
        // Addresses are compared, not values: a cell without an entry refers to the one default
        // record in the cache.
        QCOMPARE(&cell.style(), &book.styleCache().defaultStyle);
        QVERIFY(cell.hasDefaultStyle());

        CellStyle bold;
        bold.font.setBold(true);
        cell.applyStyle(bold, false);
        const CellStyle* stored = cell.styleEntry();
        QVERIFY(stored);
        QVERIFY(!cell.hasDefaultStyle());
        s->cell(5, 5).applyStyle(bold, false);
        // An equal style on another cell gives the same pointer, so the record is shared and not
        // copied.
        QCOMPARE(s->cell(5, 5).styleEntry(), stored);
        cell.applyStyle(bold, false);
        QCOMPARE(cell.styleEntry(), stored);

        // Replacing with the default style removes the cell's entry instead of storing a default
        // one. The one entry left belongs to cell (5, 5).
        cell.applyStyle(book.styleCache().defaultStyle, true);
        QVERIFY(!cell.styleEntry());
        QCOMPARE(s->store().styles.count(), 1u);

        book.clear();
        QCOMPARE(book.styleCache().cellStyles.entryCount(), 0u);
    }

    void bordersReachNeighbours()
    {
        CWorkbook book;
        CSheet* s = book.insertSheet("S", -1);
        const Cell cell = s->cell(2, 2);
        const Cell below = s->cell(2, 3);

        CellStyle bottomOnly;
        bottomOnly.borders.bottom = line(0xFF0000FF);
        cell.applyStyle(bottomOnly, false);
        // The bottom of (2, 2) and the top of (2, 3) are the same edge, so the line is stored on
        // both cells.
        QVERIFY(same(below.style().borders.top, line(0xFF0000FF)));
        // Only the side with a line reached a neighbour.
        QVERIFY(s->cell(2, 1).hasDefaultStyle());
        QVERIFY(s->cell(3, 2).hasDefaultStyle());

        // Without replacing, a style with no border keeps the bottom line.
        CellStyle bold;
        bold.font.setBold(true);
        cell.applyStyle(bold, false);
        QVERIFY(same(cell.style().borders.bottom, line(0xFF0000FF)));
        QVERIFY(cell.style().font.bold());
        QVERIFY(same(below.style().borders.top, line(0xFF0000FF)));

        // Replacing clears the neighbour's facing line too, back to the default record.
        cell.applyStyle(bold, true);
        QCOMPARE(cell.style().borders.bottom.lineStyle, qint8(BorderNoLine));
        QCOMPARE(below.style().borders.top.lineStyle, qint8(BorderNoLine));
        QVERIFY(below.hasDefaultStyle());
    }

    void neighboursInsideTheGrid_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("row");
        QTest::addColumn<QList<QPoint>>("touched");
        // clang-format off
        QTest::newRow("A1")          << 1 << 1 << QList<QPoint>{{1, 2}, {2, 1}};
        // The row below does not exist, which leaves three neighbours. A1 has only two, as it
        // lacks both the row above and the column to the left.
        QTest::newRow("last row")    << 3 << kMaxRow << QList<QPoint>{{3, kMaxRow - 1}, {4, kMaxRow}, {2, kMaxRow}};
        QTest::newRow("last column") << kMaxColumn << 3 << QList<QPoint>{{kMaxColumn, 4}, {kMaxColumn, 2}, {kMaxColumn - 1, 3}};
        // clang-format on
    }
    void neighboursInsideTheGrid()
    {
        QFETCH(int, column);
        QFETCH(int, row);
        QFETCH(QList<QPoint>, touched);
        CWorkbook book;
        CSheet* s = book.insertSheet("S", -1);
        s->cell(column, row).applyStyle(boxed(0xFF00FF00), true);
        // One entry for the cell itself plus one for each expected neighbour. The total catches a
        // stray entry elsewhere, and the loop then checks that the right cells were touched.
        QCOMPARE(int(s->store().styles.count()), 1 + touched.size());
        for (const QPoint& p : touched)
            QVERIFY2(!s->cell(p.x(), p.y()).hasDefaultStyle(),
                     qPrintable(QString("%1,%2").arg(p.x()).arg(p.y())));
    }

    void themeColourSlots()
    {
        CWorkbook book;
        // A new workbook already has theme colours before any file is read.
        QCOMPARE(book.themeColor(4)->toQColor(), QColor(0x4F, 0x81, 0xBD));
        QCOMPARE(book.themeColor(9)->toQColor(), QColor(0xF7, 0x96, 0x46));
        CDrawingColor red;
        red.setRgb(255, 0, 0);
        // Slot 0 can be replaced too, and reading it back gives the new colour.
        book.setThemeColor(0, red);
        QCOMPARE(book.themeColor(0)->toQColor(), QColor(255, 0, 0));
    }
};

QTEST_MAIN(TestCellStyles)
#include "tst_cell_styles.moc"
