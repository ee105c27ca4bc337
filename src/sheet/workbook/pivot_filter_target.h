#pragma once

namespace KS {

struct Cell;
class CPivotFieldFilter;

// What the workbook fills for a pivot filter button: the view's popup implements it.
class IPivotFilterPopup
{
public:
    virtual ~IPivotFilterPopup() = default;
    // Clears the popup and fills it for the field and the cell it was opened from.
    virtual void load(CPivotFieldFilter* field, const Cell& cell) = 0;
};

} // namespace KS
