#include "app/single_application.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

namespace {
// True only for a peer running under this process's own user.
bool peerIsSameUser(QLocalSocket* socket)
{
    struct ucred credentials = {};
    socklen_t length = sizeof credentials;
    const int fd = int(socket->socketDescriptor());
    if (fd < 0 || getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
        length != sizeof credentials)
        return false;
    return credentials.uid == getuid();
}
} // namespace

SingleApplication::SingleApplication(int& argc, char** argv) : QApplication(argc, argv) {}

SingleApplication::~SingleApplication() = default;

QString SingleApplication::defaultKey()
{
    // One program per settings folder: a start on other settings (the demo's)
    // is a program of its own and never reaches the one on the user's. The
    // folder is the one the settings store reads the environment for.
    const QString home = QDir::homePath() + QStringLiteral("/.config");
    QString folder = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (folder.isEmpty())
        folder = home;
    folder = QDir::cleanPath(QDir::current().absoluteFilePath(folder));
    if (folder == QDir::cleanPath(home))
        return QStringLiteral("ksanswer");
    const QByteArray hash = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("ksanswer-") + QString::fromLatin1(hash.left(12));
}

QString SingleApplication::socketName(const QString& key)
{
    // The runtime folder belongs to the user alone; the shared temporary folder
    // gets the user id in the name, and the socket is made for the user only.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    const QString name = QStringLiteral("%1-%2.sock").arg(key).arg(getuid());
    if (!runtime.isEmpty())
        return QDir(runtime).absoluteFilePath(name);
    return QDir(QDir::tempPath()).absoluteFilePath(name);
}

bool SingleApplication::forward(const QString& key, const QString& argument, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(socketName(key));
    if (!socket.waitForConnected(timeoutMs))
        return false;
    // A socket left in a shared folder by another user gets nothing.
    if (!peerIsSameUser(&socket))
        return false;
    socket.write(argument.toUtf8());
    socket.write("\n");
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return true;
}

bool SingleApplication::claimPrimary(const QString& argument, const QString& key)
{
    const QString name = socketName(key);
    // The lock, not an answer on the socket, tells who is first: a first process
    // too busy to answer at once must keep its socket. A lock left by a process
    // that died is taken over.
    m_lock = std::make_unique<QLockFile>(name + QStringLiteral(".lock"));
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        m_lock.reset();
        m_primary = false;
        m_handedOver = forward(key, argument, kForwardTimeoutMs);
        if (!m_handedOver)
            qWarning().noquote() << QStringLiteral("The running KSAnswer did not take %1")
                                        .arg(argument.isEmpty() ? QStringLiteral("the request") : argument);
        return false;
    }
    // A socket file left by a crashed run is removed.
    QLocalServer::removeServer(name);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleApplication::onNewConnection);
    // A socket path past the system's length limit cannot listen: later starts
    // then fail to reach this process, and the log says why.
    if (!m_server->listen(name))
        qWarning().noquote()
            << QStringLiteral("Later starts cannot reach this KSAnswer: %1").arg(m_server->errorString());
    m_primary = true;
    return true;
}

void SingleApplication::onNewConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        if (!peerIsSameUser(socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readForwarded(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (socket->bytesAvailable() > 0)
            readForwarded(socket);
    }
}

void SingleApplication::readForwarded(QLocalSocket* socket)
{
    if (socket->property("done").toBool())
        return;
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > kMaxArgumentBytes) {
            socket->setProperty("done", true);
            socket->abort();
        }
        return;
    }
    socket->setProperty("done", true);
    QByteArray line = socket->readLine(kMaxArgumentBytes + 1);
    if (line.endsWith('\n'))
        line.chop(1);
    const QString argument = QString::fromUtf8(line);
    socket->disconnectFromServer();
    // The request runs from the event loop, never inside the socket's own signal:
    // opening a file may show a box whose event loop deletes the socket.
    QMetaObject::invokeMethod(
        this,
        [this, argument] {
            if (argument.isEmpty())
                emit openNewWindow();
            else
                emit openNewFile(argument);
        },
        Qt::QueuedConnection);
}
