#pragma once

#include <QString>
#include <QStringList>

namespace KSTest {

// One run of Debian's python3, the one with openpyxl and Pillow.
struct PythonRun
{
    bool finished = false; // started and ended within the time given
    int exitCode = -1;
    QString out;
    QString err;

    bool missingModule() const { return err.contains(QLatin1String("No module named")); }
};

PythonRun runPython(const QStringList& arguments, int timeoutMs = 600000);

} // namespace KSTest

// In a test function: fails unless the run ended well, skips when a Python
// module the peer needs is not installed.
#define KS_VERIFY_PYTHON(run)                                                                                \
    do {                                                                                                     \
        QVERIFY2((run).finished, "python3 did not run to its end");                                          \
        if ((run).missingModule())                                                                           \
            QSKIP("a Python module of the peer check is not installed");                                     \
        QVERIFY2((run).exitCode == 0, qPrintable((run).err));                                                \
    } while (false)
