/*
 * Finds cells by value or by position and builds references and address texts. VLOOKUP, HLOOKUP
 * and the two-argument form of LOOKUP all run through tableLookup(), which searches one line of a
 * cached table and picks from another; three-argument LOOKUP and MATCH scan a single row or column
 * themselves. INDEX, OFFSET and INDIRECT return references rather than cell contents. Arguments
 * are mostly read through ScalarArguments, and when a read fails the function returns the error
 * stored in that object. Exact text searches try the line's text index first and scan with a
 * criterion when the index cannot answer.
 */
#include "sheet/calc/functions/lookup_functions.h"

#include "sheet/formula/function_registry.h"
#include "sheet/value/a1_reference.h"
#include "sheet/workbook/criterion.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/value_manager.h"
#include "sheet/workbook/value_operators.h"
#include "sheet/workbook/workbook.h"

namespace KS {

KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncADDRESS)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncCHOOSE)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncCOLUMN)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncCOLUMNS)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncHLOOKUP)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncINDEX)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncINDIRECT)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncLOOKUP)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncMATCH)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncOFFSET)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncROW)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncROWS)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncVLOOKUP)

namespace {

constexpr int kExactTextMode = 3;

// Errors and references never compare. An empty value compares just with an empty cell, while two
// non-empty values may differ in type, such as a number and a text.
bool comparable(const CValue& value, const CValue& cell)
{
    if (value.isError() || value.isReference() || cell.isError() || cell.isReference())
        return false;
    return value.type() == cell.type() || (!value.isEmpty() && !cell.isEmpty());
}

// Splits values into text and everything else, so a number and a boolean count as the same kind.
bool sameKind(const CValue& a, const CValue& b)
{
    return a.isString() == b.isString();
}

// The first position along the search line whose text equals the value, from
// the line's text index; false when the cells must be scanned (no index kept,
// wildcards, texts beyond ASCII). Other texts of the line are tested one by one.
bool indexedTextSearch(CValueManager::CCachedVectorValue& cells, bool vertical, const CValue& value,
                       const CCriterion& criterion, qint64& found)
{
    if (criterion.isPattern() || !value.isString())
        return false;
    const QString text = value.text();
    if (text.isEmpty() || !isAsciiText(text))
        return false;
    const CTextIndex* index = cells.textIndex(vertical);
    if (!index)
        return false;
    // The index is keyed by lower-case text, which is why the value is lowered too; -1 marks a
    // text that is absent.
    found = index->first.value(text.toLower(), -1);
    for (const qint64 i : index->otherTexts) {
        // Relies on otherTexts being in ascending order. With found at 7 and other texts at 2 and
        // 9, position 2 is tested and can win, while 9 ends the loop because it lies behind the
        // match already known.
        if (found >= 0 && i > found)
            break;
        if (criterion.matches(vertical ? cells.valueAt(0, i) : cells.valueAt(i, 0))) {
            found = i;
            break;
        }
    }
    return true;
}

CValue referenceValue(CSheet* sheet, int column, int row)
{
    CValue v;
    v.setReference(sheet, makeCellAddress(column, row));
    return v;
}

// Searches the first column (vertical) or first row of the table and returns the cell in line
// index, counted from 1, at the position found. Without a fourth argument the search is
// approximate and expects keys in ascending order.
CValue tableLookup(const FunctionArguments& arguments, const Cell& cell, bool vertical)
{
    ScalarArguments a(arguments, cell);
    const CValue* value = nullptr;
    int index = 0;
    bool exact = false;
    if (!a.value(0, value) || !a.integer(2, index))
        return a.error;
    if (a.has(3)) {
        bool approximate = true;
        if (!a.boolean(3, approximate))
            return a.error;
        // The worksheet flag asks for an approximate match, so FALSE turns exact on.
        exact = !approximate;
    }
    if (value->isEmpty() || !isSheetReference(arguments[1]))
        return makeError(ErrorNA);
    CValueManager& manager = a.manager();
    const std::shared_ptr<CValueManager::CCachedVectorValue> table =
        manager.cachedVector(arguments[1].reference());
    const qint64 rows = table->rowCount(), columns = table->columnCount();
    const qint64 n = vertical ? rows : columns;
    // n is the length of the searched line; w is how many lines index may choose from.
    const qint64 w = vertical ? columns : rows;
    // Position i along the searched line, line k across (0-based).
    auto at = [&](qint64 i, qint64 k) -> qint64 { return vertical ? k * rows + i : i * rows + k; };
    auto pick = [&](qint64 i) -> CValue {
        // The index is checked here, so apart from the exact text case below, a bad index is
        // reported just when a match exists; otherwise the answer is ErrorNA.
        if (index > w)
            return makeError(ErrorRef);
        if (index < 1)
            return makeError(ErrorValue);
        return table->valueAt(at(i, index - 1));
    };
    // Exact text goes through a criterion, which can hold a pattern, so it is kept apart from the
    // plain comparison further down.
    if (exact && value->isString()) {
        CCriterion* criterion = manager.criterion(*value, kExactTextMode);
        qint64 found = -1;
        if (indexedTextSearch(*table, vertical, *value, *criterion, found)) {
            if (found >= 0)
                return pick(found);
        } else {
            // The index could not answer, so cells are tried in order and the first match wins.
            for (qint64 i = 0; i < n; ++i) {
                if (criterion->matches(table->valueAt(at(i, 0))))
                    return pick(i);
            }
        }
        // For a vertical search a bad index takes precedence over a missing text: with 3 columns,
        // index 5 gives ErrorRef. pick(0) fails on the index before it reads a cell, so it is fine
        // for an empty table too. A horizontal search gives ErrorNA here.
        if (vertical && (index > w || index < 1))
            return pick(0);
        return makeError(ErrorNA);
    }
    qint64 candidate = -1;
    for (qint64 i = 0; i < n; ++i) {
        const CValue& c = table->valueAt(at(i, 0));
        if (!comparable(*value, c)) {
            if (!exact)
                candidate = i;
            continue;
        }
        // Positive means the value lies above the cell.
        const int order = CValue::compare(*value, c, true);
        if (order == 0)
            return pick(i);
        if (exact)
            continue;
        // Keeps the last key below the value. For keys 10, 20, 30 and value 25 the candidate moves
        // to 0, then 1, and 30 stops the loop, so the row of 20 is picked. Unsorted keys can stop
        // it too early.
        if (order > 0)
            candidate = i;
        else
            break;
    }
    if (exact || candidate < 0)
        return makeError(ErrorNA);
    const CValue& found = table->valueAt(at(candidate, 0));
    // An approximate match may not cross between text and other kinds, so a text value that lands
    // on a number gives ErrorNA.
    if (found.isEmpty() || !sameKind(found, *value))
        return makeError(ErrorNA);
    return pick(candidate);
}

// An integer argument resolved in two dimensions (OFFSET).
bool integer2d(ScalarArguments& a, size_t index, int& out)
{
    const CValue& v = CValue::resolveReference(a.raw(index), a.context(), false);
    if (v.isError()) {
        a.error = v;
        return false;
    }
    bool ok = false;
    out = valueToInteger(a.manager(), v, ok);
    return ok || a.fail(ErrorValue);
}

// Takes 64-bit values because callers pass sums that may not fit an int.
bool inSheet(qint64 column, qint64 row)
{
    return column >= 1 && column <= kMaxColumn && row >= 1 && row <= kMaxRow;
}

} // namespace

