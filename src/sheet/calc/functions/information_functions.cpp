/*
 * Answers worksheet questions about a single value: what kind it is, which error it carries,
 * whether it is even, and which number stands for it. Most of the functions pass their first
 * argument through resolved() and test the CValue that comes back. ISREF looks at the raw argument
 * instead, while N and the even/odd pair read the top-left cell of a reference through
 * firstCellValue(). Nothing is kept between calls; registerInformationFunctions() hands the whole
 * family to the registry.
 */
#include "sheet/calc/functions/information_functions.h"

#include "sheet/formula/function_registry.h"
#include "sheet/formula/function_table.h"
#include "sheet/value/localized_names.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/value_manager.h"
#include "sheet/workbook/value_operators.h"

#include <cmath>

namespace KS {

KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncERRORTYPE)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncISBLANK)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncISERR)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncISERROR)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncISEVEN)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncISLOGICAL)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncISNA)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncISNONTEXT)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncISNUMBER)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncISODD)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncISREF)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncISTEXT)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncN)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncNA)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncTYPE)

namespace {

// Reads arguments[0] without checking the size, so a function that calls this needs at least one
// argument.
const CValue& resolved(const FunctionArguments& arguments, const Cell& context)
{
    return CValue::resolveReference(arguments[0], context, true);
}

// Tests a closed range of codes, so callers depend on the numeric order of the Error constants. An
// error outside the range gives false, just as a number or a text does.
bool hasCode(const CValue& v, int low, int high)
{
    return v.isError() && v.errorCode() >= low && v.errorCode() <= high;
}

// The top-left cell of a reference, without intersection.
CValue firstCellValue(const CValue& v)
{
    if (!v.isReference())
        return v;
    const RangeRef ref = v.reference();
    // A reference without a sheet has no cell to read and becomes ErrorRef.
    return ref.sheet ? ref.sheet->computedValue(cellColumn(ref.first), cellRow(ref.first))
                     : makeError(ErrorRef);
}

} // namespace

CValue CFuncERRORTYPE::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    const CValue& v = resolved(arguments, context);
    const int number = errorTypeNumber(v);
    // Zero would still be returned as a number; just a negative result turns into ErrorNA.
    return number < 0 ? makeError(ErrorNA) : makeNumber(number);
}

CValue CFuncISBLANK::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    return makeBoolean(resolved(arguments, context).isEmpty());
}

CValue CFuncISERR::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    const CValue& v = resolved(arguments, context);
    // The same range as ISERROR with ErrorNA taken out, so for an ErrorNA value ISERROR and ISNA
    // are TRUE while this is FALSE.
    return makeBoolean(hasCode(v, ErrorValue, ErrorRef) && v.errorCode() != ErrorNA);
}

CValue CFuncISERROR::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    return makeBoolean(hasCode(resolved(arguments, context), ErrorValue, ErrorRef));
}

// Shared by ISEVEN and ISODD: gives a boolean when the value converts to a number, otherwise an
// error value.
CValue isEvenValue(const FunctionArguments& arguments, const Cell& context)
{
    CValue v = arguments[0];
    if (v.isReference()) {
        const RangeRef ref = v.reference();
        // More than one cell is refused here rather than cut down to its first cell. A reference
        // without a sheet passes on and gets ErrorRef from firstCellValue().
        if (ref.first != ref.last && ref.sheet)
            return makeError(ErrorValue);
        v = firstCellValue(v);
    }
    if (v.isError())
        return v;
    bool ok = false;
    const double x = valueToNumber(valueManagerOf(context), v, ok);
    if (!ok)
        return makeError(ErrorValue);
    // The fraction is dropped toward zero first: 2.9 becomes 2 and is even; -3.7 becomes -3, whose
    // remainder is -1, so it is odd. Comparing with 0 rather than 1 keeps negative odd numbers
    // right.
    return makeBoolean(std::fmod(std::trunc(x), 2.0) == 0);
}

CValue CFuncISEVEN::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    return isEvenValue(arguments, context);
}

CValue CFuncISODD::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    CValue v = isEvenValue(arguments, context);
    // Just a boolean is inverted; an error from isEvenValue() goes out unchanged.
    return v.isBoolean() ? makeBoolean(!v.boolean()) : v;
}

CValue CFuncISLOGICAL::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    return makeBoolean(resolved(arguments, context).isBoolean());
}

CValue CFuncISNA::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    return makeBoolean(hasCode(resolved(arguments, context), ErrorNA, ErrorNA));
}

CValue CFuncISNONTEXT::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    // A plain negation, so empty cells, errors and booleans count as non-text too.
    return makeBoolean(!resolved(arguments, context).isString());
}

CValue CFuncISNUMBER::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    return makeBoolean(resolved(arguments, context).isNumber());
}

CValue CFuncISREF::evaluate(const FunctionArguments& arguments, const Cell&) const
{
    // The argument must stay unresolved, since resolving would put the cell's value in place of
    // the reference.
    return makeBoolean(arguments[0].isReference());
}

CValue CFuncISTEXT::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    return makeBoolean(resolved(arguments, context).isString());
}

CValue CFuncN::evaluate(const FunctionArguments& arguments, const Cell&) const
{
    // For a range such as A1:A3 this takes A1, where ISEVEN would answer ErrorValue.
    const CValue v = firstCellValue(arguments[0]);
    if (v.isBoolean())
        return makeNumber(v.boolean() ? 1 : 0);
    if (v.isNumber())
        return makeNumber(v.number());
    if (v.isError())
        return v;
    // Text and empty cells end up here.
    return makeNumber(0);
}

CValue CFuncNA::evaluate(const FunctionArguments&, const Cell&) const
{
    return makeError(ErrorNA);
}

CValue CFuncTYPE::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    switch (resolved(arguments, context).type()) {
    case CValue::TypeEmpty:
    case CValue::TypeNumber:
        return makeNumber(1);
    case CValue::TypeString:
        return makeNumber(2);
    case CValue::TypeBoolean:
        return makeNumber(4);
    case CValue::TypeError:
        return makeNumber(16);
    // Covers a value that is still a reference or of another kind after resolving.
    default:
        return makeNumber(0);
    }
}

void registerInformationFunctions(CFunctionRegistry& registry)
{
    // The bounds 56 to 70 span 15 numbers, matching the 15 members listed; keep both in step when
    // the list changes.
    registerFamily(registry, 56, 70,
                   {KS_MEMBER(CFuncERRORTYPE), KS_MEMBER(CFuncISBLANK), KS_MEMBER(CFuncISERR),
                    KS_MEMBER(CFuncISERROR), KS_MEMBER(CFuncISEVEN), KS_MEMBER(CFuncISLOGICAL),
                    KS_MEMBER(CFuncISNA), KS_MEMBER(CFuncISNONTEXT), KS_MEMBER(CFuncISNUMBER),
                    KS_MEMBER(CFuncISODD), KS_MEMBER(CFuncISREF), KS_MEMBER(CFuncISTEXT), KS_MEMBER(CFuncN),
                    KS_MEMBER(CFuncNA), KS_MEMBER(CFuncTYPE)});
}

} // namespace KS
