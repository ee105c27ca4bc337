#pragma once

#include <QString>

class QMutex;

namespace KS {

// Level of a log entry; the value indexes the tag written in the line.
enum LogLevel : int
{
    LogInfo = 0,
    LogWarning = 1,
    LogError = 2,
    LogTime = 3,
    LogDebug = 4
};

// Tag of a level ("INFO", "WARN", "ERR", "TIME", "DBG"); empty outside 0-4.
QString logLevelTag(int level);

// The per-user log directory and "ks.log" inside it, resolved once per process.
// Empty when no safe directory could be made.
QString logDirectory();
QString logFilePath();

// Appends to the product log under the logger's own lock. False when the file
// could not be opened; the message is then lost, silently.
bool logMessage(int level, const QString& message, const QString& header = QString());

// The entry writer behind logMessage, for callers that keep the log path.
bool writeLogEntry(int level, const QString& filePath, const QString& message,
                   const QString& header = QString());

class CLogger
{
public:
    // Same as logMessage, under the caller's mutex (none when null).
    static bool log(QMutex* mutex, int level, const QString& message, const QString& header = QString());
};

namespace detail {
// Test hook: forget the resolved directory so the next use resolves it again.
void resetLogLocation();
} // namespace detail

} // namespace KS
