// The chart drawing: its pixmap cache, the workbook edits it follows, and the
// numbers and texts it takes from cells.

#include "core/number/units.h"
#include "sheet/chart/chart.h"
#include "sheet/chart/chart_title.h"
#include "sheet/value/formula_error.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"

#include "chart_test_xml.h"
#include "sheet/a1_test_refs.h"
#include "sheet/recalc_test_support.h"

#include <QPainter>
#include <QtTest>

using namespace KS;

namespace {

// A chart with an opaque green chart space and a title taken from cells.
CChart* addChart(CSheet* sheet, const QByteArray& titleElement = QByteArray())
{
    // The chart is made with a bare new and handed to the sheet's chart list below. Callers use
    // the returned pointer only to look at it, and no test deletes it.
    auto* chart = new CChart(sheet);
    chart->shapeProperties.fill = std::make_shared<CSolidFill>(QColor(0, 200, 0));
    // Without a fragment the title stays null, so titleFormula must not be called for such a
    // chart.
    if (!titleElement.isEmpty()) {
        const auto tree = parseFragment(titleElement);
        chart->title = std::make_unique<ChartTitle>(chart);
        // front() needs the parsed tree to have a child, so a fragment passed in has to hold a
        // whole title element.
        chart->title->readTitle(*tree->children.front());
    }
    sheet->charts().push_back(chart);
    return chart;
}

// A block of two by two cells on a sheet called Data. A test that wants the title to resolve has
// to give its sheet that name; the end of displayTexts leaves it out on purpose.
const QByteArray kReferenceTitle =
    "<c:title><c:tx><c:strRef><c:f>Data!$A$2:$B$3</c:f></c:strRef></c:tx><c:overlay val=\"0\"/></c:title>";

// Gives the title's reference as text, sheet name included, so that renames, shifts and clones can
// be compared with one string. It reads title without a check, so the chart must have one.
QString titleFormula(const CChart* chart)
{
    return chart->title->textReference.formulaText(nullptr);
}

// Paints the chart once and returns the result. The canvas is taken by value, so a caller's own
// image stays as it was. A rectangle may reach past the 200 by 150 pixels; the painter clips it.
QImage paintOnce(CChart* chart, const QRect& rect, QImage canvas = QImage())
{
    if (canvas.isNull()) {
        canvas = QImage(200, 150, QImage::Format_ARGB32);
        canvas.fill(Qt::white);
    }
    QPainter painter(&canvas);
    chart->paint(&painter, rect);
    // Ended by hand because the return value is made from the canvas before the local painter
    // would be destroyed.
    painter.end();
    return canvas;
}

} // namespace

// The slots build their own workbook and share only the DPI override. Where caching matters they
// read layoutCount, which rises with a layout but not when the cached pixmap is copied.
class TestChartDrawing : public QObject
{
    Q_OBJECT

private slots:
    // Pinned so that pixel sizes do not depend on the screen; sheetZoom works out its font size
    // from 96.
    void initTestCase() { setLogicalDpiOverride(96); }

    void newChart()
    {
        CWorkbook book;
        // This chart lives on the stack and is not in the sheet's list. It is declared after the
        // workbook, so it is destroyed first and its sheet outlives it.
        CChart chart(book.insertSheet("S", -1));
        QCOMPARE(int(chart.state), int(CChart::StateDirty));
        // With the right and bottom edges at -1 the width is -1 - 0 + 1 = 0: an empty rectangle,
        // as nothing has been laid out yet.
        QCOMPARE(chart.layoutRect, QRect(QPoint(0, 0), QPoint(-1, -1)));
        QCOMPARE(chart.style, 2);
        // Mode 1 leaves a gap for an empty cell; plotValues_data has the rows for modes 0, 1 and
        // 2.
        QCOMPARE(int(chart.dispBlanksAs), 1);
        QCOMPARE(chart.zoom, 1.0);
        QCOMPARE(chart.defaultBorderWidth(), 0.75);
        QCOMPARE(chart.defaultBorderStyle(), 3);
        QCOMPARE(chart.workbook(), &book);
        QVERIFY(!chart.hasPixmap() && !chart.title && chart.chartName.isEmpty());
    }

