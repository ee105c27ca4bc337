#include "sheet/workbook/workbook.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace KS;

namespace {

constexpr int kMixedRows = 33334; // three formulas a row: 100,002 formulas
constexpr int kChain = 100000;
constexpr int kColumnRows = 100000;
constexpr int kConditionalSums = 1000;

// Values in A:H, then =A*2+B, =SUM(C:E) and =IF(F>0,G,H) on every row.
std::unique_ptr<CWorkbook> mixedWorkbook()
{
    auto book = std::make_unique<CWorkbook>(QStringLiteral("en-US"));
    CSheet* sheet = book->insertSheet(QStringLiteral("Sheet1"), -1);
    book->beginUpdate();
    for (int r = 1; r <= kMixedRows; ++r) {
        for (int c = 1; c <= 8; ++c) {
            CValue v;
            v.setNumber((r * 7 + c * 3) % 11 - 3);
            sheet->store().values.set(c, r, v);
        }
        sheet->setCellInput(QStringLiteral("=A%1*2+B%1").arg(r), 9, r);
        sheet->setCellInput(QStringLiteral("=SUM(C%1:E%1)").arg(r), 10, r);
        sheet->setCellInput(QStringLiteral("=IF(F%1>0,G%1,H%1)").arg(r), 11, r);
    }
    book->endUpdate(0, false);
    return book;
}

std::unique_ptr<CWorkbook> chainWorkbook()
{
    auto book = std::make_unique<CWorkbook>(QStringLiteral("en-US"));
    CSheet* sheet = book->insertSheet(QStringLiteral("Sheet1"), -1);
    book->beginUpdate();
    sheet->setCellInput(QStringLiteral("1"), 1, 1);
    for (int r = 2; r <= kChain; ++r)
        sheet->setCellInput(QStringLiteral("=A%1+1").arg(r - 1), 1, r);
    book->endUpdate(0, false);
    return book;
}

// A 100,000-row column and 1,000 SUMIF formulas over it, each with its own criterion.
std::unique_ptr<CWorkbook> conditionalWorkbook()
{
    auto book = std::make_unique<CWorkbook>(QStringLiteral("en-US"));
    CSheet* sheet = book->insertSheet(QStringLiteral("Sheet1"), -1);
    book->beginUpdate();
    for (int r = 1; r <= kColumnRows; ++r) {
        CValue v;
        v.setNumber(r % 1000);
        sheet->store().values.set(1, r, v);
    }
    for (int i = 1; i <= kConditionalSums; ++i)
        sheet->setCellInput(QStringLiteral("=SUMIF(A1:A%1,\">=%2\")").arg(kColumnRows).arg(i - 1), 3, i);
    book->endUpdate(0, false);
    return book;
}

void fullRecalcMixed(benchmark::State& state)
{
    auto book = mixedWorkbook();
    for (auto _ : state)
        book->recalc(1, false);
    state.SetItemsProcessed(state.iterations() * kMixedRows * 3);
}

void fullRecalcChain(benchmark::State& state)
{
    auto book = chainWorkbook();
    for (auto _ : state)
        book->recalc(1, false);
    if (book->sheet(0)->store().values.find(1, kChain).number() != kChain)
        state.SkipWithError("wrong chain result");
    state.SetItemsProcessed(state.iterations() * kChain);
}

void fullRecalcConditionalSums(benchmark::State& state)
{
    auto book = conditionalWorkbook();
    for (auto _ : state)
        book->recalc(1, false);
    state.SetItemsProcessed(state.iterations() * kConditionalSums);
}

// One typed value in the mixed workbook: its dependents only.
void editMixed(benchmark::State& state)
{
    auto book = mixedWorkbook();
    book->recalc(1, false);
    CSheet* sheet = book->sheet(0);
    int i = 0;
    for (auto _ : state)
        sheet->setCellInput(QString::number(++i % 5), 3, kMixedRows / 2);
}

// One typed value at the head of the chain: all 100,000 links.
void editChainHead(benchmark::State& state)
{
    auto book = chainWorkbook();
    book->recalc(1, false);
    CSheet* sheet = book->sheet(0);
    int i = 0;
    for (auto _ : state)
        sheet->setCellInput(QString::number(++i), 1, 1);
}

} // namespace

BENCHMARK(fullRecalcMixed)->Unit(benchmark::kMillisecond);
BENCHMARK(fullRecalcChain)->Unit(benchmark::kMillisecond);
BENCHMARK(fullRecalcConditionalSums)->Unit(benchmark::kMillisecond);
BENCHMARK(editMixed)->Unit(benchmark::kMicrosecond);
BENCHMARK(editChainHead)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
