#include "answer/print/answer_print.h"

#include "sheet/drawing/base_drawing.h"
#include "sheet/store/header_model.h"
#include "sheet/workbook/sheet.h"
#include "ui/sheetview/painting/grid_painter.h"
#include "ui/sheetview/sheet_pane.h"

#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QPrinter>

namespace KS {

QPageSize printPageSize(const PrintSettings& settings)
{
    if (settings.customPageSize()) {
        // Whole millimetres: the dialog's centimetres times ten, truncated.
        const int width = int(settings.customWidth * 10.0 + 1e-9);
        const int height = int(settings.customHeight * 10.0 + 1e-9);
        return QPageSize(QSizeF(width, height), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    }
    switch (settings.pageSizeEntry.index) {
    case 1:
        return QPageSize(QPageSize::A3);
    case 3:
        return QPageSize(QPageSize::A5);
    case 4:
        return QPageSize(QPageSize::A6);
    case 5:
        return QPageSize(QPageSize::B4);
    case 6:
        return QPageSize(QPageSize::B5);
    case 7:
        return QPageSize(QPageSize::B6);
    case 8:
        return QPageSize(QPageSize::C5E);
    case 9:
        return QPageSize(QPageSize::EnvelopeC6);
    case 10:
        return QPageSize(QPageSize::DLE);
    case 11:
        return QPageSize(QPageSize::Legal);
    case 12:
        return QPageSize(QPageSize::Letter);
    default:
        return QPageSize(QPageSize::A4);
    }
}

QSize scaledPrintSize(const QSize& picture, const QSize& pageSize, const PrintSettings& settings)
{
    const Qt::AspectRatioMode aspect = settings.keepAspectRatio ? Qt::KeepAspectRatio : Qt::IgnoreAspectRatio;
    switch (settings.scaleMode) {
    case PrintSettings::ScaleFitPage:
        return picture.scaled(pageSize, aspect);
    case PrintSettings::ScaleFactor:
        return picture.scaled(picture.width() * settings.scaleFactor / 100,
                              picture.height() * settings.scaleFactor / 100, aspect);
    case PrintSettings::ScaleFitWidth:
        return QSize(pageSize.width(), picture.height());
    case PrintSettings::ScaleFitHeight:
        return QSize(picture.width(), pageSize.height());
    default:
        return picture;
    }
}

QVector<QRect> printTiles(const QSize& picture, const QSize& pageSize)
{
    QVector<QRect> tiles;
    if (picture.isEmpty() || pageSize.isEmpty())
        return tiles;
    for (int y = 0; y < picture.height(); y += pageSize.height()) {
        const int height = qMin(picture.height() - y, pageSize.height());
        for (int x = 0; x < picture.width(); x += pageSize.width())
            tiles.append(QRect(x, y, qMin(picture.width() - x, pageSize.width()), height));
    }
    return tiles;
}

int printTiled(QPainter& painter, QPrinter& printer, const QRect& area, const PrintPartPainter& paintPart,
               const PrintSettings& settings, bool newPageFirst)
{
    const QSize page = printer.pageRect(QPrinter::DevicePixel).size().toSize();
    const QSize scaled = scaledPrintSize(area.size(), page, settings);
    const QVector<QRect> tiles = printTiles(scaled, page);
    if (tiles.isEmpty() || area.isEmpty())
        return 0;
    const double kx = double(scaled.width()) / area.width();
    const double ky = double(scaled.height()) / area.height();
    int pages = 0;
    const int copies = qMax(1, settings.copies);
    for (int copy = 0; copy < copies; ++copy) {
        for (const QRect& tile : tiles) {
            if (pages > 0 || newPageFirst)
                printer.newPage();
            ++pages;
            // The source rectangle of the tile, widened to whole source pixels.
            const QRectF source(area.x() + tile.x() / kx, area.y() + tile.y() / ky, tile.width() / kx,
                                tile.height() / ky);
            const QRect part = source.toAlignedRect().intersected(area);
            if (part.isEmpty())
                continue;
            painter.save();
            painter.setClipRect(QRect(QPoint(0, 0), tile.size()));
            painter.translate(-tile.x(), -tile.y());
            painter.scale(kx, ky);
            painter.translate(-area.x(), -area.y());
            paintPart(painter, part);
            painter.restore();
        }
    }
    return pages;
}

int printPicture(QPainter& painter, QPrinter& printer, const QImage& picture, const PrintSettings& settings,
                 bool newPageFirst)
{
    return printTiled(
        painter, printer, picture.rect(),
        [&picture](QPainter& p, const QRect& part) { p.drawImage(part, picture, part); }, settings,
        newPageFirst);
}

QRect usedSheetRect(const CSheet* sheet)
{
    if (!sheet)
        return QRect();
    // Pictures and charts count: one beside or below the cells is printed too.
    const int width = sheet->columns().sizeBetween(1, sheet->maxUsedColumnWithDrawings()) - 1;
    const int height = sheet->rows().sizeBetween(1, sheet->maxUsedRowWithDrawings()) - 1;
    if (width <= 0 || height <= 0)
        return QRect();
    return QRect(0, 0, width, height);
}

namespace {

// The entry holding a pixel of the sheet (entries from 1), and where it starts.
int entryAtPixel(const CHeaderModel& model, int pixel, int& start)
{
    int low = 1, high = qMax(1, model.count() - 1);
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (model.sizeBetween(1, middle) > pixel)
            high = middle;
        else
            low = middle + 1;
    }
    start = model.sizeBetween(1, low - 1);
    return low;
}

// Pictures, charts and the boxes over failed pivot tables, over a part whose
// first cell starts at `cellOrigin` in the sheet's pixels: each is placed from
// its anchor on the sheet, without the header strips (a part has none), so that
// one reaching over several parts continues from one to the next.
void paintPartDrawings(QPainter& painter, CSheet* sheet, const QRect& clip, const QPoint& cellOrigin)
{
    const CHeaderModel& columns = sheet->columns();
    const CHeaderModel& rows = sheet->rows();
    const int gutterX = rows.maxOutlineLevel() > 0 ? rows.outlineGutterWidth() : 0;
    const int gutterY = columns.maxOutlineLevel() > 0 ? columns.outlineGutterWidth() : 0;
    const int headerX = sheet->showHeaders ? columns.sizeBetween(0, 0) : 0;
    const int headerY = sheet->showHeaders ? rows.sizeBetween(0, 0) : 0;
    const QPoint shift(gutterX - headerX - cellOrigin.x(), gutterY - headerY - cellOrigin.y());
    for (CBaseDrawing* drawing : sheet->drawings()) {
        if (!drawing->isVisible())
            continue;
        const QRect r = sheet->drawingRect(drawing, false).translated(shift);
        if (r.intersects(clip))
            drawing->paint(&painter, r);
    }
    // As on screen: a failed pivot table prints its grey box, not blank or stale cells.
    CGridPainter::paintInvalidPivotTables(&painter, sheet, shift, clip);
}

// The lines that set frozen columns and rows apart on screen, drawn where the
// first column and row after them start, across the whole printed area.
void paintPartFreezeLines(QPainter& painter, const CSheet* sheet, const QRect& part)
{
    const int kind = sheet->frozenPaneKind();
    if (kind == 0)
        return;
    painter.save();
    painter.setClipRect(part, Qt::IntersectClip);
    painter.setPen(QPen(Qt::black, 0));
    if (kind == 1 || kind == 3) {
        const int x = sheet->columns().sizeBetween(1, sheet->frozenColumnCount());
        painter.drawLine(x, part.top(), x, part.bottom());
    }
    if (kind == 2 || kind == 3) {
        const int y = sheet->rows().sizeBetween(1, sheet->frozenRowCount());
        painter.drawLine(part.left(), y, part.right(), y);
    }
    painter.restore();
}

} // namespace

void paintSheetPart(QPainter& painter, CSheet* sheet, const QRect& part)
{
    if (!sheet || part.isEmpty())
        return;
    CHeaderModel& columns = sheet->columns();
    CHeaderModel& rows = sheet->rows();
    int left = 0, top = 0;
    const int firstColumn = entryAtPixel(columns, part.left(), left);
    const int firstRow = entryAtPixel(rows, part.top(), top);

    // A scrolling pane that starts at the part's first cell lays out only what
    // the part shows. Frozen columns and rows would keep it from starting
    // there: for the layout, everything scrolls.
    const int scrollColumn = columns.firstScrollableIndex();
    const int scrollRow = rows.firstScrollableIndex();
    columns.setFirstScrollableIndex(1);
    rows.setFirstScrollableIndex(1);
    SheetPane pane;
    pane.setLimits(firstColumn, 0, firstRow, 0, false, false);
    const QPoint offset(part.left() - left, part.top() - top);
    pane.setRect(QRect(QPoint(0, 0), part.size() + QSize(offset.x(), offset.y())), sheet);
    columns.setFirstScrollableIndex(scrollColumn);
    rows.setFirstScrollableIndex(scrollRow);
    // The grid clips to the pane: only the part is painted.
    pane.rect = QRect(offset, part.size());

    // Recorded at the screen's resolution, so fonts keep their size against the
    // cells whatever the printer's resolution; the picture holds one tile.
    QPicture picture;
    {
        CGridPainter grid(&picture, sheet->workbook());
        grid.setPen(QPen(Qt::black, 0));
        grid.paintPaneCellsForPrint(pane);
        grid.setClipRect(pane.rect);
        paintPartDrawings(grid, sheet, pane.rect, QPoint(left, top));
        grid.paintOutlineBands(pane);
    }
    painter.save();
    painter.translate(left, top);
    // Playing a picture scales it from its resolution to the device's: undone,
    // the painter's own scaling holds.
    painter.scale(double(picture.logicalDpiX()) / painter.device()->logicalDpiX(),
                  double(picture.logicalDpiY()) / painter.device()->logicalDpiY());
    painter.drawPicture(0, 0, picture);
    painter.restore();
    paintPartFreezeLines(painter, sheet, part);
}

} // namespace KS
