#pragma once

#include "sheet/formula/formula.h"
#include "sheet/workbook/dependency_index.h"
#include "sheet/workbook/workbook.h"

namespace KS {

// A formula whose references or place change leaves the dependency index first
// and is filed again under its new ranges; one not filed (removed sheets) stays out.
template <typename Change> void refileFormula(CWorkbook* book, CFormula* formula, Change&& change)
{
    const bool filed = book && book->dependencyIndex().contains(formula);
    if (filed)
        book->dependencyIndex().removeFormula(formula);
    change();
    if (filed)
        book->dependencyIndex().addFormula(formula);
}

// Takes the formula at the cell out of the index before the map deletes it.
inline void forgetFormulaAt(CWorkbook* book, const CCellMap<CFormula*, CellMapOwned>& formulas, int column,
                            int row)
{
    if (CFormula* formula = formulas.find(column, row); formula && book)
        book->dependencyIndex().removeFormula(formula);
}

// A block of rows and columns inside the grid, not reversed.
inline bool blockInGrid(const CellRange& block)
{
    const int c1 = cellColumn(block.first), c2 = cellColumn(block.last);
    const int r1 = cellRow(block.first), r2 = cellRow(block.last);
    return c1 >= 1 && c1 <= c2 && c2 <= kMaxColumn && r1 >= 1 && r1 <= r2 && r2 <= kMaxRow;
}

inline bool viewUpdatesSuspended(const CWorkbook* book)
{
    return book && (book->flags() & CWorkbook::ViewUpdatesSuspended);
}

} // namespace KS
