#pragma once

#include "sheet/chart/chart_graphic.h"

namespace KS {

// Bubbles at (X, Y) sized by a third value; X on the first axis, Y on the second.
class CBubbleChart : public CChartGraphic
{
public:
    using CChartGraphic::CChartGraphic;

    std::unique_ptr<CChartSeries> createSeries() override;
    void readTypeElement(const CSAXElement& element) override;
    void writeTrailingElements(CXmlWriter& writer) const override;
    void clear() override;
    void copyFrom(const CChartGraphic& other) override;
    std::unique_ptr<CChartGraphic> clone(CChart* chart) const override;
    QString elementName() const override;
    void buildShapes() override;
    bool isBubble() const override { return true; }

    qint32 bubbleScale = 100000; // thousandths of a percent, 0 .. 300000
    bool showNegativeBubbles = false;
    bool sizeRepresentsWidth = false;
};

// One ring per series, the first innermost; no axes.
class CDoughnutChart : public CChartGraphic
{
public:
    using CChartGraphic::CChartGraphic;

    bool varyColorsAllowed() const override { return true; }
    std::unique_ptr<CChartSeries> createSeries() override;
    void readTypeElement(const CSAXElement& element) override;
    void writeTrailingElements(CXmlWriter& writer) const override;
    void clear() override;
    void copyFrom(const CChartGraphic& other) override;
    std::unique_ptr<CChartGraphic> clone(CChart* chart) const override;
    QString elementName() const override;
    void buildShapes() override;
    int circularKind() const override { return 1; }
    bool isDoughnut() const override { return true; }

    qint32 firstSliceAngle = 0;
    qint32 holeSize = 50; // percent of the diameter, 1 .. 90
};

} // namespace KS
