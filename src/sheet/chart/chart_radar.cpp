/*
 * Turns the visible series of a radar group into shapes, and keeps the group's style through
 * reading, writing and copying. buildShapes walks the values of a series clockwise from the top
 * spoke, turns each plottable value into a distance from the centre, and adds a marker, a label
 * and a point of the current line or polygon. The axes and the plot rectangle must be settled
 * before that, since the scale and the number of spokes come from them.
 */
#include "sheet/chart/chart_radar.h"

#include "core/number/number_helpers.h"
#include "core/xml/sax_element.h"
#include "core/xml/xml_writer.h"
#include "sheet/chart/chart.h"
#include "sheet/chart/chart_axis.h"
#include "sheet/chart/chart_data_label.h"
#include "sheet/chart/chart_geometry.h"
#include "sheet/chart/chart_line_shapes.h"
#include "sheet/chart/chart_series.h"
#include "sheet/chart/chart_text_shape.h"
#include "sheet/value/formula_error.h"

#include <algorithm>
#include <cmath>

namespace KS {

namespace {

const char* const kRadarStyles[] = {"standard", "marker", "filled"};

} // namespace

std::unique_ptr<CChartSeries> CRadarChart::createSeries()
{
    return std::make_unique<CChartSeriesCatVal>(this);
}

void CRadarChart::readTypeElement(const CSAXElement& element)
{
    if (element.name != QLatin1String("radarStyle"))
        return;
    const QString v = element.attributeValue(QStringLiteral("val"));
    radarStyle = StyleStandard;
    // An unknown or absent name keeps the standard style set above. The loop index is stored as
    // the Style value, so kRadarStyles must stay in enum order.
    for (quint8 i = 0; i < 3; ++i)
        if (v == QLatin1String(kRadarStyles[i]))
            radarStyle = i;
}

void CRadarChart::writeLeadingElements(CXmlWriter& writer) const
{
    writer.writeValueElementText(QStringLiteral("radarStyle"), QStringLiteral("val"),
                                 kRadarStyles[std::min<int>(radarStyle, 2)]);
}

void CRadarChart::clear()
{
    CChartGraphic::clear();
    radarStyle = StyleStandard;
}

void CRadarChart::copyFrom(const CChartGraphic& other)
{
    CChartGraphic::copyFrom(other);
    if (const auto* o = dynamic_cast<const CRadarChart*>(&other); o && o != this)
        radarStyle = o->radarStyle;
}

std::unique_ptr<CChartGraphic> CRadarChart::clone(CChart* target) const
{
    auto copy = std::make_unique<CRadarChart>(target, index);
    copy->copyFrom(*this);
    return copy;
}

QString CRadarChart::elementName() const
{
    return QStringLiteral("radarChart");
}

ShapeFillPtr CRadarChart::defaultLine(const CChartSeries& s, int point) const
{
    return std::make_shared<CSolidFill>(s.automaticColor(point));
}

// r is the point's distance from the centre and a its angle in radians, counted counterclockwise
// from the right. The label is anchored a little further out on the same spoke, and the direction
// of the spoke decides which side of the box touches the anchor.
void CRadarChart::placeLabel(CChartSeries* s, int i, double cx, double cy, double r, double a,
                             const QRectF& box)
{
    std::unique_ptr<CTextShape> label = buildLabelShape(*s, i, false, 0, 0);
    if (!label)
        return;
    const QRect& plot = chart->plotArea.plotRect;
    const QSizeF size =
        label->measure((plot.right() - plot.left() + 1) / 4.0, (plot.bottom() - plot.top() + 1) / 4.0);
    const double w = size.width(), h = size.height();
    const double d = r + 4 * chart->textPadding();
    const QPointF A(cx + d * std::cos(a), cy - d * std::sin(a));
    // The angle comes from repeated subtraction, so straight up and straight down are tested with
    // a tolerance. Four categories give pi/2, 0, -pi/2 and -pi: label centred above, to the right,
    // centred below, to the left.
    const double t = std::max(1e-12, 1e-12 * std::min(std::fabs(a), M_PI / 2));
    QPointF corner;
    if (std::fabs(a - M_PI / 2) <= t)
        corner = QPointF(A.x() - w / 2, A.y() - h);
    else if (a > -M_PI / 2 && std::fabs(a + M_PI / 2) > t)
        corner = QPointF(A.x(), A.y() - h / 2);
    else if (std::fabs(a + M_PI / 2) <= t)
        corner = QPointF(A.x() - w / 2, A.y());
    else
        corner = QPointF(A.x() - w, A.y() - h / 2);
    label->box = label->applyManualLayout(chart->plotArea.chartRect, QRectF(corner, size));
    // The leader line is left out while the placed label still meets the widened box around the
    // point.
    if (showsLeaderLines(*s) && !label->box.intersects(inflatedBy10(box)))
        addShape(leaderLineToLabel(QPointF(cx + r * std::cos(a), cy - r * std::sin(a)), label->box,
                                   s->dataLabels ? s->dataLabels->leaderLineProperties.get() : nullptr,
                                   chart->zoom));
    addShape(std::move(label));
}

void CRadarChart::buildShapes()
{
    const CChartAxis* C = firstAxis();
    const CChartAxis* V = secondAxis();
    // C->maximum is the number of spokes and divides the full circle below, so zero ends here. The
    // value range gets the same test before it divides the scale.
    if (visibleSeries.empty() || !C || !V || std::fabs(C->maximum) < 1e-12)
        return;
    const double range = V->maximum - V->minimum;
    if (std::fabs(range) < 1e-12)
        return;
    const QRect& P = chart->plotArea.plotRect;
    const double cx = (P.left() + P.right()) / 2.0, cy = (P.top() + P.bottom()) / 2.0;
    // Half the width of the plot rectangle covers the whole value range: 200 pixels and an axis
    // from 0 to 50 give 2 pixels per unit. The height is not consulted.
    const double scale = (P.right() - P.left() + 1) * 0.5 / range;
    const int N = roundToInt(C->maximum);
    const double step = 2 * M_PI / C->maximum;
    const bool filled = radarStyle == StyleFilled;
    const bool gapMode = chart->dispBlanksAs == 1;
    for (CChartSeries* s : visibleSeries) {
        const CSeriesValues& values = s->values(1);
        const int n = std::min(N, values.count());
        if (n <= 0)
            continue;
        CPolylineShape* line = nullptr;
        CPolygonShape* polygon = nullptr;
        int firstIndex = -1;
        QPointF first;
        double a = M_PI / 2;
        // The angle moves on in the loop header, so a skipped value still uses up its spoke.
        for (int i = 0; i < n; ++i, a -= step) {
            double v = 0;
            if (!chart->plotValue(values.at(i), true, v)) {
                const CValue& entry = values.at(i);
                const bool na = entry.isError() && entry.errorCode() == ErrorNA;
                // In gap mode a missing value closes a filled area through the centre, and the
                // next value starts a new polygon. A line just breaks, except at #N/A, where it
                // runs on to the next value.
                if (filled && polygon && gapMode) {
                    polygon->addPoint(cx, cy);
                    polygon = nullptr;
                } else if (!filled && gapMode && !na) {
                    line = nullptr;
                }
                continue;
            }
            // A value below the minimum lies on its own spoke at the distance of its shortfall.
            const double r = std::fabs((v - V->minimum) * scale);
            const QPointF q(cx + r * std::cos(a), cy - r * std::sin(a));
            if (firstIndex < 0) {
                firstIndex = i;
                first = q;
            }
            QRectF box(q.x(), q.y(), 1, 1);
            // A series with a marker of its own gets markers in the other styles too.
            if (hasMarkers() || s->marker) {
                auto marker = std::make_unique<CMarkerShape>(int(q.x()), int(q.y()), i, s);
                const QRect b = marker->markerBounds();
                box = QRectF(b.left(), b.top(), b.right() - b.left() + 1, b.bottom() - b.top() + 1);
                addShape(std::move(marker));
            }
            placeLabel(s, i, cx, cy, r, a, box);
            if (filled) {
                if (!polygon) {
                    auto shape = std::make_unique<CPolygonShape>(s, i);
                    polygon = shape.get();
                    addShape(std::move(shape));
                }
                polygon->addPoint(q.x(), q.y());
            } else {
                if (!line) {
                    auto shape = std::make_unique<CPolylineShape>(s, i);
                    shape->smooth = s->smooth;
                    line = shape.get();
                    addShape(std::move(shape));
                }
                line->addPoint(i, q.x(), q.y());
            }
        }
        // A full round closes on the first spoke that had a value.
        if (firstIndex >= 0 && values.count() >= N) {
            // After a break these pointers refer to the last piece, or are null if the round ended
            // in a gap; then no closing point is added.
            if (line)
                line->addPoint(firstIndex, first.x(), first.y());
            if (polygon)
                polygon->addPoint(first.x(), first.y());
        }
    }
}

} // namespace KS
