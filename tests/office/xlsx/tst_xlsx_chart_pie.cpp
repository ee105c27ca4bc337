// Pie, pie-of-pie and bar-of-pie charts from a real XLSX file made by openpyxl, and
// LibreOffice's copy of it: read, painted offscreen and probed at their slices, bar
// segments and series lines, written back and read again by our reader and by openpyxl.

#include "core/localization/localization.h"
#include "core/number/units.h"
#include "office/xlsx/xlsx_reader.h"
#include "sheet/chart/chart.h"
#include "sheet/chart/chart_of_pie.h"
#include "sheet/chart/chart_pie.h"
#include "sheet/chart/chart_series.h"
#include "sheet/chart/chart_text_shape.h"
#include "sheet/style/drawing_color.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"
#include "xlsx_test_package.h"

#include "support/python_peer.h"
#include <QDir>
#include <QPainter>
#include <QTemporaryDir>

#include <QtTest>
#include <cmath>

using namespace KS;

namespace {

// The directory macro is joined to the rest as adjacent string literals, so it has to expand to a
// quoted string.
const QString kFixture = QStringLiteral(KS_FIXTURES_DIR "/chart/openpyxl_pie.xlsx");
const QString kLibreOffice = QStringLiteral(KS_FIXTURES_DIR "/chart/libreoffice_pie.xlsx");

// Positions in the list of charts of the first sheet. In the LibreOffice copy the order is the
// same, but the second and third entries are plain pies there.
enum ChartNumber
{
    Pie = 0,
    PieOfPie = 1,
    BarOfPie = 2,
};

// Paints onto a black image at scale 1.0, so coordinates in chart->shapes are also pixel positions
// in the result. The tests call this before they look at the shapes. The painter is ended
// explicitly because an image must not be handed on while a painter is still active on it.
QImage paintChart(CChart* chart, int w = 480, int h = 300)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    chart->paint(&painter, QRect(0, 0, w, h), 1.0);
    painter.end();
    return image;
}

// Collects the shapes of one class in the order the chart holds them, which the tests use to match
// shapes to data points. The pointers still belong to the chart and are good only as long as it
// keeps those shapes. Classes derived from Shape match as well.
template <typename Shape> std::vector<const Shape*> shapesOf(const CChart* chart)
{
    std::vector<const Shape*> found;
    for (const auto& shape : chart->shapes)
        if (const auto* s = dynamic_cast<const Shape*>(shape.get()))
            found.push_back(s);
    return found;
}

// Returns the first shape of the class for a data point, counted from zero, or null when there is
// none, as for the empty cell of the pie chart.
template <typename Shape> const Shape* shapeFor(const CChart* chart, int point)
{
    for (const Shape* s : shapesOf<Shape>(chart))
        if (s->pointIndex == point)
            return s;
    return nullptr;
}

// Gives "-" for a missing fill as well as for one that is not solid, since the cast yields null
// for both. The name has the form #rrggbb, so a difference in transparency alone does not show in
// the facts.
QString colourName(const ShapeFillPtr& fill)
{
    const auto* solid = dynamic_cast<const CSolidFill*>(fill.get());
    if (!solid)
        return QStringLiteral("-");
    CDrawingColor colour = solid->color;
    return colour.toQColor().name();
}

