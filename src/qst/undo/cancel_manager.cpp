/*
 * Undo and redo are kept as two stacks of records, and applying a record moves it from one stack
 * to the other. Records that hold cell, header or filter state are built before the change;
 * applying one puts its state in place and usually keeps what it replaced, so the same object
 * serves both directions. Records of pattern lines replay the insertion or deletion instead, with
 * a snapshot bringing back the contents of deleted lines. A new push empties the redo stack,
 * because those records presume the state left by the last undo.
 */
#include "qst/undo/cancel_manager.h"

#include "qst/package/qst_document.h"
#include "qst/patterns/pattern_builder.h"
#include "qst/qst_cell_info.h"
#include "qst/qst_sheet.h"
#include "sheet/formula/cell_content.h"
#include "sheet/formula/formula.h"
#include "sheet/pivot/pivot_table.h"
#include "sheet/store/custom_cell_info.h"
#include "sheet/store/pivot_cell_info.h"
#include "sheet/workbook/workbook.h"

#include <algorithm>

namespace KS {

namespace {
std::unique_ptr<CCustomCellInfo> cloneInfo(const CCustomCellInfo* info)
{
    return std::unique_ptr<CCustomCellInfo>(info ? info->clone() : nullptr);
}

// The cell receives its own clone, so the record's copy stays usable for later undo and redo
// steps. A null info is passed on as null.
void giveInfo(const Cell& cell, const CCustomCellInfo* info)
{
    CCustomCellInfo* holder = info ? info->clone() : nullptr;
    cell.setCellInfo(holder);
}
} // namespace

// Defined here, where the held content and info types are complete, as destroying them requires.
CellState::CellState() = default;
CellState::CellState(CellState&&) noexcept = default;
CellState& CellState::operator=(CellState&&) noexcept = default;
CellState::~CellState() = default;

// Takes deep copies, so later edits of the cells do not reach the snapshot. One sheet is stored
// for the whole list, so all cells must lie on the sheet of the first. Cells without a sheet are
// skipped, which can leave fewer states than cells.
void CellsSnapshot::capture(const std::vector<Cell>& cells)
{
    states.clear();
    if (cells.empty())
        return;
    sheet = cells.front().sheet;
    states.reserve(cells.size());
    for (const Cell& cell : cells) {
        if (!cell.sheet)
            continue;
        CellState state;
        state.address = cell.address;
        // A formula is kept without its last result; restore() clears the value and leaves it to
        // recalculation.
        if (CFormula* formula = cell.formula()) {
            state.content = std::make_unique<CellContent>(
                CellContent::fromFormula(formula->clone(cell.sheet->workbook(), &cell).release()));
        } else {
            CValue value = cell.value();
            state.content = std::make_unique<CellContent>(CellContent::fromValue(std::move(value)));
        }
        state.cellInfo = cloneInfo(cell.cellInfo());
        states.push_back(std::move(state));
    }
}

void CellsSnapshot::captureLine(const CQstPatternBuilder* pattern, int lineIndex)
{
    std::vector<Cell> cells;
    const CellRange line = pattern->lineRange(lineIndex + 1);
    for (int c = cellColumn(line.first); c <= cellColumn(line.last); ++c) {
        for (int r = cellRow(line.first); r <= cellRow(line.last); ++r)
            cells.push_back(Cell{pattern->sheet(), makeCellAddress(c, r)});
    }
    capture(cells);
    // capture() returns before setting the sheet when the list is empty, so it is set here for
    // that case too.
    sheet = pattern->sheet();
}

std::vector<Cell> CellsSnapshot::cells() const
{
    std::vector<Cell> result;
    result.reserve(states.size());
    for (const CellState& state : states)
        result.push_back(Cell{sheet, state.address});
    return result;
}

// Writes the states back to their original addresses and keeps them, so it can run repeatedly. The
// update bracket holds all cells, and the dirty marks tell the closing recalculation which ones to
// cover.
void CellsSnapshot::restore() const
{
    if (!sheet)
        return;
    CWorkbook* workbook = sheet->workbook();
    workbook->beginUpdate();
    for (const CellState& state : states) {
        const Cell cell{sheet, state.address};
        workbook->markCellDirty(cell);
        if (state.content && state.content->isFormula()) {
            CFormula* copy = state.content->formula()->clone(workbook, &cell).release();
            cell.setFormula(copy);
            cell.clearValue();
        } else {
            CFormula* none = nullptr;
            cell.setFormula(none);
            // A state without content or value empties the cell.
            cell.setValue(state.content && state.content->value() ? *state.content->value() : CValue());
        }
        giveInfo(cell, state.cellInfo.get());
    }
    workbook->endUpdate(RecalcDirty, false);
}

// Writes these states into the places of another snapshot, paired by index; surplus states on
// either side are ignored. A formula standing in a target cell is kept unless the target's
// captured info marks an answer cell, but the cell info is replaced in both cases. Cells are only
// marked dirty here, with no update bracket of its own.
void CellsSnapshot::restoreMoved(CWorkbook* workbook, const CellsSnapshot& target) const
{
    const size_t count = std::min(states.size(), target.states.size());
    for (size_t i = 0; i < count; ++i) {
        const CellState& state = states[i];
        const CellState& place = target.states[i];
        const Cell cell{target.sheet, place.address};
        const auto* placeInfo = dynamic_cast<const CQstCellInfo*>(place.cellInfo.get());
        const bool answerCell = placeInfo && placeInfo->isAnswerCell();
        if (!cell.hasFormula() || answerCell) {
            if (state.content && state.content->isFormula()) {
                // The formula is shifted by the row distance only: a state from row 9 placed in
                // row 12 gives 3, with a column shift of 0.
                const int rows = cell.row() - cellRow(state.address);
                CFormula* moved =
                    state.content->formula()->cloneMoved(cell.sheet, 0, rows, &cell, false).release();
                cell.setFormula(moved);
                cell.clearValue();
            } else {
                CFormula* none = nullptr;
                cell.setFormula(none);
                cell.setValue(state.content && state.content->value() ? *state.content->value() : CValue());
            }
        }
        workbook->markCellDirty(cell);
        giveInfo(cell, state.cellInfo.get());
    }
}

CCancelInputInfo::CCancelInputInfo(const Cell& cell) : m_text(cell.editText()), m_cell(cell) {}

void CCancelInputInfo::apply(bool)
{
    // Read before the cell is overwritten, since it becomes the text for the opposite step.
    const QString current = m_cell.editText();
    m_cell.sheet->setCellInput(m_text, m_cell.column(), m_cell.row());
    m_text = current;
}

CCancelCustomInfo::CCancelCustomInfo(const Cell& cell)
    : CCancelInputInfo(cell), m_info(cloneInfo(cell.cellInfo()))
{
}

CCancelCustomInfo::~CCancelCustomInfo() = default;

// Exchanges the info first, so the text is then entered into a cell that already carries the
// matching info.
void CCancelCustomInfo::apply(bool undo)
{
    std::unique_ptr<CCustomCellInfo> current = cloneInfo(m_cell.cellInfo());
    giveInfo(m_cell, m_info.get());
    m_info = std::move(current);
    CCancelInputInfo::apply(undo);
}

CCancelHeaderInfo::CCancelHeaderInfo(const CHeaderModel& model)
    : m_model(model.owner(), model.orientation(), model.defaultSize())
{
    m_model.copyFrom(model);
}

// Swaps the complete row or column model with the held copy, which leaves the replaced state ready
// for the next step.
void CCancelHeaderInfo::apply(bool)
{
    CSheet* sheet = m_model.owner();
    if (!sheet)
        return;
    CHeaderModel& live = m_model.orientation() == CHeaderModel::Rows ? sheet->rows() : sheet->columns();
    live.swap(m_model);
    if (sheet->workbook())
        sheet->workbook()->refreshView();
}

// Holds a copy of one entry but only a pointer to the model, so the model must outlive the record.
CCancelHeaderItemInfo::CCancelHeaderItemInfo(CHeaderModel* model, int index)
    : m_model(model), m_entry(model->entry(index)), m_index(index)
{
}

void CCancelHeaderItemInfo::apply(bool)
{
    const HeaderEntry current = m_model->entry(m_index);
    m_model->setEntry(m_index, m_entry);
    m_entry = current;
    if (m_model->owner() && m_model->owner()->workbook())
        m_model->owner()->workbook()->refreshView();
}

void CCancelInsertPatternInfo::apply(bool undo)
{
    if (undo)
        m_pattern->deleteLines(m_line + 1, m_count);
    else
        m_pattern->insertLines(m_line, m_count);
}

CCancelDeletePatternInfo::CCancelDeletePatternInfo(CQstPatternBuilder* pattern, int line)
    : m_pattern(pattern), m_line(line)
{
    // Must run while the line still exists; the one-based line is turned into the index
    // captureLine() expects.
    m_snapshot.captureLine(pattern, line - 1);
}

void CCancelDeletePatternInfo::apply(bool undo)
{
    if (undo) {
        m_pattern->insertLines(m_line - 1, 1);
        m_snapshot.restore();
    } else {
        m_pattern->deleteLines(m_line, 1);
    }
}

CCancelMultipleInputsInfo::CCancelMultipleInputsInfo(const std::vector<Cell>& cells,
                                                     CQstPatternBuilder* pattern, int line, int count)
    : m_pattern(pattern), m_line(line), m_count(count)
{
    m_snapshot.capture(cells);
}

// Exchanges the cells' contents and, if the input also added pattern lines, removes or re-adds
// those. The snapshot is written while the added lines are present: before the deletion on undo,
// after the insertion on redo. Otherwise its addresses would meet shifted rows.
void CCancelMultipleInputsInfo::apply(bool undo)
{
    CellsSnapshot current;
    // Captured before any line is inserted or deleted, at the same addresses, to serve the
    // opposite step.
    current.capture(m_snapshot.cells());
    if (!m_pattern || m_count == 0) {
        m_snapshot.restore();
    } else if (undo) {
        m_snapshot.restore();
        m_pattern->deleteLines(m_line + 1, m_count);
    } else {
        m_pattern->insertLines(m_line, m_count);
        m_snapshot.restore();
    }
    m_snapshot = std::move(current);
}

void CCancelPivotFilterInfo::apply(bool)
{
    // Looked up again each time: a relayout rebuilds the sheet's pivot cells.
    const CPivotCellInfo* header = m_cell.sheet ? m_cell.pivotHeader() : nullptr;
    CPivotFieldFilter* filter = header ? header->filterField() : nullptr;
    PivotField* field = filter ? filter->pivotField() : nullptr;
    if (!field)
        return;
    // The present items, selection mode and sort type are all saved before the first of them is
    // changed.
    std::vector<PivotFilterItem> items = filter->items();
    const bool multipleSelection = field->multipleItemSelectionAllowed;
    const quint8 sortType = field->sortType;
    field->sortType = m_sortType;
    filter->setItems(m_items, m_multipleSelection);
    m_items = std::move(items);
    m_multipleSelection = multipleSelection;
    m_sortType = sortType;
}

CCancelManager::~CCancelManager() = default;

void CCancelManager::push(const QString& label, std::unique_ptr<ICancelData> record, bool grouped)
{
    m_undo.push_back(CancelEntry{label, std::move(record), grouped});
    clearEntries(RedoStack);
    notifyChanged();
}

// Call before the cell changes, since the record reads the old text on construction. With custom
// set it also keeps the cell info.
void CCancelManager::pushInput(const QString& label, const Cell& cell, bool custom, bool grouped)
{
    std::unique_ptr<ICancelData> record;
    if (custom)
        record = std::make_unique<CCancelCustomInfo>(cell);
    else
        record = std::make_unique<CCancelInputInfo>(cell);
    push(label, std::move(record), grouped);
}

void CCancelManager::pushHeader(const QString& label, const CHeaderModel& model, bool grouped)
{
    push(label, std::make_unique<CCancelHeaderInfo>(model), grouped);
}

void CCancelManager::pushHeaderItem(const QString& label, CHeaderModel* model, int index, bool grouped)
{
    push(label, std::make_unique<CCancelHeaderItemInfo>(model, index), grouped);
}

void CCancelManager::pushInsertPattern(const QString& label, CQstPatternBuilder* pattern, int line, int count,
                                       bool grouped)
{
    push(label, std::make_unique<CCancelInsertPatternInfo>(pattern, line, count), grouped);
}

void CCancelManager::pushDeletePattern(const QString& label, CQstPatternBuilder* pattern, int line,
                                       bool grouped)
{
    push(label, std::make_unique<CCancelDeletePatternInfo>(pattern, line), grouped);
}

void CCancelManager::pushMultipleInputs(const QString& label, const std::vector<Cell>& cells,
                                        CQstPatternBuilder* pattern, int line, int count, bool grouped)
{
    push(label, std::make_unique<CCancelMultipleInputsInfo>(cells, pattern, line, count), grouped);
}

void CCancelManager::pushPivotFilter(const QString& label, const Cell& cell,
                                     std::vector<PivotFilterItem> items, bool multipleSelection,
                                     quint8 sortType, bool grouped)
{
    push(label, std::make_unique<CCancelPivotFilterInfo>(cell, std::move(items), multipleSelection, sortType),
         grouped);
}

// Applies the top entry and, if it is grouped, continues down to the next ungrouped one. With A
// ungrouped below grouped B and C, undo applies C, then B, and stops at A. B then lies on top of
// the redo stack, so redo runs B before C, the original order.
void CCancelManager::step(std::deque<CancelEntry>& from, std::deque<CancelEntry>& to)
{
    if (from.empty())
        return;
    const bool grouped = from.back().grouped;
    // The direction follows from which stack is being emptied.
    const bool undoing = &from == &m_undo;
    for (;;) {
        from.back().record->apply(undoing);
        to.push_back(std::move(from.back()));
        from.pop_back();
        if (!grouped || from.empty() || !from.back().grouped)
            break;
    }
    notifyChanged();
}

// Drops both histories without applying anything; the owner's modified flag is only ever set here,
// not cleared.
void CCancelManager::reset(bool markModified)
{
    clearEntries(UndoStack);
    clearEntries(RedoStack);
    if (markModified && m_owner)
        m_owner->modified = true;
    notifyChanged();
}

// Discards the newest record without applying it, so its change stays in the document. The redo
// stack is left alone.
void CCancelManager::dropLastUndo()
{
    if (!m_undo.empty())
        m_undo.pop_back();
    notifyChanged();
}

// An empty stack gives a null string.
QString CCancelManager::topLabel(Stack stack) const
{
    const std::deque<CancelEntry>& entries = stack == UndoStack ? m_undo : m_redo;
    return entries.empty() ? QString() : entries.back().label;
}

void CCancelManager::clearEntries(Stack stack)
{
    std::deque<CancelEntry>& entries = stack == UndoStack ? m_undo : m_redo;
    // Every push clears the redo stack: an empty one is left as it is, for a
    // new deque allocates even empty.
    if (!entries.empty())
        std::deque<CancelEntry>().swap(entries);
}

// While suspended, changes go unreported, and none is remembered here for later.
void CCancelManager::notifyChanged()
{
    if (m_changeCallback && !m_suspended)
        m_changeCallback();
}

} // namespace KS
