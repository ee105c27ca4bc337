/*
 * Checks how table style elements reach the cells of a laid-out pivot table, and how the
 * placeholder box for a table that cannot be laid out is drawn. The first test registers a style,
 * adds a table that refers to it by name, recalculates, then asks cells for their render style and
 * paints their fills into an image. The second lets layout fail and passes its error text to the
 * box, which must be rendered before it is painted.
 */
#include "core/localization/localization.h"
#include "pivot_test_support.h"
#include "sheet/pivot/pivot_field_filter.h"
#include "sheet/style/cell_render_style.h"
#include "sheet/style/cell_style.h"
#include "sheet/style/table_style_manager.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

using namespace KS;

namespace {

// Stores all colours whatever the mask says; the mask marks which properties the style is meant to
// set. Header row styles below therefore pass a black font without DxfFontColor, and the total row
// passes an invalid fill colour.
std::unique_ptr<CDifferentialStyle> dxf(quint32 mask, const QColor& font, const QColor& fill)
{
    auto style = std::make_unique<CDifferentialStyle>();
    style->mask = mask;
    style->fontColor = font;
    style->fillColor = fill;
    style->patternColor = fill;
    return style;
}

// West/Nice has two records that differ in product, so they merge into one line of 7 + 1 = 8 once
// Product is only a page field.
const QStringList kSales = {"Region;City;Product;Amount", "East;Paris;Pen;10", "East;Lyon;Ink;5",
                            "West;Nice;Pen;7", "West;Nice;Ink;1"};

} // namespace

