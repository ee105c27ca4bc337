/*
 * Collects a series run's points into a polyline, paints it segment by segment or as one spline,
 * tells which point a mouse position falls on, and paints single vertical lines. Points go in
 * through addPoint before painting and are pixel positions by then. Painting notes in segmentDrawn
 * which segments were visible, and hit testing reads those bits, so a segment without a line
 * cannot be hit once the shape has been painted. Smooth lines of three or more points answer no
 * hits here.
 */
#include "sheet/chart/chart_line_shapes.h"

#include "core/number/number_helpers.h"
#include "core/number/units.h"
#include "sheet/chart/chart.h"
#include "sheet/chart/chart_geometry.h"
#include "sheet/chart/chart_graphic.h"
#include "sheet/chart/chart_paint_context.h"
#include "sheet/chart/chart_series.h"
#include "sheet/chart/chart_spline.h"

#include <algorithm>
#include <cmath>

namespace KS {

namespace {

// Both +1e300 and -1e300 count as unset, since low and high start from opposite ends.
bool nearUnset(double v)
{
    return chartNearlyEqual(std::fabs(v), 1e300);
}

// Squared distance from (px, py) to the segment a-b.
double segmentDistance2(double px, double py, const QPointF& a, const QPointF& b)
{
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double length2 = dx * dx + dy * dy;
    // A segment of zero length gives t = 0, so the distance is taken to a and nothing is divided
    // by zero.
    double t = length2 > 0 ? ((px - a.x()) * dx + (py - a.y()) * dy) / length2 : 0;
    // Clamping keeps the nearest point on the segment: with a (0,0), b (10,0) and p (12,3), t
    // falls from 1.2 to 1 and the result is 4 + 9 = 13.
    t = std::clamp(t, 0.0, 1.0);
    const double ex = a.x() + t * dx - px, ey = a.y() + t * dy - py;
    return ex * ex + ey * ey;
}

} // namespace

bool VerticalLineSpan::isSet() const
{
    return !nearUnset(x) && !nearUnset(low) && !nearUnset(high);
}

// ---------------------------------------------------------------------------
// Polylines

void CPolylineShape::addPoint(int index, double x, double y)
{
    if (points.empty()) {
        // The first point sets the bounds outright; uniting it with the empty rectangle at the
        // origin would stretch them to (0,0).
        bounds = QRectF(x, y, 0, 0);
    } else {
        const double left = std::min(bounds.left(), x), top = std::min(bounds.top(), y);
        const double right = std::max(bounds.right(), x), bottom = std::max(bounds.bottom(), y);
        bounds = QRectF(left, top, right - left, bottom - top);
    }
    // points and pointIndexes grow together: entry i of one belongs to entry i of the other.
    points.emplace_back(x, y);
    pointIndexes.push_back(index);
}

void CPolylineShape::paint(ChartPaintContext& context)
{
    const int n = int(points.size());
    if (n < 2 || !seriesRef || !seriesRef->chartType)
        return;
    painted = false;
    // Bit i stands for the segment from point i - 1 to point i, so bit 0 has no segment of its
    // own.
    segmentDrawn = QBitArray(n);
    const CChartGraphic* group = seriesRef->chartType;
    if (!smooth || n == 2) {
        segmentDrawn.setBit(0);
        // Points without a look of their own share the series' look, unless colours vary by point:
        // a long line resolves it once.
        const bool shared = !group->varyColors;
        CShapeProperties common;
        bool haveCommon = false;
        for (int i = 1; i < n; ++i) {
            const int index = pointIndexes[size_t(i)];
            CShapeProperties own;
            const CShapeProperties* style = &common;
            // A point with an entry of its own, or any point when colours vary, is resolved
            // separately; the others wait for the common style.
            if (!shared || seriesRef->findPoint(index)) {
                own = seriesRef->pointStyle(index, false);
                style = &own;
            } else if (!haveCommon) {
                common = seriesRef->pointStyle(index, true);
                haveCommon = true;
            }
            const bool visible = style->lineFill && !style->lineFill->isNoFill();
            segmentDrawn.setBit(i, visible);
            painted = painted || visible;
            if (!visible)
                continue;
            const QPointF& a = points[size_t(i - 1)];
            const QPointF& b = points[size_t(i)];
            context.drawLine(roundToInt(a.x()), roundToInt(a.y()), roundToInt(b.x()), roundToInt(b.y()),
                             group, style->lineFill.get(), style->line.get());
        }
        return;
    }
    // The spline is stroked as a single path, so one style has to serve its whole length.
    const QPainterPath path = smoothPath(points);
    const CShapeProperties style = seriesRef->pointStyle(pointIndexes.front(), false);
    const CNoFill interior;
    context.drawPath(path, group, &interior, style.lineFill.get(), style.line.get(), roundedRect(bounds));
}

bool CPolylineShape::hitTest(int x, int y, int& index) const
{
    const int n = int(points.size());
    // A two-point line is painted straight even when smooth, and answers like one.
    if (n < 2 || (smooth && n > 2) || !seriesRef || !seriesRef->chartType)
        return false;
    if (bounds.width() <= 0 || bounds.height() <= 0 || x < bounds.left() || x > bounds.right() ||
        y < bounds.top() || y > bounds.bottom())
        return false;
    const CChartGraphic* group = seriesRef->chartType;
    const CChart* chart = seriesRef->chart();
    const double zoom = chart ? chart->zoom : 1.0;
    const auto tolerance = [&](int point) {
        const ShapeLinePtr line = seriesRef->pointLine(point);
        // Widths are stored in EMU, 12700 to the point: 28575 gives 2.25 points. A missing or zero
        // width falls back to the group's default.
        const double width = line && line->width > 0 ? line->width / 12700.0 : group->defaultBorderWidth();
        return std::max(2.0, pointsToPixels(width) * zoom);
    };
    // Without points of their own every segment has the series' width: a long line asks once.
    const bool uniform = seriesRef->points.empty();
    // Entry 1 exists because n is at least 2, and it is the point the first segment leads to.
    const double common = uniform ? tolerance(pointIndexes[1]) : 0;
    for (int i = 1; i < n; ++i) {
        // Before the first paint segmentDrawn is empty, and then every segment can be hit.
        if (i < segmentDrawn.size() && !segmentDrawn.testBit(i))
            continue;
        const int point = pointIndexes[size_t(i)];
        const double t = uniform ? common : tolerance(point);
        // Both sides are squared, which spares a root. The first segment within reach wins, and
        // index is left alone on a miss.
        if (segmentDistance2(x, y, points[size_t(i - 1)], points[size_t(i)]) <= t * t) {
            index = point;
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// Vertical lines

CVerticalLineShape::CVerticalLineShape(const CShapeProperties* properties, const VerticalLineSpan& span)
    : lineProperties(properties), x(span.x), low(span.low), high(span.high)
{
    sortKeyValue = ShapeKeys::kVerticalLine;
}

void CVerticalLineShape::paint(ChartPaintContext& context)
{
    if (!lineProperties)
        return;
    // One rounded x serves both ends, which keeps the line exactly vertical.
    const int px = roundToInt(x);
    context.drawLine(px, roundToInt(low), px, roundToInt(high), this, lineProperties->lineFill.get(),
                     lineProperties->line.get());
}

} // namespace KS
