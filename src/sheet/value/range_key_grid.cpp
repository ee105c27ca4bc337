#include "sheet/value/range_key_grid.h"

#include <algorithm>
#include <functional>

namespace KS {

size_t CRangeKeyGrid::BlockHash::operator()(const BlockKey& key) const
{
    const size_t h = std::hash<const void*>()(key.sheet);
    return h ^ (size_t(quint32(key.block)) * 0x9E3779B1u + size_t(key.level) * 0x85EBCA77u);
}

CRangeKeyGrid::BlockKey CRangeKeyGrid::blockOf(const RangeRef& key)
{
    const int first = cellRow(key.first);
    const int height = cellRow(key.last) - first + 1;
    int level = 0;
    while (level < 20 && (1 << level) < height)
        ++level;
    return BlockKey{key.sheet, level, first >> level};
}

void CRangeKeyGrid::insert(const RangeRef& key)
{
    const BlockKey at = blockOf(key);
    m_keys.emplace(at, key);
    ++m_levelCounts[at.level];
}

bool CRangeKeyGrid::remove(const RangeRef& key)
{
    const BlockKey at = blockOf(key);
    auto range = m_keys.equal_range(at);
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second == key) {
            m_keys.erase(it);
            --m_levelCounts[at.level];
            return true;
        }
    }
    return false;
}

void CRangeKeyGrid::clear()
{
    m_keys.clear();
    std::fill(std::begin(m_levelCounts), std::end(m_levelCounts), 0);
}

void CRangeKeyGrid::keysContaining(const CSheet* sheet, int column, int row, std::vector<RangeRef>& out) const
{
    for (int level = 0; level <= 20; ++level) {
        if (m_levelCounts[level] == 0)
            continue;
        const int block = row >> level;
        for (int b = block; b >= block - 1 && b >= 0; --b) {
            const auto range = m_keys.equal_range(BlockKey{sheet, level, b});
            for (auto it = range.first; it != range.second; ++it) {
                const RangeRef& key = it->second;
                if (row >= cellRow(key.first) && row <= cellRow(key.last) &&
                    column >= cellColumn(key.first) && column <= cellColumn(key.last))
                    out.push_back(key);
            }
        }
    }
}

} // namespace KS
