/*
 * Feeds small XML snippets and hand-built values into CDrawingColor and compares what comes out.
 * Most checks take one path: readXml stores a base colour with its modifiers, toQColor applies
 * them, and the result is compared as six hex digits. Resolving changes the object, a theme slot
 * included, so the order of calls inside a test matters. The later tests skip the parser and set
 * kind, channels and modifiers directly to pin limits, tints and the XML written back.
 */
#include "core/xml/xml_writer.h"
#include "sheet/style/drawing_color.h"
#include "support/xml_tree.h"

#include <QtTest>

using namespace KS;

namespace {

// Returns six upper case hex digits without the leading "#", or a null string when the element
// gave no valid colour. The theme pointer is not const because reading a scheme colour may change
// the slot it refers to.
QString resolved(const char* xml, CDrawingColor* theme = nullptr)
{
    const auto element = KSTest::parseTree(xml);
    CDrawingColor colour;
    colour.readXml(*element, theme);
    const QColor result = colour.toQColor();
    return result.isValid() ? result.name().mid(1).toUpper() : QString();
}

} // namespace

class TestDrawingColor : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs this with readAndResolve by the _data suffix and runs that test once per row,
    // so the two names must be changed together.
    void readAndResolve_data();
    void readAndResolve();
    void schemeColour();
    void alphaAndEquality();
    void hslModifierLimits();
    void tints();
    void writeResolved();
};

void TestDrawingColor::readAndResolve_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("rgb"); // empty: no colour

    // clang-format off
    QTest::newRow("lumMod")                        << "<c><srgbClr val=\"FF0000\"><lumMod val=\"50000\"/></srgbClr></c>" << "800000";
    // The lightness of 4472C4 is (68 + 196) / 510, about 0.518. Times 0.6 plus 0.4 gives about
    // 0.71, which is the lightness of 8FAADC. The modifiers apply in document order.
    QTest::newRow("lighter accent")                << "<c><srgbClr val=\"4472C4\"><lumMod val=\"60000\"/><lumOff val=\"40000\"/></srgbClr></c>" << "8FAADC";
    QTest::newRow("darker accent")                 << "<c><srgbClr val=\"4472C4\"><lumMod val=\"75000\"/></srgbClr></c>" << "2F5597";
    // Half of full linear light encodes to about 0.735 in sRGB, and 0.735 x 255 is 188, hex BC.
    // Mixing the stored channel values instead would give 80.
    QTest::newRow("tint in linear light")          << "<c><srgbClr val=\"000000\"><tint val=\"50000\"/></srgbClr></c>" << "BCBCBC";
    // A value with a percent sign means the same as thousandths of a percent: "50%" is 50000.
    QTest::newRow("shade in linear light")         << "<c><srgbClr val=\"FFFFFF\"><shade val=\"50%\"/></srgbClr></c>" << "BCBCBC";
    QTest::newRow("complement")                    << "<c><srgbClr val=\"FF0000\"><comp/></srgbClr></c>" << "00FFFF";
    QTest::newRow("inverse")                       << "<c><srgbClr val=\"FF0000\"><inv/></srgbClr></c>" << "00FFFF";
    // Hex 38 is 56, about 22 percent of the 255 in the red channel.
    QTest::newRow("gray")                          << "<c><srgbClr val=\"FF0000\"><gray/></srgbClr></c>" << "383838";
    // Hue counts in 60000ths of a degree, so 7200000 is 120 degrees, pure green.
    QTest::newRow("green hsl")                     << "<c><hslClr hue=\"7200000\" sat=\"100000\" lum=\"50000\"/></c>" << "00FF00";
    // These channels are linear light, which is why 50% blue becomes BC and not 80.
    QTest::newRow("scrgb")                         << "<c><scrgbClr r=\"100000\" g=\"0\" b=\"50%\"/></c>" << "FF00BC";
    QTest::newRow("preset")                        << "<c><prstClr val=\"red\"/></c>" << "FF0000";
    // The long spelling yields no colour, while the short "dkBlue" further down does. The next row
    // shows that reading then goes on to the following sibling.
    QTest::newRow("long preset name")              << "<c><prstClr val=\"darkBlue\"/></c>" << QString();
    QTest::newRow("long preset then rgb")          << "<c><prstClr val=\"darkBlue\"/><srgbClr val=\"0000FF\"/></c>" << "0000FF";
    QTest::newRow("system colour")                 << "<c><sysClr val=\"windowText\" lastClr=\"123456\"/></c>" << "123456";
    QTest::newRow("bad hex, next child")           << "<c><srgbClr val=\"xyz\"/><prstClr val=\"dkBlue\"/></c>" << "00008B";
    // Unlike a colour element with a bad value, an element of another kind ends the search, so the
    // valid srgbClr behind it is not used.
    QTest::newRow("unsupported element stops")     << "<c><gradFill/><srgbClr val=\"FF0000\"/></c>" << QString();
    QTest::newRow("out of range modifier skipped") << "<c><srgbClr val=\"FF0000\"><red val=\"200000\"/><greenOff val=\"-200000\"/></srgbClr></c>" << "FF0000";
    QTest::newRow("red channel")                   << "<c><srgbClr val=\"000000\"><red val=\"100000\"/></srgbClr></c>" << "FF0000";
    QTest::newRow("nothing")                       << "<c/>" << QString();
    // clang-format on
}

