/*
 * Times the two stages of a pivot table, reading the source cells into cache records and laying
 * out the table from them, first separately and then together through the workbook. All three
 * benchmarks use one workbook that is built on first use, outside the timed loops, and whose cache
 * and table keep their state from one benchmark to the next. The table is described by hand, field
 * by field, so the indexes in its lists must agree with the order of the source columns.
 */
#include "sheet/pivot/pivot_cache_definition.h"
#include "sheet/pivot/pivot_table.h"
#include "sheet/workbook/workbook.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace KS;

namespace {

constexpr int kRecords = 100000;
constexpr int kColumns = 10;
constexpr int kRowItems = 1000;
constexpr int kColumnItems = 50;

// 100,000 records of 10 columns: a row key of 1,000 values, a column key of 50,
// and eight numbers; one table of row key by column key with a sum and an average.
// tools/lo_pivot_compare builds the same source and table in LibreOffice.
struct PivotWorkbook
{
    // Fills the source sheet first, then describes the cache over it, and last the table that uses
    // the cache.
    PivotWorkbook()
    {
        CSheet* data = book.insertSheet(QStringLiteral("Data"), -1);
        CSheet* report = book.insertSheet(QStringLiteral("Report"), -1);
        auto& values = data->store().values;
        values.set(1, 1, CValue(QStringLiteral("RowKey")));
        values.set(2, 1, CValue(QStringLiteral("ColKey")));
        for (int c = 3; c <= kColumns; ++c)
            values.set(c, 1, CValue(QStringLiteral("V%1").arg(c - 2)));
        std::vector<CValue> rowKeys(kRowItems), columnKeys(kColumnItems);
        for (int i = 0; i < kRowItems; ++i)
            rowKeys[size_t(i)] = CValue(QStringLiteral("R%1").arg(i, 4, 10, QLatin1Char('0')));
        for (int i = 0; i < kColumnItems; ++i)
            columnKeys[size_t(i)] = CValue(QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0')));
        for (int r = 0; r < kRecords; ++r) {
            // 7919 shares no factor with 1,000, nor 31 with 50, so all keys occur equally often.
            // As 50 divides 1,000, a row key comes with the same column key each time: records 0,
            // 1000 and 2000 are all R0000 with C00. The table therefore has 1,000 filled
            // combinations of 100 records each.
            values.set(1, r + 2, rowKeys[size_t((r * 7919) % kRowItems)]);
            values.set(2, r + 2, columnKeys[size_t((r * 31) % kColumnItems)]);
            for (int c = 3; c <= kColumns; ++c) {
                CValue v;
                // Whole numbers from -3 to 1996; record 0 has 6 in its first number column.
                v.setNumber(double((r * 7 + c * 3) % 2000) - 3);
                values.set(c, r + 2, v);
            }
        }
        cache = std::make_shared<CPivotCacheDefinition>(&book, 1);
        cache->source.first = makeCellAddress(1, 1);
        // One row more than the records, because row 1 holds the column names.
        cache->source.last = makeCellAddress(kColumns, kRecords + 1);
        cache->source.sheetName = QStringLiteral("Data");
        // The workbook's own list is what puts this cache within reach of refreshPivots.
        book.pivotCaches().push_back(cache);
        table = new CPivotTable(report, QString());
        table->name = QStringLiteral("Bench");
        table->location = CellRange{makeCellAddress(1, 1), makeCellAddress(1, 1)};
        // One field per source column, in the same order: 0 goes on the row axis, 1 on the column
        // axis, 2 and 3 are data, and the other six are unused.
        for (int c = 0; c < kColumns; ++c) {
            auto field = std::make_unique<PivotField>();
            field->axis = c == 0   ? PivotAxisRow
                          : c == 1 ? PivotAxisColumn
                          : c <= 3 ? PivotAxisData
                                   : PivotAxisNone;
            field->showAll = false;
            table->pivotFields.push_back(std::move(field));
        }
        table->rowFieldOrder = table->rowFields = {0};
        table->colFieldOrder = table->colFields = {1};
        // Only the column order gets this extra entry, which is not an index into pivotFields.
        table->colFieldOrder.push_back(-2);
        table->dataAxis = 2;
        PivotDataField sum;
        sum.name = QStringLiteral("Sum of V1");
        // Counted from zero, so 2 is the third source column, headed V1, and 3 below is V2.
        sum.fld = 2;
        PivotDataField average;
        average.name = QStringLiteral("Average of V2");
        average.fld = 3;
        average.subtotal = PivotAverage;
        table->dataFields = {sum, average};
        table->setCacheDefinition(cache);
        report->pivotTables().push_back(table);
    }

    // Declared first, so it exists before the cache that is given its address.
    CWorkbook book{QStringLiteral("en-US")};
    std::shared_ptr<CPivotCacheDefinition> cache;
    CPivotTable* table = nullptr;
};

PivotWorkbook& shared()
{
    static PivotWorkbook workbook;
    return workbook;
}

void BM_CacheRefresh(benchmark::State& state)
{
    PivotWorkbook& w = shared();
    for (auto _ : state)
        benchmark::DoNotOptimize(w.cache->refresh());
    state.counters["records"] = double(w.cache->records.size());
}
BENCHMARK(BM_CacheRefresh)->Unit(benchmark::kMillisecond);

void BM_LayoutAfterRecalculation(benchmark::State& state)
{
    PivotWorkbook& w = shared();
    // The layout needs records, and a filter may run this benchmark without the one that refreshes
    // the cache.
    w.cache->refresh();
    for (auto _ : state)
        benchmark::DoNotOptimize(w.table->layout());
    state.counters["rows"] = double(w.table->dataRowCount);
    state.counters["columns"] = double(w.table->dataColumnCount);
}
BENCHMARK(BM_LayoutAfterRecalculation)->Unit(benchmark::kMillisecond);

// What a recalculation costs the pivots: every cache refreshed, every table laid out.
void BM_RefreshPivots(benchmark::State& state)
{
    PivotWorkbook& w = shared();
    for (auto _ : state)
        benchmark::DoNotOptimize(w.book.refreshPivots());
}
BENCHMARK(BM_RefreshPivots)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
