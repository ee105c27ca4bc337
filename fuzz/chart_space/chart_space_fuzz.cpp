// libFuzzer harness: a chart part loaded into a chart of a small workbook, laid
// out over its cells and saved in both flavours, as the package readers and
// writers would.

#include "sheet/chart/chart.h"
#include "sheet/chart/chart_exceptions.h"
#include "sheet/chart/chart_part_reader.h"
#include "sheet/numfmt/number_format_table.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"

#include <QBuffer>
#include <QGuiApplication>

#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*=false");
    static std::unique_ptr<QGuiApplication> app(new QGuiApplication(*argc, *argv));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    KS::CWorkbook book;
    KS::CSheet* sheet = book.insertSheet(QStringLiteral("Data"), -1);
    for (int row = 1; row <= 5; ++row)
        for (int column = 1; column <= 4; ++column)
            sheet->setCellInput(row == 1 || column == 1 ? QStringLiteral("t%1").arg(row)
                                                        : QString::number(row * column - 7),
                                column, row);
    KS::CNumberFormatTable english(&book, QStringLiteral("en-US"));
    KS::CChart chart(sheet);
    try {
        QString reason;
        if (!KS::readChartPart(chart, QByteArray(reinterpret_cast<const char*>(data), int(size)), &english,
                               reason))
            return 0;
    } catch (const KS::EChartException&) {
        return 0;
    }
    chart.formatTable = nullptr;
    chart.layoutInto(QRect(0, 0, 319, 239));
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    chart.save(&buffer, nullptr, 1);
    return 0;
}
