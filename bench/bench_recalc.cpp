#include "office/xlsx/xlsx_reader.h"
#include "office/xlsx/xlsx_writer.h"
#include "sheet/workbook/dependency_index.h"
#include "sheet/workbook/workbook.h"
#include "xlsx_bench_data.h"

#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>

#include <memory>

using namespace KS;

namespace {

constexpr int kMixedRows = 33334; // three formulas a row: 100,002 formulas
constexpr int kChain = 100000;
constexpr int kColumnRows = 100000;
constexpr int kConditionalSums = 1000;

// Numbers in A:H (spread over `modulus` values, with two decimals when asked)
// and the three formulas of a row.
void fillMixedRows(CSheet* sheet, int rows, int modulus, bool decimals = false)
{
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= 8; ++c) {
            CValue v;
            const int whole = (r * 7 + c * 3) % modulus - 3;
            // As typed or read: the double nearest to the decimal text.
            v.setNumber(decimals ? double(whole * 100 + (r * 31 + c * 17) % 100) / 100 : whole);
            sheet->store().values.set(c, r, v);
        }
        sheet->setCellInput(QStringLiteral("=A%1*2+B%1").arg(r), 9, r);
        sheet->setCellInput(QStringLiteral("=SUM(C%1:E%1)").arg(r), 10, r);
        sheet->setCellInput(QStringLiteral("=IF(F%1>0,G%1,H%1)").arg(r), 11, r);
    }
}

// Values in A:H, then =A*2+B, =SUM(C:E) and =IF(F>0,G,H) on every row.
std::unique_ptr<CWorkbook> mixedWorkbook()
{
    auto book = std::make_unique<CWorkbook>(QStringLiteral("en-US"));
    CSheet* sheet = book->insertSheet(QStringLiteral("Sheet1"), -1);
    book->beginUpdate();
    fillMixedRows(sheet, kMixedRows, 11);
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
    // Typed input evaluates at once: the formulas go in before the column they read.
    for (int i = 1; i <= kConditionalSums; ++i)
        sheet->setCellInput(QStringLiteral("=SUMIF(A1:A%1,\">=%2\")").arg(kColumnRows).arg(i - 1), 3, i);
    for (int r = 1; r <= kColumnRows; ++r) {
        CValue v;
        v.setNumber(r % 1000);
        sheet->store().values.set(1, r, v);
    }
    book->endUpdate(0, false);
    return book;
}

// 1,000 COUNTIF over a 100,000-row column, with 10 distinct criteria.
std::unique_ptr<CWorkbook> countIfWorkbook()
{
    auto book = std::make_unique<CWorkbook>(QStringLiteral("en-US"));
    CSheet* sheet = book->insertSheet(QStringLiteral("Sheet1"), -1);
    book->beginUpdate();
    for (int i = 1; i <= kConditionalSums; ++i)
        sheet->setCellInput(QStringLiteral("=COUNTIF(A$1:A$%1,\"<%2\")").arg(kColumnRows).arg(i % 10 * 100),
                            3, i);
    for (int r = 1; r <= kColumnRows; ++r) {
        CValue v;
        v.setNumber(r % 1000);
        sheet->store().values.set(1, r, v);
    }
    book->endUpdate(0, false);
    return book;
}

// 1,000 SUMIF with distinct "<"&k criteria over a 100,000-row column, summing
// a second column: integers (answered from the column's numbers in order) or
// decimals (whose sums keep cell order, so each criterion scans).
std::unique_ptr<CWorkbook> distinctSumIfWorkbook(bool decimals)
{
    auto book = std::make_unique<CWorkbook>(QStringLiteral("en-US"));
    CSheet* sheet = book->insertSheet(QStringLiteral("Sheet1"), -1);
    book->beginUpdate();
    for (int k = 1; k <= kConditionalSums; ++k)
        sheet->setCellInput(QStringLiteral("=SUMIF(A$1:A$%1,\"<\"&%2,B$1:B$%1)").arg(kColumnRows).arg(k * 2),
                            3, k);
    for (int r = 1; r <= kColumnRows; ++r) {
        CValue v;
        v.setNumber((r * 7919) % 2000);
        sheet->store().values.set(1, r, v);
        v.setNumber(decimals ? r % 97 + 0.25 : r % 97);
        sheet->store().values.set(2, r, v);
    }
    book->endUpdate(0, false);
    return book;
}

