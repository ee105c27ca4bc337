/*
 * Declares a delegate that only paints: it opens no editor of its own and reports a fixed size of
 * 16 by 16 whatever the icon or index.
 */
#pragma once

#include <QAbstractItemDelegate>

namespace KSUI {

// Draws the cell's decoration icon centred.
class CenterDecorationDelegate : public QAbstractItemDelegate
{
public:
    explicit CenterDecorationDelegate(QObject* parent = nullptr) : QAbstractItemDelegate(parent) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return QSize(16, 16); }
};

} // namespace KSUI
