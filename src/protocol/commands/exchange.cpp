/*
 * Runs an export or import command on a pool thread while the calling thread waits in a local
 * event loop. The command is created, executed and read inside the work function, and only the
 * finished ExchangeResult comes back. Since events are still served during the wait, the caller
 * can be entered again before its call returns.
 */
#include "protocol/commands/exchange.h"

#include "protocol/commands/file_commands.h"
#include "protocol/session/session_manager.h"

#include <QEventLoop>
#include <QFutureWatcher>
#include <QtConcurrent>

namespace KS {

namespace {
template <typename F> ExchangeResult runOnPool(F work)
{
    // The arguments live on this thread's stack until the future has finished.
    QFutureWatcher<ExchangeResult> watcher;
    QEventLoop loop;
    // Connected before setFuture(), so that the signal of work that ends at once is not missed.
    QObject::connect(&watcher, &QFutureWatcher<ExchangeResult>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(QtConcurrent::run(work));
    // A quit() that comes before exec() has no effect, so entering the loop after the end would
    // wait for ever.
    if (!watcher.isFinished())
        loop.exec();
    return watcher.result();
}
} // namespace

ExchangeResult runExport(const CKsSession& session, bool defaultMessages, bool models, bool modelActions,
                         bool modelMessages, bool modelTriggers, const std::vector<qint64>& modelIds)
{
    return runOnPool([&]() {
        ExchangeResult result;
        ExportCommand command(defaultMessages, models, modelActions, modelMessages, modelTriggers, &modelIds);
        result.ok = command.exec(session, true, -1) && command.isOk();
        // Replaces the null file by the reply's content and fills in the file name.
        if (result.ok)
            result.file = command.fileFromResponse(result.fileName);
        return result;
    });
}

ExchangeResult runImport(const CKsSession& session, const QByteArray& fileContent,
                         const std::vector<qint64>& modelIdsToUpdate)
{
    return runOnPool([&]() {
        ExchangeResult result;
        ImportCommand command(&fileContent, &modelIdsToUpdate);
        // Not notified: the caller shows the failure once, under its own title.
        result.ok = command.exec(session, false, -1) && command.isOk();
        return result;
    });
}

} // namespace KS
