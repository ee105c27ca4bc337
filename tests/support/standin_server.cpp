/*
 * Runs a scripted server on the loopback interface that speaks either HTTP or length-prefixed
 * frames. StandInServer holds the script, the counters and the request log, guarded by m_mutex,
 * since the caller's thread and the worker's thread both use them. StandInWorker does the socket
 * work on its own thread: it collects the bytes of a connection, parses one request, has it
 * logged, asks for the next CannedReply and sends it in the manner its action names. A connection
 * serves one request, after which its further input is ignored. Scripts may be changed while the
 * server runs.
 */
#include "standin_server.h"
#include "worker_thread.h"

#include "core/settings/settings.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <QtEndian>

#include <memory>

namespace KSTest {

CannedReply CannedReply::text(const QByteArray& body)
{
    CannedReply r;
    r.body = body;
    return r;
}

CannedReply CannedReply::payload(const QByteArray& fileBytes)
{
    // Builds a success reply whose second tab-separated field is the file in Base64, so bytes such
    // as tabs or zeros cannot break the field layout.
    return text("OK\t" + fileBytes.toBase64());
}

// The announced length goes out as given and need not match the number of bytes, which lets a
// script send a frame that is too short or too long.
CannedReply CannedReply::frame(qint32 announcedLength, const QByteArray& bytes)
{
    CannedReply r;
    r.action = RawFrame;
    r.announcedLength = announcedLength;
    r.body = bytes;
    return r;
}

CannedReply CannedReply::close()
{
    CannedReply r;
    r.action = CloseSilently;
    return r;
}

CannedReply CannedReply::hang()
{
    CannedReply r;
    r.action = Hang;
    return r;
}

CannedReply CannedReply::status(int httpStatus, const QByteArray& body)
{
    CannedReply r;
    r.action = HttpStatus;
    r.httpStatus = httpStatus;
    r.body = body;
    return r;
}

CannedReply CannedReply::trickle(const QByteArray& body, int chunks, int intervalMs)
{
    CannedReply r;
    r.action = Trickle;
    r.body = body;
    // At least one chunk, because the worker's trickle() divides by this number.
    r.chunks = qBound(1, chunks, 1000);
    r.intervalMs = qBound(0, intervalMs, 10000);
    return r;
}

CannedReply CannedReply::unsized(const QByteArray& body)
{
    CannedReply r;
    r.action = Unsized;
    r.body = body;
    return r;
}

CannedReply CannedReply::endless(qint64 limitBytes, const QByteArray& head, int intervalMs)
{
    CannedReply r;
    r.action = Endless;
    r.body = head;
    // The limit is held between 1 byte and 8 GiB, so a reply called endless still stops.
    r.limitBytes = qBound<qint64>(1, limitBytes, 8LL * 1024 * 1024 * 1024);
    r.intervalMs = qBound(0, intervalMs, 10000);
    return r;
}

CannedReply CannedReply::drip(int intervalMs, qint64 limitBytes)
{
    CannedReply r;
    r.action = Drip;
    // Unlike the other timed replies, a drip waits at least 1 ms between bytes.
    r.intervalMs = qBound(1, intervalMs, 10000);
    r.limitBytes = qBound<qint64>(1, limitBytes, 1000000);
    return r;
}

CannedReply CannedReply::declared(qint64 contentLength, const QByteArray& body)
{
    CannedReply r;
    r.action = Declared;
    // limitBytes carries the Content-Length to announce here, not a cap on what is sent. It is not
    // compared with the body.
    r.limitBytes = contentLength;
    r.body = body;
    return r;
}

CannedReply CannedReply::encoded(const QByteArray& encoding, const QByteArray& body)
{
    CannedReply r;
    r.action = Encoded;
    // The encoding is just announced in a header; the body is sent as given, so the caller
    // supplies bytes already encoded, or deliberately not.
    r.encoding = encoding;
    r.body = body;
    return r;
}

// Recovers the password from a logon request already split at its tabs. Field 3 is the Base64
// cipher text and field 4 the Base64 initialisation vector, which must decode to 16 bytes.
// decryptSettingString() receives both joined, vector first. A request with another code, fewer
// than six fields or a vector of another size gives an empty string.
QString decipherLogonPassword(const QStringList& fields)
{
    if (fields.size() < 6 || fields.at(0) != QLatin1String("100"))
        return QString();
    const QByteArray cipherText = QByteArray::fromBase64(fields.at(3).toLatin1());
    const QByteArray iv = QByteArray::fromBase64(fields.at(4).toLatin1());
    if (iv.size() != 16)
        return QString();
    return KS::decryptSettingString(iv + cipherText);
}

namespace {

constexpr int kMaxHeaderBytes = 64 * 1024;
// A connection is dropped this long after it opened; longer than any test may run.
constexpr int kConnectionIdleMs = 600000;

// A TCP server that can hand out TLS sockets. The tls flag is read for each incoming connection,
// so it has to be set before listening starts.
class Listener : public QTcpServer
{
public:
    using QTcpServer::QTcpServer;
    bool tls = false;

protected:
    void incomingConnection(qintptr descriptor) override
    {
        QTcpSocket* socket = tls ? new QSslSocket(this) : new QTcpSocket(this);
        // A socket that cannot adopt the descriptor is deleted here, as it is not queued and would
        // otherwise stay until the listener goes.
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        addPendingConnection(socket);
    }
};

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 404:
        return "Not Found";
    case 413:
        return "Payload Too Large";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

// Content-Length is computed from the body. Extra headers are inserted verbatim, so each one
// passed in must bring its own line end; otherwise it would run into Content-Length.
QByteArray httpResponse(int status, const QByteArray& body, const QByteArray& extraHeaders = QByteArray())
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    out += "Content-Type: text/plain; charset=utf-8\r\n";
    out += extraHeaders;
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    out += body;
    return out;
}

// The publication pages of the old web mode: "<path>/<page>/<token>", the token
// being Base64 with "-" and "_" for "+" and "/".
bool readPageRequest(ReceivedRequest& request, const QString& basePath)
{
    static const QStringList pages{QStringLiteral("pubanswer"), QStringLiteral("pubaddrval"),
                                   QStringLiteral("pubsyncdesc"), QStringLiteral("pubref")};
    const QString prefix = basePath + QLatin1Char('/');
    if (!request.path.startsWith(prefix))
        return false;
    // With the base path "/ks", the path "/ks/pubref/abc" leaves "pubref" and "abc". Exactly two
    // parts are required, so a longer or shorter path is not taken for a page.
    const QStringList rest = request.path.mid(prefix.size()).split(QLatin1Char('/'));
    if (rest.size() != 2 || !pages.contains(rest.at(0)))
        return false;
    request.page = rest.at(0);
    QByteArray token = rest.at(1).toLatin1();
    token.replace('-', '+').replace('_', '/');
    request.tokenText = QString::fromUtf8(QByteArray::fromBase64(token));
    const QByteArray type = request.contentType;
    const int b = type.indexOf("boundary=");
    // From here on the result is true whatever the body looks like: the URL alone makes it a page
    // request. The multipart flag tells whether a form part was found as well.
    if (!type.startsWith("multipart/form-data") || b < 0)
        return true;
    QByteArray boundary = type.mid(b + 9);
    if (boundary.startsWith('"') && boundary.endsWith('"') && boundary.size() >= 2)
        boundary = boundary.mid(1, boundary.size() - 2);
    const QByteArray open = "--" + boundary + "\r\n";
    const QByteArray& body = request.body;
    if (!body.startsWith(open))
        return true;
    const int headerEnd = body.indexOf("\r\n\r\n", open.size());
    // The closing boundary is searched from the end of the part's headers, so the first part is
    // the one read and later ones are ignored.
    const int close = body.indexOf("\r\n--" + boundary, headerEnd < 0 ? 0 : headerEnd);
    if (headerEnd < 0 || close < 0)
        return true;
    request.multipart = true;
    const QList<QByteArray> headers = body.mid(open.size(), headerEnd - open.size()).split('\n');
    for (const QByteArray& h : headers) {
        const QByteArray line = h.trimmed();
        if (!line.toLower().startsWith("content-disposition:"))
            continue;
        // 20 is the length of "content-disposition:". The name comparison runs on a lower-cased
        // copy, while the values are cut from the original line and keep their case.
        for (const QByteArray& param : line.mid(20).split(';')) {
            const QByteArray p = param.trimmed();
            auto unquote = [](QByteArray v) {
                if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"'))
                    v = v.mid(1, v.size() - 2);
                return QString::fromUtf8(v);
            };
            if (p.startsWith("name="))
                request.formField = unquote(p.mid(5));
            else if (p.startsWith("filename="))
                request.formFileName = unquote(p.mid(9));
        }
    }
    // The content starts after the 4 bytes of the blank line and ends before the line break that
    // belongs to the boundary. With headerEnd at 100 and close at 150, that is 46 bytes from
    // offset 104.
    request.formBytes = body.mid(headerEnd + 4, close - headerEnd - 4);
    return true;
}

} // namespace

