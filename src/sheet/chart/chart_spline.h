#pragma once

#include <QPainterPath>
#include <QPointF>
#include <vector>

namespace KS {

// Control points of the open natural cubic spline through the knots: segment i
// runs from knot i with c1[i] and c2[i] to knot i + 1. Needs three knots or more;
// fewer leave both lists empty.
void splineControlPoints(const std::vector<QPointF>& knots, std::vector<QPointF>& c1,
                         std::vector<QPointF>& c2);
// The smooth path through the knots; two knots give the straight segment.
QPainterPath smoothPath(const std::vector<QPointF>& knots);

} // namespace KS
