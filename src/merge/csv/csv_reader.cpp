#include "merge/csv/csv_reader.h"

#include <QCoreApplication>
#include <QFileDevice>

#include <algorithm>
#include <cstring>

#include <quazip/quazipfile.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace KS {

namespace {
QString csvText(const char* text)
{
    return QCoreApplication::translate("KS::CCsvReader", text);
}

QString columnTooLongText()
{
    return csvText("a column holds more than %1 characters").arg(CsvValues::kMaxChars);
}

// The zip entry's name when the device is one, else the file's or the object's name.
QString csvDeviceName(QIODevice* device)
{
    if (auto* entry = qobject_cast<QuaZipFile*>(device)) {
        const QString name = entry->getActualFileName();
        return name.isEmpty() ? entry->getFileName() : name;
    }
    if (auto* file = qobject_cast<QFileDevice*>(device))
        return file->fileName();
    return device ? device->objectName() : QString();
}

// The first of the four bytes in [p, end), or end.
inline const char* findCsvStop(const char* p, const char* end, char a, char b, char c, char d)
{
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi8(a);
    const __m128i vb = _mm_set1_epi8(b);
    const __m128i vc = _mm_set1_epi8(c);
    const __m128i vd = _mm_set1_epi8(d);
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int hit =
            _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb)),
                                           _mm_or_si128(_mm_cmpeq_epi8(v, vc), _mm_cmpeq_epi8(v, vd))));
        if (hit != 0)
            return p + __builtin_ctz(unsigned(hit));
        p += 16;
    }
#endif
    while (p < end && *p != a && *p != b && *p != c && *p != d)
        ++p;
    return p;
}
} // namespace

CCsvReader::CCsvReader(QIODevice* device, char separator, char quote, int chunkBytes)
    : m_source(device, chunkBytes), m_separator(separator), m_quote(quote), m_fieldStops(size_t(kMaxFields))
{
}

bool CCsvReader::fill()
{
    m_pos = 0;
    m_count = 0;
    m_stopBase = -1;
    return m_source.next(m_buffer, m_count);
}

// Bit i set when data[base + i] is a separator, quote, LF or CR; base is a
// multiple of 64. The last window found is kept while the chunk stays.
inline quint64 CCsvReader::stopBitsAt(int base)
{
    if (base == m_stopBase)
        return m_stopBits;
    const char* const data = m_buffer + base;
    const int n = std::min(64, m_count - base);
    quint64 bits = 0;
    int i = 0;
#if defined(__SSE2__)
    const __m128i sep = _mm_set1_epi8(m_separator);
    const __m128i quote = _mm_set1_epi8(m_quote);
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const int hit =
            _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, sep), _mm_cmpeq_epi8(v, quote)),
                                           _mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr))));
        bits |= quint64(unsigned(hit)) << i;
    }
#endif
    for (; i < n; ++i) {
        const char c = data[i];
        if (c == m_separator || c == m_quote || c == '\n' || c == '\r')
            bits |= quint64(1) << i;
    }
    m_stopBase = base;
    m_stopBits = bits;
    return bits;
}

// The usual record, read in one pass: whole in the chunk, with plain fields
// and quoted ones that hold no quote and no CR. Its text and its fields'
// stops are kept and their number is returned; 0 leaves anything else to the
// general reading, from the same place.
int CCsvReader::readPlainRecord()
{
    const char* const data = m_buffer;
    int pos = m_pos;
    if (m_skipLineFeed && pos < m_count) {
        m_skipLineFeed = false;
        if (data[pos] == '\n')
            m_pos = ++pos;
    }
    // A blank line is the end of the table.
    if (pos >= m_count || data[pos] == '\n' || data[pos] == '\r')
        return 0;
    const char separator = m_separator;
    const char quote = m_quote;
    const int start = pos;
    int base = pos & ~63;
    quint64 bits = stopBitsAt(base) & (~quint64(0) << (pos - base));
    // The stops in order, each taken once.
    const auto nextStop = [&]() {
        while (bits == 0) {
            base += 64;
            if (base >= m_count)
                return m_count;
            bits = stopBitsAt(base);
        }
        const int stop = base + __builtin_ctzll(bits);
        bits &= bits - 1;
        return stop;
    };
    quint32* const stops = m_fieldStops.data();
    int count = 0;
    int last = -1;
    while (last < 0) {
        const int stop = nextStop();
        if (stop >= m_count || count >= kMaxFields)
            return 0;
        const char c = data[stop];
        if (c != quote) {
            stops[count++] = quint32(stop - start) << 1;
            if (c == separator)
                pos = stop + 1;
            else
                last = stop;
            continue;
        }
        // A quote opens quoted text only at the start of a field;
        // separators and LFs inside it are text.
        if (stop != pos)
            return 0;
        int q = nextStop();
        while (q < m_count && data[q] != quote && data[q] != '\r')
            q = nextStop();
        if (q + 1 >= m_count || data[q] != quote || nextStop() != q + 1)
            return 0;
        stops[count++] = (quint32(q + 1 - start) << 1) | 1;
        const char after = data[q + 1];
        if (after == separator)
            pos = q + 2;
        else if (after == '\n' || after == '\r')
            last = q + 1;
        else
            return 0;
    }
    if (last - start > kMaxRecordChars)
        return 0;
    m_skipLineFeed = data[last] == '\r';
    m_pos = last + 1;
    m_recordText = data + start;
    m_recordBytes = last - start;
    return count;
}

