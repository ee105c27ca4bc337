// Render shapes: painting order keys, hit tests of every kind, leader lines; the
// series' per-point looks, markers and explosions read from "dPt" elements.

#include "core/number/units.h"
#include "sheet/chart/chart.h"
#include "sheet/chart/chart_axis.h"
#include "sheet/chart/chart_bubble_doughnut.h"
#include "sheet/chart/chart_graphic.h"
#include "sheet/chart/chart_part_reader.h"
#include "sheet/chart/chart_series.h"
#include "sheet/chart/chart_shape.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"

#include "chart_test_xml.h"

#include <QPainter>
#include <QtTest>
#include <cmath>

using namespace KS;

namespace {

// A bar chart of the chart with one series read from the fragment.
struct BarFixture
{
    // Members are built in this order and destroyed in reverse: the chart needs a sheet of the
    // workbook, and the type needs the chart. Reordering them would leave pointers to objects not
    // yet built or already gone.
    CWorkbook book;
    CChart chart{book.insertSheet("S", -1)};
    // The 3 comes back in the sort keys of shapes that belong to this type's series, as 3 * 10000.
    CBarChart type{&chart, 3};
    // A plain pointer into type.series, which owns the series.
    CChartSeries* series = nullptr;

    explicit BarFixture(const QByteArray& ser = "<c:ser><c:idx val=\"0\"/><c:order val=\"2\"/></c:ser>")
    {
        type.series.push_back(type.createSeries());
        series = type.series.back().get();
        series->readXml(firstElement(ser));
        // No layout runs in this fixture, so the series is entered among the visible ones by hand.
        type.visibleSeries.push_back(series);
    }
};

// A column chart of four categories over cells, with the given category axis settings.
std::unique_ptr<CChart> columnChart(CWorkbook& book, const QByteArray& categoryAxis,
                                    const QByteArray& seriesLook = QByteArray(),
                                    const QByteArray& valueAxis = QByteArray())
{
    // The sheet name has to match the one in the formulas below. Because the name is fixed, tests
    // that need two charts use two workbooks.
    CSheet* sheet = book.insertSheet(QStringLiteral("Data"), -1);
    // Cells A1 to A4 get 2, 4, 6 and 8, so the value 8 in the last column can exceed a fixed
    // maximum.
    for (int row = 1; row <= 4; ++row)
        sheet->setCellInput(QString::number(row * 2), 1, row);
    auto chart = std::make_unique<CChart>(sheet);
    // The three fragments go in at fixed places: the series look before its values, the axis
    // settings inside their axis elements. The category axis comes first and so becomes axes[0].
    const QByteArray xml =
        QByteArray("<c:chartSpace") + kChartNamespaces +
        "><c:chart><c:plotArea><c:barChart><c:barDir val=\"col\"/><c:ser><c:idx val=\"0\"/>"
        "<c:order val=\"0\"/>" +
        seriesLook +
        "<c:val><c:numRef><c:f>Data!$A$1:$A$4</c:f></c:numRef></c:val></c:ser>"
        "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart><c:catAx><c:axId val=\"1\"/><c:axPos "
        "val=\"b\"/>" +
        categoryAxis + "<c:crossAx val=\"2\"/></c:catAx><c:valAx><c:axId val=\"2\"/>" + valueAxis +
        "<c:axPos val=\"l\"/><c:majorTickMark "
        "val=\"none\"/><c:crossAx val=\"1\"/></c:valAx></c:plotArea></c:chart></c:chartSpace>";
    QString reason;
    // A failed read gives a null pointer, which the tests check before they use the chart. The
    // reason text is not passed on.
    if (!readChartPart(*chart, xml, nullptr, reason))
        return nullptr;
    // The layout creates the shapes that the tests look at. The chart refers to a sheet of the
    // caller's workbook, so the workbook must outlive it.
    chart->layoutInto(QRect(0, 0, 399, 299));
    return chart;
}

// A bubble chart over cells: Y 1, 2, 3 and sizes 1, 4, 9, without X values.
std::unique_ptr<CChart> bubbleChart(CWorkbook& book, const QByteArray& settings)
{
    CSheet* sheet = book.insertSheet(QStringLiteral("Data"), -1);
    // The sizes are squares, so when area stands for size the radii come out as 1 : 2 : 3.
    for (int row = 1; row <= 3; ++row) {
        sheet->setCellInput(QString::number(row), 1, row);
        sheet->setCellInput(QString::number(row * row), 2, row);
    }
    auto chart = std::make_unique<CChart>(sheet);
    // No xVal element is written, which makes the chart supply the X positions itself. Both axes
    // are value axes, with X first.
    const QByteArray xml =
        QByteArray("<c:chartSpace") + kChartNamespaces +
        "><c:chart><c:plotArea><c:bubbleChart><c:ser><c:idx val=\"0\"/><c:order val=\"0\"/>"
        "<c:yVal><c:numRef><c:f>Data!$A$1:$A$3</c:f></c:numRef></c:yVal><c:bubbleSize><c:numRef>"
        "<c:f>Data!$B$1:$B$3</c:f></c:numRef></c:bubbleSize></c:ser>" +
        settings +
        "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:bubbleChart><c:valAx><c:axId val=\"1\"/><c:axPos "
        "val=\"b\"/>"
        "<c:crossAx val=\"2\"/></c:valAx><c:valAx><c:axId val=\"2\"/><c:axPos val=\"l\"/><c:crossAx "
        "val=\"1\"/></c:valAx></c:plotArea></c:chart></c:chartSpace>";
    QString reason;
    if (!readChartPart(*chart, xml, nullptr, reason))
        return nullptr;
    chart->layoutInto(QRect(0, 0, 399, 299));
    return chart;
}

QColor solidColour(const ShapeFillPtr& fill)
{
    // A null fill and a fill of another kind both end in the invalid QColor, which differs from
    // the colours the tests expect.
    const auto* solid = dynamic_cast<const CSolidFill*>(fill.get());
    if (!solid)
        return QColor();
    // The conversion runs on a copy, so the fill's own colour is not touched.
    CDrawingColor colour = solid->color;
    return colour.toQColor();
}

} // namespace

