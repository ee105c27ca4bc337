/*
 * Checks the table that shares equal cell styles, the derivation of new styles from differential
 * ones, and the cache of pattern and border brushes. Equal styles are expected to yield the same
 * pointer, so many checks compare addresses instead of contents. Derivation passes along a mask of
 * properties still wanted: a style that supplies one clears its bit, and a later style can no
 * longer override it. Brushes are examined through the pixels of their texture images.
 */
#include "sheet/style/cell_brushes.h"
#include "sheet/style/differential_style.h"
#include "sheet/style/style_cache.h"

#include <QtTest>

using namespace KS;

class TestStyleCache : public QObject
{
    Q_OBJECT

private slots:
    void internSharesRecords();
    void growthKeepsEqualHashesTogether();
    void deriveWithDifferentialStyles();
    void deriveKeepsUnsetSides();
    void patternBrushes();
    void borderBrushes_data();
    void borderBrushes();
    void clearAndZoom();
};

void TestStyleCache::internSharesRecords()
{
    CStyleTable table;
    CellStyle style;
    style.fillColor = QColor(Qt::cyan);
    style.numberFormatId = 3;
    const CellStyle* first = table.intern(style);
    QCOMPARE(table.intern(style), first);

    // The number format takes no part in equality. Interning this style returns the first record,
    // still with format 3, so a caller that needs format 9 must keep it elsewhere.
    CellStyle other = style;
    other.numberFormatId = 9;
    QCOMPARE(table.intern(other), first);
    QCOMPARE(first->numberFormatId, 3);
    QCOMPARE(table.find(other), first);

    // Wrapping does count. find reports a missing style with null and adds nothing; the entry
    // count reaches 2 through the intern call after it.
    other.wrapText = 1;
    QCOMPARE(table.find(other), nullptr);
    QVERIFY(table.intern(other) != first);
    QCOMPARE(table.entryCount(), 2u);
}

void TestStyleCache::growthKeepsEqualHashesTogether()
{
    CStyleTable table;
    QCOMPARE(table.bucketCount(), 127u);
    // Rotation x 4 and indent x 4096 hash alike: rotation 1024 and indent 1
    // are different records with one hash.
    CellStyle a;
    // Rotation 5120 x 4 is 20480. The other record gives 4096 x 4 + 1 x 4096, also 20480.
    a.textRotation = 1024 + 4096;
    CellStyle b;
    b.textRotation = 4096;
    b.indent = 1;
    QCOMPARE(CellStyle::hash(a), CellStyle::hash(b));
    const CellStyle* pa = table.intern(a);
    const CellStyle* pb = table.intern(b);
    // The two records above plus 125 fillers make 127 entries. The negative rotations keep the
    // fillers different from both records and from one another.
    for (int i = 0; table.entryCount() < 127; ++i) {
        CellStyle filler;
        filler.textRotation = -1 - i;
        table.intern(filler);
    }
    // As many entries as buckets is still allowed; the 128th entry makes the table grow to 251.
    QCOMPARE(table.bucketCount(), 127u);
    CellStyle next;
    next.wrapText = 1;
    table.intern(next);
    QCOMPARE(table.bucketCount(), 251u);
    QCOMPARE(table.entryCount(), 128u);

    // The two records keep their order next to each other, and pointers stay valid.
    const QVector<const CellStyle*> chain = table.chain(CellStyle::hash(a) % 251u);
    // The record interned later stands in front of the earlier one, and rehashing must not turn
    // that around. value() is used for the neighbour because it returns null past the end instead
    // of asserting.
    const int at = chain.indexOf(pb);
    QVERIFY(at >= 0);
    QCOMPARE(chain.value(at + 1), pa);
    QCOMPARE(table.find(a), pa);
    QCOMPARE(table.find(b), pb);
}

