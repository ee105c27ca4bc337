/*
 * Draws and hit-tests the pieces of a chart: bars, markers, polygons, bubbles, ring segments, axis
 * lines and leader lines. A series shape keeps its geometry plus a series and point index, and
 * looks up its formatting when it is painted. Painting goes through the chart paint context, whose
 * result is kept in the shape's painted flag. Hit-testing works on the stored geometry and reports
 * a point index, while the intersects methods compare an outline with a rectangle. The functions
 * at the end choose where a leader line should start and stop, then build the line shape from that
 * choice.
 */
#include "sheet/chart/chart_shape.h"

#include "core/number/number_helpers.h"
#include "core/number/units.h"
#include "sheet/chart/chart.h"
#include "sheet/chart/chart_axis.h"
#include "sheet/chart/chart_geometry.h"
#include "sheet/chart/chart_graphic.h"
#include "sheet/chart/chart_paint_context.h"
#include "sheet/chart/chart_series.h"

#include <QPainterPath>
#include <QPolygon>
#include <QRegion>
#include <algorithm>
#include <cmath>

namespace KS {

namespace {

// Extends bounds just enough to take in one more point. The first point has to replace the
// rectangle, otherwise a default one would drag the origin in. For example, (5, 5) followed by (2,
// 9) gives left 2, top 5, width 3, height 4. QRectF::united would not do here, because it ignores
// the zero-sized rectangle that a single point produces.
void growBounds(QRectF& bounds, bool first, double x, double y)
{
    if (first) {
        bounds = QRectF(x, y, 0, 0);
        return;
    }
    const double left = std::min(bounds.left(), x), top = std::min(bounds.top(), y);
    const double right = std::max(bounds.right(), x), bottom = std::max(bounds.bottom(), y);
    bounds = QRectF(left, top, right - left, bottom - top);
}

// Edges included; an empty rectangle holds no point.
bool boundsContain(const QRectF& r, double x, double y)
{
    if (r.width() <= 0 || r.height() <= 0)
        return false;
    return x >= r.left() && x <= r.right() && y >= r.top() && y <= r.bottom();
}

double radiansToDegrees(double a)
{
    return a * 180.0 / M_PI;
}

} // namespace

QRect roundedRect(const QRectF& r)
{
    return r.toRect();
}

CShape::~CShape() = default;

// Default for shapes that cannot be picked: no hit, and an index of -1.
bool CShape::hitTest(int, int, int& pointIndex) const
{
    pointIndex = -1;
    return false;
}

// ---------------------------------------------------------------------------
// Series shapes

qint64 CSeriesShape::sortKey() const
{
    // The key is computed once, so a change to the series order or chart type index after the
    // first call has no effect on it. Kind dominates, then chart type, then series order: index 2
    // with order 3 adds 20003 to the kind's part. Orders must stay below 10000 to keep chart types
    // apart.
    if (!sortKeyCached) {
        const qint64 group = seriesRef && seriesRef->chartType ? seriesRef->chartType->index : 0;
        const qint64 order = seriesRef ? seriesRef->order : 0;
        sortKeyValue = kindOrder() * ShapeKeys::kKindStep + group * 10000 + order;
        sortKeyCached = true;
    }
    return sortKeyValue;
}

CShapeProperties CSeriesShape::pointStyle() const
{
    if (!seriesRef || !seriesRef->chartType)
        return CShapeProperties();
    // Passing false keeps the overrides of individual points in effect.
    return seriesRef->pointStyle(pointIndex, false);
}

const IDefaultBorderStyleProvider* CSeriesShape::groupProvider() const
{
    return seriesRef ? seriesRef->chartType : nullptr;
}

// Falls back to 1.0, meaning unscaled, when the shape has no series or the series has no chart.
double CSeriesShape::chartZoom() const
{
    const CChart* chart = seriesRef ? seriesRef->chart() : nullptr;
    return chart ? chart->zoom : 1.0;
}

// ---------------------------------------------------------------------------
// Bars

CBarShape::CBarShape(CChartSeries* series, int pointIndex, const QRect& r) : CSeriesShape(series, pointIndex)
{
    // Corners may arrive in either order, so they are sorted here; left 10 and right 4 become 4
    // and 10. hitTest relies on this, since its range checks would never succeed on a reversed
    // rectangle.
    rect.setCoords(std::min(r.left(), r.right()), std::min(r.top(), r.bottom()),
                   std::max(r.left(), r.right()), std::max(r.top(), r.bottom()));
}

void CBarShape::paint(ChartPaintContext& context)
{
    const CShapeProperties style = pointStyle();
    // Without a fill object nothing is drawn, not even the outline, and painted becomes false. The
    // raw pointers come from the local style, which therefore has to live until the call returns.
    painted = style.fill && context.drawRect(rect, groupProvider(), style.fill.get(), style.lineFill.get(),
                                             style.line.get(), false, false);
}

bool CBarShape::hitTest(int x, int y, int& index) const
{
    // Set before the test, so the index is written even on a miss; callers must go by the return
    // value.
    index = pointIndex;
    return x >= rect.left() && x <= rect.right() && y >= rect.top() && y <= rect.bottom();
}

// ---------------------------------------------------------------------------
// Markers

CMarkerShape::CMarkerShape(int x, int y, int pointIndex, CChartSeries* series)
    : CSeriesShape(series, pointIndex), centreX(x), centreY(y)
{
    if (series && series->chartType) {
        // Size and symbol are captured at construction. The radius already includes the chart's
        // zoom, so a later change of zoom or marker formatting needs a new shape.
        halfSize = series->markerRadius(pointIndex);
        symbol = series->markerSymbol(pointIndex, false);
    }
}

// The QRect corners are inclusive, so a rounded half size of 3 covers 7 by 7 pixels centred on the
// marker's position.
QRect CMarkerShape::markerBounds() const
{
    const int r = roundToInt(halfSize);
    return QRect(QPoint(centreX - r, centreY - r), QPoint(centreX + r, centreY + r));
}

void CMarkerShape::paint(ChartPaintContext& context)
{
    if (symbol == MarkerNone || !seriesRef || !seriesRef->chartType) {
        painted = false;
        return;
    }
    const CShapeProperties style = seriesRef->markerStyle(pointIndex, false);
    painted = context.drawMarker(symbol, centreX, centreY, this, style.fill.get(), halfSize,
                                 style.lineFill.get(), style.line.get(), style.fillIsDefault, false);
}

bool CMarkerShape::hitTest(int x, int y, int& index) const
{
    // A point without a marker cannot be hit, and index is left untouched in that case.
    if (symbol == MarkerNone)
        return false;
    index = pointIndex;
    const QRect r = markerBounds();
    return x >= r.left() && x <= r.right() && y >= r.top() && y <= r.bottom();
}

bool CMarkerShape::clipToPlotArea() const
{
    // A marker on the edge of the plot paints whole; one wholly outside is clipped away.
    const CChart* chart = seriesRef ? seriesRef->chart() : nullptr;
    // True asks for clipping. A marker that overlaps the plot rectangle at all returns false, and
    // so does not lose the half that sticks out; without a chart there is no plot rectangle to
    // compare with, and the answer is true.
    return !chart || !markerBounds().intersects(chart->plotArea.plotRect);
}

// ---------------------------------------------------------------------------
// Polygons

void CPolygonShape::addPoint(double x, double y)
{
    // Must run before the point is appended, because an empty list is what marks the first point.
    growBounds(bounds, points.empty(), x, y);
    points.emplace_back(x, y);
}

void CPolygonShape::paint(ChartPaintContext& context)
{
    if (points.size() < 2) {
        painted = false;
        return;
    }
    const CShapeProperties style = pointStyle();
    painted = style.fill &&
              context.drawPolygonF(points.data(), int(points.size()), groupProvider(), style.fill.get(),
                                   style.lineFill.get(), style.line.get(), roundedRect(bounds));
}

// Counts how often a horizontal ray from the point crosses the outline, flipping inside at each
// crossing, so an odd count means a hit. The last point is joined back to the first. On a hit, the
// index is refined from the shape's own point to the segment under x.
bool CPolygonShape::hitTest(int x, int y, int& index) const
{
    index = pointIndex;
    if (points.empty() || !boundsContain(bounds, x, y))
        return false;
    bool inside = false;
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i) {
        const QPointF& a = points[i];
        const QPointF& b = points[(i + 1) % n];
        // The range is half-open: a vertex shared by two edges that continue in the same vertical
        // direction counts once, and horizontal edges never count. The sign of the cross product
        // tells which side of the edge the point is on, without a division.
        if (a.y() <= y && y < b.y()) {
            // Upward edge: crossed when the point lies left of it.
            if ((b.x() - a.x()) * (y - a.y()) - (x - a.x()) * (b.y() - a.y()) > 0)
                inside = !inside;
        } else if (b.y() <= y && y < a.y()) {
            if ((b.x() - a.x()) * (y - a.y()) - (x - a.x()) * (b.y() - a.y()) < 0)
                inside = !inside;
        }
    }
    if (!inside)
        return false;
    for (size_t i = 1; i < n; ++i) {
        // Picks the start of the first segment running rightward across x. With points at x 0, 10
        // and 20, a hit at 14 gives index 1. The comparisons are strict, so an x exactly on a
        // vertex does not match the segments meeting there; if no segment matches, index stays at
        // pointIndex.
        if (points[i - 1].x() < x && x < points[i].x()) {
            index = int(i) - 1;
            break;
        }
    }
    return true;
}

