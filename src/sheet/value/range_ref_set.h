#pragma once

#include "sheet/value/range_ref.h"

#include <cstddef>
#include <vector>

namespace KS {

// Marks of the range keys a walk has passed: one flat table, no allocation per
// key, and clear() keeps the room for the next pass.
class CRangeRefSet
{
public:
    // True when the key was not in the set yet.
    bool insert(const RangeRef& key);
    bool contains(const RangeRef& key) const;
    void reserve(size_t count);
    void clear();
    size_t size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }

private:
    struct Slot
    {
        RangeRef key;
        bool used = false;
    };

    size_t slotOf(const RangeRef& key) const;
    void grow(size_t slotCount);

    std::vector<Slot> m_slots;
    size_t m_size = 0;
    int m_shift = 64;
};

} // namespace KS
