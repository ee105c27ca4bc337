// Package bytes into the XLSX reader in workbook mode, then in import mode:
// whatever the bytes, the read ends with a code and no fault. The workbook
// mode read is done a second time with every row through the XML reader: the
// two must give the same code, values, formulas and rows. The cell maps are
// compared as sets: the two reads size their stores differently, and a hash
// map's visiting order follows its size.
#include "office/xlsx/xlsx_reader.h"
#include "sheet/formula/formula.h"
#include "sheet/style/cell_render_style.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"

#include <QBuffer>
#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

QStringList cellFacts(KS::CWorkbook& workbook)
{
    QStringList facts;
    for (int i = 0; i < workbook.sheetCount(); ++i) {
        KS::CSheet* sheet = workbook.sheet(i);
        facts << sheet->name();
        QStringList cells;
        sheet->store().values.forEach([&](KS::CellAddress key, const KS::CValue& v) {
            double number = v.isNumber() ? v.number() : 0;
            quint64 bits = 0;
            std::memcpy(&bits, &number, sizeof bits);
            cells << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                         .arg(key)
                         .arg(int(v.type()))
                         .arg(int(v.flags()))
                         .arg(int(v.displayKind()))
                         .arg(bits)
                         .arg(v.isBoolean() ? int(v.boolean())
                              : v.isError() ? v.errorCode()
                                            : 0)
                         .arg(v.text());
        });
        sheet->store().formulas.forEach([&](KS::CellAddress key, KS::CFormula* const& formula) {
            cells << QString::number(key) + formula->toString(workbook.invariantCulture(), 0, true);
        });
        sheet->store().styles.forEach([&](KS::CellAddress key, const KS::CellStyle* style) {
            cells << QStringLiteral("s%1").arg(key) + (style ? "+" : "-");
        });
        cells.sort();
        facts << cells;
        const KS::CHeaderModel& rows = sheet->rows();
        for (int r = 1; r < rows.storedCount(); ++r) {
            const KS::HeaderEntry& e = rows.entry(r);
            facts << QStringLiteral("r%1 %2 %3 %4").arg(r).arg(e.size).arg(e.flags).arg(e.outlineLevel);
        }
    }
    return facts;
}

} // namespace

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
        const int code = reader.read(&buffer, mode);
        if (mode == 0) {
            QBuffer again(&bytes);
            again.open(QIODevice::ReadOnly);
            KS::CWorkbook slowWorkbook(QStringLiteral("en-US"));
            KS::CXLSXReader slow(&slowWorkbook);
            slow.setInflateLimits(8 << 20, 32 << 20);
            slow.fastRows = false;
            if (slow.read(&again, mode) != code || cellFacts(slowWorkbook) != cellFacts(workbook))
                std::abort();
        }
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
