/*
 * Holds the current session, its user list and the logon that ended last, and has a timer-driven
 * controller check the server from setSession until logout. Each logon with a token gets a rising
 * serial; whether a session is current or ended is decided by serial, with the token as fallback
 * for copies that carry none. endSession only marks and signals the end: the session stays until
 * logout or the next setSession. The mutex is not recursive, so helpers named Locked expect it
 * held.
 */
#include "protocol/session/session_manager.h"

#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "protocol/command/error_queue.h"
#include "protocol/command/session_commands.h"

#include <QPointer>

SessionStatusController::SessionStatusController(QObject* parent) : QObject(parent), m_timer(this)
{
    m_timer.setInterval(checkIntervalMs);
    m_timer.setSingleShot(false);
    connect(&m_timer, &QTimer::timeout, this, &SessionStatusController::checkStatus);
    m_timer.start();
}

void SessionStatusController::checkStatus()
{
    // The timer can fire again while exec below waits for its answer; the flag keeps it to one
    // check at a time.
    if (m_checking)
        return;
    // The check runs on its own, from its timer: in a session kept past its end it says nothing.
    const KS::BackgroundWork background;
    // The user has been told already, and the logout is on its way or was kept off.
    if (CSessionManager::instance()->hasEnded(CSessionManager::instance()->sessionCopy()))
        return;
    m_checking = true;
    QPointer<SessionStatusController> self(this);
    KS::CKsCommandStatus command;
    const KS::CKsSession session = CSessionManager::instance()->sessionCopy();
    const bool ok = command.exec(session, false, -1) && command.isOk();
    // The manager may have replaced this controller while the call waited.
    if (!self)
        return;
    m_checking = false;
    if (!ok) {
        // When the server ended the session, its own reason is queued and enough.
        if (!CSessionManager::instance()->hasEnded(session))
            KS::queueMessage(QStringLiteral("User Disconnected"), 1, false, KS::ErrorCause::Disconnection);
        emit disconnected();
    }
}

namespace {
// The reports held back after the end of the old session speak again.
void endOfSessionHandled()
{
    if (KS::ErrorManager* errors = KS::AppContext::errorManager())
        errors->endOfSessionHandled();
}
} // namespace

CSessionManager* CSessionManager::instance()
{
    static CSessionManager manager;
    return &manager;
}

CSessionManager::~CSessionManager()
{
    delete m_statusController;
}

KS::CKsSession* CSessionManager::session()
{
    QMutexLocker lock(&m_mutex);
    return &m_session;
}

KS::CKsSession CSessionManager::sessionCopy() const
{
    QMutexLocker lock(&m_mutex);
    return m_session;
}

void CSessionManager::dropController()
{
    if (!m_statusController)
        return;
    SessionStatusController* old = m_statusController;
    m_statusController = nullptr;
    // Cut the link first: a check still waiting in the old controller may yet emit disconnected,
    // which must not count against the new session.
    old->disconnect(this);
    old->stop();
    // A check in progress is still on the stack; let it unwind first.
    if (old->isChecking())
        old->deleteLater();
    else
        delete old;
}

void CSessionManager::setSession(const KS::CKsSession& session)
{
    {
        QMutexLocker lock(&m_mutex);
        m_session = session;
        // The first logon gets 1; if it ends and a second one is handed the same token, that one
        // gets 2, so a copy with serial 1 still counts as ended and one with 2 does not.
        m_session.logonSerial = session.token.isEmpty() ? 0 : ++m_lastSerial;
        // The token now names this logon; copies that carry the ended one's serial stay refused.
        if (session.token == m_endedToken)
            m_endedToken.clear();
        endOfSessionHandled();
        auto* controller = new SessionStatusController;
        dropController();
        m_statusController = controller;
        connect(controller, &SessionStatusController::disconnected, this, &CSessionManager::disconnected);
    }
    // Emitted once the lock is released: a directly connected slot that calls sessionCopy() would
    // otherwise deadlock.
    emit logonChanged();
}

void CSessionManager::setUsers(KS::CKsUserList& users)
{
    {
        QMutexLocker lock(&m_mutex);
        // Takes the caller's list over instead of copying it; the caller is left with an empty
        // one.
        m_users = std::move(users.users);
        users.users.clear();
    }
    emit usersChanged();
}

