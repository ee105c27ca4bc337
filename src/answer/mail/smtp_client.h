#pragma once

#include <QAbstractSocket>
#include <QObject>
#include <QString>

class MimeMessage;
class QTcpSocket;

// One blocking SMTP conversation: connect (plain, implicit TLS or STARTTLS),
// authenticate, hand over one message, say goodbye. Every step waits on the
// socket with its own time-out and reports failures through smtpError.
class SmtpClient : public QObject
{
    Q_OBJECT
public:
    enum AuthMethod
    {
        AuthPlain = 0,
        AuthLogin = 1
    };

    enum SmtpError
    {
        ErrConnectionTimeout = 0,
        ErrResponseTimeout = 1,
        ErrSendTimeout = 2,
        ErrAuthentication = 3,
        ErrTransientReply = 4,
        ErrPermanentReply = 5
    };
    Q_ENUM(SmtpError)

    enum ConnectionType
    {
        PlainTcp = 0,
        ImplicitSsl = 1,
        StartTls = 2
    };

    class ResponseTimeoutException
    {
    };
    class SendMessageTimeoutException
    {
    };

    // Largest reply the client reads; a longer one ends the conversation.
    static constexpr int kMaxReplyBytes = 64 * 1024;

    SmtpClient(const QString& host = QStringLiteral("localhost"), quint16 port = 25,
               int connectionType = PlainTcp);
    ~SmtpClient() override;

    const QString& getHost() const { return m_host; }
    void setHost(const QString& host) { m_host = host; }
    quint16 getPort() const { return m_port; }
    void setPort(quint16 port) { m_port = port; }
    int getConnectionType() const { return m_connectionType; }
    void setConnectionType(int type);
    const QString& getName() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    const QString& getUser() const { return m_user; }
    void setUser(const QString& user) { m_user = user; }
    const QString& getPassword() const { return m_password; }
    void setPassword(const QString& password) { m_password = password; }
    int getAuthMethod() const { return m_authMethod; }
    void setAuthMethod(int method) { m_authMethod = method; }
    int getConnectionTimeout() const { return m_connectionTimeout; }
    void setConnectionTimeout(int ms) { m_connectionTimeout = ms; }
    int getResponseTimeout() const { return m_responseTimeout; }
    void setResponseTimeout(int ms) { m_responseTimeout = ms; }
    int getSendMessageTimeout() const { return m_sendMessageTimeout; }
    void setSendMessageTimeout(int ms) { m_sendMessageTimeout = ms; }
    const QString& getResponseText() const { return m_responseText; }
    int getResponseCode() const { return m_responseCode; }
    QTcpSocket* getSocket() const { return m_socket; }
    // Why the last call stopped before the server could answer (a refused
    // address or header, credentials refused on an unencrypted link); empty otherwise.
    const QString& errorText() const { return m_errorText; }

    bool connectToServer();
    bool login();
    bool login(const QString& user, const QString& password, int method = AuthPlain);
    bool sendMail(MimeMessage& message);
    void quit();

    // The message text as it goes after DATA: CR LF line ends, leading dots doubled.
    static QByteArray dataBytes(const QString& text);
    // One reply line: its text (up to a NUL) and code (0 when the first three
    // characters are no number); true when it is the reply's last line.
    static bool parseReplyLine(const QByteArray& line, QString* text, int* code);
    // An address the envelope can carry; false with the reason otherwise.
    static bool checkAddress(const QString& address, QString* why);
    // Tests turn this off to see a loopback peer as a remote one: credentials
    // then never go over a plain link to it.
    static void setLoopbackCountsAsLocal(bool local);

signals:
    void smtpError(SmtpClient::SmtpError e);

protected slots:
    void socketStateChanged(QAbstractSocket::SocketState state);
    void socketError(QAbstractSocket::SocketError error);
    void socketReadyRead();

protected:
    void readReply();
    void sendCommand(const QString& text);
    void sendBytes(const QByteArray& bytes);

private:
    bool checkMessage(MimeMessage& message);
    void onSslErrors(const QList<class QSslError>& errors);
    bool failConnecting();

    QTcpSocket* m_socket = nullptr;
    QString m_host;
    quint16 m_port = 0;
    int m_connectionType = PlainTcp;
    QString m_name = QStringLiteral("localhost");
    QString m_user;
    QString m_password;
    int m_authMethod = AuthPlain;
    int m_connectionTimeout = 5000;
    int m_responseTimeout = 5000;
    int m_sendMessageTimeout = 60000;
    QString m_responseText;
    int m_responseCode = 0;
    QString m_errorText;
    QString m_sslRefusal; // certificate errors that stopped the last handshake
    static bool s_loopbackIsLocal;
};
