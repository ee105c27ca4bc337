#include "ui/kit/widgets/plain_text_label.h"

#include "core/ui/text/bounded_edit.h"
#include "ui/kit/widgets/extended_label.h"

#include <QFontMetricsF>
#include <QPlainTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>

#include <algorithm>
#include <cmath>

namespace KSUI {

PlainTextLabel::PlainTextLabel(QWidget* parent) : ShownPlainTextEdit(parent)
{
    setReadOnly(true);
    setFrameShape(QFrame::NoFrame);
    QPalette p = palette();
    for (int group = 0; group < QPalette::NColorGroups; ++group)
        p.setBrush(QPalette::ColorGroup(group), QPalette::Base, Qt::transparent);
    setPalette(p);
    viewport()->setAutoFillBackground(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setFixedHeight(fontMetrics().lineSpacing() + 2 * int(document()->documentMargin()) + 2 * frameWidth());
}

void PlainTextLabel::setText(const QString& text)
{
    // A text with a line that looks taller than the label shows gets the bar
    // before it is laid out: laid out first without it, the line would be
    // laid out again, whole, at the width the bar leaves. A wrong look costs
    // only a second layout, as any text had before; fitHeight() decides.
    if (isVisible() && looksTaller(text))
        showBar();
    setBoundedPlainText(this, text);
    m_measuredWidth = -1;
    fitHeight();
}

bool PlainTextLabel::looksTaller(const QString& text) const
{
    // Qt lays out short lines only as far as they are shown, a line whole;
    // marks that stack on a letter take no room of their own.
    int longest = 0;
    int room = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('\n')) {
            room = 0;
            continue;
        }
        const QChar::Category category = c.category();
        if (category != QChar::Mark_NonSpacing && category != QChar::Mark_Enclosing)
            longest = std::max(longest, ++room);
    }
    const QFontMetricsF metrics(font());
    const qreal lines = longest * metrics.averageCharWidth() / std::max(1, viewport()->width());
    return lines * metrics.lineSpacing() > ExtendedLabel::kMaxShownHeight;
}

void PlainTextLabel::showBar()
{
    const int before = height();
    m_holdFit = true;
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFixedHeight(ExtendedLabel::kMaxShownHeight);
    m_holdFit = false;
    if (height() != before)
        emit resized();
}

QString PlainTextLabel::text() const
{
    return shownSourceText(*document());
}

void PlainTextLabel::resizeEvent(QResizeEvent* event)
{
    ShownPlainTextEdit::resizeEvent(event);
    fitHeight();
}

void PlainTextLabel::showEvent(QShowEvent* event)
{
    ShownPlainTextEdit::showEvent(event);
    fitHeight();
}

void PlainTextLabel::fitHeight()
{
    // Measured once shown, at the width it is shown at: a long block costs
    // its layout at each width.
    const int width = viewport()->width();
    if (m_holdFit || !isVisible() || width == m_measuredWidth)
        return;
    m_measuredWidth = width;
    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(document()->documentLayout());
    if (!layout)
        return;
    // Blocks are laid out at the width the edit gave the layout; only those
    // up to the most the label shows.
    const int most = ExtendedLabel::kMaxShownHeight;
    const int frame = 2 * frameWidth();
    qreal height = 2 * document()->documentMargin();
    for (QTextBlock block = document()->begin(); block.isValid() && height + frame <= most;
         block = block.next())
        height += layout->blockBoundingRect(block).height();
    const bool scrolls = height + frame > most;
    // Its own bar narrows the text, which only makes it taller: a text too tall
    // without the bar is too tall with it.
    setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    const int fitted = scrolls ? most : int(std::ceil(height)) + frame;
    if (fitted != this->height()) {
        setFixedHeight(fitted);
        emit resized();
    }
}

} // namespace KSUI
