/*
 * Paints a push button in two passes: the style draws the button without text or icon, then both
 * are painted by hand over its contents.
 */
#include "ui/kit/widgets/right_icon_push_button.h"

#include <QIcon>
#include <QPaintEvent>
#include <QStyle>
#include <QStylePainter>

namespace KSUI {

RightIconPushButton::RightIconPushButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {}

void RightIconPushButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Left in the option, the text and icon would be drawn by the style too, and show twice.
    option.text.clear();
    option.icon = QIcon();
    option.iconSize = QSize(-1, -1);
    painter.drawControl(QStyle::CE_PushButton, option);
    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    const int iconWidth = iconSize().width();
    // Contents 100 wide from x = 0 with a 16 pixel icon leave the text 0 to 83 and start the icon
    // at 84.
    const QRect textRect(contents.left(), contents.top(), contents.width() - iconWidth, contents.height());
    painter.drawText(textRect, Qt::AlignCenter, text());
    const QRect iconRect(textRect.right() + 1, contents.top(), iconWidth, contents.height());
    icon().paint(&painter, iconRect, Qt::AlignCenter);
}

} // namespace KSUI
