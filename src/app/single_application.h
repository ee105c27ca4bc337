#pragma once

#include <QApplication>
#include <QMutex>

#include <atomic>
#include <memory>

class QDeadlineTimer;
class QLockFile;
class QThread;

// Base of the application object. The first process of a user on a settings
// folder holds a lock file and listens on a local socket of that user; a later
// start on the same folder hands its argument over and ends, never touching the
// first one's socket. A hand-over is a request line, the running process's
// acknowledgement, and the sender's confirmation: the request runs only once
// confirmed, so a sender that gave up waiting leaves nothing behind it.
class SingleApplication : public QApplication
{
    Q_OBJECT
public:
    SingleApplication(int& argc, char** argv);
    ~SingleApplication() override;

    // Listens under the key, or, when a process of the same user already holds
    // the key's lock, forwards the argument (empty: a new window) to it, waiting
    // within the hand-over's deadline for a holder that does not listen yet.
    // The key names the socket and the lock; tests pass their own.
    bool claimPrimary(const QString& argument, const QString& key = defaultKey());
    bool isPrimaryInstance() const { return m_primary; }
    // Whether a later start's argument was taken by the running process.
    bool handedOver() const { return m_handedOver; }
    // The socket path of a key: in the user's runtime folder when there is one.
    static QString socketName(const QString& key);
    // The key of the settings folder this process runs on, from the folder as
    // resolved on disk, so that every name of one folder gives one key.
    static QString defaultKey();
    // Sends the argument to the process listening under the key; false when
    // none acknowledged it within the timeout, all steps together.
    static bool forward(const QString& key, const QString& argument, int timeoutMs = 3000);
    // Largest argument taken from the socket, in bytes without its newline.
    static constexpr int kMaxArgumentBytes = 64 * 1024;
    // How long a later start waits for a first process, still starting or
    // busy, to take its argument.
    static constexpr int kForwardTimeoutMs = 10000;
    // The lines of the hand-over after the request.
    static constexpr char kAcknowledgement[] = "taken\n";
    static constexpr char kConfirmation[] = "open\n";
    // A connection that has not finished its step within this is dropped, so
    // that idle clients cannot hold the listener's descriptors.
    static constexpr int kConnectionIdleMs = 5000;
    // Connections served at once; more wait in the system's queue.
    static constexpr int kMaxConnections = 16;
    // How often the listener looks whether its socket still listens.
    static constexpr int kListenCheckMs = 1000;

    // Stops taking hand-overs: later starts find no listener and wait for the
    // lock. True when none is under way, so the program may end; else
    // handOversSettled() comes once each one acknowledged has opened or gone.
    bool stopTakingHandOvers();
    // Takes hand-overs again after stopTakingHandOvers().
    void resumeTakingHandOvers();

signals:
    void openNewWindow();
    void openNewFile(const QString& fileName);
    // Every hand-over under way when the program stopped taking them has ended.
    void handOversSettled();

private:
    enum class HandOver
    {
        Taken,
        NotListening,
        NotTaken
    };
    class Listener;
    static HandOver handOver(const QString& key, const QString& argument, const QDeadlineTimer& deadline);
    void stopListening();
    // Runs a confirmed request on the window thread.
    void deliver(const QString& argument);
    // Listener side of the count of promises: a request acknowledged, then
    // confirmed (to be delivered) or gone.
    void noteAcknowledged();
    void noteFinished(bool confirmed);
    // Tells a start's argument that no running process took: on stderr, and in
    // a box where a file or link was opened from the desktop.
    static void reportNotTaken(const QString& argument);

    Listener* m_listener = nullptr;
    QThread* m_listenerThread = nullptr;
    // QThread::wait syncs inside Qt, where ThreadSanitizer does not look: the
    // listener's thread releases this as it ends, and its deletion acquires it.
    std::atomic<bool> m_listenerEnded{false};
    std::unique_ptr<QLockFile> m_lock;
    bool m_primary = true;
    bool m_handedOver = false;
    // Acknowledged requests not yet confirmed or gone, and confirmed ones not
    // yet delivered: each is a start told its file was taken.
    QMutex m_promisesMutex;
    int m_acknowledged = 0;
    int m_undelivered = 0;
    bool m_paused = false;
};
