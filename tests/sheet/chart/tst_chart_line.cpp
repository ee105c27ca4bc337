// Line charts: blank cells and #N/A, stacked and percent-stacked groups, markers,
// smooth lines, drop and high-low lines, labels, and the group's file form.

#include "core/number/units.h"
#include "sheet/chart/chart_line.h"
#include "sheet/chart/chart_spline.h"
#include "sheet/chart/chart_text_shape.h"

#include "line_chart_fixture.h"

#include <QtTest>

using namespace KS;

namespace {

// Wraps the parts into a line chart group. The axis ids 1 and 2 have to match those in the axes
// given to the fixture, where the value axis crosses axis 1.
QByteArray lineGroup(const QByteArray& head, const QByteArray& series, const QByteArray& tail = QByteArray())
{
    return "<c:lineChart>" + head + series + tail + "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:lineChart>";
}

// The grouping comes first in the group; the blank-cell and stacking tests vary it to change how
// values are placed.
QByteArray standardHead(const char* grouping = "standard")
{
    return QByteArray("<c:grouping val=\"") + grouping + "\"/>";
}

} // namespace

// Each test builds a small chart from cell texts and chart XML, then looks at the shapes of its
// layout and, where colours or hits matter, at a painted image. Expected positions are asked from
// the chart's own axes, so the tests do not depend on the size of the plot area.
class TestChartLine : public QObject
{
    Q_OBJECT

private slots:
    // Fixed so that widths and paddings in pixels are the same on every screen; cleanupTestCase
    // sets the override back to 0.
    void initTestCase() { setLogicalDpiOverride(128); }
    void cleanupTestCase() { setLogicalDpiOverride(0); }

    void blankCells_data()
    {
        QTest::addColumn<QString>("values");
        QTest::addColumn<QByteArray>("grouping");
        QTest::addColumn<QByteArray>("blanks");
        // Point indexes joined by commas belong to one polyline and a bar starts the next. For
        // three cells, 0|2 means two separate polylines of one point each and 0,2 one line
        // straight across the middle.
        QTest::addColumn<QString>("lines");
        // clang-format off
        QTest::newRow("empty, gap")             << "1||3"      << QByteArray("standard") << QByteArray("gap")  << "0|2";
        QTest::newRow("empty, span")            << "1||3"      << QByteArray("standard") << QByteArray("span") << "0,2";
        QTest::newRow("empty, zero")            << "1||3"      << QByteArray("standard") << QByteArray("zero") << "0,1,2";
        // Under standard grouping #N/A is bridged whatever the blank mode says, so this and the
        // next two rows expect the same line.
        QTest::newRow("#N/A, gap")              << "1|=NA()|3" << QByteArray("standard") << QByteArray("gap")  << "0,2";
        QTest::newRow("#N/A, zero")             << "1|=NA()|3" << QByteArray("standard") << QByteArray("zero") << "0,2";
        QTest::newRow("#N/A, span")             << "1|=NA()|3" << QByteArray("standard") << QByteArray("span") << "0,2";
        // In a stack the point stays in the line and adds nothing to the sum, even in gap mode,
        // where a standard group would break or bridge.
        QTest::newRow("#N/A stacked counts 0")  << "1|=NA()|3" << QByteArray("stacked")  << QByteArray("gap")  << "0,1,2";
        QTest::newRow("empty stacked counts 0") << "1||3"      << QByteArray("stacked")  << QByteArray("gap")  << "0,1,2";
        QTest::newRow("#DIV/0! drawn at 0")     << "1|=1/0|3"  << QByteArray("standard") << QByteArray("gap")  << "0,1,2";
        // clang-format on
    }
    void blankCells()
    {
        QFETCH(QString, values);
        QFETCH(QByteArray, grouping);
        QFETCH(QByteArray, blanks);
        QFETCH(QString, lines);
        // A string holds one series, with bars between its cells. The last argument of valueSeries
        // is the number of cells it covers, so it must match the string.
        LineFamilyChart f({values}, lineGroup(standardHead(grouping), valueSeries(0, 0, 3)),
                          kCategoryAndValueAxes, blanks.constData());
        QVERIFY(f.chart);
        QCOMPARE(f.polylines(), lines);
        const auto polylines = f.shapesOf<CPolylineShape>();
        const CChartAxis* V = f.group().secondAxis();
        // Points that are drawn at 0 (zero mode, stacked #N/A, an error value) sit on the 0 line.
        if (lines == QLatin1String("0,1,2")) {
            // There is a single polyline of three points here, so points[1] is the blank category.
            // Its y was rounded to a whole pixel, hence the whole-pixel conversion on the other
            // side.
            QCOMPARE(int(polylines.front()->points[1].y()), V->valueToPixelInt(0));
        }
    }

