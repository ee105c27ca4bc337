/*
 * Sorts the shown lines of a pattern by the values in one column and makes the change undoable.
 * sortLines collects the values, refuses if an answer holds a formula, and lets a
 * CQstPatternSorting record work out the order and carry it out. The record must be prepared
 * before it is applied, since it writes from snapshots taken beforehand. Contents move only among
 * the places of the collected lines, so lines left out as hidden keep theirs. The same record then
 * serves as the undo step.
 */
#include "qst/patterns/qst_sort.h"

#include "core/localization/localization.h"
#include "qst/components/component_definition.h"
#include "qst/package/qst_document.h"
#include "qst/patterns/pattern_builder.h"
#include "qst/qst_cell_info.h"
#include "qst/qst_sheet.h"
#include "sheet/workbook/workbook.h"

#include <algorithm>

namespace KS {

std::vector<PatternSortKey> CQstPatternBuilder::sortKeys(CellAddress address) const
{
    std::vector<PatternSortKey> keys;
    const CellAddress model = templateCell(address);
    if (!model || !m_sheet)
        return keys;
    const int h = lineHeight();
    const int n = lineCount();
    for (int i = 0; i < n; ++i) {
        const int row = cellRow(model) + i * h;
        if (!m_sheet->rows().entry(row).isVisible())
            continue;
        keys.push_back(PatternSortKey{Cell{m_sheet, makeCellAddress(cellColumn(model), row)}.value(), i});
    }
    return keys;
}

// Looks through all lines, hidden ones too, so a formula in a line that would not move still
// prevents sorting.
bool CQstPatternBuilder::hasFormulaAnswer() const
{
    if (!m_sheet)
        return false;
    const int n = lineCount();
    for (int line = 1; line <= n; ++line) {
        const CellRange block = lineRange(line);
        for (int c = cellColumn(block.first); c <= cellColumn(block.last); ++c) {
            for (int r = cellRow(block.first); r <= cellRow(block.last); ++r) {
                const Cell cell{m_sheet, makeCellAddress(c, r)};
                const auto* info = dynamic_cast<const CQstCellInfo*>(cell.cellInfo());
                if (info && info->isAnswerCell() && cell.hasFormula())
                    return true;
            }
        }
    }
    return false;
}

// Returns false, with a message, only when a formula answer prevents sorting. Having nothing to
// sort or an order that is already right counts as success.
bool CQstPatternBuilder::sortLines(CellAddress address, int direction, bool recordUndo, const QString& label,
                                   QString& message)
{
    const std::vector<PatternSortKey> keys = sortKeys(address);
    if (keys.empty())
        return true;
    if (hasFormulaAnswer()) {
        message = loadString("strCannotSortPatternWithFormulaAnswer");
        return false;
    }
    auto record = std::make_unique<CQstPatternSorting>(this);
    // Lines already in order leave neither a change nor an undo step.
    if (!record->prepare(keys, direction))
        return true;
    record->apply(false);
    // The record is handed over after it was applied; without a document or recordUndo it is
    // dropped and the sort stands.
    if (recordUndo && qst())
        pushSortingUndo(qst()->cancelManager(), label, std::move(record));
    return true;
}

void CQstPatternBuilder::pushSortingUndo(CCancelManager& history, const QString& label,
                                         std::unique_ptr<CQstPatternSorting> record)
{
    history.push(label, std::move(record), false);
}

bool CQstPatternSorting::prepare(const std::vector<PatternSortKey>& records, int direction)
{
    m_snapshots.clear();
    m_keys.clear();
    m_keys.reserve(records.size());
    // The position is the place among the collected lines, the line its number in the pattern;
    // they differ once a hidden line comes before.
    for (size_t b = 0; b < records.size(); ++b)
        m_keys.push_back(SortKey{records[b].value, int(b), records[b].line});
    const bool ascending = direction > 0;
    // A stable sort leaves lines with equal values in their present order, so sorting a sorted
    // column again moves nothing.
    std::stable_sort(m_keys.begin(), m_keys.end(), [ascending](const SortKey& a, const SortKey& b) {
        return CValue::sortCompare(a.value, b.value, ascending) < 0;
    });
    bool moved = false;
    for (size_t i = 0; i < m_keys.size() && !moved; ++i)
        moved = m_keys[i].position != int(i);
    if (!moved)
        return false;
    // Snapshots are stored in sorted order and taken before anything is written, because apply
    // overwrites lines whose contents are still needed elsewhere.
    m_snapshots.resize(m_keys.size());
    for (size_t k = 0; k < m_keys.size(); ++k)
        m_snapshots[k].captureLine(m_builder, m_keys[k].line);
    return true;
}

// Does nothing unless prepare has found lines to move. Undo writes each snapshot back to the line
// it came from.
void CQstPatternSorting::apply(bool undo)
{
    if (m_snapshots.empty() || !m_snapshots.front().sheet)
        return;
    CWorkbook* workbook = m_snapshots.front().sheet->workbook();
    workbook->beginUpdate();
    if (undo) {
        for (const CellsSnapshot& snapshot : m_snapshots)
            snapshot.restoreMoved(workbook, snapshot);
    } else {
        // Snapshot i is the line now at the i-th shown place; the k-th snapshot
        // holds what must come k-th.
        std::vector<const CellsSnapshot*> places(m_keys.size(), nullptr);
        // For C, A, B the sorted positions are 1, 2, 0. Snapshot 0 holds A, and places[0] is the
        // snapshot taken from the first line, so A is written there.
        for (size_t k = 0; k < m_keys.size(); ++k)
            places[size_t(m_keys[k].position)] = &m_snapshots[k];
        for (size_t i = 0; i < m_keys.size(); ++i) {
            const int p = m_keys[i].position;
            // A line already at its place needs no writing.
            if (p != int(i))
                m_snapshots[i].restoreMoved(workbook, *places[size_t(i)]);
        }
    }
    // Moved formulas are filed again before the one recalculation.
    workbook->endUpdate(RecalcDirty, true);
}

namespace {
// Blanks and errors pass whatever the test, so a column with nothing else satisfies both the
// number and the date check; a single text fails both.
template <typename KindTest> bool everyValue(const std::vector<PatternSortKey>& records, KindTest test)
{
    return std::all_of(records.begin(), records.end(), [&](const PatternSortKey& record) {
        const CValue& v = record.value;
        return v.isEmpty() || v.isError() || (v.isNumber() && test(v.displayKind()));
    });
}
} // namespace

bool CQstPatternSorting::isNumberColumn(const std::vector<PatternSortKey>& records)
{
    return everyValue(records,
                      [](int kind) { return kind == CValue::KindNumber || kind == CValue::KindPercent; });
}

bool CQstPatternSorting::isDateColumn(const std::vector<PatternSortKey>& records)
{
    return everyValue(records, [](int kind) {
        return kind == CValue::KindDateTime || kind == CValue::KindDate || kind == CValue::KindTime;
    });
}

} // namespace KS
