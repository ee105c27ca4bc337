#pragma once

#include "sheet/rules/cell_anchored_object.h"

namespace KS {

// A link defined at its anchor cell; its target is read for the asking cell.
class CHyperlink : public CCellAnchoredObject
{
public:
    explicit CHyperlink(const Cell& anchorCell) : CCellAnchoredObject(anchorCell) {}
    ~CHyperlink() override;

    void shiftReferences(CSheet*, CSheet*, const CellRange&, int) override {}
    void renameSheet(const QString&, const QString&) override {}

    // A new owned copy anchored at the target.
    virtual CHyperlink* clone(const Cell& target) const = 0;
};

} // namespace KS
