/*
 * Feeds small EMF record streams, built in memory, to the converter and checks single pixels of
 * the rendered SVG. A table row pairs a function that appends records with the points and colours
 * to look at; draw() puts a pen and brush in front and EOF behind, converts and renders. The
 * shapes rows look at records that draw at once, the paths rows at figures gathered between
 * BeginPath and EndPath. The tests at the end build their own streams or look at the SVG text,
 * where the tables do not fit.
 */
#include "emf_builder.h"
#include "emf_render.h"

#include "core/number/units.h"

#include <QtTest>

using namespace emftest;

namespace {
// Thick red pen and a green brush, then the records; the page 100 x 100.
QImage draw(const std::function<void(EmfBuilder&)>& records, quint32 penStyle = 0, qint32 penWidth = 4)
{
    EmfBuilder b;
    // Handle 1 is the pen and handle 2 the brush, both selected before the row's records run. A
    // row may refer to them by these numbers, as the test that deletes the selected pen does.
    b.createPen(1, penStyle, penWidth, Qt::red).selectObject(1).createBrush(2, 0, Qt::green).selectObject(2);
    records(b);
    b.eof();
    const Converted c = convert(b.bytes());
    // A null image stands for a refused conversion, so that callers can tell it from a page that
    // was merely left white.
    if (!c.ok)
        return QImage();
    return render(c.svg);
}

// Kept a plain aggregate so that rows can write {50, 30, white}. The coordinates are image pixels,
// which match page units at the size draw() renders.
struct Probe
{
    int x;
    int y;
    QColor colour;
};
} // namespace
// QTest columns and QFETCH carry values in QVariant, which needs these declarations. They have to
// stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(std::function<void(EmfBuilder&)>)
Q_DECLARE_METATYPE(QVector<Probe>)

// Lines, curves, shapes, paths and fills, probed on the rendered SVG.
class TstEmfDrawing : public QObject
{
    Q_OBJECT

private slots:
    // Fixes the logical DPI, so the results do not depend on the screen of the machine.
    void initTestCase() { KS::setLogicalDpiOverride(96); }

