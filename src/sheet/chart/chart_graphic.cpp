/*
 * Reads, writes, copies and draws chart-type elements, with the common steps in the base class and
 * the element-specific ones in overrides. After readXml or copyFrom has filled the series,
 * refreshSeries derives the list of non-empty ones that the axis ranges and shapes work from, so
 * it has to run before them and again whenever the series change. In grouping charts both the
 * range and the shapes branch on the grouping, and percent stacking takes its scale factors from
 * one shared method. Shapes are placed through the axes' conversion to pixels and handed over to
 * the chart.
 */
#include "sheet/chart/chart_graphic.h"

#include "core/xml/sax_element.h"
#include "core/xml/xml_writer.h"
#include "sheet/chart/chart.h"
#include "sheet/chart/chart_axis.h"
#include "sheet/chart/chart_bubble_doughnut.h"
#include "sheet/chart/chart_geometry.h"
#include "sheet/chart/chart_line.h"
#include "sheet/chart/chart_of_pie.h"
#include "sheet/chart/chart_pie.h"
#include "sheet/chart/chart_radar.h"
#include "sheet/chart/chart_scatter.h"
#include "sheet/chart/chart_series.h"
#include "sheet/chart/chart_shape.h"
#include "sheet/value/formula_error.h"

#include <algorithm>
#include <cmath>

