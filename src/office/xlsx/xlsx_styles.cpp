/*
 * Loads the styles part into the reader's tables, where an entry's position in its list is the id
 * other entries refer to it by. The same bytes are parsed twice: the first pass collects the
 * palette and theme colours, the second turns each style list into fonts, fills, borders, formats
 * and xf records. Lists handled later draw on earlier ones, so the Normal style needs the fonts,
 * fills, borders and cellStyleXfs already filled, and table styles need the dxfs. Once the parse
 * is over, each cellXfs entry is merged with its parent and stored in xfStyles.
 */
#include "office/xlsx/xlsx_package_readers.h"
#include "office/xlsx/xlsx_reader.h"
#include "office/xlsx/theme_xml.h"
#include "sheet/numfmt/number_format.h"
#include "sheet/value/spreadsheetml_vocabulary.h"
#include "sheet/workbook/workbook.h"

namespace KS {

namespace {

// The style pass over the styles part: each listed child of the root is
// collected whole and handled at its end tag.
class CSAXStyleReader : public CPackageSAXParser<int>
{
public:
    explicit CSAXStyleReader(CXLSXReader* reader) : m_reader(reader) {}

protected:
    // State 0 is an ignored element, 1 the root, and 2 to 10 a listed child of the root. A listed
    // name gets its position in the array plus 2, so "cellXfs" at position 5 becomes state 7,
    // which endElement handles by reading the entries as cell xfs.
    void startElement(CSAXElement& element, bool& collect) override
    {
        // The order of these names is tied to the case labels in endElement, and the loop bound to
        // their count; a new name has to be added in all three places.
        static const char* const names[] = {"numFmts", "fonts",      "fills", "borders",    "cellStyleXfs",
                                            "cellXfs", "cellStyles", "dxfs",  "tableStyles"};
        int state = 0;
        if (element.isRoot) {
            state = 1;
        } else if (!states.empty() && states.back() == 1) {
            for (int i = 0; i < 9; ++i) {
                if (element.name == QLatin1String(names[i])) {
                    state = i + 2;
                    break;
                }
            }
        }
        collect = state >= 2;
        // Ignored elements push a state as well, because endElement pops one for each call.
        states.push_back(state);
    }

    void endElement(CSAXElement& element) override
    {
        if (states.empty())
            return;
        const int state = states.back();
        states.pop_back();
        CXLSXReader& r = *m_reader;
        switch (state) {
        case 2:
            readNumberFormats(element);
            break;
        case 3:
            for (const auto& child : element.children)
                r.fonts.push_back(readFont(*child, r.palette, r.themeColors));
            break;
        case 4:
            for (const auto& child : element.children)
                r.fills.push_back(readFill(*child, r.palette, r.themeColors, false));
            break;
        case 5:
            for (const auto& child : element.children)
                r.borders.push_back(readBorders(*child, r.palette, r.themeColors));
            break;
        case 6:
            for (const auto& child : element.children)
                r.cellStyleXfs.push_back(readXf(*child, true));
            break;
        case 7:
            for (const auto& child : element.children)
                r.cellXfs.push_back(readXf(*child, false));
            break;
        case 8:
            readCellStyles(element);
            break;
        case 9:
            for (const auto& child : element.children) {
                CDifferentialStyle dxf;
                dxf.readXml(*child, r.palette, r.themeColors);
                r.dxfs.push_back(dxf);
            }
            break;
        case 10:
            for (const auto& child : element.children) {
                QString error;
                // A table style that fails is logged and the loop goes on with the next one. The
                // dxfs read so far are passed in for it to refer to.
                if (r.workbook && !r.workbook->tableStyles().readTableStyle(*child, r.dxfs, error))
                    r.log(1, QStringLiteral("Table style %1 not read: %2")
                                 .arg(child->attributeValue(QStringLiteral("name")), error));
            }
            break;
        default:
            break;
        }
    }

private:
    // Each code is first parsed as an en-US format, then rewritten for the workbook's own format
    // table and parsed again there; the id is bound to that second format. An entry failing either
    // step is logged and adds nothing under its id.
    void readNumberFormats(const CSAXElement& element)
    {
        CXLSXReader& r = *m_reader;
        for (const auto& child : element.children) {
            if (!child->hasAttribute(QStringLiteral("formatCode")) ||
                !child->hasAttribute(QStringLiteral("numFmtId")))
                continue;
            const int id = child->attributeInt(QStringLiteral("numFmtId"), 0);
            const QString code = child->attributeValue(QStringLiteral("formatCode"));
            CNumberFormat* enUs = r.enUsFormats.formatForCode(code);
            if (!enUs) {
                r.log(1, QStringLiteral("invalid EN-us number format: ") + code);
                continue;
            }
            CNumberFormat* local = r.workbook->numberFormats().formatForCode(
                enUs->mappedFormatCode(&r.workbook->numberFormats()));
            if (!local) {
                r.log(1, QStringLiteral("invalid conversion from EN-us to syslocale of number: ") + code);
                continue;
            }
            r.numberFormatsById.insert(id, local);
        }
    }

