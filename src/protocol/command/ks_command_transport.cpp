// The two transports of a command: HTTP POST and length-prefixed TCP frames,
// plain or over TLS.
#include "protocol/command/ks_command.h"

#include "core/app_context.h"
#include "core/crypto/rc4_cipher.h"
#include "core/error/error_manager.h"
#include "core/settings/settings.h"
#include "protocol/command/error_queue.h"
#include "protocol/instances/ks_instance.h"
#include "protocol/transport/credentials_prompt.h"
#include "protocol/transport/ssl_exceptions.h"

#include <QAuthenticator>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <QtEndian>

namespace KS {

namespace {
constexpr int kSslErrorsAccepted = 0; // number of the remembered answer "ignore SSL errors"

// False as well when no application object exists yet, because the instance is tested before its
// thread is asked for.
bool onMainThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

// The digest is taken over the very bytes that are posted, so the body must not change between
// building this address and sending it.
QUrl requestUrl(const KsInstanceParams& instance, const QByteArray& body)
{
    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash(body, QCryptographicHash::Sha1).toHex());
    // Encoding keeps a name such as "a&b" in one query value, as a%26b. The three values go into a
    // single arg() call, which replaces in one pass; chained calls could take the "%26" for a
    // place marker.
    const QString alias = QString::fromLatin1(QUrl::toPercentEncoding(instance.name));
    return QUrl(
        QStringLiteral("%1/index.php?alias=%2&c=%3").arg(instanceRequestAddress(instance.url), alias, digest),
        QUrl::TolerantMode);
}

// No transfer time-out of Qt's own: the exchange's clock ends a slow request,
// so that its message can say which limit ended it.
QNetworkRequest makeRequest(const KsInstanceParams& instance, const QByteArray& body)
{
    QNetworkRequest request(requestUrl(instance, body));
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QStringLiteral("application/x-www-form-urlencoded"));
    // The metaDataChanged handler in runHttp stops a reply that comes encoded anyway, so this
    // request and that check belong together.
    askUnencoded(request);
    return request;
}

// What a failed HTTP reply says, read from the reply's own codes.
ErrorCause replyCause(QNetworkReply::NetworkError code)
{
    switch (code) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
        return ErrorCause::Unreachable;
    case QNetworkReply::SslHandshakeFailedError:
        return ErrorCause::Security;
    // HTTP error statuses such as 404 end up here: a server did answer, so it must not be reported
    // as unreachable.
    default:
        return ErrorCause::Other;
    }
}

// The same for a socket's codes, which share numbers with the reply's but not their meaning.
ErrorCause socketCause(QAbstractSocket::SocketError error)
{
    // Value 1, for example, means "remote host closed" here but "connection refused" among the
    // reply's codes, so a code must go to the function of its own enum.
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
    case QAbstractSocket::RemoteHostClosedError:
    case QAbstractSocket::HostNotFoundError:
    case QAbstractSocket::SocketTimeoutError:
    case QAbstractSocket::NetworkError:
        return ErrorCause::Unreachable;
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError:
        return ErrorCause::Security;
    default:
        return ErrorCause::Other;
    }
}

QStringList certificateNames(const QSslCertificate& certificate)
{
    // Common names come first, then the alternative names not yet listed, compared without case.
    // The list only feeds the text of a name mismatch message; it decides nothing about the
    // certificate.
    QStringList names = certificate.subjectInfo(QSslCertificate::CommonName);
    const auto alternatives = certificate.subjectAlternativeNames();
    for (auto it = alternatives.constBegin(); it != alternatives.constEnd(); ++it) {
        if (!names.contains(it.value(), Qt::CaseInsensitive))
            names << it.value();
    }
    return names;
}
} // namespace

