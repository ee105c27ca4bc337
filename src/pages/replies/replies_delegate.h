#pragma once

#include <QItemDelegate>

class QTableView;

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
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // The column width `view` needs to show `text` whole in its cells, with the
    // view's icon before it when `withIcon`: the text and the icon each with
    // the margins this delegate lays out around them, and the grid line.
    static int cellWidth(const QTableView* view, const QString& text, bool withIcon = false);

private:
    static QStyleOptionViewItem emphasised(const QStyleOptionViewItem& option, const QModelIndex& index);
};

} // namespace KSUI
