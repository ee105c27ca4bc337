/*
 * Computes worksheet sums and products: plain, squared, pairwise, conditional, and the subtotal
 * family chosen by a code. Unconditional functions fold the argument values into an accumulator or
 * expand them into vectors. Conditional ones resolve a criterion, try a direct ordered sum when
 * there is one criterion for SUMIF, and otherwise walk the sum range under a match mask; a flag
 * makes the same code return averages. SUBTOTAL checks its code and passes the remaining arguments
 * to helpers that skip nested subtotals. Errors are returned as values, and the order of the
 * checks decides which one the cell shows.
 */
#include "sheet/calc/functions/sum_functions.h"

#include "sheet/formula/function_registry.h"
#include "sheet/formula/function_table.h"
#include "sheet/value/localized_names.h"
#include "sheet/workbook/criterion.h"
#include "sheet/workbook/range_values.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/value_manager.h"
#include "sheet/workbook/value_operators.h"

#include <cmath>

namespace KS {

CFuncSUM::CFuncSUM(int id) : CFunction(id) {}

CFuncSUM::CFuncSUM(const NameRow* row, const QString& category, bool isProduct, bool isMultiSheet)
    : CFunction(row, category, isProduct, isMultiSheet, false)
{
    setArgCount(1, -1);
}

CFuncSUM::~CFuncSUM() = default;

KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncPRODUCT)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncSUMSQ)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncSUMPRODUCT)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncSUMX2MY2)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncSUMX2PY2)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncSUMXMY2)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncSUMIF)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncSUMIFS)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncSUBTOTAL)

