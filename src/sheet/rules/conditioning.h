#pragma once

#include "sheet/value/cell_address.h"

#include <QString>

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
    // True for a conditioning that hides a whole sheet.
    virtual bool isSheetConditioning() const { return false; }
};

// Lock rule written for its anchor cell; any other cell evaluates it moved by
// its offset from the anchor. The sheet owns it; the lock map only points to it.
class LockFormulaEntry
{
public:
    explicit LockFormulaEntry(const Cell& anchorCell) : anchor(anchorCell) {}
    virtual ~LockFormulaEntry();
    virtual bool isLocked(const Cell& cell) const = 0;
    // A new owned entry anchored at the given cell with a copy of the condition.
    virtual LockFormulaEntry* clone(const Cell& newAnchor) const = 0;
    virtual void renameSheet(const QString&, const QString&) {}
    virtual void shiftReferences(CSheet*, CSheet*, const CellRange&, int) {}

    Cell anchor;
};

} // namespace KS
