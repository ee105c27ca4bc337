#pragma once

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUrlQuery>

class QTcpServer;
class QTcpSocket;

namespace KSTest {

// A stand-in of an identity provider on 127.0.0.1: "/authorize" redirects at once
// to the client's redirect address with a code (or an error) and the state it got;
// "/token" answers JSON. Runs on the thread that owns it.
class OidcProvider : public QObject
{
    Q_OBJECT
public:
    explicit OidcProvider(QObject* parent = nullptr);
    ~OidcProvider() override;

    bool start(quint16 port = 0);
    quint16 port() const;
    QString authorizeUrl() const;
    QString tokenUrl() const;

    // The code handed out, as it is put into the redirect (already percent-encoded).
    QByteArray encodedCode = "abc%2Bdef";
    QString accessToken = QStringLiteral("token-42");
    // When set, the redirect carries this error instead of a code.
    QString authorizeError;
    // When set, the token endpoint answers 400 with this OAuth error.
    QString tokenError;
    // How the token endpoint answers otherwise: the token as JSON, or a reply
    // built to hurt the client.
    enum class TokenReply
    {
        Json,
        Endless,    // JSON that never ends, as fast as the client reads (endlessBytes at most)
        Chunked,    // the same in chunks of 64 KiB, with no length said
        Oversized,  // a Content-Length of 1 GiB, a little of it, then silence
        Gzip,       // the token JSON gzipped, under "Content-Encoding: gzip"
        Stalled,    // the headers, then silence
        Given,      // 200 with tokenContentType (no header when empty) and tokenBody
        Dripped,    // the token JSON under its length, one byte every dripIntervalMs
        DripForEver // JSON that never ends, one byte every dripIntervalMs (endlessBytes at most)
    };
    TokenReply tokenReply = TokenReply::Json;
    qint64 endlessBytes = 64LL * 1024 * 1024;
    qint64 tokenBytesSent = 0; // body bytes of an endless or dripped reply written so far
    int dripIntervalMs = 50;
    QByteArray tokenContentType;
    QByteArray tokenBody;

    // The last requests, for the test's checks.
    QUrlQuery authorizeQuery;
    QUrlQuery tokenForm;
    int tokenRequests = 0;

signals:
    void tokenServed();

private:
    void onConnection();
    void handle(QTcpSocket* socket);
    void answerToken(QTcpSocket* socket);
    void drip(QTcpSocket* socket, const QByteArray& json);

    QTcpServer* m_server = nullptr;
    QMap<QTcpSocket*, QByteArray> m_buffers;
};

} // namespace KSTest
