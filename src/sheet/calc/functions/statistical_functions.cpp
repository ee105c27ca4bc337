/*
 * Computes worksheet statistics over function arguments: averages, counts, extremes, deviations,
 * median, rank, conditional counts and covariance. An evaluate method either folds the arguments
 * through a step function that updates an accumulator, or gathers values into a vector and works
 * on those. Spread is found in two passes, the mean first and the distances from it second;
 * variance divides that sum, and the standard deviations take the root of its result. Conditional
 * counts ask a criterion for a count or a match mask. Failures travel as error values inside the
 * returned CValue, so several intermediate results are tested before use.
 */
#include "sheet/calc/functions/statistical_functions.h"

#include "sheet/calc/functions/sum_functions.h"
#include "sheet/formula/function_registry.h"
#include "sheet/workbook/criterion.h"
#include "sheet/workbook/range_values.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/value_manager.h"
#include "sheet/workbook/value_operators.h"

#include <algorithm>
#include <cmath>

namespace KS {

// A class constructed here also needs its declaration in the header and its entry in
// registerStatisticalFunctions; the three lists run in the same order.
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncAVEDEV)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncAVERAGE)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncAVERAGEA)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncAVERAGEIF)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncAVERAGEIFS)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncCOUNT)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncCOUNTA)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncCOUNTBLANK)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncCOUNTIF)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncCOUNTIFS)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncCOVAR)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncDEVSQ)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncMAX)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncMAXA)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncMEDIAN)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncMIN)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncMINA)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncRANK)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncSTDEV)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncSTDEVP)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncVAR)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncVARP)

