/*
 * Carries a mail to an SMTP server by sending a command, blocking for the reply and checking its
 * code before the next step. The calls belong in the order connectToServer, login, sendMail and
 * quit, all on the one socket that setConnectionType creates. The low-level send and read throw on
 * a time-out; connecting, logging in and sending catch that and return false. They share the code
 * of the last reply line read, and each clears the error text when it starts.
 */
#include "answer/mail/smtp_client.h"

#include "answer/mail/mime_message.h"
#include "core/localization/localization.h"
#include "protocol/transport/ssl_exceptions.h"

#include <QHostAddress>
#include <QSslSocket>
#include <QTcpSocket>

SmtpClient::SmtpClient(const QString& host, quint16 port, int connectionType) : m_host(host)
{
    // This creates the socket, so m_socket is not null from here on.
    setConnectionType(connectionType);
    m_port = port;
}

SmtpClient::~SmtpClient()
{
    // The socket is also a child of this object; deleting it here takes it off the child list, so
    // QObject does not delete it again.
    delete m_socket;
}

void SmtpClient::setConnectionType(int type)
{
    m_connectionType = type;
    // Changing the type drops the old socket with any open connection, and pointers obtained from
    // getSocket become invalid. Call it before connecting.
    delete m_socket;
    if (type == ImplicitSsl || type == StartTls) {
        auto* ssl = new QSslSocket(this);
        connect(ssl, qOverload<const QList<QSslError>&>(&QSslSocket::sslErrors), this,
                &SmtpClient::onSslErrors);
        m_socket = ssl;
    } else {
        m_socket = new QTcpSocket(this);
    }
    connect(m_socket, &QTcpSocket::stateChanged, this, &SmtpClient::socketStateChanged);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &SmtpClient::socketError);
    connect(m_socket, &QTcpSocket::readyRead, this, &SmtpClient::socketReadyRead);
}

void SmtpClient::onSslErrors(const QList<QSslError>& errors)
{
    // Verified like every TLS link of the program: only a certificate the user
    // accepted for this host and port passes.
    auto* ssl = qobject_cast<QSslSocket*>(m_socket);
    // The errors must be ignored here, while the signal is being delivered, because the handshake
    // fails as soon as this handler returns without it.
    if (ssl && KS::SslExceptions::isAccepted(m_host, m_port, ssl->peerCertificate())) {
        ssl->ignoreSslErrors(errors);
        return;
    }
    QStringList reasons;
    for (const QSslError& e : errors)
        reasons << e.errorString();
    // Kept for failConnecting, which runs once the wait has failed.
    m_sslRefusal = reasons.join(QStringLiteral("; "));
}

// Returns false so that callers can end with it directly. A certificate refusal comes first, then
// a text already set, then the socket's own error.
bool SmtpClient::failConnecting()
{
    // The handshake's refusal says more than the failed wait it caused.
    if (!m_sslRefusal.isEmpty())
        m_errorText = KS::loadString("strCertificateNotTrusted").arg(m_sslRefusal);
    else if (m_errorText.isEmpty() && m_socket->error() != QAbstractSocket::UnknownSocketError)
        m_errorText = m_socket->errorString();
    return false;
}

bool SmtpClient::s_loopbackIsLocal = true;

void SmtpClient::setLoopbackCountsAsLocal(bool local)
{
    s_loopbackIsLocal = local;
}

void SmtpClient::socketStateChanged(QAbstractSocket::SocketState) {}
void SmtpClient::socketError(QAbstractSocket::SocketError) {}
void SmtpClient::socketReadyRead() {}

void SmtpClient::sendBytes(const QByteArray& bytes)
{
    // This only fills the socket's buffer; the waits below push it out without an event loop.
    m_socket->write(bytes);
    // A large message leaves the buffer in many steps; each may take the whole time-out.
    while (m_socket->bytesToWrite() > 0) {
        if (!m_socket->waitForBytesWritten(m_sendMessageTimeout)) {
            emit smtpError(ErrSendTimeout);
            throw SendMessageTimeoutException();
        }
    }
}

