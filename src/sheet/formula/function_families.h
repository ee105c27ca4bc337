#pragma once

#include "sheet/formula/function.h"

namespace KS {

class CFunctionRegistry;

// Stands for a worksheet function whose family is not built yet: it has the
// function's id, names, argument counts and flags, and always gives
// #NOTSUPPORTED! rather than a made-up result.
class CFuncNotSupported : public CFunction
{
public:
    explicit CFuncNotSupported(int id);
    CValue evaluate(const FunctionArguments& arguments, const Cell& context) const override;
    ~CFuncNotSupported() override;
};

// Registers CFuncNotSupported for the ids first to last of the function table.
void registerNotSupportedFunctions(CFunctionRegistry& registry, int firstId, int lastId);

} // namespace KS
