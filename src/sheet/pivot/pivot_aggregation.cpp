/*
 * Aggregates the values of pivot cache fields over lists of record indexes and writes the results
 * into the data area and total lines of the table's sheet. Cell aggregates go through
 * pivotAggregate, which either evaluates a calculated field's formula or folds the field's stored
 * values by kind. writeDataCells drives the output: it first fills grandTotals, then the totals
 * held in the row and column item trees, and only then visits the cells, because percentBase and
 * the total lines read those stored results. A body cell with both a column item and a row item
 * aggregates the intersection of their record lists. Values reach the sheet through
 * writeDataValue, which applies percentages, captions and number formats.
 */
#include "sheet/pivot/pivot_aggregation.h"

#include "core/localization/localization.h"
#include "core/log/logger.h"
#include "sheet/pivot/pivot_cache_definition.h"
#include "sheet/pivot/pivot_field_formula.h"
#include "sheet/pivot/pivot_table.h"
#include "sheet/value/a1_reference.h"
#include "sheet/value/formula_error.h"
#include "sheet/workbook/value_operators.h"
#include "sheet/workbook/workbook.h"

#include <algorithm>
#include <cmath>

namespace KS {

namespace {

CValue errorValue(int code)
{
    CValue v;
    v.setError(code);
    return v;
}

CValue numberValue(double n)
{
    CValue v;
    v.setNumber(n);
    return v;
}

// Sum and count of the numbers among the listed values; the first error stops both.
struct NumberRun
{
    // After an error both members hold that same error, so a caller may test either one.
    CValue sum;
    CValue count;
};

NumberRun sumAndCount(const CValueManager& manager, const std::vector<CValue>& values,
                      const std::vector<quint32>& records)
{
    // The sum starts at the number 0, so a list without numbers yields 0 and a count of 0 rather
    // than empty values.
    CValue sum = numberValue(0);
    double count = 0;
    for (quint32 r : records) {
        // A field refreshed without keeping its values has an empty list, so an index past the end
        // is skipped rather than read.
        if (r >= values.size())
            continue;
        const CValue& v = values[r];
        if (v.isError())
            return {v, v};
        if (v.isNumber()) {
            sum = addValues(manager, sum, v);
            count += 1;
        }
    }
    return {sum, numberValue(count)};
}

// Text and blanks count neither in the sum nor in the divisor. An empty record list gives an empty
// value, while a list that has records but no numbers goes on to divide 0 by 0.
CValue average(const CValueManager& manager, const std::vector<CValue>& values,
               const std::vector<quint32>& records)
{
    if (records.empty())
        return CValue();
    const NumberRun run = sumAndCount(manager, values, records);
    if (run.sum.isError())
        return run.sum;
    return divideValues(manager, run.sum, run.count);
}

// Works in two passes: the mean first, then the sum of squared distances from it, divided by n for
// a population or n - 1 for a sample. For 2, 4 and 6 the mean is 4 and the squares add up to 8,
// which gives 8 / 3 for the population and 8 / 2 = 4 for the sample.
CValue variance(const CValueManager& manager, const std::vector<CValue>& values,
                const std::vector<quint32>& records, bool population)
{
    const CValue mean = average(manager, values, records);
    CValue s = numberValue(0);
    // An error in the mean becomes the result and the second pass is skipped.
    if (mean.isError()) {
        s = mean;
    } else {
        for (quint32 r : records) {
            if (r >= values.size() || !values[r].isNumber())
                continue;
            s = addValues(manager, s, squareValue(manager, subtractValues(manager, values[r], mean)));
            if (s.isError())
                break;
        }
    }
    const CValue n = sumAndCount(manager, values, records).count;
    if (s.isError())
        return s;
    if (n.isError())
        return n;
    // A sample needs at least two numbers, as n - 1 would otherwise be 0 or less; a population
    // needs one.
    const double count = n.number();
    if (population)
        return count <= 0 ? errorValue(ErrorDivZero) : divideValues(manager, s, n);
    return count <= 1 ? errorValue(ErrorDivZero) : divideValues(manager, s, numberValue(count - 1));
}

// Only "no numbers" turns into an empty cell for the population kinds; other errors show.
CValue emptyWithoutNumbers(const CValueManager& manager, const std::vector<CValue>& values,
                           const std::vector<quint32>& records, CValue result)
{
    // A division error may also come from a source cell. In that case the count is itself an error
    // and not a number, so the result stays visible; only a true count of 0 turns it into an empty
    // value.
    if (result.isError() && result.errorCode() == ErrorDivZero) {
        const CValue n = sumAndCount(manager, values, records).count;
        if (n.isNumber() && n.number() <= 0)
            return CValue();
    }
    return result;
}

} // namespace

// Records that lie past the end of the value list are ignored for every kind. Text takes no part
// except in PivotCountA, and an unknown kind or a null field gives an empty value.
CValue pivotAggregate(const CPivotTable& table, CPivotCacheField* field, const std::vector<quint32>& records,
                      quint32 kind)
{
    if (!field)
        return CValue();
    // A calculated field has its own formula, so the requested kind has no effect on it. The
    // formula is compiled when the cache definition is refreshed; before that the result is a
    // syntax error.
    if (field->isCalculated()) {
        if (!field->compiledFormula)
            return errorValue(ErrorSyntax);
        return field->compiledFormula->evaluate(table, records);
    }
    const CValueManager& manager = table.workbook()->valueManager();
    const std::vector<CValue>& values = field->values;
    // Starting from empty rather than 0 lets a sum, product, minimum or maximum without numbers
    // come out as an empty value.
    CValue acc;
    switch (kind) {
    case PivotSum:
        // An error replaces the running sum and numbers after it are ignored. A later error still
        // replaces an earlier one, so the last error in record order is the one returned.
        for (quint32 r : records) {
            if (r >= values.size())
                continue;
            const CValue& v = values[r];
            if (v.isError())
                acc = v;
            else if (v.isNumber() && !acc.isError())
                acc = addValues(manager, acc, v);
        }
        return acc;
    case PivotCountA:
    case PivotCount: {
        double n = 0;
        for (quint32 r : records) {
            if (r >= values.size())
                continue;
            // PivotCountA counts whatever is not empty, including text and errors, while
            // PivotCount takes numbers only. For 5, "x" and a blank the results are 2 and 1.
            if (kind == PivotCountA ? !values[r].isEmpty() : values[r].isNumber())
                n += 1;
        }
        // A count of nothing is returned as empty, not as 0, so the missing caption can apply to
        // it.
        return n > 0 ? numberValue(n) : CValue();
    }
    case PivotAverage:
        return average(manager, values, records);
    case PivotMax:
    case PivotMin:
        for (quint32 r : records) {
            if (r >= values.size())
                continue;
            const CValue& v = values[r];
            if (v.isError())
                return v;
            if (!v.isNumber())
                continue;
            // The first number seeds the result, so a list of negative numbers is not compared
            // with an artificial 0.
            if (acc.isEmpty() || (kind == PivotMax ? v.number() > acc.number() : v.number() < acc.number()))
                acc = v;
        }
        return acc;
    case PivotProduct:
        for (quint32 r : records) {
            if (r >= values.size() || acc.isError())
                continue;
            const CValue& v = values[r];
            // The first number is taken as it is, because there is nothing yet to multiply by.
            // Once an error is stored, the check above skips the remaining records, so here the
            // first error wins.
            if (v.isError())
                acc = v;
            else if (v.isNumber())
                acc = acc.isEmpty() ? v : multiplyValues(manager, acc, v);
        }
        return acc;
    // The sample kinds keep the division error when there are fewer than two numbers. The
    // population kinds pass through emptyWithoutNumbers and become empty when there are none.
    case PivotVar:
        return variance(manager, values, records, false);
    case PivotVarP:
        return emptyWithoutNumbers(manager, values, records, variance(manager, values, records, true));
    case PivotStdDev:
        return squareRootValue(manager, variance(manager, values, records, false));
    case PivotStdDevP:
        return emptyWithoutNumbers(manager, values, records,
                                   squareRootValue(manager, variance(manager, values, records, true)));
    default:
        return CValue();
    }
}

// Both counting kinds share one caption, and a kind not listed here reads as the total even when
// explicitKind is set.
QString pivotFunctionCaption(quint32 kind, bool explicitKind)
{
    switch (kind) {
    case PivotSum:
        return loadString(explicitKind ? "strPivSum" : "strPivTotal");
    case PivotCountA:
    case PivotCount:
        return loadString("strPivCount");
    case PivotAverage:
        return loadString("strPivAvg");
    case PivotMax:
        return loadString("strPivMax");
    case PivotMin:
        return loadString("strPivMin");
    case PivotProduct:
        return loadString("strPivProduct");
    case PivotStdDev:
        return loadString("strPivStdDev");
    case PivotStdDevP:
        return loadString("strPivStdDevp");
    case PivotVar:
        return loadString("strPivVar");
    case PivotVarP:
        return loadString("strPivVarp");
    default:
        return loadString("strPivTotal");
    }
}

// Relies on both lists being ascending and returns an ascending list. The shorter list drives the
// work, and its size bounds the result.
std::vector<quint32> intersectRecords(const std::vector<quint32>& a, const std::vector<quint32>& b)
{
    const std::vector<quint32>& small = a.size() <= b.size() ? a : b;
    const std::vector<quint32>& large = a.size() <= b.size() ? b : a;
    std::vector<quint32> out;
    out.reserve(small.size());
    // With 3 records against 100, 48 is below 100 and the binary search is used; with 10 against
    // 100, 160 is not, and the two lists are walked side by side.
    if (small.size() * 16 < large.size()) {
        // A few records against many: search each in what is left of the long list.
        auto from = large.begin();
        for (quint32 record : small) {
            // The search starts where the last one ended. This is valid only because the wanted
            // records ascend, so nothing before that point can match any more.
            from = std::lower_bound(from, large.end(), record);
            if (from == large.end())
                break;
            if (*from == record)
                out.push_back(record);
        }
        return out;
    }
    // The side with the smaller record advances, and equal records are stored once while both
    // sides advance. For 1, 4, 7 and 4, 7, 9 the result is 4, 7.
    size_t i = 0, j = 0;
    while (i < small.size() && j < large.size()) {
        if (small[i] < large[j])
            ++i;
        else if (large[j] < small[i])
            ++j;
        else {
            out.push_back(small[i]);
            ++i;
            ++j;
        }
    }
    return out;
}

// When useKind is false, kind is ignored and the data field's own subtotal function is used. An
// index past the data fields gives an empty value.
CValue CPivotTable::aggregateDataField(quint32 index, const std::vector<quint32>& records, quint32 kind,
                                       bool useKind) const
{
    if (index >= dataFields.size())
        return CValue();
    const PivotDataField& data = dataFields[index];
    return pivotAggregate(*this, cacheField(data.fld), records, useKind ? kind : quint32(data.subtotal));
}

CValue PivotItem::aggregate(quint32 dataFieldIndex, quint32 kind) const
{
    return tree->table->aggregateDataField(dataFieldIndex, records, kind, true);
}

namespace {

// Fills totals for the item and, recursively, its children, with totals[i] belonging to
// dataFields[i]. They use each data field's own function, so a cell with a different aggregation
// has to call PivotItem::aggregate instead.
void computeItemTotals(PivotItem& item, const CPivotTable& table)
{
    const size_t d = table.dataFields.size();
    item.totals.resize(d);
    for (size_t i = 0; i < d; ++i)
        item.totals[i] = table.aggregateDataField(quint32(i), item.records, 0, false);
    for (auto& child : item.children)
        computeItemTotals(*child, table);
}

} // namespace

void PivotItemTree::computeTotals()
{
    if (root)
        computeItemTotals(*root, *table);
}

// Returns the divisor for a percentage cell: the grand total, or the total of the cell's column or
// row item. It reads grandTotals and the items' totals, so both must have been computed before.
CValue CPivotTable::percentBase(quint32 index, const CPivotCellInfo& info) const
{
    if (index >= dataFields.size())
        return CValue();
    const PivotDataField& data = dataFields[index];
    const CValue total = index < grandTotals.size() ? grandTotals[index] : CValue();
    switch (data.showDataAs) {
    case PivotShowPercentOfTotal:
        return total;
    case PivotShowPercentOfCol:
    case PivotShowPercentOfRow: {
        const PivotItem* item = data.showDataAs == PivotShowPercentOfCol ? info.columnItem : info.rowItem;
        if (!item)
            return total;
        // The stored item total is a sum here, which would not fit a cell showing, say, an
        // average. The base is therefore recomputed with the cell's own aggregation.
        if (data.subtotal == PivotSum && info.aggregation != PivotSum)
            return item->aggregate(index, info.aggregation);
        return index < item->totals.size() ? item->totals[index] : CValue();
    }
    default:
        return CValue();
    }
}

// The index must be below the number of data fields; the callers check this. The steps build on
// each other: the percentage may create an error, and the captions are chosen from the value that
// results.
void CPivotTable::writeDataValue(quint32 index, int column, int row, CValue value, const CValue& base,
                                 bool writeEmpty)
{
    const PivotDataField& data = dataFields[index];
    const bool percent = data.showDataAs == PivotShowPercentOfCol ||
                         data.showDataAs == PivotShowPercentOfRow ||
                         data.showDataAs == PivotShowPercentOfTotal;
    // An empty value counts as 0 in a percentage, while an error or text passes through unchanged.
    // A value of 25 on a base of 200 becomes 0.125, which the default format shows as 12.50%.
    if (percent && (value.isEmpty() || value.isNumber())) {
        const double b = base.isNumber() ? base.number() : 0;
        // A base that is not a number was set to 0 above, so it ends in the division error just
        // like a base too close to 0.
        if (std::fabs(b) < 1e-12)
            value.setError(ErrorDivZero);
        else
            value.setNumber((value.isNumber() ? value.number() : 0) / b);
    }
    if (value.isEmpty() && showMissing)
        value = CValue(missingCaption);
    else if (value.isError() && showError)
        value = CValue(errorCaption);
    // An empty value normally leaves the cell's content alone; only the corner of grand totals
    // asks for it to be written. The number format below is set in either case.
    if (!value.isEmpty() || writeEmpty)
        writeText(column, row, value);
    const CNumberFormat* format = data.numberFormat;
    if (!format && percent)
        format = workbook()->numberFormats().formatForCode(QStringLiteral("0.00%"));
    if (format)
        sheet->store().numberFormats.set(column, row, format);
}

// Cells up to dataArea.last are the body, and those from there to location.last are grand total
// lines. The given records are the ones behind the grand totals; other cells use the records of
// their items.
void CPivotTable::writeDataCells(const std::vector<quint32>& records)
{
    const int d = int(dataFields.size());
    if (d == 0)
        return;
    const int nc = cellColumn(location.last);
    const int nr = cellRow(location.last);
    const int dfc = cellColumn(dataArea.first);
    const int dfr = cellRow(dataArea.first);
    const int dlc = cellColumn(dataArea.last);
    const int dlr = cellRow(dataArea.last);
    grandTotals.resize(size_t(d));
    for (int i = 0; i < d; ++i)
        grandTotals[size_t(i)] = aggregateDataField(quint32(i), records, 0, false);
    const bool bothTotals = rowGrandTotals && colGrandTotals && !rowFields.empty() && !colFields.empty();
    if (bothTotals) {
        // With a single total column the data fields run down the rows, otherwise across the
        // columns. For two data fields and one column, the first row below the body shows field 0
        // and the next one field 1.
        const bool oneColumn = nc - dlc == 1;
        for (int c = dlc + 1; c <= nc; ++c) {
            for (int r = dlr + 1; r <= nr; ++r) {
                const int t = oneColumn ? r - dlr - 1 : c - dlc - 1;
                if (t < 0 || t >= d)
                    continue;
                // The grand total is its own base, so a percentage field shows 100% here unless
                // the total is 0, empty or an error.
                writeDataValue(quint32(t), c, r, grandTotals[size_t(t)], grandTotals[size_t(t)], true);
            }
        }
    }
    columnTree.computeTotals();
    rowTree.computeTotals();
    auto& map = sheet->store().pivotCells;
    // Writes one cell of a grand total line. rowLine means the rows below the body, where the
    // column item selects the records; to the right of the body the row item does. Without an item
    // the cell shows the grand total.
    auto totalCell = [&](int c, int r, bool rowLine) {
        const CPivotCellInfo* info = map.find(c, r);
        if (!info || info->table != this ||
            (info->kind != CPivotCellInfo::KindDataTotalCol &&
             info->kind != CPivotCellInfo::KindDataTotalRow))
            return;
        const quint32 i = info->dataFieldIndex;
        if (i >= quint32(d))
            return;
        const PivotItem* item = rowLine ? info->columnItem : info->rowItem;
        const quint8 special = rowLine ? CPivotCellInfo::KindDataTotalCol : CPivotCellInfo::KindDataTotalRow;
        const PivotField* field = item ? pivotFieldOf(item->cacheField) : nullptr;
        CValue v;
        // An item whose field has no default subtotal may need another function than the one
        // behind its stored totals, so the value is computed with the cell's own aggregation.
        if (info->kind == special && item && field && !field->defaultSubtotal)
            v = item->aggregate(i, info->aggregation);
        else if (item)
            v = i < item->totals.size() ? item->totals[i] : CValue();
        else
            v = grandTotals[i];
        writeDataValue(i, c, r, v, percentBase(i, *info), false);
    };
    if (rowGrandTotals) {
        for (int c = dfc; c <= dlc; ++c)
            for (int r = dlr + 1; r <= nr; ++r)
                totalCell(c, r, true);
    }
    if (colGrandTotals) {
        for (int c = dlc + 1; c <= nc; ++c)
            for (int r = dfr; r <= dlr; ++r)
                totalCell(c, r, false);
    }
    for (int c = dfc; c <= dlc; ++c) {
        for (int r = dfr; r <= dlr; ++r) {
            const CPivotCellInfo* info = map.find(c, r);
            if (!info || info->table != this)
                continue;
            if (info->kind != CPivotCellInfo::KindData && info->kind != CPivotCellInfo::KindDataSubtotalCol &&
                info->kind != CPivotCellInfo::KindDataSubtotalRow)
                continue;
            const quint32 i = info->dataFieldIndex;
            if (i >= quint32(d))
                continue;
            // A plain data cell uses its data field's function, while a subtotal cell carries its
            // own in the cell info.
            const quint32 kind =
                info->kind == CPivotCellInfo::KindData ? quint32(dataFields[i].subtotal) : info->aggregation;
            CValue v;
            // The cell covers the records that belong to both its column item and its row item. If
            // only one of them is set, that item's records are used directly.
            if (info->columnItem && info->rowItem)
                v = pivotAggregate(*this, cacheField(dataFields[i].fld),
                                   intersectRecords(info->columnItem->records, info->rowItem->records), kind);
            else if (info->columnItem || info->rowItem)
                v = pivotAggregate(*this, cacheField(dataFields[i].fld),
                                   (info->columnItem ? info->columnItem : info->rowItem)->records, kind);
            else {
                log(LogDebug, QStringLiteral("Cell %1: !info->colItem && !info->rowItem")
                                  .arg(sheetCellText(sheet->name(), makeCellAddress(c, r), false, false)));
                continue;
            }
            writeDataValue(i, c, r, v, percentBase(i, *info), false);
        }
    }
}

} // namespace KS
