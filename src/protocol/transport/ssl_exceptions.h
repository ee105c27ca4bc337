#pragma once

#include <QList>
#include <QSslCertificate>
#include <QSslError>
#include <QString>

namespace KS {

// Certificates the user chose to accept despite their errors. An acceptance
// holds only for the host, the port and the certificate it was given for.
class SslExceptions
{
public:
    static bool isAccepted(const QString& host, quint16 port, const QSslCertificate& certificate);
    static void accept(const QString& host, quint16 port, const QSslCertificate& certificate);
    static void clear();
};

// The certificate the errors are about (the first one that names one).
QSslCertificate certificateOf(const QList<QSslError>& errors);

} // namespace KS
