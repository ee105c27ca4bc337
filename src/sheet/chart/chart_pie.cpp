/*
 * Turns the first visible series of a pie chart into slices, labels and leader lines, and paints
 * and hit-tests the slices. Geometry is worked out in model units, where y points up and one unit
 * is half the plot height, and two transform axes turn it into pixels, where y points down. Those
 * axes must therefore be set from the plot rectangle before a slice or label is placed. Slices and
 * their labels are built first, then overlapping labels are spread, and leader lines come last
 * because they need the final label boxes and groups.
 */
#include "sheet/chart/chart_pie.h"

#include "core/number/number_helpers.h"
#include "core/number/units.h"
#include "core/xml/sax_element.h"
#include "core/xml/xml_writer.h"
#include "sheet/chart/chart.h"
#include "sheet/chart/chart_data_label.h"
#include "sheet/chart/chart_geometry.h"
#include "sheet/chart/chart_paint_context.h"
#include "sheet/chart/chart_series.h"
#include "sheet/chart/chart_text_shape.h"

#include <algorithm>
#include <cmath>

namespace KS {

namespace {

// Totals, sweeps and slopes below this count as zero; for centre coordinates it is also a relative
// tolerance.
constexpr double kPieTiny = 1e-12;

double pieDegrees(double radians)
{
    return radians * 180.0 / M_PI;
}

// Adds the sine, so it suits model units with y up; code that works in pixels has to subtract it,
// as sectorPath() does.
QPointF pieCirclePoint(double cx, double cy, double r, double a)
{
    return QPointF(cx + r * std::cos(a), cy + r * std::sin(a));
}

// Coordinates of slice centres: relative, or absolute when either is exactly 0.
bool sameCentreCoordinate(double a, double b)
{
    const double d = std::fabs(a - b);
    if (a == 0 || b == 0)
        return d <= kPieTiny;
    return d <= kPieTiny * std::min(std::fabs(a), std::fabs(b));
}

} // namespace

// ---------------------------------------------------------------------------
// Shapes

CPieShape::CPieShape(const QRectF& circle, const QRectF& bounds, int pointIndex, CChartSeries* series,
                     double start, double sweep, double share)
    : CSeriesShape(series, pointIndex), circleRect(circle), boundsRect(bounds), startAngle(start),
      sweepAngle(sweep)
{
    // The share is a member of a base class, so it can't stand in the initialiser list.
    percent = share;
}

// Without a fill nothing is drawn, not even the outline: the && stops before the drawing call and
// painted becomes false.
void CPieShape::paint(ChartPaintContext& context)
{
    const CShapeProperties style = pointStyle();
    painted = style.fill &&
              context.drawPieSlice(circleRect, groupProvider(), style.fill.get(), style.lineFill.get(),
                                   style.line.get(), startAngle, sweepAngle, boundsRect);
}

// Tests the circle first and the angle second, in pixels. The index is set even when the result is
// false, so callers must go by the return value.
bool CPieShape::hitTest(int x, int y, int& index) const
{
    index = pointIndex;
    const QPointF c = rectCentreF(circleRect);
    const double r = circleRect.width() / 2;
    const double dx = x - c.x(), dy = y - c.y();
    if (dx * dx + dy * dy > r * r)
        return false;
    // In a full circle the start and end angles coincide, so a point within the radius is accepted
    // without asking angleInArc().
    const double turns = std::fabs(sweepAngle) / (2 * M_PI);
    if (turns > 1 || chartNearlyEqual(turns, 1))
        return true;
    // Pixel y grows downwards while slice angles count with y up, hence the minus: a point
    // straight above the centre has a negative dy and must give 90 degrees.
    return angleInArc(angleOf(dx, -dy), startAngle, sweepAngle);
}

// Runs from the centre to the start of the arc, along the arc and back. Qt also counts arc angles
// counter-clockwise, so arcTo() gets them with their sign unchanged, while the start point
// computed by hand must subtract the sine.
QPainterPath CPieShape::sectorPath() const
{
    const QPointF c = rectCentreF(circleRect);
    const double r = circleRect.width() / 2;
    QPainterPath path(c);
    path.lineTo(c.x() + r * std::cos(startAngle), c.y() - r * std::sin(startAngle));
    path.arcTo(circleRect, pieDegrees(startAngle), pieDegrees(sweepAngle));
    path.closeSubpath();
    return path;
}

// The cheap box test rejects distant rectangles before a path is built. The exact test then keeps
// a label that lies in a corner of the slice's box, but off the slice, from counting as touching
// it.
bool CPieShape::intersects(const QRectF& rect, double) const
{
    return boundsRect.intersects(rect) && sectorPath().intersects(rect);
}

CSliceEdgeShape::CSliceEdgeShape(CChartSeries* series, int pointIndex, const QPointF& a, const QPointF& b)
    : CSeriesShape(series, pointIndex), from(a), to(b)
{
}

void CSliceEdgeShape::paint(ChartPaintContext& context)
{
    const CShapeProperties style = pointStyle();
    painted = style.lineFill && !style.lineFill->isNoFill();
    context.drawLine(roundToInt(from.x()), roundToInt(from.y()), roundToInt(to.x()), roundToInt(to.y()),
                     groupProvider(), style.lineFill.get(), style.line.get());
}

bool CSliceEdgeShape::hitTest(int x, int y, int& index) const
{
    index = pointIndex;
    if (!seriesRef)
        return false;
    // Distance in pixels that still counts as a hit: the zoomed line width, but at least 2, so
    // that a hairline can be picked.
    const double t = std::max(2.0, pointsToPixels(seriesRef->pointLineWidth(pointIndex)) * chartZoom());
    return squaredDistanceToSegment(QPointF(x, y), from, to) <= t * t;
}

// ---------------------------------------------------------------------------
// Shared pie geometry

double CWithPieChart::CTransformAxis::lengthToPixels(double d) const
{
    // The y scale is negative, so the sign is dropped: a length has no direction.
    return std::fabs(d * scale);
}

double CWithPieChart::CTransformAxis::pixelsToLength(double d) const
{
    return std::fabs(d / scale);
}

std::unique_ptr<CChartSeries> CWithPieChart::createSeries()
{
    return std::make_unique<CChartSeriesCatVal>(this);
}

// Uses one scale size for both directions, so circles stay round. For a 400 x 200 plot a is 2, the
// x scale is 400 / 4 = 100 and the y scale -100; model point (0, 0) lands 200 pixels from the left
// edge and 100 below the top. It must run again whenever plotRect changes.
void CWithPieChart::setupTransformAxes()
{
    const QRect& P = chart->plotArea.plotRect;
    const double W = P.right() - P.left() + 1, H = P.bottom() - P.top() + 1;
    const double a = H > 0 ? W / H : 0;
    xAxis.minimum = -a;
    xAxis.maximum = a;
    xAxis.origin = a;
    xAxis.pixelLength = W;
    xAxis.offset = P.left();
    // Without height a is 0, and the fixed scales keep this line and pixelToValue() from dividing
    // by zero.
    xAxis.scale = H > 0 ? W / (2 * a) : 1;
    yAxis.minimum = -1;
    yAxis.maximum = 1;
    yAxis.origin = -1;
    yAxis.pixelLength = H;
    yAxis.offset = P.top();
    yAxis.scale = H > 0 ? -H / 2 : -1;
}

QPointF CWithPieChart::toPixels(double x, double y) const
{
    return QPointF(xAxis.valueToPixel(x), yAxis.valueToPixel(y));
}

QPointF CWithPieChart::toModel(const QPointF& p) const
{
    return QPointF(xAxis.pixelToValue(p.x()), yAxis.pixelToValue(p.y()));
}

// The value is reset first, so an index out of range leaves 0 behind along with the false result.
bool CWithPieChart::sliceValue(const CChartSeries& s, int i, double& value) const
{
    value = 0;
    return chart && i >= 0 && i < s.valueValues.count() && chart->plotValue(s.valueValues.at(i), true, value);
}

// Shifts the centre along the slice's middle and leaves radius and angles alone. Explosion 25 with
// radius 0.8 gives a shift of 0.2; 0 or less changes nothing.
void CWithPieChart::explode(PieSlice& slice, int explosion)
{
    if (explosion <= 0)
        return;
    const double m = slice.startAngle + slice.sweep / 2;
    const double d = explosion / 100.0 * slice.radius;
    slice.centreX += std::cos(m) * d;
    slice.centreY += std::sin(m) * d;
}

// An arc has its extremes at its ends or where it crosses an axis direction, so those points and
// the centre are enough. A slice from 45 to 135 degrees crosses 90, which makes its top centreY +
// radius although both ends lie lower.
QRectF CWithPieChart::sliceBounds(const PieSlice& s) const
{
    double left = s.centreX, right = s.centreX, bottom = s.centreY, top = s.centreY;
    const auto take = [&](double a) {
        const QPointF p = pieCirclePoint(s.centreX, s.centreY, s.radius, a);
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        bottom = std::min(bottom, p.y());
        top = std::max(top, p.y());
    };
    take(s.startAngle);
    take(s.startAngle + s.sweep);
    for (int k = 0; k < 4; ++k)
        if (angleInArc(k * M_PI / 2, s.startAngle, s.sweep))
            take(k * M_PI / 2);
    // In the QRectF itself, top() holds the smaller model y and bottom() the larger one.
    return QRectF(left, bottom, right - left, top - bottom);
}

QRectF CWithPieChart::sliceBoundsInPixels(const PieSlice& s) const
{
    const QRectF m = sliceBounds(s);
    const QPointF a = toPixels(m.left(), m.top()), b = toPixels(m.right(), m.bottom());
    // The negative y scale swaps upper and lower corners, so min and max put them back in order.
    return QRectF(QPointF(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                  QPointF(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

// A slice with practically no sweep, such as one for the value 0, has no area to fill and becomes
// a line from the centre to the rim.
std::unique_ptr<CShape> CWithPieChart::makeSliceShape(CChartSeries* s, const PieSlice& slice) const
{
    const QPointF c = toPixels(slice.centreX, slice.centreY);
    if (std::fabs(slice.sweep) < kPieTiny) {
        const QPointF edge = pieCirclePoint(slice.centreX, slice.centreY, slice.radius, slice.startAngle);
        return std::make_unique<CSliceEdgeShape>(s, slice.pointIndex, c, toPixels(edge.x(), edge.y()));
    }
    const double R = std::fabs(slice.radius * xAxis.scale);
    return std::make_unique<CPieShape>(QRectF(c.x() - R, c.y() - R, 2 * R, 2 * R), sliceBoundsInPixels(slice),
                                       slice.pointIndex, s, slice.startAngle, slice.sweep, slice.percent);
}

// ---------------------------------------------------------------------------
// Slice labels

double CWithPieChart::labelMargin() const
{
    return chart ? chart->textPadding() : 0;
}

// Slides the label's centre along the middle angle until a corner of its box touches a circle of
// radius l: the outer corner for inside, the inner one for outside. The distance d solves d*d +
// u*d + L = 0 for inside, and the same with -u*d for outside.
QRectF CWithPieChart::placeLabelAt(const QSizeF& size, const PieSlice& slice, double m, bool inside) const
{
    const double xs = std::fabs(xAxis.scale), ys = std::fabs(yAxis.scale);
    const double w = size.width() / xs, h = size.height() / ys;
    const double u = w * std::fabs(std::cos(m)) + h * std::fabs(std::sin(m));
    const double l = slice.radius - (labelMargin() / xs) / 2;
    // With m = 0, w = 0.4, h = 0 and l = 1, u is 0.4, L is 0.04 - 1 = -0.96 and D is 0.16 + 3.84 =
    // 4, so d becomes 0.8 inside and 1.2 outside.
    const double L = (w * w + h * h) / 4 - l * l;
    const double D = u * u - 4 * L;
    // If no position along the middle makes the corner touch, D is negative, d stays 0 and the
    // label sits on the slice's centre.
    double d = 0;
    if (D == 0)
        d = inside ? -u / 2 : u / 2;
    else if (D > 0)
        d = inside ? (std::sqrt(D) - u) / 2 : (std::sqrt(D) + u) / 2;
    const QPointF c = toPixels(slice.centreX + d * std::cos(m), slice.centreY + d * std::sin(m));
    return QRectF(c.x() - size.width() / 2, c.y() - size.height() / 2, size.width(), size.height());
}

QRectF CWithPieChart::placeLabelInside(CTextShape& label, const PieSlice& slice, double m) const
{
    const double limit = std::fabs(slice.radius * xAxis.scale);
    return placeLabelAt(label.measure(limit, limit), slice, m, true);
}

// Measured against half the plot instead of the slice's radius, so the size can differ from the
// one used by placeLabelInside().
QRectF CWithPieChart::placeLabelOutside(CTextShape& label, const PieSlice& slice, double m) const
{
    const QRect& P = chart->plotArea.plotRect;
    const QSizeF size = label.measure((P.right() - P.left() + 1) / 2.0, (P.bottom() - P.top() + 1) / 2.0);
    return placeLabelAt(size, slice, m, false);
}

// Checks the four corners after pulling them in by the text padding, so the padding itself may
// stick out of the slice. Model y already points up, so dy isn't negated here as it is in
// hitTest().
bool CWithPieChart::labelFitsSlice(const QRectF& r, const PieSlice& slice) const
{
    const double g = labelMargin();
    const QPointF corners[] = {{r.x() + g, r.y() + g},
                               {r.x() + r.width() - g, r.y() + g},
                               {r.x() + r.width() - g, r.y() + r.height() - g},
                               {r.x() + g, r.y() + r.height() - g}};
    for (const QPointF& corner : corners) {
        const QPointF p = toModel(corner);
        const double dx = p.x() - slice.centreX, dy = p.y() - slice.centreY;
        if (dx * dx + dy * dy > slice.radius * slice.radius)
            return false;
        if (!angleInArc(angleOf(dx, dy), slice.startAngle, slice.sweep))
            return false;
    }
    return true;
}

// Places the label's box by its manual layout or position code and hands the label to the chart.
// When buildLabelShape() returns nothing, the entry comes back with a null label, which callers
// must check for.
PieLabelEntry CWithPieChart::makeSliceLabel(CChartSeries& s, const PieSlice& slice, bool isOther,
                                            double otherValue)
{
    PieLabelEntry entry;
    entry.slice = slice;
    std::unique_ptr<CTextShape> label =
        buildLabelShape(s, slice.pointIndex, isOther, slice.percent, otherValue);
    if (!label)
        return entry;
    const int code = label->position == LabelNotSet ? int(LabelBestFit) : label->position;
    const double m = normaliseAngle(slice.startAngle + slice.sweep / 2);
    QRectF rect;
    if (label->manualLayout) {
        rect = label->applyManualLayout(chart->plotArea.chartRect, placeLabelOutside(*label, slice, m));
        // setLeft() and setTop() move one edge and keep the opposite one, so a box that starts at
        // -5 ends up 5 smaller rather than shifted.
        if (rect.left() < 0)
            rect.setLeft(0);
        if (rect.top() < 0)
            rect.setTop(0);
    } else if (code == LabelCenter) {
        const double limit = std::fabs(slice.radius * xAxis.scale);
        const QSizeF size = label->measure(limit, limit);
        const QPointF c = toPixels(slice.centreX + slice.radius / 2 * std::cos(m),
                                   slice.centreY + slice.radius / 2 * std::sin(m));
        rect = QRectF(c.x() - size.width() / 2, c.y() - size.height() / 2, size.width(), size.height());
    } else if (code == LabelInEnd) {
        rect = placeLabelInside(*label, slice, m);
    } else if (code == LabelOutEnd) {
        rect = placeLabelOutside(*label, slice, m);
    } else {
        // Best fit, and codes not handled above: inside if the padded box fits the slice,
        // otherwise outside with a fresh measurement.
        rect = placeLabelInside(*label, slice, m);
        if (!labelFitsSlice(rect, slice))
            rect = placeLabelOutside(*label, slice, m);
    }
    label->box = rect;
    // Taken before the move, which leaves the unique_ptr empty.
    entry.label = label.get();
    addShape(std::move(label));
    return entry;
}

// Pulls overlapping labels apart along a line at right angles to the direction from the pie's
// centre to the group's middle. The list comes back sorted and with group numbers, which
// makeSliceLeaderLines() reads.
void CWithPieChart::spreadSliceLabels(std::vector<PieLabelEntry>& list, const QPointF& C, double r) const
{
    int groups = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        for (size_t j = i + 1; j < list.size(); ++j) {
            if (!list[i].label || !list[j].label || !list[i].label->box.intersects(list[j].label->box))
                continue;
            // An ungrouped entry i opens a new group and takes j along, even if j already had one.
            // If A overlaps C, both get 0; if B then overlaps C, B and C get 1 and A keeps 0.
            if (list[i].group < 0)
                list[i].group = list[j].group = groups++;
            else
                list[j].group = list[i].group;
        }
    }
    // Makes each group one unbroken run, highest number first, with the ungrouped entries (-1) at
    // the end. Start angles rise within a group, so its first entry is where the group's arc
    // begins.
    std::stable_sort(list.begin(), list.end(), [](const PieLabelEntry& a, const PieLabelEntry& b) {
        if (a.group != b.group)
            return a.group > b.group;
        return a.slice.startAngle < b.slice.startAngle;
    });
    if (list.empty() || list.front().group < 0 || groups == 0)
        return;
    const double xs = std::fabs(xAxis.scale), ys = std::fabs(yAxis.scale);
    const double zoom = chart ? chart->zoom : 1.0;
    for (int g = groups - 1; g >= 0; --g) {
        size_t b = 0;
        while (b < list.size() && list[b].group != g)
            ++b;
        size_t n = 0;
        while (b + n < list.size() && list[b + n].group == g)
            ++n;
        if (n == 0)
            continue;
        // An exploded slice has a centre of its own, which replaces the shared one for the group;
        // with several of them the last one counts.
        QPointF P = C;
        double R = r;
        double end = list[b].slice.startAngle + list[b].slice.sweep;
        for (size_t k = b; k < b + n; ++k) {
            const PieSlice& s = list[k].slice;
            if (!sameCentreCoordinate(s.centreX, C.x()) || !sameCentreCoordinate(s.centreY, C.y()))
                P = QPointF(s.centreX, s.centreY);
            R = std::max(R, s.radius);
            end = std::max(end, s.startAngle + s.sweep);
        }
        // Q lies in the group's middle direction, 25 zoomed pixels beyond its largest radius, and
        // the spreading line runs through it.
        const double t = (list[b].slice.startAngle + end) / 2;
        const double reach = R + std::fabs(25 / xs) * zoom;
        const QPointF Q(P.x() + std::cos(t) * reach, P.y() + std::sin(t) * reach);
        ChartLine line;
        double theta = 0;
        if (chartNearlyEqual(P.x(), Q.x())) {
            line.slope = 0; // PQ is vertical: spread horizontally
            line.intercept = Q.y();
        } else {
            const double kPQ = (Q.y() - P.y()) / (Q.x() - P.x());
            if (std::fabs(kPQ) < kPieTiny) {
                line.yOfX = false; // PQ is horizontal: spread vertically
                line.intercept = Q.x();
                theta = M_PI / 2;
            } else {
                // The slopes of perpendicular lines multiply to -1: if PQ has slope 2, the line
                // gets -0.5. A slope near 0 was handled above, so the division is possible.
                const double k = -1 / kPQ;
                line.slope = k;
                line.intercept = Q.y() - k * Q.x();
                theta = std::atan(-k);
            }
        }
        const bool steep = std::fabs(theta) > M_PI / 4 && !chartNearlyEqual(std::fabs(theta), M_PI / 4);
        // The steps alternate between entries after and before the middle one. With b = 0 and n =
        // 5, M is 2 and k runs through 3, 1, 4, 0 and 5, the last being out of range. The middle
        // label itself stays put.
        const size_t M = b + n / 2;
        for (size_t step = 1; step <= n; ++step) {
            const bool odd = step % 2 == 1;
            const long long k =
                odd ? (long long)M + (long long)(step + 1) / 2 : (long long)M - (long long)step / 2;
            if (k < (long long)b || k >= (long long)(b + n))
                continue;
            PieLabelEntry& entry = list[size_t(k)];
            // Labels with a fixed position, and those that fit their slice, are not moved.
            CTextShape* label = entry.label;
            if (!label || (label->position != LabelBestFit && label->position != LabelNotSet) ||
                labelFitsSlice(label->box, entry.slice))
                continue;
            const double e = steep ? label->box.width() / xs : label->box.height() / ys;
            const double f = steep ? std::sin(theta) : std::cos(theta);
            // The factor on e * f grows with the step: 1, 1.5, 2 and so on. The sign passed below
            // sends odd and even steps to opposite sides of Q.
            const double distance = e * f * double(step + 1) * 0.5;
            const QPointF at = line.pointTowards(Q, odd ? distance : -distance);
            const QPointF c = toPixels(at.x(), at.y());
            const QSizeF size = label->box.size();
            label->box =
                QRectF(c.x() - size.width() / 2, c.y() - size.height() / 2, size.width(), size.height());
        }
    }
}

void CWithPieChart::makeSliceLeaderLines(CChartSeries& s, const std::vector<PieLabelEntry>& list)
{
    if (!showsLeaderLines(s) || !chart)
        return;
    const CShapeProperties* style = s.dataLabels ? s.dataLabels->leaderLineProperties.get() : nullptr;
    for (const PieLabelEntry& entry : list) {
        if (!entry.label)
            continue;
        const PieSlice& slice = entry.slice;
        const QRectF box = entry.label->box;
        // A label that touches its slice and was in no overlap needs no line. The slice shape is a
        // temporary made for this test.
        if (makeSliceShape(&s, slice)->intersects(box, 0) && entry.group < 0)
            continue;
        const double m = slice.startAngle + slice.sweep / 2;
        const QPointF edge = pieCirclePoint(slice.centreX, slice.centreY, slice.radius, m);
        const QPointF E = toPixels(edge.x(), edge.y());
        const double x = box.x(), y = box.y(), w = box.width(), h = box.height();
        // Candidate ends lie 20 and 80 percent into the box, and x and y each take the one nearer
        // to the rim point. With a box from x = 100 to 200 and the rim point at 90, the line ends
        // at x = 120.
        const QPointF near(x + 0.2 * w, y + 0.2 * h), far(x + 0.8 * w, y + 0.8 * h);
        const QPointF anchor(std::fabs(far.x() - E.x()) < std::fabs(near.x() - E.x()) ? far.x() : near.x(),
                             std::fabs(far.y() - E.y()) < std::fabs(near.y() - E.y()) ? far.y() : near.y());
        const int side = E.x() <= x ? 3 : E.x() >= x + w ? 2 : 0;
        // Compared in model units, so the anchor is converted back from pixels. With two or more
        // crossings of the slice's circle the line is left out.
        if (rayCircleCrossings(QPointF(slice.centreX, slice.centreY), edge, toModel(anchor), slice.radius) >=
            2)
            continue;
        LeaderRequest request;
        request.anchor = E;
        request.attachment = anchor;
        request.side = side;
        addShape(makeLeaderLine(request, style, chart->zoom));
    }
}

// ---------------------------------------------------------------------------
// Pie charts

void CPieChart::readTypeElement(const CSAXElement& element)
{
    // A missing attribute gives 0, and a value outside the range moves to the nearer limit, so 400
    // becomes 360.
    if (element.name == QLatin1String("firstSliceAng"))
        firstSliceAngle = std::clamp(element.attributeInt(QStringLiteral("val"), 0), 0, 360);
}

void CPieChart::writeTrailingElements(CXmlWriter& writer) const
{
    // After the data labels, where the schema puts it.
    if (firstSliceAngle != 0)
        writer.writeValueElementInt(QStringLiteral("firstSliceAng"), QStringLiteral("val"), firstSliceAngle);
}

void CPieChart::clear()
{
    CWithPieChart::clear();
    firstSliceAngle = 0;
}

// The shared settings come from whichever group is given, the angle only from another pie chart.
void CPieChart::copyFrom(const CChartGraphic& other)
{
    CWithPieChart::copyFrom(other);
    if (const auto* o = dynamic_cast<const CPieChart*>(&other); o && o != this)
        firstSliceAngle = o->firstSliceAngle;
}

std::unique_ptr<CChartGraphic> CPieChart::clone(CChart* target) const
{
    auto copy = std::make_unique<CPieChart>(target, index);
    copy->copyFrom(*this);
    return copy;
}

QString CPieChart::elementName() const
{
    return QStringLiteral("pieChart");
}

// Sizes slices by absolute value but keeps the sign in the percentage: values 30 and -10 give a
// total of 40, sweeps of 270 and 90 degrees, and shares of 75 and -25 percent.
void CPieChart::buildShapes()
{
    if (!chart)
        return;
    setupTransformAxes();
    if (visibleSeries.empty() || chart->plotArea.plotRect.height() <= 0)
        return;
    CChartSeries* s = visibleSeries.front();
    const int n = s->valueValues.count();
    double total = 0;
    for (int i = 0; i < n; ++i) {
        double v = 0;
        if (sliceValue(*s, i, v))
            total += std::fabs(v);
    }
    // Stops a series that adds up to nothing before the total becomes a divisor.
    if (std::fabs(total) < kPieTiny)
        return;
    // Shrinks the pie so that a slice exploded by this same value still ends at the unit circle:
    // 25 gives r = 0.8, and the shift of 0.2 brings the rim to 1. At the limit of 400, r is 0.2.
    const int e = std::clamp(s->explosion, 0, 400);
    const double r = e <= 0 ? 1 : 1 / (1 + e / 100.0);
    const double k = 2 * M_PI / total;
    // Twelve o'clock is pi / 2, and the first slice angle turns clockwise, so it is subtracted: 90
    // degrees starts the pie at angle 0, three o'clock.
    double running = M_PI / 2 - firstSliceAngle * M_PI / 180;
    std::vector<PieLabelEntry> labels;
    for (int i = 0; i < n; ++i) {
        double v = 0;
        if (!sliceValue(*s, i, v))
            continue;
        const double A = std::fabs(v) * k;
        PieSlice slice;
        slice.radius = r;
        // Slices follow each other clockwise while a sweep counts counter-clockwise, so a slice
        // starts at its far end, and the next one continues from there.
        slice.startAngle = running - A;
        slice.sweep = A;
        slice.percent = v * 100 / total;
        slice.pointIndex = i;
        running = slice.startAngle;
        explode(slice, s->pointExplosion(i));
        addShape(makeSliceShape(s, slice));
        PieLabelEntry entry = makeSliceLabel(*s, slice, false, 0);
        if (entry.label)
            labels.push_back(entry);
    }
    spreadSliceLabels(labels, QPointF(0, 0), r);
    makeSliceLeaderLines(*s, labels);
}

} // namespace KS
