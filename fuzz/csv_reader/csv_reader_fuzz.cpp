// CSV tables of the server's synchronization replies: any bytes read into
// columns, which then all hold one value per data record; and the same
// records, fields and errors as the reader that decoded through a QTextStream,
// with the bytes placed across the stream's first read piece and the scanner
// fed in small chunks; and the same columns as that reader's.
#include "merge/csv/csv_reader.h"
#include "merge/csv/stream_csv_reader.h"

#include <QBuffer>
#include <QCoreApplication>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
// Every record of either reader, and the error that ended them.
template <class Reader> std::vector<std::vector<QString>> recordsOf(Reader& reader, QString& error)
{
    std::vector<std::vector<QString>> records;
    std::vector<QString> fields;
    while (reader.readRecord(fields))
        records.push_back(fields);
    error = reader.error();
    return records;
}

void compareReaders(const QByteArray& bytes, int chunk)
{
    QBuffer oldBuffer;
    oldBuffer.setData(bytes);
    oldBuffer.open(QIODevice::ReadOnly);
    KSTest::StreamCsvReader oldReader(&oldBuffer, QLatin1Char(';'), QLatin1Char('"'));
    QString oldError;
    const auto expected = recordsOf(oldReader, oldError);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    KS::CCsvReader reader(&buffer, ';', '"', chunk);
    QString error;
    if (recordsOf(reader, error) != expected || error != oldError)
        abort();
}

// The table read into columns against the stream reader's columns.
void compareTables(const QByteArray& bytes, int chunk)
{
    QBuffer oldBuffer;
    oldBuffer.setData(bytes);
    oldBuffer.open(QIODevice::ReadOnly);
    KSTest::StreamCsvColumns expected;
    QString oldError;
    const bool expectedOk = KSTest::readStreamCsvColumns(expected, &oldBuffer, oldError);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    KS::CsvColumnList columns;
    QString error;
    if (KS::readCsvColumns(columns, &buffer, error, chunk) != expectedOk || error != oldError ||
        columns.size() != expected.size())
        abort();
    for (size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].name != expected[i].first || columns[i].values.toList() != expected[i].second)
            abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    KS::CsvColumnList columns;
    QString error;
    if (KS::readCsvColumns(columns, &buffer, error)) {
        if (columns.empty() || columns.size() > size_t(KS::CCsvReader::kMaxFields))
            abort();
        for (const KS::CsvColumn& column : columns) {
            if (column.values.size() != columns.front().values.size())
                abort();
        }
    }
    compareReaders(bytes, 0);
    compareTables(bytes, 0);
    if (bytes.isEmpty())
        return 0;
    // The first byte: bit 7 feeds the scanner a few bytes at a time, bit 6
    // puts the rest up to 63 bytes before the end of the stream's first piece.
    const auto control = uchar(bytes[0]);
    QByteArray placed = bytes.mid(1);
    if (control & 0x40) {
        QByteArray filler(KS::CsvTextSource::kSegmentBytes - (control & 0x3F), 'x');
        for (int i = 63; i < filler.size(); i += 64)
            filler[i] = '\n';
        placed.prepend(filler);
    }
    compareReaders(placed, control & 0x80 ? 1 + control % 5 : 0);
    compareTables(placed, control & 0x80 ? 1 + control % 5 : 0);
    return 0;
}
