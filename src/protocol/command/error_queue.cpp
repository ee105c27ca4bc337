#include "protocol/command/error_queue.h"

#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "core/log/logger.h"

#include <utility>

namespace KS {

namespace {
thread_local ErrorHold* currentHold = nullptr;
} // namespace

void queueError(const QString& message, int code, int kind, bool notify)
{
    // A certificate question is asked at once (questionAsked): it is never held.
    ErrorHold* const hold = kind == ErrorKindSslQuestion ? nullptr : currentHold;
    if (hold) {
        // Logged now, as the manager would, so that a dropped error still leaves its trace.
        CLogger::log(AppContext::logMutex(), LogError,
                     ErrorManager::errorText(ErrorRecord{message, kind, code}));
        hold->m_held.append(ErrorHold::Held{message, code, kind});
        hold->m_notify = hold->m_notify || notify;
        return;
    }
    if (ErrorManager* manager = AppContext::errorManager())
        manager->addError(message, code, kind, notify);
}

void queueMessage(const QString& message, int kind, bool notify)
{
    queueError(message, -1, kind, notify);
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

ErrorHold::ErrorHold() : m_outer(currentHold)
{
    currentHold = this;
}

ErrorHold::~ErrorHold()
{
    currentHold = m_outer;
}

void ErrorHold::pass()
{
    const QVector<Held> held = std::exchange(m_held, {});
    const bool notify = std::exchange(m_notify, false);
    // Into the hold around this one, if any, as if queued there.
    if (m_outer) {
        m_outer->m_held += held;
        m_outer->m_notify = m_outer->m_notify || notify;
    } else if (ErrorManager* manager = AppContext::errorManager()) {
        for (const Held& h : held)
            manager->appendRecord(ErrorRecord{h.message, h.kind, h.code});
        if (notify)
            emit manager->errorTriggered();
    }
}

} // namespace KS
