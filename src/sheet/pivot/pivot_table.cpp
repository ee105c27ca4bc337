#include "sheet/pivot/pivot_table.h"

#include "sheet/style/cell_render_style.h"

namespace KS {

CPivotTable::~CPivotTable() = default;

// Without table style records the cell keeps its own style.
void CPivotTable::applyTableStyle(const Cell& cell, CellRenderStyle& style) const
{
    style.reset(cell);
}

// Nothing to place until the tables carry their fields.
void CPivotTable::layout() {}

} // namespace KS
