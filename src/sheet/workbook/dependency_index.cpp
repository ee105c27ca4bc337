/*
 * Records which ranges each formula reads and answers which formulas depend on a set of changed
 * cells. One table leads from a range to its formulas; another leads from a formula to its span in
 * a shared array of keys, so removal needs no second look at the formula's references. Ranges of
 * several cells also enter a grid, because a changed cell inside them is not itself a key.
 * Formulas are filed one at a time or in bulk, and a lookup combines exact keys with the ranges
 * around the cells, using either the grid or a temporary quadtree of the cells.
 */
#include "sheet/workbook/dependency_index.h"

#include "sheet/formula/formula.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"

#include <algorithm>
#include <climits>

namespace KS {

CQuadNode::~CQuadNode() = default;

// Returns the node that must stand in this one's place: the leaf itself, or a new branch holding
// its entries. The caller deletes the old leaf in the second case. With eight entries a 4 by 4
// area (16 cells) keeps growing its list, while a 5 by 4 area (20 cells) splits on the ninth.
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
    // The tree sorts by column and row alone, so cells of different sheets share leaves and the
    // sheet is compared here.
    for (const RangeRef& e : entries) {
        if (e.sheet == sheet && area.contains(cellColumn(e.first), cellRow(e.first)))
            out.push_back(e);
    }
}

CQuadBranch::CQuadBranch(const Rect& r) : CQuadNode(r)
{
    // The right and lower quarters take the odd remainder: a width of 5 becomes 2 and 3. The
    // quarters therefore cover the area without gaps or overlaps, and an entry inside it belongs
    // to exactly one child.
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
        // A child leaf that split hands back a branch, which replaces it in this node; the old
        // leaf's entries were already copied over.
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
        // A coarse test: a child that ends just before the queried area starts is still visited.
        // The leaf checks each entry exactly, so this adds no false hits.
        if (c.x < q.x + q.width && q.x <= c.x + c.width && c.y < q.y + q.height && q.y <= c.y + c.height)
            child->query(q, sheet, out);
    }
}

namespace {

// How far ahead a bulk build asks for the memory its later probes read: the
// tables are far larger than the caches, and each probe would wait otherwise.
constexpr size_t kPrefetchAhead = 8;

inline void prefetch(const void* address)
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address);
#else
    Q_UNUSED(address);
#endif
}

} // namespace

// The probe ends at the matching slot or at a free one, and a free slot means the key is absent.
size_t CDependencyIndex::findKey(const RangeRef& query) const
{
    if (m_keys.size() == 0)
        return kNone;
    const RangeRef key = tableKey(query);
    const size_t i = m_keys.find(keyHash(key), [&](const KeySlot& slot) { return sameKey(slot.key, key); });
    return KeyOps::isFree(m_keys.at(i)) ? kNone : i;
}

size_t CDependencyIndex::findFiled(const CFormula* formula) const
{
    if (m_filed.size() == 0)
        return kNone;
    const size_t i = findFiledOrFree(formula);
    return FiledOps::isFree(m_filed.at(i)) ? kNone : i;
}

void CDependencyIndex::fileUnder(const RangeRef& query, CFormula* formula)
{
    const RangeRef key = tableKey(query);
    // Growing comes before the probe, since it could move the slots and make the found index
    // useless.
    m_keys.growIfFull();
    // One probe finds the key or the free slot it takes.
    const size_t i = m_keys.find(keyHash(key), [&](const KeySlot& slot) { return sameKey(slot.key, key); });
    if (!KeyOps::isFree(m_keys.at(i))) {
        CKeyFormulas::add(m_keys.at(i).formulas, formula);
        return;
    }
    m_keys.fill(i, KeySlot{key, formula});
    // A new key: a multi-cell one also enters the grid.
    if (key.sheet && key.first != key.last)
        m_multiCellKeys.insert(key);
}

// Each formula owns one unbroken span of m_filedKeys. A formula without keys still gets a slot
// with a count of 0, so contains() finds it.
void CDependencyIndex::file(CFormula* formula, const RangeRef* keys, size_t count)
{
    size_t at = findFiled(formula);
    if (at == kNone) {
        FiledSlot& slot = m_filed.claim(formulaHash(formula));
        slot = FiledSlot{formula, quint32(m_filedKeys.size()), 0};
        at = size_t(&slot - m_filed.data());
    }
    if (count == 0)
        return;
    FiledSlot span = m_filed.at(at);
    // New keys can only be appended directly when the span ends the array. With a span of 2 keys
    // at offset 0 in an array of 5, adding 1 key copies the two to offsets 5 and 6, counts 2 as
    // garbage and puts the new key at 7.
    if (span.count > 0 && span.offset + span.count != m_filedKeys.size()) {
        // Filed again after other formulas: its keys move to the end.
        const size_t offset = m_filedKeys.size();
        // Room for all of it is made first, so the array does not grow while the loop appends its
        // own elements.
        m_filedKeys.reserve(offset + span.count + count);
        for (quint32 k = 0; k < span.count; ++k)
            m_filedKeys.push_back(m_filedKeys[span.offset + k]);
        m_filedGarbage += span.count;
        span.offset = quint32(offset);
    } else if (span.count == 0) {
        span.offset = quint32(m_filedKeys.size());
    }
    m_filedKeys.append(keys, count);
    span.count += quint32(count);
    m_filed.at(at) = span;
    for (size_t i = 0; i < count; ++i)
        fileUnder(keys[i], formula);
}

