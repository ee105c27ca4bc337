// Column, area, bubble and doughnut charts with per-point looks, read from a real
// XLSX file, painted offscreen and probed at pixels placed by the axis transforms,
// written back and read again by our reader and by openpyxl.

#include "core/localization/localization.h"
#include "core/number/number_helpers.h"
#include "core/number/units.h"
#include "office/xlsx/xlsx_reader.h"
#include "sheet/chart/chart.h"
#include "sheet/chart/chart_axis.h"
#include "sheet/chart/chart_bubble_doughnut.h"
#include "sheet/chart/chart_geometry.h"
#include "sheet/chart/chart_series.h"
#include "sheet/chart/chart_shape.h"
#include "sheet/style/drawing_color.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"
#include "xlsx_test_package.h"

#include "support/python_peer.h"
#include <QDir>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <QtTest>
#include <cmath>

using namespace KS;

namespace {

// Checks how charts with individually styled points survive reading, painting and saving. Each
// test function loads its own workbook, so nothing that painting or saving leaves in a chart
// reaches the next test. Tests that look at shapes, axis positions or tooltips call paintChart
// first and then find shapes by type, series and point. Load and save tests instead reduce the
// workbook to text lines with chartFacts and compare those lines before and after a round trip.
// The language and the DPI override are shared by the whole process and set once before the first
// test.
const QString kFixture = QStringLiteral(KS_FIXTURES_DIR "/chart/openpyxl_render.xlsx");

// These values index charts() of the first sheet, so they must follow the order of the charts in
// the workbook. The expected lists of chartFacts rely on the same order.
enum ChartNumber
{
    Column = 0,
    StackedArea = 1,
    BubblesByArea = 2,
    BubblesByWidth = 3,
    Doughnut = 4,
};

// The image starts out black, so a spot the chart fails to cover can't pass for its white
// background. The painter is ended before the return so that no active painter holds the image
// while it is handed out.
QImage paintChart(CChart* chart, int w = 400, int h = 300)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    // The chart rectangle starts at the image origin, so the positions given by axes and shapes
    // are image pixels and the probes need no offset.
    chart->paint(&painter, QRect(0, 0, w, h), 1.0);
    painter.end();
    return image;
}

// Keeps the order of chart->shapes, which several tests rely on when they index the result. The
// pointers are borrowed: they hold only while the chart keeps those shapes. Classes derived from
// Shape match too.
template <typename Shape> std::vector<const Shape*> shapesOf(const CChart* chart)
{
    std::vector<const Shape*> found;
    for (const auto& shape : chart->shapes)
        if (const auto* s = dynamic_cast<const Shape*>(shape.get()))
            found.push_back(s);
    return found;
}

// The series is matched by its idx, not by its place in the series list. Returns the first match,
// or null if the point has no such shape.
template <typename Shape> const Shape* shapeFor(const CChart* chart, int series, int point)
{
    for (const Shape* s : shapesOf<Shape>(chart))
        if (s->seriesRef->idx == series && s->pointIndex == point)
            return s;
    return nullptr;
}

// Gives "#rrggbb" in lower case, without alpha. Fills that are not solid all become "other", so
// two different ones compare equal here.
QString fillName(const CShapeFillStyle& fill)
{
    const auto* solid = dynamic_cast<const CSolidFill*>(&fill);
    if (!solid)
        return QStringLiteral("other");
    // The copy gives toQColor a non-const object, as the fill itself is const.
    CDrawingColor colour = solid->color;
    return colour.toQColor().name();
}

