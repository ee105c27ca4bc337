#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QStringList>

class QThread;

namespace KSTest {

class SmtpScriptPeerWorker;

// A raw-socket SMTP peer that plays a fixed script to the first client on
// 127.0.0.1: send bytes, read one command line, or fall silent. It records the
// lines it read and stops by itself after its lifetime.
class SmtpScriptPeer
{
public:
    struct Step
    {
        enum Kind
        {
            Send,     // write the bytes
            ReadLine, // read one line from the client (recorded)
            Silence   // stop: keep the link open, answer nothing
        };
        Kind kind = Send;
        QByteArray bytes;
    };
    static Step send(const QByteArray& bytes) { return Step{Step::Send, bytes}; }
    static Step readLine() { return Step{Step::ReadLine, QByteArray()}; }
    static Step silence() { return Step{Step::Silence, QByteArray()}; }

    explicit SmtpScriptPeer(const QList<Step>& script, int lifetimeMs = 600000);
    ~SmtpScriptPeer();
    SmtpScriptPeer(const SmtpScriptPeer&) = delete;
    SmtpScriptPeer& operator=(const SmtpScriptPeer&) = delete;

    bool start();
    quint16 port() const { return m_port; }
    // Lines read from the client, line ends removed.
    QStringList received() const;

private:
    friend class SmtpScriptPeerWorker;
    void record(const QByteArray& line);

    QList<Step> m_script;
    int m_lifetimeMs;
    mutable QMutex m_mutex;
    QStringList m_received;
    quint16 m_port = 0;
    QThread* m_thread = nullptr;
    SmtpScriptPeerWorker* m_worker = nullptr;
};

} // namespace KSTest
