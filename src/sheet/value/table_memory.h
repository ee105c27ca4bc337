#pragma once

#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

namespace KS {

// Zero-filled memory for large flat tables. First touches of fresh pages are
// what a large table costs most to build, so on Linux a block of at least
// kMappedBytes is mapped on its own, 2 MB-aligned, and asked for transparent
// huge pages: it faults once per 2 MB instead of once per 4 KB page, and
// fresh mapped pages are zero already. Smaller blocks, other systems and a
// refused mapping use calloc.
class CTableMemory
{
public:
    static constexpr size_t kMappedBytes = size_t(2) << 20;

    enum class Source
    {
        Automatic,
        Heap, // calloc whatever the size
    };

    CTableMemory() = default;
    // Throws std::bad_alloc when there is no memory.
    explicit CTableMemory(size_t bytes, Source source = Source::Automatic);
    ~CTableMemory() { release(); }
    CTableMemory(CTableMemory&& other) noexcept;
    CTableMemory& operator=(CTableMemory&& other) noexcept;
    CTableMemory(const CTableMemory&) = delete;
    CTableMemory& operator=(const CTableMemory&) = delete;

    // Asks for transparent huge pages under the whole 2 MB pages inside the
    // range, for a large block that is touched page by page: it then faults
    // once per 2 MB. Only advice, which the system may ignore; nothing off Linux.
    static void adviseHugePages(void* data, size_t bytes);

    void* data() const { return m_data; }
    size_t size() const { return m_size; }
    bool isMapped() const { return m_mapped; }
    // At least `bytes` long afterwards, keeping the content; what is added
    // reads as zero. Throws std::bad_alloc and keeps the block when there is
    // no memory.
    void grow(size_t bytes);
    void release();

private:
    void* m_data = nullptr;
    size_t m_size = 0;
    // The length of the mapping (a whole number of 2 MB) when mapped.
    size_t m_mappedLength = 0;
    bool m_mapped = false;
    Source m_source = Source::Automatic;
};

// A growable array of trivially copyable entries in table memory: each entry
// is written once, by append, and growth inside a mapping moves nothing.
template <typename T> class CTableArray
{
    static_assert(std::is_trivially_copyable<T>::value, "entries are moved as bytes");

public:
    size_t size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    size_t capacity() const { return m_memory.size() / sizeof(T); }
    T* data() const { return static_cast<T*>(m_memory.data()); }
    T& operator[](size_t i) const { return data()[i]; }
    T* begin() const { return data(); }
    T* end() const { return data() + m_size; }

    void reserve(size_t count)
    {
        if (count > capacity())
            m_memory.grow(count * sizeof(T));
    }
    // By value: the entry may be one of this array's.
    void push_back(T entry)
    {
        if (m_size == capacity())
            reserve(m_size < 16 ? 16 : m_size * 2);
        data()[m_size++] = entry;
    }
    // The entries must not be this array's own.
    void append(const T* entries, size_t count)
    {
        if (count == 0)
            return;
        if (m_size + count > capacity())
            reserve(m_size + count > m_size * 2 ? m_size + count : m_size * 2);
        std::memcpy(static_cast<void*>(data() + m_size), entries, count * sizeof(T));
        m_size += count;
    }
    // Keeps the room.
    void clear() { m_size = 0; }
    void swap(CTableArray& other)
    {
        std::swap(m_memory, other.m_memory);
        std::swap(m_size, other.m_size);
    }
    void release()
    {
        m_memory.release();
        m_size = 0;
    }

private:
    CTableMemory m_memory;
    size_t m_size = 0;
};

} // namespace KS
