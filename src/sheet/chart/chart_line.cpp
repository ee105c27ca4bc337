/*
 * Turns the series of a line chart into shapes: polylines, markers, labels with leader lines,
 * high-low lines and drop lines. It also reads, writes and copies the settings a line chart adds
 * to CGroupingChart. Both build methods map category and value to pixels through the two axes, add
 * each point to its polyline, decorate it and widen the vertical spans. addVerticalLines() comes
 * last, because a span is complete only after all series have passed. The group takes ownership in
 * addShape(), so polylines are filled afterwards through raw pointers.
 */
#include "sheet/chart/chart_line.h"

#include "core/xml/sax_element.h"
#include "core/xml/xml_writer.h"
#include "sheet/chart/chart.h"
#include "sheet/chart/chart_axis.h"
#include "sheet/chart/chart_data_label.h"
#include "sheet/chart/chart_geometry.h"
#include "sheet/chart/chart_series.h"
#include "sheet/chart/chart_text_shape.h"
#include "sheet/value/formula_error.h"

#include <algorithm>

namespace KS {

namespace {

bool isNotAvailable(const CSeriesValues& values, int i)
{
    // An index outside the values counts as not being #N/A.
    if (i < 0 || i >= values.count())
        return false;
    const CValue& v = values.at(i);
    return v.isError() && v.errorCode() == ErrorNA;
}

void writeShapePropertiesElement(CXmlWriter& writer, const char* name, const CShapeProperties& properties,
                                 const CChart* chart)
{
    writer.writeStartElement(QString::fromLatin1(name));
    properties.writeXml(writer, chart);
    writer.writeEndElement();
}

} // namespace

// Returns the area the marker covers, or a single pixel if there is none. placePointLabel() uses
// it to judge whether the label is far enough away for a leader line.
QRect addPointMarker(CChartGraphic& group, CChartSeries* series, int i, int x, int y)
{
    if (!group.hasMarkers() && !series->marker)
        return QRect(x, y, 1, 1);
    auto marker = std::make_unique<CMarkerShape>(x, y, i, series);
    // Taken before the move, after which marker is null.
    const QRect bounds = marker->markerBounds();
    group.addShape(std::move(marker));
    return bounds;
}

void placePointLabel(CChartGraphic& group, CChartSeries* series, int i, int px, int py, const QRect& box)
{
    if (!group.chart)
        return;
    std::unique_ptr<CTextShape> label = buildLabelShape(*series, i, false, 0, 0);
    if (!label)
        return;
    label->placeAtPoint(px, py, group.dataLabelMaxSize(), LabelRight, series->markerRadius(i));
    // The box grows by 10 on each side: 6 by 6 at (100, 100) becomes 26 by 26 at (90, 90). A label
    // that overlaps this area gets no leader line.
    const QRectF grown(box.x() - 10, box.y() - 10, box.width() + 20, box.height() + 20);
    // This has to come before the label is moved into the group, as it still reads label->box.
    if (showsLeaderLines(*series) && !label->box.intersects(grown))
        group.addShape(
            leaderLineToLabel(QPointF(px, py), label->box,
                              series->dataLabels ? series->dataLabels->leaderLineProperties.get() : nullptr,
                              group.chart->zoom));
    group.addShape(std::move(label));
}

CLineChart::~CLineChart()
{
    hiLowLines.reset();
}

std::unique_ptr<CChartSeries> CLineChart::createSeries()
{
    return std::make_unique<CChartSeriesCatVal>(this);
}

void CLineChart::readTypeElement(const CSAXElement& element)
{
    const QString& name = element.name;
    const QString val = QStringLiteral("val");
    if (name == QLatin1String("marker")) {
        // As for "smooth", the schema's default is true.
        marker = element.attributeBool(val, true);
    } else if (name == QLatin1String("smooth")) {
        smooth = element.attributeBool(val, true);
    } else if (name == QLatin1String("hiLowLines")) {
        // The element alone switches the lines on; "spPr" is optional, and the defaults are
        // applied with or without it.
        hiLowLines = std::make_unique<CShapeProperties>();
        if (const CSAXElement* spPr = element.findChild(QStringLiteral("spPr")))
            hiLowLines->readXml(*spPr, chart ? chart->workbook() : nullptr);
        hiLowLines->ensureDefaults(QColor(), QColor(Qt::black), 0.75);
    } else {
        // The base class sees only the elements not handled above, so a new branch here hides its
        // element from CGroupingChart.
        CGroupingChart::readTypeElement(element);
    }
}

void CLineChart::writeTrailingElements(CXmlWriter& writer) const
{
    // The schema's order: after the data labels, before the axis ids.
    if (dropLines)
        writeShapePropertiesElement(writer, "dropLines", *dropLines, chart);
    if (hiLowLines)
        writeShapePropertiesElement(writer, "hiLowLines", *hiLowLines, chart);
    const QString val = QStringLiteral("val");
    writer.writeValueElementBool(QStringLiteral("marker"), val, marker);
    writer.writeValueElementBool(QStringLiteral("smooth"), val, smooth);
}

void CLineChart::clear()
{
    CGroupingChart::clear();
    hiLowLines.reset();
    marker = smooth = false;
}

void CLineChart::copyFrom(const CChartGraphic& other)
{
    CGroupingChart::copyFrom(other);
    // A chart of another kind hands over only the base part. hiLowLines is cloned, so each chart
    // can change its own.
    if (const auto* o = dynamic_cast<const CLineChart*>(&other); o && o != this) {
        marker = o->marker;
        smooth = o->smooth;
        hiLowLines = o->hiLowLines ? o->hiLowLines->clone() : nullptr;
    }
}

std::unique_ptr<CChartGraphic> CLineChart::clone(CChart* target) const
{
    auto copy = std::make_unique<CLineChart>(target, index);
    copy->copyFrom(*this);
    return copy;
}

QString CLineChart::elementName() const
{
    return QStringLiteral("lineChart");
}

ShapeFillPtr CLineChart::defaultLine(const CChartSeries& s, int point) const
{
    return std::make_shared<CSolidFill>(s.automaticColor(point));
}

// The group owns the polyline from here on; the returned pointer is for adding points and is valid
// only while the group keeps the shape. Either the chart or the series can turn smoothing on.
CPolylineShape* CLineChart::startPolyline(CChartSeries* s, int firstIndex)
{
    auto polyline = std::make_unique<CPolylineShape>(s, firstIndex);
    polyline->smooth = smooth || s->smooth;
    CPolylineShape* raw = polyline.get();
    addShape(std::move(polyline));
    return raw;
}

void CLineChart::addPointDecorations(CChartSeries* s, int i, int px, int py)
{
    // The marker goes first, since the label needs its box.
    const QRect box = addPointMarker(*this, s, i, px, py);
    placePointLabel(*this, s, i, px, py, box);
}

// One span per category, or an empty vector when the lines would not be visible. updateSpans()
// checks the index against the size, so an empty vector switches that kind off without a separate
// flag.
std::vector<VerticalLineSpan> CLineChart::emptySpans(const CShapeProperties* properties) const
{
    if (!properties || !properties->lineFill || properties->lineFill->isNoFill())
        return {};
    return std::vector<VerticalLineSpan>(size_t(std::max(0, maxPointCount(1))));
}

// The two kinds use different units: high-low spans collect pixel positions, while drop spans hold
// axis values that addVerticalLines() maps later.
void CLineChart::updateSpans(std::vector<VerticalLineSpan>& highLow, std::vector<VerticalLineSpan>& drop,
                             int i, double x, double v, int px, int py) const
{
    if (size_t(i) < highLow.size()) {
        VerticalLineSpan& span = highLow[size_t(i)];
        span.x = px;
        span.low = std::min(span.low, double(py));
        span.high = std::max(span.high, double(py));
    }
    if (size_t(i) < drop.size()) {
        VerticalLineSpan& span = drop[size_t(i)];
        const double c = firstAxis()->crossValue;
        span.x = x;
        // The span is widened to take in both the value and crossValue, so the line reaches the
        // point where the axis crosses. With c = 0, the values 3, 5 and -2 make it cover -2 to 5.
        if (v > c) {
            span.low = std::min(span.low, c);
            span.high = std::max(span.high, v);
        } else {
            span.low = std::min(span.low, v);
            span.high = std::max(span.high, c);
        }
    }
}

void CLineChart::addVerticalLines(const std::vector<VerticalLineSpan>& highLow,
                                  const std::vector<VerticalLineSpan>& drop)
{
    // These spans are already in pixels and go out as they are; mapping them like the drop spans
    // would convert them twice.
    for (const VerticalLineSpan& span : highLow)
        if (span.isSet())
            addShape(std::make_unique<CVerticalLineShape>(hiLowLines.get(), span));
    const CChartAxis* C = firstAxis();
    const CChartAxis* V = secondAxis();
    for (const VerticalLineSpan& span : drop) {
        if (!span.isSet())
            continue;
        VerticalLineSpan mapped;
        mapped.x = C->valueToPixel(span.x);
        mapped.low = V->valueToPixel(span.low);
        mapped.high = V->valueToPixel(span.high);
        addShape(std::make_unique<CVerticalLineShape>(dropLines.get(), mapped));
    }
}

void CLineChart::buildStandardShapes()
{
    const CChartAxis* C = firstAxis();
    const CChartAxis* V = secondAxis();
    const double u = C->majorUnit;
    // With u = 1 the points sit at 0.5, 1.5 and 2.5, or at 0, 1 and 2 when isMidCat() holds.
    const double x0 = V->isMidCat() ? 0 : u / 2;
    std::vector<VerticalLineSpan> highLow = emptySpans(hiLowLines.get());
    std::vector<VerticalLineSpan> drop = emptySpans(dropLines.get());
    for (CChartSeries* s : visibleSeries) {
        double x = x0;
        CPolylineShape* line = nullptr;
        // x advances in the loop header, so a skipped point still uses up its place on the axis.
        for (int i = 0; i < s->valueValues.count(); ++i, x += u) {
            double v = 0;
            if (!pointValue(*s, i, true, v)) {
                // A span mode or #N/A lets the line jump over the point.
                if (chart->dispBlanksAs != 2 && !isNotAvailable(s->valueValues, i))
                    line = nullptr;
                continue;
            }
            // A line ended by a gap starts again here. If the middle one of three points is a gap,
            // two polylines result, from index 0 and index 2; if the line may jump over it, there
            // is one from index 0.
            if (!line)
                line = startPolyline(s, i);
            const int px = C->valueToPixelInt(x);
            const int py = V->valueToPixelInt(v);
            updateSpans(highLow, drop, i, x, v, px, py);
            line->addPoint(i, px, py);
            addPointDecorations(s, i, px, py);
        }
    }
    addVerticalLines(highLow, drop);
}

// Values pile up across the series within a category, so categories form the outer loop and sum
// restarts at 0 for each. Without percent, 2, 3 and 4 put the points at 2, 5 and 9. Gaps do not
// split lines here: a visible series has one polyline throughout.
void CLineChart::buildStackedShapes(bool percent)
{
    const CChartAxis* C = firstAxis();
    const CChartAxis* V = secondAxis();
    const double u = C->majorUnit;
    const double x0 = V->isMidCat() ? 0 : u / 2;
    const std::vector<double> factors = percent ? percentFactors() : std::vector<double>();
    std::vector<CPolylineShape*> lines;
    // Created up front, because the loop below moves from series to series at every category.
    // lines[j] belongs to visibleSeries[j], so the two must stay in step.
    for (CChartSeries* s : visibleSeries)
        lines.push_back(startPolyline(s, -1));
    std::vector<VerticalLineSpan> highLow = emptySpans(hiLowLines.get());
    std::vector<VerticalLineSpan> drop = emptySpans(dropLines.get());
    const int n = maxPointCount(1);
    double x = x0;
    for (int k = 0; k < n; ++k, x += u) {
        double sum = 0;
        for (size_t j = 0; j < visibleSeries.size(); ++j) {
            CChartSeries* s = visibleSeries[j];
            // A shorter series adds no point here and leaves the sum unchanged for the series
            // after it.
            if (s->valueValues.count() <= k)
                continue;
            double v = entryValue(*s, k);
            // Scaled before it joins the sum, so the points above it stack on scaled values too. A
            // category beyond the factors keeps its plain value.
            if (percent && size_t(k) < factors.size())
                v *= factors[size_t(k)];
            sum += v;
            const int px = C->valueToPixelInt(x);
            const int py = V->valueToPixelInt(sum);
            // The vertical lines follow the stacked height, so sum is passed and not v.
            updateSpans(highLow, drop, k, x, sum, px, py);
            lines[j]->addPoint(k, px, py);
            addPointDecorations(s, k, px, py);
        }
    }
    addVerticalLines(highLow, drop);
}

} // namespace KS
