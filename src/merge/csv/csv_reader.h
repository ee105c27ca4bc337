#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <vector>

class QIODevice;

namespace KS {

// One column of a CSV table: its header text and one value per data record.
struct CsvColumn
{
    QString name;
    QStringList values;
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
    // Set when a bound was passed; reading then stops.
    const QString& error() const { return m_error; }

private:
    bool fill();
    bool scanRecord(const QChar*& text, int& size);
    void split(const QChar* text, int size, std::vector<QString>& fields) const;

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
    QString m_error;
};

// The whole table of an open device (a zip entry, whose name the errors give):
// the first record names the columns, the others fill them. False without any
// record (error untouched) or for a malformed table (error set).
bool readCsvColumns(CsvColumnList& columns, QIODevice* device, QString& error);

} // namespace KS
