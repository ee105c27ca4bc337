// Conditional formats over a 100,000-row sheet: one screen of 2,000 cells
// evaluated right after a recalculation (statistics collected again), then
// unchanged, against the same cells' texts without rules.
#include "core/localization/localization.h"
#include "core/xml/sax_reader.h"
#include "sheet/condfmt/sheet_conditional_formats.h"
#include "sheet/io/color_reference.h"
#include "sheet/style/cell_render_style.h"
#include "sheet/workbook/workbook.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <memory>

using namespace KS;

namespace {

constexpr int kRows = 100000;
// The screen covers rows 50,000 to 50,999, in the middle of the data, well away from both ends of
// the ranges the rules cover.
constexpr int kScreenFirstRow = 50000;
constexpr int kScreenRows = 1000; // two columns: 2,000 cells

// Reads one block through the SAX reader into the sheet.
struct BlockLoader
{
    CSheet* sheet;
    // Borrowed, not owned: the vector has to outlive the loader. A rule's dxfId is an index into
    // it.
    const std::vector<CDifferentialStyle>* dxfs;
    void loadFromXml(const CSAXElement& root)
    {
        // Called by the reader with the parsed element. A refused block ends the process, so no
        // benchmark can run with some of its rules missing.
        QString error;
        if (!sheet->conditionalFormats().readConditionalFormatting(root, false, *dxfs,
                                                                   defaultIndexedPalette(), {}, error))
            qFatal("benchmark block refused: %s", qPrintable(error));
    }
};

void addBlock(CSheet* sheet, const QByteArray& xml, const std::vector<CDifferentialStyle>& dxfs)
{
    // The loader and the reader keep addresses of locals and arguments, which is enough because
    // parsing is over before this function returns.
    BlockLoader loader{sheet, &dxfs};
    CSimpleXmlReader<BlockLoader> reader(&loader);
    if (reader.parse(xml) != 0)
        qFatal("benchmark block does not parse");
}

// Numbers in A and B; with rules, A and B carry a colour scale (whole column
// A), a percentile icon set and three classic rules.
std::unique_ptr<CWorkbook> screenWorkbook(bool withRules)
{
    auto book = std::make_unique<CWorkbook>(QStringLiteral("en-US"));
    CSheet* sheet = book->insertSheet(QStringLiteral("Sheet1"), -1);
    for (int r = 1; r <= kRows; ++r) {
        CValue v;
        // 100003 is prime and larger than the row count, so the 100,000 values are all different
        // and lie between 1 and 100,002 in scattered order. Row 12 gives 95,028, above the 90,000
        // limit; row 13 gives 102,947 - 100,003 = 2,944, below the 5,000 limit. The largest
        // product, 791,900,000, still fits an int.
        v.setNumber((r * 7919) % 100003);
        sheet->store().values.set(1, r, v);
        sheet->store().values.set(2, r, v);
    }
    // Both kinds of workbook hold the same numbers, so the timings with and without rules can be
    // compared.
    if (!withRules)
        return book;
    CDifferentialStyle red;
    red.mask = DxfFontColor;
    red.fontColor = Qt::red;
    CDifferentialStyle yellow;
    yellow.mask = DxfFillColor;
    yellow.fillColor = Qt::yellow;
    CDifferentialStyle bold;
    bold.mask = DxfBoldItalic;
    bold.fontFlags = DxfBold;
    // The order matters: dxfId 0, 1 and 2 in the rules below mean red, yellow and bold.
    const std::vector<CDifferentialStyle> dxfs = {red, yellow, bold};
    // This block must be added first, since BM_ScreenUnchanged looks it up as blockAt(0).
    addBlock(
        sheet,
        "<conditionalFormatting sqref=\"A:A\"><cfRule type=\"colorScale\" priority=\"5\"><colorScale>"
        "<cfvo type=\"min\"/><cfvo type=\"percentile\" val=\"50\"/><cfvo type=\"max\"/><color "
        "rgb=\"FFF8696B\"/>"
        "<color rgb=\"FFFFEB84\"/><color rgb=\"FF63BE7B\"/></colorScale></cfRule></conditionalFormatting>",
        dxfs);
    // Priorities 1 to 3 go to the classic rules and 4 to the icon set, all ahead of the colour
    // scale's 5. The formula is written for the top left cell of the range and shifts with the
    // cell: A50000 tests its own value, not that of A1.
    addBlock(sheet,
             "<conditionalFormatting sqref=\"A1:B100000\"><cfRule type=\"iconSet\" priority=\"4\"><iconSet "
             "iconSet=\"3Arrows\">"
             "<cfvo type=\"percentile\" val=\"0\"/><cfvo type=\"percentile\" val=\"33\"/><cfvo "
             "type=\"percentile\" "
             "val=\"67\"/></iconSet></cfRule>"
             "<cfRule type=\"cellIs\" dxfId=\"0\" priority=\"1\" "
             "operator=\"greaterThan\"><formula>90000</formula></cfRule>"
             "<cfRule type=\"cellIs\" dxfId=\"1\" priority=\"2\" "
             "operator=\"lessThan\"><formula>5000</formula></cfRule>"
             "<cfRule type=\"expression\" dxfId=\"2\" priority=\"3\"><formula>MOD(A1,7)=0</formula></cfRule>"
             "</conditionalFormatting>",
             dxfs);
    // Runs once, after both blocks are in, and before anything is rendered.
    rebuildConditionalFormatIndexes(book.get());
    return book;
}

void renderScreen(CSheet* sheet, benchmark::State& state)
{
    CellRenderStyle record;
    for (int r = kScreenFirstRow; r < kScreenFirstRow + kScreenRows; ++r) {
        for (int c = 1; c <= 2; ++c) {
            QString text = Cell{sheet, makeCellAddress(c, r)}.renderText(record);
            benchmark::DoNotOptimize(text);
        }
    }
    // SetItemsProcessed() replaces the total, so the 2,000 cells of this pass are added to the
    // count so far.
    state.SetItemsProcessed(state.items_processed() + 2 * kScreenRows);
}

void BM_ScreenWithoutRules(benchmark::State& state)
{
    std::unique_ptr<CWorkbook> book = screenWorkbook(false);
    for (auto _ : state)
        renderScreen(book->sheet(0), state);
}
BENCHMARK(BM_ScreenWithoutRules)->Unit(benchmark::kMillisecond);

// The first paint after a recalculation collects the statistics again.
void BM_ScreenAfterRecalc(benchmark::State& state)
{
    std::unique_ptr<CWorkbook> book = screenWorkbook(true);
    for (auto _ : state) {
        // Inside the measured time on purpose: each iteration drops the statistics, and the render
        // that follows has to collect them again.
        book->conditionalFormats().invalidateStatistics();
        renderScreen(book->sheet(0), state);
    }
}
BENCHMARK(BM_ScreenAfterRecalc)->Unit(benchmark::kMillisecond);

void BM_ScreenUnchanged(benchmark::State& state)
{
    std::unique_ptr<CWorkbook> book = screenWorkbook(true);
    // This pass before the loop collects the statistics, so the loop measures rendering with them
    // already in place. Without it the first iteration would carry that cost.
    renderScreen(book->sheet(0), state);
    for (auto _ : state)
        renderScreen(book->sheet(0), state);
    // What the whole-column block keeps: its numbers, and no index entries.
    const CConditionalFormattingBlock* column = book->sheet(0)->conditionalFormats().blockAt(0);
    // Uses the capacity and not the size, so the figure is the memory reserved for the numbers.
    state.counters["wholeColumnBytes"] = double(column->values().capacity() * sizeof(double));
    state.counters["indexEntries"] = double(book->sheet(0)->store().conditionalFormats.count());
}
BENCHMARK(BM_ScreenUnchanged)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Set before the first workbook is built, so that the texts do not depend on the machine's
    // language.
    CLocalization::instance().setLanguageExact(QStringLiteral("en"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
