// The CSV reader as it was before it scanned bytes: a QTextStream decodes
// the text and records are found in its characters. Kept as the oracle the
// byte reader is compared with, on the same inputs.
#pragma once

#include "merge/csv/csv_reader.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTextCodec>
#include <QTextStream>

#include <utility>
#include <vector>

namespace KSTest {

using StreamCsvColumns = std::vector<std::pair<QString, QStringList>>;

inline QString streamCsvText(const char* text)
{
    return QCoreApplication::translate("KS::CCsvReader", text);
}

class StreamCsvReader
{
public:
    static constexpr int kChunkChars = 8192;
    static constexpr int kMaxRecordChars = 4 * 1024 * 1024;
    static constexpr int kMaxRecords = 1048575;
    static constexpr int kMaxFields = 4095;

    StreamCsvReader(QIODevice* device, QChar separator, QChar quote);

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
template <class Sink> inline int StreamCsvReader::split(const QChar* text, int size, Sink& sink)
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

template <class Sink> inline bool StreamCsvReader::readRecord(Sink&& sink)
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
                      .arg(KS::CsvValues::kMaxChars);
        return false;
    }
    ++m_records;
    return true;
}

inline StreamCsvReader::StreamCsvReader(QIODevice* device, QChar separator, QChar quote)
    : m_stream(device), m_separator(separator), m_quote(quote)
{
    // A byte-order mark selects its own encoding; otherwise UTF-8 whatever the
    // machine's locale, so a table reads the same everywhere.
    m_stream.setCodec(QTextCodec::codecForName("UTF-8"));
    m_stream.setAutoDetectUnicode(true);
}

inline bool StreamCsvReader::fill()
{
    m_buffer = m_stream.read(kChunkChars);
    m_count = m_buffer.size();
    m_pos = 0;
    return m_count > 0;
}

// The raw text of the next record, quotes kept, line ends and CRs inside
// quotes removed: a view of the chunk when the record lies inside it, else of
// m_record. False on error; an empty text at the end.
inline bool StreamCsvReader::scanRecord(const QChar*& text, int& size)
{
    enum class State
    {
        Outside,
        InQuotes,
        AfterQuote
    };
    const ushort quote = m_quote.unicode();
    State state = State::Outside;
    m_record.resize(0);
    bool spilled = false;
    int start = m_pos;
    int end = -1;
    while (end < 0) {
        if (m_pos >= m_count) {
            if (m_pos > start) {
                m_record.append(m_buffer.constData() + start, m_pos - start);
                spilled = true;
            }
            if (m_record.size() > kMaxRecordChars)
                break;
            if (!fill()) {
                m_atEnd = true;
                start = end = 0;
                break;
            }
            start = 0;
        }
        const ushort* data = reinterpret_cast<const ushort*>(m_buffer.constData());
        if (m_skipLineFeed) {
            m_skipLineFeed = false;
            if (data[m_pos] == 0x0A)
                start = ++m_pos;
            continue;
        }
        const ushort* p = data + m_pos;
        const ushort* const last = data + m_count;
        switch (state) {
        case State::Outside:
            while (p < last && *p != quote && *p != 0x0A && *p != 0x0D)
                ++p;
            m_pos = int(p - data);
            if (p == last)
                break;
            if (*p == quote) {
                state = State::InQuotes;
                ++m_pos;
            } else {
                // CR LF or a lone CR ends the record; what follows a lone CR
                // belongs to the next record, never dropped.
                m_skipLineFeed = *p == 0x0D;
                end = m_pos++;
            }
            break;
        case State::InQuotes:
            while (p < last && *p != quote && *p != 0x0D)
                ++p;
            m_pos = int(p - data);
            if (p == last)
                break;
            if (*p == quote) {
                state = State::AfterQuote;
                ++m_pos;
            } else {
                // A CR inside quotes is dropped.
                if (m_pos > start) {
                    m_record.append(m_buffer.constData() + start, m_pos - start);
                    spilled = true;
                }
                start = ++m_pos;
            }
            break;
        case State::AfterQuote:
            // A doubled quote keeps the quotes going; anything else is read outside them.
            if (*p == quote) {
                state = State::InQuotes;
                ++m_pos;
            } else {
                state = State::Outside;
            }
            break;
        }
    }
    if (end < 0 || (spilled && m_record.size() + (end - start) > kMaxRecordChars) ||
        (!spilled && end - start > kMaxRecordChars)) {
        m_error = streamCsvText("a record is longer than %1 characters").arg(kMaxRecordChars);
        return false;
    }
    if (spilled) {
        m_record.append(m_buffer.constData() + start, end - start);
        text = m_record.constData();
        size = m_record.size();
    } else {
        text = m_buffer.constData() + start;
        size = end - start;
    }
    return true;
}

inline bool StreamCsvReader::beginRecord(const QChar*& text, int& size)
{
    if (m_atEnd || !m_error.isEmpty())
        return false;
    if (!scanRecord(text, size) || size == 0)
        return false;
    if (m_records >= kMaxRecords) {
        m_error = streamCsvText("more than %1 records").arg(kMaxRecords);
        return false;
    }
    return true;
}

inline bool StreamCsvReader::readRecord(std::vector<QString>& fields)
{
    fields.clear();
    return readRecord([&](int, QStringView field) {
        fields.push_back(field.toString());
        return true;
    });
}

// The table of a device, as the old reader gave it; the device's object name
// stands for the entry name in errors.
inline bool readStreamCsvColumns(StreamCsvColumns& columns, QIODevice* device, QString& error)
{
    columns.clear();
    StreamCsvReader reader(device, QLatin1Char(';'), QLatin1Char('"'));
    // The first data record wider than the header; the reading goes on, since
    // a bound passed further on is the error to give.
    int wideRow = 0;
    int record = 0;
    std::vector<qint64> chars;
    const auto header = [&](int, QStringView name) {
        columns.emplace_back(name.toString(), QStringList());
        chars.push_back(0);
        return true;
    };
    if (reader.readRecord(header)) {
        int width = 0;
        const auto data = [&](int index, QStringView value) {
            width = index + 1;
            if (wideRow > 0 || size_t(index) >= columns.size())
                return true;
            if (chars[size_t(index)] + value.size() > KS::CsvValues::kMaxChars)
                return false;
            chars[size_t(index)] += value.size();
            columns[size_t(index)].second.append(value.toString());
            return true;
        };
        for (record = 1;; ++record) {
            width = 0;
            if (!reader.readRecord(data))
                break;
            if (wideRow > 0)
                continue;
            if (size_t(width) > columns.size()) {
                wideRow = record;
                continue;
            }
            // A short record leaves its last columns empty.
            for (size_t i = size_t(width); i < columns.size(); ++i)
                columns[i].second.append(QString());
        }
    }
    if (!reader.error().isEmpty()) {
        columns.clear();
        error = streamCsvText("File %1: %2").arg(device->objectName(), reader.error());
        return false;
    }
    // No header, or a header of no field (a lone quote): nothing to read.
    if (columns.empty())
        return false;
    if (wideRow > 0) {
        for (auto& column : columns)
            column.second.clear();
        error = streamCsvText("File %1: row %2 contains more columns than headers")
                    .arg(device->objectName())
                    .arg(wideRow);
        return false;
    }
    return true;
}

} // namespace KSTest
