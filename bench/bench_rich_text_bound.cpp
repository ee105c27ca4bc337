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
//    the families of what the editor does not write (borders around each of
//    many rows, tabs at tiny fonts, tables given a height, fixed line heights,
//    list markers of thousands of characters) too;
//  - details/<name>: the same bodies in an edit that takes raw HTML (error
//    details), where spans are not cut by the cleaner first;
//  - clean/<name>: the cleaner alone on large bodies, as the string roads use it;
//  - plain_label/<family>, chat_label/<family>: the texts of the plain road's
//    families (support/plain_bodies.h) in the label of a plain chat body or
//    respondent's comment, and in the rich label (a validation comment, HTML
//    falling back to plain); pre/<name>: preformatted bodies in the rich
//    label; error_message/<name>: the error box's message. Each up to 256 KB
//    is to be shown whole within a second;
//  - family_chat/, family_details/, family_error/<name>: the families that
//    cost most by what they hold (a letter with a run of marks that take room,
//    tabs, blocks, rules, bidi words) in the chat label, error details and the
//    error box's message, each within a second;
//  - editor_open/, editor_key/<name>: the comment editor opening a text (its
//    check, its layout, its first paint) within a second, and a key typed
//    into it within a tenth; a text it refuses shows refused=1.
#include "core/ui/error_box.h"
#include "core/ui/text/bounded_edit.h"
#include "core/ui/text/html_cost.h"
#include "support/html_bodies.h"
#include "support/plain_bodies.h"
#include "ui/kit/text/message_edits.h"
#include "ui/kit/text/safe_html.h"
#include "ui/kit/widgets/extended_label.h"
#include "ui/kit/widgets/plain_text_label.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QKeyEvent>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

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

// A widget as a window shows it, before the runs: resized, shown, its first
// events handled.
void showOnce(QWidget& widget, int width, int height)
{
    widget.resize(width, height);
    widget.show();
    QApplication::processEvents();
}

// One label, shown once: each run gives it a new text, as a conversation does.
void show(benchmark::State& state, const QString& body)
{
    KSUI::ExtendedLabel label;
    showOnce(label, 600, 40);
    qreal height = 0;
    for (auto _ : state) {
        KSUI::setSafeRichText(&label, body);
        height = label.document()->size().height();
        benchmark::DoNotOptimize(height);
    }
    state.counters["height"] = height;
    state.counters["KB"] = body.size() / 1024.0;
}

// What a screen shows of a label, at most: a window paints only its exposed
// part, never a label's whole height of tens of thousands of pixels at once.
void paintShown(QWidget& label)
{
    label.grab(QRect(0, 0, label.width(), qMin(label.height(), 2160)));
}

// A plain text's label, shown once: each run gives it a new text and paints
// what a screen shows of it.
void plainLabel(benchmark::State& state, const QString& text)
{
    KSUI::PlainTextLabel label;
    showOnce(label, 600, 40);
    for (auto _ : state) {
        label.setText(text);
        paintShown(label);
        benchmark::DoNotOptimize(label.height());
    }
    state.counters["height"] = label.height();
    state.counters["KB"] = text.size() / 1024.0;
}

