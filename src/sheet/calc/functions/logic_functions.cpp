/*
 * Evaluates boolean logic for worksheet formulas. AND and OR share one template: logicFold() sends
 * the argument values through logicStep(), which builds up a single accumulator, and then checks
 * what the accumulator holds. IF, IFERROR and NOT instead resolve their first argument and decide
 * from that one value. Conversion to a boolean goes through valueToBoolean(), whose ok flag must
 * be read before the result is used.
 */
#include "sheet/calc/functions/logic_functions.h"

#include "sheet/formula/function_registry.h"
#include "sheet/formula/function_table.h"
#include "sheet/value/localized_names.h"
#include "sheet/workbook/range_values.h"
#include "sheet/workbook/value_manager.h"
#include "sheet/workbook/value_operators.h"

namespace KS {

KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncAND)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncFALSE)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncIF)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncIFERROR)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncNOT)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncOR)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncTRUE)

namespace {

// AND keeps the first FALSE; OR keeps the first TRUE; errors always win.
template <bool IsAnd> void logicStep(CValue& acc, const CValue& v, const CValueManager& manager, void*)
{
    // Blanks and text neither settle nor spoil the result, so AND over TRUE, "x" and an empty cell
    // is TRUE.
    if (v.isEmpty() || v.isString())
        return;
    if (v.isError()) {
        acc = v;
        return;
    }
    bool ok = false;
    const bool b = valueToBoolean(manager, v, ok);
    if (!ok)
        return;
    // A boolean opposite to IsAnd can no longer change. For AND over TRUE, FALSE, TRUE the
    // accumulator goes TRUE, FALSE, and then stays FALSE.
    const bool settled = acc.isBoolean() && acc.boolean() != IsAnd;
    if (!settled)
        acc = makeBoolean(b);
}

template <bool IsAnd> CValue logicFold(const FunctionArguments& arguments, const Cell& context)
{
    CValue acc;
    forEachArgumentValue(valueManagerOf(context), acc, arguments, logicStep<IsAnd>, nullptr);
    if (acc.isError())
        return acc;
    // No argument gave a usable boolean, for instance when the range holds just text and blanks.
    if (!acc.isBoolean())
        return makeError(ErrorValue);
    acc.setDisplayKind(CValue::KindNumber);
    return acc;
}

// The same code range that ISERROR tests, so IFERROR replaces the errors ISERROR reports; keep the
// two equal.
bool isCatchable(const CValue& v)
{
    return v.isError() && v.errorCode() >= ErrorValue && v.errorCode() <= ErrorRef;
}

} // namespace

CValue CFuncAND::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    return logicFold<true>(arguments, context);
}

CValue CFuncOR::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    return logicFold<false>(arguments, context);
}

CValue CFuncTRUE::evaluate(const FunctionArguments&, const Cell&) const
{
    return makeBoolean(true);
}

CValue CFuncFALSE::evaluate(const FunctionArguments&, const Cell&) const
{
    return makeBoolean(false);
}

CValue CFuncIF::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    const CValue& condition = CValue::resolveReference(arguments[0], context, false);
    if (condition.isError())
        return condition;
    bool ok = false;
    const bool b = valueToBoolean(valueManagerOf(context), condition, ok);
    if (!ok)
        return makeError(ErrorValue);
    // The chosen branch is returned as it was passed in, so a reference stays a reference. A
    // missing third argument yields FALSE.
    if (b)
        return arguments[1];
    return arguments.size() > 2 ? arguments[2] : makeBoolean(false);
}

CValue CFuncIFERROR::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    const CValue& first = CValue::resolveReference(arguments[0], context, true);
    if (isCatchable(first))
        return CValue::resolveReference(arguments[1], context, true);
    // Errors outside the catchable range also leave here unchanged.
    return first;
}

CValue CFuncNOT::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    const CValue& v = CValue::resolveReference(arguments[0], context, true);
    // Text is refused before any conversion, so even a text reading "TRUE" gives ErrorValue; IF
    // leaves that decision to valueToBoolean().
    if (v.isString())
        return makeError(ErrorValue);
    if (v.isError())
        return v;
    bool ok = false;
    const bool b = valueToBoolean(valueManagerOf(context), v, ok);
    return ok ? makeBoolean(!b) : makeError(ErrorValue);
}

void registerLogicFunctions(CFunctionRegistry& registry)
{
    // 71 to 77 is seven numbers for seven members, directly after the information family, which
    // ends at 70.
    registerFamily(registry, 71, 77,
                   {KS_MEMBER(CFuncAND), KS_MEMBER(CFuncFALSE), KS_MEMBER(CFuncIF), KS_MEMBER(CFuncIFERROR),
                    KS_MEMBER(CFuncNOT), KS_MEMBER(CFuncOR), KS_MEMBER(CFuncTRUE)});
}

} // namespace KS
