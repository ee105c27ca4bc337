#include "app/single_application.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QMessageBox>
#include <QStandardPaths>
#include <QThread>

#include <cstdio>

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

// The folder as the file system resolves it: its deepest existing part without
// links or dots, the rest as written. A folder not made yet gets the key it
// will have once made.
QString resolvedFolder(const QString& path)
{
    QString absolute = QDir::current().absoluteFilePath(path);
    while (absolute.size() > 1 && absolute.endsWith(QLatin1Char('/')))
        absolute.chop(1);
    QString existing = absolute;
    QString rest;
    for (;;) {
        const QString canonical = QFileInfo(existing).canonicalFilePath();
        if (!canonical.isEmpty())
            return QDir::cleanPath(rest.isEmpty() ? canonical : canonical + QLatin1Char('/') + rest);
        const int slash = existing.lastIndexOf(QLatin1Char('/'));
        if (slash < 0 || existing == QLatin1String("/"))
            return QDir::cleanPath(absolute);
        const QString part = existing.mid(slash + 1);
        rest = rest.isEmpty() ? part : part + QLatin1Char('/') + rest;
        existing = slash == 0 ? QStringLiteral("/") : existing.left(slash);
    }
}

// Reads one line of at most maxBytes from a blocking socket by the deadline;
// empty when none came.
QByteArray readLineBy(QLocalSocket& socket, const QDeadlineTimer& deadline, qint64 maxBytes)
{
    while (!socket.canReadLine()) {
        if (socket.bytesAvailable() > maxBytes || socket.state() != QLocalSocket::ConnectedState ||
            deadline.hasExpired() || !socket.waitForReadyRead(int(deadline.remainingTime())))
            return QByteArray();
    }
    return socket.readLine(maxBytes + 1);
}
} // namespace

// Takes hand-overs on a thread of its own: a later start waits on this thread
// alone, never on a window's thread that is still starting or busy opening a
// file. A stopped program stops this thread too, and a quitting one closes it.
class SingleApplication::Listener : public QObject
{
public:
    explicit Listener(SingleApplication* application) : m_application(application) {}

    // Empty when listening, else why not.
    QString listen(const QString& name)
    {
        // A socket file left by a crashed run is removed.
        QLocalServer::removeServer(name);
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_server, &QLocalServer::newConnection, this, &Listener::onNewConnection);
        return m_server->listen(name) ? QString() : m_server->errorString();
    }

    // Closing removes the socket file by its name; the connections go with it.
    void close()
    {
        delete m_server;
        m_server = nullptr;
    }

private:
    void onNewConnection()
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

    void readForwarded(QLocalSocket* socket)
    {
        if (socket->property("done").toBool())
            return;
        if (!socket->property("acknowledged").toBool()) {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > kMaxArgumentBytes) {
                    socket->setProperty("done", true);
                    socket->abort();
                }
                return;
            }
            // The argument and its newline; a longer line is refused whole, never
            // taken in part with its rest read as the confirmation.
            QByteArray line = socket->readLine(kMaxArgumentBytes + 2);
            if (!line.endsWith('\n')) {
                socket->setProperty("done", true);
                socket->abort();
                return;
            }
            line.chop(1);
            socket->setProperty("argument", QString::fromUtf8(line));
            socket->setProperty("acknowledged", true);
            socket->write(kAcknowledgement);
        }
        // A sender that gave up before the acknowledgement reached it never
        // confirms: its request is dropped with its connection.
        if (!socket->canReadLine()) {
            if (socket->bytesAvailable() >= qint64(sizeof kConfirmation)) {
                socket->setProperty("done", true);
                socket->abort();
            }
            return;
        }
        socket->setProperty("done", true);
        const QByteArray confirmation = socket->readLine(sizeof kConfirmation);
        socket->disconnectFromServer();
        if (confirmation != kConfirmation)
            return;
        const QString argument = socket->property("argument").toString();
        // The request runs from the window thread's event loop, never inside the
        // socket's own signal: opening a file may show a box.
        SingleApplication* application = m_application;
        QMetaObject::invokeMethod(
            application, [application, argument] { application->deliver(argument); }, Qt::QueuedConnection);
    }

    SingleApplication* const m_application;
    QLocalServer* m_server = nullptr;
};

SingleApplication::SingleApplication(int& argc, char** argv) : QApplication(argc, argv) {}

SingleApplication::~SingleApplication()
{
    // The socket goes before the lock: closing removes the socket file by its
    // name, which a start that takes the lock next may already listen on.
    stopListening();
}

void SingleApplication::stopListening()
{
    if (!m_listenerThread)
        return;
    QMetaObject::invokeMethod(
        m_listener, [listener = m_listener] { listener->close(); }, Qt::BlockingQueuedConnection);
    m_listenerThread->quit();
    m_listenerThread->wait();
    delete m_listener;
    m_listener = nullptr;
    delete m_listenerThread;
    m_listenerThread = nullptr;
}

void SingleApplication::deliver(const QString& argument)
{
    if (argument.isEmpty())
        emit openNewWindow();
    else
        emit openNewFile(argument);
}

