/*
 * Converts fills, borders and colours between SpreadsheetML elements and the style structures.
 * Reading resolves palette and theme references to plain colours at once, so writing puts out an
 * rgb value or an automatic colour and no index. Line styles and patterns are positions in two
 * name tables, which serve both directions. A dxf and a cell fill share one reader, with a flag
 * for the meaning of their colours.
 */
#include "sheet/io/style_xml.h"

#include "core/text/text_helpers.h"
#include "core/xml/sax_element.h"
#include "core/xml/xml_writer.h"
#include "sheet/io/color_reference.h"
#include "sheet/value/spreadsheetml_vocabulary.h"

namespace KS {

namespace {

// The position is the line style's value, so reordering the names would change the meaning of
// styles already held. Entry 0 is empty because that value has no name in the XML. The lookups
// below repeat the size 15.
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

// Positions are pattern values here too, with solid at 0.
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
    // A side element without a colour child leaves the colour of `side` as it was.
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
    // Starts at 1 because 0 is the answer for an unknown name: "thin" gives 1, "none" gives 14 and
    // "abc" gives 0.
    for (int i = 1; i < 15; ++i) {
        if (name == QLatin1String(kBorderNames[i]))
            return quint8(i);
    }
    return 0;
}

QString borderLineStyleName(int style)
{
    // A value outside the table gives a null string, which writeBorderSideXml treats like the
    // empty name of style 0.
    return style >= 0 && style < 15 ? QString::fromLatin1(kBorderNames[style]) : QString();
}

// Both "solid" and a name not in the table give 0, so an unknown pattern reads as solid.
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

// Reads a patternFill and notes separately which of the pattern and the two colours were given.
// `present` stays false when there is no patternFill, as with a gradient. `differential` keeps the
// colours where the XML has them.
StyleFill readFill(const CSAXElement& element, const QVector<QColor>& palette, const QVector<QColor>& theme,
                   bool differential)
{
    StyleFill fill;
    const CSAXElement* patternFill = element.findChild(SML::patternFill);
    if (!patternFill)
        return fill;
    // A missing type counts as none, but the colours are read all the same, since a dxf may give a
    // colour alone.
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
    // A solid cell fill is painted in fgColor, so that colour moves to the background, where a
    // solid dxf fill already has it. With fgColor red and bgColor index 64 the result is a red
    // background and no pattern colour.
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
    // Sides without an element keep BorderNotSet, by which CDifferentialStyle::readXml tells them
    // from sides that were given.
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
        // Runs after the outer sides, so an inner line takes the place of a top and bottom read
        // above. With several inner lines of one kind the last one decides.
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

// An invalid colour is written as automatic, and resolveColor turns that back into an invalid one,
// so "no colour" survives a round trip. The attribute belongs to the element just written, so
// nothing may come between the two calls.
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
    // A style without a name gives a bare side element with neither style nor colour.
    if (!style.isEmpty()) {
        writer.writeAttribute(SML::style, style);
        // Alpha is forced to opaque: 80FF0000 is written as FFFF0000. A side without a colour of
        // its own is written as automatic.
        writeColorElement(writer, SML::color,
                          side.hasColor ? QColor::fromRgba(side.rgb | 0xFF000000u) : QColor());
    }
    writer.writeEndElement();
}

} // namespace KS
