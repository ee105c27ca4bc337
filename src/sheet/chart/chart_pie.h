#pragma once

#include "sheet/chart/chart_axis.h"
#include "sheet/chart/chart_graphic.h"
#include "sheet/chart/chart_shape.h"

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <memory>
#include <vector>

namespace KS {

class CTextShape;

// A slice of a pie in the pie's model units (one unit is half the plot height, y up).
struct PieSlice
{
    double centreX = 0;
    double centreY = 0;
    double radius = 0;
    double startAngle = 0; // radians, counter-clockwise from the positive x axis
    double sweep = 0;      // radians, never negative
    double percent = 0;    // signed share of the total
    int pointIndex = -1;
};

// A slice's label while the labels of one pie are placed; the chart owns the label.
struct PieLabelEntry
{
    PieSlice slice;
    CTextShape* label = nullptr;
    int group = -1;
};

class CPieShape : public CSeriesShape
{
public:
    // Angles in radians, counter-clockwise from three o'clock, y upwards.
    CPieShape(const QRectF& circleRect, const QRectF& boundsRect, int pointIndex, CChartSeries* series,
              double startAngle, double sweepAngle, double percent);

    void paint(ChartPaintContext& context) override;
    bool hitTest(int x, int y, int& pointIndex) const override;
    bool clipToPlotArea() const override { return false; }
    bool showsPercentage() const override { return true; }
    bool intersects(const QRectF& rect, double) const override;
    int kindOrder() const override { return 2; }
    QPainterPath sectorPath() const;

    QRectF circleRect;
    QRectF boundsRect;
    double startAngle;
    double sweepAngle;
};

// A slice without sweep: the radius line at its position, styled by the point's line.
class CSliceEdgeShape : public CSeriesShape
{
public:
    CSliceEdgeShape(CChartSeries* series, int pointIndex, const QPointF& from, const QPointF& to);

    void paint(ChartPaintContext& context) override;
    bool hitTest(int x, int y, int& pointIndex) const override;
    int kindOrder() const override { return 8; }

    QPointF from;
    QPointF to;
};

// What pie and of-pie groups share: linear model-to-pixel mappings in place of axes,
// slice geometry and slice labels.
class CWithPieChart : public CChartGraphic
{
public:
    class CTransformAxis : public ITransformAxis
    {
    public:
        double valueToPixel(double v) const override { return (v - origin) * scale + pixelLength + offset; }
        double pixelToValue(double p) const override { return (p - pixelLength - offset) / scale + origin; }
        double lengthToPixels(double d) const override;
        double pixelsToLength(double d) const override;

        double scale = 1;
        double pixelLength = 0;
        double origin = 0;
        double minimum = 0;
        double maximum = 0;
        double offset = 0;
    };

    using CChartGraphic::CChartGraphic;

    bool varyColorsAllowed() const override { return true; }
    std::unique_ptr<CChartSeries> createSeries() override;
    bool isPie() const override { return true; }

    void setupTransformAxes();
    QPointF toPixels(double x, double y) const;
    QPointF toModel(const QPointF& pixel) const;
    // The number a slice stands for; false for a point that makes no slice.
    bool sliceValue(const CChartSeries& series, int i, double& value) const;
    std::unique_ptr<CShape> makeSliceShape(CChartSeries* series, const PieSlice& slice) const;
    // The slice's smallest box in model units (y up: top is the larger y).
    QRectF sliceBounds(const PieSlice& slice) const;
    QRectF sliceBoundsInPixels(const PieSlice& slice) const;
    // Exploded along the slice's middle by the point's explosion, as a share of the radius.
    static void explode(PieSlice& slice, int explosion);

    PieLabelEntry makeSliceLabel(CChartSeries& series, const PieSlice& slice, bool isOther,
                                 double otherValue);
    QRectF placeLabelInside(CTextShape& label, const PieSlice& slice, double middle) const;
    QRectF placeLabelOutside(CTextShape& label, const PieSlice& slice, double middle) const;
    bool labelFitsSlice(const QRectF& rect, const PieSlice& slice) const;
    void spreadSliceLabels(std::vector<PieLabelEntry>& list, const QPointF& centre, double radius) const;
    void makeSliceLeaderLines(CChartSeries& series, const std::vector<PieLabelEntry>& list);

    CTransformAxis xAxis;
    CTransformAxis yAxis;

private:
    QRectF placeLabelAt(const QSizeF& pixels, const PieSlice& slice, double middle, bool inside) const;
    double labelMargin() const;
};

class CPieChart : public CWithPieChart
{
public:
    using CWithPieChart::CWithPieChart;

    void readTypeElement(const CSAXElement& element) override;
    void writeTrailingElements(CXmlWriter& writer) const override;
    void clear() override;
    void copyFrom(const CChartGraphic& other) override;
    std::unique_ptr<CChartGraphic> clone(CChart* chart) const override;
    QString elementName() const override;
    void buildShapes() override;
    int circularKind() const override { return 1; }

    qint32 firstSliceAngle = 0; // degrees, 0 .. 360
};

} // namespace KS