    // The rows come largely in pairs, a 32-bit record type and its 16-bit twin, for example 4 and
    // 87 for the polyline. With the pen 4 wide, a line at y = 50 covers about 48 to 52, so red
    // probes sit on the line and white ones well away from it.
    void shapes_data()
    {
        using R = std::function<void(EmfBuilder&)>;
        QTest::addColumn<R>("records");
        QTest::addColumn<QVector<Probe>>("probes");
        const QColor red(Qt::red), green(Qt::green), white(Qt::white);
        const QVector<QPoint> square{{20, 20}, {80, 20}, {80, 80}, {20, 80}};
        const QVector<QPoint> inner{{40, 40}, {60, 40}, {60, 60}, {40, 60}};
        // clang-format off
        QTest::newRow("moveTo, lineTo")         << R([](EmfBuilder& b) { b.moveTo(0, 50).lineTo(99, 50); }) << QVector<Probe>{{50, 50, red}, {50, 30, white}};
        // The second line has to start at (10, 90), where the first one ended; only then does it
        // pass (50, 90).
        QTest::newRow("lineTo moves the position") << R([](EmfBuilder& b) { b.moveTo(10, 10).lineTo(10, 90).lineTo(90, 90); }) << QVector<Probe>{{50, 90, red}, {10, 50, red}, {50, 10, white}};
        // A polyline stays open: the edge from the last point (20, 80) back to (20, 20) is
        // missing, so (20, 50) is white. The polygon rows use the same four points and find red
        // there.
        QTest::newRow("polyline 32")            << R([=](EmfBuilder& b) { b.poly(4, square); }) << QVector<Probe>{{50, 20, red}, {80, 50, red}, {50, 80, red}, {20, 50, white}};
        QTest::newRow("polyline 16")            << R([=](EmfBuilder& b) { b.poly(87, square); }) << QVector<Probe>{{50, 20, red}, {20, 50, white}};
        // The list holds only the target, as the start is the current position. The following
        // lineTo draws the right-hand edge only if the record also moved the position to (80, 20).
        QTest::newRow("polylineTo from position") << R([](EmfBuilder& b) { b.moveTo(20, 20).poly(6, {{80, 20}}).lineTo(80, 80); }) << QVector<Probe>{{50, 20, red}, {80, 50, red}};
        QTest::newRow("polylineTo 16")          << R([](EmfBuilder& b) { b.moveTo(20, 20).poly(89, {{80, 20}}); }) << QVector<Probe>{{50, 20, red}};
        QTest::newRow("polygon closes itself")  << R([=](EmfBuilder& b) { b.poly(3, square); }) << QVector<Probe>{{50, 50, green}, {20, 50, red}};
        QTest::newRow("polygon 16")             << R([=](EmfBuilder& b) { b.poly(86, square); }) << QVector<Probe>{{50, 50, green}, {20, 50, red}};
        QTest::newRow("empty polygon draws nothing") << R([](EmfBuilder& b) { b.poly(3, {}); }) << QVector<Probe>{{50, 50, white}};
        // The inner square becomes a hole: a ray from (50, 50) outwards crosses two edges, an even
        // number, while one from (30, 30) can leave through a single edge. No fill mode is set, so
        // this also fixes alternate as the default.
        QTest::newRow("polypolygon alternate")  << R([=](EmfBuilder& b) { b.polyPoly(8, {square, inner}); }) << QVector<Probe>{{30, 30, green}, {50, 50, white}};
        // Both squares run in the same direction, so the winding number at (50, 50) is 2, not
        // zero, and the hole is filled.
        QTest::newRow("polypolygon winding")    << R([=](EmfBuilder& b) { b.polyFillMode(2).polyPoly(8, {square, inner}); }) << QVector<Probe>{{30, 30, green}, {50, 50, green}};
        QTest::newRow("polypolygon 16")         << R([=](EmfBuilder& b) { b.polyPoly(91, {square, inner}); }) << QVector<Probe>{{30, 30, green}, {50, 50, white}};
        QTest::newRow("polypolyline")           << R([](EmfBuilder& b) { b.polyPoly(7, {{{0, 30}, {99, 30}}, {{0, 70}, {99, 70}}}); }) << QVector<Probe>{{50, 30, red}, {50, 70, red}, {50, 50, white}};
        QTest::newRow("polypolyline 16")        << R([](EmfBuilder& b) { b.polyPoly(90, {{{0, 30}, {99, 30}}, {{0, 70}, {99, 70}}}); }) << QVector<Probe>{{50, 70, red}};
        // All control points lie on y = 50, which makes the curve a straight line that can be
        // probed exactly.
        QTest::newRow("bezier 32")              << R([](EmfBuilder& b) { b.poly(2, {{10, 50}, {40, 50}, {60, 50}, {90, 50}}); }) << QVector<Probe>{{50, 50, red}, {50, 30, white}};
        QTest::newRow("bezier 16")              << R([](EmfBuilder& b) { b.poly(85, {{10, 50}, {40, 50}, {60, 50}, {90, 50}}); }) << QVector<Probe>{{50, 50, red}};
        // A curve takes one start point and then three points per segment, so six points give one
        // segment and two left over. Joined as lines, those two would colour (50, 90).
        QTest::newRow("bezier, stray points dropped") << R([](EmfBuilder& b) { b.poly(2, {{10, 50}, {40, 50}, {60, 50}, {90, 50}, {90, 90}, {10, 90}}); }) << QVector<Probe>{{50, 50, red}, {50, 90, white}};
        // The position serves as the start point, so three points make a whole segment. It must
        // end up at (90, 50) for the next line to pass (90, 70).
        QTest::newRow("bezierTo from position") << R([](EmfBuilder& b) { b.moveTo(10, 50).poly(5, {{40, 50}, {60, 50}, {90, 50}}).lineTo(90, 90); }) << QVector<Probe>{{50, 50, red}, {90, 70, red}};
        QTest::newRow("bezierTo 16")            << R([](EmfBuilder& b) { b.moveTo(10, 50).poly(88, {{40, 50}, {60, 50}, {90, 50}}); }) << QVector<Probe>{{50, 50, red}};
        QTest::newRow("rectangle")              << R([](EmfBuilder& b) { b.rectangle(20, 20, 80, 80); }) << QVector<Probe>{{50, 50, green}, {20, 50, red}, {10, 10, white}};
        // The 40 x 40 ellipse gives corner radii of 20 around (30, 30). (13, 13) is 24 away from
        // there and outside, (22, 22) is 11.3 away and inside. Taken as radii, 40 would put the
        // centre at (50, 50) and the outline over (22, 22), 39.6 away.
        QTest::newRow("round rectangle: corner is the ellipse size") << R([](EmfBuilder& b) { b.record(Emr::RoundRect, Body().rect(10, 10, 90, 90).i32s({40, 40})); }) << QVector<Probe>{{50, 50, green}, {13, 13, white}, {50, 10, red}, {22, 22, green}};
        QTest::newRow("ellipse")                << R([](EmfBuilder& b) { b.ellipse(10, 10, 90, 90); }) << QVector<Probe>{{50, 50, green}, {15, 15, white}, {10, 50, red}};
        // Arc from the right edge to the top: only the upper-right quarter.
        QTest::newRow("arc counter-clockwise")  << R([](EmfBuilder& b) { b.record(Emr::Arc, Body().rect(10, 10, 90, 90).i32s({90, 50, 50, 10})); }) << QVector<Probe>{{78, 22, red}, {22, 78, white}, {22, 22, white}};
        // The same end points with direction 2 give the other three quarters. The probes lie 28
        // units from the centre both ways, so 39.6 away, on the outline of radius 40.
        QTest::newRow("arc clockwise")          << R([](EmfBuilder& b) { b.record(Emr::SetArcDirection, Body().i32(2)).record(Emr::Arc, Body().rect(10, 10, 90, 90).i32s({90, 50, 50, 10})); }) << QVector<Probe>{{78, 22, white}, {22, 78, red}, {22, 22, red}};
        // The two points only give directions from the centre (50, 50). (95, 50) and (99, 50) give
        // the same one, which counts as a full turn here and as no turn in the clockwise row
        // below.
        QTest::newRow("arc, same ray: whole ellipse") << R([](EmfBuilder& b) { b.record(Emr::Arc, Body().rect(10, 10, 90, 90).i32s({95, 50, 99, 50})); }) << QVector<Probe>{{22, 78, red}, {78, 22, red}};
        QTest::newRow("arc, same ray, clockwise: nothing") << R([](EmfBuilder& b) { b.record(Emr::SetArcDirection, Body().i32(2)).record(Emr::Arc, Body().rect(10, 10, 90, 90).i32s({95, 50, 99, 50})); }) << QVector<Probe>{{22, 78, white}, {78, 22, white}};
        // The straight side runs from (90, 50) to (50, 10), where x - y is 40. (74, 26) has 48 and
        // lies in the cut-off segment; (40, 60) lies on the other side.
        QTest::newRow("chord")                  << R([](EmfBuilder& b) { b.record(Emr::Chord, Body().rect(10, 10, 90, 90).i32s({90, 50, 50, 10})); }) << QVector<Probe>{{74, 26, green}, {40, 60, white}};
        // (60, 40) tells a pie from a chord: it is inside the wedge but on the centre's side of
        // the straight line a chord would have.
        QTest::newRow("pie")                    << R([](EmfBuilder& b) { b.record(Emr::Pie, Body().rect(10, 10, 90, 90).i32s({90, 50, 50, 10})); }) << QVector<Probe>{{60, 40, green}, {40, 60, white}};
        // The arc ends at (50, 10) and has to leave the position there, so that the last line runs
        // straight down through (50, 95).
        QTest::newRow("arcTo joins from the position") << R([](EmfBuilder& b) { b.moveTo(10, 90).record(Emr::ArcTo, Body().rect(10, 10, 90, 90).i32s({90, 50, 50, 10})).lineTo(50, 99); }) << QVector<Probe>{{50, 70, red}, {78, 22, red}, {50, 95, red}};
        // After the bounds come the vertex count 2, the rectangle count 1 and the mode 0; then
        // each vertex as x, y and four 16-bit channels, and last the index pair 0, 1. The colour
        // changes with x alone, so (50, 3) is already half red and half blue although it is near
        // the top.
        QTest::newRow("gradient, horizontal")   << R([](EmfBuilder& b) { b.record(Emr::GradientFill, Body().rect(0, 0, 0, 0).u32(2).u32(1).u32(0).i32(0).i32(0).u16(0xFFFF).u16(0).u16(0).u16(0).i32(99).i32(99).u16(0).u16(0).u16(0xFFFF).u16(0).u32(0).u32(1)); }) << QVector<Probe>{{3, 50, red}, {96, 50, Qt::blue}, {50, 3, QColor(128, 0, 127)}};
        // Mode 1 makes the colour follow y instead; otherwise the record is the same.
        QTest::newRow("gradient, vertical")     << R([](EmfBuilder& b) { b.record(Emr::GradientFill, Body().rect(0, 0, 0, 0).u32(2).u32(1).u32(1).i32(0).i32(0).u16(0xFFFF).u16(0).u16(0).u16(0).i32(99).i32(99).u16(0).u16(0).u16(0xFFFF).u16(0).u32(0).u32(1)); }) << QVector<Probe>{{50, 3, red}, {50, 96, Qt::blue}};
        // Mode 2 takes three vertices and an index triple. Such a record is passed over, not drawn
        // as a rectangle.
        QTest::newRow("gradient, triangles: nothing") << R([](EmfBuilder& b) { b.record(Emr::GradientFill, Body().rect(0, 0, 0, 0).u32(3).u32(1).u32(2).i32(0).i32(0).u16(0xFFFF).u16(0).u16(0).u16(0).i32(99).i32(0).u16(0).u16(0).u16(0xFFFF).u16(0).i32(0).i32(99).u16(0).u16(0).u16(0xFFFF).u16(0).u32(0).u32(1).u32(2)); }) << QVector<Probe>{{10, 10, white}};
        // Index 7 points past the only vertex. The gradient is dropped, and the rectangle after it
        // shows that the conversion goes on.
        QTest::newRow("gradient, bad vertex index") << R([](EmfBuilder& b) { b.record(Emr::GradientFill, Body().rect(0, 0, 0, 0).u32(1).u32(1).u32(0).i32(0).i32(0).u16(0xFFFF).u16(0).u16(0).u16(0).u32(0).u32(7)).rectangle(40, 40, 60, 60); }) << QVector<Probe>{{50, 50, green}, {10, 10, white}};
        // clang-format on
    }
    void shapes()
    {
        QFETCH(std::function<void(EmfBuilder&)>, records);
        QFETCH(QVector<Probe>, probes);
        const QImage img = draw(records);
        // Without this check a refused conversion would be probed as a null image.
        QVERIFY(!img.isNull());
        for (const Probe& p : probes)
            EMF_PROBE(img, p.x, p.y, p.colour);
    }

