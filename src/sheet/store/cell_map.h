#pragma once

#include "core/number/number_helpers.h"
#include "core/system/heap_policy.h"
#include "sheet/value/cell_address.h"
#include "sheet/value/value.h"

#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

// Released nodes stay poisoned under AddressSanitizer, as freed ones would be.
#if defined(__SANITIZE_ADDRESS__)
#define KS_CELL_MAP_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KS_CELL_MAP_ASAN 1
#endif
#endif
#ifdef KS_CELL_MAP_ASAN
#include <sanitizer/asan_interface.h>
#define KS_POISON_NODES(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define KS_UNPOISON_NODES(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define KS_POISON_NODES(address, size) ((void)(address), (void)(size))
#define KS_UNPOISON_NODES(address, size) ((void)(address), (void)(size))
#endif

namespace KS {

// Every program that uses cell maps keeps the pages of freed ones: big maps
// are freed and built again, and faulting the pages in anew costs more than
// filling the map.
namespace CellMapDetail {
inline const bool kFreedPagesKept = keepFreedHeapPages();
}

// What a map does with the elements it drops. The value form and the pointer
// maps that only refer to their objects do nothing; owning maps free them.
struct CellMapNotOwned
{
    static constexpr bool owns = false;
    template <typename T> static void destroy(T&) {}
};

struct CellMapOwned
{
    static constexpr bool owns = true;
    template <typename T> static void destroy(T* object) { delete object; }
};

// A vector of owned objects: the elements go from the last to the first, then
// the vector itself.
struct CellMapOwnedVector
{
    static constexpr bool owns = true;
    template <typename V> static void destroy(V* vector)
    {
        if (!vector)
            return;
        for (auto it = vector->rbegin(); it != vector->rend(); ++it)
            delete *it;
        delete vector;
    }
};

// Storing the default entry erases. An empty value with a display kind is kept.
template <typename T> inline bool isCellMapDefault(const T& element, const T& defaultEntry)
{
    return element == defaultEntry;
}
template <> inline bool isCellMapDefault<CValue>(const CValue& element, const CValue& defaultEntry)
{
    // The default is the empty value, so equality is type and display kind.
    return element.isEmpty() && defaultEntry.isEmpty() && element.displayKind() == defaultEntry.displayKind();
}

// Sparse cell-keyed hash map. The value form (T not a pointer) answers a default
// entry for absent cells; the pointer form answers null and either owns its
// objects or only refers to them, as Policy says.
template <typename T, typename Policy = CellMapNotOwned> class CCellMap
{
    static_assert(std::is_pointer<T>::value || !Policy::owns, "only pointer maps own their elements");

public:
    static constexpr int kInitialPrimeIndex = 7;
    // The map keeps growing with its content: capped, chains of big sheets grow
    // long and every lookup of a range walk pays for them.
    static constexpr int kLastPrimeIndex = 31;

    CCellMap() : CCellMap(T{}) {}
    explicit CCellMap(const T& defaultEntry) : m_default(defaultEntry)
    {
        m_bucketCount = quint32(primeBelowPowerOfTwo(m_primeIndex));
        m_buckets = newBuckets(m_bucketCount);
    }
    ~CCellMap()
    {
        clear();
        std::free(m_buckets);
    }

    CCellMap(const CCellMap& other) : m_default(other.m_default)
    {
        m_bucketCount = quint32(primeBelowPowerOfTwo(m_primeIndex));
        m_buckets = newBuckets(m_bucketCount);
        *this = other;
    }

    // Rebuilds every chain with copies of the source's nodes; extents are copied
    // by the caller (copyExtentsFrom). Owning maps clone their objects instead.
    CCellMap& operator=(const CCellMap& other)
    {
        static_assert(!Policy::owns, "owning maps are copied object by object");
        if (this == &other)
            return *this;
        freeNodes();
        std::free(m_buckets);
        m_bucketCount = other.m_bucketCount;
        m_primeIndex = other.m_primeIndex;
        m_count = other.m_count;
        m_columnBits = other.m_columnBits;
        m_buckets = newBuckets(m_bucketCount);
        for (quint32 b = 0; b < m_bucketCount; ++b) {
            Node** tail = &m_buckets[b];
            for (const Node* n = other.m_buckets[b]; n; n = n->next) {
                *tail = newNode(nullptr, T(n->element), n->key);
                tail = &(*tail)->next;
            }
        }
        m_cursor = nullptr;
        m_cursorBucket = 0;
        m_iterating = false;
        return *this;
    }

    void copyExtentsFrom(const CCellMap& other)
    {
        m_maxColumn = other.m_maxColumn;
        m_maxRow = other.m_maxRow;
        m_columnValid = other.m_columnValid;
        m_rowValid = other.m_rowValid;
    }

    static CellAddress makeKey(int column, int row)
    {
        return (CellAddress(quint32(row) & 0xFFFFFu) << 12) | (quint32(column) & 0xFFFu);
    }
    static quint32 hashKey(CellAddress key) { return (key & 0xFFFu) + 83u * (key >> 12); }

    const T& find(int column, int row) const { return findKey(makeKey(column, row)); }
    // False when no entry was ever made in the column (a bit per column modulo
    // 64, cleared only with the map): a column of plain values is passed over
    // without a lookup in the map of formulas.
    bool mayHoldColumn(int column) const { return m_columnBits & columnBit(column); }
    const T& findKey(CellAddress key) const
    {
        for (const Node* n = m_buckets[hashKey(key) % m_bucketCount]; n; n = n->next) {
            if (n->key == key)
                return n->element;
        }
        return m_default;
    }
    bool contains(int column, int row) const { return findNode(makeKey(column, row)) != nullptr; }

    void set(int column, int row, const T& element)
    {
        T copy(element);
        store(column, row, std::move(copy));
    }
    void set(int column, int row, T&& element) { store(column, row, std::move(element)); }

    // Unlinks the entry and hands its element to the caller without freeing it;
    // the extents follow as for an erase.
    T take(int column, int row)
    {
        const CellAddress key = makeKey(column, row);
        Node** link = findLink(key);
        if (!link)
            return m_default;
        Node* n = *link;
        T element = std::move(n->element);
        *link = n->next;
        releaseNode(n);
        --m_count;
        if (m_columnValid)
            m_columnValid = m_maxColumn > cellColumn(key);
        if (m_rowValid)
            m_rowValid = m_maxRow > cellRow(key);
        return element;
    }

    // Moves the entry at one packed address to another; the caller marks the
    // extents invalid afterwards.
    void moveEntry(CellAddress from, CellAddress to)
    {
        from = makeKey(cellColumn(from), cellRow(from));
        to = makeKey(cellColumn(to), cellRow(to));
        if (from == to)
            return;
        Node** link = findLink(from);
        if (!link) {
            erase(to);
            return;
        }
        growIfNeeded();
        link = findLink(from);
        // The source leaves its chain before the destination is touched: the
        // destination may share its bucket, and a head pushed there would move
        // the link that unlinks the source.
        Node* source = *link;
        *link = source->next;
        if (Node* target = findNode(to)) {
            if (Policy::owns && !(target->element == source->element))
                Policy::destroy(target->element);
            target->element = std::move(source->element);
            releaseNode(source);
            --m_count;
            return;
        }
        // The node itself moves, relinked at the head of its new chain.
        Node*& head = m_buckets[hashKey(to) % m_bucketCount];
        source->key = to;
        m_columnBits |= columnBit(cellColumn(to));
        source->next = head;
        head = source;
    }

    void clear()
    {
        freeNodes();
        m_columnBits = 0;
        for (quint32 b = 0; b < m_bucketCount; ++b)
            m_buckets[b] = nullptr;
        m_count = 0;
        m_cursor = nullptr;
        m_cursorBucket = 0;
        m_maxColumn = 0;
        m_maxRow = 0;
        m_columnValid = true;
        m_rowValid = true;
    }

    int maxColumn() const
    {
        if (!m_columnValid) {
            m_maxColumn = 0;
            for (quint32 b = 0; b < m_bucketCount; ++b)
                for (const Node* n = m_buckets[b]; n; n = n->next)
                    m_maxColumn = qMax(m_maxColumn, cellColumn(n->key));
            m_columnValid = true;
        }
        return m_maxColumn;
    }
    int maxRow() const
    {
        if (!m_rowValid) {
            m_maxRow = 0;
            for (quint32 b = 0; b < m_bucketCount; ++b)
                for (const Node* n = m_buckets[b]; n; n = n->next)
                    m_maxRow = qMax(m_maxRow, cellRow(n->key));
            m_rowValid = true;
        }
        return m_maxRow;
    }
    void invalidateExtents()
    {
        m_columnValid = false;
        m_rowValid = false;
    }

    // The map's single cursor: firstEntry, nextEntry until false, finishIteration.
    bool firstEntry(CellAddress& key, T*& element)
    {
        m_iterating = true;
        m_cursor = nullptr;
        m_cursorBucket = 0;
        return nextEntry(key, element);
    }
    bool nextEntry(CellAddress& key, T*& element)
    {
        if (m_cursor && m_cursor->next) {
            m_cursor = m_cursor->next;
        } else {
            quint32 b = m_cursor ? m_cursorBucket + 1 : m_cursorBucket;
            m_cursor = nullptr;
            for (; b < m_bucketCount; ++b) {
                if (m_buckets[b]) {
                    m_cursor = m_buckets[b];
                    break;
                }
            }
            m_cursorBucket = b;
            if (!m_cursor)
                return false;
        }
        key = m_cursor->key;
        element = &m_cursor->element;
        return true;
    }
    void finishIteration() { m_iterating = false; }
    bool isIterating() const { return m_iterating; }

    // Keys in visiting order: walks that may change the map go over this copy.
    std::vector<CellAddress> keys() const
    {
        std::vector<CellAddress> out;
        out.reserve(m_count);
        for (quint32 b = 0; b < m_bucketCount; ++b)
            for (const Node* n = m_buckets[b]; n; n = n->next)
                out.push_back(n->key);
        return out;
    }

    // Calls f(key, element) for every entry in visiting order; f must not change
    // the map.
    template <typename F> void forEach(F&& f) const
    {
        for (quint32 b = 0; b < m_bucketCount; ++b)
            for (const Node* n = m_buckets[b]; n; n = n->next)
                f(n->key, n->element);
    }

    quint32 count() const { return m_count; }
    // Room for `count` entries without growing on the way; not while iterating.
    void reserve(quint32 count)
    {
        int index = m_primeIndex;
        while (index < kLastPrimeIndex && quint32(primeBelowPowerOfTwo(index)) <= count)
            ++index;
        if (index > m_primeIndex)
            rehash(index);
    }
    quint32 bucketCount() const { return m_bucketCount; }
    int primeIndex() const { return m_primeIndex; }
    const T& defaultEntry() const { return m_default; }

private:
    struct Node
    {
        Node* next;
        T element;
        CellAddress key;
    };

    void store(int column, int row, T&& element)
    {
        const CellAddress key = makeKey(column, row);
        const int c = cellColumn(key);
        const int r = cellRow(key);
        const bool erases = isCellMapDefault(element, m_default);
        // Erasing an absent entry changes nothing: a formula typed on the last
        // row clears its cell's value, and a rescan per formula made building
        // a sheet row by row quadratic.
        if (erases && !findNode(key))
            return;
        // Erasing past the extent leaves it as it is; only erasing on it may
        // shrink it.
        if (m_columnValid) {
            if (!erases)
                m_maxColumn = qMax(m_maxColumn, c);
            else
                m_columnValid = m_maxColumn != c;
        }
        if (m_rowValid) {
            if (!erases)
                m_maxRow = qMax(m_maxRow, r);
            else
                m_rowValid = m_maxRow != r;
        }
        if (erases) {
            erase(key);
            return;
        }
        growIfNeeded();
        if (Node* n = findNode(key)) {
            if (Policy::owns && !(n->element == element))
                Policy::destroy(n->element);
            n->element = std::move(element);
            return;
        }
        Node*& head = m_buckets[hashKey(key) % m_bucketCount];
        head = newNode(head, std::move(element), key);
        m_columnBits |= columnBit(c);
        ++m_count;
    }

    void erase(CellAddress key)
    {
        Node** link = findLink(key);
        if (!link)
            return;
        Node* n = *link;
        *link = n->next;
        Policy::destroy(n->element);
        releaseNode(n);
        --m_count;
    }

    Node* findNode(CellAddress key) const
    {
        for (Node* n = m_buckets[hashKey(key) % m_bucketCount]; n; n = n->next) {
            if (n->key == key)
                return n;
        }
        return nullptr;
    }
    Node** findLink(CellAddress key)
    {
        for (Node** link = &m_buckets[hashKey(key) % m_bucketCount]; *link; link = &(*link)->next) {
            if ((*link)->key == key)
                return link;
        }
        return nullptr;
    }

    // calloc: pages fresh from the system are zero already and are not
    // cleared again.
    static Node** newBuckets(quint32 count)
    {
        auto* buckets = static_cast<Node**>(std::calloc(count, sizeof(Node*)));
        if (!buckets)
            throw std::bad_alloc();
        return buckets;
    }

    void growIfNeeded()
    {
        if (m_primeIndex >= kLastPrimeIndex || m_count < m_bucketCount)
            return;
        rehash(m_primeIndex + 1);
    }

    void rehash(int primeIndex)
    {
        m_primeIndex = primeIndex;
        const quint32 newCount = quint32(primeBelowPowerOfTwo(m_primeIndex));
        Node** buckets = newBuckets(newCount);
        // Pushing every node at its new head from the last to the first keeps
        // each run of equal hashes in its order without a table of tails.
        for (quint32 b = m_bucketCount; b-- > 0;) {
            Node* reversed = nullptr;
            for (Node* n = m_buckets[b]; n;) {
                Node* next = n->next;
                n->next = reversed;
                reversed = n;
                n = next;
            }
            while (reversed) {
                Node* next = reversed->next;
                Node*& head = buckets[hashKey(reversed->key) % newCount];
                reversed->next = head;
                head = reversed;
                reversed = next;
            }
        }
        std::free(m_buckets);
        m_buckets = buckets;
        m_bucketCount = newCount;
        m_cursor = nullptr;
        m_cursorBucket = 0;
    }

    // Nodes come from chunks the map owns, handed out in the order entries are
    // made: cells made together sit together in memory, and a new entry costs
    // no allocation of its own. Released nodes are reused first.
    struct Chunk
    {
        Chunk* previous;
        quint32 nodes;
    };
    static constexpr size_t kChunkHeader =
        (sizeof(Chunk) + alignof(Node) - 1) / alignof(Node) * alignof(Node);
    static constexpr quint32 kFirstChunkNodes = 16;
    static constexpr quint32 kLastChunkNodes = 4096;

    Node* newNode(Node* next, T&& element, CellAddress key)
    {
        void* place;
        if (m_released) {
            place = m_released;
            KS_UNPOISON_NODES(place, sizeof(Node));
            m_released = *static_cast<void**>(place);
        } else {
            if (m_chunkUsed == m_chunkNodes)
                addChunk();
            place = reinterpret_cast<char*>(m_chunks) + kChunkHeader + sizeof(Node) * m_chunkUsed++;
        }
        return new (place) Node{next, std::move(element), key};
    }
    void releaseNode(Node* n)
    {
        n->~Node();
        *reinterpret_cast<void**>(n) = m_released;
        m_released = n;
        KS_POISON_NODES(n, sizeof(Node));
    }
    void addChunk()
    {
        m_chunkNodes = m_chunks ? qMin(m_chunkNodes * 2, kLastChunkNodes) : kFirstChunkNodes;
        auto* chunk = static_cast<Chunk*>(::operator new(kChunkHeader + sizeof(Node) * m_chunkNodes));
        chunk->previous = m_chunks;
        chunk->nodes = m_chunkNodes;
        m_chunks = chunk;
        m_chunkUsed = 0;
    }

    void freeNodes()
    {
        for (quint32 b = 0; b < m_bucketCount; ++b) {
            Node* n = m_buckets[b];
            while (n) {
                Node* next = n->next;
                Policy::destroy(n->element);
                n->~Node();
                n = next;
            }
        }
        while (m_chunks) {
            Chunk* previous = m_chunks->previous;
            KS_UNPOISON_NODES(m_chunks, kChunkHeader + sizeof(Node) * m_chunks->nodes);
            ::operator delete(m_chunks);
            m_chunks = previous;
        }
        m_chunkNodes = 0;
        m_chunkUsed = 0;
        m_released = nullptr;
    }

    Node** m_buckets = nullptr;
    static quint64 columnBit(int column) { return quint64(1) << (column & 63); }

    Chunk* m_chunks = nullptr;
    quint64 m_columnBits = 0;
    void* m_released = nullptr;
    quint32 m_chunkNodes = 0;
    quint32 m_chunkUsed = 0;
    Node* m_cursor = nullptr;
    quint32 m_bucketCount = 0;
    int m_primeIndex = kInitialPrimeIndex;
    quint32 m_cursorBucket = 0;
    quint32 m_count = 0;
    bool m_iterating = false;
    T m_default;
    mutable int m_maxColumn = 0;
    mutable int m_maxRow = 0;
    mutable bool m_columnValid = true;
    mutable bool m_rowValid = true;
};

} // namespace KS
