// Package bytes into the XLSX reader in workbook mode, then in import mode:
// whatever the bytes, the read ends with a code and no fault.
#include "office/xlsx/xlsx_reader.h"
#include "sheet/style/cell_render_style.h"
#include "sheet/workbook/sheet.h"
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
        // Conditional formats read from the bytes are evaluated as painting would.
        for (int i = 0; i < workbook.sheetCount(); ++i) {
            KS::CSheet* sheet = workbook.sheet(i);
            const int rows = qMin(sheet->maxUsedRow(), 100), columns = qMin(sheet->maxUsedColumn(), 30);
            for (int r = 1; r <= rows; ++r) {
                for (int c = 1; c <= columns; ++c) {
                    if (!sheet->conditionalFormats().hasRulesAt(c, r))
                        continue;
                    KS::CellRenderStyle record;
                    KS::Cell{sheet, KS::makeCellAddress(c, r)}.renderText(record);
                }
            }
        }
    }
    return 0;
}
