#pragma once

#include <QtGlobal>
#include <vector>

namespace KS {

class CSheet;

// Packed cell address: row << 12 | column; 0 is no cell.
using CellAddress = quint32;

constexpr int kMaxColumn = 4095; // FAM; also marks "to the end of the row"
constexpr int kMaxRow = 1048575; // also marks "to the end of the column"

constexpr int cellColumn(CellAddress address)
{
    return int(address & 0xFFFu);
}
constexpr int cellRow(CellAddress address)
{
    return int(address >> 12);
}
constexpr CellAddress makeCellAddress(int column, int row)
{
    return (CellAddress(row) << 12) | (CellAddress(column) & 0xFFFu);
}

// "$" marks of a reference as written.
using RangeFlags = quint8;
enum RangeFlag : quint8
{
    FirstColumnAbsolute = 0x1,
    FirstRowAbsolute = 0x2,
    LastColumnAbsolute = 0x4,
    LastRowAbsolute = 0x8,
};

// A cell of a sheet, as passed to the per-cell accessors.
struct Cell
{
    CSheet* sheet = nullptr;
    CellAddress address = 0;
};

// Sheet-less range, kept normalised (first above and left of last).
struct CellRange
{
    CellAddress first = 0;
    CellAddress last = 0;

    bool operator==(const CellRange& other) const { return first == other.first && last == other.last; }
    bool operator!=(const CellRange& other) const { return !(*this == other); }
};

CellRange makeRange(int column1, int row1, int column2, int row2);
void normalizeRange(CellRange& range, RangeFlags& flags);
bool intersectRanges(const CellRange& a, const CellRange& b, CellRange& out);
CellRange boundingRange(const CellRange& a, const CellRange& b);
CellRange parseRangeCoordinates(const QString& text);
void sortCellAddresses(std::vector<CellAddress>& addresses);
void sortRanges(std::vector<CellRange>& ranges);

// Whole columns: rows 1 to the last row; whole rows: columns 1 to the last column.
inline bool isWholeColumns(CellAddress first, CellAddress last)
{
    return cellRow(first) == 1 && cellRow(last) == kMaxRow;
}
inline bool isWholeRows(CellAddress first, CellAddress last)
{
    return cellColumn(first) == 1 && cellColumn(last) == kMaxColumn;
}

} // namespace KS
