#pragma once

#include "core/error/error_manager.h"
#include "protocol/command/response_status.h"
#include "protocol/transport/exchange_limits.h"
#include "protocol/transport/reply_text.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QSslError>
#include <QStringList>

#include <memory>

class QAuthenticator;
class QNetworkAccessManager;
class QTcpSocket;
class QTimer;

namespace KS {

class CKsSession;
struct KsInstanceParams;

// Base of every server command: builds the request text, sends it over HTTP or
// TCP/TLS to the session's instance and reads the reply.
class CKsCommand : public QObject
{
    Q_OBJECT
public:
    explicit CKsCommand(bool callerFlag = false);
    ~CKsCommand() override;

    virtual bool isOk() const;
    virtual QString className() const;
    virtual bool noSessionNeeded() const;
    virtual QString buildRequest(const CKsSession& session);
    virtual int code() const = 0;
    virtual void prepareParams();

    // Waits for the reply with a client-owned manager; true for every well-formed reply.
    bool exec(const CKsSession& session, bool reportErrors = true, int transferTimeoutMs = -1);
    // Waits for the reply through the caller's manager.
    bool execWith(QNetworkAccessManager* manager, const CKsSession& session, bool reportErrors = true,
                  int transferTimeoutMs = -1);
    // Starts the call; cmdResponseReceived announces its end.
    bool execAsync(QNetworkAccessManager* manager, const CKsSession& session, bool reportErrors = true,
                   int transferTimeoutMs = -1);
    // Nobody waits for the reply any more (the user gave the window back):
    // the errors it brings are logged, never queued for a report.
    void abandon() { m_abandoned = true; }

    bool processResponse();
    static bool checkSession();

    int responseAsInt() const;
    bool responseIsOne() const;

    ResponseStatus status() const { return m_status; }
    int errorCode() const { return m_errorCode; }
    const QString& responseText() const { return m_responseText; }
    const QStringList& params() const { return m_params; }
    bool callerFlag() const { return m_callerFlag; }
    void setCallerFlag(bool flag) { m_callerFlag = flag; }
    bool networkError() const { return m_networkError; }
    bool isHttpMode() const { return m_httpMode; }

    // Largest reply frame the TCP transport accepts.
    static constexpr qint32 maxFrameSize = 256 * 1024 * 1024;
    // Largest reply either transport reads; at most maxFrameSize. Tests lower it.
    static qint64 maxReplySize();
    // Bytes the reply's text holds room for, while it arrives.
    qint64 replyTextReservedBytes() const { return m_replyText.reservedBytes(); }
    static void setMaxReplySize(qint64 bytes);
    // Text that can travel as one plain request field: no TAB, no line break of
    // any kind (LF, CR, VT, FF, NEL, LS, PS) and no NUL.
    static bool isPlainField(const QString& text);

signals:
    void cmdResponseReceived(bool netError);
    void socketReadFinished();

public slots:
    void onSlotAuthenticationRequired(QNetworkReply* reply, QAuthenticator* authenticator);
    void sslErrors(QNetworkReply* reply, const QList<QSslError>& errors);
    void onSocketSSLErrors(const QList<QSslError>& errors);
    void onSocketReadyRead();
    void onSocketError(QAbstractSocket::SocketError e);
    void onNetworkReplyFinished();
    void onNetworkErrorOccurred(QNetworkReply::NetworkError code);
    void onSslErrors(const QList<QSslError>& errors);

protected:
    // The program's error queue, unless the command was abandoned: every
    // error of a command, its slots' and lambdas' included, goes through these.
    void queueError(const QString& message, int code, int kind, bool notify,
                    ErrorCause cause = ErrorCause::Other);
    void queueMessage(const QString& message, int kind, bool notify, ErrorCause cause = ErrorCause::Other);
    QStringList& mutableParams() { return m_params; }
    // Parameter building: plain fields and XML documents (whose writer already
    // escapes TAB and line breaks).
    void clearParams();
    void addParam(const QString& value) { m_params << value; }
    void addParam(qint64 value) { m_params << QString::number(value); }
    void addFlag(bool value) { m_params << (value ? QStringLiteral("1") : QStringLiteral("0")); }
    void addDocument(const QString& document);
    // Texts written into the request as they are; each must pass isPlainField.
    virtual QStringList plainFields() const;
    // False stops the call after prepareParams; the command has said why.
    virtual bool readyToSend() const { return true; }
    // True when the request holds a password: it then goes only over a
    // confidential transport (isConfidentialTransport).
    virtual bool carriesPassword() const { return false; }
    void setReply(ResponseStatus status, int errorCode, const QString& responseText);

private:
    enum class HttpCall
    {
        Own,
        With,
        Async
    };

