#include "sheet/formula/functions/function_helpers.h"

#include "sheet/formula/function_families.h"
#include "sheet/formula/function_registry.h"
#include "sheet/formula/function_table.h"

#include <cstring>

namespace KS {

void applyFunctionRow(CFunction& function, int id)
{
    // The id must be in the table, since the row is used without a null check.
    const FunctionRow* row = functionRow(id);
    function.setArgCount(row->minArgs, row->maxArgs);
    function.setVolatile(row->flags & FunctionVolatile);
}

void registerFamily(CFunctionRegistry& registry, int firstId, int lastId,
                    const std::vector<FamilyMember>& members)
{
    for (int id = firstId; id <= lastId; ++id) {
        const FunctionRow* row = functionRow(id);
        if (!row)
            continue;
        const FamilyMember* found = nullptr;
        // The search runs to the end, so the last of several members with the same class name
        // wins.
        for (const FamilyMember& m : members) {
            if (std::strcmp(m.className, row->className) == 0)
                found = &m;
        }
        registry.registerFunction(found ? found->make(id) : std::make_unique<CFuncNotSupported>(id));
    }
}

} // namespace KS
