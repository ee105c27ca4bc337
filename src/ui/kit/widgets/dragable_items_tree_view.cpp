/*
 * Shows through the application's override cursor whether the row under the mouse can be dragged.
 * Each move swaps the view's previous override for a new one, and m_overrideSet records that one
 * is there to remove.
 */
#include "ui/kit/widgets/dragable_items_tree_view.h"

#include <QApplication>
#include <QMouseEvent>

namespace KSUI {

DragableItemsTreeView::DragableItemsTreeView(QWidget* parent) : QTreeView(parent)
{
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setMouseTracking(true);
}

DragableItemsTreeView::~DragableItemsTreeView()
{
    // Override cursors are stacked for the whole application, so one left here would outlive the
    // view.
    if (m_overrideSet)
        QApplication::restoreOverrideCursor();
}

void DragableItemsTreeView::mouseMoveEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->pos());
    const bool draggable = index.isValid() && (index.flags() & Qt::ItemIsDragEnabled);
    // Only the override this view set is replaced: at most one level is in force.
    if (m_overrideSet)
        QApplication::restoreOverrideCursor();
    QApplication::setOverrideCursor(draggable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    m_overrideSet = true;
    QTreeView::mouseMoveEvent(event);
}

} // namespace KSUI
