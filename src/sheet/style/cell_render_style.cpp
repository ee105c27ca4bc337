/*
 * Points the render style at the cell's own style, which it keeps by address and must not outlive,
 * and drops the extras.
 */
#include "sheet/style/cell_render_style.h"

#include "sheet/value/cell_address.h"

namespace KS {

void CellRenderStyle::reset(const Cell& cell)
{
    reset(cell.style());
}

void CellRenderStyle::reset(const CellStyle& own)
{
    style = &own;
    textColorSet = false;
    dataBar.axisPosition = 0;
    dataBar.barEnd = 0;
    dataBar.flags = DataBarGeometry::NonNegative;
    iconIndex = -1;
    iconSet = 0;
    flags &= quint8(~(HasDataBar | HasIcon | HideValue));
}

} // namespace KS