// One line per chart: kind, settings, and the series' points with their own explosion and fill.
QStringList chartFacts(CWorkbook& book)
{
    QStringList facts;
    for (CChart* chart : book.sheet(0)->charts()) {
        // Only the first chart type of the plot area is described, and at() throws if there is
        // none.
        const CChartGraphic& type = *chart->plotArea.chartTypes.at(0);
        QString line = type.elementName();
        if (const auto* pie = dynamic_cast<const CPieChart*>(&type))
            line += QStringLiteral(" first%1").arg(pie->firstSliceAngle);
        if (const auto* ofPie = dynamic_cast<const COfPieChart*>(&type)) {
            // The points are sorted so that the text does not depend on the order in which the
            // chart keeps them.
            std::vector<int> points(ofPie->secondPiePoints.begin(), ofPie->secondPiePoints.end());
            std::sort(points.begin(), points.end());
            QStringList custom;
            for (int p : points)
                custom << QString::number(p);
            line += QStringLiteral(" %1 split%2 pos%3 size%4 gap%5 cust%6 lines%7")
                        .arg(ofPie->barOfPie ? "bar" : "pie")
                        .arg(ofPie->splitType)
                        .arg(ofPie->splitPosition)
                        .arg(ofPie->secondPieSize)
                        .arg(ofPie->gapWidth)
                        .arg(custom.isEmpty() ? QStringLiteral("-") : custom.join(QLatin1Char(',')))
                        .arg(colourName(ofPie->serLines.lineFill));
        }
        // Points are listed as index:explosion:fill, and only those with an entry of their own
        // appear. An explosion of -1 means that the point has none set, whereas the x value in
        // front is the one for the whole series.
        for (const auto& s : type.series) {
            QStringList points;
            for (const auto& p : s->points)
                points << QStringLiteral("%1:%2:%3")
                              .arg(p.second->idx)
                              .arg(p.second->explosion)
                              .arg(colourName(s->pointStyle(p.second->idx, false).fill));
            line += QStringLiteral(" x%1 [%2]").arg(s->explosion).arg(points.join(QLatin1Char(' ')));
        }
        facts << line;
    }
    return facts;
}

// Gives the pixel on the middle line of a slice, at the given share of the radius from its centre.
// Angles grow counter-clockwise while y grows downwards, hence the minus on the sine. For a slice
// that starts at -144 degrees and sweeps 144, the middle is at -72; with a radius of 100 and the
// share 0.5 the offset is about 15 to the right and 48 down. An exploded slice works too, because
// its own circleRect is already shifted.
QPoint insideSlice(const CPieShape* s, double share = 0.5)
{
    const double m = s->startAngle + s->sweepAngle / 2, r = s->circleRect.width() / 2 * share;
    return (s->circleRect.center() + QPointF(r * std::cos(m), -r * std::sin(m))).toPoint();
}

} // namespace

