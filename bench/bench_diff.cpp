// The merge engine on large patterns of 20 columns, 4 of them formulas: the
// row hash with a comparison against rows of which half conflict (10,000 and
// 40,000 lines, to show it grows linearly), the key-matching writer deleting
// every other line (5,000 of 10,000, and 2,500 of 5,000 for the ratio), and
// the positional writer putting 10,000 rows of 20 columns into a pattern,
// with the process's peak memory, and both writers given a 50,000-line
// pattern's own rows, which must write and record nothing.
#include "core/localization/localization.h"
#include "core/number/units.h"
#include "merge/diff/apply_diff.h"
#include "merge/diff/conditioned_cell_index.h"
#include "merge/diff/diff.h"
#include "merge/diff/diffable_pattern.h"
#include "office/office.h"
#include "pattern_package.h"
#include "qst/package/qst_document.h"
#include "qst/patterns/pattern_builder.h"
#include "qst/qst_sheet.h"
#include "sheet/workbook/workbook.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <memory>

namespace {

using KSBench::patternColumnName;
using KSBench::patternValueText;

constexpr int kValueColumns = 16;
constexpr int kFormulaColumns = 4;
constexpr int kColumns = kValueColumns + kFormulaColumns;

// One sheet, pattern "Big" over A5:T5 keyed by K: 16 edit columns, then 4
// controls computing from the line's first columns.
QByteArray packageBytes()
{
    QString components, cells;
    for (int c = 0; c < kColumns; ++c) {
        const bool formula = c >= kValueColumns;
        components += QStringLiteral("<c t=\"%1\" h=\"%2\"/>").arg(formula ? "o" : "e", patternColumnName(c));
        cells += formula ? QStringLiteral("<c c=\"%1\" q=\"%2\"><f>LEN(B5)+%2</f></c>").arg(c + 1).arg(c)
                         : QStringLiteral("<c c=\"%1\" q=\"%2\"/>").arg(c + 1).arg(c);
    }
    return KSBench::patternPackage(components, cells, QStringLiteral("A5:T5"));
}

struct BigDocument
{
    explicit BigDocument(int lines)
    {
        QString error;
        document.loadFromData(packageBytes(), error);
        book = document.workbook();
        sheet = static_cast<KS::CQstSheet*>(book->sheet(0));
        pattern = sheet->findPattern(QStringLiteral("Big"));
        book->beginUpdate();
        pattern->appendLines(lines - 1, true);
        for (int line = 0; line < lines; ++line) {
            for (int c = 0; c < kValueColumns; ++c)
                sheet->setCellInput(patternValueText(line, c), c + 1, 5 + line);
        }
        book->endUpdate(KS::RecalcDirty, true);
        document.cancelManager().reset(false);
    }

    KS::CQst document;
    KS::CQstWorkbook* book = nullptr;
    KS::CQstSheet* sheet = nullptr;
    KS::CQstPatternBuilder* pattern = nullptr;
};

// Rows as a plain source keyed by K.
class Rows : public KS::IDiffable
{
public:
    explicit Rows(std::vector<KS::RowValues> rows) : m_rows(std::move(rows)) {}
    KS::RowValues row(int row) const override { return m_rows[size_t(row)]; }
    int rowCount() const override { return int(m_rows.size()); }
    int columnCount() const override { return kColumns; }
    std::vector<QString> columnNames() const override
    {
        std::vector<QString> names;
        for (int c = 0; c < kColumns; ++c)
            names.push_back(patternColumnName(c));
        return names;
    }
    std::vector<QString> keyColumns() const override { return {QStringLiteral("K")}; }

private:
    std::vector<KS::RowValues> m_rows;
};

// The lines' own values, every other row with one column changed.
std::vector<KS::RowValues> incomingRows(int lines)
{
    std::vector<KS::RowValues> rows;
    rows.reserve(size_t(lines));
    for (int line = 0; line < lines; ++line) {
        KS::RowValues row;
        for (int c = 0; c < kValueColumns; ++c)
            row.insert(patternColumnName(c), patternValueText(line, c));
        if (line % 2 == 1)
            row.insert(patternColumnName(3), QStringLiteral("changed"));
        rows.push_back(std::move(row));
    }
    return rows;
}

long peakRssMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

void BM_HashAndDiff(benchmark::State& state)
{
    const int lines = int(state.range(0));
    BigDocument big(lines);
    const Rows rows(incomingRows(lines));
    int conflicts = 0;
    qint64 hashNs = 0, diffNs = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        const KS::DiffablePattern local(big.pattern);
        hashNs += timer.nsecsElapsed();
        timer.start();
        const KS::PatternDiff result = KS::diff(local, rows, true, true);
        diffNs += timer.nsecsElapsed();
        conflicts = result.countByState(true).at(KS::DiffState::Conflict);
        benchmark::DoNotOptimize(result.lines.data());
    }
    state.counters["conflicts"] = conflicts;
    state.counters["hash_ms"] = double(hashNs) / 1e6 / double(state.iterations());
    state.counters["diff_ms"] = double(diffNs) / 1e6 / double(state.iterations());
}
BENCHMARK(BM_HashAndDiff)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(10);

