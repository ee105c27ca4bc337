#pragma once

#include <QString>

class QObject;
class QThread;

namespace KSTest {

// The loopback test servers run their sockets on a thread of their own, so a
// test can block on the client side. A worker has two invokable slots:
// "listen" (bool listen(QString* error)) and "release" (void release(QThread*
// back), which hands the worker back to the thread that started it).

// Starts the thread, moves the worker onto it and has it listen. On failure
// the thread is stopped again and the reason given in *error.
bool startWorkerThread(QThread*& thread, QObject* worker, const QString& name, QString* error);

// Stops the thread and deletes the worker and the thread; nothing when no
// thread was started.
void stopWorkerThread(QThread*& thread, QObject* worker);

} // namespace KSTest
