/*
 * Runs an SMTP session in a fixed order: connect() builds a client from host, port and security
 * mode, login() authenticates on it, and send() turns a MailContent into a MIME message for it.
 * The connected and logged-in flags gate the later steps, so a call out of turn fails without
 * using the client. The client's last error text is kept in m_lastError.
 */
#include "answer/mail/mail_smtp.h"

#include "answer/mail/mime_file.h"
#include "answer/mail/mime_message.h"
#include "answer/mail/mime_text.h"
#include "answer/mail/smtp_client.h"
#include "core/log/logger.h"

#include <QFile>

namespace KS {

CMailSMTP::CMailSMTP(const QString& logPath) : IMail(logPath) {}

CMailSMTP::~CMailSMTP()
{
    delete m_client;
}

// Modes other than 0 and 1 map to StartTls, unknown values included.
int CMailSMTP::connectionTypeOf(int securityMode)
{
    switch (securityMode) {
    case 0:
        return SmtpClient::PlainTcp;
    case 1:
        return SmtpClient::ImplicitSsl;
    default:
        return SmtpClient::StartTls;
    }
}

// Mode 3 gets port 25 although it connects with StartTls like mode 2; 0 means there is no default.
quint16 CMailSMTP::defaultPortOf(int securityMode)
{
    switch (securityMode) {
    case 0:
    case 3:
        return 25;
    case 1:
        return 465;
    case 2:
        return 587;
    default:
        return 0;
    }
}

bool CMailSMTP::connect()
{
    disconnect();
    m_lastError.clear();
    if (m_host.isEmpty() || m_port == 0) {
        reportError(LogError, QStringLiteral("Invalid params host=%1 port=%2").arg(m_host).arg(m_port));
        return false;
    }
    delete m_client;
    m_client = new SmtpClient(m_host, m_port, connectionTypeOf(m_securityMode));
    m_client->setConnectionTimeout(m_timeout * 1000);
    // m_timeout is in seconds and the client takes milliseconds: 5 gives 5000 for connecting and
    // 20000 for a response.
    m_client->setResponseTimeout(m_timeout * 4000);
    if (!m_client->connectToServer()) {
        m_lastError = m_client->errorText();
        reportError(LogError, QStringLiteral("connectToHost failed."));
        return false;
    }
    m_connected = true;
    return true;
}

void CMailSMTP::disconnect()
{
    m_connected = false;
    m_loggedIn = false;
    if (m_client) {
        m_client->quit();
        delete m_client;
        m_client = nullptr;
    }
}

int CMailSMTP::login()
{
    if (!m_client || !m_connected)
        return 3;
    int method = SmtpClient::AuthLogin;
    // Without a login name the password held in this object is dropped too, and AuthPlain is used.
    if (m_login.isEmpty()) {
        m_password.clear();
        method = SmtpClient::AuthPlain;
    }
    m_loggedIn = m_client->login(m_login, m_password, method);
    m_lastError = m_client->errorText();
    if (m_loggedIn)
        return 0;
    // A refusal of the client's own (an unencrypted link) is not cured by another password.
    return m_lastError.isEmpty() ? 2 : 1;
}

bool CMailSMTP::send(const MailContent& mail)
{
    if (!m_client || !m_connected || !m_loggedIn)
        return false;
    MimeMessage message;
    EmailAddress sender(mail.senderAddress, mail.senderName);
    message.setSender(&sender);
    // The message is given raw pointers, so the vectors here own the objects until sendMail()
    // returns; unique_ptr keeps each object's address stable while a vector grows.
    std::vector<std::unique_ptr<EmailAddress>> recipients;
    const QStringList* lists[] = {&mail.to, &mail.cc, &mail.bcc};
    // The list's index doubles as the recipient kind: 0 to, 1 cc, 2 bcc.
    for (int kind = 0; kind < 3; ++kind) {
        for (const QString& address : *lists[kind]) {
            recipients.push_back(std::make_unique<EmailAddress>(address));
            message.addRecipient(recipients.back().get(), kind);
        }
    }
    message.setSubject(mail.subject);
    MimeText body(mail.body);
    message.addPart(&body);
    std::vector<std::unique_ptr<MimeAttachment>> attachments;
    for (const QString& path : mail.attachments) {
        attachments.push_back(std::make_unique<MimeAttachment>(new QFile(path)));
        message.addPart(attachments.back().get());
    }
    const bool sent = m_client->sendMail(message);
    m_lastError = m_client->errorText();
    if (!m_lastError.isEmpty())
        reportError(LogError, m_lastError);
    return sent;
}

// For example, "h;a;b;l;2" sets host h, login l, mode 2 and, as no port is given, 587, then
// returns b. Fewer than four fields return an empty string and change nothing. The password is
// cleared, so setPassword() has to come afterwards.
QString CMailSMTP::parseProviderConfig(const MailAccount& account)
{
    const QStringList fields = account.config.split(QLatin1Char(';'), Qt::KeepEmptyParts);
    if (fields.size() < 4)
        return QString();
    m_host = fields.at(0);
    m_login = fields.at(3);
    m_password.clear();
    m_securityMode = 0;
    m_port = 0;
    if (fields.size() >= 5) {
        bool ok = false;
        const int mode = fields.at(4).toInt(&ok, 10);
        m_securityMode = ok ? mode : 0;
    }
    if (fields.size() >= 6) {
        bool ok = false;
        // Text that is no 16-bit number, such as 70000, counts as 0 and so gets the mode's default
        // below.
        const ushort port = fields.at(5).toUShort(&ok, 10);
        m_port = ok ? port : 0;
    }
    if (m_port == 0 && m_securityMode >= 0 && m_securityMode <= 3)
        m_port = defaultPortOf(m_securityMode);
    return fields.at(2);
}

} // namespace KS
