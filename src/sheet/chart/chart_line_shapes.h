#pragma once

#include "sheet/chart/chart_shape.h"

#include <QBitArray>
#include <QRectF>
#include <vector>

namespace KS {

// The extent of the drop line or high-low line of one category. A coordinate
// still at +-1e300 marks a category without one.
struct VerticalLineSpan
{
    double x = 1e300;
    double low = 1e300;
    double high = -1e300;

    bool isSet() const;
};

// The line through the points of one series run; each segment takes the look of
// the point it leads to, a smooth line the look of its first point.
class CPolylineShape : public CSeriesShape
{
public:
    using CSeriesShape::CSeriesShape;

    void paint(ChartPaintContext& context) override;
    bool hitTest(int x, int y, int& pointIndex) const override;
    int kindOrder() const override { return 8; }
    void addPoint(int index, double x, double y);
    int pointCount() const { return int(points.size()); }

    std::vector<QPointF> points;
    std::vector<int> pointIndexes;
    QBitArray segmentDrawn;
    QRectF bounds;
    bool smooth = false;
};

// A drop line or a high-low line of one category.
class CVerticalLineShape : public CShape, public IDefaultBorderStyleProvider
{
public:
    CVerticalLineShape(const CShapeProperties* lineProperties, const VerticalLineSpan& span);

    void paint(ChartPaintContext& context) override;
    double defaultBorderWidth() const override { return 0.75; }
    int defaultBorderStyle() const override { return 1; }

    const CShapeProperties* lineProperties;
    double x;
    double low;
    double high;
};

} // namespace KS
