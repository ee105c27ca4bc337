#include "ui/kit/widgets/elided_label.h"

#include <QResizeEvent>

namespace KSUI {

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setFixedHeight(6 * fontMetrics().lineSpacing());
}

void ElidedLabel::setFullText(const QString& text)
{
    m_fullText = text;
    update();
}

void ElidedLabel::resizeEvent(QResizeEvent* event)
{
    const QFontMetrics metrics(font());
    const QRect bounds =
        metrics.boundingRect(QRect(QPoint(0, 0), size()), int(alignment()) | Qt::TextWordWrap, m_fullText);
    setText(bounds.height() > height() ? metrics.elidedText(m_fullText, Qt::ElideRight, width())
                                       : m_fullText);
    QLabel::resizeEvent(event);
}

} // namespace KSUI
