#include "sheet/workbook/workbook.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace KS;

namespace {

constexpr int kColumns = 4;

CellRange rowBlock(int firstRow, int lastRow)
{
    return CellRange{makeCellAddress(1, firstRow), makeCellAddress(kColumns, lastRow)};
}

// A one-row pattern at row 1 (a value, two formulas reading it, a label) above
// `rows` rows of answers: numbers in A, =A*2 in B, text in C.
std::unique_ptr<CWorkbook> patternWorkbook(int rows)
{
    auto book = std::make_unique<CWorkbook>(QStringLiteral("en-US"));
    CSheet* sheet = book->insertSheet(QStringLiteral("Sheet1"), -1);
    book->beginUpdate();
    sheet->setCellInput(QStringLiteral("1"), 1, 1);
    sheet->setCellInput(QStringLiteral("=A1*2"), 2, 1);
    sheet->setCellInput(QStringLiteral("=A1+B1"), 3, 1);
    sheet->setCellInput(QStringLiteral("line"), 4, 1);
    for (int r = 2; r <= rows + 1; ++r) {
        sheet->setCellInput(QString::number(r), 1, r);
        sheet->setCellInput(QStringLiteral("=A%1*2").arg(r), 2, r);
        sheet->setCellInput(QStringLiteral("answer"), 3, r);
    }
    book->endUpdate(RecalcAll, false);
    return book;
}

// n formulas =A*2 over a value column, and a total at the bottom.
std::unique_ptr<CWorkbook> formulaWorkbook(int formulas)
{
    auto book = std::make_unique<CWorkbook>(QStringLiteral("en-US"));
    CSheet* sheet = book->insertSheet(QStringLiteral("Sheet1"), -1);
    book->beginUpdate();
    for (int r = 1; r <= formulas; ++r) {
        CValue v;
        v.setNumber(r);
        sheet->store().values.set(1, r, v);
        sheet->setCellInput(QStringLiteral("=A%1*2").arg(r), 2, r);
    }
    book->endUpdate(RecalcAll, false);
    return book;
}

// Times only the edit and the recalculation that closes it; the workbook is
// built and freed outside the clock.
template <typename Make, typename Edit> void timeEdit(benchmark::State& state, Make make, Edit edit)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<CWorkbook> book = make();
        CSheet* sheet = book->sheet(0);
        state.ResumeTiming();
        book->beginUpdate();
        edit(sheet);
        book->endUpdate(RecalcDirty, false);
        state.PauseTiming();
        book.reset();
        state.ResumeTiming();
    }
}

// Lines inserted one call at a time after line 1, each moving every row below:
// the cost is lines x rows, linear in each.
void BM_PatternLinesOneByOne(benchmark::State& state)
{
    const int lines = int(state.range(0));
    const int rows = int(state.range(1));
    timeEdit(
        state, [rows] { return patternWorkbook(rows); },
        [lines](CSheet* sheet) {
            for (int i = 0; i < lines; ++i)
                sheet->InsertPatternsBelow(rowBlock(1, 1), 1, 1, false, false, true);
        });
}

// The same lines in one call: the rows below move once.
void BM_PatternLinesInOneCall(benchmark::State& state)
{
    const int lines = int(state.range(0));
    const int rows = int(state.range(1));
    timeEdit(
        state, [rows] { return patternWorkbook(rows); },
        [lines](CSheet* sheet) { sheet->InsertPatternsBelow(rowBlock(1, 1), lines, 1, false, false, true); });
}

// One whole row inserted at the top of a sheet of n formulas, recalculation included.
void BM_RowInsertionInFormulaSheet(benchmark::State& state)
{
    const int formulas = int(state.range(0));
    timeEdit(
        state, [formulas] { return formulaWorkbook(formulas); },
        [](CSheet* sheet) {
            sheet->insertRows(CellRange{makeCellAddress(1, 1), makeCellAddress(kMaxColumn, 1)}, 1);
        });
    state.SetComplexityN(formulas);
}

} // namespace

BENCHMARK(BM_PatternLinesOneByOne)
    ->Args({100, 5000})
    ->Args({100, 10000})
    ->Args({200, 10000})
    ->Args({250, 10000})
    ->Args({500, 10000})
    ->Args({1000, 10000})
    ->Args({1000, 2500})
    ->Args({1000, 5000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_PatternLinesInOneCall)->Args({1000, 10000})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RowInsertionInFormulaSheet)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Complexity(benchmark::oN);

BENCHMARK_MAIN();
