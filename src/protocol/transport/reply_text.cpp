#include "protocol/transport/reply_text.h"

#include <QTextCodec>
#include <QTextDecoder>

#include <cstring>
#include <limits>
#include <utility>

namespace KS {

namespace {
// Decoded in slices, so that each decoded piece is a small block used over and over.
constexpr int kSliceBytes = 32 * 1024;
} // namespace

ReplyText::ReplyText() = default;

ReplyText::~ReplyText() = default;

void ReplyText::makeRoom(qint64 needed)
{
    const qint64 room = m_text.capacity();
    if (needed <= room)
        return;
    // Doubling keeps the copies few; the limit keeps an endless or lying reply
    // from making room it will never fill.
    qint64 target = qMax(needed, room * 2);
    if (m_limit >= 0)
        target = qMin(target, qMax(needed, m_limit));
    m_text.reserve(int(qMin<qint64>(target, std::numeric_limits<int>::max() / 2)));
}

void ReplyText::append(const char* data, qint64 size)
{
    if (m_ended || size <= 0)
        return;
    const char* nul = static_cast<const char*>(memchr(data, '\0', size_t(size)));
    if (nul) {
        m_ended = true;
        size = nul - data;
    }
    if (!m_decoder)
        m_decoder = std::make_unique<QTextDecoder>(QTextCodec::codecForMib(106)); // UTF-8
    for (qint64 at = 0; at < size; at += kSliceBytes) {
        const int slice = int(qMin<qint64>(kSliceBytes, size - at));
        const QString piece = m_decoder->toUnicode(data + at, slice);
        // UTF-8 never gives more UTF-16 units than bytes.
        makeRoom(qint64(m_text.size()) + piece.size());
        m_text += piece;
    }
}

QString ReplyText::take()
{
    QString text = std::exchange(m_text, QString());
    clear();
    // Doubling may have left up to half the room unused: the text is kept at its size.
    if (text.capacity() - text.size() > kSliceBytes)
        text.squeeze();
    return text;
}

void ReplyText::clear()
{
    m_text = QString();
    m_decoder.reset();
    m_ended = false;
}

} // namespace KS
