// Radar charts (spokes, closing segments, gaps, filled polygons, label sides) and
// scatter charts (numeric and text X values, lines and markers, gaps).

#include "core/number/units.h"
#include "sheet/chart/chart_radar.h"
#include "sheet/chart/chart_scatter.h"
#include "sheet/chart/chart_text_shape.h"

#include "line_chart_fixture.h"

#include <QtTest>
#include <cmath>

using namespace KS;

namespace {

QByteArray radarGroup(const char* style, const QByteArray& series)
{
    return QByteArray("<c:radarChart><c:radarStyle val=\"") + style + "\"/>" + series +
           "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:radarChart>";
}

// The radius runs from `low` to 4 at the centre and the rim.
QByteArray radarAxes(int low = 0)
{
    return "<c:catAx><c:axId val=\"1\"/><c:axPos val=\"b\"/><c:crossAx val=\"2\"/></c:catAx>"
           "<c:valAx><c:axId val=\"2\"/><c:scaling><c:orientation val=\"minMax\"/><c:max val=\"4\"/><c:min "
           "val=\"" +
           QByteArray::number(low) + "\"/></c:scaling><c:axPos val=\"l\"/><c:crossAx val=\"1\"/></c:valAx>";
}

QByteArray scatterGroup(const QByteArray& style, const QByteArray& series)
{
    return "<c:scatterChart>" + style + series + "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:scatterChart>";
}

QByteArray scatterStyle(const char* name)
{
    return QByteArray("<c:scatterStyle val=\"") + name + "\"/>";
}

QPointF centreOf(const CChart& chart)
{
    const QRect& p = chart.plotArea.plotRect;
    return QPointF((p.left() + p.right()) / 2.0, (p.top() + p.bottom()) / 2.0);
}

// Pixels per unit of the radius.
double radarScale(const CChart& chart, double low)
{
    const QRect& p = chart.plotArea.plotRect;
    return (p.right() - p.left() + 1) * 0.5 / (4 - low);
}

} // namespace