void TestDrawingColor::readAndResolve()
{
    QFETCH(QString, xml);
    QFETCH(QString, rgb);
    // The temporary byte array from toUtf8 lives until the whole call is finished, so the raw
    // pointer stays valid while the text is parsed.
    QCOMPARE(resolved(xml.toUtf8().constData()), rgb);
}

void TestDrawingColor::schemeColour()
{
    // "tx1" is looked up in slot 12 and "accent1" in slot 4. The other slots stay without a
    // colour, which the "bg2" check relies on.
    CDrawingColor theme[16];
    theme[12].setRgb(0x11, 0x22, 0x33);
    theme[4].setRgb(0x44, 0x72, 0xC4);
    // The slot carries its own modifier, which must take effect before those of the reference.
    // 4472C4 at 75 percent is 2F5597 with lightness 0.388; times 0.6 plus 0.4 gives 0.633, that of
    // 7094D3. Without the slot's modifier the answer would be 8FAADC.
    theme[4].modifiers.push_back({75000, ModLumMod});
    QCOMPARE(resolved("<c><schemeClr val=\"tx1\"/></c>", theme), QStringLiteral("112233"));
    QCOMPARE(
        resolved(
            "<c><schemeClr val=\"accent1\"><lumMod val=\"60000\"/><lumOff val=\"40000\"/></schemeClr></c>",
            theme),
        QStringLiteral("7094D3"));
    // The slot was resolved in place when it was read.
    QCOMPARE(theme[4].kind, int(DrawingColorResolved));
    // A known scheme name falls back to black when its slot is empty or there is no theme, whereas
    // an unknown name such as "dk3" gives no colour.
    QCOMPARE(resolved("<c><schemeClr val=\"bg2\"/></c>", theme), QStringLiteral("000000"));
    QCOMPARE(resolved("<c><schemeClr val=\"dk3\"/></c>", theme), QString());
    QCOMPARE(resolved("<c><schemeClr val=\"tx1\"/></c>"), QStringLiteral("000000"));

    int slot = -1;
    // Slot names are case sensitive: "Dk1" is refused.
    QVERIFY(themeSlotIndex(QStringLiteral("folHlink"), slot));
    QCOMPARE(slot, 11);
    QVERIFY(!themeSlotIndex(QStringLiteral("Dk1"), slot));
}

void TestDrawingColor::alphaAndEquality()
{
    const auto element = KSTest::parseTree(
        "<c><srgbClr val=\"102030\"><alpha val=\"50000\"/><lumMod val=\"100000\"/></srgbClr></c>");
    CDrawingColor half;
    half.readXml(*element, nullptr);
    // Half of 255 is 127.5, and the fraction is dropped.
    QCOMPARE(half.alpha255(), 127);
    QCOMPARE(half.toQColorWithAlpha(), QColor(0x10, 0x20, 0x30, 127));
    QCOMPARE(half.toQColor().alpha(), 255);

    CDrawingColor opaque;
    opaque.setColor(QColor(0x10, 0x20, 0x30, 10)); // the QColor's alpha is not taken
    // The channels match, so the difference found here is the alpha alone. Once that is equal too,
    // a colour read with modifiers equals one set directly.
    QVERIFY(!(half == opaque));
    opaque.alpha = 50000;
    QVERIFY(half == opaque);

    CDrawingColor none;
    CDrawingColor other;
    QVERIFY(none == other);
    QVERIFY(!none.toQColor().isValid());

    // Alpha starts at 100000, is halved to 50000 and then lowered by 20000, leaving 30000. In the
    // opposite order it would be 40000.
    const auto off = KSTest::parseTree("<c><srgbClr val=\"000000\"><alphaMod val=\"50000\"/>"
                                       "<alphaOff val=\"-20000\"/></srgbClr></c>");
    CDrawingColor faded;
    faded.readXml(*off, nullptr);
    QCOMPARE(faded.alpha, 30000);
}

