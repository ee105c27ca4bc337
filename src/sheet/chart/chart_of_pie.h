#pragma once

#include "sheet/chart/chart_pie.h"
#include "sheet/chart/shape_properties.h"

#include <QSet>
#include <vector>

namespace KS {

class COfPieChart;

// A segment of the bar of a bar-of-pie chart.
class COfPieBarShape : public CBarShape
{
public:
    COfPieBarShape(CChartSeries* series, int pointIndex, const QRect& rect, double percent);

    bool showsPercentage() const override { return true; }
};

// A series line joining the "other" slice to the second plot.
class CTangentLineShape : public CSeriesShape
{
public:
    CTangentLineShape(CChartSeries* series, int pointIndex, const QPointF& from, const QPointF& to);

    void paint(ChartPaintContext& context) override;
    bool clipToPlotArea() const override { return false; }
    int kindOrder() const override { return 0; }

    QPointF from;
    QPointF to;
    const COfPieChart* ofPieGroup = nullptr;
};

// Which points stay on the main pie and which go to the second plot.
struct OfPieSplit
{
    std::vector<int> main;
    std::vector<int> second;
    double mainSum = 0;
    double secondSum = 0;
};

// A segment of the second plot's bar, in model units; it runs downwards from its top.
struct OfPieBarSegment
{
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0; // negative
    double percent = 0;
    int pointIndex = -1;
};

// A pie whose smaller values are split off into a second pie or a stacked bar.
class COfPieChart : public CWithPieChart
{
public:
    enum SplitType : quint8
    {
        SplitAuto = 0,
        SplitCustom = 1,
        SplitPercent = 2,
        SplitPosition = 3,
        SplitValue = 4,
    };

    using CWithPieChart::CWithPieChart;

    void readTypeElement(const CSAXElement& element) override;
    void afterRead() override;
    void writeLeadingElements(CXmlWriter& writer) const override;
    void writeTrailingElements(CXmlWriter& writer) const override;
    void clear() override;
    void copyFrom(const CChartGraphic& other) override;
    std::unique_ptr<CChartGraphic> clone(CChart* chart) const override;
    QString elementName() const override;
    void buildShapes() override;
    int circularKind() const override { return 2; }

    // The split of the first displayed series by the group's rule.
    OfPieSplit makeSplit(const CChartSeries& series) const;

    CShapeProperties serLines;
    QSet<int> secondPiePoints;
    double splitPosition = 0;
    qint32 secondPieSize = 75; // percent of the main radius, 5 .. 200
    qint32 gapWidth = 100000;  // thousandths of a percent of the main radius, 0 .. 500000
    quint8 splitType = SplitAuto;
    bool barOfPie = false;

private:
    void splitByPosition(const CChartSeries& series, int count, OfPieSplit& split) const;
    void splitByValue(const CChartSeries& series, double threshold, OfPieSplit& split) const;
    void addSeriesLine(CChartSeries* series, const QPointF& from, const QPointF& to);
    void addBarSeriesLines(CChartSeries* series, const PieSlice& other,
                           const std::vector<OfPieBarSegment>& segments);
    void addPieSeriesLines(CChartSeries* series, const PieSlice& other, const std::vector<PieSlice>& second,
                           const QPointF& secondCentre, double mainRadius, double secondRadius);
    void addTangent(CChartSeries* series, const PieSlice& S, const PieSlice& Q, bool upper);
    void addBarSegment(CChartSeries& series, const OfPieBarSegment& segment, double barWidth);
};

} // namespace KS