    void textValueAtZeroAndHorizontalStart_data()
    {
        QTest::addColumn<QByteArray>("valueAxis");
        QTest::addColumn<double>("firstX");
        // clang-format off
        QTest::newRow("between categories") << QByteArray() << 0.5;
        QTest::newRow("midCat") << QByteArray("<c:crossBetween val=\"midCat\"/>") << 0.0;
        // clang-format on
    }
    void textValueAtZeroAndHorizontalStart()
    {
        QFETCH(QByteArray, valueAxis);
        // A copy, since the fixture's axes are shared by the other tests.
        QFETCH(double, firstX);
        QByteArray axes = kCategoryAndValueAxes;
        // Puts the extra element in right after crossAx. For the row without one this replaces the
        // text by itself. If the fixture's wording changed, nothing would be found and the midCat
        // row would fail.
        axes.replace("<c:crossAx val=\"1\"/></c:valAx>", "<c:crossAx val=\"1\"/>" + valueAxis + "</c:valAx>");
        LineFamilyChart f({"4|abc|2"}, lineGroup(standardHead(), valueSeries(0, 0, 3)), axes);
        QVERIFY(f.chart);
        const CChartAxis* C = f.group().firstAxis();
        const CChartAxis* V = f.group().secondAxis();
        const CPolylineShape* line = f.shapesOf<CPolylineShape>().at(0);
        // Text is not a blank: the line runs through it, and its point lies at 0.
        QCOMPARE(f.polylines(), QStringLiteral("0,1,2"));
        QCOMPARE(line->points[0], QPointF(C->valueToPixelInt(firstX), V->valueToPixelInt(4)));
        // Neighbouring categories are 1 apart on the category axis, so the second point is at 1.5
        // or at 1.
        QCOMPARE(line->points[1], QPointF(C->valueToPixelInt(firstX + 1), V->valueToPixelInt(0)));
    }

    void percentStacked()
    {
        // The negative value matters: the total of a category adds sizes without their sign, or 2
        // and -2 would give 0 and no usable factor. Stacking itself keeps the sign, which is why
        // the second line comes down from 50 to 0.
        LineFamilyChart f(
            {"2|1", "-2|3"},
            lineGroup(standardHead("percentStacked"), valueSeries(0, 0, 2) + valueSeries(1, 1, 2)),
            kCategoryAndValueAxes);
        QVERIFY(f.chart);
        const CChartAxis* V = f.group().secondAxis();
        const auto lines = f.shapesOf<CPolylineShape>();
        QCOMPARE(int(lines.size()), 2);
        // Category 0: |2| + |-2| = 4, factor 25: 50 then 0. Category 1: factor 25: 25 then 100.
        QCOMPARE(int(lines[0]->points[0].y()), V->valueToPixelInt(50));
        QCOMPARE(int(lines[1]->points[0].y()), V->valueToPixelInt(0));
        QCOMPARE(int(lines[0]->points[1].y()), V->valueToPixelInt(25));
        QCOMPARE(int(lines[1]->points[1].y()), V->valueToPixelInt(100));
    }

    void stackedShorterSeries()
    {
        // The second series covers one category only. Where it has no cells it gets no points,
        // unlike an empty cell inside a stacked series, which counts as 0.
        LineFamilyChart f({"1|2|3", "5"},
                          lineGroup(standardHead("stacked"), valueSeries(0, 0, 3) + valueSeries(1, 1, 1)),
                          kCategoryAndValueAxes);
        QVERIFY(f.chart);
        QCOMPARE(f.polylines(), QStringLiteral("0,1,2|0"));
        const CChartAxis* V = f.group().secondAxis();
        // The point sits on top of the first series: 1 + 5 = 6.
        QCOMPARE(int(f.shapesOf<CPolylineShape>()[1]->points[0].y()), V->valueToPixelInt(6));
    }

