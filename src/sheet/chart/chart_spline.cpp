/*
 * Turns a row of knots into a smooth curve made of one cubic Bézier per pair of neighbours.
 * smoothPath gets the handles from splineControlPoints, which solves x and y separately with the
 * same linear system and derives the second handles from the first.
 */
#include "sheet/chart/chart_spline.h"

namespace KS {

namespace {

// One coordinate of the first control points: a tridiagonal system with 2 in the
// first row, 4 inside and 3.5 in the last, solved by forward sweep and back substitution.
std::vector<double> firstControls(const std::vector<double>& k)
{
    // Needs at least three knots, which the caller checks. Knots 0, 1, 2 give r = 2, 5, then f =
    // 1, 4/3 after the forward sweep and 1/3, 4/3 after back substitution.
    const size_t n = k.size() - 1;
    std::vector<double> r(n), f(n), t(n);
    r[0] = k[0] + 2 * k[1];
    for (size_t i = 1; i + 1 < n; ++i)
        r[i] = 4 * k[i] + 2 * k[i + 1];
    r[n - 1] = (8 * k[n - 1] + k[n]) / 2;
    double b = 2;
    f[0] = r[0] / b;
    for (size_t i = 1; i < n; ++i) {
        t[i] = 1 / b;
        b = (i < n - 1 ? 4.0 : 3.5) - t[i];
        f[i] = (r[i] - f[i - 1]) / b;
    }
    for (size_t i = 1; i < n; ++i)
        f[n - i - 1] -= t[n - i] * f[n - i];
    return f;
}

} // namespace

void splineControlPoints(const std::vector<QPointF>& knots, std::vector<QPointF>& c1,
                         std::vector<QPointF>& c2)
{
    c1.clear();
    c2.clear();
    if (knots.size() < 3)
        return;
    const size_t n = knots.size() - 1;
    std::vector<double> xs(n + 1), ys(n + 1);
    for (size_t i = 0; i <= n; ++i) {
        xs[i] = knots[i].x();
        ys[i] = knots[i].y();
    }
    const std::vector<double> fx = firstControls(xs);
    const std::vector<double> fy = firstControls(ys);
    c1.resize(n);
    c2.resize(n);
    for (size_t i = 0; i < n; ++i)
        c1[i] = QPointF(fx[i], fy[i]);
    // Mirroring the next segment's first handle in the shared knot keeps the slope continuous:
    // knot 1 with c1 at 4/3 gives c2 = 2/3.
    for (size_t i = 0; i + 1 < n; ++i)
        c2[i] = 2 * knots[i + 1] - c1[i + 1];
    c2[n - 1] = (knots[n] + c1[n - 1]) / 2;
}

QPainterPath smoothPath(const std::vector<QPointF>& knots)
{
    QPainterPath path;
    if (knots.empty())
        return path;
    path.moveTo(knots[0]);
    if (knots.size() == 2) {
        path.lineTo(knots[1]);
        return path;
    }
    std::vector<QPointF> c1, c2;
    splineControlPoints(knots, c1, c2);
    // A single knot leaves both lists empty, so the path is just the moveTo.
    for (size_t i = 0; i < c1.size(); ++i)
        path.cubicTo(c1[i], c2[i], knots[i + 1]);
    return path;
}

} // namespace KS
