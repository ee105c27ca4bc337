// HTML through the bound on what its document may cost, then read and laid out
// as a label lays it out: the layout comes back with a height above zero and
// below Qt's fixed-point limit, never higher than the bound counted it, and a
// text proven cheap without reading it lays out within the bound, and Qt's own
// reading of it is one the bound keeps.
// An input whose first byte is 1 takes the plain road instead: the rest,
// repeated as many times as the second byte says (up to 16), is bounded as
// plain text: whole up to the plain bound, cut with its mark past it, and
// either way only display marks added, none inside a character or grapheme.
#include "core/ui/text/html_cost.h"
#include "core/ui/text/html_plain_text.h"
#include "core/ui/text/layout_bound.h"

#include <QGuiApplication>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextOption>

#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*=false");
    static std::unique_ptr<QGuiApplication> app(new QGuiApplication(*argc, *argv));
    return 0;
}

namespace {

constexpr uint8_t kPlainRoad = 1;

bool isDisplayMark(QChar c)
{
    return c.unicode() == KSUI::kBreakMark || c.unicode() == KSUI::kJoinerMark;
}

// No half of a pair alone, and no break opportunity inside a grapheme of
// `source` (when one is given).
bool charactersWhole(const QString& source, const QString& shown)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, source);
    int j = 0;
    for (int i = 0; i < shown.size(); ++i) {
        const QChar c = shown[i];
        if (c.isHighSurrogate() && !(i + 1 < shown.size() && shown[i + 1].isLowSurrogate()))
            return false;
        if (c.isLowSurrogate() && !(i > 0 && shown[i - 1].isHighSurrogate()))
            return false;
        if (j < source.size() && c == source[j]) {
            ++j;
        } else if (c.unicode() == KSUI::kBreakMark && !source.isEmpty()) {
            graphemes.setPosition(j);
            if (!graphemes.isAtBoundary())
                return false;
        }
    }
    return true;
}

int plainRoad(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const QString piece = QString::fromUtf8(reinterpret_cast<const char*>(data + 2), int(size - 2));
    const QString text = piece.repeated(1 + data[1] % 16);
    const QString shown = KSUI::boundedPlainText(text);
    const bool cut = text.size() > KSUI::PlainTextBound::kMaxCharacters;
    if (cut && !shown.endsWith(KSUI::plainTextCutMark()))
        std::abort();
    // The text in step with what is shown: only display marks added, and
    // past the cut only its mark on a line of its own.
    const int tail = cut ? int(KSUI::plainTextCutMark().size()) + 1 : 0;
    int j = 0;
    for (int i = 0; i < shown.size(); ++i) {
        if (j < text.size() && shown[i] == text[j])
            ++j;
        else if (!isDisplayMark(shown[i]) && i < shown.size() - tail)
            std::abort();
    }
    if (!cut && j != text.size())
        std::abort();
    if (!charactersWhole(text.left(j), shown))
        std::abort();
    QTextDocument document;
    document.setPlainText(shown);
    document.setTextWidth(300);
    const qreal height = document.size().height();
    if (!(height > 0) || height >= (1 << 23))
        std::abort();
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 64 * 1024)
        return 0;
    if (size > 0 && data[0] == kPlainRoad)
        return plainRoad(data, size);
    const QString html = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    const KSUI::HtmlCost cost = KSUI::scanHtmlCost(html);
    const QString bounded = KSUI::layoutBoundedHtml(html);
    if (cost.cheap && bounded != html)
        std::abort();
    if (!cost.unreadable) {
        // Qt's own reading, bounded: laid out at the width the bound counts
        // at, wrapped as labels wrap, it is never higher than counted. What
        // the look before reading passes, the bound keeps as Qt read it.
        QTextDocument reading;
        reading.setHtml(html);
        const QString read = cost.cheap ? reading.toHtml() : QString();
        const double estimate = KSUI::boundLayout(reading);
        if (cost.cheap && (estimate < 0 || reading.toHtml() != read))
            std::abort();
        if (estimate >= 0) {
            QTextOption option = reading.defaultTextOption();
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            reading.setDefaultTextOption(option);
            reading.setTextWidth(KSUI::LayoutBound::kEstimateWidth);
            const qreal height = reading.size().height();
            if (!(height > 0) || height > estimate)
                std::abort();
        }
    }
    QTextDocument document;
    document.setHtml(bounded);
    document.setTextWidth(300);
    const qreal height = document.size().height();
    if (!(height > 0) || height > KSUI::LayoutBound::kMaxHeight * 2)
        std::abort();
    // Marks never split a pair that the text holds whole.
    if (!html.contains(QLatin1Char('&')) && !charactersWhole(QString(), document.toPlainText()))
        std::abort();
    return 0;
}
