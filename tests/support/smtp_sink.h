#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace KSTest {

// Debian's aiosmtpd run by /usr/bin/python3 on a free 127.0.0.1 port, with the
// messages it received. Stops with the object.
class SmtpSink
{
public:
    struct Options
    {
        QString mode = QStringLiteral("plain"); // "plain", "smtps" or "starttls"
        QString certFile;
        QString keyFile;
        QString user; // the one account it accepts
        QString password;
        bool authRequireTls = false;
        int lifetimeSeconds = 600; // ends an orphaned sink; longer than any test may run
        QString outputDir;         // where messages are written; a temporary folder when empty
    };

    struct Message
    {
        QString mailFrom;
        QStringList rcptTos;
        QString login; // empty when the session did not authenticate
        QByteArray data;
    };

    SmtpSink() = default;
    ~SmtpSink();
    SmtpSink(const SmtpSink&) = delete;
    SmtpSink& operator=(const SmtpSink&) = delete;

    bool start(const Options& options, QString* error = nullptr);
    void stop();
    quint16 port() const { return m_port; }
    // Waits at most timeoutMs for the count of messages to reach n.
    bool waitForMessages(int n, int timeoutMs = 20000);
    QList<Message> messages() const { return m_messages; }

private:
    void readLines();

    std::unique_ptr<QTemporaryDir> m_dir;
    QProcess m_process;
    QByteArray m_buffer;
    quint16 m_port = 0;
    QList<Message> m_messages;
};

// Path of the sink script in the source tree.
QString smtpSinkScript();

// The Subject header of a raw message, a Base64 encoded word decoded.
inline QString messageSubject(const QByteArray& message)
{
    const int start = message.indexOf("\r\nSubject: ") + 11;
    const QByteArray value = message.mid(start, message.indexOf("\r\n", start) - start);
    if (value.startsWith("=?utf-8?B?") && value.endsWith("?="))
        return QString::fromUtf8(QByteArray::fromBase64(value.mid(10, value.size() - 12)));
    return QString::fromUtf8(value);
}

// The decoded bytes of the Base64 attachment of a raw message named `name`.
inline QByteArray messageAttachment(const QByteArray& message, const QByteArray& name)
{
    const int at = message.indexOf("filename=\"" + name + "\"");
    if (at < 0)
        return QByteArray();
    const int start = message.indexOf("\r\n\r\n", at) + 4;
    const int end = message.indexOf("\r\n--", start);
    return QByteArray::fromBase64(message.mid(start, end - start).replace("\r\n", ""));
}

} // namespace KSTest