// Lives on the stand-in's thread; owns the listener and the connections.
class StandInWorker : public QObject
{
    Q_OBJECT
public:
    explicit StandInWorker(StandInServer* owner) : m_owner(owner) {}

    // Loads the TLS material if needed, opens the port and starts the lifetime timer. It creates
    // sockets and timers, which belong to the thread they are made in, so it has to run on the
    // worker's thread. On failure the reason is written to error, which must not be null.
    Q_INVOKABLE bool listen(QString* error)
    {
        const auto& o = m_owner->m_options;
        if (o.tls) {
            QFile certFile(o.certFile);
            QFile keyFile(o.keyFile);
            if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly)) {
                *error = QStringLiteral("cannot read the server certificate or key");
                return false;
            }
            m_cert = QSslCertificate(&certFile, QSsl::Pem);
            m_key = QSslKey(&keyFile, QSsl::Rsa, QSsl::Pem);
            if (m_cert.isNull() || m_key.isNull()) {
                *error = QStringLiteral("invalid server certificate or key");
                return false;
            }
            if (!o.clientCaFile.isEmpty())
                m_clientCas = QSslCertificate::fromPath(o.clientCaFile);
        }
        m_listener = new Listener(this);
        m_listener->tls = o.tls;
        connect(m_listener, &QTcpServer::newConnection, this, &StandInWorker::onNewConnection);
        if (!m_listener->listen(QHostAddress::LocalHost, o.port)) {
            *error = m_listener->errorString();
            return false;
        }
        // With port 0 in the options the system picks a free one, so the real number is read back
        // from the listener.
        m_port = m_listener->serverPort();
        m_lifetime = new QTimer(this);
        m_lifetime->setSingleShot(true);
        connect(m_lifetime, &QTimer::timeout, this, &StandInWorker::shutdown);
        m_lifetime->start(o.lifetimeMs);
        return true;
    }

    // Closes the listener before the sockets, so no connection can arrive in between. It may run
    // twice, first from the lifetime timer and again from release(), hence the null checks.
    // Aborting a socket triggers its disconnected handler, which defers the deletion, so the
    // pointers in the list stay valid during the loop.
    Q_INVOKABLE void shutdown()
    {
        if (m_listener)
            m_listener->close();
        const auto sockets = findChildren<QTcpSocket*>();
        for (QTcpSocket* s : sockets)
            s->abort();
        delete m_listener;
        m_listener = nullptr;
        if (m_lifetime)
            m_lifetime->stop();
    }

    // Hands the worker back to the owner's thread so it can be deleted there.
    Q_INVOKABLE void release(QThread* target)
    {
        // Sockets and timers are closed down while still on the thread that runs them. The move
        // comes last, because an object can only be pushed to another thread from the one it lives
        // in.
        shutdown();
        delete m_lifetime;
        m_lifetime = nullptr;
        moveToThread(target);
    }

    // Written by listen() and copied by StandInServer::start() once the worker is up.
    quint16 m_port = 0;

