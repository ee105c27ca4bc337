#pragma once

#include "sheet/cell_address.h"

namespace KS {

class CSheet;

// A formula-driven rule at a cell that hides or locks parts of the workbook.
class CConditioning
{
public:
    virtual ~CConditioning();
    // A copy for the sheet at the cell, its references moved by the offsets.
    virtual CConditioning* clone(CSheet* sheet, CellAddress cell, int columnOffset, int rowOffset) const = 0;
    virtual void shiftReferences(const CellRange& block, int count) = 0;
};

// Lock rule covering cells: answers whether a given cell is locked.
class LockFormulaEntry
{
public:
    virtual ~LockFormulaEntry();
    virtual bool isLocked(const struct Cell& cell) const = 0;
};

} // namespace KS
