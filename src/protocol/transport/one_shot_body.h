#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QPointer>

class QNetworkRequest;

namespace KS {

// The body of a POST that must reach the server at most once. The network
// stack sends a request again when its connection closes before the reply, but
// only when it can rewind the body: this one rewinds only when allowed for one
// turn (a credentials challenge, which proves the server refused the first
// attempt). Bytes come from a head, an optional device streamed after it, and a
// tail; the caller sets the Content-Length to size() and turns the stack's own
// buffering off (prepareOneShotRequest).
class OneShotBody : public QIODevice
{
    Q_OBJECT
public:
    explicit OneShotBody(const QByteArray& bytes, QObject* parent = nullptr);
    OneShotBody(const QByteArray& head, QIODevice* middle, qint64 middleSize, const QByteArray& tail,
                QObject* parent = nullptr);

    bool isSequential() const override { return true; }
    qint64 size() const override { return m_size; }
    qint64 bytesAvailable() const override;
    bool atEnd() const override;
    bool reset() override;

    // The next rewind is allowed (the server answered with a challenge).
    void allowOneRewind() { m_rewindAllowed = true; }
    // A plain HTTP proxy answers 407 to the body itself, and the stack sends it
    // again with credentials without asking first: such a body must rewind.
    void setAlwaysRewindable(bool rewindable) { m_alwaysRewindable = rewindable; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_head;
    QPointer<QIODevice> m_middle;
    qint64 m_middleSize = 0;
    QByteArray m_tail;
    qint64 m_size = 0;
    qint64 m_read = 0;
    bool m_rewindAllowed = false;
    bool m_alwaysRewindable = false;
};

// Sets what a request needs to stream a OneShotBody: its length and no buffering.
void prepareOneShotRequest(QNetworkRequest& request, const OneShotBody& body);
} // namespace KS
