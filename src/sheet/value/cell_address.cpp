/*
 * Builds, orders, combines and sorts ranges of packed cell addresses. The functions unpack column
 * and row, work on the two separately and pack them again, since corners can be in order in one
 * direction and not in the other. intersectRanges and boundingRange rely on first being the top
 * left corner, which makeRange and normalizeRange provide.
 */
#include "sheet/value/cell_address.h"

#include "core/number/number_helpers.h"

#include <QString>
#include <algorithm>

namespace KS {

// Takes any two opposite corners: columns 3 and 1 with rows 1 and 5 give first (1, 1) and last (3,
// 5).
CellRange makeRange(int column1, int row1, int column2, int row2)
{
    CellRange range;
    range.first = makeCellAddress(std::min(column1, column2), std::min(row1, row2));
    range.last = makeCellAddress(std::max(column1, column2), std::max(row1, row2));
    return range;
}

void normalizeRange(CellRange& range, RangeFlags& flags)
{
    int c1 = cellColumn(range.first), r1 = cellRow(range.first);
    int c2 = cellColumn(range.last), r2 = cellRow(range.last);
    if (c2 < c1) {
        std::swap(c1, c2);
        // The marks travel with the swapped columns. The bit for the last column lies two above
        // that for the first, so shifting by 2 exchanges them; other flags are kept. Rows work the
        // same way.
        const quint8 b0 = flags & FirstColumnAbsolute, b2 = flags & LastColumnAbsolute;
        flags = RangeFlags((flags & ~(FirstColumnAbsolute | LastColumnAbsolute)) | (b0 << 2) | (b2 >> 2));
    }
    if (r2 < r1) {
        std::swap(r1, r2);
        const quint8 b1 = flags & FirstRowAbsolute, b3 = flags & LastRowAbsolute;
        flags = RangeFlags((flags & ~(FirstRowAbsolute | LastRowAbsolute)) | (b1 << 2) | (b3 >> 2));
    }
    range.first = makeCellAddress(c1, r1);
    range.last = makeCellAddress(c2, r2);
}

bool intersectRanges(const CellRange& a, const CellRange& b, CellRange& out)
{
    // Edges count as inside: rows 1 to 5 and rows 5 to 9 meet in row 5.
    if (cellRow(b.last) >= cellRow(a.first) && cellRow(a.last) >= cellRow(b.first) &&
        cellColumn(b.last) >= cellColumn(a.first) && cellColumn(a.last) >= cellColumn(b.first)) {
        out.first = makeCellAddress(std::max(cellColumn(a.first), cellColumn(b.first)),
                                    std::max(cellRow(a.first), cellRow(b.first)));
        out.last = makeCellAddress(std::min(cellColumn(a.last), cellColumn(b.last)),
                                   std::min(cellRow(a.last), cellRow(b.last)));
        return true;
    }
    out = CellRange();
    return false;
}

CellRange boundingRange(const CellRange& a, const CellRange& b)
{
    CellRange out;
    out.first = makeCellAddress(std::min(cellColumn(a.first), cellColumn(b.first)),
                                std::min(cellRow(a.first), cellRow(b.first)));
    out.last = makeCellAddress(std::max(cellColumn(a.last), cellColumn(b.last)),
                               std::max(cellRow(a.last), cellRow(b.last)));
    return out;
}

// Reads four numbers parted by commas; with fewer than three commas the result is a default range.
// A number that cannot be read becomes 0.
CellRange parseRangeCoordinates(const QString& text)
{
    int commas[3];
    int found = 0;
    for (int i = 0; i < text.size() && found < 3; ++i) {
        if (text.at(i) == QLatin1Char(','))
            commas[found++] = i;
    }
    if (found < 3)
        return CellRange();
    const int starts[4] = {0, commas[0] + 1, commas[1] + 1, commas[2] + 1};
    const int ends[4] = {commas[0], commas[1], commas[2], int(text.size())};
    int values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parseInt(text.constData() + starts[i], ends[i] - starts[i], &ok, false);
        if (!ok)
            values[i] = 0;
    }
    CellRange range;
    // Packs by hand: "2,3,4,5" gives first 3 << 12 | 2 = 0x3002 and last 0x5004. Values are
    // masked, not checked, so 4097 becomes 1, and the corners keep the order of the text.
    range.first = ((CellAddress(values[1]) & 0xFFFFFu) << 12) | (CellAddress(values[0]) & 0xFFFu);
    range.last = ((CellAddress(values[3]) & 0xFFFFFu) << 12) | (CellAddress(values[2]) & 0xFFFu);
    return range;
}

// Goes down one column before the next: A1, A2, B1.
void sortCellAddresses(std::vector<CellAddress>& addresses)
{
    std::sort(addresses.begin(), addresses.end(), [](CellAddress a, CellAddress b) {
        if (cellColumn(a) != cellColumn(b))
            return cellColumn(a) < cellColumn(b);
        return cellRow(a) < cellRow(b);
    });
}

// Only the first corner counts; ranges that share it end up in no fixed order.
void sortRanges(std::vector<CellRange>& ranges)
{
    std::sort(ranges.begin(), ranges.end(), [](const CellRange& a, const CellRange& b) {
        if (cellColumn(a.first) != cellColumn(b.first))
            return cellColumn(a.first) < cellColumn(b.first);
        return cellRow(a.first) < cellRow(b.first);
    });
}

} // namespace KS