void SmtpClient::sendCommand(const QString& text)
{
    sendBytes(text.toUtf8() + "\r\n");
}

// Blocks until the last line of a reply has arrived. Each line overwrites the text and code, so
// after a reply of several lines only the last one remains. The size limit counts all lines of the
// reply together.
void SmtpClient::readReply()
{
    int replyBytes = 0;
    for (;;) {
        while (m_socket->canReadLine()) {
            const QByteArray line = m_socket->readLine(kMaxReplyBytes + 1);
            replyBytes += line.size();
            // This leaves only the inner loop; the check after it ends the conversation.
            if (replyBytes > kMaxReplyBytes)
                break;
            const bool last = parseReplyLine(line, &m_responseText, &m_responseCode);
            // The signal merely reports. The caller still decides by m_responseCode whether to go
            // on.
            if (m_responseCode >= 400 && m_responseCode <= 499)
                emit smtpError(ErrTransientReply);
            else if (m_responseCode >= 500 && m_responseCode <= 599)
                emit smtpError(ErrPermanentReply);
            if (last)
                return;
        }
        // The second test catches a line that never ends: canReadLine stays false while its bytes
        // pile up.
        if (replyBytes > kMaxReplyBytes || m_socket->bytesAvailable() > kMaxReplyBytes) {
            // Endless replies would keep the client reading for ever.
            m_socket->abort();
            emit smtpError(ErrResponseTimeout);
            throw ResponseTimeoutException();
        }
        if (!m_socket->waitForReadyRead(m_responseTimeout)) {
            emit smtpError(ErrResponseTimeout);
            throw ResponseTimeoutException();
        }
    }
}

bool SmtpClient::parseReplyLine(const QByteArray& line, QString* text, int* code)
{
    const int nul = line.indexOf('\0');
    *text = QString::fromUtf8(nul < 0 ? line : line.left(nul));
    bool ok = false;
    *code = text->size() >= 3 ? text->left(3).toInt(&ok, 10) : 0;
    if (!ok)
        *code = 0;
    // A space after the code marks the last line: "250-SIZE" says that more follows, "250 OK" ends
    // the reply.
    return text->size() >= 4 && text->at(3) == QLatin1Char(' ');
}

