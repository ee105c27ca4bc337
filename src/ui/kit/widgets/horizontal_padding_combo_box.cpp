/*
 * Draws the combo's frame at full width but its text inset by the padding, which the item delegate
 * is given too. An itemHeight of zero or less falls back to the combo's height.
 */
#include "ui/kit/widgets/horizontal_padding_combo_box.h"

#include "ui/kit/delegates/horizontal_padding_sized_delegate.h"

#include <QPaintEvent>
#include <QStyle>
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
    // Only the label is narrowed, so this follows the frame's drawing: with a padding of 10, a 200
    // px wide combo keeps 180 px for its text.
    option.rect.adjust(m_padding, 0, -m_padding, 0);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

} // namespace KSUI