    void markers_data()
    {
        QTest::addColumn<QByteArray>("groupMarker");
        QTest::addColumn<QByteArray>("seriesLook");
        // Symbol numbers as the marker shapes hold them: commas between the two points of a
        // series, bars between series.
        QTest::addColumn<QString>("symbols");
        // The automatic cycle by series idx: diamond, square, triangle ...
        // clang-format off
        QTest::newRow("group marker on")       << QByteArray("<c:marker val=\"1\"/>") << QByteArray() << "3,3|8,8|10,10";
        QTest::newRow("marker without val")    << QByteArray("<c:marker/>")           << QByteArray() << "3,3|8,8|10,10";
        QTest::newRow("marker off")            << QByteArray("<c:marker val=\"0\"/>") << QByteArray() << "";
        QTest::newRow("no marker element")     << QByteArray()                        << QByteArray() << "";
        // A series that names its own marker shows it although the group switches markers off.
        QTest::newRow("series' own marker")    << QByteArray("<c:marker val=\"0\"/>") << QByteArray("<c:marker><c:symbol val=\"star\"/></c:marker>") << "9,9|9,9|9,9";
        // A marker element without a symbol still asks for markers, and the symbol then comes from
        // the automatic cycle.
        QTest::newRow("series' auto symbol")   << QByteArray() << QByteArray("<c:marker><c:size val=\"9\"/></c:marker>") << "3,3|8,8|10,10";
        // clang-format on
    }
    void markers()
    {
        QFETCH(QByteArray, groupMarker);
        QFETCH(QByteArray, seriesLook);
        QFETCH(QString, symbols);
        // Three series with idx 0, 1 and 2, enough to see the automatic symbol change from one to
        // the next.
        const QByteArray series = valueSeries(0, 0, 2, seriesLook) + valueSeries(1, 1, 2, seriesLook) +
                                  valueSeries(2, 2, 2, seriesLook);
        LineFamilyChart f({"1|2", "2|3", "3|4"}, lineGroup(standardHead(), series, groupMarker),
                          kCategoryAndValueAxes);
        QVERIFY(f.chart);
        QStringList perSeries;
        QStringList current;
        const CChartSeries* last = nullptr;
        // Splits the flat list of markers wherever the series changes. This needs the markers of a
        // series to follow one another; mixed up, they would give more parts than there are
        // series.
        for (const CMarkerShape* m : f.shapesOf<CMarkerShape>()) {
            if (last && m->seriesRef != last) {
                perSeries << current.join(QLatin1Char(','));
                current.clear();
            }
            last = m->seriesRef;
            current << QString::number(m->symbol);
        }
        // The loop adds a series only when the next one begins, so the last one is added here.
        // With no markers at all the result stays empty, as the rows without markers expect.
        if (!current.isEmpty())
            perSeries << current.join(QLatin1Char(','));
        QCOMPARE(perSeries.join(QLatin1Char('|')), symbols);
        // hasMarkers reports the group's own setting only. It is false for the rows where the
        // markers come from the series.
        QCOMPARE(f.group().hasMarkers(),
                 groupMarker.contains("<c:marker/>") || groupMarker.contains("\"1\""));
    }

