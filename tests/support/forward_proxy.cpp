/*
 * Relays HTTP requests and CONNECT tunnels from loopback clients to servers on 127.0.0.1. The
 * public object holds the options and the log, while a worker object owns the server, sockets and
 * timers and does the relaying from their signals. Each accepted client is buffered until its
 * header block is complete, then logged, checked for credentials and target, and joined to an
 * upstream socket that passes bytes both ways. The log is the state both sides touch while
 * relaying, so it is read and written under a mutex.
 */
#include "forward_proxy.h"
#include "worker_thread.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUrl>

namespace KSTest {

namespace {
constexpr int kMaxHeaderBytes = 64 * 1024;
constexpr int kIdleMs = 30000;

bool isLoopbackHost(const QString& host)
{
    return host == QLatin1String("127.0.0.1") ||
           host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0;
}
} // namespace

class ForwardProxyWorker : public QObject
{
    Q_OBJECT
public:
    explicit ForwardProxyWorker(ForwardProxy* owner) : m_owner(owner) {}

    // Must run in the worker's own thread, because the server and timer made here are its
    // children. Port 0 lets the system pick a free port, which is read back once listening
    // succeeds.
    Q_INVOKABLE bool listen(QString* error)
    {
        m_server = new QTcpServer(this);
        connect(m_server, &QTcpServer::newConnection, this, &ForwardProxyWorker::onNewConnection);
        if (!m_server->listen(QHostAddress::LocalHost, 0)) {
            *error = m_server->errorString();
            return false;
        }
        m_port = m_server->serverPort();
        m_lifetime = new QTimer(this);
        m_lifetime->setSingleShot(true);
        connect(m_lifetime, &QTimer::timeout, this, &ForwardProxyWorker::shutdown);
        m_lifetime->start(m_owner->m_options.lifetimeMs);
        return true;
    }

    // May run twice, from the lifetime timer and again from release(), hence the null checks. The
    // timer is only stopped here, since this may be running inside its own timeout signal.
    Q_INVOKABLE void shutdown()
    {
        if (m_server)
            m_server->close();
        // The search is recursive, so it also finds upstream sockets, which are children of their
        // clients. Aborting a client only schedules its deletion, so the pointers in this list
        // stay valid through the loop.
        for (QTcpSocket* s : findChildren<QTcpSocket*>())
            s->abort();
        delete m_server;
        m_server = nullptr;
        if (m_lifetime)
            m_lifetime->stop();
    }

    // Has to be called in the thread the worker lives in, as Qt lets an object be pushed to
    // another thread but not pulled from one. Remaining children move along.
    Q_INVOKABLE void release(QThread* target)
    {
        shutdown();
        delete m_lifetime;
        m_lifetime = nullptr;
        moveToThread(target);
    }

    quint16 m_port = 0;

private:
    void onNewConnection()
    {
        while (QTcpSocket* client = m_server ? m_server->nextPendingConnection() : nullptr) {
            // A pending socket belongs to the server; without the new parent, deleting the server
            // in shutdown() would delete it too.
            client->setParent(this);
            // Counts connections over the worker's whole life, not those open at once: with a
            // maximum of 200, the 201st is aborted even if the others have closed.
            if (++m_connections > m_owner->m_options.maxConnections) {
                client->abort();
                client->deleteLater();
                continue;
            }
            auto* idle = new QTimer(client);
            idle->setSingleShot(true);
            connect(idle, &QTimer::timeout, client, &QTcpSocket::abort);
            idle->start(kIdleMs);
            auto* buffer = new QByteArray;
            connect(client, &QObject::destroyed, this, [buffer] { delete buffer; });
            connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
            // Collects bytes until the blank line, which may take several reads. The size limit
            // applies only while that line is missing. Once "relaying" is set, this handler leaves
            // the data to the one handle() connects.
            connect(client, &QTcpSocket::readyRead, this, [this, client, buffer] {
                if (client->property("relaying").toBool())
                    return;
                *buffer += client->readAll();
                const int end = buffer->indexOf("\r\n\r\n");
                if (end < 0) {
                    if (buffer->size() > kMaxHeaderBytes)
                        client->abort();
                    return;
                }
                client->setProperty("relaying", true);
                handle(client, *buffer, end);
            });
        }
    }

