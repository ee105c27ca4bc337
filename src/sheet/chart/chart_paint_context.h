/*
 * Declares the drawing surface that chart shapes paint through, along with the marker symbols it
 * can draw. A context is made for a chart, gets a painter from begin() and loses it in end(); the
 * shape and text calls belong between the two. The public calls take style pointers and hand them
 * to a few private helpers, which make the pen and brush at the chart's zoom. Both the chart and
 * the painter are held as plain pointers and are not deleted here.
 */
#pragma once

#include "sheet/chart/shape_properties.h"

#include <QFont>
#include <QPainterPath>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QTextOption>

class QLine;
class QPaintDevice;
class QPainter;

namespace KS {

class CChart;

// Marker symbols of series and points.
enum MarkerSymbol : quint8
{
    // Not drawn by drawMarker(); the caller picks a real symbol first.
    MarkerAuto = 0,
    MarkerCircle = 1,
    MarkerDash = 2,
    MarkerDiamond = 3,
    MarkerDot = 4,
    MarkerNone = 5,
    // Drawn at the picture's own size if the fill is a picture, unless keepPictureSize is set.
    MarkerPicture = 6,
    MarkerPlus = 7,
    MarkerSquare = 8,
    MarkerStar = 9,
    MarkerTriangle = 10,
    MarkerX = 11,
};

// The chart and the painter of the paint in progress; every drawing operation
// turns DrawingML styles into pens and brushes at the chart's zoom. Each returns
// true when something was drawn.
class ChartPaintContext
{
public:
    // A null chart is accepted and means a zoom of 1.
    explicit ChartPaintContext(CChart* chart) : chart(chart) {}

    // Saves the painter's state and turns antialiasing on; the painter must outlive the matching
    // end().
    void begin(QPainter* painter);
    void end();
    // Needs a painter, as does clipOff(); the new area replaces the old one.
    void clipTo(const QRect& rect);
    void clipOff();
    // Null outside begin() and end().
    QPaintDevice* device() const;

