/*
 * Speaks just enough HTTP/1.1 over plain sockets to play the two endpoints of an identity
 * provider. A connection's bytes gather in m_buffers until headers and body are complete; handle()
 * then routes by path, to a redirect built from the query or to answerToken(), which picks the
 * reply by tokenError and tokenReply. The public fields are read as a request is answered, so a
 * test sets them beforehand and checks the recorded query, form and counters afterwards.
 * Everything runs from socket and timer signals, so the owning thread needs a running event loop.
 */
#include "oidc_provider.h"

#include "hostile_replies.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace KSTest {

namespace {
// Bounds the buffered request, headers included, and also the Content-Length a client may claim.
constexpr int kMaxRequestBytes = 64 * 1024;

void respond(QTcpSocket* socket, const QByteArray& status, const QByteArray& headers, const QByteArray& body)
{
    // `headers` is pasted in as it is, so each header in it must bring its own line end.
    socket->write("HTTP/1.1 " + status + "\r\n" + headers + "Content-Length: " +
                  QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    // Closes only once the queued bytes are written, so the reply is not cut short.
    socket->disconnectFromHost();
}
} // namespace

OidcProvider::OidcProvider(QObject* parent) : QObject(parent), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &OidcProvider::onConnection);
}

OidcProvider::~OidcProvider() = default;

bool OidcProvider::start(quint16 port)
{
    // Port 0 lets the system pick a free port; port() and the two URLs give it from then on.
    return m_server->listen(QHostAddress::LocalHost, port);
}

quint16 OidcProvider::port() const
{
    return m_server->serverPort();
}

QString OidcProvider::authorizeUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/authorize").arg(port());
}

QString OidcProvider::tokenUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/token").arg(port());
}

void OidcProvider::onConnection()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // The pointer serves only as a key here. Without this, a later socket at the same address
        // would inherit the old bytes.
        connect(socket, &QObject::destroyed, this, [this, socket] { m_buffers.remove(socket); });
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { handle(socket); });
    }
}

void OidcProvider::handle(QTcpSocket* socket)
{
    // A request may come in several pieces, so this refers to the stored buffer and each call adds
    // to it.
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    if (buffer.size() > kMaxRequestBytes) {
        respond(socket, "413 Payload Too Large", QByteArray(), QByteArray());
        return;
    }
    const int headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    int length = 0;
    for (const QByteArray& line : lines) {
        // 15 is the length of "content-length:". A missing or unreadable length counts as 0, a
        // request without a body.
        if (line.toLower().startsWith("content-length:"))
            length = line.mid(15).trimmed().toInt();
    }
    // The 4 is the blank line after the headers: with headerEnd at 100 and a length of 20, the
    // request is complete at 124 bytes.
    if (length < 0 || length > kMaxRequestBytes || buffer.size() < headerEnd + 4 + length)
        return;
    const QByteArray body = buffer.mid(headerEnd + 4, length);
    const QUrl target(QString::fromLatin1(requestLine.value(1)));

    if (target.path() == QLatin1String("/authorize")) {
        authorizeQuery = QUrlQuery(target);
        QUrl redirect(authorizeQuery.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
        // Decoded and encoded again, so that an "&" or "+" in the state cannot split or change the
        // new query.
        const QByteArray state = QUrl::toPercentEncoding(
            authorizeQuery.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded));
        // The code goes in without further encoding: "abc%2Bdef" reaches the client as abc+def.
        QByteArray query = authorizeError.isEmpty() ? "code=" + encodedCode
                                                    : "error=" + QUrl::toPercentEncoding(authorizeError) +
                                                          "&error_description=denied";
        query += "&state=" + state;
        redirect.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
        respond(socket, "302 Found", "Location: " + redirect.toEncoded() + "\r\n", QByteArray());
        return;
    }
    if (target.path() == QLatin1String("/token")) {
        ++tokenRequests;
        // A form writes a space as "+", which QUrlQuery leaves alone. A real plus arrives as %2B
        // and is not touched by the replacement.
        tokenForm = QUrlQuery(QString::fromUtf8(body).replace(QLatin1Char('+'), QLatin1Char(' ')));
        answerToken(socket);
        // Comes when answerToken() returns, which for the stalled, dripped and endless replies is
        // before the reply has ended.
        emit tokenServed();
        return;
    }
    respond(socket, "404 Not Found", QByteArray(), QByteArray());
}

