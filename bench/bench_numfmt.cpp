/*
 * Measures how fast format codes turn values into text, either one code over a million evenly
 * stepped numbers or a mixed list of codes over 1,000 values each. A CNumberFormatTable turns each
 * code into a CNumberFormat before the timed loop, so parsing is not measured. The mixed list is
 * first expanded into format and value pairs, and the benchmark and the text dump both walk those
 * pairs through the same rendering function, so the dump shows what the benchmark renders. The
 * pairs hold plain pointers obtained from the table, which is declared first in each function and
 * so outlives them.
 */
#include "sheet/numfmt/number_format.h"
#include "sheet/numfmt/number_format_table.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

using namespace KS;

namespace {

// 10^6 values through one code per run.
void renderCode(benchmark::State& state, const char* code, double start, double step)
{
    CNumberFormatTable table(nullptr, QStringLiteral("en-US"));
    CNumberFormat* format = table.formatForCode(QString::fromLatin1(code));
    if (!format) {
        state.SkipWithError("code does not parse");
        return;
    }
    QString text;
    QColor color;
    for (auto _ : state) {
        // Each run starts again from the same value, so every iteration renders the same million
        // numbers.
        double x = start;
        for (int i = 0; i < 1000000; ++i) {
            format->format(x, text, color);
            // Keeps the compiler from treating the rendered text as unused and dropping the work.
            benchmark::DoNotOptimize(text.data());
            x += step;
        }
    }
    state.SetItemsProcessed(state.iterations() * 1000000);
}

void BM_Grouped(benchmark::State& state)
{
    // Runs from -500,000 to about 870,000, so both signs and the thousands separator take part.
    renderCode(state, "#,##0.00", -5e5, 1.37);
}
void BM_Percent(benchmark::State& state)
{
    // Runs from 0 to about 13, which is 0% to 1300%.
    renderCode(state, "0.00%", 0, 0.000013);
}
void BM_Date(benchmark::State& state)
{
    // Twenty steps make a day, so the values cover about 50,000 days and neighbouring ones mostly
    // share a date.
    renderCode(state, "dd/mm/yyyy", 1, 0.05);
}
void BM_Time(benchmark::State& state)
{
    // A step is about 1.06 seconds, so the text changes from one value to the next over some
    // twelve days.
    renderCode(state, "hh:mm:ss", 0, 0.0000123);
}

// The mixed workload W4, the one numfmt_peers/peers.mjs runs through SheetJS SSF
// and numfmt: every code of the list over the 1000 values of its family, en-US.
// The values are built from integers with exact steps, so that both sides hold
// the same doubles.
enum Family
{
    Numbers,
    Dates,
    Texts
};

struct W4Code
{
    const char* code;
    Family family;
};

const W4Code kW4Codes[] = {
    {"General", Numbers},
    {"0", Numbers},
    {"0.00", Numbers},
    {"#,##0", Numbers},
    {"#,##0.00", Numbers},
    {"0%", Numbers},
    {"0.00%", Numbers},
    {"0.00E+00", Numbers},
    {"##0.0E+0", Numbers},
    {"# ?/?", Numbers},
    {"# ?\?/??", Numbers},
    {"$#,##0.00_);($#,##0.00)", Numbers},
    {"$#,##0.00;[Red]-$#,##0.00", Numbers},
    {"_-* #,##0.00_-;-* #,##0.00_-;_-* \"-\"??_-;_-@_-", Numbers},
    {"[Blue][>=1000]#,##0;[Red][<0]-0.00;0.00", Numbers},
    {"#,##0.0,,\"M\"", Numbers},
    {"000-00-0000", Numbers},
    {"0.00;-0.00;\"zero\";\"text: \"@", Numbers},
    {"yyyy-mm-dd", Dates},
    {"dd/mm/yyyy", Dates},
    {"d-mmm-yy", Dates},
    {"dddd, mmmm d, yyyy", Dates},
    {"hh:mm:ss", Dates},
    {"h:mm AM/PM", Dates},
    {"[h]:mm:ss", Dates},
    {"mm:ss.0", Dates},
    {"yyyy-mm-dd hh:mm:ss", Dates},
    {"m/d/yy h:mm", Dates},
    {"@", Texts},
    {"0.00;-0.00;\"zero\";\"text: \"@", Texts},
};

constexpr int kW4Values = 1000;

// Every 50th value is zero. Otherwise an integer below 200,003 is divided by 10^k for k up to 7,
// or multiplied by 10, 100 or 1000 for k of 8 to 10, and negated when i % 3 is 1. For i = 1 the
// integer is 7932 and k is 1, which gives -793.2.
double w4Number(int i)
{
    if (i % 50 == 0)
        return 0;
    const double m = double((i * 7919 + 13) % 200003);
    const int k = i % 11;
    static const double powers[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
    const double v = k < 8 ? m / powers[k] : m * powers[k - 7];
    return i % 3 == 1 ? -v : v;
}

// A day number from 1 to 73,000 plus a whole second of the day as a fraction. For i = 1 that is
// day 7920 and second 18,329, or 05:05:29.
double w4Date(int i)
{
    return double(1 + (i * 7919) % 73000) + double((i * 104729) % 86400) / 86400;
}

QString w4Text(int i)
{
    return QStringLiteral("Item ") + QString::number(i % 200);
}

// isText decides which of number and text is meaningful; the other is left at zero or empty.
struct W4Pair
{
    const CNumberFormat* format;
    double number;
    QString text;
    bool isText;
};

std::vector<W4Pair> w4Pairs(CNumberFormatTable& table)
{
    std::vector<W4Pair> pairs;
    for (const W4Code& c : kW4Codes) {
        const CNumberFormat* format = table.formatForCode(QString::fromLatin1(c.code));
        // Falling back to the general format keeps 1,000 pairs for every code, so positions in the
        // result stay aligned with the list.
        if (!format)
            format = table.general();
        for (int i = 0; i < kW4Values; ++i) {
            switch (c.family) {
            case Numbers:
                pairs.push_back({format, w4Number(i), QString(), false});
                break;
            case Dates:
                pairs.push_back({format, w4Date(i), QString(), false});
                break;
            case Texts:
                pairs.push_back({format, 0, w4Text(i), true});
                break;
            }
        }
    }
    return pairs;
}

void renderPair(const W4Pair& p, QString& text, QColor& color)
{
    if (p.isText)
        p.format->formatText(p.text, text, color);
    else
        p.format->format(p.number, text, color);
}

void BM_W4(benchmark::State& state)
{
    CNumberFormatTable table(nullptr, QStringLiteral("en-US"));
    const std::vector<W4Pair> pairs = w4Pairs(table);
    QString text;
    QColor color;
    for (auto _ : state) {
        for (const W4Pair& p : pairs) {
            renderPair(p, text, color);
            benchmark::DoNotOptimize(text.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(pairs.size()));
}

// One line per pair, "code<TAB>value<TAB>text", for the agreement check.
int dumpW4()
{
    CNumberFormatTable table(nullptr, QStringLiteral("en-US"));
    const std::vector<W4Pair> pairs = w4Pairs(table);
    QString text;
    QColor color;
    size_t n = 0;
    for (const W4Code& c : kW4Codes) {
        // n runs on across all codes and follows the order in which w4Pairs filled the vector:
        // value i of code number c is pair c * 1000 + i.
        for (int i = 0; i < kW4Values; ++i, ++n) {
            const W4Pair& p = pairs[n];
            renderPair(p, text, color);
            // Seventeen significant digits identify a double exactly, so a reader of the dump can
            // recover the very value that was rendered.
            const QByteArray value = p.isText ? p.text.toUtf8() : QByteArray::number(p.number, 'g', 17);
            std::printf("%s\t%s\t%s\n", c.code, value.constData(), text.toUtf8().constData());
        }
    }
    return 0;
}

} // namespace

BENCHMARK(BM_Grouped)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Percent)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Date)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Time)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_W4)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Checked before the benchmark library sees the arguments, because it would report this option
    // as unrecognized.
    if (argc == 2 && std::strcmp(argv[1], "--w4-dump") == 0)
        return dumpW4();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
