/*
 * Sets the mouse cursor from the data the model gives for the hovered cell under m_cursorRole. The
 * last hovered cell is remembered, so the model is asked only when the mouse enters another cell.
 */
#include "ui/kit/widgets/cursor_aware_table_view.h"

#include <QMouseEvent>

namespace KSUI {

CursorAwareTableView::CursorAwareTableView(QWidget* parent) : QTableView(parent)
{
    // Without tracking, move events come only while a button is held.
    setMouseTracking(true);
}

void CursorAwareTableView::mouseMoveEvent(QMouseEvent* event)
{
    if (model()) {
        const QModelIndex index = indexAt(event->pos());
        if (index.isValid()) {
            const bool same = m_hoveredRow == index.row() && m_hoveredColumn == index.column() &&
                              m_hoveredId == index.internalId() && m_hoveredModel == index.model();
            if (!same) {
                m_hoveredRow = index.row();
                m_hoveredColumn = index.column();
                m_hoveredId = index.internalId();
                m_hoveredModel = index.model();
                const QVariant data = index.data(m_cursorRole);
                bool ok = false;
                // Missing data, or data that does not convert to an integer, leaves ok false and
                // gives the arrow.
                const int shape = data.isValid() ? data.toInt(&ok) : 0;
                setCursor(ok ? Qt::CursorShape(shape) : Qt::ArrowCursor);
            }
        } else {
            // Forgetting the cell makes a return to it read its cursor again.
            if (m_hoveredRow >= 0)
                unsetCursor();
            m_hoveredRow = m_hoveredColumn = -1;
            m_hoveredId = 0;
            m_hoveredModel = nullptr;
        }
    }
    QTableView::mouseMoveEvent(event);
}

} // namespace KSUI
