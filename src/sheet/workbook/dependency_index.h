#pragma once

#include "sheet/value/range_key_grid.h"
#include "sheet/value/range_ref.h"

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

// Which formulas read which ranges; the volatile key (no sheet) lists the
// volatile formulas and matches every query.
class CDependencyIndex
{
public:
    explicit CDependencyIndex(CWorkbook* workbook) : m_owner(workbook) {}

    void addFormula(CFormula* formula);
    void removeFormula(CFormula* formula);
    void rebuild();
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

    void matchingKeysInto(const std::vector<RangeRef>& queries, std::vector<RangeRef>& result) const;
    // Appends the multi-cell keys that hold the first cell of a query, each once.
    void multiCellKeysInto(const std::vector<RangeRef>& queries, std::vector<RangeRef>& result) const;

    CWorkbook* m_owner;
    mutable std::vector<RangeRef> m_matched;
    std::unordered_map<RangeRef, std::vector<CFormula*>, Hash> m_keys;
    // The keys with a sheet that cover several cells, by position.
    CRangeKeyGrid m_multiCellKeys;
    // The keys each formula was filed under, so that it leaves exactly those
    // lists even after sheets were renamed or removed.
    std::unordered_map<const CFormula*, std::vector<RangeRef>> m_filed;
    bool m_complete = true;
};

} // namespace KS
