/*
 * Builds small metafiles record by record, converts them to SVG and checks how device-context
 * state and the object table shape what is drawn. The data-driven tests hand over a slice of raw
 * records, which the test body splices into a fixed scene with raw(), so one drawing serves many
 * states. Place and colour are checked on pixels of the rendered SVG, pens and fonts on its
 * attribute text. A record acts on the drawing that follows it, so each scene sets its state
 * before the shape that reveals it. Data rows and scenes share slot numbers, such as pen 1, brush
 * 2 and font 3, and must be changed together.
 */
#include "emf_builder.h"
#include "emf_render.h"

#include "core/number/units.h"

#include <QtTest>

using namespace emftest;

// Device-context state and graphics objects: mapping, transforms, saved
// states, pens, brushes, fonts, palettes and the object table.
class TstEmfState : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the first test. A fixed logical DPI keeps the expected sizes
    // independent of the screen the test runs on.
    void initTestCase() { KS::setLogicalDpiOverride(96); }

    // A 10 x 10 logical square at the origin, red on white; the rows give the
    // mapping records before it and where it must land on the 100 x 100 page.
    void mapping_data()
    {
        // QFETCH looks a column up by this name and its exact type, so a change here has to be
        // repeated in mapping().
        QTest::addColumn<QByteArray>("records");
        QTest::addColumn<QPoint>("inside");
        QTest::addColumn<QPoint>("outside");
        // Returns just the records that f adds: a fresh builder already holds a header, and
        // cutting off the length of an empty builder's bytes removes it. This needs the header to
        // have the same length in both builders.
        auto r = [](const std::function<void(EmfBuilder&)>& f) {
            EmfBuilder b;
            f(b);
            return b.bytes().mid(EmfBuilder().bytes().size());
        };
        // clang-format off
        QTest::newRow("identity")                 << r([](EmfBuilder&) {}) << QPoint(5, 5) << QPoint(15, 15);
        // With the origin applied, logical 5 would land at 5 + 50 = 55. The square stays at 5, so
        // an origin has no effect until an extent is given.
        QTest::newRow("window origin without extent") << r([](EmfBuilder& b) { b.windowOrg(-50, -50); }) << QPoint(5, 5) << QPoint(55, 55);
        // The scale is 100 / 50 = 2, so the 10-unit square grows to about 20: 15 is inside and 25
        // is not.
        QTest::newRow("window halves")            << r([](EmfBuilder& b) { b.windowExt(50, 50).viewportExt(100, 100); }) << QPoint(15, 15) << QPoint(25, 25);
        // Here the origin does count: logical 0 lands at 0 - (-40) = 40, and the square covers 40
        // to 50.
        QTest::newRow("window origin then extent") << r([](EmfBuilder& b) { b.windowOrg(-40, -40).windowExt(100, 100).viewportExt(100, 100); }) << QPoint(45, 45) << QPoint(5, 5);
        QTest::newRow("viewport origin")          << r([](EmfBuilder& b) { b.windowExt(100, 100).viewportExt(100, 100).viewportOrg(60, 60); }) << QPoint(65, 65) << QPoint(5, 5);
        // The y scale is 100 / -100 = -1 and the viewport origin adds 100, so logical y = 5 lands
        // at 95. Without the origin the square would be above the page.
        QTest::newRow("mirrored window")          << r([](EmfBuilder& b) { b.windowExt(100, -100).viewportExt(100, 100).viewportOrg(0, 100); }) << QPoint(5, 95) << QPoint(5, 5);
        // The viewport extent becomes 100 * 3 / 1 = 300 against a window of 100. The square is
        // tripled to about 30, which takes in 25 but not 35.
        QTest::newRow("scaled viewport")          << r([](EmfBuilder& b) { b.windowExt(100, 100).viewportExt(100, 100).record(Emr::ScaleViewportExtEx, Body().i32s({3, 1, 3, 1})); }) << QPoint(25, 25) << QPoint(35, 35);
        // The extents stay at 100 to 100, so the square keeps its size. A scaling by 3 despite the
        // zero would have painted the outside point red.
        QTest::newRow("zero denominator ignored") << r([](EmfBuilder& b) { b.windowExt(100, 100).viewportExt(100, 100).record(Emr::ScaleViewportExtEx, Body().i32s({3, 0, 3, 0})); }) << QPoint(5, 5) << QPoint(15, 15);
        // A zero window extent would be a divisor in the scale. It is dropped and the mapping
        // stays one to one.
        QTest::newRow("zero extent ignored")      << r([](EmfBuilder& b) { b.windowExt(0, 0).viewportExt(100, 100); }) << QPoint(5, 5) << QPoint(15, 15);
        // World transform scaled by window / viewport: translate (10, 5) becomes (20, 10) before the halving mapping.
        QTest::newRow("world scaled by extents")  << r([](EmfBuilder& b) { b.windowExt(1000, 1000).viewportExt(500, 500).worldTransform(1, 0, 0, 1, 10, 5); }) << QPoint(12, 7) << QPoint(4, 4);
        // The translation by 30 arrives unscaled, because a ratio needs both extents and the
        // window extent was not set.
        QTest::newRow("world, one extent only")   << r([](EmfBuilder& b) { b.viewportExt(100, 100).worldTransform(1, 0, 0, 1, 30, 30); }) << QPoint(35, 35) << QPoint(5, 5);
        // Mode 2 applies the new matrix before the current one: 0 to 10 is doubled to 0 to 20,
        // then moved by 10 to 10 to 30.
        QTest::newRow("modify: left multiply")    << r([](EmfBuilder& b) { b.worldTransform(1, 0, 0, 1, 10, 10).modifyWorldTransform(2, 0, 0, 2, 0, 0, 2); }) << QPoint(25, 25) << QPoint(35, 35);
        // Mode 3 applies it after the current one: 0 to 10 is moved to 10 to 20, then doubled to
        // 20 to 40. That is why 15 is outside here but would be inside for mode 2.
        QTest::newRow("modify: right multiply")   << r([](EmfBuilder& b) { b.worldTransform(1, 0, 0, 1, 10, 10).modifyWorldTransform(2, 0, 0, 2, 0, 0, 3); }) << QPoint(35, 35) << QPoint(15, 15);
        // Mode 1 ignores the matrix in the record. The nines would send the square far off if they
        // were used.
        QTest::newRow("modify: identity")         << r([](EmfBuilder& b) { b.worldTransform(1, 0, 0, 1, 50, 50).modifyWorldTransform(9, 9, 9, 9, 9, 9, 1); }) << QPoint(5, 5) << QPoint(55, 55);
        QTest::newRow("modify: set")              << r([](EmfBuilder& b) { b.worldTransform(1, 0, 0, 1, 50, 50).modifyWorldTransform(1, 0, 0, 1, 30, 30, 4); }) << QPoint(35, 35) << QPoint(55, 55);
        // An unknown mode leaves the translation by 50 alone. Modes 0 and 5 lie just outside the
        // valid range of 1 to 4.
        QTest::newRow("modify: mode 0 keeps")     << r([](EmfBuilder& b) { b.worldTransform(1, 0, 0, 1, 50, 50).modifyWorldTransform(1, 0, 0, 1, 30, 30, 0); }) << QPoint(55, 55) << QPoint(35, 35);
        QTest::newRow("modify: mode 5 keeps")     << r([](EmfBuilder& b) { b.worldTransform(1, 0, 0, 1, 50, 50).modifyWorldTransform(1, 0, 0, 1, 30, 30, 5); }) << QPoint(55, 55) << QPoint(35, 35);
        // The second transform is refused as a whole, so the earlier translation by 50 still
        // holds.
        QTest::newRow("NaN transform ignored")    << r([](EmfBuilder& b) { b.worldTransform(1, 0, 0, 1, 50, 50).worldTransform(qQNaN(), 0, 0, 1, 0, 0); }) << QPoint(55, 55) << QPoint(5, 5);
        // clang-format on
    }
    // Draws the page, then the row's records, then the square. The records have to come after the
    // page, or they would move it along with the square.
    void mapping()
    {
        QFETCH(QByteArray, records);
        QFETCH(QPoint, inside);
        QFETCH(QPoint, outside);
        // Extent records leave the document without a view box, so a near-white
        // page drawn first under the initial mapping fixes its extent.
        EmfBuilder b;
        // Pen style 5 draws no outline, so the shapes consist of their fill alone. The page is 254
        // rather than 255, so the probe for white relies on EMF_PROBE accepting a small
        // difference.
        b.createPen(1, 5, 0, Qt::black)
            .selectObject(1)
            .createBrush(3, 0, QColor(254, 254, 254))
            .selectObject(3);
        // Red is selected before the row's records are spliced in, so none of the mapping rows
        // needs to deal with brushes.
        b.rectangle(0, 0, 99, 99).createBrush(2, 0, Qt::red).selectObject(2);
        b.raw(records).rectangle(0, 0, 9, 9).eof();
        const Converted c = convert(b.bytes());
        QVERIFY(c.ok);
        const QImage img = render(c.svg);
        EMF_PROBE(img, inside.x(), inside.y(), Qt::red);
        // The second probe rules out a square that merely grew over the inside point, or one drawn
        // at the wrong place as well.
        EMF_PROBE(img, outside.x(), outside.y(), Qt::white);
    }

    // Three world transforms saved one over the other; the rows restore and
    // the square lands at the transform then current.
    void savedStates_data()
    {
        QTest::addColumn<int>("restore");
        QTest::addColumn<QPoint>("inside");
        // clang-format off
        QTest::newRow("-1: the last saved")        << -1        << QPoint(25, 25);
        // Two levels are saved: first the identity, then the translation by 20. Going back two
        // skips the 20 and reaches the identity, so the square is at 0 to 10.
        QTest::newRow("-2: the first saved")       << -2        << QPoint(5, 5);
        // A count beyond the two saved levels stops at the oldest one, with the same result as -2.
        QTest::newRow("-5: no more than saved")    << -5        << QPoint(5, 5);
        // The extreme case of the same rule: -INT_MIN does not fit in an int, so a depth found by
        // plain negation would overflow.
        QTest::newRow("INT_MIN: no more than saved") << int(0x80000000) << QPoint(5, 5);
        // Zero is not a relative level. The current translation by 40 stays and the square covers
        // 40 to 50, rather than going back to 20 or 0.
        QTest::newRow("0: stack emptied, current kept") << 0    << QPoint(45, 45);
        QTest::newRow("3: stack emptied, current kept") << 3    << QPoint(45, 45);
        // clang-format on
    }
    void savedStates()
    {
        QFETCH(int, restore);
        QFETCH(QPoint, inside);
        EmfBuilder b;
        b.createPen(1, 5, 0, Qt::black).selectObject(1).createBrush(2, 0, Qt::red).selectObject(2);
        // Each save comes before the transform that replaces the saved one. The stack therefore
        // holds the identity and 20, while 40 is current but not saved.
        b.saveDC().worldTransform(1, 0, 0, 1, 20, 20).saveDC().worldTransform(1, 0, 0, 1, 40, 40);
        b.restoreDC(restore).rectangle(0, 0, 9, 9);
        // A second restore shows whether the stack still held a level.
        b.restoreDC(-1).rectangle(80, 80, 89, 89).eof();
        const Converted c = convert(b.bytes());
        QVERIFY(c.ok);
        const QImage img = render(c.svg);
        EMF_PROBE(img, inside.x(), inside.y(), Qt::red);
    }

    // Pen 1 is current at the save and pen 2 at the restore, yet the line comes out blue: a
    // restore does not bring the earlier pen back. With a width of 6, the line at y = 50 surely
    // covers the probed pixel.
    void restoreKeepsThePenSelectedLast()
    {
        EmfBuilder b;
        b.createPen(1, 0, 6, Qt::red).createPen(2, 0, 6, Qt::blue).selectObject(1);
        b.saveDC().selectObject(2).restoreDC(-1).moveTo(0, 50).lineTo(99, 50).eof();
        const QImage img = render(convert(b.bytes()).svg);
        EMF_PROBE(img, 50, 50, Qt::blue);
    }

    // Pens from their style bits, checked on the attributes the SVG carries.
    void pens_data()
    {
        QTest::addColumn<QByteArray>("penRecord");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("absent");
        // Body of a plain pen in slot 1, the slot that pens() selects. Width has an x and a y
        // part, and the first two rows show which one counts.
        auto pen = [](quint32 style, qint32 wx, qint32 wy) {
            return Body().u32(1).u32(style).i32(wx).i32(wy).color(0, 0, 255).data();
        };
        // Body of an extended pen, also in slot 1. The four zeros after the slot say that no
        // pattern bitmap is attached, and the number of dash entries has to match the entries
        // written after it.
        auto extPen = [](quint32 style, quint32 width, quint32 brushStyle, QVector<quint32> entries) {
            Body b;
            b.u32(1)
                .u32(0)
                .u32(0)
                .u32(0)
                .u32(0)
                .u32(style)
                .u32(width)
                .u32(brushStyle)
                .color(0, 0, 255)
                .u32(0)
                .u32(quint32(entries.size()));
            for (quint32 e : entries)
                b.u32(e);
            return b.data();
        };
        // Puts the record header in front of a body. The size field counts the 8 header bytes too,
        // so a 20-byte body gives 28.
        auto rec = [](quint32 type, const QByteArray& body) {
            return Body().u32(type).u32(quint32(8 + body.size())).bytes(body).data();
        };
        // clang-format off
        QTest::newRow("width (0, 5) gives 1")        << rec(38, pen(0, 0, 5))      << QStringList{"stroke-width=\"1\"", "stroke-linecap=\"round\"", "stroke-linejoin=\"round\""} << QStringList{"stroke-dasharray"};
        // The width is taken from x. The row above has x = 0 and y = 5 and still gets 1, the least
        // width, rather than 5.
        QTest::newRow("width (3, 0) gives 3")        << rec(38, pen(0, 3, 0))      << QStringList{"stroke-width=\"3\""} << QStringList{};
        // The style is a sum of parts: 1 for the dash, 0x200 for the flat cap and 0x2000 for the
        // miter join. A style of 0 gives round caps and joins, as the first row shows.
        QTest::newRow("0x2201 dash, flat, miter")    << rec(38, pen(0x2201, 1, 0)) << QStringList{"stroke-dasharray", "stroke-linecap=\"butt\"", "stroke-linejoin=\"miter\""} << QStringList{};
        QTest::newRow("0x1100 square, bevel")        << rec(38, pen(0x1100, 1, 0)) << QStringList{"stroke-linecap=\"square\"", "stroke-linejoin=\"bevel\""} << QStringList{};
        // Style 7 takes its dashes from the entries. At width 1 the lengths 6 and 2 appear in the
        // SVG unchanged.
        QTest::newRow("user style 6, 2")             << rec(95, extPen(7, 1, 0, {6, 2})) << QStringList{"stroke-dasharray=\"6,2\""} << QStringList{};
        // With no entries there is no pattern to repeat, so the line is solid and must carry no
        // dash attribute at all.
        QTest::newRow("user style without entries")  << rec(95, extPen(7, 1, 0, {}))     << QStringList{"stroke=\"#0000ff\""} << QStringList{"stroke-dasharray"};
        // Brush style 1 means no brush, but the pen still draws in its own colour and width.
        QTest::newRow("ext pen with no brush draws") << rec(95, extPen(0, 2, 1, {}))     << QStringList{"stroke=\"#0000ff\"", "stroke-width=\"2\""} << QStringList{};
        // clang-format on
    }
    void pens()
    {
        QFETCH(QByteArray, penRecord);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, absent);
        EmfBuilder b;
        b.raw(penRecord).selectObject(1).moveTo(10, 10).lineTo(90, 90).eof();
        const Converted c = convert(b.bytes());
        QVERIFY(c.ok);
        // The checks compare text, so they depend on how the SVG writer spells and quotes its
        // attributes.
        const QString g = lastGroup(c.svg);
        for (const QString& e : expected)
            QVERIFY2(g.contains(e), qPrintable(e + " not in " + g));
        for (const QString& a : absent)
            QVERIFY2(!g.contains(a), qPrintable(a + " in " + g));
    }

    // The width of 8 matters: if the null style were overlooked, the line would cover the probed
    // pixel and turn it red.
    void nullPenDrawsNothing()
    {
        EmfBuilder b;
        b.createPen(1, 5, 8, Qt::red).selectObject(1).moveTo(0, 50).lineTo(99, 50).eof();
        const QImage img = render(convert(b.bytes()).svg);
        EMF_PROBE(img, 50, 50, Qt::white);
    }

    // The limit is set between the two pens, and both lines are drawn afterwards. Pen 1 keeps 2
    // and pen 2 gets 10. If the limit were read while drawing, both would show 10 and the first
    // check would fail.
    void miterLimitTakenAtCreation()
    {
        EmfBuilder b;
        b.createPen(1, 0x2000, 2, Qt::red)
            .record(Emr::SetMiterLimit, Body().i32(10))
            .createPen(2, 0x2000, 2, Qt::blue);
        b.selectObject(1).moveTo(0, 0).lineTo(50, 50).selectObject(2).moveTo(0, 0).lineTo(50, 90).eof();
        const QByteArray svg = convert(b.bytes()).svg;
        QVERIFY(svg.contains("stroke-miterlimit=\"2\""));
        QVERIFY(svg.contains("stroke-miterlimit=\"10\""));
    }

    // Brushes and stock objects, probed on a filled square.
    void brushes_data()
    {
        QTest::addColumn<QByteArray>("records");
        QTest::addColumn<QColor>("fill");
        // As in mapping_data(), cuts the builder's header off so that the records can be spliced
        // into another metafile.
        auto r = [](const std::function<void(EmfBuilder&)>& f) {
            EmfBuilder b;
            f(b);
            return b.bytes().mid(EmfBuilder().bytes().size());
        };
        // clang-format off
        QTest::newRow("solid")                 << r([](EmfBuilder& b) { b.createBrush(2, 0, Qt::green).selectObject(2); }) << QColor(Qt::green);
        QTest::newRow("null")                  << r([](EmfBuilder& b) { b.createBrush(2, 1, Qt::green).selectObject(2); }) << QColor(Qt::white);
        // A line hatch is left unpainted, so the page shows through instead of the brush's green.
        QTest::newRow("hatch 3 paints nothing") << r([](EmfBuilder& b) { b.createBrush(2, 2, Qt::green, 3).selectObject(2); }) << QColor(Qt::white);
        // The text colour is red when the brush is created and blue when it is selected. Red
        // proves that the colour is copied at creation, and green would mean the brush's own
        // colour was used.
        QTest::newRow("hatch 8: text colour at creation") << r([](EmfBuilder& b) { b.textColor(Qt::red).createBrush(2, 2, Qt::green, 8).textColor(Qt::blue).selectObject(2); }) << QColor(Qt::red);
        QTest::newRow("hatch 10: background colour") << r([](EmfBuilder& b) { b.bkColor(Qt::yellow).createBrush(2, 2, Qt::green, 10).selectObject(2); }) << QColor(Qt::yellow);
        QTest::newRow("pattern style: none")   << r([](EmfBuilder& b) { b.createBrush(2, 3, Qt::green).selectObject(2); }) << QColor(Qt::white);
        // Green is selected first, so white can appear only if the stock brush really replaces it.
        QTest::newRow("stock white brush")     << r([](EmfBuilder& b) { b.createBrush(2, 0, Qt::green).selectObject(2).selectObject(0x80000000u); }) << QColor(Qt::white);
        QTest::newRow("stock gray brush")      << r([](EmfBuilder& b) { b.selectObject(0x80000002u); }) << QColor(Qt::gray);
        QTest::newRow("stock black brush")     << r([](EmfBuilder& b) { b.selectObject(0x80000004u); }) << QColor(Qt::black);
        // Black goes first for the same reason: a null brush that was ignored would leave a black
        // square.
        QTest::newRow("stock null brush")      << r([](EmfBuilder& b) { b.selectObject(0x80000004u).selectObject(0x80000005u); }) << QColor(Qt::white);
        QTest::newRow("stock DC brush")        << r([](EmfBuilder& b) { b.selectObject(0x80000012u); }) << QColor(Qt::black);
        // The selection is ignored and the black brush stays in use.
        QTest::newRow("unknown stock index")   << r([](EmfBuilder& b) { b.selectObject(0x80000004u).selectObject(0x80000020u); }) << QColor(Qt::black);
        // Slot 2 is empty after the deletion. Selecting it neither brings green back nor drops the
        // current red.
        QTest::newRow("deleted slot selects nothing") << r([](EmfBuilder& b) { b.createBrush(2, 0, Qt::green).createBrush(3, 0, Qt::red).selectObject(3).deleteObject(2).selectObject(2); }) << QColor(Qt::red);
        // The selected brush outlives its slot, so the device context must not depend on the table
        // entry after selection.
        QTest::newRow("deleting the selected brush keeps it") << r([](EmfBuilder& b) { b.createBrush(2, 0, Qt::green).selectObject(2).deleteObject(2); }) << QColor(Qt::green);
        // Slot 17 and the highest possible index are both refused, without growing the table and
        // without disturbing the green brush.
        QTest::newRow("create beyond the table ignored") << r([](EmfBuilder& b) { b.createBrush(2, 0, Qt::green).selectObject(2).createBrush(17, 0, Qt::red).selectObject(17).createBrush(0xFFFFFFFFu, 0, Qt::red); }) << QColor(Qt::green);
        // Indexes with the top bit set name stock objects. Creating there must not replace one, so
        // selecting it still gives black.
        QTest::newRow("create at a stock index ignored") << r([](EmfBuilder& b) { b.createBrush(0x80000004u, 0, Qt::red).selectObject(0x80000004u); }) << QColor(Qt::black);
        QTest::newRow("delete at a stock index ignored") << r([](EmfBuilder& b) { b.deleteObject(0x80000002u).deleteObject(99).selectObject(0x80000002u); }) << QColor(Qt::gray);
        // Selecting a pen changes the pen alone, and the brush from slot 3 goes on filling.
        QTest::newRow("a pen slot is not a brush") << r([](EmfBuilder& b) { b.createBrush(3, 0, Qt::green).selectObject(3).createPen(2, 0, 1, Qt::red).selectObject(2); }) << QColor(Qt::green);
        // clang-format on
    }
    void brushes()
    {
        QFETCH(QByteArray, records);
        QFETCH(QColor, fill);
        // The 16 is the table size that the row with brush 17 relies on. Raising it above 17 would
        // empty that row of meaning.
        EmfBuilder b(QRect(0, 0, 100, 100), 16);
        b.createPen(1, 5, 0, Qt::black).selectObject(1).raw(records).rectangle(10, 10, 89, 89).eof();
        const Converted c = convert(b.bytes());
        QVERIFY(c.ok);
        EMF_PROBE(render(c.svg), 50, 50, fill);
    }

    // A 9-point font at 128 DPI is 16 units high in the document.
    void fonts_data()
    {
        QTest::addColumn<QByteArray>("fontRecord");
        QTest::addColumn<QStringList>("expected");
        // Gives the font record alone, for slot 3, which fonts() selects. The last flag chooses
        // the longer variant of the record.
        auto font = [](qint32 height, qint32 weight, quint8 pitch, bool exDv) {
            EmfBuilder b;
            b.font(3, height, weight, QStringLiteral("DejaVu Serif"), 0, 0, pitch, exDv);
            return b.bytes().mid(EmfBuilder().bytes().size());
        };
        // clang-format off
        QTest::newRow("height -16 at 128 DPI: 9 pt") << font(-16, 400, 0, false) << QStringList{"font-size=\"16\"", "font-weight=\"400\""};
        // The sign of the height makes no difference to the size: 9 pt * 128 / 72 = 16 in both
        // rows.
        QTest::newRow("positive height alike")       << font(16, 400, 0, false)  << QStringList{"font-size=\"16\""};
        QTest::newRow("weight 700 is bold")          << font(-16, 700, 0, false) << QStringList{"font-weight=\"700\""};
        QTest::newRow("LogFontExDv, same LogFont")   << font(-16, 700, 0, true)  << QStringList{"font-size=\"16\"", "font-weight=\"700\"", "font-family=\"DejaVu Serif\""};
        // clang-format on
    }
    void fonts()
    {
        QFETCH(QByteArray, fontRecord);
        QFETCH(QStringList, expected);
        EmfBuilder b;
        b.raw(fontRecord).selectObject(3).text(10, 50, QByteArray(), QStringLiteral("Hello"), true).eof();
        const Converted c = convert(b.bytes());
        QVERIFY(c.ok);
        // Looks from the last text element to the end of the SVG, so attributes of earlier
        // elements cannot satisfy a check.
        const int at = c.svg.lastIndexOf("<text");
        QVERIFY(at > 0);
        const QString text = QString::fromUtf8(c.svg.mid(at));
        for (const QString& e : expected)
            QVERIFY2(text.contains(e), qPrintable(e + " not in " + text.left(300)));
    }

    void palettesFeedIndexedBitmaps()
    {
        // An 8-bit DIB whose pixel is index 1, drawn with DIB_PAL_COLORS: the
        // colour comes from the selected palette, not from the DIB's table.
        Body head;
        head.u32(40).i32(1).i32(1).u16(1).u16(8).u32(0).u32(4).i32(0).i32(0).u32(2).u32(0);
        head.color(0, 0, 0).color(0, 0, 0); // two table entries, meaningless under DIB_PAL_COLORS
        // A DIB row is padded to 4 bytes: the one pixel, index 1, and three bytes of filling.
        const QByteArray bits = Body().u8(1).u8(0).u8(0).u8(0).data();
        // Offsets count from the start of the record, including its 8 bytes of type and size: 8 +
        // 16 + 24 + 16 + 8 + 8 = 80. The DIB header begins there and the pixels follow it.
        auto stretch = [&](quint32 usage) {
            Body r;
            r.rect(0, 0, 99, 99)
                .i32s({0, 0, 0, 0, 1, 1})
                .u32(80)
                .u32(quint32(head.size()))
                .u32(80 + quint32(head.size()))
                .u32(4);
            r.u32(usage).u32(0x00CC0020).i32(100).i32(100).bytes(head.data()).bytes(bits);
            return r;
        };
        // Slot 5, version 0x300 and two entries of four bytes. Entry 0 is black, so picking the
        // wrong entry would not give green.
        Body palette;
        palette.u32(5).u16(0x300).u16(2).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(255).u8(0); // entry 1: green
        // SelectObject leaves the palette alone for both selectors: the palette's own slot and the
        // stock palette.
        for (const quint32 selector : {5u, 0x8000000Fu}) {
            EmfBuilder b;
            b.record(Emr::CreatePalette, palette)
                .record(Emr::SelectPalette, Body().u32(5))
                .selectObject(selector)
                .record(Emr::StretchDIBits, stretch(1))
                .eof();
            const QImage img = render(convert(b.bytes()).svg);
            // Selecting the stock palette through SelectObject leaves the palette.
            EMF_PROBE(img, 50, 50, Qt::green);
        }
        // SelectPalette with the stock palette does replace the selected one. The pixel then finds
        // no colour in it and comes out black.
        EmfBuilder emptied;
        emptied.record(Emr::CreatePalette, palette)
            .record(Emr::SelectPalette, Body().u32(5))
            .record(Emr::SelectPalette, Body().u32(0x8000000F))
            .record(Emr::StretchDIBits, stretch(1))
            .eof();
        EMF_PROBE(render(convert(emptied.bytes()).svg), 50, 50, Qt::black);
        EmfBuilder wrongVersion;
        Body v301 = palette;
        // Version 0x301 is refused, so slot 5 stays empty and selecting it has no effect. Entry 1
        // is not black here, so a black pixel shows that the palette was not used.
        wrongVersion.record(Emr::CreatePalette, Body().u32(5).u16(0x301).u16(2).u32(0).u32(0x0000FF00))
            .record(Emr::SelectPalette, Body().u32(5))
            .record(Emr::StretchDIBits, stretch(1))
            .eof();
        EMF_PROBE(render(convert(wrongVersion.bytes()).svg), 50, 50, Qt::black);
    }
};

QTEST_MAIN(TstEmfState)
#include "tst_emf_state.moc"
