#pragma once

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <vector>

namespace KS {

class CChartSeries;
class ChartPaintContext;

// A render shape of one layout pass; the chart owns its shapes.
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

    qint64 sortKeyValue = 0;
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
    virtual int kindOrder() const = 0;

    CChartSeries* seriesRef;
    int pointIndex;
    bool sortKeyCached = false;

protected:
    // The fill and line of the point: the series' own, else its chart type's defaults.
    bool paintStyled(ChartPaintContext& context, const QRect* rect, const std::vector<QPointF>* polygon);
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

class CPolygonShape : public CSeriesShape
{
public:
    using CSeriesShape::CSeriesShape;

    void paint(ChartPaintContext& context) override;
    bool hitTest(int x, int y, int& pointIndex) const override;
    int kindOrder() const override { return 4; }
    void addPoint(double x, double y);
    int pointCount() const { return int(points.size()); }
    QPointF pointAt(int i) const { return points[size_t(i)]; }

    std::vector<QPointF> points;
    QRectF bounds;
};

} // namespace KS
