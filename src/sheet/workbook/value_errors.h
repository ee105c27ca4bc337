#pragma once

#include "sheet/value/cell_address.h"

#include <vector>

namespace KS {

class CWorkbook;

// Cells holding #SYNTAX!, #NAME?, #REF!, #CIRCLE! or #PARAM!, sheet by sheet, in row order.
std::vector<Cell> collectValueErrors(const CWorkbook& workbook);

} // namespace KS
