/*
 * Paints a cell by asking its icon for a pixmap that fits the cell and centring it; text and
 * selection are not drawn, and a missing icon leaves the cell untouched.
 */
#include "ui/kit/delegates/center_decoration_delegate.h"

#include "ui/kit/delegates/item_style.h"

#include <QIcon>
#include <QPainter>

namespace KSUI {

void CenterDecorationDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const
{
    const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
    const QPixmap pixmap = icon.pixmap(option.rect.size(), QIcon::Normal, QIcon::Off);
    itemStyle(option)->drawItemPixmap(painter, option.rect, Qt::AlignCenter, pixmap);
}

} // namespace KSUI
