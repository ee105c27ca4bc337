#include "app/single_application.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QMessageBox>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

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
    explicit Listener(SingleApplication* application) : m_application(application), m_check(this)
    {
        // Qt's server closes itself, and removes its socket file, when it cannot
        // take a connection (no descriptor left): it listens again once it can.
        m_check.setInterval(kListenCheckMs);
        connect(&m_check, &QTimer::timeout, this, [this] {
            if (m_taking && m_server && m_server->socketDescriptor() < 0)
                listenAgain();
        });
    }

    // Empty when listening, else why not.
    QString listen(const QString& name)
    {
        m_name = name;
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        m_server->setMaxPendingConnections(kMaxConnections);
        connect(m_server, &QLocalServer::newConnection, this, &Listener::takeConnections);
        m_taking = true;
        m_check.start();
        return listenAgain();
    }

    // No start is acknowledged from now on, and none waits on a connection
    // that will not be answered: the ones not yet acknowledged are closed, and
    // their starts look for a program again.
    void pause()
    {
        m_taking = false;
        if (!m_server)
            return;
        m_server->close();
        const QList<QObject*> sockets = m_steps.keys();
        for (QObject* socket : sockets) {
            if (m_steps.value(socket) == Step::Reading)
                drop(static_cast<QLocalSocket*>(socket));
        }
    }

    void resume()
    {
        if (m_taking || !m_server)
            return;
        m_taking = true;
        const QString error = listenAgain();
        if (!error.isEmpty())
            qWarning().noquote() << QStringLiteral("Later starts cannot reach this KSAnswer: %1").arg(error);
    }

    // Closing removes the socket file by its name; the connections go with it.
    void close()
    {
        m_check.stop();
        m_taking = false;
        m_closing = true;
        delete m_server;
        m_server = nullptr;
    }

private:
    enum class Step
    {
        Reading,
        Acknowledged,
        Done
    };

    QString listenAgain()
    {
        m_server->close();
        // A socket file left by a crashed run is removed.
        QLocalServer::removeServer(m_name);
        return m_server->listen(m_name) ? QString() : m_server->errorString();
    }

    void takeConnections()
    {
        // Beyond the cap, connections wait in the system's queue: descriptors
        // stay for the rest of the program.
        while (m_server && m_steps.size() < kMaxConnections) {
            QLocalSocket* socket = m_server->nextPendingConnection();
            if (!socket)
                break;
            m_steps.insert(socket, Step::Reading);
            connect(socket, &QObject::destroyed, this, &Listener::forget);
            if (!m_taking || !peerIsSameUser(socket)) {
                drop(socket);
                continue;
            }
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readForwarded(socket); });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            // A client that sends nothing, or stops half-way, is not waited for.
            QTimer::singleShot(kConnectionIdleMs, socket, [this, socket] {
                // What the sender wrote before now is read first: a confirmation
                // already sent is honoured.
                if (m_steps.value(socket) != Step::Done && socket->waitForReadyRead(0))
                    readForwarded(socket);
                if (m_steps.value(socket) != Step::Done)
                    drop(socket);
            });
            if (socket->bytesAvailable() > 0)
                readForwarded(socket);
        }
    }

    void drop(QLocalSocket* socket)
    {
        finish(socket, false);
        socket->abort();
        socket->deleteLater();
    }

    // The step a connection ends at decides what its start was promised.
    void finish(QLocalSocket* socket, bool confirmed)
    {
        const auto it = m_steps.find(socket);
        if (it == m_steps.end() || it.value() == Step::Done)
            return;
        const bool acknowledged = it.value() == Step::Acknowledged;
        it.value() = Step::Done;
        if (acknowledged)
            m_application->noteFinished(confirmed);
    }

    void forget(QObject* socket)
    {
        // Past its own destructor: only its address is used.
        const auto it = m_steps.find(socket);
        if (it == m_steps.end())
            return;
        if (it.value() == Step::Acknowledged && !m_closing)
            m_application->noteFinished(false);
        m_steps.erase(it);
        m_arguments.remove(socket);
        // A connection waiting behind the cap takes the place.
        if (!m_closing)
            QMetaObject::invokeMethod(this, &Listener::takeConnections, Qt::QueuedConnection);
    }

    void readForwarded(QLocalSocket* socket)
    {
        const Step step = m_steps.value(socket, Step::Done);
        if (step == Step::Done)
            return;
        if (step == Step::Reading) {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > kMaxArgumentBytes)
                    drop(socket);
                return;
            }
            // The argument and its newline; a longer line is refused whole, never
            // taken in part with its rest read as the confirmation.
            QByteArray line = socket->readLine(kMaxArgumentBytes + 2);
            // A program that stopped taking work promises nothing.
            if (!line.endsWith('\n') || !m_taking) {
                drop(socket);
                return;
            }
            line.chop(1);
            m_arguments.insert(socket, QString::fromUtf8(line));
            m_steps[socket] = Step::Acknowledged;
            m_application->noteAcknowledged();
            socket->write(kAcknowledgement);
        }
        // A sender that gave up before the acknowledgement reached it never
        // confirms: its request is dropped with its connection.
        if (!socket->canReadLine()) {
            if (socket->bytesAvailable() >= qint64(sizeof kConfirmation))
                drop(socket);
            return;
        }
        const QByteArray confirmation = socket->readLine(sizeof kConfirmation);
        const QString argument = m_arguments.take(socket);
        const bool confirmed = confirmation == kConfirmation;
        finish(socket, confirmed);
        socket->disconnectFromServer();
        if (!confirmed)
            return;
        // The request runs from the window thread's event loop, never inside the
        // socket's own signal: opening a file may show a box.
        SingleApplication* application = m_application;
        QMetaObject::invokeMethod(
            application, [application, argument] { application->deliver(argument); }, Qt::QueuedConnection);
    }

    SingleApplication* const m_application;
    QLocalServer* m_server = nullptr;
    QString m_name;
    QTimer m_check;
    QHash<QObject*, Step> m_steps;
    QHash<QObject*, QString> m_arguments;
    bool m_taking = false;
    bool m_closing = false;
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
    m_listenerEnded.load(std::memory_order_acquire);
    delete m_listener;
    m_listener = nullptr;
    delete m_listenerThread;
    m_listenerThread = nullptr;
}