private:
    struct Connection
    {
        QByteArray buffer;
        bool headerDone = false;
        // -1 means the length is not known yet. In frame mode that is the sign that the 4-byte
        // prefix is still to be read; HTTP uses headerDone for this and sets the length while
        // parsing the headers.
        qint64 bodyLength = -1;
        ReceivedRequest request;
        // Set as soon as a way to answer is settled, even if nothing has been sent. Later input on
        // the connection is then dropped.
        bool answered = false;
        // The instance the request names (HTTP): this server or one served behind its address.
        StandInServer* instance = nullptr;
    };

    void onNewConnection()
    {
        // One signal can stand for several waiting connections, so the queue is emptied.
        while (QTcpSocket* socket = m_listener ? m_listener->nextPendingConnection() : nullptr) {
            // Takes the socket over from the listener, which would otherwise delete it along with
            // itself.
            socket->setParent(this);
            m_connections.insert(socket, Connection());
            auto* idle = new QTimer(socket);
            idle->setSingleShot(true);
            connect(idle, &QTimer::timeout, socket, &QTcpSocket::abort);
            idle->start(kConnectionIdleMs);
            // The handlers capture the socket, not its Connection: the entry is looked up at each
            // use and is gone once the socket has disconnected.
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                m_connections.remove(socket);
                socket->deleteLater();
            });
            if (auto* ssl = qobject_cast<QSslSocket*>(socket)) {
                ssl->setLocalCertificate(m_cert);
                ssl->setPrivateKey(m_key);
                // With client authorities loaded, the handshake demands a client certificate that
                // one of them vouches for. Certificate, key and verify mode are set before
                // startServerEncryption(), since the handshake uses them.
                if (!m_clientCas.isEmpty()) {
                    QSslConfiguration conf = ssl->sslConfiguration();
                    conf.setCaCertificates(m_clientCas);
                    ssl->setSslConfiguration(conf);
                    ssl->setPeerVerifyMode(QSslSocket::VerifyPeer);
                } else {
                    ssl->setPeerVerifyMode(QSslSocket::VerifyNone);
                }
                ssl->startServerEncryption();
            }
        }
    }

    void onReadyRead(QTcpSocket* socket)
    {
        auto it = m_connections.find(socket);
        if (it == m_connections.end() || it->answered)
            return;
        Connection& c = *it;
        c.buffer += socket->readAll();
        // Caps what one client can make the server hold: a body of the permitted size plus 64 KiB
        // for headers.
        if (c.buffer.size() > m_owner->m_options.maxBodyBytes + kMaxHeaderBytes) {
            socket->abort();
            return;
        }
        if (m_owner->m_options.http)
            readHttp(socket, c);
        else
            readFrame(socket, c);
    }

    // Reads one frame: a 4-byte little-endian length, then that many bytes. The bytes 05 00 00 00
    // announce a body of five. It is called again whenever data arrives and returns until enough
    // is there; the prefix is removed once read, so the buffer then holds just the body. A length
    // of 0 is valid and is answered at once with an empty body.
    void readFrame(QTcpSocket* socket, Connection& c)
    {
        if (c.bodyLength < 0) {
            if (c.buffer.size() < 4)
                return;
            const qint32 length = qFromLittleEndian<qint32>(c.buffer.constData());
            c.buffer.remove(0, 4);
            if (length < 0 || length > m_owner->m_options.maxBodyBytes) {
                socket->abort();
                return;
            }
            c.bodyLength = length;
        }
        if (c.buffer.size() < c.bodyLength)
            return;
        c.request.http = false;
        c.request.tls = m_owner->m_options.tls;
        c.request.body = c.buffer.left(int(c.bodyLength));
        answer(socket, c);
    }

    void readHttp(QTcpSocket* socket, Connection& c)
    {
        if (!c.headerDone) {
            // Headers may arrive in several reads, so nothing is parsed until the blank line is
            // there. Once parsed they are cut from the buffer, and headerDone keeps later calls
            // from parsing the body as headers.
            const int end = c.buffer.indexOf("\r\n\r\n");
            if (end < 0) {
                if (c.buffer.size() > kMaxHeaderBytes)
                    socket->abort();
                return;
            }
            const QList<QByteArray> lines = c.buffer.left(end).split('\n');
            c.buffer.remove(0, end + 4);
            c.headerDone = true;
            const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
            c.request.method = requestLine.value(0);
            const QUrl target(QString::fromLatin1(requestLine.value(1)));
            c.request.path = target.path();
            const QUrlQuery query(target);
            c.request.alias = query.queryItemValue(QStringLiteral("alias"), QUrl::FullyDecoded);
            c.request.digest = query.queryItemValue(QStringLiteral("c"), QUrl::FullyDecoded);
            // A request without Content-Length counts as having an empty body, and so does one
            // whose value is not a number.
            c.bodyLength = 0;
            for (int i = 1; i < lines.size(); ++i) {
                const QByteArray line = lines.at(i).trimmed();
                const int colon = line.indexOf(':');
                if (colon <= 0)
                    continue;
                const QByteArray name = line.left(colon).trimmed().toLower();
                const QByteArray value = line.mid(colon + 1).trimmed();
                if (name == "content-length")
                    c.bodyLength = value.toLongLong();
                else if (name == "content-type")
                    c.request.contentType = value;
                else if (name == "authorization" && value.startsWith("Basic "))
                    c.request.authUser = QString::fromUtf8(QByteArray::fromBase64(value.mid(6)));
            }
            // Refused from the announced length, without waiting for the body.
            if (c.bodyLength < 0 || c.bodyLength > m_owner->m_options.maxBodyBytes) {
                reply(socket, c, httpResponse(413, QByteArray()));
                return;
            }
        }
        if (c.buffer.size() < c.bodyLength)
            return;
        c.request.http = true;
        c.request.tls = m_owner->m_options.tls;
        c.request.body = c.buffer.left(int(c.bodyLength));
        const auto& o = m_owner->m_options;
        if (!o.basicUser.isEmpty()) {
            const QString expected = o.basicUser + ':' + o.basicPassword;
            // authUser holds "user:password" as decoded from the header up to this point and is
            // cut down to the user name after a match. A refused request is counted as a challenge
            // but does not reach the log, because answer() is not called for it.
            if (c.request.authUser != expected) {
                m_owner->countChallenge();
                reply(socket, c, httpResponse(401, QByteArray(), "WWW-Authenticate: Basic realm=\"KS\"\r\n"));
                return;
            }
            c.request.authUser = o.basicUser;
        }
        // A null instance means that no server here has this alias. aliasOk keeps that result, as
        // answer() later fills a null instance with the owner.
        c.instance = m_owner->instanceNamed(c.request.alias);
        c.request.aliasOk = c.instance != nullptr;
        // The digest must be the SHA-1 of the raw body in lower-case hex; the comparison is
        // case-sensitive.
        c.request.digestOk =
            c.request.digest ==
            QString::fromLatin1(QCryptographicHash::hash(c.request.body, QCryptographicHash::Sha1).toHex());
        // A publication URL ending in "/" gives "//index.php"; the web server takes both.
        c.request.pathOk = (c.request.path == o.path + QLatin1String("/index.php") ||
                            c.request.path == o.path + QLatin1String("//index.php")) &&
                           c.request.method == "POST";
        answer(socket, c);
    }

    // Fills in the parts of the request that come from its body, split at tabs. Field 0 is the
    // command code, and a body that does not begin with a number gets -1. For a logon, code 100,
    // the password is deciphered here, so that scriptedReply() can compare it with the accounts.
    void record(Connection& c)
    {
        c.request.fields = QString::fromUtf8(c.request.body).split('\t');
        bool ok = false;
        c.request.code = c.request.fields.value(0).toInt(&ok);
        if (!ok)
            c.request.code = -1;
        if (c.request.code == 100)
            c.request.password = decipherLogonPassword(c.request.fields);
    }

    // Logs a complete request, then has it answered at once or after the delay. The page data is
    // read before logging, so the log entry contains it. Requests with a wrong path, alias or
    // digest are logged too, since dispatch() refuses them afterwards.
    void answer(QTcpSocket* socket, Connection& c)
    {
        record(c);
        if (auto* ssl = qobject_cast<QSslSocket*>(socket))
            c.request.clientCertificate = !ssl->peerCertificate().isNull();
        const auto& o = m_owner->m_options;
        const bool page = o.http && readPageRequest(c.request, o.path);
        if (!c.instance)
            c.instance = m_owner;
        // A full log ends the connection without an answer.
        if (!c.instance->record(c.request)) {
            socket->abort();
            return;
        }
        // A slow server: the request is logged as it arrives, the answer comes later.
        const int delay = m_owner->replyDelay();
        // The connection is marked answered right away, so data arriving during the wait cannot
        // start a second answer. The timer is tied to the socket and does not fire once that is
        // deleted, and the lookup covers a client that disconnected but whose socket still exists.
        // The delay is the owner's, also for an instance served behind it.
        if (delay > 0) {
            c.answered = true;
            QTimer::singleShot(delay, socket, [this, socket, page] {
                const auto it = m_connections.find(socket);
                if (it != m_connections.end())
                    dispatch(socket, *it, page);
            });
            return;
        }
        dispatch(socket, c, page);
    }

    // Chooses the answer. Pages come first, as their paths would fail the check for index.php.
    // Wrong paths get 404 and wrong aliases or digests 400, both before nextReply() is called, so
    // a refused request does not use up a scripted reply.
    void dispatch(QTcpSocket* socket, Connection& c, bool page)
    {
        const auto& o = m_owner->m_options;
        if (page) {
            respond(socket, c, m_owner->nextPageReply(c.request.page));
            return;
        }
        if (o.http && !c.request.pathOk) {
            reply(socket, c, httpResponse(404, QByteArray()));
            return;
        }
        if (o.http && (!c.request.aliasOk || !c.request.digestOk)) {
            reply(socket, c, httpResponse(400, "ERR\t-1\tbad alias or digest"));
            return;
        }
        const CannedReply r = c.instance ? c.instance->nextReply(c.request) : m_owner->nextReply(c.request);
        switch (r.action) {
        case CannedReply::Reply:
            if (o.http) {
                reply(socket, c, httpResponse(200, r.body));
            } else {
                QByteArray frame(4, '\0');
                qToLittleEndian<qint32>(r.body.size(), frame.data());
                reply(socket, c, frame + r.body);
            }
            break;
        case CannedReply::RawFrame: {
            // The prefix carries the scripted length in place of the real size, and no HTTP
            // headers are added.
            QByteArray frame(4, '\0');
            qToLittleEndian<qint32>(r.announcedLength, frame.data());
            reply(socket, c, frame + r.body);
            break;
        }
        case CannedReply::HttpStatus:
            reply(socket, c, httpResponse(r.httpStatus, r.body));
            break;
        case CannedReply::CloseSilently:
            c.answered = true;
            socket->disconnectFromHost();
            break;
        // Nothing is written and the socket stays open until the client leaves, the connection's
        // timer runs out or the server shuts down.
        case CannedReply::Hang:
            c.answered = true;
            break;
        case CannedReply::Trickle: {
            QByteArray bytes;
            if (o.http) {
                bytes = httpResponse(200, r.body);
            } else {
                bytes = QByteArray(4, '\0');
                qToLittleEndian<qint32>(r.body.size(), bytes.data());
                bytes += r.body;
            }
            trickle(socket, c, bytes, r.chunks, r.intervalMs);
            break;
        }
        // Without a Content-Length the client learns where the body ends from the close of the
        // connection.
        case CannedReply::Unsized:
            reply(socket, c,
                  "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\nConnection: close\r\n\r\n" +
                      r.body);
            break;
        case CannedReply::Encoded:
            reply(socket, c, httpResponse(200, r.body, "Content-Encoding: " + r.encoding + "\r\n"));
            break;
        case CannedReply::Endless:
        case CannedReply::Drip:
        case CannedReply::Declared:
            misbehave(socket, c, r);
            break;
        }
    }

    // The replies that never end, or end far too late; every one stops at its
    // limit, when the client goes away or when the stand-in shuts down.
    void misbehave(QTcpSocket* socket, Connection& c, const CannedReply& r)
    {
        c.answered = true;
        const bool http = m_owner->m_options.http;
        // Sends the headers and the given body, then leaves the connection open. If the announced
        // length is larger than the body, the client goes on waiting for the rest.
        if (r.action == CannedReply::Declared) {
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
                          QByteArray::number(r.limitBytes) + "\r\n\r\n" + r.body);
            return;
        }
        // An endless HTTP reply is chunked because it announces no total size. A drip announces
        // its limit as Content-Length and then delivers it slowly.
        const bool chunked = http && r.action == CannedReply::Endless;
        if (http) {
            socket->write(
                chunked ? QByteArray("HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\n"
                                     "Transfer-Encoding: chunked\r\n\r\n")
                        : "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
                              QByteArray::number(r.limitBytes) + "\r\n\r\n");
        } else {
            QByteArray frame(4, '\0');
            // The prefix is a signed 32-bit number, so a larger limit is announced as its maximum.
            qToLittleEndian<qint32>(qint32(qMin<qint64>(r.limitBytes, 0x7fffffff)), frame.data());
            socket->write(frame);
        }
        const QByteArray head = r.body.isEmpty() ? QByteArray("OK\t") : r.body;
        socket->write(chunked ? QByteArray::number(head.size(), 16) + "\r\n" + head + "\r\n" : head);
        // The opening bytes count towards the limit: a drip with limit 10 sends "OK\t" and then
        // seven single bytes. The counter is shared because the lambdas below are copied, and each
        // copy must see the same remainder.
        auto left = std::make_shared<qint64>(r.limitBytes - head.size());
        if (r.action == CannedReply::Drip) {
            auto* timer = new QTimer(socket);
            connect(timer, &QTimer::timeout, socket, [this, socket, timer, left] {
                socket->write("x");
                m_owner->countSent(1);
                if (--*left <= 0) {
                    timer->stop();
                    socket->disconnectFromHost();
                }
            });
            timer->start(r.intervalMs);
            return;
        }
        // Endless: keep a few pieces queued, refilled as the client drains them.
        constexpr int kPiece = 64 * 1024;
        const QByteArray piece(kPiece, 'x');
        // Queues up to the given number of 64 KiB pieces, but stops while 256 KiB or more are
        // waiting to be written, so a slow client does not make the queue grow to the limit. A
        // chunk starts with its size in hex, "10000" for a full piece. After the last piece comes
        // the empty chunk that ends the body, and the connection is closed once the queue has
        // drained.
        auto refill = [this, socket, left, chunked, piece](int most) {
            int budget = most;
            while (budget > 0 && *left > 0 && socket->bytesToWrite() < 4 * kPiece &&
                   socket->state() == QAbstractSocket::ConnectedState) {
                --budget;
                const int n = int(qMin<qint64>(kPiece, *left));
                if (chunked)
                    socket->write(QByteArray::number(n, 16) + "\r\n" + piece.left(n) + "\r\n");
                else
                    socket->write(piece.left(n));
                m_owner->countSent(n);
                *left -= n;
                if (*left <= 0 && chunked)
                    socket->write("0\r\n\r\n");
            }
            if (*left <= 0 && socket->bytesToWrite() == 0)
                socket->disconnectFromHost();
        };
        if (r.intervalMs > 0) {
            // One piece a tick, and the limit still drained to its close.
            auto* timer = new QTimer(socket);
            timer->setTimerType(Qt::PreciseTimer);
            // At 100 ms this adds at most ten pieces, or 640 KiB, a second.
            connect(timer, &QTimer::timeout, socket, [socket, timer, left, refill] {
                if (socket->state() != QAbstractSocket::ConnectedState)
                    timer->stop();
                else
                    refill(1);
            });
            // With 0 pieces allowed, refill() sends nothing more and just closes the connection
            // when the last bytes are out.
            connect(socket, &QTcpSocket::bytesWritten, socket, [left, refill] {
                if (*left <= 0)
                    refill(0);
            });
            timer->start(r.intervalMs);
            refill(1);
            return;
        }
        // Without an interval the client sets the pace: bytes leaving the queue make room for the
        // next pieces. The direct call below is needed to start the cycle.
        connect(socket, &QTcpSocket::bytesWritten, socket, [refill] { refill(INT_MAX); });
        refill(INT_MAX);
    }

    // Sends the bytes in pieces on a timer; the connection's idle timer restarts with each.
    void trickle(QTcpSocket* socket, Connection& c, const QByteArray& bytes, int chunks, int intervalMs)
    {
        c.answered = true;
        // Rounded up, so that the pieces cover all bytes: 10 bytes in 4 chunks make pieces of 3,
        // 3, 3 and 1. The number of chunks is therefore an upper bound; 10 bytes in 8 chunks go
        // out as five pieces of 2. Headers or frame prefix are part of the bytes being cut.
        const int piece = qMax(1, (bytes.size() + chunks - 1) / chunks);
        auto* timer = new QTimer(socket);
        auto offset = std::make_shared<int>(0);
        connect(timer, &QTimer::timeout, socket, [socket, timer, bytes, piece, offset] {
            socket->write(bytes.mid(*offset, piece));
            *offset += piece;
            if (*offset >= bytes.size()) {
                timer->stop();
                socket->disconnectFromHost();
            }
        });
        timer->start(intervalMs);
    }

    // Sends the reply to a page request, which exists in HTTP mode only. That is why a raw frame
    // has no meaning here and its body goes out as a normal 200 response.
    void respond(QTcpSocket* socket, Connection& c, const CannedReply& r)
    {
        switch (r.action) {
        case CannedReply::Reply:
        case CannedReply::RawFrame:
            reply(socket, c, httpResponse(200, r.body));
            break;
        case CannedReply::HttpStatus:
            reply(socket, c, httpResponse(r.httpStatus, r.body));
            break;
        case CannedReply::CloseSilently:
            c.answered = true;
            socket->disconnectFromHost();
            break;
        case CannedReply::Hang:
            c.answered = true;
            break;
        case CannedReply::Endless:
        case CannedReply::Drip:
        case CannedReply::Declared:
            misbehave(socket, c, r);
            break;
        case CannedReply::Encoded:
            reply(socket, c, httpResponse(200, r.body, "Content-Encoding: " + r.encoding + "\r\n"));
            break;
        case CannedReply::Trickle:
        case CannedReply::Unsized:
            // Not offered by this server: answered whole.
            reply(socket, c, httpResponse(200, r.body));
            break;
        }
    }

    void reply(QTcpSocket* socket, Connection& c, const QByteArray& bytes)
    {
        // The answer is counted before it is written, so a client that has read it already finds
        // it in answeredOf(). Replies that close, hang, trickle or misbehave do not pass through
        // here and are not counted. disconnectFromHost() lets the queued bytes go out first.
        c.answered = true;
        (c.instance ? c.instance : m_owner)->countAnswer(c.request.code);
        socket->write(bytes);
        socket->disconnectFromHost();
    }

    // Not owned. The owner's destructor stops the worker before its data goes away.
    StandInServer* m_owner;
    Listener* m_listener = nullptr;
    QTimer* m_lifetime = nullptr;
    QSslCertificate m_cert;
    QSslKey m_key;
    QList<QSslCertificate> m_clientCas;
    QHash<QTcpSocket*, Connection> m_connections;
};

