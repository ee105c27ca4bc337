#pragma once

#include "sheet/chart/chart_axis.h"
#include "sheet/chart/chart_graphic.h"
#include "sheet/chart/chart_layout.h"
#include "sheet/chart/shape_properties.h"

#include <QRect>
#include <memory>
#include <vector>

namespace KS {

class CChart;
class ChartPaintContext;
class CSAXElement;
class CXmlWriter;

// The axes and chart types of a chart, and the division of the chart rectangle
// into axis labels and the plot rectangle.
class CChartPlotArea : public IDefaultBorderStyleProvider
{
public:
    explicit CChartPlotArea(CChart* chart);
    ~CChartPlotArea() override;

    double defaultBorderWidth() const override { return 0.75; }
    int defaultBorderStyle() const override { return 3; }

    void clear();
    void readXml(const CSAXElement& element);
    void writeXml(CXmlWriter& writer) const;
    void copyFrom(const CChartPlotArea& other);
    // Raises EChartException "Invalid axes list" for an id that names no axis.
    void linkAxes();
    // A category and a value axis of a grouping chart put on the same side are
    // placed by the chart's direction.
    void orientGroupingAxes();
    void refreshSeries();
    void resolveAxes();
    void layout(const QRect& rect, std::vector<CAxisLabels>& labels);
    int circularKind() const;
    QRect fitPlotShape(const QRect& rect) const;
    AxisMargins axisMargins() const;
    std::vector<CChartAxis*> axisList() const;
    void paintGridlines(ChartPaintContext& context) const;
    void paintAxisLabels(ChartPaintContext& context, const std::vector<CAxisLabels>& labels) const;

    std::vector<std::unique_ptr<CChartAxis>> axes;
    std::vector<std::unique_ptr<CChartGraphic>> chartTypes;
    std::unique_ptr<ChartManualLayout> manualLayout;
    CShapeProperties shapeProperties;
    CChart* chart;
    QRect plotRect;
    QRect chartRect;
    QRect innerArea;

private:
    // Takes the room of a title and a legend that do not overlay the plot.
    void reserveTitleAndLegend(QRect& R, const AxisMargins& m) const;
    // Shrinks the plot rectangle so that data labels stay inside the inner area.
    void fitDataLabels(const QRect& R, std::vector<CAxisLabels>& labels);
    void setupAxes(std::vector<CAxisLabels>& labels);
};

} // namespace KS
