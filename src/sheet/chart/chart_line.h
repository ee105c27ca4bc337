#pragma once

#include "sheet/chart/chart_graphic.h"
#include "sheet/chart/chart_line_shapes.h"

#include <QRect>
#include <vector>

namespace KS {

// Lines through the values of each series, standard or stacked, with optional
// markers, drop lines and high-low lines.
class CLineChart : public CGroupingChart
{
public:
    using CGroupingChart::CGroupingChart;
    ~CLineChart() override;

    double defaultBorderWidth() const override { return 2.25; }
    std::unique_ptr<CChartSeries> createSeries() override;
    void readTypeElement(const CSAXElement& element) override;
    void writeTrailingElements(CXmlWriter& writer) const override;
    void clear() override;
    void copyFrom(const CChartGraphic& other) override;
    std::unique_ptr<CChartGraphic> clone(CChart* chart) const override;
    QString elementName() const override;
    bool hasMarkers() const override { return marker; }
    bool drawsLines() const override { return true; }
    ShapeFillPtr defaultLine(const CChartSeries& series, int point) const override;
    void buildStandardShapes() override;
    void buildStackedShapes(bool percent) override;

    std::unique_ptr<CShapeProperties> hiLowLines;
    bool marker = false;
    bool smooth = false;

private:
    CPolylineShape* startPolyline(CChartSeries* series, int firstIndex);
    // Marker, label and leader line of a point at integer pixels.
    void addPointDecorations(CChartSeries* series, int i, int px, int py);
    std::vector<VerticalLineSpan> emptySpans(const CShapeProperties* properties) const;
    void updateSpans(std::vector<VerticalLineSpan>& highLow, std::vector<VerticalLineSpan>& drop, int i,
                     double x, double v, int px, int py) const;
    void addVerticalLines(const std::vector<VerticalLineSpan>& highLow,
                          const std::vector<VerticalLineSpan>& drop);
};

// The marker of a point of a line, radar or scatter series, when the group or the series
// asks for one, added to the chart; the point's box, the marker's square when there is one.
QRect addPointMarker(CChartGraphic& group, CChartSeries* series, int i, int x, int y);
// The label of a point placed beside it (default right of the point), with a leader line
// from the point when the label lies off the point's box grown by 10 pixels.
void placePointLabel(CChartGraphic& group, CChartSeries* series, int i, int px, int py, const QRect& box);

} // namespace KS
