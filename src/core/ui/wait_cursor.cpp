#include "core/ui/wait_cursor.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

namespace KSUI {

CWaitCursor::~CWaitCursor()
{
    restore();
}

void CWaitCursor::show()
{
    ++m_count;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    // Let the cursor change reach the screen before the caller blocks.
    QCoreApplication::processEvents();
}

void CWaitCursor::restore()
{
    for (; m_count > 0; --m_count)
        QGuiApplication::restoreOverrideCursor();
}

} // namespace KSUI