// One line per chart: kind, settings and every series' points.
QStringList chartFacts(CWorkbook& book)
{
    // A point reads as idx:explosion:fill:marker. For example "1:-1:#ff0000:0" is point 1 with no
    // explosion set, a red fill and no marker of its own.
    QStringList facts;
    for (CChart* chart : book.sheet(0)->charts()) {
        // Only the first chart type of a plot area is described; a combined chart would lose its
        // other types here.
        const CChartGraphic& type = *chart->plotArea.chartTypes.at(0);
        QString line = type.elementName();
        if (const auto* bubble = dynamic_cast<const CBubbleChart*>(&type))
            line += QStringLiteral(" scale%1 neg%2 width%3")
                        .arg(bubble->bubbleScale)
                        .arg(bubble->showNegativeBubbles)
                        .arg(bubble->sizeRepresentsWidth);
        if (const auto* doughnut = dynamic_cast<const CDoughnutChart*>(&type))
            line += QStringLiteral(" hole%1 first%2").arg(doughnut->holeSize).arg(doughnut->firstSliceAngle);
        for (const auto& s : type.series) {
            QStringList points;
            // Only points stored with settings of their own are listed, so a series without any
            // gives "[]" however many values it has.
            for (const auto& p : s->points) {
                const CSeriesPoint& point = *p.second;
                const CShapeProperties style = s->pointStyle(point.idx, false);
                // Symbol and size share one number: symbol 10 with size 9 gives 10 * 100 + 9 =
                // 1009. Sizes must stay below 100 for this to be unambiguous; 0 means that the
                // point has no marker.
                points << QStringLiteral("%1:%2:%3:%4")
                              .arg(point.idx)
                              .arg(point.explosion)
                              .arg(fillName(*style.fill))
                              .arg(point.marker ? point.marker->symbol * 100 + point.marker->size : 0);
            }
            line += QStringLiteral(" [%1]").arg(points.join(QLatin1Char(' ')));
        }
        facts << line;
    }
    return facts;
}

} // namespace

