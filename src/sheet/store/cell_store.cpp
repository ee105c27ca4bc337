/*
 * Empties a sheet's cell data and finds how far it reaches by passing each call on to one map per
 * kind of content. Ownership sits in the maps' policies, so nothing is deleted here directly, and
 * the extents come from maxima the maps cache.
 */
#include "sheet/store/cell_store.h"

#include <algorithm>

namespace KS {

CCustomCellInfo::~CCustomCellInfo() = default;

CCellStore::CCellStore(CSheet* sheet) : owner(sheet), mergedCells(sheet) {}

// Members go in reverse order of declaration, as the maps were built.
CCellStore::~CCellStore() = default;

// Owning maps free their objects here, while maps such as styles and hyperlinks only drop
// pointers. Conditional format lists go, but not their rules.
void CCellStore::clear()
{
    values.clear();
    formulas.clear();
    styles.clear();
    numberFormats.clear();
    cellInfos.clear();
    mergedCells.clear();
    comments.clear();
    dataSources.clear();
    lockRules.clear();
    conditionalFormats.clear();
    pivotCells.clear();
    hyperlinks.clear();
    conditionings.clear();
    validations.clear();
}

// Merges count through their marker map. A map whose cached extent was invalidated rescans its
// entries on this call.
int CCellStore::maxUsedColumn() const
{
    return std::max({values.maxColumn(), formulas.maxColumn(), numberFormats.maxColumn(), styles.maxColumn(),
                     cellInfos.maxColumn(), mergedCells.markers().maxColumn(), comments.maxColumn(),
                     dataSources.maxColumn(), lockRules.maxColumn(), conditionalFormats.maxColumn(),
                     hyperlinks.maxColumn(), conditionings.maxColumn(), validations.maxColumn()});
}

int CCellStore::maxUsedRow() const
{
    return std::max({values.maxRow(), formulas.maxRow(), numberFormats.maxRow(), styles.maxRow(),
                     cellInfos.maxRow(), mergedCells.markers().maxRow(), comments.maxRow(),
                     dataSources.maxRow(), lockRules.maxRow(), conditionalFormats.maxRow(),
                     hyperlinks.maxRow(), conditionings.maxRow(), validations.maxRow()});
}

} // namespace KS