namespace {

// The first number becomes the accumulator itself, so there is no starting factor of 1 and a walk
// without numbers leaves the result empty. Texts and booleans are passed over.
void productStep(CValue& acc, const CValue& v, const CValueManager& manager, void*)
{
    if (v.isError())
        acc = v;
    else if (v.isNumber())
        acc = acc.isEmpty() ? v : multiplyValues(manager, acc, v);
}

// Size of an argument in cells; the default of 1 by 1 stands for a single value.
struct Shape
{
    qint64 rows = 1;
    qint64 columns = 1;
    bool operator==(const Shape& o) const { return rows == o.rows && columns == o.columns; }
};

// Typed values and references without a sheet count as 1 by 1. References are measured after
// clipping, and an inverted range gives 0 instead of a negative size.
Shape shapeOf(const CValue& v)
{
    if (!v.isReference() || !v.reference().sheet)
        return Shape();
    const CellRange area = v.reference().clippedToUsedArea();
    return Shape{qMax<qint64>(0, qint64(cellRow(area.last)) - cellRow(area.first) + 1),
                 qMax<qint64>(0, qint64(cellColumn(area.last)) - cellColumn(area.first) + 1)};
}

// Walks the sum range with the mask: numbers at set positions are summed. The
// pass's copy of the range is read, and the sum is kept as a plain number with
// the display kind that adding the values one by one would give.
CValue maskedSum(CValueManager& manager, const RangeRef& sumRange, const CMatchMask& mask, bool average)
{
    // Holding the shared pointer keeps the copy alive for the whole walk.
    const std::shared_ptr<CValueManager::CCachedVectorValue> cells = manager.cachedVector(sumRange);
    const qint64 rows = cells->rowCount();
    const qint64 storedRows = cells->storedRowCount(), storedColumns = cells->storedColumnCount();
    const bool sameRows = mask.rows == rows;
    CValue sum = makeNumber(0);
    double total = 0;
    quint8 kind = sum.displayKind();
    bool overflow = false;
    double count = 0;
    CValue error;
    // Blank cells add nothing: a sparse copy hands over its content only.
    cells->forEachStored([&](qint64 position, const CValue& v) {
        // Stored positions run down one column after another. With 5 stored rows, position 7 is
        // column 1, row 2; in a range of 10 rows that is cell n = 12.
        const qint64 c = position / storedRows, r = position % storedRows;
        const qint64 n = c * rows + r;
        // Ends the walk once the cell lies beyond the mask. Both c and n grow with the position,
        // so later cells would lie beyond it too.
        if (c >= storedColumns || n >= mask.cells)
            return false;
        // With equal row counts, column and row carry over directly. Otherwise the cells are
        // matched by their running number: column 1, row 2 of a 4-row sum range is number 6,
        // whatever column that falls in for the mask. Testing before looking at the value keeps
        // errors in unmatched cells out of the result.
        if (!(sameRows ? mask.testAt(c, r) : mask.test(n)))
            return true;
        if (v.isError()) {
            error = v;
            return false;
        }
        if (!v.isNumber())
            return true;
        count += 1;
        // After an overflow the walk goes on without adding, because an error in a later matched
        // cell still takes precedence over ErrorNum.
        if (overflow)
            return true;
        total += v.number();
        // Kinds are combined in cell order, starting from the kind of the number 0.
        kind = combineDisplayKinds(kind, v.displayKind());
        overflow = !std::isfinite(total);
        return true;
    });
    if (error.isError())
        return error;
    if (overflow)
        sum = makeError(ErrorNum);
    else if (count > 0) {
        sum.setNumber(total);
        sum.setDisplayKind(kind);
    }
    if (!average)
        return sum;
    // The count is a double holding whole numbers, so this is the test for no matched number.
    if (count < 1e-12)
        return makeError(ErrorDivZero);
    return divideValues(manager, sum, makeNumber(count));
}

// A conditional sum from the range's numbers in order, with the display kind
// that adding the same values one by one gives.
CValue orderedSumValue(CValueManager& manager, double total, qint64 count, quint8 valueKind, bool average)
{
    CValue sum = makeNumber(0);
    // A total that is not finite becomes ErrorNum; for an average that error goes into the
    // division below.
    if (!std::isfinite(total)) {
        sum = makeError(ErrorNum);
    } else if (count > 0) {
        // The kind is found by repeating the combination with the one kind the values share, as
        // the numbers themselves arrive already added.
        quint8 kind = sum.displayKind();
        // Six kinds: from the sixth step on, the sequence repeats with a period dividing 60.
        const qint64 steps = count <= 66 ? count : 6 + (count - 6) % 60;
        for (qint64 i = 0; i < steps; ++i)
            kind = combineDisplayKinds(kind, valueKind);
        sum.setNumber(total);
        sum.setDisplayKind(kind);
    }
    if (!average)
        return sum;
    if (count == 0)
        return makeError(ErrorDivZero);
    return divideValues(manager, sum, makeNumber(double(count)));
}

CValue subtotalCount(const CValueManager& manager, const FunctionArguments& arguments)
{
    return countNumbersSkippingSubtotals(manager, arguments);
}

// Carries the mean to subtotalDeviationStep through userData. It holds no error, since
// squaredDeviationsSkippingSubtotals returns a failed mean before building it.
struct SubtotalDeviation
{
    CValue mean;
};

// Adds the squared distance of a number from the mean and resets the sum to the plain number kind.
// An error value replaces the sum.
void subtotalDeviationStep(CValue& acc, const CValue& v, const CValueManager& manager, void* userData)
{
    const CValue& mean = static_cast<SubtotalDeviation*>(userData)->mean;
    if (v.isError()) {
        acc = v;
        return;
    }
    if (!v.isNumber())
        return;
    const CValue d = subtractValues(manager, v, mean);
    acc = addValues(manager, acc, squareValue(manager, d));
    acc.setDisplayKind(CValue::KindNumber);
}

// Counts first, so too few numbers give ErrorDivZero before a mean is needed. For 1 and 3 the mean
// is 2 and the squared deviations add up to 2, giving 2 / 1 = 2 for a sample and 2 / 2 = 1 for a
// population.
CValue subtotalVariance(const FunctionArguments& arguments, const Cell& cell, bool population)
{
    const CValueManager& manager = valueManagerOf(cell);
    const CValue count = subtotalCount(manager, arguments);
    if (count.isError())
        return count;
    const double n = std::trunc(count.number());
    if (population ? n <= 0 : n <= 1)
        return makeError(ErrorDivZero);
    const CValue mean = averageSkippingSubtotals(arguments, cell);
    const CValue deviations = squaredDeviationsSkippingSubtotals(arguments, cell, mean);
    if (deviations.isError())
        return deviations;
    return divideValues(manager, deviations, makeNumber(population ? n : n - 1));
}

} // namespace