bool SingleApplication::stopTakingHandOvers()
{
    if (!m_listener)
        return true;
    {
        QMutexLocker lock(&m_promisesMutex);
        m_paused = true;
    }
    QMetaObject::invokeMethod(
        m_listener, [listener = m_listener] { listener->pause(); }, Qt::BlockingQueuedConnection);
    // Every start told "taken" from now on was acknowledged before the pause.
    QMutexLocker lock(&m_promisesMutex);
    return m_acknowledged == 0 && m_undelivered == 0;
}

void SingleApplication::resumeTakingHandOvers()
{
    if (!m_listener)
        return;
    {
        QMutexLocker lock(&m_promisesMutex);
        m_paused = false;
    }
    QMetaObject::invokeMethod(
        m_listener, [listener = m_listener] { listener->resume(); }, Qt::BlockingQueuedConnection);
}

void SingleApplication::noteAcknowledged()
{
    QMutexLocker lock(&m_promisesMutex);
    ++m_acknowledged;
}

void SingleApplication::noteFinished(bool confirmed)
{
    bool settled = false;
    {
        QMutexLocker lock(&m_promisesMutex);
        --m_acknowledged;
        if (confirmed)
            ++m_undelivered;
        // A confirmed one is delivered, and its delivery takes work again.
        settled = m_paused && !confirmed && m_acknowledged == 0 && m_undelivered == 0;
    }
    if (settled)
        QMetaObject::invokeMethod(
            this, [this] { emit handOversSettled(); }, Qt::QueuedConnection);
}

void SingleApplication::deliver(const QString& argument)
{
    bool paused = false;
    {
        QMutexLocker lock(&m_promisesMutex);
        --m_undelivered;
        paused = m_paused;
    }
    // A program about to end that still had this request to run lives on for
    // it, and takes later starts again.
    if (paused)
        resumeTakingHandOvers();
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
    // A longer argument is never taken: said at once, not after the deadline.
    if (argument.toUtf8().size() > kMaxArgumentBytes)
        return HandOver::NotTaken;
    // One deadline for the whole exchange: a process that takes the connection
    // and then stops or hangs must not hold the start for longer.
    QLocalSocket socket;
    socket.connectToServer(socketName(key));
    if (!socket.waitForConnected(int(qMax<qint64>(deadline.remainingTime(), 0))))
        return HandOver::NotListening;
    // A socket left in a shared folder by another user gets nothing.
    if (!peerIsSameUser(&socket))
        return HandOver::NotTaken;
    // A program that closed the connection without acknowledging took nothing:
    // it is ending, or drops what it cannot serve. The start looks again, and
    // takes the place itself once that program has gone.
    const auto notTaken = [&socket, &deadline] {
        return socket.state() != QLocalSocket::ConnectedState && !deadline.hasExpired()
                   ? HandOver::NotListening
                   : HandOver::NotTaken;
    };
    socket.write(argument.toUtf8());
    socket.write("\n");
    if (!socket.waitForBytesWritten(int(qMax<qint64>(deadline.remainingTime(), 0))))
        return notTaken();
    // Written bytes only sit in the socket: the running process must say it
    // read them, or nothing was taken.
    if (readLineBy(socket, deadline, sizeof kAcknowledgement) != kAcknowledgement)
        return notTaken();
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
    m_listenerEnded.store(false);
    connect(
        m_listenerThread, &QThread::finished, m_listenerThread,
        [this] { m_listenerEnded.store(true, std::memory_order_release); }, Qt::DirectConnection);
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