// Each test loads a workbook of its own, so none depends on what another painted or saved.
// Settings are compared as the text lines of chartFacts, and geometry through the shapes left
// after painting.
class TestXlsxChartPie : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests. The tooltips are compared as English text and the positions in
    // pixels, so the language and the resolution are fixed here and do not come from the machine.
    void initTestCase()
    {
        QVERIFY(CLocalization::instance().setLanguageExact(QStringLiteral("en")));
        setLogicalDpiOverride(128);
    }
    void cleanupTestCase() { setLogicalDpiOverride(0); }

    // The numbers are in the units of the model: a gap of 150000 is 150 percent, while the second
    // pie's size of 60 is a plain percentage. split3 with pos2 sends the last two points to the
    // second pie, and split1 takes the listed points, here 0 and 4. The peer check below sees the
    // same settings as "pos" and "cust".
    void loadsKindsAndSettings()
    {
        CWorkbook book;
        CXLSXReader reader(&book);
        QCOMPARE(reader.read(kFixture, CXLSXReader::ReadWorkbook), 0);
        QCOMPARE(int(book.sheet(0)->charts().size()), 3);
        // clang-format off
        const QStringList expected = {
            "pieChart first90 x0 [1:20:#ff0000]",
            "ofPieChart pie split3 pos2 size60 gap150000 cust- lines#ff0000 x0 []",
            "ofPieChart bar split1 pos0 size75 gap100000 cust0,4 lines#000000 x0 [4:-1:#00b050]",
        };
        // clang-format on
        QCOMPARE(chartFacts(book), expected);
        for (CChart* chart : book.sheet(0)->charts())
            QVERIFY(chart->isComplete());
    }

    // Shares are taken from absolute values: 40 + 30 + 20 + 10 + 0 = 100, so -20 gets a slice as
    // large as 20 would and keeps its sign in the percentage, the label and the tooltip.
    void pieSlicesLabelsAndTooltips()
    {
        CWorkbook book;
        CXLSXReader reader(&book);
        QCOMPARE(reader.read(kFixture, CXLSXReader::ReadWorkbook), 0);
        CChart* chart = book.sheet(0)->charts()[Pie];
        const QImage image = paintChart(chart);
        // 40, 30, -20, 10, 0 and an empty cell (a gap): four slices and a radius line.
        const auto slices = shapesOf<CPieShape>(chart);
        QCOMPARE(int(slices.size()), 4);
        // The zero value has no area and is drawn as an edge; the empty cell at index 5 gets
        // neither shape.
        QCOMPARE(int(shapesOf<CSliceEdgeShape>(chart).size()), 1);
        QVERIFY(!shapeFor<CPieShape>(chart, 5));
        // The first slice starts at three o'clock (90 degrees on) and runs 144 degrees clockwise.
        const CPieShape* first = slices[0];
        // The angle grows counter-clockwise, so a slice that runs clockwise from zero is stored
        // from its far end: the start is -0.8 pi, the sweep is 0.8 pi, and their sum is zero.
        QVERIFY(std::fabs(first->startAngle + first->sweepAngle) < 1e-12);
        QVERIFY(std::fabs(first->sweepAngle - 0.4 * 2 * M_PI) < 1e-12);
        QCOMPARE(slices[2]->percent, -20.0);
        // Point 1 is red and exploded by a fifth of the radius.
        const CPieShape* red = slices[1];
        const QPointF centre = first->circleRect.center();
        QVERIFY(std::fabs(QLineF(red->circleRect.center(), centre).length() -
                          0.2 * first->circleRect.width() / 2) < 1e-9);
        QCOMPARE(image.pixelColor(insideSlice(red)), QColor(0xFF, 0, 0));
        const CChartSeries& series = *chart->plotArea.chartTypes[0]->series[0];
        // This point has no fill of its own, so it must show the colour the series picks for index
        // 2.
        QCOMPARE(image.pixelColor(insideSlice(slices[2])), series.automaticColor(2));
        const QPoint at = insideSlice(slices[2]);
        QCOMPARE(chart->toolTipText(at.x(), at.y()),
                 QStringLiteral("Series \"Share\" Point \"C\"\nValue: -20 (-20 %)"));
        // Percent labels, one per slice and one for the radius line.
        QStringList texts;
        for (const CTextShape* label : shapesOf<CTextShape>(chart))
            texts << label->text;
        QCOMPARE(texts, QStringList({"40%", "30%", "-20%", "10%", "0%"}));
    }

    // Six points give seven slices: four in the first pie, two in the second, and one that stands
    // for those two. That extra slice comes first in the list and has index 6, one past the last
    // real point.
    void pieOfPie()
    {
        CWorkbook book;
        CXLSXReader reader(&book);
        QCOMPARE(reader.read(kFixture, CXLSXReader::ReadWorkbook), 0);
        CChart* chart = book.sheet(0)->charts()[PieOfPie];
        const QImage image = paintChart(chart);
        // 30, 25, 20, 12 stay; the last two (8 and 5) go to the second pie.
        const auto slices = shapesOf<CPieShape>(chart);
        QCOMPARE(int(slices.size()), 7);
        const CPieShape* other = slices[0];
        QCOMPARE(other->pointIndex, 6);
        // The sum of the two moved points, 8 + 5. All values add up to 100, so it is also the
        // percentage.
        QCOMPARE(other->aggregateValue, 13.0);
        QVERIFY(std::fabs(other->percent - 13) < 1e-9);
        const CPieShape* second = shapeFor<CPieShape>(chart, 4);
        // The size setting of 60 makes the second circle 0.6 times as wide as the first.
        QVERIFY(std::fabs(second->circleRect.width() - 0.6 * other->circleRect.width()) < 1e-9);
        QVERIFY(second->circleRect.left() > other->circleRect.right());
        const QPoint inOther = insideSlice(other);
        // The extra slice has no category name, so the tooltip gives its number counted from one:
        // index 6 is Point 7.
        QCOMPARE(chart->toolTipText(inOther.x(), inOther.y()),
                 QStringLiteral("Series \"Sales\" Point 7\nValue: 13 (13 %)"));
        const QPoint inSecond = insideSlice(second);
        QCOMPARE(chart->toolTipText(inSecond.x(), inSecond.y()),
                 QStringLiteral("Series \"Sales\" Point \"E\"\nValue: 8 (8 %)"));
        // Two red series lines, 1.5 points wide, from the "other" slice to the second pie.
        const auto lines = shapesOf<CTangentLineShape>(chart);
        QCOMPARE(int(lines.size()), 2);
        for (const CTangentLineShape* line : lines) {
            // Probed halfway along the line, away from the two ends, where slices could cover it.
            const QColor c = image.pixelColor(((line->from + line->to) / 2).toPoint());
            // Antialiased over the white chart space: red well above the other channels.
            QVERIFY2(c.red() > 200 && c.red() - c.green() > 120 && c.green() == c.blue(),
                     qPrintable(c.name()));
        }
    }

    void barOfPie()
    {
        CWorkbook book;
        CXLSXReader reader(&book);
        QCOMPARE(reader.read(kFixture, CXLSXReader::ReadWorkbook), 0);
        CChart* chart = book.sheet(0)->charts()[BarOfPie];
        const QImage image = paintChart(chart);
        // Custom points 0 and 4 (30 and 8) make the bar: 30 of 38 and 8 of 38 of its height.
        const auto bars = shapesOf<COfPieBarShape>(chart);
        QCOMPARE(int(bars.size()), 2);
        QCOMPARE(bars[0]->pointIndex, 0);
        QCOMPARE(bars[1]->pointIndex, 4);
        const double total = bars[0]->rect.height() + bars[1]->rect.height();
        // Heights are whole pixels, so the ratio 8 / 38, about 0.21, can only be met within a
        // tolerance.
        QVERIFY(std::fabs(bars[1]->rect.height() / total - 8.0 / 38) < 0.02);
        QCOMPARE(image.pixelColor(bars[1]->rect.center()), QColor(0, 0xB0, 0x50));
        const QPoint inBar = bars[0]->rect.center();
        QCOMPARE(chart->toolTipText(inBar.x(), inBar.y()),
                 QStringLiteral("Series \"Sales\" Point \"A\"\nValue: 30 (30 %)"));
        const auto slices = shapesOf<CPieShape>(chart);
        // The four points that stay, 25, 20, 12 and 5, plus the extra slice for 30 + 8 = 38, which
        // again comes first.
        QCOMPARE(int(slices.size()), 5);
        QVERIFY(std::fabs(slices[0]->percent - 38) < 1e-9);
        const auto lines = shapesOf<CTangentLineShape>(chart);
        QCOMPARE(int(lines.size()), 2);
        // The two lines enclose the whole stack: the first ends at the top of the first bar, the
        // second at the bottom of the last. The bottom of a QRect lies one pixel inside its real
        // edge, which the limit of 1.5 allows for.
        QVERIFY(QLineF(lines[0]->to, bars[0]->rect.topLeft()).length() < 1.5);
        QVERIFY(QLineF(lines[1]->to, bars[1]->rect.bottomLeft()).length() < 1.5);
    }

    void savedChartsReadBack()
    {
        CWorkbook book;
        CXLSXReader reader(&book);
        QCOMPARE(reader.read(kFixture, CXLSXReader::ReadWorkbook), 0);
        const QStringList before = chartFacts(book);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("pie.xlsx"));
        CWorkbook again;
        // The pair holds the result codes of saving and of reading, and zero means success for
        // both.
        QCOMPARE(KSTest::saveAndReadBack(book, path, again), qMakePair(0, 0));
        QCOMPARE(chartFacts(again), before);

        // Our reader could misread what our writer got wrong and still agree with itself, so a
        // second library reads the same file. Its lines use other units: a gap of 150.0 for our
        // 150000, None where we have -1, and upper-case colours.
        const KSTest::PythonRun python =
            KSTest::runPython({QStringLiteral(KS_SOURCE_DIR "/chart_pie_peer_check.py"), path});
        KS_VERIFY_PYTHON(python);
        // openpyxl keeps no series lines it reads.
        // clang-format off
        const QStringList expected = {
            "pieChart first=90.0 Data!$B$2:$B$7 xNone [1:20:FF0000]",
            "ofPieChart type=pie split=pos pos=2.0 size=60.0 gap=150.0 cust=- lines=none Data!$C$2:$C$7 xNone []",
            "ofPieChart type=bar split=cust pos=None size=75.0 gap=None cust=0,4 lines=none Data!$C$2:$C$7 xNone [4:None:00B050]",
        };
        // clang-format on
        QCOMPARE(python.out.trimmed().split(QLatin1Char('\n')), expected);
    }

    // LibreOffice turns both projected pies into plain pies and writes every point's fill.
    void libreOfficeCopy()
    {
        CWorkbook book;
        CXLSXReader reader(&book);
        QCOMPARE(reader.read(kLibreOffice, CXLSXReader::ReadWorkbook), 0);
        QCOMPARE(int(book.sheet(0)->charts().size()), 3);
        const QStringList before = chartFacts(book);
        // Every point has a fill here, even the empty one at index 5, but only point 1 has an
        // explosion.
        QCOMPARE(before.at(0), QStringLiteral("pieChart first90 x0 [0:-1:#4f81bd 1:20:#ff0000 2:-1:#9bbb59 "
                                              "3:-1:#8064a2 4:-1:#4bacc6 5:-1:#f79646]"));
        CChart* pie = book.sheet(0)->charts()[Pie];
        const QImage image = paintChart(pie);
        const CPieShape* red = shapeFor<CPieShape>(pie, 1);
        QVERIFY(red);
        QCOMPARE(image.pixelColor(insideSlice(red)), QColor(0xFF, 0, 0));
        const CPieShape* green = shapeFor<CPieShape>(pie, 2);
        QCOMPARE(image.pixelColor(insideSlice(green)), QColor(0x9b, 0xbb, 0x59));
        for (CChart* chart : book.sheet(0)->charts()) {
            paintChart(chart);
            int painted = 0;
            // Counts shapes that belong to a series and were really painted, so titles or other
            // shapes without a series do not help to reach the minimum.
            for (const auto& shape : chart->shapes)
                painted += shape->series() && shape->painted ? 1 : 0;
            QVERIFY(painted >= 4);
        }

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("pie.xlsx"));
        CWorkbook again;
        QCOMPARE(KSTest::saveAndReadBack(book, path, again), qMakePair(0, 0));
        // Comparing with the facts taken before the save covers all three charts, while the peer
        // check below looks closely at the first.
        QCOMPARE(chartFacts(again), before);
        const KSTest::PythonRun python =
            KSTest::runPython({QStringLiteral(KS_SOURCE_DIR "/chart_pie_peer_check.py"), path});
        KS_VERIFY_PYTHON(python);
        const QStringList got = python.out.trimmed().split(QLatin1Char('\n'));
        QCOMPARE(got.size(), 3);
        QCOMPARE(got.at(0),
                 QStringLiteral("pieChart first=90.0 Data!$B$2:$B$7 xNone [0:None:4F81BD 1:20:FF0000 "
                                "2:None:9BBB59 3:None:8064A2 4:None:4BACC6 5:None:F79646]"));
    }

    // For review: the charts as painted, under <build>/screenshots.
    void screenshots()
    {
        // The number runs on across both workbooks, so with three charts in each, the second
        // file's pictures are 4 to 6 and do not overwrite the first's.
        int number = 0;
        QDir dir(qEnvironmentVariable("KS_TEST_BUILD_DIR", QDir::tempPath()) +
                 QStringLiteral("/screenshots"));
        // QImage::save does not create folders, so the directory has to exist before the first
        // picture is written.
        dir.mkpath(QStringLiteral("."));
        for (const QString& file : {kFixture, kLibreOffice}) {
            CWorkbook book;
            CXLSXReader reader(&book);
            QCOMPARE(reader.read(file, CXLSXReader::ReadWorkbook), 0);
            for (CChart* chart : book.sheet(0)->charts())
                QVERIFY(paintChart(chart).save(
                    dir.absoluteFilePath(QStringLiteral("chart_pie_%1.png").arg(++number))));
        }
    }
};

QTEST_MAIN(TestXlsxChartPie)
#include "tst_xlsx_chart_pie.moc"
