#include "protocol/command/error_queue.h"

#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "core/log/logger.h"

#include <QAbstractSocket>
#include <QCoreApplication>
#include <QNetworkReply>

#include <algorithm>
#include <utility>

namespace KS {

namespace {
thread_local ErrorHold* currentHold = nullptr;

// The transports' codes that mean nobody answered: HTTP replies' and TCP sockets'.
bool unreachableCode(int code)
{
    switch (code) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    // TCP sockets: refused is 0; an unknown host (2) and a network failure (7)
    // share their numbers with the HTTP cases above.
    case QAbstractSocket::ConnectionRefusedError:
        return true;
    default:
        return false;
    }
}

// The transports' own texts for a lost connection, translated once per explanation.
struct ConnectionTexts
{
    QString disconnected = QCoreApplication::translate("KS::CKsCommand", "User Disconnected");

    bool isDisconnection(const ErrorRecord& r) const
    {
        // Queued by the session check, untranslated or in the command's context.
        return r.kind == ErrorKindClient && r.code == -1 &&
               (r.message == QLatin1String("User Disconnected") || r.message == disconnected);
    }
    bool isUnreachable(const ErrorRecord& r) const
    {
        return r.kind == ErrorKindNetwork && (unreachableCode(r.code) || r.unreachable);
    }
};
} // namespace

void queueError(const QString& message, int code, int kind, bool notify)
{
    queueRecord(ErrorRecord{message, kind, code}, notify);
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

QString unreachableServerText(const QString& instanceName)
{
    return QCoreApplication::translate("KS::CKsCommand", "The server of instance %1 cannot be reached.")
        .arg(instanceName);
}

bool explainUnreachableServer(const QString& instanceName)
{
    ErrorManager* manager = AppContext::errorManager();
    if (!manager)
        return false;
    const ConnectionTexts texts;
    const QVector<ErrorRecord> records = manager->takeAll();
    const bool unreachable = std::any_of(records.cbegin(), records.cend(),
                                         [&texts](const ErrorRecord& r) { return texts.isUnreachable(r); });
    // The queue is put back as it was, each failure of the connection in one message at the first one's
    // place.
    bool explained = false;
    for (const ErrorRecord& r : records) {
        const bool connection = texts.isUnreachable(r) || texts.isDisconnection(r);
        if (!unreachable || !connection) {
            manager->appendRecord(r);
        } else if (!explained) {
            manager->appendRecord(ErrorRecord{unreachableServerText(instanceName), ErrorKindNetwork, -1});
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

void ErrorHold::handOn(bool deferred)
{
    const QVector<ErrorRecord> held = std::exchange(m_held, {});
    const bool notify = std::exchange(m_notify, false);
    // Into the hold around this one, if any, as if queued there.
    if (m_outer) {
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