    // Between BeginPath and EndPath figures are gathered, not drawn; a later FillPath, StrokePath
    // or StrokeAndFillPath paints them. The rows check what the gathering does to the position,
    // and when the path is closed, kept or forgotten.
    void paths_data()
    {
        using R = std::function<void(EmfBuilder&)>;
        QTest::addColumn<R>("records");
        QTest::addColumn<QVector<Probe>>("probes");
        const QColor red(Qt::red), green(Qt::green), white(Qt::white);
        // clang-format off
        QTest::newRow("lineTo in a path draws nothing") << R([](EmfBuilder& b) { b.moveTo(0, 10).record(Emr::BeginPath).lineTo(99, 50).record(Emr::EndPath); }) << QVector<Probe>{{50, 30, white}};
        // Closing the path brings back the position from before it, (0, 10). From the path's last
        // point (99, 50) the line would run along x = 99 and miss (50, 10).
        QTest::newRow("lineTo after the path starts from the old position") << R([](EmfBuilder& b) { b.moveTo(0, 10).record(Emr::BeginPath).lineTo(99, 50).record(Emr::EndPath).lineTo(99, 10); }) << QVector<Probe>{{50, 10, red}, {50, 30, white}};
        // An outline would cover x from 18 to 22 with red. Green at 20 and white at 18 show the
        // bare fill.
        QTest::newRow("fill path has no outline") << R([](EmfBuilder& b) { b.record(Emr::BeginPath).rectangle(20, 20, 80, 80).record(Emr::EndPath).record(Emr::FillPath, Body().rect(0, 0, 0, 0)); }) << QVector<Probe>{{50, 50, green}, {20, 50, green}, {18, 50, white}};
        // FillPath must not use up the path, or StrokePath would find nothing to outline.
        QTest::newRow("stroke after fill outlines the same path") << R([](EmfBuilder& b) { b.record(Emr::BeginPath).rectangle(20, 20, 80, 80).record(Emr::EndPath).record(Emr::FillPath, Body().rect(0, 0, 0, 0)).record(Emr::StrokePath, Body().rect(0, 0, 0, 0)); }) << QVector<Probe>{{50, 50, green}, {18, 50, red}};
        QTest::newRow("stroke and fill")        << R([](EmfBuilder& b) { b.record(Emr::BeginPath).ellipse(20, 20, 80, 80).record(Emr::EndPath).record(Emr::StrokeAndFillPath, Body().rect(0, 0, 0, 0)); }) << QVector<Probe>{{50, 50, green}, {20, 50, red}};
        // The figure has two sides until the closing line from (80, 80) back to (20, 20) is added,
        // and that line passes (50, 50). The moveTo before BeginPath supplies the first point.
        QTest::newRow("end path closes the figure") << R([](EmfBuilder& b) { b.moveTo(20, 20).record(Emr::BeginPath).lineTo(80, 20).lineTo(80, 80).record(Emr::EndPath).record(Emr::StrokePath, Body().rect(0, 0, 0, 0)); }) << QVector<Probe>{{50, 50, red}, {50, 20, red}, {30, 70, white}};
        // The second BeginPath neither empties the path nor starts a new one, so both rectangles
        // are filled.
        QTest::newRow("begin twice keeps the path") << R([](EmfBuilder& b) { b.record(Emr::BeginPath).rectangle(10, 10, 40, 40).record(Emr::BeginPath).rectangle(60, 60, 90, 90).record(Emr::EndPath).record(Emr::FillPath, Body().rect(0, 0, 0, 0)); }) << QVector<Probe>{{25, 25, green}, {75, 75, green}};
        QTest::newRow("abort path forgets it")  << R([](EmfBuilder& b) { b.record(Emr::BeginPath).rectangle(10, 10, 90, 90).record(Emr::AbortPath).record(Emr::FillPath, Body().rect(0, 0, 0, 0)); }) << QVector<Probe>{{50, 50, white}};
        // No record paints the path here, so the green can only come from the chord itself.
        QTest::newRow("chord in a path draws at once") << R([](EmfBuilder& b) { b.record(Emr::BeginPath).record(Emr::Chord, Body().rect(10, 10, 90, 90).i32s({90, 50, 50, 10})).record(Emr::EndPath); }) << QVector<Probe>{{74, 26, green}};
        // The fill mode applies to FillPath too: under alternate the inner square would be a hole
        // and (50, 50) white.
        QTest::newRow("polypolygon in a path, winding") << R([](EmfBuilder& b) { b.record(Emr::BeginPath).polyFillMode(2).polyPoly(8, {{{20, 20}, {80, 20}, {80, 80}, {20, 80}}, {{40, 40}, {60, 40}, {60, 60}, {40, 60}}}).record(Emr::EndPath).record(Emr::FillPath, Body().rect(0, 0, 0, 0)); }) << QVector<Probe>{{50, 50, green}};
        // The joining line goes from (10, 90) to the start of the arc at (90, 50) and has its
        // middle at (50, 70). StrokePath paints the path although no EndPath came before it.
        QTest::newRow("arcTo in a path joins with a line") << R([](EmfBuilder& b) { b.moveTo(10, 90).record(Emr::BeginPath).record(Emr::ArcTo, Body().rect(10, 10, 90, 90).i32s({90, 50, 50, 10})).record(Emr::StrokePath, Body().rect(0, 0, 0, 0)); }) << QVector<Probe>{{50, 70, red}, {78, 22, red}};
        // clang-format on
    }
    void paths()
    {
        QFETCH(std::function<void(EmfBuilder&)>, records);
        QFETCH(QVector<Probe>, probes);
        const QImage img = draw(records);
        QVERIFY(!img.isNull());
        for (const Probe& p : probes)
            EMF_PROBE(img, p.x, p.y, p.colour);
    }