// Posts the body and, except for Async, waits in a nested event loop until the reply ends. For
// Async, true only means that the request was posted; its outcome arrives through
// onNetworkReplyFinished or onNetworkErrorOccurred. For the other calls, the result is that of the
// whole exchange. Unless the call is Own, the manager belongs to the caller and must outlive the
// reply.
bool CKsCommand::runHttp(QNetworkAccessManager* manager, HttpCall call, const KsInstanceParams& instance,
                         const QByteArray& body, int transferTimeoutMs)
{
    m_httpMode = true;
    // Otherwise the reasons of an earlier refusal would replace the text of a later handshake
    // failure in onNetworkErrorOccurred.
    m_refusedCertificate.clear();
    const QNetworkRequest request = makeRequest(instance, body);

    std::unique_ptr<QNetworkAccessManager> own;
    if (call == HttpCall::Own) {
        own = std::make_unique<QNetworkAccessManager>();
        connect(own.get(), &QNetworkAccessManager::authenticationRequired, this,
                &CKsCommand::onSlotAuthenticationRequired);
        // With an own manager a refusal needs no further step here: the handshake then fails and
        // onNetworkErrorOccurred reports it. For the other calls the reply's signal goes to
        // onSslErrors instead, which ends the call itself.
        connect(own.get(), &QNetworkAccessManager::sslErrors, this, &CKsCommand::sslErrors);
        manager = own.get();
    }
    if (!manager) {
        queueMessage(tr("No network access manager"), 2, m_reportErrors);
        return false;
    }

    QNetworkReply* reply = manager->post(request, body);
    boundReadAhead(reply);
    connect(reply, &QNetworkReply::errorOccurred, this, &CKsCommand::onNetworkErrorOccurred);
    // Bytes are counted and moved out of the reply as they arrive, so a reply
    // past the bound is stopped there; a declared length past it, before its body.
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        onHttpActivity();
        // The signal can come more than once, and nothing more may be queued after the exchange
        // was stopped.
        if (m_tooLarge || m_unreadable)
            return;
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > maxReplySize()) {
            // The flag must be set before abort(), which raises the reply's error signal at once;
            // onNetworkErrorOccurred reads the flag to avoid queueing a second message. The same
            // order holds for the other stops.
            m_tooLarge = true;
            queueTooLarge();
            reply->abort();
            return;
        }
        // Only an unencoded reply was asked for: its bytes are the ones counted.
        if (isEncodedReply(reply)) {
            m_unreadable = true;
            queueUnreadable();
            reply->abort();
            return;
        }
        // A chunked reply declares no length; the running count in takeHttpBytes is then what
        // enforces the bound.
        if (length.isValid())
            m_declaredBytes = length.toLongLong();
    });
    connect(reply, &QIODevice::readyRead, this, [this, reply] {
        // The timer is restarted before the bytes are taken: if takeHttpBytes aborts, the finished
        // signal stops the timer and nothing starts it again.
        onHttpActivity();
        takeHttpBytes(reply);
    });
    // Sending counts as activity too, so a long upload is not taken for a silent server.
    connect(reply, &QNetworkReply::uploadProgress, this, &CKsCommand::onHttpActivity);

    // The same idle time-out and total deadline as the TCP road.
    delete m_readTimer;
    m_readTimer = new QTimer(this);
    m_readTimer->setSingleShot(true);
    // The reply is the context object, so the connection goes with it and the lambda cannot run on
    // a deleted reply.
    connect(m_readTimer, &QTimer::timeout, reply, [this, reply] { onHttpTimer(reply); });
    connect(reply, &QNetworkReply::finished, m_readTimer, &QTimer::stop);
    // The clock must run before the timer is started, because startIdleTimer asks it how long to
    // wait.
    m_clock.start(transferTimeoutMs);
    startIdleTimer(m_readTimer);

    if (call != HttpCall::Own)
        connect(reply, &QNetworkReply::sslErrors, this, &CKsCommand::onSslErrors);
    if (call == HttpCall::Async) {
        connect(reply, &QNetworkReply::finished, this, &CKsCommand::onNetworkReplyFinished);
        return true;
    }

    // Handlers that run inside the loop may schedule the reply for deletion, as
    // onNetworkErrorOccurred and onSslErrors do. The guard then turns null, and the destroyed
    // signal ends the wait even if finished never reached the loop.
    QPointer<QNetworkReply> guard(reply);
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    connect(reply, &QObject::destroyed, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    m_readTimer->stop();

    if (!guard || m_tooLarge || m_timedOut || m_unreadable || m_networkError ||
        guard->error() != QNetworkReply::NoError) {
        // The error was queued once by onNetworkErrorOccurred; a caller-managed
        // call still gets it shown when it asked for that.
        if (call == HttpCall::With && m_reportErrors)
            triggerErrors();
        if (guard)
            guard->deleteLater();
        return false;
    }
    // Takes what arrived after the last readyRead. This can still pass the bound, in which case
    // the failure is already queued.
    const bool taken = takeHttpBytes(guard);
    guard->deleteLater();
    if (!taken)
        return false;
    return processResponse();
}

