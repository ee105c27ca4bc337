/*
 * Checks the plane geometry used by charts against numbers worked out by hand: tolerant
 * comparison, angles and arcs, distances, ray crossings, line equations and smooth curves. The
 * slots share no state and can run in any order. A slot ending in _data fills a table, and the
 * slot of the same name then runs once for each row and fetches its values by column name. Results
 * that carry rounding errors are compared with a small tolerance, through closeTo for points. The
 * spline checks go from known control points to general properties of the curve and the finished
 * path.
 */
#include "sheet/chart/chart_geometry.h"
#include "sheet/chart/chart_spline.h"

#include <QtMath>
#include <QtTest>

using namespace KS;

namespace {

// The tolerance is absolute and applies to each coordinate by itself, which suits the small
// coordinates used here.
bool closeTo(const QPointF& a, const QPointF& b)
{
    return std::fabs(a.x() - b.x()) < 1e-9 && std::fabs(a.y() - b.y()) < 1e-9;
}

} // namespace

class TestChartGeometry : public QObject
{
    Q_OBJECT

private slots:
    void nearlyEqual_data()
    {
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::addColumn<bool>("equal");
        // clang-format off
        QTest::newRow("tiny absolute")       << 0.0      << 1e-13          << true;
        QTest::newRow("absolute too far")    << 0.0      << 1e-11          << false;
        // The difference of 1e-7 is far beyond what passes near zero, but relative to 1e6 it is
        // only 1e-13. Both an absolute and a relative limit are therefore needed.
        QTest::newRow("relative large")      << 1e6      << 1e6 + 1e-7     << true;
        QTest::newRow("relative too far")    << 1e6      << 1e6 + 1e-5     << false;
        QTest::newRow("equal")               << 3.5      << 3.5            << true;
        // clang-format on
    }
    void nearlyEqual()
    {
        QFETCH(double, a);
        QFETCH(double, b);
        QFETCH(bool, equal);
        QCOMPARE(chartNearlyEqual(a, b), equal);
    }

    void angles_data()
    {
        QTest::addColumn<double>("dx");
        QTest::addColumn<double>("dy");
        QTest::addColumn<double>("angle");
        // clang-format off
        QTest::newRow("left")               << -1.0 << 0.0  << M_PI;
        QTest::newRow("down")               << 0.0  << -2.0 << -M_PI / 2;
        QTest::newRow("lower left")         << -1.0 << -1.0 << -3 * M_PI / 4;
        QTest::newRow("upper left")         << -1.0 << 1.0  << 3 * M_PI / 4;
        QTest::newRow("right")              << 2.0  << 0.0  << 0.0;
        QTest::newRow("up")                 << 0.0  << 5.0  << M_PI / 2;
        // clang-format on
    }
    void angles()
    {
        QFETCH(double, dx);
        QFETCH(double, dy);
        QFETCH(double, angle);
        QVERIFY(std::fabs(angleOf(dx, dy) - angle) < 1e-12);
    }

    void arcs_data()
    {
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("sweep");
        QTest::addColumn<bool>("inside");
        // clang-format off
        QTest::newRow("wraps past zero")    << 0.1 << 6.2 << 0.3 << true;
        QTest::newRow("more than a turn")   << 3.0 << 1.0 << 7.0 << true;
        // The start belongs to the arc even when the sweep is 0.
        QTest::newRow("empty arc at start") << 1.0 << 1.0 << 0.0 << true;
        QTest::newRow("empty arc elsewhere")<< 1.5 << 1.0 << 0.0 << false;
        QTest::newRow("inside plain arc")   << 1.5 << 1.0 << 1.0 << true;
        QTest::newRow("after plain arc")    << 2.5 << 1.0 << 1.0 << false;
        // -6 plus a full turn is about 0.283, within 0 to 1. Angles are brought into one turn
        // before they are compared.
        QTest::newRow("negative angle in")  << -6.0 << 0.0 << 1.0 << true;
        // clang-format on
    }
    void arcs()
    {
        QFETCH(double, a);
        QFETCH(double, start);
        QFETCH(double, sweep);
        QFETCH(bool, inside);
        QCOMPARE(angleInArc(a, start, sweep), inside);
    }

    void helpers()
    {
        QCOMPARE(normaliseAngle(-M_PI / 2), 3 * M_PI / 2);
        // Values a rounding error away from 0 or 1 are pulled onto them; others, such as 0.5, pass
        // unchanged.
        QCOMPARE(snapToUnit(0.9999999999999), 1.0);
        QCOMPARE(snapToUnit(1e-13), 0.0);
        QCOMPARE(snapToUnit(0.5), 0.5);
        // The centre lies midway between the corner pixels: (0 + 9) / 2 = 4.5. Half the width of
        // 10 would give 5.
        QCOMPARE(rectCentre(QRect(QPoint(0, 0), QPoint(9, 5))), QPointF(4.5, 2.5));
        QCOMPARE(rectCentreF(QRectF(0, 0, 10, 6)), QPointF(5, 3));
        QCOMPARE(inflatedBy10(QRectF(5, 5, 1, 2)), QRectF(-5, -5, 21, 22));
    }

    void segmentDistance()
    {
        const QPointF a(0, 0), b(10, 0);
        // The nearest point is B, 3 across and 4 up: 9 + 16 = 25. Results are squared distances,
        // so a limit must be squared before comparing.
        QCOMPARE(squaredDistanceToSegment(QPointF(13, 4), a, b), 25.0); // beyond B: to B
        QCOMPARE(squaredDistanceToSegment(QPointF(5, 3), a, b), 9.0);   // beside the middle
        QCOMPARE(squaredDistanceToSegment(QPointF(-3, 4), a, b), 25.0); // before A: to A
    }