void CCsvReader::spill(int start)
{
    if (m_pos > start) {
        m_record.append(m_buffer + start, size_t(m_pos - start));
        m_recordChars += csvTextUnits(m_buffer + start, m_pos - start);
    }
}

// The raw text of the next record, quotes kept, line ends and CRs inside
// quotes removed: a view of the chunk when the record lies inside it, else of
// m_record. False on error; an empty text at the end.
bool CCsvReader::scanRecord(const char*& text, int& size)
{
    enum class State
    {
        Outside,
        InQuotes,
        AfterQuote
    };
    const char quote = m_quote;
    State state = State::Outside;
    m_record.clear();
    m_recordChars = 0;
    bool spilled = false;
    int start = m_pos;
    int end = -1;
    while (end < 0) {
        if (m_pos >= m_count) {
            if (m_pos > start) {
                spill(start);
                spilled = true;
            }
            if (m_recordChars > kMaxRecordChars)
                break;
            if (!fill()) {
                m_atEnd = true;
                start = end = 0;
                break;
            }
            start = 0;
        }
        const char* const data = m_buffer;
        if (m_skipLineFeed) {
            m_skipLineFeed = false;
            if (data[m_pos] == '\n')
                start = ++m_pos;
            continue;
        }
        const char* const last = data + m_count;
        switch (state) {
        case State::Outside: {
            const char* p = findCsvStop(data + m_pos, last, quote, '\n', '\r', '\r');
            m_pos = int(p - data);
            if (p == last)
                break;
            if (*p == quote) {
                state = State::InQuotes;
                ++m_pos;
            } else {
                // CR LF or a lone CR ends the record; what follows a lone CR
                // belongs to the next record, never dropped.
                m_skipLineFeed = *p == '\r';
                end = m_pos++;
            }
            break;
        }
        case State::InQuotes: {
            const char* p = findCsvStop(data + m_pos, last, quote, '\r', '\r', '\r');
            m_pos = int(p - data);
            if (p == last)
                break;
            if (*p == quote) {
                state = State::AfterQuote;
                ++m_pos;
            } else {
                // A CR inside quotes is dropped.
                spill(start);
                spilled = true;
                start = ++m_pos;
            }
            break;
        }
        case State::AfterQuote:
            // A doubled quote keeps the quotes going; anything else is read outside them.
            if (data[m_pos] == quote) {
                state = State::InQuotes;
                ++m_pos;
            } else {
                state = State::Outside;
            }
            break;
        }
    }
    // Characters are never more than bytes: counted only when it matters.
    const int tail = end - start;
    const bool tooLong =
        end < 0 ||
        (spilled && m_recordChars + tail > kMaxRecordChars &&
         m_recordChars + csvTextUnits(m_buffer + start, tail) > kMaxRecordChars) ||
        (!spilled && tail > kMaxRecordChars && csvTextUnits(m_buffer + start, tail) > kMaxRecordChars);
    if (tooLong) {
        m_error = csvText("a record is longer than %1 characters").arg(kMaxRecordChars);
        return false;
    }
    if (spilled) {
        m_record.append(m_buffer + start, size_t(tail));
        text = m_record.data();
        size = int(m_record.size());
    } else {
        text = m_buffer + start;
        size = tail;
    }
    return true;
}

bool CCsvReader::beginRecord(const char*& text, int& size)
{
    if (m_atEnd || !m_error.isEmpty())
        return false;
    if (!scanRecord(text, size) || size == 0)
        return false;
    return !refusedPastMaxRecords();
}

bool CCsvReader::refusedPastMaxRecords()
{
    if (m_records < kMaxRecords)
        return false;
    m_error = csvText("more than %1 records").arg(kMaxRecords);
    return true;
}