bool CPolygonShape::intersects(const QRectF& rect, double) const
{
    // The cheap bounds check comes first, as building a region is costly. The region needs whole
    // pixels, hence the rounding, and its odd-even rule agrees with the crossing count in hitTest.
    if (!bounds.intersects(rect))
        return false;
    QPolygon polygon;
    polygon.reserve(int(points.size()));
    for (const QPointF& p : points)
        polygon << QPoint(qRound(p.x()), qRound(p.y()));
    return QRegion(polygon, Qt::OddEvenFill).intersects(rect.toRect());
}

// ---------------------------------------------------------------------------
// Bubbles

CBubbleShape::CBubbleShape(int x, int y, int r, bool isNegative, bool is3D, int pointIndex,
                           CChartSeries* series)
    : CSeriesShape(series, pointIndex), centreX(x), centreY(y), radius(std::max(0, r)), negative(isNegative),
      bubble3D(is3D)
{
}

// Inclusive corners make the square 2 * radius + 1 pixels wide, so a radius of 0 still covers one
// pixel.
QRect CBubbleShape::bubbleRect() const
{
    return QRect(QPoint(centreX - radius, centreY - radius), QPoint(centreX + radius, centreY + radius));
}

void CBubbleShape::paint(ChartPaintContext& context)
{
    if (negative) {
        // Negative sizes look the same whatever the series' formatting.
        const CSolidFill white{QColor(Qt::white)};
        const CSolidFill black{QColor(Qt::black)};
        CShapeLineStyle line;
        line.width = 28575;
        painted = context.drawEllipse(bubbleRect(), groupProvider(), &white, &black, &line, bubble3D);
        return;
    }
    const CShapeProperties style = pointStyle();
    painted = style.fill && context.drawEllipse(bubbleRect(), groupProvider(), style.fill.get(),
                                                style.lineFill.get(), style.line.get(), bubble3D);
}

