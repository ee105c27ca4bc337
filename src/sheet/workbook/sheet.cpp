/*
 * Implements one worksheet: its setup and teardown, copying from another sheet, cell input and
 * evaluation, reference shifting after row edits, and view state. Cell content lives in the
 * store's maps, while hyperlinks, data sources, lock rules and validations are owned by separate
 * lists that the maps only point into, so clearing and copying must keep both in step. Input is
 * parsed, filed in the workbook's dependency index, placed in the store, marked dirty and then
 * recalculated. Reads evaluate an unsettled formula on demand and keep its result among the
 * values. A sheet may have no workbook, and then indexing and recalculation are skipped.
 */
#include "sheet/workbook/sheet.h"

#include "core/number/units.h"
#include "core/text/text_helpers.h"
#include "sheet/drawing/base_image.h"
#include "sheet/rules/hyperlink.h"
#include "sheet/store/sheet_access.h"
#include "sheet/style/style_cache.h"
#include "sheet/value/a1_reference.h"
#include "sheet/value/value_text.h"
#include "sheet/workbook/data_source.h"
#include "sheet/workbook/dependency_index.h"
#include "sheet/workbook/pivot_base.h"
#include "sheet/workbook/structural_edit.h"
#include "sheet/workbook/value_manager.h"
#include "sheet/workbook/value_operators.h"
#include "sheet/workbook/workbook.h"

#include <QElapsedTimer>
#include <QHash>
#include <algorithm>