    bool checkCall(const CKsSession& session, bool reportErrors);
    // The checks, the parameters and the request body shared by the three calls.
    bool startCall(const CKsSession& session, bool reportErrors, QByteArray& body);
    // A call of a session the server has ended, refused before sending.
    void refuseEndedCall();
    bool checkFields();
    void resetReply();
    QByteArray requestBody(const CKsSession& session);
    bool runHttp(QNetworkAccessManager* manager, HttpCall call, const KsInstanceParams& instance,
                 const QByteArray& body, int transferTimeoutMs);
    bool runTcp(const KsInstanceParams& instance, const QByteArray& body, int transferTimeoutMs);
    bool startTcpAsync(const KsInstanceParams& instance, const QByteArray& body, int transferTimeoutMs);
    bool connectTcp(const KsInstanceParams& instance, const QByteArray& body);
    bool handleHttpSslErrors(QNetworkReply* reply, const QList<QSslError>& errors);
    void queueWrongSize();
    void queueConnectionFailed();
    // Queues a record, or only logs it once the command was abandoned.
    void queueRecord(const ErrorRecord& record, bool notify);
    void queueReadTimeout();
    void queueTooLarge();
    void queueUnreadable();
    void startIdleTimer(QTimer* timer);
    void onTcpActivity(QTimer* timer);
    bool takeHttpBytes(QNetworkReply* reply);
    void onHttpActivity();
    void onHttpTimer(QNetworkReply* reply);
    void pauseClock();
    void resumeClock();
    void emitResponse(bool netError);
    bool frameComplete() const;
    void appendReplyBytes(const QByteArray& bytes);
    void dropReplyText();

    QStringList m_params;
    quint64 m_logonSerial = 0;   // the logon whose session the last call used
    QList<int> m_documentParams; // indexes of m_params holding XML documents
    QString m_responseText;
    int m_errorCode = -1;
    ResponseStatus m_status = ResponseStatus::INVALID;
    bool m_callerFlag = false;
    bool m_notifyOnResponse = true;
    bool m_httpMode = true;
    bool m_reportErrors = true;
    bool m_abandoned = false;
    bool m_background = false; // the last call was started by work that runs on its own
    QTcpSocket* m_socket = nullptr;
    QByteArray m_receiveBuffer; // the TCP frame's length field until it is complete
    // The reply as it arrives: its byte count, and its text up to the first NUL.
    // A declared length only caps the text's growth: the text grows with what arrives.
    qint64 m_receivedBytes = 0;
    qint64 m_declaredBytes = -1;
    ReplyText m_replyText;
    qint32 m_expectedSize = 0;
    bool m_networkError = false;

    // Per call state of the transports.
    bool m_lengthKnown = false;
    bool m_frameError = false;
    bool m_responseEmitted = false;
    bool m_nameMismatch = false;
    bool m_sslRefused = false;     // the client refused the TLS handshake (or had no certificate to offer)
    bool m_refusalQueued = false;  // and its reason is queued: the failed connection adds nothing to it
    QString m_handshakeError;      // the socket's reason when the handshake failed on its own
    int m_handshakeErrorCode = -1; // the socket's error value with it
    ErrorCause m_connectCause = ErrorCause::Unreachable; // of a connection not made for another reason
    QStringList m_refusedCertificate; // HTTP: why the client refused the server's certificate
    QString m_peerHost;
    quint16 m_peerPort = 0;
    bool m_allowNameMismatch = false;
    QTimer* m_readTimer = nullptr;
    bool m_tooLarge = false;
    bool m_timedOut = false;   // HTTP: the exchange's clock ended it, and said so
    bool m_unreadable = false; // HTTP: sent in an encoding that was not asked for
    ExchangeClock m_clock;
};

// A command about one object, sent as its id.
class CKsCommandWithId : public CKsCommand
{
    Q_OBJECT
public:
    explicit CKsCommandWithId(bool callerFlag = false) : CKsCommand(callerFlag) {}

    qint64 id() const { return m_id; }
    void setId(qint64 id) { m_id = id; }

    bool isOk() const override;
    void prepareParams() override;

private:
    qint64 m_id = 0;
};

// A list command: "0", "0" and the parent id when there is one.
class CKsCommandList : public CKsCommand
{
    Q_OBJECT
public:
    explicit CKsCommandList(bool callerFlag = false) : CKsCommand(callerFlag) {}

    qint64 parentId() const { return m_parentId; }
    void setParentId(qint64 id) { m_parentId = id; }

    void prepareParams() override;

private:
    qint64 m_parentId = 0;
};

} // namespace KS