namespace {

// Gives a numeric result the plain number kind whatever kind its inputs carried. Errors and empty
// values come back unchanged, so callers need not test for them first.
CValue withNumberKind(CValue v)
{
    if (v.isNumber())
        v.setDisplayKind(CValue::KindNumber);
    return v;
}

// Reaches deviationStep through the walk's untyped userData pointer. The instance lives on
// deviationSum's stack, so it is valid only while that walk runs.
struct DeviationData
{
    CValue mean;
    bool squared;
};

// Numbers contribute one term; everything else, errors included, is passed over.
void deviationStep(CValue& acc, const CValue& v, const CValueManager& manager, void* userData)
{
    if (!v.isNumber())
        return;
    const DeviationData& data = *static_cast<DeviationData*>(userData);
    const CValue d = subtractValues(manager, v, data.mean);
    // The flag selects squares for variance and DEVSQ, absolute distances for AVEDEV. With mean 5,
    // the value 2 adds 9 or 3.
    acc = addValues(manager, acc, data.squared ? squareValue(manager, d) : absValue(manager, d));
}

// Walks the arguments more than once: averageOfNumbers yields the mean, then deviationStep adds up
// the distances from it. For 2, 4, 6, 8 the mean is 5, giving 20 when squared and 8 when not. The
// accumulator starts as the number 0, so a walk that meets no number leaves 0 rather than an empty
// value.
CValue deviationSum(const FunctionArguments& arguments, const Cell& cell, bool squared)
{
    const CValueManager& manager = valueManagerOf(cell);
    DeviationData data{averageOfNumbers(arguments, cell), squared};
    CValue acc = makeNumber(0);
    forEachArgumentValue(manager, acc, arguments, deviationStep, &data);
    return acc;
}

// MAXA and MINA: booleans, blanks and empty texts take part as numbers.
template <int Sign> void extremeAStep(CValue& acc, const CValue& v, const CValueManager&, void*)
{
    CValue candidate;
    switch (v.type()) {
    case CValue::TypeError:
        acc = v;
        return;
    case CValue::TypeNumber:
        candidate = v;
        break;
    case CValue::TypeBoolean:
        candidate = makeNumber(v.boolean() ? 1 : 0);
        break;
    case CValue::TypeEmpty:
        candidate = makeNumber(0);
        break;
    case CValue::TypeString:
        // Text with characters in it is skipped, while an empty text competes as 0.
        if (!v.text().isEmpty())
            return;
        candidate = makeNumber(0);
        break;
    default:
        return;
    }
    // An empty accumulator means that no candidate has been taken yet, so the first one enters
    // unopposed; this keeps MAXA of -5 and -2 at -2 instead of 0. Sign 1 keeps the larger value
    // and -1 the smaller, and a tie leaves the earlier value in place.
    if (acc.isEmpty() || CValue::compare(candidate, acc, true) * Sign > 0)
        acc = candidate;
    acc.setDisplayKind(CValue::KindNumber);
}

template <int Sign> CValue extremeA(const FunctionArguments& arguments, const Cell& cell)
{
    CValue acc;
    forEachArgumentValue(valueManagerOf(cell), acc, arguments, extremeAStep<Sign>, nullptr);
    return acc;
}

// Turns an empty extreme into 0 for MAX and MIN. A number that was found loses its own display
// kind, and an error passes through.
CValue orZero(CValue v)
{
    if (v.isEmpty())
        return makeNumber(0);
    return withNumberKind(v);
}

// MEDIAN's and RANK's numbers: typed numbers and the numbers of references.
bool collectNumbers(const FunctionArguments& arguments, std::vector<double>& out, CValue& error)
{
    for (const CValue& argument : arguments) {
        if (argument.isNumber()) {
            out.push_back(argument.number());
        } else if (argument.isReference()) {
            // Numbers from successive arguments gather in one vector, since the range reader
            // appends without clearing it.
            if (!collectRangeNumbers(argument, out, error))
                return false;
        } else if (argument.isError()) {
            // A typed error stops the collection, whereas typed texts and booleans match none of
            // the branches and are ignored.
            error = argument;
            return false;
        }
    }
    return true;
}

// The tolerance is 1e-12 for magnitudes up to 1 and grows with the smaller magnitude beyond that,
// so near 1000000 two numbers about 1e-6 apart still count as equal. This lets RANK find a value
// that differs from its cell by rounding alone.
bool nearlyEqual(double a, double b)
{
    return std::fabs(a - b) <= std::max(1e-12, 1e-12 * std::min(std::fabs(a), std::fabs(b)));
}

// Adds two parts: the bits held for the stored part of the mask, and the cells beyond it, which
// share the single answer in outsideMatches.
qint64 countSetBits(const CMatchMask& mask)
{
    const qint64 storedRows = qMin(mask.storedRows, mask.rows);
    const qint64 storedColumns = qMin(mask.storedColumns, mask.columns);
    qint64 count = 0;
    const qint64 words = mask.storedRows * mask.storedColumns / 32 + 1;
    for (qint64 w = 0; w < words; ++w)
        count += qPopulationCount(mask.bits[w]);
    // With 30 cells and a stored part of 4 rows by 2 columns, a true outsideMatches adds 30 - 8 =
    // 22.
    if (mask.outsideMatches)
        count += mask.cells - storedRows * storedColumns;
    return count;
}

// Rows 2 to 6 give 5. An inverted range gives 0 instead of a negative number, which keeps products
// with columnsOf at 0 or more.
qint64 rowsOf(const CellRange& area)
{
    return qMax<qint64>(0, qint64(cellRow(area.last)) - cellRow(area.first) + 1);
}

// Follows rowsOf; the 64-bit results let callers multiply the two without overflowing an int.
qint64 columnsOf(const CellRange& area)
{
    return qMax<qint64>(0, qint64(cellColumn(area.last)) - cellColumn(area.first) + 1);
}

} // namespace

// Appends to out without clearing it and may leave numbers there when it fails, so callers drop
// the vector on false. A reference without a sheet succeeds and adds nothing.
bool collectRangeNumbers(const CValue& reference, std::vector<double>& out, CValue& error)
{
    const RangeRef ref = reference.reference();
    if (!ref.sheet)
        return true;
    const CellRange area = ref.clippedToUsedArea();
    // Returns false to end the reading at an error cell; other values that are not numbers are
    // stepped over.
    auto take = [&](int c, int r) {
        const CValue& v = ref.sheet->computedValue(c, r);
        if (v.isError()) {
            error = v;
            return false;
        }
        if (v.isNumber())
            out.push_back(v.number());
        return true;
    };
    // Blank cells hold no number: a sparse range is read over its content.
    std::vector<CellAddress> content;
    // When no content list is offered, the loops further down read the full clipped grid instead.
    if (ref.sheet->contentCellsIn(area, content)) {
        for (const CellAddress address : content) {
            if (!take(cellColumn(address), cellRow(address)))
                return false;
        }
        return true;
    }
    for (int c = cellColumn(area.first); c <= cellColumn(area.last); ++c) {
        for (int r = cellRow(area.first); r <= cellRow(area.last); ++r) {
            if (!take(c, r))
                return false;
        }
    }
    return true;
}

