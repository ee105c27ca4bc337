#include "merge/csv/csv_reader.h"

#include <QCoreApplication>
#include <QFileDevice>
#include <QTextCodec>

#include <algorithm>
#include <cstring>

#include <quazip/quazipfile.h>

namespace KS {

namespace {
QString csvText(const char* text)
{
    return QCoreApplication::translate("KS::CCsvReader", text);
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
} // namespace

CCsvReader::CCsvReader(QIODevice* device, QChar separator, QChar quote)
    : m_stream(device), m_separator(separator), m_quote(quote)
{
    // A byte-order mark selects its own encoding; otherwise UTF-8 whatever the
    // machine's locale, so a table reads the same everywhere.
    m_stream.setCodec(QTextCodec::codecForName("UTF-8"));
    m_stream.setAutoDetectUnicode(true);
}

bool CCsvReader::fill()
{
    m_buffer = m_stream.read(kChunkChars);
    m_count = m_buffer.size();
    m_pos = 0;
    return m_count > 0;
}

// The raw text of the next record, quotes kept, line ends and CRs inside
// quotes removed: a view of the chunk when the record lies inside it, else of
// m_record. False on error; an empty text at the end.
bool CCsvReader::scanRecord(const QChar*& text, int& size)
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
        m_error = csvText("a record is longer than %1 characters").arg(kMaxRecordChars);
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

bool CCsvReader::beginRecord(const QChar*& text, int& size)
{
    if (m_atEnd || !m_error.isEmpty())
        return false;
    if (!scanRecord(text, size) || size == 0)
        return false;
    if (m_records >= kMaxRecords) {
        m_error = csvText("more than %1 records").arg(kMaxRecords);
        return false;
    }
    return true;
}

bool CCsvReader::readRecord(std::vector<QString>& fields)
{
    fields.clear();
    return readRecord([&](int, QStringView field) {
        fields.push_back(field.toString());
        return true;
    });
}

CsvValues::CsvValues(const QStringList& values)
{
    for (const QString& value : values)
        append(value);
}

CsvValues::Block::Block(const Block& other)
    : bytes(new char[size_t(other.capacity)]), size(other.size), capacity(other.capacity), first(other.first),
      wide(other.wide)
{
    memcpy(bytes.get(), other.bytes.get(), size_t(size));
}

void CsvValues::addBlock(int bytes, bool wide)
{
    // Small columns stay small; long ones grow by blocks of a bounded size.
    constexpr int kFirstBlock = 1024;
    const int previous = m_blocks.empty() ? 0 : m_blocks.back().capacity;
    const int capacity = std::max(std::min(std::max(previous * 2, kFirstBlock), kMaxBlockBytes), bytes);
    m_blocks.emplace_back();
    Block& block = m_blocks.back();
    block.bytes.reset(new char[size_t(capacity)]);
    block.first = size();
    block.capacity = capacity;
    block.wide = wide;
}

bool CsvValues::append(QStringView value)
{
    const int n = int(value.size());
    if (n > kMaxChars - m_chars)
        return false;
    const char16_t* text = value.utf16();
    char16_t all = 0;
    for (int i = 0; i < n; ++i)
        all |= text[i];
    const bool wide = all > 0xFF;
    Block* block = m_blocks.empty() ? nullptr : &m_blocks.back();
    // A block past the 16-bit bound holds a single value.
    if (!block || (wide && !block->wide) || block->size > kMaxBlockBytes ||
        (block->wide ? 2 : 1) * qint64(n) > block->capacity - block->size) {
        addBlock((wide ? 2 : 1) * n, wide);
        block = &m_blocks.back();
    }
    char* out = block->bytes.get() + block->size;
    if (n == 0) {
        // An empty text may have no storage at all.
    } else if (block->wide) {
        memcpy(out, text, 2 * size_t(n));
        block->size += 2 * n;
    } else {
        for (int i = 0; i < n; ++i)
            out[i] = char(text[i]);
        block->size += n;
    }
    m_ends.push_back(quint16(std::min(block->size, kMaxBlockBytes)));
    m_chars += n;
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
    const size_t b = blockOf(i);
    const Block& block = m_blocks[b];
    const bool last = b + 1 == m_blocks.size() ? i + 1 == size() : i + 1 == m_blocks[b + 1].first;
    const int start = i == block.first ? 0 : m_ends[size_t(i) - 1];
    const int end = last ? block.size : m_ends[size_t(i)];
    const char* data = block.bytes.get() + start;
    if (block.wide)
        return QString(reinterpret_cast<const QChar*>(data), (end - start) / 2);
    return QString::fromLatin1(data, end - start);
}

void CsvValues::clear()
{
    m_blocks.clear();
    m_ends.clear();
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

bool readCsvColumns(CsvColumnList& columns, QIODevice* device, QString& error)
{
    columns.clear();
    if (!device || !device->isReadable()) {
        error = csvText("File %1: cannot be read").arg(csvDeviceName(device));
        return false;
    }
    CCsvReader reader(device, QLatin1Char(';'), QLatin1Char('"'));
    // The first data record wider than the header; the reading goes on, since
    // a bound passed further on is the error to give.
    int wideRow = 0;
    int record = 0;
    const auto header = [&](int, QStringView name) {
        columns.push_back(CsvColumn{name.toString(), CsvValues()});
        return true;
    };
    if (reader.readRecord(header)) {
        int width = 0;
        const auto data = [&](int index, QStringView value) {
            width = index + 1;
            if (wideRow > 0 || size_t(index) >= columns.size())
                return true;
            return columns[size_t(index)].values.append(value);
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
                columns[i].values.append(QStringView());
        }
    }
    if (!reader.error().isEmpty()) {
        columns.clear();
        error = csvText("File %1: %2").arg(csvDeviceName(device), reader.error());
        return false;
    }
    // No header, or a header of no field (a lone quote): nothing to read.
    if (columns.empty())
        return false;
    if (wideRow > 0) {
        for (CsvColumn& column : columns)
            column.values.clear();
        error = csvText("File %1: row %2 contains more columns than headers")
                    .arg(csvDeviceName(device))
                    .arg(wideRow);
        return false;
    }
    return true;
}

} // namespace KS
