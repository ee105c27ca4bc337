#pragma once

#include <QItemDelegate>

namespace KSUI {

// The replies table's cells: a bare check box in the first column, toggled by
// a press; the others centred, in bold where the model says the column matters.
class RepliesDelegate : public QItemDelegate
{
    Q_OBJECT
public:
    explicit RepliesDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
};

} // namespace KSUI