// Sum and count come from separate calls over the same arguments. A sum error is returned at once,
// while a count of 0 is left for divideValues to handle.
CValue averageOfNumbers(const FunctionArguments& arguments, const Cell& cell)
{
    const CValueManager& manager = valueManagerOf(cell);
    const CValue sum = sumNumbers(manager, arguments);
    if (sum.isError())
        return sum;
    return divideValues(manager, sum, countNumbers(manager, arguments));
}

namespace {

// Divides the squared deviations by n for a population or by n - 1 for a sample. For 2, 4, 6, 8
// the sum is 20, giving 5 or 20 / 3. An error in the sum is reported ahead of one in the count.
CValue variance(const FunctionArguments& arguments, const Cell& cell, bool population)
{
    const CValueManager& manager = valueManagerOf(cell);
    const CValue acc = deviationSum(arguments, cell, true);
    if (acc.isError())
        return acc;
    const CValue count = countNumbers(manager, arguments);
    if (count.isError())
        return count;
    const double n = std::trunc(count.number());
    // A sample needs two numbers and a population one; this keeps the divisor above 0.
    if (population ? n <= 0 : n <= 1)
        return makeError(ErrorDivZero);
    return withNumberKind(divideValues(manager, acc, makeNumber(population ? n : n - 1)));
}

// Takes the root of a finished variance. An error is handed on untouched, so its cause, such as
// ErrorDivZero for too few numbers, reaches the cell.
CValue deviation(const CValue& variance, const Cell& cell)
{
    if (variance.isError())
        return variance;
    return withNumberKind(squareRootValue(valueManagerOf(cell), variance));
}

} // namespace

CValue sampleVariance(const FunctionArguments& arguments, const Cell& cell)
{
    return variance(arguments, cell, false);
}

CValue populationVariance(const FunctionArguments& arguments, const Cell& cell)
{
    return variance(arguments, cell, true);
}

CValue CFuncAVERAGE::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    return averageOfNumbers(arguments, context);
}

// The divisor is the count that COUNTA reports, not the one that COUNT reports.
CValue CFuncAVERAGEA::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    const CValueManager& manager = valueManagerOf(context);
    const CValue sum = sumValuesA(manager, arguments);
    if (sum.isError())
        return sum;
    return divideValues(manager, sum, countValues(manager, arguments));
}

// Mean absolute distance: for 2, 4, 6, 8 the distances 3, 1, 1, 3 add up to 8, and 8 / 4 gives 2.
CValue CFuncAVEDEV::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    const CValueManager& manager = valueManagerOf(context);
    const CValue acc = deviationSum(arguments, context, false);
    if (acc.isError())
        return acc;
    return divideValues(manager, acc, countNumbers(manager, arguments));
}

// The sum is returned undivided, so no minimum count applies and a lone number gives 0.
CValue CFuncDEVSQ::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    return withNumberKind(deviationSum(arguments, context, true));
}

CValue CFuncVAR::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    return sampleVariance(arguments, context);
}

CValue CFuncVARP::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    return populationVariance(arguments, context);
}

// For 2 and 4 the sample variance is 2 and the result about 1.414; STDEVP gives 1 for the same
// numbers.
CValue CFuncSTDEV::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    return deviation(sampleVariance(arguments, context), context);
}

CValue CFuncSTDEVP::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    return deviation(populationVariance(arguments, context), context);
}

CValue CFuncCOUNT::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    return withNumberKind(countNumbers(valueManagerOf(context), arguments));
}

CValue CFuncCOUNTA::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    return withNumberKind(countValues(valueManagerOf(context), arguments));
}

CValue CFuncMAX::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    return orZero(maxNumber(valueManagerOf(context), arguments));
}

CValue CFuncMIN::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    return orZero(minNumber(valueManagerOf(context), arguments));
}

CValue CFuncMAXA::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    return extremeA<1>(arguments, context);
}

CValue CFuncMINA::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    return extremeA<-1>(arguments, context);
}

CValue CFuncMEDIAN::evaluate(const FunctionArguments& arguments, const Cell&) const
{
    std::vector<double> numbers;
    CValue error;
    if (!collectNumbers(arguments, numbers, error))
        return error;
    // Also protects the index n / 2 - 1 below, which would wrap around for an unsigned 0.
    if (numbers.empty())
        return makeError(ErrorNum);
    std::sort(numbers.begin(), numbers.end());
    const size_t n = numbers.size();
    // An odd count takes the middle element, index 1 of 3. An even count averages the two around
    // the middle: 1, 2, 4, 9 gives (2 + 4) * 0.5 = 3.
    return makeNumber(n % 2 ? numbers[(n - 1) / 2] : (numbers[n / 2 - 1] + numbers[n / 2]) * 0.5);
}

