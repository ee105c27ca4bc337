/*
 * Plays an SMTP dialogue to one client from a thread of its own, so that a test can block on the
 * client's side while the peer answers. start() moves a worker object to that thread and waits for
 * its port; the worker then walks through the script as bytes arrive. The lines it reads go back
 * to the owner through record(), under the mutex that received() takes as well. The script and the
 * lifetime are shared without a lock, because nothing changes them after construction.
 */
#include "smtp_script_peer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

namespace KSTest {

class SmtpScriptPeerWorker : public QObject
{
    Q_OBJECT
public:
    explicit SmtpScriptPeerWorker(SmtpScriptPeer* owner) : m_owner(owner) {}

    // Returns the port, or 0 when listening failed; start() runs it through the event loop so that
    // server, socket and timer belong to the peer's thread.
    Q_INVOKABLE quint16 listen()
    {
        m_server = new QTcpServer(this);
        connect(m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* s = m_server->nextPendingConnection();
            // m_socket stays set once the first client has come, so later connections are dropped.
            if (m_socket || !s) {
                delete s;
                return;
            }
            m_socket = s;
            connect(m_socket, &QTcpSocket::readyRead, this, &SmtpScriptPeerWorker::play);
            // An SMTP server speaks first: a leading Send step has to run before any readyRead can
            // come.
            play();
        });
        if (!m_server->listen(QHostAddress::LocalHost, 0))
            return 0;
        auto* lifetime = new QTimer(this);
        lifetime->setSingleShot(true);
        connect(lifetime, &QTimer::timeout, this, &SmtpScriptPeerWorker::shutdown);
        lifetime->start(m_owner->m_lifetimeMs);
        return m_server->serverPort();
    }

    Q_INVOKABLE void shutdown()
    {
        if (m_socket)
            m_socket->abort();
        delete m_server;
        m_server = nullptr;
    }

    // Qt lets an object be moved only from the thread it lives in, so the worker hands itself
    // over, and the destructor can delete it after the thread has ended.
    Q_INVOKABLE void release(QThread* target)
    {
        shutdown();
        qDeleteAll(findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly));
        moveToThread(target);
    }

private:
    // Continues at m_step. With Send, ReadLine, Send, the first call writes and stops at step 1;
    // the client's line then completes steps 1 and 2 and closes the link.
    void play()
    {
        const auto& script = m_owner->m_script;
        while (m_socket && m_step < script.size()) {
            const SmtpScriptPeer::Step& step = script.at(m_step);
            if (step.kind == SmtpScriptPeer::Step::Silence)
                return;
            if (step.kind == SmtpScriptPeer::Step::Send) {
                m_socket->write(step.bytes);
                m_socket->flush();
            } else {
                // An unfinished line leaves m_step alone, so the next readyRead tries again; over
                // 1 MiB without a line end drops the client.
                if (!m_socket->canReadLine()) {
                    if (m_socket->bytesAvailable() > 1024 * 1024)
                        m_socket->abort();
                    return;
                }
                QByteArray line = m_socket->readLine();
                while (line.endsWith('\n') || line.endsWith('\r'))
                    line.chop(1);
                m_owner->record(line);
            }
            ++m_step;
        }
        if (m_socket && m_step >= script.size())
            m_socket->disconnectFromHost();
    }

    SmtpScriptPeer* m_owner;
    QTcpServer* m_server = nullptr;
    QTcpSocket* m_socket = nullptr;
    int m_step = 0;
};

SmtpScriptPeer::SmtpScriptPeer(const QList<Step>& script, int lifetimeMs)
    : m_script(script), m_lifetimeMs(lifetimeMs)
{
}

SmtpScriptPeer::~SmtpScriptPeer()
{
    if (!m_thread)
        return;
    QMetaObject::invokeMethod(m_worker, "release", Qt::BlockingQueuedConnection,
                              Q_ARG(QThread*, QThread::currentThread()));
    m_thread->quit();
    m_thread->wait(10000);
    delete m_worker;
    delete m_thread;
}

bool SmtpScriptPeer::start()
{
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("ks-smtp-peer"));
    m_worker = new SmtpScriptPeerWorker(this);
    m_worker->moveToThread(m_thread);
    m_thread->start();
    QMetaObject::invokeMethod(m_worker, "listen", Qt::BlockingQueuedConnection,
                              Q_RETURN_ARG(quint16, m_port));
    return m_port != 0;
}

QStringList SmtpScriptPeer::received() const
{
    QMutexLocker lock(&m_mutex);
    return m_received;
}

void SmtpScriptPeer::record(const QByteArray& line)
{
    QMutexLocker lock(&m_mutex);
    if (m_received.size() < 1000)
        m_received << QString::fromUtf8(line);
}

} // namespace KSTest

#include "smtp_script_peer.moc"