// 500 plain aggregates (SUM, COUNT, AVERAGE, MIN, MAX, 100 each) over one
// 100,000-row column.
constexpr int kColumnAggregates = 500;
std::unique_ptr<CWorkbook> columnAggregatesWorkbook()
{
    auto book = std::make_unique<CWorkbook>(QStringLiteral("en-US"));
    CSheet* sheet = book->insertSheet(QStringLiteral("Sheet1"), -1);
    book->beginUpdate();
    const char* const names[] = {"SUM", "COUNT", "AVERAGE", "MIN", "MAX"};
    for (int i = 0; i < kColumnAggregates; ++i)
        sheet->setCellInput(QStringLiteral("=%1(A$1:A$%2)").arg(QLatin1String(names[i % 5])).arg(kColumnRows),
                            3, i + 1);
    for (int r = 1; r <= kColumnRows; ++r) {
        CValue v;
        v.setNumber(r % 1000);
        sheet->store().values.set(1, r, v);
    }
    book->endUpdate(0, false);
    return book;
}

// 1,000 exact text lookups into a 10,000-row table.
constexpr int kTableRows = 10000;
std::unique_ptr<CWorkbook> lookupWorkbook()
{
    auto book = std::make_unique<CWorkbook>(QStringLiteral("en-US"));
    CSheet* sheet = book->insertSheet(QStringLiteral("Sheet1"), -1);
    book->beginUpdate();
    for (int i = 1; i <= kConditionalSums; ++i)
        sheet->setCellInput(QStringLiteral("=VLOOKUP(\"key%1\",A$1:B$%2,2,FALSE)")
                                .arg(i * 7919 % kTableRows + 1)
                                .arg(kTableRows),
                            4, i);
    for (int r = 1; r <= kTableRows; ++r) {
        sheet->store().values.set(1, r, CValue(QStringLiteral("key%1").arg(r)));
        CValue v;
        v.setNumber(r);
        sheet->store().values.set(2, r, v);
    }
    book->endUpdate(0, false);
    return book;
}

