/*
 * Runs a Python SMTP server as a child process and collects its mail from the lines it prints.
 * start() waits for the line with the port; after that, a JSON object on a line describes one
 * message and names the file holding its raw bytes. readLines() parses all of this, and only
 * start() and waitForMessages() call it, so messages() does not grow by itself between those
 * calls.
 */
#include "smtp_sink.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace KSTest {

QString smtpSinkScript()
{
    return QStringLiteral(KS_TEST_SUPPORT_DIR "/smtp_sink.py");
}

SmtpSink::~SmtpSink()
{
    stop();
}

bool SmtpSink::start(const Options& o, QString* error)
{
    QString outDir = o.outputDir;
    // The temporary folder is a member because the message files must outlast start().
    if (outDir.isEmpty()) {
        m_dir = std::make_unique<QTemporaryDir>();
        outDir = m_dir->path();
    }
    QStringList args{smtpSinkScript(),
                     QStringLiteral("--mode"),
                     o.mode,
                     QStringLiteral("--lifetime"),
                     QString::number(o.lifetimeSeconds),
                     QStringLiteral("--outdir"),
                     outDir};
    if (!o.certFile.isEmpty())
        args << QStringLiteral("--cert") << o.certFile << QStringLiteral("--key") << o.keyFile;
    if (!o.user.isEmpty())
        args << QStringLiteral("--user") << o.user << QStringLiteral("--password") << o.password;
    if (o.authRequireTls)
        args << QStringLiteral("--auth-require-tls");
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral("/usr/bin/python3"), args);
    if (!m_process.waitForStarted(10000)) {
        if (error)
            *error = m_process.errorString();
        return false;
    }
    QDeadlineTimer deadline(20000);
    // The port line may arrive in pieces or after other output, so reading goes on until it is
    // complete, the child ends or 20 seconds have passed.
    while (m_port == 0 && !deadline.hasExpired()) {
        if (!m_process.waitForReadyRead(int(deadline.remainingTime())))
            break;
        readLines();
    }
    if (m_port == 0 && error)
        *error = QStringLiteral("the SMTP sink did not start");
    return m_port != 0;
}

void SmtpSink::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

void SmtpSink::readLines()
{
    m_buffer += m_process.readAllStandardOutput();
    int nl;
    // Only whole lines are taken: "PORT 2525\n{" sets the port to 2525 and keeps "{" in m_buffer
    // for the next read.
    while ((nl = m_buffer.indexOf('\n')) >= 0) {
        const QByteArray line = m_buffer.left(nl).trimmed();
        m_buffer.remove(0, nl + 1);
        if (line.startsWith("PORT ")) {
            m_port = quint16(line.mid(5).toUInt());
            continue;
        }
        // Anything that is not a JSON object parses to an empty one and is skipped.
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        if (o.isEmpty())
            continue;
        Message m;
        m.mailFrom = o.value(QStringLiteral("mail_from")).toString();
        for (const QJsonValue& v : o.value(QStringLiteral("rcpt_tos")).toArray())
            m.rcptTos << v.toString();
        m.login = o.value(QStringLiteral("login")).toString();
        QFile file(o.value(QStringLiteral("file")).toString());
        // A file that cannot be opened leaves data empty, but the message still counts.
        if (file.open(QIODevice::ReadOnly))
            m.data = file.readAll();
        m_messages.append(m);
    }
}

bool SmtpSink::waitForMessages(int n, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // Output that has already arrived raises no new readyRead, so it is parsed before any waiting.
    readLines();
    while (m_messages.size() < n && !deadline.hasExpired()) {
        if (!m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            break;
        readLines();
    }
    return m_messages.size() >= n;
}

} // namespace KSTest
