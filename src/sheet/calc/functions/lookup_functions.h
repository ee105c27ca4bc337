#pragma once

#include "sheet/calc/functions/function_helpers.h"

namespace KS {

KS_TABLE_FUNCTION(CFuncADDRESS)
KS_TABLE_FUNCTION(CFuncCHOOSE)
KS_TABLE_FUNCTION(CFuncCOLUMN)
KS_TABLE_FUNCTION(CFuncCOLUMNS)
KS_TABLE_FUNCTION(CFuncHLOOKUP)
KS_TABLE_FUNCTION(CFuncINDEX)
KS_TABLE_FUNCTION(CFuncINDIRECT)
KS_TABLE_FUNCTION(CFuncLOOKUP)
KS_TABLE_FUNCTION(CFuncMATCH)
KS_TABLE_FUNCTION(CFuncOFFSET)
KS_TABLE_FUNCTION(CFuncROW)
KS_TABLE_FUNCTION(CFuncROWS)
KS_TABLE_FUNCTION(CFuncVLOOKUP)

// The searches of VLOOKUP and HLOOKUP; LOOKUP's array form calls them too.
CValue verticalLookup(const FunctionArguments& arguments, const Cell& cell);
CValue horizontalLookup(const FunctionArguments& arguments, const Cell& cell);
// A reference whose first and last cells share the row or the column.
bool isOneRowOrColumn(const CValue& value);

} // namespace KS
