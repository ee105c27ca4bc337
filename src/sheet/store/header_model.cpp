/*
 * Keeps the size, flags and outline level of a sheet's columns or rows, and answers questions
 * about pixels, positions and visibility. Only a leading part of the grid is stored; an index past
 * it reads as the default entry, so the single-field setters store nothing until a value really
 * changes. Changes drop the cached prefix sums, and the next pixel query rebuilds them. Sizes are
 * kept unzoomed and scaled on reading.
 */
#include "sheet/store/header_model.h"

#include "core/number/units.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace KS {

// The count is one more than the highest index because index 0, the header strip, has an entry
// too.
CHeaderModel::CHeaderModel(CSheet* owner, int orientation, int defaultSize, const SheetZoom* zoom)
    : m_default{defaultSize, HeaderEntry::DefaultSized, 0}, m_owner(owner), m_zoom(zoom),
      m_count(orientation == Columns ? kMaxColumn + 1 : kMaxRow + 1), m_orientation(orientation)
{
}

// The default entry survives, so a changed default size still holds after a reset.
void CHeaderModel::reset()
{
    invalidateSums();
    m_entries.clear();
    m_maxOutlineLevel = 0;
    m_firstScrollable = 0;
}

void CHeaderModel::copyFrom(const CHeaderModel& other)
{
    invalidateSums();
    m_entries = other.m_entries;
    m_default = other.m_default;
    m_firstScrollable = other.m_firstScrollable;
    m_maxOutlineLevel = other.m_maxOutlineLevel;
}

// The count and orientation stay where they are, so both models must have the same orientation.
void CHeaderModel::swap(CHeaderModel& other)
{
    invalidateSums();
    other.invalidateSums();
    std::swap(m_entries, other.m_entries);
    std::swap(m_default, other.m_default);
    std::swap(m_firstScrollable, other.m_firstScrollable);
    std::swap(m_maxOutlineLevel, other.m_maxOutlineLevel);
    std::swap(m_owner, other.m_owner);
    std::swap(m_zoom, other.m_zoom);
}

// Grows the stored part up to index, filling the gap with default entries: with 3 stored, index 5
// makes 6. Callers check the index first, and the reference lasts only until the vector is next
// resized.
HeaderEntry& CHeaderModel::storedEntry(int index)
{
    invalidateSums();
    if (index >= storedCount())
        m_entries.resize(size_t(index) + 1, m_default);
    return m_entries[size_t(index)];
}

void CHeaderModel::setEntry(int index, const HeaderEntry& entry)
{
    if (acceptsIndex(index))
        storedEntry(index) = entry;
}

// Comparing first keeps a far row from filling the vector for nothing. An entry given the size it
// already has keeps DefaultSized, so it still follows later changes of the default.
void CHeaderModel::setSize(int index, int size)
{
    if (!acceptsIndex(index) || entry(index).size == size)
        return;
    HeaderEntry& e = storedEntry(index);
    e.size = size;
    e.flags &= quint8(~HeaderEntry::DefaultSized);
}

void CHeaderModel::setFlag(int index, quint8 bit, bool on)
{
    if (!acceptsIndex(index))
        return;
    const quint8 flags = on ? quint8(entry(index).flags | bit) : quint8(entry(index).flags & ~bit);
    if (flags != entry(index).flags)
        storedEntry(index).flags = flags;
}

void CHeaderModel::setVisible(int index, bool visible)
{
    setFlag(index, HeaderEntry::Hidden, !visible);
}

void CHeaderModel::setAutoSize(int index, bool autoSize)
{
    setFlag(index, HeaderEntry::FixedSize, !autoSize);
}

void CHeaderModel::setCollapsed(int index, bool collapsed)
{
    setFlag(index, HeaderEntry::Collapsed, collapsed);
}

void CHeaderModel::setHiddenByConditioning(int index, bool hidden)
{
    setFlag(index, HeaderEntry::HiddenByConditioning, hidden);
}

void CHeaderModel::setFilteredOut(int index, bool filteredOut)
{
    setFlag(index, HeaderEntry::FilteredOut, filteredOut);
}