// Moves the waiting bytes into the command, and returns false once the exchange was stopped. The
// sum is checked before reading, so an oversized part is never appended: with a bound of 100 and
// 90 bytes received, 10 more pass and 11 stop the reply.
bool CKsCommand::takeHttpBytes(QNetworkReply* reply)
{
    if (m_tooLarge || m_unreadable)
        return false;
    if (m_receivedBytes + reply->bytesAvailable() > maxReplySize()) {
        m_tooLarge = true;
        queueTooLarge();
        reply->abort();
        return false;
    }
    appendReplyBytes(reply->readAll());
    return true;
}

void CKsCommand::onHttpActivity()
{
    // An inactive timer stays off: it was stopped by pauseClock or by the end of the reply, and
    // late activity must not revive it.
    if (m_readTimer && m_readTimer->isActive())
        startIdleTimer(m_readTimer);
}

void CKsCommand::onHttpTimer(QNetworkReply* reply)
{
    if (m_tooLarge || m_timedOut || m_unreadable || reply->isFinished())
        return;
    // Set before abort(), so the error signal that follows is recognised as the transport's own
    // stop and not queued again.
    m_timedOut = true;
    m_responseText = m_clock.pastDeadline() ? deadlineText(m_clock.deadlineMs()) : idleText(m_clock.idleMs());
    dropReplyText();
    queueError(m_responseText, int(QNetworkReply::TimeoutError), 2, m_reportErrors);
    reply->abort();
}

// Brackets a question to the user, together with resumeClock. Stopping the timer also disarms
// onHttpActivity, which restarts only an active one. Each pause needs its resume, or the reply is
// left without a time limit.
void CKsCommand::pauseClock()
{
    m_clock.pause();
    if (m_readTimer)
        m_readTimer->stop();
}

void CKsCommand::resumeClock()
{
    // The clock resumes first, since the new wait is computed from it. The timer stays off if the
    // exchange ended while the question was open.
    m_clock.resume();
    if (m_readTimer && !m_timedOut && !m_tooLarge && !m_unreadable && !m_networkError)
        startIdleTimer(m_readTimer);
}

// Serves both transports. The text is read again after dropReplyText, so that call must leave
// m_responseText in place.
void CKsCommand::queueTooLarge()
{
    m_responseText = tooLargeText(maxReplySize());
    dropReplyText();
    queueError(m_responseText, -1, 2, m_reportErrors);
}

void CKsCommand::queueUnreadable()
{
    m_status = ResponseStatus::INVALID;
    m_responseText = unreadableText();
    dropReplyText();
    queueError(m_responseText, -1, 2, m_reportErrors);
}

void CKsCommand::startIdleTimer(QTimer* timer)
{
    // A coarse timer may fire a little early, which would name the idle limit
    // where the deadline was reached.
    timer->setTimerType(Qt::PreciseTimer);
    // Starting a running timer replaces its wait. With an idle limit of 30 s and 10 s left to the
    // deadline, the wait is 10 s.
    timer->start(m_clock.nextWaitMs());
}

void CKsCommand::onTcpActivity(QTimer* timer)
{
    // Each start aims at the deadline at the latest. Past it the timer is left
    // to fire: started again on every block, it would never fire while bytes flow.
    if (timer->isActive() && !m_clock.pastDeadline())
        startIdleTimer(timer);
}

