#pragma once

#include "sheet/value/table_memory.h"

#include <QtGlobal>
#include <cstring>
#include <type_traits>
#include <utility>

namespace KS {

// The slots of an open-addressing table (linear probing, backward-shift
// erase) in one zero-filled block (CTableMemory): no node is allocated per entry. A slot of
// zero bytes is free; `Ops::isFree(slot)` says so and `Ops::hash(slot)` gives
// the hash of a used one. Slots move when the table grows or an entry is
// erased, so a slot is only used until the next claim or erase. What makes a
// slot match a lookup belongs to the table that holds the slots.
template <typename Slot, typename Ops> class COpenSlots
{
    static_assert(std::is_trivially_copyable<Slot>::value, "slots are moved as bytes");

public:
    COpenSlots() = default;
    ~COpenSlots() = default;
    COpenSlots(const COpenSlots&) = delete;
    COpenSlots& operator=(const COpenSlots&) = delete;

    size_t size() const { return m_size; }
    size_t capacity() const { return m_capacity; }
    size_t mask() const { return m_mask; }
    Slot* data() const { return m_slots; }
    Slot& at(size_t i) const { return m_slots[i]; }
    // The first slot of a probe for this hash; valid while the table has slots.
    size_t home(size_t hash) const { return hash & m_mask; }
    // Walks the probe of the hash to the first used slot that `matches`, or
    // else to the free slot that ends the probe, and gives its index; a
    // predicate that never matches visits the whole run. Valid while the table
    // has slots.
    template <typename Matches> size_t find(size_t hash, Matches matches) const
    {
        size_t i = hash & m_mask;
        while (!Ops::isFree(m_slots[i]) && !matches(m_slots[i]))
            i = (i + 1) & m_mask;
        return i;
    }

    void clear()
    {
        m_memory.release();
        m_slots = nullptr;
        m_capacity = 0;
        m_mask = 0;
        m_size = 0;
    }
    // Room for `count` entries without growing.
    void reserve(size_t count)
    {
        const size_t capacity = capacityFor(count);
        if (capacity > m_capacity)
            rehash(capacity);
    }
    // Empty, with room for `count` entries. Slots that fit are kept and
    // cleared: fresh pages cost more to touch than clearing used ones.
    void reset(size_t count)
    {
        const size_t capacity = capacityFor(count);
        if (m_slots && capacity <= m_capacity && m_capacity <= capacity * 4) {
            std::memset(static_cast<void*>(m_slots), 0, m_capacity * sizeof(Slot));
            m_size = 0;
            return;
        }
        clear();
        rehash(capacity);
    }
    // Room for one more entry: a probe made now can end in fill().
    void growIfFull()
    {
        if ((m_size + 1) * 5 > m_capacity * 4)
            rehash(m_capacity == 0 ? 16 : m_capacity * 2);
    }
    // A free slot on the probe of the hash, counted as used: the caller fills
    // it so that it is no longer free.
    Slot& claim(size_t hash)
    {
        growIfFull();
        Slot& slot = m_slots[find(hash, noMatch)];
        ++m_size;
        return slot;
    }
    // Fills free slot i, found by a probe since the last change, when the
    // table has room for one more entry (see growIfFull()).
    void fill(size_t i, const Slot& slot)
    {
        Q_ASSERT(Ops::isFree(m_slots[i]) && (m_size + 1) * 5 <= m_capacity * 4);
        m_slots[i] = slot;
        ++m_size;
    }
    // Frees slot i; later entries of its run move back into the hole when
    // their home slot does not lie between the hole and them.
    void eraseAt(size_t i)
    {
        for (size_t j = (i + 1) & m_mask; !Ops::isFree(m_slots[j]); j = (j + 1) & m_mask) {
            const size_t homeOfJ = Ops::hash(m_slots[j]) & m_mask;
            if (((j - homeOfJ) & m_mask) < ((j - i) & m_mask))
                continue;
            m_slots[i] = m_slots[j];
            i = j;
        }
        std::memset(static_cast<void*>(&m_slots[i]), 0, sizeof(Slot));
        --m_size;
    }
    template <typename Visit> void forEach(Visit visit) const
    {
        for (size_t i = 0; i < m_capacity; ++i) {
            if (!Ops::isFree(m_slots[i]))
                visit(m_slots[i]);
        }
    }

private:
    // Probes for a free slot.
    static bool noMatch(const Slot&) { return false; }
    // At most four fifths full: linear probes stay short.
    static size_t capacityFor(size_t count)
    {
        size_t capacity = 16;
        while (capacity * 4 / 5 < count)
            capacity *= 2;
        return capacity;
    }
    void rehash(size_t capacity)
    {
        CTableMemory memory(capacity * sizeof(Slot));
        CTableMemory oldMemory = std::move(m_memory);
        Slot* old = m_slots;
        const size_t oldCapacity = m_capacity;
        m_memory = std::move(memory);
        m_slots = static_cast<Slot*>(m_memory.data());
        m_capacity = capacity;
        m_mask = capacity - 1;
        for (size_t k = 0; k < oldCapacity; ++k) {
            if (Ops::isFree(old[k]))
                continue;
            m_slots[find(Ops::hash(old[k]), noMatch)] = old[k];
        }
    }

    CTableMemory m_memory;
    Slot* m_slots = nullptr;
    size_t m_capacity = 0;
    size_t m_mask = 0;
    size_t m_size = 0;
};

} // namespace KS
