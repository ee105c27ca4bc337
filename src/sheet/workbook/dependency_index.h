#pragma once

#include "sheet/value/range_key_grid.h"
#include "sheet/value/range_ref.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace KS {

class CFormula;
class CWorkbook;

// Short-lived spatial index of changed cells; entries sit at their first address.
class CQuadNode
{
public:
    struct Rect
    {
        int x = 0, y = 0, width = 0, height = 0;
        bool contains(int c, int r) const { return c >= x && c < x + width && r >= y && r < y + height; }
    };

    explicit CQuadNode(const Rect& rect) : rect(rect) {}
    virtual ~CQuadNode();
    // The caller replaces its pointer by the node returned and deletes the old one when they differ.
    virtual CQuadNode* insert(const RangeRef& entry) = 0;
    virtual void query(const Rect& area, const CSheet* sheet, std::vector<RangeRef>& out) const = 0;

    Rect rect;
};

class CQuadLeaf : public CQuadNode
{
public:
    CQuadLeaf(int x, int y, int width, int height) : CQuadNode(Rect{x, y, width, height}) {}
    CQuadNode* insert(const RangeRef& entry) override;
    void query(const Rect& area, const CSheet* sheet, std::vector<RangeRef>& out) const override;

    std::vector<RangeRef> entries;
};

class CQuadBranch : public CQuadNode
{
public:
    explicit CQuadBranch(const Rect& rect);
    ~CQuadBranch() override;
    CQuadNode* insert(const RangeRef& entry) override;
    void query(const Rect& area, const CSheet* sheet, std::vector<RangeRef>& out) const override;

    // North-west, north-east, south-east, south-west.
    CQuadNode* children[4];
};

// An open-addressing table (linear probing, backward-shift erase) for the
// index's two maps: filing a workbook's formulas allocates no node per key
// or formula. Values move when the table grows or an entry is erased, so a
// value is only used until the next insert or erase.
template <typename Key, typename Value, typename Hash> class CFlatTable
{
public:
    CFlatTable() = default;
    CFlatTable(const CFlatTable&) = delete;
    CFlatTable& operator=(const CFlatTable&) = delete;

    size_t size() const { return m_size; }
    void clear()
    {
        m_slots.clear();
        m_slots.shrink_to_fit();
        m_size = 0;
        m_mask = 0;
    }
    // Room for `count` entries without growing.
    void reserve(size_t count)
    {
        size_t capacity = 16;
        while (capacity * 7 / 10 < count)
            capacity *= 2;
        if (capacity > m_slots.size())
            rehash(capacity);
    }
    Value* find(const Key& key)
    {
        const size_t at = indexOf(key);
        return at == kNone ? nullptr : &m_slots[at].value;
    }
    const Value* find(const Key& key) const
    {
        const size_t at = indexOf(key);
        return at == kNone ? nullptr : &m_slots[at].value;
    }
    // The entry of the key, default-made when new.
    Value& operator[](const Key& key)
    {
        if ((m_size + 1) * 10 > m_slots.size() * 7)
            rehash(m_slots.empty() ? 16 : m_slots.size() * 2);
        size_t i = Hash()(key) & m_mask;
        while (m_slots[i].used) {
            if (m_slots[i].key == key)
                return m_slots[i].value;
            i = (i + 1) & m_mask;
        }
        m_slots[i].used = true;
        m_slots[i].key = key;
        ++m_size;
        return m_slots[i].value;
    }
    bool erase(const Key& key)
    {
        size_t i = indexOf(key);
        if (i == kNone)
            return false;
        // Later entries of the run move back into the hole when their home
        // slot does not lie between the hole and them.
        for (size_t j = (i + 1) & m_mask; m_slots[j].used; j = (j + 1) & m_mask) {
            const size_t home = Hash()(m_slots[j].key) & m_mask;
            const bool stays = i <= j ? (i < home && home <= j) : (i < home || home <= j);
            if (stays)
                continue;
            m_slots[i].key = m_slots[j].key;
            m_slots[i].value = std::move(m_slots[j].value);
            i = j;
        }
        m_slots[i].used = false;
        m_slots[i].key = Key();
        m_slots[i].value = Value();
        --m_size;
        return true;
    }
    template <typename Visit> void forEach(Visit visit)
    {
        for (Slot& slot : m_slots) {
            if (slot.used)
                visit(slot.key, slot.value);
        }
    }

private:
    static constexpr size_t kNone = size_t(-1);
    struct Slot
    {
        Key key{};
        Value value{};
        bool used = false;
    };

    size_t indexOf(const Key& key) const
    {
        if (m_slots.empty())
            return kNone;
        for (size_t i = Hash()(key) & m_mask; m_slots[i].used; i = (i + 1) & m_mask) {
            if (m_slots[i].key == key)
                return i;
        }
        return kNone;
    }
    void rehash(size_t capacity)
    {
        std::vector<Slot> old = std::move(m_slots);
        m_slots = std::vector<Slot>(capacity);
        m_mask = capacity - 1;
        for (Slot& slot : old) {
            if (!slot.used)
                continue;
            size_t i = Hash()(slot.key) & m_mask;
            while (m_slots[i].used)
                i = (i + 1) & m_mask;
            m_slots[i].used = true;
            m_slots[i].key = slot.key;
            m_slots[i].value = std::move(slot.value);
        }
    }

    std::vector<Slot> m_slots;
    size_t m_size = 0;
    size_t m_mask = 0;
};

