#pragma once

#include "merge/csv/csv_arena.h"
#include "merge/csv/csv_text_source.h"

#include <QString>
#include <QtGlobal>

#include <vector>

namespace KS {

// The data records of a CSV table, row after row, each kept as it was read:
// a record costs one copy of its bytes, and each field only where it stops.
// A stop is the offset of the byte that ends the field (a separator or the
// record's end) with one bit telling whether the field was quoted, so the
// field's text lies between the stops, without the quotes. Records that
// needed unescaping are kept as their field texts, one byte apart.
// Rows have the header's width: a short record is padded with empty fields.
class CsvRows
{
public:
    explicit CsvRows(int width) : m_width(width) {}
    CsvRows(const CsvRows&) = delete;
    CsvRows& operator=(const CsvRows&) = delete;

    int width() const { return m_width; }
    int rows() const { return m_rows; }
    // The bytes of every record kept, a bound on the characters of any column.
    qint64 textBytes() const { return m_textBytes; }

    // Keeps a record of n fields (at most the width) whose text is
    // text[0, bytes); stops[i] is (offset of field i's end << 1) | quoted,
    // offsets from text, the last one bytes.
    void appendRecord(const char* text, int bytes, const quint32* stops, int n);

    CsvField field(int row, int column) const;
    QString at(int row, int column) const { return field(row, column).toString(); }

private:
    // Block offsets fit 15 bits beside the quoted bit.
    static constexpr int kBlockBytes = 32768;

    // Text from the start, the fields' stops stored backwards from the end:
    // two bytes each, or four in a block that holds one long record.
    struct Block
    {
        char* bytes = nullptr;
        int size = 0;
        int capacity = 0;
        int firstRow = 0;
        int rows = 0;
        bool wide = false;

        quint32 stop(int i) const
        {
            return wide ? reinterpret_cast<const quint32*>(bytes + capacity)[-1 - i]
                        : reinterpret_cast<const quint16*>(bytes + capacity)[-1 - i];
        }
    };

    Block& blockFor(int textBytes);
    const Block& blockOfRow(int row) const;

    // The block of every 64th row, so a row's block is found among
    // a few blocks, not by searching them all.
    static constexpr int kRowGroupBits = 6;

    CsvArena m_arena;
    std::vector<Block> m_blocks;
    std::vector<int> m_groupBlocks;
    int m_width;
    int m_rows = 0;
    qint64 m_textBytes = 0;
};

} // namespace KS
