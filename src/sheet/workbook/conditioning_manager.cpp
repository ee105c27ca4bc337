/*
 * Hides sheets, rows and columns according to conditions kept in cells. rebuild gathers the row
 * and column conditionings by the header they target, and reindex files them under the ranges
 * their formulas read. applyHeaderConditionings then evaluates either all of them or those a
 * change can reach. The lists hold plain pointers to conditionings that live in the sheets'
 * stores, so rebuild has to run after conditionings are added or removed. Conditions on whole
 * sheets bypass these lists and are read from the store each time.
 */
#include "sheet/workbook/conditioning_manager.h"

#include "sheet/formula/formula.h"
#include "sheet/workbook/workbook.h"

#include <unordered_set>

namespace KS {

namespace {

// Lives for the whole program, so headerConditionings can return a reference even for a header
// nobody targets.
const std::vector<CHeaderConditioning*>& emptyList()
{
    static const std::vector<CHeaderConditioning*> none;
    return none;
}

// A key without a sheet, such as the one for volatile formulas, is left out of the containment
// search.
bool isMultiCell(const RangeRef& key)
{
    return key.sheet && key.first != key.last;
}

template <typename Visit> void forEachConditioning(const CSheet* sheet, Visit visit)
{
    sheet->store().conditionings.forEach([&](CellAddress, const ConditioningList* list) {
        for (CConditioning* c : *list)
            visit(c);
    });
}

} // namespace

bool CConditioningManager::hasSheetConditioning(const CSheet* sheet) const
{
    if (!sheet || !m_workbook || !m_workbook->conditioningsEnabled())
        return false;
    bool found = false;
    // The walk cannot be stopped early, so a match once found is carried along to the end.
    forEachConditioning(sheet, [&found](CConditioning* c) { found = found || c->isSheetConditioning(); });
    return found;
}

std::vector<CConditioning*> CConditioningManager::sheetConditionings(const CSheet* sheet) const
{
    std::vector<CConditioning*> out;
    forEachConditioning(sheet, [&out](CConditioning* c) {
        if (c->isSheetConditioning())
            out.push_back(c);
    });
    return out;
}

bool CConditioningManager::anySheetConditionTrue(const CSheet* sheet) const
{
    // The conditionings are collected first, so no formula is evaluated in the middle of the walk
    // over the store.
    for (CConditioning* c : sheetConditionings(sheet)) {
        if (c->evaluate())
            return true;
    }
    return false;
}

void CConditioningManager::clearIndex()
{
    m_index.clear();
    m_multiCellKeys.clear();
}

void CConditioningManager::clear()
{
    clearIndex();
    m_headers.clear();
    m_headerOrder.clear();
}

void CConditioningManager::rebuild()
{
    // Emptied before the enabled test, so switching conditionings off and rebuilding leaves
    // nothing behind.
    clear();
    if (!m_workbook || !m_workbook->conditioningsEnabled())
        return;
    for (int i = 0; i < m_workbook->sheetCount(); ++i) {
        forEachConditioning(m_workbook->sheet(i), [this](CConditioning* c) {
            auto* header = dynamic_cast<CHeaderConditioning*>(c);
            // A target whose row was deleted hides nothing.
            if (!header || header->targetFirst == 0)
                return;
            const HeaderKey key = header->headerTarget();
            auto& list = m_headers[key];
            // An empty list means the header is met for the first time, so it enters the order
            // once. Later passes follow this order instead of that of the map.
            if (list.empty())
                m_headerOrder.push_back(key);
            list.push_back(header);
        });
    }
    reindex();
}

// Refiles the conditionings already gathered, without looking into the sheets again.
void CConditioningManager::reindex()
{
    clearIndex();
    for (const HeaderKey& key : m_headerOrder) {
        for (CHeaderConditioning* c : m_headers[key])
            indexConditioning(c);
    }
}

void CConditioningManager::indexConditioning(CHeaderConditioning* conditioning)
{
    // Without a formula there are no ranges to file under, so no change leads here through the
    // index. The full pass still evaluates it.
    if (!conditioning || !conditioning->formula())
        return;
    // A formula reading A1 and B1:B3 is filed under two keys, and the second also goes into
    // m_multiCellKeys so that a change of B2 can find it.
    for (const RangeRef& key : conditioning->formula()->referencedRanges(conditioning->home.sheet)) {
        auto found = m_index.find(key);
        if (found == m_index.end()) {
            found = m_index.emplace(key, std::vector<CHeaderConditioning*>()).first;
            if (isMultiCell(key))
                m_multiCellKeys.insert(key);
        }
        found->second.push_back(conditioning);
    }
}

std::vector<CHeaderConditioning*>
CConditioningManager::affectedConditionings(const std::vector<RangeRef>& changedKeys) const
{
    std::vector<RangeRef> keys;
    keys.push_back(RangeRef()); // volatile formulas are reached by every change
    // Catches ranges equal to the changed key, mainly single cells, which the containment search
    // below does not cover.
    for (const RangeRef& q : changedKeys) {
        if (q.sheet && m_index.count(q))
            keys.push_back(q);
    }
    std::unordered_set<RangeRef, RangeHash> seen;
    std::vector<RangeRef> containing;
    for (const RangeRef& q : changedKeys) {
        containing.clear();
        // Just the first cell of a changed key is looked up, so changed keys should be single
        // cells, as applyHeaderConditionings builds them.
        m_multiCellKeys.keysContaining(q.sheet, cellColumn(q.first), cellRow(q.first), containing);
        for (const RangeRef& key : containing) {
            // If B1 and B2 both changed, each finds B1:B3, but it is added once.
            if (seen.insert(key).second)
                keys.push_back(key);
        }
    }
    std::vector<CHeaderConditioning*> out;
    for (const RangeRef& key : keys) {
        const auto found = m_index.find(key);
        if (found != m_index.end())
            out.insert(out.end(), found->second.begin(), found->second.end());
    }
    return out;
}

const std::vector<CHeaderConditioning*>& CConditioningManager::headerConditionings(const HeaderKey& key) const
{
    const auto found = m_headers.find(key);
    return found == m_headers.end() ? emptyList() : found->second;
}

void CConditioningManager::setHeaderHidden(const HeaderKey& key, bool hidden)
{
    CHeaderModel& model = key.isRow ? key.sheet->rows() : key.sheet->columns();
    model.setHiddenByConditioning(key.index, hidden);
}

void CConditioningManager::applySheetConditionings()
{
    if (!m_workbook || !m_workbook->conditioningsEnabled())
        return;
    for (int i = 0; i < m_workbook->sheetCount(); ++i) {
        CSheet* sheet = m_workbook->sheet(i);
        if (anySheetConditionTrue(sheet))
            sheet->setStateFlags(CSheet::StateHiddenByConditioning);
        else
            sheet->clearStateFlags(CSheet::StateHiddenByConditioning);
    }
    m_workbook->refreshView();
}

// With both lists null all headers are evaluated anew. With either list given, even an empty one,
// just the conditionings reachable from it are, which includes those with volatile formulas.
void CConditioningManager::applyHeaderConditionings(const std::vector<CFormula*>* recalculated,
                                                    const std::vector<Cell>* changed)
{
    if (!m_workbook || !m_workbook->conditioningsEnabled())
        return;
    if (!recalculated && !changed) {
        reindex();
        std::unordered_set<const CSheet*> cleared;
        for (const HeaderKey& key : m_headerOrder) {
            // Each sheet is cleared once, before its first header is set. Clearing again at a
            // later header would show the ones already hidden.
            if (cleared.insert(key.sheet).second) {
                key.sheet->rows().clearConditioningHidden();
                key.sheet->columns().clearConditioningHidden();
            }
            bool hidden = false;
            for (CHeaderConditioning* c : m_headers[key]) {
                c->state = CHeaderConditioning::NotEvaluated;
                hidden = c->evaluate();
                c->state = hidden ? CHeaderConditioning::True : CHeaderConditioning::False;
                if (hidden)
                    break;
            }
            setHeaderHidden(key, hidden);
        }
    } else {
        std::vector<RangeRef> keys;
        if (recalculated) {
            for (const CFormula* f : *recalculated) {
                // Formulas that belong to no cell have no address that others could refer to.
                if (f && f->belongsToCell())
                    keys.emplace_back(f->owner(), f->cell(), f->cell());
            }
        }
        if (changed) {
            for (const Cell& cell : *changed)
                keys.emplace_back(cell.sheet, cell.address, cell.address);
        }
        std::vector<HeaderKey> touched;
        std::unordered_set<HeaderKey, HeaderKeyHash> seen;
        // Evaluates the reached conditionings and notes their targets first. Whether a header is
        // hidden is decided afterwards, when all new states are known.
        for (CHeaderConditioning* c : affectedConditionings(keys)) {
            const HeaderKey key = c->headerTarget();
            if (seen.insert(key).second)
                touched.push_back(key);
            c->state = c->evaluate() ? CHeaderConditioning::True : CHeaderConditioning::False;
        }
        for (const HeaderKey& key : touched) {
            bool hidden = false;
            // A header is hidden if at least one of its conditionings is true, including those
            // this change did not reach. If one of two on row 5 turns false while the other is
            // still true, the row stays hidden.
            for (CHeaderConditioning* c : headerConditionings(key)) {
                // A conditioning not reached and never evaluated has no state to rely on, so it is
                // evaluated now.
                if (c->state == CHeaderConditioning::NotEvaluated)
                    c->state = c->evaluate() ? CHeaderConditioning::True : CHeaderConditioning::False;
                if (c->state == CHeaderConditioning::True) {
                    hidden = true;
                    break;
                }
            }
            setHeaderHidden(key, hidden);
        }
    }
    m_workbook->setChartsDirty();
    m_workbook->refreshView();
}

} // namespace KS
