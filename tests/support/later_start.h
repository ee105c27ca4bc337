#pragma once

// A later start's hand-over made from this test process: the running process
// must acknowledge it from its event loop, so the sender blocks on a thread of
// its own, as a second process would, while this thread's loop answers.
#include "app/single_application.h"

#include <QEventLoop>
#include <QThread>

#include <atomic>
#include <memory>

namespace KSTest {

inline bool forwardAsLaterStart(const QString& key, const QString& argument,
                                int timeoutMs = SingleApplication::kForwardTimeoutMs)
{
    // Atomic: the thread's end is told through Qt's own locks, which ThreadSanitizer does not see.
    std::atomic<bool> taken{false};
    std::unique_ptr<QThread> sender(
        QThread::create([&] { taken = SingleApplication::forward(key, argument, timeoutMs); }));
    QEventLoop loop;
    QObject::connect(sender.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    sender->start();
    // The sender ends by its own deadline, so this loop is bounded.
    loop.exec();
    sender->wait();
    return taken;
}

} // namespace KSTest
