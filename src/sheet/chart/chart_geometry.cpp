/*
 * Compares doubles with a tolerance and builds the angle, arc, distance and line calculations for
 * charts on top of that. The free functions share no state; the arc test first brings its angles
 * into one turn, and the distance and crossing tests work on dot products and squared lengths. A
 * line is stored in one of two forms, and its methods read yOfX to know which coordinate is the
 * input, so slope, intercept and flag must change together.
 */
#include "sheet/chart/chart_geometry.h"

#include <QtMath>
#include <algorithm>
#include <cmath>

namespace KS {

namespace {
constexpr double kTiny = 1e-12;
constexpr double kTwoPi = 2 * M_PI;
} // namespace

bool chartNearlyEqual(double a, double b)
{
    // The tolerance scales with the smaller magnitude but is at least 1e-12: near 1000000 it is
    // about 0.000001. NaN equals nothing here.
    return std::fabs(a - b) <= std::max(std::min(std::fabs(a), std::fabs(b)) * kTiny, kTiny);
}

QPointF rectCentreF(const QRectF& r)
{
    return QPointF(r.x() + r.width() / 2, r.y() + r.height() / 2);
}

QPointF rectCentre(const QRect& r)
{
    // Right and bottom are inclusive, so edges 0 and 9 give 4.5.
    return QPointF((r.left() + r.right()) * 0.5, (r.top() + r.bottom()) * 0.5);
}

QRectF inflatedBy10(const QRectF& r)
{
    return QRectF(r.x() - 10, r.y() - 10, r.width() + 20, r.height() + 20);
}

double normaliseAngle(double a)
{
    // Floor, unlike truncation, also lifts negative angles: -pi/2 gives floor(-0.25) = -1 and so 3
    // pi/2.
    return a - std::floor(a / kTwoPi) * kTwoPi;
}

double angleOf(double dx, double dy)
{
    if (std::fabs(dy) < kTiny)
        return dx >= 0 ? 0 : M_PI;
    if (std::fabs(dx) < kTiny)
        return dy > 0 ? M_PI / 2 : -M_PI / 2;
    double a = std::atan(dy / dx);
    // atan covers only the right half-plane, so vectors to the left move by half a turn: (-1, 1)
    // gives -pi/4 + pi = 3 pi/4.
    if (dx < 0 && dy > 0)
        a += M_PI;
    else if (dx < 0 && dy < 0)
        a -= M_PI;
    return a;
}

bool angleInArc(double a, double start, double sweep)
{
    // Tested before normalising, because the start and end of a full turn would coincide.
    if (std::fabs(sweep) > kTwoPi || chartNearlyEqual(std::fabs(sweep), kTwoPi))
        return true;
    const double an = normaliseAngle(a);
    const double sn = normaliseAngle(start);
    if (std::fabs(sweep) < kTiny)
        return chartNearlyEqual(an, sn);
    const double e = normaliseAngle(start + sweep);
    if (e > sn)
        return sn <= an && an <= e;
    // The arc runs through angle 0: start 3 pi/2 with sweep pi ends at pi/2.
    return an > sn || an < e;
}

double snapToUnit(double v)
{
    if (std::fabs(v) <= kTiny)
        return 0;
    if (chartNearlyEqual(v, 1))
        return 1;
    return v;
}

namespace {
double dot(const QPointF& a, const QPointF& b)
{
    return a.x() * b.x() + a.y() * b.y();
}
} // namespace

double squaredDistanceToSegment(const QPointF& p, const QPointF& a, const QPointF& b)
{
    const QPointF d = b - a;
    const QPointF e = p - a;
    const double f = dot(d, e);
    // The foot of the perpendicular lies at or before a. This also catches a equal to b, where f /
    // h would divide by zero.
    if (std::fabs(f) <= kTiny || f <= 0)
        return dot(e, e);
    const double h = dot(d, d);
    if (f >= h || chartNearlyEqual(f, h)) {
        const QPointF pb = p - b;
        return dot(pb, pb);
    }
    const QPointF q = p - (a + d * (f / h));
    return dot(q, q);
}

int rayCircleCrossings(const QPointF& centre, const QPointF& p1, const QPointF& p2, double r)
{
    const QPointF d = p2 - p1;
    const QPointF m = p1 - centre;
    const double g = dot(d, m);
    const double q = dot(d, d);
    // With p1 + t d put into the circle equation, the roots are (-g +- sqrt(g g - c)) / q; c
    // already carries the factor q.
    const double c = q * (dot(m, m) - r * r);
    const double disc = g * g - c;
    auto snap = [](double t) {
        if (std::fabs(t) <= kTiny)
            return 0.0;
        return chartNearlyEqual(t, 1) ? 1.0 : t;
    };
    if (chartNearlyEqual(g * g, c)) {
        const double t = -g / q;
        if (std::fabs(t) <= kTiny)
            return 1;
        return snap(t) >= 0 ? 1 : 0;
    }
    if (g * g < c)
        return 0;
    const double root = std::sqrt(std::fabs(disc)) / q;
    const double t1 = snap(-g / q - root);
    const double t2 = snap(-g / q + root);
    // Only t >= 0 lies on the ray: from the centre of a unit circle towards (1, 0), t is -1 and 1,
    // so one crossing counts.
    return (t1 >= 0 ? 1 : 0) + (t2 >= 0 ? 1 : 0);
}

ChartLine ChartLine::through(const QPointF& p1, const QPointF& p2)
{
    ChartLine line;
    if (chartNearlyEqual(p1.x(), p2.x())) {
        line.yOfX = false;
        line.slope = (p2.x() - p1.x()) / (p2.y() - p1.y());
        line.intercept = p1.x() - line.slope * p1.y();
    } else {
        line.slope = (p2.y() - p1.y()) / (p2.x() - p1.x());
        line.intercept = p1.y() - line.slope * p1.x();
    }
    return line;
}

ChartLine ChartLine::throughCorner(const QRectF& r, const QPointF& p)
{
    return through(r.topLeft(), p);
}

QPointF ChartLine::pointAt(double t) const
{
    const double v = slope * t + intercept;
    return yOfX ? QPointF(t, v) : QPointF(v, t);
}

bool ChartLine::contains(const QPointF& p) const
{
    return yOfX ? chartNearlyEqual(p.y(), slope * p.x() + intercept)
                : chartNearlyEqual(p.x(), slope * p.y() + intercept);
}

bool ChartLine::toXOfY()
{
    return switchForm(false);
}

bool ChartLine::toYOfX()
{
    return switchForm(true);
}

bool ChartLine::switchForm(bool wantYOfX)
{
    if (yOfX == wantYOfX)
        return true;
    // Parallel to the axis of the wanted form: its values at 0 and 1 are the same.
    if (chartNearlyEqual(intercept, slope + intercept))
        return false;
    // The intercept needs the old slope, so it goes first: y = 2x + 4 becomes x = 0.5y - 2.
    intercept = -intercept / slope;
    slope = 1 / slope;
    yOfX = wantYOfX;
    return true;
}

ChartLine ChartLine::perpendicular(const QPointF& p) const
{
    ChartLine line;
    line.yOfX = yOfX;
    line.slope = -1 / slope;
    line.intercept = yOfX ? p.y() - line.slope * p.x() : p.x() - line.slope * p.y();
    return line;
}

QPointF ChartLine::intersection(const ChartLine& other) const
{
    if (yOfX && other.yOfX) {
        const double x = (other.intercept - intercept) / (slope - other.slope);
        return QPointF(x, slope * x + intercept);
    }
    if (!yOfX && !other.yOfX) {
        const double y = (other.intercept - intercept) / (slope - other.slope);
        return QPointF(slope * y + intercept, y);
    }
    // One of each: y = a x + b and x = c y + d.
    const ChartLine& yx = yOfX ? *this : other;
    const ChartLine& xy = yOfX ? other : *this;
    // Putting x = c y + d into the first equation gives y = (a d + b) / (1 - a c).
    const double y = (yx.slope * xy.intercept + yx.intercept) / (1 - yx.slope * xy.slope);
    return QPointF(xy.slope * y + xy.intercept, y);
}

QPointF ChartLine::pointTowards(const QPointF& p, double d) const
{
    const double coordinate = yOfX ? p.x() : p.y();
    // The second point must differ from p, so 1 replaces 0 when p sits at 0. Otherwise a positive
    // d moves towards coordinate 0: on y = 0, p = (5, 0) and d = 2 give (3, 0).
    const QPointF t = pointAt(std::fabs(coordinate) <= kTiny ? 1 : 0);
    const QPointF v = t - p;
    const double f = d / std::sqrt(dot(v, v));
    return p * (1 - f) + t * f;
}

bool ChartVerticalSegment::isValid() const
{
    // The absolute value is needed for high, whose unset value is -1e300.
    return !chartNearlyEqual(std::fabs(x), 1e300) && !chartNearlyEqual(std::fabs(low), 1e300) &&
           !chartNearlyEqual(std::fabs(high), 1e300);
}

} // namespace KS
