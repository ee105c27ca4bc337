/*
 * Keeps the accepted certificates in a process-wide set, in memory only, beside a list of network
 * managers to be flushed. One mutex guards both, as callers may be on different threads. Accepting
 * and looking up build the same key, and clearing empties the set before the managers drop their
 * caches.
 */
#include "protocol/transport/ssl_exceptions.h"

#include <QList>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QSet>
#include <QThread>

namespace KS {

namespace {
QMutex& exceptionsMutex()
{
    static QMutex m;
    return m;
}

QSet<QString>& exceptions()
{
    static QSet<QString> s;
    return s;
}

QList<QPointer<QNetworkAccessManager>>& watched()
{
    static QList<QPointer<QNetworkAccessManager>> list;
    return list;
}

QString keyOf(const QString& host, quint16 port, const QSslCertificate& certificate)
{
    // Host "Example.org" on port 443 gives "example.org:443:" and the digest in hex. The digest
    // covers the whole certificate, so a renewed one needs a new acceptance.
    return host.toLower() + QLatin1Char(':') + QString::number(port) + QLatin1Char(':') +
           QString::fromLatin1(certificate.digest(QCryptographicHash::Sha256).toHex());
}
} // namespace

bool SslExceptions::isAccepted(const QString& host, quint16 port, const QSslCertificate& certificate)
{
    if (certificate.isNull())
        return false;
    QMutexLocker lock(&exceptionsMutex());
    return exceptions().contains(keyOf(host, port, certificate));
}

void SslExceptions::accept(const QString& host, quint16 port, const QSslCertificate& certificate)
{
    // Null certificates would all share one key per host and port, so none is ever stored.
    if (certificate.isNull())
        return;
    QMutexLocker lock(&exceptionsMutex());
    exceptions().insert(keyOf(host, port, certificate));
}

void SslExceptions::clear()
{
    QList<QPointer<QNetworkAccessManager>> managers;
    {
        QMutexLocker lock(&exceptionsMutex());
        exceptions().clear();
        watched().removeAll(nullptr);
        // Copied so that the managers are called with the mutex released.
        managers = watched();
    }
    for (const QPointer<QNetworkAccessManager>& manager : managers) {
        // The guarded pointer is tested again when this runs, since a queued call may come after
        // the manager is gone.
        auto drop = [manager] {
            if (!manager)
                return;
            manager->clearConnectionCache();
            manager->clearAccessCache();
        };
        // A manager may only be used from its own thread; for another thread the flush is queued,
        // and clear() can return before it has happened.
        if (manager && manager->thread() == QThread::currentThread())
            drop();
        else if (manager)
            QMetaObject::invokeMethod(manager.data(), drop, Qt::QueuedConnection);
    }
}

void SslExceptions::watch(QNetworkAccessManager* manager)
{
    QMutexLocker lock(&exceptionsMutex());
    watched().removeAll(nullptr);
    if (manager && !watched().contains(manager))
        watched().append(manager);
}

QSslCertificate certificateOf(const QList<QSslError>& errors)
{
    for (const QSslError& e : errors) {
        if (!e.certificate().isNull())
            return e.certificate();
    }
    return QSslCertificate();
}

} // namespace KS