// The formulas filed under one key, in filing order: one held in place (the
// usual case), more in a vector.
class CKeyFormulas
{
public:
    CKeyFormulas() = default;
    ~CKeyFormulas() { delete m_more; }
    CKeyFormulas(const CKeyFormulas&) = delete;
    CKeyFormulas& operator=(const CKeyFormulas&) = delete;
    CKeyFormulas(CKeyFormulas&& other) noexcept : m_one(other.m_one), m_more(other.m_more)
    {
        other.m_one = nullptr;
        other.m_more = nullptr;
    }
    CKeyFormulas& operator=(CKeyFormulas&& other) noexcept
    {
        if (this != &other) {
            delete m_more;
            m_one = other.m_one;
            m_more = other.m_more;
            other.m_one = nullptr;
            other.m_more = nullptr;
        }
        return *this;
    }

    CFormula* const* begin() const { return m_more ? m_more->data() : &m_one; }
    CFormula* const* end() const { return begin() + size(); }
    size_t size() const { return m_more ? m_more->size() : (m_one ? 1 : 0); }
    bool empty() const { return size() == 0; }
    void push_back(CFormula* formula)
    {
        if (m_more) {
            m_more->push_back(formula);
        } else if (!m_one) {
            m_one = formula;
        } else {
            m_more = new std::vector<CFormula*>{m_one, formula};
            m_one = nullptr;
        }
    }
    // Removes the first entry of that formula.
    void removeOne(const CFormula* formula)
    {
        if (!m_more) {
            if (m_one == formula)
                m_one = nullptr;
            return;
        }
        const auto at = std::find(m_more->begin(), m_more->end(), formula);
        if (at != m_more->end())
            m_more->erase(at);
    }

private:
    CFormula* m_one = nullptr;
    std::vector<CFormula*>* m_more = nullptr;
};

// Which formulas read which ranges; the volatile key (no sheet) lists the
// volatile formulas and matches every query.
class CDependencyIndex
{
public:
    explicit CDependencyIndex(CWorkbook* workbook) : m_owner(workbook) {}

    void addFormula(CFormula* formula);
    void removeFormula(CFormula* formula);
    void rebuild();
    // Files exactly these formulas, in bulk: the index is complete afterwards.
    void rebuild(const std::vector<CFormula*>& formulas);
    void clear();
    void dependents(const std::vector<RangeRef>& queries, std::vector<CFormula*>& out) const;
    // The volatile key, the queries that are keys themselves, then every
    // multi-cell key that holds the first cell of a query.
    std::vector<RangeRef> matchingKeys(const std::vector<RangeRef>& queries) const;
    bool hasSeveralDependents(const RangeRef& key) const;
    bool contains(const CFormula* formula) const;
    int formulaCount() const { return int(m_filed.size()); }
    // Complete while every formula of the workbook is filed under the ranges it
    // reads now. Formula input keeps it so; anything that places formulas or
    // changes what their references resolve to without filing marks it
    // incomplete, and the next full recalculation rebuilds.
    bool isComplete() const { return m_complete; }
    void setComplete() { m_complete = true; }
    void markIncomplete() { m_complete = false; }
    int keyCount() const { return int(m_keys.size()); }
    int multiCellKeyCount() const { return int(m_multiCellKeys.size()); }

private:
    struct Hash
    {
        size_t operator()(const RangeRef& key) const { return key.hash(); }
    };
    // Spread over every bit: the tables take the low bits.
    struct KeyHash
    {
        size_t operator()(const RangeRef& key) const
        {
            quint64 x = (quint64(key.first) << 32 | key.last) ^
                        (quint64(quintptr(key.sheet)) * 0x9E3779B97F4A7C15ull);
            x ^= x >> 31;
            x *= 0xBF58476D1CE4E5B9ull;
            return size_t(x ^ (x >> 29));
        }
    };
    struct FormulaHash
    {
        size_t operator()(const CFormula* formula) const
        {
            quint64 x = quint64(quintptr(formula)) * 0x9E3779B97F4A7C15ull;
            return size_t(x ^ (x >> 29));
        }
    };
    // Where a formula's keys sit in m_filedKeys.
    struct FiledSpan
    {
        quint32 offset = 0;
        quint32 count = 0;
    };

    // Files a formula under keys[from, to).
    void file(CFormula* formula, const std::vector<RangeRef>& keys, size_t from, size_t to);
    // Drops the unused entries of m_filedKeys once they are the larger part.
    void compactFiledKeys();

    void matchingKeysInto(const std::vector<RangeRef>& queries, std::vector<RangeRef>& result) const;
    // Appends the multi-cell keys that hold the first cell of a query, each once.
    void multiCellKeysInto(const std::vector<RangeRef>& queries, std::vector<RangeRef>& result) const;

    CWorkbook* m_owner;
    mutable std::vector<RangeRef> m_matched;
    CFlatTable<RangeRef, CKeyFormulas, KeyHash> m_keys;
    // The keys with a sheet that cover several cells, by position.
    CRangeKeyGrid m_multiCellKeys;
    // The keys each formula was filed under, so that it leaves exactly those
    // lists even after sheets were renamed or removed.
    CFlatTable<const CFormula*, FiledSpan, FormulaHash> m_filed;
    std::vector<RangeRef> m_filedKeys;
    // Entries of m_filedKeys no formula uses any more.
    size_t m_filedGarbage = 0;
    std::vector<RangeRef> m_scratch;
    bool m_complete = true;
};

} // namespace KS