    void smoothLines()
    {
        // Smoothing from the group; a two-point line stays straight and answers the tooltip.
        LineFamilyChart f({"1|5|2|6", "3|4"},
                          lineGroup(standardHead(), valueSeries(0, 0, 4) + valueSeries(1, 1, 2),
                                    "<c:marker val=\"0\"/><c:smooth/>"),
                          kCategoryAndValueAxes);
        // The smooth element has no val here, which counts as switched on, and both series take it
        // over from the group.
        QVERIFY(f.chart);
        // Painting comes before the checks because the painted flag tells what a paint has done.
        const QImage image = f.paint();
        const auto lines = f.shapesOf<CPolylineShape>();
        QCOMPARE(int(lines.size()), 2);
        QVERIFY(lines[0]->smooth && lines[1]->smooth);
        QVERIFY(!lines[0]->painted); // a curve never answers the tooltip
        QVERIFY(lines[1]->painted);
        int index = -1;
        const QPointF mid = (lines[1]->points[0] + lines[1]->points[1]) / 2;
        QVERIFY(lines[1]->hitTest(qRound(mid.x()), qRound(mid.y()), index));
        // A hit names the segment by the point it ends at, so between points 0 and 1 the index is
        // 1.
        QCOMPARE(index, 1);
        QVERIFY(!lines[0]->hitTest(int(lines[0]->points[1].x()), int(lines[0]->points[1].y()), index));
        // The curve passes through its knots: the second point is painted in the series' colour.
        const QColor colour = f.group().series[0]->automaticColor(0);
        const QPoint knot = lines[0]->points[1].toPoint();
        QCOMPARE(image.pixelColor(knot), colour);
        // Between knots 0 and 1 of the rising curve the painted pixels lie on the curve, not the chord.
        const QPainterPath path = smoothPath(lines[0]->points);
        // The share is measured along the length of the path. The first of the three stretches
        // takes up about a third of it, so a tenth lies well before the second point.
        const QPointF onCurve = path.pointAtPercent(0.1);
        QCOMPARE(image.pixelColor(onCurve.toPoint()), colour);
    }

    void highLowAndDropLines_data()
    {
        // The expected counts are lines, not elements: one line for each of the three categories.
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<int>("highLow");
        QTest::addColumn<int>("drop");
        // clang-format off
        QTest::newRow("empty hiLowLines")    << QByteArray("<c:hiLowLines/>") << 3 << 0;
        // An element whose line has no fill gives no shapes at all, not invisible ones.
        QTest::newRow("hiLowLines no line")  << QByteArray("<c:hiLowLines><c:spPr><a:ln><a:noFill/></a:ln></c:spPr></c:hiLowLines>") << 0 << 0;
        QTest::newRow("dropLines")           << QByteArray("<c:dropLines/>") << 0 << 3;
        QTest::newRow("both")                << QByteArray("<c:dropLines/><c:hiLowLines/>") << 3 << 3;
        // clang-format on
    }
    void highLowAndDropLines()
    {
        QFETCH(QByteArray, tail);
        QFETCH(int, highLow);
        QFETCH(int, drop);
        LineFamilyChart f({"1|6|3", "4|2|5"},
                          lineGroup(standardHead(), valueSeries(0, 0, 3) + valueSeries(1, 1, 3), tail),
                          kCategoryAndValueAxes);
        QVERIFY(f.chart);
        // The group comes back as its base type, while hiLowLines belongs to the line chart only.
        const auto* group = dynamic_cast<const CLineChart*>(&f.group());
        QVERIFY(group);
        const CChartAxis* C = group->firstAxis();
        const CChartAxis* V = group->secondAxis();
        int highLowCount = 0, dropCount = 0;
        // Both kinds use the same shape, so they are told apart by which line properties they
        // point to. The two counters also serve as category numbers, which relies on each kind
        // coming in category order.
        for (const CVerticalLineShape* line : f.shapesOf<CVerticalLineShape>()) {
            QCOMPARE(line->sortKey(), qint64(1100000000));
            if (line->lineProperties == group->hiLowLines.get()) {
                // From the lower to the higher point of the category, in whole pixels.
                const int k = highLowCount++;
                const double values[3][2] = {{1, 4}, {6, 2}, {3, 5}};
                QCOMPARE(line->x, double(C->valueToPixelInt(0.5 + k)));
                // low is the smaller y and so belongs to the greater value. Category 1 holds 6 and
                // 2: low is the pixel of 6 and high the pixel of 2.
                QCOMPARE(line->low, double(V->valueToPixelInt(std::max(values[k][0], values[k][1]))));
                QCOMPARE(line->high, double(V->valueToPixelInt(std::min(values[k][0], values[k][1]))));
            } else {
                // From the category axis (crossing at 0) up to the highest point.
                const int k = dropCount++;
                const double tops[3] = {4, 6, 5};
                // Drop lines keep fractions of a pixel, while high-low lines are rounded. Their
                // low end is at the axis, so low and high are the other way round on the screen.
                QCOMPARE(line->x, C->valueToPixel(0.5 + k));
                QCOMPARE(line->low, V->valueToPixel(0));
                QCOMPARE(line->high, V->valueToPixel(tops[k]));
            }
        }
        QCOMPARE(highLowCount, highLow);
        QCOMPARE(dropCount, drop);
        // The check of the painted line is made only for rows that have high-low lines.
        if (highLow == 0)
            return;
        // An empty element draws black lines of 0.75 point.
        const QImage image = f.paint();
        const auto lines = f.shapesOf<CVerticalLineShape>();
        const CVerticalLineShape* first = lines.front();
        // There are 12700 units to a point, so 0.75 point is 9525.
        QCOMPARE(first->lineProperties->line->width, 9525);
        // The middle of the line keeps clear of its ends, where the series' own lines meet it and
        // could cover the black.
        const QPoint middle(qRound(first->x), qRound((first->low + first->high) / 2));
        QCOMPARE(image.pixelColor(middle), QColor(Qt::black));
    }

