#include "sheet/pivot/pivot_table.h"

namespace KS {

CPivotTable::~CPivotTable() = default;

} // namespace KS