// Sorts the numbers of the referenced range and returns the one-based position of the first that
// matches the value. Ties therefore share the best position: with 7, 5, 5, 3 in descending order,
// 5 ranks 2 and 3 ranks 4.
CValue CFuncRANK::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    ScalarArguments a(arguments, context);
    const CValue* ignored = nullptr;
    // Fetched here just for its error, so that a bad first argument is reported before a second
    // one that is no reference.
    if (!a.value(0, ignored))
        return a.error;
    if (!arguments[1].isReference())
        return makeError(ErrorRef);
    double x = 0, order = 0;
    // Without a third argument order stays 0, which sorts from largest to smallest.
    if (!a.number(0, x) || !a.number(2, order, 0))
        return a.error;
    std::vector<double> numbers;
    CValue error;
    if (!collectRangeNumbers(arguments[1], numbers, error))
        return error;
    if (order != 0)
        std::sort(numbers.begin(), numbers.end());
    else
        std::sort(numbers.begin(), numbers.end(), std::greater<double>());
    for (size_t i = 0; i < numbers.size(); ++i) {
        if (nearlyEqual(numbers[i], x))
            return makeNumber(double(i + 1));
    }
    return makeError(ErrorNA);
}

// Works by subtraction: the size of the clipped area less the cells found not blank, so a 5 by 2
// area with 3 filled cells gives 7.
CValue CFuncCOUNTBLANK::evaluate(const FunctionArguments& arguments, const Cell&) const
{
    if (!isSheetReference(arguments[0]))
        return makeError(ErrorRef);
    const RangeRef ref = arguments[0].reference();
    // A cell holding an empty text is blank too, which is why listed content cells still have to
    // be tested.
    auto blank = [](const CValue& v) { return v.isEmpty() || (v.isString() && v.text().isEmpty()); };
    if (ref.first == ref.last)
        return makeNumber(blank(ref.sheet->computedValue(cellColumn(ref.first), cellRow(ref.first))) ? 1 : 0);
    const CellRange area = ref.clippedToUsedArea();
    // Cells past the last used row or column hold nothing: counted without reading them.
    const int lastRow = qMin(cellRow(area.last), ref.sheet->maxContentRow());
    const int lastColumn = qMin(cellColumn(area.last), ref.sheet->maxContentColumn());
    const qint64 all = rowsOf(area) * columnsOf(area);
    qint64 nonBlank = 0;
    std::vector<CellAddress> content;
    if (ref.sheet->contentCellsIn(area, content)) {
        for (const CellAddress address : content)
            nonBlank += blank(ref.sheet->computedValue(cellColumn(address), cellRow(address))) ? 0 : 1;
        return makeNumber(double(all - nonBlank));
    }
    // The shortened bounds limit the reading alone. The total still covers the full clipped area,
    // so cells passed over here count as blank.
    for (int c = cellColumn(area.first); c <= lastColumn; ++c) {
        for (int r = cellRow(area.first); r <= lastRow; ++r) {
            if (!blank(ref.sheet->computedValue(c, r)))
                ++nonBlank;
        }
    }
    return makeNumber(double(all - nonBlank));
}

CValue CFuncCOUNTIF::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    if (!isSheetReference(arguments[0]))
        return makeError(ErrorRef);
    const CValue& criterion = CValue::resolveReference(arguments[1], context, true);
    CValueManager& manager = valueManagerOf(context);
    CCriterion* test = manager.criterion(criterion, 0);
    qint64 count = 0;
    // A direct count is used when the criterion can give one; otherwise the match total of the
    // range's mask is. Criterion and mask are borrowed pointers and are not deleted here.
    if (test->orderedCount(arguments[0].reference(), count))
        return makeNumber(double(count));
    return makeNumber(double(test->matchMask(arguments[0].reference())->matches));
}

