#pragma once

#include "sheet/rules/conditioning.h"

#include <unordered_set>

namespace KS {

class CWorkbook;

// Hash of a header target: the sheet pointer's low 32 bits, plus the index,
// plus 1024 for a row target.
struct CellPositionHash
{
    size_t operator()(const HeaderKey& key) const;
};

// The sheets, columns and rows a workbook's conditionings may hide, taken once
// so that an import of many cells asks only the cells they can reach.
class ConditionedCellIndex
{
public:
    explicit ConditionedCellIndex(CWorkbook* workbook);

    // True when a recorded conditioning reaches the cell (its sheet, column or
    // row) and the cell is hidden now: such a cell refuses an import as it
    // refuses a paste.
    bool isConditioned(const Cell& cell) const;

private:
    std::unordered_set<const CSheet*> m_sheets;
    std::unordered_set<HeaderKey, CellPositionHash> m_columns;
    std::unordered_set<HeaderKey, CellPositionHash> m_rows;
};

} // namespace KS
