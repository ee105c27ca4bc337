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

    // True (ch set to 0) when the stream is exhausted.
    bool nextChar(QChar& ch);
    // The raw text of the next record, quotes kept, line ends removed; empty at the end.
    QString readRecord();
    // Every record up to the first empty one, split into fields.
    std::vector<QStringList> readAll();
    // Set when a bound was passed; readAll then stops.
    const QString& error() const { return m_error; }

private:
    QTextStream m_stream;
    QChar m_separator;
    QChar m_quote;
    bool m_atEnd = false;
    int m_count = 0;
    int m_pos = 0;
    QString m_buffer;
    QString m_error;
};

// The whole table of an open device (a zip entry, whose name the errors give):
// the first record names the columns, the others fill them. False without any
// record (error untouched) or for a malformed table (error set).
bool readCsvColumns(CsvColumnList& columns, QIODevice* device, QString& error);

} // namespace KS