void OidcProvider::answerToken(QTcpSocket* socket)
{
    // The token is not escaped, so it must hold no quote or backslash if the JSON is to stay
    // valid.
    const QByteArray json =
        "{\"access_token\":\"" + accessToken.toUtf8() + "\",\"token_type\":\"bearer\",\"expires_in\":3600}";
    // An error takes precedence over whatever tokenReply says.
    if (!tokenError.isEmpty()) {
        respond(socket, "400 Bad Request", "Content-Type: application/json\r\n",
                "{\"error\":\"" + tokenError.toUtf8() + "\"}");
        return;
    }
    switch (tokenReply) {
    case TokenReply::Json:
        respond(socket, "200 OK", "Content-Type: application/json\r\n", json);
        return;
    case TokenReply::Gzip:
        respond(socket, "200 OK", "Content-Type: application/json\r\nContent-Encoding: gzip\r\n",
                gzipBomb(json, 0));
        return;
    case TokenReply::Oversized:
        // Twenty bytes of the promised 1 GiB, and the socket stays open: the client has to give up
        // by itself.
        socket->write(
            "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 1073741824\r\n\r\n" +
            json.left(20));
        return;
    case TokenReply::Stalled:
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100\r\n\r\n");
        return;
    case TokenReply::Given:
        respond(socket, "200 OK",
                tokenContentType.isEmpty() ? QByteArray() : "Content-Type: " + tokenContentType + "\r\n",
                tokenBody);
        return;
    case TokenReply::Dripped:
    case TokenReply::DripForEver:
        drip(socket, json);
        return;
    case TokenReply::Endless:
    case TokenReply::Chunked:
        break;
    }
    // Ended by the close; refilled as the client drains it, so the provider holds little.
    const bool chunked = tokenReply == TokenReply::Chunked;
    socket->write(QByteArray("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n") +
                  (chunked ? "Transfer-Encoding: chunked\r\n" : "Connection: close\r\n") + "\r\n");
    const QByteArray head = "{\"access_token\":\"";
    // A chunk is its size in hexadecimal, a line end, the data and a line end; the 17 bytes of
    // this head go out under "11".
    socket->write(chunked ? QByteArray::number(head.size(), 16) + "\r\n" + head + "\r\n" : head);
    const auto pump = [this, socket, chunked] {
        static const QByteArray piece(64 * 1024, 'x');
        static const QByteArray chunk = QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
        const QByteArray& next = chunked ? chunk : piece;
        // Tops the queue up to about four pieces, 256 KiB. Only the filler counts towards
        // endlessBytes, not the head or the chunk framing.
        while (socket->bytesToWrite() < 4 * next.size() && tokenBytesSent < endlessBytes) {
            socket->write(next);
            tokenBytesSent += piece.size();
        }
        // Waits for the queue to empty; the last bytesWritten signal brings the call that closes.
        if (tokenBytesSent >= endlessBytes && socket->bytesToWrite() == 0)
            socket->disconnectFromHost();
    };
    connect(socket, &QTcpSocket::bytesWritten, socket, pump);
    pump();
}

void OidcProvider::drip(QTcpSocket* socket, const QByteArray& json)
{
    // Each byte comes well within any idle time-out: only a limit on the whole
    // reply ends it early.
    const bool forEver = tokenReply == TokenReply::DripForEver;
    const QByteArray body = forEver ? QByteArray("{\"access_token\":\"") : json;
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n" +
                  (forEver ? QByteArray("Connection: close\r\n")
                           : "Content-Length: " + QByteArray::number(body.size()) + "\r\n") +
                  "\r\n");
    // Owned by the socket, so the ticks stop when a client that hung up has its socket deleted.
    auto* timer = new QTimer(socket);
    timer->setInterval(dripIntervalMs);
    connect(timer, &QTimer::timeout, socket, [this, socket, timer, body, forEver] {
        // The count of bytes sent doubles as the index of the next one. Counted from 0 with the
        // default settings, the 67 bytes of token JSON take about 3.4 seconds.
        const qint64 at = tokenBytesSent;
        if ((!forEver && at >= body.size()) || at >= endlessBytes) {
            timer->stop();
            socket->disconnectFromHost();
            return;
        }
        // Past the opening of the JSON come only x's, so the token's string is never closed.
        socket->write(at < body.size() ? body.mid(int(at), 1) : QByteArray("x"));
        ++tokenBytesSent;
    });
    timer->start();
}

} // namespace KSTest
