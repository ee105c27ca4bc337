// Pie and of-pie chart groups: slice angles, explosion, gaps and zero slices, the
// placement, spreading and leader lines of slice labels, the of-pie split rules,
// the two-plot geometry with its series lines, and the settings read and written.

#include "core/localization/localization.h"
#include "core/number/units.h"
#include "sheet/chart/chart.h"
#include "sheet/chart/chart_of_pie.h"
#include "sheet/chart/chart_pie.h"
#include "sheet/chart/chart_series.h"
#include "sheet/chart/chart_text_shape.h"
#include "sheet/workbook/sheet.h"

#include "chart_test_xml.h"
#include "sheet/recalc_test_support.h"

#include <QPainter>
#include <QRegularExpression>
#include <QtTest>
#include <cmath>

using namespace KS;

namespace {

// A pie-family chart over the values typed into column A and the categories P1, P2 ... of column B.
struct PieFixture
{
    // The workbook also collects reported messages in lines, which the split tests read. Members
    // are destroyed in reverse order, so the chart goes first, while the workbook and the sheet it
    // was built on still exist.
    LoggingWorkbook book;
    CSheet* sheet = nullptr;
    std::unique_ptr<CChart> chart;

    // Builds the chart XML by joining text, so each argument has a fixed place: chartHead before
    // the plot area, head before varyColors, seriesExtra between the series order and its
    // categories, tail after the series. There is one series, and none of the pieces is checked
    // here.
    PieFixture(const QStringList& values, const QByteArray& group = "pieChart", const QByteArray& head = "",
               const QByteArray& tail = "", const QByteArray& seriesExtra = "",
               const QByteArray& chartHead = "")
    {
        sheet = book.insertSheet(QStringLiteral("S"), -1);
        // An empty string leaves its cell in column A unwritten but still gets a category, and the
        // range below still counts it. With {"1", "", "2"} the series has three points, the second
        // one blank.
        for (int i = 0; i < values.size(); ++i) {
            if (!values[i].isEmpty())
                put(sheet, QStringLiteral("A%1").arg(i + 1), values[i]);
            put(sheet, QStringLiteral("B%1").arg(i + 1), QStringLiteral("P%1").arg(i + 1));
        }
        // Formulas such as =1/0 and =NA() need their results before the chart is loaded and laid
        // out over these cells.
        book.recalc(RecalcAll, true);
        const QByteArray n = QByteArray::number(values.size());
        const QByteArray xml = QByteArray("<c:chartSpace") + kChartNamespaces + "><c:chart>" + chartHead +
                               "<c:plotArea><c:" + group + ">" + head +
                               "<c:varyColors val=\"1\"/><c:ser><c:idx val=\"0\"/><c:order val=\"0\"/>" +
                               seriesExtra + "<c:cat><c:strRef><c:f>S!$B$1:$B$" + n +
                               "</c:f></c:strRef></c:cat><c:val><c:numRef><c:f>S!$A$1:$A$" + n +
                               "</c:f></c:numRef></c:val></c:ser>" + tail + "</c:" + group +
                               "></c:plotArea></c:chart></c:chartSpace>";
        chart = std::make_unique<CChart>(sheet);
        const auto tree = parseXml(xml);
        chart->load(*tree, nullptr);
        // Messages from this point on come from the chart, which lets a test demand that there are
        // none.
        book.lines.clear(); // what the recalculation said
    }

    // Null when the first chart type is not of the pie family; at(0) throws when the plot area has
    // no chart type at all.
    CWithPieChart* group() const
    {
        return dynamic_cast<CWithPieChart*>(chart->plotArea.chartTypes.at(0).get());
    }
    // Null for a plain pie, so only tests that load an ofPieChart may use the result unchecked.
    COfPieChart* ofPie() const { return dynamic_cast<COfPieChart*>(group()); }
    void layout(const QSize& size = QSize(400, 300)) { chart->layoutInto(QRect(QPoint(0, 0), size)); }