// Opens the socket, waits for it and hands it the request frame. It blocks in a nested loop even
// when startTcpAsync calls it. On false, the refusal flags, the handshake error and the cause
// describe the failure for queueConnectionFailed, which the callers run next.
bool CKsCommand::connectTcp(const KsInstanceParams& instance, const QByteArray& body)
{
    m_httpMode = false;
    // These fields describe one attempt. onSocketSSLErrors writes some of them during the wait
    // below, so they must be reset before the connection starts.
    m_nameMismatch = false;
    m_sslRefused = false;
    m_refusalQueued = false;
    m_handshakeError.clear();
    m_handshakeErrorCode = -1;
    m_connectCause = ErrorCause::Unreachable;
    // The socket's sslErrors signal carries no host or port, so onSocketSSLErrors looks up
    // accepted exceptions with these.
    m_peerHost = instance.server;
    m_peerPort = instance.port;
    m_allowNameMismatch = instance.allowDifferentCertificateName;
    delete m_socket;
    m_socket = nullptr;

    QSslSocket* ssl = nullptr;
    if (instance.securityMode) {
        ssl = new QSslSocket(this);
        m_socket = ssl;
        // Connected before the handshake starts: the errors can only be ignored from within this
        // signal, while the handshake is held for an answer.
        connect(ssl, qOverload<const QList<QSslError>&>(&QSslSocket::sslErrors), this,
                &CKsCommand::onSocketSSLErrors);
        if (instance.useClientCertificate) {
            QFile file(instance.certificateFilePath);
            QSslKey key;
            QSslCertificate certificate;
            QList<QSslCertificate> caCertificates;
            const QByteArray password = rc4DecryptToString(instance.certificatePassword).toUtf8();
            // An unreadable file and a wrong password or format give the same message. Both flags
            // are set so that queueConnectionFailed adds no second one.
            if (!file.open(QIODevice::ReadOnly) ||
                !QSslCertificate::importPkcs12(&file, &key, &certificate, &caCertificates, password)) {
                queueMessage(tr("Fail to import certificate"), 1, m_reportErrors, ErrorCause::Security);
                m_sslRefused = true;
                m_refusalQueued = true;
                return false;
            }
            QSslConfiguration conf = ssl->sslConfiguration();
            conf.setPrivateKey(key);
            conf.setLocalCertificate(certificate);
            // This replaces the default authorities, it does not add to them: the server is then
            // verified against those in the client's own certificate file.
            conf.setCaCertificates(caCertificates);
            conf.setPeerVerifyDepth(10);
            // The configuration was edited as a copy, so it takes effect only here, and it has to
            // be set before the handshake begins.
            ssl->setSslConfiguration(conf);
        }
        ssl->connectToHostEncrypted(instance.server, instance.port, QIODevice::ReadWrite,
                                    QAbstractSocket::AnyIPProtocol);
    } else {
        m_socket = new QTcpSocket(this);
        m_socket->connectToHost(instance.server, instance.port, QIODevice::ReadWrite,
                                QAbstractSocket::AnyIPProtocol);
    }

    // Wait for the connection, and for TLS for the end of the handshake, so the
    // certificate and its name are checked before anything is sent.
    QEventLoop loop;
    // Success, close, error and time-out all end the same loop, so the outcome is read from the
    // socket's state afterwards and not from the signal that came.
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    if (ssl)
        connect(ssl, &QSslSocket::encrypted, &loop, &QEventLoop::quit);
    else
        connect(m_socket, &QAbstractSocket::connected, &loop, &QEventLoop::quit);
    connect(m_socket, &QAbstractSocket::disconnected, &loop, &QEventLoop::quit);
    connect(m_socket, &QAbstractSocket::errorOccurred, &loop, &QEventLoop::quit);
    // A setting of zero or less becomes a wait of 1 ms.
    timer.start(qMax(1, settingConnectTimeout()));
    const auto isReady = [&] {
        // A TLS socket is already in ConnectedState before its handshake ends, so that state alone
        // would let the request go out too early.
        return ssl ? ssl->isEncrypted() : m_socket->state() == QAbstractSocket::ConnectedState;
    };
    if (!isReady())
        loop.exec();
    if (!isReady()) {
        // A wait that ran out without an error found nobody in time. A handshake
        // that failed found a server: it is not said to be away.
        const bool waitedOut = !timer.isActive();
        const QAbstractSocket::SocketError error = m_socket->error();
        m_connectCause = waitedOut ? ErrorCause::Unreachable : socketCause(error);
        // A wait that ran out is not a refusal, whatever error the socket holds; only a real
        // handshake failure keeps its own text and code.
        if (!waitedOut && m_connectCause == ErrorCause::Security) {
            m_sslRefused = true;
            m_handshakeError = m_socket->errorString();
            m_handshakeErrorCode = int(error);
        }
        m_socket->abort();
        return false;
    }

    // onSocketReadyRead builds on these three, so they are cleared before it is connected.
    m_expectedSize = 0;
    m_lengthKnown = false;
    m_frameError = false;
    // Caps what Qt holds unread. Once the buffer is full, the socket takes no more from the
    // network until onSocketReadyRead empties it.
    m_socket->setReadBufferSize(kReadAheadBytes);
    connect(m_socket, &QIODevice::readyRead, this, &CKsCommand::onSocketReadyRead);
    qRegisterMetaType<QAbstractSocket::SocketError>("SocketError");
    // Connected only after the connection stands; earlier failures are reported by
    // queueConnectionFailed and would otherwise be queued twice.
    connect(m_socket, &QAbstractSocket::errorOccurred, this, &CKsCommand::onSocketError);

    // The prefix is the body's length without its own four bytes, lowest byte first: a body of 300
    // bytes is announced as 2C 01 00 00. Both writes only fill the socket's buffer, which the
    // caller's event loop sends.
    QByteArray frame(4, '\0');
    qToLittleEndian<qint32>(body.size(), frame.data());
    m_socket->write(frame);
    m_socket->write(body);
    return true;
}

