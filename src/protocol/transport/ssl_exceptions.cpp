#include "protocol/transport/ssl_exceptions.h"

#include <QMutex>
#include <QSet>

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

QString keyOf(const QString& host, quint16 port, const QSslCertificate& certificate)
{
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
    if (certificate.isNull())
        return;
    QMutexLocker lock(&exceptionsMutex());
    exceptions().insert(keyOf(host, port, certificate));
}

void SslExceptions::clear()
{
    QMutexLocker lock(&exceptionsMutex());
    exceptions().clear();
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
