/*
 * Writes a widget's geometry to one settings group and applies it again, using the same five keys
 * in both directions. Each beginGroup() needs its endGroup() on every path, because the settings
 * object is shared.
 */
#include "core/ui/window_geometry.h"

#include "core/settings/settings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

namespace KS {

void saveWindowGeometry(QWidget* widget, const QString& group)
{
    if (!widget)
        return;
    QSettings& s = appSettings();
    s.beginGroup(group);
    s.setValue(QStringLiteral("maximized"), widget->isMaximized());
    // The position is the frame's and the size is the client area's, matching what move() and
    // resize() take; mixing them would shift or grow the window at each save and restore.
    const QRect frame = widget->frameGeometry();
    s.setValue(QStringLiteral("top"), frame.top());
    s.setValue(QStringLiteral("left"), frame.left());
    const QRect client = widget->geometry();
    s.setValue(QStringLiteral("width"), client.width());
    s.setValue(QStringLiteral("height"), client.height());
    s.endGroup();
}

void restoreWindowGeometry(QWidget* widget, const QString& group)
{
    if (!widget)
        return;
    QSettings& s = appSettings();
    s.beginGroup(group);
    if (s.value(QStringLiteral("maximized"), false).toBool()) {
        widget->showMaximized();
        s.endGroup();
        return;
    }
    const int left = s.value(QStringLiteral("left"), 0).toInt();
    const int top = s.value(QStringLiteral("top"), 0).toInt();
    const int width = s.value(QStringLiteral("width"), 0).toInt();
    const int height = s.value(QStringLiteral("height"), 0).toInt();
    s.endGroup();
    QScreen* screen = QGuiApplication::primaryScreen();
    const QSize screenSize = screen ? screen->size() : QSize();
    // Zero is also the default for a missing key, so 0,0 leaves the window where it is. On a
    // 1920-pixel-wide screen a left of 1919 is accepted and 1920 is not.
    if ((left != 0 || top != 0) && left < screenSize.width() && top < screenSize.height())
        widget->move(left, top);
    if (width != 0 && height != 0 && width < screenSize.width() && height < screenSize.height())
        widget->resize(width, height);
}

} // namespace KS
