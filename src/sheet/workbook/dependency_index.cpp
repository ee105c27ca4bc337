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

void CDependencyIndex::file(CFormula* formula, const std::vector<RangeRef>& keys, size_t from, size_t to)
{
    if (from == to) {
        m_filed[formula];
        return;
    }
    FiledSpan& span = m_filed[formula];
    if (span.count > 0 && span.offset + span.count != m_filedKeys.size()) {
        // Filed again after other formulas: its keys move to the end.
        const size_t offset = m_filedKeys.size();
        m_filedKeys.insert(m_filedKeys.end(), m_filedKeys.begin() + std::ptrdiff_t(span.offset),
                           m_filedKeys.begin() + std::ptrdiff_t(span.offset + span.count));
        m_filedGarbage += span.count;
        span.offset = quint32(offset);
    } else if (span.count == 0) {
        span.offset = quint32(m_filedKeys.size());
    }
    m_filedKeys.insert(m_filedKeys.end(), keys.begin() + std::ptrdiff_t(from),
                       keys.begin() + std::ptrdiff_t(to));
    span.count += quint32(to - from);
    for (size_t i = from; i < to; ++i) {
        const RangeRef& key = keys[i];
        CKeyFormulas& list = m_keys[key];
        list.push_back(formula);
        // A new key: a multi-cell one also enters the grid.
        if (list.size() == 1 && key.sheet && key.first != key.last)
            m_multiCellKeys.insert(key);
    }
}

void CDependencyIndex::addFormula(CFormula* formula)
{
    m_scratch.clear();
    formula->appendReferencedRanges(formula->owner(), m_scratch);
    file(formula, m_scratch, 0, m_scratch.size());
}

void CDependencyIndex::removeFormula(CFormula* formula)
{
    const FiledSpan* found = m_filed.find(formula);
    if (!found)
        return;
    const FiledSpan span = *found;
    m_filed.erase(formula);
    m_filedGarbage += span.count;
    for (quint32 k = 0; k < span.count; ++k) {
        const RangeRef key = m_filedKeys[span.offset + k];
        CKeyFormulas* list = m_keys.find(key);
        if (!list)
            continue;
        list->removeOne(formula);
        if (list->empty()) {
            m_keys.erase(key);
            m_multiCellKeys.remove(key);
        }
    }
    compactFiledKeys();
}

void CDependencyIndex::compactFiledKeys()
{
    if (m_filedGarbage < 4096 || m_filedGarbage * 2 < m_filedKeys.size())
        return;
    std::vector<RangeRef> kept;
    kept.reserve(m_filedKeys.size() - m_filedGarbage);
    m_filed.forEach([&](const CFormula*, FiledSpan& span) {
        const size_t offset = kept.size();
        kept.insert(kept.end(), m_filedKeys.begin() + std::ptrdiff_t(span.offset),
                    m_filedKeys.begin() + std::ptrdiff_t(span.offset + span.count));
        span.offset = quint32(offset);
    });
    m_filedKeys = std::move(kept);
    m_filedGarbage = 0;
}

void CDependencyIndex::rebuild()
{
    std::vector<CFormula*> list;
    for (int i = 0; i < m_owner->sheetCount(); ++i) {
        auto& formulas = m_owner->sheet(i)->store().formulas;
        list.reserve(list.size() + formulas.count());
        CellAddress key = 0;
        CFormula** formula = nullptr;
        for (bool more = formulas.firstEntry(key, formula); more; more = formulas.nextEntry(key, formula))
            list.push_back(*formula);
        formulas.finishIteration();
    }
    rebuild(list);
}

void CDependencyIndex::rebuild(const std::vector<CFormula*>& formulas)
{
    clear();
    // Every formula's keys gathered first, so that both maps are sized once.
    std::vector<RangeRef> keys;
    keys.reserve(formulas.size() * 2);
    std::vector<size_t> ends;
    ends.reserve(formulas.size());
    for (const CFormula* formula : formulas) {
        formula->appendReferencedRanges(formula->owner(), keys);
        ends.push_back(keys.size());
    }
    m_filed.reserve(formulas.size());
    m_keys.reserve(keys.size());
    m_filedKeys.reserve(keys.size());
    size_t from = 0;
    for (size_t i = 0; i < formulas.size(); ++i) {
        file(formulas[i], keys, from, ends[i]);
        from = ends[i];
    }
    setComplete();
}

void CDependencyIndex::clear()
{
    m_keys.clear();
    m_multiCellKeys.clear();
    m_filed.clear();
    m_filedKeys.clear();
    m_filedKeys.shrink_to_fit();
    m_filedGarbage = 0;
}

bool CDependencyIndex::hasSeveralDependents(const RangeRef& key) const
{
    const CKeyFormulas* found = m_keys.find(key);
    return found && found->size() >= 2;
}

bool CDependencyIndex::contains(const CFormula* formula) const
{
    return m_filed.find(formula) != nullptr;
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
        const CKeyFormulas* found = m_keys.find(q);
        if (q.sheet && found && !found->empty())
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
    auto append = [&](const CKeyFormulas* found) {
        if (found)
            out.insert(out.end(), found->begin(), found->end());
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