    void setPixelVDrawsOnePointInItsColour()
    {
        // Built without draw(), since the record brings its own colour and needs no pen or brush.
        EmfBuilder b;
        b.record(Emr::SetPixelV, Body().i32s({50, 50}).color(0, 0, 255)).eof();
        // Rendered four times larger, the one-unit point covers whole pixels.
        const QImage img = render(convert(b.bytes()).svg, QSize(400, 400));
        EMF_PROBE(img, 200, 200, Qt::blue);
        // One page unit is four pixels, so this is 2.5 units to the right of the point.
        EMF_PROBE(img, 210, 200, Qt::white);
    }

    void sixteenBitPointsKeepTheirSign()
    {
        EmfBuilder b;
        // Read as unsigned, -1 would become 65535 and -32768 would become 32768. The points lie
        // off the page, so the path text is compared instead of pixels.
        b.poly(87, {{-1, -32768}, {5, 7}}).eof();
        const Converted c = convert(b.bytes());
        QVERIFY(c.ok);
        QVERIFY2(c.svg.contains("M-1,-32768 L5,7"), c.svg.constData());
    }

    void deletingTheSelectedPenKeepsDrawingWithIt()
    {
        // Handle 1 is the red pen that draw() selected. Deleting it must not change what is
        // selected, or the line would lose its colour.
        const QImage img = draw([](EmfBuilder& b) { b.deleteObject(1).moveTo(0, 50).lineTo(99, 50); });
        EMF_PROBE(img, 50, 50, Qt::red);
    }
};

QTEST_MAIN(TstEmfDrawing)
#include "tst_emf_drawing.moc"