void CKsCommand::queueConnectionFailed()
{
    // A refused handshake is the whole failure: its reason is told alone, the
    // certificate's when it was queued, else the socket's.
    if (m_refusalQueued)
        return;
    if (m_sslRefused) {
        const QString text = m_handshakeError.isEmpty() ? tr("TCP Connection Failed") : m_handshakeError;
        queueError(text, m_handshakeErrorCode, 2, m_reportErrors, ErrorCause::Security);
        return;
    }
    queueError(tr("TCP Connection Failed"), -1, 2, m_reportErrors, m_connectCause);
}

bool CKsCommand::frameComplete() const
{
    // The sizes must match exactly: with 10 bytes declared, both 9 and 11 fail. A frame refused
    // for its declared length fails whatever was received.
    return m_expectedSize == m_receivedBytes && !m_frameError;
}

void CKsCommand::queueWrongSize()
{
    m_responseText = tr("Wrong size for the command response. (expected: %1B, received: %2B)")
                         .arg(m_expectedSize)
                         .arg(m_receivedBytes);
    dropReplyText();
    queueError(m_responseText, -1, 2, m_reportErrors);
}

void CKsCommand::queueReadTimeout()
{
    // One text covers both the idle limit and the deadline here, whereas onHttpTimer names the
    // limit that was reached.
    m_responseText = tr("The server did not answer in time");
    dropReplyText();
    queueError(m_responseText, QAbstractSocket::SocketTimeoutError, 2, m_reportErrors);
}

