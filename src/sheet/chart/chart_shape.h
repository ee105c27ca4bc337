#pragma once

#include "sheet/chart/shape_properties.h"

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <memory>
#include <vector>

class QPainterPath;

namespace KS {

class CChartAxis;
class CChartSeries;
class ChartPaintContext;

// Painting order of the shape kinds; series shapes add their group and series.
namespace ShapeKeys {
constexpr qint64 kKindStep = 100000000;
constexpr qint64 kRadarAxisLine = 500000000;
constexpr qint64 kAxisLine = 700000000;
constexpr qint64 kVerticalLine = 1100000000;
constexpr qint64 kDataLabel = 1200000000;
constexpr qint64 kTitle = 1300000000;
constexpr qint64 kLeaderLine = 100000000000;
} // namespace ShapeKeys

// A render shape of one layout pass; the chart owns its shapes. Text shapes
// (labels, titles) derive from it and store their key in `sortKeyValue`.
class CShape
{
public:
    virtual ~CShape();
    virtual void paint(ChartPaintContext& context) = 0;
    virtual bool hitTest(int x, int y, int& pointIndex) const;
    virtual CChartSeries* series() const { return nullptr; }
    virtual qint64 sortKey() const { return sortKeyValue; }
    virtual bool clipToPlotArea() const { return true; }
    virtual bool showsPercentage() const { return false; }
    virtual bool intersects(const QRectF&, double) const { return false; }

    // Series shapes fill it on their first sortKey call.
    mutable qint64 sortKeyValue = 0;
    double percent = 0;
    double aggregateValue = 0;
    bool painted = false;
};

// A shape standing for a point of a series (or, with point -1, the whole series).
class CSeriesShape : public CShape
{
public:
    CSeriesShape(CChartSeries* series, int pointIndex) : seriesRef(series), pointIndex(pointIndex) {}

    CChartSeries* series() const override { return seriesRef; }
    qint64 sortKey() const override;
    bool intersects(const QRectF&, double) const override { return false; }
    virtual int kindOrder() const = 0;

    CChartSeries* seriesRef;
    int pointIndex;
    mutable bool sortKeyCached = false;

protected:
    // The look of the shape's point; null parts only without a series.
    CShapeProperties pointStyle() const;
    const IDefaultBorderStyleProvider* groupProvider() const;
    double chartZoom() const;
};

class CBarShape : public CSeriesShape
{
public:
    // The rectangle is normalised.
    CBarShape(CChartSeries* series, int pointIndex, const QRect& rect);

    void paint(ChartPaintContext& context) override;
    bool hitTest(int x, int y, int& pointIndex) const override;
    int kindOrder() const override { return 6; }

    QRect rect;
};

class CMarkerShape : public CSeriesShape, public IDefaultBorderStyleProvider
{
public:
    // Size and symbol come from the series' point.
    CMarkerShape(int centreX, int centreY, int pointIndex, CChartSeries* series);

    void paint(ChartPaintContext& context) override;
    bool hitTest(int x, int y, int& pointIndex) const override;
    bool clipToPlotArea() const override;
    int kindOrder() const override { return 10; }
    double defaultBorderWidth() const override { return 0.75; }
    int defaultBorderStyle() const override { return 1; }
    QRect markerBounds() const;

    double halfSize = 0;
    int centreX;
    int centreY;
    quint8 symbol = 5;
};

class CPolygonShape : public CSeriesShape
{
public:
    using CSeriesShape::CSeriesShape;

    void paint(ChartPaintContext& context) override;
    bool hitTest(int x, int y, int& pointIndex) const override;
    bool intersects(const QRectF& rect, double) const override;
    int kindOrder() const override { return 4; }
    void addPoint(double x, double y);
    int pointCount() const { return int(points.size()); }
    QPointF pointAt(int i) const { return points[size_t(i)]; }

    std::vector<QPointF> points;
    QRectF bounds;
};

class CBubbleShape : public CSeriesShape
{
public:
    CBubbleShape(int centreX, int centreY, int radius, bool negative, bool bubble3D, int pointIndex,
                 CChartSeries* series);

    void paint(ChartPaintContext& context) override;
    bool hitTest(int x, int y, int& pointIndex) const override;
    bool clipToPlotArea() const override { return false; }
    bool intersects(const QRectF& rect, double) const override;
    int kindOrder() const override { return 8; }
    QRect bubbleRect() const;

    int centreX;
    int centreY;
    int radius;
    bool negative;
    bool bubble3D;
};

class CDoughnutShape : public CSeriesShape
{
public:
    // Angles in radians, counter-clockwise from three o'clock, y upwards.
    CDoughnutShape(const QRectF& innerRect, const QRectF& outerRect, int pointIndex, CChartSeries* series,
                   double startAngle, double sweepAngle, double percent);

    void paint(ChartPaintContext& context) override;
    bool hitTest(int x, int y, int& pointIndex) const override;
    bool clipToPlotArea() const override { return false; }
    bool showsPercentage() const override { return true; }
    bool intersects(const QRectF& rect, double) const override;
    int kindOrder() const override { return 2; }
    QPainterPath sectorPath() const;

    QRectF innerRect;
    QRectF outerRect;
    double startAngle;
    double sweepAngle;
};

// One straight segment of an axis: its line, a tick mark or a radar spoke.
class CAxisLineShape : public CShape
{
public:
    CAxisLineShape(CChartAxis* axis, int x1, int y1, int x2, int y2);

    void paint(ChartPaintContext& context) override;
    bool clipToPlotArea() const override { return false; }

    CChartAxis* axis;
    int x1;
    int y1;
    int x2;
    int y2;
};

// The line joining a data point to its label.
class CLeaderLineShape : public CShape, public IDefaultBorderStyleProvider
{
public:
    CLeaderLineShape(std::vector<QPointF> points, const CShapeProperties* lineProperties);

    void paint(ChartPaintContext& context) override;
    bool hitTest(int, int, int&) const override { return false; }
    bool clipToPlotArea() const override { return false; }
    double defaultBorderWidth() const override { return 0.75; }
    int defaultBorderStyle() const override { return 1; }

    std::vector<QPointF> points;
    QRectF bounds;
    const CShapeProperties* lineProperties;
};

// Where a leader line leaves its label: side 0 top, 1 bottom, 2 right, 3 left.
struct LeaderRequest
{
    QPointF anchor;
    QPointF attachment;
    int side = 0;
};

std::unique_ptr<CLeaderLineShape> makeLeaderLine(const LeaderRequest& request,
                                                 const CShapeProperties* lineProperties, double zoom);
// The leader from a point to the nearest middle of a label side.
LeaderRequest leaderRequestToLabel(const QPointF& anchor, const QRectF& label);
// Uses the leader-line properties of the series' data labels, given by the caller.
std::unique_ptr<CLeaderLineShape> leaderLineToLabel(const QPointF& anchor, const QRectF& label,
                                                    const CShapeProperties* lineProperties, double zoom);
LeaderRequest leaderRequestToBar(const QRectF& label, const QRect& bar, bool horizontal, bool several,
                                 bool topOrRight, bool bottomOrLeft);

// The integer rectangle QRectF::toRect would give.
QRect roundedRect(const QRectF& r);

} // namespace KS
