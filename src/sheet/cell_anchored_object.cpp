/*
 * Measures how far a cell lies from the anchor, negative to the left or above.
 */
#include "sheet/cell_anchored_object.h"

namespace KS {

CCellAnchoredObject::~CCellAnchoredObject() = default;

CellOffset CCellAnchoredObject::offsetTo(const Cell& cell) const
{
    return CellOffset{cell.column() - anchor.column(), cell.row() - anchor.row()};
}

} // namespace KS