void CHeaderModel::setOutlineLevel(int index, int level)
{
    if (acceptsIndex(index) && entry(index).outlineLevel != quint8(level))
        storedEntry(index).outlineLevel = quint8(level);
}

void CHeaderModel::setDefaultSize(int size)
{
    if (size == 0 || size == m_default.size)
        return;
    // With its DefaultSized flag cleared, entry 0 is skipped by the loop below, as are entries
    // given a size of their own.
    invalidateSums();
    // The header strip keeps its size.
    if (!m_entries.empty())
        m_entries[0].flags &= quint8(~HeaderEntry::DefaultSized);
    for (HeaderEntry& e : m_entries) {
        if (e.flags & HeaderEntry::DefaultSized)
            e.size = size;
    }
    m_default.size = size;
}

void CHeaderModel::clearConditioningHidden()
{
    invalidateSums();
    for (HeaderEntry& e : m_entries)
        e.flags &= quint8(~HeaderEntry::HiddenByConditioning);
}

double CHeaderModel::zoomFactor() const
{
    return m_zoom ? m_zoom->factor : 1.0;
}

int CHeaderModel::zoomPercent() const
{
    return m_zoom ? m_zoom->percent : 100;
}

// Each entry is rounded on its own, so totals must add rounded sizes: three entries of 15 at
// factor 1.5 take 3 * 23 = 69 pixels, not 68.
int CHeaderModel::zoomedSize(int size) const
{
    return int(std::round(size * zoomFactor()));
}

int CHeaderModel::pixelSize(int index) const
{
    const HeaderEntry& e = entry(index);
    return e.isVisible() ? zoomedSize(e.size) : 0;
}

int CHeaderModel::defaultPixelSize() const
{
    return m_default.size ? zoomedSize(m_default.size) : 0;
}

// Slot i holds the pixels of the entries before i: sizes 10, 20 and a hidden 30 give 0, 10, 30, 30
// at 100 percent. The cache is keyed by the percentage while sizes use the factor, so the two must
// change together. An index past the stored part gives the full stored sum.
qint64 CHeaderModel::storedSumBefore(int index) const
{
    const int zoom = zoomPercent();
    if (m_sumsZoom != zoom || m_sums.size() != m_entries.size() + 1) {
        m_sums.resize(m_entries.size() + 1);
        m_sums[0] = 0;
        for (size_t i = 0; i < m_entries.size(); ++i)
            m_sums[i + 1] = m_sums[i] + pixelSize(int(i));
        m_sumsZoom = zoom;
    }
    return m_sums[size_t(qBound(0, index, storedCount()))];
}

int CHeaderModel::sizeBetween(int first, int last) const
{
    first = qMax(first, 0);
    last = qMin(last, m_count - 1);
    if (last < first)
        return 0;
    // Stored entries from the prefix sums, the rest as a run of default entries.
    qint64 sum = storedSumBefore(last + 1) - storedSumBefore(first);
    // With 5 stored entries, the range 3 to 9 takes entries 3 and 4 from the sums and 10 - 5 = 5
    // defaults. The total is 64-bit because a long run of rows can exceed an int.
    const qint64 defaults = qint64(last + 1) - qMax(first, storedCount());
    if (defaults > 0 && m_default.isVisible())
        sum += defaults * zoomedSize(m_default.size);
    return int(qBound<qint64>(0, sum, std::numeric_limits<int>::max()));
}

int CHeaderModel::sumSizes(int first, int last) const
{
    int sum = 0;
    for (int i = first; i <= last; ++i) {
        if (!entry(i).isHidden())
            sum += entry(i).size;
    }
    return sum;
}

int CHeaderModel::visibleCount(int first, int last) const
{
    int n = 0;
    for (int i = first; i <= last; ++i) {
        if (entry(i).isVisible())
            ++n;
    }
    return n;
}

