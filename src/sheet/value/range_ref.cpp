/*
 * Compares and hashes range keys so that null-sheet keys all count as one key, whatever their
 * cells.
 */
#include "sheet/value/range_ref.h"

#include "core/number/number_helpers.h"

namespace KS {

bool RangeRef::operator==(const RangeRef& other) const
{
    if (!sheet || !other.sheet)
        return !sheet && !other.sheet;
    return sheet == other.sheet && first == other.first && last == other.last;
}

quint32 RangeRef::hash() const
{
    // Null-sheet keys compare equal, so they must share one hash value.
    if (!sheet)
        return 0;
    const quint32 h = quint32(cellColumn(first)) + hashKey(quint64(quintptr(sheet))) +
                      quint32(cellColumn(last)) + (quint32(cellRow(first)) + quint32(cellRow(last))) * 83u;
    return h * 17u + 3u;
}

} // namespace KS
