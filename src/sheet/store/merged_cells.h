#pragma once

#include "sheet/store/cell_map.h"
#include "sheet/value/cell_address.h"

#include <unordered_set>
#include <vector>

namespace KS {

class CSheet;

// The merged ranges of a sheet with a per-cell marker: 1 on the top-left cell of
// a merge, 2 on every other cell of one, 0 elsewhere.
class CMergedCells
{
public:
    enum Marker : quint8
    {
        MarkerNone = 0,
        MarkerTopLeft = 1,
        MarkerCovered = 2,
    };

    explicit CMergedCells(CSheet* owner);
    CMergedCells& operator=(const CMergedCells& other);

    void add(const CellRange& range);
    // For ranges read from outside bytes: every merged cell gets a marker, so one
    // range and the sheet's marked cells are bounded. False when refused.
    bool addBounded(const CellRange& range, qint64 maxArea, qint64 maxMarkers);
    bool contains(const CellRange& range) const;
    bool findAt(CellAddress address, CellRange& range) const;
    CellRange expandRange(const CellRange& range) const;
    std::vector<CellRange> rangesWithin(const CellRange& range) const;
    void clear();

    // count rows inserted at the area's first row within the area's columns.
    void shiftForInsertedRows(const CellRange& area, int count);
    // The area's rows deleted within its columns.
    void shiftForDeletedRows(const CellRange& area);

    const std::vector<CellRange>& ranges() const { return m_ranges; }
    const CCellMap<quint8>& markers() const { return m_markers; }
    quint8 marker(int column, int row) const { return m_markers.find(column, row); }

private:
    struct RangeHash
    {
        size_t operator()(const CellRange& r) const
        {
            return size_t(quint64(cellColumn(r.first)) + quint64(cellColumn(r.last)) +
                          83u * (quint64(cellRow(r.first)) + quint64(cellRow(r.last))));
        }
    };

    void mark(const CellRange& range);
    void rebuildSetAndMarkers();

    [[maybe_unused]] CSheet* m_owner;
    std::vector<CellRange> m_ranges;
    std::unordered_set<CellRange, RangeHash> m_set;
    CCellMap<quint8> m_markers;
};

} // namespace KS