// Counts equal neighbours from index on, within the stored part only. Just the low six flag bits
// are compared, so a difference in the upper two does not end a run.
int CHeaderModel::runLength(int index) const
{
    if (index < 0 || index + 1 >= storedCount())
        return 1;
    const HeaderEntry& first = m_entries[size_t(index)];
    int n = 1;
    for (int i = index + 1; i < storedCount(); ++i) {
        const HeaderEntry& e = m_entries[size_t(i)];
        if (e.size != first.size || (e.flags & 0x3F) != (first.flags & 0x3F) ||
            e.outlineLevel != first.outlineLevel)
            break;
        ++n;
    }
    return n;
}

// One button per level plus one more, and 5 pixels: at 96 dpi and 100 percent, level 2 gives 16 *
// 3 + 5 = 53. The level is read as signed, so a stored 255 counts as -1 and gives no gutter.
int CHeaderModel::outlineGutterWidth() const
{
    const int level = qint8(m_maxOutlineLevel);
    if (level <= 0)
        return 0;
    const int base = int(effectiveDpiY() * 16 / 96);
    const int button = int(std::round(zoomPercent() * (base * 0.01)));
    return button * (level + 1) + 5;
}

// When the scan finds nothing, lowerBound comes back even if it is hidden itself.
int CHeaderModel::nextVisible(int index, int lowerBound, int direction) const
{
    if (direction >= 0 && index >= m_count - 1)
        return index;
    const int step = direction < 0 ? -1 : 1;
    // Forward, the default entry past the stored ones is visible and ends the scan.
    for (int i = index + step; i >= lowerBound; i += step) {
        if (entry(i).isVisible())
            return i;
    }
    return lowerBound;
}

int CHeaderModel::stepVisible(int index, bool forward) const
{
    // An entry that zoom rounds down to zero pixels cannot be stepped onto either.
    auto visible = [this](int i) {
        const HeaderEntry& e = entry(i);
        return e.isVisible() && zoomedSize(e.size) != 0;
    };
    if (forward) {
        if (index == m_count - 1)
            return index;
        int candidate = m_count - 1;
        if (index + 1 >= m_count - 1) {
            candidate = index + 1;
        } else {
            for (int i = index + 1; i <= m_count - 2; ++i) {
                if (visible(i)) {
                    candidate = i;
                    break;
                }
            }
        }
        if (candidate < 2)
            return candidate;
        // If nothing ahead was visible, the candidate is the hidden last index, and this walk back
        // settles on the nearest visible one, which may be the starting index.
        for (int i = candidate; i >= 2; --i) {
            if (visible(i))
                return i;
        }
        return 1;
    }
    int candidate = 1;
    for (int i = index - 1; i >= 2 && index >= 3; --i) {
        if (visible(i)) {
            candidate = i;
            break;
        }
    }
    if (candidate >= m_count - 1)
        return candidate;
    // Turns round when the candidate is hidden: going back from 3 with 1 and 2 hidden, the scan
    // from 1 ends on 3 again.
    for (int i = candidate; i <= m_count - 2; ++i) {
        if (visible(i))
            return i;
    }
    return m_count - 1;
}

int CHeaderModel::firstVisibleFrom(int index) const
{
    if (index >= storedCount())
        return index;
    for (int i = qMax(index, 0); i < storedCount(); ++i) {
        if (m_entries[size_t(i)].isVisible())
            return i;
    }
    return storedCount();
}

// Works in unzoomed sizes and starts after the header strip. A position on a border belongs to the
// next entry: with sizes of 10, position 9 gives 1 and position 10 gives 2. Past the end the
// result is the count itself, which is not a valid index.
int CHeaderModel::indexAtPosition(int position) const
{
    int index = 1;
    qint64 sum = 0;
    // The default entry has a size, so every step past the stored entries progresses.
    while (sum < position && index < m_count) {
        const HeaderEntry& e = entry(index);
        sum += e.isHidden() ? 0 : e.size;
        if (position >= sum)
            ++index;
    }
    while (index < m_count && !entry(index).isVisible())
        ++index;
    return index;
}

