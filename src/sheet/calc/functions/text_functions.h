#pragma once

#include "sheet/calc/functions/function_helpers.h"

namespace KS {

KS_TABLE_FUNCTION(CFuncCHAR)
KS_TABLE_FUNCTION(CFuncCLEAN)
KS_TABLE_FUNCTION(CFuncCODE)
KS_TABLE_FUNCTION(CFuncEXACT)
KS_TABLE_FUNCTION(CFuncFIND)
KS_TABLE_FUNCTION(CFuncFIXED)
KS_TABLE_FUNCTION(CFuncLEFT)
KS_TABLE_FUNCTION(CFuncLEN)
KS_TABLE_FUNCTION(CFuncLOWER)
KS_TABLE_FUNCTION(CFuncMID)
KS_TABLE_FUNCTION(CFuncPROPER)
KS_TABLE_FUNCTION(CFuncREPLACE)
KS_TABLE_FUNCTION(CFuncREPT)
KS_TABLE_FUNCTION(CFuncRIGHT)
KS_TABLE_FUNCTION(CFuncSEARCH)
KS_TABLE_FUNCTION(CFuncSUBSTITUTE)
KS_TABLE_FUNCTION(CFuncT)
KS_TABLE_FUNCTION(CFuncTEXT)
KS_TABLE_FUNCTION(CFuncTRIM)
KS_TABLE_FUNCTION(CFuncUPPER)
KS_TABLE_FUNCTION(CFuncVALUE)

class CFuncCONCATENATE : public CFunction
{
public:
    explicit CFuncCONCATENATE(int id);
    ~CFuncCONCATENATE() override;
    CValue evaluate(const FunctionArguments& arguments, const Cell& context) const override;
};

// The longest text a text function gives.
constexpr int kMaxTextLength = 32767;

// Position (0-based) of the first place at or after from where the wildcard
// pattern matches a stretch of text, ignoring case; -1 when none. Linear per
// place tried: only the last "*" is ever resumed.
int wildcardSearch(const QString& pattern, const QString& text, int from);

} // namespace KS
