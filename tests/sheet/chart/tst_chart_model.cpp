// The chart model: chart space loading and saving, plot area and axis linking,
// value and category axis ranges, series caches and colours, bar and area shapes.

#include "core/localization/localization.h"
#include "core/number/units.h"
#include "sheet/chart/chart.h"
#include "sheet/chart/chart_axis.h"
#include "sheet/chart/chart_exceptions.h"
#include "sheet/chart/chart_graphic.h"
#include "sheet/chart/chart_series.h"
#include "sheet/chart/chart_shape.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"

#include "chart_test_xml.h"
#include "sheet/recalc_test_support.h"

#include <QBuffer>
#include <QtTest>

using namespace KS;

namespace {

// The bars and areas of a layout, without the axis lines that follow them.
int seriesShapeCount(const KS::CChart& chart)
{
    // Layout appends axis lines to the same list, so shapes.size() would overcount. The cast picks
    // out the shapes derived from CSeriesShape.
    int n = 0;
    for (const auto& shape : chart.shapes)
        n += dynamic_cast<const KS::CSeriesShape*>(shape.get()) ? 1 : 0;
    return n;
}

// A chart space around a plot area holding one chart type on a bottom category
// axis (id 1) and a left value axis (id 2).
QByteArray chartSpace(const QByteArray& type, const QByteArray& series, const QByteArray& valueAxisExtra = "",
                      const QByteArray& chartExtra = "")
{
    // The type string may carry attributes after a space. The closing tag takes only the part
    // before that space, since an end tag with attributes is not well-formed XML. The category
    // axis is written first, so axes[0] is the category axis and axes[1] the value axis wherever
    // tests index plotArea.axes. Text in valueAxisExtra follows the default axPos and crossAx, so
    // a test can add a second, conflicting element.
    return QByteArray("<c:chartSpace") + kChartNamespaces + "><c:chart><c:plotArea><c:" + type + ">" +
           series + "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:" +
           type.left(type.indexOf(' ') < 0 ? type.size() : type.indexOf(' ')) +
           "><c:catAx><c:axId val=\"1\"/><c:axPos val=\"b\"/><c:crossAx val=\"2\"/></c:catAx>"
           "<c:valAx><c:axId val=\"2\"/><c:axPos val=\"l\"/><c:crossAx val=\"1\"/>" +
           valueAxisExtra + "</c:valAx></c:plotArea>" + chartExtra + "</c:chart></c:chartSpace>";
}

// Builds one series with idx and order both set to the given number. It writes no c:tx element, so
// a test that needs a series name from cells must spell out its own XML.
QByteArray ser(int idx, const char* values, const char* categories = nullptr)
{
    QByteArray s = "<c:ser><c:idx val=\"" + QByteArray::number(idx) + "\"/><c:order val=\"" +
                   QByteArray::number(idx) + "\"/>";
    if (categories)
        s += QByteArray("<c:cat><c:strRef><c:f>") + categories + "</c:f></c:strRef></c:cat>";
    s += QByteArray("<c:val><c:numRef><c:f>") + values + "</c:f></c:numRef></c:val></c:ser>";
    return s;
}

// Tests call this several times on one chart, so they also rely on load replacing the previous
// chart types. Pointers taken from chartTypes or axes should be fetched again after each call.
void loadInto(CChart& chart, const QByteArray& xml)
{
    const auto tree = parseXml(xml);
    QVERIFY(tree);
    chart.load(*tree, nullptr);
}

// Returns the text of the EChartException thrown by load, or an empty string when loading
// succeeds. An expected error of "" therefore means the XML must be accepted. Other exception
// types are not caught and fail the test.
QString loadError(const QByteArray& xml)
{
    CWorkbook book;
    CChart chart(book.insertSheet("S", -1));
    try {
        const auto tree = parseXml(xml);
        chart.load(*tree, nullptr);
    } catch (const EChartException& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

// Without a writer this yields the questionnaire flavour, which chartSpaceSettings checks for its
// version and name elements.
QByteArray saved(CChart& chart, IChartPackageWriter* writer = nullptr)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    chart.save(&buffer, writer, 1);
    return bytes;
}

// Whether the column spans the values "low..high" on the value axis.
bool spans(const CChart& chart, int shape, const QString& span)
{
    // Pixel y grows downwards, so the low end of the span is compared with the bottom of the
    // rectangle and the high end with its top. Both ends go through valueToPixelInt, so
    // "33.333333" is precise enough to stand for a third of 100. A shape that is not a bar gives
    // false.
    const auto* bar = dynamic_cast<const CBarShape*>(chart.shapes.at(size_t(shape)).get());
    const CChartAxis* V = chart.plotArea.axes[1].get();
    const QStringList ends = span.split(QStringLiteral(".."));
    return bar && bar->rect.bottom() == V->valueToPixelInt(ends[0].toDouble()) &&
           bar->rect.top() == V->valueToPixelInt(ends[1].toDouble());
}

} // namespace

// Each test slot builds its own workbook, sheet and chart, so the slots don't depend on one
// another's data. The usual path is cells through putAll, XML through loadInto, then refreshSeries
// to check cached values or layoutInto to check shapes in pixels. Slots ending in _data supply the
// rows for the slot of the same name. What the slots share is the DPI and language set once in
// initTestCase.
class TestChartModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Tick lengths and label gaps are checked in pixels, and generated names such as "Series2"
        // are checked as text. Both the DPI and the language must be fixed before any test runs,
        // or results would vary with the machine.
        setLogicalDpiOverride(128);
        QVERIFY(CLocalization::instance().setLanguageExact("en"));
    }

    void autoScale_data()
    {
        // low and high are the data range put into the axis before scaling. expected lists the
        // resulting minimum, maximum and major unit, separated by spaces.
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<bool>("zeroBase");
        QTest::addColumn<QString>("fixed"); // "min=..", "max=..", "unit=.."
        QTest::addColumn<QString>("expected");
        // clang-format off
        QTest::newRow("0 to 10")              << 0.0   << 10.0  << true  << ""      << "0 12 2";
        QTest::newRow("100 to 110 bars")      << 100.0 << 110.0 << true  << ""      << "94 112 2";
        // Same data as the row above but without the zero base: the minimum becomes 98 instead of
        // 94, while the maximum and the unit stay the same.
        QTest::newRow("100 to 110 scatter")   << 100.0 << 110.0 << false << ""      << "98 112 2";
        // With the zero base, a minimum of 20 is pulled down to 0. The maximum goes one step past
        // the data, to 120, so the largest value does not touch the edge.
        QTest::newRow("20 to 100")            << 20.0  << 100.0 << true  << ""      << "0 120 20";
        QTest::newRow("all negative")         << -50.0 << -10.0 << true  << ""      << "-60 0 10";
        QTest::newRow("single 5")             << 5.0   << 5.0   << true  << ""      << "0 6 1";
        // A single value of 0 has no extent of its own. With the maximum pinned at 0, the range
        // has to open downwards, to -0.5.
        QTest::newRow("single 0, max fixed")  << 0.0   << 0.0   << true  << "max=0" << "-0.5 0 0.05";
        // The inverted pair is what a minimum and maximum search starts from, as in areas(), so it
        // stands for a search that met no value. The axis must still get a usable range.
        QTest::newRow("no data")              << 1e300 << -1e300 << true << ""      << "0 2 0.2";
        // The unit stays at 0.5 and the maximum goes one such step above the data, to 10.5, not to
        // the 12 that the automatic unit gives.
        QTest::newRow("fixed unit kept")      << 0.0   << 10.0  << true  << "unit=0.5" << "0 10.5 0.5";
        QTest::newRow("zero unit is automatic") << 0.0 << 10.0  << true  << "unit=0" << "0 12 2";
        QTest::newRow("tiny unit is automatic") << 0.0 << 10.0  << true  << "unit=1e-9" << "0 12 2";
        // clang-format on
    }

    void autoScale()
    {
        QFETCH(double, low);
        QFETCH(double, high);
        QFETCH(bool, zeroBase);
        QFETCH(QString, fixed);
        QFETCH(QString, expected);
        CValueAxis axis(nullptr);
        axis.minimum = low;
        axis.maximum = high;
        // A fixed maximum needs its flag as well as its value, because 0 is a valid maximum. The
        // fixed unit has no flag here: the value itself decides, and zero or a tiny number means
        // automatic.
        if (fixed.startsWith(QLatin1String("max="))) {
            axis.scaling.hasMaximum = true;
            axis.scaling.maximum = fixed.mid(4).toDouble();
        } else if (fixed.startsWith(QLatin1String("unit="))) {
            axis.fixedMajorUnit = fixed.mid(5).toDouble();
        }
        axis.autoScale(zeroBase);
        // Rounding to three decimals hides binary noise, so 0.05 prints as such. qRound returns an
        // int, so the values multiplied by 1000 must fit into that range.
        const auto text = [](double v) { return QString::number(qRound(v * 1000) / 1000.0); };
        QCOMPARE(text(axis.minimum) + ' ' + text(axis.maximum) + ' ' + text(axis.majorUnit), expected);
    }

    void axisTransforms()
    {
        CValueAxis axis(nullptr);
        QCOMPARE(axis.valueToPixel(3), 3.0); // identity before any layout
        axis.position = CChartAxis::Bottom;
        axis.minimum = 0;
        axis.maximum = 4;
        // QRect built from two points includes both corners, so x from 10 to 109 is 100 pixels
        // wide. Four units then take 25 pixels each, and the value 4 lands on 110, one past the
        // last pixel.
        QVERIFY(axis.setupTransform(QRect(QPoint(10, 0), QPoint(109, 50))));
        QCOMPARE(axis.valueToPixel(0), 10.0);
        QCOMPARE(axis.valueToPixel(4), 110.0);
        QCOMPARE(axis.lengthToPixels(1), 25.0);
        axis.scaling.maxMin = true;
        // The transform is stored, so it has to be set up again after a change of orientation,
        // position or range.
        axis.setupTransform(QRect(QPoint(10, 0), QPoint(109, 50)));
        QCOMPARE(axis.valueToPixel(0), 110.0);
        QCOMPARE(axis.valueToPixel(4), 10.0);
        axis.scaling.maxMin = false;
        axis.position = CChartAxis::Left;
        axis.maximum = 10;
        axis.setupTransform(QRect(QPoint(0, 0), QPoint(50, 99)));
        // On a vertical axis the minimum lies at the bottom. Pixel y grows downwards, so 0 maps to
        // 100 and 10 maps to 0.
        QCOMPARE(axis.valueToPixel(0), 100.0);
        QCOMPARE(axis.valueToPixel(10), 0.0);
        axis.maximum = 0;
        QVERIFY(!axis.setupTransform(QRect(0, 0, 10, 10))); // empty range keeps the transform
        QCOMPARE(axis.valueToPixel(10), 0.0);
    }

    void axisReading()
    {
        CWorkbook book;
        CChart chart(book.insertSheet("S", -1));
        CCategoryAxis axis(&chart);
        // Feeds the reader unknown and out-of-range values. A negative id loses its sign, unknown
        // words fall back to a fixed choice, and skips below 1 become 1, since a skip counts
        // labels or marks and must advance.
        axis.readXml(firstElement("<c:catAx><c:axId val=\"-5\"/><c:axPos val=\"b\"/><c:crossAx val=\"2\"/>"
                                  "<c:majorTickMark val=\"odd\"/><c:tickLblPos val=\"odd\"/>"
                                  "<c:tickLblSkip val=\"0\"/><c:tickMarkSkip val=\"-3\"/></c:catAx>"));
        QCOMPARE(axis.axisId, 5u);
        QCOMPARE(int(axis.majorTickMark), 3);
        QCOMPARE(int(axis.minorTickMark), 0);
        QCOMPARE(int(axis.tickLabelPosition), 1);
        // Neither crosses nor crossesAt is present here. The axis then reports 3, the same code
        // that an explicit crossesAt sets below, with a crossing value of 0.
        QCOMPARE(int(axis.crosses), 3);
        QCOMPARE(axis.crossesAt, 0.0);
        QVERIFY(axis.sourceLinked && !axis.deleted);
        QCOMPARE(axis.tickLabelSkip, 1);
        QCOMPARE(axis.tickMarkSkip, 1);
        // When both elements are present, the later one wins. Here crosses comes last and gives 1;
        // in the next case crossesAt comes last and gives 3 with the value 5.
        axis.readXml(firstElement("<c:catAx><c:crossesAt val=\"5\"/><c:crosses val=\"max\"/></c:catAx>"));
        QCOMPARE(int(axis.crosses), 1);
        axis.readXml(firstElement("<c:catAx><c:crosses val=\"max\"/><c:crossesAt val=\"5\"/></c:catAx>"));
        QCOMPARE(int(axis.crosses), 3);
        QCOMPARE(axis.crossesAt, 5.0);
        // Tick lengths and label gap follow the font: 20 points at 128 DPI.
        axis.textProperties.size = 2000;
        // The size is held in hundredths of a point, so 2000 means 20 points. The expected lengths
        // are given in 96 DPI pixels and scaled to the DPI set in initTestCase.
        QCOMPARE(int(axis.majorTickLength()), int(scaleFrom96DpiF(10)));
        QCOMPARE(axis.labelGap(), scaleFrom96DpiF(20));
        axis.textProperties.size = 100;
        // At 1 point the minor tick still measures one whole pixel.
        QCOMPARE(axis.minorTickLength(), 1.0);
    }

    void loadErrors_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("error");
        // A valid series, so that in the rows using it the error comes from the added element and
        // not from the series.
        const QByteArray s = ser(0, "S!$B$1:$B$3");
        // clang-format off
        QTest::newRow("date axis")       << QByteArray(QByteArray("<c:chartSpace") + kChartNamespaces + "><c:chart><c:plotArea><c:dateAx/></c:plotArea></c:chart></c:chartSpace>") << "Date axis not supported";
        QTest::newRow("logarithmic")     << chartSpace("barChart", s, "<c:scaling><c:logBase val=\"10\"/></c:scaling>") << "Logarithmic scale not supported.";
        // The extra id is placed ahead of ids 1 and 2. No axis with id 9 is declared, so the chart
        // type cannot be linked to its axes.
        QTest::newRow("unknown axis id") << chartSpace("barChart", s + "<c:axId val=\"9\"/>") << "Invalid axes list";
        // The axis already has a valid position; this second axPos shows that a later element is
        // checked too.
        QTest::newRow("axis position")   << chartSpace("barChart", s, "<c:axPos val=\"x\"/>") << "Invalid axis position";
        QTest::newRow("crosses value")   << chartSpace("barChart", s, "<c:crosses val=\"x\"/>") << "Invalid axis crosses value";
        QTest::newRow("no formula")      << chartSpace("barChart", "<c:ser><c:val><c:numRef/></c:val></c:ser>") << "missing formula element";
        // A 3-D type raises no error but leaves no chart type behind, which chartSpaceSettings
        // checks through isComplete.
        QTest::newRow("3-D is skipped")  << chartSpace("bar3DChart", s) << "";
        // clang-format on
    }

    void loadErrors()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, error);
        QCOMPARE(loadError(xml), error);
    }

    void chartSpaceSettings()
    {
        CWorkbook book;
        CSheet* sheet = book.insertSheet("S", -1);
        CChart chart(sheet);
        const QByteArray body = ser(0, "S!$B$1:$B$3");
        // QByteArray::replace changes each match, but "<c:chart>" with its closing bracket occurs
        // once and does not match "<c:chartSpace". The style in the fallback branch is read after
        // the plain one, so 26 replaces 3.
        loadInto(chart, chartSpace("barChart", body)
                            .replace("<c:chart>",
                                     "<c:style val=\"3\"/><mc:AlternateContent xmlns:mc=\"m\"><mc:Fallback>"
                                     "<c:style val=\"26\"/></mc:Fallback></mc:AlternateContent><c:chart>"));
        QCOMPARE(chart.style, 26);
        // With no dispBlanksAs element the value is 1. The cases below give 2 for "span" and 0 for
        // an unknown word, so a missing element and an unreadable one are treated differently.
        QCOMPARE(int(chart.dispBlanksAs), 1);
        QVERIFY(!chart.plotVisOnly && chart.isComplete());
        // plotVisOnly without a val attribute counts as true, while a missing element leaves it
        // false, as checked above.
        loadInto(chart, chartSpace("barChart", body, "", "<c:dispBlanksAs val=\"span\"/><c:plotVisOnly/>"));
        QCOMPARE(int(chart.dispBlanksAs), 2);
        QVERIFY(chart.plotVisOnly);
        loadInto(chart, chartSpace("barChart", body, "", "<c:dispBlanksAs val=\"odd\"/>"));
        QCOMPARE(int(chart.dispBlanksAs), 0);
        loadInto(chart, chartSpace("bar3DChart", body));
        QVERIFY(!chart.isComplete()); // no chart type left
        loadInto(chart, QByteArray("<c:chartSpace") + kChartNamespaces + "/>");
        QCOMPARE(int(chart.state), int(CChart::StateNoChart));

        // Questionnaire flavour: version 2 and the name; the XLSX flavour writes the c14 style.
        loadInto(chart, chartSpace("barChart", body));
        chart.chartName = QStringLiteral("Sales");
        const QByteArray qst = saved(chart);
        QVERIFY(qst.contains("<c:version val=\"2\"/>"));
        QVERIFY(qst.contains("<c:qst><c:name val=\"Sales\"/></c:qst>"));
        QCOMPARE(chart.version, 2);
        // Loads the saved bytes into a fresh chart to show that the questionnaire output can be
        // read back. The new chart starts dirty, since it has not been laid out yet.
        CChart reread(sheet);
        loadInto(reread, qst);
        QVERIFY(reread.isComplete());
        QCOMPARE(reread.plotArea.chartTypes.size(), size_t(1));
        QCOMPARE(int(reread.state), int(CChart::StateDirty));
    }

    void seriesValues()
    {
        CWorkbook book;
        CSheet* sheet = book.insertSheet("S", -1);
        // Row 2 holds 1, 2, 3, row 3 holds 4, true, 6 and row 4 holds 7, 8, 9. The distinct
        // numbers show which cells a range rule picked and in which order.
        putAll(sheet, "A1=Name|B1=x|C1=y|D1=z|B2=1|C2=2|D2=3|B3=4|C3=true|D3=6|B4=7|C4=8|D4=9");
        CChart chart(sheet);
        loadInto(
            chart,
            chartSpace(
                "barChart",
                "<c:ser><c:idx val=\"0\"/><c:tx><c:strRef><c:f>S!$A$1:$B$1</c:f></c:strRef></c:tx>"
                "<c:cat><c:strRef><c:f>S!$B$2:$D$3</c:f></c:strRef></c:cat>"
                "<c:val><c:numRef><c:f>S!$B$2:$C$4</c:f></c:numRef></c:val></c:ser>"
                "<c:ser><c:idx val=\"1\"/><c:val><c:numRef><c:f>S!$B$2:$C$3</c:f></c:numRef></c:val></c:ser>"
                "<c:ser><c:idx val=\"2\"/><c:tx><c:strRef><c:f>Gone!$A$1</c:f></c:strRef></c:tx>"
                "<c:val><c:numRef><c:f>Gone!$B$2:$B$4</c:f></c:numRef></c:val></c:ser>"));
        // Brings the series caches in line with the cells. It is called again below after a row is
        // hidden.
        chart.plotArea.refreshSeries();
        const auto& series = chart.plotArea.chartTypes[0]->series;
        const CChartSeries& first = *series[0];
        // The name refers to two cells, A1 and B1, whose texts are joined with a space.
        QCOMPARE(first.nameText(false), QStringLiteral("Name x"));
        QCOMPARE(first.nameText(true), QStringLiteral("Series \"Name x\""));
        // B2:D3 is wider than high: only its last row; B2:C4 is higher: only its first column.
        QCOMPARE(first.categoryValues.count(), 3);
        QCOMPARE(first.categoryValues.at(0).number(), 4.0);
        // The range is two columns wide and three rows high, so column B is used: 1, 4, 7. Column
        // C, with its 8, must not reach the maximum.
        QCOMPARE(first.valueValues.count(), 3);
        QCOMPARE(first.valueValues.maximum, 7.0);
        QVERIFY(first.valueValues.allNumeric);
        // A square range column by column; generated categories; literal name.
        const CChartSeries& second = *series[1];
        // Reading B2:C3 by columns gives 1, 4, 2, true, so index 2 is the 2 from C2. Reading by
        // rows would give 4 there.
        QCOMPARE(second.valueValues.count(), 4);
        QCOMPARE(second.valueValues.at(2).number(), 2.0);
        QVERIFY(second.categoryValues.generated);
        QCOMPARE(second.nameText(false), QStringLiteral("Series2"));
        QColor colour;
        // The values of this series contain no 3. The text is the generated category for index 2,
        // since generated categories count from 1.
        QCOMPARE(second.valueText(0, 2, false, 0, colour), QStringLiteral("3"));
        // A sheet that does not exist gives an empty, invisible series.
        QVERIFY(series[2]->empty);
        // A name reference that cannot be resolved gives "Series: 3", unlike the "Series2" of a
        // series that has no name reference at all.
        QCOMPARE(series[2]->nameText(false), QStringLiteral("Series: 3"));
        QCOMPARE(chart.plotArea.chartTypes[0]->visibleSeries.size(), size_t(2));

        // Hidden rows are left out of every list when only visible cells plot.
        sheet->rows().setVisible(3, false);
        // Row 3 holds the 4 in column B, so the values 1, 4, 7 shrink to 1, 7 and the last one
        // moves to index 1.
        chart.plotVisOnly = true;
        chart.plotArea.refreshSeries();
        QCOMPARE(first.valueValues.count(), 2);
        QCOMPARE(first.valueValues.at(1).number(), 7.0);
        QVERIFY_EXCEPTION_THROWN(first.values(3), EChartException);
    }

    void automaticColours()
    {
        CWorkbook book;
        CSheet* sheet = book.insertSheet("S", -1);
        putAll(sheet, "A1=1");
        CChart chart(sheet);
        QByteArray body;
        // All eight series use the same cell, because the colour depends on the series position
        // and the number of series, not on the data.
        for (int i = 0; i < 8; ++i)
            body += ser(i, "S!$A$1");
        loadInto(chart, chartSpace("barChart", body));
        chart.plotArea.refreshSeries();
        const auto& series = chart.plotArea.chartTypes[0]->series;
        // Eight series of style 2: accents 1-6 shaded, then accents 1-2 tinted.
        CDrawingColor shaded = *book.themeColor(4);
        shaded.modifiers.push_back({76668, ModShade});
        QCOMPARE(series[0]->automaticColor(0), shaded.toQColor());
        // The theme index is 4 plus the position within six accents. The eighth series has
        // position 7, which wraps to 1 and gives index 5.
        CDrawingColor tinted = *book.themeColor(5);
        tinted.modifiers.push_back({76667, ModTint});
        QCOMPARE(series[7]->automaticColor(0), tinted.toQColor());
        // Six series or fewer keep the plain accents.
        while (series.size() > 6)
            chart.plotArea.chartTypes[0]->series.pop_back();
        // Automatic colours depend on how many series there are, so they are refreshed after the
        // removal. The third series then gets the plain theme colour 4 + 2 = 6.
        chart.plotArea.refreshSeries();
        QCOMPARE(series[2]->automaticColor(0), book.themeColor(6)->toQColor());
    }

    void bars_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QStringList>("expectedSpans");
        QTest::addColumn<QString>("range");
        // clang-format off
        QTest::newRow("clustered")      << QByteArray("<c:grouping val=\"clustered\"/>") << QStringList{"0..3", "-2..0", "0..4"} << "-3 5";
        // Positive and negative values pile up on separate sides of zero. With 3, -2 and 4, the
        // third bar starts on the first, from 3 to 7, and the negative one hangs from 0 to -2.
        QTest::newRow("stacked")        << QByteArray("<c:grouping val=\"stacked\"/><c:overlap val=\"100\"/>") << QStringList{"0..3", "-2..0", "3..7"} << "-4 8";
        // Shares are taken of the sum of absolute values, 3 + 2 + 4 = 9. That gives 33.3, 22.2 and
        // 44.4 percent, so the third bar ends at 77.8 and the negative share still points down.
        QTest::newRow("percent")        << QByteArray("<c:grouping val=\"percentStacked\"/><c:overlap val=\"100\"/>") << QStringList{"0..33.333333", "-22.222222..0", "33.333333..77.777778"} << "-40 100";
        // clang-format on
    }

    void bars()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QStringList, expectedSpans);
        QFETCH(QString, range);
        CWorkbook book;
        CSheet* sheet = book.insertSheet("S", -1);
        putAll(sheet, "A1=3|B1=-2|C1=4");
        CChart chart(sheet);
        loadInto(chart, chartSpace("barChart", "<c:barDir val=\"col\"/>" + settings + ser(0, "S!$A$1") +
                                                   ser(1, "S!$B$1") + ser(2, "S!$C$1")));
        chart.layoutInto(QRect(0, 0, 399, 299));
        QCOMPARE(seriesShapeCount(chart), 3);
        // Each series has a single category, so the shape index equals the series index.
        for (int i = 0; i < 3; ++i)
            QVERIFY2(spans(chart, i, expectedSpans[i]), qPrintable(expectedSpans[i]));
        const CChartAxis* V = chart.plotArea.axes[1].get();
        QCOMPARE(QStringLiteral("%1 %2").arg(V->minimum).arg(V->maximum), range);
    }

    void percentAxis()
    {
        CWorkbook book;
        CSheet* sheet = book.insertSheet("S", -1);
        putAll(sheet, "A1=1|B1=3");
        CChart chart(sheet);
        // The file states the major unit as a fraction. On a percent axis the model works in whole
        // percents, so 0.25 must become 25 in memory and turn back into 0.25 on saving.
        loadInto(chart,
                 chartSpace("barChart",
                            "<c:grouping val=\"percentStacked\"/>" + ser(0, "S!$A$1") + ser(1, "S!$B$1"),
                            "<c:majorUnit val=\"0.25\"/>"));
        chart.layoutInto(QRect(0, 0, 399, 299));
        const auto* axis = dynamic_cast<const CValueAxis*>(chart.plotArea.axes[1].get());
        QVERIFY(axis->isPercentScale());
        QCOMPARE(axis->fixedMajorUnit, 25.0);
        QCOMPARE(QStringLiteral("%1 %2 %3").arg(axis->minimum).arg(axis->maximum).arg(axis->majorUnit),
                 QStringLiteral("0 100 25"));
        // Factors 25: the second series' bar spans 25 to 100.
        QVERIFY(spans(chart, 1, QStringLiteral("25..100")));
        chart.layoutInto(QRect(0, 0, 399, 299)); // scaled to percent once only
        QCOMPARE(axis->fixedMajorUnit, 25.0);
        QVERIFY(saved(chart).contains("<c:majorUnit val=\"0.25\"/>"));
        // The copy is made after the unit was converted. It has to carry along that fact, or its
        // own layout would multiply 25 by 100 again.
        std::unique_ptr<CChart> copy(chart.clone(sheet));
        copy->layoutInto(QRect(0, 0, 399, 299));
        QCOMPARE(dynamic_cast<const CValueAxis*>(copy->plotArea.axes[1].get())->fixedMajorUnit, 25.0);
    }

    void axesOnOneSide()
    {
        CWorkbook book;
        CSheet* sheet = book.insertSheet("S", -1);
        CChart chart(sheet);
        QByteArray xml = chartSpace("barChart", "<c:barDir val=\"bar\"/>" + ser(0, "S!$A$1"));
        // Puts both axes on the left, so one has to move. The bar direction decides: horizontal
        // bars keep the categories on the left and send the values to the bottom, while columns do
        // the reverse.
        loadInto(chart, xml.replace("<c:axPos val=\"b\"/>", "<c:axPos val=\"l\"/>"));
        QCOMPARE(int(chart.plotArea.axes[0]->position), int(CChartAxis::Left));
        QCOMPARE(int(chart.plotArea.axes[1]->position), int(CChartAxis::Bottom));
        // replace works on xml in place, so the earlier change is still there and both axes again
        // start on the left.
        loadInto(chart, xml.replace("<c:barDir val=\"bar\"/>", "<c:barDir val=\"col\"/>"));
        QCOMPARE(int(chart.plotArea.axes[0]->position), int(CChartAxis::Bottom));
        QCOMPARE(int(chart.plotArea.axes[1]->position), int(CChartAxis::Left));
    }

    void clusteredGeometry()
    {
        CWorkbook book;
        CSheet* sheet = book.insertSheet("S", -1);
        putAll(sheet, "A1=1|B1=2");
        CChart chart(sheet);
        loadInto(chart, chartSpace("barChart", "<c:gapWidth val=\"150%\"/><c:overlap val=\"-250\"/>" +
                                                   ser(0, "S!$A$1") + ser(1, "S!$B$1")));
        auto* bar = dynamic_cast<CBarChart*>(chart.plotArea.chartTypes[0].get());
        // Percentages are stored in thousandths, with or without a percent sign in the file. The
        // overlap of -250 is held at -100 percent.
        QCOMPARE(bar->gapWidth, 150000);
        QCOMPARE(bar->overlap, -100000); // clamped
        // Without overlap the geometry can be checked by hand, since the step from bar to bar
        // equals the bar width.
        bar->overlap = 0;
        chart.layoutInto(QRect(0, 0, 399, 299));
        double width = 0, start = 0, step = 0;
        QVERIFY(bar->barGeometry(width, start, step));
        // One category has two bars and a gap of 1.5 bar widths, 3.5 widths in total. Half the
        // gap, 0.75 widths, comes before the first bar, so the second starts at 1.75 widths, the
        // middle of the category.
        QCOMPARE(width, 1 / 3.5);
        QCOMPARE(start, 0.75 * width);
        QCOMPARE(step, width);
        const CChartAxis* C = chart.plotArea.axes[0].get();
        const auto* second = dynamic_cast<const CBarShape*>(chart.shapes[1].get());
        QCOMPARE(second->rect.left(), C->valueToPixelInt(1.75 * width));
    }

    void areas()
    {
        CWorkbook book;
        CSheet* sheet = book.insertSheet("S", -1);
        // A3 is left empty on purpose. Column A is the series with a gap, and B1 is the one
        // negative value.
        putAll(sheet, "A1=3|A2=1|A4=2|B1=-2|B2=1|B3=1|B4=1|C1=4|C2=1|C3=1|C4=1");
        CChart chart(sheet);
        const QByteArray three = ser(0, "S!$A$1:$A$4") + ser(1, "S!$B$1:$B$4") + ser(2, "S!$C$1:$C$4");
        // An empty cell splits a standard area; with "zero" it plots as 0.
        loadInto(chart, chartSpace("areaChart", ser(0, "S!$A$1:$A$4")));
        chart.layoutInto(QRect(0, 0, 399, 299));
        // The empty A3 separates A1:A2 from A4, which gives two shapes. The first has two data
        // points and two more that close it on the axis, four in all.
        QCOMPARE(seriesShapeCount(chart), 2);
        QCOMPARE(dynamic_cast<CPolygonShape*>(chart.shapes[0].get())->pointCount(), 4);
        chart.dispBlanksAs = 0;
        chart.layoutInto(QRect(0, 0, 399, 299));
        QCOMPARE(seriesShapeCount(chart), 1);
        // With the gap plotted as 0 there is one shape: four data points and two closing points.
        QCOMPARE(dynamic_cast<CPolygonShape*>(chart.shapes[0].get())->pointCount(), 6);

        // Stacked: running sums 3, 1, 5 in the first category; range from 0.
        loadInto(chart, chartSpace("areaChart", "<c:grouping val=\"stacked\"/>" + three));
        chart.layoutInto(QRect(0, 0, 399, 299));
        auto* area = dynamic_cast<CGroupingChart*>(chart.plotArea.chartTypes[0].get());
        // An inverted start range lets the first value found replace both ends.
        double min = 1e300, max = -1e300;
        area->stackedValueRange(1, false, min, max);
        QCOMPARE(min, 0.0);
        QCOMPARE(max, 5.0);
        // Unlike bars, areas stack in one running sum, so the negative value pulls the second band
        // down: 3, then 3 - 2 = 1, then 1 + 4 = 5.
        QCOMPARE(seriesShapeCount(chart), 3);
        const CChartAxis* V = chart.plotArea.axes[1].get();
        const auto* top = dynamic_cast<CPolygonShape*>(chart.shapes[2].get());
        QCOMPARE(qRound(V->pixelToValue(top->pointAt(0).y())), 5);
        QCOMPARE(top->pointCount(), 8); // its own edge and the band below walked back
        const auto* bottom = dynamic_cast<CPolygonShape*>(chart.shapes[0].get());
        QCOMPARE(bottom->pointCount(), 6); // closed down to the axis

        // Percent: the factors of a category with values 1, 1, 1 are 100 / 3.
        area->grouping = CGroupingChart::PercentStacked;
        // The grouping is changed directly on the model, so the series are refreshed before the
        // factors are read.
        chart.plotArea.refreshSeries();
        const std::vector<double> factors = area->percentFactors();
        QCOMPARE(factors[1], 100.0 / 3);
    }

    void followsWorkbook()
    {
        CWorkbook book;
        CSheet* sheet = book.insertSheet("Data", -1);
        CChart* chart = new CChart(sheet);
        sheet->charts().push_back(chart);
        loadInto(*chart, chartSpace("barChart", ser(0, "Data!$B$2:$B$4", "Data!$A$2:$A$4")));
        const CChartSeries* s = chart->plotArea.chartTypes[0]->series[0].get();
        // Renaming a sheet must rewrite the references that name it. The name is changed back
        // afterwards so that the shift below works on the real sheet name.
        chart->renameSheet(QStringLiteral("Data"), QStringLiteral("Sales"));
        QCOMPARE(s->valueRef.formulaText(nullptr), QStringLiteral("Sales!$B$2:$B$4"));
        chart->renameSheet(QStringLiteral("Sales"), QStringLiteral("Data"));
        // The range spans the full width of one row above the data. Shifting by 2 moves rows 2 to
        // 4 down to rows 4 to 6.
        CellRange rows{makeCellAddress(1, 1), makeCellAddress(kMaxColumn, 1)};
        chart->shiftReferences(sheet, rows, 2);
        QCOMPARE(s->valueRef.formulaText(nullptr), QStringLiteral("Data!$B$4:$B$6"));
        std::unique_ptr<CChart> copy(chart->clone(sheet));
        QVERIFY(copy->isComplete());
        // A cloned chart type must point at the axes of the copy. Pointers into the original would
        // dangle once that chart is gone.
        QCOMPARE(copy->plotArea.chartTypes[0]->axes[0], copy->plotArea.axes[0].get());
        QCOMPARE(copy->plotArea.chartTypes[0]->series[0]->categoryRef.formulaText(nullptr),
                 QStringLiteral("Data!$A$4:$A$6"));
        QCOMPARE(int(copy->state), int(CChart::StateDirty));
    }
};

// Provides main() with an application object and runs the slots. The generated moc source is
// included after it because a class with Q_OBJECT is defined in this .cpp and not in a header.
QTEST_MAIN(TestChartModel)
#include "tst_chart_model.moc"
