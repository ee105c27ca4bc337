#pragma once

#include <QApplication>

class QLocalServer;
class QLocalSocket;

// Base of the application object. The first process of a user listens on a
// local socket of that user; a later start hands its argument over and ends.
class SingleApplication : public QApplication
{
    Q_OBJECT
public:
    SingleApplication(int& argc, char** argv);
    ~SingleApplication() override;

    // Listens under the key, or, when a process of the same user already does,
    // forwards the argument (empty: a new window) to it. The key names the
    // socket; tests pass their own.
    bool claimPrimary(const QString& argument, const QString& key = defaultKey());
    bool isPrimaryInstance() const { return m_primary; }
    // The socket path of a key: in the user's runtime folder when there is one.
    static QString socketName(const QString& key);
    static QString defaultKey();
    // Sends the argument to the process listening under the key; false when none answered.
    static bool forward(const QString& key, const QString& argument, int timeoutMs = 3000);
    // Largest argument taken from the socket.
    static constexpr int kMaxArgumentBytes = 64 * 1024;

signals:
    void openNewWindow();
    void openNewFile(const QString& fileName);

private:
    void onNewConnection();
    void readForwarded(QLocalSocket* socket);

    QLocalServer* m_server = nullptr;
    bool m_primary = true;
};