void CSessionManager::logout()
{
    bool changed = false;
    {
        QMutexLocker lock(&m_mutex);
        endOfSessionHandled();
        dropController();
        // Only a numbered logon counts as a change, so a second logout in a row emits nothing.
        changed = m_session.logonSerial != 0;
        m_session = KS::CKsSession();
        m_users.clear();
    }
    if (changed)
        emit logonChanged();
}

quint64 CSessionManager::currentLogon() const
{
    QMutexLocker lock(&m_mutex);
    return m_session.logonSerial;
}

quint64 CSessionManager::logonOfLocked(const KS::CKsSession& session) const
{
    if (session.logonSerial != 0)
        return session.logonSerial;
    // An empty token must stop here: m_endedToken is empty too once cleared, and the last match
    // below would give the ended serial to a copy without a session.
    if (session.token.isEmpty())
        return 0;
    if (session.token == m_session.token)
        return m_session.logonSerial;
    return session.token == m_endedToken ? m_endedSerial : 0;
}

quint64 CSessionManager::logonOf(const KS::CKsSession& session) const
{
    QMutexLocker lock(&m_mutex);
    return logonOfLocked(session);
}

void CSessionManager::endSession(quint64 logon, const KS::ErrorRecord& reason)
{
    {
        QMutexLocker lock(&m_mutex);
        // Late and repeated reports drop out here: with logon 3 current, a report for 2 changes
        // nothing, and a second one for 3 neither replaces the reason nor signals again.
        if (logon == 0 || logon != m_session.logonSerial || logon == m_endedSerial)
            return;
        m_endedSerial = logon;
        m_endedToken = m_session.token;
        m_endedReason = reason;
    }
    emit sessionEnded();
}

bool CSessionManager::isCurrentLogon(quint64 logon) const
{
    QMutexLocker lock(&m_mutex);
    return logon != 0 && logon == m_session.logonSerial;
}

bool CSessionManager::hasEnded(quint64 logon) const
{
    QMutexLocker lock(&m_mutex);
    return logon != 0 && logon == m_endedSerial;
}

bool CSessionManager::hasEnded(const KS::CKsSession& session) const
{
    QMutexLocker lock(&m_mutex);
    const quint64 logon = logonOfLocked(session);
    return logon != 0 && logon == m_endedSerial;
}

bool CSessionManager::hasEnded(const QString& token) const
{
    KS::CKsSession session;
    session.token = token;
    return hasEnded(session);
}

bool CSessionManager::endedSessionKept(quint64 logon, KS::ErrorRecord* reason) const
{
    QMutexLocker lock(&m_mutex);
    // An ended logon that was logged out or replaced since is no longer kept; reason is then left
    // untouched.
    if (logon == 0 || logon != m_endedSerial || logon != m_session.logonSerial)
        return false;
    *reason = m_endedReason;
    return true;
}

void CSessionManager::endMetAgain()
{
    emit sessionEnded();
}

const KS::CKsUser* CSessionManager::findUserLocked(const QString& text) const
{
    return KS::findUserByEmailOrLogin(m_users, text);
}

// The pointer leads into m_users, so it holds only until setUsers or logout changes the list.
const KS::CKsUser* CSessionManager::findUser(const QString& text)
{
    QMutexLocker lock(&m_mutex);
    return findUserLocked(text);
}

QString CSessionManager::loginOfUser(KS::KsId id) const
{
    QMutexLocker lock(&m_mutex);
    const KS::CKsUser* user = KS::findUserById(m_users, id);
    return user ? user->login() : QString();
}

QVector<KS::CKsUser> CSessionManager::users() const
{
    QMutexLocker lock(&m_mutex);
    return m_users;
}

const KS::CKsUser* CSessionManager::findUserById(qint64 id)
{
    QMutexLocker lock(&m_mutex);
    for (const KS::CKsUser& user : m_users) {
        if (user.id() == id)
            return &user;
    }
    return nullptr;
}

// The session stores just a login, so the user is looked up in the list; the result is also null
// while no list is set.
const KS::CKsUser* CSessionManager::currentUser()
{
    QMutexLocker lock(&m_mutex);
    if (m_session.token.isEmpty())
        return nullptr;
    return findUserLocked(m_session.login);
}

bool CSessionManager::currentUserCopy(KS::CKsUser* user) const
{
    // The lock is held through the copy, so setUsers on another thread can't replace the list
    // midway.
    QMutexLocker lock(&m_mutex);
    if (m_session.token.isEmpty())
        return false;
    const KS::CKsUser* found = findUserLocked(m_session.login);
    if (!found)
        return false;
    *user = *found;
    return true;
}
