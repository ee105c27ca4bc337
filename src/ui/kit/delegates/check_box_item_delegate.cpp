/*
 * Paints and toggles cells that hold nothing but a check state, and leaves other cells to
 * QStyledItemDelegate. isCheckOnly() makes that choice for painting and events alike, and
 * checkBoxRect() supplies the centred rectangle to both. A toggle goes straight to the model
 * through setData(), without opening an editor. The hand cursor shown over the box is held through
 * m_cursor.
 */
#include "ui/kit/delegates/check_box_item_delegate.h"

#include "ui/kit/delegates/item_style.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStyledItemDelegate>

namespace KSUI {

bool CheckBoxItemDelegate::isCheckOnly(const QModelIndex& index)
{
    return index.data(Qt::CheckStateRole).isValid() && !index.data(Qt::DisplayRole).isValid() &&
           !index.data(Qt::DecorationRole).isValid();
}

QRect CheckBoxItemDelegate::checkBoxRect(const QRect& cell)
{
    QStyleOptionButton button;
    const QSize size = QApplication::style()->subElementRect(QStyle::SE_CheckBoxClickRect, &button).size();
    // Summing both edges before halving centres the box in cell coordinates: for a cell spanning 0
    // to 99 and a box 13 wide, (0 + 99 - 13) / 2 gives a left edge of 43.
    return QRect((cell.left() + cell.right() - size.width()) / 2,
                 (cell.top() + cell.bottom() - size.height()) / 2, size.width(), size.height());
}

void CheckBoxItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const
{
    painter->save();
    painter->setClipRect(option.rect);
    if (isCheckOnly(index)) {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QStyle* style = itemStyle(option);
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, option.widget);
        QStyleOptionButton button;
        button.rect = checkBoxRect(option.rect);
        button.state = QStyle::State_Enabled;
        bool ok = false;
        const int state = index.data(Qt::CheckStateRole).toInt(&ok);
        // A state that does not convert to a number ends in State_Off, so the box is still drawn.
        if (ok && state == Qt::Checked)
            button.state |= QStyle::State_On;
        else if (ok && state == Qt::PartiallyChecked)
            button.state |= QStyle::State_NoChange;
        else
            button.state |= QStyle::State_Off;
        style->drawControl(QStyle::CE_CheckBox, &button, painter);
        if (option.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            // Only the QStyleOption part is assigned, which carries over the state, rectangle and
            // palette; the fields specific to focus are filled in below.
            focus.QStyleOption::operator=(option);
            focus.rect = option.rect.adjusted(1, 1, -1, -1);
            focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
            const QPalette::ColorGroup group =
                (option.state & QStyle::State_Enabled) ? QPalette::Active : QPalette::Disabled;
            focus.backgroundColor = option.palette.color(
                group, (option.state & QStyle::State_Selected) ? QPalette::Highlight : QPalette::Window);
            style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter);
        }
    } else {
        QStyledItemDelegate::paint(painter, option, index);
    }
    painter->restore();
}

bool CheckBoxItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                       const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (!isCheckOnly(index))
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const QRect box = checkBoxRect(option.rect);
    if (event->type() == QEvent::MouseMove) {
        // Giving the cursor back first means that a move off the box ends the hand, while a move
        // inside it sets the hand again.
        m_cursor.restore();
        if (box.contains(static_cast<QMouseEvent*>(event)->pos()))
            m_cursor.setPointingHand();
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        if (box.contains(static_cast<QMouseEvent*>(event)->pos())) {
            bool ok = false;
            const int state = index.data(Qt::CheckStateRole).toInt(&ok);
            // Checked becomes unchecked; unchecked, partially checked and unreadable states all
            // become checked.
            const Qt::CheckState next = (ok && state == Qt::Checked) ? Qt::Unchecked : Qt::Checked;
            model->setData(index, next, Qt::CheckStateRole);
        }
        // A release beside the box is consumed as well, so the base class does not act on it.
        return true;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

} // namespace KSUI