bool CBubbleShape::hitTest(int x, int y, int& index) const
{
    index = pointIndex;
    const qint64 dx = x - centreX, dy = y - centreY;
    // Compares squared distances, which avoids a square root; the 64-bit operands keep the squares
    // from overflowing int. The rim counts as a hit, and a radius of 0 can be hit at the centre
    // alone.
    return qint64(radius) * radius >= dx * dx + dy * dy;
}

bool CBubbleShape::intersects(const QRectF& rect, double) const
{
    const QRectF square(bubbleRect());
    if (!square.intersects(rect))
        return false;
    QPainterPath path;
    // The bounding square's corners lie outside the circle, so a rectangle touching only a corner
    // passes the first test and has to be rejected by the ellipse.
    path.addEllipse(square);
    return path.intersects(rect);
}

// ---------------------------------------------------------------------------
// Doughnut segments

CDoughnutShape::CDoughnutShape(const QRectF& inner, const QRectF& outer, int pointIndex, CChartSeries* series,
                               double start, double sweep, double share)
    : CSeriesShape(series, pointIndex), innerRect(inner), outerRect(outer), startAngle(start),
      sweepAngle(sweep)
{
    percent = share;
}

void CDoughnutShape::paint(ChartPaintContext& context)
{
    const CShapeProperties style = pointStyle();
    painted =
        style.fill && context.drawRingSector(innerRect, outerRect, groupProvider(), style.fill.get(),
                                             style.lineFill.get(), style.line.get(), startAngle, sweepAngle);
}