    void cachedPainting()
    {
        CWorkbook book;
        CSheet* sheet = book.insertSheet("S", -1);
        CChart* chart = addChart(sheet);
        const QImage first = paintOnce(chart, QRect(10, 10, 100, 80));
        QCOMPARE(chart->layoutCount(), 1);
        QVERIFY(chart->hasPixmap());
        QVERIFY(!chart->isDirty());
        QCOMPARE(first.pixelColor(50, 50), QColor(0, 200, 0));
        QCOMPARE(first.pixelColor(5, 5), QColor(Qt::white));
        // The rectangle starts at 10 and is 100 wide, so its last column is 109 and column 110
        // must still be white.
        QCOMPARE(first.pixelColor(110, 50), QColor(Qt::white));

        paintOnce(chart, QRect(10, 10, 100, 80)); // clean: one pixmap copy
        paintOnce(chart, QRect(60, 40, 100, 80)); // moved, same size: still the copy
        QCOMPARE(chart->layoutCount(), 1);
        paintOnce(chart, QRect(10, 10, 120, 80)); // a new size lays out again
        QCOMPARE(chart->layoutCount(), 2);
        // The size is the one just painted, so only the dirty mark can cause the third layout.
        chart->setDirty();
        QVERIFY(chart->isDirty());
        paintOnce(chart, QRect(10, 10, 120, 80));
        QCOMPARE(chart->layoutCount(), 3);

        // Recalculation marks every chart dirty.
        put(sheet, "A1", "=1+1");
        book.recalc(RecalcAll, true);
        QVERIFY(chart->isDirty());
    }

    void directPainting()
    {
        CWorkbook book;
        CSheet* sheet = book.insertSheet("S", -1);
        CChart* chart = addChart(sheet);
        auto translucent = std::make_shared<CSolidFill>();
        translucent->color.setRgb(0, 0, 255);
        translucent->color.alpha = 50000;
        // A fill that lets the background through rules out the cache, because a stored picture
        // could not blend with whatever lies below it at the next paint.
        chart->shapeProperties.fill = translucent;
        const QImage image = paintOnce(chart, QRect(10, 10, 100, 80));
        paintOnce(chart, QRect(10, 10, 100, 80));
        QCOMPARE(chart->layoutCount(), 2); // laid out at every paint
        QVERIFY(!chart->hasPixmap());
        QCOMPARE(chart->layoutRect, QRect(10, 10, 100, 80));
        const QColor blended = image.pixelColor(50, 50);
        // Opaque blue would have red 0. Red above 100 with blue still 255 shows that the white
        // canvas shines through.
        QVERIFY(blended.red() > 100 && blended.blue() == 255);

        // A pixmap above 16 megapixels is never made: painted directly.
        chart->shapeProperties.fill = std::make_shared<CSolidFill>(QColor(0, 200, 0));
        // 5000 x 4000 is 20 million pixels. The fill is opaque again, so the size alone keeps the
        // pixmap away. The small canvas does not matter: the rectangle decides, not what is
        // visible of it.
        paintOnce(chart, QRect(0, 0, 5000, 4000));
        QVERIFY(!chart->hasPixmap());
        QCOMPARE(chart->layoutCount(), 3);
    }

    void nothingPainted()
    {
        CWorkbook book;
        CSheet* sheet = book.insertSheet("S", -1);
        CChart* chart = addChart(sheet);
        QImage canvas = paintOnce(chart, QRect(10, 10, 1, 100)); // under 2 pixels wide
        QCOMPARE(canvas.pixelColor(10, 50), QColor(Qt::white));
        paintOnce(chart, QRect(10, 10, 100, 1));
        // Still 0 after both paints: a chart too narrow or too low is turned away before any
        // layout.
        QCOMPARE(chart->layoutCount(), 0);
        book.beginUpdate(); // while the workbook is being updated
        paintOnce(chart, QRect(10, 10, 100, 80));
        QCOMPARE(chart->layoutCount(), 0);
        // The update has to be closed before the next step, or that step would pass for the wrong
        // reason.
        book.endUpdate(RecalcNone, false);
        chart->state = CChart::StateNoChart; // the chart space had no "chart"
        paintOnce(chart, QRect(10, 10, 100, 80));
        QCOMPARE(chart->layoutCount(), 0);
    }