// Compares just the two corner cells, so a single cell qualifies as well; a value that is not a
// reference does not.
bool isOneRowOrColumn(const CValue& value)
{
    if (!value.isReference())
        return false;
    const RangeRef ref = value.reference();
    return cellColumn(ref.first) == cellColumn(ref.last) || cellRow(ref.first) == cellRow(ref.last);
}

CValue verticalLookup(const FunctionArguments& arguments, const Cell& cell)
{
    return tableLookup(arguments, cell, true);
}

CValue horizontalLookup(const FunctionArguments& arguments, const Cell& cell)
{
    return tableLookup(arguments, cell, false);
}

CValue CFuncVLOOKUP::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    return verticalLookup(arguments, context);
}

CValue CFuncHLOOKUP::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    return horizontalLookup(arguments, context);
}

CValue CFuncLOOKUP::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    ScalarArguments a(arguments, context);
    const CValue* value = nullptr;
    if (!a.value(0, value))
        return a.error;
    if (value->isEmpty())
        return makeError(ErrorNA);
    if (arguments[1].isEmpty())
        return makeError(ErrorValue);
    if (!isSheetReference(arguments[1]))
        return makeError(ErrorNA);
    CValueManager& manager = a.manager();
    if (arguments.size() == 2) {
        // The used part of the range, not its written size, decides the direction, which matters
        // for whole-column or whole-row references.
        const CellRange area = arguments[1].reference().clippedToUsedArea();
        const int rows = qMax(0, cellRow(area.last) - cellRow(area.first) + 1);
        const int columns = qMax(0, cellColumn(area.last) - cellColumn(area.first) + 1);
        // Index is the number of lines, so the result comes from the last one. A used area of 2
        // rows by 5 columns searches the first row and returns from row 2; a square area is
        // searched by column.
        const FunctionArguments array{*value, arguments[1], makeNumber(rows < columns ? rows : columns),
                                      makeBoolean(true)};
        return rows < columns ? horizontalLookup(array, context) : verticalLookup(array, context);
    }
    if (!isSheetReference(arguments[2]) || !isOneRowOrColumn(arguments[1]) || !isOneRowOrColumn(arguments[2]))
        return makeError(ErrorNA);
    const auto lookup = manager.cachedVector(arguments[1].reference());
    const auto result = manager.cachedVector(arguments[2].reference());
    // Just the lengths must agree; a column of 5 cells may be paired with a row of 5, since both
    // are read by one running position.
    if (lookup->size() != result->size())
        return makeError(ErrorNA);
    qint64 i = 0;
    for (; i < lookup->size(); ++i) {
        const CValue& c = lookup->valueAt(i);
        if (!comparable(*value, c))
            continue;
        const int order = CValue::compare(*value, c, true);
        if (order == 0)
            return result->valueAt(i);
        // Stops at the first key above the value, leaving i one past the last usable key. Keys 10,
        // 20, 30 and value 25 stop at i = 2, so the result is read at 1. A value above all keys
        // ends with i at the size and takes the last cell.
        if (order < 0)
            break;
    }
    // Either the range is empty or its first key is already above the value; reading i - 1 would
    // leave the vector.
    if (i == 0)
        return makeError(ErrorNA);
    const CValue& last = lookup->valueAt(i - 1);
    if (last.isEmpty() || !sameKind(last, *value))
        return makeError(ErrorNA);
    return result->valueAt(i - 1);
}

