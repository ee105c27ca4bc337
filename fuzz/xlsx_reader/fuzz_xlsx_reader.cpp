// Package bytes into the XLSX reader in workbook mode, then in import mode:
// whatever the bytes, the read ends with a code and no fault.
#include "office/xlsx/xlsx_reader.h"
#include "sheet/workbook/workbook.h"

#include <QBuffer>
#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    for (int mode = 0; mode < 2; ++mode) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        KS::CWorkbook workbook(QStringLiteral("en-US"));
        KS::CXLSXReader reader(&workbook);
        // Small limits keep each run quick; the limits themselves are tested elsewhere.
        reader.setInflateLimits(8 << 20, 32 << 20);
        reader.read(&buffer, mode);
    }
    return 0;
}
