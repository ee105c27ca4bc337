#include "protocol/transport/reply_text.h"

#include <QTextCodec>
#include <QTextDecoder>

#include <cstring>
#include <limits>

#ifdef Q_OS_UNIX
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace KS {

namespace {
// Blocks start small, for the many short replies, and grow to this size.
constexpr qint64 kFirstBlockBytes = 4 * 1024;
constexpr qint64 kLargestBlockBytes = 1024 * 1024;
// Decoded in slices, so that each decoded piece is a small block used over and over.
constexpr int kSliceBytes = 32 * 1024;
} // namespace

ReplyText::ReplyText() = default;

ReplyText::~ReplyText()
{
    clear();
}

void ReplyText::addBlock(qint64 needed)
{
    qint64 room = m_blocks.empty() ? kFirstBlockBytes : qMin(m_blocks.back().room * 2, kLargestBlockBytes);
    // A declared length or the cap keeps an endless or lying reply from making
    // room it will never fill.
    if (m_limit > m_held)
        room = qMin(room, m_limit - m_held);
    room = qMax(room, qMin(needed, kLargestBlockBytes));
    Block block;
    block.data.reset(new char[size_t(room)]);
    block.room = room;
    m_reserved += room;
    m_blocks.push_back(std::move(block));
}

void ReplyText::giveBack(Block& block)
{
#ifdef Q_OS_UNIX
    // A block freed amid the heap stays resident until the heap reuses it; its
    // whole pages go back to the system now, so that the text decoded from it
    // takes their place instead of adding to them.
    static const qint64 page = qMax<qint64>(4096, sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<quintptr>(block.data.get());
    const quintptr first = (start + quintptr(page) - 1) & ~quintptr(page - 1);
    const quintptr end = (start + quintptr(block.room)) & ~quintptr(page - 1);
    if (end > first)
        madvise(reinterpret_cast<void*>(first), size_t(end - first), MADV_DONTNEED);
#endif
    block.data.reset();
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
    while (size > 0) {
        if (m_blocks.empty() || m_blocks.back().size == m_blocks.back().room)
            addBlock(size);
        Block& block = m_blocks.back();
        const qint64 n = qMin(size, block.room - block.size);
        memcpy(block.data.get() + block.size, data, size_t(n));
        block.size += n;
        m_held += n;
        data += n;
        size -= n;
    }
}

QString ReplyText::take()
{
    QString text;
    // UTF-8 never gives more UTF-16 units than bytes.
    if (m_held > 0)
        text.reserve(int(qMin<qint64>(m_held, std::numeric_limits<int>::max() / 2)));
    QTextDecoder decoder(QTextCodec::codecForMib(106)); // UTF-8
    for (Block& block : m_blocks) {
        for (qint64 at = 0; at < block.size; at += kSliceBytes) {
            const int slice = int(qMin<qint64>(kSliceBytes, block.size - at));
            text += decoder.toUnicode(block.data.get() + at, slice);
        }
        giveBack(block);
    }
    clear();
    // Text that is not plain ASCII needs less room than its bytes.
    if (text.capacity() - text.size() > kSliceBytes)
        text.squeeze();
    return text;
}

void ReplyText::clear()
{
    for (Block& block : m_blocks) {
        if (block.data)
            giveBack(block);
    }
    m_blocks.clear();
    m_held = 0;
    m_reserved = 0;
    m_ended = false;
}

} // namespace KS
