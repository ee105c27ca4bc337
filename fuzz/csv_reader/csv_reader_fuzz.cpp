// CSV tables of the server's synchronization replies: any bytes read into
// columns, which then all hold one value per data record.
#include "merge/csv/csv_reader.h"

#include <QBuffer>
#include <QCoreApplication>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char*>(data), int(size));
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
    return 0;
}
