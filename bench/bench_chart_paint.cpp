// A clustered column chart and a stacked area chart of 10 series x 1,000 points,
// laid out and painted into a 1,200 x 800 image; a clean repaint (the cached
// pixmap); 100 tooltips. Qt Charts renders the same data into an image of the
// same size in the same run, for comparison.
#include "offscreen_main.h"
#include "sheet/chart/chart.h"
#include "sheet/chart/chart_part_reader.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QtCharts/QAreaSeries>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace KS;
// Brings in the namespace of the Qt Charts classes, which are used below without a qualifier.
QT_CHARTS_USE_NAMESPACE

namespace {

constexpr int kSeries = 10;
constexpr int kPoints = 1000;
const QSize kImageSize(1200, 800);

// Gives whole numbers from 1 to 101, never zero, so every bar has a height: series 2, point 5 is
// (35 + 26) % 101 + 1 = 62. Both libraries draw from this function.
double dataValue(int series, int point)
{
    return double((point * 7 + series * 13) % 101 + 1);
}

QByteArray chartPart(const char* type, const char* grouping)
{
    QByteArray xml =
        "<c:chartSpace xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\"><c:chart>"
        "<c:plotArea><c:";
    xml += type;
    xml += QByteArray("><c:grouping val=\"") + grouping + "\"/>";
    const QByteArray rows = QByteArray::number(kPoints);
    for (int s = 0; s < kSeries; ++s) {
        // Ten series take columns B to K. A single letter is enough up to Z, so kSeries must not
        // exceed 25.
        const char column = char('B' + s);
        xml += QByteArray("<c:ser><c:idx val=\"") + QByteArray::number(s) + "\"/><c:order val=\"" +
               QByteArray::number(s) + "\"/><c:cat><c:strRef><c:f>Data!$A$1:$A$" + rows +
               "</c:f></c:strRef></c:cat><c:val><c:numRef><c:f>Data!$" + column + "$1:$" + column + "$" +
               rows + "</c:f></c:numRef></c:val></c:ser>";
    }
    xml += QByteArray("<c:axId val=\"1\"/><c:axId val=\"2\"/></c:") + type +
           "><c:catAx><c:axId val=\"1\"/><c:axPos val=\"b\"/><c:crossAx val=\"2\"/></c:catAx><c:valAx>"
           "<c:axId val=\"2\"/><c:axPos val=\"l\"/><c:majorGridlines/><c:crossAx "
           "val=\"1\"/></c:valAx></c:plotArea>"
           "</c:chart></c:chartSpace>";
    return xml;
}

// Members are destroyed in reverse order, so the chart goes before the workbook whose sheet it was
// given. Keep book declared first.
struct OurChart
{
    CWorkbook book;
    CSheet* sheet = nullptr;
    std::unique_ptr<CChart> chart;

    OurChart(const char* type, const char* grouping)
    {
        sheet = book.insertSheet(QStringLiteral("Data"), -1);
        for (int row = 1; row <= kPoints; ++row) {
            sheet->setCellInput(QStringLiteral("P%1").arg(row), 1, row);
            // Series s goes to column s + 2, because column 1 holds the labels; this must agree
            // with the letters in chartPart. Rows count from 1 and points from 0, hence row - 1.
            for (int s = 0; s < kSeries; ++s)
                sheet->setCellInput(QString::number(dataValue(s, row - 1)), s + 2, row);
        }
        chart = std::make_unique<CChart>(sheet);
        QString reason;
        readChartPart(*chart, chartPart(type, grouping), nullptr, reason);
    }
};

void ourLayoutAndPaint(benchmark::State& state, const char* type, const char* grouping)
{
    OurChart our(type, grouping);
    if (!our.chart->isComplete())
        state.SkipWithError("chart not loaded");
    QImage image(kImageSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // Makes the chart lay itself out again in each pass. Without it, later passes would only
        // measure the cached pixmap, as BM_OurCleanRepaint does on purpose.
        our.chart->setDirty();
        QPainter painter(&image);
        our.chart->paint(&painter, QRect(QPoint(0, 0), kImageSize), 1.0);
    }
    state.counters["shapes"] = double(our.chart->shapes.size());
}

void BM_OurClusteredColumns(benchmark::State& state)
{
    ourLayoutAndPaint(state, "barChart", "clustered");
}

void BM_OurStackedAreas(benchmark::State& state)
{
    ourLayoutAndPaint(state, "areaChart", "stacked");
}

void BM_OurCleanRepaint(benchmark::State& state)
{
    OurChart our("barChart", "clustered");
    QImage image(kImageSize, QImage::Format_ARGB32_Premultiplied);
    const QRect rect(QPoint(0, 0), kImageSize);
    {
        // The first paint does the layout and fills the cache off the clock. The block ends this
        // painter before the loop opens another, since an image takes one active painter at a
        // time.
        QPainter painter(&image);
        our.chart->paint(&painter, rect, 1.0);
    }
    // The count is taken after the first paint, so any later rise means that a timed repaint did a
    // layout.
    const int layouts = our.chart->layoutCount();
    for (auto _ : state) {
        QPainter painter(&image);
        our.chart->paint(&painter, rect, 1.0);
    }
    if (our.chart->layoutCount() != layouts)
        state.SkipWithError("a clean repaint laid the chart out again");
}

void BM_OurTooltips(benchmark::State& state)
{
    OurChart our("barChart", "clustered");
    QImage image(kImageSize, QImage::Format_ARGB32_Premultiplied);
    {
        // The plot rectangle read below comes from the layout, so the chart has to be painted once
        // first.
        QPainter painter(&image);
        our.chart->paint(&painter, QRect(QPoint(0, 0), kImageSize), 1.0);
    }
    const QRect plot = our.chart->plotArea.plotRect;
    int answered = 0;
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            // Spreads 100 probes from the left edge (i = 0) to the last pixel column (i = 99);
            // with a plot 1000 pixels wide, i = 50 is 504 pixels in. The height is just above the
            // bottom, where short bars can be hit too.
            const int x = plot.left() + (plot.width() - 1) * i / 99;
            const int y = plot.bottom() - 2;
            answered += our.chart->toolTipText(x, y).isEmpty() ? 0 : 1;
        }
    }
    // Averaged over the passes, so it reads as the number of probes out of 100 that gave a text.
    state.counters["answered"] = double(answered) / double(state.iterations());
}

