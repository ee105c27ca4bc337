/*
 * Reads, writes and lays out a pie whose smaller part is drawn again beside it, as a second pie or
 * as a stacked bar. Layout takes the first visible series, splits its points into two groups, and
 * sizes both plots in axis units with y pointing up and angles in radians. The second group also
 * appears on the main pie as one combined slice centred on angle 0, facing the second plot. Lines
 * then join that slice to the second plot, and slices, bar segments and labels follow. Coordinates
 * become pixels only when shapes are made.
 */
#include "sheet/chart/chart_of_pie.h"

#include "core/number/number_helpers.h"
#include "core/xml/sax_element.h"
#include "core/xml/xml_writer.h"
#include "sheet/chart/chart.h"
#include "sheet/chart/chart_data_label.h"
#include "sheet/chart/chart_geometry.h"
#include "sheet/chart/chart_paint_context.h"
#include "sheet/chart/chart_series.h"
#include "sheet/chart/chart_text_shape.h"
#include "sheet/workbook/workbook.h"

#include <algorithm>
#include <cmath>

namespace KS {

namespace {

// Sums and split positions smaller than this count as zero.
constexpr double kOfPieTiny = 1e-12;

// The position in this table is the splitType value, for reading and writing alike, so the order
// must not change.
const char* const kSplitTypes[] = {"auto", "cust", "percent", "pos", "val"};

QPointF ofPieCirclePoint(const QPointF& c, double r, double a)
{
    return QPointF(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
}

QPointF ofPieSliceCentre(const PieSlice& s)
{
    return QPointF(s.centreX, s.centreY);
}

// The angle between a line from a circle's centre and a tangent from a point d away along x.
double ofPieTangentAngle(double radius, double d)
{
    // Clamping keeps acos defined when the point lies within the radius; the angle is then 0 for a
    // positive d. Radius 1 and d = 2 give acos(0.5), or 60 degrees.
    double b = std::acos(std::clamp(radius / d, -1.0, 1.0));
    // With the point on the left the result is a full turn less the tangent angle: radius 1 and d
    // = -2 give 120 + 180 = 300 degrees. Added to a direction of 180 degrees that lands on 120, so
    // adding still means the upper side.
    if (d < 0)
        b += M_PI;
    return std::fabs(b);
}

double ofPieSquaredDistance(const QPointF& a, const QPointF& b)
{
    const double dx = a.x() - b.x(), dy = a.y() - b.y();
    return dx * dx + dy * dy;
}

// The end of the slice's arc nearer to p: its start only when strictly nearer.
QPointF ofPieNearerArcEnd(const PieSlice& s, const QPointF& p)
{
    const QPointF start = ofPieCirclePoint(ofPieSliceCentre(s), s.radius, s.startAngle);
    const QPointF end = ofPieCirclePoint(ofPieSliceCentre(s), s.radius, s.startAngle + s.sweep);
    return ofPieSquaredDistance(start, p) < ofPieSquaredDistance(end, p) ? start : end;
}

// The point where a tangent from p touches the slice's circle, kept on the slice's arc.
QPointF ofPieTangentPointFrom(const PieSlice& s, const QPointF& p, bool upper)
{
    const QPointF c = ofPieSliceCentre(s);
    const double b = ofPieTangentAngle(s.radius, p.x() - c.x());
    const double a = angleOf(p.x() - c.x(), p.y() - c.y()) + (upper ? b : -b);
    const QPointF point = ofPieCirclePoint(c, s.radius, a);
    // A line has to end on the slice's own edge, so an angle off its arc is traded for the arc end
    // nearest to the point it gave.
    return angleInArc(a, s.startAngle, s.sweep) ? point : ofPieNearerArcEnd(s, point);
}

} // namespace

// ---------------------------------------------------------------------------
// Shapes

COfPieBarShape::COfPieBarShape(CChartSeries* series, int pointIndex, const QRect& rect, double share)
    : CBarShape(series, pointIndex, rect)
{
    percent = share;
}

// Both ends are already in pixels; addSeriesLine converts them before it makes the shape.
CTangentLineShape::CTangentLineShape(CChartSeries* series, int pointIndex, const QPointF& a, const QPointF& b)
    : CSeriesShape(series, pointIndex), from(a), to(b)
{
    // A missing series or one of another chart kind leaves this null, and paint then draws
    // nothing.
    ofPieGroup = series ? dynamic_cast<const COfPieChart*>(series->chartType) : nullptr;
}

void CTangentLineShape::paint(ChartPaintContext& context)
{
    if (!ofPieGroup)
        return;
    context.drawLine(roundToInt(from.x()), roundToInt(from.y()), roundToInt(to.x()), roundToInt(to.y()),
                     ofPieGroup, ofPieGroup->serLines.lineFill.get(), ofPieGroup->serLines.line.get());
}

// ---------------------------------------------------------------------------
// Reading and writing

void COfPieChart::readTypeElement(const CSAXElement& element)
{
    const QString val = QStringLiteral("val");
    const QString& name = element.name;
    if (name == QLatin1String("ofPieType")) {
        // Every value other than "bar", a missing one included, means a second pie.
        barOfPie = element.attributeValue(val) == QLatin1String("bar");
    } else if (name == QLatin1String("secondPieSize")) {
        secondPieSize = std::clamp(element.attributeInt(val, 75), 5, 200);
    } else if (name == QLatin1String("gapWidth")) {
        // Kept in thousandths of a percent: 150000 is written as 150 and laid out as a gap of 1.5
        // main radii.
        gapWidth = std::clamp(element.attributeThousandths(val, 100000), 0, 500000);
    } else if (name == QLatin1String("splitType")) {
        const QString v = element.attributeValue(val);
        // Set first, so that an unknown name ends up as the automatic split.
        splitType = SplitAuto;
        for (quint8 t = 0; t < 5; ++t)
            if (v == QLatin1String(kSplitTypes[t]))
                splitType = t;
    } else if (name == QLatin1String("splitPos")) {
        const double v = element.attributeDouble(val, 0);
        // An infinite or NaN position would spoil the rounding and the threshold comparisons in
        // makeSplit.
        splitPosition = std::isfinite(v) ? v : 0;
    } else if (name == QLatin1String("custSplit")) {
        for (const auto& child : element.children) {
            if (child->name != QLatin1String("secondPiePt"))
                continue;
            // A missing index reads as -1 and is dropped with the other negative ones.
            const int point = child->attributeInt(val, -1);
            if (point >= 0)
                secondPiePoints.insert(point);
        }
    } else if (name == QLatin1String("serLines")) {
        if (const CSAXElement* spPr = element.findChild(QStringLiteral("spPr")))
            serLines.readXml(*spPr, chart ? chart->workbook() : nullptr);
    }
}

void COfPieChart::afterRead()
{
    // The elements read may have had no serLines at all, so defaults are asked for here and not
    // while reading that element.
    serLines.ensureDefaults(QColor(), QColor(Qt::black), 0);
}

void COfPieChart::writeLeadingElements(CXmlWriter& writer) const
{
    // Written for both kinds, while most trailing elements are left out at their default.
    writer.writeValueElementText(QStringLiteral("ofPieType"), QStringLiteral("val"),
                                 barOfPie ? "bar" : "pie");
}

void COfPieChart::writeTrailingElements(CXmlWriter& writer) const
{
    // After the data labels, in the schema's order.
    const QString val = QStringLiteral("val");
    // The values left out here must match the fallbacks in readTypeElement and the resets in
    // clear, or a chart would change when saved and read again.
    if (gapWidth != 100000)
        writer.writeValueElementInt(QStringLiteral("gapWidth"), val, gapWidth / 1000);
    // The upper bound guards the table lookup.
    if (splitType != SplitAuto && splitType < 5)
        writer.writeValueElementText(QStringLiteral("splitType"), val, kSplitTypes[splitType]);
    if (std::fabs(splitPosition) >= kOfPieTiny)
        writer.writeValueElementDouble(QStringLiteral("splitPos"), val, splitPosition);
    if (!secondPiePoints.isEmpty()) {
        // The set has no fixed order; sorting makes the same chart give the same output each time.
        std::vector<int> points(secondPiePoints.begin(), secondPiePoints.end());
        std::sort(points.begin(), points.end());
        writer.writeStartElement(QStringLiteral("custSplit"));
        for (int point : points)
            writer.writeValueElementInt(QStringLiteral("secondPiePt"), val, point);
        writer.writeEndElement();
    }
    if (secondPieSize != 75)
        writer.writeValueElementInt(QStringLiteral("secondPieSize"), val, secondPieSize);
    writer.writeStartElement(QStringLiteral("serLines"));
    serLines.writeXml(writer, chart);
    writer.writeEndElement();
}

void COfPieChart::clear()
{
    // The values below are the ones the writer leaves out, so a cleared chart reads an
    // element-free group correctly.
    CWithPieChart::clear();
    serLines.clear();
    secondPiePoints.clear();
    splitPosition = 0;
    secondPieSize = 75;
    gapWidth = 100000;
    splitType = SplitAuto;
    barOfPie = false;
}

void COfPieChart::copyFrom(const CChartGraphic& other)
{
    CWithPieChart::copyFrom(other);
    // Another kind of chart passes on only what the base class copies, and the fields here keep
    // their values.
    if (const auto* o = dynamic_cast<const COfPieChart*>(&other); o && o != this) {
        serLines = *o->serLines.clone();
        secondPiePoints = o->secondPiePoints;
        splitPosition = o->splitPosition;
        gapWidth = o->gapWidth;
        secondPieSize = o->secondPieSize;
        splitType = o->splitType;
        barOfPie = o->barOfPie;
    }
}

std::unique_ptr<CChartGraphic> COfPieChart::clone(CChart* target) const
{
    // The copy is built for the target chart, and copyFrom then fills in the settings.
    auto copy = std::make_unique<COfPieChart>(target, index);
    copy->copyFrom(*this);
    return copy;
}

QString COfPieChart::elementName() const
{
    return QStringLiteral("ofPieChart");
}

// ---------------------------------------------------------------------------
// Split

void COfPieChart::splitByPosition(const CChartSeries& s, int count, OfPieSplit& split) const
{
    // The last count points go to the second plot: of 7 points with a count of 3, indexes 0 to 3
    // stay and 4 to 6 move. Points without a slice value still take up a position in that count.
    const int n = s.valueValues.count();
    // The split stays empty with both sums at zero, which makes buildShapes stop before drawing.
    if (count >= n)
        return;
    // A count of 0 or less keeps everything on the main pie.
    const int firstSecond = count <= 0 ? n : n - count;
    for (int i = 0; i < n; ++i) {
        double v = 0;
        if (!sliceValue(s, i, v))
            continue;
        if (i < firstSecond) {
            split.main.push_back(i);
            split.mainSum += std::fabs(v);
        } else {
            split.second.push_back(i);
            split.secondSum += std::fabs(v);
        }
    }
}

void COfPieChart::splitByValue(const CChartSeries& s, double threshold, OfPieSplit& split) const
{
    for (int i = 0; i < s.valueValues.count(); ++i) {
        double v = 0;
        if (!sliceValue(s, i, v))
            continue;
        // A value practically equal to the threshold stays on the main pie, so rounding in a
        // computed threshold does not move it.
        if (v > threshold || chartNearlyEqual(v, threshold)) {
            split.main.push_back(i);
            split.mainSum += std::fabs(v);
        } else {
            split.second.push_back(i);
            split.secondSum += std::fabs(v);
        }
    }
}

OfPieSplit COfPieChart::makeSplit(const CChartSeries& s) const
{
    OfPieSplit split;
    const int n = s.valueValues.count();
    switch (splitType) {
    case SplitPosition:
        splitByPosition(s, roundToInt(splitPosition), split);
        break;
    case SplitValue:
        splitByValue(s, splitPosition, split);
        break;
    case SplitPercent: {
        // The percentage becomes a plain threshold on the values: 100, 60, 30 and 10 add up to
        // 200, so 10 percent means 20 and only the last point moves.
        double sum = 0;
        for (int i = 0; i < n; ++i) {
            double v = 0;
            if (sliceValue(s, i, v))
                sum += std::fabs(v);
        }
        splitByValue(s, sum * splitPosition / 100, split);
        break;
    }
    case SplitCustom:
        // Indexes outside the series match no point.
        for (int i = 0; i < n; ++i) {
            double v = 0;
            if (!sliceValue(s, i, v))
                continue;
            if (secondPiePoints.contains(i)) {
                split.second.push_back(i);
                split.secondSum += std::fabs(v);
            } else {
                split.main.push_back(i);
                split.mainSum += std::fabs(v);
            }
        }
        break;
    default:
        // The automatic split moves the last third, rounded up: 2 points of 4, 3 of 7.
        splitByPosition(s, (n + 2) / 3, split);
        break;
    }
    return split;
}

// ---------------------------------------------------------------------------
// Layout

void COfPieChart::addSeriesLine(CChartSeries* s, const QPointF& from, const QPointF& to)
{
    // The index -1 ties the line to the series and to no single point.
    addShape(
        std::make_unique<CTangentLineShape>(s, -1, toPixels(from.x(), from.y()), toPixels(to.x(), to.y())));
}

void COfPieChart::addBarSeriesLines(CChartSeries* s, const PieSlice& S,
                                    const std::vector<OfPieBarSegment>& segments)
{
    // front and back below need at least one segment.
    if (segments.empty())
        return;
    const QPointF c = ofPieSliceCentre(S);
    const double r = S.radius;
    const auto line = [&](const QPointF& P, bool upper) {
        const double d = P.x() - c.x();
        const double b = ofPieTangentAngle(r, d);
        const double angle = angleOf(d, P.y() - c.y());
        double e = upper ? angle + b : angle - b;
        // Angles grow upwards, so the upper line falls back to the arc's end and the lower one to
        // its start. A quarter slice centred on 0 gives +45 and -45 degrees.
        if (!angleInArc(e, S.startAngle, S.sweep))
            e = upper ? S.startAngle + S.sweep : S.startAngle;
        addSeriesLine(s, ofPieCirclePoint(c, r, e), P);
    };
    const OfPieBarSegment& first = segments.front();
    const OfPieBarSegment& last = segments.back();
    line(QPointF(first.left, first.top), true);
    // Heights are negative, so top plus height is the lower edge of the last segment.
    line(QPointF(last.left, last.top + last.height), false);
}

void COfPieChart::addTangent(CChartSeries* s, const PieSlice& S, const PieSlice& Q, bool upper)
{
    // The larger circle is taken as the base, which keeps the radius difference below from turning
    // negative.
    const bool sFirst = S.radius > Q.radius || chartNearlyEqual(S.radius, Q.radius);
    const PieSlice& A = sFirst ? S : Q;
    const PieSlice& B = sFirst ? Q : S;
    const double dx = B.centreX - A.centreX, dy = B.centreY - A.centreY;
    // Radii drawn to a shared outer tangent are parallel, so one angle serves both circles. Radii
    // 1 and 0.75 with centres 2.75 apart give acos(0.25 / 2.75), about 84.8 degrees.
    const double b = ofPieTangentAngle(std::fabs(A.radius - B.radius), dx);
    const double t = angleOf(dx, dy) + (upper ? b : -b);
    QPointF pS = ofPieCirclePoint(ofPieSliceCentre(S), S.radius, t);
    QPointF pQ = ofPieCirclePoint(ofPieSliceCentre(Q), Q.radius, t);
    const bool inS = angleInArc(t, S.startAngle, S.sweep);
    const bool inQ = angleInArc(t, Q.startAngle, Q.sweep);
    // When only one arc contains the angle, the other end moves to its nearest arc end first, and
    // the tangent is then aimed afresh from there.
    if (inS && !inQ) {
        pQ = ofPieNearerArcEnd(Q, pQ);
        pS = ofPieTangentPointFrom(S, pQ, upper);
    } else if (!inS && inQ) {
        pS = ofPieNearerArcEnd(S, pS);
        pQ = ofPieTangentPointFrom(Q, pS, upper);
    } else if (!inS && !inQ) {
        // With neither arc containing the angle, the line simply joins the two nearest arc ends.
        pS = ofPieNearerArcEnd(S, pS);
        pQ = ofPieNearerArcEnd(Q, pQ);
    }
    addSeriesLine(s, pS, pQ);
}

void COfPieChart::addPieSeriesLines(CChartSeries* s, const PieSlice& S, const std::vector<PieSlice>& second,
                                    const QPointF& C2, double R1, double R2)
{
    double d = 0, angle = 0, b = 0;
    if (R1 >= R2 || chartNearlyEqual(R1, R2)) {
        d = C2.x() - S.centreX;
        // The second centre has y = 0 in buildShapes, so -S.centreY is the vertical step from S to
        // it; the other branch looks the opposite way.
        angle = angleOf(d, -S.centreY);
        b = ofPieTangentAngle(R1, d);
    } else {
        d = S.centreX - C2.x();
        angle = angleOf(d, S.centreY);
        b = ofPieTangentAngle(R2, d);
    }
    for (bool upper : {true, false}) {
        const double direction = upper ? angle + b : angle - b;
        for (const PieSlice& Q : second) {
            // The slice of the second pie lying in the tangent's direction gets the line. Stopping
            // there gives at most one line above and one below.
            if (angleInArc(direction, Q.startAngle, Q.sweep)) {
                addTangent(s, S, Q, upper);
                break;
            }
        }
    }
}

void COfPieChart::addBarSegment(CChartSeries& s, const OfPieBarSegment& g, double barWidth)
{
    const QPointF a = toPixels(g.left, g.top), b = toPixels(g.left + g.width, g.top + g.height);
    // The segment's height is negative and pixel y may run the other way, so the corners are
    // sorted before a rectangle is made of them.
    const QRectF pixels(QPointF(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                        QPointF(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
    const QRect rect = pixels.toRect();
    addShape(std::make_unique<COfPieBarShape>(&s, g.pointIndex, rect, g.percent));
    std::unique_ptr<CTextShape> label = buildLabelShape(s, g.pointIndex, false, g.percent, 0);
    // The segment itself has been added by now; without a label there is nothing more to place.
    if (!label)
        return;
    const QRect& P = chart->plotArea.plotRect;
    // QRect's bottom is one less than top plus height, hence the + 1 here and in bar. A label may
    // take the bar's width and half the plot's height.
    const QSizeF limits(std::fabs(barWidth * xAxis.scale), (P.bottom() - P.top() + 1) / 2.0);
    const QRectF bar(rect.left(), rect.top(), rect.right() - rect.left() + 1, rect.bottom() - rect.top() + 1);
    label->placeAtBar(bar, limits, LabelBestFit, false);
    if (showsLeaderLines(s) && !label->box.intersects(inflatedBy10(bar))) {
        const QRectF& L = label->box;
        const QPointF barPoints[] = {{bar.left(), bar.center().y()}, {bar.right(), bar.center().y()}};
        struct Candidate
        {
            QPointF point;
            int side;
        };
        // Sides are numbered 0 top, 1 bottom, 2 right and 3 left, and must agree with the midpoint
        // beside them.
        const Candidate labelPoints[] = {{{L.left() + L.width() / 2, L.top()}, 0},
                                         {{L.left() + L.width() / 2, L.top() + L.height()}, 1},
                                         {{L.left(), L.top() + L.height() / 2}, 3},
                                         {{L.left() + L.width(), L.top() + L.height() / 2}, 2}};
        LeaderRequest request;
        // A negative best means no pair yet. Two bar points and four label points make eight
        // pairs; the shortest wins, and the earlier one on a tie.
        double best = -1;
        for (const QPointF& p : barPoints) {
            for (const Candidate& c : labelPoints) {
                const double d = ofPieSquaredDistance(p, c.point);
                if (best < 0 || d < best) {
                    best = d;
                    request.anchor = p;
                    request.attachment = c.point;
                    request.side = c.side;
                }
            }
        }
        const CShapeProperties* style = s.dataLabels ? s.dataLabels->leaderLineProperties.get() : nullptr;
        addShape(makeLeaderLine(request, style, chart->zoom));
    }
    // Handed over last, because L refers to the box inside the label.
    addShape(std::move(label));
}

void COfPieChart::buildShapes()
{
    if (!chart)
        return;
    // The axis range is read from xAxis just below, so the axes are set up first.
    setupTransformAxes();
    if (visibleSeries.empty() || chart->plotArea.plotRect.height() <= 0)
        return;
    CChartSeries* s = visibleSeries.front();
    const double F = xAxis.maximum - xAxis.minimum;
    const double size = secondPieSize / 100.0;
    const double g = gapWidth / 100000.0;
    double R1 = 0, leftover = 0;
    if (barOfPie) {
        // The width holds the main diameter 2, the gap g and a bar of width size, all in main
        // radii. The radius never exceeds 1, and what is left over is shared by the two margins.
        R1 = std::min(1.0, F / (size + g + 2));
        leftover = F - R1 * (2 + size + g);
    } else {
        // Two full diameters and the gap: a size of 0.75 and a gap of 1 need 4.5 radii. A range of
        // 3.6 gives R1 = 0.8 with nothing left; a range of 5 gives 1 with 0.5 left.
        R1 = std::min(1.0, F / (2 * (size + 1) + g));
        leftover = F - R1 * (2 + 2 * size + g);
    }
    const double R2 = size * R1;
    const int e = std::clamp(s->explosion, 0, 400);
    // Exploded pies shrink so that moved slices stay within the planned circle: at 25 percent the
    // radius becomes 0.8 R1, and a move of a quarter of that reaches R1 again. Bar segments do not
    // explode, so R2e keeps the full size for a bar.
    const double shrink = e > 0 ? 1 + e / 100.0 : 1;
    const double R1e = R1 / shrink;
    const double R2e = barOfPie ? R2 : R2 / shrink;

    const OfPieSplit split = makeSplit(*s);
    // Both groups need a total, as the angles and heights below divide by T and secondSum. A chart
    // with either group empty is logged and left undrawn.
    if (std::fabs(split.mainSum) < kOfPieTiny || std::fabs(split.secondSum) < kOfPieTiny) {
        if (CWorkbook* book = chart->workbook())
            book->log(2, QStringLiteral("Invalid minor"));
        return;
    }
    const double T = split.mainSum + split.secondSum;
    // The combined slice takes the second group's share of the circle: sums of 75 and 25 give a
    // quarter turn, from -45 to +45 degrees.
    const double V = split.secondSum * 2 * M_PI / T;
    const QPointF C1(xAxis.minimum + R1 + leftover / 2, 0);
    const QPointF C2(C1.x() + R1 * (1 + g) + R2, 0);
    const int n = s->valueValues.count();

    PieSlice other;
    other.centreX = C1.x();
    other.centreY = C1.y();
    other.radius = R1e;
    other.startAngle = -V / 2;
    other.sweep = V;
    other.percent = 100 * V / (2 * M_PI);
    // One past the last point, so the combined slice has an index that no real point uses.
    other.pointIndex = n;
    // The slice is centred on angle 0, so exploding it is a plain shift to the right.
    if (const int x = s->pointExplosion(n); x > 0)
        other.centreX += R1e * x / 100.0;

    std::vector<PieSlice> main;
    // Main slices start at the lower edge of the combined slice and run clockwise. Their sweeps
    // add up to a full turn less V, so the last one ends at its upper edge.
    double running = -V / 2;
    for (int i : split.main) {
        double v = 0;
        // The result needs no check, since makeSplit kept only indexes for which this call
        // succeeded.
        sliceValue(*s, i, v);
        const double A = std::fabs(v) * 2 * M_PI / T;
        PieSlice slice;
        slice.centreX = C1.x();
        slice.centreY = C1.y();
        slice.radius = R1e;
        slice.startAngle = running - A;
        slice.sweep = A;
        slice.percent = v * 100 / T;
        slice.pointIndex = i;
        running = slice.startAngle;
        explode(slice, s->pointExplosion(i));
        main.push_back(slice);
    }

    std::vector<PieSlice> second;
    std::vector<OfPieBarSegment> segments;
    running = -V / 2;
    // Segments stack downwards from R2 to -R2. Values 10 and 15 get heights of -0.8 R2 and -1.2
    // R2, so the second one starts at 0.2 R2.
    double top = R2;
    for (int i : split.second) {
        double v = 0;
        sliceValue(*s, i, v);
        if (barOfPie) {
            OfPieBarSegment segment;
            segment.left = C2.x() - R2;
            segment.width = R2;
            segment.top = top;
            segment.height = -2 * R2 * std::fabs(v) / split.secondSum;
            segment.percent = v * 100 / T;
            segment.pointIndex = i;
            top += segment.height;
            segments.push_back(segment);
        } else {
            // Sweeps are shares of the second group, so its slices fill a whole circle, while
            // percent still refers to the whole series.
            const double A = std::fabs(v) * 2 * M_PI / split.secondSum;
            PieSlice slice;
            slice.centreX = C2.x();
            slice.centreY = C2.y();
            slice.radius = R2e;
            slice.startAngle = running - A;
            slice.sweep = A;
            slice.percent = v * 100 / T;
            slice.pointIndex = i;
            running = slice.startAngle;
            explode(slice, s->pointExplosion(i));
            second.push_back(slice);
        }
    }

    if (barOfPie)
        addBarSeriesLines(s, other, segments);
    else
        addPieSeriesLines(s, other, second, C2, R1e, R2e);

    std::unique_ptr<CShape> otherShape = makeSliceShape(s, other);
    // No single point lies behind this slice, so it carries the group's sum.
    otherShape->aggregateValue = split.secondSum;
    addShape(std::move(otherShape));
    std::vector<PieLabelEntry> labels;
    // The combined slice's label is spread in a list of its own, apart from those of the main
    // slices.
    if (PieLabelEntry entry = makeSliceLabel(*s, other, true, split.secondSum); entry.label)
        labels.push_back(entry);
    spreadSliceLabels(labels, C1, R1e);
    makeSliceLeaderLines(*s, labels);

    // The list is empty unless the second plot is a bar.
    for (const OfPieBarSegment& segment : segments)
        addBarSegment(*s, segment, R2);

    const auto slicesWithLabels = [&](const std::vector<PieSlice>& slices, const QPointF& centre,
                                      double radius) {
        std::vector<PieLabelEntry> list;
        for (const PieSlice& slice : slices) {
            addShape(makeSliceShape(s, slice));
            if (PieLabelEntry entry = makeSliceLabel(*s, slice, false, 0); entry.label)
                list.push_back(entry);
        }
        spreadSliceLabels(list, centre, radius);
        // Leader lines come after the spreading, which may have moved the labels. Each pie spreads
        // its labels around its own centre.
        makeSliceLeaderLines(*s, list);
    };
    slicesWithLabels(main, C1, R1e);
    if (!barOfPie)
        slicesWithLabels(second, C2, R2e);
}

} // namespace KS
