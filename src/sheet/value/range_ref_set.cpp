/*
 * Keeps range keys in an open-addressed table with linear probing. The slot count is a power of
 * two, which lets a mask wrap the probe and lets m_shift pick the top hash bits. Slots are never
 * freed singly, so the first unused slot proves a key absent.
 */
#include "sheet/value/range_ref_set.h"

namespace KS {

namespace {

constexpr size_t kMinSlots = 16;

} // namespace

size_t CRangeRefSet::slotOf(const RangeRef& key) const
{
    // The key hash is a sum; multiplying spreads it over the high bits the table uses.
    return size_t((quint64(key.hash()) * 0x9E3779B97F4A7C15ull) >> m_shift);
}

bool CRangeRefSet::contains(const RangeRef& key) const
{
    // Also covers the table without slots, where m_shift is still 64 and slotOf would shift by the
    // full width.
    if (m_size == 0)
        return false;
    const size_t mask = m_slots.size() - 1;
    for (size_t i = slotOf(key);; i = (i + 1) & mask) {
        const Slot& slot = m_slots[i];
        if (!slot.used)
            return false;
        if (slot.key == key)
            return true;
    }
}

bool CRangeRefSet::insert(const RangeRef& key)
{
    // At most half full, so that probes stay short and always end.
    if ((m_size + 1) * 2 > m_slots.size())
        grow(m_slots.empty() ? kMinSlots : m_slots.size() * 2);
    const size_t mask = m_slots.size() - 1;
    for (size_t i = slotOf(key);; i = (i + 1) & mask) {
        Slot& slot = m_slots[i];
        if (!slot.used) {
            slot.key = key;
            slot.used = true;
            ++m_size;
            return true;
        }
        if (slot.key == key)
            return false;
    }
}

void CRangeRefSet::reserve(size_t count)
{
    size_t slotCount = kMinSlots;
    while (slotCount < count * 2)
        slotCount *= 2;
    if (slotCount > m_slots.size())
        grow(slotCount);
}

void CRangeRefSet::clear()
{
    if (m_size == 0)
        return;
    for (Slot& slot : m_slots)
        slot.used = false;
    m_size = 0;
}

void CRangeRefSet::grow(size_t slotCount)
{
    std::vector<Slot> old;
    old.swap(m_slots);
    m_slots.resize(slotCount);
    int bits = 0;
    while ((size_t(1) << bits) < slotCount)
        ++bits;
    // With 16 slots bits is 4, so a shift of 60 leaves indexes 0 to 15.
    m_shift = 64 - bits;
    // insert counts the keys again as it refiles them.
    m_size = 0;
    for (const Slot& slot : old) {
        if (slot.used)
            insert(slot.key);
    }
}

} // namespace KS