// The workbook of a reported slowdown: rows of numbers in A:H with three
// formulas each, 1,000 SUMIF and 1,000 COUNTIF with distinct criteria over the
// whole column, and a chain of 100,000 links from A1 in column L. Its numbers
// are integers, or have two decimals.
std::unique_ptr<CWorkbook> reportedWorkbook(int rows, bool decimals = false)
{
    auto book = std::make_unique<CWorkbook>(QStringLiteral("en-US"));
    CSheet* sheet = book->insertSheet(QStringLiteral("Sheet1"), -1);
    book->beginUpdate();
    for (int k = 1; k <= kConditionalSums; ++k) {
        sheet->setCellInput(QStringLiteral("=SUMIF(A$1:A$%1,\"<\"&%2,B$1:B$%1)").arg(rows).arg(k), 13, k);
        sheet->setCellInput(QStringLiteral("=COUNTIF(A$1:A$%1,\"<\"&%2)").arg(rows).arg(k), 14, k);
    }
    fillMixedRows(sheet, rows, 2000, decimals);
    sheet->setCellInput(QStringLiteral("=A1"), 12, 1);
    for (int r = 2; r <= rows; ++r)
        sheet->setCellInput(QStringLiteral("=L%1+1").arg(r - 1), 12, r);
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

void fullRecalcCountIf(benchmark::State& state)
{
    auto book = countIfWorkbook();
    for (auto _ : state)
        book->recalc(1, false);
    if (book->sheet(0)->store().values.find(3, 1).number() != 10000)
        state.SkipWithError("wrong COUNTIF result");
    state.SetItemsProcessed(state.iterations() * kConditionalSums);
}

void fullRecalcColumnAggregates(benchmark::State& state)
{
    auto book = columnAggregatesWorkbook();
    for (auto _ : state)
        book->recalc(1, false);
    if (book->sheet(0)->store().values.find(3, 1).number() != 49950000)
        state.SkipWithError("wrong SUM result");
    state.SetItemsProcessed(state.iterations() * kColumnAggregates);
}

void fullRecalcDistinctSumIf(benchmark::State& state)
{
    const bool decimals = state.range(0) != 0;
    auto book = distinctSumIfWorkbook(decimals);
    for (auto _ : state)
        book->recalc(1, false);
    // Rows with A < 2,000: all of them; B sums r % 97 (+ 0.25).
    double expected = 0;
    for (int r = 1; r <= kColumnRows; ++r)
        expected += decimals ? r % 97 + 0.25 : r % 97;
    if (book->sheet(0)->store().values.find(3, kConditionalSums).number() != expected)
        state.SkipWithError("wrong SUMIF result");
    state.SetItemsProcessed(state.iterations() * kConditionalSums);
}

// The same lookups as MATCH(key, A1:A10000, 0).
void fullRecalcExactMatches(benchmark::State& state)
{
    auto book = lookupWorkbook();
    CSheet* sheet = book->sheet(0);
    book->beginUpdate();
    for (int i = 1; i <= kConditionalSums; ++i)
        sheet->setCellInput(
            QStringLiteral("=MATCH(\"KEY%1\",A$1:A$%2,0)").arg(i * 7919 % kTableRows + 1).arg(kTableRows), 4,
            i);
    book->endUpdate(0, false);
    for (auto _ : state)
        book->recalc(1, false);
    if (book->sheet(0)->store().values.find(4, 1).number() != 7920)
        state.SkipWithError("wrong MATCH result");
    state.SetItemsProcessed(state.iterations() * kConditionalSums);
}

// One key of the lookup table retyped: the 1,000 lookups again.
void editLookupTable(benchmark::State& state)
{
    auto book = lookupWorkbook();
    book->recalc(1, false);
    CSheet* sheet = book->sheet(0);
    int i = 0;
    for (auto _ : state)
        sheet->setCellInput(QStringLiteral("other%1").arg(++i % 2), 1, kTableRows / 2);
    state.SetItemsProcessed(state.iterations() * kConditionalSums);
}

void fullRecalcExactLookups(benchmark::State& state)
{
    auto book = lookupWorkbook();
    for (auto _ : state)
        book->recalc(1, false);
    if (book->sheet(0)->store().values.find(4, 1).number() != 7920)
        state.SkipWithError("wrong VLOOKUP result");
    state.SetItemsProcessed(state.iterations() * kConditionalSums);
}

// Full recalculation of the reported workbook; the argument is its row count.
void fullRecalcReported(benchmark::State& state)
{
    auto book = reportedWorkbook(int(state.range(0)));
    for (auto _ : state)
        book->recalc(1, false);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// One edit of A1 in the reported workbook: the chain and every conditional aggregate.
void editReported(benchmark::State& state)
{
    auto book = reportedWorkbook(int(state.range(0)));
    book->recalc(1, false);
    CSheet* sheet = book->sheet(0);
    int i = 0;
    for (auto _ : state)
        sheet->setCellInput(QString::number(++i % 7), 1, 1);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The reported workbook written to an XLSX package once per size and kind of
// numbers, in the temporary folder.
QString reportedPackage(int rows, bool decimals = false)
{
    KSBench::ensureGuiApplication();
    const QString path = QDir::temp().filePath(QStringLiteral("ks_bench_recalc_w1_%1%2.xlsx")
                                                   .arg(rows)
                                                   .arg(QLatin1String(decimals ? "_decimals" : "")));
    if (!QFile::exists(path)) {
        auto book = reportedWorkbook(rows, decimals);
        book->recalc(1, false);
        if (writeXlsxFile(book.get(), path) != 0)
            return QString();
    }
    return path;
}

// Loading the reported workbook and its first full recalculation: built
// through the API (argument 1 is 0) or read from XLSX (1).
void loadAndRecalcReported(benchmark::State& state)
{
    const int rows = int(state.range(0));
    const bool fromXlsx = state.range(1) != 0;
    const QString path = fromXlsx ? reportedPackage(rows) : QString();
    if (fromXlsx && path.isEmpty()) {
        state.SkipWithError("the package was not written");
        return;
    }
    for (auto _ : state) {
        std::unique_ptr<CWorkbook> book;
        if (fromXlsx) {
            book = std::make_unique<CWorkbook>(QStringLiteral("en-US"));
            if (readXlsxFile(book.get(), path) != 0)
                state.SkipWithError("the package was not read");
        } else {
            book = reportedWorkbook(rows);
        }
        book->recalc(1, false);
        if (book->sheet(0)->store().values.find(12, rows).number() !=
            book->sheet(0)->store().values.find(1, 1).number() + rows - 1)
            state.SkipWithError("wrong chain result");
        state.PauseTiming(); // the teardown is not loading
        book.reset();
        state.ResumeTiming();
    }
}

// The reported workbook with two-decimal numbers, built through the API (0) or
// read from XLSX (1), recalculated once.
std::unique_ptr<CWorkbook> decimalReported(int rows, bool fromXlsx)
{
    std::unique_ptr<CWorkbook> book;
    if (fromXlsx) {
        const QString path = reportedPackage(rows, true);
        book = std::make_unique<CWorkbook>(QStringLiteral("en-US"));
        if (path.isEmpty() || readXlsxFile(book.get(), path) != 0)
            return nullptr;
    } else {
        book = reportedWorkbook(rows, true);
    }
    book->recalc(1, false);
    return book;
}

// Full recalculation of the reported workbook with two-decimal numbers, built
// through the API (argument 1 is 0) or read from XLSX (1).
void fullRecalcReportedDecimals(benchmark::State& state)
{
    auto book = decimalReported(int(state.range(0)), state.range(1) != 0);
    if (!book) {
        state.SkipWithError("the package was not read");
        return;
    }
    for (auto _ : state)
        book->recalc(1, false);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// One edit of A1 there: the chain and every conditional aggregate.
void editReportedDecimals(benchmark::State& state)
{
    const int rows = int(state.range(0));
    auto book = decimalReported(rows, state.range(1) != 0);
    if (!book) {
        state.SkipWithError("the package was not read");
        return;
    }
    CSheet* sheet = book->sheet(0);
    int i = 0;
    for (auto _ : state)
        sheet->setCellInput(QString::number(++i % 7), 1, 1);
    if (sheet->store().values.find(12, rows).number() != i % 7 + rows - 1)
        state.SkipWithError("wrong chain result");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The dependency index of the reported workbook built from nothing, as the
// first recalculation after a read does.
void dependencyBuildReported(benchmark::State& state)
{
    auto book = reportedWorkbook(int(state.range(0)));
    CDependencyIndex& index = book->dependencyIndex();
    for (auto _ : state)
        index.rebuild();
    state.counters["formulas"] = index.formulaCount();
}

// The same build into a new index each time, as the first recalculation after
// a read does: nothing is reused from an earlier build.
void dependencyBuildReportedFresh(benchmark::State& state)
{
    auto book = reportedWorkbook(int(state.range(0)));
    int formulas = 0;
    for (auto _ : state) {
        auto index = std::make_unique<CDependencyIndex>(book.get());
        index->rebuild();
        formulas = index->formulaCount();
        state.PauseTiming(); // releasing it is not building
        index.reset();
        state.ResumeTiming();
    }
    state.counters["formulas"] = formulas;
}

// Whole-sheet and whole-column ranges over a sparse sheet: 100,000 numbers in
// column A of Sheet1, the last one in the sheet's last row. The argument picks
// the formula: 0 =SUM(Sheet1!A1:FAM1048575) typed on Sheet2, 1 =SUM(A:A) and
// 2 =COUNTIF(A:A,">5") typed beside the column.
constexpr int kSparseUsedCells = 100000;
const char* const kSparseFormulas[] = {"=SUM(Sheet1!A1:FAM1048575)", "=SUM(A:A)", "=COUNTIF(A:A,\">5\")"};

std::unique_ptr<CWorkbook> sparseColumnWorkbook()
{
    auto book = std::make_unique<CWorkbook>(QStringLiteral("en-US"));
    CSheet* sheet = book->insertSheet(QStringLiteral("Sheet1"), -1);
    book->insertSheet(QStringLiteral("Sheet2"), -1);
    for (int r = 1; r < kSparseUsedCells; ++r) {
        CValue v;
        v.setNumber(r % 10);
        sheet->store().values.set(1, r, v);
    }
    CValue last;
    last.setNumber(1000);
    sheet->store().values.set(1, kMaxRow, last);
    book->recalc(1, false);
    return book;
}

// Where the formula of argument `kind` goes: Sheet2!A1, or Sheet1!C1.
CSheet* sparseFormulaSheet(CWorkbook& book, int kind)
{
    return book.sheet(kind == 0 ? 1 : 0);
}

bool sparseResultRight(CWorkbook& book, int kind, double editedA2)
{
    // Rows 1..99,999 hold r % 10 (A2 as edited), plus 1,000 in the last row.
    double sum = 1000, above5 = 1;
    for (int r = 1; r < kSparseUsedCells; ++r) {
        const double x = r == 2 ? editedA2 : r % 10;
        sum += x;
        above5 += x > 5 ? 1 : 0;
    }
    const int column = kind == 0 ? 1 : 3;
    const double got = sparseFormulaSheet(book, kind)->store().values.find(column, 1).number();
    return got == (kind == 2 ? above5 : sum);
}

// Typing the formula: its references are filed and it is evaluated once.
void typeOverSparseRange(benchmark::State& state)
{
    const int kind = int(state.range(0));
    auto book = sparseColumnWorkbook();
    CSheet* target = sparseFormulaSheet(*book, kind);
    const int column = kind == 0 ? 1 : 3;
    for (auto _ : state)
        target->setCellInput(QLatin1String(kSparseFormulas[kind]), column, 1);
    if (!sparseResultRight(*book, kind, 2))
        state.SkipWithError("wrong result");
}

// One edit of Sheet1!A2 under the typed formula: the formula again.
void editUnderSparseRange(benchmark::State& state)
{
    const int kind = int(state.range(0));
    auto book = sparseColumnWorkbook();
    sparseFormulaSheet(*book, kind)->setCellInput(QLatin1String(kSparseFormulas[kind]), kind == 0 ? 1 : 3, 1);
    CSheet* sheet = book->sheet(0);
    int i = 0;
    for (auto _ : state)
        sheet->setCellInput(QString::number(++i % 10), 1, 2);
    if (!sparseResultRight(*book, kind, i % 10))
        state.SkipWithError("wrong result");
}

} // namespace

BENCHMARK(fullRecalcMixed)->Unit(benchmark::kMillisecond);
BENCHMARK(fullRecalcChain)->Unit(benchmark::kMillisecond);
BENCHMARK(fullRecalcConditionalSums)->Unit(benchmark::kMillisecond);
BENCHMARK(editMixed)->Unit(benchmark::kMicrosecond);
BENCHMARK(editChainHead)->Unit(benchmark::kMillisecond);
BENCHMARK(fullRecalcCountIf)->Unit(benchmark::kMillisecond);
BENCHMARK(fullRecalcExactLookups)->Unit(benchmark::kMillisecond);
BENCHMARK(fullRecalcExactMatches)->Unit(benchmark::kMillisecond);
BENCHMARK(editLookupTable)->Unit(benchmark::kMillisecond);
BENCHMARK(fullRecalcColumnAggregates)->Unit(benchmark::kMillisecond);
BENCHMARK(fullRecalcDistinctSumIf)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(fullRecalcReported)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(editReported)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(fullRecalcReportedDecimals)
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(editReportedDecimals)
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(loadAndRecalcReported)
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(dependencyBuildReported)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(dependencyBuildReportedFresh)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(typeOverSparseRange)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(editUnderSparseRange)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
