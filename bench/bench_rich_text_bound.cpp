// Server rich text shown in the label that shows chat bodies, 600 px wide,
// from the server's text to its first layout (cleaning, bounding, reading and
// laying out):
//  - typical: a chat body as the rich-text editor writes it (1.3 KB), the
//    figure to hold when the cleaner changes (compare instruction counts with
//    valgrind --tool=callgrind and --benchmark_filter='typical/iterations:(20|120)');
//  - worst/<name>: bodies that Qt alone lays out in minutes or to a negative
//    height: what lengths add up to, spans, long runs, deep lists and tables,
//    forced breaks, tables deep with content, style blocks; each up to 256 KB
//    is to be shown within a second;
//  - clean/<name>: the cleaner alone on large bodies, as the string roads use it;
//  - plain_label/<family>, chat_label/<family>: the texts of the plain road's
//    families (support/plain_bodies.h) in the label of a plain chat body or
//    respondent's comment, and in the rich label (a validation comment, HTML
//    falling back to plain); pre/<name>: preformatted bodies in the rich
//    label; error_message/<name>: the error box's message. Each up to 256 KB
//    is to be shown whole within a second.
#include "core/ui/error_box.h"
#include "support/html_bodies.h"
#include "support/plain_bodies.h"
#include "ui/kit/text/safe_html.h"
#include "ui/kit/widgets/extended_label.h"
#include "ui/kit/widgets/plain_text_label.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <functional>

namespace {

const QString kTypical = QStringLiteral(
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\" \"http://www.w3.org/TR/REC-html40/strict.dtd\">\n"
    "<html><head><meta name=\"qrichtext\" content=\"1\" /><style type=\"text/css\">\n"
    "p, li { white-space: pre-wrap; }\n"
    "</style></head><body style=\" font-family:'Sans Serif'; font-size:9pt; font-weight:400; "
    "font-style:normal;\">\n"
    "<p style=\" margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; "
    "-qt-block-indent:0; text-indent:0px;\">Hello,</p>\n"
    "<p style=\"-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; "
    "margin-right:0px; -qt-block-indent:0; text-indent:0px;\"><br /></p>\n"
    "<p style=\" margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; "
    "-qt-block-indent:0; text-indent:0px;\">Your answers to the <span style=\" font-weight:600;\">"
    "customer survey</span> were received, thank you. Question 12 asks for the amount of the last "
    "invoice: the value given is <span style=\" color:#ff0000;\">outside the expected range</span>. "
    "Could you check it and send the questionnaire again?</p>\n"
    "<p style=\"-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; "
    "margin-right:0px; -qt-block-indent:0; text-indent:0px;\"><br /></p>\n"
    "<p style=\" margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; "
    "-qt-block-indent:0; text-indent:0px;\">Best regards,<br />The survey team</p></body></html>");

using KSTest::nested;
using KSTest::repeated;
using KSTest::words;

QString picture()
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(buffer.data().toBase64());
}

// One label, shown once: each run gives it a new text, as a conversation does.
void show(benchmark::State& state, const QString& body)
{
    KSUI::ExtendedLabel label;
    label.resize(600, 40);
    label.show();
    QApplication::processEvents();
    qreal height = 0;
    for (auto _ : state) {
        KSUI::setSafeRichText(&label, body);
        height = label.document()->size().height();
        benchmark::DoNotOptimize(height);
    }
    state.counters["height"] = height;
    state.counters["KB"] = body.size() / 1024.0;
}

// A plain text's label, shown once: each run gives it a new text and paints it.
void plainLabel(benchmark::State& state, const QString& text)
{
    KSUI::PlainTextLabel label;
    label.resize(600, 40);
    label.show();
    QApplication::processEvents();
    for (auto _ : state) {
        label.setText(text);
        label.grab();
        benchmark::DoNotOptimize(label.height());
    }
    state.counters["height"] = label.height();
    state.counters["KB"] = text.size() / 1024.0;
}

void chatLabel(benchmark::State& state, const QString& text)
{
    KSUI::ExtendedLabel label;
    label.resize(600, 40);
    label.show();
    QApplication::processEvents();
    for (auto _ : state) {
        KSUI::setSafeRichText(&label, text);
        label.grab();
        benchmark::DoNotOptimize(label.height());
    }
    state.counters["height"] = label.document()->size().height();
    state.counters["KB"] = text.size() / 1024.0;
}

void errorMessage(benchmark::State& state, const QString& text)
{
    for (auto _ : state) {
        KSUI::ErrorBox box(QIcon(), QStringLiteral("Error"), QString(), QDialogButtonBox::Ok);
        box.setText(text);
        box.show();
        box.grab();
    }
    state.counters["KB"] = text.size() / 1024.0;
}

void typical(benchmark::State& state)
{
    show(state, kTypical);
}

void worst(benchmark::State& state, const std::function<QString()>& body)
{
    show(state, body());
}

void clean(benchmark::State& state, const std::function<QString()>& make)
{
    const QString body = make();
    for (auto _ : state)
        benchmark::DoNotOptimize(KSUI::whitelistHtml(body));
    state.counters["KB"] = body.size() / 1024.0;
}

} // namespace

