#pragma once

#include "sheet/formula/function.h"
#include "sheet/value/value.h"

#include <functional>
#include <memory>
#include <vector>

namespace KS {

class CFunctionRegistry;
class CValueManager;

// Builds a family's function for an id of the function table.
using FunctionFactory = std::function<std::unique_ptr<CFunction>(int id)>;
struct FamilyMember
{
    const char* className;
    FunctionFactory make;
};

// Registers ids first to last in order: the members given by their class names,
// the stand-in for the others.
void registerFamily(CFunctionRegistry& registry, int firstId, int lastId,
                    const std::vector<FamilyMember>& members);

// Argument counts and volatility of a function as its table row gives them.
void applyFunctionRow(CFunction& function, int id);

template <typename F> FamilyMember member(const char* className)
{
    return {className, [](int id) -> std::unique_ptr<CFunction> {
                auto function = std::make_unique<F>(id);
                applyFunctionRow(*function, id);
                return function;
            }};
}

} // namespace KS

// Constructor of a table function: names, category and flags of its row.
#define KS_TABLE_FUNCTION(Class)                                                                             \
    class Class : public CFunction                                                                           \
    {                                                                                                        \
    public:                                                                                                  \
        explicit Class(int id);                                                                              \
        ~Class() override;                                                                                   \
        CValue evaluate(const FunctionArguments& arguments, const Cell& context) const override;             \
    };

#define KS_TABLE_FUNCTION_CONSTRUCTOR(Class)                                                                 \
    Class::Class(int id) : CFunction(&functionNameRow(id), functionCategory(id), false, false, false) {}     \
    Class::~Class() = default;
