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
#include <QImage>
#include <QPainter>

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
    // Painting and the tooltip walk every shape the layout made.
    QImage image(320, 240, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    chart.paint(&painter, QRect(0, 0, 320, 240), 1.0);
    painter.end();
    for (int y = 0; y < 240; y += 40)
        for (int x = 0; x < 320; x += 40)
            chart.toolTipText(x, y);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    chart.save(&buffer, nullptr, 1);
    return 0;
}
