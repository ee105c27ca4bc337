// The XML of a differential style ("dxf"), next to the other style elements.
#include "sheet/style/differential_style.h"

#include "core/xml/sax_element.h"
#include "core/xml/xml_writer.h"
#include "sheet/io/color_reference.h"
#include "sheet/io/style_xml.h"
#include "sheet/value/spreadsheetml_vocabulary.h"

namespace KS {

// Fills the style from a dxf element. The mask records which properties the element states, and
// writeXml later writes just those. The mask is reset first, so a second read does not add to the
// first.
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
        // The true asks for the two colours as they stand: in a dxf a solid fill shows bgColor,
        // while for a cell's solid fill readFill moves fgColor into the background.
        const StyleFill fill = readFill(*fillElement, palette, theme, true);
        if (fill.present) {
            // With no patternType, or with none, the pattern stays solid and its bit stays clear,
            // while the colours can still count.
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
            // A bare b element means bold, and b with val 0 means not bold.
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
            // The bit is set even for an automatic colour. The colour is then invalid, and
            // writeXml gives it back as automatic.
            mask |= DxfFontColor;
            fontColor = resolveColor(readColorAttributes(*color), palette, theme);
        }
    }

    if (const CSAXElement* border = element.findChild(SML::border)) {
        borders = readBorders(*border, palette, theme);
        mask &= ~quint32(DxfAnyBorder);
        // A side that readBorders did not find is still BorderNotSet and gets no bit. An inner
        // horizontal line was put into top and bottom, so it can set both bits.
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
    // Tables of the full size but with invalid colours: indexed and theme references resolve to no
    // colour, and a tint on them is skipped. Colours given as rgb come through.
    const QVector<QColor> palette(56);
    const QVector<QColor> theme(12);
    auto style = std::make_unique<CDifferentialStyle>();
    style->readXml(element, palette, theme);
    return style;
}

// The children go out in the order the schema fixes: font, fill, border, and within a border left,
// right, top, bottom, diagonal.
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
        // The attribute must come before the child elements, while the start tag is open. A fill
        // with colours alone gets no patternType, which readXml takes as no pattern stated.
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
        // readBorders takes no diagonal line, so this one is written empty.
        writer.writeEmptyElement(SML::diagonal);
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

} // namespace KS
