/*
 * Parses the XML parts of a questionnaire package into live workbook and document objects. In each
 * reader startElement pushes one state number per open element and endElement pops it, so the
 * number on top tells what is closing and which read method gets it. Results go to the workbook,
 * to the document, or to tables held by CQstReader whose positions later serve as ids. An entry
 * that cannot be read therefore still takes its place in those tables, and fonts and differential
 * styles have to come before the elements that index them.
 */
#include "qst/package/qst_part_readers.h"

#include "core/number/number_helpers.h"
#include "core/xml/sax_element.h"
#include "qst/components/component_definition.h"
#include "qst/multitab_group.h"
#include "qst/package/qst_document.h"
#include "qst/patterns/pattern_builder.h"
#include "qst/qst_sheet.h"
#include "sheet/formula/cell_content.h"
#include "sheet/formula/formula.h"
#include "sheet/io/cell_comment.h"
#include "sheet/rules/conditional_formula.h"
#include "sheet/workbook/workbook.h"

namespace KS {

namespace {
const QString kName = QStringLiteral("name");

// The state of an element whose parent has `parentState`, from the names
// recognised under the document element; 0 for any other element.
int stateUnderRoot(const std::deque<int>& states, const CSAXElement& element,
                   std::initializer_list<std::pair<const char*, int>> names)
{
    // The caller has not pushed the new element yet, so back() is still its parent. Only children
    // of the document element are matched; an element of the same name deeper down gets 0.
    if (states.empty() || states.back() != 1)
        return 0;
    for (const auto& entry : names) {
        if (element.name == QLatin1String(entry.first))
            return entry.second;
    }
    return 0;
}

QColor colorAttribute(const CSAXElement& element, const char* name)
{
    // The fallback is an invalid QColor, which lets callers tell a missing colour from black with
    // isValid().
    return element.attributeColor(QString::fromLatin1(name), QColor());
}
} // namespace

// Accepts "style" or "style,colour". For "2,ff0000" the comma is at 1, so "2" becomes the line
// style and "ff0000" goes to the colour parser; "2" alone leaves the side without a colour of its
// own.
BorderSide parseBorderSide(const QString& text)
{
    BorderSide side;
    const int comma = text.indexOf(QLatin1Char(','));
    const QString style = comma < 0 ? text : text.left(comma);
    bool ok = false;
    const int lineStyle = parseInt(style, &ok);
    // The range is tested before the cast to qint8, because a value such as 300 would otherwise
    // wrap to 44 and pass for a real style. Text that is no number, or is out of range, gives
    // style 0.
    side.lineStyle = ok && lineStyle >= 0 && lineStyle <= BorderNotSet ? qint8(lineStyle) : 0;
    if (comma >= 0) {
        // Everything after the first comma is taken as the colour. When it is not valid the line
        // style is still kept and hasColor stays unset.
        const QColor colour = colorFromHexRef(text.midRef(comma + 1));
        if (colour.isValid()) {
            side.rgb = colour.rgba();
            side.hasColor = 1;
        }
    }
    return side;
}

// workbook.xml

void CQstSAXWorkbookReader::startElement(CSAXElement& element, bool& collect)
{
    // An unrecognised element gets 0 but is pushed like the others, which keeps the stack level
    // with the pops in endElement.
    int state = element.isRoot ? 1 : stateUnderRoot(states, element, {{"sheets", 2}, {"definedNames", 3}});
    collect = state == 2 || state == 3;
    states.push_back(state);
}

void CQstSAXWorkbookReader::endElement(CSAXElement& element)
{
    // The children have already popped their states, so the top one belongs to the element that is
    // closing.
    const int state = states.empty() ? 0 : states.back();
    if (!states.empty())
        states.pop_back();
    if (state == 2)
        readSheets(element);
    else if (state == 3)
        readDefinedNames(element);
}

// Sheets are created in the order of the children. That order matters later: localSheetId indexes
// it, and readParts pairs sheet i with "sheets/sheet<i>.xml".
void CQstSAXWorkbookReader::readSheets(const CSAXElement& element)
{
    CQstWorkbook* wb = m_reader->workbook();
    for (const auto& child : element.children) {
        // Tested before each insertion, so exactly kMaxSheets sheets are accepted and the next one
        // ends the part. The recorded reason is what makes readWorkbookPart return LoadInvalidQst.
        if (wb->sheetCount() >= CQstReader::kMaxSheets) {
            m_reader->setInvalid(QStringLiteral("more than %1 sheets").arg(CQstReader::kMaxSheets));
            stopRequested = true;
            return;
        }
        wb->insertSheet(child->attributeValue(kName), -1);
    }
}

// A name that cannot be used is logged and skipped, and the load goes on. The sheets must have
// been inserted before this runs, since references and localSheetId are both checked against them.
void CQstSAXWorkbookReader::readDefinedNames(const CSAXElement& element)
{
    CQstWorkbook* wb = m_reader->workbook();
    const std::vector<QString> noSheetNames;
    for (const auto& child : element.children) {
        const QString nameText = child->attributeValue(kName);
        std::unique_ptr<CDefinedName> name = CDefinedName::readXml(wb, *child, noSheetNames);
        if (!name) {
            wb->log(LogWarning,
                    QStringLiteral("Skipped invalid defined name '%1': %2").arg(nameText, child->text));
            continue;
        }
        // Only references that name a sheet can point to a missing one; other kinds of name, and
        // references without a sheet name, pass on unchecked.
        if (name->kind() == CDefinedName::KindReference && name->reference() &&
            !name->reference()->sheetName.isEmpty() &&
            !wb->sheetByName(name->reference()->sheetName, nullptr)) {
            wb->log(LogWarning, QStringLiteral("Skipped defined name '%1': %2 missing sheet %3")
                                    .arg(nameText, child->text, name->reference()->sheetName));
            continue;
        }
        // The id is a zero-based sheet index: with three sheets 0 to 2 are accepted and 3 is
        // skipped. A name without the attribute belongs to the whole workbook.
        if (child->hasAttribute(QStringLiteral("localSheetId"))) {
            const int id = child->attributeInt(QStringLiteral("localSheetId"), 0);
            if (id < 0 || id >= wb->sheetCount()) {
                wb->log(LogWarning,
                        QStringLiteral("Skipped invalid defined name '%1': %2, localId out of range")
                            .arg(nameText, child->text));
                continue;
            }
            wb->sheetNames(wb->sheet(id)).insert(name);
        } else {
            wb->names().insert(name);
        }
    }
}

// styles.xml

CQstSAXStylesReader::CQstSAXStylesReader(CQstReader* reader) : m_reader(reader)
{
    // Rebuilds two opposite maps from the basic formats: numberFormatIds leads from a format to
    // its index, numberFormatsById from an id to the format. Custom formats are appended
    // afterwards, so if there were 40 basic formats the first custom one would get id 40.
    CQstWorkbook* wb = reader->workbook();
    CNumberFormatTable& table = wb->numberFormats();
    table.resetToBasicFormats();
    QHash<const CNumberFormat*, int>& ids = reader->document()->numberFormatIds;
    ids.clear();
    reader->numberFormatsById.clear();
    for (int i = 0; i < table.count(); ++i) {
        ids.insert(table.format(i), i);
        reader->numberFormatsById.push_back(table.format(i));
    }
}

void CQstSAXStylesReader::startElement(CSAXElement& element, bool& collect)
{
    // Children of "formats", "styles" and "dstyles" get their state from the parent alone,
    // whatever their own name is. The list elements themselves are recognised by name under the
    // root.
    int state = 0;
    if (element.isRoot) {
        state = 1;
    } else if (!states.empty() && states.back() == 3) {
        state = 4;
    } else if (!states.empty() && states.back() == 5) {
        state = 6;
    } else if (!states.empty() && states.back() == 7) {
        state = 8;
    } else {
        state =
            stateUnderRoot(states, element,
                           {{"fonts", 2}, {"formats", 3}, {"styles", 5}, {"dstyles", 7}, {"tableStyles", 9}});
    }
    // Fonts and table styles are collected as whole lists, number formats one at a time. Cell
    // styles and differential styles are read from attributes only and need no collecting.
    collect = state == 2 || state == 4 || state == 9;
    states.push_back(state);
}

void CQstSAXStylesReader::endElement(CSAXElement& element)
{
    const int state = states.empty() ? 0 : states.back();
    if (!states.empty())
        states.pop_back();
    switch (state) {
    case 2:
        readFonts(element);
        break;
    case 4:
        readFormat(element);
        break;
    case 6:
        readCellStyle(element);
        break;
    case 8:
        readDifferentialStyle(element);
        break;
    case 9:
        readTableStyles(element);
        break;
    default:
        break;
    }
}

// Fonts are appended in file order, and a cell style's "fontIdx" is the position in that list.
void CQstSAXStylesReader::readFonts(const CSAXElement& element)
{
    for (const auto& child : element.children) {
        FontEntry entry;
        entry.font.setFamily(child->attributeValue(kName));
        // The size is scaled by 4/3, so 9 becomes 12.0. Zero, a negative number or no attribute
        // leaves the default size of QFont, which accepts only sizes above zero.
        const int sz = child->attributeInt(QStringLiteral("sz"), 0);
        if (sz > 0)
            entry.font.setPointSizeF(sz * 4.0 / 3.0);
        entry.font.setWeight(child->attributeBool(QStringLiteral("b"), false) ? QFont::Bold : QFont::Normal);
        entry.font.setItalic(child->attributeBool(QStringLiteral("i"), false));
        entry.font.setUnderline(child->attributeBool(QStringLiteral("u"), false));
        entry.font.setStrikeOut(child->attributeBool(QStringLiteral("s"), false));
        entry.colour = colorAttribute(*child, "color");
        entry.rotation = child->attributeInt(QStringLiteral("rot"), 0);
        m_fonts.push_back(entry);
    }
}

void CQstSAXStylesReader::readFormat(const CSAXElement& element)
{
    CNumberFormatTable& table = m_reader->workbook()->numberFormats();
    // A null result means the format could not be read. It is still pushed below, because dropping
    // it would shift the id of every later format; numberFormat() then returns null for that id.
    CNumberFormat* format = table.addFormatFromElement(element);
    if (format)
        m_reader->document()->numberFormatIds.insert(format, table.count() - 1);
    else
        m_reader->warnSkipped(QStringLiteral("styles.xml: number format %1 cannot be read")
                                  .arg(m_reader->numberFormatsById.size()));
    m_reader->numberFormatsById.push_back(format);
}

// Adds exactly one entry to cellStyles per element, so a style's index is its position in the
// part. The first element also sets the workbook's default style.
void CQstSAXStylesReader::readCellStyle(const CSAXElement& element)
{
    CQstWorkbook* wb = m_reader->workbook();
    CellStyle style;
    // Starting values for a style that names no font and no borders: a default QFont and no line
    // on the sides.
    style.font = QFont();
    style.borders = CellBorders(BorderNoLine);
    if (element.hasAttribute(QStringLiteral("fontIdx"))) {
        const int index = element.attributeInt(QStringLiteral("fontIdx"), 0);
        // A bad index costs the style only its font, text colour and rotation. The style itself is
        // kept, since leaving it out would renumber those after it.
        if (index >= 0 && index < int(m_fonts.size())) {
            style.font = m_fonts[size_t(index)].font;
            style.textColor = m_fonts[size_t(index)].colour;
            style.textRotation = m_fonts[size_t(index)].rotation;
        } else {
            m_reader->warnSkipped(QStringLiteral("styles.xml: style %1 names no font %2")
                                      .arg(m_reader->cellStyles.size())
                                      .arg(index));
        }
    }
    style.horizontalAlignment = qint8(element.attributeInt(QStringLiteral("Halign"), 0));
    style.verticalAlignment = qint8(element.attributeInt(QStringLiteral("Valign"), 2));
    style.indent = qint8(element.attributeInt(QStringLiteral("indent"), 0));
    style.wrapText = element.attributeBool(QStringLiteral("wb"), false) ? 1 : 0;
    style.pattern = qint8(element.attributeInt(QStringLiteral("brush"), 0));
    const QColor foreground = colorAttribute(element, "fgColor");
    const QColor background = colorAttribute(element, "bkColor");
    // As in a SpreadsheetML pattern fill, a solid fill is drawn in its foreground colour.
    if (style.pattern == PatternSolid) {
        // Without a valid fgColor a solid fill falls back to bkColor. With one, bkColor is
        // dropped, and patternColor is left alone in either case.
        style.fillColor = foreground.isValid() ? foreground : background;
    } else {
        style.patternColor = foreground;
        style.fillColor = background;
    }
    // A side is replaced only when its attribute is present; the others keep BorderNoLine.
    const auto border = [&element](const char* name, BorderSide& side) {
        const QString key = QString::fromLatin1(name);
        if (element.hasAttribute(key))
            side = parseBorderSide(element.attributeValue(key));
    };
    border("bLeft", style.borders.left);
    border("bTop", style.borders.top);
    border("bRight", style.borders.right);
    border("bBottom", style.borders.bottom);

    CellStyle& defaultStyle = wb->styleCache().defaultStyle;
    // An empty cellStyles means this is style 0, which becomes the default. The fields are copied
    // one by one, so whatever else the default style holds keeps its value.
    if (m_reader->cellStyles.empty()) {
        defaultStyle.font = style.font;
        defaultStyle.textColor = style.textColor;
        defaultStyle.patternColor = style.patternColor;
        defaultStyle.fillColor = style.fillColor;
        defaultStyle.borders = style.borders;
        defaultStyle.textRotation = style.textRotation;
        defaultStyle.horizontalAlignment = style.horizontalAlignment;
        defaultStyle.verticalAlignment = style.verticalAlignment;
        defaultStyle.indent = style.indent;
        defaultStyle.wrapText = style.wrapText;
        defaultStyle.pattern = style.pattern;
    }
    // A null entry stands for the default style, so users of cellStyles must expect null. Other
    // styles go through the style cache, and the entry is what intern() returns.
    if (style == defaultStyle)
        m_reader->cellStyles.push_back(nullptr);
    else
        m_reader->cellStyles.push_back(wb->styleCache().cellStyles.intern(style));
}

// The mask records which properties the element gives, so that a property left out can be told
// from one set to its default value.
void CQstSAXStylesReader::readDifferentialStyle(const CSAXElement& element)
{
    CDifferentialStyle dxf;
    // A mask bit follows the presence of an attribute, not the validity of its value; "fs" alone
    // is also judged by its bits.
    const auto has = [&element](const char* name) { return element.hasAttribute(QString::fromLatin1(name)); };
    if (has("fc")) {
        dxf.fontColor = colorAttribute(element, "fc");
        dxf.mask |= DxfFontColor;
    }
    if (has("fs")) {
        const int fs = element.attributeInt(QStringLiteral("fs"), 0);
        // Only the low four bits are kept: bits 0 and 1 select DxfBoldItalic, bits 2 and 3
        // DxfUnderlineStrike. With fs = 5 the flags are 5 and both mask bits are set; fs = 0 sets
        // neither, as if the attribute were absent.
        dxf.fontFlags = quint32(fs) & 0xF;
        if (fs & 3)
            dxf.mask |= DxfBoldItalic;
        if (fs & 12)
            dxf.mask |= DxfUnderlineStrike;
    }
    if (has("brush")) {
        dxf.pattern = quint8(element.attributeInt(QStringLiteral("brush"), 0));
        dxf.mask |= DxfPattern;
    }
    if (has("fgColor")) {
        dxf.patternColor = colorAttribute(element, "fgColor");
        dxf.mask |= DxfPatternColor;
    }
    if (has("bkColor")) {
        dxf.fillColor = colorAttribute(element, "bkColor");
        dxf.mask |= DxfFillColor;
    }
    // Stores the side and raises its mask bit together, so neither can be set without the other.
    const auto border = [&](const char* name, BorderSide& side, quint32 bit) {
        if (has(name)) {
            side = parseBorderSide(element.attributeValue(QString::fromLatin1(name)));
            dxf.mask |= bit;
        }
    };
    border("bLeft", dxf.borders.left, DxfLeftBorder);
    border("bRight", dxf.borders.right, DxfRightBorder);
    border("bTop", dxf.borders.top, DxfTopBorder);
    border("bBottom", dxf.borders.bottom, DxfBottomBorder);
    // The position in this list is the number that the "s" attribute of a conditional format
    // refers to.
    m_reader->differentialStyles.push_back(dxf);
}

// Table styles are resolved against the differential styles read so far, so "dstyles" has to
// precede them in the part. A style that fails is reported with its error and the next one is
// tried.
void CQstSAXStylesReader::readTableStyles(const CSAXElement& element)
{
    CQstWorkbook* wb = m_reader->workbook();
    for (const auto& child : element.children) {
        QString error;
        if (!wb->tableStyles().readTableStyle(*child, m_reader->differentialStyles, error))
            m_reader->warnSkipped(QStringLiteral("styles.xml: table style '%1' skipped: %2")
                                      .arg(child->attributeValue(kName), error));
    }
}

// tables.xml

void CQstSAXTablesReader::startElement(CSAXElement& element, bool& collect)
{
    // Each list element passes a state on to its children whatever their names: "comments" gives
    // 6, "mfcs" 7, "locks" 8 and "transpos" 9.
    int state = 0;
    if (element.isRoot) {
        state = 1;
    } else if (!states.empty() && states.back() == 2) {
        state = 6;
    } else if (!states.empty() && states.back() == 3) {
        state = 7;
    } else if (!states.empty() && states.back() == 5) {
        state = 8;
    } else if (!states.empty() && states.back() == 4) {
        state = 9;
    } else {
        state =
            stateUnderRoot(states, element, {{"comments", 2}, {"mfcs", 3}, {"transpos", 4}, {"locks", 5}});
    }
    collect = state == 7 || state == 8 || state == 9;
    states.push_back(state);
}

void CQstSAXTablesReader::endElement(CSAXElement& element)
{
    const int state = states.empty() ? 0 : states.back();
    if (!states.empty())
        states.pop_back();
    CQstWorkbook* wb = m_reader->workbook();
    switch (state) {
    case 6:
        readComment(element);
        break;
    case 7:
        readConditionalFormatList(element);
        break;
    case 8: {
        // The condition lives only to the end of this case; the stored entry is built from the
        // lock it was assigned to. Entries are appended in file order, since a lock rule is found
        // by its position.
        std::unique_ptr<CConditionalFormula> condition = readConditionalFormula(wb, element);
        CConditionalFormulaLock lock(wb);
        lock.assign(*condition);
        m_reader->lockFormulas.push_back(std::make_unique<LockFormulaEntry>(wb, lock));
        break;
    }
    default:
        break;
    }
}

// Builds the two operands from the children and hands them to the factory. An operand with no
// child stays null, and a later child for the same slot replaces the earlier one.
std::unique_ptr<CConditionalFormula> CQstSAXTablesReader::readConditionalFormula(CWorkbook* workbook,
                                                                                 const CSAXElement& element)
{
    // The type is cut to eight bits, so 257 reads as 1. "op" is consulted for type 1 alone; other
    // types are created with 3.
    const int type = quint8(element.attributeInt(QStringLiteral("t"), 0));
    const int op = type == 1 ? element.attributeInt(QStringLiteral("op"), 0) : 3;
    std::unique_ptr<CellContent> operands[2];
    for (const auto& child : element.children) {
        const QString& name = child->name;
        // A trailing "2" selects the second operand and is removed before the kind is compared:
        // "f2" gives index 1 and base "f", while "v" gives index 0 and base "v". Other names match
        // neither branch and are ignored.
        const int index = name.endsWith(QLatin1Char('2')) ? 1 : 0;
        const QString base = index == 1 ? name.left(name.size() - 1) : name;
        if (base == QLatin1String("f") && (name.size() == 1 || index == 1)) {
            // The part holds the formula without its equals sign, so "A1>5" is parsed as "=A1>5".
            // English and the invariant culture keep the result independent of the user's locale.
            auto* formula = new CFormula(workbook, nullptr, 0);
            CFormula::parse(*formula, QStringLiteral("=") + child->text, LanguageEN,
                            workbook->invariantCulture(), false);
            operands[index] = std::make_unique<CellContent>(CellContent::fromFormula(formula));
        } else if (base == QLatin1String("v") && (name.size() == 1 || index == 1)) {
            CValue value;
            value.readXml(*child, workbook->invariantCulture());
            operands[index] = std::make_unique<CellContent>(CellContent::fromValue(std::move(value)));
        }
    }
    return std::unique_ptr<CConditionalFormula>(
        CConditionalFormula::create(workbook, type, op, std::move(operands[0]), std::move(operands[1])));
}

void CQstSAXTablesReader::readConditionalFormatList(const CSAXElement& element)
{
    CQstWorkbook* wb = m_reader->workbook();
    // The list owns its conditions while the entries point to them. Those pointers survive growth
    // of the vector and the final move of the list, because the conditions themselves stay where
    // they are on the heap.
    CQstReader::ConditionalFormatList list;
    for (const auto& child : element.children) {
        const int styleIndex = child->attributeInt(QStringLiteral("s"), 0);
        ConditionalFormatDefinitionEntry entry;
        // A rule with a bad style number is kept with an empty format and a warning, so the order
        // of the rules and their stop flags still hold.
        if (styleIndex >= 0 && styleIndex < int(m_reader->differentialStyles.size()))
            entry.format = m_reader->differentialStyles[size_t(styleIndex)];
        else
            m_reader->warnSkipped(
                QStringLiteral("tables.xml: conditional format list %1 names no differential style %2")
                    .arg(m_listCounter)
                    .arg(styleIndex));
        list.conditions.push_back(readConditionalFormula(wb, *child));
        entry.condition = list.conditions.back().get();
        // A rule that does not say otherwise stops the ones after it.
        entry.stopIfTrue = child->attributeBool(QStringLiteral("stop"), true);
        list.entries.push_back(entry);
    }
    // Lists are numbered by position, so a later list keeps its number whatever this one held.
    m_reader->conditionalFormats[m_listCounter++] = std::move(list);
}

void CQstSAXTablesReader::readComment(const CSAXElement& element)
{
    // The rich text lies in an entry numbered like the comment, so the third comment reads
    // "comments/2.rtf". A missing entry leaves rtf empty. The ppi comes from props.xml, which must
    // have been read by now.
    QByteArray rtf;
    m_reader->readEntry(QStringLiteral("comments/%1.rtf").arg(m_reader->cellComments.size()), rtf);
    CellComment comment = CellComment::readFromPackage(element, rtf, m_reader->document()->properties.ppi);
    m_reader->cellComments.push_back(m_reader->workbook()->commentPool().intern(std::move(comment)));
}

// components.xml

void CQstSAXComponentsReader::startElement(CSAXElement& element, bool& collect)
{
    const int state = element.isRoot ? 1 : stateUnderRoot(states, element, {{"components", 2}});
    collect = state == 2;
    states.push_back(state);
}

void CQstSAXComponentsReader::endElement(CSAXElement& element)
{
    const int state = states.empty() ? 0 : states.back();
    if (!states.empty())
        states.pop_back();
    if (state != 2)
        return;
    CQst* document = m_reader->document();
    for (const auto& child : element.children) {
        const QString letter = child->attributeValue(QStringLiteral("t"));
        // An unknown type is logged as an error and skipped; the remaining components are still
        // read.
        CQstComponentDefinition* component = CQstComponentDefinition::create(letter, document);
        if (!component) {
            m_reader->workbook()->log(LogError, QStringLiteral("Invalid component type: %1").arg(letter));
            continue;
        }
        // Frees the component if readXml throws. Ownership passes to the document only once
        // reading is complete.
        std::unique_ptr<CQstComponentDefinition> owned(component);
        component->readXml(*child);
        document->addComponent(owned.release());
    }
}

// containers.xml

QString CQstSAXContainersReader::invalidContainerName(const QString& name, bool group)
{
    // The name becomes a folder of the answers part: it must stay one plain segment.
    bool bad = name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
               name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'));
    // The category test adds the control characters from U+0080 to U+009F, which the two numeric
    // tests do not cover.
    for (const QChar c : name)
        bad = bad || c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Control;
    // The reserved names depend on what lies beside the name. Groups are folders next to
    // "answers/medias" and "answers/sheets", while "##root##" is the stem of an entry inside a
    // group's folder. Case is ignored because entry names must differ by more than case.
    if (group)
        bad = bad || name.compare(QLatin1String("medias"), Qt::CaseInsensitive) == 0 ||
              name.compare(QLatin1String("sheets"), Qt::CaseInsensitive) == 0;
    else
        bad = bad || name.compare(QLatin1String("##root##"), Qt::CaseInsensitive) == 0 ||
              name.compare(QLatin1String("##infos##"), Qt::CaseInsensitive) == 0;
    // An empty result means the name is accepted, so an empty name has to be reported by a text of
    // its own.
    return bad ? (name.isEmpty() ? QStringLiteral("empty name") : name) : QString();
}

void CQstSAXContainersReader::startElement(CSAXElement& element, bool& collect)
{
    // The numbering differs from the other readers: the root is 0 and an ignored element is 1. The
    // parent is -1 before the root, so it cannot be mistaken for a child of the root.
    const int parent = states.empty() ? -1 : states.back();
    int state = 1;
    if (element.isRoot)
        state = 0;
    else if (parent == 0)
        state = element.name == QLatin1String("patterns")    ? 2
                : element.name == QLatin1String("multitabs") ? 4
                                                             : 1;
    else if (parent == 2)
        state = 3;
    else if (parent == 4)
        state = 5;
    collect = state == 3 || state == 5;
    states.push_back(state);
}

void CQstSAXContainersReader::endElement(CSAXElement& element)
{
    // The fallback is 1, the ignored state, since 0 means the root here.
    const int state = states.empty() ? 1 : states.back();
    if (!states.empty())
        states.pop_back();
    CQst* document = m_reader->document();
    if (state == 3) {
        // The name is known only after readXml, so it is checked afterwards. A pattern that
        // reports failure is freed without making the package invalid.
        auto pattern = std::make_unique<CQstPatternBuilder>(document);
        if (!pattern->readXml(element))
            return;
        const QString problem = invalidContainerName(pattern->name(), false);
        if (!problem.isEmpty()) {
            // Parsing continues after this. setInvalid keeps the first reason, and
            // readContainersPart refuses the package once the part is finished.
            m_reader->setInvalid(problem);
            return;
        }
        // The sheet is fetched before release(), after which the pointer to the pattern is gone.
        // The sheet then takes the pattern over.
        CQstSheet* sheet = pattern->sheet();
        sheet->addPattern(pattern.release());
    } else if (state == 5) {
        // Checked first: reading hands the group's sheets to it.
        const QString problem = invalidContainerName(element.attributeValue(QStringLiteral("name")), true);
        if (!problem.isEmpty()) {
            m_reader->setInvalid(problem);
            return;
        }
        // As with patterns, a group whose readXml returns false is freed here and does not reach
        // the document.
        auto group = std::make_unique<CQstMultitabGroup>(document);
        if (group->readXml(element))
            document->addMultitabGroup(group.release());
    }
}

} // namespace KS
