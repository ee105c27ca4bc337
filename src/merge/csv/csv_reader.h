#pragma once

#include <QChar>
#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTextStream>

#include <deque>
#include <memory>
#include <vector>

class QIODevice;

namespace KS {

// The values of one column, kept in a few blocks of text with where each value
// ends in its block: a table of millions of fields costs a few allocations per
// column, not one per field, and a growing column never copies what it holds.
// Most server text is Latin-1, kept at one byte a character; a block takes two
// bytes a character once a value needs them.
class CsvValues
{
public:
    // A column's text stays below QString's limit; the reader stops before it.
    static constexpr int kMaxChars = 1 << 30;

    CsvValues() = default;
    CsvValues(const QStringList& values);

    int size() const { return int(m_ends.size()); }
    bool isEmpty() const { return m_ends.empty(); }
    QString at(int i) const;
    QString front() const { return at(0); }
    // False, and nothing kept, when the column would pass kMaxChars.
    bool append(QStringView value);
    void clear();
    QStringList toList() const;
    QString join(QChar separator) const { return toList().join(separator); }
    bool operator==(const CsvValues& other) const;

private:
    // Ends within a block fit 16 bits; a longer value has a block of its own.
    static constexpr int kMaxBlockBytes = 0xFFFF;

    // Filled once up to its capacity, never resized.
    struct Block
    {
        Block() = default;
        Block(Block&&) = default;
        Block& operator=(Block&&) = default;
        Block(const Block& other);
        Block& operator=(const Block& other) { return *this = Block(other); }

        std::unique_ptr<char[]> bytes;
        int size = 0;
        int capacity = 0;
        int first = 0;
        bool wide = false;
    };
    size_t blockOf(int i) const;
    void addBlock(int bytes, bool wide);

    std::vector<Block> m_blocks;
    // Where each value ends in its block, in bytes; the last value of a block
    // ends where the block does. Kept in pages, so growing never copies them.
    std::deque<quint16> m_ends;
    int m_chars = 0;
};

// One column of a CSV table: its header text and one value per data record.
struct CsvColumn
{
    QString name;
    CsvValues values;
};

// The columns of a table in header order; duplicate or empty headers stay.
using CsvColumnList = std::vector<CsvColumn>;

// Pulls records out of a text device in chunks; a record may span several
// physical lines when line ends fall inside quotes. The device is not owned.
// The tables come from the server, so a record, the record count and the
// field count are bounded; going past a bound stops the reading with an error.
class CCsvReader
{
public:
    static constexpr int kChunkChars = 8192;
    static constexpr int kMaxRecordChars = 4 * 1024 * 1024;
    static constexpr int kMaxRecords = 1048575;
    static constexpr int kMaxFields = 4095;

    CCsvReader(QIODevice* device, QChar separator, QChar quote);

    // The fields of the next record; false at the end of the stream, at an
    // empty record (the end of the table) or when a bound is passed.
    bool readRecord(std::vector<QString>& fields);
    // The same, each field handed to sink(index, QStringView) while the view is
    // valid; the sink returns false to stop the record (a column too long).
    template <class Sink> bool readRecord(Sink&& sink);
    // Set when a bound was passed; reading then stops.
    const QString& error() const { return m_error; }

private:
    bool fill();
    bool scanRecord(const QChar*& text, int& size);
    bool beginRecord(const QChar*& text, int& size);
    template <class Sink> int split(const QChar* text, int size, Sink& sink);

    QTextStream m_stream;
    QChar m_separator;
    QChar m_quote;
    bool m_atEnd = false;
    // A CR ended the last record: an LF right after it belongs to that record.
    bool m_skipLineFeed = false;
    int m_records = 0;
    int m_count = 0;
    int m_pos = 0;
    QString m_buffer;
    // The part of a record read before a chunk end or a dropped CR.
    QString m_record;
    // A quoted field with doubled quotes, unescaped.
    QString m_field;
    QString m_error;
};

// A quote opens quoted text only at the start of a field; a quote inside
// quoted text followed by anything but the separator keeps that character.
// Returns the number of fields, or -1 when the sink refused one; splitting
// stops once there are too many.
template <class Sink> int CCsvReader::split(const QChar* text, int size, Sink& sink)
{
    const QStringView line(text, size);
    const int n = size;
    int pos = 0;
    int count = 0;
    bool inQuotes = false;
    bool unescaped = false;
    // Past the bound the fields are only counted: the caller reports the bound.
    auto put = [&](QStringView field) {
        const int index = count++;
        return index >= kMaxFields || sink(index, field);
    };
    while (pos < n && count <= kMaxFields) {
        if (!inQuotes) {
            if (text[pos] == m_quote) {
                ++pos;
                m_field.resize(0);
                unescaped = false;
                inQuotes = true;
                continue;
            }
            const int sep = int(line.indexOf(m_separator, pos));
            if (sep < 0)
                return put(line.mid(pos)) ? count : -1;
            if (!put(line.mid(pos, sep - pos)))
                return -1;
            pos = sep + 1;
            if (sep == n - 1)
                return put(QStringView()) ? count : -1;
            continue;
        }
        const int q = int(line.indexOf(m_quote, pos));
        if (q < 0) {
            // An unterminated quote runs to the end of the record.
            m_field.append(text + pos, n - pos);
            return put(m_field) ? count : -1;
        }
        if (q == n - 1 || text[q + 1] == m_separator) {
            if (!unescaped) {
                if (!put(line.mid(pos, q - pos)))
                    return -1;
            } else if (!put(m_field.append(text + pos, q - pos))) {
                return -1;
            }
            inQuotes = false;
            pos = q + 2;
            if (q + 1 == n - 1)
                return put(QStringView()) ? count : -1;
        } else {
            m_field.append(text + pos, q - pos);
            m_field.append(text[q + 1]);
            unescaped = true;
            pos = q + 2;
        }
    }
    if (inQuotes && unescaped && !m_field.isEmpty() && !put(m_field))
        return -1;
    return count;
}

template <class Sink> bool CCsvReader::readRecord(Sink&& sink)
{
    const QChar* text = nullptr;
    int size = 0;
    if (!beginRecord(text, size))
        return false;
    const int fields = split(text, size, sink);
    if (fields > kMaxFields) {
        m_error =
            QCoreApplication::translate("KS::CCsvReader", "a record has more than %1 fields").arg(kMaxFields);
        return false;
    }
    if (fields < 0) {
        m_error = QCoreApplication::translate("KS::CCsvReader", "a column holds more than %1 characters")
                      .arg(CsvValues::kMaxChars);
        return false;
    }
    ++m_records;
    return true;
}

// The whole table of an open device (a zip entry, whose name the errors give):
// the first record names the columns, the others fill them. False without any
// record (error untouched) or for a malformed table (error set).
bool readCsvColumns(CsvColumnList& columns, QIODevice* device, QString& error);

} // namespace KS
