/*
 * Pushes an override cursor on construction and pops the topmost one on destruction, so nested
 * guards must end in reverse order.
 */
#include "core/ui/override_cursor_guard.h"

#include <QCursor>
#include <QGuiApplication>

namespace KSUI {

COverrideCursorGuard::COverrideCursorGuard(Qt::CursorShape shape)
{
    QGuiApplication::setOverrideCursor(QCursor(shape));
}

COverrideCursorGuard::~COverrideCursorGuard()
{
    QGuiApplication::restoreOverrideCursor();
}

} // namespace KSUI
