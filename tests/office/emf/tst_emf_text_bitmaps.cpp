/*
 * Checks where text and bitmaps from EMF records end up in the converted SVG and which damaged
 * bitmaps are turned away. Helpers at the top read positions, characters and group attributes out
 * of the SVG text, and others lay out bitmap records byte by byte. The tests feed these records
 * through an EmfBuilder to convert(), then compare SVG text for placement and characters, or probe
 * pixels of the rendered picture for bitmaps. The record helpers compute their offsets from fixed
 * field sizes, so a field added to one of them also changes the offset it writes.
 */
#include "emf_builder.h"
#include "emf_render.h"

#include "core/number/units.h"

#include <QRegularExpression>
#include <QtTest>

using namespace emftest;

namespace {

// Takes x and y from the last text element that has y directly after x. Without a match the result
// is NaN, which equals none of the expected coordinates, so the comparison fails instead of
// passing by chance.
QPointF textOrigin(const QByteArray& svg)
{
    // [^>]* cannot run past the end of the tag, so both numbers come from the same element.
    static const QRegularExpression re(QStringLiteral("<text [^>]*x=\"([-0-9.e]+)\" y=\"([-0-9.e]+)\""));
    QRegularExpressionMatchIterator it = re.globalMatch(QString::fromUtf8(svg));
    QPointF last(qQNaN(), qQNaN());
    while (it.hasNext()) {
        const auto m = it.next();
        last = QPointF(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    return last;
}

// The characters of every text element in order (a font fallback splits a run).
QString textContent(const QByteArray& svg)
{
    // Entities stay as they are written in the SVG, so a test for markup characters has to expect
    // "&lt;" and not "<".
    QString all;
    for (int at = svg.indexOf("<text"); at >= 0; at = svg.indexOf("<text", at + 1)) {
        const int open = svg.indexOf('>', at);
        // The length leaves out the ">" itself. In <text x="1">ab</text> the ">" is at 11 and the
        // closing tag at 14, so 14 - 11 - 1 = 2 characters are taken.
        all += QString::fromUtf8(svg.mid(open + 1, svg.indexOf("</text>", open) - open - 1));
    }
    return all;
}

// Attributes of the group that holds the last text element.
QString groupOfLastText(const QByteArray& svg)
{
    // Goes back from the last text element to the nearest group start before it. This is the
    // text's own group as long as no other group is opened and closed between the two.
    const int text = svg.lastIndexOf("<text");
    const int at = svg.lastIndexOf("<g ", text);
    return QString::fromUtf8(svg.mid(at, svg.indexOf('>', at) - at));
}

// 2 x 2: red, green on top, blue, yellow below.
const QVector<quint32> kQuad{0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};

// The header length is passed separately from the DIB so that a test can misstate it. Whatever it
// does not cover counts as pixel data.
Body stretchDIBits(int xD, int yD, int cxD, int cyD, int xS, int yS, int cxS, int cyS, const QByteArray& dib,
                   int headerBytes, quint32 usage = 0)
{
    Body r;
    r.rect(0, 0, 0, 0).i32s({xD, yD, xS, yS, cxS, cyS});
    // The DIB starts at byte 80 of the finished record: 8 for type and size, 16 for the bounds, 24
    // for the six numbers, 16 for this line and 16 for the next.
    r.u32(80).u32(quint32(headerBytes)).u32(80 + quint32(headerBytes)).u32(quint32(dib.size() - headerBytes));
    r.u32(usage).u32(0x00CC0020).i32(cxD).i32(cyD).bytes(dib);
    return r;
}

// The transform belongs to the source bitmap and not to the target. The colour and the usage after
// it are left at zero.
Body bitBlt(int x, int y, int cx, int cy, quint32 rop, const QByteArray& dib, int headerBytes,
            QTransform xf = QTransform())
{
    Body r;
    r.rect(0, 0, 0, 0).i32s({x, y, cx, cy}).u32(rop).i32(0).i32(0);
    r.xform(float(xf.m11()), float(xf.m12()), float(xf.m21()), float(xf.m22()), float(xf.dx()),
            float(xf.dy()));
    r.color(0, 0, 0).u32(0);
    // Zero offsets and sizes mean that the record has no bitmap, as needed for an operation that
    // paints with the brush alone.
    if (dib.isEmpty())
        return r.u32(0).u32(0).u32(0).u32(0);
    // The fields before the DIB add up to 8 + 16 + 16 + 4 + 8 + 24 + 8 + 16 = 100 bytes.
    r.u32(100)
        .u32(quint32(headerBytes))
        .u32(100 + quint32(headerBytes))
        .u32(quint32(dib.size() - headerBytes));
    return r.bytes(dib);
}

// The third of the four blend bytes is the constant alpha. The fourth is 0, so the source pixels
// carry no alpha of their own.
Body alphaBlendRecord(int x, int y, int cx, int cy, quint8 constantAlpha, const QByteArray& dib,
                      int headerBytes, int cxS, int cyS)
{
    Body r;
    r.rect(0, 0, 0, 0).i32s({x, y, cx, cy}).u8(0).u8(0).u8(constantAlpha).u8(0).i32(0).i32(0);
    r.xform(1, 0, 0, 1, 0, 0).color(0, 0, 0).u32(0);
    // The source width and height stand between these fields and the DIB, which moves its start
    // from 100 to 108.
    r.u32(108)
        .u32(quint32(headerBytes))
        .u32(108 + quint32(headerBytes))
        .u32(quint32(dib.size() - headerBytes));
    r.i32(cxS).i32(cyS).bytes(dib);
    return r;
}

} // namespace

// Text placement, character sets, escapement and mirroring; bitmaps with their
// rectangles, mirroring, transparency and DIB checks.
class TstEmfTextBitmaps : public QObject
{
    Q_OBJECT

private slots:
    // The text tests compare coordinates, which must not change with the DPI of the screen.
    void initTestCase() { KS::setLogicalDpiOverride(96); }

    void alignment()
    {
        // Draws the same text at (100, 50) with a given alignment and returns where the SVG puts
        // it. With alignment 0 that is the left end of the baseline.
        auto origin = [](quint32 align) {
            EmfBuilder b;
            b.font(3, -20, 400, QStringLiteral("DejaVu Sans")).selectObject(3).textAlign(align);
            b.text(100, 50, QByteArray(), QStringLiteral("Wide text"), true).eof();
            return textOrigin(convert(b.bytes()).svg);
        };
        const QPointF leftTop = origin(0);
        const QPointF right = origin(0x02);
        const QPointF centre = origin(0x06);
        // 0x1E joins 0x18, the baseline, with 0x06, the centre: y stays at 50 and x equals the
        // plain centre case.
        const QPointF baseCentre = origin(0x1E);
        const QPointF bottom = origin(0x08);
        QCOMPARE(leftTop.x(), 100.0);
        QVERIFY(leftTop.y() > 50); // top: baseline one ascent below
        QVERIFY(right.x() < 80);   // right: ends at the reference
        // The centred start lies halfway between the left and right starts. One unit is allowed
        // for rounding.
        QVERIFY(qAbs(centre.x() - (leftTop.x() + right.x()) / 2) <= 1);
        QCOMPARE(baseCentre.y(), 50.0);
        QCOMPARE(baseCentre.x(), centre.x());
        // Bottom: the reference is the bottom of the text cell, just under the baseline.
        QVERIFY(bottom.y() < 50 && bottom.y() > 50 - 10);
        // 0x04 and 0x10 are single bits of the two-bit values 0x06 and 0x18. The test expects them
        // to fall back to the default instead of being taken for centre or baseline.
        QCOMPARE(origin(0x04).x(), 100.0);       // 0x04 alone is left
        QCOMPARE(origin(0x10).y(), leftTop.y()); // 0x10 alone is top
    }

    // 0x19 is the baseline value 0x18 plus the bit 0x01, which makes text start at the current
    // position. The (5, 5) in the records is therefore ignored, and both texts start at (30, 40).
    void updateCpUsesTheCurrentPositionAndLeavesIt()
    {
        EmfBuilder b;
        b.moveTo(30, 40).textAlign(0x19).text(5, 5, QByteArray(), QStringLiteral("a"), true);
        b.text(5, 5, QByteArray(), QStringLiteral("b"), true).eof();
        const QByteArray svg = convert(b.bytes()).svg;
        QCOMPARE(textOrigin(svg), QPointF(30, 40));
        // Finding the position twice shows that the first text did not move it on. Otherwise "b"
        // would begin after "a".
        QVERIFY(svg.count("x=\"30\" y=\"40\"") == 2);
    }

    void characterSets_data()
    {
        QTest::addColumn<QByteArray>("records");
        QTest::addColumn<QString>("expected");
        // Cuts the header of a fresh builder off, so that the bare records can be put into another
        // metafile.
        auto r = [](const std::function<void(EmfBuilder&)>& f) {
            EmfBuilder b;
            f(b);
            return b.bytes().mid(EmfBuilder().bytes().size());
        };
        // clang-format off
        QTest::newRow("ANSI as Windows-1252") << r([](EmfBuilder& b) { b.text(5, 50, "\x80\xe9\x9f", QString(), false); }) << QStringLiteral(u"\u20ac\u00e9\u0178");
        // Character set 204 selects the Cyrillic code page, where 0xC0 is U+0410 and 0xFF is
        // U+044F. In Windows-1252 they would be Latin letters.
        QTest::newRow("ANSI, Russian font")   << r([](EmfBuilder& b) { b.font(3, -12, 400, "Arial", 0, 204).selectObject(3).text(5, 50, "\xc0\xff", QString(), false); }) << QStringLiteral(u"\u0410\u044f");
        QTest::newRow("ANSI, Greek font")     << r([](EmfBuilder& b) { b.font(3, -12, 400, "Arial", 0, 161).selectObject(3).text(5, 50, "\xc1", QString(), false); }) << QStringLiteral(u"\u0391");
        // The stock font brings the default character set back: 0xE9 is read as U+00E9 and not as
        // the Cyrillic U+0439.
        QTest::newRow("ANSI, after a stock font") << r([](EmfBuilder& b) { b.font(3, -12, 400, "Arial", 0, 204).selectObject(3).selectObject(0x8000000D).text(5, 50, "\xe9", QString(), false); }) << QStringLiteral(u"\u00e9");
        QTest::newRow("Unicode")              << r([](EmfBuilder& b) { b.text(5, 50, QByteArray(), QStringLiteral(u"\u65e5\u00e9"), true); }) << QStringLiteral(u"\u65e5\u00e9");
        // With 0x0300 in the options the record has no bounds rectangle and holds one byte per
        // character, so the text follows the two scale factors directly.
        QTest::newRow("small text, 8-bit")    << r([](EmfBuilder& b) { b.record(Emr::SmallTextOut, Body().i32s({5, 50}).u32(2).u32(0x0304).i32(1).f32(1).f32(1).u8(0xe9).u8(0x41)); }) << QStringLiteral(u"\u00e9A");
        // Without those bits there is a 16-byte rectangle before the text, and the characters take
        // two bytes. If it were not skipped, its zeros would be read as text.
        QTest::newRow("small text, 16-bit with bounds") << r([](EmfBuilder& b) { b.record(Emr::SmallTextOut, Body().i32s({5, 50}).u32(2).u32(0x0004).i32(1).f32(1).f32(1).rect(0, 0, 0, 0).u16(0x65e5).u16(0x41)); }) << QStringLiteral(u"\u65e5A");
        QTest::newRow("markup characters escaped") << r([](EmfBuilder& b) { b.text(5, 50, QByteArray(), QStringLiteral("a<b&c"), true); }) << QStringLiteral("a&lt;b&amp;c");
        // clang-format on
    }
    void characterSets()
    {
        QFETCH(QByteArray, records);
        QFETCH(QString, expected);
        const Converted c = convert(EmfBuilder().raw(records).eof().bytes());
        QVERIFY(c.ok);
        // Compares the joined text of the elements, because a font that lacks a character may
        // split the run.
        QCOMPARE(textContent(c.svg), expected);
    }

    void escapementAndMirroring_data()
    {
        QTest::addColumn<QByteArray>("records");
        QTest::addColumn<QString>("matrix");
        auto r = [](const std::function<void(EmfBuilder&)>& f) {
            EmfBuilder b;
            f(b);
            return b.bytes().mid(EmfBuilder().bytes().size());
        };
        // clang-format off
        QTest::newRow("escapement 900: counter-clockwise") << r([](EmfBuilder& b) { b.font(3, -12, 400, "Arial", 900).selectObject(3).textAlign(0x18).text(50, 50, {}, "up", true); }) << QStringLiteral("matrix(0,-1,1,0,0,100)");
        // Clockwise arcs turn the sense of the angle round. The baseline direction (1, 0) becomes
        // (0, 1), which points down the page, where the row above gives (0, -1), up the page.
        QTest::newRow("escapement 900, clockwise arcs")    << r([](EmfBuilder& b) { b.record(Emr::SetArcDirection, Body().i32(2)).font(3, -12, 400, "Arial", 900).selectObject(3).textAlign(0x18).text(50, 50, {}, "down", true); }) << QStringLiteral("matrix(0,1,-1,0,100,0)");
        // The escapement belongs to the font, so choosing a stock font ends the rotation and the
        // matrix is the identity.
        QTest::newRow("stock font resets escapement")      << r([](EmfBuilder& b) { b.font(3, -12, 400, "Arial", 900).selectObject(3).selectObject(0x8000000A).textAlign(0x18).text(50, 50, {}, "flat", true); }) << QStringLiteral("matrix(1,0,0,1,0,0)");
        // The matrix maps y to 100 - y. The reference at y = 50 stays in place and the letters are
        // mirrored about it.
        QTest::newRow("eyScale -1: upside down")           << r([](EmfBuilder& b) { b.textAlign(0x18).text(50, 50, {}, "flip", true, 1, -1); }) << QStringLiteral("matrix(1,0,0,-1,0,100)");
        // clang-format on
    }
    void escapementAndMirroring()
    {
        QFETCH(QByteArray, records);
        QFETCH(QString, matrix);
        const Converted c = convert(EmfBuilder().raw(records).eof().bytes());
        QVERIFY(c.ok);
        const QString g = groupOfLastText(c.svg);
        QVERIFY2(g.contains(matrix), qPrintable(g));
        // The turn is in the group's matrix, while x and y keep the reference point. The matrices
        // in the rows map (50, 50) to itself: for the first, x' = y = 50 and y' = 100 - x = 50.
        QCOMPARE(textOrigin(c.svg), QPointF(50, 50));
    }

    void bitmaps_data()
    {
        QTest::addColumn<QByteArray>("records");
        QTest::addColumn<QVector<QPoint>>("points");
        QTest::addColumn<QVector<QColor>>("colours");
        QByteArray head;
        // dib24() returns the whole DIB and puts its header part in head, whose length tells the
        // records where the pixels begin.
        const QByteArray quad = dib24(2, 2, kQuad, &head);
        const int h = head.size();
        const QByteArray redBlue = dib24(2, 1, {0xFF0000, 0x0000FF});
        auto rec = [](quint32 type, const Body& b) {
            return EmfBuilder().record(type, b).bytes().mid(EmfBuilder().bytes().size());
        };
        // The 20 x 20 target at (10, 10) shows four pixels of 10 x 10. These are their centres, in
        // the order top left, top right, bottom left, bottom right, followed by a point outside.
        const QVector<QPoint> quadrants{{15, 15}, {25, 15}, {15, 25}, {25, 25}, {35, 35}};
        const QColor red(Qt::red), green(Qt::green), blue(Qt::blue), yellow(Qt::yellow), white(Qt::white);
        // 24 bits with a 52-byte header block: the 12 bytes past the 40 are dropped.
        QByteArray padded = quad.left(h) + QByteArray(12, '\x7f') + quad.mid(h);
        // clang-format off
        QTest::newRow("bitBlt, scaled tenfold")     << rec(76, bitBlt(10, 10, 20, 20, 0x00CC0020, quad, h)) << quadrants << QVector<QColor>{red, green, blue, yellow, white};
        // The source transform maps (x, y) to (-y, x), a clockwise quarter turn on the page. Red
        // moves from the top left to the top right, and blue takes its place.
        QTest::newRow("bitBlt, source turned a quarter") << rec(76, bitBlt(10, 10, 20, 20, 0x00CC0020, quad, h, QTransform(0, 1, -1, 0, 0, 0))) << quadrants << QVector<QColor>{blue, red, yellow, green, white};
        // Scaling and shifting the source does not change the picture, because the target
        // rectangle still decides its size and place.
        QTest::newRow("bitBlt, source scaled: same picture") << rec(76, bitBlt(10, 10, 20, 20, 0x00CC0020, quad, h, QTransform(2, 0, 0, 3, 7, 7))) << quadrants << QVector<QColor>{red, green, blue, yellow, white};
        QTest::newRow("stretchBlt, source turned a quarter") << rec(77, bitBlt(10, 10, 20, 20, 0x00CC0020, quad, h, QTransform(0, 1, -1, 0, 0, 0)).i32(2).i32(2)) << quadrants << QVector<QColor>{blue, red, yellow, green, white};
        // From y = 30 the height of -20 reaches up to 10, so the same area is covered with top and
        // bottom exchanged.
        QTest::newRow("bitBlt, negative height")    << rec(76, bitBlt(10, 30, 20, -20, 0x00CC0020, quad, h)) << quadrants << QVector<QColor>{blue, yellow, red, green, white};
        // There is no bitmap, so the area takes the magenta brush that bitmaps() selects before
        // the records.
        QTest::newRow("bitBlt PATCOPY, no bitmap")  << rec(76, bitBlt(10, 10, 20, 20, 0x00F00021, {}, 0)) << QVector<QPoint>{{20, 20}, {35, 35}} << QVector<QColor>{Qt::magenta, white};
        QTest::newRow("stretchDIBits")              << rec(81, stretchDIBits(10, 10, 20, 20, 0, 0, 2, 2, quad, h)) << quadrants << QVector<QColor>{red, green, blue, yellow, white};
        QTest::newRow("stretchDIBits, header of 52") << rec(81, stretchDIBits(10, 10, 20, 20, 0, 0, 2, 2, padded, h + 12)) << quadrants << QVector<QColor>{red, green, blue, yellow, white};
        // From x = 90 the width of -80 covers 10 to 90 with left and right exchanged, so blue is
        // at 30 and red at 70. The header length h also fits this smaller DIB, which has the same
        // kind of header.
        QTest::newRow("stretchDIBits, mirrored target") << rec(81, stretchDIBits(90, 10, -80, 80, 0, 0, 2, 1, redBlue, h)) << QVector<QPoint>{{30, 50}, {70, 50}, {95, 50}} << QVector<QColor>{blue, red, white};
        // The source rectangle holds the single pixel (1, 0), the green one in the top row. It is
        // stretched over the whole target.
        QTest::newRow("stretchDIBits, one source pixel") << rec(81, stretchDIBits(10, 10, 20, 20, 1, 0, 1, 1, quad, h)) << quadrants << QVector<QColor>{green, green, green, green, white};
        // The source begins at (5, 5) in a 2 x 2 image. No pixel is left after clipping, so the
        // target stays white.
        QTest::newRow("stretchDIBits, source beyond the image") << rec(81, stretchDIBits(10, 10, 20, 20, 5, 5, 2, 2, quad, h)) << QVector<QPoint>{{20, 20}} << QVector<QColor>{white};
        QTest::newRow("stretchBlt")                 << rec(77, bitBlt(10, 10, 20, 20, 0x00CC0020, quad, h).i32(2).i32(2)) << quadrants << QVector<QColor>{red, green, blue, yellow, white};
        // This record does not scale, so the four pixels fill (10, 10) to (11, 11). The DIB starts
        // at 76, after 8 + 16 + 24 + 16 + 12 bytes.
        QTest::newRow("setDIBitsToDevice")          << rec(80, Body().rect(0, 0, 0, 0).i32s({10, 10, 0, 0, 2, 2}).u32(76).u32(quint32(h)).u32(76 + quint32(h)).u32(quint32(quad.size() - h)).u32(0).u32(0).u32(2).bytes(quad)) << QVector<QPoint>{{10, 10}, {11, 11}, {13, 13}} << QVector<QColor>{red, yellow, white};
        QTest::newRow("cbBmi 0: nothing")           << rec(81, stretchDIBits(10, 10, 20, 20, 0, 0, 2, 2, quad, 0)) << QVector<QPoint>{{15, 15}} << QVector<QColor>{white};
        // clang-format on
    }
    void bitmaps()
    {
        QFETCH(QByteArray, records);
        QFETCH(QVector<QPoint>, points);
        QFETCH(QVector<QColor>, colours);
        EmfBuilder b;
        b.createBrush(2, 0, Qt::magenta).selectObject(2).raw(records).eof();
        const Converted c = convert(b.bytes());
        QVERIFY(c.ok);
        // Rendering at 100 x 100 makes one pixel of the image one unit of the page, so the points
        // in the rows can be used as they are.
        const QImage img = render(c.svg, QSize(100, 100));
        for (int i = 0; i < points.size(); ++i)
            EMF_PROBE(img, points[i].x(), points[i].y(), colours[i]);
    }

    void alphaBlend_data()
    {
        QTest::addColumn<int>("constantAlpha");
        QTest::addColumn<QColor>("atWhite");
        QTest::addColumn<QColor>("atRed");
        // clang-format off
        QTest::newRow("255: key colour transparent") << 255 << QColor(0, 0, 255) << QColor(255, 0, 0);
        // Half of each colour mixes with half of the blue below: white gives 128, 128, 255 and red
        // gives 128, 0, 127. White is no longer left out, unlike in the row for 255.
        QTest::newRow("128: every pixel half")       << 128 << QColor(128, 128, 255) << QColor(128, 0, 127);
        // clang-format on
    }
    void alphaBlend()
    {
        QFETCH(int, constantAlpha);
        QFETCH(QColor, atWhite);
        QFETCH(QColor, atRed);
        // Bottom-left pixel white: white is the key colour.
        QByteArray head;
        // The pixels are red and white on top, white and red below. Stretched to 100 x 100, white
        // covers (75, 25) and red covers (25, 25), the two points probed.
        const QByteArray dib = dib24(2, 2, {0xFF0000, 0xFFFFFF, 0xFFFFFF, 0xFF0000}, &head);
        EmfBuilder b;
        b.createPen(1, 5, 0, Qt::black)
            .selectObject(1)
            .createBrush(2, 0, Qt::blue)
            .selectObject(2)
            .rectangle(0, 0, 99, 99);
        b.record(Emr::AlphaBlend,
                 alphaBlendRecord(0, 0, 100, 100, quint8(constantAlpha), dib, head.size(), 2, 2))
            .eof();
        const QImage img = render(convert(b.bytes()).svg);
        EMF_PROBE(img, 75, 25, atWhite);
        EMF_PROBE(img, 25, 25, atRed);
    }

    // Each DIB is refused before decoding; the record draws nothing and the
    // conversion goes on.
    void refusedDibs_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<int>("bitsBytes");
        // Writes 40 bytes whatever size says, since size merely fills the first field. A row can
        // so claim a header of 20 bytes without changing the layout.
        auto head = [](quint32 size, qint32 w, qint32 h, quint16 planes, quint16 bits, quint32 compression,
                       quint32 clrUsed) {
            Body b;
            b.u32(size)
                .i32(w)
                .i32(h)
                .u16(planes)
                .u16(bits)
                .u32(compression)
                .u32(0)
                .i32(0)
                .i32(0)
                .u32(clrUsed)
                .u32(0);
            return b.data();
        };
        // clang-format off
        QTest::newRow("header size 20")        << head(20, 2, 2, 1, 24, 0, 0)   << 16;
        QTest::newRow("7 bits per pixel")      << head(40, 2, 2, 1, 7, 0, 0)    << 16;
        QTest::newRow("two planes")            << head(40, 2, 2, 2, 24, 0, 0)   << 16;
        QTest::newRow("compression 4 (JPEG)")  << head(40, 2, 2, 1, 24, 4, 0)   << 16;
        // RLE8 is defined for 8 bits per pixel, so the compression and the depth contradict each
        // other.
        QTest::newRow("RLE8 on 24 bits")       << head(40, 2, 2, 1, 24, 1, 0)   << 16;
        // One bit per pixel can address 2 colours, and the header claims 3.
        QTest::newRow("palette over 2^bits")   << head(40, 2, 2, 1, 1, 0, 3)    << 16;
        QTest::newRow("zero width")            << head(40, 0, 2, 1, 24, 0, 0)   << 16;
        // A row of two 24-bit pixels is 6 bytes, padded to 8, so two rows need 16. One byte less
        // is refused, while the 16 in the other rows is enough for this size and rules out a
        // shortage as the reason.
        QTest::newRow("bits short of the rows") << head(40, 2, 2, 1, 24, 0, 0)  << 15;
        // 100000 * 100000 is 10^10, more than 32 bits can hold, so the check has to multiply in a
        // wider type.
        QTest::newRow("over the pixel budget") << head(40, 100000, 100000, 1, 1, 0, 0) << 16;
        // 65536 * 65536 is 2^32, which becomes 0 when cut to 32 bits and would then pass under a
        // limit.
        QTest::newRow("RLE8 over the budget")  << head(40, 65536, 65536, 1, 8, 1, 0) << 16;
        // clang-format on
    }
    void refusedDibs()
    {
        QFETCH(QByteArray, header);
        QFETCH(int, bitsBytes);
        const QByteArray dib = header + QByteArray(bitsBytes, '\x55');
        EmfBuilder b;
        // The refused record comes first, so the green square after it proves that the conversion
        // carried on.
        b.record(Emr::StretchDIBits, stretchDIBits(10, 10, 20, 20, 0, 0, 2, 2, dib, header.size()));
        b.createPen(1, 5, 0, Qt::black)
            .selectObject(1)
            .createBrush(2, 0, Qt::green)
            .selectObject(2)
            .rectangle(50, 50, 90, 90)
            .eof();
        const Converted c = convert(b.bytes());
        QVERIFY(c.ok);
        QVERIFY(!c.svg.contains("<image"));
        EMF_PROBE(render(c.svg), 70, 70, Qt::green);
        // Asks the check directly with the same header and length, to show that the header itself
        // is refused and not some other part of the record.
        QVERIFY(!KS::isAcceptableDib(reinterpret_cast<const uchar*>(header.constData()), header.size(),
                                     bitsBytes, KS::CEmfConverter::kMaxDibPixels));
    }

    void dibOffsetsOutsideTheRecordAreRefused()
    {
        QByteArray head;
        const QByteArray quad = dib24(2, 2, kQuad, &head);
        Body r = stretchDIBits(10, 10, 20, 20, 0, 0, 2, 2, quad, head.size());
        QByteArray bytes = r.data();
        // offBitsSrc far past the record.
        qToLittleEndian<quint32>(0xFFFFFF00u, bytes.data() + 16 + 24 + 8);
        EmfBuilder b;
        b.record(Emr::StretchDIBits, Body().bytes(bytes)).eof();
        const Converted c = convert(b.bytes());
        // The bad offset costs the bitmap and not the document: the conversion still succeeds,
        // without an image.
        QVERIFY(c.ok);
        QVERIFY(!c.svg.contains("<image"));
    }
};

QTEST_MAIN(TstEmfTextBitmaps)
#include "tst_emf_text_bitmaps.moc"
