#pragma once

// The demo's stand-in as `scripts/run --demo` starts it: the ks-standin
// program with the demo's script, its address read from the line it prints
// (bounded wait), and each request it reports kept; and the demo's instances
// registered with it as the script registers them.

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace KSTest {

inline QString standInProgram()
{
    return qEnvironmentVariable("KS_TEST_BUILD_DIR") + QStringLiteral("/bin/ks-standin");
}

class DemoStandIn
{
public:
    ~DemoStandIn() { stop(); }

    bool start(QString* error)
    {
        m_process.setProgram(standInProgram());
        m_process.setArguments({QStringLiteral("--lifetime"), QStringLiteral("14400"),
                                QStringLiteral("--script"),
                                QStringLiteral(KS_TEST_SUPPORT_DIR "/../../examples/demo/password.standin")});
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start();
        if (!m_process.waitForStarted(20000)) {
            *error = m_process.errorString();
            return false;
        }
        QElapsedTimer timer;
        timer.start();
        while (m_url.isEmpty() && timer.elapsed() < 30000 && m_process.state() == QProcess::Running) {
            m_process.waitForReadyRead(200);
            readLines();
        }
        if (m_url.isEmpty())
            *error = QStringLiteral("the stand-in did not start: ") +
                     QString::fromUtf8(m_process.readAllStandardError());
        return !m_url.isEmpty();
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }

    QString url() const { return m_url; }

    // The codes of the requests the program reported so far, in order.
    QList<int> requests()
    {
        readLines();
        return m_requests;
    }

private:
    void readLines()
    {
        while (m_process.canReadLine()) {
            const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
            static const QString serving = QStringLiteral("ks-standin: serving ");
            if (line.startsWith(serving))
                m_url = line.mid(serving.size()).section(QLatin1Char(' '), 0, 0);
            else if (line.startsWith(QLatin1String("request ")))
                m_requests << line.section(QLatin1Char(' '), 1, 1).toInt();
        }
    }

    QProcess m_process;
    QString m_url;
    QList<int> m_requests;
};

// The instances as scripts/run registers them, in the settings this process
// reads: demo-password at `passwordUrl`, demo-oidc at `oidcUrl`, the first
// offered first. False, with the program's message, when the registration failed.
inline bool registerDemoInstances(const QString& passwordUrl, const QString& oidcUrl, QString* error)
{
    QProcess registering;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                       QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    registering.setProcessEnvironment(environment);
    registering.start(standInProgram(),
                      {QStringLiteral("--register"), QStringLiteral("demo-password=") + passwordUrl,
                       QStringLiteral("--register"), QStringLiteral("demo-oidc=") + oidcUrl,
                       QStringLiteral("--prefer"), QStringLiteral("demo-password")});
    if (!registering.waitForFinished(20000) || registering.exitStatus() != QProcess::NormalExit ||
        registering.exitCode() != 0) {
        *error = QStringLiteral("the instances were not registered: ") +
                 QString::fromUtf8(registering.readAllStandardError());
        return false;
    }
    return true;
}

} // namespace KSTest