void chatLabel(benchmark::State& state, const QString& text)
{
    KSUI::ExtendedLabel label;
    showOnce(label, 600, 40);
    for (auto _ : state) {
        KSUI::setSafeRichText(&label, text);
        paintShown(label);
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

// Where the display's marks go in a text, alone: what it costs a character
// of ordinary prose that needs none.
void marks(benchmark::State& state, const QString& text)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(KSUI::displayMarks(text));
    state.counters["KB"] = text.size() / 1024.0;
}

// Plain text into a rich-text edit, as the error box's details and a label's
// plain text take it: laid out whole, or painted as a screen shows it (what is
// laid out before the event loop turns again).
void plainDetails(benchmark::State& state, const QString& text, bool painted)
{
    QTextEdit edit;
    showOnce(edit, 600, 200);
    for (auto _ : state) {
        KSUI::setBoundedPlainText(&edit, text);
        if (painted)
            paintShown(edit);
        else
            benchmark::DoNotOptimize(edit.document()->size().height());
    }
    state.counters["KB"] = text.size() / 1024.0;
}

// The error box's details, as a box with them opens.
void errorDetails(benchmark::State& state, const QString& text)
{
    for (auto _ : state) {
        KSUI::ErrorBox box(QIcon(), QStringLiteral("Error"), QStringLiteral("The request failed."),
                           QDialogButtonBox::Ok);
        box.setDetailedText(text);
        box.show();
        box.grab();
    }
    state.counters["KB"] = text.size() / 1024.0;
}

// A plain body as a card shows it: a new label, given its text before it is
// shown, then painted.
void plainCard(benchmark::State& state, const QString& text)
{
    QWidget card;
    showOnce(card, 620, KSUI::ExtendedLabel::kMaxShownHeight + 100);
    for (auto _ : state) {
        auto* label = new KSUI::PlainTextLabel;
        label->setText(text);
        label->setParent(&card);
        label->resize(600, 40);
        label->show();
        paintShown(*label);
        delete label;
    }
    state.counters["KB"] = text.size() / 1024.0;
}

void labelPlainText(benchmark::State& state, const QString& text)
{
    KSUI::ExtendedLabel label;
    showOnce(label, 600, 40);
    for (auto _ : state) {
        label.setPlainText(text);
        benchmark::DoNotOptimize(label.height());
    }
    state.counters["KB"] = text.size() / 1024.0;
}

// The comment dialog's editor, as it opens on a text: checked, then set.
void commentEditor(benchmark::State& state, const QString& text)
{
    KSUI::MessageTextEdit edit;
    edit.setAcceptRichText(false);
    showOnce(edit, 800, 300);
    for (auto _ : state) {
        if (KSUI::MessageTextEdit::acceptsForEditing(text, false))
            edit.setPlainText(text);
        benchmark::DoNotOptimize(edit.document()->characterCount());
    }
    state.counters["KB"] = text.size() / 1024.0;
}

// Error details as the error box shows them: HTML bounded, plain text on its road.
void detailsOnce(benchmark::State& state, const QString& body)
{
    QTextEdit edit;
    showOnce(edit, 600, 200);
    for (auto _ : state) {
        if (Qt::mightBeRichText(body))
            KSUI::setBoundedHtml(&edit, body);
        else
            KSUI::setBoundedPlainText(&edit, body);
        paintShown(edit);
        benchmark::DoNotOptimize(edit.document()->size().height());
    }
    state.counters["KB"] = body.size() / 1024.0;
}

// Lets the edit finish what it lays out after its first paint, a step at each
// turn of the event loop, as it does before the user types.
void settle(QTextEdit& edit)
{
    for (int turn = 0; turn < 200; ++turn)
        QApplication::processEvents();
    edit.grab();
}

// The comment editor as askComment opens it: the check, the text set, the
// first paint, the rest of its layout. A text it refuses is not opened
// (counter "refused").
void editorOpen(benchmark::State& state, const QString& text)
{
    bool accepted = true;
    for (auto _ : state) {
        accepted = KSUI::MessageTextEdit::acceptsForEditing(text, false);
        if (!accepted)
            continue;
        KSUI::MessageTextEdit edit;
        edit.setAcceptRichText(false);
        edit.resize(780, 240);
        edit.setPlainText(text);
        edit.show();
        settle(edit);
    }
    state.counters["refused"] = accepted ? 0 : 1;
    state.counters["KB"] = text.size() / 1024.0;
}

// One key typed at the end of the first line of an opened editor, with its repaint.
void editorKey(benchmark::State& state, const QString& text)
{
    if (!KSUI::MessageTextEdit::acceptsForEditing(text, false)) {
        for (auto _ : state) {
        }
        state.counters["refused"] = 1;
        return;
    }
    KSUI::MessageTextEdit edit;
    edit.setAcceptRichText(false);
    edit.resize(780, 240);
    edit.setPlainText(text);
    edit.show();
    settle(edit);
    QTextCursor cursor = edit.textCursor();
    cursor.movePosition(QTextCursor::Start);
    cursor.movePosition(QTextCursor::EndOfBlock);
    edit.setTextCursor(cursor);
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"));
        QApplication::sendEvent(&edit, &press);
        QApplication::sendEvent(&edit, &release);
        edit.grab();
    }
    state.counters["refused"] = 0;
}

void typical(benchmark::State& state)
{
    show(state, kTypical);
}

void worst(benchmark::State& state, const std::function<QString()>& body)
{
    show(state, body());
}

void details(benchmark::State& state, const std::function<QString()>& make)
{
    const QString body = make();
    QTextEdit edit;
    showOnce(edit, 600, 200);
    qreal height = 0;
    for (auto _ : state) {
        KSUI::setBoundedHtml(&edit, body);
        height = edit.document()->size().height();
        benchmark::DoNotOptimize(height);
    }
    state.counters["height"] = height;
    state.counters["KB"] = body.size() / 1024.0;
}

QString spanRows(const QString& row, int rows)
{
    return "<table>" + repeated(row, rows) + "</table>";
}

QString scriptRow(int characters)
{
    return "<tr><td>" + KSTest::scriptTexts(characters).join("</td><td>") + "</td></tr>";
}

