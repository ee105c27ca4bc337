#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

class QThread;

namespace KSTest {

class ForwardProxyWorker;

// A loopback HTTP forward proxy for tests: plain requests in absolute form and
// CONNECT tunnels, relayed to 127.0.0.1 only (loopback names and the
// names given), optionally behind a Basic
// Proxy-Authorization challenge. It logs every request it sees and stops by
// itself after its lifetime.
class ForwardProxy
{
public:
    struct Options
    {
        QString basicUser; // when set, answers 407 without these credentials
        QString basicPassword;
        int lifetimeMs = 600000; // longer than any test may run
        int maxConnections = 200;
        // Host names relayed to 127.0.0.1 as well: Qt never sends a loopback
        // address through the system's proxy, so tests name the server.
        QStringList localNames;
    };

    struct Relayed
    {
        QByteArray method; // "GET", "POST", "CONNECT"
        QString target;    // absolute URL, or host:port for CONNECT
        QString authUser;  // from Proxy-Authorization, empty when none
        int status = 0;    // 407 for a challenge, 0 when relayed
    };

    ForwardProxy();
    explicit ForwardProxy(const Options& options);
    ~ForwardProxy();
    ForwardProxy(const ForwardProxy&) = delete;
    ForwardProxy& operator=(const ForwardProxy&) = delete;

    bool start(QString* error = nullptr);
    void stop();
    quint16 port() const { return m_port; }

    QList<Relayed> log() const;
    void clearLog();

private:
    friend class ForwardProxyWorker;
    void append(const Relayed& entry);

    Options m_options;
    mutable QMutex m_mutex;
    QList<Relayed> m_log;
    quint16 m_port = 0;
    QThread* m_thread = nullptr;
    ForwardProxyWorker* m_worker = nullptr;
};

} // namespace KSTest