// Shapes are tested in two ways: built by hand on a BarFixture, or taken from a whole chart that
// is read from XML and laid out over real cells.
class TestChartShapes : public QObject
{
    Q_OBJECT

private slots:
    // Pixel sizes depend on the DPI, so it is fixed for the whole run. At 128 DPI, 6 points are 6
    // * 128 / 72 = 10.67 pixels on whatever screen the tests run.
    void initTestCase() { setLogicalDpiOverride(128); }
    void cleanupTestCase() { setLogicalDpiOverride(0); }

    void sortKeys()
    {
        BarFixture f;
        const std::vector<std::pair<std::unique_ptr<CShape>, qint64>> cases = [&] {
            std::vector<std::pair<std::unique_ptr<CShape>, qint64>> v;
            // The key is made up of the shape kind times 100000000, the chart type's number times
            // 10000, and the series order. A bar gives 6, 3 and 2, hence 600030002.
            v.emplace_back(std::make_unique<CBarShape>(f.series, 4, QRect(0, 0, 2, 2)), 600030002);
            v.emplace_back(std::make_unique<CPolygonShape>(f.series, -1), 400030002);
            v.emplace_back(std::make_unique<CBubbleShape>(0, 0, 3, false, false, 1, f.series), 800030002);
            v.emplace_back(std::make_unique<CDoughnutShape>(QRectF(), QRectF(), 0, f.series, 0, 1, 10),
                           200030002);
            v.emplace_back(std::make_unique<CMarkerShape>(5, 5, 0, f.series), 1000030002);
            // An axis line has no series, so its key is the kind alone: above bars at 6 and below
            // bubbles at 8.
            v.emplace_back(std::make_unique<CAxisLineShape>(nullptr, 0, 0, 1, 1), 700000000);
            // Leader lines get a key far above the other kinds, so they are painted last.
            v.emplace_back(std::make_unique<CLeaderLineShape>(std::vector<QPointF>{}, nullptr), 100000000000);
            return v;
        }();
        for (const auto& c : cases)
            QCOMPARE(c.first->sortKey(), c.second);
        // Cached: a later change of the series order does not move a shape.
        f.series->order = 7;
        // The key was computed by the loop above and is kept. Code that changes a series order
        // after that has to build new shapes to see an effect.
        QCOMPARE(cases[0].first->sortKey(), qint64(600030002));
    }

    void paintOrderIsStable()
    {
        BarFixture f;
        // The shapes are added out of painting order on purpose, and the two bars share one key.
        f.chart.shapes.push_back(std::make_unique<CBubbleShape>(0, 0, 3, false, false, 0, f.series));
        f.chart.shapes.push_back(std::make_unique<CBarShape>(f.series, 0, QRect(0, 0, 2, 2)));
        f.chart.shapes.push_back(std::make_unique<CBarShape>(f.series, 1, QRect(0, 0, 2, 2)));
        f.chart.shapes.push_back(std::make_unique<CAxisLineShape>(nullptr, 0, 0, 1, 1));
        f.chart.shapes.push_back(std::make_unique<CPolygonShape>(f.series, -1));
        const std::vector<CShape*> order = f.chart.paintOrder();
        // Ascending keys put the polygon (4) first, then the bars (6), the axis line (7) and the
        // bubble (8). The bars have equal keys and must keep the order in which they were added.
        QCOMPARE(order[0], f.chart.shapes[4].get());
        QCOMPARE(order[1], f.chart.shapes[1].get());
        QCOMPARE(order[2], f.chart.shapes[2].get());
        QCOMPARE(order[3], f.chart.shapes[3].get());
        QCOMPARE(order[4], f.chart.shapes[0].get());
        QCOMPARE(f.chart.shapes[1]->painted, false); // the list itself keeps its order
        // The shapes point to the series, and the fixture destroys the chart type before the
        // chart. Emptying the list here keeps shapes from outliving their series.
        f.chart.shapes.clear();
    }

