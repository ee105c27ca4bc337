/*
 * Holds one zero-filled block that grow enlarges, taken from calloc or, for large automatic
 * requests on Linux, from a 2 MB-aligned mapping. grow copies the old bytes before release frees
 * the old block. m_mapped records which way to free it, and moves hand over the block and leave
 * the other object empty.
 */
#include "sheet/value/table_memory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace KS {

namespace {

constexpr size_t kHugePage = size_t(2) << 20;

size_t roundUp(size_t bytes, size_t unit)
{
    // 5 MB with a 2 MB unit gives 6 MB.
    return (bytes + unit - 1) / unit * unit;
}

// A 2 MB-aligned anonymous mapping of `length` (a multiple of 2 MB), or null.
void* mapHuge(size_t length)
{
#ifdef __linux__
    // Mapped 2 MB longer and trimmed, so that the block starts on a huge page.
    const size_t padded = length + kHugePage;
    void* raw = mmap(nullptr, padded, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    const uintptr_t start = uintptr_t(raw);
    // The mask works because kHugePage is a power of two. For a 2 MB block mapped from 3 to 7 MB,
    // aligned is 4 MB, and 1 MB is trimmed at each end.
    const uintptr_t aligned = (start + kHugePage - 1) & ~uintptr_t(kHugePage - 1);
    if (aligned > start)
        munmap(raw, aligned - start);
    const uintptr_t end = start + padded, alignedEnd = aligned + length;
    if (end > alignedEnd)
        munmap(reinterpret_cast<void*>(alignedEnd), end - alignedEnd);
    // Only advice: without huge pages the block is plain pages.
    CTableMemory::adviseHugePages(reinterpret_cast<void*>(aligned), length);
    return reinterpret_cast<void*>(aligned);
#else
    (void)length;
    return nullptr;
#endif
}

void unmap(void* data, size_t length)
{
#ifdef __linux__
    munmap(data, length);
#else
    (void)data;
    (void)length;
#endif
}

} // namespace

void CTableMemory::adviseHugePages(void* data, size_t bytes)
{
#ifdef __linux__
    // Rounds the start up and the end down, so the advice covers whole huge pages inside the
    // block.
    const uintptr_t first = (uintptr_t(data) + kHugePage - 1) & ~uintptr_t(kHugePage - 1);
    const uintptr_t last = (uintptr_t(data) + bytes) & ~uintptr_t(kHugePage - 1);
    if (last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

CTableMemory::CTableMemory(size_t bytes, Source source) : m_source(source)
{
    grow(bytes);
}

CTableMemory::CTableMemory(CTableMemory&& other) noexcept
{
    *this = std::move(other);
}

CTableMemory& CTableMemory::operator=(CTableMemory&& other) noexcept
{
    if (this != &other) {
        // The current block must go first, or overwriting m_data would leak it.
        release();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_mappedLength = std::exchange(other.m_mappedLength, 0);
        m_mapped = std::exchange(other.m_mapped, false);
        m_source = other.m_source;
    }
    return *this;
}

void CTableMemory::grow(size_t bytes)
{
    if (bytes <= m_size)
        return;
    // A 3 MB request mapped as 4 MB can grow to 4 MB without copying.
    if (m_mapped && bytes <= m_mappedLength) {
        // The rest of the mapping is zero already.
        m_size = bytes;
        return;
    }
    void* data = nullptr;
    size_t mappedLength = 0;
    if (m_source == Source::Automatic && bytes >= kMappedBytes) {
        mappedLength = roundUp(bytes, kHugePage);
        data = mapHuge(mappedLength);
        if (!data)
            mappedLength = 0;
    }
    if (!data) {
        // Also the fallback when mapping fails. A throw here leaves the old block untouched.
        data = std::calloc(bytes, 1);
        if (!data)
            throw std::bad_alloc();
    }
    if (m_size > 0)
        std::memcpy(data, m_data, m_size);
    release();
    m_data = data;
    m_size = bytes;
    m_mappedLength = mappedLength;
    m_mapped = mappedLength > 0;
}

void CTableMemory::release()
{
    if (m_mapped)
        unmap(m_data, m_mappedLength);
    else
        std::free(m_data);
    m_data = nullptr;
    m_size = 0;
    m_mappedLength = 0;
    m_mapped = false;
}

} // namespace KS
