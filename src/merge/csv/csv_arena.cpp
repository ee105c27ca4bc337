#include "merge/csv/csv_arena.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

#if defined(Q_OS_LINUX)
#include <sys/mman.h>
#endif

namespace KS {

namespace {
constexpr size_t kHugePageBytes = 2 << 20;
constexpr size_t kArenaAlignment = 16;

// Regions of tables read before, kept for the next table: memory the
// process already touched costs nothing to fill again. The kernel may take
// their pages back meanwhile; they then come back as new pages.
class CsvRegionCache
{
public:
    static constexpr size_t kKeptRegions = 2;

    void* take()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_regions.empty())
            return nullptr;
        void* region = m_regions.back();
        m_regions.pop_back();
        return region;
    }
    // False when the cache is full: the caller frees the region.
    bool keep(void* region, size_t size)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_regions.size() >= kKeptRegions)
            return false;
#if defined(Q_OS_LINUX) && defined(MADV_FREE)
        madvise(region, size, MADV_FREE);
#else
        Q_UNUSED(size);
#endif
        m_regions.push_back(region);
        return true;
    }

private:
    std::mutex m_mutex;
    std::vector<void*> m_regions;
};

CsvRegionCache& csvRegionCache()
{
    // Never destroyed: arenas may outlive static destruction order.
    static auto* cache = new CsvRegionCache;
    return *cache;
}
} // namespace

CsvArena::~CsvArena()
{
    for (const Region& region : m_regions) {
        if (region.size != kRegionBytes || !csvRegionCache().keep(region.base, region.size))
            std::free(region.base);
    }
}

bool CsvArena::addRegion(size_t bytes)
{
    const size_t size = (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
    void* region = size == kRegionBytes ? csvRegionCache().take() : nullptr;
    if (!region) {
        region = std::aligned_alloc(kHugePageBytes, size);
        if (!region)
            return false;
#if defined(Q_OS_LINUX) && defined(MADV_HUGEPAGE)
        // Only a hint: without huge pages the region works the same.
        madvise(region, size, MADV_HUGEPAGE);
#endif
    }
    m_regions.push_back(Region{region, size});
    m_next = static_cast<char*>(region);
    m_end = m_next + size;
    return true;
}

char* CsvArena::allocate(size_t bytes)
{
    const size_t size = (bytes + kArenaAlignment - 1) / kArenaAlignment * kArenaAlignment;
    if (m_smallBytes < kSmallBytes ||
        (size_t(m_end - m_next) < size && !addRegion(std::max(size, kRegionBytes)))) {
        m_smallBytes += size;
        m_small.emplace_back(new char[size]);
        return m_small.back().get();
    }
    char* block = m_next;
    m_next += size;
    return block;
}

} // namespace KS
