#include "protocol/transport/reply_text.h"

#include <cstring>
#include <limits>
#include <new>

#ifdef Q_OS_UNIX
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace KS {

namespace {
// Blocks start small, for the many short replies, and grow to this size.
constexpr qint64 kFirstBlockBytes = 4 * 1024;
constexpr qint64 kLargestBlockBytes = 1024 * 1024;
// Decoded in slices, so that each decoded piece is a small block used over and
// over, and the slices decoded go back to the system as the text grows.
constexpr int kSliceBytes = 32 * 1024;

#ifdef Q_OS_UNIX
// Large blocks are mapped from the system: freeing them through the heap
// would write its bookkeeping back into pages already given back.
constexpr qint64 kMappedBlockBytes = 64 * 1024;
#endif

qint64 pageBytes()
{
#ifdef Q_OS_UNIX
    static const qint64 page = qMax<qint64>(4096, sysconf(_SC_PAGESIZE));
    return page;
#else
    return 4096;
#endif
}

char* allocateBlock(qint64 room)
{
#ifdef Q_OS_UNIX
    if (room >= kMappedBlockBytes) {
        void* block = mmap(nullptr, size_t(room), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block == MAP_FAILED)
            throw std::bad_alloc();
        return static_cast<char*>(block);
    }
#endif
    return static_cast<char*>(::operator new(size_t(room), std::align_val_t(size_t(pageBytes()))));
}

// Gives the whole pages of [from, to) of a block back to the system; the block
// stays allocated, and reads as zeros there.
void givePagesBack(char* block, qint64 from, qint64 to)
{
#ifdef Q_OS_UNIX
    const qint64 page = pageBytes();
    from = (from + page - 1) / page * page;
    to = to / page * page;
    if (to > from)
        madvise(block + from, size_t(to - from), MADV_DONTNEED);
#else
    Q_UNUSED(block);
    Q_UNUSED(from);
    Q_UNUSED(to);
#endif
}

void freeBlock(char* block, qint64 room)
{
#ifdef Q_OS_UNIX
    if (room >= kMappedBlockBytes) {
        munmap(block, size_t(room));
        return;
    }
#endif
    // A block freed amid the heap stays resident until the heap reuses it.
    givePagesBack(block, 0, room);
    ::operator delete(block, std::align_val_t(size_t(pageBytes())));
}

bool isContinuationByte(uchar byte)
{
    return (byte & 0xc0) == 0x80;
}

// Where bytes may be cut so that decoding each side gives what decoding them
// whole would: before the last lead byte of their last three, whose sequence
// (valid or not) may go on past them. A continuation byte with no lead close
// enough before it is an error of its own, like any byte that starts no sequence.
qint64 sequenceEnd(const char* data, qint64 size)
{
    for (qint64 back = 1; back <= 3 && back <= size; ++back) {
        const uchar byte = uchar(data[size - back]);
        if (!isContinuationByte(byte))
            return byte >= 0xc2 && byte <= 0xf4 ? size - back : size;
    }
    return size;
}

// Appends UTF-8 decoded as QString::fromUtf8 decodes it, which drops a byte
// order mark only at the start of the whole text.
void appendUtf8(QString& text, const char* data, qint64 size, bool atStart)
{
    while (!atStart && size >= 3 && memcmp(data, "\xef\xbb\xbf", 3) == 0) {
        text += QChar(0xfeff);
        data += 3;
        size -= 3;
    }
    text += QString::fromUtf8(data, int(size));
}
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
    const qint64 page = pageBytes();
    room = (room + page - 1) / page * page;
    m_blocks.emplace_back();
    Block& block = m_blocks.back();
    block.data = allocateBlock(room);
    block.room = room;
    m_reserved += room;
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
        memcpy(block.data + block.size, data, size_t(n));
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
    bool atStart = true;
    const auto decode = [&](const char* data, qint64 size) {
        if (size <= 0)
            return;
        appendUtf8(text, data, size, atStart);
        atStart = false;
    };
    // The bytes of a sequence cut between two blocks, joined with the next block's first slice.
    QByteArray joined;
    for (size_t i = 0; i < m_blocks.size(); ++i) {
        Block& block = m_blocks[i];
        const bool lastBlock = i + 1 == m_blocks.size();
        qint64 at = 0;
        qint64 givenBack = 0;
        if (!joined.isEmpty()) {
            const qint64 slice = qMin<qint64>(kSliceBytes, block.size);
            joined.append(block.data, int(slice));
            const bool whole = lastBlock && slice == block.size;
            const qint64 cut = whole ? joined.size() : sequenceEnd(joined.constData(), joined.size());
            decode(joined.constData(), cut);
            // What was not decoded lies in this block: the carried bytes were at most three.
            at = slice - (joined.size() - cut);
            joined.clear();
        }
        while (at < block.size) {
            const qint64 end = qMin<qint64>(at + kSliceBytes, block.size);
            const bool lastBytes = lastBlock && end == block.size;
            const qint64 cut = lastBytes ? end : at + sequenceEnd(block.data + at, end - at);
            decode(block.data + at, cut - at);
            if (end == block.size && cut < end) {
                joined = QByteArray(block.data + cut, int(end - cut));
                joined.reserve(kSliceBytes + 4);
            }
            // The text decoded takes the place of its bytes instead of adding to them.
            givePagesBack(block.data, givenBack, cut);
            givenBack = cut / pageBytes() * pageBytes();
            at = end == block.size ? end : cut;
        }
        freeBlock(block.data, block.room);
        block.data = nullptr;
    }
    decode(joined.constData(), joined.size());
    clear();
    // Text that is not plain ASCII needs less room than its bytes.
    if (text.capacity() - text.size() > kSliceBytes)
        text.squeeze();
    return text;
}

void ReplyText::clear()
{
    for (const Block& block : m_blocks) {
        if (block.data)
            freeBlock(block.data, block.room);
    }
    m_blocks.clear();
    m_held = 0;
    m_reserved = 0;
    m_ended = false;
}

} // namespace KS
