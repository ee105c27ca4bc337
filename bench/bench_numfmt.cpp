#include "sheet/numfmt/number_format.h"
#include "sheet/numfmt/number_format_table.h"

#include <benchmark/benchmark.h>

using namespace KS;

namespace {

// 10^6 values through one code per run.
void renderCode(benchmark::State& state, const char* code, double start, double step)
{
    CNumberFormatTable table(nullptr, QStringLiteral("en-US"));
    CNumberFormat* format = table.formatForCode(QString::fromLatin1(code));
    if (!format) {
        state.SkipWithError("code does not parse");
        return;
    }
    QString text;
    QColor color;
    for (auto _ : state) {
        double x = start;
        for (int i = 0; i < 1000000; ++i) {
            format->format(x, text, color);
            benchmark::DoNotOptimize(text.data());
            x += step;
        }
    }
    state.SetItemsProcessed(state.iterations() * 1000000);
}

void BM_Grouped(benchmark::State& state)
{
    renderCode(state, "#,##0.00", -5e5, 1.37);
}
void BM_Percent(benchmark::State& state)
{
    renderCode(state, "0.00%", 0, 0.000013);
}
void BM_Date(benchmark::State& state)
{
    renderCode(state, "dd/mm/yyyy", 1, 0.05);
}
void BM_Time(benchmark::State& state)
{
    renderCode(state, "hh:mm:ss", 0, 0.0000123);
}

} // namespace

BENCHMARK(BM_Grouped)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Percent)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Date)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Time)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
