#include "merge/csv/csv_values.h"

#include <algorithm>
#include <cstring>

namespace KS {

namespace {
// Short values are the rule: copied without a call.
inline void copyCsvBytes(char* out, const char* in, int n)
{
    if (n >= 8 && n <= 16) {
        quint64 head;
        quint64 tail;
        memcpy(&head, in, 8);
        memcpy(&tail, in + n - 8, 8);
        memcpy(out, &head, 8);
        memcpy(out + n - 8, &tail, 8);
    } else if (n >= 4 && n < 8) {
        quint32 head;
        quint32 tail;
        memcpy(&head, in, 4);
        memcpy(&tail, in + n - 4, 4);
        memcpy(out, &head, 4);
        memcpy(out + n - 4, &tail, 4);
    } else if (n < 4) {
        for (int i = 0; i < n; ++i)
            out[i] = in[i];
    } else {
        memcpy(out, in, size_t(n));
    }
}
} // namespace

CsvValues::CsvValues(const QStringList& values)
{
    for (const QString& value : values)
        append(value);
}

CsvValues::CsvValues(const CsvValues& other)
    : m_table(other.m_table), m_column(other.m_column), m_size(other.m_size), m_chars(other.m_chars)
{
    // A copy has memory of its own, so either can grow.
    if (other.m_blocks.empty())
        return;
    m_arena = std::make_shared<CsvArena>();
    m_blocks.reserve(other.m_blocks.size());
    for (const Block& from : other.m_blocks) {
        Block block = from;
        block.bytes = m_arena->allocate(size_t(block.capacity));
        memcpy(block.bytes, from.bytes, size_t(from.size));
        memcpy(block.ends() - block.count, from.ends() - from.count, 2 * size_t(from.count));
        m_blocks.push_back(block);
    }
}

CsvValues& CsvValues::operator=(const CsvValues& other)
{
    if (this != &other)
        *this = CsvValues(other);
    return *this;
}

CsvValues::Block& CsvValues::addBlock(int bytes, bool wide)
{
    // Small columns stay small; long ones grow by blocks of a bounded size.
    constexpr int kFirstBlock = 1024;
    constexpr int kLastBlock = kMaxBlockBytes + 1;
    const int previous = m_blocks.empty() ? 0 : m_blocks.back().capacity;
    int capacity = std::max(std::min(std::max(previous * 2, kFirstBlock), kLastBlock), bytes + 2);
    capacity += capacity % 2;
    if (!m_arena)
        m_arena = std::make_shared<CsvArena>();
    Block block;
    block.bytes = m_arena->allocate(size_t(capacity));
    block.capacity = capacity;
    block.first = m_size;
    block.wide = wide;
    m_blocks.push_back(block);
    return m_blocks.back();
}

CsvValues::Block& CsvValues::blockFor(int chars, bool wide)
{
    const int bytes = (wide ? 2 : 1) * chars;
    if (m_blocks.empty())
        return addBlock(bytes, wide);
    Block& block = m_blocks.back();
    // A block past the 16-bit bound holds a single value.
    if ((wide && !block.wide) || block.size > kMaxBlockBytes ||
        (block.wide ? 2 : 1) * qint64(chars) + 2 * (block.count + 1) > block.capacity - block.size)
        return addBlock(bytes, wide);
    return block;
}

void CsvValues::detach()
{
    const std::shared_ptr<const CsvRows> table = std::move(m_table);
    const int rows = m_size;
    m_size = 0;
    m_chars = 0;
    for (int i = 0; i < rows; ++i)
        appendText(table->field(i, m_column));
}

bool CsvValues::append(QStringView value)
{
    if (m_table)
        detach();
    const int n = int(value.size());
    if (n > kMaxChars - m_chars)
        return false;
    const char16_t* text = value.utf16();
    char16_t all = 0;
    for (int i = 0; i < n; ++i)
        all |= text[i];
    Block& block = blockFor(n, all > 0xFF);
    char* out = block.bytes + block.size;
    if (n == 0) {
        // An empty text may have no storage at all.
    } else if (block.wide) {
        memcpy(out, text, 2 * size_t(n));
        block.size += 2 * n;
    } else {
        for (int i = 0; i < n; ++i)
            out[i] = char(text[i]);
        block.size += n;
    }
    endValue(block, n);
    return true;
}

bool CsvValues::appendText(CsvField value)
{
    if (m_table)
        detach();
    const auto* text = reinterpret_cast<const uchar*>(value.data);
    const int bytes = value.size;
    // Latin-1 text decoded straight into the last block when it has room
    // for as many characters as bytes.
    if (!m_blocks.empty() && bytes <= kMaxChars - m_chars) {
        Block& block = m_blocks.back();
        if (!block.wide && block.size <= kMaxBlockBytes &&
            block.size + bytes + 2 * (block.count + 1) <= block.capacity) {
            char* const out = block.bytes + block.size;
            int n = 0;
            int i = 0;
            for (; i < bytes; ++i) {
                const uchar b = text[i];
                if (b < 0x80)
                    out[n++] = char(b);
                else if ((b & 0xFE) == 0xC2)
                    out[n++] = char(((b & 0x1F) << 6) | (text[++i] & 0x3F));
                else
                    break;
            }
            if (i == bytes) {
                block.size += n;
                endValue(block, n);
                return true;
            }
        }
    }
    uchar all = 0;
    for (int i = 0; i < bytes; ++i)
        all |= text[i];
    if (all < 0x80) {
        // ASCII: as many characters as bytes.
        if (bytes > kMaxChars - m_chars)
            return false;
        Block& block = blockFor(bytes, false);
        char* out = block.bytes + block.size;
        if (block.wide) {
            decodeCsvText(value.data, bytes, reinterpret_cast<char16_t*>(out));
            block.size += 2 * bytes;
        } else {
            copyCsvBytes(out, value.data, bytes);
            block.size += bytes;
        }
        endValue(block, bytes);
        return true;
    }
    const int n = csvTextUnits(value.data, bytes);
    if (n > kMaxChars - m_chars)
        return false;
    // Latin-1 when every sequence is a two-byte one of U+0080..U+00FF.
    bool wide = false;
    for (int i = 0; i < bytes && !wide; ++i)
        wide = text[i] >= 0xC4;
    Block& block = blockFor(n, wide);
    char* out = block.bytes + block.size;
    if (block.wide) {
        decodeCsvText(value.data, bytes, reinterpret_cast<char16_t*>(out));
        block.size += 2 * n;
    } else {
        for (int i = 0; i < bytes; ++i) {
            const uchar b = text[i];
            *out++ = char(b < 0x80 ? b : ((b & 0x1F) << 6) | (text[++i] & 0x3F));
        }
        block.size += n;
    }
    endValue(block, n);
    return true;
}

size_t CsvValues::blockOf(int i) const
{
    if (m_blocks.size() == 1)
        return 0;
    const auto after = std::upper_bound(m_blocks.begin(), m_blocks.end(), i,
                                        [](int index, const Block& block) { return index < block.first; });
    return size_t(after - m_blocks.begin()) - 1;
}

QString CsvValues::at(int i) const
{
    if (m_table)
        return m_table->at(i, m_column);
    const Block& block = m_blocks[blockOf(i)];
    const int k = i - block.first;
    const int start = k == 0 ? 0 : block.ends()[-k];
    const int end = k + 1 == block.count ? block.size : block.ends()[-1 - k];
    const char* data = block.bytes + start;
    if (block.wide)
        return QString(reinterpret_cast<const QChar*>(data), (end - start) / 2);
    return QString::fromLatin1(data, end - start);
}

void CsvValues::clear()
{
    m_blocks.clear();
    m_arena.reset();
    m_table.reset();
    m_size = 0;
    m_chars = 0;
}

bool CsvValues::operator==(const CsvValues& other) const
{
    if (size() != other.size())
        return false;
    for (int i = 0; i < size(); ++i) {
        if (at(i) != other.at(i))
            return false;
    }
    return true;
}

QStringList CsvValues::toList() const
{
    QStringList list;
    list.reserve(size());
    for (int i = 0; i < size(); ++i)
        list.append(at(i));
    return list;
}

} // namespace KS
