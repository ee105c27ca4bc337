// The grid of a 100,000-row sheet seen through four panes, 50 columns x 200 rows
// on screen: a full repaint, a scroll by a page, half a page and one row
// (layout and repaint) and the layout alone, near the top and at row 1,000,000.
#include "core/number/units.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"
#include "ui/sheetview/painting/cell_text_runs.h"
#include "ui/sheetview/sheet_view.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace KS;

constexpr int kRows = 100000;
constexpr int kColumns = 50;
constexpr int kShownRows = 200;
constexpr int kColumnWidth = 40;
constexpr int kRowHeight = 15;

class Frame : public ISheetViewFrame
{
public:
    int updateLockCount() const override { return 0; }
    void updateScrollBars() override {}
    void setScrollBarsVisible(bool) override {}
};

struct Grid
{
    Grid()
    {
        sheet = book.insertSheet("Data", -1);
        sheet->columns().setDefaultSize(kColumnWidth);
        sheet->rows().setDefaultSize(kRowHeight);
        CellStyle filled = book.styleCache().defaultStyle;
        filled.fillColor = QColor(0xFF, 0xF2, 0xCC);
        CellStyle boxed = book.styleCache().defaultStyle;
        boxed.borders.left = boxed.borders.top = boxed.borders.right = boxed.borders.bottom = thin();
        CellStyle thick = boxed;
        thick.borders.bottom.lineStyle = BorderThick;
        const CellStyle* fillStyle = book.styleCache().cellStyles.intern(filled);
        const CellStyle* boxStyle = book.styleCache().cellStyles.intern(boxed);
        const CellStyle* thickStyle = book.styleCache().cellStyles.intern(thick);
        for (int r = 1; r <= kRows; ++r) {
            // Every seventh row has its own height, so the row model stores all rows.
            if (r % 7 == 0)
                sheet->rows().setSize(r, kRowHeight + 3);
            // The rows on screen carry every column; the rest of the sheet a few.
            const int columns = r <= 2 * kShownRows ? kColumns : 5;
            for (int c = 1; c <= columns; ++c) {
                const Cell cell = sheet->cell(c, r);
                switch ((c + r) % 5) {
                case 0: {
                    CValue v;
                    v.setNumber(r * 1.5 + c);
                    cell.setValue(v);
                    break;
                }
                case 1:
                    cell.setValue(CValue(QStringLiteral("Text %1").arg(r)));
                    break;
                case 2:
                    // Left empty, so the text beside it overflows.
                    break;
                case 3:
                    cell.setValue(CValue(QStringLiteral("a long text that overflows into the next cells")));
                    cell.setStyle(fillStyle);
                    break;
                default:
                    cell.setStyle(r % 3 ? boxStyle : thickStyle);
                    break;
                }
            }
            if (r % 40 == 0)
                sheet->store().mergedCells.add(makeRange(10, r, 12, r + 1));
        }
        sheet->setFrozenColumnCount(2);
        sheet->setFrozenRowCount(3);
        view = std::make_unique<CSheetView>(&book);
        view->setFrame(&frame);
        view->resize(45 + kColumns * kColumnWidth, 20 + kShownRows * kRowHeight);
        view->rebuild();
        image = QImage(view->size(), QImage::Format_RGB32);
    }
    static BorderSide thin()
    {
        BorderSide s;
        s.lineStyle = BorderThin;
        s.rgb = 0xFF404040;
        s.hasColor = 1;
        return s;
    }
    void goTo(int row)
    {
        sheet->rows().setFirstScrollableIndex(row);
        sheet->columns().setFirstScrollableIndex(3);
        view->refresh();
    }

    CWorkbook book;
    CSheet* sheet = nullptr;
    Frame frame;
    std::unique_ptr<CSheetView> view;
    QImage image;
};

Grid& grid()
{
    static Grid g;
    return g;
}

int startRow(int at)
{
    return at == 0 ? 4 : 1000000;
}

void fullRepaint(benchmark::State& state)
{
    Grid& g = grid();
    g.goTo(startRow(int(state.range(0))));
    for (auto _ : state) {
        g.view->paintPanes(&g.image, false);
        benchmark::DoNotOptimize(g.image.constBits());
    }
}

// The first paint of a view: nothing shaped yet, so every text is measured
// by the layout and shaped by the painter.
void firstLayoutAndPaint(benchmark::State& state)
{
    Grid& g = grid();
    g.goTo(startRow(int(state.range(0))));
    for (auto _ : state) {
        CCellTextRuns::instance()->clear();
        g.view->refresh();
        g.view->paintPanes(&g.image, false);
        benchmark::DoNotOptimize(g.image.constBits());
    }
}

// Down and up by turns, each scroll laid out and painted.
void scrollAndPaint(benchmark::State& state, int rows)
{
    Grid& g = grid();
    g.goTo(startRow(int(state.range(0))));
    int direction = 1;
    for (auto _ : state) {
        g.view->scrollRows(direction * rows);
        g.view->paintPanes(&g.image, false);
        benchmark::DoNotOptimize(g.image.constBits());
        direction = -direction;
    }
}

// A whole page: no row stays in view.
void pageScroll(benchmark::State& state)
{
    scrollAndPaint(state, kShownRows);
}

// Half a page and a wheel notch (one row): the rows left in view are kept.
void halfPageScroll(benchmark::State& state)
{
    scrollAndPaint(state, kShownRows / 2);
}

void wheelScroll(benchmark::State& state)
{
    scrollAndPaint(state, 1);
}

void layoutOnly(benchmark::State& state)
{
    Grid& g = grid();
    g.goTo(startRow(int(state.range(0))));
    for (auto _ : state)
        g.view->refresh();
}

} // namespace

// Argument 0: near the top; 1: at row 1,000,000.
BENCHMARK(fullRepaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(firstLayoutAndPaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(pageScroll)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(halfPageScroll)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(wheelScroll)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(layoutOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setLogicalDpiOverride(96);
    // The frames can be saved, to compare the pixels of two builds.
    const QString frames = qEnvironmentVariable("KS_BENCH_SAVE_FRAMES");
    if (!frames.isEmpty()) {
        Grid& g = grid();
        for (int at = 0; at < 2; ++at) {
            g.goTo(startRow(at));
            g.view->paintPanes(&g.image, false);
            g.image.save(QStringLiteral("%1/full_%2.png").arg(frames).arg(at));
            g.view->scrollRows(kShownRows);
            g.view->paintPanes(&g.image, false);
            g.image.save(QStringLiteral("%1/scrolled_%2.png").arg(frames).arg(at));
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
