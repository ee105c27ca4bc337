#include "qst/qst_sheet.h"

#include "qst/component_definition.h"
#include "qst/qst_cell_info.h"

namespace KS {

bool CQstSheet::hasComponents() const
{
    return store().cellInfos.count() != 0;
}

CQstComponentDefinition* CQstSheet::componentAt(int column, int row) const
{
    const Cell cell{const_cast<CQstSheet*>(this), makeCellAddress(column, row)};
    auto* info = dynamic_cast<CQstCellInfo*>(cell.cellInfo());
    return info ? info->component() : nullptr;
}

} // namespace KS