    // Keeps the order of the chart's shape list, and the tests rely on it when they index the
    // result. The pointers are borrowed from the chart, so they must not be used after its shapes
    // are cleared or built again.
    template <typename Shape> std::vector<const Shape*> shapes() const
    {
        std::vector<const Shape*> found;
        for (const auto& shape : chart->shapes)
            if (const auto* s = dynamic_cast<const Shape*>(shape.get()))
                found.push_back(s);
        return found;
    }
    std::vector<const CTextShape*> labels() const { return shapes<CTextShape>(); }
};

QString degrees(double radians)
{
    // fmod keeps the sign of its argument, so -90 comes out as -90 and is lifted to 270. Rounding
    // rests within 1e-9 of zero are not lifted but printed as 0.0, which avoids both "360.0" and
    // "-0.0".
    double d = std::fmod(radians * 180 / M_PI, 360.0);
    if (d < -1e-9)
        d += 360;
    return QString::number(std::fabs(d) < 1e-9 ? 0.0 : d, 'f', 1);
}

// "start/sweep/percent" of each slice shape, in degrees.
QStringList sliceFacts(const PieFixture& f)
{
    // Each entry is led by the point index, as in "0:270.0/90.0/25.0". The start is the clockwise
    // end of the slice, because angles grow counter-clockwise from three o'clock while the slices
    // follow each other clockwise.
    QStringList facts;
    for (const CPieShape* s : f.shapes<CPieShape>())
        facts << QStringLiteral("%1:%2/%3/%4")
                     .arg(s->pointIndex)
                     .arg(degrees(s->startAngle), degrees(s->sweepAngle))
                     .arg(QString::number(s->percent, 'f', 1));
    return facts;
}

QByteArray written(const CChartGraphic& type)
{
    // Serializes the chart group alone, without the chart around it, so a test can compare the
    // exact element order.
    return writeFragment([&](CXmlWriter& w) { type.writeXml(w); }, QStringLiteral("c"));
}

double distance(const QPointF& a, const QPointF& b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

const QByteArray kValueLabels = "<c:dLbls><c:showVal val=\"1\"/></c:dLbls>";

} // namespace

// Qt Test runs every private slot as a test, apart from the initTestCase and cleanupTestCase hooks
// and the slots ending in _data, which supply the rows: the slot of the same name runs once per
// row. Angles throughout are radians counter-clockwise from three o'clock. Pixel y grows
// downwards, hence the minus sign before each sine.
class TestChartPie : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Tooltips are compared with English text such as "Value: 1 (25 %)", so the language must
        // not depend on the machine.
        QVERIFY(CLocalization::instance().setLanguageExact(QStringLiteral("en")));
        // A fixed resolution keeps text sizes, and with them the label boxes and plot areas, the
        // same on every screen.
        setLogicalDpiOverride(128);
    }
    void cleanupTestCase() { setLogicalDpiOverride(0); }

    void sliceAngles_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QByteArray>("tail");
        // For 1, 1, 2 the shares are 90, 90 and 180 degrees. Going clockwise from the top, slice 0
        // runs from 90 down to 0 and so starts at 0, slice 1 runs down to -90, written 270, and
        // slice 2 down to 90.
        QTest::addColumn<QStringList>("expected");
        // clang-format off
        QTest::newRow("clockwise from the top") << QStringList{"1", "1", "2"} << QByteArray() << QStringList{"0:0.0/90.0/25.0", "1:270.0/90.0/25.0", "2:90.0/180.0/50.0"};
        // The setting counts clockwise from the top, so 90 turns every slice back by a quarter:
        // slice 0 now runs from 0 down to -90 and its start becomes 270.
        QTest::newRow("first slice at the right") << QStringList{"1", "1", "2"} << QByteArray("<c:firstSliceAng val=\"90\"/>") << QStringList{"0:270.0/90.0/25.0", "1:180.0/90.0/25.0", "2:0.0/180.0/50.0"};
        // The sum is taken over magnitudes, 3 + 1 = 4, so -1 gets a quarter of the circle. Only
        // the percentage keeps the sign.
        QTest::newRow("negative value by its magnitude") << QStringList{"3", "-1"} << QByteArray() << QStringList{"0:180.0/270.0/75.0", "1:90.0/90.0/-25.0"};
        // 725 becomes 360, a full turn, so slice 0 starts at 270 just as it would for 0. Wrapping
        // it round would leave 5 degrees and a start of 265.
        QTest::newRow("angle above a turn is clamped") << QStringList{"1", "1"} << QByteArray("<c:firstSliceAng val=\"725\"/>") << QStringList{"0:270.0/180.0/50.0", "1:90.0/180.0/50.0"};
        // clang-format on
    }

    void sliceAngles()
    {
        QFETCH(QStringList, values);
        QFETCH(QByteArray, tail);
        QFETCH(QStringList, expected);
        PieFixture f(values, "pieChart", "", tail);
        f.layout();
        QCOMPARE(sliceFacts(f), expected);
        // The pie fills a square plot area: one model unit is half its height.
        const QRect& plot = f.chart->plotArea.plotRect;
        QCOMPARE(plot.width(), plot.height());
        QCOMPARE(f.shapes<CPieShape>().front()->circleRect.width(), double(plot.height()));
    }

    void zeroAndMissingValues_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QByteArray>("blanks");
        // The expected text lists the shapes in drawing order: pieN is a slice of point N, edgeN
        // the bare radius line drawn for a point that counts as zero.
        QTest::addColumn<QString>("expected");
        // clang-format off
        QTest::newRow("zero value") << QStringList{"1", "0", "2"} << QByteArray("gap") << "pie0 edge1 pie2";
        // Text counts as zero and so leaves a radius line, as does the division error in the next
        // row, although that row asks for spanned blanks.
        QTest::newRow("text") << QStringList{"1", "abc", "2"} << QByteArray("gap") << "pie0 edge1 pie2";
        QTest::newRow("division error") << QStringList{"1", "=1/0", "2"} << QByteArray("span") << "pie0 edge1 pie2";
        // #N/A drops the point entirely, even where blanks are to be shown as zero.
        QTest::newRow("#N/A") << QStringList{"1", "=NA()", "2"} << QByteArray("zero") << "pie0 pie2";
        QTest::newRow("empty under gap") << QStringList{"1", "", "2"} << QByteArray("gap") << "pie0 pie2";
        QTest::newRow("empty under span") << QStringList{"1", "", "2"} << QByteArray("span") << "pie0 pie2";
        // Only this blanks setting turns an empty cell into a zero with a radius line; under gap
        // and span the point disappears.
        QTest::newRow("empty under zero") << QStringList{"1", "", "2"} << QByteArray("zero") << "pie0 edge1 pie2";
        // With a sum of zero there are no shares to compute, so not even the radius lines appear.
        QTest::newRow("nothing to share") << QStringList{"0", "0"} << QByteArray("gap") << "";
        // clang-format on
    }

    void zeroAndMissingValues()
    {
        QFETCH(QStringList, values);
        QFETCH(QByteArray, blanks);
        QFETCH(QString, expected);
        PieFixture f(values, "pieChart", "", "", "", "<c:dispBlanksAs val=\"" + blanks + "\"/>");
        f.layout();
        QStringList got;
        // One walk over all shapes, rather than one per type, so that the position of the edge
        // between the slices is checked as well.
        for (const auto& shape : f.chart->shapes) {
            if (const auto* pie = dynamic_cast<const CPieShape*>(shape.get()))
                got << QStringLiteral("pie%1").arg(pie->pointIndex);
            else if (const auto* edge = dynamic_cast<const CSliceEdgeShape*>(shape.get()))
                got << QStringLiteral("edge%1").arg(edge->pointIndex);
        }
        QCOMPARE(got.join(QLatin1Char(' ')), expected);
        if (expected.contains(QLatin1String("edge1"))) {
            // The radius line lies where the slice would start: between its neighbours.
            const CSliceEdgeShape* edge = f.shapes<CSliceEdgeShape>().front();
            const CPieShape* first = f.shapes<CPieShape>().front();
            const QPointF c = first->circleRect.center();
            QCOMPARE(edge->from, c);
            // The start angle of slice 0 is its clockwise end, which is where point 1 would begin.
            // For 1, 0, 2 slice 0 spans 120 degrees from the top, so the line points to -30
            // degrees.
            const double a = first->startAngle;
            const double r = first->circleRect.width() / 2;
            QVERIFY(distance(edge->to, c + QPointF(r * std::cos(a), -r * std::sin(a))) < 1e-9);
        }
    }

    void noSeriesDrawsNothing()
    {
        PieFixture f({"1", "2"});
        f.layout();
        // Shows that the same chart does draw something, so the empty result below comes from the
        // missing series.
        QVERIFY(!f.chart->shapes.empty());
        f.chart->shapes.clear();
        // Only the list of visible series is emptied, and the shapes are then built directly. A
        // new layout is avoided because it could fill that list again.
        f.group()->visibleSeries.clear();
        f.group()->buildShapes();
        QVERIFY(f.chart->shapes.empty());
    }

    void explosion()
    {
        // Series 25 %: the pie shrinks to 0.8; point 1 asks 500 % (counts as 400), point 2 none.
        const QByteArray points =
            "<c:explosion val=\"25\"/><c:dPt><c:idx val=\"1\"/><c:explosion val=\"500\"/>"
            "</c:dPt><c:dPt><c:idx val=\"2\"/><c:explosion val=\"0\"/></c:dPt>";
        // The dPt elements override the series value point by point; point 0 has none and falls
        // back to the series.
        PieFixture f({"1", "1", "2"}, "pieChart", "", "", points);
        f.layout();
        const auto slices = f.shapes<CPieShape>();
        QCOMPARE(int(slices.size()), 3);
        const QRect& plot = f.chart->plotArea.plotRect;
        const double unit = plot.height() / 2.0;
        const QPointF centre(plot.left() + unit, plot.top() + unit);
        // The radius is divided by 1 + 0.25, giving 0.8, so that slices moved out by the series
        // value still fit in the plot area. The larger value of point 1 does not count here: with
        // 400 % the radius would be a fifth.
        const double r = 0.8 * unit;
        for (const CPieShape* s : slices)
            QVERIFY(std::fabs(s->circleRect.width() - 2 * r) < 1e-9);
        // Point 0 takes the series' 25 %, point 1 four radii, point 2 stays in place.
        QVERIFY(std::fabs(distance(slices[0]->circleRect.center(), centre) - 0.25 * r) < 1e-9);
        // Each slice has a circle of its own whose centre is shifted along the slice's middle. The
        // shift is measured in the shrunken radius, not in the full unit.
        QVERIFY(std::fabs(distance(slices[1]->circleRect.center(), centre) - 4 * r) < 1e-9);
        QVERIFY(distance(slices[2]->circleRect.center(), centre) < 1e-9);
        // Point 1 (between 270 and 360 degrees) moved down and right.
        QVERIFY(slices[1]->circleRect.center().x() > centre.x());
        QVERIFY(slices[1]->circleRect.center().y() > centre.y());
    }

    void tooltipsAndPixels()
    {
        PieFixture f({"1", "-1", "2"});
        QImage image(400, 300, QImage::Format_ARGB32);
        // A new QImage holds undefined pixels, so it gets a known background before anything is
        // painted.
        image.fill(Qt::black);
        QPainter painter(&image);
        // Painting also lays the chart out, so the shapes read below match the pixels in the
        // image.
        f.chart->paint(&painter, QRect(0, 0, 400, 300), 1.0);
        painter.end();
        const auto slices = f.shapes<CPieShape>();
        QCOMPARE(int(slices.size()), 3);
        // Percentages use the sum of magnitudes, 1 + 1 + 2 = 4, which makes -1 come out as -25 %.
        const QStringList expected = {"Value: 1 (25 %)", "Value: -1 (-25 %)", "Value: 2 (50 %)"};
        for (int i = 0; i < 3; ++i) {
            const CPieShape* s = slices[size_t(i)];
            // The probe lies on the middle line of the slice at half the radius, a quarter of the
            // circle's width, well away from edges and neighbouring slices.
            const double m = s->startAngle + s->sweepAngle / 2, r = s->circleRect.width() / 4;
            const QPoint at = (s->circleRect.center() + QPointF(r * std::cos(m), -r * std::sin(m))).toPoint();
            const QString tip = f.chart->toolTipText(at.x(), at.y());
            QVERIFY2(tip.startsWith(QStringLiteral("Series1 Point \"P%1\"").arg(i + 1)), qPrintable(tip));
            QVERIFY2(tip.endsWith(expected[i]), qPrintable(tip));
            QCOMPARE(image.pixelColor(at), f.group()->series[0]->automaticColor(i));
        }
        // Just inside the corner of the circle's bounding box but outside the circle itself: the
        // empty tooltip shows that hits are tested against the slice and not its rectangle.
        const QPointF corner = slices[0]->circleRect.topLeft();
        QCOMPARE(f.chart->toolTipText(int(corner.x()) + 2, int(corner.y()) + 2), QString());
    }

    void pieSettingsWritten()
    {
        // -20 lies below the range and is taken to 0. As 0 is the default, the element is then
        // left out when writing.
        PieFixture f({"1", "2"}, "pieChart", "", kValueLabels + "<c:firstSliceAng val=\"-20\"/>");
        auto* pie = dynamic_cast<CPieChart*>(f.group());
        QVERIFY(pie);
        QCOMPARE(pie->firstSliceAngle, 0);
        QVERIFY(!written(*pie).contains("firstSliceAng"));
        pie->firstSliceAngle = 45;
        // Writing the clone instead of the original also proves that the copy carries the changed
        // angle and the data labels.
        const auto copy = pie->clone(f.chart.get());
        const QByteArray out = written(*copy);
        // After the data labels, where the schema puts it.
        QVERIFY2(out.contains("</c:dLbls><c:firstSliceAng val=\"45\"/></c:pieChart>"), out.constData());
        QVERIFY(out.startsWith("<c:pieChart><c:varyColors val=\"1\"/>"));
        QVERIFY(copy->isPie());
        // A plain pie answers 1 here; ofPieSettings expects 2 from an of-pie group.
        QCOMPARE(copy->circularKind(), 1);
    }

    // ---------------------------------------------------------------------------------------------
    // Slice labels

    void labelPositions_data()
    {
        QTest::addColumn<QByteArray>("position");
        QTest::addColumn<int>("point");
        // "inside" and "outside" compare the distance of the label's centre from the pie's centre
        // with the radius; "half" wants exactly half the radius.
        QTest::addColumn<QString>("where");
        // clang-format off
        QTest::newRow("best fit, large slice") << QByteArray("bestFit") << 0 << "inside";
        QTest::newRow("best fit, tiny slice") << QByteArray("bestFit") << 1 << "outside";
        QTest::newRow("unset is best fit") << QByteArray() << 1 << "outside";
        QTest::newRow("centre") << QByteArray("ctr") << 1 << "half";
        // The slice is far too narrow for its text, yet an explicit inside end keeps the label
        // within the circle, where best fit would move it out.
        QTest::newRow("inside end, overflowing") << QByteArray("inEnd") << 1 << "inside";
        QTest::newRow("outside end") << QByteArray("outEnd") << 0 << "outside";
        // clang-format on
    }

    void labelPositions()
    {
        QFETCH(QByteArray, position);
        QFETCH(int, point);
        QFETCH(QString, where);
        const QByteArray pos = position.isEmpty() ? QByteArray() : "<c:dLblPos val=\"" + position + "\"/>";
        // With 1000 and 1 the second slice spans about 0.36 degrees, so no label fits in it, while
        // the first has nearly the whole circle.
        PieFixture f({"1000", "1"}, "pieChart", "",
                     "<c:dLbls>" + pos + "<c:showVal val=\"1\"/><c:showLeaderLines val=\"0\"/></c:dLbls>");
        f.layout();
        const auto slices = f.shapes<CPieShape>();
        const auto labels = f.labels();
        QCOMPARE(int(labels.size()), 2);
        // Labels and slices are both listed in point order here, so one index finds a slice and
        // its label.
        const CPieShape* slice = slices[size_t(point)];
        const double r = slice->circleRect.width() / 2;
        const double d = distance(labels[size_t(point)]->box.center(), slice->circleRect.center());
        if (where == QLatin1String("inside"))
            QVERIFY2(d < r, qPrintable(QString::number(d)));
        else if (where == QLatin1String("outside"))
            QVERIFY2(d > r, qPrintable(QString::number(d)));
        else
            QVERIFY(std::fabs(d - r / 2) < 1e-9);
    }

    void manualLabelCutAtTheTop()
    {
        // Only label 0 gets a manual position. Label 1 shows the same text and is left uncut, so
        // its height serves as the measure.
        const QByteArray labels =
            "<c:dLbls><c:dLbl><c:idx val=\"0\"/><c:layout><c:manualLayout><c:yMode val=\"edge\"/>"
            "<c:y val=\"-0.02\"/></c:manualLayout></c:layout><c:showVal val=\"1\"/></c:dLbl>"
            "<c:showVal val=\"1\"/></c:dLbls>";
        PieFixture f({"1", "1"}, "pieChart", "", "", labels);
        f.layout();
        const auto texts = f.labels();
        QCOMPARE(int(texts.size()), 2);
        // Six pixels (2 % of 300) above the chart: cut off.
        QCOMPARE(texts[0]->box.top(), 0.0);
        // The box loses what lay above the chart and its bottom edge stays where it was: a top of
        // -6 becomes 0 and the height shrinks by 6.
        QVERIFY(std::fabs(texts[0]->box.height() - (texts[1]->box.height() - 6)) < 1e-9);
    }

    void spreadingOverlaps_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<QRectF>>("expected");
        // Slices side by side about three o'clock; the spreading line is vertical through
        // Q = (225, 100), 25 pixels right of the circle; labels 40 x 20 move by their widths.
        // clang-format off
        QTest::newRow("two: the first moves 1.5 widths down") << 2 << QList<QRectF>{QRectF(205, 150, 40, 20), QRectF(160, 95, 40, 20)};
        // A move of one width is 40 pixels, measured from Q to the label's centre. Label 0 lands
        // at (225, 160), 60 below Q, and label 2 at (225, 60), 40 above it. Label 1 keeps the box
        // it was given.
        QTest::newRow("three: the middle stays, the next moves up one width") << 3 << QList<QRectF>{QRectF(205, 150, 40, 20), QRectF(160, 95, 40, 20), QRectF(205, 50, 40, 20)};
        // clang-format on
    }

    void spreadingOverlaps()
    {
        QFETCH(int, count);
        QFETCH(QList<QRectF>, expected);
        CWorkbook book;
        CChart chart(book.insertSheet("S", -1));
        // No layout runs here, so the plot rectangle and the transform are set by hand. In a
        // square of 200 pixels one model unit is 100 pixels, so a radius of 1 gives a circle about
        // (100, 100) with its right edge at x = 200.
        chart.plotArea.plotRect = QRect(0, 0, 200, 200);
        CPieChart pie(&chart, 0);
        pie.setupTransformAxes();
        // Owns the labels while the entries hold plain pointers to them, so it must outlive the
        // list's use.
        std::vector<std::unique_ptr<CTextShape>> owned;
        std::vector<PieLabelEntry> list;
        // The slices share 0.3 radians from -0.15 to 0.15, whatever their count. The run is thus
        // centred on angle 0, which makes the spreading line vertical.
        const double sweep = 0.3 / count;
        for (int i = 0; i < count; ++i) {
            owned.push_back(std::make_unique<CTextShape>(&chart, nullptr, 1000, nullptr, nullptr));
            // Each box is shifted by (10, 5) from the one before, far less than its size of 40 x
            // 20, so all of them overlap and form one run.
            owned.back()->box = QRectF(150 + 10 * i, 90 + 5 * i, 40, 20);
            PieLabelEntry entry;
            entry.label = owned.back().get();
            entry.slice.radius = 1;
            entry.slice.startAngle = -0.15 + i * sweep;
            entry.slice.sweep = sweep;
            entry.slice.pointIndex = i;
            list.push_back(entry);
        }
        std::reverse(list.begin(), list.end()); // the start angles order the run
        pie.spreadSliceLabels(list, QPointF(0, 0), 1);
        for (int i = 0; i < count; ++i) {
            QCOMPARE(owned[size_t(i)]->box, expected[i]);
            // All labels of the run carry the same group number, 0 for the first run.
            QCOMPARE(list[size_t(i)].group, 0);
            // The list went in reversed and comes back ordered by start angle, so the caller must
            // not count on its old order.
            QCOMPARE(list[size_t(i)].slice.pointIndex, i);
        }
    }

    void labelsApartStay()
    {
        CWorkbook book;
        CChart chart(book.insertSheet("S", -1));
        chart.plotArea.plotRect = QRect(0, 0, 200, 200);
        CPieChart pie(&chart, 0);
        pie.setupTransformAxes();
        CTextShape a(&chart, nullptr, 1000, nullptr, nullptr), b(&chart, nullptr, 1000, nullptr, nullptr);
        // The boxes cover y from 90 to 110 and from 150 to 170. They share their x range but do
        // not touch, so neither may move.
        a.box = QRectF(150, 90, 40, 20);
        b.box = QRectF(150, 150, 40, 20);
        std::vector<PieLabelEntry> list(2);
        list[0].label = &a;
        list[1].label = &b;
        pie.spreadSliceLabels(list, QPointF(0, 0), 1);
        QCOMPARE(a.box, QRectF(150, 90, 40, 20));
        QCOMPARE(b.box, QRectF(150, 150, 40, 20));
        // An entry that belongs to no run keeps -1, the value leaderLines passes for a label that
        // was not moved.
        QCOMPARE(list[0].group, -1);
    }

    void leaderLines_data()
    {
        QTest::addColumn<double>("middle");
        QTest::addColumn<QRectF>("box");
        // -1 stands for a label left in place, 0 for one moved by the spreading; the same box can
        // need a line in one case and not in the other.
        QTest::addColumn<int>("group");
        QTest::addColumn<QList<QPointF>>("expected");
        // The pie's circle: centre (100, 100), radius 100 pixels.
        // clang-format off
        QTest::newRow("straight above the edge") << M_PI / 2 << QRectF(84, -40, 40, 20) << -1 << QList<QPointF>{{92, -24}, {100, 0}};
        // A line starts a fifth of the box's width and height in from one of its corners. Here
        // that is 8 left of the right edge at -30 and 4 below the top at 90, giving (-38, 94). A
        // level piece of 7.5 points follows, then the line runs to the slice's edge at (0, 100).
        QTest::newRow("beside the label, on its right") << M_PI << QRectF(-70, 90, 40, 20) << -1 << QList<QPointF>{{-38, 94}, {-38 + pointsToPixels(7.5), 94}, {0, 100}};
        QTest::newRow("on its own slice") << M_PI / 2 << QRectF(88, -10, 20, 20) << -1 << QList<QPointF>{};
        // The edge point (100, 0) lies inside the box, which suppresses the line in the row above.
        // Once the label has been moved, the line is drawn even so.
        QTest::newRow("on its slice, but moved") << M_PI / 2 << QRectF(88, -10, 20, 20) << 0 << QList<QPointF>{{104, -6}, {100, 0}};
        // The label sits below the circle while its slice points up, so a line would cross the
        // whole pie. None is drawn, although the label was moved.
        QTest::newRow("across the pie") << M_PI / 2 << QRectF(90, 210, 20, 20) << 0 << QList<QPointF>{};
        // clang-format on
    }

    void leaderLines()
    {
        QFETCH(double, middle);
        QFETCH(QRectF, box);
        QFETCH(int, group);
        QFETCH(QList<QPointF>, expected);
        CWorkbook book;
        CChart chart(book.insertSheet("S", -1));
        chart.plotArea.plotRect = QRect(0, 0, 200, 200);
        CPieChart pie(&chart, 0);
        pie.setupTransformAxes();
        pie.series.push_back(pie.createSeries());
        CChartSeries& series = *pie.series.back();
        // Labels built this way have leader lines on; the last part of the test turns them off.
        series.dataLabels = std::make_unique<CDataLabels>(&pie, true);
        CTextShape label(&chart, nullptr, 1000, nullptr, nullptr);
        label.box = box;
        std::vector<PieLabelEntry> list(1);
        list[0].label = &label;
        list[0].group = group;
        list[0].slice.radius = 1;
        // The sweep of 0.4 is laid evenly about the wanted middle, because the line ends on the
        // circle at the slice's middle angle.
        list[0].slice.startAngle = middle - 0.2;
        list[0].slice.sweep = 0.4;
        pie.makeSliceLeaderLines(series, list);
        QList<QPointF> got;
        // The points of all lines go into one list, rounded to thousandths of a pixel, because
        // sines and cosines leave tiny rests where the expected values are whole numbers.
        for (const auto& shape : chart.shapes)
            if (const auto* line = dynamic_cast<const CLeaderLineShape*>(shape.get()))
                for (const QPointF& p : line->points)
                    got << QPointF(std::round(p.x() * 1000) / 1000, std::round(p.y() * 1000) / 1000);
        QList<QPointF> rounded;
        for (const QPointF& p : expected)
            rounded << QPointF(std::round(p.x() * 1000) / 1000, std::round(p.y() * 1000) / 1000);
        QCOMPARE(got, rounded);

        // Leader lines off: none at all.
        chart.shapes.clear();
        series.dataLabels->showLeaderLines = false;
        pie.makeSliceLeaderLines(series, list);
        QVERIFY(chart.shapes.empty());
    }

    // ---------------------------------------------------------------------------------------------
    // Of-pie charts

    void splits_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QByteArray>("settings");
        // Point indexes on the main pie, then a bar, then those moved to the second plot.
        QTest::addColumn<QString>("expected");
        // clang-format off
        QTest::newRow("auto: a third, rounded up") << QStringList{"9", "8", "7", "6", "5", "4", "3"} << QByteArray() << "0 1 2 3 | 4 5 6";
        // 2.5 is rounded up to 3, and the last three of the five points move to the second plot.
        QTest::newRow("position 2.5 taken to 3") << QStringList{"9", "8", "7", "6", "5"} << QByteArray("<c:splitType val=\"pos\"/><c:splitPos val=\"2.5\"/>") << "0 1 | 2 3 4";
        // Points below the limit move. 10 itself stays on the main pie, and -20 moves because its
        // signed value counts here, not its magnitude.
        QTest::newRow("value 10") << QStringList{"10", "5", "30", "-20"} << QByteArray("<c:splitType val=\"val\"/><c:splitPos val=\"10\"/>") << "0 2 | 1 3";
        // The values add up to 100, so 1, 2 and 3 are below 10 % and only 94 stays.
        QTest::newRow("percent 10") << QStringList{"1", "2", "3", "94"} << QByteArray("<c:splitType val=\"percent\"/><c:splitPos val=\"10\"/>") << "3 | 0 1 2";
        QTest::newRow("custom points, outside ones ignored") << QStringList{"1", "2", "3", "4"} << QByteArray("<c:splitType val=\"cust\"/><c:custSplit><c:secondPiePt val=\"0\"/><c:secondPiePt val=\"-1\"/><c:secondPiePt/><c:secondPiePt val=\"2\"/><c:secondPiePt val=\"99\"/></c:custSplit>") << "1 3 | 0 2";
        // The third is taken of all five positions, not of the three usable values: 5 / 3 rounded
        // up is 2, so the last two move. Points 1 and 2 fall in the main part but are left out for
        // lack of a value.
        QTest::newRow("#N/A and gaps skipped") << QStringList{"9", "=NA()", "", "3", "2"} << QByteArray() << "0 | 3 4";
        // clang-format on
    }

    void splits()
    {
        QFETCH(QStringList, values);
        QFETCH(QByteArray, settings);
        QFETCH(QString, expected);
        PieFixture f(values, "ofPieChart", "<c:ofPieType val=\"pie\"/>", settings);
        f.layout(QSize(400, 200));
        // The split is asked for directly, after the layout has filled the visible series, so the
        // index lists can be checked apart from the drawing.
        const OfPieSplit split = f.ofPie()->makeSplit(*f.ofPie()->visibleSeries.front());
        QStringList main, second;
        for (int i : split.main)
            main << QString::number(i);
        for (int i : split.second)
            second << QString::number(i);
        QCOMPARE(main.join(QLatin1Char(' ')) + QStringLiteral(" | ") + second.join(QLatin1Char(' ')),
                 expected);
        // A valid split reports nothing, in contrast to invalidSplits.
        QVERIFY(f.book.lines.isEmpty());
        // The extra slice is the "other" one, which stands on the main pie for all points of the
        // second plot.
        QCOMPARE(int(f.shapes<CPieShape>().size()), int(split.main.size() + split.second.size()) + 1);
    }

    void invalidSplits_data()
    {
        // Both plots need at least one point. Position 3 of three points would empty the main pie;
        // a limit of -100 or a custom index of 3, where the last is 2, would leave the second plot
        // empty.
        QTest::addColumn<QByteArray>("settings");
        // clang-format off
        QTest::newRow("position 0") << QByteArray("<c:splitType val=\"pos\"/><c:splitPos val=\"0\"/>");
        QTest::newRow("position of the whole series") << QByteArray("<c:splitType val=\"pos\"/><c:splitPos val=\"3\"/>");
        QTest::newRow("position past the series") << QByteArray("<c:splitType val=\"pos\"/><c:splitPos val=\"1e9\"/>");
        QTest::newRow("negative position") << QByteArray("<c:splitType val=\"pos\"/><c:splitPos val=\"-4\"/>");
        QTest::newRow("value below every value") << QByteArray("<c:splitType val=\"val\"/><c:splitPos val=\"-100\"/>");
        QTest::newRow("custom point outside the series") << QByteArray("<c:splitType val=\"cust\"/><c:custSplit><c:secondPiePt val=\"3\"/></c:custSplit>");
        QTest::newRow("custom set empty") << QByteArray("<c:splitType val=\"cust\"/>");
        // clang-format on
    }

    void invalidSplits()
    {
        QFETCH(QByteArray, settings);
        PieFixture f({"1", "2", "3"}, "ofPieChart", "<c:ofPieType val=\"bar\"/>", settings);
        f.layout(QSize(400, 200));
        // Every layout pass says it (the plot area's measuring pass too).
        QVERIFY(!f.book.lines.isEmpty());
        for (const QString& line : f.book.lines)
            QCOMPARE(line, QStringLiteral("2 Invalid minor"));
        // A refused split draws nothing at all, rather than falling back to the automatic one.
        QVERIFY(f.chart->shapes.empty());
    }

    void ofPieSettings_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("tail");
        // The facts are the kind, the second plot's size in percent, the gap width in thousandths
        // of a percent, the split type, the split position and the custom points, with "-" for
        // none. A gap of 100 % thus reads 100000.
        QTest::addColumn<QString>("facts");
        QTest::addColumn<QByteArray>("xml");
        // clang-format off
        QTest::newRow("defaults") << QByteArray() << QByteArray() << "pie 75 100000 0 0 -" << QByteArray("<c:ofPieChart><c:ofPieType val=\"pie\"/><c:varyColors val=\"1\"/><c:ser/><c:serLines/></c:ofPieChart>");
        // The plain number 150 and the text "150%" in the next row give the same stored value,
        // 150000, and both are written back as the plain number.
        QTest::newRow("gap as a number") << QByteArray("<c:ofPieType val=\"bar\"/>") << QByteArray("<c:gapWidth val=\"150\"/>") << "bar 75 150000 0 0 -" << QByteArray("<c:ofPieChart><c:ofPieType val=\"bar\"/><c:varyColors val=\"1\"/><c:ser/><c:gapWidth val=\"150\"/><c:serLines/></c:ofPieChart>");
        QTest::newRow("gap as a percentage, any order") << QByteArray("<c:gapWidth val=\"150%\"/><c:secondPieSize val=\"50\"/>") << QByteArray("<c:ofPieType val=\"bar\"/>") << "bar 50 150000 0 0 -" << QByteArray("<c:ofPieChart><c:ofPieType val=\"bar\"/><c:varyColors val=\"1\"/><c:ser/><c:gapWidth val=\"150\"/><c:secondPieSize val=\"50\"/><c:serLines/></c:ofPieChart>");
        // The limits are 0 to 500 for the gap and 5 to 200 for the second plot's size. Values
        // outside are clamped on reading, so the clamped ones are written.
        QTest::newRow("clamped to the schema") << QByteArray() << QByteArray("<c:gapWidth val=\"900\"/><c:secondPieSize val=\"300\"/>") << "pie 200 500000 0 0 -" << QByteArray("<c:ofPieChart><c:ofPieType val=\"pie\"/><c:varyColors val=\"1\"/><c:ser/><c:gapWidth val=\"500\"/><c:secondPieSize val=\"200\"/><c:serLines/></c:ofPieChart>");
        QTest::newRow("small second pie clamped") << QByteArray() << QByteArray("<c:secondPieSize val=\"1\"/><c:gapWidth val=\"-5\"/>") << "pie 5 0 0 0 -" << QByteArray("<c:ofPieChart><c:ofPieType val=\"pie\"/><c:varyColors val=\"1\"/><c:ser/><c:gapWidth val=\"0\"/><c:secondPieSize val=\"5\"/><c:serLines/></c:ofPieChart>");
        // The elements arrive out of order and leave in schema order: split type, position, custom
        // points, series lines. Point -1 is dropped and the others are written in rising order.
        QTest::newRow("custom split, series lines") << QByteArray("<c:ofPieType val=\"pie\"/>") << QByteArray("<c:serLines><c:spPr><a:ln w=\"25400\"><a:solidFill><a:srgbClr val=\"FF0000\"/></a:solidFill></a:ln></c:spPr></c:serLines><c:custSplit><c:secondPiePt val=\"2\"/><c:secondPiePt val=\"-1\"/><c:secondPiePt val=\"0\"/></c:custSplit><c:splitType val=\"cust\"/><c:splitPos val=\"1.5\"/>") << "pie 75 100000 1 1.5 0,2" << QByteArray("<c:ofPieChart><c:ofPieType val=\"pie\"/><c:varyColors val=\"1\"/><c:ser/><c:splitType val=\"cust\"/><c:splitPos val=\"1.5\"/><c:custSplit><c:secondPiePt val=\"0\"/><c:secondPiePt val=\"2\"/></c:custSplit><c:serLines><c:spPr><a:ln w=\"25400\"><a:solidFill><a:srgbClr val=\"FF0000\"/></a:solidFill><a:prstDash val=\"solid\"/></a:ln></c:spPr></c:serLines></c:ofPieChart>");
        // clang-format on
    }

    void ofPieSettings()
    {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, tail);
        QFETCH(QString, facts);
        QFETCH(QByteArray, xml);
        CWorkbook book;
        CChart chart(book.insertSheet("S", -1));
        const CSAXElement& e =
            firstElement("<c:ofPieChart>" + head + "<c:varyColors/><c:ser/>" + tail + "</c:ofPieChart>");
        // The element name selects the class, so this also checks that ofPieChart is a registered
        // name.
        auto type = CChartGraphic::create(e.name, &chart, 0);
        QVERIFY(type);
        type->readXml(e);
        // Everything below is read from the clone, so a setting that the copy forgets fails the
        // test like one that was never read.
        const auto copy = type->clone(&chart);
        const auto* ofPie = dynamic_cast<const COfPieChart*>(copy.get());
        QVERIFY(ofPie);
        QStringList points;
        std::vector<int> sorted(ofPie->secondPiePoints.begin(), ofPie->secondPiePoints.end());
        // Sorting gives the facts a fixed order, whatever order the points are stored in.
        std::sort(sorted.begin(), sorted.end());
        for (int p : sorted)
            points << QString::number(p);
        QCOMPARE(QStringLiteral("%1 %2 %3 %4 %5 %6")
                     .arg(ofPie->barOfPie ? "bar" : "pie")
                     .arg(ofPie->secondPieSize)
                     .arg(ofPie->gapWidth)
                     .arg(ofPie->splitType)
                     .arg(ofPie->splitPosition)
                     .arg(points.isEmpty() ? QStringLiteral("-") : points.join(QLatin1Char(','))),
                 facts);
        // The series lines have their formatting even when the input has no serLines element,
        // which is why every expected XML ends with one.
        QVERIFY(ofPie->serLines.lineFill && ofPie->serLines.line);
        // The series' own content is not the subject here, so it is cut down to an empty element
        // before comparing.
        const QString actual =
            QString::fromUtf8(written(*copy))
                .replace(QRegularExpression("<c:ser>.*</c:ser>"), QStringLiteral("<c:ser/>"));
        QVERIFY2(actual == QString::fromUtf8(xml), qPrintable(actual));
        QCOMPARE(copy->circularKind(), 2);
    }

    void ofPieExplosion_data()
    {
        QTest::addColumn<QByteArray>("kind");
        // clang-format off
        QTest::newRow("pie of pie") << QByteArray("pie");
        QTest::newRow("bar of pie") << QByteArray("bar");
        // clang-format on
    }

    void ofPieExplosion()
    {
        QFETCH(QByteArray, kind);
        // The series is exploded by 25 %; the "other" point (index 5) by 50 % of its own.
        PieFixture f({"6", "5", "4", "2", "1"}, "ofPieChart", "<c:ofPieType val=\"" + kind + "\"/>",
                     "<c:splitType val=\"pos\"/><c:splitPos val=\"2\"/>",
                     "<c:explosion val=\"25\"/><c:dPt><c:idx val=\"5\"/><c:explosion val=\"50\"/></c:dPt>");
        f.layout();
        const double unit = f.chart->plotArea.plotRect.height() / 2.0;
        // The radius in model units before any explosion; ofPieGeometry checks the same figures.
        const double R1 = kind == "pie" ? 4 / 4.5 : 1.0;
        const auto slices = f.shapes<CPieShape>();
        // The "other" slice is drawn first, the main slices take places 1 to 3, and those of a
        // second pie start at 4.
        const CPieShape* other = slices[0];
        const CPieShape* main = slices[1];
        // Only the series' 25 % shrinks the pie, by a factor of 1.25; the 50 % of the "other"
        // point does not.
        QVERIFY(std::fabs(other->circleRect.width() / 2 - R1 / 1.25 * unit) < 1e-9);
        // Main slices take the series' 25 %: the pie's own centre lies back along their middle.
        const double m = main->startAngle + main->sweepAngle / 2, r = main->circleRect.width() / 2;
        const QPointF pieCentre =
            main->circleRect.center() - QPointF(0.25 * r * std::cos(m), -0.25 * r * std::sin(m));
        // The "other" slice moves straight to the right, by half its radius.
        QVERIFY(std::fabs(other->circleRect.center().y() - pieCentre.y()) < 1e-9);
        QVERIFY(std::fabs(other->circleRect.center().x() - pieCentre.x() - 0.5 * r) < 1e-9);
        if (kind == "pie") {
            QCOMPARE(int(slices.size()), 6);
            // The second pie shrinks by the same factor as the first, so the ratio of 0.75 between
            // them is kept.
            QVERIFY(std::fabs(slices[4]->circleRect.width() / 2 - 0.75 * R1 / 1.25 * unit) < 1e-9);
        } else {
            // The bar keeps its full size: 0.75 of the unexploded radius wide.
            const auto bars = f.shapes<COfPieBarShape>();
            QCOMPARE(int(bars.size()), 2);
            // The bar's rectangle is in whole pixels, so its width may be one off.
            QVERIFY(std::abs(bars[0]->rect.width() - qRound(0.75 * unit)) <= 1);
        }
    }

    void ofPieGeometry_data()
    {
        QTest::addColumn<QByteArray>("kind");
        // The radius R makes both plots fill four units. Two pies need 2R, a gap of R at the
        // default 100 % and 1.5R for the second: 4.5R = 4. A bar is only 0.75R wide, so 3.75R = 4
        // would give about 1.07; the height allows no more than 1.
        QTest::addColumn<double>("radius");
        // clang-format off
        QTest::newRow("pie of pie") << QByteArray("pie") << 4 / 4.5;
        QTest::newRow("bar of pie: capped at 1") << QByteArray("bar") << 1.0;
        // clang-format on
    }

    void ofPieGeometry()
    {
        QFETCH(QByteArray, kind);
        QFETCH(double, radius);
        // 6, 5, 4 on the main pie; 2 and 1 split off (a sum of 3 of 18).
        PieFixture f({"6", "5", "4", "2", "1"}, "ofPieChart", "<c:ofPieType val=\"" + kind + "\"/>",
                     "<c:dLbls><c:showCatName val=\"1\"/><c:showVal val=\"1\"/></c:dLbls><c:splitType "
                     "val=\"pos\"/><c:splitPos val=\"2\"/><c:serLines/>");
        QImage image(400, 300, QImage::Format_ARGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        f.chart->paint(&painter, QRect(0, 0, 400, 300), 1.0);
        painter.end();
        // Twice as wide as high: the model is four units wide.
        const QRect& plot = f.chart->plotArea.plotRect;
        QCOMPARE(plot.width(), 2 * plot.height());
        const double unit = plot.height() / 2.0;
        const auto slices = f.shapes<CPieShape>();
        const CPieShape* other = slices.front();
        QCOMPARE(other->pointIndex, 5);
        QVERIFY(std::fabs(other->circleRect.width() / 2 - radius * unit) < 1e-9);
        // The "other" slice is centred on three o'clock and carries the second plot's sum.
        QVERIFY(std::fabs(other->startAngle + other->sweepAngle / 2) < 1e-12);
        // 3 of 18 is a sixth, 60 degrees, so the slice spans -30 to 30 degrees and faces the
        // second plot.
        QVERIFY(std::fabs(other->sweepAngle - 2 * M_PI * 3 / 18) < 1e-12);
        QCOMPARE(other->aggregateValue, 3.0);
        // The first label belongs to the first slice drawn. Its name comes from the string table,
        // because no cell of the category range holds one for this point.
        QCOMPARE(f.labels().front()->text, loadString("strOther") + QStringLiteral(", 3"));
        const double m = other->circleRect.width() / 4;
        const QPoint inOther = (other->circleRect.center() + QPointF(m, 0)).toPoint();
        const QString tip = f.chart->toolTipText(inOther.x(), inOther.y());
        QVERIFY2(tip.endsWith(QStringLiteral("Value: 3 (17 %)")), qPrintable(tip));
        // Main slices follow the "other" slice clockwise.
        QVERIFY(std::fabs(slices[1]->startAngle + slices[1]->sweepAngle - other->startAngle) < 1e-12);

        const auto lines = f.shapes<CTangentLineShape>();
        QCOMPARE(int(lines.size()), 2);
        QVERIFY(lines[0]->ofPieGroup == f.ofPie());
        if (kind == "bar") {
            const auto bars = f.shapes<COfPieBarShape>();
            // Whole-pixel rounding of both heights can add up, hence the tolerance of two.
            QCOMPARE(int(bars.size()), 2);
            // Two thirds and one third of the bar; the upper line meets the bar's top-left corner.
            QVERIFY(std::abs(bars[0]->rect.height() - 2 * bars[1]->rect.height()) <= 2);
            // QRect::bottom() is the last row inside the rectangle, so adding 1 gives the next
            // one: the bars meet without a gap or an overlap.
            QCOMPARE(bars[0]->rect.bottom() + 1, bars[1]->rect.top());
            QVERIFY(distance(lines[0]->to, bars[0]->rect.topLeft()) < 1.5);
            QVERIFY(distance(lines[1]->to, bars[1]->rect.bottomLeft()) < 1.5);
            // The share is taken of the whole series, 2 of 18 or 11.1 %, not of the bar, where it
            // would be two thirds.
            QVERIFY(std::fabs(bars[0]->percent - 200.0 / 18) < 1e-9);
            const QPoint inBar = bars[1]->rect.center();
            const QString barTip = f.chart->toolTipText(inBar.x(), inBar.y());
            QVERIFY2(barTip.endsWith(QStringLiteral("Value: 1 (6 %)")), qPrintable(barTip));
            // The colour goes by the point's index in the series, so the second bar has the colour
            // of point 4, not of point 1.
            QCOMPARE(image.pixelColor(inBar), f.group()->series[0]->automaticColor(4));
        } else {
            QCOMPARE(int(slices.size()), 6);
            const CPieShape* second = slices[4];
            QVERIFY(std::fabs(second->circleRect.width() - 0.75 * other->circleRect.width()) < 1e-9);
            // The second pie is a full circle of its own.
            QVERIFY(std::fabs(second->sweepAngle - 2 * M_PI * 2 / 3) < 1e-12);
            // Series lines run from the "other" slice's circle to the second pie's.
            for (const CTangentLineShape* line : lines) {
                // Both ends must lie on the circles themselves, as those of a common tangent do;
                // the slack only covers rounding.
                QVERIFY(std::fabs(distance(line->from, other->circleRect.center()) -
                                  other->circleRect.width() / 2) < 1e-6);
                QVERIFY(std::fabs(distance(line->to, second->circleRect.center()) -
                                  second->circleRect.width() / 2) < 1e-6);
            }
            // The upper line comes first, which the bar case above relies on too when it matches
            // lines to corners.
            QVERIFY(lines[0]->from.y() < lines[1]->from.y());
        }
    }
};

// Supplies main() with the Qt application object that painting and fonts need. The test class is
// declared in a source file, so the generated moc code has to be included after it.
QTEST_MAIN(TestChartPie)
#include "tst_chart_pie.moc"
