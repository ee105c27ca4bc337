#pragma once

#include "merge/csv/csv_rows.h"
#include "merge/csv/csv_text_source.h"
#include "merge/csv/csv_values.h"

#include <QString>

#include <cstring>
#include <string>
#include <vector>

class QIODevice;

namespace KS {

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
// The text is scanned as UTF-8 bytes (the separator and the quote are ASCII)
// and fields are handed out as such, so no string is built per field.
// The tables come from the server, so a record, the record count and the
// field count are bounded; going past a bound stops the reading with an error.
class CCsvReader
{
public:
    // One read of the device: the most text scanned at a time.
    static constexpr int kChunkBytes = CsvTextSource::kReadBytes;
    static constexpr int kMaxRecordChars = 4 * 1024 * 1024;
    static constexpr int kMaxRecords = 1048575;
    static constexpr int kMaxFields = 4095;

    // chunkBytes bounds the text scanned at a time (0: a whole read).
    CCsvReader(QIODevice* device, char separator, char quote, int chunkBytes = 0);

    // The fields of the next record; false at the end of the stream, at an
    // empty record (the end of the table) or when a bound is passed.
    bool readRecord(std::vector<QString>& fields);
    // The same, each field handed to sink(index, CsvField) while its text is
    // valid; the sink returns false to stop the record (a column too long).
    template <class Sink> bool readRecord(Sink&& sink);
    // The same, the record kept as the table's next row when it has no more
    // fields than the table's width (none kept without a table); `fields`
    // tells how many it had.
    bool readRow(CsvRows* table, int& fields);
    // Set when a bound was passed; reading then stops.
    const QString& error() const { return m_error; }

private:
    bool fill();
    quint64 stopBitsAt(int base);
    int readPlainRecord();
    bool scanRecord(const char*& text, int& size);
    bool beginRecord(const char*& text, int& size);
    // Sets the error and returns true once kMaxRecords records were read.
    bool refusedPastMaxRecords();
    // The error of a record with too many fields (more than kMaxFields) or
    // a field its column refused (negative).
    void setFieldsError(int fields);
    void spill(int start);
    template <class Sink> int split(const char* text, int size, Sink& sink);

    CsvTextSource m_source;
    char m_separator;
    char m_quote;
    bool m_atEnd = false;
    // A CR ended the last record: an LF right after it belongs to that record.
    bool m_skipLineFeed = false;
    int m_records = 0;
    int m_count = 0;
    int m_pos = 0;
    const char* m_buffer = nullptr;
    // The part of a record read before a chunk end or a dropped CR, and its
    // length in characters.
    std::string m_record;
    int m_recordChars = 0;
    // A quoted field with doubled quotes, unescaped.
    std::string m_field;
    // The record read in one go: its text and where its fields stop, as
    // CsvRows keeps them, and the stops found ahead.
    const char* m_recordText = nullptr;
    int m_recordBytes = 0;
    std::vector<quint32> m_fieldStops;
    // A record read the general way, its field texts one byte apart.
    std::string m_row;
    int m_stopBase = -1;
    quint64 m_stopBits = 0;
    QString m_error;
};

// A quote opens quoted text only at the start of a field; a quote inside
// quoted text followed by anything but the separator keeps that character.
// Returns the number of fields, or -1 when the sink refused one; splitting
// stops once there are too many.
template <class Sink> int CCsvReader::split(const char* text, int size, Sink& sink)
{
    const int n = size;
    int pos = 0;
    int count = 0;
    bool inQuotes = false;
    bool unescaped = false;
    // Past the bound the fields are only counted: the caller reports the bound.
    auto put = [&](const char* data, int length) {
        const int index = count++;
        return index >= kMaxFields || sink(index, CsvField{data, length});
    };
    auto putField = [&]() { return put(m_field.data(), int(m_field.size())); };
    while (pos < n && count <= kMaxFields) {
        if (!inQuotes) {
            if (text[pos] == m_quote) {
                ++pos;
                m_field.clear();
                unescaped = false;
                inQuotes = true;
                continue;
            }
            const auto* found = static_cast<const char*>(memchr(text + pos, m_separator, size_t(n - pos)));
            if (!found)
                return put(text + pos, n - pos) ? count : -1;
            const int sep = int(found - text);
            if (!put(text + pos, sep - pos))
                return -1;
            pos = sep + 1;
            if (sep == n - 1)
                return put(nullptr, 0) ? count : -1;
            continue;
        }
        const auto* found = static_cast<const char*>(memchr(text + pos, m_quote, size_t(n - pos)));
        if (!found) {
            // An unterminated quote runs to the end of the record.
            m_field.append(text + pos, size_t(n - pos));
            return putField() ? count : -1;
        }
        const int q = int(found - text);
        if (q == n - 1 || text[q + 1] == m_separator) {
            if (!unescaped) {
                if (!put(text + pos, q - pos))
                    return -1;
            } else {
                m_field.append(text + pos, size_t(q - pos));
                if (!putField())
                    return -1;
            }
            inQuotes = false;
            pos = q + 2;
            if (q + 1 == n - 1)
                return put(nullptr, 0) ? count : -1;
        } else {
            // The character after the quote, whatever its length.
            const auto lead = uchar(text[q + 1]);
            const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            m_field.append(text + pos, size_t(q - pos));
            m_field.append(text + q + 1, size_t(length));
            unescaped = true;
            pos = q + 1 + length;
        }
    }
    if (inQuotes && unescaped && !m_field.empty() && !putField())
        return -1;
    return count;
}

template <class Sink> bool CCsvReader::readRecord(Sink&& sink)
{
    if (m_atEnd || !m_error.isEmpty())
        return false;
    int fields = readPlainRecord();
    if (fields > 0) {
        if (refusedPastMaxRecords())
            return false;
        int start = 0;
        for (int i = 0; i < fields && fields > 0; ++i) {
            const quint32 stop = m_fieldStops[size_t(i)];
            const int quoted = int(stop & 1);
            const int end = int(stop >> 1);
            if (!sink(i, CsvField{m_recordText + start + quoted, end - 2 * quoted - start}))
                fields = -1;
            start = end + 1;
        }
    } else {
        const char* text = nullptr;
        int size = 0;
        if (!beginRecord(text, size))
            return false;
        fields = split(text, size, sink);
    }
    if (fields > kMaxFields || fields < 0) {
        setFieldsError(fields);
        return false;
    }
    ++m_records;
    return true;
}

// The whole table of an open device (a zip entry, whose name the errors give):
// the first record names the columns, the others fill them. False without any
// record (error untouched) or for a malformed table (error set).
// chunkBytes bounds the text scanned at a time, as for CCsvReader.
bool readCsvColumns(CsvColumnList& columns, QIODevice* device, QString& error, int chunkBytes = 0);

} // namespace KS