// Every other line's key is missing from the rows: half the lines go.
void BM_KeyMatchingDeleteHalf(benchmark::State& state)
{
    const int lines = int(state.range(0));
    std::vector<KS::RowValues> rows;
    for (int line = 0; line < lines; line += 2) {
        KS::RowValues row;
        for (int c = 0; c < kValueColumns; ++c)
            row.insert(patternColumnName(c), patternValueText(line, c));
        rows.push_back(std::move(row));
    }
    int left = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto big = std::make_unique<BigDocument>(lines);
        const KS::ConditionedCellIndex conditioned(big->book);
        state.ResumeTiming();
        KS::keyMatchingApplyDiff(big->pattern, rows, conditioned);
        state.PauseTiming();
        left = big->pattern->lineCount();
        big.reset();
        state.ResumeTiming();
    }
    state.counters["lines_left"] = left;
}
BENCHMARK(BM_KeyMatchingDeleteHalf)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2);

// 10,000 rows of 20 columns into a one-line pattern (and 5,000 for the ratio).
void BM_ApplyDiff(benchmark::State& state)
{
    const int lines = int(state.range(0));
    std::vector<KS::RowValues> rows = incomingRows(lines);
    for (KS::RowValues& row : rows) {
        for (int c = kValueColumns; c < kColumns; ++c)
            row.insert(patternColumnName(c), QStringLiteral("%1").arg(c));
    }
    const long before = peakRssMegabytes();
    for (auto _ : state) {
        state.PauseTiming();
        auto big = std::make_unique<BigDocument>(1);
        state.ResumeTiming();
        KS::applyDiff(big->pattern, rows, true);
        state.PauseTiming();
        big.reset();
        state.ResumeTiming();
    }
    state.counters["peak_rss_MB_before"] = double(before);
    state.counters["peak_rss_MB"] = double(peakRssMegabytes());
}
BENCHMARK(BM_ApplyDiff)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2);

// A pattern's own rows, as a synchronization or a re-import of its own
// export gives them back: found identical, nothing is written or recorded.
void BM_IdenticalRows(benchmark::State& state)
{
    const int lines = int(state.range(0));
    const bool keyed = state.range(1) != 0;
    std::vector<KS::RowValues> rows;
    rows.reserve(size_t(lines));
    for (int line = 0; line < lines; ++line) {
        KS::RowValues row;
        for (int c = 0; c < kValueColumns; ++c)
            row.insert(patternColumnName(c), patternValueText(line, c));
        rows.push_back(std::move(row));
    }
    BigDocument big(lines);
    const KS::ConditionedCellIndex conditioned(big.book);
    for (auto _ : state) {
        if (keyed)
            KS::keyMatchingApplyDiff(big.pattern, rows, conditioned);
        else
            KS::applyDiff(big.pattern, rows, false);
    }
    state.counters["undo_entries"] = big.document.cancelManager().undoCount();
    state.counters["modified"] = big.document.isModified() ? 1 : 0;
    state.counters["lines"] = big.pattern->lineCount();
}
BENCHMARK(BM_IdenticalRows)
    ->ArgNames({"lines", "keyed"})
    ->Args({50000, 0})
    ->Args({50000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    KS::installOfficeServices();
    KS::setLogicalDpiOverride(96);
    KS::CLocalization::instance().setLanguageExact(QStringLiteral("en"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
