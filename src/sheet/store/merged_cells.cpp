/*
 * Keeps a sheet's merged ranges in three forms: a list in the order added, a hash set that answers
 * exact matches, and a marker per merged cell. Adding goes through the set, which turns away
 * duplicates before the list and markers are touched. Row shifts edit only the list and then
 * rebuild the other two from it. Searches by position or overlap scan the list, because the set
 * finds only identical ranges.
 */
#include "sheet/store/merged_cells.h"

#include <algorithm>

namespace KS {

namespace {

bool inside(const CellRange& inner, const CellRange& outer)
{
    return cellColumn(inner.first) >= cellColumn(outer.first) &&
           cellColumn(inner.last) <= cellColumn(outer.last) && cellRow(inner.first) >= cellRow(outer.first) &&
           cellRow(inner.last) <= cellRow(outer.last);
}

bool withinColumns(const CellRange& range, const CellRange& area)
{
    return cellColumn(range.first) >= cellColumn(area.first) &&
           cellColumn(range.last) <= cellColumn(area.last);
}

// Rows moved past the grid are clipped to its last row.
CellAddress moveRow(CellAddress address, int rows)
{
    const int row = qBound(1, cellRow(address) + rows, kMaxRow);
    return makeCellAddress(cellColumn(address), row);
}

} // namespace

CMergedCells::CMergedCells(CSheet* owner) : m_owner(owner), m_markers(quint8(0))
{
    m_set.max_load_factor(1.0f);
}

CMergedCells& CMergedCells::operator=(const CMergedCells& other)
{
    if (this == &other)
        return *this;
    m_ranges = other.m_ranges;
    m_set = other.m_set;
    m_set.max_load_factor(other.m_set.max_load_factor());
    m_markers = other.m_markers;
    m_markers.copyExtentsFrom(other.m_markers);
    return *this;
}

void CMergedCells::add(const CellRange& range)
{
    if (!m_set.insert(range).second)
        return;
    m_ranges.push_back(range);
    mark(range);
}

bool CMergedCells::addBounded(const CellRange& range, qint64 maxArea, qint64 maxMarkers)
{
    // Computed in 64 bits so that the product for a huge range cannot overflow; B2:D5 gives 3 * 4
    // = 12. The whole area counts against maxMarkers, even where its cells are already marked.
    const qint64 area = qint64(cellColumn(range.last) - cellColumn(range.first) + 1) *
                        qint64(cellRow(range.last) - cellRow(range.first) + 1);
    if (area < 1 || area > maxArea || qint64(m_markers.count()) + area > maxMarkers)
        return false;
    add(range);
    return true;
}

bool CMergedCells::contains(const CellRange& range) const
{
    return m_set.count(range) != 0;
}

bool CMergedCells::findAt(CellAddress address, CellRange& range) const
{
    const CellRange cell{address, address};
    for (const CellRange& r : m_ranges) {
        if (inside(cell, r)) {
            range = r;
            return true;
        }
    }
    return false;
}

CellRange CMergedCells::expandRange(const CellRange& range) const
{
    CellRange current = range;
    bool grown = true;
    // Each restart strictly grows the range, so the scan ends.
    while (grown) {
        grown = false;
        for (const CellRange& r : m_ranges) {
            CellRange common;
            if (intersectRanges(current, r, common) && !inside(r, current)) {
                current = boundingRange(current, r);
                grown = true;
                // Starts over because a merge already passed may overlap the grown range. With
                // C3:D4 listed before B2:C3, A1:B2 first grows to A1:C3, and only the second pass
                // takes in C3:D4 to give A1:D4.
                break;
            }
        }
    }
    return current;
}

std::vector<CellRange> CMergedCells::rangesWithin(const CellRange& range) const
{
    std::vector<CellRange> out;
    for (const CellRange& r : m_ranges) {
        if (inside(r, range))
            out.push_back(r);
    }
    return out;
}

void CMergedCells::clear()
{
    m_set.clear();
    m_ranges.clear();
    m_markers.clear();
}

void CMergedCells::mark(const CellRange& range)
{
    for (int c = cellColumn(range.first); c <= cellColumn(range.last); ++c) {
        for (int r = cellRow(range.first); r <= cellRow(range.last); ++r) {
            const bool topLeft = c == cellColumn(range.first) && r == cellRow(range.first);
            m_markers.set(c, r, topLeft ? quint8(MarkerTopLeft) : quint8(MarkerCovered));
        }
    }
}

void CMergedCells::rebuildSetAndMarkers()
{
    // A range's hash comes from its coordinates, so shifted ranges must be inserted afresh;
    // markers at the old positions have to go too.
    m_set.clear();
    for (const CellRange& r : m_ranges)
        m_set.insert(r);
    m_markers.clear();
    for (const CellRange& r : m_ranges)
        mark(r);
}

void CMergedCells::shiftForInsertedRows(const CellRange& area, int count)
{
    if (count <= 0)
        return;
    for (CellRange& r : m_ranges) {
        // A merge that starts above the insertion row or sticks out of the area's columns stays
        // put. Inserting 2 rows at row 5 takes a merge on rows 5-6 to 7-8.
        if (cellRow(r.first) >= cellRow(area.first) && withinColumns(r, area)) {
            r.first = moveRow(r.first, count);
            r.last = moveRow(r.last, count);
        }
    }
    rebuildSetAndMarkers();
}

void CMergedCells::shiftForDeletedRows(const CellRange& area)
{
    const int height = cellRow(area.last) - cellRow(area.first) + 1;
    // Must run before the shift: with rows 3 to 5 deleted, a merge on rows 6-7 moves to 3-4,
    // inside the area, and would then be removed as well.
    m_ranges.erase(std::remove_if(m_ranges.begin(), m_ranges.end(),
                                  [&area](const CellRange& r) { return inside(r, area); }),
                   m_ranges.end());
    for (CellRange& r : m_ranges) {
        if (cellRow(r.first) > cellRow(area.last) && withinColumns(r, area)) {
            r.first = moveRow(r.first, -height);
            r.last = moveRow(r.last, -height);
        }
    }
    rebuildSetAndMarkers();
}

} // namespace KS
