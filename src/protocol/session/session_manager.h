#pragma once

#include "core/error/error_manager.h"
#include "protocol/session/ks_session.h"
#include "protocol/user/ks_user.h"

#include <QMutex>
#include <QObject>
#include <QTimer>
#include <QVector>

// Checks every five minutes that the server still accepts the session.
class SessionStatusController : public QObject
{
    Q_OBJECT
public:
    static constexpr int checkIntervalMs = 300000;

    explicit SessionStatusController(QObject* parent = nullptr);

    bool isChecking() const { return m_checking; }
    const QTimer& timer() const { return m_timer; }
    void stop() { m_timer.stop(); }

public slots:
    // One status check; runs on each timeout.
    void checkStatus();

signals:
    void disconnected();

private:
    QTimer m_timer;
    bool m_checking = false;
};

// The process-wide holder of the session and of the server's user list.
class CSessionManager : public QObject
{
    Q_OBJECT
public:
    static CSessionManager* instance();

    // For the GUI thread: read through the pointer without the lock.
    KS::CKsSession* session();
    // For other threads: a copy taken under the lock.
    KS::CKsSession sessionCopy() const;

    // A new logon: what was read under the one before belongs to it, and logonChanged says so.
    void setSession(const KS::CKsSession& session);
    void setUsers(KS::CKsUserList& users);
    void logout();
    // The logon of the session held now; 0 for none.
    quint64 currentLogon() const;

    // The logon a copy of a session belongs to: the serial it carries, else the current
    // or the ended logon its token names; 0 for none.
    quint64 logonOf(const KS::CKsSession& session) const;
    // The server said the session of this logon is over. When it is the current one, no
    // command goes out for it any more (its record stays until the logout, which waits
    // for the code still using it), `reason` is kept and sessionEnded is emitted.
    void endSession(quint64 logon, const KS::ErrorRecord& reason);
    bool isCurrentLogon(quint64 logon) const;
    bool hasEnded(quint64 logon) const;
    bool hasEnded(const KS::CKsSession& session) const;
    bool hasEnded(const QString& token) const;
    // True when the logon is the current one and has ended: the user kept its session
    // (a questionnaire held at the logout). `reason` gets what the server said.
    bool endedSessionKept(quint64 logon, KS::ErrorRecord* reason) const;
    // The user met the end of the kept session again: the logout is asked again.
    void endMetAgain();

    const KS::CKsUser* findUser(const QString& text);
    // The login of the user with that id; empty when the id is unknown.
    QString loginOfUser(KS::KsId id) const;
    // A copy of the server's user list, for lookups by id, login or address.
    QVector<KS::CKsUser> users() const;
    const KS::CKsUser* currentUser();
    // Null when no user of the list has the id.
    const KS::CKsUser* findUserById(qint64 id);
    // For other threads: a copy of the current user; false when there is none.
    bool currentUserCopy(KS::CKsUser* user) const;

    SessionStatusController* statusController() const { return m_statusController; }

signals:
    void disconnected();
    // Another logon took the place of the current one (or none did, at a logout): every page,
    // list and cache read under the earlier one goes, and the new one reads its own.
    void logonChanged();
    // The current session ended, or the user met its end again while keeping it.
    void sessionEnded();
    // The server's user list was set (a logon's users are read after the logon).
    void usersChanged();

private:
    CSessionManager() = default;
    ~CSessionManager() override;
    void dropController();
    const KS::CKsUser* findUserLocked(const QString& text) const;
    quint64 logonOfLocked(const KS::CKsSession& session) const;

    mutable QMutex m_mutex;
    KS::CKsSession m_session;
    quint64 m_lastSerial = 0;
    // Kept after the logout and a new logon: a copy of the ended session still held
    // somewhere stays refused, even when the server hands the same token again.
    quint64 m_endedSerial = 0;
    QString m_endedToken;
    KS::ErrorRecord m_endedReason;
    QVector<KS::CKsUser> m_users;
    SessionStatusController* m_statusController = nullptr;
};
