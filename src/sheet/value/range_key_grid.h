#pragma once

#include "sheet/value/open_table.h"
#include "sheet/value/range_ref.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace KS {

// The multi-cell range keys of the dependency index, filed by position so that
// a lookup reads only the keys near a cell. A key sits in the row block of its
// first row at the level whose block height is the smallest power of two at
// least its height; it can then only cover a cell of that block or of the
// block before, so a lookup reads two blocks a level. The keys of one block
// share a probe run of one flat table.
class CRangeKeyGrid
{
public:
    // The key must have a sheet and must not be in the grid yet.
    void insert(const RangeRef& key);
    // False when the key was not in the grid.
    bool remove(const RangeRef& key);
    void clear();
    // Empty, with room for `count` keys.
    void reset(size_t count)
    {
        m_slots.reset(count);
        std::fill(std::begin(m_levelCounts), std::end(m_levelCounts), 0);
    }
    // Appends every key of the sheet whose rectangle holds the cell.
    void keysContaining(const CSheet* sheet, int column, int row, std::vector<RangeRef>& out) const;
    size_t size() const { return m_slots.size(); }
    bool isEmpty() const { return m_slots.size() == 0; }

    template <typename Visit> void forEach(Visit visit) const
    {
        m_slots.forEach([&](const Slot& slot) { visit(slot.key); });
    }

private:
    struct Slot
    {
        RangeRef key;
        quint32 level;
        quint32 block;
    };
    static size_t blockHash(const CSheet* sheet, quint32 level, quint32 block);
    struct Ops
    {
        static bool isFree(const Slot& slot) { return !slot.key.sheet; }
        static size_t hash(const Slot& slot) { return blockHash(slot.key.sheet, slot.level, slot.block); }
    };

    COpenSlots<Slot, Ops> m_slots;
    // Keys held per level, so that a lookup skips empty levels.
    int m_levelCounts[21] = {};
};

} // namespace KS