CValue CFuncSUM::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    return sumNumbers(valueManagerOf(context), arguments);
}

CValue CFuncPRODUCT::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    CValue acc;
    forEachArgumentValue(valueManagerOf(context), acc, arguments, productStep, nullptr);
    return acc;
}

CValue CFuncSUMSQ::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    return sumSquares(valueManagerOf(context), arguments);
}

// Expands the arguments, multiplies the elements at the same index and adds the products: 2, 3
// against 4, 5 gives 8 + 15 = 23. The first argument sets the shape that the others must have.
CValue CFuncSUMPRODUCT::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    if (arguments[0].isError())
        return arguments[0];
    const CValueManager& manager = valueManagerOf(context);
    const Shape shape = shapeOf(arguments[0]);
    std::vector<std::vector<CValue>> arrays;
    arrays.reserve(arguments.size());
    for (const CValue& argument : arguments) {
        arrays.push_back(CValue::expandToVector(argument));
        for (const CValue& v : arrays.back()) {
            // Checked before the shape, so an argument that has both an error and a wrong shape
            // reports the error.
            if (v.isError())
                return v;
        }
        if (!(shapeOf(argument) == shape))
            return makeError(ErrorValue);
    }
    const qint64 cells = shape.rows * shape.columns;
    double sum = 0;
    for (qint64 i = 0; i < cells; ++i) {
        double product = 1;
        for (const std::vector<CValue>& array : arrays) {
            // An expanded vector may be shorter than the shape; positions past its end read as
            // empty.
            const CValue& v = size_t(i) < array.size() ? array[size_t(i)] : CValue::emptyValue();
            bool ok = false;
            // Text leaves ok false and so counts as 0, even when it looks like a number.
            const double x = v.isString() ? 0 : valueToNumber(manager, v, ok);
            product *= ok ? x : 0;
            // A zero factor settles the product, so the remaining arrays are not read for this
            // position.
            if (product == 0)
                break;
        }
        sum += product;
    }
    if (std::isnan(sum))
        return makeError(ErrorNum);
    return makeNumber(sum);
}

// Shared by the three pair functions. For u = 3 and v = 2, kind 0 adds 9 - 4 = 5, kind 1 adds 9 +
// 4 = 13, and the remaining kind adds the squared difference 1.
CValue sumOfPairTerms(const CValue& x, const CValue& y, int termKind)
{
    if (x.isError())
        return x;
    if (y.isError())
        return y;
    const std::vector<CValue> xs = CValue::expandToVector(x);
    const std::vector<CValue> ys = CValue::expandToVector(y);
    // Elements are paired by index, so the lengths must agree; rows and columns are not compared.
    if (xs.size() != ys.size())
        return makeError(ErrorNA);
    double sum = 0;
    for (size_t i = 0; i < xs.size(); ++i) {
        const CValue& a = xs[i];
        const CValue& b = ys[i];
        if (a.isError())
            return a;
        // A pair counts when both sides are numbers. Where x is no number the pair is left before
        // y is looked at.
        if (!a.isNumber())
            continue;
        if (b.isError())
            return b;
        if (!b.isNumber())
            continue;
        const double u = a.number(), v = b.number();
        sum += termKind == 0 ? u * u - v * v : termKind == 1 ? u * u + v * v : (u - v) * (u - v);
    }
    if (!std::isfinite(sum))
        return makeError(ErrorValue);
    return makeNumber(sum);
}

CValue CFuncSUMX2MY2::evaluate(const FunctionArguments& arguments, const Cell&) const
{
    return sumOfPairTerms(arguments[0], arguments[1], 0);
}

