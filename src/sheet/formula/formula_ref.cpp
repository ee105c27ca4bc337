/*
 * Keeps a stored cell or range reference correct as formulas are copied, rows shift, blocks move
 * and sheets are renamed, and writes it as text. The edits work out new positions first and store
 * them only if both ends stay in the grid; otherwise the reference is invalidated. An invalid
 * reference is left alone by later shifts and prints as the localized reference error.
 */
#include "sheet/formula/formula_ref.h"

#include "sheet/formula/formula_sheet.h"
#include "sheet/value/a1_reference.h"
#include "sheet/value/localized_names.h"

namespace KS {

namespace {

bool inGrid(int column, int row)
{
    return column >= 1 && column <= kMaxColumn && row >= 1 && row <= kMaxRow;
}

} // namespace

// Equal ends are not enough: $A$1:A1 covers one cell, but its ends move differently when offset,
// so it counts as a range.
bool FormulaReference::isSingleCell() const
{
    return first == last && ((flags & FirstColumnAbsolute) != 0) == ((flags & LastColumnAbsolute) != 0) &&
           ((flags & FirstRowAbsolute) != 0) == ((flags & LastRowAbsolute) != 0);
}

void FormulaReference::invalidate()
{
    sheetName.clear();
    first = 0;
    last = 0;
    // Clears the four absolute marks but keeps bits 4-7, which belong to the formula engine.
    flags &= 0xF0;
}

// Moves only the relative parts, as copying a formula does: $A1 offset by 2 columns and 3 rows
// becomes $A4.
void FormulaReference::offset(const CFormulaSheet* context, int dc, int dr, bool onlyContextSheet)
{
    if ((dc == 0 && dr == 0) || !isValid())
        return;
    if (context && onlyContextSheet && !sheetName.isEmpty() &&
        sheetName.compare(context->name(), Qt::CaseInsensitive) != 0)
        return;
    if (isSingleCell()) {
        const int column = cellColumn(first) + ((flags & FirstColumnAbsolute) ? 0 : dc);
        const int row = cellRow(first) + ((flags & FirstRowAbsolute) ? 0 : dr);
        if (!inGrid(column, row)) {
            invalidate();
            return;
        }
        first = last = makeCellAddress(column, row);
        return;
    }
    int c1 = cellColumn(first), r1 = cellRow(first), c2 = cellColumn(last), r2 = cellRow(last);
    // A whole-row range has no column position to shift, and a whole-column range below has no row
    // position.
    if (!isWholeRows()) {
        if (!(flags & FirstColumnAbsolute))
            c1 += dc;
        if (!(flags & LastColumnAbsolute))
            c2 += dc;
    }
    if (!isWholeColumns()) {
        if (!(flags & FirstRowAbsolute))
            r1 += dr;
        if (!(flags & LastRowAbsolute))
            r2 += dr;
    }
    if (!inGrid(c1, r1) || !inGrid(c2, r2)) {
        invalidate();
        return;
    }
    // Ends with different marks can cross: $C1:D1 moved 2 columns left gives columns 3 and 2. The
    // marks are normalized along with the range because they belong to its ends.
    CellRange range{makeCellAddress(c1, r1), makeCellAddress(c2, r2)};
    RangeFlags marks = flags;
    normalizeRange(range, marks);
    first = range.first;
    last = range.last;
    flags = marks;
}

// Follows a row shift on the edited sheet, with a negative count moving references up. Absolute
// marks are ignored, since the cells themselves move. With an area starting at row 3 and count 2,
// row 5 becomes 7 and row 2 stays.
void FormulaReference::shiftRows(const CFormulaSheet* editedSheet, const CellRange& area, int count,
                                 bool unnamedOnEditedSheet)
{
    if (!isValid() || count == 0)
        return;
    if (sheetName.isEmpty()) {
        if (!unnamedOnEditedSheet)
            return;
    } else if (!editedSheet || sheetName.compare(editedSheet->name(), Qt::CaseInsensitive) != 0) {
        return;
    }
    const int areaFirstColumn = cellColumn(area.first), areaLastColumn = cellColumn(area.last);
    const int areaFirstRow = cellRow(area.first);
    if (first == last) {
        const int column = cellColumn(first), row = cellRow(first);
        if (column < areaFirstColumn || column > areaLastColumn || row < areaFirstRow)
            return;
        if (row + count < 1 || row + count > kMaxRow) {
            invalidate();
            return;
        }
        first = last = makeCellAddress(column, row + count);
        return;
    }
    if (isWholeColumns())
        return;
    int r1 = cellRow(first), r2 = cellRow(last);
    // A range that sticks out of the area's columns is left unchanged, because only part of it
    // would move.
    if (cellColumn(first) < areaFirstColumn || cellColumn(last) > areaLastColumn)
        return;
    if (r1 < areaFirstRow && r2 < areaFirstRow)
        return;
    // Each end is tested separately, so a range can grow: A2:A5 with the area starting at row 4
    // and count 2 becomes A2:A7.
    if (r1 >= areaFirstRow)
        r1 += count;
    if (r2 >= areaFirstRow)
        r2 += count;
    if (r1 < 1 || r1 > kMaxRow || r2 < 1 || r2 > kMaxRow) {
        invalidate();
        return;
    }
    first = makeCellAddress(cellColumn(first), r1);
    last = makeCellAddress(cellColumn(last), r2);
}

// Shifts both ends whatever their absolute marks, unlike offset().
void FormulaReference::moveBy(int dc, int dr)
{
    if (!isValid())
        return;
    const int c1 = cellColumn(first) + dc, r1 = cellRow(first) + dr;
    const int c2 = cellColumn(last) + dc, r2 = cellRow(last) + dr;
    if (!inGrid(c1, r1) || !inGrid(c2, r2)) {
        invalidate();
        return;
    }
    first = makeCellAddress(c1, r1);
    last = makeCellAddress(c2, r2);
}

void FormulaReference::renameSheet(const QString& oldName, const QString& newName)
{
    if (!sheetName.isEmpty() && sheetName.compare(oldName, Qt::CaseInsensitive) == 0)
        sheetName = newName;
}

// For a single cell the marks of both ends agree, so the first pair is enough. A range is fixed
// only when all four low bits are set.
bool FormulaReference::hasRelativePart() const
{
    if (!isValid())
        return false;
    if (isSingleCell())
        return !(flags & FirstColumnAbsolute) || !(flags & FirstRowAbsolute);
    return (flags & 0x0F) != 0x0F;
}

// The sheet name is passed in so a caller can write another spelling without changing the
// reference. As a single cell, only first and its two marks are used.
QString FormulaReference::toText(const QString& sheetNameToWrite, int language, bool asSingleCell) const
{
    if (!isValid())
        return localizedName(ErrorRef, language);
    if (asSingleCell)
        return sheetCellText(sheetNameToWrite, first, flags & 0x1, flags & 0x2);
    CellRange range;
    range.first = first;
    range.last = last;
    return sheetRangeText(sheetNameToWrite, range, RangeFlags(flags & 0xF));
}

QString FormulaReference::toText(int language, bool asSingleCell) const
{
    return toText(sheetName, language, asSingleCell);
}

QString FormulaReference::toText() const
{
    return toText(sheetName, 0, isSingleCell());
}

} // namespace KS
