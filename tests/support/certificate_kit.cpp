/*
 * Builds a small certificate authority and the certificates for TLS tests by running the openssl
 * command-line tool. generate() writes the authority's files, creates its certificate and then has
 * signedPair() issue each pair, in that order because signing reads all of them. Every command
 * goes through run() in the directory kept in m_dir, so plain file names are enough. The first
 * failure ends the work and leaves its reason in the error string, if one was given.
 * trustCaByDefault() reads caCert and therefore belongs after a successful generate().
 */
#include "certificate_kit.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>

namespace KSTest {

namespace {
bool writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A short write counts as a failure too.
    return f.write(data) == data.size();
}
} // namespace

bool CertificateKit::run(const QStringList& args, QString* error)
{
    QProcess p;
    p.setWorkingDirectory(m_dir);
    // openssl reports its errors on stderr; merging the channels puts them into the text read on
    // failure.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("openssl"), args);
    if (!p.waitForStarted(10000)) {
        if (error)
            *error = QStringLiteral("openssl did not start");
        return false;
    }
    if (!p.waitForFinished(600000)) {
        // kill() does not wait, so the process is given five seconds to end before QProcess is
        // destroyed.
        p.kill();
        p.waitForFinished(5000);
        if (error)
            *error = QStringLiteral("openssl timed out: ") + args.join(' ');
        return false;
    }
    // The exit code means nothing after a crash, so the exit status is tested first.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (error)
            *error = QStringLiteral("openssl %1 failed: %2")
                         .arg(args.join(' '), QString::fromLocal8Bit(p.readAll()));
        return false;
    }
    return true;
}

bool CertificateKit::signedPair(const QString& name, const QString& cn, const QString& san,
                                const QString& startDate, const QString& endDate, Pair* out, QString* error)
{
    const QString key = name + QStringLiteral(".key");
    const QString csr = name + QStringLiteral(".csr");
    const QString cert = name + QStringLiteral(".pem");
    // -nodes leaves the key unencrypted, so openssl asks for no passphrase. The alternative names
    // travel in the request.
    if (!run({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", csr, "-subj", "/CN=" + cn,
              "-addext", "subjectAltName=" + san},
             error))
        return false;
    // -batch answers the signing questions, which nobody could answer here, and the two dates
    // allow a period that is already over.
    if (!run({"ca", "-batch", "-config", "ca.cnf", "-cert", "ca.pem", "-keyfile", "ca.key", "-in", csr,
              "-out", cert, "-notext", "-startdate", startDate, "-enddate", endDate},
             error))
        return false;
    // Set only once both commands have succeeded, and as full paths, since the caller does not
    // work in m_dir.
    out->cert = QDir(m_dir).filePath(cert);
    out->key = QDir(m_dir).filePath(key);
    return true;
}

bool CertificateKit::generate(const QString& dir, QString* error)
{
    m_dir = dir;
    // copy_extensions carries the alternative names from the request into the certificate.
    // unique_subject = no is needed because the good and the expired server share the subject
    // localhost, and the second would otherwise be refused.
    const QByteArray config = "[ ca ]\ndefault_ca = ks\n"
                              "[ ks ]\ndatabase = index.txt\nnew_certs_dir = .\nserial = serial\n"
                              "default_md = sha256\npolicy = pol\ncopy_extensions = copy\n"
                              "unique_subject = no\n"
                              "[ pol ]\ncommonName = supplied\n";
    // "openssl ca" wants its database and serial file to exist already: an empty index and a first
    // number.
    if (!writeFile(QDir(dir).filePath("ca.cnf"), config) || !writeFile(QDir(dir).filePath("index.txt"), "") ||
        !writeFile(QDir(dir).filePath("serial"), "01\n")) {
        if (error)
            *error = QStringLiteral("cannot write the CA files in ") + dir;
        return false;
    }
    if (!run({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.pem", "-days",
              "2", "-subj", "/CN=KS Test CA"},
             error))
        return false;
    caCert = QDir(dir).filePath("ca.pem");

    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Starting a day back keeps small clock differences from making the certificates not yet
    // valid.
    const QString from = now.addDays(-1).toString("yyyyMMddHHmmss") + 'Z';
    const QString to = now.addDays(2).toString("yyyyMMddHHmmss") + 'Z';
    const QString rightSan = QStringLiteral("DNS:localhost,IP:127.0.0.1");
    // Each bad pair is wrong in one respect only: "wrongname" has good dates and "expired" has the
    // right names, so a refused connection points to a single cause.
    if (!signedPair("server", "localhost", rightSan, from, to, &server, error) ||
        !signedPair("wrongname", "wrong.example", "DNS:wrong.example", from, to, &wrongName, error) ||
        !signedPair("expired", "localhost", rightSan, "20200101000000Z", "20200102000000Z", &expired,
                    error) ||
        !signedPair("client", "ks-client", "DNS:ks-client", from, to, &client, error))
        return false;

    // Right names and dates again, but signed with its own key, so trusting the test authority
    // does not cover it.
    if (!run({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "self.key", "-out", "self.pem",
              "-days", "2", "-subj", "/CN=localhost", "-addext", "subjectAltName=" + rightSan},
             error))
        return false;
    selfSigned = {QDir(dir).filePath("self.pem"), QDir(dir).filePath("self.key")};

    clientP12 = QDir(dir).filePath("client.p12");
    // Bundles certificate, key and the authority's certificate under the password in
    // clientP12Password.
    return run({"pkcs12", "-export", "-in", client.cert, "-inkey", client.key, "-certfile", "ca.pem", "-out",
                clientP12, "-passout", "pass:" + clientP12Password},
               error);
}

void CertificateKit::trustCaByDefault() const
{
    // Starts from the present defaults, so the authorities already trusted remain. The change
    // holds for the whole process, but not for sockets that already exist.
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    conf.addCaCertificates(QSslCertificate::fromPath(caCert));
    QSslConfiguration::setDefaultConfiguration(conf);
}

} // namespace KSTest