CValue CFuncMATCH::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    ScalarArguments a(arguments, context);
    const CValue* value = nullptr;
    if (!a.value(0, value))
        return a.error;
    if (!isSheetReference(arguments[1]) || !isOneRowOrColumn(arguments[1]))
        return makeError(ErrorNA);
    int type = 1;
    if (!a.integer(2, type, 1))
        return a.error;
    // Just the sign counts: 5 acts as 1 and -3 as -1. Zero asks for an exact match.
    type = type > 0 ? 1 : type < 0 ? -1 : 0;
    CValueManager& manager = a.manager();
    const auto range = manager.cachedVector(arguments[1].reference());
    if (type == 0 && value->isString()) {
        CCriterion* criterion = manager.criterion(*value, kExactTextMode);
        qint64 found = -1;
        // A single-column range is searched downward, otherwise across. When the index answers, -1
        // is final and the scan below is skipped. Positions are 0-based inside and 1-based in the
        // result.
        if (indexedTextSearch(*range, range->columnCount() == 1, *value, *criterion, found))
            return found >= 0 ? makeNumber(double(found + 1)) : makeError(ErrorNA);
        for (qint64 i = 0; i < range->size(); ++i) {
            if (criterion->matches(range->valueAt(i)))
                return makeNumber(double(i + 1));
        }
        return makeError(ErrorNA);
    }
    qint64 candidate = -1;
    for (qint64 i = 0; i < range->size(); ++i) {
        const CValue& c = range->valueAt(i);
        // Blanks are passed over but still count in the position that is returned.
        if (c.isEmpty())
            continue;
        int order = 1;
        if (!c.isError() && !c.isReference() && !value->isError() && !value->isReference()) {
            order = CValue::compare(*value, c, true);
            if (order == 0)
                return makeNumber(double(i + 1));
        }
        if (type == 0)
            continue;
        // Type 1 expects ascending cells and stops above the value; type -1 expects descending
        // cells and stops below it. For 30, 20, 10 with value 15 and type -1, the candidate
        // reaches 20 and 10 ends the loop, giving 2.
        if ((type == 1 && order < 0) || (type == -1 && order > 0))
            break;
        if (sameKind(c, *value))
            candidate = i;
    }
    if (candidate < 0)
        return makeError(ErrorNA);
    return makeNumber(double(candidate + 1));
}

