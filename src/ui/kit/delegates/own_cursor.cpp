/*
 * Qt keeps override cursors on an application-wide stack, so the flag pairs each push with a
 * single pop.
 */
#include "ui/kit/delegates/own_cursor.h"

#include <QApplication>

namespace KSUI {

void OwnCursor::restore()
{
    if (m_set) {
        QApplication::restoreOverrideCursor();
        m_set = false;
    }
}

void OwnCursor::setPointingHand()
{
    if (!m_set) {
        QApplication::setOverrideCursor(Qt::PointingHandCursor);
        m_set = true;
    }
}

} // namespace KSUI