void TestStyleCache::deriveWithDifferentialStyles()
{
    CStyleTable table;
    CellStyle base;
    // The first differential style covers bold and italic but sets bold alone. Italic must
    // survive, which shows that font flags are added to the base and do not replace it.
    base.font.setItalic(true);

    CDifferentialStyle first;
    first.mask = DxfFillColor | DxfBoldItalic;
    first.fillColor = QColor(Qt::red);
    first.fontFlags = DxfBold;
    CDifferentialStyle second;
    second.mask = DxfFillColor | DxfUnderlineStrike | DxfFontColor;
    second.fillColor = QColor(Qt::blue);
    second.fontColor = QColor(Qt::darkGreen);
    second.fontFlags = DxfUnderline;

    // All bits set means everything is still wanted. The same variable goes through both calls, so
    // the first style takes the fill and the second one's blue is ignored, while its font colour
    // and underline still get through.
    quint32 wanted = 0xFFFFFFFF;
    const CellStyle* step = table.deriveWithDifferentialStyle(base, first, wanted);
    step = table.deriveWithDifferentialStyle(*step, second, wanted);

    QCOMPARE(step->fillColor, QColor(Qt::red));
    QCOMPARE(step->textColor, QColor(Qt::darkGreen));
    // 75 is QFont::Bold on the weight scale of Qt 5.
    QCOMPARE(step->font.weight(), 75);
    QVERIFY(step->font.italic());
    QVERIFY(step->font.underline());
    QVERIFY(!step->font.strikeOut());
    // Served properties lose their bit. 0x27 has four bits set, as many as there are property
    // groups in the two masks together.
    QCOMPARE(wanted & 0x27u, 0u);

    // Deriving again finds the same record.
    quint32 again = 0xFFFFFFFF;
    const CellStyle* repeat = table.deriveWithDifferentialStyle(base, first, again);
    repeat = table.deriveWithDifferentialStyle(*repeat, second, again);
    QCOMPARE(repeat, step);

    // Filling clears 0x20 and leaves the unrelated bit 0x1 alone.
    quint32 fillWanted = 0x21;
    const CellStyle* filled = table.deriveWithFillColor(base, QColor(Qt::gray), fillWanted);
    QCOMPARE(filled->fillColor, QColor(Qt::gray));
    QCOMPARE(fillWanted, 0x1u);
}

void TestStyleCache::deriveKeepsUnsetSides()
{
    CStyleTable table;
    CellStyle base;
    base.borders.left.lineStyle = BorderDouble;
    CDifferentialStyle dxf;
    // The mask names the left side too, but that side has no line style set. The base's double
    // line therefore stays, is not marked as differential, and its bit remains wanted so that a
    // later style can still supply it.
    dxf.mask = DxfLeftBorder | DxfTopBorder;
    dxf.borders = CellBorders();
    dxf.borders.top.lineStyle = BorderDashed;

    quint32 wanted = DxfLeftBorder | DxfTopBorder;
    const CellStyle* derived = table.deriveWithDifferentialStyle(base, dxf, wanted);
    QCOMPARE(int(derived->borders.left.lineStyle), int(BorderDouble));
    QCOMPARE(int(derived->borders.left.differential), 0);
    QCOMPARE(int(derived->borders.top.lineStyle), int(BorderDashed));
    QCOMPARE(int(derived->borders.top.differential), 1);
    QCOMPARE(wanted, quint32(DxfLeftBorder));

    // Pattern colour alone takes the pattern parts too.
    CDifferentialStyle colourOnly;
    colourOnly.mask = DxfPatternColor;
    colourOnly.patternColor = QColor(Qt::magenta);
    // The caller asks for the pattern and the style's mask names the pattern colour, yet the
    // colour arrives and nothing is left wanted.
    quint32 patternWanted = DxfPattern;
    derived = table.deriveWithDifferentialStyle(base, colourOnly, patternWanted);
    QCOMPARE(derived->patternColor, QColor(Qt::magenta));
    QCOMPARE(patternWanted, 0u);
}

