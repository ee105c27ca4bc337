/*
 * Keeps the geometry, options and key of a block of rows that repeats once per line, and answers
 * questions about its lines. readXml sets three ranges: the template line, the lines present at
 * the start, and the extent, which begins equal to the second. Line counts and positions follow
 * from the template's height, and component lookups read the template line alone. The key points
 * to component definitions held by the document but owns its two messages, whose formulas have to
 * be shifted when rows are inserted or deleted.
 */
#include "qst/patterns/pattern_builder.h"
#include "qst/patterns/pattern_filter.h"

#include "core/log/logger.h"
#include "core/xml/sax_element.h"
#include "qst/components/component_definition.h"
#include "qst/package/qst_document.h"
#include "qst/qst_cell_info.h"
#include "qst/qst_sheet.h"
#include "sheet/formula/cell_content.h"
#include "sheet/formula/formula.h"
#include "sheet/value/a1_reference.h"
#include "sheet/workbook/structural_edit.h"

#include <cmath>

namespace KS {

namespace {
void warn(CQst* document, const QString& text)
{
    if (document && document->workbook())
        document->workbook()->log(LogWarning, text);
}

// The formula child wins when both are present; with neither, the result is null and there is no
// message. Formula text is stored without its "=" and is parsed in English with the invariant
// culture, so it does not depend on the user's locale.
std::unique_ptr<CellContent> readMessage(CWorkbook* workbook, const CSAXElement& element,
                                         const QString& formulaName, const QString& valueName)
{
    if (const CSAXElement* f = element.findChild(formulaName)) {
        auto* formula = new CFormula(workbook, nullptr, 0);
        CFormula::parse(*formula, QStringLiteral("=") + f->text, LanguageEN, workbook->invariantCulture(),
                        false);
        return std::make_unique<CellContent>(CellContent::fromFormula(formula));
    }
    if (const CSAXElement* v = element.findChild(valueName)) {
        CValue value;
        value.readXml(*v, workbook->invariantCulture());
        return std::make_unique<CellContent>(CellContent::fromValue(std::move(value)));
    }
    return nullptr;
}

std::unique_ptr<CellContent> copyMessage(const CellContent* message, CWorkbook* workbook)
{
    if (!message)
        return nullptr;
    return std::make_unique<CellContent>(message->clone(workbook, true));
}
} // namespace

// Key

CQstPatternKey::CQstPatternKey(CQstPatternBuilder* builder) : m_builder(builder) {}

// Defined here because unique_ptr needs the complete CellContent type to delete the messages, and
// the class declaration has only a forward declaration of it.
CQstPatternKey::~CQstPatternKey() = default;

void CQstPatternKey::clear()
{
    m_duplicateMessage.reset();
    m_invalidMessage.reset();
    m_components.clear();
}

// The builder's name must be set before this runs, since the warnings quote it. Clearing first
// means that an element without a component list leaves the key with no components.
void CQstPatternKey::readXml(const CSAXElement& element)
{
    clear();
    CQst* document = m_builder->qst();
    CWorkbook* workbook = document->workbook();
    m_duplicateMessage = readMessage(workbook, element, QStringLiteral("msgf"), QStringLiteral("msgv"));
    m_invalidMessage = readMessage(workbook, element, QStringLiteral("imsgf"), QStringLiteral("imsgv"));
    const CSAXElement* list = element.findChild(QStringLiteral("components"));
    if (!list)
        return;
    const auto& all = document->components();
    for (const auto& child : list->children) {
        // The index counts from 0 in the document's component list. A missing attribute also reads
        // as 0 and so names the first component.
        const int index = child->attributeInt(QStringLiteral("i"), 0);
        if (index < 0 || index >= int(all.size())) {
            warn(document, QStringLiteral("Pattern %1: key component %2 does not exist")
                               .arg(m_builder->name())
                               .arg(index));
            continue;
        }
        CQstComponentDefinition* component = all[size_t(index)].get();
        // A component listed twice is kept once, at its first place.
        if (std::find(m_components.begin(), m_components.end(), component) == m_components.end())
            m_components.push_back(component);
    }
}

// The component pointers are not owned, so both keys should belong to the document whose list
// holds the definitions.
void CQstPatternKey::assign(const CQstPatternKey& other, CWorkbook* workbook)
{
    m_components = other.m_components;
    m_duplicateMessage = copyMessage(other.m_duplicateMessage.get(), workbook);
    m_invalidMessage = copyMessage(other.m_invalidMessage.get(), workbook);
}

void CQstPatternKey::shiftMessagesForInsert(const CellRange& lineRange, int count, int afterLine)
{
    const int h = cellRow(lineRange.last) - cellRow(lineRange.first) + 1;
    const int down = afterLine * h;
    const CellRange area{makeCellAddress(cellColumn(lineRange.first), cellRow(lineRange.first) + down),
                         makeCellAddress(cellColumn(lineRange.last), cellRow(lineRange.last) + down)};
    shiftMessages(area, count * h);
}

// The shift is the negative height of the deleted block: rows 7 to 10 give -4.
void CQstPatternKey::shiftMessagesForDelete(const CellRange& deletedRange)
{
    shiftMessages(deletedRange, -(cellRow(deletedRange.last) - cellRow(deletedRange.first) + 1));
}

void CQstPatternKey::shiftMessages(const CellRange& area, int rows)
{
    const CSheet* sheet = m_builder->sheet();
    for (CellContent* message : {m_duplicateMessage.get(), m_invalidMessage.get()}) {
        // A message that is a plain value has no references, so only formulas are shifted.
        if (message && message->formula())
            message->formula()->shiftReferences(sheet, sheet, area, rows);
    }
}

// Builder

CQstPatternBuilder::CQstPatternBuilder(CQst* owner)
    : CQstObject(owner), m_key(this), m_patternFilter(std::make_unique<CQstPatternFilter>(this))
{
}

CQstPatternBuilder::~CQstPatternBuilder() = default;

// After a false result the builder is only partly filled and should be dropped. The name is read
// before the first check so that each warning can quote it.
bool CQstPatternBuilder::readXml(const CSAXElement& element)
{
    CQst* document = qst();
    CWorkbook* workbook = document->workbook();
    const int sheetIndex = element.attributeInt(QStringLiteral("s"), 0);
    m_name = element.attributeValue(QStringLiteral("name"));
    if (sheetIndex < 0 || sheetIndex >= workbook->sheetCount()) {
        warn(document, QStringLiteral("Pattern %1 skipped: no sheet %2").arg(m_name).arg(sheetIndex));
        return false;
    }
    m_sheet = static_cast<CQstSheet*>(workbook->sheet(sheetIndex));

    QString sheetName;
    RangeFlags flags = 0;
    const QString rangeText = element.attributeValue(QStringLiteral("range"));
    m_range = CellRange();
    // A sheet name inside the range text is parsed but not used, because the "s" attribute has
    // already chosen the sheet.
    if (!parseSheetRangeRef(rangeText, sheetName, m_range, flags) || !blockInGrid(m_range)) {
        warn(document,
             QStringLiteral("Pattern %1 skipped: range '%2' outside the grid").arg(m_name, rangeText));
        return false;
    }
    CellRange initial;
    // A missing or unreadable irange quietly means a single line, the template itself. One that
    // can be read but does not fit gets a warning and the same fallback.
    if (!parseSheetRangeRef(element.attributeValue(QStringLiteral("irange")), sheetName, initial, flags) ||
        initial.first == 0 || initial.last == 0) {
        initial = m_range;
    } else if (!blockInGrid(initial) || cellRow(initial.first) != cellRow(m_range.first) ||
               cellRow(initial.last) < cellRow(m_range.last)) {
        // The lines must start with the template line.
        warn(document, QStringLiteral("Pattern %1: initial lines %2 do not start with the template line")
                           .arg(m_name, KS::rangeText(initial, 0)));
        initial = m_range;
    }
    m_irange = initial;
    m_extent = initial;

    // A missing attribute turns its option off, even addLine and delLine, which are on in a newly
    // constructed builder.
    addLine = element.attributeBool(QStringLiteral("addline"), false);
    delLine = element.attributeBool(QStringLiteral("delline"), false);
    adjustHeights = element.attributeBool(QStringLiteral("adjustheights"), false);
    sort = element.attributeBool(QStringLiteral("sort"), false);
    filter = element.attributeBool(QStringLiteral("filter"), false);
    allowEmpty = element.attributeBool(QStringLiteral("allowempty"), false);

    if (const CSAXElement* key = element.findChild(QStringLiteral("key")))
        m_key.readXml(*key);
    else
        m_key.clear();

    // -1 means that no print area spans the initial lines. Otherwise the margin is one more than
    // the rows left below them: an area ending at row 20 with lines ending at row 15 gives 6, and
    // equal ends give 1.
    m_printMargin = -1;
    const PrintArea& area = m_sheet->printArea();
    if (!area.isEmpty() && cellRow(area.range().first) <= cellRow(m_irange.first) &&
        cellRow(area.range().last) >= cellRow(m_irange.last))
        m_printMargin = cellRow(area.range().last) - cellRow(m_irange.last) + 1;
    return true;
}

// The copy stays in the same document, so the key's component pointers remain valid. The filter's
// conditions are keyed by cell address and can be taken over unchanged because the ranges are the
// same.
CQstPatternBuilder* CQstPatternBuilder::clone(CQstSheet* sheet) const
{
    auto* copy = new CQstPatternBuilder(qst());
    copy->m_sheet = sheet;
    copy->m_name = m_name;
    copy->m_range = m_range;
    copy->m_irange = m_irange;
    copy->m_extent = m_extent;
    copy->m_key.assign(m_key, sheet ? sheet->workbook() : nullptr);
    copy->m_printMargin = m_printMargin;
    copy->addLine = addLine;
    copy->delLine = delLine;
    copy->adjustHeights = adjustHeights;
    copy->sort = sort;
    copy->filter = filter;
    copy->allowEmpty = allowEmpty;
    copy->m_linesExpanded = m_linesExpanded;
    copy->m_patternFilter->assign(*m_patternFilter);
    return copy;
}

// The filter's conditions are not touched here; they keep the addresses of the former template
// line until the filter is reset or its rows are shifted.
void CQstPatternBuilder::setRanges(const CellRange& range, const CellRange& initialRange)
{
    m_range = range;
    m_irange = initialRange;
    m_extent = initialRange;
}

int CQstPatternBuilder::lineHeight() const
{
    return cellRow(m_range.last) - cellRow(m_range.first) + 1;
}

// An extent of rows 5 to 10 with a height of 2 gives 3 lines. The guard prevents a division by
// zero.
int CQstPatternBuilder::lineCount() const
{
    const int h = lineHeight();
    return h > 0 ? (cellRow(m_extent.last) - cellRow(m_extent.first) + 1) / h : 0;
}

PatternLinePosition CQstPatternBuilder::lineOfRow(int row) const
{
    const int h = lineHeight();
    if (h <= 0)
        return {};
    const int d = row - cellRow(m_range.first);
    return {d / h + 1, d % h};
}

// Columns are checked against the template and rows against the whole extent. With a template on
// rows 5 to 6, row 8 maps to 5 + (8 - 5) % 2, which is row 6.
CellAddress CQstPatternBuilder::templateCell(CellAddress address) const
{
    const int column = cellColumn(address), row = cellRow(address);
    if (column < cellColumn(m_range.first) || column > cellColumn(m_range.last) ||
        row < cellRow(m_extent.first) || row > cellRow(m_extent.last) || lineHeight() <= 0)
        return 0;
    return makeCellAddress(column, cellRow(m_range.first) + (row - cellRow(m_range.first)) % lineHeight());
}

std::vector<Cell> CQstPatternBuilder::uncoveredTemplateCells() const
{
    std::vector<Cell> cells;
    // A first address of 0 marks a range that has not been set.
    if (!m_sheet || m_range.first == 0)
        return cells;
    for (int c = cellColumn(m_range.first); c <= cellColumn(m_range.last); ++c) {
        for (int r = cellRow(m_range.first); r <= cellRow(m_range.last); ++r) {
            const Cell cell = m_sheet->cell(c, r);
            if (cell.isUncovered())
                cells.push_back(cell);
        }
    }
    return cells;
}

namespace {
// Null means that the cell does not take part: it has no component, or all is false and the
// component is not a sync-marked control.
CQstComponentDefinition* chosenComponent(const Cell& cell, bool all)
{
    auto* info = dynamic_cast<CQstCellInfo*>(cell.cellInfo());
    CQstComponentDefinition* component = info ? info->component() : nullptr;
    if (!component)
        return nullptr;
    if (!all && !(component->isControl() && component->isSyncMarked()))
        return nullptr;
    return component;
}
} // namespace

ComponentsByName CQstPatternBuilder::componentsByName(bool all) const
{
    ComponentsByName map;
    for (const Cell& cell : uncoveredTemplateCells()) {
        // emplace keeps the first entry, so when names differ only in case, or repeat, the
        // component met first in column order wins.
        if (CQstComponentDefinition* component = chosenComponent(cell, all))
            map.emplace(component->name(), component);
    }
    return map;
}

// Unlike componentsByName, this keeps every matching cell, even where several share a component
// name.
CellSet CQstPatternBuilder::componentCells(bool all) const
{
    CellSet cells;
    for (const Cell& cell : uncoveredTemplateCells()) {
        if (chosenComponent(cell, all))
            cells.insert(cell);
    }
    return cells;
}

// Only cells with a component that takes input can make the line non-empty, so a line without such
// cells counts as empty.
bool CQstPatternBuilder::isSingleEmptyLine() const
{
    if (lineCount() != 1)
        return false;
    for (const Cell& cell : uncoveredTemplateCells()) {
        auto* info = dynamic_cast<CQstCellInfo*>(cell.cellInfo());
        CQstComponentDefinition* component = info ? info->component() : nullptr;
        if (!component || component->isOutputOnly())
            continue;
        const CValue& value = cell.value();
        bool empty = cell.isBlank();
        // An unticked box may hold false instead of being blank, and still counts as unanswered.
        if (component->kind() == CQstComponentDefinition::KindCheckBox && value.isBoolean() &&
            !value.boolean())
            empty = true;
        // A scroll bar resting on its default counts as untouched: with a default of 3, the value
        // 3 is empty and 4 is not.
        if (auto* bar = dynamic_cast<CQstComponentScrollBar*>(component)) {
            if (value.isInteger() && int(std::floor(value.number())) == bar->defaultPosition())
                empty = true;
        }
        if (!empty)
            return false;
    }
    return true;
}

} // namespace KS