    void sheetZoom()
    {
        CWorkbook book;
        CSheet* sheet = book.insertSheet("S", -1);
        sheet->setZoom(150);
        CChart* chart = addChart(sheet);
        paintOnce(chart, QRect(0, 0, 50, 50));
        // The sheet keeps its zoom in percent and the chart as a factor: 150 becomes 1.5.
        QCOMPARE(chart->zoom, 1.5);
        QCOMPARE(chart->textPadding(), 6.0);
        // 10 x 96 / 72 x 1.5 = 20, so the zoomed pixel height is given to the font as its point
        // size. The limit of 19.9 leaves room for rounding.
        QVERIFY(chart->chartFont(nullptr).pointSizeF() > 19.9); // 10 pt at 96 DPI, zoomed
        const QSizeF box = chart->measureTextBox(QStringLiteral("Total"), nullptr, QSizeF(500, 500));
        // The 12 is the padding of 6 on both sides; the text has to add more than 20 to the width.
        QVERIFY(box.width() > 12 + 20 && box.height() > 12);
    }

    void clones()
    {
        CWorkbook book;
        CSheet* sheet = book.insertSheet("Data", -1);
        CSheet* target = book.insertSheet("Copy", -1);
        CChart* chart = addChart(sheet, kReferenceTitle);
        // The values from here on differ from the defaults, so the checks can tell a copied member
        // from one that merely starts out equal. Name and version of the chart are the two that
        // must not be carried over.
        chart->chartName = QStringLiteral("Chart 1");
        chart->version = 3;
        chart->dispBlanksAs = 0;
        chart->plotVisOnly = true;
        chart->autoTitleDeleted = true;
        chart->style = 7;
        chart->setName(QStringLiteral("Frame"));
        chart->setZOrder(4);
        DrawingAnchor anchor;
        anchor.from = cellAt("B2");
        anchor.to = cellAt("F10");
        chart->setAnchor(anchor);
        // Painting leaves the source clean and with a pixmap. Otherwise the checks that the copy
        // is dirty and has no pixmap would prove little.
        paintOnce(chart, QRect(0, 0, 50, 50));
        // The clone knows its target sheet but is not in that sheet's list, so the caller owns it.
        std::unique_ptr<CChart> copy(chart->clone(target));
        QCOMPARE(int(chart->state), int(CChart::StateClean)); // the source's state is back
        QCOMPARE(int(copy->state), int(CChart::StateDirty));
        QCOMPARE(copy->sheet(), target);
        QVERIFY(copy->chartName.isEmpty());
        QCOMPARE(copy->version, 0);
        QCOMPARE(copy->name(), QStringLiteral("Frame"));
        QCOMPARE(copy->zOrder(), 4);
        QCOMPARE(copy->anchor().to, cellAt("F10"));
        QCOMPARE(int(copy->dispBlanksAs), 0);
        QVERIFY(copy->plotVisOnly && copy->autoTitleDeleted);
        QCOMPARE(copy->style, 7);
        // Both charts point to the same fill object. A change made through one would show in the
        // other, so a new look needs a new fill object.
        QCOMPARE(copy->shapeProperties.fill.get(), chart->shapeProperties.fill.get());
        QVERIFY(copy->title && copy->title.get() != chart->title.get());
        // The title points back to its chart. Left at the source, it would work with the wrong
        // chart and dangle once that one is gone.
        QCOMPARE(copy->title->chart, copy.get());
        // The reference keeps naming Data although the copy sits on another sheet.
        QCOMPARE(titleFormula(copy.get()), QStringLiteral("Data!$A$2:$B$3"));
        QVERIFY(!copy->hasPixmap());

        // A sheet copy clones its charts.
        CSheet* third = book.insertSheet("Third", -1);
        third->copyFrom(*sheet, nullptr, false);
        QCOMPARE(int(third->charts().size()), 1);
        QCOMPARE(third->charts().front()->sheet(), third);
    }

    void renamesAndRowShifts()
    {
        CWorkbook book;
        CSheet* data = book.insertSheet("Data", -1);
        CChart* chart = addChart(data, kReferenceTitle);
        // Sheet names are compared without regard to case, so a change of case alone leaves the
        // formula text as it is.
        chart->renameSheet(QStringLiteral("Data"), QStringLiteral("DATA")); // same name: nothing
        QCOMPARE(titleFormula(chart), QStringLiteral("Data!$A$2:$B$3"));
        book.renameSheet(data, QStringLiteral("Figures"), nullptr, true);
        QCOMPARE(titleFormula(chart), QStringLiteral("Figures!$A$2:$B$3"));

        DrawingAnchor anchor;
        anchor.kind = DrawingAnchor::TwoCell;
        anchor.from = cellAt("D5");
        anchor.to = cellAt("H12");
        chart->setAnchor(anchor);
        // One row from the first to the last column, so cells move down or up across the whole
        // sheet.
        const CellRange firstRow{cellAt("A1"), makeCellAddress(kMaxColumn, 1)};
        // Two rows go in above everything: A2:B3 becomes A4:B5 and the anchor's D5 becomes D7.
        data->insertRows(firstRow, 2);
        QCOMPARE(titleFormula(chart), QStringLiteral("Figures!$A$4:$B$5"));
        QCOMPARE(chart->anchor().from, cellAt("D7"));
        // The range holds one row, so the reference goes back by one only, from row 4 to row 3.
        data->deleteRows(firstRow);
        QCOMPARE(titleFormula(chart), QStringLiteral("Figures!$A$3:$B$4"));
    }

