// Grid input on big sheets: the vertical slider of the workbook frame dragged
// from the top of a 1,048,575-row sheet to its last row and back (one step per
// iteration: mapping, layout and repaint), and the auto-fit of a column over
// 100,000 used rows: all texts distinct, then 1,000 texts repeated.
#include "core/number/units.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"
#include "ui/sheetview/workbook_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>

namespace {

using namespace KS;

constexpr int kSliderSteps = 200;

struct TallSheet
{
    TallSheet()
    {
        sheet = book.insertSheet("Tall", -1);
        // Every seventh row has its own height, so the row model stores every row.
        for (int r = 7; r <= kMaxRow; r += 7)
            sheet->rows().setSize(r, 23);
        for (int r = 1; r <= kMaxRow; r += 997)
            sheet->cell(1, r).setValue(CValue(QStringLiteral("row %1").arg(r)));
        sheet->cell(1, kMaxRow).setValue(CValue(QStringLiteral("last")));
        frame = std::make_unique<CWorkbookView>(&book);
        frame->resize(1200, 800);
        frame->show();
        frame->refresh();
        image = QImage(frame->sheetView()->size(), QImage::Format_RGB32);
    }
    CWorkbook book;
    CSheet* sheet = nullptr;
    std::unique_ptr<CWorkbookView> frame;
    QImage image;
};

struct WideColumn
{
    explicit WideColumn(int distinct)
    {
        sheet = book.insertSheet("Used", -1);
        for (int r = 1; r <= 100000; ++r)
            sheet->cell(2, r).setValue(CValue(QStringLiteral("text of row %1").arg(r * 37 % distinct)));
        frame = std::make_unique<CWorkbookView>(&book);
        frame->resize(1200, 800);
        frame->show();
        frame->refresh();
    }
    CWorkbook book;
    CSheet* sheet = nullptr;
    std::unique_ptr<CWorkbookView> frame;
};

qint64 threadCpuNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Made on first use and destroyed in main, while the application still exists.
std::unique_ptr<TallSheet> g_tall;
std::unique_ptr<WideColumn> g_wide[2];

void sliderDrag(benchmark::State& state)
{
    if (!g_tall)
        g_tall = std::make_unique<TallSheet>();
    TallSheet& t = *g_tall;
    t.frame->updateScrollBars();
    QScrollBar* bar = t.frame->verticalBar();
    const int maximum = bar->maximum();
    int step = 0;
    qint64 slowest = 0;
    qint64 slowestCpu = 0;
    QElapsedTimer clock;
    for (auto _ : state) {
        clock.start();
        const qint64 cpuStart = threadCpuNanoseconds();
        // Down to the last row and back up, one slider position per iteration.
        const int phase = step % (2 * kSliderSteps);
        const int at = phase < kSliderSteps ? phase : 2 * kSliderSteps - phase;
        t.frame->rowScrollSliderMoved(int(qint64(maximum) * at / kSliderSteps));
        t.frame->sheetView()->paintPanes(&t.image, false);
        benchmark::DoNotOptimize(t.image.constBits());
        ++step;
        slowest = qMax(slowest, clock.nsecsElapsed());
        slowestCpu = qMax(slowestCpu, threadCpuNanoseconds() - cpuStart);
    }
    state.counters["last_first_row"] = t.sheet->rows().firstScrollableIndex();
    // The target is per step (one frame), so the slowest step is shown beside the mean.
    // On a loaded machine the wall time of one step includes waiting for a core;
    // its processor time does not.
    state.counters["slowest_step_ms"] = double(slowest) / 1e6;
    state.counters["slowest_step_cpu_ms"] = double(slowestCpu) / 1e6;
}

void autoFitColumn(benchmark::State& state)
{
    const int distinct = int(state.range(0));
    std::unique_ptr<WideColumn>& made = g_wide[distinct == 100000 ? 0 : 1];
    if (!made)
        made = std::make_unique<WideColumn>(distinct);
    WideColumn& w = *made;
    for (auto _ : state) {
        w.sheet->columns().setSize(2, 40);
        w.frame->sheetView()->autoFitColumn(2);
        benchmark::DoNotOptimize(w.sheet->columns().entry(2).size);
    }
}

} // namespace

BENCHMARK(sliderDrag)->Unit(benchmark::kMillisecond);
// The argument: how many distinct texts the 100,000 rows hold.
BENCHMARK(autoFitColumn)->Arg(100000)->Arg(1000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setLogicalDpiOverride(96);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    g_tall.reset();
    g_wide[0].reset();
    g_wide[1].reset();
    return 0;
}