QString scriptSpans(int characters, int rows)
{
    return spanRows("<tr><td rowspan=\"61\" colspan=\"10\">" + KSTest::scriptTexts(characters).join(' ') +
                        "</td></tr>",
                    rows);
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
// What the program's own editor does not write, each family's worst up to 256 KB.
BENCHMARK_CAPTURE(worst, border_16384_x_1999_rows, [] { return "<table border=\"16384\">" + repeated("<tr><td>x</td></tr>", 1999) + "</table>"; });
BENCHMARK_CAPTURE(worst, border_16384_x_13000_rows, [] { return "<table border=\"16384\">" + repeated("<tr><td>x</td></tr>", 13000) + "</table>"; });
BENCHMARK_CAPTURE(worst, cell_borders_16384px_x_1999_rows, [] { return "<table cellspacing=\"16384\" cellpadding=\"16384\">" + repeated("<tr><td style=\"border:16384px solid\">x</td></tr>", 1999) + "</table>"; });
BENCHMARK_CAPTURE(worst, pre_tabs_256KB_at_1px, [] { return "<pre style=\"font-size:1px;line-height:16384px\">" + repeated("\t", 262000) + "</pre>"; });
BENCHMARK_CAPTURE(worst, tabs_and_letters_256KB_at_1px, [] { return "<p style=\"font-size:1px\">" + repeated("\tx", 131000) + "</p>"; });
BENCHMARK_CAPTURE(worst, tables_16384_high_with_margins_1999, [] { return repeated("<table height=\"16384\"><tr><td>x</td></tr></table><p style=\"margin-bottom:700px\">y</p>", 1999); });
BENCHMARK_CAPTURE(worst, fixed_line_heights_of_none_256KB, [] { return "<p style=\"-qt-line-height-type:fixed; line-height:0\">" + repeated("x<br>", 52000) + "</p>"; });
BENCHMARK_CAPTURE(worst, list_marker_texts_20000_x_1000_items, [] { return "<ol style=\"-qt-list-number-prefix:" + QString(20000, 'm') + "; -qt-list-number-suffix:" + QString(20000, 'n') + "\">" + repeated("<li>x</li>", 1000) + "</ol>"; });
BENCHMARK_CAPTURE(worst, list_marker_texts_120000_x_14000_items, [] { return "<ol style=\"-qt-list-number-prefix:" + QString(60000, 'm') + "; -qt-list-number-suffix:" + QString(60000, 'n') + "\">" + repeated("<li>x</li>", 14000) + "</ol>"; });
BENCHMARK_CAPTURE(worst, rowspan_1000_in_500_rows, [] { return spanRows("<tr><td rowspan=\"1000\">x</td></tr>", 500); });
BENCHMARK_CAPTURE(worst, rowspan_100_in_1999_rows, [] { return spanRows("<tr><td rowspan=\"100\">x</td></tr>", 1999); });
BENCHMARK_CAPTURE(worst, rowspan_61_in_48_rows_text, [] { return spanRows("<tr><td rowspan=\"61\">" + words(880) + "</td></tr>", 48); });
BENCHMARK_CAPTURE(worst, colspan_100_in_400_rows, [] { return spanRows("<tr><td colspan=\"100\">x</td></tr>", 400); });
BENCHMARK_CAPTURE(worst, rowspan_61_in_130_rows_mixed_text, [] { return spanRows("<tr><td rowspan=\"61\">" + KSTest::scriptTexts(46).join(' ') + "</td></tr>", 130); });
BENCHMARK_CAPTURE(details, rowspan_1000_in_500_rows, [] { return spanRows("<tr><td rowspan=\"1000\">x</td></tr>", 500); });
BENCHMARK_CAPTURE(details, rowspan_100_in_1999_rows, [] { return spanRows("<tr><td rowspan=\"100\">x</td></tr>", 1999); });
BENCHMARK_CAPTURE(details, rowspan_61_in_48_rows_text, [] { return spanRows("<tr><td rowspan=\"61\">" + words(880) + "</td></tr>", 48); });
BENCHMARK_CAPTURE(details, rowspan_61_in_130_rows_mixed_text, [] { return spanRows("<tr><td rowspan=\"61\">" + KSTest::scriptTexts(46).join(' ') + "</td></tr>", 130); });
BENCHMARK_CAPTURE(details, rowspan_30000_in_7000_rows, [] { return spanRows("<tr><td rowspan=\"30000\">x</td></tr>", 7000); });
BENCHMARK_CAPTURE(worst, mixed_scripts_96_rows_of_spans_67KB, [] { return scriptSpans(160, 96); });
BENCHMARK_CAPTURE(worst, mixed_scripts_spans_16KB, [] { return scriptSpans(410, 10); });
BENCHMARK_CAPTURE(worst, mixed_scripts_spans_250KB, [] { return scriptSpans(6400, 10); });
BENCHMARK_CAPTURE(worst, mixed_scripts_table_64KB, [] { return spanRows(scriptRow(1640), 10); });
BENCHMARK_CAPTURE(worst, mixed_scripts_table_250KB, [] { return spanRows(scriptRow(6400), 10); });
BENCHMARK_CAPTURE(worst, mixed_scripts_two_deep_250KB, [] { return nested("<table><tr><td>", "</td></tr></table>", 1, spanRows(scriptRow(6400), 10)); });
BENCHMARK_CAPTURE(worst, mixed_scripts_cells_200KB, [] { return spanRows(scriptRow(120), 400); });
BENCHMARK_CAPTURE(worst, mixed_scripts_one_cell_250KB, [] { return spanRows(scriptRow(63000).replace("</td><td>", " "), 1); });
BENCHMARK_CAPTURE(details, mixed_scripts_one_cell_250KB, [] { return spanRows(scriptRow(63000).replace("</td><td>", " "), 1); });
BENCHMARK_CAPTURE(details, mixed_scripts_ten_columns_20KB, [] { return spanRows("<tr>" + repeated("<td>" + KSTest::scriptTexts(25).join(' ') + "</td>", 10) + "</tr>", 26); });
BENCHMARK_CAPTURE(details, mixed_scripts_61_narrow_cells, [] { return spanRows("<tr><td rowspan=\"61\">" + KSTest::scriptTexts(17).join(' ') + "</td></tr>", 61); });
BENCHMARK_CAPTURE(details, mixed_scripts_96_rows_of_spans_67KB, [] { return scriptSpans(160, 96); });
BENCHMARK_CAPTURE(worst, stray_quotes_256KB, [] { return repeated("<p title=5\"wide>one</p><p title=Don't>two's</p>", 5200); });
BENCHMARK_CAPTURE(details, stray_quotes_unread_256KB, [] { return "<table><tr><td colspan=20000>x</td></tr></table>" + repeated("<p title=5\"wide>one</p><p title=Don't>two's</p>", 5200); });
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
    benchmark::RegisterBenchmark("plain_label/prose_lines_256KB", plainLabel, KSTest::plainWords(262000))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("plain_label/prose_256KB", plainLabel, words(262000))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("plain_card/prose_lines_256KB", plainCard, KSTest::plainWords(262000))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("plain_card/prose_lines_16KB", plainCard, KSTest::plainWords(16000))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("marks/prose_lines_256KB", marks, KSTest::plainWords(262000))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("marks/prose_256KB", marks, words(262000))->Unit(benchmark::kMillisecond);
    for (const int lines : {10, 1000}) {
        const QString text = KSTest::plainWords(70 * lines);
        benchmark::RegisterBenchmark(("plain_details/prose_lines_" + std::to_string(lines)).c_str(),
                                     plainDetails, text, false)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("label_plain_text/prose_lines_" + std::to_string(lines)).c_str(),
                                     labelPlainText, text)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("plain_details_shown/prose_lines_" + std::to_string(lines)).c_str(),
                                     plainDetails, text, true)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("error_details/prose_lines_" + std::to_string(lines)).c_str(),
                                     errorDetails, text)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("comment_editor/prose_lines_256KB", commentEditor,
                                 KSTest::plainWords(262000))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("comment_editor/prose_lines_10", commentEditor, KSTest::plainWords(700))
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("pre/tab_x_100000", chatLabel,
                                 "<pre>" + repeated(QStringLiteral("\tx"), 100000) + "</pre>")
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("pre/lines_256KB", chatLabel,
                                 "<pre>" + repeated(QStringLiteral("x\n"), 131000) + "</pre>")
        ->Unit(benchmark::kMillisecond);
    // Families at their worst up to 256 KB: a letter with a long run of marks
    // that take room (scripts the fonts lack, so each is drawn as a box),
    // tabs, blocks and rules, bidi words; in the chat label, in error details
    // and in the error box.
    QVector<KSTest::TextFamilyBody> families = KSTest::costlyTextBodies();
    for (const KSTest::GeneratedBody& body : KSTest::blockAndTabBodies())
        families.append({body.name, body.html});
    for (const KSTest::TextFamilyBody& body : families) {
        const std::string name = body.name.toStdString();
        benchmark::RegisterBenchmark(("family_chat/" + name).c_str(), chatLabel, body.text)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("family_details/" + name).c_str(), detailsOnce, body.text)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("family_error/" + name).c_str(), errorMessage, body.text)
            ->Unit(benchmark::kMillisecond);
    }
    for (const KSTest::TextFamilyBody& body : KSTest::editorFamilyBodies()) {
        const std::string name = body.name.toStdString();
        benchmark::RegisterBenchmark(("editor_open/" + name).c_str(), editorOpen, body.text)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("editor_key/" + name).c_str(), editorKey, body.text)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("error_message/x_newline_256KB", errorMessage,
                                 repeated(QStringLiteral("x\n"), 131072))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("error_message/words_256KB", errorMessage, KSTest::plainWords(262000))
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