StandInServer::StandInServer() : StandInServer(Options()) {}

StandInServer::StandInServer(const Options& options) : m_options(options)
{
    // What a code without a script gets until setFallback() replaces it.
    m_fallback = CannedReply::text("ERR\t9999\tNo reply scripted");
}

StandInServer::~StandInServer()
{
    stop();
}

bool StandInServer::start(QString* error)
{
    // Starting a running server is a success without effect.
    if (m_thread)
        return true;
    m_worker = new StandInWorker(this);
    if (!startWorkerThread(m_thread, m_worker, QStringLiteral("ks-standin"), error)) {
        m_worker = nullptr;
        return false;
    }
    m_port = m_worker->m_port;
    return true;
}

void StandInServer::stop()
{
    stopWorkerThread(m_thread, m_worker);
    m_worker = nullptr;
}

bool StandInServer::restart(QString* error)
{
    // m_port survives stop(), so the server comes back on the same port even if the system chose
    // it. Script, reply positions and log belong to this object and carry over.
    stop();
    if (m_port)
        m_options.port = m_port;
    return start(error);
}

quint16 StandInServer::port() const
{
    return m_port;
}

QString StandInServer::url() const
{
    return QStringLiteral("%1://127.0.0.1:%2%3")
        .arg(m_options.tls ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(m_port)
        .arg(m_options.path);
}

// Replaces the replies of the code and forgets how many were taken, so serving starts again with
// the first.
void StandInServer::script(int code, const QList<CannedReply>& replies)
{
    QMutexLocker lock(&m_mutex);
    m_script.insert(code, replies);
    m_taken.remove(code);
}

void StandInServer::script(int code, const QByteArray& replyText)
{
    script(code, QList<CannedReply>{CannedReply::text(replyText)});
}

void StandInServer::scriptFor(int code, const QString& parameter, const CannedReply& reply)
{
    QMutexLocker lock(&m_mutex);
    m_keyedScript.insert(qMakePair(code, parameter), QList<CannedReply>{reply});
    m_keyedTaken.remove(qMakePair(code, parameter));
}

void StandInServer::scriptFor(int code, const QString& parameter, const QList<CannedReply>& replies)
{
    QMutexLocker lock(&m_mutex);
    // An empty list removes the entry, after which the code's own replies apply again. It also
    // keeps empty lists out of the table, which scriptedReply() relies on when it picks the last
    // element.
    if (replies.isEmpty())
        m_keyedScript.remove(qMakePair(code, parameter));
    else
        m_keyedScript.insert(qMakePair(code, parameter), replies);
    m_keyedTaken.remove(qMakePair(code, parameter));
}

void StandInServer::setLooping(int code, const QString& parameter)
{
    QMutexLocker lock(&m_mutex);
    // An empty parameter means the replies of the code itself. The mark stays when those replies
    // are scripted anew.
    m_looping.insert(qMakePair(code, parameter));
}

void StandInServer::setFallback(const CannedReply& reply)
{
    QMutexLocker lock(&m_mutex);
    m_fallback = reply;
}

void StandInServer::addAccount(const QString& login, const QString& password, const QByteArray& replyText)
{
    QMutexLocker lock(&m_mutex);
    // A second call for a login replaces its password and reply. With at least one account
    // present, logons are answered from the accounts alone and a script for code 100 is not
    // consulted.
    m_accounts.insert(login, Account{password, replyText});
}

void StandInServer::setReplyDelay(int ms)
{
    QMutexLocker lock(&m_mutex);
    m_replyDelayMs = qBound(0, ms, kMaxReplyDelayMs);
}

int StandInServer::replyDelay() const
{
    QMutexLocker lock(&m_mutex);
    return m_replyDelayMs;
}

void StandInServer::setEndingSessions(bool on)
{
    QMutexLocker lock(&m_mutex);
    // Switching the mode in either direction forgets the ended tokens and the requests noted after
    // them.
    m_endsSessions = on;
    m_endedTokens.clear();
    m_afterEnd.clear();
}

QList<int> StandInServer::requestsAfterSessionEnded() const
{
    QMutexLocker lock(&m_mutex);
    return m_afterEnd;
}

// With ending sessions on, a scripted error 10003 or 10004 marks the token in field 1 as ended.
// Later requests with that token are noted in m_afterEnd and get the expired error without using
// up a scripted reply; the request that received the first error is not noted. Logons are exempt,
// so a client can open a new session.
CannedReply StandInServer::nextReply(const ReceivedRequest& request)
{
    QMutexLocker lock(&m_mutex);
    if (!m_endsSessions)
        return scriptedReply(request);
    const QString token = request.fields.value(1);
    if (request.code != 100 && m_endedTokens.contains(token)) {
        m_afterEnd.append(request.code);
        return CannedReply::text("ERR\t10003\tSession expired");
    }
    const CannedReply reply = scriptedReply(request);
    if (reply.action == CannedReply::Reply &&
        (reply.body.startsWith("ERR\t10003") || reply.body.startsWith("ERR\t10004")))
        m_endedTokens.insert(token);
    return reply;
}

// Expects the caller to hold m_mutex, as it reads and advances the script tables without locking.
// The order of the checks is the order of precedence: accounts, privilege, table names, replies
// for one object, replies of the code, fallback.
CannedReply StandInServer::scriptedReply(const ReceivedRequest& request)
{
    if (request.code == 100 && !m_accounts.isEmpty()) {
        const QString login = request.fields.value(2);
        const auto it = m_accounts.constFind(login);
        if (it != m_accounts.constEnd() && request.password == it->password)
            return CannedReply::text(it->reply);
        return CannedReply::text("ERR\t3001\tBad login or password");
    }
    // The developer lists need privilege 3 or more.
    const QString token = request.fields.value(1);
    const bool developerList = request.code == 1115 || request.code == 1122 || request.code == 1124;
    // A token without a recorded privilege passes; only one known to be below 3 is refused.
    if (developerList && m_tokenPrivileges.contains(token) && m_tokenPrivileges.value(token) < 3)
        return CannedReply::text("ERR\t1003\tInsufficient privilege");
    if (request.code == 1049 && m_tablesChecked && !m_clientTables.contains(request.fields.value(3)))
        return CannedReply::text("ERR\t1004\tUnknown table");
    // A reply for one object (a project's models, a model's publications) first.
    for (int i = 2; !m_keyedScript.isEmpty() && i < request.fields.size(); ++i) {
        // The search starts at field 2, because field 0 is the code and field 1 the token. The
        // first field that has a script decides, even if a later one has one too.
        const auto key = qMakePair(request.code, request.fields.at(i));
        const auto keyed = m_keyedScript.constFind(key);
        if (keyed != m_keyedScript.constEnd()) {
            int& taken = m_keyedTaken[key];
            if (taken >= keyed->size() && m_looping.contains(key))
                taken = 0;
            // The last reply repeats once the list is used up. Two replies A and B are served as
            // A, B, B, B; with looping the counter, having reached 2, goes back to 0 and the order
            // is A, B, A, B.
            const CannedReply r = keyed->at(qMin(taken, keyed->size() - 1));
            if (taken < keyed->size())
                ++taken;
            return r;
        }
    }
    const auto it = m_script.constFind(request.code);
    if (it == m_script.constEnd() || it->isEmpty())
        return m_fallback;
    int& taken = m_taken[request.code];
    // Same counting as above, with the empty parameter as the looping key.
    if (taken >= it->size() && m_looping.contains(qMakePair(request.code, QString())))
        taken = 0;
    const CannedReply r = it->at(qMin(taken, it->size() - 1));
    if (taken < it->size())
        ++taken;
    return r;
}

void StandInServer::scriptPage(const QString& page, const QList<CannedReply>& replies)
{
    QMutexLocker lock(&m_mutex);
    m_pageScript.insert(page, replies);
    m_pageTaken.remove(page);
}

CannedReply StandInServer::nextPageReply(const QString& page)
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_pageScript.constFind(page);
    // A page without a script is answered 404; the fallback applies to command codes alone. The
    // last reply of a page repeats, as for the codes, but pages have no looping.
    if (it == m_pageScript.constEnd() || it->isEmpty())
        return CannedReply::status(404);
    int& taken = m_pageTaken[page];
    const CannedReply r = it->at(qMin(taken, it->size() - 1));
    if (taken < it->size())
        ++taken;
    return r;
}