void CCsvReader::setFieldsError(int fields)
{
    m_error = fields > kMaxFields ? csvText("a record has more than %1 fields").arg(kMaxFields)
                                  : columnTooLongText();
}

bool CCsvReader::readRow(CsvRows* table, int& fields)
{
    fields = 0;
    if (m_atEnd || !m_error.isEmpty())
        return false;
    int count = readPlainRecord();
    if (count > 0) {
        if (refusedPastMaxRecords())
            return false;
        if (table && count <= table->width())
            table->appendRecord(m_recordText, m_recordBytes, m_fieldStops.data(), count);
    } else {
        const char* text = nullptr;
        int size = 0;
        if (!beginRecord(text, size))
            return false;
        // Unescaped fields, each ended by a byte of its own.
        m_row.clear();
        int kept = 0;
        const auto keep = [&](int index, CsvField field) {
            if (index < kMaxFields) {
                m_row.append(field.data, size_t(field.size));
                m_fieldStops[size_t(index)] = quint32(m_row.size()) << 1;
                m_row.push_back(m_separator);
                kept = index + 1;
            }
            return true;
        };
        count = split(text, size, keep);
        if (count > kMaxFields) {
            setFieldsError(count);
            return false;
        }
        if (table && count <= table->width())
            table->appendRecord(m_row.data(), kept == 0 ? 0 : int(m_row.size()) - 1, m_fieldStops.data(),
                                kept);
    }
    fields = count;
    ++m_records;
    return true;
}

bool CCsvReader::readRecord(std::vector<QString>& fields)
{
    fields.clear();
    return readRecord([&](int, CsvField field) {
        fields.push_back(field.toString());
        return true;
    });
}

namespace {
// Characters counted column by column, only once a table holds more bytes
// than a column may hold characters: short of that no column can pass.
class CsvColumnChars
{
public:
    // False once a column of the table passes CsvValues::kMaxChars.
    bool fit(const CsvRows& table)
    {
        if (table.textBytes() <= CsvValues::kMaxChars)
            return true;
        m_chars.resize(size_t(table.width()));
        for (; m_rows < table.rows(); ++m_rows) {
            for (int c = 0; c < table.width(); ++c) {
                const CsvField field = table.field(m_rows, c);
                m_chars[size_t(c)] += csvTextUnits(field.data, field.size);
                if (m_chars[size_t(c)] > CsvValues::kMaxChars)
                    return false;
            }
        }
        return true;
    }

private:
    std::vector<qint64> m_chars;
    int m_rows = 0;
};
} // namespace

bool readCsvColumns(CsvColumnList& columns, QIODevice* device, QString& error, int chunkBytes)
{
    columns.clear();
    if (!device || !device->isReadable()) {
        error = csvText("File %1: cannot be read").arg(csvDeviceName(device));
        return false;
    }
    CCsvReader reader(device, ';', '"', chunkBytes);
    std::vector<QString> names;
    const auto header = [&](int, CsvField name) {
        names.push_back(name.toString());
        return true;
    };
    // The first data record wider than the header; the reading goes on, since
    // a bound passed further on is the error to give.
    int wideRow = 0;
    bool tooLong = false;
    auto table = std::make_shared<CsvRows>(0);
    if (reader.readRecord(header)) {
        table = std::make_shared<CsvRows>(int(names.size()));
        CsvColumnChars chars;
        for (int record = 1;; ++record) {
            int fields = 0;
            if (!reader.readRow(wideRow > 0 ? nullptr : table.get(), fields))
                break;
            if (wideRow > 0)
                continue;
            if (fields > table->width())
                wideRow = record;
            else if (!chars.fit(*table)) {
                tooLong = true;
                break;
            }
        }
    }
    if (!reader.error().isEmpty() || tooLong) {
        error =
            csvText("File %1: %2").arg(csvDeviceName(device), tooLong ? columnTooLongText() : reader.error());
        return false;
    }
    // No header, or a header of no field (a lone quote): nothing to read.
    if (names.empty())
        return false;
    if (wideRow > 0) {
        // The header is kept, without values.
        for (const QString& name : names)
            columns.push_back(CsvColumn{name, CsvValues()});
        error = csvText("File %1: row %2 contains more columns than headers")
                    .arg(csvDeviceName(device))
                    .arg(wideRow);
        return false;
    }
    // The columns are views of the table, which lives as long as one of them.
    columns.reserve(names.size());
    for (size_t i = 0; i < names.size(); ++i)
        columns.push_back(CsvColumn{names[i], CsvValues(table, int(i))});
    return true;
}

} // namespace KS