class TestPivotStyles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(CLocalization::instance().setLanguageExact("en")); }

    // The table style's elements by the cell's place; painted into an image.
    void cellStylesByPlace()
    {
        PivotBook p;
        p.fill(kSales);
        p.addCache(1, QStringLiteral("A1:D5"));
        auto style = std::make_unique<TableStyle>();
        style->name = QStringLiteral("Test");
        style->setElement(WholeTable,
                          dxf(DxfFontColor | DxfFillColor | DxfPattern, Qt::black, QColor(0xC0, 0xC0, 0xC0)));
        // The helper covers colours alone, so the border and its mask bit are added afterwards,
        // once setElement has put the element in place.
        style->elements[WholeTable]->mask |= DxfLeftBorder;
        style->elements[WholeTable]->borders.left.lineStyle = BorderThin;
        style->setElement(HeaderRow, dxf(DxfFillColor | DxfPattern, Qt::black, Qt::darkGray));
        style->setElement(TotalRow, dxf(DxfFontColor, Qt::blue, QColor()));
        style->setElement(FirstSubtotalRow, dxf(DxfFillColor | DxfPattern, Qt::black, Qt::yellow));
        style->setElement(FirstRowSubheading, dxf(DxfFillColor | DxfPattern, Qt::black, Qt::green));
        style->setElement(PageFieldValues, dxf(DxfFillColor | DxfPattern, Qt::black, Qt::cyan));
        // Ownership passes to the manager and the local pointer is empty from here on. The table
        // finds the style through its name, "Test", in pivotTableStyleInfo.
        p.book.tableStyles().appendTableStyle(std::move(style));
        CPivotTable* table = p.addTable(pivotXml(
            QString(),
            QStringLiteral(
                "<location ref=\"A3\"/><pivotFields count=\"4\"><pivotField axis=\"axisRow\" showAll=\"0\"/>"
                "<pivotField axis=\"axisRow\" showAll=\"0\"/><pivotField axis=\"axisPage\"/>"
                "<pivotField dataField=\"1\"/></pivotFields>"
                "<rowFields count=\"2\"><field x=\"0\"/><field x=\"1\"/></rowFields>"
                "<pageFields count=\"1\"><pageField fld=\"2\"/></pageFields>"
                "<dataFields count=\"1\"><dataField name=\"Sum\" fld=\"3\"/></dataFields>"
                "<pivotTableStyleInfo name=\"Test\"/>")));
        QVERIFY(table);
        p.book.recalc(RecalcAll, false);
        // One header line, three lines for East, two for West and the grand total make seven
        // lines, 3 to 9.
        QCOMPARE(rangeText(table->location, 0), QStringLiteral("A3:C9"));
        QCOMPARE(p.grid("A1:C9"),
                 (QStringList{"Product|(All)|", "||", "Region|City|Sum", "East|Lyon|5", "|Paris|10",
                              "Total East||15", "West|Nice|8", "Total West||8", "Grand Total||23"}));
        // Returns the whole style, not just the fill, and renders the cell anew at each call.
        auto fillAt = [&](const QString& a1) {
            const CellAddress a = cellAt(a1);
            CellRenderStyle render;
            p.report->cell(cellColumn(a), cellRow(a)).renderText(render);
            return render.style;
        };
        QCOMPARE(fillAt("B1")->fillColor, QColor(Qt::cyan));                 // page value: its element alone
        QCOMPARE(fillAt("B1")->borders.left.lineStyle, qint8(BorderNoLine)); // not wholeTable's border
        QCOMPARE(fillAt("A3")->fillColor, QColor(Qt::darkGray));             // header row over wholeTable
        QCOMPARE(fillAt("A3")->horizontalAlignment, qint8(2));
        QVERIFY(fillAt("A3")->wrapText);
        QCOMPARE(fillAt("A4")->fillColor, QColor(Qt::green));        // first row subheading
        QCOMPARE(fillAt("A6")->fillColor, QColor(Qt::yellow));       // subtotal row header
        QCOMPARE(fillAt("C6")->fillColor, QColor(Qt::yellow));       // and its data cell
        QCOMPARE(fillAt("C5")->fillColor, QColor(0xC0, 0xC0, 0xC0)); // a plain data cell
        QCOMPARE(fillAt("C5")->borders.left.lineStyle, qint8(BorderThin));
        QCOMPARE(fillAt("C9")->textColor, QColor(Qt::blue)); // total row

        // Painted: each cell filled with its render style's colour.
        QImage image(3 * 20, 9 * 10, QImage::Format_RGB32);
        // A new QImage has undefined contents, so it is filled first; white then marks the cells
        // that were not painted. A cell takes 20 by 10 pixels.
        image.fill(Qt::white);
        QPainter painter(&image);
        for (int r = 1; r <= 9; ++r) {
            for (int c = 1; c <= 3; ++c) {
                CellRenderStyle render;
                p.report->cell(c, r).renderText(render);
                if (render.style->pattern == PatternSolid && render.style->fillColor.isValid())
                    painter.fillRect((c - 1) * 20, (r - 1) * 10, 20, 10, render.style->fillColor);
            }
        }
        // The painter must be finished before the pixels are read.
        painter.end();
        // Pixel (25, 5) falls in column 25 / 20 + 1 = 2 and row 5 / 10 + 1 = 1, so B1, the page
        // value; (45, 55) is C6, a subtotal cell.
        QCOMPARE(image.pixelColor(25, 5), QColor(Qt::cyan));
        QCOMPARE(image.pixelColor(45, 55), QColor(Qt::yellow));
        QCOMPARE(image.pixelColor(45, 5), QColor(Qt::white)); // outside the table
    }

    void invalidTableBox()
    {
        PivotBook p;
        CPivotTable table(p.report, QString());
        table.location = makeRange(2, 2, 4, 6);
        // The table has no cache, so layout fails and leaves the error text that the box shows
        // below.
        QVERIFY(!table.layout());
        CInvalidPivotDrawing box(p.report, table.location);
        QCOMPARE(box.anchor().from, makeCellAddress(2, 2));
        // The end anchor is one column and one row past the last cell: the range ends at column 4,
        // row 6, the anchor at 5, 7.
        QCOMPARE(box.anchor().to, makeCellAddress(5, 7));
        box.render(table.layoutError);
        QImage image(220, 120, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        // A QRect built from two points includes both, so this is 200 by 100 pixels, matching the
        // loop bounds 210 and 110 below.
        box.paint(&painter, QRect(QPoint(10, 10), QPoint(209, 109)));
        QVERIFY(!painter.testRenderHint(QPainter::SmoothPixmapTransform));
        painter.end();
        QCOMPARE(image.pixelColor(12, 12), QColor(Qt::lightGray));
        QCOMPARE(image.pixelColor(5, 5), QColor(Qt::white));
        // Light grey has a lightness of 192, so only text pixels fall under 100. The exact number
        // depends on the font, hence a low threshold.
        int dark = 0; // the text, drawn over the grey
        for (int x = 10; x < 210; ++x)
            for (int y = 10; y < 110; ++y)
                dark += image.pixelColor(x, y).lightness() < 100;
        QVERIFY(dark > 20);
    }
};

QTEST_MAIN(TestPivotStyles)
#include "tst_pivot_styles.moc"