namespace KS {

namespace {

// The value attribute in thousandths of a percent, clamped to the schema's range.
qint32 readPercent(const CSAXElement& element, int defaultValue, int low, int high)
{
    // A value outside the range moves to the nearer bound instead of being rejected: with a limit
    // of 500000, 600000 becomes 500000.
    return std::max(low, std::min(high, element.attributeThousandths(QStringLiteral("val"), defaultValue)));
}

} // namespace

CChartGraphic::CChartGraphic(CChart* chart, int index) : chart(chart), index(index) {}

CChartGraphic::~CChartGraphic()
{
    // Series go from last to first, while the other members of this class still exist.
    while (!series.empty())
        series.pop_back();
}

std::unique_ptr<CChartGraphic> CChartGraphic::create(const QString& elementName, CChart* chart, int index)
{
    // Names must match exactly, including case; whatever falls through all the tests ends as null,
    // which the caller has to handle.
    if (elementName == QLatin1String("barChart"))
        return std::make_unique<CBarChart>(chart, index);
    if (elementName == QLatin1String("areaChart"))
        return std::make_unique<CAreaChart>(chart, index);
    if (elementName == QLatin1String("bubbleChart"))
        return std::make_unique<CBubbleChart>(chart, index);
    if (elementName == QLatin1String("doughnutChart"))
        return std::make_unique<CDoughnutChart>(chart, index);
    if (elementName == QLatin1String("lineChart"))
        return std::make_unique<CLineChart>(chart, index);
    if (elementName == QLatin1String("radarChart"))
        return std::make_unique<CRadarChart>(chart, index);
    if (elementName == QLatin1String("scatterChart"))
        return std::make_unique<CScatterChart>(chart, index);
    if (elementName == QLatin1String("pieChart"))
        return std::make_unique<CPieChart>(chart, index);
    if (elementName == QLatin1String("ofPieChart"))
        return std::make_unique<COfPieChart>(chart, index);
    return nullptr;
}

void CChartGraphic::clear()
{
    while (!series.empty())
        series.pop_back();
    // These are plain pointers into the series just destroyed, so they must go with them.
    visibleSeries.clear();
    // The axes are not owned here; only the list is emptied.
    axes.clear();
    axisIds.clear();
    substitutedAxis = nullptr;
    dataLabels.reset();
    varyColors = false;
}

void CChartGraphic::readXml(const CSAXElement& element)
{
    // The call is virtual, so a derived class also resets its own settings, and an element that is
    // absent this time leaves the default rather than an earlier value.
    clear();
    const QString val = QStringLiteral("val");
    for (const auto& c : element.children) {
        const CSAXElement& child = *c;
        if (child.name == QLatin1String("varyColors")) {
            varyColors = child.attributeBool(val, true);
        } else if (child.name == QLatin1String("ser")) {
            // The derived class picks the series type; the series is filled before it joins the
            // list.
            std::unique_ptr<CChartSeries> s = createSeries();
            s->readXml(child);
            series.push_back(std::move(s));
        } else if (child.name == QLatin1String("axId")) {
            // A negative id is stored as its magnitude, so -42 becomes 42 and is written back as
            // 42.
            axisIds.push_back(quint32(std::abs(child.attributeLongLong(val, 0))));
        } else if (child.name == QLatin1String("dLbls")) {
            dataLabels = std::make_unique<CDataLabels>(this, false);
            dataLabels->readXml(child);
        } else {
            // Whatever the base does not know goes to the derived class, which can ignore it.
            readTypeElement(child);
        }
    }
    // This waits until all children are read, since the number of series is unknown before. A
    // single series keeps the value from the file; with two or more the chart type has the last
    // word.
    if (varyColors && series.size() >= 2)
        varyColors = varyColorsAllowed();
    afterRead();
}

void CChartGraphic::writeXml(CXmlWriter& writer) const
{
    writer.writeStartElement(elementName());
    // The file format fixes the order of the children, so the two hooks mark the places where a
    // derived class may add its own: before varyColors, and between the data labels and the axis
    // ids.
    writeLeadingElements(writer);
    writer.writeValueElementBool(QStringLiteral("varyColors"), QStringLiteral("val"), varyColors);
    for (const auto& s : series)
        s->writeXml(writer);
    if (dataLabels)
        dataLabels->writeXml(writer);
    writeTrailingElements(writer);
    for (quint32 id : axisIds)
        writer.writeValueElementUInt(QStringLiteral("axId"), QStringLiteral("val"), id);
    writer.writeEndElement();
}

void CChartGraphic::refreshSeries()
{
    // The list is rebuilt from scratch in the order of series. Its pointers stay good only as long
    // as those series live, so adding or removing series calls for another refresh.
    visibleSeries.clear();
    for (const auto& s : series) {
        // The empty flag is read only after the series has been refreshed.
        s->refresh();
        if (!s->empty)
            visibleSeries.push_back(s.get());
    }
}

void CChartGraphic::renameSheet(const QString& oldName, const QString& newName)
{
    // All series are visited, not just the visible ones, so that a series that is empty now still
    // refers to the right sheet later.
    for (const auto& s : series)
        s->renameSheet(oldName, newName);
    if (dataLabels)
        dataLabels->renameSheet(oldName, newName);
}

void CChartGraphic::shiftReferences(const CSheet* sheet, const CellRange& area, int count)
{
    for (const auto& s : series)
        s->shiftReferences(sheet, area, count);
    if (dataLabels)
        dataLabels->shiftReferences(sheet, area, count);
}

void CChartGraphic::addShape(std::unique_ptr<CShape> shape)
{
    // Without a chart the shape is destroyed on return. Callers that keep a raw pointer to it for
    // adding points therefore depend on the chart having taken it.
    if (chart)
        chart->shapes.push_back(std::move(shape));
}

int CChartGraphic::maxPointCount(int axisIndex) const
{
    // The longest visible series decides; the result is 0 when none is visible.
    int n = 0;
    for (const CChartSeries* s : visibleSeries)
        n = std::max(n, s->values(axisIndex).count());
    return n;
}

CChartAxis* CChartGraphic::axis(int i) const
{
    // An index out of range gives null, so firstAxis and secondAxis can be tested before the axes
    // are attached.
    return i >= 0 && i < int(axes.size()) ? axes[size_t(i)] : nullptr;
}

int CChartGraphic::axisIndex(const CChartAxis* a) const
{
    // Only the first three positions are searched; 3 means not found.
    for (size_t i = 0; i < axes.size() && i < 3; ++i)
        if (axes[i] == a)
            return int(i);
    return 3;
}

QSizeF CChartGraphic::dataLabelMaxSize() const
{
    const CChartAxis* first = firstAxis();
    // The width limit is 1.33 major units of the first axis, or 0 without an axis. The absolute
    // value keeps it positive if the conversion yields a negative length.
    const double w = first ? std::fabs(first->lengthToPixels(first->majorUnit)) * 1.33 : 0;
    const QRect& plot = chart->plotArea.plotRect;
    // QRect's bottom is inclusive, hence the + 1: top 0 and bottom 99 give a height of 100 and a
    // limit of 50.
    return QSizeF(w, (plot.bottom() - plot.top() + 1) * 0.5);
}

void CChartGraphic::copyFrom(const CChartGraphic& other)
{
    // Without this test a copy onto itself would delete the series before reading them.
    if (&other == this)
        return;
    while (!series.empty())
        series.pop_back();
    // Each series is cloned with this graphic as its owner. The visible list and the axes are not
    // copied, so refreshSeries must run before anything uses the visible list.
    for (const auto& s : other.series)
        series.push_back(s->clone(this));
    axisIds = other.axisIds;
    dataLabels = other.dataLabels ? other.dataLabels->clone(this) : nullptr;
    index = other.index;
    varyColors = other.varyColors;
}

void CChartGraphic::valueRange(int axisIndex, double& min, double& max, bool& indexed, bool& percent) const
{
    // The flag percent is reset, while indexed is only ever raised, and min and max are widened
    // from what the caller passes in. Several graphics can thus add to one range.
    percent = false;
    for (const CChartSeries* s : visibleSeries) {
        const CSeriesValues& list = s->values(axisIndex);
        // Generated entries, or entries that are not all numeric on an axis other than 1, have no
        // usable values, so positions count instead: five text categories widen the range to at
        // least 0 to 5.
        if (list.generated || (axisIndex != 1 && !list.allNumeric)) {
            indexed = true;
            min = std::min(0.0, min);
            max = std::max(double(list.count()), max);
        } else {
            min = std::min(min, list.minimum);
            max = std::max(list.maximum, max);
        }
    }
}

bool CChartGraphic::allSeriesComplete() const
{
    // A graphic without series counts as incomplete, which the loop alone would not report.
    if (series.empty())
        return false;
    for (const auto& s : series)
        if (!s->isComplete())
            return false;
    return true;
}

ShapeFillPtr CChartGraphic::defaultFill(const CChartSeries& s, int point) const
{
    return std::make_shared<CSolidFill>(s.automaticColor(point));
}

ShapeFillPtr CChartGraphic::defaultLine(const CChartSeries&, int) const
{
    return std::make_shared<CNoFill>();
}

// ---------------------------------------------------------------------------
// Grouping charts

void CGroupingChart::readTypeElement(const CSAXElement& element)
{
    if (element.name == QLatin1String("grouping")) {
        const QString v = element.attributeValue(QStringLiteral("val"));
        // Any other text, "clustered" and "standard" included, becomes Standard.
        grouping = v == QLatin1String("stacked")          ? Stacked
                   : v == QLatin1String("percentStacked") ? PercentStacked
                                                          : Standard;
    } else if (element.name == QLatin1String("dropLines")) {
        // The presence of the element is enough to create the object, so drop lines without
        // formatting are kept too. The defaults are applied after the formatting has been read.
        dropLines = std::make_unique<CShapeProperties>();
        if (const CSAXElement* spPr = element.findChild(QStringLiteral("spPr")))
            dropLines->readXml(*spPr, chart ? chart->workbook() : nullptr);
        dropLines->ensureDefaults(QColor(), QColor(Qt::black), 0.75);
    }
}

void CGroupingChart::writeLeadingElements(CXmlWriter& writer) const
{
    // Standard has two spellings in the file: bar charts write "clustered", the others "standard".
    // Reading maps both back to the same value.
    const char* name = grouping == PercentStacked                   ? "percentStacked"
                       : grouping == Stacked                        ? "stacked"
                       : elementName() == QLatin1String("barChart") ? "clustered"
                                                                    : "standard";
    writer.writeValueElementText(QStringLiteral("grouping"), QStringLiteral("val"), name);
}

void CGroupingChart::clear()
{
    CChartGraphic::clear();
    dropLines.reset();
    grouping = Standard;
}

void CGroupingChart::copyFrom(const CChartGraphic& other)
{
    CChartGraphic::copyFrom(other);
    // The cast accepts any grouping chart, so grouping and drop lines also carry over between,
    // say, a bar and an area chart. From any other type only the base part is copied.
    if (const auto* o = dynamic_cast<const CGroupingChart*>(&other); o && o != this) {
        grouping = o->grouping;
        dropLines = o->dropLines ? o->dropLines->clone() : nullptr;
    }
}

void CGroupingChart::valueRange(int axisIndex, double& min, double& max, bool& indexed, bool& percent) const
{
    (void)indexed;
    // The first two cases clear percent; percent stacking leaves it as the caller passed it. The
    // flag indexed is not touched in any case.
    switch (grouping) {
    case Standard:
        standardValueRange(axisIndex, min, max);
        percent = false;
        break;
    case Stacked:
        stackedValueRange(axisIndex, false, min, max);
        percent = false;
        break;
    default:
        stackedValueRange(axisIndex, true, min, max);
        break;
    }
}

void CGroupingChart::standardValueRange(int axisIndex, double& min, double& max) const
{
    for (const CChartSeries* s : visibleSeries) {
        const CSeriesValues& list = s->values(axisIndex);
        // Axis 1 takes the values themselves; any other axis only needs room for the number of
        // entries.
        if (axisIndex == 1) {
            min = std::min(min, list.minimum);
            max = std::max(max, list.maximum);
        } else {
            max = std::max(max, double(list.count()));
        }
    }
    // A single distinct value would give a range without extent: 5 to 5 becomes 0 to 5.
    if (chartNearlyEqual(min, max))
        min = std::min(min, 0.0);
}

void CGroupingChart::stackedValueRange(int axisIndex, bool percent, double& min, double& max) const
{
    const std::vector<double> factors = percent ? percentFactors() : std::vector<double>();
    const int n = maxPointCount(axisIndex);
    // Stacks start from 0, so 0 always belongs to the range.
    min = std::min(0.0, min);
    for (int i = 0; i < n; ++i) {
        double sum = 0;
        for (const CChartSeries* s : visibleSeries) {
            if (s->values(axisIndex).count() <= i)
                continue;
            double v = entryValue(*s, i);
            if (percent && size_t(i) < factors.size())
                v *= factors[size_t(i)];
            // The total after each series counts, not just the final one, because each is an edge
            // of an area: 3, -5, 4 gives 3, -2, 2 and so the range -2 to 3.
            sum += v;
            min = std::min(min, sum);
            max = std::max(max, sum);
        }
    }
}

std::vector<double> CGroupingChart::percentFactors() const
{
    const int n = maxPointCount(1);
    std::vector<double> factors(size_t(std::max(0, n)), 0.0);
    for (int i = 0; i < n; ++i) {
        double s = 0;
        for (const CChartSeries* series : visibleSeries)
            if (series->valueValues.count() > i)
                s += std::fabs(entryValue(*series, i));
        // Dividing by the sum of absolute values makes the shares add up to 100 regardless of
        // sign: 1 and -3 get the factor 25 and plot as 25 and -75. A point whose values are all
        // zero keeps its near-zero sum as factor, which avoids the division.
        factors[size_t(i)] = std::fabs(s) >= 1e-12 ? 100 / s : s;
    }
    return factors;
}

double CGroupingChart::entryValue(const CChartSeries& s, int i)
{
    // A missing entry adds nothing to a stack, so series of different lengths can be summed
    // together.
    if (i < 0 || i >= s.valueValues.count())
        return 0;
    const CValue& v = s.valueValues.at(i);
    if (v.isBoolean())
        return v.boolean() ? 1 : 0;
    if (v.isNumber())
        return v.number();
    return 0;
}

bool CGroupingChart::pointValue(const CChartSeries& s, int i, bool naAsGap, double& value) const
{
    // Past the end of the series is a gap, not a zero as in entryValue; for existing entries the
    // chart decides.
    if (i < 0 || i >= s.valueValues.count())
        return false;
    return chart->plotValue(s.valueValues.at(i), naAsGap, value);
}

void CGroupingChart::buildShapes()
{
    // The builders below use both axes without testing them, so they should be reached through
    // this check.
    if (visibleSeries.empty() || !firstAxis() || !secondAxis())
        return;
    switch (grouping) {
    case Standard:
        buildStandardShapes();
        break;
    case Stacked:
        buildStackedShapes(false);
        break;
    default:
        buildStackedShapes(true);
        break;
    }
}

// ---------------------------------------------------------------------------
// Area charts

std::unique_ptr<CChartSeries> CAreaChart::createSeries()
{
    return std::make_unique<CChartSeriesCatVal>(this);
}

std::unique_ptr<CChartGraphic> CAreaChart::clone(CChart* target) const
{
    // The copy belongs to the target chart from the start, so what copyFrom clones is attached to
    // a graphic of that chart.
    auto copy = std::make_unique<CAreaChart>(target, index);
    copy->copyFrom(*this);
    return copy;
}

QString CAreaChart::elementName() const
{
    return QStringLiteral("areaChart");
}

void CAreaChart::writeTrailingElements(CXmlWriter& writer) const
{
    if (!dropLines)
        return;
    writer.writeStartElement(QStringLiteral("dropLines"));
    dropLines->writeXml(writer, chart);
    writer.writeEndElement();
}

void CAreaChart::buildStandardShapes()
{
    const CChartAxis* C = firstAxis();
    const CChartAxis* V = secondAxis();
    const double u = C->majorUnit;
    // Points sit on multiples of the unit or halfway between them: with u = 1 that is 0, 1, 2 or
    // 0.5, 1.5, 2.5.
    const double x0 = V->isMidCat() ? 0 : u / 2;
    const double baseY = V->valueToPixel(C->crossValue);
    for (CChartSeries* s : visibleSeries) {
        double x = x0;
        double lastX = x0;
        // Each unbroken run of points gets its own polygon, and a gap ends it: 3, gap, 4, 5 gives
        // two polygons.
        CPolygonShape* open = nullptr;
        const auto close = [&]() {
            if (!open)
                return;
            // Drops from the last point of the run to the base line; the matching corner under the
            // first point was added on opening.
            open->addPoint(C->valueToPixelInt(lastX), baseY);
            open = nullptr;
        };
        for (int i = 0; i < s->valueValues.count(); ++i, x += u) {
            double v = 0;
            if (pointValue(*s, i, false, v)) {
                if (!open) {
                    auto polygon = std::make_unique<CPolygonShape>(s, i);
                    // The raw pointer is taken before ownership moves to the chart, as points are
                    // still added afterwards.
                    open = polygon.get();
                    open->addPoint(C->valueToPixel(x), baseY);
                    addShape(std::move(polygon));
                }
                const double py = V->valueToPixel(v);
                open->addPoint(C->valueToPixel(x), py);
                // The label is anchored halfway between the value and the base line.
                placeAreaLabel(*s, i, C->valueToPixel(x), (py + baseY) / 2, py);
                lastX = x;
            } else {
                close();
            }
        }
        // A run that reaches the last entry has no gap after it to close it.
        close();
    }
}

void CAreaChart::buildStackedShapes(bool percent)
{
    const CChartAxis* C = firstAxis();
    const CChartAxis* V = secondAxis();
    const double u = C->majorUnit;
    const double x0 = V->isMidCat() ? 0 : u / 2;
    const double base = C->crossValue;
    const std::vector<double> factors = percent ? percentFactors() : std::vector<double>();
    // One polygon per visible series, in the same order, so index j fits both lists. Each spans
    // the whole series, hence -1 in place of a point index.
    std::vector<CPolygonShape*> polygons;
    for (CChartSeries* s : visibleSeries) {
        auto polygon = std::make_unique<CPolygonShape>(s, -1);
        polygons.push_back(polygon.get());
        addShape(std::move(polygon));
    }
    const int n = maxPointCount(1);
    double x = x0;
    for (int i = 0; i < n; ++i, x += u) {
        // P is the top of the stack so far at this point. Values 2 and 3 give tops at 2 and 5 with
        // labels at 1 and 3.5; a series that has ended leaves P as it is.
        double P = 0;
        for (size_t j = 0; j < visibleSeries.size(); ++j) {
            const CChartSeries* s = visibleSeries[j];
            double top = P;
            if (s->valueValues.count() > i) {
                double v = entryValue(*s, i);
                if (percent && size_t(i) < factors.size())
                    v *= factors[size_t(i)];
                top = P + v;
                polygons[j]->addPoint(C->valueToPixel(x), V->valueToPixel(top));
                const double m = V->valueToPixel((P + top) / 2);
                placeAreaLabel(*visibleSeries[j], i, C->valueToPixel(x), m, m);
            }
            P = top;
        }
    }
    // Taken before any return path is appended. From the third polygon on, the one below already
    // holds its own return path, and k limits the walk to its leading points.
    const size_t k = polygons.empty() ? 0 : polygons.front()->points.size();
    for (size_t j = 1; j < polygons.size(); ++j) {
        const CPolygonShape* below = polygons[j - 1];
        // A series below may have fewer values: walk back only over what it has.
        for (size_t i = std::min(k, below->points.size()); i-- > 0;) {
            const QPointF p = below->points[i];
            // The points are added from right to left, so the outline returns along the top of the
            // series below instead of crossing itself.
            polygons[j]->addPoint(p.x(), p.y());
        }
    }
    if (!polygons.empty()) {
        // The loop leaves x one unit past the last point: x0 = 0.5, u = 1 and three points end at
        // 3.5, so x - u is 2.5.
        polygons.front()->addPoint(C->valueToPixel(x - u), V->valueToPixel(base));
        polygons.front()->addPoint(C->valueToPixel(x0), V->valueToPixel(base));
    }
}

// ---------------------------------------------------------------------------
// Bar charts

std::unique_ptr<CChartSeries> CBarChart::createSeries()
{
    return std::make_unique<CChartSeriesCatVal>(this);
}

void CBarChart::readTypeElement(const CSAXElement& element)
{
    const QString& name = element.name;
    // Grouping and drop lines are not handled here, so the final call to the base class is needed
    // to read them.
    if (name == QLatin1String("barDir"))
        horizontal = element.attributeValue(QStringLiteral("val")) == QLatin1String("bar");
    else if (name == QLatin1String("gapWidth"))
        gapWidth = readPercent(element, 150000, 0, 500000);
    else if (name == QLatin1String("overlap"))
        overlap = readPercent(element, 0, -100000, 100000);
    else
        CGroupingChart::readTypeElement(element);
}

void CBarChart::writeLeadingElements(CXmlWriter& writer) const
{
    // The direction precedes the grouping in the file format.
    writer.writeValueElementText(QStringLiteral("barDir"), QStringLiteral("val"), horizontal ? "bar" : "col");
    CGroupingChart::writeLeadingElements(writer);
}

void CBarChart::writeTrailingElements(CXmlWriter& writer) const
{
    // Drop lines read from a bar chart are kept for copies but not written: the
    // file format's barChart element has no place for them, and Excel refuses a
    // workbook whose chart holds one.
    if (gapWidth != 150000)
        writer.writeValueElementInt(QStringLiteral("gapWidth"), QStringLiteral("val"), gapWidth / 1000);
    // Values equal to the defaults set in clear are left out, so reading restores them. The file
    // gets percent, not thousandths: 50000 is written as 50.
    if (overlap != 0)
        writer.writeValueElementInt(QStringLiteral("overlap"), QStringLiteral("val"), overlap / 1000);
}

void CBarChart::clear()
{
    CGroupingChart::clear();
    horizontal = false;
    overlap = 0;
    gapWidth = 150000;
}

QSizeF CBarChart::dataLabelMaxSize() const
{
    QSizeF size = CChartGraphic::dataLabelMaxSize();
    // Horizontal bars run along the value axis, so its unit limits the width; the height limit
    // stays.
    if (horizontal && secondAxis())
        size.setWidth(1.33 * std::fabs(secondAxis()->lengthToPixels(secondAxis()->majorUnit)));
    return size;
}

void CBarChart::copyFrom(const CChartGraphic& other)
{
    CGroupingChart::copyFrom(other);
    if (const auto* o = dynamic_cast<const CBarChart*>(&other); o && o != this) {
        overlap = o->overlap;
        gapWidth = o->gapWidth;
        horizontal = o->horizontal;
    }
}

std::unique_ptr<CChartGraphic> CBarChart::clone(CChart* target) const
{
    auto copy = std::make_unique<CBarChart>(target, index);
    copy->copyFrom(*this);
    return copy;
}

QString CBarChart::elementName() const
{
    return QStringLiteral("barChart");
}

void CBarChart::stackedValueRange(int axisIndex, bool percent, double& min, double& max) const
{
    const std::vector<double> factors = percent ? percentFactors() : std::vector<double>();
    const int n = maxPointCount(axisIndex);
    min = std::min(0.0, min);
    for (int i = 0; i < n; ++i) {
        // Bars pile up separately on each side of zero: 3, -5, 4 reaches 7 upwards and -5
        // downwards, where the running sum of the base class would give only -2 to 3.
        double positive = 0, negative = 0;
        for (const CChartSeries* s : visibleSeries) {
            if (s->values(axisIndex).count() <= i)
                continue;
            const double factor = percent && size_t(i) < factors.size() ? factors[size_t(i)] : 1.0;
            const double v = entryValue(*s, i);
            double changed = 0;
            if (v > 0) {
                positive += v * factor;
                changed = positive;
            } else if (v < 0) {
                negative += v * factor;
                changed = negative;
            }
            min = std::min(min, changed);
            max = std::max(max, changed);
        }
    }
}

bool CBarChart::barGeometry(double& width, double& start, double& step) const
{
    const CChartAxis* C = firstAxis();
    const CChartAxis* V = secondAxis();
    const double u = C->majorUnit;
    const double k = double(visibleSeries.size());
    const double o = overlap / 100000.0;
    const double g = gapWidth / 100000.0;
    // One unit holds k bars, less k - 1 overlaps, plus the gap, all counted in bar widths. Two
    // bars with overlap 50000 and gap 150000 make d = 2 - 0.5 + 1.5 = 3.
    const double d = k - (k - 1) * o + g;
    // With at least one series and an overlap of at most 100000, d is 1 or more; the test guards
    // the division when no series is visible.
    if (std::fabs(d) < 1e-12)
        return false;
    width = u / d;
    // Half the gap goes on each side of the group. For u = 3 and d = 3 the width is 1, the first
    // bar starts at 0.75 and the next 0.5 later. If points sit on multiples of the unit, the group
    // moves back by half a unit to centre on them.
    start = (V->isMidCat() ? -u / 2 : 0) + g * width / 2;
    step = width - o * width;
    return true;
}

void CBarChart::addBar(CChartSeries* s, int point, double p, double w, double a, double b)
{
    const CChartAxis* C = firstAxis();
    const CChartAxis* V = secondAxis();
    QRect r;
    // setCoords takes left, top, right, bottom. The bar spans p to p + w on the first axis and a
    // to b on the second; b supplies the top of an upright bar, since pixel rows count downwards.
    if (horizontal)
        r.setCoords(V->valueToPixelInt(a), C->valueToPixelInt(p + w), V->valueToPixelInt(b),
                    C->valueToPixelInt(p));
    else
        r.setCoords(C->valueToPixelInt(p), V->valueToPixelInt(b), C->valueToPixelInt(p + w),
                    V->valueToPixelInt(a));
    // The ends of the stacking order are found by idx among the visible series, not by their place
    // in the list; label placement is told whether this series is at either end.
    int lowest = s->idx, highest = s->idx;
    for (const CChartSeries* other : visibleSeries) {
        lowest = std::min(lowest, other->idx);
        highest = std::max(highest, other->idx);
    }
    placeBarLabel(*s, point, r, horizontal, grouping != Standard, s->idx == lowest, s->idx == highest);
    addShape(std::make_unique<CBarShape>(s, point, r));
}

void CBarChart::buildStandardShapes()
{
    double width = 0, step = 0, start = 0;
    if (!barGeometry(width, start, step))
        return;
    const double u = firstAxis()->majorUnit;
    const double base = firstAxis()->crossValue;
    for (size_t j = 0; j < visibleSeries.size(); ++j) {
        CChartSeries* s = visibleSeries[j];
        // Each series starts one step after the previous one and then moves a whole unit per
        // point. The position advances over gaps as well, so later bars stay with their category.
        double p = start + double(j) * step;
        for (int i = 0; i < s->valueValues.count(); ++i, p += u) {
            double v = 0;
            if (pointValue(*s, i, true, v))
                addBar(s, i, p, width, base, v);
        }
    }
}

void CBarChart::buildStackedShapes(bool percent)
{
    double width = 0, step = 0, start = 0;
    if (!barGeometry(width, start, step))
        return;
    const double u = firstAxis()->majorUnit;
    const std::vector<double> factors = percent ? percentFactors() : std::vector<double>();
    const int n = maxPointCount(1);
    for (int i = 0; i < n; ++i) {
        double pos = 0, neg = 0;
        // The position is computed anew for each point. With an overlap of 100000 the step is 0,
        // so the bars of a stack line up.
        double p = start + i * u;
        for (CChartSeries* s : visibleSeries) {
            double v = 0;
            if (pointValue(*s, i, true, v)) {
                const double scaled = percent && size_t(i) < factors.size() ? v * factors[size_t(i)] : v;
                double a = 0, b = 0;
                // Positive and negative values keep separate tops, in line with stackedValueRange:
                // 3, -5, 4 gives bars from 0 to 3, -5 to 0 and 3 to 7.
                if (std::fabs(v) <= 1e-12 || v > 0) {
                    a = pos;
                    b = pos + scaled;
                    pos += scaled;
                } else {
                    a = neg + scaled;
                    b = neg;
                    neg += scaled;
                }
                // A zero value has no extent and gets no bar or label, but the position below
                // still advances.
                if (std::fabs(v) >= 1e-12)
                    addBar(s, i, p, width, a, b);
            }
            p += step;
        }
    }
}

} // namespace KS
