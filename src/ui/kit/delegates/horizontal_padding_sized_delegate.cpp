/*
 * Splits the painting of a cell in two: the base class draws everything but the text, then paint()
 * draws the text itself within the padded area. The split works because the base paint() calls the
 * virtual initStyleOption(), whose override here empties the text.
 */
#include "ui/kit/delegates/horizontal_padding_sized_delegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>

namespace KSUI {

HorizontalPaddingSizedDelegate::HorizontalPaddingSizedDelegate(int horizontalPadding, int rowHeight,
                                                               QObject* parent)
    : QStyledItemDelegate(parent), m_horizontalPadding(horizontalPadding), m_rowHeight(rowHeight)
{
}

void HorizontalPaddingSizedDelegate::initStyleOption(QStyleOptionViewItem* option,
                                                     const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // Without this the base class would draw the text too, and it would appear twice.
    option->text.clear();
}

void HorizontalPaddingSizedDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    painter->save();
    if (option.state & QStyle::State_MouseOver)
        painter->setPen(Qt::white);
    QRect area = option.rect.adjusted(m_horizontalPadding, 0, -m_horizontalPadding, 0);
    // An item's picture (a language's flag) keeps its place: the text starts after it.
    QStyleOptionViewItem item(option);
    initStyleOption(&item, index);
    if (item.features & QStyleOptionViewItem::HasDecoration) {
        const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
        const QRect picture = style->subElementRect(QStyle::SE_ItemViewItemDecoration, &item, option.widget);
        // The text starts at the padding or after the picture, whichever is further right. With a
        // padding of 8 and a picture ending at 18 in a cell starting at 0, that is max(8, 18 + 1 +
        // 4) = 23.
        area.setLeft(qMax(area.left(), picture.right() + 1 + m_horizontalPadding / 2));
    }
    painter->drawText(area, int(option.displayAlignment), index.data(Qt::DisplayRole).toString());
    painter->restore();
}

QSize HorizontalPaddingSizedDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    // A width of 0 makes no demand on the column; only the height counts.
    return QSize(0, m_rowHeight);
}

} // namespace KSUI
