// Axis lines, tick marks, radar spokes and gridlines.

#include "core/number/number_helpers.h"
#include "sheet/chart/chart.h"
#include "sheet/chart/chart_axis.h"
#include "sheet/chart/chart_geometry.h"
#include "sheet/chart/chart_paint_context.h"
#include "sheet/chart/chart_plot_area.h"
#include "sheet/chart/chart_shape.h"

#include <QTextOption>
#include <cmath>

namespace KS {

namespace {

void addAxisShape(CChart* chart, CChartAxis* axis, int x1, int y1, int x2, int y2)
{
    if (chart)
        chart->shapes.push_back(std::make_unique<CAxisLineShape>(axis, x1, y1, x2, y2));
}

// A step that moves the loop forward at most kMaxTicks times over the range.
bool usableStep(double step, double from, double to)
{
    // The order of tests matters: zero, negative, NaN and infinite steps are refused before the
    // division. A range of 0 to 100 with a step of 10 gives a ratio of 10, which passes if
    // kMaxTicks is at least that.
    return std::isfinite(step) && step > 0 && std::isfinite(from) && std::isfinite(to) &&
           (to - from) / step <= CChartAxis::kMaxTicks;
}

bool notBeyond(double v, double maximum)
{
    // The tolerance keeps the last mark when repeated addition overshoots: 0.1 added three times
    // gives 0.30000000000000004, which a plain comparison with a maximum of 0.3 would drop.
    return v < maximum || chartNearlyEqual(v, maximum);
}

} // namespace

bool CChartAxis::gridlinesVisible(const CShapeProperties* gridlines)
{
    return gridlines && gridlines->lineFill && !gridlines->lineFill->isNoFill();
}

void CChartAxis::buildAxisLine()
{
    const CChartAxis* C = crossingAxis;
    // Without a crossing axis there is no place to put the line. Unlike in gridlinesVisible(), a
    // missing lineFill does not suppress it here; an explicit no-fill does.
    if (!C || (lineProperties.lineFill && lineProperties.lineFill->isNoFill()))
        return;
    if (isPolar) {
        // A polar value axis gets no line of its own. A category axis gets its spokes even when
        // deleted, unless tickLabelPosition is 0 as well. A maximum near zero is refused because
        // the spoke angle is divided by it.
        if (!isCategoryAxis() || (deleted && tickLabelPosition == 0) || std::fabs(maximum) < 1e-12)
            return;
        const QRect& R = chart->plotArea.plotRect;
        const QPointF centre = rectCentre(R);
        const double a = (R.right() - R.left() + 1) * 0.5;
        const int k = std::min(roundToInt(maximum), kMaxTicks);
        for (int i = 0; i < k; ++i) {
            // Angles start at the top and go clockwise; the sine is negated below because screen y
            // grows downwards. With a maximum of 4 the spokes point up, right, down and left.
            const double t = M_PI / 2 - i * 2 * M_PI / maximum;
            addAxisShape(chart, this, roundToInt(centre.x()), roundToInt(centre.y()),
                         roundToInt(std::cos(t) * a + centre.x()), roundToInt(-std::sin(t) * a + centre.y()));
        }
        return;
    }
    if (deleted)
        return;
    const int c = C->valueToPixelInt(crossValue);
    const int p0 = valueToPixelInt(minimum);
    const int p1 = valueToPixelInt(maximum);
    if (isHorizontal())
        addAxisShape(chart, this, p0, c, p1, c);
    else
        addAxisShape(chart, this, c, p0, c, p1);
}

void CChartAxis::buildTickMarks()
{
    if (deleted)
        return;
    if (!isPolar) {
        buildLinearTicks(majorTickMark, int(majorTickLength()), majorStep());
        buildLinearTicks(minorTickMark, int(minorTickLength()), minorStep());
        return;
    }
    if (isCategoryAxis())
        return;
    if (!gridlinesVisible(majorGridlines.get()))
        buildRingTicks(majorTickMark, majorTickLength(), majorStep());
    if (!gridlinesVisible(minorGridlines.get()))
        buildRingTicks(minorTickMark, minorTickLength(), minorStep());
}

void CChartAxis::buildLinearTicks(quint8 kind, int length, double step)
{
    const CChartAxis* C = crossingAxis;
    if (kind == 0 || kind > 3 || !C || !usableStep(step, minimum, maximum))
        return;
    const bool crossReversed = C->isReversed();
    const bool atFar = (chartNearlyEqual(crossValue, C->maximum) && !crossReversed) ||
                       (chartNearlyEqual(crossValue, C->minimum) && crossReversed);
    // The sign of d puts kinds 2 and 3 on opposite sides of the axis, while kind 1 covers both.
    // For a horizontal axis at pixel 200 with length 4 and an unreversed crossing axis, d is -4:
    // kind 2 spans 196 to 200, kind 3 spans 200 to 204 and kind 1 spans 196 to 204.
    int d = isHorizontal() ? -length : length;
    if (crossReversed)
        d = -d;
    // Where the axis sits at the far end of the crossing axis, the plot lies on the other side of
    // the line, so the direction is turned round again. Kind 1 is symmetrical and needs no turn.
    if ((kind == 2 || kind == 3) && atFar &&
        (((position == Top || position == Right) && !crossReversed) ||
         ((position == Left || position == Bottom) && crossReversed)))
        d = -d;
    const int q = C->valueToPixelInt(crossValue);
    int a = q, b = q;
    if (kind == 1) {
        a = q - d;
        b = q + d;
    } else if (kind == 2) {
        a = q + d;
    } else {
        b = q - d;
    }
    int made = 0;
    // The count ends the loop even where v is so large that adding step no longer changes it. It
    // allows kMaxTicks + 1 marks, because a range of kMaxTicks steps has one more mark than steps.
    for (double v = minimum; notBeyond(v, maximum) && made <= kMaxTicks; v += step, ++made) {
        const int p = valueToPixelInt(v);
        if (isHorizontal())
            addAxisShape(chart, this, p, a, p, b);
        else
            addAxisShape(chart, this, a, p, b, p);
    }
}

void CChartAxis::buildRingTicks(quint8 kind, double length, double step)
{
    const CChartAxis* C = crossingAxis;
    if (kind == 0 || kind > 3 || !C || !usableStep(step, minimum, maximum))
        return;
    const int k = std::min(roundToInt(C->maximum), kMaxTicks);
    if (k <= 0)
        return;
    const QRect& R = chart->plotArea.plotRect;
    const QPointF centre = rectCentre(R);
    // The value range runs from the centre to the rim, half of the plot's width, so the step is
    // halved before it is converted to pixels.
    const double ringStep = lengthToPixels(step / 2);
    double r = ringStep;
    int made = 0;
    // The minimum lies at the centre, where a ring would have radius 0, so the marks start one
    // step further out.
    for (double v = minimum + step; notBeyond(v, maximum) && made <= kMaxTicks; ++made) {
        for (int i = 0; i < k; ++i) {
            const double t = M_PI / 2 - i * 2 * M_PI / k;
            const QPointF P(std::cos(t) * r + centre.x(), -std::sin(t) * r + centre.y());
            // T is perpendicular to the spoke, so the mark crosses it. On the top spoke t is 90
            // degrees and T is (length, 0), a horizontal offset.
            const QPointF T(std::sin(t) * length, std::cos(t) * length);
            QPointF from = P, to = P + T;
            if (kind == 3)
                to = P - T;
            else if (kind == 1)
                from = P - T;
            addAxisShape(chart, this, roundToInt(from.x()), roundToInt(from.y()), roundToInt(to.x()),
                         roundToInt(to.y()));
        }
        v += step;
        // v is advanced first, so r belongs to the next ring. At the maximum the radius becomes
        // exactly half the width, where the spokes of buildAxisLine() end, instead of carrying
        // summed rounding errors.
        r = chartNearlyEqual(v, maximum) ? (R.right() - R.left() + 1) * 0.5 : r + ringStep;
    }
}

void CChartPlotArea::paintGridlines(ChartPaintContext& context) const
{
    for (const auto& axis : axes) {
        const CChartAxis& A = *axis;
        const CChartAxis* C = A.crossingAxis;
        if (!C || (A.isPolar && A.isCategoryAxis()))
            continue;
        // Major and minor lines share one loop and differ in properties, step and offset. A kind
        // without properties is skipped below, while a no-fill is not tested here but passed on to
        // drawLine().
        const struct
        {
            const CShapeProperties* properties;
            double step;
            double offset;
        } kinds[] = {{A.majorGridlines.get(), A.majorStep(), 0},
                     {A.minorGridlines.get(), A.minorStep(), A.minorGridlineOffset()}};
        for (const auto& kind : kinds) {
            if (!kind.properties || !usableStep(kind.step, A.minimum, A.maximum))
                continue;
            const CShapeFillStyle* fill = kind.properties->lineFill.get();
            const CShapeLineStyle* line = kind.properties->line.get();
            int made = 0;
            if (!A.isPolar) {
                const int c1 = C->valueToPixelInt(C->minimum);
                const int c2 = C->valueToPixelInt(C->maximum);
                for (double v = A.minimum + kind.offset;
                     notBeyond(v, A.maximum) && made <= CChartAxis::kMaxTicks; v += kind.step, ++made) {
                    const int p = A.valueToPixelInt(v);
                    if (A.isHorizontal())
                        context.drawLine(p, c1, p, c2, &A, fill, line);
                    else
                        context.drawLine(c1, p, c2, p, &A, fill, line);
                }
                continue;
            }
            // Rings of a radar value axis, one segment per category.
            const int n = std::min(roundToInt(C->maximum), CChartAxis::kMaxTicks);
            if (std::fabs(A.maximum) < 1e-12 || n <= 0)
                continue;
            const double cx = (plotRect.left() + plotRect.right()) * 0.5;
            const double cy = (plotRect.top() + plotRect.bottom()) * 0.5;
            const double ringStep = A.lengthToPixels(kind.step * 0.5);
            double radius = ringStep;
            for (double v = A.minimum + kind.offset + kind.step;
                 notBeyond(v, A.maximum) && made <= CChartAxis::kMaxTicks; ++made) {
                QPoint previous;
                // The loop includes n to close the ring: point n has the angle of point 0 less a
                // full turn. Five categories give six points and five segments.
                for (int k = 0; k <= n; ++k) {
                    const double t = M_PI / 2 - 2 * M_PI * k / n;
                    const QPoint point(roundToInt(cx + std::cos(t) * radius),
                                       roundToInt(cy - std::sin(t) * radius));
                    if (k > 0)
                        context.drawLine(previous.x(), previous.y(), point.x(), point.y(), &A, fill, line);
                    previous = point;
                }
                v += kind.step;
                radius = chartNearlyEqual(v, A.maximum) ? (plotRect.right() - plotRect.left() + 1) * 0.5
                                                        : radius + ringStep;
            }
        }
    }
}

namespace {

// Where a label turned by the rotation t (sine s, cosine c) is pivoted so that its
// turned box keeps to its side of the axis.
QPointF labelPivot(const CAxisLabel& label, quint8 side, qint32 t, double s, double c)
{
    // The result is where the turned text's own top-left corner goes. On the Bottom side, a label
    // at (0, 0) sized 40 by 10 and turned by 90 degrees gets (25, 0), so its box covers x 15 to 25
    // and y 0 to 40, still centred on x 20.
    const double x = label.x, y = label.y, w = label.width, h = label.height;
    const double k = 1 - c;
    const double as = std::fabs(s);
    if (t > 0) {
        // At exactly 90 degrees the Right and default cases centre the box vertically on the
        // label. At smaller angles they hold the midpoint of one end of the text, its start for
        // Right and its finish for default, at the label's middle height.
        const bool right = t == 5400000;
        switch (side) {
        case CChartAxis::Top:
            return {x + w / 2 + s * h / 2 - w * c, y + h - (c * h + w * s)};
        case CChartAxis::Bottom:
            return {x + w / 2 + s * h / 2, y};
        case CChartAxis::Right:
            return {x + h * s, right ? y + k * h / 2 - w * s / 2 : y + k * h / 2};
        default:
            return {x + w * k, right ? y + k * h / 2 - w * s / 2 : y + k * h / 2 - w * s};
        }
    }
    const bool right = t == -5400000;
    switch (side) {
    case CChartAxis::Left:
        return {x + w - (as * h + w * c), right ? y + k * h / 2 + w * as / 2 : y + k * h / 2 + w * as};
    case CChartAxis::Top:
        return {x + w / 2 + s * h / 2, y + k * h};
    case CChartAxis::Bottom:
        return {x + w / 2 + s * h / 2 - w * c, y + w * as};
    case CChartAxis::Right:
        return {x, right ? y + k * h / 2 + w * as / 2 : y + k * h / 2};
    default:
        return {x, right ? y + k * h / 2 + w * as / 2 : y + k * h / 2 + w * as};
    }
}

} // namespace

void CChartPlotArea::paintAxisLabels(ChartPaintContext& context, const std::vector<CAxisLabels>& labels) const
{
    // labels[i] belongs to axes[i], so both lists must keep the same order; the loop stops at the
    // shorter one.
    for (size_t i = 0; i < labels.size() && i < axes.size(); ++i) {
        const CAxisLabels& list = labels[i];
        if (list.labels.empty())
            continue;
        const CChartAxis& A = *axes[i];
        CDrawingColor textColour = A.textProperties.color;
        QColor axisColour = textColour.toQColor();
        if (!axisColour.isValid())
            axisColour = Qt::black;
        const QFont font = A.textProperties.font(chart->zoom);
        QTextOption option{Qt::Alignment(A.labelAlignment())};
        option.setWrapMode(QTextOption::ManualWrap);
        const qint32 t = list.rotation;
        // The rotation counts 60000ths of a degree: 10800000 is 180 degrees, and 5400000 gives s =
        // 1 and c = 0.
        const double s = std::sin(t * M_PI / 10800000.0), c = std::cos(t * M_PI / 10800000.0);
        for (const CAxisLabel& label : list.labels) {
            QPointF pivot(label.x, label.y);
            QRectF box(label.x, label.y, label.width, label.height);
            if (t != 0) {
                pivot = labelPivot(label, list.side, t, s, c);
                // This is the size of the upright box round the turned text: 40 by 10 at 90
                // degrees becomes 10 by 40. c is used without fabs(), so the angle must stay
                // within 90 degrees either way.
                const double w = std::fabs(s) * label.height + c * label.width;
                const double h = std::fabs(s) * label.width + c * label.height;
                const QPointF centre(pivot.x() + (c * label.width - s * label.height) / 2,
                                     pivot.y() + (s * label.width + c * label.height) / 2);
                box = QRectF(centre.x() - w / 2, centre.y() - h / 2, w, h);
            }
            const QRect integer(QPoint(roundToInt(box.left()), roundToInt(box.top())),
                                QPoint(roundToInt(box.right()), roundToInt(box.bottom())));
            // The background is painted before the text, which it would otherwise cover.
            if (A.lineProperties.fill)
                context.drawRect(integer, &A, A.lineProperties.fill.get(), nullptr, nullptr, false, false);
            context.drawRotatedText(label.text, option, QRectF(label.x, label.y, label.width, label.height),
                                    font, label.colour.isValid() ? label.colour : axisColour, pivot.x(),
                                    pivot.y(), t, nullptr);
        }
    }
}

} // namespace KS
