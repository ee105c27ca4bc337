/*
 * Runs a QObject worker on a thread of its own through blocking queued calls, so the caller goes
 * on only after the slot has finished there.
 */
#include "worker_thread.h"

#include <QObject>
#include <QThread>

namespace KSTest {

bool startWorkerThread(QThread*& thread, QObject* worker, const QString& name, QString* error)
{
    thread = new QThread;
    thread->setObjectName(name);
    worker->moveToThread(thread);
    thread->start();
    bool ok = false;
    QString message;
    QMetaObject::invokeMethod(worker, "listen", Qt::BlockingQueuedConnection, Q_RETURN_ARG(bool, ok),
                              Q_ARG(QString*, &message));
    if (!ok) {
        if (error)
            *error = message;
        stopWorkerThread(thread, worker);
    }
    return ok;
}

void stopWorkerThread(QThread*& thread, QObject* worker)
{
    if (!thread)
        return;
    // Must come before quit: the call needs the worker's running event loop, and an object can be
    // moved only from the thread it lives in.
    QMetaObject::invokeMethod(worker, "release", Qt::BlockingQueuedConnection,
                              Q_ARG(QThread*, QThread::currentThread()));
    thread->quit();
    thread->wait(10000);
    delete worker;
    delete thread;
    thread = nullptr;
}

} // namespace KSTest
