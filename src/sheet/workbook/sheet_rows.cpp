#include "core/log/logger.h"
#include "sheet/value/a1_reference.h"
#include "sheet/workbook/pivot_base.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/structural_edit.h"
#include "sheet/workbook/workbook.h"

namespace KS {

namespace {

// The styles taken from the moved rows, one list per row, applied after the merges moved.
// Cells right of the used columns hold nothing, so moving or resetting them
// changes nothing: a whole-row edit walks the used columns only.
int lastColumnToVisit(const CSheet& sheet, int c1, int c2)
{
    return qMin(c2, qMax(c1, sheet.maxUsedColumn()));
}

struct CapturedStyles
{
    int firstRow = 0;
    std::vector<std::vector<CellStyle>> rows;
};

// Names first (the workbook's, then each sheet's), then the references of every
// sheet, and of the removed sheets without marking their cells dirty.
void shiftNamesAndReferences(CSheet* edited, const CellRange& block, const CellRange& shiftedArea, int count)
{
    CWorkbook* book = edited->workbook();
    std::vector<CSheet*> sheets;
    if (book) {
        book->names().shiftReferences(edited, edited, block, count);
        for (int i = 0; i < book->sheetCount(); ++i) {
            CSheet* s = book->sheet(i);
            book->sheetNames(s).shiftReferences(s, edited, block, count);
            sheets.push_back(s);
        }
    } else {
        sheets.push_back(edited);
    }
    edited->shiftReferencesInSheets(sheets, block, shiftedArea, count, false);
    if (book && !book->removedSheets().empty())
        edited->shiftReferencesInSheets(book->removedSheets(), block, shiftedArea, count, true);
}

} // namespace

void CSheet::insertRows(const CellRange& block, int count)
{
    insertRowsChecked(block, count);
}

bool CSheet::insertRowsChecked(const CellRange& block, int count)
{
    if (count < 1)
        return true;
    const QString where = QStringLiteral("%1!%2").arg(name(), rangeText(block, 0));
    if (!blockInGrid(block)) {
        if (m_workbook)
            m_workbook->log(LogWarning,
                            QStringLiteral("Row insertion refused: %1 is outside the grid").arg(where));
        return false;
    }
    const int c1 = cellColumn(block.first), c2 = cellColumn(block.last);
    const int r1 = cellRow(block.first);
    const int used = maxUsedRow();
    const int last = qMax(used, r1);
    // Used cells and the new rows must stay inside the grid.
    const qint64 reach = used >= r1 ? qint64(used) + count : qint64(r1) + count - 1;
    if (reach > kMaxRow) {
        if (m_workbook)
            m_workbook->log(
                LogWarning,
                QStringLiteral("Row insertion refused: %1 rows at %2 would push cells past row %3")
                    .arg(count)
                    .arg(where)
                    .arg(kMaxRow));
        return false;
    }
    const CellRange shiftedArea{block.first, makeCellAddress(c2, last)};
    const int visited = lastColumnToVisit(*this, c1, c2);
    shiftNamesAndReferences(this, block, shiftedArea, count);
    // Pivot tables below clear their cells before the rows move.
    for (CBasePivotTable* table : basePivotTables())
        table->shiftRows(block, count);

    // Bottom up, so that no source is overwritten before it moved.
    CapturedStyles captured;
    captured.firstRow = r1;
    captured.rows.resize(size_t(last - r1 + 1));
    for (int v = last; v >= r1; --v) {
        // Only an empty row past the used ones can reach beyond the grid.
        if (v + count > kMaxRow)
            continue;
        std::vector<CellStyle>& styles = captured.rows[size_t(v - r1)];
        styles.reserve(size_t(visited - c1 + 1));
        for (int c = c1; c <= visited; ++c)
            styles.push_back(
                m_store.moveCell(makeCellAddress(c, v), makeCellAddress(c, v + count), block, count));
    }
    m_store.mergedCells.shiftForInsertedRows(block, count);
    for (int r = r1; r < r1 + count; ++r) {
        for (int c = c1; c <= visited; ++c)
            m_store.resetCell(makeCellAddress(c, r));
    }
    for (size_t i = 0; i < captured.rows.size(); ++i) {
        const int row = captured.firstRow + int(i) + count;
        for (size_t k = 0; k < captured.rows[i].size(); ++k)
            cell(c1 + int(k), row).applyStyle(captured.rows[i][k], true);
    }
    if (m_validations.size() > 0)
        CValidationConstraint::rebuildCellIndex(m_validations);
    // Ranges inside the rows above a taller block are repeated in the new rows.
    if (m_conditionalFormats.blockCount() > 0) {
        m_conditionalFormats.shiftRanges(block, count, false);
        m_conditionalFormats.rebuildIndex();
    }
    return true;
}

void CSheet::deleteRows(const CellRange& block)
{
    if (!blockInGrid(block)) {
        if (m_workbook)
            m_workbook->log(LogWarning, QStringLiteral("Row deletion refused: %1!%2 is outside the grid")
                                            .arg(name(), rangeText(block, 0)));
        return;
    }
    const int c1 = cellColumn(block.first), c2 = cellColumn(block.last);
    const int r1 = cellRow(block.first), r2 = cellRow(block.last);
    const int height = r2 - r1 + 1;
    const int last = qMax(maxUsedRow(), r2);
    const CellRange shiftedArea{block.first, makeCellAddress(c2, last)};
    const int visited = lastColumnToVisit(*this, c1, c2);
    shiftNamesAndReferences(this, block, shiftedArea, -height);
    for (CBasePivotTable* table : basePivotTables())
        table->shiftRows(block, -height);

    const int moved = last - r2;
    CapturedStyles captured;
    captured.firstRow = r1;
    captured.rows.resize(size_t(moved));
    for (int r = r1; r < r1 + moved; ++r) {
        std::vector<CellStyle>& styles = captured.rows[size_t(r - r1)];
        styles.reserve(size_t(visited - c1 + 1));
        for (int c = c1; c <= visited; ++c)
            styles.push_back(
                m_store.moveCell(makeCellAddress(c, r + height), makeCellAddress(c, r), block, -height));
    }
    m_store.mergedCells.shiftForDeletedRows(block);
    for (size_t i = 0; i < captured.rows.size(); ++i) {
        const int row = captured.firstRow + int(i);
        for (size_t k = 0; k < captured.rows[i].size(); ++k)
            cell(c1 + int(k), row).applyStyle(captured.rows[i][k], true);
    }
    for (int r = last - height + 1; r <= last; ++r) {
        for (int c = c1; c <= visited; ++c)
            m_store.resetCell(makeCellAddress(c, r));
    }
    if (m_validations.size() > 0)
        CValidationConstraint::rebuildCellIndex(m_validations);
    if (m_conditionalFormats.blockCount() > 0) {
        m_conditionalFormats.shiftRanges(block, -height, false);
        m_conditionalFormats.rebuildIndex();
    }
}

} // namespace KS
