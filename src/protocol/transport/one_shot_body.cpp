/*
 * Serves a head, an optional device and a tail as one read-only stream whose length is fixed at
 * construction. m_read is the position in the whole body, and it alone decides which source the
 * next bytes come from. Once bytes have been taken, reset() goes back to the start only with a
 * permission given beforehand.
 */
#include "protocol/transport/one_shot_body.h"

#include <QNetworkRequest>

#include <cstring>

namespace KS {

OneShotBody::OneShotBody(const QByteArray& bytes, QObject* parent)
    : OneShotBody(bytes, nullptr, 0, QByteArray(), parent)
{
}

OneShotBody::OneShotBody(const QByteArray& head, QIODevice* middle, qint64 middleSize, const QByteArray& tail,
                         QObject* parent)
    : QIODevice(parent), m_head(head), m_middle(middle), m_middleSize(middle ? middleSize : 0), m_tail(tail)
{
    m_size = m_head.size() + m_middleSize + m_tail.size();
    open(QIODevice::ReadOnly);
}

qint64 OneShotBody::bytesAvailable() const
{
    // m_read counts what the base class has pulled, not what the reader has taken, so the base
    // class's buffer is added back. With 100 bytes in all, 60 pulled and 10 of those still
    // buffered, 50 remain.
    return m_size - m_read + QIODevice::bytesAvailable();
}

bool OneShotBody::atEnd() const
{
    return m_read >= m_size && QIODevice::bytesAvailable() == 0;
}

bool OneShotBody::reset()
{
    // Nothing read since the start or the last rewind: nothing to go twice.
    if (m_read == 0)
        return true;
    if (!m_rewindAllowed && !m_alwaysRewindable)
        return false;
    // The permission is spent before the seek, so a failed seek uses it up too.
    m_rewindAllowed = false;
    if (m_middle && !m_middle->seek(0))
        return false;
    m_read = 0;
    // Drops what the base class buffered too.
    close();
    open(QIODevice::ReadOnly);
    return true;
}

qint64 OneShotBody::readData(char* data, qint64 maxSize)
{
    qint64 done = 0;
    while (done < maxSize && m_read < m_size) {
        const qint64 headSize = m_head.size();
        if (m_read < headSize) {
            const qint64 n = qMin(maxSize - done, headSize - m_read);
            std::memcpy(data + done, m_head.constData() + m_read, size_t(n));
            done += n;
            m_read += n;
        } else if (m_read < headSize + m_middleSize) {
            const qint64 want = qMin(maxSize - done, headSize + m_middleSize - m_read);
            const qint64 n = m_middle ? m_middle->read(data + done, want) : -1;
            if (n <= 0) {
                // The file shrank under us: the declared length can no longer be met.
                setErrorString(m_middle ? m_middle->errorString() : QStringLiteral("The body went away."));
                // Bytes already copied are delivered first; m_read still points at the gap, so the
                // next call meets it again and returns -1.
                return done > 0 ? done : -1;
            }
            done += n;
            m_read += n;
        } else {
            // With a head of 10 and a middle of 5, position 17 is offset 2 in the tail.
            const qint64 offset = m_read - headSize - m_middleSize;
            const qint64 n = qMin(maxSize - done, qint64(m_tail.size()) - offset);
            std::memcpy(data + done, m_tail.constData() + offset, size_t(n));
            done += n;
            m_read += n;
        }
    }
    return done;
}

void prepareOneShotRequest(QNetworkRequest& request, const OneShotBody& body)
{
    request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
}

} // namespace KS