QString SingleApplication::defaultKey()
{
    // One program per settings folder: a start on other settings (the demo's)
    // is a program of its own and never reaches the one on the user's. The
    // folder is the one the settings store reads the environment for.
    const QString home = QDir::homePath() + QStringLiteral("/.config");
    QString folder = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (folder.isEmpty())
        folder = home;
    // The folder however named: through a link, a second program on it would
    // hold a second lock on the same settings.
    folder = resolvedFolder(folder);
    if (folder == resolvedFolder(home))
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
    return handOver(key, argument, QDeadlineTimer(timeoutMs)) == HandOver::Taken;
}

SingleApplication::HandOver SingleApplication::handOver(const QString& key, const QString& argument,
                                                        const QDeadlineTimer& deadline)
{
    // One deadline for the whole exchange: a process that takes the connection
    // and then stops or hangs must not hold the start for longer.
    QLocalSocket socket;
    socket.connectToServer(socketName(key));
    if (!socket.waitForConnected(int(qMax<qint64>(deadline.remainingTime(), 0))))
        return HandOver::NotListening;
    // A socket left in a shared folder by another user gets nothing.
    if (!peerIsSameUser(&socket))
        return HandOver::NotTaken;
    socket.write(argument.toUtf8());
    socket.write("\n");
    if (!socket.waitForBytesWritten(int(qMax<qint64>(deadline.remainingTime(), 0))))
        return HandOver::NotTaken;
    // Written bytes only sit in the socket: the running process must say it
    // read them, or nothing was taken.
    if (readLineBy(socket, deadline, sizeof kAcknowledgement) != kAcknowledgement)
        return HandOver::NotTaken;
    // Once acknowledged, the few bytes of the confirmation get their own time:
    // a deadline just run out must not leave a file opened that this start
    // reports as not opened.
    socket.write(kConfirmation);
    if (!socket.waitForBytesWritten(int(qMax<qint64>(deadline.remainingTime(), 1000))))
        return HandOver::NotTaken;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(int(qMax<qint64>(deadline.remainingTime(), 0)));
    return HandOver::Taken;
}

bool SingleApplication::claimPrimary(const QString& argument, const QString& key)
{
    const QString name = socketName(key);
    // The lock, not an answer on the socket, tells who is first: a first process
    // too busy to answer at once must keep its socket. A lock left by a process
    // that died is taken over.
    m_lock = std::make_unique<QLockFile>(name + QStringLiteral(".lock"));
    m_lock->setStaleLockTime(0);
    const QDeadlineTimer deadline(kForwardTimeoutMs);
    int pauseMs = 5;
    while (!m_lock->tryLock(0)) {
        const HandOver result = handOver(key, argument, deadline);
        // The holder of the lock listens only once it got there: a start racing
        // it (two files opened at once) waits for its socket, and takes the lock
        // itself should the holder end meanwhile.
        if (result == HandOver::NotListening && !deadline.hasExpired()) {
            QThread::msleep(qMin<qint64>(pauseMs, qMax<qint64>(deadline.remainingTime(), 0)));
            pauseMs = qMin(pauseMs * 2, 100);
            continue;
        }
        m_lock.reset();
        m_primary = false;
        m_handedOver = result == HandOver::Taken;
        if (!m_handedOver)
            reportNotTaken(argument);
        return false;
    }
    stopListening();
    m_listenerThread = new QThread;
    m_listenerThread->setObjectName(QStringLiteral("hand-over"));
    m_listener = new Listener(this);
    m_listener->moveToThread(m_listenerThread);
    m_listenerThread->start();
    QString error;
    QMetaObject::invokeMethod(
        m_listener, [this, &name, &error] { error = m_listener->listen(name); },
        Qt::BlockingQueuedConnection);
    // A quitting program takes no more: a file handed over now would never open.
    connect(this, &QCoreApplication::aboutToQuit, this, &SingleApplication::stopListening,
            Qt::UniqueConnection);
    // A socket path past the system's length limit cannot listen: later starts
    // then fail to reach this process, and the log says why.
    if (!error.isEmpty())
        qWarning().noquote() << QStringLiteral("Later starts cannot reach this KSAnswer: %1").arg(error);
    m_primary = true;
    return true;
}

void SingleApplication::reportNotTaken(const QString& argument)
{
    const QString text = argument.isEmpty()
                             ? tr("The running KSAnswer did not answer: no new window was opened.")
                             : tr("The running KSAnswer did not answer: %1 was not opened.").arg(argument);
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
    // A file or link opened from the desktop has no terminal to tell it: a box
    // does, where there is a screen to show one on. A start from a terminal
    // has said it there already.
    const QString platform = QGuiApplication::platformName();
    if (argument.isEmpty() || isatty(STDERR_FILENO) || platform == QLatin1String("offscreen") ||
        platform == QLatin1String("minimal"))
        return;
    QMessageBox::warning(nullptr, QStringLiteral("KSAnswer"), text);
}
