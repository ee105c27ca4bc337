// The parts of conditional formatting that reach into the sheet's cell store:
// the cell index, the block statistics and the merges.
#include "sheet/condfmt/sheet_conditional_formats.h"
#include "sheet/value/range_ref.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"

#include <algorithm>
#include <cmath>

namespace KS {

namespace {

qint64 cellCount(const CellRange& range)
{
    // Both corners belong to the range, hence the + 1 on each axis: A1:C10 gives 3 * 10 = 30. The
    // factors are 64-bit because columns times rows of a big range can pass the int limit.
    return qint64(cellColumn(range.last) - cellColumn(range.first) + 1) *
           qint64(cellRow(range.last) - cellRow(range.first) + 1);
}

bool isLargeRange(const CellRange& range)
{
    // A range of exactly kIndexedRangeCells cells still counts as small. Whole rows and columns
    // are large whatever their cell count.
    return isWholeColumns(range.first, range.last) || isWholeRows(range.first, range.last) ||
           cellCount(range) > CSheetConditionalFormats::kIndexedRangeCells;
}

bool byPriority(const CMFCRule* a, const CMFCRule* b)
{
    return a->priority < b->priority;
}

} // namespace

void CSheetConditionalFormats::clear()
{
    // The index and m_largeRanges hold plain pointers to the blocks and their rules, so both are
    // emptied before the blocks are destroyed.
    m_sheet->store().conditionalFormats.clear();
    m_largeRanges.clear();
    invalidateResults();
    while (!m_blocks.empty())
        m_blocks.pop_back();
}

void CSheetConditionalFormats::copyFrom(const CSheetConditionalFormats& source)
{
    // The source must be another object, since clearing comes first and would empty it. The clones
    // bring new rule objects, so the index has to be rebuilt from them at the end.
    clear();
    for (const auto& block : source.m_blocks)
        m_blocks.push_back(block->clone(this));
    rebuildIndex();
}

void CSheetConditionalFormats::rebuildIndex()
{
    invalidateStatistics();
    auto& index = m_sheet->store().conditionalFormats;
    index.clear();
    m_largeRanges.clear();
    for (const auto& block : m_blocks) {
        const int rules = block->ruleCount();
        auto addRules = [&](int column, int row) {
            // Ranges that overlap, in one block or in several, add to the same list, so a cell has
            // one entry however many ranges hold it.
            std::vector<CMFCRule*>* entry = index.find(column, row);
            if (!entry) {
                entry = new std::vector<CMFCRule*>;
                entry->reserve(size_t(rules));
                index.set(column, row, entry);
            }
            for (int i = 0; i < rules; ++i)
                entry->push_back(block->ruleAt(i));
        };
        for (const CellRange& range : block->ranges().ranges()) {
            // A single-cell range is indexed without asking whether the cell is covered, unlike
            // the cells of bigger ranges.
            if (range.first == range.last) {
                addRules(cellColumn(range.first), cellRow(range.first));
                continue;
            }
            // A large range is kept as one record instead of one entry per cell. rulesAt and
            // hasRulesAt test these records on each lookup.
            if (isLargeRange(range)) {
                m_largeRanges.push_back(LargeRange{block.get(), range});
                continue;
            }
            for (int c = cellColumn(range.first); c <= cellColumn(range.last); ++c) {
                for (int r = cellRow(range.first); r <= cellRow(range.last); ++r) {
                    // Covered cells get no entry. The question is settled here for indexed ranges
                    // but at lookup for large ones, so a change in what is covered needs a rebuild
                    // to reach the index.
                    if (Cell{m_sheet, makeCellAddress(c, r)}.isUncovered())
                        addRules(c, r);
                }
            }
        }
    }
    // Sorting once here lets rulesAt hand out an entry as it is when no large range holds the
    // cell.
    index.forEach([](CellAddress, std::vector<CMFCRule*>* entry) {
        std::sort(entry->begin(), entry->end(), byPriority);
    });
}

const std::vector<CMFCRule*>* CSheetConditionalFormats::rulesAt(int column, int row,
                                                                std::vector<CMFCRule*>& scratch) const
{
    // The result is the index's own list, or scratch, or null when no rule applies. It is
    // therefore good only until the index is rebuilt or scratch is used again.
    const std::vector<CMFCRule*>* entry = m_sheet->store().conditionalFormats.find(column, row);
    if (m_largeRanges.empty())
        return entry;
    bool found = false;
    for (const LargeRange& large : m_largeRanges) {
        if (!rangeHolds(large.range, column, row))
            continue;
        // The first hit alone checks for covering and fills scratch, as neither depends on which
        // large range was hit. A covered cell gets no rules from large ranges, only what the index
        // holds for it.
        if (!found) {
            if (!Cell{m_sheet, makeCellAddress(column, row)}.isUncovered())
                return entry;
            found = true;
            scratch.clear();
            if (entry)
                scratch.insert(scratch.end(), entry->begin(), entry->end());
        }
        for (int i = 0; i < large.block->ruleCount(); ++i)
            scratch.push_back(large.block->ruleAt(i));
    }
    if (!found)
        return entry;
    // Indexed priorities 1 and 4 with a large range's 2 come out as 1, 2, 4. On equal priority the
    // stable sort keeps indexed rules first, then those of the large ranges in block order.
    std::stable_sort(scratch.begin(), scratch.end(), byPriority);
    return &scratch;
}

bool CSheetConditionalFormats::hasRulesAt(int column, int row) const
{
    if (m_sheet->store().conditionalFormats.find(column, row))
        return true;
    for (const LargeRange& large : m_largeRanges) {
        // Covering depends on the cell and not on the range, so the first large range that holds
        // the cell decides the answer.
        if (rangeHolds(large.range, column, row))
            return Cell{m_sheet, makeCellAddress(column, row)}.isUncovered();
    }
    return false;
}

void CSheetConditionalFormats::expandMergedRanges()
{
    for (const auto& block : m_blocks)
        block->expandMergedRanges();
    invalidateResults();
}

void CConditionalFormattingBlock::expandMergedRanges()
{
    CSheet* sheet = m_owner ? m_owner->sheet() : nullptr;
    if (!sheet)
        return;
    m_ranges.beginUpdate();
    for (int i = 0; i < m_ranges.count(); ++i)
        m_ranges.replace(i, sheet->store().mergedCells.expandRange(m_ranges.at(i)));
    m_ranges.endUpdate();
}

void CConditionalFormattingBlock::collectValues()
{
    // The collected values serve as a cache until the flag is reset, so anything that changes
    // values, rules or ranges must invalidate the statistics.
    if (m_statisticsValid)
        return;
    // The limits start crossed over, so the first number taken replaces both.
    m_minimum = 1e300;
    m_maximum = -1e300;
    m_values.clear();
    m_valuesSorted = false;
    // Classic rules make no use of the statistics here: a block with nothing else skips the walk.
    // all_of is also true for an empty list, so a block without rules stops here too.
    const bool classicOnly =
        std::all_of(m_rules.begin(), m_rules.end(),
                    [](const std::unique_ptr<CMFCRule>& rule) { return rule->kind() == CMFCRule::Classic; });
    CSheet* sheet = m_owner ? m_owner->sheet() : nullptr;
    if (classicOnly || !sheet) {
        m_statisticsValid = true;
        return;
    }
    const auto& values = sheet->store().values;
    auto take = [this](const CValue& v) {
        if (!v.isNumber())
            return;
        const double x = v.number();
        m_values.push_back(x);
        m_minimum = std::min(m_minimum, x);
        m_maximum = std::max(m_maximum, x);
    };
    for (const CellRange& whole : m_ranges.ranges()) {
        if (whole.first == whole.last) {
            take(values.find(cellColumn(whole.first), cellRow(whole.first)));
            continue;
        }
        // Whole rows and columns count up to the used area only.
        const CellRange range = RangeRef(sheet, whole).clippedToUsedArea();
        // Clipping can leave nothing, which shows as a last corner before the first.
        if (cellRow(range.last) < cellRow(range.first) || cellColumn(range.last) < cellColumn(range.first))
            continue;
        // With 100 stored values, a range of 401 cells or more walks the values, while one of 400
        // looks up each cell. The two ways collect in different orders, which is why
        // m_valuesSorted starts as false.
        if (cellCount(range) > qint64(values.count()) * 4) {
            // A range far larger than the values: walk the values instead.
            values.forEach([&](CellAddress key, const CValue& v) {
                if (rangeHolds(range, cellColumn(key), cellRow(key)))
                    take(v);
            });
            continue;
        }
        for (int c = cellColumn(range.first); c <= cellColumn(range.last); ++c)
            for (int r = cellRow(range.first); r <= cellRow(range.last); ++r)
                take(values.find(c, r));
    }
    // Limits still at their starting values mean that no number was found, and both become 0.
    if (thresholdsNearlyEqual(std::fabs(m_minimum), 1e300) ||
        thresholdsNearlyEqual(std::fabs(m_maximum), 1e300))
        m_minimum = m_maximum = 0;
    m_statisticsValid = true;
}

void CWorkbookConditionalFormats::invalidateStatistics()
{
    if (!m_workbook)
        return;
    for (int i = 0; i < m_workbook->sheetCount(); ++i)
        m_workbook->sheet(i)->conditionalFormats().invalidateStatistics();
}

void rebuildConditionalFormatIndexes(CWorkbook* workbook)
{
    if (!workbook)
        return;
    for (int i = 0; i < workbook->sheetCount(); ++i)
        workbook->sheet(i)->conditionalFormats().rebuildIndex();
}

} // namespace KS
