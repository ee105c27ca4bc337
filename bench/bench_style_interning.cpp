/*
 * Times the filling of a style cache with 100,000 different cell styles, first by interning them
 * directly and then by applying them to the cells of a worksheet. Both benchmarks draw their
 * styles from the same helper, so the gap between them shows what the cell path adds.
 */
#include "sheet/style/style_cache.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"

#include <benchmark/benchmark.h>

using namespace KS;

namespace {

constexpr int kStyles = 100000;

// Distinct styles: each fill colour is used once.
CellStyle styleNumber(int i)
{
    CellStyle style;
    // The index sits below an opaque alpha byte: 1 gives 0xFF000001, and indexes stay distinct up
    // to 0xFFFFFF.
    style.fillColor = QColor::fromRgb(QRgb(0xFF000000u | quint32(i)));
    return style;
}

void internDistinctStyles(benchmark::State& state)
{
    for (auto _ : state) {
        CStyleCache cache;
        for (int i = 0; i < kStyles; ++i)
            benchmark::DoNotOptimize(cache.cellStyles.intern(styleNumber(i)));
        benchmark::DoNotOptimize(cache.cellStyles.entryCount());
    }
    state.SetItemsProcessed(state.iterations() * kStyles);
}

// The same styles applied to cells, neighbours' borders included.
void applyDistinctStyles(benchmark::State& state)
{
    for (auto _ : state) {
        CWorkbook book;
        CSheet* sheet = book.insertSheet(QStringLiteral("S"), -1);
        // No cell is visited twice: i = 12345 lands at (46, 124).
        for (int i = 0; i < kStyles; ++i)
            sheet->cell(1 + i % 100, 1 + i / 100).applyStyle(styleNumber(i), false);
        benchmark::DoNotOptimize(book.styleCache().cellStyles.entryCount());
    }
    state.SetItemsProcessed(state.iterations() * kStyles);
}

} // namespace

BENCHMARK(internDistinctStyles)->Unit(benchmark::kMillisecond);
BENCHMARK(applyDistinctStyles)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
