#include "merge/csv/csv_rows.h"

#include <algorithm>
#include <cstring>

namespace KS {

CsvRows::Block& CsvRows::blockFor(int textBytes)
{
    const qint64 stopBytes = 2 * qint64(m_width);
    if (!m_blocks.empty()) {
        Block& last = m_blocks.back();
        if (!last.wide && last.size + textBytes <= kBlockBytes &&
            last.size + textBytes + stopBytes * (last.rows + 1) <= last.capacity)
            return last;
    }
    Block block;
    block.firstRow = m_rows;
    if (textBytes + stopBytes > kBlockBytes) {
        // A long record has a block of its own, with room for four-byte stops.
        block.wide = true;
        block.capacity = int((textBytes + 4 * qint64(m_width) + 3) / 4 * 4);
    } else {
        // Small tables stay small; the usual block holds its full offset range.
        const int previous = m_blocks.empty() ? 0 : m_blocks.back().capacity;
        const qint64 wanted = std::max<qint64>(textBytes + stopBytes,
                                               std::min(std::max(2 * previous, 1024), kBlockBytes + 8192));
        block.capacity = int((wanted + 3) / 4 * 4);
    }
    block.bytes = m_arena.allocate(size_t(block.capacity));
    m_blocks.push_back(block);
    return m_blocks.back();
}

void CsvRows::appendRecord(const char* text, int bytes, const quint32* stops, int n)
{
    // The record's end and the padding fields each take one byte of offsets;
    // a record of no field is padding alone.
    const int padding = n == 0 ? 0 : bytes + 1;
    const int textBytes = padding + (m_width - n);
    Block& block = blockFor(textBytes);
    const int base = block.size;
    if (bytes > 0)
        memcpy(block.bytes + base, text, size_t(bytes));
    const int first = block.rows * m_width;
    // A stop shifted by the base keeps its quoted bit.
    const quint32 shift = quint32(base) << 1;
    if (block.wide) {
        auto* out = reinterpret_cast<quint32*>(block.bytes + block.capacity) - 1 - first;
        for (int i = 0; i < n; ++i)
            out[-i] = stops[i] + shift;
        for (int i = n; i < m_width; ++i)
            out[-i] = quint32(base + padding + (i - n)) << 1;
    } else {
        auto* out = reinterpret_cast<quint16*>(block.bytes + block.capacity) - 1 - first;
        for (int i = 0; i < n; ++i)
            out[-i] = quint16(stops[i] + shift);
        for (int i = n; i < m_width; ++i)
            out[-i] = quint16(quint32(base + padding + (i - n)) << 1);
    }
    block.size += textBytes;
    ++block.rows;
    if ((m_rows & ((1 << kRowGroupBits) - 1)) == 0)
        m_groupBlocks.push_back(int(m_blocks.size()) - 1);
    ++m_rows;
    m_textBytes += bytes;
}

const CsvRows::Block& CsvRows::blockOfRow(int row) const
{
    const size_t group = size_t(row >> kRowGroupBits);
    const auto first = m_blocks.begin() + m_groupBlocks[group];
    // Blocks usually hold hundreds of rows: the group's block holds the row.
    if (row < first->firstRow + first->rows)
        return *first;
    const auto last =
        group + 1 < m_groupBlocks.size() ? m_blocks.begin() + m_groupBlocks[group + 1] + 1 : m_blocks.end();
    const auto after =
        std::upper_bound(first + 1, last, row, [](int r, const Block& block) { return r < block.firstRow; });
    return *(after - 1);
}

CsvField CsvRows::field(int row, int column) const
{
    const Block& block = blockOfRow(row);
    const int i = (row - block.firstRow) * m_width + column;
    const quint32 stop = block.stop(i);
    // A field starts past the previous stop, and past its opening quote.
    const int quoted = int(stop & 1);
    const int start = (i == 0 ? 0 : int(block.stop(i - 1) >> 1) + 1) + quoted;
    const int end = int(stop >> 1) - quoted;
    return CsvField{block.bytes + start, end - start};
}

} // namespace KS
