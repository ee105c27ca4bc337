// A pivot table whose layout failed, B2:T<last> for 1,000, 50,000 and 200,000
// rows, seen through an 800 x 600 grid at the table's middle: the time of one
// paint and how far the process's peak resident size grew during it; and one
// printed part (an A4 page at 150 DPI) around the same middle.
#include "answer/print/answer_print.h"
#include "core/number/units.h"
#include "sheet/pivot/pivot_table.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"
#include "ui/sheetview/sheet_view.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace KS;

class Frame : public ISheetViewFrame
{
public:
    int updateLockCount() const override { return 0; }
    void updateScrollBars() override {}
    void setScrollBarsVisible(bool) override {}
};

// The peak resident size in bytes; resetPeak() brings it down to the current size.
qint64 peakResident()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

void resetPeak()
{
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    if (reset.open(QIODevice::WriteOnly))
        reset.write("5");
}

struct FailedTable
{
    explicit FailedTable(int lastRow) : lastRow(lastRow)
    {
        sheet = book.insertSheet("Report", -1);
        auto table = std::make_unique<CPivotTable>(sheet, QString());
        table->location = makeRange(2, 2, 20, lastRow);
        table->layout(); // no cache: the layout fails
        sheet->pivotTables().push_back(std::move(table));
        sheet->columns().setFirstScrollableIndex(8);
        sheet->rows().setFirstScrollableIndex(2 + (lastRow - 1) / 2 - 10);
        view = std::make_unique<CSheetView>(&book);
        view->setFrame(&frame);
        view->resize(800, 600);
        view->rebuild();
        image = QImage(view->size(), QImage::Format_RGB32);
    }

    int lastRow;
    CWorkbook book;
    CSheet* sheet = nullptr;
    Frame frame;
    std::unique_ptr<CSheetView> view;
    QImage image;
};

// Times `paint` once an iteration, and reports the most the peak resident size
// grew during one paint (measured outside the timed part).
template <class Paint> void timeWithPeak(benchmark::State& state, Paint paint)
{
    qint64 worst = 0;
    for (auto _ : state) {
        state.PauseTiming();
        resetPeak();
        const qint64 base = peakResident();
        state.ResumeTiming();
        paint();
        state.PauseTiming();
        worst = qMax(worst, peakResident() - base);
        state.ResumeTiming();
    }
    state.counters["peak_MiB"] = double(worst) / (1024 * 1024);
}

void gridPaint(benchmark::State& state)
{
    FailedTable t(int(state.range(0)));
    t.view->paintPanes(&t.image, false);
    timeWithPeak(state, [&t] {
        t.view->paintPanes(&t.image, false);
        benchmark::DoNotOptimize(t.image.constBits());
    });
}

void printPart(benchmark::State& state)
{
    FailedTable t(int(state.range(0)));
    // An A4 page less 1 cm margins at 150 DPI, around the table's middle.
    const QSize page(1122, 1636);
    const int middleY = 20 + (t.lastRow - 1) * 10;
    const QRect part(892 - page.width() / 2, middleY - page.height() / 2, page.width(), page.height());
    QImage sheetImage(page, QImage::Format_RGB32);
    timeWithPeak(state, [&] {
        {
            QPainter painter(&sheetImage);
            painter.translate(-part.topLeft());
            paintSheetPart(painter, t.sheet, part);
        }
        benchmark::DoNotOptimize(sheetImage.constBits());
    });
}

} // namespace

BENCHMARK(gridPaint)->Arg(1000)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(printPart)->Arg(1000)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setLogicalDpiOverride(96);
    // The frames can be saved, to see the box and its reason.
    const QString frames = qEnvironmentVariable("KS_BENCH_SAVE_FRAMES");
    if (!frames.isEmpty()) {
        for (int lastRow : {1000, 50000, 200000}) {
            FailedTable t(lastRow);
            t.view->paintPanes(&t.image, false);
            t.image.save(QStringLiteral("%1/invalid_pivot_%2.png").arg(frames).arg(lastRow));
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