// Qt Charts builds its series from the same numbers and renders through a scene.
void renderQtChart(QChart* chart, QImage& image)
{
    QGraphicsScene scene;
    scene.addItem(chart);
    chart->setGeometry(QRectF(QPointF(0, 0), QSizeF(kImageSize)));
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    scene.render(&painter, QRectF(QPointF(0, 0), QSizeF(kImageSize)),
                 QRectF(QPointF(0, 0), QSizeF(kImageSize)));
    painter.end();
    // addItem made the scene the chart's owner, but the callers keep the chart on the stack.
    // Taking it out here stops the scene's destructor from deleting it.
    scene.removeItem(chart);
}

void BM_QtChartsClusteredColumns(benchmark::State& state)
{
    QImage image(kImageSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // The chart, its sets and its axes are built anew in each pass, so their construction is
        // part of the measured time.
        QChart chart;
        chart.legend()->hide();
        // The chart is rendered just once, so an animation could be caught before its end.
        chart.setAnimationOptions(QChart::NoAnimation);
        auto* series = new QBarSeries;
        for (int s = 0; s < kSeries; ++s) {
            auto* set = new QBarSet(QString::number(s));
            QList<qreal> values;
            values.reserve(kPoints);
            for (int p = 0; p < kPoints; ++p)
                values << dataValue(s, p);
            set->append(values);
            series->append(set);
        }
        chart.addSeries(series);
        // Default axes are derived from the series already in the chart, so this has to come after
        // addSeries.
        chart.createDefaultAxes();
        renderQtChart(&chart, image);
    }
}

void BM_QtChartsStackedAreas(benchmark::State& state)
{
    QImage image(kImageSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QChart chart;
        chart.legend()->hide();
        chart.setAnimationOptions(QChart::NoAnimation);
        // Running totals for each point, as the stacking is done here by hand: at point 0, series
        // 0 ends at 1 and series 1 adds 14, which puts its line at 15.
        std::vector<double> base(kPoints, 0.0);
        QLineSeries* lower = nullptr;
        for (int s = 0; s < kSeries; ++s) {
            auto* upper = new QLineSeries(&chart);
            QVector<QPointF> points;
            points.reserve(kPoints);
            for (int p = 0; p < kPoints; ++p) {
                base[size_t(p)] += dataValue(s, p);
                points << QPointF(p, base[size_t(p)]);
            }
            // Sets all points in one call, which avoids a change signal for each point.
            upper->replace(points);
            // Each upper line is also the lower edge of the next area. The first area has no lower
            // line and reaches down to the bottom of the plot. The lines have the chart as parent,
            // so they are freed with it.
            chart.addSeries(new QAreaSeries(upper, lower));
            lower = upper;
        }
        chart.createDefaultAxes();
        renderQtChart(&chart, image);
    }
}

} // namespace

// Each chart is registered next to its Qt Charts counterpart, so the two times stand together in
// the output.
BENCHMARK(BM_OurClusteredColumns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtChartsClusteredColumns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OurStackedAreas)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtChartsStackedAreas)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OurCleanRepaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OurTooltips)->Unit(benchmark::kMicrosecond);

KS_OFFSCREEN_BENCHMARK_MAIN()
