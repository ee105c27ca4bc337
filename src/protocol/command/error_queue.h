#pragma once

#include "core/error/error_manager.h"

#include <QString>
#include <QVector>

namespace KS {

// Queue with the application's error manager; nothing happens when none is installed.
void queueError(const QString& message, int code, int kind, bool notify,
                ErrorCause cause = ErrorCause::Other);
void queueMessage(const QString& message, int kind, bool notify, ErrorCause cause = ErrorCause::Other);
// The same for a record that carries more than its text and codes.
void queueRecord(const ErrorRecord& record, bool notify);
// Makes the error manager show its queue now (never held: see ErrorHold).
void triggerErrors();
// Writes a warning to the log under the application's log mutex.
void logWarning(const QString& message);

// What the user reads when the server of an instance does not answer at all.
QString unreachableServerText(const QString& instanceName);
// Replaces the queued errors that say the server could not be reached (refused,
// unknown host, dropped connection, and the disconnection they cause) by one
// message naming the instance; true when there were any. Only the causes the
// queuing code gave are read.
bool explainUnreachableServer(const QString& instanceName);

// While it lives, the errors queued on its thread (by the commands it runs)
// are kept here rather than in the error manager, so that its owner decides
// whether they reach the user: pass() hands them on as they came, with their
// notification; those never passed stay in the log only. Certificate
// questions and triggerErrors() go through: they are asked at once. Holds nest.
class ErrorHold
{
public:
    ErrorHold();
    ~ErrorHold();
    ErrorHold(const ErrorHold&) = delete;
    ErrorHold& operator=(const ErrorHold&) = delete;

    void pass();
    // The same, but a notification comes once control is back in the event
    // loop: the caller may still add to the queue or rewrite it.
    void passDeferred();

private:
    friend void queueRecord(const ErrorRecord&, bool);

    void handOn(bool deferred);

    QVector<ErrorRecord> m_held;
    bool m_notify = false;
    ErrorHold* m_outer = nullptr;
};

} // namespace KS
