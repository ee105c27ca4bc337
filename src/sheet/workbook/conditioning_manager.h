#pragma once

#include "sheet/rules/conditioning.h"
#include "sheet/value/range_key_grid.h"
#include "sheet/value/range_ref.h"

#include <unordered_map>
#include <vector>

namespace KS {

class CFormula;
class CSheet;
class CWorkbook;

// Applies the sheet and header conditionings of a workbook after evaluation.
// Header conditionings are indexed by the ranges their formulas read, so that
// an incremental pass evaluates only those that changed cells reach. It owns
// neither the conditionings nor their formulas; rebuild renews its pointers.
class CConditioningManager
{
public:
    explicit CConditioningManager(CWorkbook* workbook) : m_workbook(workbook) {}

    CWorkbook* workbook() const { return m_workbook; }

    void rebuild();
    void applySheetConditionings();
    // Both null: a full pass; otherwise only what the formulas and cells reach.
    void applyHeaderConditionings(const std::vector<CFormula*>* recalculated,
                                  const std::vector<Cell>* changed);

    // Conditionings are enabled and the sheet holds at least one sheet conditioning.
    bool hasSheetConditioning(const CSheet* sheet) const;
    bool anySheetConditionTrue(const CSheet* sheet) const;
    std::vector<CConditioning*> sheetConditionings(const CSheet* sheet) const;

    void reindex();
    void clearIndex();
    void clear();
    void indexConditioning(CHeaderConditioning* conditioning);
    // May list a conditioning more than once.
    std::vector<CHeaderConditioning*> affectedConditionings(const std::vector<RangeRef>& changedKeys) const;

    const std::vector<CHeaderConditioning*>& headerConditionings(const HeaderKey& key) const;
    int indexKeyCount() const { return int(m_index.size()); }

private:
    struct RangeHash
    {
        size_t operator()(const RangeRef& key) const { return key.hash(); }
    };

    void setHeaderHidden(const HeaderKey& key, bool hidden);

    CWorkbook* m_workbook;
    std::unordered_map<RangeRef, std::vector<CHeaderConditioning*>, RangeHash> m_index;
    CRangeKeyGrid m_multiCellKeys;
    std::unordered_map<HeaderKey, std::vector<CHeaderConditioning*>, HeaderKeyHash> m_headers;
    // Header keys in the order they were found, so that passes run in a fixed order.
    std::vector<HeaderKey> m_headerOrder;
};

} // namespace KS
