#include "sheet/chart/chart_shape.h"

#include "sheet/chart/chart_graphic.h"
#include "sheet/chart/chart_paint_context.h"
#include "sheet/chart/chart_series.h"

#include <QPolygonF>
#include <algorithm>

namespace KS {

CShape::~CShape() = default;

bool CShape::hitTest(int, int, int& pointIndex) const
{
    pointIndex = -1;
    return false;
}

bool CSeriesShape::paintStyled(ChartPaintContext& context, const QRect* rect,
                               const std::vector<QPointF>* polygon)
{
    if (!seriesRef || !seriesRef->chartType)
        return false;
    const CChartGraphic& type = *seriesRef->chartType;
    ShapeFillPtr fill = seriesRef->fillStyle();
    ShapeFillPtr lineFill = seriesRef->lineFillStyle();
    if (!fill)
        fill = type.defaultFill(*seriesRef, pointIndex);
    if (!lineFill)
        lineFill = type.defaultLine(*seriesRef, pointIndex);
    const ShapeLinePtr line = seriesRef->lineStyle();
    if (rect)
        return context.drawRect(*rect, &type, fill.get(), lineFill.get(), line.get(), false, false);
    if (!polygon || polygon->size() < 2)
        return false;
    const QRectF b = QPolygonF(QVector<QPointF>(polygon->begin(), polygon->end())).boundingRect();
    return context.drawPolygonF(polygon->data(), int(polygon->size()), &type, fill.get(), lineFill.get(),
                                line.get(), b.toAlignedRect());
}

CBarShape::CBarShape(CChartSeries* series, int pointIndex, const QRect& r) : CSeriesShape(series, pointIndex)
{
    rect.setCoords(std::min(r.left(), r.right()), std::min(r.top(), r.bottom()),
                   std::max(r.left(), r.right()), std::max(r.top(), r.bottom()));
}

void CBarShape::paint(ChartPaintContext& context)
{
    painted = paintStyled(context, &rect, nullptr);
}

bool CBarShape::hitTest(int x, int y, int& index) const
{
    index = pointIndex;
    return x >= rect.left() && x <= rect.right() && y >= rect.top() && y <= rect.bottom();
}

void CPolygonShape::addPoint(double x, double y)
{
    if (points.empty()) {
        bounds = QRectF(x, y, 0, 0);
    } else {
        const double left = std::min(bounds.left(), x), top = std::min(bounds.top(), y);
        const double right = std::max(bounds.right(), x), bottom = std::max(bounds.bottom(), y);
        bounds = QRectF(left, top, right - left, bottom - top);
    }
    points.emplace_back(x, y);
}

void CPolygonShape::paint(ChartPaintContext& context)
{
    painted = paintStyled(context, nullptr, &points);
}

bool CPolygonShape::hitTest(int x, int y, int& index) const
{
    index = pointIndex;
    if (points.size() < 3)
        return false;
    return QPolygonF(QVector<QPointF>(points.begin(), points.end()))
        .containsPoint(QPointF(x, y), Qt::OddEvenFill);
}

} // namespace KS
