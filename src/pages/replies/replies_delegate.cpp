#include "pages/replies/replies_delegate.h"

#include "pages/replies/replies_table_model.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QStyle>

namespace KSUI {

RepliesDelegate::RepliesDelegate(QObject* parent) : QItemDelegate(parent) {}

void RepliesDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const
{
    painter->save();
    if (index.column() == 0) {
        const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
        const int w = style->pixelMetric(QStyle::PM_IndicatorWidth, &option, option.widget);
        const QRect& r = option.rect;
        const QRect check((r.left() + r.right()) / 2 - w / 2, (r.top() + r.bottom()) / 2 - w / 2, w, w);
        const bool checked = index.data(Qt::CheckStateRole).toInt() == int(Qt::Checked);
        drawCheck(painter, option, check, checked ? Qt::Checked : Qt::Unchecked);
    } else {
        QStyleOptionViewItem centred(option);
        centred.displayAlignment = Qt::AlignHCenter | Qt::AlignVCenter;
        centred.decorationAlignment = Qt::AlignHCenter | Qt::AlignVCenter;
        if (index.data(RepliesTableModel::EmphasisRole).toBool())
            centred.font.setWeight(QFont::Bold);
        QItemDelegate::paint(painter, centred, index);
    }
    painter->restore();
}

bool RepliesDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                  const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() == QEvent::MouseButtonPress && index.column() == 0 && model) {
        model->setData(index, QVariant(), Qt::CheckStateRole);
        return true;
    }
    return QItemDelegate::editorEvent(event, model, option, index);
}

} // namespace KSUI
