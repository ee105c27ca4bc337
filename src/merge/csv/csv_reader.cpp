#include "merge/csv/csv_reader.h"

#include "core/text/csv.h"

#include <QCoreApplication>
#include <QFileDevice>
#include <QTextCodec>

#include <quazip/quazipfile.h>

namespace KS {

namespace {
const QChar kCsvLineFeed(0x0A);
const QChar kCsvCarriageReturn(0x0D);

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
    m_buffer.reserve(kChunkChars + 1);
}

bool CCsvReader::nextChar(QChar& ch)
{
    if (m_pos >= m_count) {
        // read() returns a new string; copying into the reserved buffer keeps its capacity.
        const QString chunk = m_stream.read(kChunkChars);
        m_buffer.resize(0);
        m_buffer.append(chunk);
        m_count = m_buffer.size();
        m_pos = 0;
        if (m_count == 0) {
            ch = QChar(0);
            return true;
        }
    }
    ch = m_buffer.at(m_pos++);
    return false;
}

QString CCsvReader::readRecord()
{
    QString record;
    if (m_atEnd || !m_error.isEmpty())
        return record;
    bool inQuotes = false;
    QChar ch;
    while (true) {
        if (record.size() >= kMaxRecordChars) {
            m_error = csvText("a record is longer than %1 characters").arg(kMaxRecordChars);
            return QString();
        }
        if (nextChar(ch)) {
            m_atEnd = true;
            return record;
        }
        if (inQuotes) {
            if (ch == kCsvCarriageReturn)
                continue;
            if (ch != m_quote) {
                record.append(ch);
                continue;
            }
            record.append(ch);
            if (nextChar(ch)) {
                m_atEnd = true;
                return record;
            }
            if (ch == m_quote) {
                // A doubled quote: the second one is kept as text and quotes go on.
                record.append(ch);
                continue;
            }
            inQuotes = false;
            // Falls through: the character after the closing quote is read outside quotes.
        }
        if (ch == m_quote) {
            record.append(ch);
            inQuotes = true;
        } else if (ch == kCsvLineFeed) {
            return record;
        } else if (ch == kCsvCarriageReturn) {
            // CR LF or a lone CR ends the record; what follows a lone CR belongs
            // to the next record, never dropped.
            QChar next;
            if (nextChar(next))
                m_atEnd = true;
            else if (next != kCsvLineFeed)
                --m_pos;
            return record;
        } else {
            record.append(ch);
        }
    }
}

std::vector<QStringList> CCsvReader::readAll()
{
    std::vector<QStringList> records;
    for (QString record = readRecord(); !record.isEmpty(); record = readRecord()) {
        if (int(records.size()) >= kMaxRecords) {
            m_error = csvText("more than %1 records").arg(kMaxRecords);
            break;
        }
        QStringList fields = splitCsvLine(record, m_separator, m_quote);
        if (fields.size() > kMaxFields) {
            m_error = csvText("a record has more than %1 fields").arg(kMaxFields);
            break;
        }
        records.push_back(std::move(fields));
    }
    return records;
}

bool readCsvColumns(CsvColumnList& columns, QIODevice* device, QString& error)
{
    columns.clear();
    if (!device || !device->isReadable()) {
        error = csvText("File %1: cannot be read").arg(csvDeviceName(device));
        return false;
    }
    CCsvReader reader(device, QLatin1Char(';'), QLatin1Char('"'));
    std::vector<QStringList> records = reader.readAll();
    if (!reader.error().isEmpty()) {
        error = csvText("File %1: %2").arg(csvDeviceName(device), reader.error());
        return false;
    }
    // No header, or a header of no field (a lone quote): nothing to read.
    if (records.empty() || records.front().isEmpty())
        return false;
    for (const QString& name : records.front())
        columns.push_back(CsvColumn{name, QStringList()});
    const int n = int(columns.size());
    for (size_t r = 1; r < records.size(); ++r) {
        QStringList& fields = records[r];
        if (fields.size() > n) {
            error = csvText("File %1: row %2 contains more columns than headers")
                        .arg(csvDeviceName(device))
                        .arg(r);
            return false;
        }
        while (fields.size() < n)
            fields << QString();
    }
    for (int i = 0; i < n; ++i) {
        QStringList& values = columns[size_t(i)].values;
        values.reserve(int(records.size()) - 1);
        for (size_t r = 1; r < records.size(); ++r)
            values << records[r].at(i);
    }
    return true;
}

} // namespace KS
