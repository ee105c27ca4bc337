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

// Until pivot tables carry their fields, definitions from files are refused.
int CPivotTable::readDefinition(const QByteArray&, INumberFormatReader*, bool, QString& error)
{
    error = QStringLiteral("pivot tables are not supported yet");
    return 1000;
}

} // namespace KS
