/*
 * Holds the connection settings and the state of one SMTP session. Host, port, security mode and
 * timeout are read when connect() builds the client, so changing them affects the next connection,
 * while login name and password are read by login(). Callers go through connect(), login() and
 * send() in that order, and disconnect() resets the session.
 */
#pragma once

#include "answer/mail/mail_sender.h"

class SmtpClient;

namespace KS {

// The SMTP sender: drives one SmtpClient per connection.
class CMailSMTP : public IMail
{
public:
    explicit CMailSMTP(const QString& logPath);
    ~CMailSMTP() override;

    int type() const override { return 0; }
    QString name() const override { return QStringLiteral("SMTP"); }
    bool connect() override;
    void disconnect() override;
    int login() override;
    bool requiresLogin() const override { return true; }
    bool send(const MailContent& mail) override;
    void setPassword(const QString& password) override { m_password = password; }
    QString password() const override { return m_password; }
    std::vector<MailAccount> detectAccounts() override { return {}; }
    QString parseProviderConfig(const MailAccount& account) override;
    bool extraFlag() const override { return false; }
    QString lastErrorText() const override { return m_lastError; }

    // SmtpClient connection type and default port (0 when none) of a security mode.
    static int connectionTypeOf(int securityMode);
    static quint16 defaultPortOf(int securityMode);

    const QString& host() const { return m_host; }
    quint16 port() const { return m_port; }
    int securityMode() const { return m_securityMode; }
    const QString& loginName() const { return m_login; }
    int timeout() const { return m_timeout; }
    void setHost(const QString& host) { m_host = host; }
    void setPort(quint16 port) { m_port = port; }
    void setSecurityMode(int mode) { m_securityMode = mode; }
    void setLogin(const QString& login) { m_login = login; }
    void setTimeout(int seconds) { m_timeout = seconds; }
    // Still owned by this object; connect() and disconnect() delete it, so do not keep the pointer
    // across them.
    SmtpClient* client() const { return m_client; }
    bool isConnected() const { return m_connected; }
    bool isLoggedIn() const { return m_loggedIn; }

protected:
    QString m_host;
    quint16 m_port = 0;
    int m_securityMode = 0;
    QString m_login;
    QString m_password;
    int m_timeout = 5;
    // Stays set after a failed connect(), so a non-null pointer alone does not mean connected;
    // check m_connected.
    SmtpClient* m_client = nullptr;
    bool m_connected = false;
    bool m_loggedIn = false;
    // Cleared by connect(), overwritten by login() and send(), and kept by disconnect() so that
    // the reason can still be read.
    QString m_lastError;
};

} // namespace KS
