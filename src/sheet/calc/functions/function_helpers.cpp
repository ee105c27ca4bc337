/*
 * Connects function classes to the function table and gives their evaluate methods a common way to
 * read arguments. At start-up registerFamily walks a block of ids and builds a function for each
 * through its member's factory. During evaluation a ScalarArguments resolves and converts
 * arguments on request, returning false and keeping an error when a read fails. CFunctionReal
 * builds on it, so a unary function has to supply just compute.
 */
#include "sheet/calc/functions/function_helpers.h"

#include "sheet/formula/function_registry.h"
#include "sheet/formula/function_table.h"
#include "sheet/workbook/value_manager.h"
#include "sheet/workbook/value_operators.h"

#include <QtGlobal>
#include <cmath>
#include <cstring>

namespace KS {

// The row is used without a test, so id must exist in the table; registerFamily checks that before
// calling the factory.
void applyFunctionRow(CFunction& function, int id)
{
    const FunctionRow* row = functionRow(id);
    function.setArgCount(row->minArgs, row->maxArgs);
    function.setVolatile(row->flags & FunctionVolatile);
}

void registerFamily(CFunctionRegistry& registry, int firstId, int lastId,
                    const std::vector<FamilyMember>& members)
{
    std::vector<bool> used(members.size(), false);
    for (int id = firstId; id <= lastId; ++id) {
        const FunctionRow* row = functionRow(id);
        if (!row)
            qFatal("Function id %d has no row in the function table", id);
        const FamilyMember* found = nullptr;
        // Several ids may name the same class, in which case its factory runs once per id.
        for (size_t m = 0; m < members.size(); ++m) {
            if (std::strcmp(members[m].className, row->className) == 0) {
                found = &members[m];
                used[m] = true;
            }
        }
        if (!found)
            qFatal("No function class %s is registered for id %d", row->className, id);
        registry.registerFunction(found->make(id));
    }
    // This can be judged only after the whole block has been walked, since any row may claim a
    // member.
    for (size_t m = 0; m < members.size(); ++m) {
        if (!used[m])
            qFatal("Function class %s names no row of ids %d to %d", members[m].className, firstId, lastId);
    }
}

// The arguments and the context are held by reference, so both must outlive this object.
ScalarArguments::ScalarArguments(const FunctionArguments& arguments, const Cell& context)
    : m_arguments(arguments), m_context(context), m_manager(&valueManagerOf(context))
{
}

bool ScalarArguments::fail(int code)
{
    error = makeError(code);
    return false;
}

// The index is not compared with the argument count; for optional arguments ask has first or use
// an overload with a default.
bool ScalarArguments::value(size_t index, const CValue*& out)
{
    out = &CValue::resolveReference(m_arguments[index], m_context, true);
    if (out->isError()) {
        error = *out;
        return false;
    }
    return true;
}

bool ScalarArguments::number(size_t index, double& out)
{
    const CValue* v = nullptr;
    if (!value(index, v))
        return false;
    bool ok = false;
    // The output is written even when the conversion fails, so callers may use it only after a
    // true result.
    out = valueToNumber(*m_manager, *v, ok);
    return ok || fail(ErrorValue);
}

bool ScalarArguments::integer(size_t index, int& out)
{
    const CValue* v = nullptr;
    if (!value(index, v))
        return false;
    bool ok = false;
    out = valueToInteger(*m_manager, *v, ok);
    return ok || fail(ErrorValue);
}

bool ScalarArguments::text(size_t index, QString& out)
{
    const CValue* v = nullptr;
    if (!value(index, v))
        return false;
    bool ok = false;
    out = valueToPlainText(*m_manager, *v, &ok);
    return ok || fail(ErrorValue);
}

bool ScalarArguments::boolean(size_t index, bool& out)
{
    const CValue* v = nullptr;
    if (!value(index, v))
        return false;
    bool ok = false;
    out = valueToBoolean(*m_manager, *v, ok);
    return ok || fail(ErrorValue);
}

bool ScalarArguments::number(size_t index, double& out, double absent)
{
    // The default covers a missing argument only; one that is present but unreadable still fails.
    if (index >= m_arguments.size()) {
        out = absent;
        return true;
    }
    return number(index, out);
}

bool ScalarArguments::integer(size_t index, int& out, int absent)
{
    if (index >= m_arguments.size()) {
        out = absent;
        return true;
    }
    return integer(index, out);
}

bool ScalarArguments::singleCell(size_t index)
{
    return !isMultiCellReference(m_arguments[index]) || fail(ErrorValue);
}

bool isMultiCellReference(const CValue& value)
{
    if (!value.isReference())
        return false;
    const RangeRef ref = value.reference();
    // A reference without a sheet counts as not multi-cell, so singleCell lets it through.
    return ref.sheet && ref.first != ref.last;
}

CValue guardedNumber(double x)
{
    if (!std::isfinite(x))
        return makeError(ErrorNum);
    return makeNumber(x);
}

CFunctionReal::CFunctionReal(int id) : CFunction(id) {}

CFunctionReal::~CFunctionReal() = default;

CValue CFunctionReal::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    ScalarArguments a(arguments, context);
    double x = 0;
    // The range test must use the raw argument, as number would already have picked one cell by
    // intersection.
    if ((rejectMultiCellRange() && !a.singleCell(0)) || !a.number(0, x))
        return a.error;
    return wrapResult(x);
}

// Overriding this changes how the result is packaged while the argument reading in evaluate stays
// the same.
CValue CFunctionReal::wrapResult(double x) const
{
    return guardedNumber(compute(x));
}

} // namespace KS