bool StandInServer::record(const ReceivedRequest& request)
{
    QMutexLocker lock(&m_mutex);
    // False tells the worker to drop the connection. clearLog() makes room again.
    if (m_log.size() >= m_options.maxRequests)
        return false;
    m_log.append(request);
    return true;
}

void StandInServer::countChallenge()
{
    QMutexLocker lock(&m_mutex);
    ++m_challenges;
}

void StandInServer::setTokenPrivilege(const QString& token, int privilege)
{
    QMutexLocker lock(&m_mutex);
    m_tokenPrivileges.insert(token, privilege);
}

void StandInServer::setClientTables(const QStringList& names)
{
    QMutexLocker lock(&m_mutex);
    m_clientTables = names;
    // The check is turned on by the call itself, so an empty list refuses every table.
    m_tablesChecked = true;
}

QList<ReceivedRequest> StandInServer::requestsOf(int code) const
{
    QMutexLocker lock(&m_mutex);
    QList<ReceivedRequest> out;
    for (const ReceivedRequest& r : m_log) {
        if (r.code == code)
            out << r;
    }
    return out;
}

QList<ReceivedRequest> StandInServer::requests() const
{
    QMutexLocker lock(&m_mutex);
    // A copy taken under the lock, which the caller can read while further requests come in.
    return m_log;
}

