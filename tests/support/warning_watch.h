#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace KSTest {

// Records the warnings Qt writes while it lives ("Negative sizes", a layout's
// overflow), passing each on to the handler before it. One at a time.
class WarningWatch
{
public:
    WarningWatch()
    {
        QMutexLocker lock(&state().mutex);
        state().warnings.clear();
        state().previous = qInstallMessageHandler(record);
    }
    ~WarningWatch() { qInstallMessageHandler(state().previous); }

    // The warnings so far that hold `text`.
    QStringList containing(const QString& text) const
    {
        QMutexLocker lock(&state().mutex);
        return state().warnings.filter(text);
    }

private:
    struct State
    {
        QMutex mutex;
        QStringList warnings;
        QtMessageHandler previous = nullptr;
    };
    static State& state()
    {
        static State shared;
        return shared;
    }
    static void record(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (type == QtWarningMsg || type == QtCriticalMsg) {
            QMutexLocker lock(&state().mutex);
            state().warnings << text;
        }
        if (state().previous)
            state().previous(type, context, text);
    }
};

} // namespace KSTest
