// A line chart of 100,000 points laid out and painted into a 1,200 x 800 image,
// then 100 tooltips along the line. Qt Charts renders the same points through a
// QLineSeries into an image of the same size in the same run, for comparison.
#include "sheet/chart/chart.h"
#include "sheet/chart/chart_part_reader.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"

#include <QApplication>
#include <QFile>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

using namespace KS;
// Qt 5 keeps its chart classes in the QtCharts namespace; this lets QChart and QLineSeries be
// named without it below.
QT_CHARTS_USE_NAMESPACE

namespace {

constexpr int kPoints = 100000;
const QSize kImageSize(1200, 800);

// A slow wave with a little deterministic noise.
double dataValue(int i)
{
    // The wave spans 10 to 90 and the noise adds 0 to 10 in tenths: for i = 1, 7919 % 101 is 41,
    // so 4.1 is added and the value is about 54.12. The product stays below 792 million for every
    // point, so it fits an int; a much larger kPoints could overflow it.
    return 50 + 40 * std::sin(i / 2000.0) + double((i * 7919) % 101) / 10;
}

QByteArray chartPart()
{
    // The formula's last row comes from kPoints, so it must match the rows OurChart fills. The
    // axis ids 1 and 2 tie the line group to its axes.
    return "<c:chartSpace xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\"><c:chart>"
           "<c:plotArea><c:lineChart><c:grouping val=\"standard\"/><c:ser><c:idx val=\"0\"/>"
           "<c:order val=\"0\"/><c:val><c:numRef><c:f>Data!$A$1:$A$" +
           QByteArray::number(kPoints) +
           "</c:f></c:numRef></c:val></c:ser><c:marker val=\"0\"/><c:axId val=\"1\"/><c:axId val=\"2\"/>"
           "</c:lineChart><c:catAx><c:axId val=\"1\"/><c:axPos val=\"b\"/><c:tickLblSkip val=\"10000\"/>"
           "<c:tickMarkSkip val=\"10000\"/><c:crossAx val=\"2\"/></c:catAx><c:valAx><c:axId val=\"2\"/>"
           "<c:axPos val=\"l\"/><c:majorGridlines/><c:crossAx val=\"1\"/></c:valAx></c:plotArea>"
           "</c:chart></c:chartSpace>";
}

struct OurChart
{
    // Declared before the chart, so destroyed after it: the chart is constructed with a pointer to
    // this book's sheet.
    CWorkbook book;
    CSheet* sheet = nullptr;
    std::unique_ptr<CChart> chart;

    OurChart()
    {
        sheet = book.insertSheet(QStringLiteral("Data"), -1);
        // Rows count from 1 and data indexes from 0. The values go in as text with six significant
        // digits, while the Qt Charts series gets the full doubles.
        for (int row = 1; row <= kPoints; ++row)
            sheet->setCellInput(QString::number(dataValue(row - 1)), 1, row);
        chart = std::make_unique<CChart>(sheet);
        QString reason;
        readChartPart(*chart, chartPart(), nullptr, reason);
    }
};

OurChart& ourChart()
{
    // Built on the first call, which each benchmark makes before its timed loop, so filling the
    // cells is never timed and happens once.
    static OurChart chart;
    return chart;
}

// 100 tooltips across the plot at the line's height there; the count of answers.
int tooltips(const CChart& chart)
{
    const QRect plot = chart.plotArea.plotRect;
    int answered = 0;
    for (int i = 0; i < 100; ++i) {
        // Multiplying before dividing spreads the probes over the full width: for a width of 1000
        // the offsets run from 0 through 504 at i = 50 to 999 at i = 99.
        const int x = plot.left() + (plot.width() - 1) * i / 99;
        const int y = plot.top() + plot.height() / 2;
        answered += chart.toolTipText(x, y).isEmpty() ? 0 : 1;
    }
    return answered;
}

void BM_OurLineChart(benchmark::State& state)
{
    OurChart& our = ourChart();
    // Once the error is set the timed loop runs no iterations, but the code after it still
    // executes.
    if (!our.chart->isComplete())
        state.SkipWithError("chart not loaded");
    QImage image(kImageSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    for (auto _ : state) {
        // Marked dirty on every pass so that the layout is timed along with the painting.
        our.chart->setDirty();
        QPainter painter(&image);
        our.chart->paint(&painter, QRect(QPoint(0, 0), kImageSize), 1.0);
    }
    state.counters["shapes"] = double(our.chart->shapes.size());
    image.save(QStringLiteral("bench_line_chart_ours.png"));
}

void BM_OurLineChartWithTooltips(benchmark::State& state)
{
    OurChart& our = ourChart();
    QImage image(kImageSize, QImage::Format_ARGB32_Premultiplied);
    int answered = 0;
    for (auto _ : state) {
        our.chart->setDirty();
        QPainter painter(&image);
        our.chart->paint(&painter, QRect(QPoint(0, 0), kImageSize), 1.0);
        painter.end();
        // Overwritten rather than summed, so the counter shows one pass's answers, 0 to 100.
        answered = tooltips(*our.chart);
    }
    state.counters["answered"] = answered;
}

void BM_OurTooltipsAlone(benchmark::State& state)
{
    OurChart& our = ourChart();
    QImage image(kImageSize, QImage::Format_ARGB32_Premultiplied);
    {
        // One untimed paint comes first, because the tooltips read the plot rectangle of a
        // laid-out chart.
        our.chart->setDirty();
        QPainter painter(&image);
        our.chart->paint(&painter, QRect(QPoint(0, 0), kImageSize), 1.0);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(tooltips(*our.chart));
}

// Qt Charts builds its series from the same numbers and renders through a scene.
void BM_QtChartsLineSeries(benchmark::State& state)
{
    QImage image(kImageSize, QImage::Format_ARGB32_Premultiplied);
    QVector<QPointF> points;
    points.reserve(kPoints);
    for (int i = 0; i < kPoints; ++i)
        points << QPointF(i, dataValue(i));
    for (auto _ : state) {
        QChart chart;
        chart.legend()->hide();
        chart.setAnimationOptions(QChart::NoAnimation);
        auto* series = new QLineSeries;
        series->replace(points);
        chart.addSeries(series);
        // The default axes are made from the series already in the chart, so this must follow
        // addSeries.
        chart.createDefaultAxes();
        QGraphicsScene scene;
        scene.addItem(&chart);
        chart.setGeometry(QRectF(QPointF(0, 0), QSizeF(kImageSize)));
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        scene.render(&painter, QRectF(QPointF(0, 0), QSizeF(kImageSize)),
                     QRectF(QPointF(0, 0), QSizeF(kImageSize)));
        painter.end();
        // addItem gave the scene ownership of a chart that lives on the stack. The scene is
        // destroyed first and would delete it, so the chart is taken back here.
        scene.removeItem(&chart);
    }
    image.save(QStringLiteral("bench_line_chart_qtcharts.png"));
}

} // namespace

BENCHMARK(BM_OurLineChart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OurLineChartWithTooltips)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtChartsLineSeries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OurTooltipsAlone)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Must precede QApplication, which picks its platform plugin when constructed; offscreen needs
    // no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QFile load(QStringLiteral("/proc/loadavg"));
    // Records the machine's load beside the results; where the file cannot be opened, the entry is
    // left out.
    if (load.open(QIODevice::ReadOnly))
        benchmark::AddCustomContext("loadavg", load.readAll().trimmed().toStdString());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
