/*
 * Declares the scatter chart type: a group style, the shapes built from X/Y series, and the
 * answers that series and drawing code ask of a chart type.
 */
#pragma once

#include "sheet/chart/chart_graphic.h"

namespace KS {

// X/Y series drawn as lines through their points, with optional markers.
class CScatterChart : public CChartGraphic
{
public:
    // The values index kScatterStyles, so both must change together.
    enum Style : quint8
    {
        StyleNone = 0,
        StyleLine = 1,
        StyleLineMarker = 2,
        StyleMarker = 3,
        StyleSmooth = 4,
        StyleSmoothMarker = 5,
    };

    using CChartGraphic::CChartGraphic;

    // Used by CChartSeries::pointLineWidth, in points, when neither point nor series has a line
    // style.
    double defaultBorderWidth() const override { return 2.25; }
    std::unique_ptr<CChartSeries> createSeries() override;
    void readTypeElement(const CSAXElement& element) override;
    void writeLeadingElements(CXmlWriter& writer) const override;
    void clear() override;
    void copyFrom(const CChartGraphic& other) override;
    std::unique_ptr<CChartGraphic> clone(CChart* chart) const override;
    QString elementName() const override;
    void buildShapes() override;
    bool hasMarkers() const override;
    // Also makes CChartSeries::writeXml write the "smooth" flag.
    bool drawsLines() const override { return true; }
    ShapeFillPtr defaultLine(const CChartSeries& series, int point) const override;
    bool isScatter() const override { return true; }

    // A group without "scatterStyle" draws markers.
    quint8 scatterStyle = StyleMarker;
};

} // namespace KS