    // The rectangle is in whole pixels with inclusive corners. With inset the outline is moved
    // inwards by half its width, so it does not spill over the edge.
    bool drawRect(const QRect& rect, const IDefaultBorderStyleProvider* provider, const CShapeFillStyle* fill,
                  const CShapeFillStyle* lineFill, const CShapeLineStyle* lineStyle, bool antialias,
                  bool inset);
    bool drawRectWith(const QRect& rect, const IDefaultBorderStyleProvider* provider,
                      const CShapeProperties* shapeProperties, bool antialias, bool inset);
    // The bounds do not clip or move the path; they are the area the brushes are fitted to. The
    // same holds for the polygons and drawLines().
    bool drawPath(const QPainterPath& path, const IDefaultBorderStyleProvider* provider,
                  const CShapeFillStyle* fill, const CShapeFillStyle* lineFill,
                  const CShapeLineStyle* lineStyle, const QRect& bounds);
    // The points need not repeat the first one at the end, as the shape is closed by the painter.
    bool drawPolygon(const QPoint* points, int count, const IDefaultBorderStyleProvider* provider,
                     const CShapeFillStyle* fill, const CShapeFillStyle* lineFill,
                     const CShapeLineStyle* lineStyle, const QRect& bounds);
    bool drawPolygonF(const QPointF* points, int count, const IDefaultBorderStyleProvider* provider,
                      const CShapeFillStyle* fill, const CShapeFillStyle* lineFill,
                      const CShapeLineStyle* lineStyle, const QRect& bounds);
    bool drawLine(int x1, int y1, int x2, int y2, const IDefaultBorderStyleProvider* provider,
                  const CShapeFillStyle* lineFill, const CShapeLineStyle* lineStyle);
    // Rounds the ends to whole pixels before drawing.
    bool drawLineF(double x1, double y1, double x2, double y2, const IDefaultBorderStyleProvider* provider,
                   const CShapeFillStyle* lineFill, const CShapeLineStyle* lineStyle);
    bool drawLines(const QLine* lines, int count, const IDefaultBorderStyleProvider* provider,
                   const CShapeFillStyle* lineFill, const CShapeLineStyle* lineStyle, const QRect& bounds);
    // With shaded a solid fill is drawn as a lit ball; other fills ignore it. A null provider
    // means no outline.
    bool drawEllipse(const QRect& rect, const IDefaultBorderStyleProvider* provider,
                     const CShapeFillStyle* fill, const CShapeFillStyle* lineFill,
                     const CShapeLineStyle* lineStyle, bool shaded);
    // Angles in radians, counter-clockwise.
    bool drawPieSlice(const QRectF& circle, const IDefaultBorderStyleProvider* provider,
                      const CShapeFillStyle* fill, const CShapeFillStyle* lineFill,
                      const CShapeLineStyle* lineStyle, double start, double sweep, const QRectF& bounds);
    // Angles are as for drawPieSlice(). Both rectangles must be square and share a centre.
    bool drawRingSector(const QRectF& inner, const QRectF& outer, const IDefaultBorderStyleProvider* provider,
                        const CShapeFillStyle* fill, const CShapeFillStyle* lineFill,
                        const CShapeLineStyle* lineStyle, double start, double sweep);
    // The size is half the width of the marker, in pixels. For plus, star and X, noBackground
    // leaves out the filled square behind the strokes.
    bool drawMarker(int symbol, int cx, int cy, const IDefaultBorderStyleProvider* provider,
                    const CShapeFillStyle* fill, double size, const CShapeFillStyle* lineFill,
                    const CShapeLineStyle* lineStyle, bool noBackground, bool keepPictureSize);
    // Rotation in 1/60000 degree about (px, py), clockwise on screen.
    void drawText(const QString& text, int flags, const QRectF& rect, const QFont& font, const QColor& colour,
                  double px, double py, int rotation, const CShapeProperties* shapeProperties);
    // When rotated, the rectangle gives just the size and (px, py) the top left corner, as in
    // drawText().
    void drawRotatedText(const QString& text, const QTextOption& option, const QRectF& rect,
                         const QFont& font, const QColor& colour, double px, double py, int rotation,
                         const CShapeProperties* shapeProperties);
    // Unlike the two calls above, it turns the rectangle about (px, py) from where it stands. The
    // text is centred.
    void drawTextBox(const QString& text, const QRectF& rect, const QFont& font, const QColor& colour,
                     int rotation, double px, double py, const CShapeFillStyle* fill,
                     const CShapeFillStyle* lineFill, const CShapeLineStyle* lineStyle);
    // Can be called before begin(), so a layout may measure text without a paint in progress.
    QSizeF measureText(const QString& text, const QRectF& rect, const QFont& font, const QTextOption& option);

    CChart* chart;
    // Null except between begin() and end().
    QPainter* painter = nullptr;

private:
    double zoom() const;
    // The pen of the line style with the line fill's brush; NoPen when either is missing.
    QPen outlinePen(const IDefaultBorderStyleProvider* provider, const CShapeFillStyle* lineFill,
                    const CShapeLineStyle* lineStyle, QRect bounds, bool skipNoFill) const;
    // Takes the bounds by reference and lends them to the fill, so pass a copy to keep the
    // original.
    QBrush fillBrush(const CShapeFillStyle* fill, QRect& bounds) const;
    bool setPenAndBrush(const QPen& pen, const CShapeFillStyle* fill, QRect& bounds);
    // Defined in the source file, so it can be used from there alone.
    template <typename Point>
    bool drawPolygonOf(const Point* points, int count, const IDefaultBorderStyleProvider* provider,
                       const CShapeFillStyle* fill, const CShapeFillStyle* lineFill,
                       const CShapeLineStyle* lineStyle, const QRect& bounds);
    bool drawSectorPath(const QPainterPath& path, const IDefaultBorderStyleProvider* provider,
                        const CShapeFillStyle* fill, const CShapeFillStyle* lineFill,
                        const CShapeLineStyle* lineStyle);
};

} // namespace KS
