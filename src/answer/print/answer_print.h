#pragma once

#include <QPageSize>
#include <QRect>
#include <QSize>
#include <QVector>

#include <functional>

class QImage;
class QPainter;
class QPrinter;

namespace KS {

class CSheet;

// The choices of the print dialog that printing the answer page reads.
struct AnswerPrintSettings
{
    enum Area
    {
        AreaSelection = 0,
        AreaVisible = 1,
        AreaActiveSheet = 2,
        AreaAllSheets = 3
    };
    enum ScaleMode
    {
        ScaleNone = 0,
        ScaleFitPage = 1,
        ScaleFactor = 2,
        ScaleFitWidth = 3,
        ScaleFitHeight = 4
    };

    bool colour = true;
    int orientation = 0; // 0 portrait
    int destination = 1; // 1 PDF file, otherwise the printer
    QString printerName;
    int scaleMode = ScaleNone;
    bool standardSize = true;
    int pageSizeNumber = 2; // A4
    double customWidthCm = 21.0;
    double customHeightCm = 29.7;
    double marginLeftCm = 1.0;
    double marginRightCm = 1.0;
    double marginTopCm = 1.0;
    double marginBottomCm = 1.0;
    int area = AreaActiveSheet;
    int resolutionIndex = 0; // 150 * 2^n DPI
    int scaleFactor = 100;
    int copies = 1;
    bool keepAspectRatio = true;

    int dotsPerInch() const { return 150 << qBound(0, resolutionIndex, 3); }
};

// The page size of a dialog entry: a standard format by number, else the custom
// size in whole millimetres.
QPageSize printPageSize(const AnswerPrintSettings& settings);
// The picture's size after the settings' scaling onto a page of pageSize.
QSize scaledPrintSize(const QSize& picture, const QSize& pageSize, const AnswerPrintSettings& settings);
// Page-sized tiles of a picture: bands from top to bottom, left to right inside a band.
QVector<QRect> printTiles(const QSize& picture, const QSize& pageSize);
// Paints the part of a printed area inside a rectangle, at that rectangle's own
// coordinates; the painter is already scaled and clipped for the tile.
using PrintPartPainter = std::function<void(QPainter& painter, const QRect& part)>;

// Prints copies of an area, scaled and tiled: each tile is painted from its own
// source rectangle, so nothing of the size of the scaled area is ever built.
// newPageFirst starts with a new page. The number of pages begun.
int printTiled(QPainter& painter, QPrinter& printer, const QRect& area, const PrintPartPainter& paintPart,
               const AnswerPrintSettings& settings, bool newPageFirst);
// printTiled over a picture (the visible part of the grid).
int printPicture(QPainter& painter, QPrinter& printer, const QImage& picture,
                 const AnswerPrintSettings& settings, bool newPageFirst);

// The used cells of a sheet in its pixels: from A1 to the highest used column
// and row; empty when nothing is used.
QRect usedSheetRect(const CSheet* sheet);
// Paints a rectangle of a sheet's pixels (cells from A1, without headers or
// selection) at its sheet coordinates, with the grid's painter.
void paintSheetPart(QPainter& painter, CSheet* sheet, const QRect& part);

} // namespace KS