void TestStyleCache::patternBrushes()
{
    CStyleCache cache;
    const QBrush solid = cache.patternBrush(PatternSolid, QColor(), QColor(Qt::white));
    QCOMPARE(solid.style(), Qt::SolidPattern);
    // An invalid first colour is passed on as it is; the white second colour does not step in for
    // it.
    QVERIFY(!solid.color().isValid());

    const QBrush gray = cache.patternBrush(PatternDarkGray, QColor(Qt::black), QColor(Qt::white));
    QCOMPARE(gray.style(), Qt::TexturePattern);
    const QImage image = gray.textureImage();
    QCOMPARE(image.size(), QSize(8, 8));
    // Row 0 is AA: set bits (first colour) at even x; row 1 is empty.
    QCOMPARE(image.pixel(0, 0), QColor(Qt::black).rgb());
    QCOMPARE(image.pixel(1, 0), QColor(Qt::white).rgb());
    QCOMPARE(image.pixel(0, 1), QColor(Qt::white).rgb());
    // Row 2 is shifted by one pixel against row 0, so here the odd positions carry the first
    // colour.
    QCOMPARE(image.pixel(1, 2), QColor(Qt::black).rgb());

    // The second request is served from the cache.
    QCOMPARE(
        cache.patternBrush(PatternDarkGray, QColor(Qt::black), QColor(Qt::white)).textureImage().cacheKey(),
        image.cacheKey());
    // The solid brush is kept as well, and the repeated request added no third entry. Equal image
    // cache keys mean shared pixel data; an image built anew would have a different key.
    QCOMPARE(cache.patternBrushes.size(), 2);
}

void TestStyleCache::borderBrushes_data()
{
    QTest::addColumn<int>("lineStyle");
    QTest::addColumn<bool>("horizontal");
    // One character per pixel along the border: 1 is the border colour, 0 is transparent. The
    // length of the string is also the expected tile length, for example 24 for dash dot dot.
    QTest::addColumn<QString>("dashes");
    // clang-format off
    QTest::newRow("dashed across") << int(BorderDashed)     << true  << "11101110";
    QTest::newRow("dotted down")   << int(BorderDotted)     << false << "11001100";
    QTest::newRow("dash dot dot")  << int(BorderDashDotDot) << true  << "111000111000111111111000";
    QTest::newRow("extra 15")      << 15                    << true  << "111111111100111100";
    // A style without a line and an unknown number both give eight transparent pixels, so nothing
    // is drawn.
    QTest::newRow("not set")       << int(BorderNotSet)     << true  << "00000000";
    QTest::newRow("unknown")       << 40                    << true  << "00000000";
    // clang-format on
}

void TestStyleCache::borderBrushes()
{
    QFETCH(int, lineStyle);
    QFETCH(bool, horizontal);
    QFETCH(QString, dashes);
    CStyleCache cache;
    const QColor colour(10, 20, 30);
    const QImage image = cache.borderBrush(lineStyle, colour, horizontal).textureImage();
    // The tile is one pixel thick and runs along the border, so a vertical border swaps width and
    // height.
    QCOMPARE(image.size(), horizontal ? QSize(dashes.size(), 1) : QSize(1, dashes.size()));
    for (int i = 0; i < dashes.size(); ++i) {
        const QRgb pixel = horizontal ? image.pixel(i, 0) : image.pixel(0, i);
        if (dashes.at(i) == QLatin1Char('1'))
            QCOMPARE(pixel, colour.rgb());
        else
            QCOMPARE(qAlpha(pixel), 0);
    }
    // A thin line needs no dashes and gets a plain solid brush instead of a texture.
    QCOMPARE(cache.borderBrush(BorderThin, colour, horizontal).style(), Qt::SolidPattern);
}

void TestStyleCache::clearAndZoom()
{
    CStyleCache cache;
    QCOMPARE(cache.defaultStyle.font.family(), QStringLiteral("Calibri"));
    QCOMPARE(cache.defaultStyle.font.pointSizeF(), 11.0);
    // Font size and wrapping are both changed so that the checks after clear() can tell what is
    // reset: the font returns to 11 points, while wrapText keeps its 1.
    cache.defaultStyle.font.setPointSizeF(20);
    cache.defaultStyle.wrapText = 1;
    cache.cellStyles.intern(CellStyle());
    cache.patternBrush(PatternLightGrid, QColor(Qt::red), QColor(Qt::white));
    cache.clear();
    QCOMPARE(cache.cellStyles.entryCount(), 0u);
    QCOMPARE(cache.cellStyles.find(CellStyle()), nullptr);
    QVERIFY(cache.patternBrushes.isEmpty());
    QCOMPARE(cache.defaultStyle.font.pointSizeF(), 11.0);
    QCOMPARE(int(cache.defaultStyle.wrapText), 1);

    // 11 points at 150 percent is 16.5; the fraction is kept.
    QCOMPARE(zoomedFont(cache.defaultStyle.font, 150).pointSizeF(), 16.5);
}

QTEST_MAIN(TestStyleCache)
#include "tst_style_cache.moc"
