// The merge view on a 10,000-line diff of a pattern of 8 columns, one of them
// a formula: one decision (only the decided line of the merged copy is
// rewritten and recalculated), beside a bulk decision that rewrites it whole,
// and the opening of the view.
#include "core/localization/localization.h"
#include "core/number/units.h"
#include "merge/diff/diff.h"
#include "merge/diff/diffable.h"
#include "merge/diff/diffable_pattern.h"
#include "merge/view/dual_sheet.h"
#include "merge/view/pattern_diff_sheet.h"
#include "office/office.h"
#include "pattern_package.h"
#include "qst/package/qst_document.h"
#include "qst/patterns/pattern_builder.h"
#include "qst/qst_sheet.h"
#include "ui/sheetview/sheetview.h"

#include <QApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using KSBench::patternColumnName;
using KSBench::patternValueText;

constexpr int kValueColumns = 7;

// Pattern "Big" over A5:H5 keyed by K: 7 edit columns and a total computed from C2.
QByteArray packageBytes()
{
    QString components, cells;
    for (int c = 0; c < kValueColumns; ++c) {
        components += QStringLiteral("<c t=\"e\" h=\"%1\"/>").arg(patternColumnName(c));
        cells += QStringLiteral("<c c=\"%1\" q=\"%2\"/>").arg(c + 1).arg(c);
    }
    components += QStringLiteral("<c t=\"o\" h=\"Total\"/>");
    cells += QStringLiteral("<c c=\"8\" q=\"7\"><f>LEN(C5)*2</f></c>");
    return KSBench::patternPackage(components, cells, QStringLiteral("A5:H5"));
}

class Rows : public KS::IDiffable
{
public:
    explicit Rows(std::vector<KS::RowValues> rows) : m_rows(std::move(rows)) {}
    KS::RowValues row(int row) const override { return m_rows[size_t(row)]; }
    int rowCount() const override { return int(m_rows.size()); }
    int columnCount() const override { return kValueColumns; }
    std::vector<QString> columnNames() const override
    {
        std::vector<QString> names;
        for (int c = 0; c < kValueColumns; ++c)
            names.push_back(patternColumnName(c));
        return names;
    }
    std::vector<QString> keyColumns() const override { return {QStringLiteral("K")}; }

private:
    std::vector<KS::RowValues> m_rows;
};

// A document of n lines and the diff against rows of which every other one conflicts.
struct Review
{
    explicit Review(int lines)
    {
        QString error;
        document.loadFromData(packageBytes(), error);
        auto* sheet = static_cast<KS::CQstSheet*>(document.workbook()->sheet(0));
        pattern = sheet->findPattern(QStringLiteral("Big"));
        document.workbook()->beginUpdate();
        pattern->appendLines(lines - 1, true);
        std::vector<KS::RowValues> rows;
        for (int line = 0; line < lines; ++line) {
            KS::RowValues row;
            for (int c = 0; c < kValueColumns; ++c) {
                sheet->setCellInput(patternValueText(line, c), c + 1, 5 + line);
                row.insert(patternColumnName(c),
                           line % 2 && c == 2 ? QStringLiteral("changed") : patternValueText(line, c));
            }
            rows.push_back(std::move(row));
        }
        document.workbook()->endUpdate(KS::RecalcAll, true);
        const KS::DiffablePattern local(pattern);
        diff = KS::diff(local, Rows(std::move(rows)), true, true);
    }
    KS::CQst document;
    KS::CQstPatternBuilder* pattern = nullptr;
    KS::PatternDiff diff;
};

void BM_OpenMergeView(benchmark::State& state)
{
    Review review(int(state.range(0)));
    for (auto _ : state) {
        KS::DualSheet dialog(review.pattern, &review.diff, false);
        benchmark::DoNotOptimize(dialog.mergeSheet());
    }
}
BENCHMARK(BM_OpenMergeView)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_OneDecision(benchmark::State& state)
{
    Review review(int(state.range(0)));
    KS::DualSheet dialog(review.pattern, &review.diff, false);
    int line = 2;
    for (auto _ : state) {
        // A conflicting line in the middle of the diff, decided one way then the other.
        const KS::Cell cell = dialog.localSheet()->cell(1, line);
        dialog.setDecision(cell, KS::DecisionState::AcceptRemote);
        line = line + 2 < int(review.diff.lines.size()) ? line + 2 : 2;
    }
    state.counters["lines"] = double(review.diff.lines.size());
}
BENCHMARK(BM_OneDecision)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_AcceptAllRemote(benchmark::State& state)
{
    Review review(int(state.range(0)));
    KS::DualSheet dialog(review.pattern, &review.diff, false);
    for (auto _ : state)
        dialog.acceptAllRemote();
}
BENCHMARK(BM_AcceptAllRemote)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    KS::installOfficeServices();
    KS::installSheetView();
    KS::setLogicalDpiOverride(96);
    KS::CLocalization::instance().setLanguageExact(QStringLiteral("en"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
