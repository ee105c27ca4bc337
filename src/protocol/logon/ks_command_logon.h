#pragma once

#include "protocol/command/ks_command.h"
#include "protocol/session/ks_session.h"

#include <QDateTime>

namespace KS {

// Password logon: turns a login and a password into a session.
class CKsCommandLogon : public CKsCommand
{
    Q_OBJECT
public:
    static constexpr int protocolLevel = 14;

    explicit CKsCommandLogon(bool callerFlag = false) : CKsCommand(callerFlag) {}

    int code() const override { return 100; }
    bool noSessionNeeded() const override { return true; }
    QString buildRequest(const CKsSession& session) override;
    // The new session, or a default one (empty token) on any failure.
    virtual CKsSession runLogon(const KsInstanceParams& instance);

    const QString& login() const { return m_login; }
    void setLogin(const QString& login) { m_login = login; }
    void setPassword(const QString& password) { m_password = password; }
    quint8 flag() const { return m_flag; }
    void setFlag(quint8 flag) { m_flag = flag; }
    const QDateTime& serverDateTime() const { return m_serverDateTime; }
    bool mustChangePassword() const { return m_mustChangePassword; }
    // Off: the errors wait in the queue for the caller, who shows them under its own title.
    void setNotifyErrors(bool notify) { m_notifyErrors = notify; }

protected:
    QStringList plainFields() const override { return {m_login}; }
    bool runExchange(const KsInstanceParams& instance);

    QString m_password;
    quint8 m_flag = 0;
    QString m_login;
    QDateTime m_serverDateTime;
    bool m_mustChangePassword = false;
    bool m_notifyErrors = true;
};

// The same logon with a token obtained from the OpenID Connect flow.
class CKsCommandLogonOAuth : public CKsCommandLogon
{
    Q_OBJECT
public:
    explicit CKsCommandLogonOAuth(bool callerFlag = false) : CKsCommandLogon(callerFlag) {}

    int code() const override { return 105; }
    QString buildRequest(const CKsSession& session) override;
    CKsSession runLogon(const KsInstanceParams& instance) override;

    const QString& oauthToken() const { return m_oauthToken; }
    void setOauthToken(const QString& token) { m_oauthToken = token; }

protected:
    QStringList plainFields() const override { return {m_oauthToken}; }

private:
    QString m_oauthToken;
};

// Asks an instance how it authenticates.
class CKsCommandLogonGetInfo : public CKsCommand
{
    Q_OBJECT
public:
    explicit CKsCommandLogonGetInfo(bool callerFlag = false) : CKsCommand(callerFlag) {}

    int code() const override { return 1142; }
    bool noSessionNeeded() const override { return true; }
    QString buildRequest(const CKsSession& session) override;
    // The reply fields, at least nine; empty on failure.
    QStringList run(const KsInstanceParams& instance);
};

// Asks the server to send a new password by e-mail.
class CKsCommandForgotPassword : public CKsCommand
{
    Q_OBJECT
public:
    explicit CKsCommandForgotPassword(bool callerFlag = false) : CKsCommand(callerFlag) {}

    int code() const override { return 17; }
    bool noSessionNeeded() const override { return true; }
    void prepareParams() override;
    QString buildRequest(const CKsSession& session) override;
    // notify false: the errors wait in the queue for the caller to show.
    bool run(bool notify = true);

    QString login;
    QString email;
    KsInstanceParams instance;
};

} // namespace KS
