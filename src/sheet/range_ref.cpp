/*
 * Compares, hashes, prints and clips a reference made of a sheet and two corner addresses. A null
 * sheet marks a volatile reference, so each method tests the sheet before using it.
 */
#include "sheet/range_ref.h"

#include "core/number/number_helpers.h"
#include "sheet/a1_reference.h"
#include "sheet/sheet.h"

namespace KS {

bool RangeRef::operator==(const RangeRef& other) const
{
    // Without a sheet the corners are ignored, and hash() returns 0 to agree with that.
    if (!sheet || !other.sheet)
        return !sheet && !other.sheet;
    return sheet == other.sheet && first == other.first && last == other.last;
}

quint32 RangeRef::hash() const
{
    if (!sheet)
        return 0;
    const quint32 h = quint32(cellColumn(first)) + hashKey(quint64(quintptr(sheet))) +
                      quint32(cellColumn(last)) + (quint32(cellRow(first)) + quint32(cellRow(last))) * 83u;
    return h * 17u + 3u;
}

QString RangeRef::toString() const
{
    if (!sheet)
        return QStringLiteral("volatile");
    if (first == last)
        return sheetCellText(sheet->name(), first, false, false);
    return sheetRangeText(sheet->name(), CellRange{first, last}, 0);
}

CellRange RangeRef::clippedToUsedArea() const
{
    CellRange out{first, last};
    if (!sheet || first == last)
        return out;
    // Only the last corner shrinks: A:C with content down to row 20 becomes A1:C20.
    if (isWholeColumns(first, last))
        out.last = makeCellAddress(cellColumn(last), sheet->maxContentRow());
    else if (isWholeRows(first, last))
        out.last = makeCellAddress(sheet->maxContentColumn(), cellRow(last));
    return out;
}

} // namespace KS