// Sends the request and waits for the whole reply frame. A false result means that the failure was
// already queued, unless it comes from processResponse.
bool CKsCommand::runTcp(const KsInstanceParams& instance, const QByteArray& body, int transferTimeoutMs)
{
    if (!connectTcp(instance, body)) {
        queueConnectionFailed();
        return false;
    }
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(m_socket, &QAbstractSocket::disconnected, &loop, &QEventLoop::quit);
    connect(this, &CKsCommand::socketReadFinished, &loop, &QEventLoop::quit);
    // The time-out counts from the last byte received, within a total deadline.
    m_clock.start(transferTimeoutMs);
    // onSocketReadyRead was connected first, so it has taken the bytes before the timer restarts.
    // The receiver is the local timer, so this connection ends with it.
    connect(m_socket, &QIODevice::readyRead, &timer, [this, &timer] { onTcpActivity(&timer); });
    startIdleTimer(&timer);
    loop.exec();
    // The timer fires once, so being inactive after the loop means that it ran out.
    const bool timedOut = !timer.isActive();
    // Bytes that arrived together with the close are still to be read.
    if (m_socket->bytesAvailable() > 0)
        onSocketReadyRead();
    // A frame that completed just as the timer fired still counts. A closed connection is no
    // time-out either: frameComplete then decides whether the reply was whole.
    const bool done = m_frameError || (m_lengthKnown && m_receivedBytes >= m_expectedSize) ||
                      m_socket->state() == QAbstractSocket::UnconnectedState;
    // Detached before any abort() below, so that the signals of closing no longer reach the
    // command's slots.
    m_socket->disconnect(this);
    disconnect(this, &CKsCommand::socketReadFinished, &loop, &QEventLoop::quit);
    if (timedOut && !done) {
        m_socket->abort();
        queueReadTimeout();
        return false;
    }
    if (!frameComplete()) {
        if (m_tooLarge)
            queueTooLarge();
        else
            queueWrongSize();
        m_socket->abort();
        return false;
    }
    return processResponse();
}

// Only the reply is asynchronous; connecting still blocks. True means that the request is on its
// way, and the outcome comes through onNetworkReplyFinished or the timer's handler.
bool CKsCommand::startTcpAsync(const KsInstanceParams& instance, const QByteArray& body,
                               int transferTimeoutMs)
{
    if (!connectTcp(instance, body)) {
        queueConnectionFailed();
        return false;
    }
    // Either the close or the completed frame can end the exchange; onNetworkReplyFinished drops
    // both connections when it runs.
    connect(m_socket, &QAbstractSocket::disconnected, this, &CKsCommand::onNetworkReplyFinished);
    connect(this, &CKsCommand::socketReadFinished, this, &CKsCommand::onNetworkReplyFinished);
    delete m_readTimer;
    m_readTimer = new QTimer(this);
    m_readTimer->setSingleShot(true);
    connect(m_readTimer, &QTimer::timeout, this, [this] {
        // The connections go first, because abort() raises disconnected, which would otherwise run
        // onNetworkReplyFinished and report a wrong size besides the time-out.
        m_socket->disconnect(this);
        disconnect(this, &CKsCommand::socketReadFinished, this, &CKsCommand::onNetworkReplyFinished);
        m_socket->abort();
        queueReadTimeout();
        m_networkError = true;
        emitResponse(true);
    });
    m_clock.start(transferTimeoutMs);
    connect(m_socket, &QIODevice::readyRead, m_readTimer, [this] { onTcpActivity(m_readTimer); });
    startIdleTimer(m_readTimer);
    return true;
}

void CKsCommand::onNetworkErrorOccurred(QNetworkReply::NetworkError code)
{
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    QString text = reply ? reply->errorString() : QString();
    // A handshake the client ended over the server's certificate fails for the
    // certificate's reasons, which the reply's own text does not give.
    if (code == QNetworkReply::SslHandshakeFailedError && !m_refusedCertificate.isEmpty())
        text = m_refusedCertificate.join(QLatin1Char('\n'));
    if (!m_tooLarge && !m_timedOut && !m_unreadable) // the transport's own stop is already queued
        queueError(text, int(code), 2, false, replyCause(code));
    // Set for the transport's own stops too. The finished signal comes after this one, and
    // onNetworkReplyFinished returns early when it finds the flag.
    m_networkError = true;
    emitResponse(true);
    if (reply)
        reply->deleteLater();
}