    void hitTests_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<bool>("hit");
        // For most shapes the index is reported on a miss as well, so the rows that miss also
        // carry one.
        QTest::addColumn<int>("index");
        // clang-format off
        QTest::newRow("bar inside") << "bar" << QPoint(15, 25) << true << 3;
        // Right and bottom edges belong to the bar: it spans 10 to 20 and 20 to 30, so (20, 30)
        // hits and x = 21 misses.
        QTest::newRow("bar edge") << "bar" << QPoint(20, 30) << true << 3;
        QTest::newRow("bar outside") << "bar" << QPoint(21, 30) << false << 3;
        // Area polygon: base corner, then the tops at x 0, 10, 20, 30; inside, the index is
        // that of the vertex where the edge under the point starts.
        QTest::newRow("polygon first part") << "polygon" << QPoint(5, 18) << true << 1;
        // At x = 25 the edge above the point starts at vertex 3, (20, 8), so the index is 3.
        QTest::newRow("polygon third part") << "polygon" << QPoint(25, 18) << true << 3;
        // Exactly at a vertex's x no edge starts before and ends after the point. It is still a
        // hit, but with index -1.
        QTest::newRow("polygon on vertex") << "polygon" << QPoint(10, 18) << true << -1;
        QTest::newRow("polygon above") << "polygon" << QPoint(15, 2) << false << -1;
        // With centre (50, 50) and radius 5, the offset (3, 4) gives 9 + 16 = 25, just on the rim.
        // The offset (4, 4) in the next row gives 32 and misses.
        QTest::newRow("bubble rim") << "bubble" << QPoint(53, 54) << true << 2;
        QTest::newRow("bubble corner") << "bubble" << QPoint(54, 54) << false << 2;
        // The distance from the centre is 32, between the radii 20 and 40. The next rows give 15,
        // inside the hole, and 45, outside the ring.
        QTest::newRow("doughnut ring") << "doughnut" << QPoint(100, 68) << true << 1;
        QTest::newRow("doughnut hole") << "doughnut" << QPoint(100, 85) << false << 1;
        QTest::newRow("doughnut outside") << "doughnut" << QPoint(100, 55) << false << 1;
        // The distance of 32 fits the ring, but y grows downwards, so the point lies in the lower
        // half, which the slice from 0 to pi does not cover.
        QTest::newRow("doughnut other half") << "doughnut" << QPoint(100, 132) << false << 1;
        // The offset (4, 4) is 5.66 from the centre, more than half the size of 5.33, so a round
        // test would miss. The marker is tested against its square bounds.
        QTest::newRow("marker square corner") << "marker" << QPoint(74, 74) << true << 5;
        // A marker without a symbol returns before it sets the index, so the caller's starting
        // value of -7 survives.
        QTest::newRow("marker none") << "marker none" << QPoint(70, 70) << false << -7;
        // clang-format on
    }

    void hitTests()
    {
        QFETCH(QString, shape);
        QFETCH(QPoint, at);
        QFETCH(bool, hit);
        QFETCH(int, index);
        BarFixture f("<c:ser><c:idx val=\"0\"/><c:order val=\"0\"/><c:marker><c:symbol val=\"square\"/>"
                     "<c:size val=\"6\"/></c:marker></c:ser>");
        std::unique_ptr<CShape> s;
        if (shape == QLatin1String("bar")) {
            // The corners are passed in reverse, bottom right first. The bar has to put them in
            // order itself, or the inside test would find nothing.
            s = std::make_unique<CBarShape>(f.series, 3, QRect(QPoint(20, 30), QPoint(10, 20)));
        } else if (shape == QLatin1String("polygon")) {
            auto polygon = std::make_unique<CPolygonShape>(f.series, -1);
            for (const QPointF& p : {QPointF(0, 20), QPointF(0, 10), QPointF(10, 12), QPointF(20, 8),
                                     QPointF(30, 10), QPointF(30, 20)})
                polygon->addPoint(p.x(), p.y());
            // The bounds grow with the points added: x from 0 to 30, y from 8 to 20, which gives a
            // height of 12.
            QCOMPARE(polygon->bounds, QRectF(0, 8, 30, 12));
            s = std::move(polygon);
        } else if (shape == QLatin1String("bubble")) {
            s = std::make_unique<CBubbleShape>(50, 50, 5, false, false, 2, f.series);
        } else if (shape == QLatin1String("doughnut")) {
            // Ring of radii 20..40 round (100, 100), the upper half (0 to pi).
            s = std::make_unique<CDoughnutShape>(QRectF(80, 80, 40, 40), QRectF(60, 60, 80, 80), 1, f.series,
                                                 0, M_PI, 50);
        } else {
            // Size 6 pt at 128 DPI: 8 * 4/3 pixels, half of it 5.33, bounds +-5.
            auto marker = std::make_unique<CMarkerShape>(70, 70, 5, f.series);
            // The marker takes its symbol and size from the series when it is built.
            QCOMPARE(int(marker->symbol), int(MarkerSquare));
            QCOMPARE(marker->halfSize, pointsToPixels(6) / 2);
            // Changing the symbol afterwards leaves the size as it was, so a miss here is due to
            // the symbol alone.
            if (shape == QLatin1String("marker none"))
                marker->symbol = MarkerNone;
            s = std::move(marker);
        }
        // A value that no shape reports shows whether hitTest wrote the index at all.
        int found = -7;
        QCOMPARE(s->hitTest(at.x(), at.y(), found), hit);
        // A polygon that is missed makes no promise about the index, so it is compared for
        // polygons on a hit only.
        if (hit || shape != QLatin1String("polygon"))
            QCOMPARE(found, index);
    }

    void markerClipping()
    {
        BarFixture f;
        // The plot area is set directly because no layout runs. It covers 10 to 109 in both
        // directions.
        f.chart.plotArea.plotRect = QRect(10, 10, 100, 100);
        CMarkerShape inside(50, 50, 0, &*f.series);
        CMarkerShape onEdge(10, 50, 0, f.series);
        CMarkerShape outside(0, 50, 0, f.series);
        outside.halfSize = 4;
        QVERIFY(!inside.clipToPlotArea());
        // The centre lies on the left edge, which still counts as inside. Such a marker is not
        // clipped although half of it reaches over the edge.
        QVERIFY(!onEdge.clipToPlotArea());
        // With its centre at x = 0 and a half size of 4, this marker ends at 4, short of the plot
        // area's start at 10.
        QVERIFY(outside.clipToPlotArea());
    }

    void leaderLines_data()
    {
        QTest::addColumn<QRectF>("label");
        // The side tells where the label lies from the anchor: 0 below, 1 above, 2 left, 3 right.
        // Labels above or below get a straight line of two points, labels beside the anchor an
        // extra bend.
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("points");
        // Anchor at (100, 100).
        // clang-format off
        QTest::newRow("label above") << QRectF(80, 40, 40, 20) << 1 << 2;
        QTest::newRow("label below") << QRectF(80, 150, 40, 20) << 0 << 2;
        QTest::newRow("label right") << QRectF(150, 90, 40, 20) << 3 << 3;
        QTest::newRow("label left") << QRectF(20, 90, 40, 20) << 2 << 3;
        // clang-format on
    }

    void leaderLines()
    {
        QFETCH(QRectF, label);
        QFETCH(int, side);
        QFETCH(int, points);
        const LeaderRequest request = leaderRequestToLabel(QPointF(100, 100), label);
        QCOMPARE(request.side, side);
        // The zoom of 2 scales the first leg. The positions of the label and the anchor are used
        // as given.
        const auto line = makeLeaderLine(request, nullptr, 2.0);
        QCOMPARE(int(line->points.size()), points);
        // The points run from the label to the anchor, so the last one is the anchor itself.
        QCOMPARE(line->points.back(), QPointF(100, 100));
        QCOMPARE(line->sortKey(), qint64(100000000000));
        if (points == 3) {
            // A horizontal first leg of 7.5 points times the zoom, away from the label.
            const double leg = line->points[1].x() - line->points[0].x();
            // At 128 DPI, 7.5 points are 13.33 pixels, and the zoom doubles that to 26.67.
            QCOMPARE(std::fabs(leg), pointsToPixels(7.5) * 2);
            // A label at the left sends the leg to the right, towards the anchor. One at the right
            // sends it to the left.
            QCOMPARE(leg > 0, side == 2);
            QCOMPARE(line->points[1].y(), line->points[0].y());
        }
        int index = 9;
        // Leader lines answer no hit test, not even at their own anchor, and leave the caller's
        // index alone.
        QVERIFY(!line->hitTest(100, 100, index));
        QCOMPARE(index, 9);
    }

    void barLeaders()
    {
        // The corners make a bar 20 wide and 100 high, from x 10 to 29 and y 50 to 149.
        const QRect bar(QPoint(10, 50), QPoint(29, 149));
        // One anchor: the top middle of a column.
        LeaderRequest r = leaderRequestToBar(QRectF(0, 0, 20, 10), bar, false, false, true, true);
        // The middle is taken from the width, 10 + 20 / 2 = 20, not from the two corner pixels,
        // whose mean is 19.5.
        QCOMPARE(r.anchor, QPointF(20, 50));
        // Several: the right side's middle is nearest to a label at the right.
        r = leaderRequestToBar(QRectF(60, 95, 20, 10), bar, false, true, true, true);
        // This middle is (50 + 149) / 2, rounded down to 99. The horizontal case below uses 50 +
        // 100 / 2 and gets 100, so the two results differ by a pixel on the same rectangle.
        QCOMPARE(r.anchor, QPointF(29, 99));
        QCOMPARE(r.side, 3);
        // Horizontal bars: the right end's middle.
        r = leaderRequestToBar(QRectF(60, 95, 20, 10), bar, true, false, true, true);
        QCOMPARE(r.anchor, QPointF(29, 100));
    }

    void pointsReadAndWritten()
    {
        // Point 1 appears twice, point 3 has a marker but no explosion, and point 4 has an empty
        // marker. The series line of 28575 EMU is 2.25 pt, at 12700 EMU to the point.
        const QByteArray ser =
            "<c:ser><c:idx val=\"2\"/><c:order val=\"0\"/>"
            "<c:spPr><a:ln w=\"28575\"><a:solidFill><a:srgbClr val=\"000000\"/></a:solidFill></a:ln></c:spPr>"
            "<c:dPt><c:idx val=\"1\"/><c:explosion val=\"500\"/>"
            "<c:spPr><a:solidFill><a:srgbClr val=\"FF0000\"/></a:solidFill></c:spPr></c:dPt>"
            "<c:dPt><c:idx val=\"3\"/><c:marker><c:symbol val=\"star\"/><c:size "
            "val=\"9\"/></c:marker></c:dPt>"
            "<c:dPt><c:idx val=\"1\"/><c:explosion val=\"7\"/></c:dPt>"
            "<c:dPt><c:idx val=\"4\"/><c:marker/></c:dPt>"
            "</c:ser>";
        BarFixture f(ser);
        CChartSeries& s = *f.series;
        QCOMPARE(int(s.points.size()), 3); // the repeated index is dropped
        // The first element for an index wins: 500 stays, and the 7 of the repeated point is
        // ignored.
        QCOMPARE(s.findPoint(1)->explosion, 500);
        // The value is capped at 400 when it is used, while the point keeps the 500 it was read
        // with, so writing gives back the original.
        QCOMPARE(s.pointExplosion(1), 400);
        // A value of -1 marks an explosion that was not given, which is different from an explicit
        // 0.
        QCOMPARE(s.findPoint(3)->explosion, -1);
        // A marker element without content creates no marker, so this point uses the series'
        // automatic one.
        QVERIFY(!s.findPoint(4)->marker);

        // A fill override keeps the series' line.
        const CShapeProperties styled = s.pointStyle(1, false);
        QCOMPARE(solidColour(styled.fill), QColor(0xFF, 0, 0));
        QVERIFY(!styled.fillIsDefault);
        QCOMPARE(styled.line->width, 28575);
        const CShapeProperties plain = s.pointStyle(0, false);
        // A point without its own element gets the automatic colour and is flagged as such, so
        // callers can tell it from a chosen fill.
        QVERIFY(plain.fillIsDefault);
        QCOMPARE(solidColour(plain.fill), s.automaticColor(0));
        // With the second argument true the point's own settings are left out, so the red fill
        // disappears for point 1.
        QVERIFY(s.pointStyle(1, true).fillIsDefault);

        // Markers: the point's own symbol and size; automatic ones by the series' idx.
        QCOMPARE(int(s.markerSymbol(3, false)), int(MarkerStar));
        // The symbol follows the series idx, 2, and not its order, 0, which would give the
        // diamond.
        QCOMPARE(int(s.markerSymbol(0, false)), int(MarkerTriangle));
        QCOMPARE(int(s.markerSymbol(3, true)), int(MarkerTriangle));
        QCOMPARE(s.markerRadius(3), pointsToPixels(9) / 2);
        // 2.25 pt line: size 2 x 2 + 3 = 7.
        QCOMPARE(s.markerRadius(0), pointsToPixels(7) / 2);
        // The marker outline is 9525 EMU, or 0.75 pt. It does not take over the 2.25 pt width of
        // the series line.
        QCOMPARE(s.markerStyle(0, false).line->width, 9525);

        const QByteArray written = writeFragment([&](CXmlWriter& w) { s.writeXml(w); }, QStringLiteral("c"));
        // The two flags are written with 0 although the input did not have them, and the explosion
        // goes out as read, not capped at 400.
        QVERIFY2(written.contains("<c:dPt><c:idx val=\"1\"/><c:invertIfNegative val=\"0\"/>"
                                  "<c:bubble3D val=\"0\"/><c:explosion val=\"500\"/><c:spPr>"),
                 written.constData());
        // The marker goes between the two flags. Nothing follows bubble3D, because the unset
        // explosion of -1 must not be written.
        QVERIFY(
            written.contains("<c:idx val=\"3\"/><c:invertIfNegative val=\"0\"/><c:marker><c:symbol "
                             "val=\"star\"/><c:size val=\"9\"/></c:marker><c:bubble3D val=\"0\"/></c:dPt>"));
        // Points come before the data, in ascending order.
        QVERIFY(written.indexOf("<c:idx val=\"1\"/><c:inv") < written.indexOf("<c:idx val=\"3\"/><c:inv"));

        BarFixture other;
        other.series->copyFrom(s);
        QCOMPARE(other.series->findPoint(3)->marker->symbol, quint8(MarkerStar));
        // A copied point has to refer to its new series. If it kept the old pointer, it would
        // depend on a series that may be destroyed first.
        QCOMPARE(other.series->findPoint(3)->series, other.series);
    }

    void automaticMarkers_data()
    {
        // The automatic symbols repeat after nine: idx 8 is the last, and 9 starts again with the
        // diamond. An idx of -1 must not reach outside the list and gives the same dash as 8.
        QTest::addColumn<int>("idx");
        QTest::addColumn<int>("symbol");
        // clang-format off
        QTest::newRow("first series, diamond") << 0 << int(MarkerDiamond);
        QTest::newRow("third series, triangle") << 2 << int(MarkerTriangle);
        QTest::newRow("ninth series, dash") << 8 << int(MarkerDash);
        QTest::newRow("tenth series starts over") << 9 << int(MarkerDiamond);
        QTest::newRow("no index, dash") << -1 << int(MarkerDash);
        // clang-format on
    }

    void automaticMarkers()
    {
        QFETCH(int, idx);
        QFETCH(int, symbol);
        BarFixture f;
        // The idx is set directly, since the symbol is looked up when asked for and not stored on
        // reading.
        f.series->idx = idx;
        QCOMPARE(int(f.series->markerSymbol(0, false)), symbol);
        // Without a line, the chart type's 0.75 pt border: size 0 x 2 + 3.
        QCOMPARE(f.series->markerRadius(0), pointsToPixels(3) / 2);
    }

    void axisLinesAndTicks_data()
    {
        QTest::addColumn<QByteArray>("axis");
        QTest::addColumn<bool>("line");
        // Ticks stand at the category borders, so four categories have five, at 0 to 4. With a
        // skip of 2 those at 0, 2 and 4 remain.
        QTest::addColumn<int>("ticks");
        QTest::addColumn<int>("above");
        QTest::addColumn<int>("below");
        // Tick extents in pixels above and below the axis line (major length 5 at 96 DPI, 6 at 128).
        // clang-format off
        QTest::newRow("out") << QByteArray("<c:majorTickMark val=\"out\"/>") << true << 5 << 0 << 6;
        QTest::newRow("in") << QByteArray("<c:majorTickMark val=\"in\"/>") << true << 5 << 6 << 0;
        QTest::newRow("cross") << QByteArray("<c:majorTickMark val=\"cross\"/>") << true << 5 << 6 << 6;
        QTest::newRow("none") << QByteArray("<c:majorTickMark val=\"none\"/>") << true << 0 << 0 << 0;
        // No tick mark type is given here, and the extents match the "out" row, so outward ticks
        // are the default.
        QTest::newRow("every second category") << QByteArray("<c:tickMarkSkip val=\"2\"/>") << true << 3 << 0 << 6;
        // A skip below 1 is treated as 1. Used as it stands, a negative step would move away from
        // the end of the axis.
        QTest::newRow("skip below 1") << QByteArray("<c:tickMarkSkip val=\"-3\"/>") << true << 5 << 0 << 6;
        // Hiding the axis line drops the line's shape, but the ticks are still created.
        QTest::newRow("line without fill") << QByteArray("<c:majorTickMark val=\"out\"/><c:spPr><a:ln><a:noFill/></a:ln></c:spPr>") << false << 5 << 0 << 6;
        QTest::newRow("deleted") << QByteArray("<c:delete val=\"1\"/>") << false << 0 << 0 << 0;
        // clang-format on
    }

    void axisLinesAndTicks()
    {
        QFETCH(QByteArray, axis);
        QFETCH(bool, line);
        QFETCH(int, ticks);
        QFETCH(int, above);
        QFETCH(int, below);
        // The workbook is declared before the chart, so it is destroyed after it.
        CWorkbook book;
        const auto chart = columnChart(book, axis);
        QVERIFY(chart && chart->isComplete());
        CChartAxis* C = chart->plotArea.axes[0].get();
        const CChartAxis* V = chart->plotArea.axes[1].get();
        // The category axis crosses at value 0, so its line and ticks are measured from that pixel
        // row.
        const int y = V->valueToPixelInt(0);
        bool lineFound = false;
        int tickCount = 0;
        for (const auto& shape : chart->shapes) {
            // The list also holds bars and the value axis's own line, which are passed over here.
            const auto* s = dynamic_cast<const CAxisLineShape*>(shape.get());
            if (!s || s->axis != C)
                continue;
            QVERIFY(!s->clipToPlotArea());
            // For an axis at the bottom the line is the horizontal shape and the ticks are
            // vertical, which is enough to tell them apart.
            if (s->y1 == s->y2) {
                lineFound = true;
                QCOMPARE(QLine(s->x1, s->y1, s->x2, s->y2),
                         QLine(C->valueToPixelInt(0), y, C->valueToPixelInt(4), y));
                continue;
            }
            // The expected position comes from the running count, so ticks also have to be created
            // from left to right. The row with three ticks is the one with a skip of 2.
            QCOMPARE(s->x1, C->valueToPixelInt(tickCount * (ticks == 3 ? 2 : 1)));
            // Pixels grow downwards, so the smaller y is the upper end of the tick.
            QCOMPARE(y - std::min(s->y1, s->y2), above);
            QCOMPARE(std::max(s->y1, s->y2) - y, below);
            ++tickCount;
        }
        QCOMPARE(lineFound, line);
        // Without this count, the rows that expect no ticks would pass without checking anything,
        // as the loop body is not reached for them.
        QCOMPARE(tickCount, ticks);
    }

    // Bars beyond a fixed maximum are cut at the plot's top; bars with neither a visible
    // fill nor a visible outline paint nothing and answer no tooltip.
    void clippingAndPaintedFlag()
    {
        CWorkbook book;
        const auto clipped =
            columnChart(book, QByteArray(), QByteArray(),
                        "<c:scaling><c:orientation val=\"minMax\"/><c:max val=\"5\"/></c:scaling>");
        QVERIFY(clipped);
        QImage image(400, 300, QImage::Format_ARGB32);
        // A known background keeps the pixel test above the plot from depending on uninitialised
        // image memory.
        image.fill(Qt::black);
        QPainter painter(&image);
        // Painting sets the painted flag on the shapes, and tooltips depend on it, so this has to
        // come before the checks.
        clipped->paint(&painter, QRect(0, 0, 400, 300), 1.0);
        painter.end();
        // The bars come first in the list, so index 3 is the bar of the fourth cell, with value 8.
        const auto* last = dynamic_cast<const CBarShape*>(clipped->shapes[3].get());
        const QRect& plot = clipped->plotArea.plotRect;
        // The rectangle keeps its full height, as 8 lies beyond the maximum of 5. The cut happens
        // while painting and does not change the shape.
        QVERIFY(last && last->painted && last->rect.top() < plot.top());
        const QColor bar = clipped->plotArea.chartTypes[0]->series[0]->automaticColor(0);
        // Two pixels below the plot's top show the bar and two above do not, which leaves room for
        // a border line at the edge itself.
        QCOMPARE(image.pixelColor(last->rect.center().x(), plot.top() + 2), bar);
        QVERIFY(image.pixelColor(last->rect.center().x(), plot.top() - 2) != bar);
        QVERIFY(!clipped->toolTipText(last->rect.center().x(), plot.top() + 2).isEmpty());

        CWorkbook other;
        const auto hidden =
            columnChart(other, QByteArray(), "<c:spPr><a:noFill/><a:ln><a:noFill/></a:ln></c:spPr>");
        QVERIFY(hidden);
        QImage second(400, 300, QImage::Format_ARGB32);
        QPainter secondPainter(&second);
        // The chart is painted first, so a flag that is still false means that the bar drew
        // nothing, not that painting has yet to happen.
        hidden->paint(&secondPainter, QRect(0, 0, 400, 300), 1.0);
        secondPainter.end();
        const auto* invisible = dynamic_cast<const CBarShape*>(hidden->shapes[1].get());
        QVERIFY(invisible && !invisible->painted);
        // The point is the middle of the bar, so the hit itself is certain and the empty text
        // comes from the flag.
        QCOMPARE(hidden->toolTipText(invisible->rect.center().x(), invisible->rect.center().y()), QString());
    }

    void bubblesWithoutX()
    {
        CWorkbook book;
        const auto full = bubbleChart(book, QByteArray());
        // The helper inserts a sheet with a fixed name, so the second chart gets a workbook of its
        // own.
        CWorkbook other;
        const auto half = bubbleChart(other, "<c:bubbleScale val=\"50\"/>");
        QVERIFY(full && half && full->isComplete());
        std::vector<const CBubbleShape*> bubbles, halves;
        // The shapes keep the order of the points, so the position in this vector matches the cell
        // row.
        for (const auto& shape : full->shapes)
            if (const auto* b = dynamic_cast<const CBubbleShape*>(shape.get()))
                bubbles.push_back(b);
        for (const auto& shape : half->shapes)
            if (const auto* b = dynamic_cast<const CBubbleShape*>(shape.get()))
                halves.push_back(b);
        QCOMPARE(int(bubbles.size()), 3);
        QCOMPARE(int(halves.size()), 3);
        const CChartAxis* X = full->plotArea.axes[0].get();
        const CChartAxis* Y = full->plotArea.axes[1].get();
        for (int j = 0; j < 3; ++j) {
            // At 0, u, 2u on the value X axis; at the Y values.
            QCOMPARE(bubbles[size_t(j)]->centreX, X->valueToPixelInt(j * X->majorUnit));
            // The Y values are 1, 2 and 3, so point j sits at j + 1.
            QCOMPARE(bubbles[size_t(j)]->centreY, Y->valueToPixelInt(j + 1));
            // Areas by size: radii 1 : 2 : 3; half scale halves them.
            QVERIFY(std::abs(bubbles[size_t(j)]->radius - bubbles[2]->radius * (j + 1) / 3.0) <= 1);
            // Pixel radii are rounded, so a difference of one pixel is accepted here.
            QVERIFY(std::abs(halves[size_t(j)]->radius - bubbles[size_t(j)]->radius / 2.0) <= 1);
        }
        // The largest: a fifth of the chart's smaller side across.
        QCOMPARE(bubbles[2]->radius, 30);
    }

    void bubbleAndDoughnutSettings_data()
    {
        QTest::addColumn<QByteArray>("element");
        QTest::addColumn<QByteArray>("written");
        // clang-format off
        QTest::newRow("bubble defaults") << QByteArray("<c:bubbleChart/>") << QByteArray("<c:showNegBubbles val=\"0\"/>");
        QTest::newRow("bubble width") << QByteArray("<c:bubbleChart><c:bubbleScale val=\"50\"/><c:showNegBubbles val=\"1\"/><c:sizeRepresents val=\"w\"/></c:bubbleChart>") << QByteArray("<c:bubbleScale val=\"50\"/><c:showNegBubbles val=\"1\"/><c:sizeRepresents val=\"w\"/>");
        // Values out of range are brought to the nearest limit and not refused: a scale of 900
        // becomes 300, and hole sizes of 95 and 0 become 90 and 1.
        QTest::newRow("bubble scale clamped") << QByteArray("<c:bubbleChart><c:bubbleScale val=\"900\"/></c:bubbleChart>") << QByteArray("<c:bubbleScale val=\"300\"/><c:showNegBubbles val=\"0\"/>");
        QTest::newRow("doughnut defaults") << QByteArray("<c:doughnutChart/>") << QByteArray("<c:firstSliceAng val=\"0\"/><c:holeSize val=\"50\"/>");
        QTest::newRow("hole too large") << QByteArray("<c:doughnutChart><c:holeSize val=\"95\"/></c:doughnutChart>") << QByteArray("<c:firstSliceAng val=\"0\"/><c:holeSize val=\"90\"/>");
        QTest::newRow("hole too small") << QByteArray("<c:doughnutChart><c:firstSliceAng val=\"90\"/><c:holeSize val=\"0\"/></c:doughnutChart>") << QByteArray("<c:firstSliceAng val=\"90\"/><c:holeSize val=\"1\"/>");
        // clang-format on
    }

    void bubbleAndDoughnutSettings()
    {
        QFETCH(QByteArray, element);
        QFETCH(QByteArray, written);
        CWorkbook book;
        CChart chart(book.insertSheet("S", -1));
        const CSAXElement& e = firstElement(element);
        // The element name alone decides which chart type is created.
        auto type = CChartGraphic::create(e.name, &chart, 0);
        QVERIFY(type);
        type->readXml(e);
        // The copy is written and not the original, so a setting that clone forgets shows up as a
        // difference in the output.
        const auto copy = type->clone(&chart);
        const QByteArray out = writeFragment([&](CXmlWriter& w) { copy->writeXml(w); }, QStringLiteral("c"));
        // The settings follow the series, as the schema has them.
        QVERIFY2(out.contains("<c:varyColors val=\"0\"/>" + written), out.constData());
    }
};

// This test paints into images and so needs the full application, unlike tests that work on data
// alone.
QTEST_MAIN(TestChartShapes)
#include "tst_chart_shapes.moc"
