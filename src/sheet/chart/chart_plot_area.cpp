/*
 * Reads, writes and copies a chart's plot area and works out the rectangle the plot is drawn in.
 * It owns the axes and chart types; the types refer to axes by plain pointers, which linkAxes()
 * rebuilds from ids after reading or copying. An automatic layout starts from the chart's
 * rectangle and takes off margins, title, legend, axis labels and finally data labels, while a
 * manual one supplies the rectangle itself. Axis transforms and labels depend on plotRect, so they
 * are set up again after it changes.
 */
#include "sheet/chart/chart_plot_area.h"

#include "core/number/units.h"
#include "core/xml/sax_element.h"
#include "core/xml/xml_writer.h"
#include "sheet/chart/chart.h"
#include "sheet/chart/chart_exceptions.h"
#include "sheet/chart/chart_text_shape.h"

#include <QHash>
#include <algorithm>

namespace KS {

CChartPlotArea::CChartPlotArea(CChart* chart) : chart(chart)
{
    // QRect's null rectangle: right and bottom are one less than left and top, so width and height
    // are 0.
    plotRect.setCoords(0, 0, -1, -1);
    chartRect = innerArea = plotRect;
}

CChartPlotArea::~CChartPlotArea()
{
    clear();
}

// Chart types go before the axes because they hold plain pointers to them.
void CChartPlotArea::clear()
{
    manualLayout.reset();
    shapeProperties.clear();
    while (!chartTypes.empty())
        chartTypes.pop_back();
    while (!axes.empty())
        axes.pop_back();
}

std::vector<CChartAxis*> CChartPlotArea::axisList() const
{
    std::vector<CChartAxis*> list;
    for (const auto& axis : axes)
        list.push_back(axis.get());
    return list;
}

// Replaces the whole content; children that match no branch are skipped. Linking waits until the
// loop is done, because a chart type may come before the axes whose ids it names, and orienting
// needs the links.
void CChartPlotArea::readXml(const CSAXElement& element)
{
    clear();
    CWorkbook* book = chart ? chart->workbook() : nullptr;
    for (const auto& c : element.children) {
        const CSAXElement& child = *c;
        const QString& name = child.name;
        if (name == QLatin1String("layout")) {
            if (const CSAXElement* manual = child.findChild(QStringLiteral("manualLayout"))) {
                manualLayout = std::make_unique<ChartManualLayout>();
                manualLayout->readXml(*manual);
            }
        } else if (name == QLatin1String("catAx") || name == QLatin1String("valAx")) {
            std::unique_ptr<CChartAxis> axis;
            if (name == QLatin1String("catAx"))
                axis = std::make_unique<CCategoryAxis>(chart);
            else
                axis = std::make_unique<CValueAxis>(chart);
            axis->readXml(child);
            axes.push_back(std::move(axis));
        } else if (name == QLatin1String("dateAx")) {
            // Ends the reading: the exception leaves before the axes are linked.
            throw EChartUnsupportedException("Date axis not supported");
        } else if (name == QLatin1String("spPr")) {
            shapeProperties.readXml(child, book);
        } else if (auto type = CChartGraphic::create(name, chart, int(chartTypes.size()))) {
            // The index passed to create() counts the chart types read so far, not the child
            // elements.
            type->readXml(child);
            chartTypes.push_back(std::move(type));
        }
    }
    // Without axes, as for a lone pie, an invalid QColor takes the place of white.
    shapeProperties.ensureDefaults(axes.empty() ? QColor() : QColor(Qt::white), QColor(), 0);
    linkAxes();
    orientGroupingAxes();
}

// Deals with axis pairs that run in the same direction and gives one the bottom and the other the
// left side. Pairs already at right angles keep their positions.
void CChartPlotArea::orientGroupingAxes()
{
    for (const auto& type : chartTypes) {
        CChartAxis* category = type->firstAxis();
        CChartAxis* value = type->secondAxis();
        // Scatter charts likewise: X along the bottom, Y at the left.
        if (!category || !value || (!dynamic_cast<CGroupingChart*>(type.get()) && !type->isScatter()) ||
            category->isHorizontal() != value->isHorizontal())
            continue;
        // Both axes on one side (openpyxl writes "l" for both): the bar direction
        // decides, as spreadsheet programs do.
        const auto* bar = dynamic_cast<CBarChart*>(type.get());
        const bool horizontalBars = bar && bar->horizontal;
        category->position = horizontalBars ? CChartAxis::Left : CChartAxis::Bottom;
        value->position = horizontalBars ? CChartAxis::Bottom : CChartAxis::Left;
    }
}

void CChartPlotArea::writeXml(CXmlWriter& writer) const
{
    writer.writeStartElement(QStringLiteral("plotArea"));
    if (manualLayout)
        manualLayout->writeXml(writer);
    for (const auto& type : chartTypes)
        type->writeXml(writer);
    for (const auto& axis : axes)
        axis->writeXml(writer);
    shapeProperties.writeXml(writer, chart);
    writer.writeEndElement();
}

// The clones are made for this chart and linked among themselves, since pointers to the other plot
// area's axes must not be kept. The own lists are emptied first, so other has to be a different
// object.
void CChartPlotArea::copyFrom(const CChartPlotArea& other)
{
    while (!axes.empty())
        axes.pop_back();
    for (const auto& axis : other.axes)
        axes.push_back(axis->clone(chart));
    while (!chartTypes.empty())
        chartTypes.pop_back();
    for (const auto& type : other.chartTypes)
        chartTypes.push_back(type->clone(chart));
    manualLayout = other.manualLayout ? other.manualLayout->clone() : nullptr;
    shapeProperties = other.shapeProperties;
    linkAxes();
}

// Drops old links first, so it can run repeatedly. The order matters: crossing axes and the
// primary pair are settled before the later loops replace deleted axes, because those loops read
// both.
void CChartPlotArea::linkAxes()
{
    QHash<quint32, CChartAxis*> byId;
    for (const auto& axis : axes) {
        axis->clearLinks();
        // If two axes share an id, the later one replaces the earlier in the table.
        byId.insert(axis->axisId, axis.get());
    }
    // An unknown crossing id just leaves a null pointer, whereas an unknown id in a chart type's
    // list throws below.
    for (const auto& axis : axes)
        axis->crossingAxis = byId.value(axis->crossAxisId, nullptr);
    bool primaryFound = false;
    for (const auto& type : chartTypes) {
        type->axes.clear();
        type->substitutedAxis = nullptr;
        for (quint32 id : type->axisIds) {
            CChartAxis* axis = byId.value(id, nullptr);
            if (!axis)
                throw EChartException("Invalid axes list");
            type->axes.push_back(axis);
            if (type->isRadar())
                axis->isPolar = true;
            // The first axis named by a chart type that isn't deleted becomes primary, together
            // with the axis it crosses unless that one is deleted.
            if (!primaryFound && !axis->deleted) {
                primaryFound = true;
                axis->isPrimary = true;
                if (axis->crossingAxis && !axis->crossingAxis->deleted)
                    axis->crossingAxis->isPrimary = true;
            }
        }
    }
    for (const auto& type : chartTypes) {
        if (!dynamic_cast<CGroupingChart*>(type.get()))
            continue;
        // A grouping chart whose value axis is deleted and not primary is measured against the
        // visible primary value axis instead, if there is one.
        CChartAxis* second = type->secondAxis();
        if (!second || second->isCategoryAxis() || second->isPrimary || !second->deleted)
            continue;
        for (const auto& axis : axes)
            if (axis.get() != second && !axis->isCategoryAxis() && axis->isPrimary && !axis->deleted) {
                type->axes[1] = axis.get();
                break;
            }
    }
    for (const auto& type : chartTypes) {
        if ((!type->isScatter() && !type->isBubble()) || type->axes.empty() || !type->axes[0]->deleted)
            continue;
        // With its first axis deleted, a scatter or bubble chart takes the first other axis at the
        // same position; substitutedAxis remembers the one replaced.
        CChartAxis* first = type->axes[0];
        for (const auto& axis : axes)
            if (axis.get() != first && axis->position == first->position) {
                type->axes[0] = axis.get();
                type->substitutedAxis = first;
                // The Y axis now crosses the replacement: it places its points as
                // the replacement's partner does.
                auto* second = type->axes.size() > 1 ? dynamic_cast<CValueAxis*>(type->axes[1]) : nullptr;
                const auto* partner = dynamic_cast<const CValueAxis*>(axis->crossingAxis);
                if (second && partner)
                    second->crossBetweenMidCat = partner->crossBetweenMidCat;
                break;
            }
    }
}

void CChartPlotArea::refreshSeries()
{
    for (const auto& type : chartTypes)
        type->refreshSeries();
}

void CChartPlotArea::resolveAxes()
{
    CChartAxis::resolveCrossings(axisList());
}

// The first chart type with a non-zero kind decides for the whole plot area; 0 leaves its
// proportions free.
int CChartPlotArea::circularKind() const
{
    for (const auto& type : chartTypes)
        if (const int k = type->circularKind())
            return k;
    return 0;
}

// Cuts the rectangle down from its top left corner. Kind 1 gets a square of the shorter side. Kind
// 2 must be at least twice as wide as high: 301 x 200 becomes 300 x 150, the integer division
// keeping the width even.
QRect CChartPlotArea::fitPlotShape(const QRect& r) const
{
    const int W = r.width(), H = r.height();
    switch (circularKind()) {
    case 1: {
        const int side = std::min(W, H);
        return QRect(r.left(), r.top(), side, side);
    }
    case 2:
        if (W >= 2 * H)
            return r;
        return QRect(r.left(), r.top(), 2 * (W / 2), W / 2);
    default:
        return r;
    }
}

// A side with a visible axis gets that axis's label gap, but at least d. A side without one copies
// the opposite side, and where both are without, a default that grows with the zoom is used. Zero
// marks a side not yet decided.
AxisMargins CChartPlotArea::axisMargins() const
{
    int m[4] = {0, 0, 0, 0};
    const int d = scaleFrom96Dpi(2);
    for (const auto& axis : axes) {
        if (axis->deleted)
            continue;
        m[axis->position & 3] = std::max(int(axis->labelGap()), d);
    }
    const double zoom = chart ? chart->zoom : 1.0;
    // Opposite sides are two apart, so 0 pairs with 2 and 1 with 3.
    for (int side = 0; side < 4; ++side) {
        if (m[side] == 0)
            m[side] = m[(side + 2) % 4];
    }
    for (int& side : m)
        if (side == 0)
            side = std::max(int(2 * scaleFrom96DpiF(5) * zoom), d);
    return AxisMargins{m[0], m[1], m[2], m[3]};
}

namespace {

// A square of the rectangle's size centred in the area.
QRect centredIn(const QRect& square, const QRect& area)
{
    // QRect::bottom() - top() is the height minus 1, and the area is measured the same way. A
    // square of 100 in a 300 x 100 area at (0, 0) gives s = 99 and left = (299 - 99) / 2 = 100.
    const int s = square.bottom() - square.top();
    const int left = area.left() + (area.right() - area.left() - s) / 2;
    const int top = area.top() + (area.bottom() - area.top() - s) / 2;
    return QRect(left, top, s + 1, s + 1);
}

// Overhang is negative at the left and top and positive at the right and bottom, so subtracting it
// moves an edge inwards: left = -10 shifts the left edge 10 to the right. Other signs are ignored,
// so no edge moves outwards.
void shrinkBy(QRect& r, const AxisMargins& e)
{
    if (e.left < 0)
        r.setLeft(r.left() - e.left);
    if (e.top < 0)
        r.setTop(r.top() - e.top);
    if (e.right > 0)
        r.setRight(r.right() - e.right);
    if (e.bottom > 0)
        r.setBottom(r.bottom() - e.bottom);
}

} // namespace

// Needs one labels entry per axis at the same index. The transforms are set in a loop of their
// own, so no label is laid out while another axis still has the transform of an older rectangle.
void CChartPlotArea::setupAxes(std::vector<CAxisLabels>& labels)
{
    for (const auto& axis : axes)
        axis->setupTransform(plotRect);
    for (size_t i = 0; i < axes.size(); ++i)
        axes[i]->layoutLabels(plotRect, labels[i]);
}

// The title goes first because the legend is laid out in the room it leaves. A title or legend
// that overlays the plot takes no room.
void CChartPlotArea::reserveTitleAndLegend(QRect& R, const AxisMargins& m) const
{
    if (!chart)
        return;
    if (chart->title && !chart->title->overlay)
        R.setTop(chart->title->titleRect(false).bottom() + m.bottom);
    if (!chart->legend)
        return;
    const QRect L = chart->legend->layout(R, true);
    // A legend placed by hand floats: taking its room would squeeze the plot beside a
    // rectangle that may lie anywhere.
    if (chart->legend->overlay || chart->legend->manualLayout || L.width() < 2 || L.height() < 2)
        return;
    switch (chart->legend->position) {
    case CLegend::Bottom:
        R.setBottom(L.top() - m.top);
        break;
    case CLegend::Left:
        R.setLeft(L.right() + m.right);
        break;
    case CLegend::Top:
        R.setTop(L.bottom() + m.bottom);
        break;
    default:
        R.setRight(L.left() - m.left);
        break;
    }
}

void CChartPlotArea::layout(const QRect& C, std::vector<CAxisLabels>& labels)
{
    labels.clear();
    chartRect = C;
    plotRect = C;
    const AxisMargins m = axisMargins();
    innerArea.setCoords(C.left() + m.left, C.top() + m.top, C.right() - m.right, C.bottom() - m.bottom);
    QRect R = innerArea;
    if (manualLayout) {
        // A manual rectangle isn't shrunk for axis labels or data labels; it is only cut to a
        // square for kind 1.
        plotRect = manualLayout->place(C);
        if (chart && chart->legend)
            chart->legend->layout(R, false);
    } else {
        reserveTitleAndLegend(R, m);
        plotRect = R;
        if (circularKind() == 1)
            plotRect = centredIn(fitPlotShape(R), R);
    }
    AxisMargins E;
    // Deleted axes get an entry too, which keeps the indices in step with axes.
    labels.resize(axes.size());
    for (size_t i = 0; i < axes.size(); ++i) {
        if (axes[i]->deleted)
            continue;
        const AxisMargins x = axes[i]->labelExtent(R, plotRect, manualLayout != nullptr, labels[i]);
        // The largest overhang on a side counts, not the sum: axes reaching 20 and 30 pixels to
        // the left reserve 30.
        E.left = std::min(E.left, x.left);
        E.top = std::min(E.top, x.top);
        E.right = std::max(E.right, x.right);
        E.bottom = std::max(E.bottom, x.bottom);
    }
    if (manualLayout) {
        if (circularKind() == 1)
            plotRect = fitPlotShape(plotRect);
    } else {
        // Shrinking can upset the required proportions, so they are restored afterwards.
        shrinkBy(plotRect, E);
        plotRect = fitPlotShape(plotRect);
    }
    setupAxes(labels);
    if (!manualLayout)
        fitDataLabels(R, labels);
}

// Needs plotRect and the axis transforms in place, since the trial shapes are built from them. It
// is a single pass: the shrunken plot isn't measured again.
void CChartPlotArea::fitDataLabels(const QRect& R, std::vector<CAxisLabels>& labels)
{
    if (!chart)
        return;
    // The shapes are built only to measure the labels; the chart builds them again.
    const auto dropShapes = [this]() {
        while (!chart->shapes.empty())
            chart->shapes.pop_back();
    };
    dropShapes();
    for (const auto& type : chartTypes)
        type->buildShapes();
    AxisMargins O;
    for (const auto& shape : chart->shapes) {
        const auto* text = dynamic_cast<const CTextShape*>(shape.get());
        if (!text || text->manualLayout)
            continue;
        // Boxes are compared with the inner area, not with the plot. A label that ends 12 pixels
        // beyond its right edge gives O.right = 12 and moves the plot's right edge in by 12.
        const QRect b = text->boxRect();
        if (b.left() < innerArea.left())
            O.left = std::min(O.left, b.left() - innerArea.left());
        if (b.top() < innerArea.top())
            O.top = std::min(O.top, b.top() - innerArea.top());
        if (b.right() > innerArea.right())
            O.right = std::max(O.right, b.right() - innerArea.right());
        if (b.bottom() > innerArea.bottom())
            O.bottom = std::max(O.bottom, b.bottom() - innerArea.bottom());
    }
    dropShapes();
    shrinkBy(plotRect, O);
    plotRect = fitPlotShape(plotRect);
    // fitPlotShape() keeps the top left corner, so the square has to be centred again.
    if (circularKind() == 1)
        plotRect = centredIn(plotRect, R);
    // The transforms and labels still belong to the rectangle before shrinking.
    setupAxes(labels);
}

} // namespace KS
