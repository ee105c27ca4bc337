// Bytes offered under "FerlonKS" into the internal-format reader: whatever
// they hold, the reading ends and the temporary sheet stays inside the grid.
#include "sheet/clipboard/clipboard_manager.h"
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
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    KS::CWorkbook workbook(QStringLiteral("en-US"));
    KS::CClipboardManager::readOwnFormat(&workbook, &buffer);
    // The corners are checked, not the cells: a whole-sheet range is valid and
    // would take minutes to walk.
    if (workbook.sheetCount() > 0) {
        for (const KS::CellRange& range : workbook.sheet(0)->selection().ranges()) {
            for (KS::CellAddress corner : {range.first, range.last}) {
                const int column = KS::cellColumn(corner);
                const int row = KS::cellRow(corner);
                if (column < 1 || column > KS::kMaxColumn || row < 1 || row > KS::kMaxRow)
                    std::abort();
            }
        }
    }
    return 0;
}