CValue CFuncSUMX2PY2::evaluate(const FunctionArguments& arguments, const Cell&) const
{
    return sumOfPairTerms(arguments[0], arguments[1], 1);
}

CValue CFuncSUMXMY2::evaluate(const FunctionArguments& arguments, const Cell&) const
{
    return sumOfPairTerms(arguments[0], arguments[1], 2);
}

// Takes the tested range, the criterion and an optional sum range; at least two arguments are
// expected. With average set, the sum is divided by the count of numbers added.
CValue sumIf(const FunctionArguments& arguments, const Cell& cell, bool average)
{
    if (!arguments[0].isReference() || !arguments[0].reference().sheet)
        return makeError(ErrorRef);
    const RangeRef range = arguments[0].reference();
    const CValue criterionValue = CValue::resolveReference(arguments[1], cell, true);
    // Without a third argument the tested cells are themselves summed.
    RangeRef sumRange = range;
    if (arguments.size() > 2) {
        if (!arguments[2].isReference() || !arguments[2].reference().sheet)
            return makeError(ErrorRef);
        sumRange = arguments[2].reference();
        const Shape a = shapeOf(arguments[0]), b = shapeOf(arguments[2]);
        // Cell counts are compared, not shapes: a 2 by 3 tested range accepts a 3 by 3 sum range,
        // whose surplus cells maskedSum leaves out, while 2 by 2 gives ErrorNA.
        if (b.rows * b.columns < a.rows * a.columns)
            return makeError(ErrorNA);
    }
    CValueManager& manager = valueManagerOf(cell);
    CCriterion* criterion = manager.criterion(criterionValue, 0);
    double total = 0;
    qint64 count = 0;
    quint8 kind = 0;
    // When the direct route succeeds, total, count and kind are filled in and no mask is needed.
    // Otherwise the mask route below does the sum.
    if (criterion->orderedSum(range, sumRange, total, count, kind))
        return orderedSumValue(manager, total, count, kind, average);
    const CMatchMask* mask = criterion->matchMask(range);
    return maskedSum(manager, sumRange, *mask, average);
}

// The sum range comes first, followed by range and criterion pairs, which makes the argument count
// odd: two pairs mean five arguments.
CValue sumIfs(const FunctionArguments& arguments, const Cell& cell, bool average)
{
    if (arguments.size() % 2 == 0)
        return makeError(ErrorParam);
    if (!arguments[0].isReference() || !arguments[0].reference().sheet)
        return makeError(ErrorRef);
    const Shape shape = shapeOf(arguments[0]);
    for (size_t i = 1; i < arguments.size(); i += 2) {
        if (!arguments[i].isReference() || !arguments[i].reference().sheet)
            return makeError(ErrorRef);
        // Stricter than sumIf: rows and columns must both equal those of the sum range, because
        // the masks are combined and applied cell by cell.
        if (!(shapeOf(arguments[i]) == shape))
            return makeError(ErrorValue);
    }
    CValueManager& manager = valueManagerOf(cell);
    std::vector<const CMatchMask*> masks;
    for (size_t i = 1; i < arguments.size(); i += 2) {
        const CValue criterionValue = CValue::resolveReference(arguments[i + 1], cell, true);
        masks.push_back(manager.criterion(criterionValue, 0)->matchMask(arguments[i].reference()));
    }
    // A single mask is used as it is. It stays borrowed, whereas the combined mask below is owned
    // here and freed on return.
    if (masks.size() == 1)
        return maskedSum(manager, arguments[0].reference(), *masks.front(), average);
    const std::unique_ptr<CMatchMask> combined(combineMasks(masks));
    return maskedSum(manager, arguments[0].reference(), *combined, average);
}

CValue CFuncSUMIF::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    return sumIf(arguments, context, false);
}

CValue CFuncSUMIFS::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    return sumIfs(arguments, context, false);
}

