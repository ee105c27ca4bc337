/*
 * Declares two present-value functions, whose argument limits come from table rows.
 */
#pragma once

#include "sheet/calc/functions/function_helpers.h"

namespace KS {

KS_TABLE_FUNCTION(CFuncNPV)
KS_TABLE_FUNCTION(CFuncXNPV)

} // namespace KS
