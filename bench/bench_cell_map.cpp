/*
 * Times filling a cell map with a million numbers and reading them all back. Both benchmarks walk
 * row by row from column 1 and row 1, and report their speed in cells.
 */
#include "sheet/store/cell_map.h"

#include <benchmark/benchmark.h>

using namespace KS;

namespace {

constexpr int kColumns = 1000;
constexpr int kRows = 1000; // 10^6 cells

void insertCells(benchmark::State& state)
{
    for (auto _ : state) {
        // The map is built and destroyed in each pass, so both are timed.
        CCellMap<CValue> map;
        CValue v;
        for (int r = 1; r <= kRows; ++r) {
            for (int c = 1; c <= kColumns; ++c) {
                v.setNumber(r + c);
                map.set(c, r, v);
            }
        }
        benchmark::DoNotOptimize(map.count());
    }
    state.SetItemsProcessed(state.iterations() * kRows * kColumns);
}

// The map is filled before the loop, so only the lookups are timed.
void lookUpCells(benchmark::State& state)
{
    CCellMap<CValue> map;
    CValue v;
    for (int r = 1; r <= kRows; ++r) {
        for (int c = 1; c <= kColumns; ++c) {
            v.setNumber(r + c);
            map.set(c, r, v);
        }
    }
    for (auto _ : state) {
        double sum = 0;
        for (int r = 1; r <= kRows; ++r)
            for (int c = 1; c <= kColumns; ++c)
                sum += map.find(c, r).number();
        // Keeps the compiler from dropping the unused sum.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kRows * kColumns);
}

} // namespace

BENCHMARK(insertCells)->Unit(benchmark::kMillisecond);
BENCHMARK(lookUpCells)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
