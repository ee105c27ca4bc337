#include "sheet/style/cell_render_style.h"

#include "sheet/value/cell_address.h"

namespace KS {

void CellRenderStyle::reset(const Cell& cell)
{
    style = &cell.style();
    textColorSet = false;
    dataBarStart = 0;
    dataBarEnd = 0;
    dataBarFlags = DataBarNotNegative;
    iconIndex = 255;
    iconSet = 0;
    flags &= quint8(~(DataBarShown | IconShown | ValueHidden));
}

} // namespace KS
