/*
 * Paints a row of icon buttons in a cell and handles their presses, without creating widgets. A
 * button's id is its position in order of addition, and that id links its action, callback,
 * rectangle and enabled flag. Painting and event handling both take their geometry from
 * buttonRects() and their flags from enabledFlags(), so they agree on where a button is and
 * whether it works. Hovering changes the application's cursor through m_cursor, which must be
 * given back when the pointer moves away.
 */
#include "ui/kit/delegates/tool_buttons_item_delegate.h"

#include "ui/kit/delegates/item_style.h"

#include <QAction>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QStyledItemDelegate>
#include <QToolTip>

namespace KSUI {

ToolButtonsItemDelegate::ToolButtonsItemDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void ToolButtonsItemDelegate::addButton(const QString& text, const QIcon& icon, const Callback& callback)
{
    // The current size serves as the next id: 0, 1, 2 and so on. Both maps must grow together, so
    // an empty callback is stored too.
    m_actions.insert(m_actions.size(), new QAction(icon, text, this));
    m_callbacks.insert(m_callbacks.size(), callback);
}

void ToolButtonsItemDelegate::addButton(const QString& text, const Callback& callback)
{
    m_actions.insert(m_actions.size(), new QAction(text, this));
    m_callbacks.insert(m_callbacks.size(), callback);
}

QVector<QRect> ToolButtonsItemDelegate::buttonRects(const QRect& cell, const QStyle* style) const
{
    const int n = m_actions.size();
    const int s = style->pixelMetric(QStyle::PM_ButtonIconSize);
    const int side = s + 2;
    // The free width is shared among n + 1 gaps, so the divisor is at least 1 even without
    // buttons. For a cell spanning 0 to 99 with two buttons of side 18, the gap is (99 - 36 + 1) /
    // 3 = 21, and the buttons start at 21 and 60.
    const int gap = (cell.right() - cell.left() - n * side + 1) / (n + 1);
    const int top = cell.top() + (cell.bottom() - cell.top() - s - 1) / 2;
    QVector<QRect> rects;
    for (int i = 0; i < n; ++i)
        rects.append(QRect(cell.left() + i * side + gap * (i + 1), top, side, side));
    return rects;
}

QVector<bool> ToolButtonsItemDelegate::enabledFlags(const QModelIndex& index) const
{
    const QVariant data = index.data(m_dataRole);
    QVector<bool> flags(m_actions.size(), true);
    // No data under the role means that every button is enabled.
    if (!data.isValid())
        return flags;
    const QVector<bool> given = data.value<QVector<bool>>();
    // Once data is present, buttons it does not cover are disabled: with three buttons, a list of
    // true, false gives true, false, false.
    for (int i = 0; i < flags.size(); ++i)
        flags[i] = i < given.size() && given.at(i);
    return flags;
}

void ToolButtonsItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    painter->save();
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QStyle* style = itemStyle(option);
    const QVector<QRect> rects = buttonRects(option.rect, style);
    const QVector<bool> enabled = enabledFlags(index);
    for (int i = 0; i < rects.size(); ++i) {
        QStyleOptionToolButton button;
        button.state = enabled.at(i) ? QStyle::State_Enabled : QStyle::State_None;
        button.icon = m_actions.value(i)->icon();
        button.subControls = QStyle::SC_None;
        button.arrowType = Qt::NoArrow;
        button.toolButtonStyle = Qt::ToolButtonIconOnly;
        button.rect = rects.at(i);
        style->drawComplexControl(QStyle::CC_ToolButton, &button, painter);
        // The inset of one pixel on each side undoes the 2 added to the side in buttonRects(),
        // leaving the icon its nominal size.
        button.icon.paint(painter, rects.at(i).adjusted(1, 1, -1, -1), Qt::AlignCenter,
                          enabled.at(i) ? QIcon::Normal : QIcon::Disabled, QIcon::Off);
    }
    painter->restore();
}

bool ToolButtonsItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                          const QStyleOptionViewItem& option, const QModelIndex& index)
{
    const QStyle* style = itemStyle(option);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QVector<QRect> rects = buttonRects(option.rect, style);
        const QVector<bool> enabled = enabledFlags(index);
        for (int i = 0; i < rects.size(); ++i) {
            if (!rects.at(i).contains(mouse->pos()))
                continue;
            if (mouse->button() == Qt::LeftButton && enabled.at(i)) {
                // The callback is optional and runs before the signal, which is emitted either
                // way.
                const Callback callback = m_callbacks.value(i);
                if (callback)
                    callback(index);
                emit actionTriggered(index, i);
                return true;
            }
            // A press on a disabled button, or with another mouse button, ends the search and goes
            // on to the base class.
            break;
        }
        break;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Dropping the hand before the search leaves the normal cursor when no enabled button is
        // under the pointer.
        m_cursor.restore();
        const QVector<QRect> rects = buttonRects(option.rect, style);
        const QVector<bool> enabled = enabledFlags(index);
        QString tip;
        for (int i = 0; i < rects.size(); ++i) {
            if (rects.at(i).contains(mouse->pos()) && enabled.at(i)) {
                m_cursor.setPointingHand();
                tip = m_actions.value(i)->text();
                break;
            }
        }
        // An empty tip hides a tooltip left over from another button.
        QToolTip::showText(mouse->globalPos(), tip);
        return true;
    }
    case QEvent::Leave:
    case QEvent::HoverLeave:
        m_cursor.restore();
        return true;
    default:
        break;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

} // namespace KSUI