    void handle(QTcpSocket* client, const QByteArray& buffer, int headerEnd)
    {
        // Trimming each line removes the carriage return left by splitting at the newline. value()
        // gives an empty string for a missing part, so a short request line cannot index out of
        // range.
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        ForwardProxy::Relayed entry;
        entry.method = requestLine.value(0);
        entry.target = QString::fromLatin1(requestLine.value(1));
        QByteArray forwardedHeaders;
        for (int i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            const QByteArray lower = line.toLower();
            if (lower.startsWith("proxy-authorization:")) {
                // The header name and colon take 20 characters. "Basic dTpw" yields "u:p". The
                // header is meant for the proxy and is not forwarded.
                const QByteArray value = line.mid(20).trimmed();
                if (value.startsWith("Basic "))
                    entry.authUser = QString::fromUtf8(QByteArray::fromBase64(value.mid(6)));
                continue;
            }
            if (lower.startsWith("proxy-connection:") || line.isEmpty())
                continue;
            forwardedHeaders += line + "\r\n";
        }
        const auto& o = m_owner->m_options;
        if (!o.basicUser.isEmpty() && entry.authUser != o.basicUser + QLatin1Char(':') + o.basicPassword) {
            entry.status = 407;
            m_owner->append(entry);
            client->write("HTTP/1.1 407 Proxy Authentication Required\r\n"
                          "Proxy-Authenticate: Basic realm=\"KS\"\r\nContent-Length: 0\r\n"
                          "Connection: close\r\n\r\n");
            client->disconnectFromHost();
            return;
        }
        // After a match the log keeps the user name without the password.
        if (!o.basicUser.isEmpty())
            entry.authUser = o.basicUser;
        // Logged before the target check, so a request answered with 403 also appears, with status
        // 0.
        m_owner->append(entry);

        QString host;
        quint16 port = 0;
        QByteArray first;
        const bool tunnel = entry.method == "CONNECT";
        if (tunnel) {
            // "localhost:8080" splits into host and port 8080; a port that is not a number becomes
            // 0 and is refused below.
            const int colon = entry.target.lastIndexOf(QLatin1Char(':'));
            host = entry.target.left(colon);
            port = quint16(entry.target.mid(colon + 1).toUInt());
        } else {
            const QUrl url(entry.target);
            host = url.host();
            port = quint16(url.port(80));
            QByteArray path = url.path(QUrl::FullyEncoded).toLatin1();
            if (url.hasQuery())
                path += '?' + url.query(QUrl::FullyEncoded).toLatin1();
            first = entry.method + ' ' + (path.isEmpty() ? QByteArray("/") : path) + ' ' +
                    requestLine.value(2) + "\r\n" + forwardedHeaders + "\r\n";
        }
        // Body or tunnel bytes that arrived with the headers have already left the socket, so they
        // must be passed on from the buffer.
        first += buffer.mid(headerEnd + 4);
        if ((!isLoopbackHost(host) && !o.localNames.contains(host, Qt::CaseInsensitive)) || port == 0) {
            client->write("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            client->disconnectFromHost();
            return;
        }
        auto* upstream = new QTcpSocket(client);
        QPointer<QTcpSocket> guardClient(client);
        connect(upstream, &QTcpSocket::connected, this, [client, upstream, tunnel, first] {
            if (tunnel)
                client->write("HTTP/1.1 200 Connection established\r\n\r\n");
            if (!first.isEmpty())
                upstream->write(first);
            // Bytes that came while connecting were left in the client socket and are sent now,
            // after the earlier ones, to keep their order.
            if (client->bytesAvailable() > 0)
                upstream->write(client->readAll());
        });
        connect(upstream, &QTcpSocket::readyRead, this,
                [client, upstream] { client->write(upstream->readAll()); });
        connect(client, &QTcpSocket::readyRead, upstream, [client, upstream] {
            if (upstream->state() == QAbstractSocket::ConnectedState)
                upstream->write(client->readAll());
        });
        connect(upstream, &QTcpSocket::disconnected, client, [client] { client->disconnectFromHost(); });
        // A failed connection closes the client without an HTTP answer. A normal close by the
        // server is left to the disconnected handler above.
        connect(upstream, &QTcpSocket::errorOccurred, client, [client](QAbstractSocket::SocketError e) {
            if (e != QAbstractSocket::RemoteHostClosedError)
                client->disconnectFromHost();
        });
        connect(client, &QTcpSocket::disconnected, upstream, [upstream] { upstream->abort(); });
        upstream->connectToHost(QHostAddress::LocalHost, port);
    }

    ForwardProxy* m_owner;
    QTcpServer* m_server = nullptr;
    QTimer* m_lifetime = nullptr;
    int m_connections = 0;
};

ForwardProxy::ForwardProxy() : ForwardProxy(Options()) {}

ForwardProxy::ForwardProxy(const Options& options) : m_options(options) {}

// The worker reads the options and appends to the log through its owner pointer, so it must stop
// before those members go.
ForwardProxy::~ForwardProxy()
{
    stop();
}

bool ForwardProxy::start(QString* error)
{
    if (m_thread)
        return true;
    m_worker = new ForwardProxyWorker(this);
    if (!startWorkerThread(m_thread, m_worker, QStringLiteral("ks-proxy"), error)) {
        m_worker = nullptr;
        return false;
    }
    // Copied so that port() need not reach into the worker; stop() leaves the value unchanged.
    m_port = m_worker->m_port;
    return true;
}

void ForwardProxy::stop()
{
    stopWorkerThread(m_thread, m_worker);
    m_worker = nullptr;
}

QList<ForwardProxy::Relayed> ForwardProxy::log() const
{
    QMutexLocker lock(&m_mutex);
    return m_log;
}

void ForwardProxy::clearLog()
{
    QMutexLocker lock(&m_mutex);
    m_log.clear();
}

// Keeps the first 10000 entries and drops later ones, which bounds the memory used.
void ForwardProxy::append(const Relayed& entry)
{
    QMutexLocker lock(&m_mutex);
    if (m_log.size() < 10000)
        m_log.append(entry);
}

} // namespace KSTest

#include "forward_proxy.moc"