void CDependencyIndex::addFormula(CFormula* formula)
{
    m_scratch.clear();
    formula->appendReferencedRanges(formula->owner(), m_scratch);
    file(formula, m_scratch.data(), m_scratch.size());
}

// Works from the keys recorded at filing, not from the formula's present references, so it undoes
// the filing even if those have changed. A formula that was not filed is ignored.
void CDependencyIndex::removeFormula(CFormula* formula)
{
    const size_t at = findFiled(formula);
    if (at == kNone)
        return;
    const FiledSlot span = m_filed.at(at);
    m_filed.eraseAt(at);
    m_filedGarbage += span.count;
    for (quint32 k = 0; k < span.count; ++k) {
        const RangeRef key = m_filedKeys[span.offset + k];
        const size_t found = findKey(key);
        if (found == kNone)
            continue;
        CKeyFormulas::removeOne(m_keys.at(found).formulas, formula);
        if (!m_keys.at(found).formulas) {
            // The slot already reads as free: the erase closes the hole.
            m_keys.eraseAt(found);
            if (key.sheet)
                m_multiCellKeys.remove(key);
        }
    }
    // Done last, because compacting moves the spans and the loop above still reads at the old
    // offset.
    compactFiledKeys();
}

void CDependencyIndex::compactFiledKeys()
{
    // Copying waits until at least 4096 keys are dead and they make up half the array. With 5000
    // dead, an array of 12000 is left alone, while one of 9000 is rewritten to the 4000 live keys.
    if (m_filedGarbage < 4096 || m_filedGarbage * 2 < m_filedKeys.size())
        return;
    CTableArray<RangeRef> kept;
    kept.reserve(m_filedKeys.size() - m_filedGarbage);
    for (size_t i = 0; i < m_filed.capacity(); ++i) {
        FiledSlot& span = m_filed.at(i);
        if (FiledOps::isFree(span))
            continue;
        const size_t offset = kept.size();
        kept.append(m_filedKeys.data() + span.offset, span.count);
        span.offset = quint32(offset);
    }
    m_filedKeys.swap(kept);
    m_filedGarbage = 0;
}

void CDependencyIndex::rebuild()
{
    CTableArray<CFormula*> list;
    size_t total = 0;
    for (int i = 0; i < m_owner->sheetCount(); ++i)
        total += size_t(m_owner->sheet(i)->store().formulas.count());
    list.reserve(total);
    for (int i = 0; i < m_owner->sheetCount(); ++i) {
        auto& formulas = m_owner->sheet(i)->store().formulas;
        CellAddress key = 0;
        CFormula** formula = nullptr;
        for (bool more = formulas.firstEntry(key, formula); more; more = formulas.nextEntry(key, formula))
            list.push_back(*formula);
        formulas.finishIteration();
    }
    bulkFile(list.data(), list.size());
}

void CDependencyIndex::rebuild(const std::vector<CFormula*>& formulas)
{
    bulkFile(formulas.data(), formulas.size());
}

void CDependencyIndex::bulkFile(CFormula* const* formulas, size_t count)
{
    // Every formula's keys gathered first, in filing order: they are the
    // formulas' spans as they stand, and the key table is sized once.
    empty();
    m_filed.reset(count);
    m_filedKeys.reserve(count * 2);
    m_ends.clear();
    m_ends.reserve(count);
    size_t multiCell = 0;
    bool repeated = false;
    for (size_t f = 0; f < count; ++f) {
        if (f + kPrefetchAhead < count) {
            const CFormula* ahead = formulas[f + kPrefetchAhead];
            prefetch(ahead);
            prefetch(&m_filed.at(m_filed.home(formulaHash(ahead))));
        }
        const CFormula* formula = formulas[f];
        const size_t from = m_filedKeys.size();
        m_scratch.clear();
        formula->appendReferencedRanges(formula->owner(), m_scratch);
        m_filedKeys.append(m_scratch.data(), m_scratch.size());
        // Only the end is stored, as a formula's keys start where the previous one's stop: ends of
        // 2, 2 and 5 give the second formula no keys and the third the keys 2 to 4.
        m_ends.push_back(quint32(m_filedKeys.size()));
        for (const RangeRef& key : m_scratch)
            multiCell += key.sheet && key.first != key.last;
        // One probe finds the formula or the free slot it takes.
        const size_t i = findFiledOrFree(formula);
        // A second span for the same formula would break the rule of one span each, so the bulk
        // pass is given up.
        if (!FiledOps::isFree(m_filed.at(i))) {
            repeated = true;
            break;
        }
        m_filed.fill(i, FiledSlot{formula, quint32(from), quint32(m_filedKeys.size() - from)});
    }
    if (repeated) {
        // A formula listed twice: filed one by one, as input would.
        clear();
        for (size_t f = 0; f < count; ++f)
            addFormula(formulas[f]);
        setComplete();
        return;
    }
    // The number of filed keys is an upper bound, since formulas reading the same range share one
    // key.
    m_keys.reset(m_filedKeys.size());
    m_multiCellKeys.reset(multiCell);
    const size_t keyCount = m_filedKeys.size();
    size_t from = 0;
    for (size_t i = 0; i < count; ++i) {
        for (size_t k = from; k < m_ends[i]; ++k) {
            if (k + kPrefetchAhead < keyCount)
                prefetch(&m_keys.at(m_keys.home(keyHash(tableKey(m_filedKeys[k + kPrefetchAhead])))));
            fileUnder(m_filedKeys[k], formulas[i]);
        }
        from = m_ends[i];
    }
    m_ends.clear();
    setComplete();
}

