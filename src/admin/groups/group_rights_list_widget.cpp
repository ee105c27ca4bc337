/*
 * Turns a right click and a tap and hold into the same call of one stored handler.
 */
#include "admin/groups/group_rights_list_widget.h"

#include <QContextMenuEvent>
#include <QGestureEvent>
#include <QTapAndHoldGesture>

namespace KSUI {

GroupRightsListWidget::GroupRightsListWidget(QWidget* parent) : QListWidget(parent)
{
    grabGesture(Qt::TapAndHoldGesture);
}

void GroupRightsListWidget::setContextMenuHandler(std::function<void(const QPoint&)> handler)
{
    m_handler = std::move(handler);
}

bool GroupRightsListWidget::event(QEvent* event)
{
    if (event->type() == QEvent::Gesture) {
        auto* gestureEvent = static_cast<QGestureEvent*>(event);
        if (auto* hold = static_cast<QTapAndHoldGesture*>(gestureEvent->gesture(Qt::TapAndHoldGesture))) {
            gestureEvent->accept();
            // The gesture reports a global position, so it is mapped here; contextMenuEvent() of
            // an item view already gets viewport coordinates and passes them on as they are.
            if (m_handler)
                m_handler(viewport()->mapFromGlobal(hold->position().toPoint()));
            return true;
        }
    }
    return QListWidget::event(event);
}

void GroupRightsListWidget::contextMenuEvent(QContextMenuEvent* event)
{
    if (m_handler)
        m_handler(event->pos());
}

} // namespace KSUI
