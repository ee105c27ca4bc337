/*
 * Turns formula arguments into cell values and folds them into aggregates. A public aggregate
 * picks a start value and a step; fold first looks for a result kept on the range's copy, and
 * otherwise walkArguments sends each argument through walk, which hands the cells to the step. The
 * step changes the accumulator in place, and once that holds an error the walk stops, so the first
 * error a step takes over is the result.
 */
#include "sheet/workbook/range_values.h"

#include "sheet/formula/formula.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/value_manager.h"
#include "sheet/workbook/value_operators.h"

namespace KS {

// Reduces a reference to one value by where the asking cell stands: A1:A10 read from C5 gives A5,
// and from C12 a value error. Only the context's column and row count, not its sheet. The result
// can be the argument itself, so it must not outlive it.
const CValue& CValue::resolveReference(const CValue& value, const Cell& context, bool singleLineOnly)
{
    if (!value.isReference())
        return value;
    const RangeRef ref = value.reference();
    if (!ref.sheet)
        return valueError();
    const int c1 = cellColumn(ref.first), c2 = cellColumn(ref.last);
    const int r1 = cellRow(ref.first), r2 = cellRow(ref.last);
    if (ref.first == ref.last)
        return ref.sheet->computedValue(c1, r1);
    const int column = cellColumn(context.address);
    const int row = cellRow(context.address);
    const bool inColumns = column >= c1 && column <= c2;
    const bool inRows = row >= r1 && row <= r2;
    if (r1 == r2)
        return inColumns ? ref.sheet->computedValue(column, r1) : valueError();
    if (c1 == c2)
        return inRows ? ref.sheet->computedValue(c1, row) : valueError();
    // A block has a value only for an address inside it: B2:D4 read from C3 gives C3 of the
    // referenced sheet, unless singleLineOnly rules blocks out.
    if (!singleLineOnly && inColumns && inRows)
        return ref.sheet->computedValue(column, row);
    return valueError();
}

// Values come column by column from the used part, so the vector can be shorter than the range as
// written. It is empty for a reference without a sheet.
std::vector<CValue> CValue::expandToVector(const CValue& value)
{
    std::vector<CValue> out;
    if (!value.isReference()) {
        out.push_back(value);
        return out;
    }
    const RangeRef ref = value.reference();
    if (!ref.sheet)
        return out;
    const CellRange area = ref.clippedToUsedArea();
    const int c1 = cellColumn(area.first), c2 = cellColumn(area.last);
    const int r1 = cellRow(area.first), r2 = cellRow(area.last);
    if (c2 < c1 || r2 < r1)
        return out;
    out.reserve(size_t(qint64(c2 - c1 + 1) * (r2 - r1 + 1)));
    for (int c = c1; c <= c2; ++c)
        for (int r = r1; r <= r2; ++r)
            out.push_back(ref.sheet->computedValue(c, r));
    return out;
}

namespace {

// Below this size a walk costs less than finding the range's copy.
constexpr qint64 kKeptWalkCells = 64;

// The pass's copy of a big multi-cell range that several formulas read.
std::shared_ptr<CValueManager::CCachedVectorValue> keptCopy(const CValueManager& manager, const RangeRef& ref)
{
    if (!ref.sheet || ref.first == ref.last)
        return nullptr;
    // The range as written holds at least as many cells as its used part.
    if ((qint64(cellColumn(ref.last)) - cellColumn(ref.first) + 1) *
            (qint64(cellRow(ref.last)) - cellRow(ref.first) + 1) <
        kKeptWalkCells)
        return nullptr;
    // The size is tested again on the used part: A1:A1000 with 20 used rows passes the test above
    // with 1000 cells and stops below with 20.
    const CellRange area = ref.clippedToUsedArea();
    const qint64 cells = (qint64(cellColumn(area.last)) - cellColumn(area.first) + 1) *
                         (qint64(cellRow(area.last)) - cellRow(area.first) + 1);
    // A sparse range is walked over its content, which a copy would not speed up.
    if (cells < kKeptWalkCells || ref.sheet->isSparseArea(area))
        return nullptr;
    return manager.keptVector(ref);
}

bool callsSubtotal(CSheet* sheet, int column, int row)
{
    const CFormula* formula = sheet->store().formulas.find(column, row);
    return formula && (formula->flags() & CFormula::CallsSubtotal);
}

void walk(const CValueManager& manager, CValue& accumulator, const CValue& value, ValueStep step,
          void* userData, bool skipSubtotals)
{
    if (accumulator.isError())
        return;
    // A plain value or a single cell goes to the step once, without the display kind that visit
    // fills in for range cells.
    if (!value.isReference()) {
        step(accumulator, value, manager, userData);
        return;
    }
    const RangeRef ref = value.reference();
    if (!ref.sheet)
        return;
    if (ref.first == ref.last) {
        const int c = cellColumn(ref.first), r = cellRow(ref.first);
        if (skipSubtotals && callsSubtotal(ref.sheet, c, r))
            return;
        step(accumulator, ref.sheet->computedValue(c, r), manager, userData);
        return;
    }
    const CellRange area = ref.clippedToUsedArea();
    const int c1 = cellColumn(area.first), c2 = cellColumn(area.last);
    const int r1 = cellRow(area.first), r2 = cellRow(area.last);
    // Returning false stops the walk, as the accumulator has become an error. An accumulator still
    // without a display kind takes that of the cell just visited, or 0 when it is a string.
    auto visit = [&](const CValue& cellValue) {
        step(accumulator, cellValue, manager, userData);
        if (accumulator.displayKind() == CValue::KindNone)
            accumulator.setDisplayKind(accumulator.isString() ? quint8(0) : cellValue.displayKind());
        return !accumulator.isError();
    };
    // Far more cells than content: the content is walked in the same order, and
    // the blank cells count once, where the first of them lies. Every step gives
    // for many blanks what it gives for one.
    std::vector<CellAddress> content;
    if (ref.sheet->contentCellsIn(area, content)) {
        const qint64 rows = qint64(r2) - r1 + 1;
        const qint64 total = (qint64(c2) - c1 + 1) * rows;
        qint64 next = 0;
        bool blankSeen = false;
        for (const CellAddress address : content) {
            const int c = cellColumn(address), r = cellRow(address);
            // The offset counts down each column: in B2:C11, with 10 rows, C4 is 1 * 10 + 2 = 12.
            // A position past next means blanks in between: content at 0, 1 and 5 puts the blank
            // visit before 5.
            const qint64 position = (c - c1) * rows + (r - r1);
            if (!blankSeen && position > next) {
                blankSeen = true;
                if (!visit(CValue::emptyValue()))
                    return;
            }
            // Moved on before the SUBTOTAL test, so that a skipped cell is not taken for a blank
            // one.
            next = position + 1;
            if (skipSubtotals && callsSubtotal(ref.sheet, c, r))
                continue;
            if (!visit(ref.sheet->computedValue(c, r)))
                return;
        }
        // Blanks that lie only after the last content, or fill an area with no content, get their
        // one visit here.
        if (!blankSeen && next < total)
            visit(CValue::emptyValue());
        return;
    }
    // A big range that other formulas read too: its cells are read from the
    // pass's copy, each looked up in the sheet once for all of them.
    if (!skipSubtotals) {
        if (const std::shared_ptr<CValueManager::CCachedVectorValue> copy = keptCopy(manager, ref)) {
            for (int c = c1; c <= c2; ++c) {
                for (int r = r1; r <= r2; ++r) {
                    if (!visit(copy->valueAt(c - c1, r - r1)))
                        return;
                }
            }
            return;
        }
    }
    // Goes column by column like the paths above, as the order decides which error is met first
    // and how a sum of fractions rounds.
    for (int c = c1; c <= c2; ++c) {
        for (int r = r1; r <= r2; ++r) {
            if (skipSubtotals && callsSubtotal(ref.sheet, c, r))
                continue;
            if (!visit(ref.sheet->computedValue(c, r)))
                return;
        }
    }
}

void walkArguments(const CValueManager& manager, CValue& accumulator, const std::vector<CValue>& arguments,
                   ValueStep step, void* userData, bool skipSubtotals)
{
    for (const CValue& argument : arguments) {
        if (accumulator.isError())
            return;
        walk(manager, accumulator, argument, step, userData, skipSubtotals);
    }
}

bool isCircle(const CValue& v)
{
    return v.isError() && v.errorCode() == ErrorCircle;
}

void countNumberStep(CValue& acc, const CValue& v, const CValueManager&, void*)
{
    if (isCircle(v))
        acc = v;
    else if (v.isNumber())
        acc.setNumber(acc.number() + 1);
}

// Over 1, a text, a blank and #N/A this gives 3 and countNumberStep gives 1: an ordinary error is
// a value but no number. Only ErrorCircle replaces the count and ends the walk.
void countValueStep(CValue& acc, const CValue& v, const CValueManager&, void*)
{
    if (isCircle(v))
        acc = v;
    else if (!v.isEmpty())
        acc.setNumber(acc.number() + 1);
}

void sumStep(CValue& acc, const CValue& v, const CValueManager& manager, void*)
{
    if (v.isError())
        acc = v;
    else if (v.isNumber())
        acc = addValues(manager, acc, v);
}

// A boolean adds 1 or 0 and a blank adds 0, while a text leaves the sum alone: TRUE, 3 and a text
// give 4.
void sumAStep(CValue& acc, const CValue& v, const CValueManager& manager, void*)
{
    if (v.isError()) {
        acc = v;
        return;
    }
    double x = 0;
    if (v.isBoolean())
        x = v.boolean() ? 1 : 0;
    else if (v.isNumber())
        x = v.number();
    else if (!v.isEmpty())
        return;
    acc = addValues(manager, acc, makeNumber(x));
}

void sumSquareStep(CValue& acc, const CValue& v, const CValueManager& manager, void*)
{
    if (v.isError())
        acc = v;
    else if (v.isNumber())
        acc = addValues(manager, acc, squareValue(manager, v));
}

// Keeps the larger number for Sign 1 and the smaller for -1: with 5 held and 3 read, the
// comparison is negative, -1 turns it positive and 3 is taken. Equal numbers keep the earlier
// cell.
template <int Sign> void extremeStep(CValue& acc, const CValue& v, const CValueManager&, void*)
{
    if (v.isError()) {
        acc = v;
        return;
    }
    if (!v.isNumber())
        return;
    if (acc.isEmpty() || CValue::compare(v, acc, false) * Sign > 0)
        acc = v;
    // The result carries KindNumber, whatever kind the winning cell has.
    acc.setDisplayKind(CValue::KindNumber);
}

// Kept results are found by step and start type, not by the start's value. So each start type must
// stand for one value, as the number 0 and the empty value do here, and steps get no user data.
CValue fold(const CValueManager& manager, const std::vector<CValue>& arguments, CValue start, ValueStep step,
            bool skip)
{
    // One aggregate of a range that several formulas read is folded once a pass.
    std::shared_ptr<CValueManager::CCachedVectorValue> copy;
    // Results live on the copy of one range, so several arguments are folded anew each time, and
    // so is a fold that skips SUBTOTAL cells.
    if (!skip && arguments.size() == 1 && arguments[0].isReference())
        copy = keptCopy(manager, arguments[0].reference());
    const quintptr stepKey = reinterpret_cast<quintptr>(step);
    // Taken before the walk, which uses start as its accumulator and can change its type.
    const int startType = int(start.type());
    if (copy) {
        for (const auto& f : copy->folds) {
            if (f.step == stepKey && f.startType == startType)
                return f.result;
        }
    }
    walkArguments(manager, start, arguments, step, nullptr, skip);
    if (copy)
        copy->folds.push_back({stepKey, startType, start});
    return start;
}

CValue extreme(const CValueManager& manager, const std::vector<CValue>& arguments, ValueStep step, bool skip)
{
    CValue acc = fold(manager, arguments, CValue(), step, skip);
    // With no number met the plain aggregates give 0, while the skipping ones return the empty
    // value, so their callers can tell the cases apart.
    if (acc.isEmpty() && !skip)
        acc = makeNumber(0);
    return acc;
}

} // namespace

// The step is the caller's own and may depend on userData, so its result is not stored among the
// kept folds.
void forEachValue(const CValueManager& manager, CValue& accumulator, const CValue& value, ValueStep step,
                  void* userData)
{
    walk(manager, accumulator, value, step, userData, false);
}

void forEachValueSkippingSubtotals(const CValueManager& manager, CValue& accumulator, const CValue& value,
                                   ValueStep step, void* userData)
{
    walk(manager, accumulator, value, step, userData, true);
}

void forEachArgumentValue(const CValueManager& manager, CValue& accumulator,
                          const std::vector<CValue>& arguments, ValueStep step, void* userData)
{
    walkArguments(manager, accumulator, arguments, step, userData, false);
}

void forEachArgumentValueSkippingSubtotals(const CValueManager& manager, CValue& accumulator,
                                           const std::vector<CValue>& arguments, ValueStep step,
                                           void* userData)
{
    walkArguments(manager, accumulator, arguments, step, userData, true);
}

CValue countNumbers(const CValueManager& m, const std::vector<CValue>& a)
{
    return fold(m, a, makeNumber(0), countNumberStep, false);
}
CValue countNumbersSkippingSubtotals(const CValueManager& m, const std::vector<CValue>& a)
{
    return fold(m, a, makeNumber(0), countNumberStep, true);
}
CValue countValues(const CValueManager& m, const std::vector<CValue>& a)
{
    return fold(m, a, makeNumber(0), countValueStep, false);
}
CValue countValuesSkippingSubtotals(const CValueManager& m, const std::vector<CValue>& a)
{
    return fold(m, a, makeNumber(0), countValueStep, true);
}
CValue sumNumbers(const CValueManager& m, const std::vector<CValue>& a)
{
    return fold(m, a, makeNumber(0), sumStep, false);
}
CValue sumNumbersSkippingSubtotals(const CValueManager& m, const std::vector<CValue>& a)
{
    return fold(m, a, makeNumber(0), sumStep, true);
}
CValue sumValuesA(const CValueManager& m, const std::vector<CValue>& a)
{
    return fold(m, a, makeNumber(0), sumAStep, false);
}
CValue sumSquares(const CValueManager& m, const std::vector<CValue>& a)
{
    return fold(m, a, makeNumber(0), sumSquareStep, false);
}
CValue maxNumber(const CValueManager& m, const std::vector<CValue>& a)
{
    return extreme(m, a, extremeStep<1>, false);
}
CValue maxNumberSkippingSubtotals(const CValueManager& m, const std::vector<CValue>& a)
{
    return extreme(m, a, extremeStep<1>, true);
}
// Starts from the empty value, as a start of 0 would win over positive numbers.
CValue minNumber(const CValueManager& m, const std::vector<CValue>& a)
{
    return extreme(m, a, extremeStep<-1>, false);
}
CValue minNumberSkippingSubtotals(const CValueManager& m, const std::vector<CValue>& a)
{
    return extreme(m, a, extremeStep<-1>, true);
}

} // namespace KS