// The common end of an asynchronous call: the reply's finished signal leads here over HTTP, the
// socket's disconnected or socketReadFinished over TCP. m_httpMode tells them apart.
void CKsCommand::onNetworkReplyFinished()
{
    if (m_httpMode) {
        auto* reply = qobject_cast<QNetworkReply*>(sender());
        if (m_networkError || !reply)
            return;
        const bool taken = takeHttpBytes(reply);
        // The reply is the sender of the running signal, so it may not be deleted directly.
        reply->deleteLater();
        if (taken)
            processResponse();
        return;
    }
    if (m_readTimer)
        m_readTimer->stop();
    if (m_socket) {
        // Bytes that came together with the close must be read before frameComplete compares the
        // sizes.
        if (m_socket->bytesAvailable() > 0)
            onSocketReadyRead();
        m_socket->disconnect(this);
    }
    disconnect(this, &CKsCommand::socketReadFinished, this, &CKsCommand::onNetworkReplyFinished);
    if (!frameComplete()) {
        if (m_tooLarge)
            queueTooLarge();
        else
            queueWrongSize();
        if (m_socket)
            m_socket->abort();
        m_networkError = true;
        emitResponse(true);
        return;
    }
    processResponse();
}

// Strips the length prefix and passes on the body. TCP may cut the stream anywhere: if 3 bytes
// arrive and then 5, the first 4 of the 8 give the length and the other 4 begin the body.
void CKsCommand::onSocketReadyRead()
{
    if (!m_socket)
        return;
    QByteArray bytes = m_socket->readAll();
    if (!m_lengthKnown) {
        m_receiveBuffer += bytes;
        if (m_receiveBuffer.size() < 4)
            return;
        m_expectedSize = qFromLittleEndian<qint32>(m_receiveBuffer.constData());
        bytes = m_receiveBuffer.mid(4);
        m_receiveBuffer = QByteArray();
        m_lengthKnown = true;
        m_declaredBytes = m_expectedSize;
        // The length is read as signed, so a prefix with its top bit set comes out negative and is
        // refused here.
        if (m_expectedSize < 0 || m_expectedSize > maxReplySize()) {
            // Such a frame can never complete; end the exchange now, before its body is read.
            m_frameError = true;
            // A negative length leaves this false, so it is reported as a wrong size and not as a
            // reply too large.
            m_tooLarge = m_expectedSize > maxReplySize();
            dropReplyText();
            appendReplyBytes(bytes);
            emit socketReadFinished();
            return;
        }
    }
    appendReplyBytes(bytes);
    // An overshoot ends the reading as well, and frameComplete then rejects it. A declared length
    // of 0 finishes right after the prefix.
    if (m_receivedBytes >= m_expectedSize)
        emit socketReadFinished();
}

void CKsCommand::onSocketError(QAbstractSocket::SocketError e)
{
    // A close by the server is a normal end of the stream; the disconnected signal follows, and
    // the received size shows whether the reply was cut short.
    if (e == QAbstractSocket::RemoteHostClosedError)
        return;
    m_networkError = true;
    queueError(tr("Socket Error"), int(e), 2, false, socketCause(e));
}

// Qt waits for the answer inside this signal. Without a prompt, or when the user declines, the
// authenticator stays untouched and the request fails as unauthenticated.
void CKsCommand::onSlotAuthenticationRequired(QNetworkReply* reply, QAuthenticator* authenticator)
{
    Q_UNUSED(reply);
    const CredentialsPrompt prompt = credentialsPrompt();
    if (!prompt)
        return;
    QString user;
    QString password;
    // The user's time at the prompt is not the server's.
    pauseClock();
    const bool accepted = prompt(QString(), qobject_cast<QWidget*>(parent()), &user, &password);
    resumeClock();
    if (accepted) {
        authenticator->setUser(user);
        authenticator->setPassword(password);
    }
}