void TestDrawingColor::hslModifierLimits()
{
    CDrawingColor colour;
    colour.kind = DrawingColorHsl;
    colour.c0 = 21000000;
    colour.c1 = 80000;
    colour.c2 = 40000;
    // 21000000 + 1000000 would be 22000000, but c0 stops at 21600000. Setting c2 to its upper end,
    // 100000, also forces c1 to 0.
    colour.modifiers = {{1000000, ModHueOff}, {100000, ModLum}};
    colour.applyModifiers();
    QCOMPARE(colour.c0, 21600000); // no wrap-around
    QCOMPARE(colour.c2, 100000);
    QCOMPARE(colour.c1, 0);

    CDrawingColor zero;
    zero.kind = DrawingColorHsl;
    zero.c1 = 50000;
    zero.c2 = 40000;
    // The lower end of c2 behaves like the upper one: c1 is cleared as well.
    zero.modifiers = {{0, ModLumMod}};
    zero.applyModifiers();
    QCOMPARE(zero.c2, 0);
    QCOMPARE(zero.c1, 0);
}

void TestDrawingColor::tints()
{
    CDrawingColor white;
    white.setRgb(255, 255, 255);
    white.addTint(-0.5);
    QCOMPARE(white.modifiers.back().code, int(ModShade));
    QCOMPARE(white.modifiers.back().value, 50001); // trunc(-49999.5)
    QCOMPARE(white.toQColor(), QColor(0xBC, 0xBC, 0xBC));

    CDrawingColor huge;
    // A tint far outside -1 to 1 ends as a shade of 0, even though the number is positive.
    huge.addTint(1e12);
    QCOMPARE(huge.modifiers.back().code, int(ModShade));
    QCOMPARE(huge.modifiers.back().value, 0);

    // A tint given to a colour that was already resolved still applies.
    CDrawingColor red;
    red.setRgb(255, 0, 0);
    // This call resolves the colour first, so the tint added next has to make it unresolved again.
    // Full red stays at 255, and the two zero channels rise to half linear light, BC.
    QCOMPARE(red.toQColor(), QColor(255, 0, 0));
    red.addTint(0.5);
    QCOMPARE(red.toQColor(), QColor(0xFF, 0xBC, 0xBC));

    CDrawingColor negative;
    negative.setRgb(0, 0, 0);
    // Unlike addTint, this stores the negative number itself and does not turn it into a shade.
    negative.addTintModifier(-0.25);
    QCOMPARE(negative.modifiers.back().value, -24999);
    QCOMPARE(negative.toQColor(), QColor(0, 0, 0));
}

void TestDrawingColor::writeResolved()
{
    auto write = [](CDrawingColor& colour) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        {
            // The inner block destroys the writer before the buffer is read, so whatever it still
            // writes on destruction is in the text.
            CXmlWriter writer(&buffer);
            writer.prefix = QStringLiteral("a");
            writer.writeStartElement(QStringLiteral("solidFill"));
            colour.writeXml(writer);
            writer.writeEndElement();
        }
        const QString text = QString::fromUtf8(buffer.data());
        // Skips the XML declaration. Without one, indexOf gives -1 and the first character would
        // be cut off, so the helper depends on the declaration being there.
        return text.mid(text.indexOf(QLatin1String("?>")) + 2).trimmed();
    };
    // Pure red at half its lightness is 800000. Lightness is worked into the hex value, while
    // alpha stays a child element of its own.
    const auto element = KSTest::parseTree("<c><hslClr hue=\"0\" sat=\"100%\" lum=\"50%\"><alpha "
                                           "val=\"50%\"/><lumMod val=\"50000\"/></hslClr></c>");
    CDrawingColor colour;
    colour.readXml(*element, nullptr);
    QCOMPARE(
        write(colour),
        QStringLiteral(
            "<a:solidFill><a:srgbClr val=\"800000\"><a:alpha val=\"50000\"/></a:srgbClr></a:solidFill>"));

    CDrawingColor plain;
    plain.setRgb(1, 2, 255);
    // Blue 255 at half linear light becomes BC, and the tiny channels 1 and 2 both fall to 0. An
    // opaque colour gets no alpha child.
    plain.modifiers.push_back({50000, ModShade});
    QCOMPARE(write(plain), QStringLiteral("<a:solidFill><a:srgbClr val=\"0000BC\"/></a:solidFill>"));

    CDrawingColor none;
    QCOMPARE(write(none), QStringLiteral("<a:solidFill/>"));
}

// The class with Q_OBJECT lives in a .cpp file, so the generated .moc must be included after it or
// the program will not link.
QTEST_MAIN(TestDrawingColor)
#include "tst_drawing_color.moc"