    // Only the first style named "Normal" is used, and it becomes the workbook's default style.
    // Without one, the default style and the digit width are left as they were.
    void readCellStyles(const CSAXElement& element)
    {
        CXLSXReader& r = *m_reader;
        const CSAXElement* normal = nullptr;
        for (const auto& child : element.children) {
            if (child->attributeValue(QStringLiteral("name")) == QLatin1String("Normal")) {
                normal = child.get();
                break;
            }
        }
        if (!normal)
            return;
        const int xfId = normal->attributeInt(QStringLiteral("xfId"), 0);
        // A Normal style pointing outside cellStyleXfs gives the default style.
        const StyleXf xf =
            xfId >= 0 && size_t(xfId) < r.cellStyleXfs.size() ? r.cellStyleXfs[size_t(xfId)] : StyleXf();
        CellStyle& target = r.workbook->styleCache().defaultStyle;
        // The changes are made on a copy of the current default, so whatever the xf does not apply
        // keeps its present value.
        CellStyle style = target;
        if (xf.applyFill && xf.fillId >= 0 && size_t(xf.fillId) < r.fills.size())
            applyFill(r.fills[size_t(xf.fillId)], style);
        // Tested apart from applyFont because the digit width below is measured from this font
        // even when the xf does not apply it.
        const bool fontInRange = xf.fontId >= 0 && size_t(xf.fontId) < r.fonts.size();
        if (xf.applyFont && fontInRange)
            applyFont(r.fonts[size_t(xf.fontId)], style);
        if (xf.applyAlignment)
            applyAlignment(xf, style);
        if (xf.applyBorder && xf.borderId >= 0 && size_t(xf.borderId) < r.borders.size()) {
            style.borders = r.borders[size_t(xf.borderId)];
            // A side the file leaves out draws nothing.
            for (BorderSide* side :
                 {&style.borders.left, &style.borders.top, &style.borders.right, &style.borders.bottom}) {
                if (side->lineStyle == BorderNotSet)
                    side->lineStyle = BorderNoLine;
            }
        }
        target = style;
        if (fontInRange)
            r.maxDigitWidth = widestDigitWidth(r.fonts[size_t(xf.fontId)].font);
    }

    CXLSXReader* m_reader;
};

// One cellXfs entry resolved against its parent cellStyleXfs entry.
XfStyle resolveXf(const CXLSXReader& r, const StyleXf& xf)
{
    XfStyle out;
    out.style.font = QFont();
    out.style.borders = CellBorders(BorderNoLine);
    // An xfId outside cellStyleXfs leaves no parent, and then the entry's own apply flags alone
    // decide.
    const StyleXf* parent =
        xf.xfId >= 0 && size_t(xf.xfId) < r.cellStyleXfs.size() ? &r.cellStyleXfs[size_t(xf.xfId)] : nullptr;
    // Alignment is taken whole from one side, the entry first and the parent second; the two are
    // not mixed.
    if (xf.applyAlignment)
        applyAlignment(xf, out.style);
    else if (parent && parent->applyAlignment)
        applyAlignment(*parent, out.style);

    // The entry's own id wins if its apply flag is set. If only the parent applies, id 0 gives way
    // to the parent's: own 0 and parent 3 give 3, own 5 and parent 3 give 5. If neither applies
    // the result is -1, which fails the range checks below and leaves that part of the style
    // untouched.
    auto pick = [&](bool own, bool parentApplies, int id, int parentId) {
        if (own)
            return id;
        if (parentApplies)
            return id == 0 ? parentId : id;
        return -1;
    };
    const int font = pick(xf.applyFont, parent && parent->applyFont, xf.fontId, parent ? parent->fontId : 0);
    if (font >= 0 && size_t(font) < r.fonts.size())
        applyFont(r.fonts[size_t(font)], out.style);
    const int fill = pick(xf.applyFill, parent && parent->applyFill, xf.fillId, parent ? parent->fillId : 0);
    if (fill >= 0 && size_t(fill) < r.fills.size())
        applyFill(r.fills[size_t(fill)], out.style);
    // Not checked against a table here, so it may be -1 for no format applied, or an id with no
    // entry in numberFormatsById.
    out.numFmtId = pick(xf.applyNumberFormat, parent && parent->applyNumberFormat, xf.numFmtId,
                        parent ? parent->numFmtId : 0);
    return out;
}

} // namespace

// Returns 0 on success, 1000 if the part cannot be read, or else the code of the parser that
// failed. In the 1000 case the tables are already cleared and hold just the built-in formats.
int CXLSXReader::readStyles()
{
    CNumberFormat* builtins[50];
    workbook->numberFormats().standardNumFmts(builtins);
    // The parse appends to these lists, so entries left from an earlier read would shift the
    // positions that serve as ids.
    numberFormatsById.clear();
    xfStyles.clear();
    cellXfs.clear();
    cellStyleXfs.clear();
    fonts.clear();
    fills.clear();
    borders.clear();
    dxfs.clear();
    // Built-in formats go in before the parse so that the file's own formats are inserted after
    // them. Ids with no built-in format are null and get no entry.
    for (int id = 0; id < 50; ++id) {
        if (builtins[id])
            numberFormatsById.insert(id, builtins[id]);
    }
    QByteArray bytes;
    if (readEntry(SML::xlStylesXml, bytes) != 0)
        return 1000;
    {
        // Runs first because fonts, fills, borders and dxfs take their colours while they are
        // read, and the part lists its colours after them.
        CSAXPaletteReader paletteReader(&palette, &themeColors);
        const int code = paletteReader.parse(bytes);
        if (code != 0)
            return code;
    }
    {
        CSAXStyleReader styleReader(this);
        const int code = styleReader.parse(bytes);
        if (code != 0)
            return code;
    }
    // Waits for the end of the parse so that the fonts, fills and parent xfs are all complete; the
    // key is the entry's position in cellXfs.
    for (size_t j = 0; j < cellXfs.size(); ++j)
        xfStyles.insert(int(j), resolveXf(*this, cellXfs[j]));
    return 0;
}

} // namespace KS
