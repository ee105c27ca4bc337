/*
 * Files range keys by a hash of sheet, level and row block, and finds the keys over a cell by
 * probing at most two blocks on each level in use. Insertion and removal both get a key's place
 * from blockOf, so the two always agree on it. m_levelCounts has to move in step with m_slots,
 * because a lookup skips a level whose count is zero.
 */
#include "sheet/value/range_key_grid.h"

#include <algorithm>

namespace KS {

namespace {

// Rows 5 to 9 have height 5, so the level is 3 (8 rows a block) and the block is 5 >> 3 = 0.
void blockOf(const RangeRef& key, quint32& level, quint32& block)
{
    const int first = cellRow(key.first);
    const int height = cellRow(key.last) - first + 1;
    int l = 0;
    while (l < 20 && (1 << l) < height)
        ++l;
    level = quint32(l);
    block = quint32(first >> l);
}

} // namespace

size_t CRangeKeyGrid::blockHash(const CSheet* sheet, quint32 level, quint32 block)
{
    // Spread over every bit: the table takes the low bits.
    quint64 x = (quint64(level) << 32 | block) ^ (quint64(quintptr(sheet)) * 0x9E3779B97F4A7C15ull);
    x ^= x >> 31;
    x *= 0xBF58476D1CE4E5B9ull;
    return size_t(x ^ (x >> 29));
}

void CRangeKeyGrid::insert(const RangeRef& key)
{
    Q_ASSERT(key.sheet);
    Slot entry{key, 0, 0};
    blockOf(key, entry.level, entry.block);
    m_slots.claim(blockHash(key.sheet, entry.level, entry.block)) = entry;
    ++m_levelCounts[entry.level];
}

bool CRangeKeyGrid::remove(const RangeRef& key)
{
    if (!key.sheet || isEmpty())
        return false;
    quint32 level = 0, block = 0;
    blockOf(key, level, block);
    const size_t i = m_slots.find(blockHash(key.sheet, level, block), [&](const Slot& slot) {
        return slot.key.sheet == key.sheet && slot.key.first == key.first && slot.key.last == key.last;
    });
    // A free slot as the result means the probe met no equal key.
    if (Ops::isFree(m_slots.at(i)))
        return false;
    m_slots.eraseAt(i);
    --m_levelCounts[level];
    return true;
}

void CRangeKeyGrid::clear()
{
    m_slots.clear();
    std::fill(std::begin(m_levelCounts), std::end(m_levelCounts), 0);
}

void CRangeKeyGrid::keysContaining(const CSheet* sheet, int column, int row, std::vector<RangeRef>& out) const
{
    if (isEmpty())
        return;
    for (int level = 0; level <= 20; ++level) {
        if (m_levelCounts[level] == 0)
            continue;
        const int block = row >> level;
        // The key of rows 5 to 9 sits in block 0 but covers row 9 of block 1, so the block before
        // is read too.
        for (int b = block; b >= block - 1 && b >= 0; --b) {
            // Every key of the block's run: the probe is walked to its end.
            m_slots.find(blockHash(sheet, quint32(level), quint32(b)), [&](const Slot& slot) {
                const RangeRef& key = slot.key;
                // Runs of different blocks can overlap; without the level and block test a key met
                // in both probes would be appended twice.
                if (key.sheet == sheet && slot.level == quint32(level) && slot.block == quint32(b) &&
                    row >= cellRow(key.first) && row <= cellRow(key.last) &&
                    column >= cellColumn(key.first) && column <= cellColumn(key.last))
                    out.push_back(key);
                return false;
            });
        }
    }
}

} // namespace KS