// Expects the greeting with 220 and then 250 for EHLO. STARTTLS adds its own 220, the handshake
// and a second EHLO. When the server answers with another code, the error text stays empty and
// getResponseText holds the answer.
bool SmtpClient::connectToServer()
{
    m_errorText.clear();
    m_sslRefusal.clear();
    if (m_connectionType == ImplicitSsl) {
        // The cast holds because setConnectionType creates a QSslSocket for this type.
        static_cast<QSslSocket*>(m_socket)->connectToHostEncrypted(m_host, m_port, QIODevice::ReadWrite,
                                                                   QAbstractSocket::AnyIPProtocol);
    } else {
        m_socket->connectToHost(m_host, m_port, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
    }
    if (!m_socket->waitForConnected(m_connectionTimeout)) {
        emit smtpError(ErrConnectionTimeout);
        return failConnecting();
    }
    try {
        readReply();
        if (m_responseCode != 220) {
            emit smtpError(ErrTransientReply);
            return false;
        }
        sendCommand(QStringLiteral("EHLO ") + m_name);
        readReply();
        if (m_responseCode != 250) {
            emit smtpError(ErrTransientReply);
            return false;
        }
        // Implicit TLS is encrypted from the start and a plain link stays plain, so only STARTTLS
        // goes on.
        if (m_connectionType != StartTls)
            return true;

        sendCommand(QStringLiteral("STARTTLS"));
        readReply();
        if (m_responseCode != 220) {
            emit smtpError(ErrTransientReply);
            return false;
        }
        if (m_socket->bytesAvailable() > 0) {
            // Bytes sent before the handshake would be read as if they came encrypted.
            m_errorText = QStringLiteral("The server sent data before the TLS handshake.");
            m_socket->abort();
            return false;
        }
        auto* ssl = static_cast<QSslSocket*>(m_socket);
        ssl->startClientEncryption();
        if (!ssl->waitForEncrypted(m_connectionTimeout)) {
            emit smtpError(ErrConnectionTimeout);
            return failConnecting();
        }
        // The protocol starts afresh after the handshake, so the client has to introduce itself
        // again.
        sendCommand(QStringLiteral("EHLO ") + m_name);
        readReply();
        if (m_responseCode != 250) {
            emit smtpError(ErrTransientReply);
            return false;
        }
        return true;
    } catch (const ResponseTimeoutException&) {
        // With implicit TLS the handshake can still be running while the greeting is awaited, so a
        // refused certificate may show up here as a failed read.
        return failConnecting();
    } catch (const SendMessageTimeoutException&) {
        return failConnecting();
    }
}

bool SmtpClient::login()
{
    return login(m_user, m_password, m_authMethod);
}

bool SmtpClient::login(const QString& user, const QString& password, int method)
{
    m_errorText.clear();
    // True here means that nothing was sent and the mail goes on without authentication. The same
    // holds below for AuthPlain with neither user nor password, whereas AuthLogin talks to the
    // server even with empty values.
    if (method != AuthLogin && method != AuthPlain)
        return true;
    if (method == AuthPlain && user.isEmpty() && password.isEmpty())
        return true;
    // The connected peer's address is tested, not the host name, so a name counts as local only if
    // it really led to a loopback address.
    if (m_connectionType == PlainTcp && !(s_loopbackIsLocal && m_socket->peerAddress().isLoopback())) {
        m_errorText = KS::loadString("strCredentialsClearLink").arg(m_host);
        emit smtpError(ErrAuthentication);
        return false;
    }
    try {
        if (method == AuthLogin) {
            sendCommand(QStringLiteral("AUTH LOGIN"));
            readReply();
            // The server answers 334 twice, first asking for the user and then for the password.
            if (m_responseCode != 334) {
                emit smtpError(ErrAuthentication);
                return false;
            }
            sendCommand(QString::fromLatin1(user.toUtf8().toBase64()));
            readReply();
            if (m_responseCode != 334) {
                emit smtpError(ErrAuthentication);
                return false;
            }
            sendCommand(QString::fromLatin1(password.toUtf8().toBase64()));
            readReply();
        } else {
            // The part before the first NUL, a separate identity to act as, stays empty. User "a"
            // with password "b" gives the bytes 00 61 00 62, sent as "AGEAYg==".
            const QByteArray token =
                QByteArray(1, '\0') + user.toUtf8() + QByteArray(1, '\0') + password.toUtf8();
            sendCommand(QStringLiteral("AUTH PLAIN ") + QString::fromLatin1(token.toBase64()));
            readReply();
        }
        if (m_responseCode != 235) {
            emit smtpError(ErrAuthentication);
            return false;
        }
        return true;
    } catch (const ResponseTimeoutException&) {
    } catch (const SendMessageTimeoutException&) {
    }
    // Only time-outs get here, so listeners receive this signal after the time-out's own.
    emit smtpError(ErrAuthentication);
    return false;
}

bool SmtpClient::checkAddress(const QString& address, QString* why)
{
    for (const QChar c : address) {
        const ushort u = c.unicode();
        // The address goes between "<" and ">" on a command line, where a line break would end the
        // command early. CR and LF fall under the first test.
        if (u < 0x20 || u == 0x7F || u == ' ' || u == '<' || u == '>') {
            *why = QStringLiteral("An e-mail address holds a control character, a space, \"<\" or \">\".");
            return false;
        }
    }
    // An empty address has no "@" and is refused here as well.
    if (address.count(QLatin1Char('@')) != 1) {
        *why = QStringLiteral("\"%1\" is not an e-mail address.").arg(address);
        return false;
    }
    return true;
}

// Runs before the first command, so a refused mail sends nothing to the server. The first problem
// found sets the error text.
bool SmtpClient::checkMessage(MimeMessage& message)
{
    const EmailAddress* sender = message.getSender();
    if (!sender || sender->address().isEmpty()) {
        m_errorText = QStringLiteral("The mail has no sender address.");
        return false;
    }
    auto hasLineBreak = [](const QString& s) {
        return s.contains(QLatin1Char('\r')) || s.contains(QLatin1Char('\n'));
    };
    if (!checkAddress(sender->address(), &m_errorText))
        return false;
    // Header text can go out unencoded, and a line break in it would then start a new header line.
    if (hasLineBreak(sender->name()) || hasLineBreak(message.getSubject())) {
        m_errorText = QStringLiteral("A name or the subject of the mail holds a line break.");
        return false;
    }
    for (int type : {MimeMessage::To, MimeMessage::Cc, MimeMessage::Bcc}) {
        for (const EmailAddress* r : message.getRecipients(type)) {
            if (!checkAddress(r->address(), &m_errorText))
                return false;
            if (hasLineBreak(r->name())) {
                m_errorText = QStringLiteral("A name or the subject of the mail holds a line break.");
                return false;
            }
        }
    }
    return true;
}

QByteArray SmtpClient::dataBytes(const QString& text)
{
    const QByteArray in = text.toUtf8();
    QByteArray out;
    out.reserve(in.size() + in.size() / 64 + 16);
    // The very first character counts as the start of a line, so a dot there is doubled too.
    bool lineStart = true;
    const char* p = in.constData();
    const char* end = p + in.size();
    while (p < end) {
        const char c = *p++;
        if (c == '\r' || c == '\n') {
            // CR LF is taken as one line end, and a lone CR or LF also gives one: "a\r\n\nb"
            // becomes "a", an empty line and "b".
            if (c == '\r' && p < end && *p == '\n')
                ++p;
            out += "\r\n";
            lineStart = true;
            continue;
        }
        // A line holding just a dot ends the message, so the server removes one leading dot from
        // longer lines. "a\n.b" therefore goes out as "a", CR LF, "..b".
        if (lineStart && c == '.')
            out += '.';
        out += c;
        lineStart = false;
    }
    return out;
}

bool SmtpClient::sendMail(MimeMessage& message)
{
    m_errorText.clear();
    if (!checkMessage(message))
        return false;
    try {
        sendCommand(QStringLiteral("MAIL FROM:<") + message.getSender()->address() + QLatin1Char('>'));
        readReply();
        if (m_responseCode != 250)
            return false;
        // Bcc recipients are named here and not in the message text. One refused recipient stops
        // the mail before DATA, so nobody receives it.
        for (int type : {MimeMessage::To, MimeMessage::Cc, MimeMessage::Bcc}) {
            for (const EmailAddress* r : message.getRecipients(type)) {
                sendCommand(QStringLiteral("RCPT TO:<") + r->address() + QLatin1Char('>'));
                readReply();
                if (m_responseCode != 250)
                    return false;
            }
        }
        sendCommand(QStringLiteral("DATA"));
        readReply();
        if (m_responseCode != 354)
            return false;
        // The text is built only after the server has agreed to take it with 354.
        QByteArray data = dataBytes(message.toString());
        // The end mark is added after dataBytes, which would otherwise double its dot.
        data += "\r\n.\r\n";
        sendBytes(data);
        data.clear();
        readReply();
        return m_responseCode == 250;
    } catch (const ResponseTimeoutException&) {
        return false;
    } catch (const SendMessageTimeoutException&) {
        return false;
    }
}

void SmtpClient::quit()
{
    if (m_socket->state() == QAbstractSocket::UnconnectedState)
        return;
    try {
        // The server's answer is not awaited, and the socket stays open on this side.
        sendCommand(QStringLiteral("QUIT"));
    } catch (const SendMessageTimeoutException&) {
        // The link is going away anyway.
    }
}
