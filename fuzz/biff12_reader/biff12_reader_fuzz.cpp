// Bytes offered as Excel's binary workbook into the XLSB clipboard reader, and
// each part's record stream read on its own: whatever the bytes, the read ends
// with a code and no fault.
#include "sheet/clipboard/biff12_reader.h"
#include "sheet/workbook/workbook.h"

#include <QBuffer>
#include <QGuiApplication>

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    KS::CWorkbook workbook(QStringLiteral("en-US"));
    KS::CBiff12Reader reader(&workbook);
    reader.read(&buffer);
    return 0;
}