// Returns whether the reply may go on. Everything happens inside the signal, since ignoreSslErrors
// has to be called before it returns; the remembered answer is therefore read right after the
// question, which must be answered by then.
bool CKsCommand::handleHttpSslErrors(QNetworkReply* reply, const QList<QSslError>& errors)
{
    const QUrl url = reply->url();
    const QString host = url.host();
    const quint16 port = quint16(url.port(443));
    const QSslCertificate certificate = certificateOf(errors);
    bool accepted = SslExceptions::isAccepted(host, port, certificate);
    for (const QSslError& e : errors) {
        if (accepted)
            logWarning(e.errorString());
        else
            queueError(e.errorString(), int(e.error()), 3, false, ErrorCause::Security);
    }
    if (!accepted || !onMainThread()) {
        if (ErrorManager* manager = AppContext::errorManager()) {
            pauseClock();
            emit manager->questionAsked(3);
            resumeClock();
        }
    }
    if (!accepted && AppContext::rememberedAnswer(kSslErrorsAccepted)) {
        // The answer covers this host, port and certificate only.
        AppContext::setRememberedAnswer(kSslErrorsAccepted, false);
        SslExceptions::accept(host, port, certificate);
        accepted = true;
    }
    if (accepted) {
        // Only the listed errors are waived; any other one still ends the handshake.
        reply->ignoreSslErrors(errors);
    } else {
        // Kept for onNetworkErrorOccurred, which shows these reasons in place of the reply's
        // general text.
        for (const QSslError& e : errors)
            m_refusedCertificate << e.errorString();
    }
    return accepted;
}

void CKsCommand::sslErrors(QNetworkReply* reply, const QList<QSslError>& errors)
{
    handleHttpSslErrors(reply, errors);
}

void CKsCommand::onSslErrors(const QList<QSslError>& errors)
{
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (!reply)
        return;
    if (!handleHttpSslErrors(reply, errors)) {
        // Tells a waiting runHttp that the call failed; the deletion below also ends its loop.
        m_networkError = true;
        emitResponse(true);
        reply->deleteLater();
    }
}

// Separates a name mismatch from all other errors. The instance's setting decides on the first,
// the stored exceptions on the rest, so an accepted certificate does not excuse a wrong name.
void CKsCommand::onSocketSSLErrors(const QList<QSslError>& errors)
{
    auto* ssl = qobject_cast<QSslSocket*>(m_socket);
    QList<QSslError> tolerated;
    QList<QSslError> refused;
    for (const QSslError& e : errors) {
        if (e.error() == QSslError::HostNameMismatch) {
            if (m_allowNameMismatch)
                tolerated << e;
            else
                m_nameMismatch = true;
        } else {
            refused << e;
        }
    }
    const QSslCertificate certificate = ssl ? ssl->peerCertificate() : certificateOf(errors);
    const bool accepted = SslExceptions::isAccepted(m_peerHost, m_peerPort, certificate);

    if (m_nameMismatch) {
        const QString text = tr("Certificate validation error for %1 : Server name does not match (%2)")
                                 .arg(m_peerHost, certificateNames(certificate).join(QStringLiteral(", ")));
        setReply(ResponseStatus::ERR, 1000006, text);
        queueError(text, 1000006, 1, m_reportErrors, ErrorCause::Security);
        m_refusalQueued = true;
    }
    for (const QSslError& e : qAsConst(refused)) {
        if (accepted) {
            logWarning(e.errorString());
        } else {
            queueError(e.errorString(), int(e.error()), 3, false, ErrorCause::Security);
            m_refusalQueued = true;
        }
    }
    // Shown at once, unless the caller shows the failure of its call itself
    // (the login page): then they come with it, in one box.
    if (!refused.isEmpty() && !accepted && m_reportErrors)
        triggerErrors();

    // Both conditions must hold. With an accepted certificate and a mismatch that is not allowed,
    // nothing is ignored and the handshake fails.
    if (!m_nameMismatch && (refused.isEmpty() || accepted) && ssl) {
        // Only the expected errors are ignored, for this connection.
        ssl->ignoreSslErrors(tolerated + refused);
    } else {
        // connectTcp sees the failed handshake, and queueConnectionFailed stays silent if the
        // reasons were queued above.
        m_sslRefused = true;
    }
}

} // namespace KS
