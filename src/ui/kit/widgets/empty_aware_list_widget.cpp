#include "ui/kit/widgets/empty_aware_list_widget.h"

#include "ui/kit/widgets/waiting_spinner_widget.h"

#include <QPaintEvent>
#include <QPainter>

namespace KSUI {

EmptyAwareListWidget::EmptyAwareListWidget(const QString& emptyText, const QString& placeholderText,
                                           QWidget* parent)
    : QListWidget(parent), emptyText(emptyText), placeholderText(placeholderText),
      m_spinner(new WaitingSpinnerWidget(this))
{
}

void EmptyAwareListWidget::startSpinner()
{
    m_spinner->start();
}

void EmptyAwareListWidget::stopSpinner()
{
    m_spinner->stop();
}

void EmptyAwareListWidget::paintEvent(QPaintEvent* event)
{
    if (!placeholderShown && count() > 0) {
        QListWidget::paintEvent(event);
        return;
    }
    QPainter painter(viewport());
    painter.setPen(textColor);
    painter.drawText(viewport()->rect().adjusted(0, 20, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
                     placeholderShown ? placeholderText : emptyText);
}

} // namespace KSUI