BENCHMARK(typical)->Unit(benchmark::kMicrosecond);
// Fixed counts of runs, for instruction counts: what one run costs is the
// difference between the two over 100, the first run's caches left out.
BENCHMARK(typical)->Iterations(20)->Unit(benchmark::kMicrosecond);
BENCHMARK(typical)->Iterations(120)->Unit(benchmark::kMicrosecond);
// clang-format off
BENCHMARK_CAPTURE(worst, line_heights_520x16384px, [] { return repeated("<p style=\"line-height:16384px\">x</p>", 520); });
BENCHMARK_CAPTURE(worst, top_margins_520x16384px, [] { return repeated("<p style=\"margin-top:16384px\">x</p>", 520); });
BENCHMARK_CAPTURE(worst, fonts_450x16384px, [] { return repeated("<p style=\"font-size:16384px\">x</p>", 450); });
BENCHMARK_CAPTURE(worst, pictures_520x16384_high, [] { return repeated("<img src=\"" + picture() + "\" height=\"16384\">", 520); });
BENCHMARK_CAPTURE(worst, unitless_line_height, [] { return QStringLiteral("<p style=\"font-size:16384px; line-height:16384\">x</p>"); });
BENCHMARK_CAPTURE(worst, colspan_20000_8_deep, [] { return nested("<table><tr><td colspan=\"20000\">", "</td></tr></table>", 8, "x"); });
BENCHMARK_CAPTURE(worst, word_512KB, [] { return QString(524288, 'w'); });
BENCHMARK_CAPTURE(worst, nobr_256KB, [] { return "<nobr>" + words(262000) + "</nobr>"; });
BENCHMARK_CAPTURE(worst, lists_10000_deep, [] { return nested("<ul><li>", "</li></ul>", 10000, "x"); });
BENCHMARK_CAPTURE(worst, rows_20000, [] { return "<table>" + repeated("<tr><td>x</td></tr>", 20000) + "</table>"; });
BENCHMARK_CAPTURE(worst, tables_14_lists_16_deep, [] { return repeated(nested("<table><tr><td>", "</td></tr></table>", 14, nested("<ol><li>", "</li></ol>", 16, "item")), 40); });
BENCHMARK_CAPTURE(worst, cell_padding_1e30, [] { return QStringLiteral("<table cellpadding=\"1e30\"><tr><td>x</td></tr></table>"); });
BENCHMARK_CAPTURE(worst, words_256KB, [] { return "<p>" + words(262144) + "</p>"; });
BENCHMARK_CAPTURE(worst, plain_words_256KB, [] { return words(262144); });
BENCHMARK_CAPTURE(worst, paragraphs_256KB, [] { return repeated("<p>" + words(1000) + "</p>", 262); });
BENCHMARK_CAPTURE(worst, breaks_600_at_16384px, [] { return "<p style=\"line-height:16384px\">" + repeated("x<br>", 600) + "</p>"; });
BENCHMARK_CAPTURE(worst, breaks_2100_at_4096px, [] { return "<p style=\"line-height:4096px\">" + repeated("x<br>", 2100) + "</p>"; });
BENCHMARK_CAPTURE(worst, breaks_256KB, [] { return repeated("x<br>", 52428); });
BENCHMARK_CAPTURE(worst, tables_12_deep_12KB, [] { return nested("<table><tr><td>", "</td></tr></table>", 12, words(12000)); });
BENCHMARK_CAPTURE(worst, tables_8_deep_250KB, [] { return nested("<table><tr><td>", "</td></tr></table>", 8, words(250000)); });
BENCHMARK_CAPTURE(worst, tables_1_deep_256KB, [] { return nested("<table><tr><td>", "</td></tr></table>", 1, words(262000)); });
BENCHMARK_CAPTURE(worst, style_blocks_4000, [] { return repeated("<p>x</p><style>p{color:red}</style>", 4000); });
BENCHMARK_CAPTURE(worst, style_blocks_256KB, [] { return repeated("<p>x</p><style>p{color:red}</style>", 7400); });
BENCHMARK_CAPTURE(worst, margin_dimension_10, [] { return repeated("<p style=\"margin:a a.1e7px\">x</p>", 10); });
BENCHMARK_CAPTURE(worst, nested_lists_256KB, [] { return nested("<ul><li>", "</li></ul>", 14500, "x"); });
BENCHMARK_CAPTURE(clean, words_200KB, [] { return "<p>" + words(204800) + "</p>"; });
BENCHMARK_CAPTURE(clean, paragraphs_200KB, [] { return repeated("<p>" + words(1000) + "</p>", 205); });
// clang-format on

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (const KSTest::TextFamilyBody& body : KSTest::textFamilyBodies()) {
        const std::string name = body.name.toStdString();
        benchmark::RegisterBenchmark(("plain_label/" + name).c_str(), plainLabel, body.text)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("chat_label/" + name).c_str(), chatLabel, body.text)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("pre/tab_x_100000", chatLabel,
                                 "<pre>" + repeated(QStringLiteral("\tx"), 100000) + "</pre>")
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("pre/lines_256KB", chatLabel,
                                 "<pre>" + repeated(QStringLiteral("x\n"), 131000) + "</pre>")
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("error_message/x_newline_256KB", errorMessage,
                                 repeated(QStringLiteral("x\n"), 131072))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("error_message/words_256KB", errorMessage, KSTest::plainWords(262000))
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
