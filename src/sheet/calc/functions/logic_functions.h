/*
 * Declares the table functions for AND, OR, NOT, IF, IFERROR and the two boolean constants.
 */
#pragma once

#include "sheet/calc/functions/function_helpers.h"

namespace KS {

KS_TABLE_FUNCTION(CFuncAND)
KS_TABLE_FUNCTION(CFuncFALSE)
KS_TABLE_FUNCTION(CFuncIF)
KS_TABLE_FUNCTION(CFuncIFERROR)
KS_TABLE_FUNCTION(CFuncNOT)
KS_TABLE_FUNCTION(CFuncOR)
KS_TABLE_FUNCTION(CFuncTRUE)

} // namespace KS
