/*
 * Routes error records to the application's ErrorManager or, while an ErrorHold lives on the
 * calling thread, into that hold. The queueing helpers build a record and end in queueRecord,
 * which makes the choice. Holds form a stack per thread, and passing one moves its records a
 * single level out: to the enclosing hold, or to the manager when there is none.
 */
#include "protocol/command/error_queue.h"

#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "core/log/logger.h"

#include <QCoreApplication>

#include <algorithm>
#include <utility>

namespace KS {

namespace {
// Innermost hold of this thread; errors queued on another thread never land in it.
thread_local ErrorHold* currentHold = nullptr;
} // namespace

void queueError(const QString& message, int code, int kind, bool notify, ErrorCause cause)
{
    queueRecord(ErrorRecord{message, kind, code, cause}, notify);
}

void queueRecord(const ErrorRecord& record, bool notify)
{
    // A certificate question is asked at once (questionAsked): it is never held.
    ErrorHold* const hold = record.kind == ErrorKindSslQuestion ? nullptr : currentHold;
    if (hold) {
        // Logged now, as the manager would, so that a dropped error still leaves its trace.
        CLogger::log(AppContext::logMutex(), LogError, ErrorManager::errorText(record));
        hold->m_held.append(record);
        hold->m_notify = hold->m_notify || notify;
        return;
    }
    ErrorManager* manager = AppContext::errorManager();
    if (!manager)
        return;
    manager->addRecord(record, notify);
}

void queueMessage(const QString& message, int kind, bool notify, ErrorCause cause)
{
    queueError(message, -1, kind, notify, cause);
}

void triggerErrors()
{
    if (ErrorManager* manager = AppContext::errorManager())
        emit manager->errorTriggered();
}

void logWarning(const QString& message)
{
    CLogger::log(AppContext::logMutex(), LogWarning, message);
}

QString unreachableServerText(const QString& instanceName)
{
    return QCoreApplication::translate("KS::CKsCommand", "The server of instance %1 cannot be reached.")
        .arg(instanceName);
}

// Looks only at the manager's queue: records still kept in an ErrorHold must be passed on first to
// be found.
bool explainUnreachableServer(const QString& instanceName)
{
    ErrorManager* manager = AppContext::errorManager();
    if (!manager)
        return false;
    const QVector<ErrorRecord> records = manager->takeAll();
    const auto isUnreachable = [](const ErrorRecord& r) { return r.cause == ErrorCause::Unreachable; };
    const bool unreachable = std::any_of(records.cbegin(), records.cend(), isUnreachable);
    // The queue is put back as it was, each failure of the connection in one message at the first one's
    // place.
    bool explained = false;
    // With causes Other, Unreachable, Disconnection, Unreachable the queue becomes Other and one
    // Unreachable message. A Disconnection without any Unreachable leaves the queue unchanged.
    for (const ErrorRecord& r : records) {
        const bool connection = isUnreachable(r) || r.cause == ErrorCause::Disconnection;
        if (!unreachable || !connection) {
            manager->appendRecord(r);
        } else if (!explained) {
            manager->appendRecord(ErrorRecord{unreachableServerText(instanceName), ErrorKindNetwork, -1,
                                              ErrorCause::Unreachable});
            explained = true;
        }
    }
    return unreachable;
}

ErrorHold::ErrorHold() : m_outer(currentHold)
{
    currentHold = this;
}

ErrorHold::~ErrorHold()
{
    // Restored unconditionally, so nested holds must end in reverse order of creation, on the
    // thread that made them.
    currentHold = m_outer;
}

void ErrorHold::pass()
{
    handOn(false);
}

void ErrorHold::passDeferred()
{
    handOn(true);
}

// The deferred flag counts only for the outermost hold; a nested one leaves the timing to whoever
// passes the outer hold.
void ErrorHold::handOn(bool deferred)
{
    // Both are emptied before delivery, so a second pass hands on only what was queued since the
    // first.
    const QVector<ErrorRecord> held = std::exchange(m_held, {});
    const bool notify = std::exchange(m_notify, false);
    // Into the hold around this one, if any, as if queued there.
    if (m_outer) {
        // Appended directly, since queueRecord would log the records again and, with this hold
        // still current, put them back into it.
        m_outer->m_held += held;
        m_outer->m_notify = m_outer->m_notify || notify;
    } else if (ErrorManager* manager = AppContext::errorManager()) {
        for (const ErrorRecord& r : held)
            manager->appendRecord(r);
        if (notify && deferred)
            manager->notifyLater();
        else if (notify)
            emit manager->errorTriggered();
    }
}

} // namespace KS