// Sum and count skip the same cells, so they describe the same numbers. The sum's error is
// reported ahead of the count's.
CValue averageSkippingSubtotals(const FunctionArguments& arguments, const Cell& cell)
{
    const CValueManager& manager = valueManagerOf(cell);
    const CValue sum = sumNumbersSkippingSubtotals(manager, arguments);
    if (sum.isError())
        return sum;
    const CValue count = countNumbersSkippingSubtotals(manager, arguments);
    if (count.isError())
        return count;
    return divideValues(manager, sum, count);
}

// Shares productStep with PRODUCT, so arguments without numbers give an empty value here too.
CValue productSkippingSubtotals(const FunctionArguments& arguments, const Cell& cell)
{
    CValue acc;
    forEachArgumentValueSkippingSubtotals(valueManagerOf(cell), acc, arguments, productStep, nullptr);
    return acc;
}

// Expects the mean of the same arguments, computed beforehand by the caller. A failed mean is
// returned as the result, and no numbers at all give 0.
CValue squaredDeviationsSkippingSubtotals(const FunctionArguments& arguments, const Cell& cell,
                                          const CValue& mean)
{
    if (mean.isError())
        return mean;
    SubtotalDeviation data{mean};
    CValue acc = makeNumber(0);
    forEachArgumentValueSkippingSubtotals(valueManagerOf(cell), acc, arguments, subtotalDeviationStep, &data);
    return acc;
}

CValue varianceSkippingSubtotals(const FunctionArguments& arguments, const Cell& cell)
{
    return subtotalVariance(arguments, cell, false);
}

CValue populationVarianceSkippingSubtotals(const FunctionArguments& arguments, const Cell& cell)
{
    return subtotalVariance(arguments, cell, true);
}

// Tests the variance before taking the root, so ErrorDivZero for fewer than two numbers comes
// through unchanged.
CValue stdevSkippingSubtotals(const FunctionArguments& arguments, const Cell& cell)
{
    const CValue v = varianceSkippingSubtotals(arguments, cell);
    return v.isError() ? v : squareRootValue(valueManagerOf(cell), v);
}

// One number is enough here and gives 0, as the population variance divides by n.
CValue populationStdevSkippingSubtotals(const FunctionArguments& arguments, const Cell& cell)
{
    const CValue v = populationVarianceSkippingSubtotals(arguments, cell);
    return v.isError() ? v : squareRootValue(valueManagerOf(cell), v);
}

// Reads the code from the first argument and applies the chosen calculation to the rest.
CValue CFuncSUBTOTAL::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    const CValue& codeValue = CValue::resolveReference(arguments[0], context, true);
    if (codeValue.isError())
        return codeValue;
    if (!codeValue.isNumber())
        return makeError(ErrorValue);
    // Fractions are dropped before the range checks, so 9.7 selects 9 and 0.5 becomes 0, which is
    // refused.
    const double code = std::floor(codeValue.number());
    // Codes 101 to 111 get ErrorParam, apart from the ErrorValue given to other codes out of
    // range.
    if (code >= 101 && code <= 111)
        return makeError(ErrorParam);
    if (code < 1 || code > 11)
        return makeError(ErrorValue);
    // The code itself must not enter the calculation, so the helpers receive a list that starts at
    // the second argument.
    const FunctionArguments values(arguments.begin() + 1, arguments.end());
    const CValueManager& manager = valueManagerOf(context);
    switch (int(code)) {
    case 1:
        return averageSkippingSubtotals(values, context);
    case 2:
        return countNumbersSkippingSubtotals(manager, values);
    case 3:
        return countValuesSkippingSubtotals(manager, values);
    case 4:
        return maxNumberSkippingSubtotals(manager, values);
    case 5:
        return minNumberSkippingSubtotals(manager, values);
    case 6:
        return productSkippingSubtotals(values, context);
    case 7:
        return stdevSkippingSubtotals(values, context);
    case 8:
        return populationStdevSkippingSubtotals(values, context);
    case 9:
        return sumNumbersSkippingSubtotals(manager, values);
    case 10:
        return varianceSkippingSubtotals(values, context);
    // The checks above leave 11 as the one code that reaches this branch.
    default:
        return populationVarianceSkippingSubtotals(values, context);
    }
}

} // namespace KS