    void segmentStylesAndTooltip()
    {
        // Point 2 has no line: the segment leading to it is neither painted nor hit.
        const QByteArray look = "<c:dPt><c:idx val=\"2\"/><c:spPr><a:ln><a:noFill/></a:ln></c:spPr></c:dPt>"
                                "<c:dPt><c:idx val=\"3\"/><c:spPr><a:ln w=\"38100\"><a:solidFill>"
                                "<a:srgbClr val=\"FF0000\"/></a:solidFill></a:ln></c:spPr></c:dPt>";
        // Both overrides sit on points: a point's line settings style the segment that leads to
        // it, so idx 3 colours the stretch from point 2 to point 3. Its width of 38100 is 3
        // points.
        LineFamilyChart f({"1|4|2|5"}, lineGroup(standardHead(), valueSeries(0, 0, 4, look)),
                          kCategoryAndValueAxes);
        QVERIFY(f.chart);
        const QImage image = f.paint();
        const CPolylineShape* line = f.shapesOf<CPolylineShape>().at(0);
        QVERIFY(line->painted);
        // One bit for each point, where bit i stands for the segment ending at point i. Bit 0 is
        // set although no segment leads to the first point.
        QCOMPARE(line->segmentDrawn.size(), 4);
        QVERIFY(line->segmentDrawn.testBit(0) && line->segmentDrawn.testBit(1));
        QVERIFY(!line->segmentDrawn.testBit(2) && line->segmentDrawn.testBit(3));
        // Midpoint of the segment that ends at point i, so i must be at least 1.
        const auto middle = [&](int i) {
            return ((line->points[size_t(i - 1)] + line->points[size_t(i)]) / 2).toPoint();
        };
        QCOMPARE(image.pixelColor(middle(3)), QColor(Qt::red));
        QCOMPARE(image.pixelColor(middle(2)), QColor(Qt::white));
        // The chart's tooltip must agree with the picture: nothing where the segment is left out,
        // a text where it is drawn.
        QVERIFY(f.chart->toolTipText(middle(2).x(), middle(2).y()).isEmpty());
        QVERIFY(!f.chart->toolTipText(middle(3).x(), middle(3).y()).isEmpty());
        int index = -1;
        QVERIFY(line->hitTest(middle(3).x(), middle(3).y(), index));
        QCOMPARE(index, 3);
        // The hit tolerance never drops below 2 pixels.
        QVERIFY(line->hitTest(middle(1).x(), middle(1).y() + 1, index));
        QCOMPARE(index, 1);
    }

    void flatLineNeverHits()
    {
        LineFamilyChart f({"3|3|3"}, lineGroup(standardHead(), valueSeries(0, 0, 3)), kCategoryAndValueAxes);
        QVERIFY(f.chart);
        // Painted first, so that the refusal below comes from the flat shape and not from a line
        // that was never drawn.
        f.paint();
        const CPolylineShape* line = f.shapesOf<CPolylineShape>().at(0);
        // Three equal values give bounds without height, and a place tested against them is turned
        // down even when it is one of the line's own points.
        QCOMPARE(line->bounds.height(), 0.0);
        int index = -1;
        QVERIFY(!line->hitTest(int(line->points[1].x()), int(line->points[1].y()), index));
    }

