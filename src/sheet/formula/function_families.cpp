#include "sheet/formula/function_families.h"

#include "sheet/formula/function_registry.h"
#include "sheet/formula/function_table.h"
#include "sheet/value/formula_error.h"

namespace KS {

// The row is dereferenced unchecked, so the id must lie in the table, 1 to 185;
// registerNotSupportedFunctions tests this before constructing.
CFuncNotSupported::CFuncNotSupported(int id)
    : CFunction(&functionNameRow(id), functionCategory(id), functionRow(id)->flags & FunctionProduct,
                functionRow(id)->flags & FunctionMultiSheet, functionRow(id)->flags & FunctionFutureName)
{
    const FunctionRow* row = functionRow(id);
    setArgCount(row->minArgs, row->maxArgs);
    setVolatile(row->flags & FunctionVolatile);
}

CFuncNotSupported::~CFuncNotSupported() = default;

// The arguments are ignored, but CFunction::call still refuses a wrong count first, so such a call
// gives the parameter error instead of this one.
CValue CFuncNotSupported::evaluate(const FunctionArguments&, const Cell&) const
{
    CValue error;
    error.setError(ErrorNotSupported);
    return error;
}

void registerNotSupportedFunctions(CFunctionRegistry& registry, int firstId, int lastId)
{
    // Both ends are included: 155 to 156 registers two functions. An id outside the table is
    // skipped and uses up no registry id.
    for (int id = firstId; id <= lastId; ++id) {
        if (functionRow(id))
            registry.registerFunction(std::make_unique<CFuncNotSupported>(id));
    }
}

// Each family's step moves to its own source when the family is built; until
// then its functions are registered with their final ids and answer #NOTSUPPORTED!.
void registerLookupFunctions(CFunctionRegistry& registry)
{
    registerNotSupportedFunctions(registry, 78, 90);
}

void registerTextFunctions(CFunctionRegistry& registry)
{
    registerNotSupportedFunctions(registry, 91, 112);
}

void registerDateFunctions(CFunctionRegistry& registry)
{
    registerNotSupportedFunctions(registry, 113, 132);
}

void registerStatisticalFunctions(CFunctionRegistry& registry)
{
    registerNotSupportedFunctions(registry, 133, 154);
}

void registerFinancialFunctions(CFunctionRegistry& registry)
{
    registerNotSupportedFunctions(registry, 155, 156);
}

void registerProductFunctions(CFunctionRegistry& registry)
{
    registerNotSupportedFunctions(registry, 157, 185);
}

} // namespace KS
