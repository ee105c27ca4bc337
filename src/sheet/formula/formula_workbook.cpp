/*
 * Defines the destructor of the workbook interface out of line, once.
 */
#include "sheet/formula/formula_workbook.h"

namespace KS {

CFormulaWorkbook::~CFormulaWorkbook() = default;

} // namespace KS
