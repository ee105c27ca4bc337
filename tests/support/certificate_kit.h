#pragma once

#include <QString>

namespace KSTest {

// Throwaway certificates made by the openssl command in a folder the caller owns:
// a test CA, server certificates for 127.0.0.1/localhost (right name), for another
// name, self-signed and expired, and a client certificate as a PKCS#12 file.
class CertificateKit
{
public:
    struct Pair
    {
        QString cert;
        QString key;
    };

    // Builds everything in dir; false with the failing step in error.
    bool generate(const QString& dir, QString* error = nullptr);
    // Trusts the CA in the process's default TLS configuration from now on.
    void trustCaByDefault() const;

    QString caCert;
    Pair server;       // CN localhost, SAN localhost and 127.0.0.1, signed by the CA
    Pair wrongName;    // CN wrong.example, SAN wrong.example, signed by the CA
    Pair selfSigned;   // CN localhost, SAN localhost and 127.0.0.1, self-signed
    Pair expired;      // right name, signed by the CA, valid only in 2020
    Pair client;       // CN ks-client, signed by the CA
    QString clientP12; // client certificate, key and the CA, signed by the CA
    QString clientP12Password = QStringLiteral("client-secret");

private:
    bool run(const QStringList& args, QString* error);
    bool signedPair(const QString& name, const QString& cn, const QString& san, const QString& startDate,
                    const QString& endDate, Pair* out, QString* error);

    QString m_dir;
};

} // namespace KSTest