    void labelsAndLeaderLines()
    {
        // Centred labels sit on their points; the one moved away by hand gets a leader line.
        const QByteArray labels =
            "<c:dLbls><c:dLbl><c:idx val=\"1\"/><c:layout><c:manualLayout><c:x val=\"0.2\"/><c:y "
            "val=\"0.2\"/>"
            "</c:manualLayout></c:layout><c:dLblPos val=\"ctr\"/><c:showVal val=\"1\"/></c:dLbl>"
            "<c:dLblPos val=\"ctr\"/><c:showVal val=\"1\"/><c:showLeaderLines val=\"1\"/></c:dLbls>";
        LineFamilyChart f({"1|4|2"}, lineGroup(standardHead(), valueSeries(0, 0, 3, labels)),
                          kCategoryAndValueAxes);
        QVERIFY(f.chart);
        const auto texts = f.shapesOf<CTextShape>();
        // One label for each point. The entry for idx 1 replaces the series' settings for that
        // point, so it has to repeat the position and showVal.
        QCOMPARE(int(texts.size()), 3);
        const CPolylineShape* line = f.shapesOf<CPolylineShape>().at(0);
        QCOMPARE(texts[0]->box.center(), line->points[0]);
        const auto leaders = f.shapesOf<CLeaderLineShape>();
        // Leader lines are switched on for the whole series, but labels that sit on their points
        // need none, so only the moved one has a leader.
        QCOMPARE(int(leaders.size()), 1);
        // The leader ends at the data point, so its last point is compared and not its first.
        QCOMPARE(leaders[0]->points.back(), line->points[1]);

        // Without a position of their own, labels sit right of the point, a marker's radius away.
        LineFamilyChart g(
            {"1|4|2"},
            lineGroup(standardHead(), valueSeries(0, 0, 3, "<c:dLbls><c:showVal val=\"1\"/></c:dLbls>")),
            kCategoryAndValueAxes);
        QVERIFY(g.chart);
        const CTextShape* right = g.shapesOf<CTextShape>().at(0);
        const CPolylineShape* gLine = g.shapesOf<CPolylineShape>().at(0);
        // The marker's radius counts even though this group has no marker element and draws none.
        const double gap = g.group().series[0]->markerRadius(0) + g.chart->textPadding();
        QCOMPARE(right->box.left(), gLine->points[0].x() + gap);
        // Only x is offset; the label stays centred on the height of its point.
        QCOMPARE(right->box.center().y(), gLine->points[0].y());
    }

