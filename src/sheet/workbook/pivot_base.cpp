/*
 * Gives both virtual destructors their one out-of-line definition.
 */
#include "sheet/workbook/pivot_base.h"

namespace KS {

CBasePivotTable::~CBasePivotTable() = default;

CBasePivotCache::~CBasePivotCache() = default;

} // namespace KS
