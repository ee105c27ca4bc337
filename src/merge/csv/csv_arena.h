#pragma once

#include "sheet/value/table_memory.h"

#include <QtGlobal>

#include <cstddef>
#include <memory>
#include <vector>

namespace KS {

// Memory for the values of a table's columns, freed with the last column
// that uses it. A small table takes plain allocations; past a megabyte the
// memory comes from large regions the kernel may back with huge pages, since
// faulting in tens of megabytes page by page costs several times more than
// reading the table.
class CsvArena
{
public:
    CsvArena() = default;
    CsvArena(const CsvArena&) = delete;
    CsvArena& operator=(const CsvArena&) = delete;
    ~CsvArena();

    // Uninitialized bytes, aligned for any scalar, kept until the arena goes.
    char* allocate(size_t bytes);

private:
    static constexpr size_t kSmallBytes = 1 << 20;
    static constexpr size_t kRegionBytes = 32 << 20;

    bool addRegion(size_t bytes);

    std::vector<std::unique_ptr<char[]>> m_small;
    size_t m_smallBytes = 0;
    std::vector<CTableMemory> m_regions;
    char* m_next = nullptr;
    char* m_end = nullptr;
};

} // namespace KS
