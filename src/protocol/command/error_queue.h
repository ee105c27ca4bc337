#pragma once

#include <QString>

namespace KS {

// Queue with the application's error manager; nothing happens when none is installed.
void queueError(const QString& message, int code, int kind, bool notify);
void queueMessage(const QString& message, int kind, bool notify);
// Makes the error manager show its queue now.
void triggerErrors();
// Writes a warning to the log under the application's log mutex.
void logWarning(const QString& message);

} // namespace KS
