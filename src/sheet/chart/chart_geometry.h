#pragma once

#include <QPointF>
#include <QRect>
#include <QRectF>

namespace KS {

// Computed doubles compare with a relative tolerance, absolute near zero.
bool chartNearlyEqual(double a, double b);

QPointF rectCentreF(const QRectF& r);
// Centre of an inclusive integer rectangle.
QPointF rectCentre(const QRect& r);
// The hit area around thin shapes.
QRectF inflatedBy10(const QRectF& r);
// Into [0, 2 pi).
double normaliseAngle(double a);
// Direction of a vector in radians, in (-pi, pi].
double angleOf(double dx, double dy);
// Whether angle a lies on the arc from start over sweep (counter-clockwise).
bool angleInArc(double a, double start, double sweep);
double snapToUnit(double v);

double squaredDistanceToSegment(const QPointF& p, const QPointF& a, const QPointF& b);
// Crossings of the ray from p1 through p2 (and beyond) with the circle.
int rayCircleCrossings(const QPointF& centre, const QPointF& p1, const QPointF& p2, double r);

// A straight line, y of x or (for vertical lines) x of y.
struct ChartLine
{
    double slope = 0;
    double intercept = 0;
    bool yOfX = true;

    static ChartLine through(const QPointF& p1, const QPointF& p2);
    static ChartLine throughCorner(const QRectF& r, const QPointF& p);
    QPointF pointAt(double t) const;
    bool contains(const QPointF& p) const;
    bool toXOfY();
    bool toYOfX();
    ChartLine perpendicular(const QPointF& p) const;
    QPointF intersection(const ChartLine& other) const;
    QPointF pointTowards(const QPointF& p, double d) const;

private:
    bool switchForm(bool wantYOfX);
};

// A drop line; unset coordinates hold 1e300.
struct ChartVerticalSegment
{
    double x = 1e300;
    double low = 1e300;
    double high = -1e300;

    bool isValid() const;
};

} // namespace KS
