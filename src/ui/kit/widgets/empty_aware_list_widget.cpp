#include "ui/kit/widgets/empty_aware_list_widget.h"

#include "ui/kit/widgets/waiting_spinner_widget.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace KSUI {

namespace {
// The rows of these lists are cards: a row's text names it for the filter and
// must not be drawn, or its first letter shows beside the card.
class CardRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->text.clear();
        option->features &= ~QStyleOptionViewItem::HasDisplay;
    }
};
} // namespace

EmptyAwareListWidget::EmptyAwareListWidget(const QString& emptyText, const QString& placeholderText,
                                           QWidget* parent)
    : QListWidget(parent), emptyText(emptyText), placeholderText(placeholderText),
      m_spinner(new WaitingSpinnerWidget(this))
{
    setItemDelegate(new CardRowDelegate(this));
}

void EmptyAwareListWidget::startSpinner()
{
    m_spinner->start();
    viewport()->update();
}

void EmptyAwareListWidget::stopSpinner()
{
    m_spinner->stop();
    viewport()->update();
}

QString EmptyAwareListWidget::shownText() const
{
    if (placeholderShown)
        return placeholderText;
    // A list still loading is not said to be empty: its spinner speaks.
    if (count() > 0 || m_spinner->isSpinning())
        return QString();
    return unread ? unreadText : emptyText;
}

void EmptyAwareListWidget::paintEvent(QPaintEvent* event)
{
    const QString text = shownText();
    if (text.isEmpty() && !placeholderShown) {
        QListWidget::paintEvent(event);
        return;
    }
    drawListText(this, text, textColor);
}

void drawListText(QListWidget* list, const QString& text, const QColor& color)
{
    QPainter painter(list->viewport());
    painter.setPen(color);
    painter.drawText(list->viewport()->rect().adjusted(0, 20, 0, 0),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
}

} // namespace KSUI
