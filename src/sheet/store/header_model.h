#pragma once

#include "sheet/value/cell_address.h"

#include <QtGlobal>
#include <vector>

namespace KS {

class CSheet;

// The zoom of a sheet, which its header models scale their sizes by; the sheet
// owns it and its header models read it in place.
struct SheetZoom
{
    double factor = 1.0;
    qint32 percent = 100;
};

// Size, flags and outline level of one row or column.
struct HeaderEntry
{
    enum Flag : quint8
    {
        DefaultSized = 0x01,
        Hidden = 0x02,
        FixedSize = 0x04,
        Collapsed = 0x08,
        HiddenByConditioning = 0x10,
        FilteredOut = 0x20,
        HidingMask = Hidden | HiddenByConditioning | FilteredOut,
    };

    qint32 size = 0;
    quint8 flags = 0;
    quint8 outlineLevel = 0;

    bool isHidden() const { return flags & HidingMask; }
    bool isVisible() const { return size != 0 && !isHidden(); }
    bool operator==(const HeaderEntry& o) const
    {
        return size == o.size && flags == o.flags && outlineLevel == o.outlineLevel;
    }
    bool operator!=(const HeaderEntry& o) const { return !(*this == o); }
};

// The rows or the columns of a sheet. Entries are stored only up to the highest
// index ever changed; every other index reads the default entry. Index 0 is the
// header strip of the grid.
class CHeaderModel
{
public:
    enum Orientation
    {
        Columns = 0,
        Rows = 1,
    };

    // zoom: the owner's zoom; sizes are unzoomed without one.
    CHeaderModel(CSheet* owner, int orientation, int defaultSize, const SheetZoom* zoom = nullptr);

    void reset();
    void copyFrom(const CHeaderModel& other);
    void swap(CHeaderModel& other);

    int count() const { return m_count; }
    int orientation() const { return m_orientation; }
    CSheet* owner() const { return m_owner; }
    int storedCount() const { return int(m_entries.size()); }
    const HeaderEntry& entry(int index) const
    {
        return index >= 0 && index < storedCount() ? m_entries[size_t(index)] : m_default;
    }
    const HeaderEntry& defaultEntry() const { return m_default; }
    int defaultSize() const { return m_default.size; }
    int firstScrollableIndex() const { return m_firstScrollable; }
    void setFirstScrollableIndex(int index) { m_firstScrollable = index; }
    quint8 maxOutlineLevel() const { return m_maxOutlineLevel; }
    void setMaxOutlineLevel(quint8 level) { m_maxOutlineLevel = level; }

    // Setters refuse indexes outside 0 .. count - 1.
    void setEntry(int index, const HeaderEntry& entry);
    void setSize(int index, int size);
    void setVisible(int index, bool visible);
    void setAutoSize(int index, bool autoSize);
    void setCollapsed(int index, bool collapsed);
    void setHiddenByConditioning(int index, bool hidden);
    void setFilteredOut(int index, bool filteredOut);
    void setOutlineLevel(int index, int level);
    void setDefaultSize(int size);
    void clearConditioningHidden();

    bool isCollapsed(int index) const { return entry(index).flags & HeaderEntry::Collapsed; }
    int zoomedSize(int size) const;
    int pixelSize(int index) const;
    int defaultPixelSize() const;
    int sizeBetween(int first, int last) const;
    int sumSizes(int first, int last) const;
    int visibleCount(int first, int last) const;
    int runLength(int index) const;
    int outlineGutterWidth() const;

    int nextVisible(int index, int lowerBound, int direction) const;
    int stepVisible(int index, bool forward) const;
    int firstVisibleFrom(int index) const;
    int indexAtPosition(int position) const;
    int countToCover(int start, int pixels, bool includeStart) const;

    // Row blocks given as packed {first, last}; only the rows are used.
    void insertBlockCopies(const CellRange& block, int times);
    void fillBlockCopies(const CellRange& block, int times);
    void removeEntries(const CellRange& block);

    void normalizeCollapsedFlags();

private:
    // Sums of zoomed sizes over the stored entries, rebuilt after a change or a
    // new zoom, so that sizeBetween costs the same at any scroll position.
    void invalidateSums() { m_sumsZoom = -1; }
    qint64 storedSumBefore(int index) const;
    bool acceptsIndex(int index) const { return index >= 0 && index < m_count; }
    HeaderEntry& storedEntry(int index);
    void setFlag(int index, quint8 bit, bool on);
    bool blockRows(const CellRange& block, int& r1, int& r2) const;
    void copyBlockBelow(int r1, int r2, int k, bool clearConditioning);
    double zoomFactor() const;
    int zoomPercent() const;

    std::vector<HeaderEntry> m_entries;
    HeaderEntry m_default;
    CSheet* m_owner = nullptr;
    const SheetZoom* m_zoom = nullptr;
    qint32 m_count = 0;
    qint32 m_firstScrollable = 1;
    qint32 m_orientation = Columns;
    quint8 m_maxOutlineLevel = 0;
    mutable std::vector<qint64> m_sums;
    mutable int m_sumsZoom = -1;
};

} // namespace KS
