#include "ui/kit/widgets/elided_label.h"

#include <QResizeEvent>

#include <algorithm>

namespace KSUI {

namespace {
constexpr int kShownLines = 6;
// What of a text is measured, at most: more than six lines of any width hold.
constexpr int kMeasuredCharacters = 4096;
} // namespace

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setFixedHeight(kShownLines * fontMetrics().lineSpacing());
}

void ElidedLabel::setFullText(const QString& text)
{
    m_fullText = text;
    update();
}

void ElidedLabel::resizeEvent(QResizeEvent* event)
{
    // Only the text's beginning can show in six lines: a long text is measured
    // and elided on that alone, in time that does not grow with it.
    const QFontMetrics metrics(font());
    int end = -1;
    for (int line = 0; line <= kShownLines && end < m_fullText.size(); ++line) {
        end = m_fullText.indexOf(QLatin1Char('\n'), end + 1);
        if (end < 0)
            end = int(m_fullText.size());
    }
    end = std::min(end, kMeasuredCharacters);
    if (end < m_fullText.size() && end > 0 && m_fullText.at(end - 1).isHighSurrogate())
        --end;
    const bool whole = end >= m_fullText.size();
    const QString shown = whole ? m_fullText : m_fullText.left(std::max(end, 0));
    const QRect bounds =
        metrics.boundingRect(QRect(QPoint(0, 0), size()), int(alignment()) | Qt::TextWordWrap, shown);
    setText(!whole || bounds.height() > height()
                ? metrics.elidedText(whole ? shown : shown + QChar(0x2026), Qt::ElideRight, width())
                : shown);
    QLabel::resizeEvent(event);
}

} // namespace KSUI
