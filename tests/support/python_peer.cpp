/*
 * Runs the system's python3 with the given arguments, blocking up to a minute for its start and
 * timeoutMs for its end; otherwise the exit code is -1.
 */
#include "support/python_peer.h"

#include <QProcess>

namespace KSTest {

PythonRun runPython(const QStringList& arguments, int timeoutMs)
{
    PythonRun run;
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), arguments);
    run.finished = python.waitForStarted(60000) && python.waitForFinished(timeoutMs);
    run.exitCode = run.finished ? python.exitCode() : -1;
    run.out = QString::fromUtf8(python.readAllStandardOutput());
    run.err = QString::fromUtf8(python.readAllStandardError());
    return run;
}

} // namespace KSTest
