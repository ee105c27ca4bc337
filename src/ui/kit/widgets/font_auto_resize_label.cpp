/*
 * Scales the font so that the text, measured as one line, fills the label's contents. The fit is
 * redone when the text is set through setFittedText(), on show and on resize.
 */
#include "ui/kit/widgets/font_auto_resize_label.h"

#include <QFontMetrics>
#include <QResizeEvent>
#include <QShowEvent>

#include <algorithm>

namespace KSUI {

FontAutoResizeLabel::FontAutoResizeLabel(QWidget* parent) : QLabel(parent)
{
    QFont f = font();
    f.setPointSize(30);
    setFont(f);
    setWordWrap(true);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    setAlignment(Qt::AlignCenter);
}

void FontAutoResizeLabel::setFittedText(const QString& text)
{
    setText(text);
    fitFont();
}

void FontAutoResizeLabel::fitFont()
{
    QFont f = font();
    const double size = f.pointSizeF();
    // A font sized in pixels reports -1 here and is left alone.
    if (size <= 0)
        return;
    const QRect textRect = QFontMetrics(f).boundingRect(text());
    const QRect area = contentsRect();
    if (textRect.isEmpty() || area.isEmpty())
        return;
    const double factor =
        std::min(double(area.width()) / textRect.width(), double(area.height()) / textRect.height());
    // At 30 pt, a text 200 by 40 in an area 100 by 40 gives min(0.5, 1) = 0.5, so 15 pt. Changes
    // within 5% are skipped.
    if (factor < 0.95 || factor > 1.05) {
        f.setPointSize(std::max(1, static_cast<int>(factor * size)));
        setFont(f);
    }
}

void FontAutoResizeLabel::showEvent(QShowEvent* event)
{
    QLabel::showEvent(event);
    fitFont();
}

void FontAutoResizeLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    fitFont();
}

} // namespace KSUI