CValue CFuncINDEX::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    ScalarArguments a(arguments, context);
    int row = 0, column = 0;
    if (!a.integer(1, row))
        return a.error;
    if (row < 1)
        return makeError(ErrorValue);
    // An empty third argument is treated like a missing one, not as column 0.
    const bool hasColumn = a.has(2) && !arguments[2].isEmpty();
    if (hasColumn) {
        if (!a.integer(2, column))
            return a.error;
        if (column < 1)
            return makeError(ErrorValue);
    }
    const CValue& source = arguments[0];
    // A plain value acts as a table of one cell, so just row 1 and column 1 reach it.
    if (!isSheetReference(source)) {
        if (!hasColumn)
            column = 1;
        return row == 1 && column == 1 ? source : makeError(ErrorRef);
    }
    const RangeRef ref = source.reference();
    if (!hasColumn) {
        const CellRange area = ref.clippedToUsedArea();
        if (cellColumn(area.first) == cellColumn(area.last)) {
            column = 1;
        } else if (cellRow(area.first) == cellRow(area.last)) {
            // In a single row the one given number counts along the row: for A1:E1 and 4, column
            // becomes 4 and row 1, which selects D1. An area with several rows and columns needs
            // both numbers.
            column = row;
            row = 1;
        } else {
            return makeError(ErrorRef);
        }
    }
    const int width = cellColumn(ref.last) - cellColumn(ref.first) + 1;
    const int height = cellRow(ref.last) - cellRow(ref.first) + 1;
    // Checked against the full reference rather than its used part, and before the address is
    // built, so the result cannot fall outside ref.
    if (column > width || row > height)
        return makeError(ErrorRef);
    return referenceValue(ref.sheet, cellColumn(ref.first) + column - 1, cellRow(ref.first) + row - 1);
}

CValue CFuncOFFSET::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    if (!isSheetReference(arguments[0]))
        return makeError(ErrorRef);
    const RangeRef ref = arguments[0].reference();
    ScalarArguments a(arguments, context);
    int rows = 0, columns = 0;
    // Height and width start from the size of the reference, so leaving them out keeps its shape.
    int height = cellRow(ref.last) - cellRow(ref.first) + 1;
    int width = cellColumn(ref.last) - cellColumn(ref.first) + 1;
    // Evaluation stops at the first argument that fails, so that argument's error is the one
    // returned.
    if (!integer2d(a, 1, rows) || !integer2d(a, 2, columns) || (a.has(3) && !integer2d(a, 3, height)) ||
        (a.has(4) && !integer2d(a, 4, width)))
        return a.error;
    if (height == 0 || width == 0)
        return makeError(ErrorRef);
    // Widened before adding, so a huge offset fails the inSheet() test instead of overflowing.
    const qint64 r1 = qint64(cellRow(ref.first)) + rows;
    const qint64 c1 = qint64(cellColumn(ref.first)) + columns;
    if (!inSheet(c1, r1))
        return makeError(ErrorRef);
    // Negative sizes extend up or left and include the start. From row 10, height 3 ends at row 12
    // and height -3 at row 8; both 1 and -1 stay on row 10.
    const qint64 r2 = height > 0 ? r1 + height - 1 : r1 + height + 1;
    const qint64 c2 = width > 0 ? c1 + width - 1 : c1 + width + 1;
    // A one-cell result is stored as a cell reference rather than as a range.
    if (r2 == r1 && c2 == c1)
        return referenceValue(ref.sheet, int(c1), int(r1));
    if (!inSheet(c2, r2))
        return makeError(ErrorRef);
    CValue v;
    v.setReference(ref.sheet, makeRange(int(c1), int(r1), int(c2), int(r2)));
    return v;
}

CValue CFuncINDIRECT::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    ScalarArguments a(arguments, context);
    const CValue* v = nullptr;
    if (!a.value(0, v))
        return a.error;
    if (!v->isString() || !context.sheet || !context.sheet->workbook())
        return makeError(ErrorRef);
    const QString text = v->text();
    QString sheetName;
    CellRange range;
    RangeFlags flags = 0;
    CellAddress address = 0;
    bool columnAbsolute = false, rowAbsolute = false;
    // The forms are tried in turn: single cell, cell range, whole columns, whole rows. The first
    // parser that accepts the text wins, and a single cell is widened to a range so that the code
    // below handles one shape.
    if (parseSheetCellRef(text, sheetName, address, columnAbsolute, rowAbsolute)) {
        range = CellRange{address, address};
    } else if (!parseSheetRangeRef(text, sheetName, range, flags) &&
               !parseSheetColumnRange(text, sheetName, range, flags) &&
               !parseSheetRowRange(text, sheetName, range, flags)) {
        return makeError(ErrorRef);
    }
    CSheet* sheet = context.sheet->workbook()->sheetByName(sheetName, context.sheet);
    if (!sheet)
        return makeError(ErrorRef);
    CValue result;
    // A text naming the same cell twice, such as A1:A1, ends as a cell reference, like a plain A1.
    if (range.first == range.last)
        result.setReference(sheet, range.first);
    else
        result.setReference(sheet, range);
    return result;
}

