#pragma once

namespace KS {

struct Cell;
class CPivotFieldFilter;

// The popup of a pivot filter button as the workbook fills it; the view layer implements it.
class IPivotFilterPopup
{
public:
    virtual ~IPivotFilterPopup() = default;
    // Clears the popup and fills it for the field and the cell it was opened from.
    virtual void load(CPivotFieldFilter* field, const Cell& cell) = 0;
};

} // namespace KS
