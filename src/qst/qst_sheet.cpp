/*
 * Adds answer components, patterns and multitab membership to a sheet. Cell queries go from column
 * and row to the cell's CQstCellInfo, which leads to a component and a pattern. The sheet owns the
 * patterns while the cell infos refer to them by plain pointer, so adding or copying patterns has
 * to update both sides. Multitab lookups work on the order of the sheets in the workbook, counted
 * from a group's first sheet in steps of its sheets per item. Pivot tables are copied after the
 * item sheets have their patterns, because the copies are bound to those patterns.
 */
#include "qst/qst_sheet.h"

#include "core/number/units.h"
#include "core/xml/xml_writer.h"
#include "qst/components/component_definition.h"
#include "qst/images/qst_image.h"
#include "qst/multitab_group.h"
#include "qst/package/qst_document.h"
#include "qst/package/qst_pivot_cache.h"
#include "qst/patterns/pattern_builder.h"
#include "qst/qst_cell_info.h"
#include "qst/qst_workbook.h"
#include "sheet/pivot/pivot_cache_definition.h"
#include "sheet/pivot/pivot_table.h"
#include "sheet/rules/validation_constraint.h"
#include "sheet/value/a1_reference.h"

#include <cmath>
#include <unordered_map>

namespace KS {

namespace {
// Null when the cell has no info or an info of another type. The const_cast is needed because Cell
// takes a non-const sheet; nothing is changed here.
CQstCellInfo* qstInfo(const CQstSheet* sheet, int column, int row)
{
    const Cell cell{const_cast<CQstSheet*>(sheet), makeCellAddress(column, row)};
    return dynamic_cast<CQstCellInfo*>(cell.cellInfo());
}
} // namespace

CQstSheet::CQstSheet(CWorkbook* workbook) : CSheet(workbook) {}

CQstSheet::~CQstSheet() = default;

// Null when the workbook is not a questionnaire workbook or has no document, so callers have to
// test the result.
CQst* CQstSheet::qst() const
{
    auto* book = dynamic_cast<CQstWorkbook*>(workbook());
    return book ? book->qst() : nullptr;
}

// The base clears its part while the patterns that cell infos may point to are still alive. The
// group and the item fields keep their values.
void CQstSheet::clear()
{
    CSheet::clear();
    m_patterns.clear();
}

// Each template table takes one of three ways: it keeps its cache, it is bound to the item's own
// pattern through a found or new cache, or it is logged and left out. The result may therefore
// hold fewer tables than the template.
void CQstSheet::assignPivotTables(const CQstSheet& templateSheet, const std::vector<CSheet*>& itemSheets)
{
    CWorkbook* wb = workbook();
    // The template has to be a different sheet, since its list is read after this one has been
    // emptied.
    pivotTables().clear();
    for (const CPivotTable* table : templateSheet.pivotTables()) {
        auto* cache = dynamic_cast<CQstPivotCacheDefinition*>(table->cacheDefinition.get());
        CQstPatternBuilder* source = cache ? cache->sourcePattern() : nullptr;
        CQstMultitabGroup* sourceGroup =
            source && source->sheet() ? source->sheet()->multitabGroup() : nullptr;
        // The source is the same for all items here, so the copy shares the template's cache
        // definition instead of getting its own.
        if (!sourceGroup) {
            std::unique_ptr<CPivotTable> copy = table->clone(this);
            copy->setCacheDefinition(table->cacheDefinition);
            pivotTables().push_back(copy.release());
            continue;
        }
        // A pattern of another group has no counterpart among this item's sheets, so the table
        // cannot be bound and is skipped.
        if (sourceGroup != m_group) {
            wb->log(LogError, QStringLiteral("Invalid pivot and multitab"));
            continue;
        }
        // An item may span several sheets, so they are all searched in the order given. The first
        // pattern whose name matches, ignoring case, wins.
        CQstPatternBuilder* local = nullptr;
        for (CSheet* sheet : itemSheets) {
            auto* itemSheet = dynamic_cast<CQstSheet*>(sheet);
            for (int k = 0; itemSheet && k < itemSheet->patternCount() && !local; ++k) {
                if (itemSheet->pattern(k)->name().compare(source->name(), Qt::CaseInsensitive) == 0)
                    local = itemSheet->pattern(k);
            }
            if (local)
                break;
        }
        if (!local) {
            wb->log(LogError, QStringLiteral("assignPivotTables internal error: cannot find localPB"));
            continue;
        }
        std::unique_ptr<CPivotTable> copy = table->clone(this);
        const CellRange& columns = cache->sourceColumns();
        std::shared_ptr<CPivotCacheDefinition> shared;
        // A cache is reused when it reads the same pattern object and the same first and last
        // column; rows are not compared. Two tables over columns 2 to 5 of one pattern thus share
        // a cache, while a table over columns 2 to 6 gets another.
        for (const auto& candidate : wb->pivotCaches()) {
            auto* qstCache = dynamic_cast<CQstPivotCacheDefinition*>(candidate.get());
            if (qstCache && qstCache->sourcePattern() == local &&
                cellColumn(qstCache->sourceColumns().first) == cellColumn(columns.first) &&
                cellColumn(qstCache->sourceColumns().last) == cellColumn(columns.last)) {
                shared = candidate;
                break;
            }
        }
        const bool made = !shared;
        if (made) {
            // The number given to the new cache is the list size before the push, which equals its
            // index afterwards: with three caches present it is number 3 at index 3. The push
            // therefore has to follow the construction directly.
            shared =
                std::make_shared<CQstPivotCacheDefinition>(wb, int(wb->pivotCaches().size()), local, columns);
            wb->pivotCaches().push_back(shared);
        }
        copy->setCacheDefinition(shared);
        pivotTables().push_back(copy.release());
        // Checked with the copy in place, as the check compares the tables that use the cache.
        QString difference;
        // Only a newly made cache is checked. A difference is logged, and the table stays in the
        // sheet.
        if (made && !shared->checkConsistency(difference))
            wb->log(LogError,
                    QStringLiteral("assignPivotTables internal error: calculated fields: ") + difference);
    }
}

void CQstSheet::copyFrom(const CSheet& source, const std::vector<CSheet*>* sheets, bool renameReferences)
{
    // The base copies the cells first; the cell infos are then redirected below from the source's
    // patterns to this sheet's clones.
    CSheet::copyFrom(source, sheets, renameReferences);
    const auto* other = dynamic_cast<const CQstSheet*>(&source);
    if (!other)
        return;
    // The copy joins the same group but is not yet the sheet of an item: the name stays empty and
    // the index -1 until setMultitabItem is called.
    m_group = other->m_group;
    m_itemName.clear();
    m_itemIndex = -1;
    m_sourceSheetName = other->name();
    // The flag is set or cleared explicitly, so a target that was hidden before does not stay
    // hidden when the source is visible.
    if (other->isHiddenSheet())
        setStateFlags(StateHidden);
    else
        clearStateFlags(StateHidden);
    printable = other->printable;

    m_patterns.clear();
    // Maps each source pattern to its clone, as the cell infos know their pattern only by address.
    std::unordered_map<const CQstPatternBuilder*, CQstPatternBuilder*> clones;
    for (const auto& pattern : other->m_patterns) {
        m_patterns.emplace_back(pattern->clone(this));
        clones[pattern.get()] = m_patterns.back().get();
    }
    store().cellInfos.forEach([&clones](CellAddress, CCustomCellInfo* info) {
        auto* cellInfo = dynamic_cast<CQstCellInfo*>(info);
        if (!cellInfo || !cellInfo->pattern())
            return;
        // A pattern without a clone becomes null. Leaving the old pointer would tie this sheet's
        // cell to an object owned by another sheet, which may be destroyed earlier.
        const auto found = clones.find(cellInfo->pattern());
        cellInfo->setPattern(found == clones.end() ? nullptr : found->second);
    });
}

CBaseImage* CQstSheet::createDrawing()
{
    return new CQstImage(this);
}

CQstComponentDefinition* CQstSheet::componentAt(int column, int row) const
{
    CQstCellInfo* info = qstInfo(this, column, row);
    return info ? info->component() : nullptr;
}

// Only cells with an answer component that is not a control can be edited, and the lock of the
// cell still applies to them.
bool CQstSheet::isCellEditable(int column, int row) const
{
    const CQstComponentDefinition* component = componentAt(column, row);
    if (!component || component->isControl())
        return false;
    return !isCellLocked(column, row);
}

// Three grounds are tried in order, and the first that applies ends the search: the pattern lets
// lines be added or deleted, a mandatory answer is missing, or a validation yields a message or
// entries.
bool CQstSheet::hasCellActions(int column, int row) const
{
    CQstCellInfo* info = qstInfo(this, column, row);
    if (!info)
        return false;
    const CQstPatternBuilder* pattern = info->pattern();
    if (pattern && (pattern->addLine || pattern->delLine))
        return true;
    if (CQstComponentDefinition* component = info->component()) {
        // A pattern that may stay empty and has just its single empty line is not held to its
        // mandatory cells. CQstWorkbook::hasDropDownList applies the same exception, so the two
        // have to change together.
        const bool excused = pattern && pattern->allowEmpty && pattern->isSingleEmptyLine();
        if (!excused && !component->checkMandatory(const_cast<CQstSheet*>(this), column, row))
            return true;
    }
    QString message;
    std::vector<CellAddress> entries;
    CValidationConstraint::checkCell(validations(), makeCellAddress(column, row), &message, &entries);
    return !message.isEmpty() || !entries.empty();
}

// line is reset before the lookup, so it is 0 whenever null is returned and never keeps the
// caller's old value.
CQstPatternBuilder* CQstSheet::patternAt(int column, int row, int& line) const
{
    line = 0;
    CQstCellInfo* info = qstInfo(this, column, row);
    CQstPatternBuilder* pattern = info ? info->pattern() : nullptr;
    if (pattern)
        line = pattern->lineOfRow(row).line;
    return pattern;
}

int CQstSheet::patternLineNumber(int column, int row) const
{
    int line = 0;
    patternAt(column, row, line);
    return line;
}

// Also -1 when the sheet has no document to number the component.
int CQstSheet::componentId(int column, int row) const
{
    const CQstComponentDefinition* component = componentAt(column, row);
    const CQst* document = qst();
    return component && document ? document->componentNumber(component) : -1;
}

// -1 means that the cell has no questionnaire info, while 0 means that it has one whose data is
// empty.
int CQstSheet::attachmentSize(int column, int row) const
{
    CQstCellInfo* info = qstInfo(this, column, row);
    return info ? info->data().size() : -1;
}

// Compares without regard to case and returns the pattern added first when several names match.
CQstPatternBuilder* CQstSheet::findPattern(const QString& name) const
{
    for (const auto& pattern : m_patterns) {
        if (pattern->name().compare(name, Qt::CaseInsensitive) == 0)
            return pattern.get();
    }
    return nullptr;
}

// Takes ownership of the pattern and links the uncovered cells of its range to it. The range has
// to be final by then, because later changes to it are not followed here.
void CQstSheet::addPattern(CQstPatternBuilder* pattern)
{
    m_patterns.emplace_back(pattern);
    const CellRange& range = pattern->range();
    for (int c = cellColumn(range.first); c <= cellColumn(range.last); ++c) {
        for (int r = cellRow(range.first); r <= cellRow(range.last); ++r) {
            const Cell cell = this->cell(c, r);
            if (!cell.isUncovered())
                continue;
            auto* info = dynamic_cast<CQstCellInfo*>(cell.cellInfo());
            // An info of another type also leads here, since the cast is then null. An existing
            // questionnaire info is kept with its component and data, and only its pattern is
            // replaced.
            if (!info) {
                info = new CQstCellInfo;
                CCustomCellInfo* holder = info;
                cell.setCellInfo(holder);
            }
            info->setPattern(pattern);
        }
    }
}

// Only the last row can move, and only downwards. With an area ending in row 40 and a pattern
// extent ending in row 45 with margin 2, the area ends in row 47. An empty print area is returned
// unchanged.
CellRange CQstSheet::patternPrintArea() const
{
    CellRange area = printArea().range();
    if (isRangeEmpty(area))
        return area;
    int last = cellRow(area.last);
    for (const auto& pattern : m_patterns) {
        // A negative margin keeps the pattern out of the calculation; 0 still extends the area to
        // the pattern's last row.
        if (pattern->printMargin() >= 0)
            last = qMax(last, cellRow(pattern->extent().last) + pattern->printMargin());
    }
    // The margin may point below the sheet, so the row is capped before the address is made.
    // Merged cells are considered last, on the final rows.
    area.last = makeCellAddress(cellColumn(area.last), qMin(last, kMaxRow));
    return store().mergedCells.expandRange(area);
}

void CQstSheet::setMultitabItem(const QString& itemName, int itemIndex)
{
    if (!m_group)
        return;
    m_itemName = itemName;
    m_itemIndex = itemIndex;
    const Cell cell = m_group->findItemNameCell(this);
    // A formula in the name cell is left alone, because writing the name as a value would replace
    // it. A group without such a cell yields a Cell without a sheet.
    if (cell.sheet && !cell.hasFormula())
        cell.setValue(CValue(itemName));
}

// Multitab lookups

CQstMultitabGroup* CQstSheet::chooseGroup(const QString& groupName) const
{
    const CQst* document = qst();
    if (!document)
        return m_group;
    // A given name is binding: the document's answer is returned without falling back to this
    // sheet's group.
    if (!groupName.isEmpty())
        return document->findMultitabGroup(groupName);
    if (document->multitabGroups().size() == 1)
        return document->multitabGroups().front().get();
    return m_group;
}

// The sheets come in workbook order, and the index arithmetic of multitabItemName depends on that.
// A null group would select the sheets outside all groups, so callers test it first.
std::vector<CQstSheet*> CQstSheet::groupSheets(const CQstMultitabGroup* group) const
{
    std::vector<CQstSheet*> sheets;
    const CWorkbook* book = workbook();
    for (int i = 0; book && i < book->sheetCount(); ++i) {
        auto* sheet = static_cast<CQstSheet*>(book->sheet(i));
        if (sheet->m_group == group)
            sheets.push_back(sheet);
    }
    return sheets;
}

bool CQstSheet::multitabItemName(int groupOffset, QString& groupName, int itemOffset, QString& itemName,
                                 bool withItem) const
{
    // At most one of the two offsets may differ from 0, and the sheet has to belong to a group.
    if ((groupOffset != 0 && itemOffset != 0) || !m_group)
        return false;
    const CMultitabGroupList* groups = qst() ? &qst()->multitabGroups() : nullptr;
    const CQstMultitabGroup* group = m_group;
    if (groupOffset != 0) {
        int at = -1;
        for (size_t i = 0; groups && i < groups->size(); ++i) {
            if ((*groups)[i].get() == m_group)
                at = int(i);
        }
        // Calculated in 64 bits, so an extreme offset is rejected as out of range instead of
        // wrapping round to a valid index.
        const qint64 target = qint64(at) + groupOffset;
        if (at < 0 || target < 0 || target >= qint64(groups->size()))
            return false;
        group = (*groups)[size_t(target)].get();
    }
    groupName = group->name();
    if (!withItem)
        return true;
    // groupName is already set at this point, even if the item lookup below returns false. This
    // sheet is searched in the chosen group's list, so an item is found only within its own group.
    const std::vector<CQstSheet*> sheets = groupSheets(group);
    const auto found = std::find(sheets.begin(), sheets.end(), this);
    if (found == sheets.end())
        return false;
    // Steps by whole items and keeps the position inside the item. With two sheets per item, index
    // 5 and offset -1 give index 3, the second sheet of the previous item.
    const qint64 index = qint64(found - sheets.begin()) + qint64(itemOffset) * group->sheetsPerItem();
    if (index < 0 || index >= qint64(sheets.size()))
        return false;
    itemName = sheets[size_t(index)]->m_itemName;
    return true;
}

// n counts from 0 among the sheets with this item name, in workbook order: with two sheets per
// item, n = 1 is the item's second sheet. Item names are compared with regard to case.
bool CQstSheet::findMultitabSheet(const QString& groupName, const QString& itemName, int n,
                                  QString& sheetName) const
{
    if (itemName.isEmpty())
        return false;
    const CQstMultitabGroup* group = chooseGroup(groupName);
    if (!group)
        return false;
    int seen = 0;
    for (const CQstSheet* sheet : groupSheets(group)) {
        if (sheet->m_itemName != itemName)
            continue;
        if (seen++ == n) {
            sheetName = sheet->name();
            return true;
        }
    }
    return false;
}

int CQstSheet::currentItemIndex() const
{
    if (!m_group || m_group->sheetsPerItem() <= 0)
        return -1;
    const int first = m_group->firstSheetIndex();
    if (first < 0)
        return -1;
    // Assumes that the group's sheets stand together in the workbook. With first sheet 3 and two
    // sheets per item, sheets 3 and 4 are item 1, sheets 5 and 6 item 2.
    return (workbook()->sheetIndex(this) - first) / m_group->sheetsPerItem() + 1;
}

bool CQstSheet::multitabSheetName(int item, const QString& groupName, int position, QString& sheetName) const
{
    if (item < 1)
        return false;
    const CQstMultitabGroup* group = chooseGroup(groupName);
    // Items are counted from 1 but positions within an item from 0.
    if (!group || position < 0 || position >= group->sheetsPerItem())
        return false;
    const int first = group->firstSheetIndex();
    if (first < 0)
        return false;
    // The reverse of currentItemIndex: with first sheet 3 and two sheets per item, item 2 at
    // position 1 is sheet 3 + 2 + 1 = 6. The 64-bit product keeps a huge item number above the
    // sheet count, where it is refused.
    const qint64 index = first + qint64(item - 1) * group->sheetsPerItem() + position;
    if (index >= workbook()->sheetCount())
        return false;
    sheetName = workbook()->sheet(int(index))->name();
    return true;
}

// View element

namespace {
void writeHeader(CXmlWriter& writer, const QString& element, const QString& item, const CHeaderModel& header)
{
    writer.writeStartElement(element);
    if (header.maxOutlineLevel() != 0)
        writer.writeAttributeInt(QStringLiteral("level"), header.maxOutlineLevel());
    writer.writeAttributeInt(QStringLiteral("ppi"), int(std::lround(effectiveDpiY())));
    writer.writeAttributeInt(QStringLiteral("sz"), header.defaultSize());
    // Two neighbours belong to one run when size, the low six flag bits and outline level agree.
    // Higher flag bits do not split a run.
    const auto key = [&header](int i) {
        const HeaderEntry& e = header.entry(i);
        return std::make_tuple(e.size, e.flags & 0x3F, e.outlineLevel);
    };
    const int count = header.storedCount();
    // Entries are stored from 1 but written from 0, so equal entries 1 to 3 become the span
    // "0..2". Each pass extends last to the end of a run and continues behind it.
    for (int first = 1; first < count;) {
        int last = first;
        while (last + 1 < count && key(last + 1) == key(first))
            ++last;
        const HeaderEntry& e = header.entry(first);
        // A run whose only flag is DefaultSized and which has no outline level carries no
        // information and is left out; a reader has to assume the default for missing spans.
        if ((e.flags & 0x3F) != HeaderEntry::DefaultSized || e.outlineLevel != 0) {
            writer.writeStartElement(item);
            writer.writeAttribute(QStringLiteral("span"),
                                  first == last ? QString::number(first - 1)
                                                : QStringLiteral("%1..%2").arg(first - 1).arg(last - 1));
            if (e.size != header.defaultSize())
                writer.writeAttributeInt(QStringLiteral("sz"), e.size);
            writer.writeAttribute(QStringLiteral("b3815"), QStringLiteral("1"));
            if (e.flags & HeaderEntry::Hidden)
                writer.writeAttribute(QStringLiteral("hidden"), QStringLiteral("1"));
            if (e.outlineLevel != 0)
                writer.writeAttributeInt(QStringLiteral("level"), e.outlineLevel);
            if (e.flags & HeaderEntry::Collapsed)
                writer.writeAttribute(QStringLiteral("collapsed"), QStringLiteral("1"));
            writer.writeEndElement();
        }
        first = last + 1;
    }
    writer.writeEndElement();
}
} // namespace

void CQstSheet::writeView(CXmlWriter& writer, bool withPivotTables) const
{
    writer.writeStartElement(QStringLiteral("view"));
    if (isHiddenSheet())
        writer.writeAttribute(QStringLiteral("hidden"), QStringLiteral("1"));
    if (zoomPercent() != 100)
        writer.writeAttributeInt(QStringLiteral("zoom"), zoomPercent());
    if (frozenColumnCount() != 0)
        writer.writeAttributeInt(QStringLiteral("flapCol"), frozenColumnCount());
    if (frozenRowCount() != 0)
        writer.writeAttributeInt(QStringLiteral("flapRow"), frozenRowCount());
    writer.writeAttributeBool(QStringLiteral("headers"), showHeaders);
    if (showFormulas)
        writer.writeAttribute(QStringLiteral("formulas"), QStringLiteral("1"));
    writer.writeAttributeBool(QStringLiteral("grid"), showGridLines);
    writer.writeAttributeInt(QStringLiteral("scroll"), scrollBars);
    writer.writeAttributeBool(QStringLiteral("zero"), showZeros);
    writer.writeAttributeBool(QStringLiteral("printable"), printable);
    if (!printArea().isEmpty())
        writer.writeAttribute(QStringLiteral("area"), rangeText(printArea().range(), 0));
    if (tabColor.isValid()) {
        // The colour is written as six hex digits with blue first: red 255, green 128 and blue 0
        // give "0080FF".
        const uint bgr = (uint(tabColor.blue()) << 16) | (uint(tabColor.green()) << 8) | uint(tabColor.red());
        writer.writeAttribute(QStringLiteral("tabcolor"),
                              QStringLiteral("%1").arg(bgr, 6, 16, QLatin1Char('0')).toUpper());
    }
    if (hideKind != 0)
        writer.writeAttributeInt(QStringLiteral("eit"), hideKind);
    writer.writeAttributeBool(QStringLiteral("AllowResizeCols"), allowResizeColumns);
    writer.writeAttributeBool(QStringLiteral("AllowResizeRows"), allowResizeRows);
    writer.writeAttributeBool(QStringLiteral("AllowCopyToClipBoard"), allowCopyToClipboard);
    // All attributes of the view have to be written before this point, because child elements
    // start here and close the start tag.
    writeHeader(writer, QStringLiteral("cols"), QStringLiteral("c"), columns());
    writeHeader(writer, QStringLiteral("rows"), QStringLiteral("r"), rows());
    if (withPivotTables) {
        // One entry per pivot table keeps the positions the reader pairs them by.
        writer.writeStartElement(QStringLiteral("pivotTables"));
        for (const CPivotTable* table : pivotTables())
            table->writeFilters(writer);
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

} // namespace KS
