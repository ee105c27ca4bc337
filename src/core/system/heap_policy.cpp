#include "core/system/heap_policy.h"

#include <cstdlib>
#include <cstring>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace KS {

bool keepFreedHeapPages()
{
#ifdef __GLIBC__
    // Big cell maps are freed and built again (a copy, a recalculation, a
    // pivot refresh). By default glibc hands the freed pages back to the
    // system at once and every rebuild faults them in again, which costs more
    // than filling the map. These are the ceilings glibc's own adaptation
    // would reach; thresholds the environment sets are left alone.
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    if (tunables && std::strstr(tunables, "glibc.malloc."))
        return false;
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    return true;
#else
    return false;
#endif
}

} // namespace KS
