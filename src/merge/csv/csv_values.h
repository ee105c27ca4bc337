#pragma once

#include "merge/csv/csv_arena.h"
#include "merge/csv/csv_rows.h"
#include "merge/csv/csv_text_source.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstring>
#include <memory>
#include <vector>

namespace KS {

// The values of one column, kept in a few blocks of text with where each value
// ends in its block: a table of millions of fields costs a few allocations per
// column, not one per field, and a growing column never copies what it holds.
// Most server text is Latin-1, kept at one byte a character; a block takes two
// bytes a character once a value needs them.
// A column read from a table is a view of that table's column, shared by
// its copies; appending to it first gives it values of its own.
class CsvValues
{
public:
    // A column's text stays below QString's limit; the reader stops before it.
    static constexpr int kMaxChars = 1 << 30;

    CsvValues() = default;
    // Column `column` of a table no longer growing.
    CsvValues(std::shared_ptr<const CsvRows> table, int column)
        : m_table(std::move(table)), m_column(column), m_size(m_table->rows())
    {
    }
    CsvValues(const QStringList& values);
    CsvValues(const CsvValues& other);
    CsvValues& operator=(const CsvValues& other);
    CsvValues(CsvValues&&) noexcept = default;
    CsvValues& operator=(CsvValues&&) noexcept = default;

    int size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    QString at(int i) const;
    QString front() const { return at(0); }
    // False, and nothing kept, when the column would pass kMaxChars.
    bool append(QStringView value);
    bool append(CsvField value) { return appendShortAscii(value) || appendText(value); }
    void clear();
    QStringList toList() const;
    QString join(QChar separator) const { return toList().join(separator); }
    bool operator==(const CsvValues& other) const;

private:
    // Ends within a block fit 16 bits; a longer value has a block of its own.
    static constexpr int kMaxBlockBytes = 0xFFFF;

    // Text from the start, and where each value ends, in bytes, stored
    // backwards from the block's end; the last value ends where the text does.
    struct Block
    {
        char* bytes = nullptr;
        int size = 0;
        int capacity = 0;
        int first = 0;
        int count = 0;
        bool wide = false;

        quint16* ends() const { return reinterpret_cast<quint16*>(bytes + capacity); }
    };
    size_t blockOf(int i) const;
    Block& addBlock(int bytes, bool wide);
    // The block that takes a value of textBytes bytes.
    Block& blockFor(int chars, bool wide);
    void endValue(Block& block, int n)
    {
        block.ends()[-1 - block.count] = quint16(block.size < kMaxBlockBytes ? block.size : kMaxBlockBytes);
        ++block.count;
        ++m_size;
        m_chars += n;
    }
    inline bool appendShortAscii(CsvField value);
    bool appendText(CsvField value);
    // Copies a table's column into blocks of its own.
    void detach();

    std::vector<Block> m_blocks;
    std::shared_ptr<CsvArena> m_arena;
    std::shared_ptr<const CsvRows> m_table;
    int m_column = 0;
    int m_size = 0;
    int m_chars = 0;
};

// Most fields: a few ASCII bytes that fit the last block, copied in a few
// word moves that also tell whether a byte is not ASCII.
inline bool CsvValues::appendShortAscii(CsvField value)
{
    const int n = value.size;
    if (n > 16 || m_blocks.empty() || m_chars > kMaxChars - 16)
        return false;
    Block& block = m_blocks.back();
    if (block.wide || block.size > kMaxBlockBytes || block.size + n + 2 * (block.count + 1) > block.capacity)
        return false;
    char* out = block.bytes + block.size;
    const char* in = value.data;
    if (n >= 8) {
        quint64 head;
        quint64 tail;
        memcpy(&head, in, 8);
        memcpy(&tail, in + n - 8, 8);
        if ((head | tail) & 0x8080808080808080ULL)
            return false;
        memcpy(out, &head, 8);
        memcpy(out + n - 8, &tail, 8);
    } else if (n >= 4) {
        quint32 head;
        quint32 tail;
        memcpy(&head, in, 4);
        memcpy(&tail, in + n - 4, 4);
        if ((head | tail) & 0x80808080U)
            return false;
        memcpy(out, &head, 4);
        memcpy(out + n - 4, &tail, 4);
    } else {
        for (int i = 0; i < n; ++i) {
            if (uchar(in[i]) >= 0x80)
                return false;
            out[i] = in[i];
        }
    }
    block.size += n;
    endValue(block, n);
    return true;
}

} // namespace KS
