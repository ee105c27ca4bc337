#include "pages/replies/replies_delegate.h"

#include "pages/replies/replies_table_model.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QTableView>

#include <cmath>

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
        QStyleOptionViewItem centred = emphasised(option, index);
        centred.displayAlignment = Qt::AlignHCenter | Qt::AlignVCenter;
        centred.decorationAlignment = Qt::AlignHCenter | Qt::AlignVCenter;
        QItemDelegate::paint(painter, centred, index);
    }
    painter->restore();
}

QSize RepliesDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Measured in the font the cell is drawn in: a bold value is wider.
    return QItemDelegate::sizeHint(emphasised(option, index), index);
}

QStyleOptionViewItem RepliesDelegate::emphasised(const QStyleOptionViewItem& option, const QModelIndex& index)
{
    QStyleOptionViewItem bold(option);
    if (index.data(RepliesTableModel::EmphasisRole).toBool())
        bold.font.setWeight(QFont::Bold);
    return bold;
}

int RepliesDelegate::cellWidth(const QTableView* view, const QString& text, bool withIcon)
{
    // QItemDelegate keeps the focus frame's margin plus one pixel on either
    // side of the text and of the icon, and elides a text wider than what is
    // left: the text's exact width is rounded up, never down.
    const QStyle* style = view->style();
    const int margins = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    int width = int(std::ceil(QFontMetricsF(view->font()).horizontalAdvance(text))) + margins;
    if (withIcon) {
        const QSize icon = view->iconSize();
        width +=
            (icon.isValid() ? icon.width() : style->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view)) +
            margins;
    }
    // The grid line is drawn inside the column, at its right.
    return view->showGrid() ? width + 1 : width;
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
