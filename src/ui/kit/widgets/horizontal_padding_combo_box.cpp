#include "ui/kit/widgets/horizontal_padding_combo_box.h"

#include "ui/kit/item_delegates.h"

#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace KSUI {

HorizontalPaddingComboBox::HorizontalPaddingComboBox(int padding, int height, int itemHeight, QWidget* parent)
    : QComboBox(parent), m_padding(padding)
{
    setFixedHeight(height);
    setItemDelegate(new HorizontalPaddingSizedDelegate(padding, itemHeight > 0 ? itemHeight : height, this));
}

void HorizontalPaddingComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    option.rect.adjust(m_padding, 0, -m_padding, 0);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

RightIconPushButton::RightIconPushButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {}

void RightIconPushButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    option.icon = QIcon();
    option.iconSize = QSize(-1, -1);
    painter.drawControl(QStyle::CE_PushButton, option);
    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    const int iconWidth = iconSize().width();
    const QRect textRect(contents.left(), contents.top(), contents.width() - iconWidth, contents.height());
    painter.drawText(textRect, Qt::AlignCenter, text());
    const QRect iconRect(textRect.right() + 1, contents.top(), iconWidth, contents.height());
    icon().paint(&painter, iconRect, Qt::AlignCenter);
}

} // namespace KSUI
