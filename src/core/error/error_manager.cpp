/*
 * Queues error records under a mutex and later turns the whole queue into one dialog, through
 * callbacks installed from outside. Adding a record logs it and can signal listeners; a report
 * then checks the queued codes for the end of the session, empties the queue, shows what is left
 * after removing duplicates, and asks for a logout if needed. Two atomic flags sit beside the
 * queue: one merges pending notifications, the other remembers that the end of the session was
 * already told.
 */
#include "core/error/error_manager.h"

#include "core/app_context.h"
#include "core/log/logger.h"

#include <QCoreApplication>

#include <algorithm>

namespace KS {

namespace {

// An empty result means the code has no fixed wording, and errorText then uses the record's own
// message.
QString codeText(int code)
{
    switch (code) {
    case 3031:
        return QCoreApplication::translate("QObject", "Password does not respect syntax constraints");
    case 3032:
        return QCoreApplication::translate("QObject", "Password cannot be the same as a previous one");
    case 3033:
        return QCoreApplication::translate("QObject", "Too soon to change your password");
    case 3034:
        return QCoreApplication::translate("QObject", "Password contains forbidden words");
    case 3035:
        return QCoreApplication::translate("QObject", "Password cannot contain login");
    case 3036:
    case 1000001:
    case 2000001:
        return QCoreApplication::translate("QObject", "Could not connect to instance. Is it launched ?");
    case 10003:
    case 10004:
        return QCoreApplication::translate("QObject", "Session has become invalid.");
    case 10012:
        return QCoreApplication::translate("QObject", "Polling request rejected.");
    default:
        return QString();
    }
}

// One set of callbacks serves every ErrorManager. They start empty, and calling an empty
// std::function throws, so callers test them first.
ErrorDialogs& installedDialogs()
{
    static ErrorDialogs dialogs;
    return dialogs;
}

} // namespace

ErrorManager::ErrorManager(QObject* parent) : QObject(parent) {}

void ErrorManager::addError(const QString& message, int code, int kind, bool notify)
{
    addRecord(ErrorRecord{message, kind, code}, notify);
}

void ErrorManager::addRecord(const ErrorRecord& record, bool notify)
{
    // Logged before the queue is locked: the two locks are never held together.
    CLogger::log(AppContext::logMutex(), LogError, errorText(record));
    {
        // The lock ends with this block, before the signal: a directly connected slot may call
        // takeAll, which would deadlock on this non-recursive mutex.
        QMutexLocker lock(&m_mutex);
        m_records.append(record);
    }
    if (notify)
        emit errorTriggered();
}

void ErrorManager::addMessage(const QString& message, int kind, bool notify)
{
    addError(message, -1, kind, notify);
}

// Neither logs nor signals, unlike addRecord; a caller that wants listeners told follows it with
// notifyLater.
void ErrorManager::appendRecord(const ErrorRecord& record)
{
    QMutexLocker lock(&m_mutex);
    m_records.append(record);
}

void ErrorManager::notifyLater()
{
    // Only the call that turns the flag from false to true posts an event, so three calls in a row
    // give one signal.
    if (m_notifyPending.exchange(true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the signal, so that a slot calling notifyLater gets a new event
            // instead of being swallowed.
            m_notifyPending = false;
            emit errorTriggered();
        },
        Qt::QueuedConnection);
}

void ErrorManager::clear()
{
    QMutexLocker lock(&m_mutex);
    m_records.clear();
}

bool ErrorManager::hasCode(int code) const
{
    QMutexLocker lock(&m_mutex);
    return std::any_of(m_records.cbegin(), m_records.cend(),
                       [code](const ErrorRecord& r) { return r.code == code; });
}

// Order matters: 2000001 followed by 10003 gives false, the reverse gives true. Codes such as -1
// or 3031 decide nothing and the search goes on. The two exceptions must be tested before the
// general range above 1000000, which includes them.
bool ErrorManager::needsLogout(const QVector<ErrorRecord>& records)
{
    // The first decisive code wins.
    for (const ErrorRecord& r : records) {
        if (r.code == 10003 || r.code == 10004)
            return true;
        if (r.code == 2000001 || r.code == 2000004)
            return false;
        if (r.code > 1000000)
            return true;
    }
    return false;
}

// The static overload takes no lock, so it can run while this one holds the mutex.
bool ErrorManager::needsLogout() const
{
    QMutexLocker lock(&m_mutex);
    return needsLogout(m_records);
}

QVector<ErrorRecord> ErrorManager::takeAll()
{
    QMutexLocker lock(&m_mutex);
    QVector<ErrorRecord> all;
    // Swapping empties the queue and hands over its records in one locked step, so a record added
    // by another thread lands either in this batch or in the next.
    all.swap(m_records);
    return all;
}

// Splits the queue in one pass, keeping the order on both sides. The match is a plain function
// pointer, which cannot hold captures, hence the separate value. It runs under the lock and must
// not call back into the queue.
QVector<ErrorRecord> ErrorManager::takeIf(bool (*match)(const ErrorRecord&, int), int value)
{
    QMutexLocker lock(&m_mutex);
    QVector<ErrorRecord> taken;
    QVector<ErrorRecord> kept;
    for (const ErrorRecord& r : qAsConst(m_records))
        (match(r, value) ? taken : kept).append(r);
    m_records.swap(kept);
    return taken;
}

QVector<ErrorRecord> ErrorManager::takeKind(int kind)
{
    return takeIf([](const ErrorRecord& r, int k) { return r.kind == k; }, kind);
}

QVector<ErrorRecord> ErrorManager::takeCode(int code)
{
    return takeIf([](const ErrorRecord& r, int c) { return r.code == c; }, code);
}

QVector<ErrorRecord> ErrorManager::snapshot() const
{
    QMutexLocker lock(&m_mutex);
    return m_records;
}

// Code 3031 with a message gives "3031" and the fixed wording; with an empty message, the number
// alone. Code -1 gives just the message.
QString ErrorManager::errorText(const ErrorRecord& record)
{
    QStringList pieces;
    if (record.code >= 0)
        pieces << QString::number(record.code);
    if (!record.message.isEmpty()) {
        const QString fixed = codeText(record.code);
        pieces << (fixed.isEmpty() ? record.message : fixed);
    }
    return pieces.join(QLatin1Char(' '));
}

// Keeps the record's own message even where errorText would replace it, so the details list shows
// the original words.
QString ErrorManager::recordLine(const ErrorRecord& record)
{
    if (record.code >= 0)
        return QString::number(record.code) + QStringLiteral(": ") + record.message;
    return record.message;
}

void ErrorManager::showErrors(QWidget* parent, const QString& title, bool critical)
{
    // The same failure queued by several calls is shown once, where it came first.
    QVector<ErrorRecord> records;
    for (const ErrorRecord& r : takeAll()) {
        const bool seen = std::any_of(records.cbegin(), records.cend(), [&r](const ErrorRecord& s) {
            return s.kind == r.kind && s.code == r.code && s.message == r.message;
        });
        if (!seen)
            records.append(r);
    }
    if (records.isEmpty())
        return;
    QString text;
    QString details;
    if (records.size() == 1) {
        text = errorText(records.first());
    } else {
        text = QCoreApplication::translate("QObject", "Multiple errors have occured");
        QStringList lines;
        for (const ErrorRecord& r : records)
            lines << recordLine(r);
        details = lines.join(QLatin1Char('\n'));
    }
    // A single record with a negative code and no message yields no text, and no dialog opens; it
    // has still left the queue.
    if (text.isEmpty())
        return;
    const ErrorDialogs& dialogs = installedDialogs();
    // Queued errors were logged as they came; without dialogs there is nothing more to show.
    if (dialogs.showErrors)
        dialogs.showErrors(parent, title, text, details, critical);
}

void ErrorManager::report(const QString& title, QWidget* parent, bool critical)
{
    // Must be read before showErrors, which empties the queue the answer depends on.
    const bool logout = needsLogout();
    if (!logout && m_endOfSessionTold) {
        // Logged as they were queued.
        takeAll();
        return;
    }
    showErrors(parent, title, critical);
    if (logout) {
        // Set before the signal: a slot that handles the logout directly may call
        // endOfSessionHandled, and setting the flag afterwards would undo that.
        m_endOfSessionTold = true;
        emit shouldLogout();
    }
}

void ErrorManager::endOfSessionHandled()
{
    m_endOfSessionTold = false;
}

void ErrorManager::reportErrors(const QString& title, QWidget* parent)
{
    report(title, parent, true);
}

void ErrorManager::reportWarnings(const QString& title, QWidget* parent)
{
    report(title, parent, false);
}

void ErrorManager::reportError(const QString& title, const QString& text, QWidget* parent)
{
    // No signal is needed, as the report follows at once. It also shows whatever else was waiting
    // in the queue.
    addError(text, -1, ErrorKindClient, false);
    reportErrors(title, parent);
}

void ErrorManager::reportWarning(const QString& title, const QString& text, QWidget* parent)
{
    addError(text, -1, ErrorKindClient, false);
    reportWarnings(title, parent);
}

// Bypasses the queue, so pending errors stay where they are and the end-of-session flag has no
// effect here.
void ErrorManager::showInformation(const QString& title, const QString& text, QWidget* parent)
{
    logMessage(LogInfo, text);
    const ErrorDialogs& dialogs = installedDialogs();
    if (dialogs.showInformation)
        dialogs.showInformation(parent, title, text);
}

void ErrorManager::setDialogs(const ErrorDialogs& dialogs)
{
    installedDialogs() = dialogs;
}

} // namespace KS
