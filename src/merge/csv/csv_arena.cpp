#include "merge/csv/csv_arena.h"

#include <algorithm>
#include <mutex>
#include <new>

#if defined(Q_OS_LINUX)
#include <sys/mman.h>
#endif

namespace KS {

namespace {
constexpr size_t kArenaAlignment = 16;

// Regions of tables read before, kept for the next table: memory the
// process already touched costs nothing to fill again. The kernel may take
// their pages back meanwhile; they then come back as new pages. A kept
// region is no longer zero, which the arena does not need.
class CsvRegionCache
{
public:
    static constexpr size_t kKeptRegions = 2;

    CTableMemory take()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_regions.empty())
            return CTableMemory();
        CTableMemory region = std::move(m_regions.back());
        m_regions.pop_back();
        return region;
    }
    void keep(CTableMemory& region)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_regions.size() >= kKeptRegions)
            return;
#if defined(Q_OS_LINUX) && defined(MADV_FREE)
        if (region.isMapped())
            madvise(region.data(), region.size(), MADV_FREE);
#endif
        m_regions.push_back(std::move(region));
    }

private:
    std::mutex m_mutex;
    std::vector<CTableMemory> m_regions;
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
    for (CTableMemory& region : m_regions) {
        if (region.size() == kRegionBytes)
            csvRegionCache().keep(region);
    }
}

bool CsvArena::addRegion(size_t bytes)
{
    CTableMemory region = bytes == kRegionBytes ? csvRegionCache().take() : CTableMemory();
    if (!region.data()) {
        try {
            region = CTableMemory(bytes);
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    m_next = static_cast<char*>(region.data());
    m_end = m_next + region.size();
    m_regions.push_back(std::move(region));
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
