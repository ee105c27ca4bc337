/*
 * Computes net present values, for evenly spaced payments in CFuncNPV and for dated ones in
 * CFuncXNPV. The first feeds values one at a time into a Discounting, which carries the sum and
 * the period number across arguments and cells. The second collects values and dates into two
 * lists, validates both completely and then sums in plain doubles. Neither keeps state after the
 * call.
 */
#include "sheet/calc/functions/financial_functions.h"

#include "sheet/formula/function_registry.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/value_manager.h"
#include "sheet/workbook/value_operators.h"

#include <cmath>

namespace KS {

KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncNPV)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncXNPV)

namespace {

// NPV's running sum: the first error stays; unreadable texts do not use a period.
struct Discounting
{
    const CValueManager& manager;
    CValue total = makeNumber(0);
    CValue period = makeNumber(1);
    CValue factorBase;

    // Adds v / factorBase^period and then moves to the next period. With a base of 1.1, the inputs
    // 110, an unreadable text and 121 give 110 / 1.1 + 121 / 1.21 = 200, because the text returns
    // before period advances.
    void add(const CValue& v)
    {
        if (v.isError())
            total = v;
        if (total.isError())
            return;
        bool ok = false;
        const double x = valueToNumber(manager, v, ok);
        if (!ok)
            return;
        total = addValues(manager, total,
                          divideValues(manager, makeNumber(x), powerValues(manager, factorBase, period)));
        period = makeNumber(period.isNumber() ? period.number() + 1 : 1);
    }
};

} // namespace

CValue CFuncNPV::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    ScalarArguments a(arguments, context);
    double rate = 0;
    if (!a.number(0, rate))
        return a.error;
    Discounting npv{a.manager(), makeNumber(0), makeNumber(1), makeNumber(rate + 1)};
    for (size_t i = 1; i < arguments.size(); ++i) {
        const CValue& argument = arguments[i];
        if (!argument.isReference() || !argument.reference().sheet) {
            npv.add(argument);
            continue;
        }
        const RangeRef ref = argument.reference();
        // Clipping keeps a whole-column reference from walking unused cells; a single cell is read
        // wherever it lies.
        const CellRange area = ref.first == ref.last ? ref.range() : ref.clippedToUsedArea();
        // The walk order decides the periods: A1:B2 is taken as A1, A2, B1, B2, so swapping the
        // loops would discount the values differently.
        for (int c = cellColumn(area.first); c <= cellColumn(area.last); ++c) {
            for (int r = cellRow(area.first); r <= cellRow(area.last); ++r)
                npv.add(ref.sheet->computedValue(c, r));
        }
    }
    return npv.total;
}

CValue CFuncXNPV::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    ScalarArguments a(arguments, context);
    const CValue* rateValue = nullptr;
    if (!a.singleCell(0) || !a.value(0, rateValue))
        return a.error;
    if (rateValue->isBoolean())
        return makeError(ErrorValue);
    double rate = 0;
    if (!a.number(0, rate))
        return a.error;
    if (rate == 0)
        return makeError(ErrorNum);
    CValueManager& manager = a.manager();
    auto listOf = [&](const CValue& argument) {
        std::vector<CValue> out;
        if (!argument.isReference() || !argument.reference().sheet) {
            out.push_back(argument);
            return out;
        }
        const auto vector = manager.cachedVector(argument.reference());
        for (qint64 i = 0; i < vector->size(); ++i)
            out.push_back(vector->valueAt(i));
        return out;
    };
    if (arguments[1].isReference() && arguments[2].isReference()) {
        const RangeRef v = arguments[1].reference(), d = arguments[2].reference();
        // Equal sizes are not enough for two references: 2 by 3 and 3 by 2 cells both list six
        // values but would pair them wrongly.
        if (cellRow(v.last) - cellRow(v.first) != cellRow(d.last) - cellRow(d.first) ||
            cellColumn(v.last) - cellColumn(v.first) != cellColumn(d.last) - cellColumn(d.first))
            return makeError(ErrorNum);
    }
    const std::vector<CValue> values = listOf(arguments[1]);
    const std::vector<CValue> dates = listOf(arguments[2]);
    if (values.empty() || values.size() != dates.size())
        return makeError(ErrorNum);
    for (const CValue& v : values) {
        if (!v.isNumber())
            return makeError(ErrorValue);
    }
    if (!dates.front().isNumber())
        return makeError(ErrorValue);
    const double d0 = std::trunc(dates.front().number());
    for (size_t i = 1; i < dates.size(); ++i) {
        if (!dates[i].isNumber())
            return makeError(ErrorValue);
        // The first date is the base of the discounting, so no later entry may precede it; the
        // rest need not be sorted.
        if (std::trunc(dates[i].number()) < d0)
            return makeError(ErrorNum);
    }
    double sum = 0;
    // The exponent is whole days over 365: at rate 0.1, a payment of 110 made 365 days after the
    // base adds 100. A rate below -1 can make pow return NaN, which guardedNumber turns into
    // #NUM!.
    for (size_t i = 0; i < values.size(); ++i)
        sum += values[i].number() / std::pow(rate + 1, std::trunc(dates[i].number() - d0) / 365);
    return guardedNumber(sum);
}

void registerFinancialFunctions(CFunctionRegistry& registry)
{
    registerFamily(registry, 155, 156, {KS_MEMBER(CFuncNPV), KS_MEMBER(CFuncXNPV)});
}

} // namespace KS