    void rayCircle()
    {
        const QPointF c(0, 0);
        // The third argument is a second point on the ray, not a direction: from (-10, 0), the
        // point (-9, 0) leads right and (-11, 0) leads left.
        QCOMPARE(rayCircleCrossings(c, QPointF(0, 0), QPointF(1, 0), 5), 1);     // from the centre
        QCOMPARE(rayCircleCrossings(c, QPointF(-10, 0), QPointF(-9, 0), 5), 2);  // through it
        QCOMPARE(rayCircleCrossings(c, QPointF(-10, 0), QPointF(-11, 0), 5), 0); // away
        QCOMPARE(rayCircleCrossings(c, QPointF(-10, 5), QPointF(-9, 5), 5), 1);  // touching
    }

    void lines()
    {
        // Slope (5 - 1) / (2 - 0) = 2, intercept 1, so x = 3 gives y = 7.
        ChartLine l = ChartLine::through(QPointF(0, 1), QPointF(2, 5));
        QVERIFY(l.yOfX);
        QCOMPARE(l.slope, 2.0);
        QCOMPARE(l.intercept, 1.0);
        QVERIFY(l.contains(QPointF(1, 3)));
        QCOMPARE(l.pointAt(3), QPointF(3, 7));

        // With equal x there is no slope, so the line is kept as x depending on y. pointAt then
        // takes a y: 2 gives (4, 2).
        ChartLine vertical = ChartLine::through(QPointF(4, 0), QPointF(4, 8));
        QVERIFY(!vertical.yOfX);
        QCOMPARE(vertical.pointAt(2), QPointF(4, 2));
        // A conversion that is impossible returns false and leaves the line unchanged.
        QVERIFY(!vertical.toYOfX()); // parallel to the y axis: stays
        QVERIFY(!vertical.yOfX);

        // The two lines are stored in different forms and still meet: x = 4 gives 2 x 4 + 1 = 9.
        QVERIFY(closeTo(l.intersection(vertical), QPointF(4, 9)));
        const ChartLine p = l.perpendicular(QPointF(1, 3));
        QCOMPARE(p.slope, -0.5);
        QVERIFY(p.contains(QPointF(1, 3)));

        // Conversion changes the object in place, so it is tried on a copy.
        ChartLine copy = l;
        QVERIFY(copy.toXOfY());
        QVERIFY(!copy.yOfX);
        QVERIFY(copy.contains(QPointF(1, 3)));

        // 5 along the line y = 0.75 x from the origin.
        const ChartLine diagonal = ChartLine::through(QPointF(0, 0), QPointF(4, 3));
        QVERIFY(closeTo(diagonal.pointTowards(QPointF(0, 0), 5), QPointF(4, 3)));
    }

    void verticalSegment()
    {
        ChartVerticalSegment s;
        QVERIFY(!s.isValid());
        s.x = 3;
        s.low = 10;
        // low may be greater than high; the segment is valid either way, so code using it must not
        // rely on their order.
        s.high = 2;
        QVERIFY(s.isValid());
    }

    void splineThroughThreeKnots()
    {
        std::vector<QPointF> c1, c2;
        splineControlPoints({{0, 0}, {1, 1}, {2, 0}}, c1, c2);
        // There is one pair of control points for each stretch between knots, so three knots give
        // two.
        QCOMPARE(int(c1.size()), 2);
        // The curve is not bent at its ends. Its slope there is 1.5, and a third of the way along
        // x that gives y = 0.5.
        QVERIFY(closeTo(c1[0], QPointF(1.0 / 3, 0.5)));
        QVERIFY(closeTo(c2[0], QPointF(2.0 / 3, 1)));
        QVERIFY(closeTo(c1[1], QPointF(4.0 / 3, 1)));
        QVERIFY(closeTo(c2[1], QPointF(5.0 / 3, 0.5)));
    }

    void splineOfCollinearKnots()
    {
        std::vector<QPointF> c1, c2;
        splineControlPoints({{0, 0}, {1, 2}, {2, 4}, {3, 6}}, c1, c2);
        for (size_t i = 0; i < c1.size(); ++i) {
            QVERIFY(std::fabs(c1[i].y() - 2 * c1[i].x()) < 1e-9);
            QVERIFY(std::fabs(c2[i].y() - 2 * c2[i].x()) < 1e-9);
        }
    }

    void splineTangentIsContinuous()
    {
        const std::vector<QPointF> knots{{0, 0}, {3, 5}, {5, -2}, {9, 4}, {10, 10}};
        std::vector<QPointF> c1, c2;
        splineControlPoints(knots, c1, c2);
        // Each inner knot must be the midpoint of the control points beside it, or the curve would
        // have a kink. With the three knots above: (2/3 + 4/3) / 2 = 1.
        for (size_t i = 0; i + 1 < c1.size(); ++i)
            QVERIFY(closeTo((c2[i] + c1[i + 1]) / 2, knots[i + 1]));
        const QPainterPath path = smoothPath(knots);
        // One move, then three elements for each of the four cubic stretches: 13.
        QCOMPARE(path.elementCount(), 1 + 3 * 4);
        QCOMPARE(QPointF(path.elementAt(path.elementCount() - 1)), knots.back());
        QCOMPARE(smoothPath({{0, 0}, {5, 5}}).elementCount(), 2); // two knots: straight
    }
};

// Nothing is drawn on a device, so no GUI application is needed.
QTEST_GUILESS_MAIN(TestChartGeometry)
#include "tst_chart_geometry.moc"