// A hit must lie outside the hole, within the outer circle and inside the swept angle. The hole's
// rim is excluded while the outer rim is included. Each circle is measured from the centre of its
// own rectangle.
bool CDoughnutShape::hitTest(int x, int y, int& index) const
{
    index = pointIndex;
    const QPointF inner = rectCentreF(innerRect);
    const double ri = innerRect.width() / 2;
    const double hx = x - inner.x(), hy = y - inner.y();
    if (hx * hx + hy * hy <= ri * ri)
        return false;
    const QPointF outer = rectCentreF(outerRect);
    const double ro = outerRect.width() / 2;
    const double dx = x - outer.x(), dy = y - outer.y();
    if (dx * dx + dy * dy > ro * ro)
        return false;
    // Screen y grows downward but these angles run counterclockwise, so dy is negated.
    return angleInArc(angleOf(dx, -dy), startAngle, sweepAngle);
}

// Traces the segment as one closed outline: along the outer arc, straight in to the inner arc's
// end, back along the inner arc with the sweep reversed, then closed. The stored angles are in
// radians while QPainterPath::arcTo expects degrees. With start 0 and a sweep of a quarter turn,
// the outer arc goes from the right of the centre to straight above it. Line ends use the inner
// rectangle's centre, so both rectangles need to be concentric for the lines to meet the arcs.
QPainterPath CDoughnutShape::sectorPath() const
{
    const QPointF c = rectCentreF(innerRect);
    const double ro = outerRect.width() / 2, ri = innerRect.width() / 2;
    const double end = startAngle + sweepAngle;
    QPainterPath path(c + QPointF(ro * std::cos(startAngle), -ro * std::sin(startAngle)));
    path.arcTo(outerRect, radiansToDegrees(startAngle), radiansToDegrees(sweepAngle));
    path.lineTo(c + QPointF(ri * std::cos(end), -ri * std::sin(end)));
    path.arcTo(innerRect, radiansToDegrees(end), -radiansToDegrees(sweepAngle));
    path.closeSubpath();
    return path;
}

bool CDoughnutShape::intersects(const QRectF& rect, double) const
{
    return outerRect.intersects(rect) && sectorPath().intersects(rect);
}

// ---------------------------------------------------------------------------
// Axis lines

CAxisLineShape::CAxisLineShape(CChartAxis* a, int ax1, int ay1, int ax2, int ay2)
    : axis(a), x1(ax1), y1(ay1), x2(ax2), y2(ay2)
{
    // Radar axes get their own key so that they can be stacked differently from straight ones; a
    // null axis takes the ordinary key.
    sortKeyValue = a && a->isPolar ? ShapeKeys::kRadarAxisLine : ShapeKeys::kAxisLine;
}

void CAxisLineShape::paint(ChartPaintContext& context)
{
    if (!axis)
        return;
    painted = context.drawLine(x1, y1, x2, y2, axis, axis->lineProperties.lineFill.get(),
                               axis->lineProperties.line.get());
}

// ---------------------------------------------------------------------------
// Leader lines

CLeaderLineShape::CLeaderLineShape(std::vector<QPointF> linePoints, const CShapeProperties* properties)
    : points(std::move(linePoints)), lineProperties(properties)
{
    sortKeyValue = ShapeKeys::kLeaderLine;
    // Reads the member rather than the parameter, which has been moved from by now. The line
    // properties are kept as a plain pointer, so they must outlive the shape.
    for (size_t i = 0; i < points.size(); ++i)
        growBounds(bounds, i == 0, points[i].x(), points[i].y());
}

void CLeaderLineShape::paint(ChartPaintContext& context)
{
    // Cleared first so that the early return reports nothing drawn.
    painted = false;
    if (points.size() < 2 || !lineProperties)
        return;
    QPainterPath path(points.front());
    for (size_t i = 1; i < points.size(); ++i)
        path.lineTo(points[i]);
    // The path is an open line, so its interior is explicitly left unfilled and only the stroke
    // shows.
    const CNoFill interior;
    painted = context.drawPath(path, this, &interior, lineProperties->lineFill.get(),
                               lineProperties->line.get(), roundedRect(bounds));
}

