// The styles part: number formats, fonts, fills, borders and the cell formats
// that the cells of the written sheets use.
#include "office/xlsx/xlsx_writer.h"

#include "office/xlsx/xlsx_part_buffer.h"

#include "core/number/number_helpers.h"
#include "core/text/text_helpers.h"
#include "core/xml/xml_writer.h"
#include "sheet/io/style_xml.h"
#include "sheet/numfmt/number_format.h"
#include "sheet/numfmt/number_format_table.h"
#include "sheet/value/spreadsheetml_vocabulary.h"
#include "sheet/workbook/workbook.h"

#include <QBuffer>

namespace KS {

namespace {

// Keys of the written lists; a text holds every field the element writes.
QString fontKey(const CellStyle& style)
{
    // The text colour is part of the key because writeFontXml writes it inside the font element,
    // so two styles with the same font but different colours need separate entries. An invalid
    // colour leaves the part after the bar empty.
    return style.font.key() + QLatin1Char('|') +
           (style.textColor.isValid() ? QString::number(style.textColor.rgba(), 16) : QString());
}

QString colourKey(const QColor& colour)
{
    // An unset colour becomes a dash, which no hexadecimal number can equal, so it never shares a
    // key with a real colour; opaque black, for instance, gives ff000000.
    return colour.isValid() ? QString::number(colour.rgba(), 16) : QStringLiteral("-");
}

QString fillKey(const QColor& patternColor, const QColor& backgroundColor, int pattern)
{
    return colourKey(patternColor) + QLatin1Char('|') + colourKey(backgroundColor) + QLatin1Char('|') +
           QString::number(pattern);
}

QString fillKey(const CellStyle& style)
{
    return fillKey(style.patternColor, style.fillColor, style.pattern);
}

QString borderKey(const CellBorders& borders)
{
    // Builds one "style:colour;" piece per side, in a fixed order. A side with line style 2 and
    // rgb 0xff0000 gives "2:ff0000;".
    QString key;
    for (const BorderSide* side : {&borders.left, &borders.right, &borders.top, &borders.bottom}) {
        // A style outside 1 to 14 counts as no line, and the colour of such a side is dropped from
        // the key, so borders that differ only in the colour of an absent line share one entry.
        const int style = side->lineStyle > 0 && side->lineStyle <= 14 ? side->lineStyle : 0;
        key += QStringLiteral("%1:%2;").arg(style).arg(style && side->hasColor ? side->rgb : 0u, 0, 16);
    }
    return key;
}

// What one xf element holds: positions in the fonts, fills and borders lists, the number format
// id, and the alignment and protection written inline. The defaults describe a locked cell without
// a quote prefix.
struct XfIds
{
    int numFmtId = 0;
    int fontId = 0;
    int fillId = 0;
    int borderId = 0;
    CellAlignment alignment;
    bool quotePrefix = false;
    bool locked = true;
};

// These values must stay in step with the ones writeAlignmentXml leaves out, as they are the
// defaults a file implies when the alignment element is absent.
bool isDefaultAlignment(const CellAlignment& alignment)
{
    return alignment.rotation == 0 && alignment.horizontal == HAlignGeneral &&
           alignment.vertical == VAlignBottom && !alignment.wrap && alignment.indent == 0;
}

CellAlignment alignmentOfStyle(const CellStyle& style)
{
    CellAlignment alignment;
    alignment.rotation = style.textRotation;
    alignment.horizontal = quint8(style.horizontalAlignment);
    alignment.vertical = quint8(style.verticalAlignment);
    alignment.wrap = style.wrapText != 0;
    // A negative indent is raised to 0 before narrowing; cast directly, -1 would turn into 255.
    alignment.indent = quint8(qMax(0, int(style.indent)));
    return alignment;
}

QString horizontalName(int code)
{
    static const char* const names[] = {"general", "left", "center", "right", "fill", "justify"};
    // A code outside the table gives an empty string, which writeAlignmentXml takes as a sign to
    // leave the attribute out.
    return code >= 0 && code < 6 ? QLatin1String(names[code]) : QString();
}

QString verticalName(int code)
{
    static const char* const names[] = {"top", "center", "bottom", "justify"};
    return code >= 0 && code < 4 ? QLatin1String(names[code]) : QString();
}

void writeAlignmentXml(const CellAlignment& alignment, CXmlWriter& xml)
{
    // The attribute calls that follow belong to this empty element, so nothing else may be written
    // in between.
    xml.writeEmptyElement(SML::alignment);
    if (alignment.horizontal != HAlignGeneral && !horizontalName(alignment.horizontal).isEmpty())
        xml.writeAttribute(SML::horizontal, horizontalName(alignment.horizontal));
    if (alignment.vertical != VAlignBottom && !verticalName(alignment.vertical).isEmpty())
        xml.writeAttribute(SML::vertical, verticalName(alignment.vertical));
    if (alignment.indent != 0)
        xml.writeAttributeInt(SML::indent, alignment.indent);
    if (alignment.rotation != 0) {
        // Clockwise angles are 91-180 in files (the reader's inverse).
        const int r = alignment.rotation;
        // Counterclockwise angles pass unchanged, while clockwise ones are negative here: 45 stays
        // 45, and -45 becomes 90 + 45 = 135.
        xml.writeAttributeInt(SML::textRotation, r >= 0 ? r : 90 - r);
    }
    if (alignment.wrap)
        xml.writeAttribute(SML::wrapText, SML::oneText);
}

// Writes one xf. With styleXf set, the apply flags for format, font, fill, border and alignment
// are left out; otherwise each is set where the xf differs from defaultXf or has a non-default
// alignment. withXfId links the entry to the single cellStyleXfs record, number 0.
void writeXf(const XfIds& xf, CXmlWriter& xml, bool styleXf, bool withXfId, const XfIds& defaultXf)
{
    xml.writeStartElement(SML::xf);
    xml.writeAttributeInt(SML::numFmtId, xf.numFmtId);
    xml.writeAttributeInt(SML::fontId, xf.fontId);
    xml.writeAttributeInt(SML::fillId, xf.fillId);
    xml.writeAttributeInt(SML::borderId, xf.borderId);
    if (xf.quotePrefix)
        xml.writeAttribute(SML::quotePrefix, SML::oneText);
    if (!xf.locked)
        xml.writeAttribute(SML::applyProtection, SML::oneText);
    if (withXfId)
        xml.writeAttribute(SML::xfId, QStringLiteral("0"));
    // Worked out before the children are written, because it decides both the applyAlignment
    // attribute and the alignment element, and attributes must come before child elements.
    const bool aligned = !isDefaultAlignment(xf.alignment);
    if (!styleXf) {
        if (xf.numFmtId != defaultXf.numFmtId)
            xml.writeAttribute(SML::applyNumberFormat, SML::oneText);
        if (xf.fontId != defaultXf.fontId)
            xml.writeAttribute(SML::applyFont, SML::oneText);
        if (xf.fillId != defaultXf.fillId)
            xml.writeAttribute(SML::applyFill, SML::oneText);
        if (xf.borderId != defaultXf.borderId)
            xml.writeAttribute(SML::applyBorder, SML::oneText);
        if (aligned)
            xml.writeAttribute(SML::applyAlignment, SML::oneText);
    }
    if (aligned)
        writeAlignmentXml(xf.alignment, xml);
    // Locked is the default in the format, so only an unlocked cell needs the element; its
    // applyProtection flag was written above with the other attributes.
    if (!xf.locked) {
        xml.writeEmptyElement(SML::protection);
        xml.writeAttribute(SML::locked, QStringLiteral("0"));
    }
    xml.writeEndElement();
}

void writeFontXml(CXmlWriter& xml, const CellStyle& style)
{
    const QFont& font = style.font;
    xml.writeStartElement(SML::font);
    // Sizes are kept at 96 pixels per inch.
    const double size = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize();
    // Converts pixels to points, 72 / 96 = 0.75, so a kept size of 20 is written as 15.
    xml.writeValueElement(SML::sz, SML::val, doubleToString(size * 0.75));
    if (style.textColor.isValid())
        xml.writeValueElement(SML::color, SML::rgb,
                              colorHexString(style.textColor, QColor::HexArgb).toUpper());
    const QString family = font.family();
    const bool symbol = family.startsWith(QLatin1String("Wingdings")) || family == QLatin1String("Symbol");
    // Symbol fonts need charset 2, the symbol character set, so that their character codes are not
    // read as ordinary letters.
    xml.writeValueElement(SML::charset, SML::val, symbol ? QStringLiteral("2") : QStringLiteral("0"));
    xml.writeValueElement(SML::name, SML::val, family);
    // The weight is reduced to a yes or no: 57 is still written as regular, 58 as bold.
    if (font.weight() > 57)
        xml.writeEmptyElement(SML::b);
    if (font.italic())
        xml.writeEmptyElement(SML::i);
    if (font.underline())
        xml.writeEmptyElement(SML::u);
    if (font.strikeOut())
        xml.writeEmptyElement(SML::strike);
    xml.writeEndElement();
}

void writeFillXml(CXmlWriter& xml, const QColor& patternColor, const QColor& backgroundColor, int pattern)
{
    xml.writeStartElement(SML::fill);
    xml.writeStartElement(SML::patternFill);
    xml.writeAttribute(SML::patternType, fillPatternName(pattern));
    if (pattern != PatternSolid) {
        if (patternColor.isValid())
            xml.writeValueElement(SML::fgColor, SML::rgb,
                                  colorHexString(patternColor, QColor::HexArgb).toUpper());
        if (backgroundColor.isValid())
            xml.writeValueElement(SML::bgColor, SML::rgb,
                                  colorHexString(backgroundColor, QColor::HexArgb).toUpper());
    } else {
        // The reader takes a solid fill's fgColor as the background.
        if (backgroundColor.isValid())
            xml.writeValueElement(SML::fgColor, SML::rgb,
                                  colorHexString(backgroundColor, QColor::HexArgb).toUpper());
        xml.writeValueElement(SML::bgColor, SML::indexed, QStringLiteral("64"));
    }
    xml.writeEndElement();
    xml.writeEndElement();
}

void writeBorderXml(CXmlWriter& xml, const CellBorders& borders)
{
    // Works on a copy, so the style itself is not changed. Styles above 14 become no line, as in
    // borderKey, so the element agrees with the key it is stored under.
    auto side = [&](const BorderSide& s, const QString& name) {
        BorderSide written = s;
        if (written.lineStyle > 14)
            written.lineStyle = 0;
        writeBorderSideXml(xml, written, name);
    };
    xml.writeStartElement(SML::border);
    side(borders.left, SML::left);
    side(borders.right, SML::right);
    side(borders.top, SML::top);
    side(borders.bottom, SML::bottom);
    xml.writeEmptyElement(SML::diagonal);
    xml.writeEndElement();
}

// Format codes are written in the en-US conventions.
CNumberFormatTable& enUsFormats()
{
    // Built on the first call and then shared by later ones.
    static CNumberFormatTable table(nullptr, QStringLiteral("en-US"));
    return table;
}

} // namespace

// Writes the lists first and the xf elements after them, since an xf refers to fonts, fills and
// borders by position. Along the way it fills numberFormatIds and xfIndexByKey. The order of the
// sections follows the sequence the SpreadsheetML schema fixes for styleSheet.
void CXLSXWriter::writeStyles()
{
    XlsxPartBuffer part;
    CXmlWriter& xml = part.xml;
    part.startRoot(SML::styleSheet, SML::spreadsheetMlNamespace, {SML::mc});

    // Number formats: the eight basic ones and five named codes are built in.
    numberFormatIds.clear();
    // Indexed by the format's place in the workbook's table: the format at place 2 gets id 9, the
    // one at place 4 gets id 14.
    static const int basicIds[8] = {1, 2, 9, 10, 14, 21, 22, 49};
    CNumberFormatTable& table = workbook->numberFormats();
    for (int i = 0; i < 8; ++i) {
        if (const CNumberFormat* format = table.format(i))
            numberFormatIds.insert(format, basicIds[i]);
    }
    // clang-format off
    static const QHash<QString, int> namedCodes = {
        {QStringLiteral("#,##0"),       3},
        {QStringLiteral("#,##0.00"),    4},
        {QStringLiteral("0.00E+00"),    11},
        {QStringLiteral("# ?/?"),       12},
        {QStringLiteral("#\" \"?/?"),   12},
        {QStringLiteral("# ?\?/?\?"),   13},
        {QStringLiteral("#\" \"?\?/?\?"), 13},
    };
    // clang-format on
    std::vector<std::pair<int, QString>> customFormats;
    int next = 82;
    auto addFormat = [&](const CNumberFormat* format) {
        // Formats are told apart by pointer, so the basic ones entered above are skipped here and
        // a format used by many cells is added once.
        if (!format || numberFormatIds.contains(format))
            return;
        const QString code = format->mappedFormatCode(&enUsFormats());
        // 0 can stand for "not found" because no named code has that id. Two spellings may share
        // an id: the fraction code with a plain space and the one with a quoted space both give
        // 12.
        const int named = namedCodes.value(code, 0);
        if (named) {
            numberFormatIds.insert(format, named);
        } else {
            customFormats.emplace_back(next, code);
            // The counter moves on only for custom formats, so their ids run 82, 83, 84 without
            // gaps.
            numberFormatIds.insert(format, next++);
        }
    };
    for (CSheet* sheet : sheets) {
        std::vector<CellAddress> keys = sheet->store().numberFormats.keys();
        // Sorted so that custom ids follow cell addresses and the same workbook yields the same
        // numbering.
        std::sort(keys.begin(), keys.end());
        for (CellAddress key : keys)
            addFormat(sheet->store().numberFormats.findKey(key));
    }
    // The numFmts element is left out altogether when there are no custom formats.
    if (!customFormats.empty()) {
        xml.writeStartElement(SML::numFmts);
        for (const auto& entry : customFormats) {
            xml.writeEmptyElement(SML::numFmt);
            xml.writeAttributeInt(SML::numFmtId, entry.first);
            xml.writeAttribute(SML::formatCode, entry.second);
        }
        xml.writeEndElement();
    }

    // The styles of the written cells, in row order so that ids do not depend on hashing.
    const CellStyle& defaultStyle = workbook->styleCache().defaultStyle;
    std::vector<std::vector<CellAddress>> styledCells;
    // The default style goes first, which gives its font id 0 in the fonts list.
    std::vector<const CellStyle*> styles{&defaultStyle};
    QSet<const CellStyle*> seenStyles{&defaultStyle};
    for (CSheet* sheet : sheets) {
        // Gains one entry per sheet, so styledCells[s] belongs to sheets[s] in the cellXfs loop
        // below.
        styledCells.push_back(collectCells(sheet, 1));
        std::vector<CellAddress> keys = sheet->store().styles.keys();
        std::sort(keys.begin(), keys.end());
        for (CellAddress key : keys) {
            const CellStyle* style = sheet->store().styles.findKey(key);
            // This drops repeated pointers only; separate styles with equal fonts, fills or
            // borders are merged later through the text keys.
            if (style && !seenStyles.contains(style)) {
                seenStyles.insert(style);
                styles.push_back(style);
            }
        }
    }

    QHash<QString, int> fontIds;
    xml.writeStartElement(SML::fonts);
    for (const CellStyle* style : styles) {
        const QString key = fontKey(*style);
        if (!fontIds.contains(key)) {
            // The size is read before the insertion, so the first font gets 0, the next 1,
            // matching the order of the written elements.
            fontIds.insert(key, fontIds.size());
            writeFontXml(xml, *style);
        }
    }
    xml.writeEndElement();

    QHash<QString, int> fillIds;
    xml.writeStartElement(SML::fills);
    // Fills 0 and 1 are reserved by spreadsheet programs for none and gray125. A solid pattern
    // without colours is how a style says "no fill", so its key maps to 0; the first other fill
    // gets 2.
    fillIds.insert(fillKey(QColor(), QColor(), PatternSolid), 0);
    xml.writeStartElement(SML::fill);
    xml.writeValueElement(SML::patternFill, SML::patternType, SML::none);
    xml.writeEndElement();
    fillIds.insert(fillKey(QColor(), QColor(), PatternGray125), 1);
    writeFillXml(xml, QColor(), QColor(), PatternGray125);
    for (const CellStyle* style : styles) {
        const QString key = fillKey(*style);
        if (!fillIds.contains(key)) {
            fillIds.insert(key, fillIds.size());
            writeFillXml(xml, style->patternColor, style->fillColor, style->pattern);
        }
    }
    xml.writeEndElement();

    QHash<QString, int> borderIds;
    xml.writeStartElement(SML::borders);
    // Entry 0 is the border without lines, so styles without borders find it and add nothing.
    borderIds.insert(borderKey(CellBorders(BorderNoLine)), 0);
    writeBorderXml(xml, CellBorders(BorderNoLine));
    for (const CellStyle* style : styles) {
        const QString key = borderKey(style->borders);
        if (!borderIds.contains(key)) {
            borderIds.insert(key, borderIds.size());
            writeBorderXml(xml, style->borders);
        }
    }
    xml.writeEndElement();

    // Turns a style key into list positions by building the same text keys as the loops above, so
    // it can run only once those lists are complete. A key that is not found falls back to 0.
    auto buildXf = [&](const StyleKey& key) {
        XfIds xf;
        if (key.format)
            xf.numFmtId = numberFormatIds.value(key.format, 0);
        xf.fontId = fontIds.value(fontKey(*key.style), 0);
        xf.fillId = fillIds.value(fillKey(*key.style), 0);
        xf.borderId = borderIds.value(borderKey(key.style->borders), 0);
        xf.alignment = alignmentOfStyle(*key.style);
        xf.quotePrefix = key.quotePrefix;
        xf.locked = key.locked;
        return xf;
    };
    // No number format, the default style, no quote prefix, locked: the combination that takes
    // index 0 in cellXfs.
    const StyleKey defaultKey{nullptr, &defaultStyle, false, true};
    const XfIds defaultXf = buildXf(defaultKey);
    xml.writeStartElement(SML::cellStyleXfs);
    writeXf(defaultXf, xml, true, false, defaultXf);
    xml.writeEndElement();

    xml.writeStartElement(SML::cellXfs);
    // The default comes first in cellXfs, as cells without a style index use entry 0. It is
    // written without apply flags.
    writeXf(defaultXf, xml, true, true, defaultXf);
    xfIndexByKey.insert(defaultKey, 0);
    for (size_t s = 0; s < sheets.size(); ++s) {
        for (CellAddress address : styledCells[s]) {
            const StyleKey key = StyleKey::fromCell(Cell{sheets[s], address});
            if (xfIndexByKey.contains(key))
                continue;
            // As with the fonts, the size before insertion is the new index, so elements must be
            // written in exactly the order in which keys are inserted.
            xfIndexByKey.insert(key, xfIndexByKey.size());
            writeXf(buildXf(key), xml, false, true, defaultXf);
        }
    }
    xml.writeEndElement();

    xml.writeStartElement(SML::cellStyles);
    xml.writeEmptyElement(SML::cellStyle);
    xml.writeAttribute(SML::name, SML::Normal);
    xml.writeAttribute(SML::xfId, QStringLiteral("0"));
    xml.writeAttribute(SML::builtinId, QStringLiteral("0"));
    xml.writeAttribute(QStringLiteral("customBuiltin"), SML::oneText);
    xml.writeEndElement();

    // Must run before the dxfs are written: the count and the elements come from the list as it
    // stands then, and a format added later would be missing from the part.
    collectTableStyleFormats();
    const std::vector<CDifferentialStyle>& dxfs = conditionalFormatContext.formats();
    if (!dxfs.empty()) {
        xml.writeStartElement(QStringLiteral("dxfs"));
        xml.writeAttributeInt(SML::count, int(dxfs.size()));
        for (const CDifferentialStyle& dxf : dxfs)
            dxf.writeXml(xml);
        xml.writeEndElement();
    }
    writeTableStyles(xml);

    writePart(SML::xlStylesXml, part.finish());
}

} // namespace KS
