#pragma once

#include "sheet/value/open_table.h"
#include "sheet/value/range_key_grid.h"
#include "sheet/value/range_ref.h"
#include "sheet/value/table_memory.h"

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

// The formulas filed under one key, in filing order, in one word: null, one
// formula, or (low bit set) a vector of several.
class CKeyFormulas
{
public:
    static size_t size(CFormula* word) { return isMany(word) ? many(word)->size() : (word ? 1 : 0); }
    // Appends the formulas to `out`.
    static void appendTo(CFormula* word, std::vector<CFormula*>& out)
    {
        if (isMany(word))
            out.insert(out.end(), many(word)->begin(), many(word)->end());
        else if (word)
            out.push_back(word);
    }
    static void add(CFormula*& word, CFormula* formula)
    {
        if (isMany(word)) {
            many(word)->push_back(formula);
        } else if (!word) {
            word = formula;
        } else {
            auto* list = new std::vector<CFormula*>{word, formula};
            word = reinterpret_cast<CFormula*>(quintptr(list) | 1);
        }
    }
    // Removes the first entry of that formula; the word is null once none is left.
    static void removeOne(CFormula*& word, const CFormula* formula)
    {
        if (!isMany(word)) {
            if (word == formula)
                word = nullptr;
            return;
        }
        std::vector<CFormula*>* list = many(word);
        const auto at = std::find(list->begin(), list->end(), formula);
        if (at != list->end())
            list->erase(at);
        if (list->empty()) {
            delete list;
            word = nullptr;
        }
    }
    static void release(CFormula*& word)
    {
        if (isMany(word))
            delete many(word);
        word = nullptr;
    }

private:
    static bool isMany(const CFormula* word) { return quintptr(word) & 1; }
    static std::vector<CFormula*>* many(CFormula* word)
    {
        return reinterpret_cast<std::vector<CFormula*>*>(quintptr(word) & ~quintptr(1));
    }
};

// Which formulas read which ranges; the volatile key (no sheet) lists the
// volatile formulas and matches every query.
class CDependencyIndex
{
public:
    explicit CDependencyIndex(CWorkbook* workbook) : m_owner(workbook) {}
    ~CDependencyIndex() { clear(); }
    CDependencyIndex(const CDependencyIndex&) = delete;
    CDependencyIndex& operator=(const CDependencyIndex&) = delete;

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
    static size_t keyHash(const RangeRef& key)
    {
        quint64 x =
            (quint64(key.first) << 32 | key.last) ^ (quint64(quintptr(key.sheet)) * 0x9E3779B97F4A7C15ull);
        x ^= x >> 31;
        x *= 0xBF58476D1CE4E5B9ull;
        return size_t(x ^ (x >> 29));
    }
    static size_t formulaHash(const CFormula* formula)
    {
        quint64 x = quint64(quintptr(formula)) * 0x9E3779B97F4A7C15ull;
        return size_t(x ^ (x >> 29));
    }
    // A key and its formulas (see CKeyFormulas); free while it has none.
    struct KeySlot
    {
        RangeRef key;
        CFormula* formulas;
    };
    struct KeyOps
    {
        static bool isFree(const KeySlot& slot) { return !slot.formulas; }
        static size_t hash(const KeySlot& slot) { return keyHash(slot.key); }
    };
    // A formula and where its keys sit in m_filedKeys; free without a formula.
    struct FiledSlot
    {
        const CFormula* formula;
        quint32 offset;
        quint32 count;
    };
    struct FiledOps
    {
        static bool isFree(const FiledSlot& slot) { return !slot.formula; }
        static size_t hash(const FiledSlot& slot) { return formulaHash(slot.formula); }
    };

    // Every key without a sheet is the volatile key.
    static RangeRef tableKey(const RangeRef& key) { return key.sheet ? key : RangeRef(); }
    static bool sameKey(const RangeRef& a, const RangeRef& b)
    {
        return a.sheet == b.sheet && a.first == b.first && a.last == b.last;
    }
    size_t findKey(const RangeRef& key) const;
    size_t findFiled(const CFormula* formula) const;
    // The formula's slot, or the free slot it would take; the table must have slots.
    size_t findFiledOrFree(const CFormula* formula) const
    {
        return m_filed.find(formulaHash(formula),
                            [formula](const FiledSlot& slot) { return slot.formula == formula; });
    }
    // Adds the formula to the list of the key, entering a new multi-cell key in the grid.
    void fileUnder(const RangeRef& key, CFormula* formula);
    // Files a formula under keys[0, count).
    void file(CFormula* formula, const RangeRef* keys, size_t count);
    // Drops the unused entries of m_filedKeys once they are the larger part.
    void compactFiledKeys();
    // Files exactly these formulas, in bulk, in their order.
    void bulkFile(CFormula* const* formulas, size_t count);
    // Releases the lists of several formulas and empties the tables, keeping
    // their room for a bulk build.
    void empty();

    void matchingKeysInto(const std::vector<RangeRef>& queries, std::vector<RangeRef>& result) const;
    // Appends the multi-cell keys that hold the first cell of a query, each once.
    void multiCellKeysInto(const std::vector<RangeRef>& queries, std::vector<RangeRef>& result) const;

    static constexpr size_t kNone = size_t(-1);

    CWorkbook* m_owner;
    mutable std::vector<RangeRef> m_matched;
    COpenSlots<KeySlot, KeyOps> m_keys;
    // The keys with a sheet that cover several cells, by position.
    CRangeKeyGrid m_multiCellKeys;
    // The keys each formula was filed under, so that it leaves exactly those
    // lists even after sheets were renamed or removed.
    COpenSlots<FiledSlot, FiledOps> m_filed;
    CTableArray<RangeRef> m_filedKeys;
    // Entries of m_filedKeys no formula uses any more.
    size_t m_filedGarbage = 0;
    std::vector<RangeRef> m_scratch;
    // Where each formula's keys end in m_filedKeys during a bulk build.
    CTableArray<quint32> m_ends;
    bool m_complete = true;
};

} // namespace KS
