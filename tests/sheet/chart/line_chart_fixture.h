/*
 * Builds a small chart from cell texts and XML fragments and lets a test inspect the outcome. The
 * helper functions produce axes and series whose references point at the sheet's columns; the
 * constructor fills that sheet, recalculates, reads the assembled part and lays the chart out.
 * After that, a test can look at the shapes, the point indexes of the lines or a painted image. If
 * the part cannot be read, the chart pointer stays null, so a test has to check it before calling
 * the accessors.
 */
#pragma once

// Charts of the line family over cells of a sheet "Data": one column per series,
// read from a chart part built from fragments, laid out into 400 x 300 pixels.

#include "sheet/chart/chart.h"
#include "sheet/chart/chart_axis.h"
#include "sheet/chart/chart_graphic.h"
#include "sheet/chart/chart_line_shapes.h"
#include "sheet/chart/chart_part_reader.h"
#include "sheet/chart/chart_series.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"

#include "chart_test_xml.h"
#include "sheet/recalc_test_support.h"

#include <QPainter>
#include <QStringList>
#include <memory>

namespace KSChartTest {

// The two axes name each other through crossAx, so the ids must stay paired; a chart group used
// with them refers to the ids 1 and 2.
inline const QByteArray kCategoryAndValueAxes =
    "<c:catAx><c:axId val=\"1\"/><c:axPos val=\"b\"/><c:crossAx val=\"2\"/></c:catAx>"
    "<c:valAx><c:axId val=\"2\"/><c:axPos val=\"l\"/><c:crossAx val=\"1\"/></c:valAx>";
// For X/Y charts, whose horizontal axis carries values as well.
inline const QByteArray kTwoValueAxes =
    "<c:valAx><c:axId val=\"1\"/><c:axPos val=\"b\"/><c:crossAx val=\"2\"/></c:valAx>"
    "<c:valAx><c:axId val=\"2\"/><c:axPos val=\"l\"/><c:crossAx val=\"1\"/></c:valAx>";

// The column counts from 0 and must be below 26, since it becomes a single letter: column 2 with 5
// rows gives Data!$C$1:$C$5.
inline QByteArray columnRange(int column, int rows)
{
    const char c = char('A' + column);
    return QByteArray("Data!$") + c + "$1:$" + c + "$" + QByteArray::number(rows);
}

// A category/value series over column `column`; `look` goes after "order".
inline QByteArray valueSeries(int idx, int column, int rows, const QByteArray& look = QByteArray())
{
    // The index serves as both idx and order, so each series of a chart needs its own.
    return "<c:ser><c:idx val=\"" + QByteArray::number(idx) + "\"/><c:order val=\"" +
           QByteArray::number(idx) + "\"/>" + look + "<c:val><c:numRef><c:f>" + columnRange(column, rows) +
           "</c:f></c:numRef></c:val></c:ser>";
}

// An X/Y series: X from column `xColumn`, Y from column `yColumn`.
inline QByteArray xySeries(int idx, int xColumn, int yColumn, int rows, const QByteArray& look = QByteArray())
{
    return "<c:ser><c:idx val=\"" + QByteArray::number(idx) + "\"/><c:order val=\"" +
           QByteArray::number(idx) + "\"/>" + look + "<c:xVal><c:numRef><c:f>" + columnRange(xColumn, rows) +
           "</c:f></c:numRef></c:xVal><c:yVal><c:numRef><c:f>" + columnRange(yColumn, rows) +
           "</c:f></c:numRef></c:yVal></c:ser>";
}

struct LineFamilyChart
{
    KS::CWorkbook book;
    KS::CSheet* sheet = nullptr;
    // Declared after book and therefore destroyed before it, while the sheet it was built on still
    // exists.
    std::unique_ptr<KS::CChart> chart;

    // Columns hold cell inputs separated by '|' ("" leaves the cell empty, "=NA()" gives #N/A).
    LineFamilyChart(const QStringList& columns, const QByteArray& group, const QByteArray& axes,
                    const char* blanks = "gap")
    {
        sheet = book.insertSheet(QStringLiteral("Data"), -1);
        for (int c = 0; c < columns.size(); ++c) {
            // Empty parts are kept, so "1||3" fills rows 1 and 3 and leaves row 2 blank.
            const QStringList cells = columns[c].split(QLatin1Char('|'));
            for (int r = 0; r < cells.size(); ++r)
                if (!cells[r].isEmpty())
                    put(sheet, QString(QChar('A' + c)) + QString::number(r + 1), cells[r]);
        }
        // Cell values must be up to date before the chart is read and laid out.
        book.recalc(KS::RecalcAll, true);
        chart = std::make_unique<KS::CChart>(sheet);
        const QByteArray xml = QByteArray("<c:chartSpace") + kChartNamespaces + "><c:chart><c:plotArea>" +
                               group + axes + "</c:plotArea><c:dispBlanksAs val=\"" + blanks +
                               "\"/></c:chart></c:chartSpace>";
        QString reason;
        // The reason for a failure is dropped; the null chart is the only sign of it.
        if (!KS::readChartPart(*chart, xml, nullptr, reason))
            chart.reset();
        else
            chart->layoutInto(QRect(0, 0, 400, 300));
    }

    // Needs a chart that was read and a plot area with at least one chart group.
    KS::CChartGraphic& group() const { return *chart->plotArea.chartTypes.front(); }

    template <typename Shape> std::vector<Shape*> shapesOf() const
    {
        // Keeps the order of the chart's shapes. The pointers are borrowed from the chart and must
        // not outlive its shapes.
        std::vector<Shape*> out;
        for (const auto& shape : chart->shapes)
            if (auto* s = dynamic_cast<Shape*>(shape.get()))
                out.push_back(s);
        return out;
    }

    // The point indexes of every polyline, "0,1|3" for two lines; series in order.
    QString polylines() const
    {
        // No polylines at all give an empty string.
        QStringList lines;
        for (const KS::CPolylineShape* line : shapesOf<KS::CPolylineShape>()) {
            QStringList indexes;
            for (int i : line->pointIndexes)
                indexes << QString::number(i);
            lines << indexes.join(QLatin1Char(','));
        }
        return lines.join(QLatin1Char('|'));
    }

    QImage paint() const
    {
        // A new QImage has undefined pixels, so the white fill is needed for comparable results;
        // the size equals the layout rectangle.
        QImage image(400, 300, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        chart->setDirty();
        chart->paint(&painter, QRect(0, 0, 400, 300), 1.0);
        return image;
    }
};

} // namespace KSChartTest
