#pragma once

#include <QColor>
#include <QString>
#include <vector>

namespace KS {

class CSAXElement;
class CXmlWriter;

enum DrawingColorKind
{
    DrawingColorNone = 0,
    DrawingColorRgb = 1,
    DrawingColorScRgb = 2, // linear, components 0 to 100,000
    DrawingColorHsl = 3,   // hue in 60,000ths of a degree, sat and lum 0 to 100,000
    DrawingColorResolved = 4,
};

enum ColorModifier
{
    ModRed = 0,
    ModRedMod,
    ModRedOff,
    ModGreen,
    ModGreenMod,
    ModGreenOff,
    ModBlue,
    ModBlueMod,
    ModBlueOff,
    ModHue,
    ModHueMod,
    ModHueOff,
    ModSat,
    ModSatMod,
    ModSatOff,
    ModLum,
    ModLumMod,
    ModLumOff,
    ModShade,
    ModTint,
    ModGray,
    ModComp,
    ModInv,
    ModGamma,
    ModInvGamma,
};

// A DrawingML colour: a base colour in RGB, scRGB or HSL and the modifiers read
// after it. Resolving applies the modifiers and leaves one RGB colour (kind 4).
class CDrawingColor
{
public:
    struct Modifier
    {
        qint32 value;
        qint32 code;
    };

    CDrawingColor();

    void setColor(const QColor& colour);
    void setRgb(int r, int g, int b);

    // These resolve the colour in place first.
    QColor toQColor();
    QColor toQColorWithAlpha();
    int alpha255() const;
    void resolve();

    // SpreadsheetML tint (-1 to 1) as a shade or tint modifier.
    void addTint(double t);
    void addTintModifier(double x);

    // Reads the colour held by a colour-choice element. "schemeClr" takes the
    // theme slot (16 colours in slot order; none: every slot reads black).
    void readXml(const CSAXElement& element, CDrawingColor* themeColors);
    void writeXml(CXmlWriter& writer);

    void toRgb();
    void toScRgb();
    void toHsl();
    void applyModifiers();

    qint32 c0 = 0;
    qint32 c1 = 0;
    qint32 c2 = 0;
    qint32 alpha = 100000;
    qint32 kind = DrawingColorNone;
    std::vector<Modifier> modifiers;
};

// Equal when both resolve to the same colour and alpha; both are resolved.
bool operator==(CDrawingColor& a, CDrawingColor& b);
inline bool operator!=(CDrawingColor& a, CDrawingColor& b)
{
    return !(a == b);
}

// Slot of a theme colour name ("dk1" 0 ... "bg2" 15).
bool themeSlotIndex(const QString& name, int& index);
// Code of a modifier element name, -1 for other names.
int colorModifierCode(const QString& name);
// RGB of a DrawingML preset colour name (short forms: "dkBlue", "ltGray").
bool presetColor(const QString& name, QRgb& rgb);

} // namespace KS
