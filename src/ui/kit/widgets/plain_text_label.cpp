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
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &PlainTextLabel::keepLastViewFull);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &PlainTextLabel::keepLastViewFull);
    setFixedHeight(fontMetrics().lineSpacing() + 2 * int(document()->documentMargin()) + 2 * frameWidth());
}

void PlainTextLabel::setText(const QString& text)
{
    // A text that looks taller than the label shows gets the bar before it is
    // laid out: laid out first without it, it would be laid out again, up to
    // the label's height, at the width the bar leaves. A wrong look costs
    // only that second layout; fitHeight() decides.
    if (isVisible() && looksTaller(text))
        showBar();
    // Centred until measured, so that neither the text going in nor a first
    // show has the edit lay out its end (setBar).
    setCenterOnScroll(true);
    setBoundedPlainText(this, text);
    m_measuredWidth = -1;
    fitHeight();
}

bool PlainTextLabel::looksTaller(const QString& text) const
{
    // Each line by its characters, at least a line high; marks that stack on
    // a letter take no room of their own.
    const QFontMetricsF metrics(font());
    const qreal perLine = std::max(1, viewport()->width()) / std::max<qreal>(1, metrics.averageCharWidth());
    const qreal most = ExtendedLabel::kMaxShownHeight / metrics.lineSpacing();
    qreal lines = 0;
    int room = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('\n') || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
            lines += std::max<qreal>(1, room / perLine);
            room = 0;
            if (lines > most)
                return true;
            continue;
        }
        // No mark comes before U+0300.
        const QChar::Category category = c.unicode() < 0x300 ? QChar::Letter_Other : c.category();
        if (category != QChar::Mark_NonSpacing && category != QChar::Mark_Enclosing)
            ++room;
    }
    return lines + std::max<qreal>(1, room / perLine) > most;
}

void PlainTextLabel::showBar()
{
    const int before = height();
    m_holdFit = true;
    setBar(true);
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
    // A text given while hidden, as a card gets its own, is looked at now,
    // at the width it shows at.
    if (m_measuredWidth < 0 && verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOn &&
        looksTaller(document()->toPlainText()))
        showBar();
    fitHeight();
}

void PlainTextLabel::setBar(bool on)
{
    // Scrolled from the top, Qt finds the bar's range by laying out a view's
    // worth of the text's end at every change of size: a long text would be
    // laid out at both ends. Centred, it leaves the range to the last line,
    // and the end is measured once the bar nears it (keepLastViewFull). A
    // text shown whole is not centred: it has nothing to scroll.
    setCenterOnScroll(on);
    setVerticalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void PlainTextLabel::keepLastViewFull()
{
    // Near its end, the bar stops where the last line is at the bottom, as
    // Qt's own range does when it does not centre; measured once the user
    // scrolls there, when the end shows anyway.
    QScrollBar* bar = verticalScrollBar();
    if (m_keepingLastView || !centerOnScroll() || bar->value() == 0 ||
        bar->value() + bar->pageStep() < bar->maximum())
        return;
    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(document()->documentLayout());
    if (!layout)
        return;
    const qreal visible = viewport()->height() - document()->documentMargin() - 1;
    qreal height = 0;
    int fromBottom = 0;
    for (QTextBlock block = document()->lastBlock(); block.isValid(); block = block.previous()) {
        height += layout->blockBoundingRect(block).height();
        const int lines = block.layout()->lineCount();
        if (height > visible) {
            // The lines of this block that still show at the bottom.
            int line = 0;
            while (line < lines && block.layout()->lineAt(line).naturalTextRect().top() < height - visible)
                ++line;
            fromBottom += lines - line;
            break;
        }
        fromBottom += lines;
    }
    const int last = std::max(0, document()->lineCount() - fromBottom);
    if (last < bar->maximum()) {
        m_keepingLastView = true;
        bar->setMaximum(last);
        m_keepingLastView = false;
    }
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
    setBar(scrolls);
    const int fitted = scrolls ? most : int(std::ceil(height)) + frame;
    if (fitted != this->height()) {
        setFixedHeight(fitted);
        emit resized();
    }
}

} // namespace KSUI
