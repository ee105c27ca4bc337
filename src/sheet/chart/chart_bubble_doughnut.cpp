/*
 * Reads, writes, copies and lays out bubble and doughnut charts. Both buildShapes() methods need
 * the plot area's rectangles to be set. They first gather a scale, the largest size across the
 * visible series for bubbles or the sum of one ring for doughnuts, and then make a shape for each
 * point that passes usableValue(). A finished shape goes to its label placer first and then, with
 * its ownership, to addShape().
 */
#include "sheet/chart/chart_bubble_doughnut.h"

#include "core/number/number_helpers.h"
#include "core/xml/sax_element.h"
#include "core/xml/xml_writer.h"
#include "sheet/chart/chart.h"
#include "sheet/chart/chart_axis.h"
#include "sheet/chart/chart_data_label.h"
#include "sheet/chart/chart_geometry.h"
#include "sheet/chart/chart_series.h"
#include "sheet/chart/chart_shape.h"

#include <algorithm>
#include <cmath>

namespace KS {

namespace {

// The chart's point value with #N/A as a gap.
bool usableValue(const CChart* chart, const CSeriesValues& list, int i, double& value)
{
    // value is overwritten even on failure, so a default set by the caller does not survive; the
    // callers skip the point when this returns false.
    value = 0;
    return chart && i >= 0 && i < list.count() && chart->plotValue(list.at(i), true, value);
}

} // namespace

// ---------------------------------------------------------------------------
// Bubbles

std::unique_ptr<CChartSeries> CBubbleChart::createSeries()
{
    return std::make_unique<CChartSeriesBubble>(this);
}

void CBubbleChart::readTypeElement(const CSAXElement& element)
{
    const QString val = QStringLiteral("val");
    if (element.name == QLatin1String("bubbleScale"))
        bubbleScale = std::clamp(element.attributeThousandths(val, 100000), 0, 300000);
    else if (element.name == QLatin1String("showNegBubbles"))
        showNegativeBubbles = element.attributeBool(val, false);
    else if (element.name == QLatin1String("sizeRepresents"))
        sizeRepresentsWidth = element.attributeValue(val) == QLatin1String("w");
}

void CBubbleChart::writeTrailingElements(CXmlWriter& writer) const
{
    // After the series, where the schema puts them.
    const QString val = QStringLiteral("val");
    // The scale is held in thousandths of a percent, so 150000 is written as 150. The initial
    // value of 100000 is left out.
    if (bubbleScale != 100000)
        writer.writeValueElementInt(QStringLiteral("bubbleScale"), val, bubbleScale / 1000);
    writer.writeValueElementBool(QStringLiteral("showNegBubbles"), val, showNegativeBubbles);
    if (sizeRepresentsWidth)
        writer.writeValueElementText(QStringLiteral("sizeRepresents"), val, "w");
}

void CBubbleChart::clear()
{
    CChartGraphic::clear();
    bubbleScale = 100000;
    showNegativeBubbles = sizeRepresentsWidth = false;
}

void CBubbleChart::copyFrom(const CChartGraphic& other)
{
    CChartGraphic::copyFrom(other);
    // Another chart type hands over just the base class's part, and copying from itself leaves the
    // fields alone. A field added to the class must be added here and in clear(); clone() relies
    // on this method.
    if (const auto* o = dynamic_cast<const CBubbleChart*>(&other); o && o != this) {
        bubbleScale = o->bubbleScale;
        showNegativeBubbles = o->showNegativeBubbles;
        sizeRepresentsWidth = o->sizeRepresentsWidth;
    }
}

std::unique_ptr<CChartGraphic> CBubbleChart::clone(CChart* target) const
{
    auto copy = std::make_unique<CBubbleChart>(target, index);
    copy->copyFrom(*this);
    return copy;
}

QString CBubbleChart::elementName() const
{
    return QStringLiteral("bubbleChart");
}

void CBubbleChart::buildShapes()
{
    CChartAxis* X = firstAxis();
    CChartAxis* Y = secondAxis();
    if (visibleSeries.empty() || !X || !Y)
        return;
    // step and offset place the points that have no numeric X. On a category axis with a majorUnit
    // of 1 they land at 0.5, 1.5 and 2.5, unless Y is a value axis with isMidCat(). With a
    // substituted value axis they land at 1, 2 and 3.
    double step = X->majorUnit;
    double offset = 0;
    if (X->isCategoryAxis() || substitutedAxis) {
        const CChartAxis* O = substitutedAxis ? substitutedAxis : X;
        if (O->isCategoryAxis()) {
            if (!(!Y->isCategoryAxis() && Y->isMidCat()))
                offset = X->majorUnit / 2;
        } else {
            step = 1;
            offset = 1;
        }
    }
    const QRect& area = chart->plotArea.chartRect;
    const double side = std::min(area.right() - area.left() + 1, area.bottom() - area.top() + 1);
    // At a scale of 100 percent the largest bubble is a fifth of the chart's shorter side across:
    // 500 pixels give a diameter of 100. It is held in X axis units and turned back into pixels
    // for each bubble.
    const double maxSize = X->pixelsToLength(side / 5);
    double maxS = 0;
    // The maximum spans the visible series, so that bubbles of different series stay comparable.
    for (const CChartSeries* s : visibleSeries) {
        const CSeriesValues& sizes = s->values(2);
        for (int j = 0; j < sizes.count(); ++j) {
            double v = 0;
            if (usableValue(chart, sizes, j, v) && (v > 0 || showNegativeBubbles))
                maxS = std::max(maxS, std::fabs(v));
        }
    }
    const double maxR = sizeRepresentsWidth ? maxS : std::sqrt(maxS / M_PI);
    if (std::fabs(maxR) < 1e-12)
        return;
    for (CChartSeries* s : visibleSeries) {
        const CSeriesValues& xs = s->values(0);
        const CSeriesValues& ys = s->values(1);
        const CSeriesValues& sizes = s->values(2);
        const int n = std::min({xs.count(), ys.count(), sizes.count()});
        for (int j = 0; j < n; ++j) {
            double x = j * step + offset;
            if (!xs.generated && xs.allNumeric && !usableValue(chart, xs, j, x))
                continue;
            double y = j + 1;
            if (!ys.generated && !usableValue(chart, ys, j, y))
                continue;
            double size = 0;
            if (!usableValue(chart, sizes, j, size) || (size < 0 && !showNegativeBubbles) ||
                std::fabs(size) < 1e-12)
                continue;
            const double measure = sizeRepresentsWidth ? std::fabs(size) : std::sqrt(std::fabs(size) / M_PI);
            // The radius follows the root of the size, so that areas compare, or the size itself
            // with sizeRepresentsWidth. If the largest radius is 50 pixels, sizes 9 and 4 give 50
            // and 33, or 50 and 22 by width.
            const double length = bubbleScale * 0.5 * maxSize * measure / (maxR * 100000);
            // A reversed axis gives negative lengths; a radius never is.
            const int r = roundToInt(std::fabs(X->lengthToPixels(length)));
            auto bubble = std::make_unique<CBubbleShape>(X->valueToPixelInt(x), Y->valueToPixelInt(y), r,
                                                         size < 0, s->bubble3D, j, s);
            // The label reads the bubble's centre and radius, so it must be placed before the
            // move.
            placeBubbleLabel(*s, j, *bubble);
            addShape(std::move(bubble));
        }
    }
}

// ---------------------------------------------------------------------------
// Doughnuts

std::unique_ptr<CChartSeries> CDoughnutChart::createSeries()
{
    return std::make_unique<CChartSeriesCatVal>(this);
}

void CDoughnutChart::readTypeElement(const CSAXElement& element)
{
    const QString val = QStringLiteral("val");
    // The hole is kept within 1 to 90 percent, so the rings share at least a tenth of the radius.
    if (element.name == QLatin1String("firstSliceAng"))
        firstSliceAngle = element.attributeInt(val, 0);
    else if (element.name == QLatin1String("holeSize"))
        holeSize = std::clamp(element.attributeInt(val, 50), 1, 90);
}

void CDoughnutChart::writeTrailingElements(CXmlWriter& writer) const
{
    const QString val = QStringLiteral("val");
    writer.writeValueElementInt(QStringLiteral("firstSliceAng"), val, firstSliceAngle);
    writer.writeValueElementInt(QStringLiteral("holeSize"), val, holeSize);
}

void CDoughnutChart::clear()
{
    CChartGraphic::clear();
    firstSliceAngle = 0;
    holeSize = 50;
}

void CDoughnutChart::copyFrom(const CChartGraphic& other)
{
    CChartGraphic::copyFrom(other);
    if (const auto* o = dynamic_cast<const CDoughnutChart*>(&other); o && o != this) {
        firstSliceAngle = o->firstSliceAngle;
        holeSize = o->holeSize;
    }
}

std::unique_ptr<CChartGraphic> CDoughnutChart::clone(CChart* target) const
{
    auto copy = std::make_unique<CDoughnutChart>(target, index);
    copy->copyFrom(*this);
    return copy;
}

QString CDoughnutChart::elementName() const
{
    return QStringLiteral("doughnutChart");
}

void CDoughnutChart::buildShapes()
{
    if (visibleSeries.empty())
        return;
    const QRect& R = chart->plotArea.plotRect;
    const double k = double(visibleSeries.size());
    // The biggest series explosion shrinks the doughnut to leave room for slices that move out: a
    // height of 250 and an explosion of 25 give a radius of 100, and a shift of 25 percent then
    // reaches 125, half the height.
    int e = 0;
    for (const CChartSeries* s : visibleSeries)
        e = std::max(e, std::clamp(s->explosion, 0, 400));
    const int radius = std::max(0, roundToInt((R.bottom() - R.top() + 1) * 0.5 / (e / 100.0 + 1)));
    const double hole = holeSize * radius / 100.0;
    // With a radius of 100, a hole of 50 percent and two series, hole is 50 and ring is 25, and d
    // takes the outer radii 75 and 100.
    const double ring = (radius - hole) / k;
    const QPointF c = rectCentre(R);
    double d = hole;
    for (CChartSeries* s : visibleSeries) {
        const CSeriesValues& values = s->values(1);
        double sum = 0;
        for (int i = 0; i < values.count(); ++i) {
            double v = 0;
            if (usableValue(chart, values, i, v))
                sum += std::fabs(v);
        }
        // A ring with nothing to share ends the doughnut here.
        if (std::fabs(sum) < 1e-12)
            return;
        d += ring;
        const bool outer = s == visibleSeries.back();
        double a = M_PI / 2 - firstSliceAngle * M_PI / 180;
        for (int i = 0; i < values.count(); ++i) {
            double v = 0;
            if (!usableValue(chart, values, i, v))
                continue;
            // Negative values take part by their size, as in the sum. After the subtraction a is
            // the slice's lower angle, so slices run clockwise: values 1 and 3 sweep 90 degrees,
            // from 90 down to 0, and then 270.
            const double sweep = std::fabs(v) * 2 * M_PI / sum;
            a -= sweep;
            // Slices move out in the outermost ring alone, along their middle angle and by a
            // percentage of d; inner rings have no room to do so.
            const int t = outer ? s->pointExplosion(i) : 0;
            QRectF outerRect(QPointF(c.x() - d, c.y() - d), QPointF(c.x() + d, c.y() + d));
            if (t > 0) {
                const double m = a + sweep / 2;
                outerRect.translate(t / 100.0 * std::cos(m) * d, -t / 100.0 * std::sin(m) * d);
            }
            const QRectF innerRect = outerRect.adjusted(ring, ring, -ring, -ring);
            // The share keeps the sign of v: -1 in a sum of 4 becomes -25. placeDoughnutLabel()
            // passes it on to the label text.
            auto slice =
                std::make_unique<CDoughnutShape>(innerRect, outerRect, i, s, a, sweep, v / sum * 100);
            placeDoughnutLabel(*s, i, *slice);
            addShape(std::move(slice));
        }
    }
}

} // namespace KS