CValue CFuncADDRESS::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    ScalarArguments a(arguments, context);
    int row = 0, column = 0, kind = 1;
    if (!a.integer(0, row) || !a.integer(1, column))
        return a.error;
    if (row < 1 || row > kMaxRow || column < 1 || column > kMaxColumn)
        return makeError(ErrorValue);
    if (!a.integer(2, kind, 1))
        return a.error;
    if (kind < 0 || kind > 4)
        return makeError(ErrorValue);
    // For row 5 and column 2, kinds 0 and 1 give $B$5, 2 gives B$5, 3 gives $B5 and 4 gives B5.
    const bool rowAbsolute = kind <= 2;
    const bool columnAbsolute = kind <= 1 || kind == 3;
    QString sheet;
    if (a.has(4) && !a.text(4, sheet))
        return a.error;
    const CellAddress address = makeCellAddress(column, row);
    if (sheet.isEmpty())
        return CValue(cellAddressText(address, columnAbsolute, rowAbsolute));
    return CValue(sheetCellText(sheet, address, columnAbsolute, rowAbsolute));
}

CValue CFuncCHOOSE::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    ScalarArguments a(arguments, context);
    int index = 0;
    if (!a.integer(0, index))
        return a.error;
    // arguments[0] is the index itself, so choice 1 sits at arguments[1] and index must stay below
    // the size. Testing index < 1 first keeps a negative number from becoming huge in the size_t
    // cast.
    if (index < 1 || index > 254 || size_t(index) >= arguments.size())
        return makeError(ErrorValue);
    return CValue::resolveReference(arguments[size_t(index)], context, true);
}

namespace {

// Serves COLUMN and ROW. Without an argument it answers for the cell holding the formula; for a
// range it uses the first cell.
CValue position(const FunctionArguments& arguments, const Cell& context, bool column)
{
    int n = 0;
    if (arguments.empty()) {
        n = column ? context.column() : context.row();
    } else if (arguments[0].isReference()) {
        const CellAddress first = arguments[0].reference().first;
        // The two differ on one input: COLUMN passes ErrorName through, while ROW answers ErrorRef
        // for it.
        n = column ? cellColumn(first) : cellRow(first);
    } else if (column && arguments[0].isError() && arguments[0].errorCode() == ErrorName) {
        return arguments[0];
    } else {
        return makeError(ErrorRef);
    }
    // Zero is no valid position and becomes ErrorValue.
    return n == 0 ? makeError(ErrorValue) : makeNumber(n);
}

// Serves COLUMNS and ROWS, counting both ends: B2:D10 gives 3 columns and 9 rows. The written size
// counts, not the used area, and ErrorName passes through for both.
CValue extent(const CValue& argument, bool columns)
{
    if (argument.isError() && argument.errorCode() == ErrorName)
        return argument;
    if (!argument.isReference())
        return makeError(ErrorRef);
    const RangeRef ref = argument.reference();
    return makeNumber(columns ? cellColumn(ref.last) - cellColumn(ref.first) + 1
                              : cellRow(ref.last) - cellRow(ref.first) + 1);
}

} // namespace

CValue CFuncCOLUMN::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    return position(arguments, context, true);
}

CValue CFuncROW::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    return position(arguments, context, false);
}

CValue CFuncCOLUMNS::evaluate(const FunctionArguments& arguments, const Cell&) const
{
    return extent(arguments[0], true);
}

CValue CFuncROWS::evaluate(const FunctionArguments& arguments, const Cell&) const
{
    return extent(arguments[0], false);
}

void registerLookupFunctions(CFunctionRegistry& registry)
{
    // 78 to 90 is 13 numbers for the 13 members listed, following the logic family, which ends at
    // 77.
    registerFamily(registry, 78, 90,
                   {KS_MEMBER(CFuncADDRESS), KS_MEMBER(CFuncCHOOSE), KS_MEMBER(CFuncCOLUMN),
                    KS_MEMBER(CFuncCOLUMNS), KS_MEMBER(CFuncHLOOKUP), KS_MEMBER(CFuncINDEX),
                    KS_MEMBER(CFuncINDIRECT), KS_MEMBER(CFuncLOOKUP), KS_MEMBER(CFuncMATCH),
                    KS_MEMBER(CFuncOFFSET), KS_MEMBER(CFuncROW), KS_MEMBER(CFuncROWS),
                    KS_MEMBER(CFuncVLOOKUP)});
}

} // namespace KS
