/*
 * Holds a DrawingML colour as three integers whose meaning depends on kind, and reduces it to one
 * RGB value. Reading XML or calling a setter fills the base colour, modifiers queue up in a list,
 * and resolve() runs them in order, converting c0 to c2 in place between RGB, scRGB and HSL as a
 * modifier needs. The list is then emptied and kind becomes Resolved, so later calls reuse the
 * result. The QColor getters, the comparison and the XML writer go through resolve() and so change
 * the object. Alpha stays apart from the components and is adjusted while reading.
 */
#include "sheet/style/drawing_color.h"

#include "core/text/text_helpers.h"
#include "core/xml/sax_element.h"
#include "core/xml/xml_writer.h"
#include "sheet/value/spreadsheetml_vocabulary.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <limits>

namespace KS {

namespace {

// Integer scale for fractions: 100,000 is 100% for scRGB components, saturation, luminance, alpha
// and percentage modifiers.
constexpr qint32 kFull = 100000;
// A full turn of hue: 360 degrees times 60,000.
constexpr qint32 kFullHue = 21600000;
// Exponent of the plain power curve between gamma-encoded and linear components. Both directions
// must use the same value or a round trip drifts.
constexpr double kGamma = 2.3;

// Truncation toward zero that stays defined for NaN and out-of-range doubles.
qint32 truncInt(double x)
{
    if (std::isnan(x))
        return 0;
    if (x >= double(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    if (x <= double(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    return qint32(x);
}

// Takes 64 bits so that callers can add two qint32 values without overflow before clamping.
qint32 clampInt(qint64 x, qint32 low, qint32 high)
{
    return qint32(std::min<qint64>(std::max<qint64>(x, low), high));
}

// Relative tolerance of 1e-12 with an absolute floor of 1e-12, so values near zero still compare
// sensibly.
bool nearlyEqual(double a, double b)
{
    return std::fabs(a - b) <= std::max(std::min(std::fabs(a), std::fabs(b)) * 1e-12, 1e-12);
}

// h belongs to the piece ending at k when it is at most k or just above it.
bool atMost(double h, double k)
{
    return h <= k || h - k <= std::max(std::min(h, k) * 1e-12, 1e-12);
}

// Gamma-encoded to linear, both on the 100,000 scale, rounded by the added 0.5. A negative input
// makes pow() return NaN, which truncInt turns into 0.
qint32 linearToScRgb(qint32 c)
{
    return truncInt(std::pow(c / 100000.0, kGamma) * kFull + 0.5);
}

// Inverse of linearToScRgb: linear 50,000 comes back as about 73,980.
qint32 scRgbToGamma(qint32 c)
{
    return truncInt(std::pow(c / 100000.0, 1 / kGamma) * kFull + 0.5);
}

// The position in this list is the modifier code, so the order must match enum ColorModifier entry
// by entry. Inserting a name in one place without the other shifts the codes after it.
const QHash<QString, int>& modifierNames()
{
    static const QHash<QString, int> names = [] {
        static const char* const list[] = {
            "red",   "redMod", "redOff", "green", "greenMod", "greenOff", "blue",    "blueMod", "blueOff",
            "hue",   "hueMod", "hueOff", "sat",   "satMod",   "satOff",   "lum",     "lumMod",  "lumOff",
            "shade", "tint",   "gray",   "comp",  "inv",      "gamma",    "invGamma"};
        QHash<QString, int> map;
        for (int i = 0; i < int(sizeof list / sizeof *list); ++i)
            map.insert(QString::fromLatin1(list[i]), i);
        return map;
    }();
    return names;
}

// Values are plain 0xRRGGBB with a zero alpha byte, so take the channels with qRed, qGreen and
// qBlue and don't treat the number as an opaque ARGB colour. Lookup is case-sensitive.
const QHash<QString, QRgb>& presetNames()
{
    static const QHash<QString, QRgb> names = [] {
        struct Preset
        {
            const char* name;
            QRgb rgb;
        };
        static const Preset list[] = {
            {"aliceBlue", 0xF0F8FF},      {"antiqueWhite", 0xFAEBD7},
            {"aqua", 0x00FFFF},           {"aquamarine", 0x7FFFD4},
            {"azure", 0xF0FFFF},          {"beige", 0xF5F5DC},
            {"bisque", 0xFFE4C4},         {"black", 0x000000},
            {"blanchedAlmond", 0xFFEBCD}, {"blue", 0x0000FF},
            {"blueViolet", 0x8A2BE2},     {"brown", 0xA52A2A},
            {"burlyWood", 0xDEB887},      {"cadetBlue", 0x5F9EA0},
            {"chartreuse", 0x7FFF00},     {"chocolate", 0xD2691E},
            {"coral", 0xFF7F50},          {"cornflowerBlue", 0x6495ED},
            {"cornsilk", 0xFFF8DC},       {"crimson", 0xDC143C},
            {"cyan", 0x00FFFF},           {"deepPink", 0xFF1493},
            {"deepSkyBlue", 0x00BFFF},    {"dimGray", 0x696969},
            {"dkBlue", 0x00008B},         {"dkCyan", 0x008B8B},
            {"dkGoldenrod", 0xB8860B},    {"dkGray", 0xA9A9A9},
            {"dkGreen", 0x006400},        {"dkKhaki", 0xBDB76B},
            {"dkMagenta", 0x8B008B},      {"dkOliveGreen", 0x556B2F},
            {"dkOrange", 0xFF8C00},       {"dkOrchid", 0x9932CC},
            {"dkRed", 0x8B0000},          {"dkSalmon", 0xE9967A},
            {"dkSeaGreen", 0x8FBC8B},     {"dkSlateBlue", 0x483D8B},
            {"dkSlateGray", 0x2F4F4F},    {"dkTurquoise", 0x00CED1},
            {"dkViolet", 0x9400D3},       {"dodgerBlue", 0x1E90FF},
            {"firebrick", 0xB22222},      {"floralWhite", 0xFFFAF0},
            {"forestGreen", 0x228B22},    {"fuchsia", 0xFF00FF},
            {"gainsboro", 0xDCDCDC},      {"ghostWhite", 0xF8F8FF},
            {"gold", 0xFFD700},           {"goldenrod", 0xDAA520},
            {"gray", 0x808080},           {"green", 0x008000},
            {"greenYellow", 0xADFF2F},    {"honeydew", 0xF0FFF0},
            {"hotPink", 0xFF69B4},        {"indianRed", 0xCD5C5C},
            {"indigo", 0x4B0082},         {"ivory", 0xFFFFF0},
            {"khaki", 0xF0E68C},          {"lavender", 0xE6E6FA},
            {"lavenderBlush", 0xFFF0F5},  {"lawnGreen", 0x7CFC00},
            {"lemonChiffon", 0xFFFACD},   {"lime", 0x00FF00},
            {"limeGreen", 0x32CD32},      {"linen", 0xFAF0E6},
            {"ltBlue", 0xADD8E6},         {"ltCoral", 0xF08080},
            {"ltCyan", 0xE0FFFF},         {"ltGoldenrodYellow", 0xFAFAD2},
            {"ltGray", 0xD3D3D3},         {"ltGreen", 0x90EE90},
            {"ltPink", 0xFFB6C1},         {"ltSalmon", 0xFFA07A},
            {"ltSeaGreen", 0x20B2AA},     {"ltSkyBlue", 0x87CEFA},
            {"ltSlateGray", 0x778899},    {"ltSteelBlue", 0xB0C4DE},
            {"ltYellow", 0xFFFFE0},       {"magenta", 0xFF00FF},
            {"maroon", 0x800000},         {"medAquamarine", 0x66CDAA},
            {"medBlue", 0x0000CD},        {"medOrchid", 0xBA55D3},
            {"medPurple", 0x9370DB},      {"medSeaGreen", 0x3CB371},
            {"medSlateBlue", 0x7B68EE},   {"medSpringGreen", 0x00FA9A},
            {"medTurquoise", 0x48D1CC},   {"medVioletRed", 0xC71585},
            {"midnightBlue", 0x191970},   {"mintCream", 0xF5FFFA},
            {"mistyRose", 0xFFE4E1},      {"moccasin", 0xFFE4B5},
            {"navajoWhite", 0xFFDEAD},    {"navy", 0x000080},
            {"oldLace", 0xFDF5E6},        {"olive", 0x808000},
            {"oliveDrab", 0x6B8E23},      {"orange", 0xFFA500},
            {"orangeRed", 0xFF4500},      {"orchid", 0xDA70D6},
            {"paleGoldenrod", 0xEEE8AA},  {"paleGreen", 0x98FB98},
            {"paleTurquoise", 0xAFEEEE},  {"paleVioletRed", 0xDB7093},
            {"papayaWhip", 0xFFEFD5},     {"peachPuff", 0xFFDAB9},
            {"peru", 0xCD853F},           {"pink", 0xFFC0CB},
            {"plum", 0xDDA0DD},           {"powderBlue", 0xB0E0E6},
            {"purple", 0x800080},         {"red", 0xFF0000},
            {"rosyBrown", 0xBC8F8F},      {"royalBlue", 0x4169E1},
            {"saddleBrown", 0x8B4513},    {"salmon", 0xFA8072},
            {"sandyBrown", 0xF4A460},     {"seaGreen", 0x2E8B57},
            {"seaShell", 0xFFF5EE},       {"sienna", 0xA0522D},
            {"silver", 0xC0C0C0},         {"skyBlue", 0x87CEEB},
            {"slateBlue", 0x6A5ACD},      {"slateGray", 0x708090},
            {"snow", 0xFFFAFA},           {"springGreen", 0x00FF7F},
            {"steelBlue", 0x4682B4},      {"tan", 0xD2B48C},
            {"teal", 0x008080},           {"thistle", 0xD8BFD8},
            {"tomato", 0xFF6347},         {"turquoise", 0x40E0D0},
            {"violet", 0xEE82EE},         {"wheat", 0xF5DEB3},
            {"white", 0xFFFFFF},          {"whiteSmoke", 0xF5F5F5},
            {"yellow", 0xFFFF00},         {"yellowGreen", 0x9ACD32},
        };
        QHash<QString, QRgb> map;
        for (const Preset& preset : list)
            map.insert(QString::fromLatin1(preset.name), preset.rgb);
        return map;
    }();
    return names;
}

} // namespace

// Matches the exact, case-sensitive name and leaves index untouched when it returns false. The tx
// and bg names have slots of their own (12 to 15) and are not folded onto the dk and lt slots.
bool themeSlotIndex(const QString& name, int& index)
{
    static const char* const slotNames[16] = {
        "dk1",     "lt1",     "dk2",   "lt2",      "accent1", "accent2", "accent3", "accent4",
        "accent5", "accent6", "hlink", "folHlink", "tx1",     "tx2",     "bg1",     "bg2"};
    for (int i = 0; i < 16; ++i) {
        if (name == QLatin1String(slotNames[i])) {
            index = i;
            return true;
        }
    }
    return false;
}

int colorModifierCode(const QString& name)
{
    return modifierNames().value(name, -1);
}

// Leaves rgb untouched when the name is unknown.
bool presetColor(const QString& name, QRgb& rgb)
{
    const auto& presets = presetNames();
    auto it = presets.constFind(name);
    if (it == presets.constEnd())
        return false;
    rgb = it.value();
    return true;
}

CDrawingColor::CDrawingColor()
{
    // Build the process-wide name tables on first use (thread-safe statics).
    modifierNames();
    presetNames();
}

// Takes the three channels only: the alpha of the QColor is dropped and setRgb makes the colour
// opaque.
void CDrawingColor::setColor(const QColor& colour)
{
    setRgb(colour.red(), colour.green(), colour.blue());
}

// Starts a fresh opaque colour and discards queued modifiers. The components are stored unclamped;
// one outside 0 to 255 makes toQColor() return an invalid colour unless a modifier brings it back
// into range.
void CDrawingColor::setRgb(int r, int g, int b)
{
    c0 = r;
    c1 = g;
    c2 = b;
    alpha = kFull;
    kind = DrawingColorRgb;
    modifiers.clear();
}

// Does nothing for a colour of kind None, or for a resolved one with an empty modifier list, so
// repeated calls are cheap and don't apply a modifier twice.
void CDrawingColor::resolve()
{
    // A resolved colour that was given further modifiers starts again from its RGB.
    if (kind == DrawingColorResolved && !modifiers.empty())
        kind = DrawingColorRgb;
    if (kind < DrawingColorRgb || kind > DrawingColorHsl)
        return;
    // The modifiers may leave the components in scRGB or HSL, so the conversion back to RGB has to
    // come after them and before kind is set to Resolved, which toRgb() ignores.
    applyModifiers();
    toRgb();
    modifiers.clear();
    kind = DrawingColorResolved;
}

// Returns an invalid QColor for a colour that was never set or has a component outside 0 to 255.
// The result is opaque; alpha is left to toQColorWithAlpha().
QColor CDrawingColor::toQColor()
{
    resolve();
    auto inRange = [](qint32 c) { return c >= 0 && c <= 255; };
    if (kind == DrawingColorNone || !inRange(c0) || !inRange(c1) || !inRange(c2))
        return QColor();
    return QColor(c0, c1, c2);
}

QColor CDrawingColor::toQColorWithAlpha()
{
    QColor colour = toQColor();
    const int a = alpha255();
    if (!colour.isValid() || a < 0 || a > 255)
        return QColor();
    colour.setAlpha(a);
    return colour;
}

// Widened to 64 bits before multiplying and truncated, not rounded: alpha 50,000 gives 127.
int CDrawingColor::alpha255() const
{
    return int(qint64(alpha) * 255 / kFull);
}

// Takes non-const references because both sides are resolved in place. Two colours that yield no
// valid QColor, such as two of kind None, compare equal.
bool operator==(CDrawingColor& a, CDrawingColor& b)
{
    return a.toQColorWithAlpha() == b.toQColorWithAlpha();
}

void CDrawingColor::addTint(double t)
{
    const double scaled = t * 100000.0 + 0.5;
    // Out of the int range (or NaN) counts as the deepest shade.
    const qint32 v = (std::isnan(scaled) || std::fabs(scaled) >= 2147483647.0)
                         ? -kFull
                         : clampInt(truncInt(scaled), -kFull, kFull);
    if (v < 0)
        modifiers.push_back({kFull - std::abs(v), ModShade});
    else
        modifiers.push_back({kFull - v, ModTint});
}

// Stores x itself, not its complement as addTint does: 0.4 gives a tint of 40,000. A negative x is
// stored negative, and applyModifiers then leaves the components unmixed. NaN becomes 0, which
// means white.
void CDrawingColor::addTintModifier(double x)
{
    modifiers.push_back({clampInt(truncInt(x * 100000.0 + 0.5), -kFull, kFull), ModTint});
}

namespace {

// Reads "FF8000" as 255, 128, 0. With eight digits the top byte is ignored. Empty or non-hex text
// returns false and leaves the outputs alone.
bool parseHexRgb(const QString& text, qint32& r, qint32& g, qint32& b)
{
    bool ok = false;
    const uint value = text.toUInt(&ok, 16);
    if (!ok)
        return false;
    r = qint32((value >> 16) & 0xFF);
    g = qint32((value >> 8) & 0xFF);
    b = qint32(value & 0xFF);
    return true;
}

} // namespace

// Resets alpha, kind and modifiers first, so a failed read leaves a colour of kind None. On
// success the colour is already resolved on return and the modifier list is empty.
void CDrawingColor::readXml(const CSAXElement& element, CDrawingColor* themeColors)
{
    alpha = kFull;
    kind = DrawingColorNone;
    modifiers.clear();

    // The first child that gives a usable colour wins. A nameless child, or a known one whose
    // value can't be read, is passed over for the next sibling, while an unknown element name ends
    // the read with no colour.
    const CSAXElement* colourElement = nullptr;
    for (const auto& child : element.children) {
        const QString& name = child->name;
        if (name.isEmpty())
            continue;
        if (name == SML::srgbClr) {
            if (!parseHexRgb(child->attributeValue(SML::val), c0, c1, c2))
                continue;
            kind = DrawingColorRgb;
        } else if (name == SML::scrgbClr) {
            c0 = child->attributeThousandths(SML::r);
            c1 = child->attributeThousandths(SML::g);
            c2 = child->attributeThousandths(SML::b);
            kind = DrawingColorScRgb;
        } else if (name == SML::hslClr) {
            // Hue is read as a plain integer since it counts 60,000ths of a degree, unlike
            // saturation and luminance on the 100,000 scale.
            c0 = child->attributeInt(SML::hue, 0);
            c1 = child->attributeThousandths(SML::sat);
            c2 = child->attributeThousandths(SML::lum);
            kind = DrawingColorHsl;
        } else if (name == SML::schemeClr) {
            int slot = 0;
            if (!themeSlotIndex(child->attributeValue(SML::val), slot))
                continue;
            // toQColor() resolves the theme entry in place. Only its RGB is taken over, so the
            // theme colour's alpha does not carry on, and an invalid entry reads as black.
            QColor colour;
            if (themeColors)
                colour = themeColors[slot].toQColor();
            c0 = colour.isValid() ? colour.red() : 0;
            c1 = colour.isValid() ? colour.green() : 0;
            c2 = colour.isValid() ? colour.blue() : 0;
            kind = DrawingColorRgb;
        } else if (name == SML::sysClr) {
            // A system colour is taken from the RGB recorded in lastClr; the system itself is not
            // asked.
            if (!parseHexRgb(child->attributeValue(SML::lastClr), c0, c1, c2))
                continue;
            kind = DrawingColorRgb;
        } else if (name == SML::prstClr) {
            QRgb rgb = 0;
            if (!presetColor(child->attributeValue(SML::val), rgb))
                continue;
            c0 = qRed(rgb);
            c1 = qGreen(rgb);
            c2 = qBlue(rgb);
            kind = DrawingColorRgb;
        } else {
            return;
        }
        colourElement = child.get();
        break;
    }
    if (!colourElement)
        return;

    // Alpha children act at once in document order, since they don't depend on the colour space.
    // The others are queued because their order among themselves decides the result. Unknown names
    // are skipped.
    for (const auto& child : colourElement->children) {
        const QString& name = child->name;
        if (name == SML::alpha) {
            const qint32 v = child->attributeThousandths(SML::val);
            if (v >= 0 && v <= kFull)
                alpha = v;
        } else if (name == SML::alphaMod) {
            // Scales the alpha reached so far: 80,000 with a modifier of 50,000 gives 40,000.
            // Results above 100,000 are clamped and negative modifiers ignored.
            const qint32 v = child->attributeThousandths(SML::val);
            if (v >= 0)
                alpha = clampInt(truncInt(double(alpha) * v / 100000.0), 0, kFull);
        } else if (name == SML::alphaOff) {
            const qint32 v = child->attributeThousandths(SML::val);
            if (v >= -kFull && v <= kFull)
                alpha = clampInt(qint64(alpha) + v, 0, kFull);
        } else {
            const int code = colorModifierCode(name);
            if (code < 0)
                continue;
            // The hue itself and its offset are angles, but hueMod is a percentage, so it is read
            // like the other values.
            const bool angle = code == ModHue || code == ModHueOff;
            const qint32 v = angle ? child->attributeInt(SML::val, 0) : child->attributeThousandths(SML::val);
            modifiers.push_back({v, code});
        }
    }
    resolve();
}

// Writes a plain srgbClr with the modifiers already worked in; a scheme, preset or HSL origin is
// not kept. A colour of kind None writes nothing, and alpha is written only when it isn't full.
void CDrawingColor::writeXml(CXmlWriter& writer)
{
    if (kind == DrawingColorNone)
        return;
    // Converting first means that modifiers still queued start from 0 to 255 RGB here, even for an
    // scRGB or HSL base.
    toRgb();
    resolve();
    // Out-of-range components are clamped here, whereas toQColor() would give an invalid colour.
    const QColor colour(qBound(0, c0, 255), qBound(0, c1, 255), qBound(0, c2, 255));
    writer.writeStartElement(SML::srgbClr);
    writer.writeAttribute(SML::val, colorHexString(colour, QColor::HexRgb));
    if (alpha != kFull)
        writer.writeValueElementInt(SML::alpha, SML::val, alpha);
    writer.writeEndElement();
}

// Converts c0 to c2 in place and sets kind to RGB. Kinds None, RGB and Resolved are left alone, so
// calling it again is harmless.
void CDrawingColor::toRgb()
{
    if (kind == DrawingColorScRgb) {
        // Linear 50,000 is encoded to about 73,980 and then truncated to 188 of 255.
        for (qint32* c : {&c0, &c1, &c2})
            *c = clampInt(qint64(scRgbToGamma(*c)) * 255 / kFull, 0, 255);
        kind = DrawingColorRgb;
        return;
    }
    if (kind != DrawingColorHsl)
        return;
    const double s = c1 / 100000.0;
    double x[3];
    // Without saturation the hue is irrelevant and all channels equal the luminance. Full or zero
    // luminance gives white or black whatever the other two are.
    if (c1 == 0) {
        x[0] = x[1] = x[2] = c2 / 100000.0;
    } else if (c2 == kFull) {
        x[0] = x[1] = x[2] = 1.0;
    } else if (c2 <= 0) {
        x[0] = x[1] = x[2] = 0.0;
    } else {
        // Hue is scaled to 0 to 6, one unit per 60 degrees. In each piece one channel is 1, one is
        // 0 and the third moves linearly between them. atMost absorbs rounding at the borders
        // between pieces.
        const double h = c0 / 21600000.0 * 6;
        if (atMost(h, 1)) {
            x[0] = 1, x[1] = h, x[2] = 0;
        } else if (atMost(h, 2)) {
            x[0] = 2 - h, x[1] = 1, x[2] = 0;
        } else if (atMost(h, 3)) {
            x[0] = 0, x[1] = 1, x[2] = h - 2;
        } else if (atMost(h, 4)) {
            x[0] = 0, x[1] = 4 - h, x[2] = 1;
        } else if (atMost(h, 5)) {
            x[0] = h - 4, x[1] = 0, x[2] = 1;
        } else {
            x[0] = 1, x[1] = 0, x[2] = 6 - h;
        }
        // Saturation first pulls the pure hue towards 0.5, then luminance scales it towards black
        // (m below 0) or white (m above 0). Hue 7,200,000 with full saturation and luminance
        // 25,000 starts as 0, 1, 0; m is -0.5, so green becomes 0.5 and the result is 0, 128, 0.
        const double m = 2 * c2 / 100000.0 - 1;
        for (double& v : x) {
            v = (v - 0.5) * s + 0.5;
            if (std::fabs(m) <= 1e-12)
                continue;
            v = m < 0 ? v * (1 + m) : 1 - (1 - v) * (1 - m);
        }
    }
    c0 = truncInt(x[0] * 255 + 0.5);
    c1 = truncInt(x[1] * 255 + 0.5);
    c2 = truncInt(x[2] * 255 + 0.5);
    kind = DrawingColorRgb;
}

// HSL goes through 0 to 255 RGB first, so that step rounds. A component of 128 becomes 50,196 on
// the 100,000 scale and about 20,490 once linear. Colours already in scRGB are left as they are.
void CDrawingColor::toScRgb()
{
    if (kind == DrawingColorHsl)
        toRgb();
    if (kind != DrawingColorRgb)
        return;
    for (qint32* c : {&c0, &c1, &c2})
        *c = linearToScRgb(qint32(qint64(*c) * kFull / 255));
    kind = DrawingColorScRgb;
}

// Inverse of the HSL branch of toRgb(); scRGB passes through 0 to 255 RGB first. RGB 0, 128, 0
// gives hue 7,200,000, saturation 100,000 and luminance 25,098.
void CDrawingColor::toHsl()
{
    if (kind == DrawingColorScRgb)
        toRgb();
    if (kind != DrawingColorRgb)
        return;
    const double r = c0 / 255.0;
    const double g = c1 / 255.0;
    const double b = c2 / 255.0;
    const double mx = std::max({r, g, b});
    const double mn = std::min({r, g, b});
    const double d = mx - mn;
    qint32 hue = 0;
    // Equal channels have no hue, and dividing by d would fail, so hue stays 0.
    if (std::fabs(d) >= 1e-12) {
        if (nearlyEqual(mx, r))
            hue = truncInt(((g - b) / d * 60 + 360) * 60000 + 0.5) % kFullHue;
        else if (nearlyEqual(mx, g))
            hue = truncInt(((b - r) / d * 60 + 120) * 60000 + 0.5);
        else
            hue = truncInt(((r - g) / d * 60 + 240) * 60000 + 0.5);
    }
    const qint32 lum = truncInt((mx + mn) * 0.5 * 100000 + 0.5);
    qint32 sat = 0;
    // Black and white keep saturation 0, which also keeps the divisors below away from zero.
    if (lum != 0 && lum != kFull) {
        sat = lum <= 50000 ? truncInt(d / (mx + mn) * 100000 + 0.5)
                           : truncInt(d / (2 - mx - mn) * 100000 + 0.5);
    }
    c0 = hue;
    c1 = sat;
    c2 = lum;
    kind = DrawingColorHsl;
}

// Runs the queue in order. Neighbouring modifiers of one colour space work on the same components
// without conversion, but a change between scRGB and HSL passes through 0 to 255 RGB and rounds,
// so order matters. The list is not cleared and kind is left at the last space used; resolve()
// takes care of both. Values out of range are ignored, though the conversion still happens.
void CDrawingColor::applyModifiers()
{
    for (const Modifier& modifier : modifiers) {
        const qint32 v = modifier.value;
        const int code = modifier.code;
        if (code < 0 || code > ModInvGamma)
            continue;
        // Codes run in threes per channel: set, multiply, offset. ModGreenMod is 4, so it picks c1
        // and 4 % 3 = 1 selects the multiply case. The ranges tested here depend on the enum
        // order.
        if (code <= ModBlueOff) {
            toScRgb();
            qint32& c = code < ModGreen ? c0 : code < ModBlue ? c1 : c2;
            switch ((code - ModRed) % 3) {
            case 0:
                if (v >= 0 && v <= kFull)
                    c = v;
                break;
            case 1:
                if (v >= 0)
                    c = clampInt(truncInt(double(c) * v / 100000.0), 0, kFull);
                break;
            default:
                if (v >= -kFull && v <= kFull)
                    c = clampInt(qint64(c) + v, 0, kFull);
                break;
            }
            continue;
        }
        if (code <= ModLumOff) {
            toHsl();
            const bool isHue = code <= ModHueOff;
            // Hue is clamped at a full turn and does not wrap: 20,000,000 plus an offset of
            // 3,000,000 stays at 21,600,000.
            const qint32 top = isHue ? kFullHue : kFull;
            qint32& c = isHue ? c0 : code <= ModSatOff ? c1 : c2;
            const double product = double(c) * v / 100000.0;
            switch ((code - ModHue) % 3) {
            case 0:
                if (v >= 0 && v <= top)
                    c = v;
                break;
            case 1:
                if (v >= 0)
                    c = clampInt(truncInt(product), 0, top);
                break;
            default:
                if (v >= -top && v <= top)
                    c = clampInt(qint64(c) + v, 0, top);
                break;
            }
            // Once luminance reaches black or white the colour is lost for good: a later lumOff of
            // 50,000 after lumMod 0 gives a grey, not the old hue.
            if (code >= ModLum && (c2 == 0 || c2 == kFull))
                c1 = 0;
            continue;
        }
        switch (code) {
        // Scales the linear components towards black; the value is the share kept, so 100,000
        // changes nothing.
        case ModShade:
            toScRgb();
            if (v >= 0 && v <= kFull) {
                for (qint32* c : {&c0, &c1, &c2})
                    *c = truncInt(*c * (v / 100000.0));
            }
            break;
        // Mixes the linear components with white, and the value is again the share kept: 20,000
        // with a tint of 60,000 gives 100,000 - 80,000 * 0.6 = 52,000.
        case ModTint:
            toScRgb();
            if (v >= 0 && v <= kFull) {
                for (qint32* c : {&c0, &c1, &c2})
                    *c = truncInt(kFull - (kFull - *c) * (v / 100000.0));
            }
            break;
        // Weighted sum on the gamma-encoded 0 to 255 values; the weights add up to 100, so white
        // stays 255. Pure green gives 183.
        case ModGray: {
            toRgb();
            const qint32 gray = qint32((22 * qint64(c0) + 72 * qint64(c1) + 6 * qint64(c2)) / 100);
            c0 = c1 = c2 = gray;
            break;
        }
        // Turns the hue by 180 degrees with wrap-around: 18,000,000 becomes 7,200,000.
        case ModComp:
            toHsl();
            c0 = qint32((qint64(c0) + 10800000) % kFullHue);
            break;
        // Inverts in linear space, so the result differs from 255 minus each RGB channel.
        case ModInv:
            toScRgb();
            for (qint32* c : {&c0, &c1, &c2})
                *c = kFull - *c;
            break;
        // Applies the encoding curve to values that toRgb() will encode once more, which brightens
        // mid tones; ModInvGamma darkens them in the same way.
        case ModGamma:
            toScRgb();
            for (qint32* c : {&c0, &c1, &c2})
                *c = scRgbToGamma(*c);
            break;
        case ModInvGamma:
            toScRgb();
            for (qint32* c : {&c0, &c1, &c2})
                *c = linearToScRgb(*c);
            break;
        default:
            break;
        }
    }
}

} // namespace KS
