#include "sheet/style/differential_style.h"

#include "core/xml/sax_element.h"
#include "core/xml/xml_writer.h"
#include "sheet/io/color_reference.h"
#include "sheet/io/style_xml.h"
#include "sheet/spreadsheetml_vocabulary.h"

namespace KS {

namespace {

bool sameSide(const BorderSide& a, const BorderSide& b)
{
    return a.lineStyle == b.lineStyle && a.rgb == b.rgb && a.hasColor == b.hasColor;
}

} // namespace

void CDifferentialStyle::readXml(const CSAXElement& element, const QVector<QColor>& palette,
                                 const QVector<QColor>& theme)
{
    borders = CellBorders(BorderNoLine);
    mask = 0;
    fontColor = fillColor = patternColor = QColor();
    pattern = PatternSolid;
    fontFlags = 0;

    // A fill without a patternFill (a gradient) sets nothing; the font and
    // border parts are still read.
    if (const CSAXElement* fillElement = element.findChild(SML::fill)) {
        const StyleFill fill = readFill(*fillElement, palette, theme, true);
        if (fill.present) {
            if (fill.hasPattern) {
                mask |= DxfPattern;
                pattern = fill.pattern;
            }
            if (fill.hasPatternColor) {
                mask |= DxfPatternColor;
                patternColor = fill.patternColor;
            }
            if (fill.hasBackgroundColor) {
                mask |= DxfFillColor;
                fillColor = fill.backgroundColor;
            }
        }
    }

    if (const CSAXElement* font = element.findChild(SML::font)) {
        fontFlags = 0;
        auto flag = [font](QLatin1String name) {
            const CSAXElement* child = font->findChild(name);
            return child && child->attributeBool(SML::val, true);
        };
        if (flag(SML::b))
            fontFlags |= DxfBold;
        if (flag(SML::u))
            fontFlags |= DxfUnderline;
        if (flag(SML::i))
            fontFlags |= DxfItalic;
        if (flag(SML::strike))
            fontFlags |= DxfStrikeOut;
        if (fontFlags & (DxfBold | DxfItalic))
            mask |= DxfBoldItalic;
        if (fontFlags & (DxfUnderline | DxfStrikeOut))
            mask |= DxfUnderlineStrike;
        if (const CSAXElement* color = font->findChild(SML::color)) {
            mask |= DxfFontColor;
            fontColor = resolveColor(readColorAttributes(*color), palette, theme);
        }
    }

    if (const CSAXElement* border = element.findChild(SML::border)) {
        borders = readBorders(*border, palette, theme);
        mask &= ~quint32(DxfAnyBorder);
        if (borders.left.lineStyle != BorderNotSet)
            mask |= DxfLeftBorder;
        if (borders.right.lineStyle != BorderNotSet)
            mask |= DxfRightBorder;
        if (borders.top.lineStyle != BorderNotSet)
            mask |= DxfTopBorder;
        if (borders.bottom.lineStyle != BorderNotSet)
            mask |= DxfBottomBorder;
    }
}

std::unique_ptr<CDifferentialStyle> CDifferentialStyle::create(const CSAXElement& element)
{
    const QVector<QColor> palette(56);
    const QVector<QColor> theme(12);
    auto style = std::make_unique<CDifferentialStyle>();
    style->readXml(element, palette, theme);
    return style;
}

void CDifferentialStyle::writeXml(CXmlWriter& writer) const
{
    writer.writeStartElement(SML::dxf);
    if (mask & DxfAnyFont) {
        writer.writeStartElement(SML::font);
        if (mask & (DxfBoldItalic | DxfUnderlineStrike)) {
            if (fontFlags & DxfBold)
                writer.writeEmptyElement(SML::b);
            if (fontFlags & DxfItalic)
                writer.writeEmptyElement(SML::i);
            if (fontFlags & DxfUnderline)
                writer.writeEmptyElement(SML::u);
            if (fontFlags & DxfStrikeOut)
                writer.writeEmptyElement(SML::strike);
        }
        if (mask & DxfFontColor)
            writeColorElement(writer, SML::color, fontColor);
        writer.writeEndElement();
    }
    if (mask & DxfAnyFill) {
        writer.writeStartElement(SML::fill);
        writer.writeStartElement(SML::patternFill);
        if (mask & DxfPattern)
            writer.writeAttribute(SML::patternType, fillPatternName(pattern));
        if (mask & DxfPatternColor)
            writeColorElement(writer, SML::fgColor, patternColor);
        if (mask & DxfFillColor)
            writeColorElement(writer, SML::bgColor, fillColor);
        writer.writeEndElement();
        writer.writeEndElement();
    }
    if (mask & DxfAnyBorder) {
        writer.writeStartElement(SML::border);
        if (mask & DxfLeftBorder)
            writeBorderSideXml(writer, borders.left, SML::left);
        if (mask & DxfRightBorder)
            writeBorderSideXml(writer, borders.right, SML::right);
        if (mask & DxfTopBorder)
            writeBorderSideXml(writer, borders.top, SML::top);
        if (mask & DxfBottomBorder)
            writeBorderSideXml(writer, borders.bottom, SML::bottom);
        writer.writeEmptyElement(SML::diagonal);
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

bool CDifferentialStyle::operator==(const CDifferentialStyle& other) const
{
    if (mask != other.mask)
        return false;
    if ((mask & DxfFontColor) && fontColor != other.fontColor)
        return false;
    if ((mask & (DxfBoldItalic | DxfUnderlineStrike)) && fontFlags != other.fontFlags)
        return false;
    if ((mask & DxfPattern) && pattern != other.pattern)
        return false;
    if ((mask & DxfPatternColor) && patternColor != other.patternColor)
        return false;
    if ((mask & DxfFillColor) && fillColor != other.fillColor)
        return false;
    if ((mask & DxfLeftBorder) && !sameSide(borders.left, other.borders.left))
        return false;
    if ((mask & DxfRightBorder) && !sameSide(borders.right, other.borders.right))
        return false;
    if ((mask & DxfTopBorder) && !sameSide(borders.top, other.borders.top))
        return false;
    if ((mask & DxfBottomBorder) && !sameSide(borders.bottom, other.borders.bottom))
        return false;
    return true;
}

quint32 CDifferentialStyle::hash(const CDifferentialStyle& style)
{
    const quint32 mask = style.mask;
    quint32 h = mask;
    if (mask & DxfFontColor)
        h += style.fontColor.rgb();
    if (mask & (DxfBoldItalic | DxfUnderlineStrike))
        h += style.fontFlags << 10;
    if (mask & DxfPattern)
        h += quint32(qint32(qint8(style.pattern))) * 8u + 8u;
    if (mask & DxfPatternColor)
        h += style.patternColor.rgb();
    if (mask & DxfFillColor)
        h += style.fillColor.rgb();
    if (mask & DxfLeftBorder)
        h += BorderSide::hash(style.borders.left, false);
    if (mask & DxfRightBorder)
        h += BorderSide::hash(style.borders.right, false);
    if (mask & DxfTopBorder)
        h += BorderSide::hash(style.borders.top, false);
    if (mask & DxfBottomBorder)
        h += BorderSide::hash(style.borders.bottom, false);
    return h;
}

void CDifferentialStyle::setParts(quint32 bits, bool on)
{
    if (on)
        mask |= bits;
    else
        mask &= ~bits;
}

void CDifferentialStyle::clear()
{
    mask = 0;
    fontFlags = 0;
}

} // namespace KS
