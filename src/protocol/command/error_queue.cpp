#include "protocol/command/error_queue.h"

#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "core/log/logger.h"

namespace KS {

void queueError(const QString& message, int code, int kind, bool notify)
{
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

} // namespace KS
