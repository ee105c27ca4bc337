#include "sheet/io/style_xml.h"

#include "core/number/number_helpers.h"
#include "core/number/units.h"
#include "core/text/text_helpers.h"
#include "core/xml/sax_element.h"
#include "core/xml/xml_writer.h"
#include "sheet/io/color_reference.h"
#include "sheet/value/spreadsheetml_vocabulary.h"

#include <QFontMetricsF>
#include <QImage>

namespace KS {

namespace {

const char* const kBorderNames[15] = {"",
                                      "thin",
                                      "medium",
                                      "dashed",
                                      "dotted",
                                      "thick",
                                      "double",
                                      "hair",
                                      "mediumDashed",
                                      "dashDot",
                                      "mediumDashDot",
                                      "dashDotDot",
                                      "mediumDashDotDot",
                                      "slantDashDot",
                                      "none"};

const char* const kPatternNames[18] = {
    "solid",           "darkGray",      "mediumGray", "lightGray", "gray125",   "gray0625",
    "darkHorizontal",  "darkVertical",  "darkDown",   "darkUp",    "darkGrid",  "darkTrellis",
    "lightHorizontal", "lightVertical", "lightDown",  "lightUp",   "lightGrid", "lightTrellis"};

QColor readColor(const CSAXElement& element, const QVector<QColor>& palette, const QVector<QColor>& theme)
{
    return resolveColor(readColorAttributes(element), palette, theme);
}

// Style and, when given, colour of one side element.
void readSide(const CSAXElement& element, BorderSide& side, const QVector<QColor>& palette,
              const QVector<QColor>& theme)
{
    side.lineStyle = qint8(borderLineStyleFromName(element.attributeValue(SML::style)));
    if (const CSAXElement* color = element.findChild(SML::color)) {
        const QColor colour = readColor(*color, palette, theme);
        // An automatic colour keeps no value, so it compares equal to no colour.
        side.rgb = colour.isValid() ? colour.rgba() : 0;
        side.hasColor = colour.isValid() ? 1 : 0;
    }
}

} // namespace

quint8 borderLineStyleFromName(const QString& name)
{
    for (int i = 1; i < 15; ++i) {
        if (name == QLatin1String(kBorderNames[i]))
            return quint8(i);
    }
    return 0;
}

QString borderLineStyleName(int style)
{
    return style >= 0 && style < 15 ? QString::fromLatin1(kBorderNames[style]) : QString();
}

quint8 fillPatternFromName(const QString& name)
{
    for (int i = 1; i < 18; ++i) {
        if (name == QLatin1String(kPatternNames[i]))
            return quint8(i);
    }
    return 0;
}

QString fillPatternName(int pattern)
{
    return pattern >= 0 && pattern < 18 ? QString::fromLatin1(kPatternNames[pattern]) : QString();
}

StyleFill readFill(const CSAXElement& element, const QVector<QColor>& palette, const QVector<QColor>& theme,
                   bool differential)
{
    StyleFill fill;
    const CSAXElement* patternFill = element.findChild(SML::patternFill);
    if (!patternFill)
        return fill;
    const QString type = patternFill->attributeValueOr(SML::patternType, SML::none);
    fill.hasPattern = type != SML::none;
    fill.pattern = fill.hasPattern ? fillPatternFromName(type) : 0;
    if (const CSAXElement* fg = patternFill->findChild(SML::fgColor)) {
        fill.patternColor = readColor(*fg, palette, theme);
        fill.hasPatternColor = true;
    }
    if (const CSAXElement* bg = patternFill->findChild(SML::bgColor)) {
        fill.backgroundColor = readColor(*bg, palette, theme);
        fill.hasBackgroundColor = true;
    }
    if (!differential && fill.hasPattern && fill.pattern == PatternSolid) {
        fill.backgroundColor = fill.patternColor;
        fill.hasBackgroundColor = fill.hasPatternColor;
        fill.patternColor = QColor();
        fill.hasPatternColor = false;
    }
    fill.present = true;
    return fill;
}

CellBorders readBorders(const CSAXElement& element, const QVector<QColor>& palette,
                        const QVector<QColor>& theme)
{
    CellBorders borders(BorderNotSet);
    struct Named
    {
        QLatin1String name;
        BorderSide CellBorders::*side;
    };
    const Named sides[] = {{SML::left, &CellBorders::left},
                           {SML::top, &CellBorders::top},
                           {SML::right, &CellBorders::right},
                           {SML::bottom, &CellBorders::bottom}};
    for (const Named& named : sides) {
        if (const CSAXElement* child = element.findChild(named.name))
            readSide(*child, borders.*named.side, palette, theme);
    }
    // Table styles give inner lines: horizontal for top and bottom, vertical
    // for left and right.
    for (const auto& child : element.children) {
        if (child->name == SML::horizontal) {
            readSide(*child, borders.top, palette, theme);
            borders.bottom = borders.top;
        } else if (child->name == SML::vertical) {
            readSide(*child, borders.left, palette, theme);
            borders.right = borders.left;
        }
    }
    return borders;
}

bool readBoolChild(const CSAXElement& element, const QString& name)
{
    const CSAXElement* child = element.findChild(name);
    if (!child)
        return false;
    if (!child->hasAttribute(QStringLiteral("val")))
        return true;
    const QString value = child->attributeValue(QStringLiteral("val"));
    return value == QLatin1String("1") || value == QLatin1String("true");
}

StyleFont readFont(const CSAXElement& element, const QVector<QColor>& palette, const QVector<QColor>& theme)
{
    StyleFont font;
    for (const auto& child : element.children) {
        const QString& name = child->name;
        if (name == QLatin1String("b")) {
            if (readBoolChild(element, name))
                font.font.setWeight(QFont::Bold);
        } else if (name == QLatin1String("i")) {
            if (readBoolChild(element, name))
                font.font.setItalic(true);
        } else if (name == QLatin1String("u")) {
            if (readBoolChild(element, name))
                font.font.setUnderline(true);
        } else if (name == QLatin1String("strike")) {
            if (readBoolChild(element, name))
                font.font.setStrikeOut(true);
        } else if (name == QLatin1String("name")) {
            font.font.setFamily(child->attributeValue(QStringLiteral("val")));
        } else if (name == QLatin1String("sz")) {
            const double points = child->attributeDouble(QStringLiteral("val"), 0.0);
            // Held at 96 pixels per inch; an absurd size would only make huge glyphs.
            if (points > 0 && points <= 4096)
                font.font.setPointSizeF(points * 4.0 / 3.0);
        } else if (name == QLatin1String("color")) {
            font.color = readColor(*child, palette, theme);
        }
    }
    return font;
}

StyleXf readXf(const CSAXElement& element, bool applyDefault)
{
    StyleXf xf;
    auto flag = [&](const char* name) {
        const QString key = QLatin1String(name);
        return element.hasAttribute(key) ? element.attributeBool(key, false) : applyDefault;
    };
    xf.applyAlignment = flag("applyAlignment");
    xf.applyBorder = flag("applyBorder");
    xf.applyFill = flag("applyFill");
    xf.applyFont = flag("applyFont");
    xf.applyNumberFormat = flag("applyNumberFormat");
    xf.borderId = element.attributeInt(QStringLiteral("borderId"), 0);
    xf.fillId = element.attributeInt(QStringLiteral("fillId"), 0);
    xf.fontId = element.attributeInt(QStringLiteral("fontId"), 0);
    xf.numFmtId = element.attributeInt(QStringLiteral("numFmtId"), 0);
    xf.xfId = element.attributeInt(QStringLiteral("xfId"), 0);
    xf.quotePrefix = element.attributeBool(QStringLiteral("quotePrefix"), false);
    if (xf.applyAlignment) {
        if (const CSAXElement* alignment = element.findChild(QStringLiteral("alignment")))
            readAlignment(*alignment, xf.alignment);
    }
    return xf;
}

void readAlignment(const CSAXElement& element, CellAlignment& alignment)
{
    const QString horizontal = element.attributeValue(QStringLiteral("horizontal"));
    if (!horizontal.isEmpty()) {
        if (horizontal == QLatin1String("left"))
            alignment.horizontal = HAlignLeft;
        else if (horizontal == QLatin1String("right"))
            alignment.horizontal = HAlignRight;
        else if (horizontal == QLatin1String("center"))
            alignment.horizontal = HAlignCenter;
        else if (horizontal == QLatin1String("fill"))
            alignment.horizontal = HAlignFill;
        else if (horizontal == QLatin1String("justify") || horizontal == QLatin1String("distributed"))
            alignment.horizontal = HAlignJustify;
        else
            alignment.horizontal = HAlignGeneral;
    }
    const QString vertical = element.attributeValue(QStringLiteral("vertical"));
    if (!vertical.isEmpty()) {
        if (vertical == QLatin1String("center"))
            alignment.vertical = VAlignCenter;
        else if (vertical == QLatin1String("top"))
            alignment.vertical = VAlignTop;
        else if (vertical == QLatin1String("justify"))
            alignment.vertical = VAlignJustify;
        else
            alignment.vertical = VAlignBottom;
    }
    alignment.wrap = element.attributeBool(QStringLiteral("wrapText"), false);
    alignment.indent = quint8(element.attributeInt(QStringLiteral("indent"), 0));
    alignment.rotation = element.attributeInt(QStringLiteral("textRotation"), 0);
}

void applyAlignment(const StyleXf& xf, CellStyle& style)
{
    const qint32 r = xf.alignment.rotation;
    style.textRotation = r <= 90 ? r : 90 - r;
    style.horizontalAlignment = qint8(xf.alignment.horizontal);
    style.verticalAlignment = qint8(xf.alignment.vertical);
    style.indent = qint8(xf.alignment.indent);
    style.wrapText = xf.alignment.wrap ? 1 : 0;
}

void applyFont(const StyleFont& font, CellStyle& style)
{
    style.font = font.font;
    style.textColor = font.color;
}

void applyFill(const StyleFill& fill, CellStyle& style)
{
    style.patternColor = fill.patternColor;
    style.fillColor = fill.backgroundColor;
    style.pattern = qint8(fill.pattern);
}

int widestDigitWidth(const QFont& font)
{
    // Sizes in memory are points at 96 pixels per inch: the font is measured at
    // the pixel size it is painted with, on a 96 DPI device, without hinting,
    // and the widest advance is truncated as spreadsheet programs do.
    const double size = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize();
    QFont measured(font);
    measured.setPointSizeF(qMax(1.0, size * effectiveDpiY() / 96.0 * 72.0 / 96.0));
    measured.setHintingPreference(QFont::PreferNoHinting);
    QImage device(1, 1, QImage::Format_ARGB32);
    device.setDotsPerMeterX(3780); // 96 DPI
    device.setDotsPerMeterY(3780);
    const QFontMetricsF metrics(measured, &device);
    double widest = -1;
    for (char c = '0'; c <= '9'; ++c)
        widest = qMax(widest, metrics.horizontalAdvance(QLatin1Char(c)));
    return widest < 0 ? 7 : int(widest);
}

void writeColorElement(CXmlWriter& writer, const QString& name, const QColor& colour)
{
    writer.writeEmptyElement(name);
    if (colour.isValid())
        writer.writeAttribute(SML::rgb, colorHexString(colour, QColor::HexArgb));
    else
        writer.writeAttribute(SML::autoName, SML::oneText);
}

void writeBorderSideXml(CXmlWriter& writer, const BorderSide& side, const QString& name)
{
    writer.writeStartElement(name);
    const QString style = borderLineStyleName(side.lineStyle);
    if (!style.isEmpty()) {
        writer.writeAttribute(SML::style, style);
        writeColorElement(writer, SML::color,
                          side.hasColor ? QColor::fromRgba(side.rgb | 0xFF000000u) : QColor());
    }
    writer.writeEndElement();
}

} // namespace KS
