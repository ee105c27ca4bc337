// Layout of a column chart and of a stacked area chart with many points: series
// refresh from the cells, axis ranges, labels and every bar or polygon vertex.
#include "sheet/chart/chart.h"
#include "sheet/chart/chart_part_reader.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <memory>

using namespace KS;

namespace {

// Writes a chart part with three series that share the labels of column A and take their values
// from columns B to D. The type is used for the opening and the closing tag, so it must be a bare
// element name such as barChart.
QByteArray chartPart(const char* type, const char* grouping, int rows)
{
    QByteArray xml =
        "<c:chartSpace xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\"><c:chart>"
        "<c:plotArea><c:";
    xml += type;
    xml += QByteArray("><c:grouping val=\"") + grouping + "\"/>";
    for (int s = 0; s < 3; ++s) {
        // Series 2 gives column D, so with 1000 rows its values come from Data!$D$1:$D$1000.
        const char column = char('B' + s);
        xml += QByteArray("<c:ser><c:idx val=\"") + QByteArray::number(s) +
               "\"/><c:cat><c:strRef><c:f>Data!$A$1:$A$" + QByteArray::number(rows) +
               "</c:f></c:strRef></c:cat><c:val><c:numRef><c:f>Data!$" + column + "$1:$" + column + "$" +
               QByteArray::number(rows) + "</c:f></c:numRef></c:val></c:ser>";
    }
    // The two axes refer to each other by crossAx, and the ids must match those listed in the
    // chart element.
    xml += QByteArray("<c:axId val=\"1\"/><c:axId val=\"2\"/></c:") + type +
           "><c:catAx><c:axId val=\"1\"/><c:axPos val=\"b\"/><c:crossAx val=\"2\"/></c:catAx><c:valAx>"
           "<c:axId val=\"2\"/><c:axPos val=\"l\"/><c:crossAx val=\"1\"/></c:valAx></c:plotArea></c:chart>"
           "</c:chartSpace>";
    return xml;
}

void layout(benchmark::State& state, const char* type, const char* grouping)
{
    const int rows = int(state.range(0));
    CWorkbook book;
    CSheet* sheet = book.insertSheet(QStringLiteral("Data"), -1);
    // Values stay between 0 and 100: row 1, column 2 holds (7 + 26) % 101 = 33.
    for (int row = 1; row <= rows; ++row) {
        sheet->setCellInput(QStringLiteral("P%1").arg(row), 1, row);
        for (int column = 2; column <= 4; ++column)
            sheet->setCellInput(QString::number((row * 7 + column * 13) % 101), column, row);
    }
    CChart chart(sheet);
    QString reason;
    if (!readChartPart(chart, chartPart(type, grouping, rows), nullptr, reason) || !chart.isComplete())
        state.SkipWithError("chart not loaded");
    for (auto _ : state) {
        chart.layoutInto(QRect(0, 0, 1199, 799));
        benchmark::DoNotOptimize(chart.shapes.size());
    }
    // An item is one data point, three to a row, so speeds for different row counts can be
    // compared.
    state.SetItemsProcessed(state.iterations() * rows * 3);
}

void BM_ClusteredColumns(benchmark::State& state)
{
    layout(state, "barChart", "clustered");
}

void BM_StackedAreas(benchmark::State& state)
{
    layout(state, "areaChart", "stacked");
}

} // namespace

BENCHMARK(BM_ClusteredColumns)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StackedAreas)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Set before the application is constructed, since the platform is chosen there; no display is
    // then needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