int StandInServer::requestCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_log.size();
}

void StandInServer::countAnswer(int code)
{
    QMutexLocker lock(&m_mutex);
    ++m_answered[code];
}

int StandInServer::answeredOf(int code) const
{
    QMutexLocker lock(&m_mutex);
    return m_answered.value(code);
}

void StandInServer::countSent(qint64 bytes)
{
    QMutexLocker lock(&m_mutex);
    // Counts the filler of endless and dripped replies; their opening bytes, chunk sizes and
    // headers are not included.
    m_sent += bytes;
}

qint64 StandInServer::bytesSent() const
{
    QMutexLocker lock(&m_mutex);
    return m_sent;
}

int StandInServer::challengeCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_challenges;
}

void StandInServer::serveBehind(StandInServer& other)
{
    QMutexLocker lock(&m_mutex);
    // Only the address is stored, so the other server must stay alive while this one serves. It
    // need not be started itself: its script, log and answer counts are used, while sockets, delay
    // and page replies come from this one.
    m_behind.append(&other);
}

StandInServer* StandInServer::instanceNamed(const QString& alias)
{
    // The options are read without the mutex; restart() changes them only after stop(). Its own
    // alias wins over an equal one behind it, and among those the one added first. Null means the
    // alias is unknown.
    if (alias == m_options.alias)
        return this;
    QMutexLocker lock(&m_mutex);
    for (StandInServer* other : qAsConst(m_behind)) {
        if (alias == other->m_options.alias)
            return other;
    }
    return nullptr;
}

void StandInServer::clearLog()
{
    QMutexLocker lock(&m_mutex);
    // Resets what was observed, not what is scripted: reply positions stay where they are, and so
    // does the list of requests after a session ended.
    m_log.clear();
    m_answered.clear();
    m_challenges = 0;
    m_sent = 0;
}

} // namespace KSTest

#include "standin_server.moc"