    void plotValues_data()
    {
        QTest::addColumn<int>("blanks");
        QTest::addColumn<bool>("naAsGap");
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("usable");
        QTest::addColumn<double>("number");
        // clang-format off
        QTest::newRow("empty as gap")         << 1 << false << ""       << false << 0.0;
        QTest::newRow("empty as span")        << 2 << false << ""       << false << 0.0;
        QTest::newRow("empty as zero")        << 0 << false << ""       << true  << 0.0;
        QTest::newRow("number")               << 1 << false << "2.5"    << true  << 2.5;
        QTest::newRow("TRUE")                 << 1 << false << "TRUE"   << true  << 1.0;
        QTest::newRow("text")                 << 1 << false << "abc"    << true  << 0.0;
        QTest::newRow("#N/A as gap")          << 1 << true  << "=NA()"  << false << 0.0;
        QTest::newRow("#N/A plotted")         << 1 << false << "=NA()"  << true  << 0.0;
        // Treating #N/A as a gap does not extend to other errors: a division by zero is still
        // plotted, at 0.
        QTest::newRow("#DIV/0!")              << 0 << true  << "=1/0"   << true  << 0.0;
        // clang-format on
    }
    void plotValues()
    {
        QFETCH(int, blanks);
        QFETCH(bool, naAsGap);
        QFETCH(QString, input);
        QFETCH(bool, usable);
        QFETCH(double, number);
        CWorkbook book;
        CSheet* sheet = book.insertSheet("S", -1);
        if (!input.isEmpty())
            put(sheet, "A1", input);
        // Needed for the formula rows, which have no error value before they are calculated.
        book.recalc(RecalcAll, true);
        CChart chart(sheet);
        chart.dispBlanksAs = quint8(blanks);
        // Starts at a value no row expects, so the check below also proves that plotValue writes 0
        // when it reports the cell as unusable.
        double plotted = -1;
        QCOMPARE(chart.plotValue(valueAt(sheet, "A1"), naAsGap, plotted), usable);
        QCOMPARE(plotted, number);
    }

    void displayTexts()
    {
        CWorkbook book;
        CSheet* data = book.insertSheet("Data", -1);
        putAll(data, "A2=North|A3=South|B2=1.5|B3=East");
        CChart* chart = addChart(data, kReferenceTitle);
        QColor colour(Qt::red);
        // The cells are joined column by column: A2, A3, then B2, B3. Row by row the text would be
        // North 1.5 South East.
        QCOMPARE(chart->title->displayText(colour), QStringLiteral("North South 1.5 East"));
        // The colour went in as red, so displayText must have reset it; it does not just leave the
        // argument alone.
        QVERIFY(!colour.isValid());
        put(data, "A3", ""); // an empty cell still takes its separator
        QCOMPARE(chart->title->displayText(colour), QStringLiteral("North  1.5 East"));
        // Whole columns stop at the last used row.
        CChart* columns =
            addChart(data, "<c:title><c:tx><c:strRef><c:f>Data!$B:$B</c:f></c:strRef></c:tx></c:title>");
        QCOMPARE(columns->title->displayText(colour),
                 QStringLiteral("1.5 East")); // B1 empty: no leading space
        // From here on chart and columns must not be used, since they were in the list of the
        // sheet that goes.
        book.removeSheet(data, 0);
        // Owned by the removed sheet no more: a chart of another sheet whose reference sheet is gone.
        CSheet* other = book.insertSheet("Other", -1);
        CChart* orphan = addChart(other, kReferenceTitle);
        QCOMPARE(orphan->title->displayText(colour), QString());
        // hasText tells whether the title has a text source, not whether that source gives any
        // text at present.
        QVERIFY(orphan->title->hasText());
        QCOMPARE(orphan->title->effectiveFont(), ChartFontPtr());
    }
};

// Pixmaps and fonts need a GUI application object, which this macro creates.
QTEST_MAIN(TestChartDrawing)
#include "tst_chart_drawing.moc"