class TestChartRadarScatter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setLogicalDpiOverride(128); }
    void cleanupTestCase() { setLogicalDpiOverride(0); }

    void radarSpokesClockwiseFromTheTop()
    {
        LineFamilyChart f({"1|2|3|4"}, radarGroup("standard", valueSeries(0, 0, 4)), radarAxes());
        QVERIFY(f.chart);
        const QRect& plot = f.chart->plotArea.plotRect;
        QCOMPARE(plot.width(), plot.height()); // square plot area
        const QPointF c = centreOf(*f.chart);
        const double s = radarScale(*f.chart, 0);
        const CPolylineShape* line = f.shapesOf<CPolylineShape>().at(0);
        QCOMPARE(f.polylines(), QStringLiteral("0,1,2,3,0")); // closed on the first spoke
        const QPointF expected[] = {{c.x(), c.y() - s},
                                    {c.x() + 2 * s, c.y()},
                                    {c.x(), c.y() + 3 * s},
                                    {c.x() - 4 * s, c.y()},
                                    {c.x(), c.y() - s}};
        for (int i = 0; i < 5; ++i) {
            QVERIFY2(std::fabs(line->points[size_t(i)].x() - expected[i].x()) < 1e-9,
                     qPrintable(QString::number(i)));
            QVERIFY2(std::fabs(line->points[size_t(i)].y() - expected[i].y()) < 1e-9,
                     qPrintable(QString::number(i)));
        }
        QVERIFY(f.shapesOf<CMarkerShape>().empty()); // standard style: no markers
        QVERIFY(f.group().isRadar() && f.group().drawsLines());
        QCOMPARE(f.group().defaultBorderWidth(), 2.25);
    }

    void radarGapsAndClosing_data()
    {
        QTest::addColumn<QByteArray>("style");
        QTest::addColumn<QString>("values");
        QTest::addColumn<QByteArray>("blanks");
        QTest::addColumn<QString>("lines");
        QTest::addColumn<int>("polygons");
        // clang-format off
        QTest::newRow("fewer values: open")     << QByteArray("standard") << "1|2|3"     << QByteArray("gap")  << "0,1,2"   << 0;
        QTest::newRow("gap splits, closes")     << QByteArray("standard") << "1||3|4"    << QByteArray("gap")  << "0|2,3,0" << 0;
        QTest::newRow("last empty: no closing") << QByteArray("marker")   << "1|2|3|"    << QByteArray("gap")  << "0,1,2"   << 0;
        QTest::newRow("#N/A keeps the line")    << QByteArray("standard") << "1|=NA()|3|4" << QByteArray("gap") << "0,2,3,0" << 0;
        QTest::newRow("span keeps the line")    << QByteArray("standard") << "1||3|4"    << QByteArray("span") << "0,2,3,0" << 0;
        QTest::newRow("filled gap")             << QByteArray("filled")   << "1||3|4"    << QByteArray("gap")  << ""        << 2;
        QTest::newRow("filled span")            << QByteArray("filled")   << "1||3|4"    << QByteArray("span") << ""        << 1;
        // clang-format on
    }
    void radarGapsAndClosing()
    {
        QFETCH(QByteArray, style);
        QFETCH(QString, values);
        QFETCH(QByteArray, blanks);
        QFETCH(QString, lines);
        QFETCH(int, polygons);
        // Four categories from the second column, whatever the values hold.
        const QByteArray categories = "<c:cat><c:numRef><c:f>Data!$B$1:$B$4</c:f></c:numRef></c:cat>";
        LineFamilyChart f({values, "1|1|1|1"},
                          radarGroup(style.constData(), valueSeries(0, 0, values.count('|') + 1, categories)),
                          radarAxes(), blanks.constData());
        QVERIFY(f.chart);
        QCOMPARE(f.group().firstAxis()->maximum, 4.0);
        QCOMPARE(f.polylines(), lines);
        const auto shapes = f.shapesOf<CPolygonShape>();
        QCOMPARE(int(shapes.size()), polygons);
        if (style == "marker")
            QCOMPARE(int(f.shapesOf<CMarkerShape>().size()), 3);
        if (style != "filled")
            return;
        QCOMPARE(f.group().defaultBorderWidth(), 0.75);
        QVERIFY(!f.group().drawsLines());
        const QPointF c = centreOf(*f.chart);
        const double s = radarScale(*f.chart, 0);
        const QPointF first(c.x(), c.y() - s);
        if (polygons == 2) {
            // Down to the centre at the gap; the last polygon closes on the first point.
            QCOMPARE(shapes[0]->pointCount(), 2);
            QCOMPARE(shapes[0]->pointAt(1), c);
            QCOMPARE(shapes[1]->pointCount(), 3);
            QCOMPARE(shapes[1]->pointAt(2), first);
        } else {
            QCOMPARE(shapes[0]->pointCount(), 4);
            QCOMPARE(shapes[0]->pointAt(3), first);
        }
        // Filled in the series' colour.
        const QImage image = f.paint();
        const CPolygonShape* polygon = f.shapesOf<CPolygonShape>().back();
        const QPointF inside = (polygon->pointAt(0) + polygon->pointAt(1) + polygon->pointAt(2)) / 3;
        QCOMPARE(image.pixelColor(inside.toPoint()), f.group().series[0]->automaticColor(0));
    }

    void radarValueBelowMinimum()
    {
        // Minimum 2: the value 1 lies one unit out on its own (top) spoke.
        LineFamilyChart f({"1|3|3"}, radarGroup("standard", valueSeries(0, 0, 3)), radarAxes(2));
        QVERIFY(f.chart);
        const QPointF c = centreOf(*f.chart);
        const double s = radarScale(*f.chart, 2);
        const CPolylineShape* line = f.shapesOf<CPolylineShape>().at(0);
        QVERIFY(std::fabs(line->points[0].x() - c.x()) < 1e-9);
        QVERIFY(std::fabs(line->points[0].y() - (c.y() - s)) < 1e-9);
    }

    void radarLabelSides()
    {
        const QByteArray labels = "<c:dLbls><c:dLblPos val=\"b\"/><c:showVal val=\"1\"/></c:dLbls>";
        LineFamilyChart f({"2|2|2|2"}, radarGroup("marker", valueSeries(0, 0, 4, labels)), radarAxes());
        QVERIFY(f.chart);
        const auto texts = f.shapesOf<CTextShape>();
        QCOMPARE(int(texts.size()), 4);
        QCOMPARE(int(f.shapesOf<CMarkerShape>().size()), 4);
        const QPointF c = centreOf(*f.chart);
        // The anchor lies 4 label margins beyond the point; the label's own position is ignored.
        const double d = 2 * radarScale(*f.chart, 0) + 4 * f.chart->textPadding();
        const auto near = [](double a, double b) { return std::fabs(a - b) < 1e-6; };
        QVERIFY(near(texts[0]->box.bottom(), c.y() - d) && near(texts[0]->box.center().x(), c.x()));
        QVERIFY(near(texts[1]->box.left(), c.x() + d) && near(texts[1]->box.center().y(), c.y()));
        QVERIFY(near(texts[2]->box.top(), c.y() + d) && near(texts[2]->box.center().x(), c.x()));
        QVERIFY(near(texts[3]->box.right(), c.x() - d) && near(texts[3]->box.center().y(), c.y()));
    }

    void radarFileForm()
    {
        CWorkbook book;
        CChart chart(book.insertSheet("S", -1));
        CRadarChart group(&chart, 0);
        group.readXml(
            firstElement("<c:radarChart><c:radarStyle val=\"odd\"/><c:axId val=\"1\"/></c:radarChart>"));
        QCOMPARE(int(group.radarStyle), 0);
        QCOMPARE(writeFragment([&](CXmlWriter& w) { group.writeXml(w); }, QStringLiteral("c")),
                 QByteArray("<c:radarChart><c:radarStyle val=\"standard\"/><c:varyColors val=\"0\"/>"
                            "<c:axId val=\"1\"/></c:radarChart>"));
        group.readXml(firstElement("<c:radarChart><c:radarStyle val=\"filled\"/></c:radarChart>"));
        CChart other(book.insertSheet("T", -1));
        const auto copy = group.clone(&other);
        QCOMPARE(int(dynamic_cast<CRadarChart&>(*copy).radarStyle), int(CRadarChart::StyleFilled));
    }

    void scatterPoints_data()
    {
        QTest::addColumn<QString>("xs");
        QTest::addColumn<QString>("ys");
        QTest::addColumn<QByteArray>("blanks");
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("positions");
        // clang-format off
        QTest::newRow("numbers")            << "1|2|4"   << "3|1|2"      << QByteArray("gap")  << "0,1,2" << "1:3 2:1 4:2";
        QTest::newRow("text X by index")    << "a|b|c"   << "3|1|2"      << QByteArray("gap")  << "0,1,2" << "0:3 1:1 2:2";
        QTest::newRow("text Y by index")    << "1|2|4"   << "a|1|2"      << QByteArray("gap")  << "0,1,2" << "1:1 2:2 4:3";
        QTest::newRow("empty Y gap")        << "1|2|4"   << "3||2"       << QByteArray("gap")  << "0|2"   << "1:3 4:2";
        QTest::newRow("#N/A Y gap")         << "1|2|4"   << "3|=NA()|2"  << QByteArray("gap")  << "0,2"   << "1:3 4:2";
        QTest::newRow("empty X span")       << "1||4"    << "3|1|2"      << QByteArray("span") << "0,2"   << "1:3 4:2";
        QTest::newRow("empty Y zero")       << "1|2|4"   << "3||2"       << QByteArray("zero") << "0,1,2" << "1:3 2:0 4:2";
        // clang-format on
    }
    void scatterPoints()
    {
        QFETCH(QString, xs);
        QFETCH(QString, ys);
        QFETCH(QByteArray, blanks);
        QFETCH(QString, lines);
        QFETCH(QString, positions);
        LineFamilyChart f({xs, ys}, scatterGroup(scatterStyle("lineMarker"), xySeries(0, 0, 1, 3)),
                          kTwoValueAxes, blanks.constData());
        QVERIFY(f.chart);
        QCOMPARE(f.polylines(), lines);
        const CChartAxis* X = f.group().firstAxis();
        const CChartAxis* Y = f.group().secondAxis();
        QStringList found;
        for (const CPolylineShape* line : f.shapesOf<CPolylineShape>()) {
            for (const QPointF& p : line->points) {
                // Back from pixels to the values, to the nearest whole unit.
                double x = -1, y = -1;
                for (int v = 0; v <= 5; ++v) {
                    if (X->valueToPixelInt(v) == int(p.x()))
                        x = v;
                    if (Y->valueToPixelInt(v) == int(p.y()))
                        y = v;
                }
                found << QStringLiteral("%1:%2").arg(x).arg(y);
            }
        }
        QCOMPARE(found.join(QLatin1Char(' ')), positions);
        QCOMPARE(int(f.shapesOf<CMarkerShape>().size()), positions.count(':'));
    }

    // X values are written as a number reference, also by a chart saved before
    // it was ever painted.
    void scatterXValuesWrittenUnpainted()
    {
        CWorkbook book;
        CSheet* sheet = book.insertSheet(QStringLiteral("Data"), -1);
        for (int r = 1; r <= 3; ++r) {
            put(sheet, QStringLiteral("A%1").arg(r), QString::number(r));
            put(sheet, QStringLiteral("B%1").arg(r), QString::number(r * 2));
        }
        book.recalc(KS::RecalcAll, true);
        CChart chart(sheet);
        const QByteArray xml = QByteArray("<c:chartSpace") + kChartNamespaces + "><c:chart><c:plotArea>" +
                               scatterGroup(scatterStyle("marker"), xySeries(0, 0, 1, 3)) + kTwoValueAxes +
                               "</c:plotArea></c:chart></c:chartSpace>";
        QString reason;
        QVERIFY2(readChartPart(chart, xml, nullptr, reason), qPrintable(reason));
        const QByteArray out = writeFragment(
            [&](CXmlWriter& w) { chart.plotArea.chartTypes.front()->writeXml(w); }, QStringLiteral("c"));
        QVERIFY2(out.contains("<c:xVal><c:numRef><c:f>Data!$A$1:$A$3</c:f>"), out.constData());
    }

    // A deleted X axis is replaced by the other axis at the bottom; the Y axis
    // then crosses as the replacement's own partner does.
    void deletedXAxisReplaced()
    {
        const QByteArray axes =
            "<c:valAx><c:axId val=\"1\"/><c:delete val=\"1\"/><c:axPos val=\"b\"/><c:crossAx "
            "val=\"2\"/></c:valAx>"
            "<c:valAx><c:axId val=\"2\"/><c:axPos val=\"l\"/><c:crossAx val=\"1\"/>"
            "<c:crossBetween val=\"between\"/></c:valAx>"
            "<c:valAx><c:axId val=\"3\"/><c:axPos val=\"b\"/><c:crossAx val=\"4\"/></c:valAx>"
            "<c:valAx><c:axId val=\"4\"/><c:axPos val=\"l\"/><c:crossAx val=\"3\"/>"
            "<c:crossBetween val=\"midCat\"/></c:valAx>";
        LineFamilyChart f({"1|2|3", "3|1|2"}, scatterGroup(scatterStyle("marker"), xySeries(0, 0, 1, 3)),
                          axes);
        QVERIFY(f.chart);
        const CChartGraphic& group = f.group();
        QCOMPARE(group.axes[0]->axisId, 3u);
        QCOMPARE(group.substitutedAxis->axisId, 1u);
        QCOMPARE(group.axes[1]->axisId, 2u);
        QVERIFY(group.axes[1]->isMidCat());
    }

    void scatterMoreYThanX()
    {
        const QByteArray series =
            "<c:ser><c:idx val=\"0\"/><c:order val=\"0\"/><c:xVal><c:numRef><c:f>Data!$A$1:$A$2"
            "</c:f></c:numRef></c:xVal><c:yVal><c:numRef><c:f>Data!$B$1:$B$4</c:f></c:numRef>"
            "</c:yVal></c:ser>";
        LineFamilyChart f({"1|2", "3|1|2|5"}, scatterGroup(scatterStyle("line"), series), kTwoValueAxes);
        QVERIFY(f.chart);
        QCOMPARE(f.polylines(), QStringLiteral("0,1"));
        QVERIFY(f.shapesOf<CMarkerShape>().empty()); // "line" draws no markers
    }

    void scatterStyles_data()
    {
        QTest::addColumn<QByteArray>("style");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("markers");
        QTest::addColumn<QByteArray>("written");
        // clang-format off
        QTest::newRow("none")          << scatterStyle("none")         << 0 << 0 << QByteArray("none");
        QTest::newRow("absent")        << QByteArray()                 << 1 << 3 << QByteArray("marker");
        QTest::newRow("marker")        << scatterStyle("marker")       << 1 << 3 << QByteArray("marker");
        QTest::newRow("smooth")        << scatterStyle("smooth")       << 1 << 0 << QByteArray("smooth");
        QTest::newRow("smoothMarker")  << scatterStyle("smoothMarker") << 1 << 3 << QByteArray("smoothMarker");
        QTest::newRow("unknown")       << scatterStyle("wavy")         << 1 << 3 << QByteArray("marker");
        // clang-format on
    }
    void scatterStyles()
    {
        QFETCH(QByteArray, style);
        QFETCH(int, lines);
        QFETCH(int, markers);
        QFETCH(QByteArray, written);
        const QByteArray labels = "<c:dLbls><c:showVal val=\"1\"/></c:dLbls>";
        LineFamilyChart f({"1|2|3", "3|1|2"}, scatterGroup(style, xySeries(0, 0, 1, 3, labels)),
                          kTwoValueAxes);
        QVERIFY(f.chart);
        QCOMPARE(int(f.shapesOf<CTextShape>().size()), lines * 3);
        QCOMPARE(int(f.shapesOf<CMarkerShape>().size()), markers);
        if (lines) {
            // Lines show whatever the style: the default line is visible; smoothing is the series' own.
            const QImage image = f.paint();
            const auto polylines = f.shapesOf<CPolylineShape>();
            QCOMPARE(int(polylines.size()), lines);
            QVERIFY(!polylines[0]->smooth);
            QVERIFY(polylines[0]->painted);
            const QPointF mid = (polylines[0]->points[0] + polylines[0]->points[1]) / 2;
            QCOMPARE(image.pixelColor(mid.toPoint()), f.group().series[0]->automaticColor(0));
        } else {
            QCOMPARE(f.polylines(), QString());
        }
        const QByteArray out =
            writeFragment([&](CXmlWriter& w) { f.group().writeXml(w); }, QStringLiteral("c"));
        QVERIFY(out.startsWith("<c:scatterChart><c:scatterStyle val=\"" + written + "\"/><c:varyColors"));
    }

    void scatterSeriesSmoothAndCopy()
    {
        LineFamilyChart f({"1|2|3", "3|1|2"},
                          scatterGroup(scatterStyle("line"), xySeries(0, 0, 1, 3, "<c:smooth val=\"1\"/>")),
                          kTwoValueAxes);
        QVERIFY(f.chart);
        QVERIFY(f.shapesOf<CPolylineShape>().at(0)->smooth);
        CChart other(f.book.insertSheet("T", -1));
        const auto copy = f.group().clone(&other);
        QCOMPARE(int(dynamic_cast<CScatterChart&>(*copy).scatterStyle), int(CScatterChart::StyleLine));
        QVERIFY(copy->isScatter() && copy->drawsLines());
        QCOMPARE(copy->series.front()->hasXValues(), true);
    }
};

QTEST_MAIN(TestChartRadarScatter)
#include "tst_chart_radar_scatter.moc"
