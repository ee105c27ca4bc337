/*
 * Turns DrawingML fill and line styles into pens and brushes and draws the shapes, markers and
 * text of a chart with them. A drawing call builds its pen with outlinePen() and its brush with
 * fillBrush(), gives up with false when neither would leave a mark, and otherwise sets them on the
 * shared painter and draws. Drawing belongs between begin() and end(), since the painter is null
 * outside them; measureText() also works without one. Shape calls leave their pen and brush on the
 * painter, while the text calls save and restore its state.
 */
#include "sheet/chart/chart_paint_context.h"

#include "core/number/number_helpers.h"
#include "sheet/chart/chart.h"
#include "sheet/chart/chart_geometry.h"

#include <QLine>
#include <QImage>
#include <QPainter>
#include <QRadialGradient>
#include <QtMath>
#include <algorithm>
#include <cmath>

namespace KS {

namespace {

// Restores the painter's antialiasing hint when it goes out of scope.
class AntialiasGuard
{
public:
    // The old hint is read in the initializer list, before the body changes it, so the destructor
    // can put it back on every return path.
    AntialiasGuard(QPainter* painter, bool on)
        : m_painter(painter), m_was(painter->testRenderHint(QPainter::Antialiasing))
    {
        painter->setRenderHint(QPainter::Antialiasing, on);
    }
    ~AntialiasGuard() { m_painter->setRenderHint(QPainter::Antialiasing, m_was); }

private:
    QPainter* m_painter;
    bool m_was;
};

// Bounds for a brush. The corners of a QRect are inclusive, so the right and bottom edges count as
// pixels: 10.0 to 20.0 gives a width of 11.
QRect roundedBounds(const QRectF& r)
{
    return QRect(QPoint(qRound(r.left()), qRound(r.top())), QPoint(qRound(r.right()), qRound(r.bottom())));
}

// Here one is taken off the far corner, so the box keeps the size of the rectangle: x 10 with
// width 20 gives pixels 10 to 29, a width of 20.
QRect integerBox(const QRectF& r)
{
    return QRect(QPoint(qRound(r.x()), qRound(r.y())),
                 QPoint(qRound(r.x() + r.width()) - 1, qRound(r.y() + r.height()) - 1));
}

} // namespace

// Without a chart the styles are used at their natural size.
double ChartPaintContext::zoom() const
{
    return chart ? chart->zoom : 1.0;
}

// The painter is borrowed. The save() here is matched by the restore() in end(), so each begin()
// needs its end() before the next one. Antialiasing is the ground state that the guards switch off
// for single shapes.
void ChartPaintContext::begin(QPainter* p)
{
    painter = p;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
}

// Undoes the clip, hints, pen and brush set since begin(). Clearing the pointer makes a second
// end() harmless and sends measureText() back to its scratch image.
void ChartPaintContext::end()
{
    if (painter)
        painter->restore();
    painter = nullptr;
}

// Replaces the clip in force instead of intersecting with it, so one area can follow another
// without a clipOff() between them.
void ChartPaintContext::clipTo(const QRect& rect)
{
    painter->setClipRect(rect, Qt::ReplaceClip);
}

void ChartPaintContext::clipOff()
{
    painter->setClipping(false);
}

QPaintDevice* ChartPaintContext::device() const
{
    return painter ? painter->device() : nullptr;
}

// The bounds come by value, so a change made to them while the brush is built does not reach the
// caller. With skipNoFill false, a line fill of "no fill" still goes through linePen() and brush()
// instead of ending in NoPen at once.
QPen ChartPaintContext::outlinePen(const IDefaultBorderStyleProvider* provider,
                                   const CShapeFillStyle* lineFill, const CShapeLineStyle* lineStyle,
                                   QRect bounds, bool skipNoFill) const
{
    if (!lineFill || !lineStyle || (skipNoFill && lineFill->isNoFill()))
        return QPen(Qt::NoPen);
    QPen pen = linePen(*lineStyle, provider, zoom());
    // The line style gives the pen its shape, and this brush then replaces whatever colour it had,
    // so gradients work on outlines too.
    pen.setBrush(lineFill->brush(bounds, zoom()));
    return pen;
}

// The rectangle goes on to the fill by reference, so callers pass a copy when they still need
// their own.
QBrush ChartPaintContext::fillBrush(const CShapeFillStyle* fill, QRect& bounds) const
{
    return fill ? fill->brush(bounds, zoom()) : QBrush(Qt::NoBrush);
}

// False when there is nothing to draw: no fill and no outline.
bool ChartPaintContext::setPenAndBrush(const QPen& pen, const CShapeFillStyle* fill, QRect& bounds)
{
    // Both are worked out before the painter is touched; on false its earlier pen and brush stay
    // as they were.
    const QBrush brush = fillBrush(fill, bounds);
    if (brush.style() == Qt::NoBrush && pen.style() == Qt::NoPen)
        return false;
    painter->setPen(pen);
    painter->setBrush(brush);
    return true;
}

// The outline's brush is based on the given rectangle, but what gets drawn is the copy r, after
// the fill has had it by reference and the inset has shrunk it.
bool ChartPaintContext::drawRect(const QRect& rect, const IDefaultBorderStyleProvider* provider,
                                 const CShapeFillStyle* fill, const CShapeFillStyle* lineFill,
                                 const CShapeLineStyle* lineStyle, bool antialias, bool inset)
{
    AntialiasGuard guard(painter, antialias);
    const QPen pen = outlinePen(provider, lineFill, lineStyle, rect, true);
    QRect r = rect;
    const QBrush brush = fillBrush(fill, r);
    if (brush.style() == Qt::NoBrush && pen.style() == Qt::NoPen)
        return false;
    // Pulls the edges in so that the stroke stays within the rectangle. A pen of width 3 moves the
    // left edge by 1 and the right by 2, so 10 to 29 becomes 11 to 27. A width of 0 is Qt's
    // cosmetic pen, which is one pixel wide and is counted as such.
    if (inset && pen.style() != Qt::NoPen) {
        const int p = pen.width() == 0 ? 1 : pen.width();
        r.setCoords(r.left() + p / 2, r.top() + p / 2, r.right() - (p + 1) / 2, r.bottom() - (p + 1) / 2);
    }
    painter->setPen(pen);
    painter->setBrush(brush);
    // Inclusive corners: a stroke runs along the edge pixels, a bare fill covers them.
    if (pen.style() == Qt::NoPen)
        painter->drawRect(QRectF(r.left(), r.top(), r.width(), r.height()));
    else
        painter->drawRect(QRectF(r.left(), r.top(), r.width() - 1, r.height() - 1));
    return true;
}

bool ChartPaintContext::drawRectWith(const QRect& rect, const IDefaultBorderStyleProvider* provider,
                                     const CShapeProperties* properties, bool antialias, bool inset)
{
    // Missing properties draw nothing. A missing fill or line inside them is passed on as null and
    // drops just that part.
    if (!properties)
        return false;
    return drawRect(rect, provider, properties->fill.get(), properties->lineFill.get(),
                    properties->line.get(), antialias, inset);
}

bool ChartPaintContext::drawPath(const QPainterPath& path, const IDefaultBorderStyleProvider* provider,
                                 const CShapeFillStyle* fill, const CShapeFillStyle* lineFill,
                                 const CShapeLineStyle* lineStyle, const QRect& bounds)
{
    // The bounds serve the brushes alone, so the copy is thrown away and the path is drawn where
    // it is.
    QRect b = bounds;
    if (!setPenAndBrush(outlinePen(provider, lineFill, lineStyle, bounds, true), fill, b))
        return false;
    painter->drawPath(path);
    return true;
}

// Shared body of the integer and floating-point versions. It can live in this source file because
// both of its uses are here.
template <typename Point>
bool ChartPaintContext::drawPolygonOf(const Point* points, int count,
                                      const IDefaultBorderStyleProvider* provider,
                                      const CShapeFillStyle* fill, const CShapeFillStyle* lineFill,
                                      const CShapeLineStyle* lineStyle, const QRect& bounds)
{
    // A single point has no edge to stroke and no area to fill.
    if (count < 2)
        return false;
    QRect b = bounds;
    // Polygons pass false for skipNoFill, unlike the other shapes, so a line fill of "no fill"
    // reaches the pen as the brush it yields.
    if (!setPenAndBrush(outlinePen(provider, lineFill, lineStyle, bounds, false), fill, b))
        return false;
    // The painter joins the last point to the first. With the odd-even rule, areas that the
    // outline crosses twice stay unfilled.
    painter->drawPolygon(points, count, Qt::OddEvenFill);
    return true;
}

bool ChartPaintContext::drawPolygon(const QPoint* points, int count,
                                    const IDefaultBorderStyleProvider* provider, const CShapeFillStyle* fill,
                                    const CShapeFillStyle* lineFill, const CShapeLineStyle* lineStyle,
                                    const QRect& bounds)
{
    return drawPolygonOf(points, count, provider, fill, lineFill, lineStyle, bounds);
}

bool ChartPaintContext::drawPolygonF(const QPointF* points, int count,
                                     const IDefaultBorderStyleProvider* provider, const CShapeFillStyle* fill,
                                     const CShapeFillStyle* lineFill, const CShapeLineStyle* lineStyle,
                                     const QRect& bounds)
{
    return drawPolygonOf(points, count, provider, fill, lineFill, lineStyle, bounds);
}

bool ChartPaintContext::drawLine(int x1, int y1, int x2, int y2, const IDefaultBorderStyleProvider* provider,
                                 const CShapeFillStyle* lineFill, const CShapeLineStyle* lineStyle)
{
    // The ends may come in either order, so they are sorted to give the brush a rectangle with
    // positive size.
    const QRect bounds(QPoint(std::min(x1, x2), std::min(y1, y2)),
                       QPoint(std::max(x1, x2), std::max(y1, y2)));
    const QPen pen = outlinePen(provider, lineFill, lineStyle, bounds, true);
    if (pen.style() == Qt::NoPen)
        return false;
    painter->setPen(pen);
    // Level and upright lines are drawn without antialiasing, which would smear them over two
    // pixel rows or columns; slanting lines keep the hint in force. The guard ends with this
    // block.
    if (x1 == x2 || y1 == y2) {
        AntialiasGuard guard(painter, false);
        painter->drawLine(x1, y1, x2, y2);
    } else {
        painter->drawLine(x1, y1, x2, y2);
    }
    return true;
}

// Rounding can level out a nearly level line: y values of 10.2 and 10.4 both become 10, and
// drawLine() then takes its branch without antialiasing.
bool ChartPaintContext::drawLineF(double x1, double y1, double x2, double y2,
                                  const IDefaultBorderStyleProvider* provider,
                                  const CShapeFillStyle* lineFill, const CShapeLineStyle* lineStyle)
{
    return drawLine(roundToInt(x1), roundToInt(y1), roundToInt(x2), roundToInt(y2), provider, lineFill,
                    lineStyle);
}

bool ChartPaintContext::drawLines(const QLine* lines, int count, const IDefaultBorderStyleProvider* provider,
                                  const CShapeFillStyle* lineFill, const CShapeLineStyle* lineStyle,
                                  const QRect& bounds)
{
    // One pen serves all the lines, so a gradient runs across the common bounds and does not start
    // afresh on each line.
    const QPen pen = outlinePen(provider, lineFill, lineStyle, bounds, true);
    if (pen.style() == Qt::NoPen)
        return false;
    painter->setPen(pen);
    painter->drawLines(lines, count);
    return true;
}

bool ChartPaintContext::drawEllipse(const QRect& rect, const IDefaultBorderStyleProvider* provider,
                                    const CShapeFillStyle* fill, const CShapeFillStyle* lineFill,
                                    const CShapeLineStyle* lineStyle, bool shaded)
{
    // An inclusive box around a single point has width 1, so a marker whose size rounds to 0 ends
    // here.
    if (rect.width() < 2 || rect.height() < 2)
        return false;
    // Without a provider the ellipse has no outline, even when a line fill and a line style are
    // given.
    const QPen pen = provider ? outlinePen(provider, lineFill, lineStyle, rect, true) : QPen(Qt::NoPen);
    const auto* solid = dynamic_cast<const CSolidFill*>(fill);
    // Shading needs one base colour, so other kinds of fill fall through to the plain drawing
    // below.
    if (shaded && solid) {
        CDrawingColor c = solid->color;
        const QColor k = c.toQColorWithAlpha();
        const QPointF centre = rectCentre(rect);
        const double w = rect.right() - rect.left() + 1;
        // The light sits up and to the left of the centre: for a width of 100 it is 23 pixels off
        // in each direction. The gradient's radius is the full width, twice that of a circle drawn
        // in the box, so the rim of a circle does not get to full black.
        QRadialGradient gradient(centre, w, QPointF(centre.x() - 0.23 * w, centre.y() - 0.23 * w));
        QColor white(Qt::white), black(Qt::black);
        // White and black take the fill's alpha, so a translucent ball is equally translucent all
        // over.
        white.setAlpha(k.alpha());
        black.setAlpha(k.alpha());
        gradient.setColorAt(0, white);
        gradient.setColorAt(0.25, k);
        gradient.setColorAt(1, black);
        painter->setPen(pen);
        painter->setBrush(QBrush(gradient));
        painter->drawEllipse(rect);
        return true;
    }
    // The fill gets a copy, and the ellipse keeps the rectangle it was given.
    QRect r = rect;
    if (!setPenAndBrush(pen, fill, r))
        return false;
    painter->drawEllipse(rect);
    return true;
}

// The brush spans the sector itself, since the bounds come from its own path. A pie slice differs:
// its caller chooses the bounds.
bool ChartPaintContext::drawSectorPath(const QPainterPath& path, const IDefaultBorderStyleProvider* provider,
                                       const CShapeFillStyle* fill, const CShapeFillStyle* lineFill,
                                       const CShapeLineStyle* lineStyle)
{
    return drawPath(path, provider, fill, lineFill, lineStyle, roundedBounds(path.boundingRect()));
}

bool ChartPaintContext::drawPieSlice(const QRectF& circle, const IDefaultBorderStyleProvider* provider,
                                     const CShapeFillStyle* fill, const CShapeFillStyle* lineFill,
                                     const CShapeLineStyle* lineStyle, double start, double sweep,
                                     const QRectF& bounds)
{
    const QPointF c = rectCentreF(circle);
    // The radius comes from the width alone, so the circle's rectangle must be square for the
    // edges to meet the arc.
    const double r = circle.width() / 2;
    QPainterPath path(c);
    // Screen y grows downwards, hence the minus: a start of half pi lands at the top of the
    // circle. arcTo() counts counter-clockwise too, but in degrees.
    path.lineTo(c.x() + r * std::cos(start), c.y() - r * std::sin(start));
    path.arcTo(circle, qRadiansToDegrees(start), qRadiansToDegrees(sweep));
    path.closeSubpath();
    return drawPath(path, provider, fill, lineFill, lineStyle, roundedBounds(bounds));
}

bool ChartPaintContext::drawRingSector(const QRectF& inner, const QRectF& outer,
                                       const IDefaultBorderStyleProvider* provider,
                                       const CShapeFillStyle* fill, const CShapeFillStyle* lineFill,
                                       const CShapeLineStyle* lineStyle, double start, double sweep)
{
    // The centre of the inner rectangle serves both arcs, so the two rectangles must be
    // concentric.
    const QPointF c = rectCentreF(inner);
    const double ri = inner.width() / 2;
    const double ro = outer.width() / 2;
    // The path follows the outer arc, steps in to the inner one and returns along it with the
    // sweep negated. For start 0 and sweep half pi it goes from right to top outside, down to the
    // inner top, and back to the inner right.
    QPainterPath path(QPointF(c.x() + ro * std::cos(start), c.y() - ro * std::sin(start)));
    path.arcTo(outer, qRadiansToDegrees(start), qRadiansToDegrees(sweep));
    path.lineTo(c.x() + ri * std::cos(start + sweep), c.y() - ri * std::sin(start + sweep));
    path.arcTo(inner, qRadiansToDegrees(start + sweep), -qRadiansToDegrees(sweep));
    path.closeSubpath();
    return drawSectorPath(path, provider, fill, lineFill, lineStyle);
}

bool ChartPaintContext::drawMarker(int symbol, int cx, int cy, const IDefaultBorderStyleProvider* provider,
                                   const CShapeFillStyle* fill, double size, const CShapeFillStyle* lineFill,
                                   const CShapeLineStyle* lineStyle, bool noBackground, bool keepPictureSize)
{
    // An automatic symbol has to be resolved by the caller; left as it is, it draws nothing.
    if (symbol == MarkerAuto || symbol == MarkerNone)
        return false;
    // The size is half the marker's extent: 5 gives a box 11 pixels wide, centred on the point.
    const int d = roundToInt(size);
    const QRect box(QPoint(cx - d, cy - d), QPoint(cx + d, cy + d));
    // Half the thickness of dashes and dots, a share of the size that shrinks as markers grow.
    // Size 5 gives q 1 and t 1, a bar 3 pixels high; size 12 gives q 2 and t 3; from 21 on q stays
    // at 3, so size 30 gives t 6.
    const int q = std::min((d + 9) / 10, 3);
    const int t = int(size / (q + 2));
    bool drawn = false;
    // These symbols are bare strokes with no area of their own, so their fill goes on a square
    // behind them. It must be drawn before the strokes.
    if ((symbol == MarkerPlus || symbol == MarkerStar || symbol == MarkerX) && !noBackground && fill &&
        !fill->isNoFill())
        drawn = drawRect(box, provider, fill, lineFill, lineStyle, false, false);
    switch (symbol) {
    case MarkerCircle:
        return drawEllipse(box, provider, fill, lineFill, lineStyle, false);
    case MarkerDash:
        return drawRect(QRect(QPoint(cx - d, cy - t), QPoint(cx + d, cy + t)), provider, fill, lineFill,
                        lineStyle, true, false);
    case MarkerDiamond: {
        const QPoint points[] = {{cx - d, cy}, {cx, cy + d}, {cx + d, cy}, {cx, cy - d}};
        return drawPolygon(points, 4, provider, fill, lineFill, lineStyle, box);
    }
    // Like a dash, but starting at the centre, so just the right half is drawn.
    case MarkerDot:
        return drawRect(QRect(QPoint(cx, cy - t), QPoint(cx + d, cy + t)), provider, fill, lineFill,
                        lineStyle, true, false);
    case MarkerPicture: {
        // A picture is shown at its own zoomed size unless the caller wants it fitted to the
        // marker's box. Another kind of fill also gets the box.
        const auto* picture = dynamic_cast<const CBlipFill*>(fill);
        if (picture && !keepPictureSize) {
            // Halves are cut to whole pixels around the centre pixel, so pictures 40 and 41 wide
            // both get a box of 41.
            const int hw = int(picture->pictureWidth(zoom()) / 2);
            const int hh = int(picture->pictureHeight(zoom()) / 2);
            return drawRect(QRect(QPoint(cx - hw, cy - hh), QPoint(cx + hw, cy + hh)), provider, fill,
                            lineFill, lineStyle, true, false);
        }
        return drawRect(box, provider, fill, lineFill, lineStyle, true, false);
    }
    case MarkerPlus: {
        const QLine lines[] = {{cx, cy - d, cx, cy + d}, {cx - d, cy, cx + d, cy}};
        // The strokes are tried first, so they are drawn even when the background already counts
        // as drawn.
        return drawLines(lines, 2, provider, lineFill, lineStyle, box) || drawn;
    }
    case MarkerSquare:
        return drawRect(box, provider, fill, lineFill, lineStyle, true, false);
    case MarkerStar: {
        const QLine lines[] = {
            {cx - d, cy - d, cx + d, cy + d}, {cx - d, cy + d, cx + d, cy - d}, {cx, cy - d, cx, cy + d}};
        return drawLines(lines, 3, provider, lineFill, lineStyle, box) || drawn;
    }
    case MarkerTriangle: {
        const QPoint points[] = {{cx - d, cy + d}, {cx, cy - d}, {cx + d, cy + d}};
        return drawPolygon(points, 3, provider, fill, lineFill, lineStyle, box);
    }
    case MarkerX: {
        const QLine lines[] = {{cx - d, cy - d, cx + d, cy + d}, {cx - d, cy + d, cx + d, cy - d}};
        return drawLines(lines, 2, provider, lineFill, lineStyle, box) || drawn;
    }
    default:
        return false;
    }
}

void ChartPaintContext::drawText(const QString& text, int flags, const QRectF& rect, const QFont& font,
                                 const QColor& colour, double px, double py, int rotation,
                                 const CShapeProperties* shapeProperties)
{
    painter->save();
    QRectF r = rect;
    // The origin moves to (px, py) and the rectangle restarts at zero, so under rotation only its
    // size matters and (px, py) becomes its top left corner. A rotation of 5400000 is 90 degrees.
    if (rotation != 0) {
        painter->translate(px, py);
        painter->rotate(rotation / 60000.0);
        r = QRectF(0, 0, rect.width(), rect.height());
    }
    const QRect box = integerBox(r);
    // The background goes first, and the text pen is set after it, because drawing the rectangle
    // sets a pen of its own. Antialiasing is needed just for tilted edges.
    if (shapeProperties)
        drawRectWith(box, nullptr, shapeProperties, rotation != 0, false);
    painter->setFont(font);
    painter->setPen(colour);
    painter->drawText(box, flags, text);
    painter->restore();
}

// Places text as drawText() does, but lays it out by a text option in the unrounded rectangle; the
// rounded box is for the background alone.
void ChartPaintContext::drawRotatedText(const QString& text, const QTextOption& option, const QRectF& rect,
                                        const QFont& font, const QColor& colour, double px, double py,
                                        int rotation, const CShapeProperties* shapeProperties)
{
    painter->save();
    QRectF r = rect;
    if (rotation != 0) {
        painter->translate(px, py);
        painter->rotate(rotation / 60000.0);
        r = QRectF(0, 0, rect.width(), rect.height());
    }
    if (shapeProperties)
        drawRectWith(integerBox(r), nullptr, shapeProperties, rotation != 0, false);
    painter->setFont(font);
    painter->setPen(colour);
    painter->drawText(r, text, option);
    painter->restore();
}

void ChartPaintContext::drawTextBox(const QString& text, const QRectF& rect, const QFont& font,
                                    const QColor& colour, int rotation, double px, double py,
                                    const CShapeFillStyle* fill, const CShapeFillStyle* lineFill,
                                    const CShapeLineStyle* lineStyle)
{
    painter->save();
    QRectF r = rect;
    if (rotation != 0) {
        painter->translate(px, py);
        painter->rotate(rotation / 60000.0);
        // Here the rectangle keeps its offset from the pivot: one at (100, 50) turned about (110,
        // 60) starts at (-10, -10). The box therefore turns about a point that may lie inside it.
        r.translate(-px, -py);
    }
    // Edges round to the nearest pixel with halves going up, also left of or above the pivot,
    // where coordinates are negative. The far corner is inclusive, hence the minus one.
    const QRect box(QPoint(qFloor(r.left() + 0.5), qFloor(r.top() + 0.5)),
                    QPoint(qFloor(r.right() + 0.5) - 1, qFloor(r.bottom() + 0.5) - 1));
    drawRect(box, nullptr, fill, lineFill, lineStyle, rotation != 0, false);
    painter->setFont(font);
    painter->setPen(colour);
    QTextOption option(Qt::AlignCenter);
    // Keeps the text from being wrapped to the width of the box.
    option.setWrapMode(QTextOption::ManualWrap);
    painter->drawText(r, text, option);
    painter->restore();
}

QSizeF ChartPaintContext::measureText(const QString& text, const QRectF& rect, const QFont& font,
                                      const QTextOption& option)
{
    if (!painter) {
        // A layout outside painting measures on a scratch image of the screen's resolution.
        QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
        // One pixel is enough, as the text is laid out here and not painted.
        QPainter measuring(&scratch);
        measuring.setFont(font);
        return measuring.boundingRect(rect, text, option).size();
    }
    // The painter is in use by the paint in progress, so its font is put back after measuring.
    const QFont previous = painter->font();
    painter->setFont(font);
    const QRectF bounds = painter->boundingRect(rect, text, option);
    painter->setFont(previous);
    return bounds.size();
}

} // namespace KS
