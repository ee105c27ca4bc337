/*
 * Turns a picture and the print settings into printed pages. printPicture asks scaledPrintSize how
 * large the picture becomes in printer pixels, has printTiles cut that size into page-sized
 * rectangles, and draws one tile per page. The page size used for cutting is read from the
 * printer, so the size from printPageSize, the margins and the resolution must be set on it
 * beforehand.
 */
#include "answer/page/answer_print.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>

namespace KS {

QPageSize printPageSize(const AnswerPrintSettings& settings)
{
    if (!settings.standardSize) {
        // Whole millimetres: the dialog's centimetres times ten, truncated.
        const int width = int(settings.customWidthCm * 10.0 + 1e-9);
        const int height = int(settings.customHeightCm * 10.0 + 1e-9);
        return QPageSize(QSizeF(width, height), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    }
    switch (settings.pageSizeNumber) {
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
    // Entry 2 has no case of its own and gets A4 here, like any number outside the list.
    default:
        return QPageSize(QPageSize::A4);
    }
}

QSize scaledPrintSize(const QSize& picture, const QSize& pageSize, const AnswerPrintSettings& settings)
{
    const Qt::AspectRatioMode aspect = settings.keepAspectRatio ? Qt::KeepAspectRatio : Qt::IgnoreAspectRatio;
    switch (settings.scaleMode) {
    case AnswerPrintSettings::ScaleFitPage:
        return picture.scaled(pageSize, aspect);
    case AnswerPrintSettings::ScaleFactor:
        // Integer arithmetic drops fractions: 333 pixels at 50 percent give 166.
        return picture.scaled(picture.width() * settings.scaleFactor / 100,
                              picture.height() * settings.scaleFactor / 100, aspect);
    case AnswerPrintSettings::ScaleFitWidth:
        return QSize(pageSize.width(), picture.height());
    case AnswerPrintSettings::ScaleFitHeight:
        return QSize(picture.width(), pageSize.height());
    default:
        return picture;
    }
}

// Tiles run left to right, then down, and those at the right and bottom edges shrink to what is
// left. A 2500 x 1000 picture on 1000 x 800 pages gives six tiles, the last one 500 x 200.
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

int printPicture(QPainter& painter, QPrinter& printer, const QImage& picture,
                 const AnswerPrintSettings& settings, bool newPageFirst)
{
    const QSize page = printer.pageRect(QPrinter::DevicePixel).size().toSize();
    const QSize scaled = scaledPrintSize(picture.size(), page, settings);
    const QVector<QRect> tiles = printTiles(scaled, page);
    // This return also guards the divisions below against a zero scaled size.
    if (tiles.isEmpty())
        return 0;
    // Each tile is drawn from its part of the source, so the scaled picture
    // is never built whole (1200 DPI would make it huge).
    const double sx = double(picture.width()) / scaled.width();
    const double sy = double(picture.height()) / scaled.height();
    int pages = 0;
    const int copies = qMax(1, settings.copies);
    for (int copy = 0; copy < copies; ++copy) {
        for (const QRect& tile : tiles) {
            // An active painter already has its first page open, so a break is needed only once
            // something was printed, here or by the caller.
            if (pages > 0 || newPageFirst)
                printer.newPage();
            ++pages;
            const QRectF source(tile.x() * sx, tile.y() * sy, tile.width() * sx, tile.height() * sy);
            painter.drawImage(QRectF(0, 0, tile.width(), tile.height()), picture, source);
        }
    }
    return pages;
}

} // namespace KS