// Releases the formula lists but leaves the tables' slots to the caller: clear() clears the
// tables, and bulkFile() resets them to their new sizes.
void CDependencyIndex::empty()
{
    m_keys.forEach([](KeySlot& slot) { CKeyFormulas::release(slot.formulas); });
    m_filedKeys.clear();
    m_filedGarbage = 0;
}

void CDependencyIndex::clear()
{
    empty();
    m_keys.clear();
    m_multiCellKeys.clear();
    m_filed.clear();
    m_filedKeys.release();
    m_ends.release();
}

bool CDependencyIndex::hasSeveralDependents(const RangeRef& key) const
{
    const size_t found = findKey(key);
    return found != kNone && CKeyFormulas::size(m_keys.at(found).formulas) >= 2;
}

bool CDependencyIndex::contains(const CFormula* formula) const
{
    return findFiled(formula) != kNone;
}

std::vector<RangeRef> CDependencyIndex::matchingKeys(const std::vector<RangeRef>& queries) const
{
    std::vector<RangeRef> result;
    matchingKeysInto(queries, result);
    return result;
}

// The default key with no sheet comes first whether or not it is filed. Queries are meant to be
// single cells: the search for surrounding ranges looks only at their first corner.
void CDependencyIndex::matchingKeysInto(const std::vector<RangeRef>& queries,
                                        std::vector<RangeRef>& result) const
{
    result.clear();
    result.reserve(1 + queries.size());
    result.push_back(RangeRef());
    for (const RangeRef& q : queries) {
        if (q.sheet && findKey(q) != kNone)
            result.push_back(q);
    }
    multiCellKeysInto(queries, result);
}

void CDependencyIndex::multiCellKeysInto(const std::vector<RangeRef>& queries,
                                         std::vector<RangeRef>& result) const
{
    if (m_multiCellKeys.isEmpty() || queries.empty())
        return;
    // The smaller side drives the search: 3 cells among 500 ranges cost 3 grid lookups, while 500
    // cells and 3 ranges build a tree that is queried 3 times.
    if (queries.size() <= m_multiCellKeys.size()) {
        // Few changed cells among many ranges: ask the lasting grid per cell
        // instead of testing every range.
        const size_t start = result.size();
        for (const RangeRef& q : queries)
            m_multiCellKeys.keysContaining(q.sheet, cellColumn(q.first), cellRow(q.first), result);
        // Cells such as A1 and A2 both find A1:A10. Repeats are squeezed out in place, in order of
        // first appearance, and only behind start, so what the caller already had is kept.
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
    // The root must enclose every queried cell, because a branch drops an entry that none of its
    // children contains. Both ends count, so columns 2 to 5 give a width of 4.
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
        // One hit is enough, and each range is tested once, so this way needs no removal of
        // repeats.
        if (!hits.empty())
            result.push_back(m);
    });
    delete root;
    return;
}

// Appends to out without clearing it, and a formula can appear more than once, for example when it
// is filed under both A1 and A1:A3 and A1 changes. The shared m_matched is overwritten, so calls
// on one index must not overlap even though the method is const.
void CDependencyIndex::dependents(const std::vector<RangeRef>& queries, std::vector<CFormula*>& out) const
{
    // The lists of the keys matchingKeys() gives, in its order; a query that is
    // a key is looked up once. Propagation asks once per level of a chain: the
    // list of multi-cell keys is reused.
    auto append = [&](const RangeRef& key) {
        const size_t found = findKey(key);
        if (found != kNone)
            CKeyFormulas::appendTo(m_keys.at(found).formulas, out);
    };
    append(RangeRef());
    for (const RangeRef& q : queries) {
        if (q.sheet)
            append(q);
    }
    m_matched.clear();
    multiCellKeysInto(queries, m_matched);
    for (const RangeRef& key : m_matched)
        append(key);
}

} // namespace KS
