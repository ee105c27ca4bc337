#pragma once

#include "ui/sheetview/print/print_settings.h"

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

// The page size of a dialog entry: a standard format by number, else the custom
// size in whole millimetres.
QPageSize printPageSize(const PrintSettings& settings);
// The picture's size after the settings' scaling onto a page of pageSize.
QSize scaledPrintSize(const QSize& picture, const QSize& pageSize, const PrintSettings& settings);
// Page-sized tiles of a picture: bands from top to bottom, left to right inside a band.
QVector<QRect> printTiles(const QSize& picture, const QSize& pageSize);
// Paints the part of a printed area inside a rectangle, at that rectangle's own
// coordinates; the painter is already scaled and clipped for the tile.
using PrintPartPainter = std::function<void(QPainter& painter, const QRect& part)>;

// Prints copies of an area, scaled and tiled: each tile is painted from its own
// source rectangle, so nothing of the size of the scaled area is ever built.
// newPageFirst starts with a new page. The number of pages begun.
int printTiled(QPainter& painter, QPrinter& printer, const QRect& area, const PrintPartPainter& paintPart,
               const PrintSettings& settings, bool newPageFirst);
// printTiled over a picture (the visible part of the grid).
int printPicture(QPainter& painter, QPrinter& printer, const QImage& picture, const PrintSettings& settings,
                 bool newPageFirst);

// The used cells of a sheet in its pixels: from A1 to the highest used column
// and row; empty when nothing is used.
QRect usedSheetRect(const CSheet* sheet);
// Paints a rectangle of a sheet's pixels (cells from A1, without headers or
// selection) at its sheet coordinates, with the grid's painter.
void paintSheetPart(QPainter& painter, CSheet* sheet, const QRect& part);

} // namespace KS