    void fileForm()
    {
        // The children are out of order on purpose, the smoothing first and the drop lines after
        // the series, to show that reading does not depend on order while writing restores it.
        const QByteArray in =
            "<c:lineChart><c:smooth val=\"1\"/><c:hiLowLines><c:spPr><a:ln "
            "w=\"25400\"/></c:spPr></c:hiLowLines>"
            "<c:marker/><c:grouping val=\"stacked\"/><c:varyColors val=\"0\"/><c:upDownBars/>"
            "<c:ser><c:idx val=\"0\"/><c:order val=\"0\"/><c:marker><c:symbol val=\"auto\"/><c:size "
            "val=\"5\"/>"
            "</c:marker></c:ser><c:dropLines/><c:axId val=\"1\"/><c:axId val=\"2\"/></c:lineChart>";
        CWorkbook book;
        CChart chart(book.insertSheet("S", -1));
        // The group is used without the chart reading it, so the test sees just its own reading
        // and writing.
        CLineChart group(&chart, 0);
        group.readXml(firstElement(in));
        // On the group marker is a plain switch, and an element without val turns it on. On a
        // series marker is an object with symbol and size.
        QVERIFY(group.marker && group.smooth && group.hiLowLines && group.dropLines);
        QCOMPARE(int(group.grouping), int(CGroupingChart::Stacked));
        QCOMPARE(group.hiLowLines->line->width, 25400);
        QCOMPARE(group.series[0]->marker->size, 5);
        const QByteArray out = writeFragment([&](CXmlWriter& w) { group.writeXml(w); }, QStringLiteral("c"));
        // Schema order: drop lines and high-low lines after the series and labels; no up-down bars.
        const QByteArray expected =
            "<c:lineChart><c:grouping val=\"stacked\"/><c:varyColors val=\"0\"/><c:ser><c:idx val=\"0\"/>"
            "<c:order val=\"0\"/><c:marker/><c:smooth val=\"0\"/></c:ser><c:dropLines/><c:hiLowLines><c:spPr>"
            "<a:ln w=\"25400\"><a:prstDash val=\"solid\"/></a:ln></c:spPr></c:hiLowLines><c:marker "
            "val=\"1\"/><c:smooth val=\"1\"/>"
            "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:lineChart>";
        // Defaults are dropped or spelled out depending on the element: the series' automatic
        // symbol and size 5 shrink to an empty marker, while its smooth value of 0 and the solid
        // dash are written although the input had neither.
        QCOMPARE(out, expected);

        // Copies and clones keep the settings, with their own high-low lines.
        CChart other(book.insertSheet("T", -1));
        // Cloned into a chart on another sheet. That chart is declared first, so it outlives the
        // copy.
        std::unique_ptr<CChartGraphic> copy = group.clone(&other);
        auto* line = dynamic_cast<CLineChart*>(copy.get());
        QVERIFY(line && line->marker && line->smooth && line->hiLowLines && line->dropLines);
        // A separate object, so changing the line of one group leaves the other alone.
        QVERIFY(line->hiLowLines.get() != group.hiLowLines.get());
        QCOMPARE(line->hiLowLines->line->width, 25400);
        QCOMPARE(line->elementName(), QStringLiteral("lineChart"));
        // After clear the group is as good as new, with the line objects released as well as the
        // switches reset.
        group.clear();
        QVERIFY(!group.marker && !group.smooth && !group.hiLowLines && !group.dropLines);
        // A line group draws thicker by default than the chart frame, whose default width is 0.75.
        QCOMPARE(group.defaultBorderWidth(), 2.25);
    }

    void markerRecord_data()
    {
        QTest::addColumn<QByteArray>("in");
        QTest::addColumn<QByteArray>("out");
        // What readXml returns: whether the element had children, not whether they were
        // understood.
        QTest::addColumn<bool>("hasChildren");
        // clang-format off
        QTest::newRow("auto, size 5 omitted") << QByteArray("<c:marker><c:symbol val=\"auto\"/><c:size val=\"5\"/></c:marker>") << QByteArray("<c:marker/>") << true;
        // A size without val falls back to 5, the default, and is therefore not written.
        QTest::newRow("size without val")     << QByteArray("<c:marker><c:size/></c:marker>")                                   << QByteArray("<c:marker/>") << true;
        QTest::newRow("triangle 8")           << QByteArray("<c:marker><c:symbol val=\"triangle\"/><c:size val=\"8\"/></c:marker>") << QByteArray("<c:marker><c:symbol val=\"triangle\"/><c:size val=\"8\"/></c:marker>") << true;
        // A symbol that is not known becomes the automatic one and is lost on writing, yet the
        // result is true because a child was there.
        QTest::newRow("unknown symbol")       << QByteArray("<c:marker><c:symbol val=\"hexagon\"/></c:marker>")                << QByteArray("<c:marker/>") << true;
        QTest::newRow("no children")          << QByteArray("<c:marker/>")                                                     << QByteArray("<c:marker/>") << false;
        // clang-format on
    }
    void markerRecord()
    {
        QFETCH(QByteArray, in);
        QFETCH(QByteArray, out);
        QFETCH(bool, hasChildren);
        // A fresh marker for each row, so nothing read for one row can reach the next.
        CMarker marker;
        QCOMPARE(marker.readXml(firstElement(in), nullptr), hasChildren);
        QCOMPARE(writeFragment([&](CXmlWriter& w) { marker.writeXml(w, nullptr); }, QStringLiteral("c")),
                 out);
        // The clone is compared after the writing, which also shows that writing left size and
        // symbol in place.
        const std::unique_ptr<CMarker> copy = marker.clone();
        QCOMPARE(copy->size, marker.size);
        QCOMPARE(copy->symbol, marker.symbol);
    }
};

// The tests paint text and lines, which needs the GUI application object this macro creates.
QTEST_MAIN(TestChartLine)
#include "tst_chart_line.moc"
