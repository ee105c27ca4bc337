/*
 * Collects once which sheets, columns and rows conditionings target, then answers per cell whether
 * one of them hides it. The sets are not refreshed, so conditionings added later are not seen; a
 * null workbook leaves them empty and no cell counts as conditioned.
 */
#include "merge/diff/conditioned_cell_index.h"

#include "sheet/workbook/workbook.h"

namespace KS {

size_t CellPositionHash::operator()(const HeaderKey& key) const
{
    const quint32 low = quint32(std::hash<const void*>()(key.sheet));
    // On one sheet, column 1027 and row 3 both add 1027 and so collide; that costs time only, as
    // the set still compares the keys themselves.
    return size_t(qint64(low) + qint64(key.index) + 1024 * qint64(key.isRow ? 1 : 0));
}

ConditionedCellIndex::ConditionedCellIndex(CWorkbook* workbook)
{
    m_sheets.max_load_factor(1.0f);
    m_columns.max_load_factor(1.0f);
    m_rows.max_load_factor(1.0f);
    if (!workbook)
        return;
    for (int i = 0; i < workbook->sheetCount(); ++i) {
        CSheet* sheet = workbook->sheet(i);
        sheet->store().conditionings.forEach([&](CellAddress, ConditioningList* list) {
            if (!list)
                return;
            for (CConditioning* conditioning : *list) {
                if (conditioning->isSheetConditioning()) {
                    m_sheets.insert(sheet);
                } else if (auto* header = dynamic_cast<CHeaderConditioning*>(conditioning)) {
                    const HeaderKey target = header->headerTarget();
                    (target.isRow ? m_rows : m_columns).insert(target);
                }
            }
        });
    }
}

bool ConditionedCellIndex::isConditioned(const Cell& cell) const
{
    if (!cell.sheet)
        return false;
    const bool reached = m_sheets.count(cell.sheet) ||
                         m_columns.count(HeaderKey{cell.sheet, cell.column(), false}) ||
                         m_rows.count(HeaderKey{cell.sheet, cell.row(), true});
    // Being reached is not enough: the cell's present state is asked last, and only for reached
    // cells.
    return reached && cell.isConditionHidden();
}

} // namespace KS