namespace KS {

namespace {

// Clones each object of the source's list for this sheet, then points this
// sheet's map entries at the clones of what the source's entries pointed at.
template <typename T, typename From, typename To, typename Clone>
void copyAnchoredList(const From& from, To&& to, const CCellMap<T*>& fromMap, CCellMap<T*>& toMap,
                      CSheet* sheet, Clone clone)
{
    // Several cells may point at one object. Looking up the clone by its original makes all of
    // them share one clone here too.
    QHash<const T*, T*> clones;
    for (const T* object : from) {
        T* copy = clone(object, Cell{sheet, object->anchor.address});
        to.push_back(copy);
        clones.insert(object, copy);
    }
    fromMap.forEach([&](CellAddress key, T* object) {
        // An entry whose object the source does not own has nothing to point to here.
        if (T* copy = clones.value(object, nullptr))
            toMap.set(cellColumn(key), cellRow(key), copy);
    });
}

} // namespace

// Only one axis has to be reversed: B3:A5 is empty because column A lies before B, though its rows
// are in order. A single cell such as B2:B2 is not empty.
bool isRangeEmpty(const CellRange& range)
{
    if (range.first == 0 || range.last == 0)
        return true;
    return cellColumn(range.last) < cellColumn(range.first) || cellRow(range.last) < cellRow(range.first);
}

// Empty text clears the area and counts as success. Text that does not parse returns false and
// leaves the old area in place, since parsing writes to locals first. A sheet name in the text is
// accepted but not stored or compared with this sheet.
bool PrintArea::setText(const QString& text)
{
    if (text.isEmpty()) {
        clear();
        return true;
    }
    QString sheetName;
    CellRange range;
    RangeFlags flags = 0;
    if (!parseSheetRangeRef(text, sheetName, range, flags))
        return false;
    m_range = range;
    normalize();
    return true;
}

QString PrintArea::text() const
{
    return isEmpty() ? QString() : rangeText(m_range, 0);
}

// Because the corners are clamped separately, an area pushed against an edge shrinks: A1:B2 moved
// by -1 column has its first column held at 1 and its last going from 2 to 1, which gives A1:A2.
// The move can also cut through other merged cells, hence the normalize at the end.
void PrintArea::moveBy(int columns, int rows)
{
    if (isEmpty())
        return;
    // Each field moves on its own and stays inside the grid.
    auto move = [columns, rows](CellAddress a) {
        return makeCellAddress(qBound(1, cellColumn(a) + columns, kMaxColumn),
                               qBound(1, cellRow(a) + rows, kMaxRow));
    };
    m_range.first = move(m_range.first);
    m_range.last = move(m_range.last);
    normalize();
}

// An unset area must stay unset, so it is not handed to the merged cells. Without a sheet there
// are no merges to consult and the range is kept as it is.
void PrintArea::normalize()
{
    if (!isEmpty() && m_sheet)
        m_range = m_sheet->store().mergedCells.expandRange(m_range);
}

// The conversion to the base class needs the full definition of CSheet. Code that only has a
// forward declaration can call this instead.
CFormulaSheet* formulaSheet(CSheet* sheet)
{
    return sheet;
}

const CFormulaSheet* formulaSheet(const CSheet* sheet)
{
    return sheet;
}

// Null comes back both for a null sheet and for a sheet outside any workbook. The cellStore
// functions below make no such check and need a real sheet.
CFormulaWorkbook* formulaWorkbook(const CSheet* sheet)
{
    return sheet ? sheet->workbook() : nullptr;
}

CCellStore& cellStore(CSheet* sheet)
{
    return sheet->store();
}

const CCellStore& cellStore(const CSheet* sheet)
{
    return sheet->store();
}

CSheet::CSheet(CWorkbook* workbook)
    : m_workbook(workbook), m_columns(this, CHeaderModel::Columns, scaleFromDpi(85, 96), &m_zoom),
      m_rows(this, CHeaderModel::Rows, scaleFromDpi(20, 96), &m_zoom), m_store(this), m_selection(this),
      m_printArea(this), m_conditionalFormats(this, this, workbook), m_validations(this)
{
    // Cells count from 1, so entry 0 lies before the first real column or row and gets a fixed
    // size of its own. The frozen counts already hold their in-class value 0 here, which makes
    // index 1 the first scrollable one.
    m_columns.setEntry(0, HeaderEntry{scaleFromDpi(45, 96), HeaderEntry::FixedSize, 0});
    m_columns.setFirstScrollableIndex(m_frozenColumns + 1);
    m_rows.setEntry(0, HeaderEntry{scaleFromDpi(20, 96), HeaderEntry::FixedSize, 0});
    m_rows.setFirstScrollableIndex(m_frozenRows + 1);
}

// m_workbook stays null for such a sheet, which is why the methods below test it before use.
CSheet::CSheet(const QString& name) : CSheet(static_cast<CWorkbook*>(nullptr))
{
    setName(name);
}

// The lists are emptied in the body, while the store, the header models and the selection still
// exist. Whatever an owned object's destructor touches in the sheet is therefore still alive.
CSheet::~CSheet()
{
    deleteBackToFront(m_pivotTables);
    deleteBackToFront(m_charts);
    deleteBackToFront(m_pictures);
    m_validations.clear();
    deleteBackToFront(m_lockRules);
    deleteBackToFront(m_hyperlinks);
    deleteBackToFront(m_dataSources);
}

// Resets content, headers, selection, print area and frozen panes. Zoom, protection, tab colour,
// display switches, name and state mask are not touched.
void CSheet::clear()
{
    m_columns.reset();
    m_rows.reset();
    // Formulas leave the index before the store drops them, so that the index does not keep
    // pointers to deleted formulas.
    if (m_workbook)
        m_store.formulas.forEach(
            [this](CellAddress, CFormula* formula) { m_workbook->dependencyIndex().removeFormula(formula); });
    m_store.clear();
    m_selection.clear();
    m_printArea.clear();
    m_conditionalFormats.clear();
    // The store was cleared above, so no cell map still points at the objects deleted from here
    // on.
    deleteBackToFront(m_dataSources);
    deleteBackToFront(m_hyperlinks);
    deleteBackToFront(m_lockRules);
    m_validations.clear();
    deleteBackToFront(m_pictures);
    deleteBackToFront(m_charts);
    deleteBackToFront(m_pivotTables);
    m_frozenColumns = 0;
    m_frozenRows = 0;
}

CBaseImage* CSheet::createDrawing()
{
    return new CBaseImage(this);
}

// The source must be a different sheet, because this one is cleared before anything is read. Name,
// selection, print area and pivot tables are not taken over.
void CSheet::copyFrom(const CSheet& source, const std::vector<CSheet*>* sheets, bool renameReferences)
{
    clear();
    m_protection = source.m_protection;
    m_columns.copyFrom(source.m_columns);
    m_rows.copyFrom(source.m_rows);
    tabColor = source.tabColor;
    m_zoom = source.m_zoom;
    m_frozenColumns = source.m_frozenColumns;
    m_frozenRows = source.m_frozenRows;
    showHeaders = source.showHeaders;
    showZeros = source.showZeros;
    showGridLines = source.showGridLines;
    showFormulas = source.showFormulas;
    allowResizeColumns = source.allowResizeColumns;
    allowResizeRows = source.allowResizeRows;
    allowCopyToClipboard = source.allowCopyToClipboard;
    hideKind = source.hideKind;
    scrollBars = source.scrollBars;

    m_store.values = source.m_store.values;
    m_store.values.copyExtentsFrom(source.m_store.values);
    // The clones below go straight into the store without an addFormula call here, so the index is
    // told first that it no longer lists every formula.
    if (m_workbook)
        m_workbook->dependencyIndex().markIncomplete();
    source.m_store.formulas.forEach([this](CellAddress key, CFormula* formula) {
        m_store.formulas.set(cellColumn(key), cellRow(key), formula->clone(m_workbook, this, key));
    });
    m_store.numberFormats = source.m_store.numberFormats;
    m_store.numberFormats.copyExtentsFrom(source.m_store.numberFormats);
    m_store.styles = source.m_store.styles;
    m_store.styles.copyExtentsFrom(source.m_store.styles);
    m_store.comments = source.m_store.comments;
    m_store.comments.copyExtentsFrom(source.m_store.comments);
    // Copying the bare pointers would leave two sheets sharing one info object, so each one is
    // cloned.
    source.m_store.cellInfos.forEach([this](CellAddress key, CCustomCellInfo* info) {
        m_store.cellInfos.set(cellColumn(key), cellRow(key), info->clone());
    });
    m_store.mergedCells = source.m_store.mergedCells;

    copyAnchoredList(source.hyperlinks(), hyperlinks(), source.m_store.hyperlinks, m_store.hyperlinks, this,
                     [](const CHyperlink* h, const Cell& at) { return h->clone(at); });
    copyAnchoredList(source.dataSources(), dataSources(), source.m_store.dataSources, m_store.dataSources,
                     this, [](const CDataSource* d, const Cell& at) { return d->clone(at); });
    copyAnchoredList(source.lockRules(), lockRules(), source.m_store.lockRules, m_store.lockRules, this,
                     [](const LockFormulaEntry* l, const Cell& at) { return l->clone(at); });
    // The container takes constraints through add rather than push_back, so the clones are
    // gathered in a plain vector first. The cell map already points at them by then; add changes
    // who holds them, not where they are.
    std::vector<CValidationConstraint*> validations;
    copyAnchoredList(source.m_validations.constraints(), validations, source.m_store.validations,
                     m_store.validations, this,
                     [](const CValidationConstraint* v, const Cell& at) { return v->clone(at); });
    for (CValidationConstraint* v : validations)
        m_validations.add(v);
    // Runs once, after the last constraint has been added, so that the index covers all of them.
    CValidationConstraint::rebuildCellIndex(m_validations);

    source.m_store.conditionings.forEach([this](CellAddress key, ConditioningList* list) {
        auto* copy = new ConditioningList;
        for (CConditioning* c : *list)
            copy->push_back(c->cloneAt(Cell{this, key}, 0, 0));
        m_store.conditionings.set(cellColumn(key), cellRow(key), copy);
    });

    for (const CBaseImage* picture : source.pictures())
        m_pictures.emplace_back(picture->cloneTo(this));
    for (const std::unique_ptr<CBaseDrawing>& chart : source.m_charts)
        m_charts.emplace_back(chart->clone(this));
    m_conditionalFormats.copyFrom(source.m_conditionalFormats);

    // The copy starts out visible even when the source is hidden.
    m_stateMask = 0;
    // Needs the workbook, which rewrites references from the source's name to this sheet's name in
    // the given sheets. It comes last so that the formulas cloned above are already in place.
    if (renameReferences && m_workbook)
        m_workbook->renameSheetReferences(source.name(), name(), sheets);
}

// Cell carries a non-const sheet pointer, so constness is cast away merely to ask the question.
bool CSheet::isCellLocked(int column, int row) const
{
    return Cell{const_cast<CSheet*>(this), makeCellAddress(column, row)}.isLocked();
}

// This and the virtuals down to attachmentSize are the answers of a plain sheet, meant for derived
// sheets to override. Those that return false leave their output strings untouched, and -1 stands
// for no component or attachment.
bool CSheet::isCellEditable(int, int) const
{
    return true;
}

bool CSheet::hasCellActions(int, int) const
{
    return false;
}

int CSheet::patternLineNumber(int, int) const
{
    return 0;
}

int CSheet::componentId(int, int) const
{
    return -1;
}

bool CSheet::multitabItemName(int, QString&, int, QString&, bool) const
{
    return false;
}

bool CSheet::findMultitabSheet(const QString&, const QString&, int, QString&) const
{
    return false;
}

bool CSheet::multitabSheetName(int, const QString&, int, QString&) const
{
    return false;
}

int CSheet::attachmentSize(int, int) const
{
    return -1;
}

const CellStyle& CSheet::findCellStyle(int column, int row) const
{
    if (const CellStyle* style = m_store.styles.find(column, row))
        return *style;
    if (m_workbook)
        return m_workbook->styleCache().defaultStyle;
    // The result is a reference, so the fallback must outlive the call. A function-local static is
    // built once, on the first request from a sheet without a workbook.
    static const CStyleCache fallback;
    return fallback.defaultStyle;
}

int CSheet::maxUsedColumn() const
{
    return m_store.maxUsedColumn();
}

int CSheet::maxUsedRow() const
{
    return m_store.maxUsedRow();
}

// Formulas are counted beside values because a formula may not have a stored result yet: with
// values down to row 10 and a formula in row 12 the content row is 12.
int CSheet::maxContentColumn() const
{
    return qMax(m_store.values.maxColumn(), m_store.formulas.maxColumn());
}

int CSheet::maxContentRow() const
{
    return qMax(m_store.values.maxRow(), m_store.formulas.maxRow());
}

// With 10 stored entries the limit is 32 * 10 + 256 = 576, so a 24 by 24 area is not sparse but
// one with 577 cells is. A formula with a stored result counts twice. The sums are 64-bit because
// the whole grid has over four billion cells, more than an int can hold.
bool CSheet::isSparseArea(const CellRange& area) const
{
    const qint64 columns = qint64(cellColumn(area.last)) - cellColumn(area.first) + 1;
    const qint64 rows = qint64(cellRow(area.last)) - cellRow(area.first) + 1;
    if (columns <= 0 || rows <= 0)
        return false;
    // Gathering and sorting costs about what reading a few dozen cells does.
    constexpr qint64 kCellsPerContent = 32, kSmallArea = 256;
    const qint64 content = qint64(m_store.values.count()) + qint64(m_store.formulas.count());
    return columns * rows > kCellsPerContent * content + kSmallArea;
}

bool CSheet::contentCellsIn(const CellRange& area, std::vector<CellAddress>& cells) const
{
    if (!isSparseArea(area))
        return false;
    const int c1 = cellColumn(area.first), c2 = cellColumn(area.last);
    const int r1 = cellRow(area.first), r2 = cellRow(area.last);
    // Column in the high bits: sorting then gives the walking order.
    std::vector<quint32> keys;
    // Rows go up to 1048575 and so fit in the low 20 bits. A5 becomes 1048581 and B3 becomes
    // 2097155, so A5 sorts first although its row is lower down.
    auto take = [&](CellAddress key) {
        const int c = cellColumn(key), r = cellRow(key);
        if (c >= c1 && c <= c2 && r >= r1 && r <= r2)
            keys.push_back(quint32(c) << 20 | quint32(r));
    };
    m_store.values.forEach([&](CellAddress key, const CValue&) { take(key); });
    m_store.formulas.forEach([&](CellAddress key, CFormula*) { take(key); });
    std::sort(keys.begin(), keys.end());
    // A formula cell with a stored result was taken from both maps. unique only drops neighbours,
    // so it relies on the sort before it.
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    cells.clear();
    cells.reserve(keys.size());
    for (const quint32 key : keys)
        cells.push_back(makeCellAddress(int(key >> 20), int(key & 0xFFFFFu)));
    return true;
}

// parseInput yields either a formula or, with a null return, a value. storeContent takes over
// whichever it is.
void CSheet::setCellInput(const QString& text, int column, int row)
{
    const Cell cell{this, makeCellAddress(column, row)};
    CValue value;
    CFormula* formula = cell.parseInput(text, value);
    storeContent(formula, std::move(value), column, row);
}

// Takes ownership of the formula; the value is used only when the formula is null. The order
// matters: the old formula leaves the index, the new content is placed, the cell is marked dirty,
// and only then are dependents evaluated.
void CSheet::storeContent(CFormula* formula, CValue&& value, int column, int row)
{
    const Cell cell{this, makeCellAddress(column, row)};
    // The previous formula is detached here and deleted once, at the end.
    CFormula* previous = m_store.formulas.take(column, row);
    if (previous && m_workbook)
        m_workbook->dependencyIndex().removeFormula(previous);
    if (formula) {
        // Removes the result of the previous content, so that it cannot pass for the new
        // formula's.
        cell.clearValue();
        // Filed before it is placed, so the index stays complete.
        if (m_workbook)
            m_workbook->dependencyIndex().addFormula(formula);
        // A separate pointer is passed so that formula still names the new formula further down,
        // whatever the call does to its argument.
        CFormula* holder = formula;
        cell.setFormula(holder);
    } else {
        cell.setValue(std::move(value));
    }
    QElapsedTimer timer;
    timer.start();
    if (m_workbook) {
        m_workbook->markCellDirty(cell);
        if (m_workbook->updateCount() > 0) {
            // Typed input shows its result at once, inside an update too; the
            // mark above still reaches the update's own recalculation.
            QSet<CFormula*> formulas;
            // Collects the formulas affected by this cell. Typing 5 into A1 while B1 holds =A1*2
            // gives the set {B1}; a formula typed into A1 itself is added next, as it has to be
            // evaluated too.
            m_workbook->propagateDirty({cell}, formulas);
            if (formula)
                formulas.insert(formula);
            if (formulas.isEmpty() && m_workbook->deferInputPass()) {
                // This return skips the delete at the end, so the previous formula is released
                // here.
                delete previous;
                return;
            }
            m_workbook->log(LogTime, QStringLiteral("Dependencies took %1 ms").arg(timer.elapsed()));
            m_workbook->evaluateAll(std::vector<CFormula*>(formulas.begin(), formulas.end()));
        } else {
            m_workbook->log(LogTime, QStringLiteral("Dependencies took %1 ms").arg(timer.elapsed()));
            m_workbook->recalc(RecalcDirty, false);
        }
    }
    // Deleted only after the evaluation, so the old formula's memory stays valid while the
    // workbook works through the change. Null is fine here.
    delete previous;
}

// Rows below the content and columns that cannot hold formulas are answered without a formula
// lookup. Otherwise an unsettled formula is evaluated and its result stored first, and the value
// is looked up afterwards, so the caller gets the fresh result.
const CValue& CSheet::computedValue(int column, int row)
{
    if (row > maxContentRow())
        return CValue::emptyValue();
    // A formula not yet evaluated in this pass is evaluated first.
    if (!m_store.formulas.mayHoldColumn(column))
        return m_store.values.find(column, row);
    if (CFormula* formula = m_store.formulas.find(column, row)) {
        if (formula->evaluationState() != CFormula::StateSettled)
            m_store.values.set(column, row, formula->evaluate(nullptr, false, 0, 0));
    }
    return m_store.values.find(column, row);
}

// Gives the text to put into an editor. A formula wins over its result, and a quote prefix comes
// back as a leading apostrophe, so the text 007 entered as '007 is shown as '007 again. Without a
// workbook there is no culture to format with, so only strings give text.
QString CSheet::cellEditText(int column, int row) const
{
    if (const CFormula* formula = m_store.formulas.find(column, row))
        return formula->workbookText();
    const CValue& value = m_store.values.find(column, row);
    if (value.hasQuotePrefix())
        return QLatin1Char('\'') + (value.isString() ? value.text() : QString());
    if (!m_workbook)
        return value.isString() ? value.text() : QString();
    bool ok = false;
    return valueToDisplayTextWith(value, m_workbook->culture(), m_workbook->language(), ok);
}

// Custom cell info takes precedence over pivot cells, and pivot cells of other kinds fall through
// to the default. While an update is open the answer is 0 for every cell.
int CSheet::cellControlKind(int column, int row) const
{
    if (m_workbook && m_workbook->updateCount() > 0)
        return 0;
    if (CCustomCellInfo* info = m_store.cellInfos.find(column, row))
        return info->controlKind();
    if (CPivotCellInfo* pivot = m_store.pivotCells.find(column, row)) {
        if (pivot->kind == CPivotCellInfo::KindPageFilter)
            return 10;
        if (pivot->kind == CPivotCellInfo::KindItemFilter)
            return 11;
    }
    return m_workbook ? m_workbook->defaultControlKind() : 1;
}

void CSheet::clearCellInputs(const std::vector<Cell>& cells, bool recalculate)
{
    for (const Cell& cell : cells) {
        // Cells without content are passed over, so they are neither marked dirty nor given a
        // default value.
        if (!cell.hasFormula() && cell.value().isEmpty())
            continue;
        if (m_workbook)
            m_workbook->markCellDirty(cell);
        CFormula* none = nullptr;
        cell.setFormula(none);
        // A cell whose custom info supplies a default goes back to that default instead of
        // becoming empty. The formula is removed first, so it is not left beside the new value.
        CValue defaultValue;
        CCustomCellInfo* info = cell.cellInfo();
        if (info && info->defaultValue(defaultValue))
            cell.setValue(std::move(defaultValue));
        else
            cell.clearValue();
    }
    // Inside an update only the dirty marks are left, for the recalculation that belongs to the
    // update.
    if (recalculate && m_workbook && m_workbook->updateCount() <= 0)
        m_workbook->recalc(RecalcDirty, false);
}

void CSheet::shiftReferencesInSheets(const std::vector<CSheet*>& sheets, const CellRange& block,
                                     const CellRange& shiftedArea, int count, bool keepClean)
{
    // References are about to change under the index, so it is marked before the first formula is
    // touched. With no formulas filed there is nothing to mark.
    if (m_workbook && m_workbook->dependencyIndex().formulaCount() > 0)
        m_workbook->dependencyIndex().markIncomplete();
    auto inShiftedArea = [&shiftedArea](CellAddress key) {
        const int c = cellColumn(key), r = cellRow(key);
        return c >= cellColumn(shiftedArea.first) && c <= cellColumn(shiftedArea.last) &&
               r >= cellRow(shiftedArea.first) && r <= cellRow(shiftedArea.last);
    };
    const bool markDirty =
        !keepClean && m_workbook && !(m_workbook->flags() & CWorkbook::ViewUpdatesSuspended);
    for (CSheet* s : sheets) {
        for (CBaseImage* picture : s->pictures())
            picture->shiftReferences(this, block, count);
        for (const std::unique_ptr<CBaseDrawing>& chart : s->m_charts)
            chart->shiftReferences(this, block, count);

        // Snapshot: marking cells dirty must not disturb the walk.
        for (CellAddress key : s->m_store.formulas.keys()) {
            // Only this sheet's own formulas can lie in the moved block. The same address on
            // another sheet is an ordinary formula and is still rewritten.
            if (s == this && inShiftedArea(key))
                continue;
            CFormula* formula = s->m_store.formulas.findKey(key);
            if (!formula->referencesShiftedArea(s, this, block)) {
                // Names read through it may have moved with the edit.
                if (formula->flags() & CFormula::UsesReferenceNames)
                    refileFormula(m_workbook, formula, [] {});
                continue;
            }
            // The rewrite is handed over as a callback, so that the formula's references and its
            // filing in the index change together.
            refileFormula(m_workbook, formula, [&] { formula->shiftReferences(s, this, block, count); });
            if (markDirty)
                m_workbook->markCellDirty(Cell{s, key});
        }

        for (LockFormulaEntry* rule : s->lockRules())
            rule->shiftReferences(s, this, block, count);
        for (CValidationConstraint* constraint : s->m_validations.constraints())
            CCellAnchoredObject::shiftRows(*constraint, s, this, block, count);
        for (CHyperlink* link : s->hyperlinks())
            CCellAnchoredObject::shiftRows(*link, s, this, block, count);
        for (CDataSource* source : s->dataSources())
            CCellAnchoredObject::shiftRows(*source, s, this, block, count);

        // Conditionings are shifted by block and count alone, with no sheet to tell whose rows
        // moved, so this step is limited to the edited sheet.
        if (s != this)
            continue;
        m_store.conditionings.forEach([&](CellAddress key, ConditioningList* list) {
            if (inShiftedArea(key))
                return;
            for (CConditioning* c : *list)
                c->shiftReferences(block, count);
        });
    }
}

// A percentage outside 25 to 400 is ignored and the previous one stays; 150 gives the factor 1.5.
// The header models hold a pointer to m_zoom, so they see the change without being told.
void CSheet::setZoom(int percent)
{
    if (percent >= 25 && percent <= 400)
        m_zoom.percent = percent;
    m_zoom.factor = m_zoom.percent / 100.0;
}

void CSheet::setFrozenColumnCount(int n)
{
    if (n < 0 || n == m_frozenColumns)
        return;
    m_frozenColumns = n;
    // Asks the header model for the next visible column after the frozen ones, so hidden columns
    // there are passed over: with n = 2 that is column 3, or a later one if 3 is hidden.
    m_columns.setFirstScrollableIndex(m_columns.nextVisible(n, n, 1));
}

void CSheet::setFrozenRowCount(int n)
{
    if (n < 0 || n == m_frozenRows)
        return;
    m_frozenRows = n;
    m_rows.setFirstScrollableIndex(m_rows.nextVisible(n, n, 1));
}

// Columns count 1 and rows count 2, so the result is 0 for none, 1 for columns only, 2 for rows
// only and 3 for both.
int CSheet::frozenPaneKind() const
{
    if (m_frozenColumns == 0 && m_frozenRows == 0)
        return 0;
    if (m_frozenColumns > 0 && m_frozenRows > 0)
        return 3;
    return m_frozenColumns > 0 ? 1 : 2;
}

void CSheet::setStateFlags(int bits)
{
    if (m_stateMask & bits)
        return;
    // With a workbook the mask is not written here. The full new mask goes to setSheetState, which
    // stores it through setStateMask.
    if (m_workbook)
        m_workbook->setSheetState(this, m_stateMask | bits);
    else
        m_stateMask |= bits;
}

// Bits not named are kept: clearing StateHidden from a mask of 3 leaves 2, so isHidden still holds
// because of the conditioning.
void CSheet::clearStateFlags(int bits)
{
    if (!(m_stateMask & bits))
        return;
    if (m_workbook)
        m_workbook->setSheetState(this, m_stateMask & ~bits);
    else
        m_stateMask &= ~bits;
}

bool CSheet::isActive() const
{
    return m_workbook && m_workbook->activeSheet() == this;
}

// One of the three is enough: the sheet, the column or the row. Hiding through StateHidden does
// not count here.
bool CSheet::isHiddenByConditioning(int column, int row) const
{
    return (m_stateMask & StateHiddenByConditioning) ||
           (m_columns.entry(column).flags & HeaderEntry::HiddenByConditioning) ||
           (m_rows.entry(row).flags & HeaderEntry::HiddenByConditioning);
}

// The members of a range that read its sheet live with the sheet.
QString RangeRef::toString() const
{
    if (!sheet)
        return QStringLiteral("volatile");
    if (first == last)
        return sheetCellText(sheet->name(), first, false, false);
    return sheetRangeText(sheet->name(), CellRange{first, last}, 0);
}

// On a sheet with content down to row 40, B:B becomes B1:B40. Both tests read the original
// corners, so a whole-sheet range is cut on both axes. An empty sheet has maxima of 0, which puts
// the last corner before the first, and isRangeEmpty then holds for the result.
CellRange RangeRef::clippedToUsedArea() const
{
    CellRange out{first, last};
    if (!sheet || first == last)
        return out;
    // Each axis that spans the whole sheet stops at the content, so that the
    // whole sheet (A1:FAM1048575) costs its used rectangle, not the grid.
    int lastColumn = cellColumn(last), lastRow = cellRow(last);
    if (isWholeColumns(first, last))
        lastRow = sheet->maxContentRow();
    if (isWholeRows(first, last))
        lastColumn = sheet->maxContentColumn();
    out.last = makeCellAddress(lastColumn, lastRow);
    return out;
}

} // namespace KS
