#pragma once

#include "sheet/value/range_ref.h"

#include <unordered_map>
#include <vector>

namespace KS {

// The multi-cell range keys of the dependency index, filed by position so that
// a lookup reads only the keys near a cell. A key sits in the row block of its
// first row at the level whose block height is the smallest power of two at
// least its height; it can then only cover a cell of that block or of the
// block before, so a lookup reads two blocks a level.
class CRangeKeyGrid
{
public:
    // The key must not be in the grid yet.
    void insert(const RangeRef& key);
    // False when the key was not in the grid.
    bool remove(const RangeRef& key);
    void clear();
    // Appends every key of the sheet whose rectangle holds the cell.
    void keysContaining(const CSheet* sheet, int column, int row, std::vector<RangeRef>& out) const;
    size_t size() const { return m_keys.size(); }
    bool isEmpty() const { return m_keys.empty(); }

    template <typename Visit> void forEach(Visit visit) const
    {
        for (const auto& entry : m_keys)
            visit(entry.second);
    }

private:
    struct BlockKey
    {
        const CSheet* sheet;
        int level;
        int block;
        bool operator==(const BlockKey& other) const
        {
            return sheet == other.sheet && level == other.level && block == other.block;
        }
    };
    struct BlockHash
    {
        size_t operator()(const BlockKey& key) const;
    };

    static BlockKey blockOf(const RangeRef& key);

    std::unordered_multimap<BlockKey, RangeRef, BlockHash> m_keys;
    // Keys held per level, so that a lookup skips empty levels.
    int m_levelCounts[21] = {};
};

} // namespace KS
