// Copy and paste of a large range, and the put-aside rounds of chained lock rules.
#include "sheet/clipboard/clipboard_manager.h"
#include "sheet/rules/conditional_formula.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <memory>

using namespace KS;

namespace {

// 100,000 cells: 10 columns of numbers, texts and booleans over 10,000 rows.
constexpr int kColumns = 10;
constexpr int kRows = 10000;

// Column c picks its type from c % 3: columns 3, 6 and 9 hold text, 1, 4, 7 and 10 numbers, 2, 5
// and 8 booleans. In row 4, column 1 gets 4 * 0.5 + 1 = 3. The caller owns the workbook; the sheet
// pointer used here stays the workbook's.
std::unique_ptr<CWorkbook> sourceWorkbook()
{
    auto book = std::make_unique<CWorkbook>(QStringLiteral("en-US"));
    CSheet* sheet = book->insertSheet(QStringLiteral("Source"), -1);
    for (int r = 1; r <= kRows; ++r) {
        for (int c = 1; c <= kColumns; ++c) {
            CValue v;
            if (c % 3 == 0)
                v.setString(QStringLiteral("text %1").arg(r));
            else if (c % 3 == 1)
                v.setNumber(r * 0.5 + c);
            else
                v.setBoolean(r % 2);
            if (v.isNumber() || v.isBoolean())
                v.setDisplayKind(CValue::KindNumber);
            sheet->store().values.set(c, r, v);
        }
    }
    // copySelection() is handed the sheet but no range, so the selection made here decides what is
    // copied. Columns come first in makeRange(): columns 1 to 10, rows 1 to 10,000.
    sheet->selection().appendRange(makeRange(1, 1, kColumns, kRows));
    return book;
}

void BM_Copy100kCells(benchmark::State& state)
{
    std::unique_ptr<CWorkbook> book = sourceWorkbook();
    QString message;
    for (auto _ : state)
        benchmark::DoNotOptimize(CClipboardManager::copySelection(book->sheet(0), message));
}
BENCHMARK(BM_Copy100kCells)->Unit(benchmark::kMillisecond);

// Times the reading alone: the values end up in the list and are not applied to the destination
// sheet.
void BM_Paste100kCells(benchmark::State& state)
{
    std::unique_ptr<CWorkbook> source = sourceWorkbook();
    QString message;
    // The copied data reaches readClipboard() through the clipboard and not through an argument,
    // so this copy has to come before the loop. It stays outside the measured time.
    CClipboardManager::copySelection(source->sheet(0), message);
    CWorkbook book(QStringLiteral("en-US"));
    CSheet* sheet = book.insertSheet(QStringLiteral("Destination"), -1);
    CClipboardManager manager(&book);
    ClipboardValueList values;
    for (auto _ : state)
        benchmark::DoNotOptimize(manager.readClipboard(sheet->cell(1, 1), values, false));
}
BENCHMARK(BM_Paste100kCells)->Unit(benchmark::kMillisecond);

// Each round pastes into a new, empty sheet, as cells filled by an earlier round would change the
// work of the next. Building and freeing the workbook happen with the clock stopped.
void BM_PasteAndApply100kCells(benchmark::State& state)
{
    std::unique_ptr<CWorkbook> source = sourceWorkbook();
    QString message;
    CClipboardManager::copySelection(source->sheet(0), message);
    for (auto _ : state) {
        state.PauseTiming();
        auto book = std::make_unique<CWorkbook>(QStringLiteral("en-US"));
        CSheet* sheet = book->insertSheet(QStringLiteral("Destination"), -1);
        state.ResumeTiming();
        CClipboardManager manager(book.get());
        ClipboardValueList values;
        manager.readClipboard(sheet->cell(1, 1), values, false);
        benchmark::DoNotOptimize(manager.applyValues(values, RecalcDirty));
        state.PauseTiming();
        book.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PasteAndApply100kCells)->Unit(benchmark::kMillisecond);

// Cell A(n) is locked while A(n-1) is empty: one value is released per round.
void BM_PutAsideRounds1000Rules(benchmark::State& state)
{
    constexpr int kRules = 1000;
    for (auto _ : state) {
        state.PauseTiming();
        auto book = std::make_unique<CWorkbook>(QStringLiteral("en-US"));
        CSheet* sheet = book->insertSheet(QStringLiteral("Rules"), -1);
        // The rules cover rows 2 to 1001, so A1 has none and its value can go in at once, which
        // starts the chain. A2 waits on =ISBLANK(A1), A3 on =ISBLANK(A2), and so on.
        for (int r = 2; r <= kRules + 1; ++r) {
            auto* rule = new LockFormulaEntry(sheet->cell(1, r));
            QString error;
            rule->condition.setFromText(CConditionalFormula::Expression, 0,
                                        QStringLiteral("=ISBLANK(A%1)").arg(r - 1), QString(), error);
            sheet->lockRules().push_back(rule);
            sheet->cell(1, r).setLockFormula(rule);
        }
        ClipboardValueList values;
        // One value more than there are rules, in row order. Each text is the row number and so
        // not blank, which makes ISBLANK false for the next cell once it is written.
        for (int r = 1; r <= kRules + 1; ++r)
            values.push_back(std::make_unique<CClipboardValue>(sheet->cell(1, r), QString::number(r)));
        CClipboardManager manager(book.get());
        state.ResumeTiming();
        benchmark::DoNotOptimize(manager.applyValues(values, RecalcDirty));
        state.PauseTiming();
        // The values were built from cells of this workbook, so they go before it does, with the
        // clock stopped.
        values.clear();
        book.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PutAsideRounds1000Rules)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Qt reads this variable while the application object is constructed, so it must be set first.
    // With it the benchmark runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