// Qt Test runs the private slots in order of declaration, with initTestCase first and
// cleanupTestCase last. A slot ending in _data feeds the slot of the same name, which then runs
// once per row.
class TestXlsxChartRender : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The tooltip tests compare whole English sentences, so the language must not come from
        // the machine.
        QVERIFY(CLocalization::instance().setLanguageExact(QStringLiteral("en")));
        // A fixed DPI keeps lengths that depend on it, such as ticks, independent of the screen.
        // cleanupTestCase resets it with 0.
        setLogicalDpiOverride(128);
    }
    void cleanupTestCase() { setLogicalDpiOverride(0); }

    void loadsPointsAndTypes()
    {
        CWorkbook book;
        CXLSXReader reader(&book);
        // A failed QCOMPARE returns from the test function, so the lines below run only on a
        // workbook that was read with result 0.
        QCOMPARE(reader.read(kFixture, CXLSXReader::ReadWorkbook), 0);
        QCOMPARE(int(book.sheet(0)->charts().size()), 5);
        // clang-format off
        const QStringList expected = {
            "barChart [1:-1:#ff0000:0 2:-1:#00b050:1009] []",
            "areaChart [] [0:-1:#ffc000:0]",
            "bubbleChart scale100000 neg0 width0 [1:-1:#7030a0:0]",
            "bubbleChart scale50000 neg1 width1 [1:-1:#7030a0:0]",
            "doughnutChart hole50 first90 [] [0:25:#ff0000:0]",
        };
        // clang-format on
        QCOMPARE(chartFacts(book), expected);
        // This runs without any painting: completeness is a property of the loaded model alone.
        for (CChart* chart : book.sheet(0)->charts())
            QVERIFY(chart->isComplete());
        // A reference into the workbook, valid only while book lives.
        const CChartSeries& north = *book.sheet(0)->charts()[Column]->plotArea.chartTypes[0]->series[0];
        QCOMPARE(int(north.markerSymbol(2, false)), int(MarkerTriangle));
        // Without an override the bar series of idx 0 gets the first automatic symbol.
        QCOMPARE(int(north.markerSymbol(1, false)), int(MarkerDiamond));
        // Point 0 has no stored settings and falls back to the default fill; point 1 has its own
        // red.
        QVERIFY(north.pointStyle(0, false).fillIsDefault && !north.pointStyle(1, false).fillIsDefault);
    }

    void columnBarsGridlinesAndTicks()
    {
        CWorkbook book;
        CXLSXReader reader(&book);
        QCOMPARE(reader.read(kFixture, CXLSXReader::ReadWorkbook), 0);
        CChart* chart = book.sheet(0)->charts()[Column];
        // Painting comes first, because the shapes and the axis transforms used below must belong
        // to this 400 by 300 layout.
        const QImage image = paintChart(chart);
        const CChartGraphic& type = *chart->plotArea.chartTypes[0];
        // In these charts axes[0] is the category axis and axes[1] the value axis. With the first
        // at the bottom, C yields x pixels and V yields y pixels.
        const CChartAxis* C = type.axes[0];
        const CChartAxis* V = type.axes[1];
        QCOMPARE(int(C->position), int(CChartAxis::Bottom));

        // The two bars belong to the same series, but only point 1 has its own fill. Together they
        // show that the override reaches one bar and leaves its neighbour automatic.
        const auto* red = shapeFor<CBarShape>(chart, 0, 1);
        const auto* plain = shapeFor<CBarShape>(chart, 0, 0);
        QVERIFY(red && plain);
        // Point B of the first series has the value 7, so its bar must end exactly at that value's
        // pixel row.
        QCOMPARE(red->rect.top(), V->valueToPixelInt(7));
        QCOMPARE(image.pixelColor(red->rect.center()), QColor(0xFF, 0, 0));
        QCOMPARE(image.pixelColor(plain->rect.center()), type.series[0]->automaticColor(0));
        QVERIFY(red->painted && plain->painted);

        // Gridlines at 0, 2 ... 8, default colour, between the first two categories' bars.
        const int between = C->valueToPixelInt(1.0);
        // Only the inner gridlines 2, 4 and 6 are probed. At 0 the category axis line lies in the
        // same row, and 8 is the upper end of the scale.
        for (int v = 2; v <= 6; v += 2)
            QCOMPARE(image.pixelColor(between, V->valueToPixelInt(v)), QColor(0x86, 0x86, 0x86));
        // Value 3 lies halfway between two gridlines. White here shows that the grey found above
        // comes from thin lines and not from a filled area.
        QCOMPARE(image.pixelColor(between, V->valueToPixelInt(3)), QColor(Qt::white));

        // Ticks: "out" on the category axis, at the five category boundaries, below
        // the axis line; "cross" on the value axis, both sides of it.
        std::vector<const CAxisLineShape*> categoryTicks, valueTicks;
        // A tick stands at right angles to its axis: vertical on the category axis, horizontal on
        // the value axis. The axis lines themselves match neither condition and drop out, which
        // leaves only ticks in the two lists.
        for (const CAxisLineShape* s : shapesOf<CAxisLineShape>(chart)) {
            QCOMPARE(s->sortKey(), qint64(700000000));
            if (s->axis == C && s->x1 == s->x2)
                categoryTicks.push_back(s);
            else if (s->axis == V && s->y1 == s->y2)
                valueTicks.push_back(s);
        }
        const int line = V->valueToPixelInt(0);
        // The length is cut to whole pixels, and the end points below must match that cut exactly.
        const int major = int(C->majorTickLength());
        QCOMPARE(int(categoryTicks.size()), 5);
        // Four categories have five boundaries, 0 to 4. The ticks must come in that order, since
        // each is compared by its index. Either end of a tick may be stored first, hence min and
        // max; y grows downwards, so an outward tick ends at line + major.
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(categoryTicks[size_t(i)]->x1, C->valueToPixelInt(i));
            QCOMPARE(std::min(categoryTicks[size_t(i)]->y1, categoryTicks[size_t(i)]->y2), line);
            QCOMPARE(std::max(categoryTicks[size_t(i)]->y1, categoryTicks[size_t(i)]->y2), line + major);
        }
        // The value axis stands at the left edge of the first category, so a crossing tick reaches
        // equally far to both sides of this column.
        const int axisX = C->valueToPixelInt(0);
        QCOMPARE(int(valueTicks.size()), 5);
        const CAxisLineShape* tick = valueTicks.back();
        QCOMPARE(std::min(tick->x1, tick->x2), axisX - int(V->majorTickLength()));
        QCOMPARE(std::max(tick->x1, tick->x2), axisX + int(V->majorTickLength()));
        // Ticks lie outside the plot: they are painted unclipped.
        QVERIFY(image.pixelColor(C->valueToPixelInt(2), line + major - 1) != QColor(Qt::white));
    }

    void stackedAreaPointOutline()
    {
        CWorkbook book;
        CXLSXReader reader(&book);
        QCOMPARE(reader.read(kFixture, CXLSXReader::ReadWorkbook), 0);
        CChart* chart = book.sheet(0)->charts()[StackedArea];
        const QImage image = paintChart(chart);
        const auto polygons = shapesOf<CPolygonShape>(chart);
        // One polygon per series, not one per point.
        QCOMPARE(int(polygons.size()), 2);
        const CChartAxis* C = chart->plotArea.chartTypes[0]->axes[0];
        const CChartAxis* V = chart->plotArea.chartTypes[0]->axes[1];
        // Areas stand for whole series: the second band takes the series' colour,
        // a point's own fill (kept in the file) does not paint.
        const int x = C->valueToPixelInt(0.5);
        const auto& series = chart->plotArea.chartTypes[0]->series;
        // Halfway between values 3 and 7 the first band ends at 5. Adding 2 gives 7, which lies
        // above that edge and so probes the second band.
        QCOMPARE(image.pixelColor(x, V->valueToPixelInt(0.5 * (3 + 7) + 2)), series[1]->automaticColor(0));
        // Value 2 is below the edge at 5 and must show the first series.
        QCOMPARE(image.pixelColor(x, V->valueToPixelInt(2)), series[0]->automaticColor(0));
        // A pointIndex of -1 marks a shape that stands for a whole series, so shapeFor finds no
        // area for a point number from 0 upwards.
        QCOMPARE(polygons[1]->pointIndex, -1);
    }

    void bubbleSizes_data()
    {
        // The column names and types must match the QFETCH calls in bubbleSizes.
        QTest::addColumn<int>("chartNumber");
        QTest::addColumn<QList<int>>("points");
        // Radii as a share of the largest one. By area the share is a square root: size 4 of 9
        // gives 2/3. By width it is the plain ratio of magnitudes: size -1 of 4 gives 0.25.
        QTest::addColumn<QList<double>>("relative");
        // Sizes 1, 4, 0, 9 by area: radii 1 : 2 : 3 of the largest's third; size 0 draws nothing.
        // clang-format off
        QTest::newRow("area")  << int(BubblesByArea) << QList<int>{0, 1, 3} << QList<double>{1 / 3.0, 2 / 3.0, 1};
        // Sizes -1, 2, 4, 1 by width at half scale, negative shown.
        QTest::newRow("width") << int(BubblesByWidth) << QList<int>{0, 1, 2, 3} << QList<double>{0.25, 0.5, 1, 0.25};
        // clang-format on
    }

    void bubbleSizes()
    {
        QFETCH(int, chartNumber);
        QFETCH(QList<int>, points);
        QFETCH(QList<double>, relative);
        CWorkbook book;
        CXLSXReader reader(&book);
        QCOMPARE(reader.read(kFixture, CXLSXReader::ReadWorkbook), 0);
        CChart* chart = book.sheet(0)->charts()[size_t(chartNumber)];
        const QImage image = paintChart(chart);
        const auto bubbles = shapesOf<CBubbleShape>(chart);
        // Makes indexing below possible and also catches a bubble drawn for size 0, since points
        // leaves that one out.
        QCOMPARE(int(bubbles.size()), points.size());
        const auto* type = dynamic_cast<const CBubbleChart*>(chart->plotArea.chartTypes[0].get());
        const CChartAxis* X = type->axes[0];
        const CChartAxis* Y = type->axes[1];
        // The size limit comes from this rectangle, not from the whole image.
        const QRect& area = chart->plotArea.chartRect;
        // The largest bubble's diameter: a fifth of the chart's smaller side, times the scale.
        const double largest = std::min(area.width(), area.height()) / 10.0 * type->bubbleScale / 100000.0;
        for (int k = 0; k < points.size(); ++k) {
            const CBubbleShape* bubble = bubbles[size_t(k)];
            // Bubbles come in point order with undrawn points skipped. In the area row the third
            // bubble is therefore point 3, not point 2.
            QCOMPARE(bubble->pointIndex, points[k]);
            // The variable largest is a radius. With a smaller side of 200 and a bubbleScale of
            // 50000 it is 200 / 10 * 0.5 = 10, and a share of 0.5 gives 5. One pixel of difference
            // is allowed for rounding.
            QVERIFY2(std::abs(bubble->radius - largest * relative[k]) <= 1.0,
                     qPrintable(QStringLiteral("radius %1").arg(bubble->radius)));
            // Coordinates are looked up by point number, not by k, because the two part ways after
            // a skipped point.
            const double x = type->series[0]->categoryValues.at(points[k]).number();
            const double y = type->series[0]->valueValues.at(points[k]).number();
            QCOMPARE(bubble->centreX, X->valueToPixelInt(x));
            QCOMPARE(bubble->centreY, Y->valueToPixelInt(y));
        }
        // In both rows the second bubble is point 1, the one with its own fill.
        const CBubbleShape* purple = bubbles[1];
        QCOMPARE(image.pixelColor(purple->centreX, purple->centreY), QColor(0x70, 0x30, 0xA0));
        // Only the width chart has a negative size and shows it.
        if (chartNumber == BubblesByWidth) {
            // Negative sizes paint white inside a black outline.
            const CBubbleShape* negative = bubbles[0];
            QVERIFY(negative->negative);
            QCOMPARE(image.pixelColor(negative->centreX, negative->centreY), QColor(Qt::white));
            QCOMPARE(chart->toolTipText(negative->centreX, negative->centreY),
                     QStringLiteral("Series \"Bubbles\" Point \"1\"\nValue: -1"));
        }
    }

    void doughnutRings()
    {
        CWorkbook book;
        CXLSXReader reader(&book);
        QCOMPARE(reader.read(kFixture, CXLSXReader::ReadWorkbook), 0);
        CChart* chart = book.sheet(0)->charts()[Doughnut];
        const QImage image = paintChart(chart);
        const auto segments = shapesOf<CDoughnutShape>(chart);
        // Two series of four points each.
        QCOMPARE(int(segments.size()), 8);
        const QRect& plot = chart->plotArea.plotRect;
        const QPointF centre = rectCentre(plot);
        // One ring per series; a point's explosion does not shrink the radius, a series' would.
        const double radius = roundToInt(plot.height() * 0.5);
        // The hole takes half of the radius and two rings share the rest. With a radius of 100
        // each ring is 25 thick: the first series runs from 50 to 75, the second from 75 to 100.
        const double ring = (radius - radius * 0.5) / 2;
        // Series 0 is the inner ring. In the outer ring point 0 is exploded and point 1 is not, so
        // outerNext gives the undisturbed ring to measure against.
        const CDoughnutShape* inner = shapeFor<CDoughnutShape>(chart, 0, 0);
        const CDoughnutShape* outer = shapeFor<CDoughnutShape>(chart, 1, 0);
        const CDoughnutShape* outerNext = shapeFor<CDoughnutShape>(chart, 1, 1);
        // With a radius of 100 the inner ring is 150 wide outside and 100 wide inside.
        QCOMPARE(inner->outerRect.width(), 2 * (radius * 0.5 + ring));
        QCOMPARE(inner->innerRect.width(), radius);
        QCOMPARE(outerNext->outerRect.width(), 2 * radius);
        QCOMPARE(rectCentreF(outerNext->outerRect), centre);
        // The first segment starts at three o'clock and runs clockwise.
        QVERIFY(std::fabs(inner->startAngle + inner->sweepAngle) < 1e-9);
        // Angles are in radians and grow counter-clockwise. With a positive sweep that ends at 0,
        // the segment lies below the horizontal, which on screen is clockwise from three o'clock.
        QVERIFY(inner->sweepAngle > 0);
        // The exploded point moves out by a quarter of the radius along its middle.
        const double m = outer->startAngle + outer->sweepAngle / 2;
        // The whole segment moves, so its rectangle's centre gives the shift. With a radius of 100
        // and m at -0.98 that is about 13.9 to the right and 20.8 down; the sine changes sign
        // because y grows downwards on screen.
        const QPointF shift = rectCentreF(outer->outerRect) - centre;
        QVERIFY(std::fabs(shift.x() - 0.25 * radius * std::cos(m)) < 1e-9);
        QVERIFY(std::fabs(shift.y() + 0.25 * radius * std::sin(m)) < 1e-9);
        // Middle of the exploded segment: its own red; the hole shows the chart space.
        const double r = radius - ring / 2;
        // Measured from the shifted centre, halfway through the ring's thickness. From the plain
        // centre the probe could miss the exploded segment.
        const QPoint mid =
            (rectCentreF(outer->outerRect) + QPointF(r * std::cos(m), -r * std::sin(m))).toPoint();
        QCOMPARE(image.pixelColor(mid), QColor(0xFF, 0, 0));
        QCOMPARE(image.pixelColor(centre.toPoint()), QColor(Qt::white));
        // The hole belongs to no segment, so there is no tooltip.
        QCOMPARE(chart->toolTipText(centre.x(), centre.y()), QString());
        // South: 5, 2, 6, 3 of 16.
        QCOMPARE(chart->toolTipText(mid.x(), mid.y()),
                 QStringLiteral("Series \"South\" Point \"A\"\nValue: 5 (31 %)"));
        // The inner segment is not exploded, so its middle is measured from the plain centre; with
        // a radius of 100 it lies 62.5 out.
        const double mi = inner->startAngle + inner->sweepAngle / 2;
        const double ri = radius * 0.5 + ring / 2;
        const QPoint innerMid = (centre + QPointF(ri * std::cos(mi), -ri * std::sin(mi))).toPoint();
        QCOMPARE(image.pixelColor(innerMid), chart->plotArea.chartTypes[0]->series[0]->automaticColor(0));
    }

    void columnTooltips_data()
    {
        // Each category is one unit wide on the axis and holds the first series' bar on the left
        // and the second's on the right. So 1.3 falls on the first series' bar of the second
        // category, B.
        QTest::addColumn<double>("category");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        // clang-format off
        QTest::newRow("red bar")       << 1.3 << 3.0 << QStringLiteral("Series \"North\" Point \"B\"\nValue: 7");
        // Between 2 and 3 lies category C; 2.7 is in its right half, on the second series.
        QTest::newRow("second series") << 2.7 << 1.0 << QStringLiteral("Series \"South\" Point \"C\"\nValue: 6");
        // Just inside the left edge of category A, before its first bar begins.
        QTest::newRow("gap")           << 0.05 << 1.0 << QString();
        // The right column for the first bar of A, but higher than the bar reaches: a hit needs
        // both coordinates.
        QTest::newRow("above bar")     << 0.3 << 7.5 << QString();
        // clang-format on
    }

    void columnTooltips()
    {
        QFETCH(double, category);
        QFETCH(double, value);
        QFETCH(QString, expected);
        CWorkbook book;
        CXLSXReader reader(&book);
        QCOMPARE(reader.read(kFixture, CXLSXReader::ReadWorkbook), 0);
        CChart* chart = book.sheet(0)->charts()[Column];
        // The image is dropped. The call is needed because the tooltip and the axis positions
        // depend on the layout that painting makes.
        paintChart(chart);
        const CChartGraphic& type = *chart->plotArea.chartTypes[0];
        QCOMPARE(
            chart->toolTipText(type.axes[0]->valueToPixelInt(category), type.axes[1]->valueToPixelInt(value)),
            expected);
    }

    void savedChartsReadBack()
    {
        CWorkbook book;
        CXLSXReader reader(&book);
        QCOMPARE(reader.read(kFixture, CXLSXReader::ReadWorkbook), 0);
        // Taken before saving, so that a change made by the writer to the open workbook could not
        // hide in both lists.
        const QStringList before = chartFacts(book);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("render.xlsx"));
        CWorkbook again;
        // Both results of the helper must be 0 before the second workbook is compared.
        QCOMPARE(KSTest::saveAndReadBack(book, path, again), qMakePair(0, 0));
        QCOMPARE(chartFacts(again), before);

        // The script reads the saved file by path, so dir must still be alive here: a
        // QTemporaryDir removes its folder when destroyed. Its output uses other forms for the
        // same facts: None for an explosion of -1, 50.0 for a bubbleScale of 50000.
        const KSTest::PythonRun python =
            KSTest::runPython({QStringLiteral(KS_SOURCE_DIR "/chart_render_peer_check.py"), path});
        KS_VERIFY_PYTHON(python);
        // clang-format off
        const QStringList expected = {
            "barChart [1:None:FF0000:- 2:None:00B050:triangle/9.0] []",
            "areaChart [] [0:None:FFC000:-]",
            "bubbleChart scale=None neg=False size=None [1:None:7030A0:-]",
            "bubbleChart scale=50.0 neg=True size=w [1:None:7030A0:-]",
            "doughnutChart hole=50.0 first=90.0 [] [0:25:FF0000:-]",
        };
        // clang-format on
        QCOMPARE(python.out.trimmed().split(QLatin1Char('\n')), expected);
    }

    // LibreOffice's copy of the same file: its own forms load, paint, save and read back whole.
    void libreOfficeCopy()
    {
        CWorkbook book;
        CXLSXReader reader(&book);
        QCOMPARE(reader.read(QStringLiteral(KS_FIXTURES_DIR "/chart/libreoffice_render.xlsx"),
                             CXLSXReader::ReadWorkbook),
                 0);
        // LibreOffice names the bubble series by a quoted text ("Bubbles") in place of a
        // reference: taken as the name, so every chart loads.
        QCOMPARE(int(book.sheet(0)->charts().size()), 5);
        // Some facts differ from the first fixture: the marker of column point 2 is gone, the
        // fourth chart has the same settings as the third, and every doughnut point carries its
        // own fill.
        const QStringList before = chartFacts(book);
        // clang-format off
        const QStringList expected = {
            "barChart [1:-1:#ff0000:0 2:-1:#00b050:0] []",
            "areaChart [] [0:-1:#ffc000:0]",
            "bubbleChart scale100000 neg0 width0 [1:-1:#7030a0:0]",
            "bubbleChart scale100000 neg0 width0 [1:-1:#7030a0:0]",
            "doughnutChart hole50 first90 [0:-1:#4f81bd:0 1:-1:#c0504d:0 2:-1:#9bbb59:0 3:-1:#8064a2:0] [0:25:#ff0000:0 1:-1:#c0504d:0 2:-1:#9bbb59:0 3:-1:#8064a2:0]",
        };
        // clang-format on
        QCOMPARE(before, expected);
        // Kept so that the loop can recognise the column chart by its address.
        CChart* column = book.sheet(0)->charts()[Column];
        for (CChart* chart : book.sheet(0)->charts()) {
            QVERIFY(chart->isComplete());
            const QImage image = paintChart(chart);
            // Only shapes that belong to a series count; painted axes or backgrounds alone must
            // not satisfy the check.
            int painted = 0;
            for (const auto& shape : chart->shapes)
                painted += shape->series() && shape->painted ? 1 : 0;
            QVERIFY(painted > 0);
            if (chart == column) {
                const auto* red = shapeFor<CBarShape>(chart, 0, 1);
                QVERIFY(red);
                QCOMPARE(red->rect.top(), chart->plotArea.chartTypes[0]->axes[1]->valueToPixelInt(7));
                QCOMPARE(image.pixelColor(red->rect.center()), QColor(0xFF, 0, 0));
            }
        }

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("render.xlsx"));
        CWorkbook again;
        QCOMPARE(KSTest::saveAndReadBack(book, path, again), qMakePair(0, 0));
        // Compared with the facts of this copy, already checked above, and not with those of the
        // first fixture.
        QCOMPARE(chartFacts(again), before);

        const KSTest::PythonRun python =
            KSTest::runPython({QStringLiteral(KS_SOURCE_DIR "/chart_render_peer_check.py"), path});
        KS_VERIFY_PYTHON(python);
        // clang-format off
        const QStringList peer = {
            "barChart [1:None:FF0000:- 2:None:00B050:-] []",
            "areaChart [] [0:None:FFC000:-]",
            "bubbleChart scale=None neg=False size=None [1:None:7030A0:-]",
            "bubbleChart scale=None neg=False size=None [1:None:7030A0:-]",
            "doughnutChart hole=50.0 first=90.0 [0:None:4F81BD:- 1:None:C0504D:- 2:None:9BBB59:- 3:None:8064A2:-] [0:25:FF0000:- 1:None:C0504D:- 2:None:9BBB59:- 3:None:8064A2:-]",
        };
        // clang-format on
        const QStringList got = python.out.trimmed().split(QLatin1Char('\n'));
        QCOMPARE(got, peer);
    }

    // The doughnut carries no text, so its image does not depend on fonts: it is
    // compared with the reviewed golden, allowing for antialiasing at the edges.
    void doughnutGolden()
    {
        CWorkbook book;
        CXLSXReader reader(&book);
        QCOMPARE(reader.read(kFixture, CXLSXReader::ReadWorkbook), 0);
        const QImage image =
            paintChart(book.sheet(0)->charts()[Doughnut]).convertToFormat(QImage::Format_ARGB32);
        const QString goldenPath = QStringLiteral(KS_FIXTURES_DIR "/chart/golden_render_doughnut.png");
        // With this variable set the run writes the golden and then loads the same file, so the
        // comparison below has its own output as reference.
        if (qEnvironmentVariableIsSet("KS_WRITE_GOLDENS"))
            QVERIFY(image.save(goldenPath));
        // A file that can't be loaded gives a null image of size 0 by 0. The size check then fails
        // before any pixel is read.
        const QImage golden = QImage(goldenPath).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(golden.size(), image.size());
        int differing = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor a = image.pixelColor(x, y), b = golden.pixelColor(x, y);
                // A pixel differs if one channel is more than 8 levels off; alpha is not compared.
                if (std::abs(a.red() - b.red()) > 8 || std::abs(a.green() - b.green()) > 8 ||
                    std::abs(a.blue() - b.blue()) > 8)
                    ++differing;
            }
        }
        // For 400 by 300 pixels the limit is 120000 / 200 = 600 differing pixels, half a percent.
        QVERIFY2(differing <= image.width() * image.height() / 200, qPrintable(QString::number(differing)));
    }

    // For review: the charts as painted, under <build>/screenshots.
    void screenshots()
    {
        CWorkbook book;
        CXLSXReader reader(&book);
        QCOMPARE(reader.read(kFixture, CXLSXReader::ReadWorkbook), 0);
        // Without the variable the images go to the system's temporary folder.
        QDir dir(qEnvironmentVariable("KS_TEST_BUILD_DIR", QDir::tempPath()) +
                 QStringLiteral("/screenshots"));
        // QImage::save creates no folders, so the path must exist first.
        dir.mkpath(QStringLiteral("."));
        // Incremented before use: file numbers start at 1, one above the matching ChartNumber.
        int number = 0;
        for (CChart* chart : book.sheet(0)->charts())
            QVERIFY(paintChart(chart).save(
                dir.absoluteFilePath(QStringLiteral("chart_render_%1.png").arg(++number))));
    }
};

// Provides main with an application object, which painting text needs. The moc output is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestXlsxChartRender)
#include "tst_xlsx_chart_render.moc"