// The result is the entries needed plus one, and one more on an exact fit. With 20-pixel entries
// and no start added, 50 pixels need 3 and give 4; 40 pixels need 2 and also give 4.
int CHeaderModel::countToCover(int start, int pixels, bool includeStart) const
{
    if (includeStart)
        pixels += pixelSize(start);
    int n = 0;
    int sum = 0;
    for (int i = start; sum < pixels && i < m_count; ++i) {
        const HeaderEntry& e = entry(i);
        if (e.isHidden() || e.size == 0)
            continue;
        const int z = zoomedSize(e.size);
        sum += z;
        if (z != 0)
            ++n;
    }
    return n + 1 + (sum == pixels ? 1 : 0);
}

bool CHeaderModel::blockRows(const CellRange& block, int& r1, int& r2) const
{
    r1 = cellRow(block.first);
    r2 = cellRow(block.last);
    return r1 >= 0 && r2 >= r1 && r2 < m_count;
}

// Repeats the block over the k entries after it: for rows 2 to 4 and k = 6, entries 5 to 10 take
// 2, 3, 4, 2, 3, 4. Block rows past the stored part copy as defaults. The vector is not grown
// here, so callers make room first.
void CHeaderModel::copyBlockBelow(int r1, int r2, int k, bool clearConditioning)
{
    invalidateSums();
    const int n = r2 - r1 + 1;
    const std::vector<HeaderEntry> blockCopy(m_entries.begin() + qMin(r1, storedCount()),
                                             m_entries.begin() + qMin(r2 + 1, storedCount()));
    for (int j = 0; j < k && r2 + 1 + j < storedCount(); ++j) {
        const int source = j % n;
        HeaderEntry e = source < int(blockCopy.size()) ? blockCopy[size_t(source)] : m_default;
        if (clearConditioning)
            e.flags &= quint8(~HeaderEntry::HiddenByConditioning);
        m_entries[size_t(r2 + 1 + j)] = e;
    }
}

void CHeaderModel::insertBlockCopies(const CellRange& block, int times)
{
    int r1 = 0;
    int r2 = 0;
    // A block wholly past the stored part has only default entries below it, so inserting there
    // would change nothing.
    if (times <= 0 || m_entries.empty() || !blockRows(block, r1, r2) || r1 >= storedCount())
        return;
    // Entries pushed past the last index of the grid are dropped.
    const int k = int(qMin<qint64>(qint64(times) * (r2 - r1 + 1), m_count));
    const int at = qMin(r2 + 1, storedCount());
    invalidateSums();
    m_entries.insert(m_entries.begin() + at, size_t(k), m_default);
    if (storedCount() > m_count)
        m_entries.resize(size_t(m_count));
    copyBlockBelow(r1, r2, k, true);
}

// Overwrites the entries below instead of shifting them, and keeps the conditioning flag in the
// copies.
void CHeaderModel::fillBlockCopies(const CellRange& block, int times)
{
    int r1 = 0;
    int r2 = 0;
    if (times <= 0 || !blockRows(block, r1, r2))
        return;
    const int k = int(qMin<qint64>(qint64(times) * (r2 - r1 + 1), m_count));
    invalidateSums();
    // Growing by k is enough: the last copy of a stored entry lies k further down, and whatever
    // lies beyond that is a default anyway.
    m_entries.resize(size_t(qMin(storedCount() + k, m_count)), m_default);
    copyBlockBelow(r1, r2, k, false);
}

// Later entries move up, and the indices freed at the end of the stored part read as defaults
// again.
void CHeaderModel::removeEntries(const CellRange& block)
{
    int r1 = 0;
    int r2 = 0;
    if (m_entries.empty() || !blockRows(block, r1, r2) || r1 >= storedCount())
        return;
    invalidateSums();
    m_entries.erase(m_entries.begin() + r1, m_entries.begin() + qMin(r2 + 1, storedCount()));
}

// Only an entry right after a deeper one may stay collapsed: with levels 1, 1, 0 just the third
// keeps its flag. Starting from -1 clears it on a first entry of level 0.
void CHeaderModel::normalizeCollapsedFlags()
{
    invalidateSums();
    int previous = -1;
    for (HeaderEntry& e : m_entries) {
        const int level = qint8(e.outlineLevel);
        if ((e.flags & HeaderEntry::Collapsed) && !(previous > level))
            e.flags &= quint8(~HeaderEntry::Collapsed);
        previous = level;
    }
}

} // namespace KS