// Runs from the label to the anchor, leaving a left or right edge with a short horizontal stub
// that scales with the zoom. If the stub is 10 pixels, an attachment at (100, 50) on side 2 bends
// at (110, 50). Attachments on the top or bottom go straight to the anchor.
std::unique_ptr<CLeaderLineShape> makeLeaderLine(const LeaderRequest& request,
                                                 const CShapeProperties* lineProperties, double zoom)
{
    const double e = pointsToPixels(7.5) * zoom;
    std::vector<QPointF> points{request.attachment};
    if (request.side == 2)
        points.emplace_back(request.attachment.x() + e, request.attachment.y());
    else if (request.side == 3)
        points.emplace_back(request.attachment.x() - e, request.attachment.y());
    points.push_back(request.anchor);
    return std::make_unique<CLeaderLineShape>(std::move(points), lineProperties);
}

namespace {

struct LabelCandidate
{
    QPointF point;
    int side;
};

// Offers the midpoints of the four edges, with side 0 for top, 1 for bottom, 2 for right and 3 for
// left. makeLeaderLine depends on 2 and 3 to know which way the stub points, and the order here
// settles ties in the searches below.
std::vector<LabelCandidate> labelCandidates(const QRectF& r)
{
    const double l = r.x(), t = r.y(), w = r.width(), h = r.height();
    return {{{l + w / 2, t}, 0}, {{l + w / 2, t + h}, 1}, {{l, t + h / 2}, 3}, {{l + w, t + h / 2}, 2}};
}

double squaredDistance(const QPointF& a, const QPointF& b)
{
    const double dx = a.x() - b.x(), dy = a.y() - b.y();
    return dx * dx + dy * dy;
}

} // namespace

LeaderRequest leaderRequestToLabel(const QPointF& anchor, const QRectF& label)
{
    LeaderRequest request;
    request.anchor = anchor;
    // A negative value means nothing has been chosen yet, which no squared distance can be. For a
    // label at (0, 0) sized 40 by 20 and an anchor at (100, 10), the right midpoint (40, 10) wins
    // with 3600. An equal distance keeps the earlier candidate.
    double best = -1;
    for (const LabelCandidate& c : labelCandidates(label)) {
        const double d = squaredDistance(c.point, anchor);
        if (best < 0 || d < best) {
            best = d;
            request.attachment = c.point;
            request.side = c.side;
        }
    }
    return request;
}

std::unique_ptr<CLeaderLineShape> leaderLineToLabel(const QPointF& anchor, const QRectF& label,
                                                    const CShapeProperties* lineProperties, double zoom)
{
    return makeLeaderLine(leaderRequestToLabel(anchor, label), lineProperties, zoom);
}

// Picks the closest pair of bar anchor and label edge midpoint. A bar that is not one of several
// offers a single anchor, the middle of its top edge, or of its right edge when horizontal, and
// both flags are ignored. With several, the flags decide whether the two ends are offered, while
// the midpoints of the long sides are available regardless, so the list is never empty.
LeaderRequest leaderRequestToBar(const QRectF& label, const QRect& bar, bool horizontal, bool several,
                                 bool topOrRight, bool bottomOrLeft)
{
    const int L = bar.left(), T = bar.top(), R = bar.right(), B = bar.bottom();
    // QRect's right and bottom are inclusive, hence the + 1: a bar from 10 to 19 is 10 wide, and
    // its half is 5.
    const int hx = (R - L + 1) / 2, hy = (B - T + 1) / 2;
    std::vector<QPointF> anchors;
    if (!horizontal && !several) {
        anchors = {QPointF(L + hx, T)};
    } else if (!horizontal) {
        if (topOrRight)
            anchors.emplace_back(L + hx, T);
        if (bottomOrLeft)
            anchors.emplace_back(L + hx, B);
        anchors.emplace_back(L, B - hy);
        anchors.emplace_back(R, B - hy);
    } else if (!several) {
        anchors = {QPointF(R, T + hy)};
    } else {
        if (topOrRight)
            anchors.emplace_back(R, T + hy);
        if (bottomOrLeft)
            anchors.emplace_back(L, T + hy);
        anchors.emplace_back(R - hx, B);
        anchors.emplace_back(R - hx, T);
    }
    LeaderRequest request;
    double best = -1;
    const std::vector<LabelCandidate> candidates = labelCandidates(label);
    for (const QPointF& anchor : anchors) {
        for (const LabelCandidate& c : candidates) {
            const double d = squaredDistance(c.point, anchor);
            if (best < 0 || d < best) {
                best = d;
                request.anchor = anchor;
                request.attachment = c.point;
                request.side = c.side;
            }
        }
    }
    return request;
}

} // namespace KS
