#include "sheet/workbook/dependency_index.h"

#include "sheet/formula/formula.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"

#include <algorithm>
#include <climits>

namespace KS {

CQuadNode::~CQuadNode() = default;

CQuadNode* CQuadLeaf::insert(const RangeRef& entry)
{
    // A leaf splits once, at exactly eight entries; thin or tiny areas never do.
    if (entries.size() == 8 && rect.width >= 2 && rect.height >= 2 && qint64(rect.width) * rect.height > 16) {
        CQuadNode* branch = new CQuadBranch(rect);
        for (const RangeRef& e : entries) {
            CQuadNode* replaced = branch->insert(e);
            Q_ASSERT(replaced == branch);
            Q_UNUSED(replaced);
        }
        branch->insert(entry);
        return branch;
    }
    entries.push_back(entry);
    return this;
}

void CQuadLeaf::query(const Rect& area, const CSheet* sheet, std::vector<RangeRef>& out) const
{
    for (const RangeRef& e : entries) {
        if (e.sheet == sheet && area.contains(cellColumn(e.first), cellRow(e.first)))
            out.push_back(e);
    }
}

CQuadBranch::CQuadBranch(const Rect& r) : CQuadNode(r)
{
    const int hw = r.width / 2, hh = r.height / 2;
    children[0] = new CQuadLeaf(r.x, r.y, hw, hh);
    children[1] = new CQuadLeaf(r.x + hw, r.y, r.width - hw, hh);
    children[2] = new CQuadLeaf(r.x + hw, r.y + hh, r.width - hw, r.height - hh);
    children[3] = new CQuadLeaf(r.x, r.y + hh, hw, r.height - hh);
}

CQuadBranch::~CQuadBranch()
{
    for (CQuadNode* child : children)
        delete child;
}

CQuadNode* CQuadBranch::insert(const RangeRef& entry)
{
    const int c = cellColumn(entry.first), r = cellRow(entry.first);
    for (CQuadNode*& child : children) {
        if (!child->rect.contains(c, r))
            continue;
        CQuadNode* node = child->insert(entry);
        if (node != child) {
            delete child;
            child = node;
        }
        break;
    }
    return this;
}

void CQuadBranch::query(const Rect& q, const CSheet* sheet, std::vector<RangeRef>& out) const
{
    for (const CQuadNode* child : children) {
        const Rect& c = child->rect;
        if (c.x < q.x + q.width && q.x <= c.x + c.width && c.y < q.y + q.height && q.y <= c.y + c.height)
            child->query(q, sheet, out);
    }
}

void CDependencyIndex::addFormula(CFormula* formula)
{
    std::vector<RangeRef> keys = formula->referencedRanges(formula->owner());
    std::vector<RangeRef>& filed = m_filed[formula];
    // A formula filed for the first time takes the list itself, not a copy.
    const size_t start = filed.size();
    if (filed.empty())
        filed = std::move(keys);
    else
        filed.insert(filed.end(), keys.begin(), keys.end());
    for (size_t i = start; i < filed.size(); ++i) {
        const RangeRef& key = filed[i];
        std::vector<CFormula*>& list = m_keys[key];
        list.push_back(formula);
        // A new key: a multi-cell one also enters the grid.
        if (list.size() == 1 && key.sheet && key.first != key.last)
            m_multiCellKeys.insert(key);
    }
}

void CDependencyIndex::removeFormula(CFormula* formula)
{
    const auto filed = m_filed.find(formula);
    if (filed == m_filed.end())
        return;
    const std::vector<RangeRef> keys = std::move(filed->second);
    m_filed.erase(filed);
    for (const RangeRef& key : keys) {
        const auto found = m_keys.find(key);
        if (found == m_keys.end())
            continue;
        std::vector<CFormula*>& list = found->second;
        const auto at = std::find(list.begin(), list.end(), formula);
        if (at != list.end())
            list.erase(at);
        if (list.empty()) {
            m_keys.erase(found);
            m_multiCellKeys.remove(key);
        }
    }
}

void CDependencyIndex::rebuild()
{
    clear();
    for (int i = 0; i < m_owner->sheetCount(); ++i) {
        CSheet* sheet = m_owner->sheet(i);
        auto& formulas = sheet->store().formulas;
        CellAddress key = 0;
        CFormula** formula = nullptr;
        for (bool more = formulas.firstEntry(key, formula); more; more = formulas.nextEntry(key, formula))
            addFormula(*formula);
        formulas.finishIteration();
    }
    setComplete();
}

void CDependencyIndex::clear()
{
    m_keys.clear();
    m_multiCellKeys.clear();
    m_filed.clear();
}

bool CDependencyIndex::hasSeveralDependents(const RangeRef& key) const
{
    const auto found = m_keys.find(key);
    return found != m_keys.end() && found->second.size() >= 2;
}

bool CDependencyIndex::contains(const CFormula* formula) const
{
    return m_filed.count(formula) > 0;
}

std::vector<RangeRef> CDependencyIndex::matchingKeys(const std::vector<RangeRef>& queries) const
{
    std::vector<RangeRef> result;
    matchingKeysInto(queries, result);
    return result;
}

void CDependencyIndex::matchingKeysInto(const std::vector<RangeRef>& queries,
                                        std::vector<RangeRef>& result) const
{
    result.clear();
    result.reserve(1 + queries.size());
    result.push_back(RangeRef());
    for (const RangeRef& q : queries) {
        const auto found = m_keys.find(q);
        if (q.sheet && found != m_keys.end() && !found->second.empty())
            result.push_back(q);
    }
    multiCellKeysInto(queries, result);
}

void CDependencyIndex::multiCellKeysInto(const std::vector<RangeRef>& queries,
                                         std::vector<RangeRef>& result) const
{
    if (m_multiCellKeys.isEmpty() || queries.empty())
        return;
    if (queries.size() <= m_multiCellKeys.size()) {
        // Few changed cells among many ranges: ask the lasting grid per cell
        // instead of testing every range.
        const size_t start = result.size();
        for (const RangeRef& q : queries)
            m_multiCellKeys.keysContaining(q.sheet, cellColumn(q.first), cellRow(q.first), result);
        if (queries.size() > 1) {
            std::unordered_set<RangeRef, Hash> seen;
            auto out = result.begin() + std::ptrdiff_t(start);
            for (auto it = out; it != result.end(); ++it) {
                if (seen.insert(*it).second)
                    *out++ = *it;
            }
            result.erase(out, result.end());
        }
        return;
    }
    result.reserve(result.size() + m_multiCellKeys.size());
    int minC = INT_MAX, minR = INT_MAX, maxC = 0, maxR = 0;
    for (const RangeRef& q : queries) {
        minC = qMin(minC, cellColumn(q.first));
        maxC = qMax(maxC, cellColumn(q.first));
        minR = qMin(minR, cellRow(q.first));
        maxR = qMax(maxR, cellRow(q.first));
    }
    CQuadNode* root = new CQuadLeaf(minC, minR, maxC - minC + 1, maxR - minR + 1);
    for (const RangeRef& q : queries) {
        CQuadNode* node = root->insert(q);
        if (node != root) {
            delete root;
            root = node;
        }
    }
    std::vector<RangeRef> hits;
    m_multiCellKeys.forEach([&](const RangeRef& m) {
        const CQuadNode::Rect rect{cellColumn(m.first), cellRow(m.first),
                                   cellColumn(m.last) - cellColumn(m.first) + 1,
                                   cellRow(m.last) - cellRow(m.first) + 1};
        hits.clear();
        root->query(rect, m.sheet, hits);
        if (!hits.empty())
            result.push_back(m);
    });
    delete root;
    return;
}

void CDependencyIndex::dependents(const std::vector<RangeRef>& queries, std::vector<CFormula*>& out) const
{
    // The lists of the keys matchingKeys() gives, in its order; a query that is
    // a key is looked up once. Propagation asks once per level of a chain: the
    // list of multi-cell keys is reused.
    auto append = [&](std::unordered_map<RangeRef, std::vector<CFormula*>, Hash>::const_iterator found) {
        if (found != m_keys.end())
            out.insert(out.end(), found->second.begin(), found->second.end());
    };
    append(m_keys.find(RangeRef()));
    for (const RangeRef& q : queries) {
        if (q.sheet)
            append(m_keys.find(q));
    }
    m_matched.clear();
    multiCellKeysInto(queries, m_matched);
    for (const RangeRef& key : m_matched)
        append(m_keys.find(key));
}

} // namespace KS
