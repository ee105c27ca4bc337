#pragma once

#include <QList>
#include <QSslCertificate>
#include <QSslError>
#include <QString>

class QNetworkAccessManager;

namespace KS {

// Certificates the user chose to accept despite their errors. An acceptance
// holds only for the host, the port and the certificate it was given for.
class SslExceptions
{
public:
    static bool isAccepted(const QString& host, quint16 port, const QSslCertificate& certificate);
    static void accept(const QString& host, quint16 port, const QSslCertificate& certificate);
    // Forgets every acceptance, and the connections and credentials the watched
    // network access objects keep, which would go on trusting what was accepted.
    static void clear();
    // A network access object that lives long enough to keep connections.
    static void watch(QNetworkAccessManager* manager);
};

// The certificate the errors are about (the first one that names one).
QSslCertificate certificateOf(const QList<QSslError>& errors);

} // namespace KS