// Takes range and criterion in pairs, hence the even count. Ranges are checked in full before a
// criterion is resolved.
CValue CFuncCOUNTIFS::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    if (arguments.size() % 2)
        return makeError(ErrorParam);
    if (!isSheetReference(arguments[0]))
        return makeError(ErrorRef);
    const CellRange first = arguments[0].reference().clippedToUsedArea();
    for (size_t i = 2; i < arguments.size(); i += 2) {
        if (!isSheetReference(arguments[i]))
            return makeError(ErrorRef);
        const CellRange area = arguments[i].reference().clippedToUsedArea();
        // Masks are combined cell by cell, so the ranges must agree in both directions: 2 by 3
        // beside 3 by 2 gives ErrorValue although both have 6 cells.
        if (rowsOf(area) != rowsOf(first) || columnsOf(area) != columnsOf(first))
            return makeError(ErrorValue);
    }
    CValueManager& manager = valueManagerOf(context);
    std::vector<const CMatchMask*> masks;
    for (size_t i = 0; i < arguments.size(); i += 2) {
        const CValue& criterion = CValue::resolveReference(arguments[i + 1], context, true);
        masks.push_back(manager.criterion(criterion, 0)->matchMask(arguments[i].reference()));
    }
    // A single pair needs no combining, as its mask already carries the total.
    if (masks.size() == 1)
        return makeNumber(double(masks.front()->matches));
    // The combined mask is owned here, unlike the borrowed ones in masks, and its matches are
    // counted from its bits.
    const std::unique_ptr<CMatchMask> combined(combineMasks(masks));
    return makeNumber(double(countSetBits(*combined)));
}

// Population covariance in two passes: the first finds the means over pairs with numbers on both
// sides, the second averages the products of the distances from them. For 1, 2, 3 against 2, 4, 6
// the means are 2 and 4, the products add up to 4, and the result is 4 / 3.
CValue CFuncCOVAR::evaluate(const FunctionArguments& arguments, const Cell&) const
{
    if (arguments[0].isError())
        return arguments[0];
    if (arguments[1].isError())
        return arguments[1];
    const std::vector<CValue> xs = CValue::expandToVector(arguments[0]);
    const std::vector<CValue> ys = CValue::expandToVector(arguments[1]);
    if (xs.size() != ys.size())
        return makeError(ErrorNA);
    double n = 0, sx = 0, sy = 0;
    for (size_t i = 0; i < xs.size(); ++i) {
        // Errors surface in pair order, x before y. Finding them here lets the second pass go
        // without the check.
        if (xs[i].isError())
            return xs[i];
        if (ys[i].isError())
            return ys[i];
        if (xs[i].isNumber() && ys[i].isNumber()) {
            n += 1;
            sx += xs[i].number();
            sy += ys[i].number();
        }
    }
    if (n == 0)
        return makeError(ErrorValue);
    const double mx = sx / n, my = sy / n;
    double sum = 0;
    for (size_t i = 0; i < xs.size(); ++i) {
        // The same pair test as in the first pass, so that sum and n cover the same pairs.
        if (xs[i].isNumber() && ys[i].isNumber())
            sum += (xs[i].number() - mx) * (ys[i].number() - my);
    }
    const double covariance = sum / n;
    if (std::isinf(covariance))
        return makeError(ErrorNum);
    return makeNumber(covariance);
}

// Runs the SUMIF code with the flag that divides the sum by the number of cells added.
CValue CFuncAVERAGEIF::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    return sumIf(arguments, context, true);
}

// The range to average comes first here, ahead of the criterion pairs, whereas AVERAGEIF takes it
// as an optional third argument.
CValue CFuncAVERAGEIFS::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    return sumIfs(arguments, context, true);
}

// The bounds 133 to 154 span 22 ids for the 22 members listed, so adding or removing a member has
// to change both.
void registerStatisticalFunctions(CFunctionRegistry& registry)
{
    registerFamily(registry, 133, 154,
                   {KS_MEMBER(CFuncAVEDEV),    KS_MEMBER(CFuncAVERAGE),    KS_MEMBER(CFuncAVERAGEA),
                    KS_MEMBER(CFuncAVERAGEIF), KS_MEMBER(CFuncAVERAGEIFS), KS_MEMBER(CFuncCOUNT),
                    KS_MEMBER(CFuncCOUNTA),    KS_MEMBER(CFuncCOUNTBLANK), KS_MEMBER(CFuncCOUNTIF),
                    KS_MEMBER(CFuncCOUNTIFS),  KS_MEMBER(CFuncCOVAR),      KS_MEMBER(CFuncDEVSQ),
                    KS_MEMBER(CFuncMAX),       KS_MEMBER(CFuncMAXA),       KS_MEMBER(CFuncMEDIAN),
                    KS_MEMBER(CFuncMIN),       KS_MEMBER(CFuncMINA),       KS_MEMBER(CFuncRANK),
                    KS_MEMBER(CFuncSTDEV),     KS_MEMBER(CFuncSTDEVP),     KS_MEMBER(CFuncVAR),
                    KS_MEMBER(CFuncVARP)});
}

} // namespace KS
