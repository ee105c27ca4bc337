#pragma once

#include "sheet/chart/chart_graphic.h"

namespace KS {

class CTextShape;

// Series on spokes from the centre of a square plot area, one spoke per category,
// as closed lines, lines with markers or filled polygons.
class CRadarChart : public CChartGraphic
{
public:
    enum Style : quint8
    {
        StyleStandard = 0,
        StyleMarker = 1,
        StyleFilled = 2,
    };

    using CChartGraphic::CChartGraphic;

    double defaultBorderWidth() const override { return radarStyle == StyleFilled ? 0.75 : 2.25; }
    std::unique_ptr<CChartSeries> createSeries() override;
    void readTypeElement(const CSAXElement& element) override;
    void writeLeadingElements(CXmlWriter& writer) const override;
    void clear() override;
    void copyFrom(const CChartGraphic& other) override;
    std::unique_ptr<CChartGraphic> clone(CChart* chart) const override;
    QString elementName() const override;
    void buildShapes() override;
    bool hasMarkers() const override { return radarStyle == StyleMarker; }
    bool drawsLines() const override { return radarStyle != StyleFilled; }
    int circularKind() const override { return 1; }
    ShapeFillPtr defaultLine(const CChartSeries& series, int point) const override;
    bool isRadar() const override { return true; }

    quint8 radarStyle = StyleStandard;

private:
    void placeLabel(CChartSeries* series, int i, double cx, double cy, double r, double a, const QRectF& box);
};

} // namespace KS
