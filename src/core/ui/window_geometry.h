#pragma once

#include <QString>

class QWidget;

namespace KS {

// A window's place, size and maximized state under a group of the settings.
void saveWindowGeometry(QWidget* widget, const QString& group);
void restoreWindowGeometry(QWidget* widget, const QString& group);

} // namespace KS
