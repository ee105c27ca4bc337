#include "sheet/store/cell_store.h"

namespace KS {

CCustomCellInfo::~CCustomCellInfo() = default;

CCellStore::CCellStore(CSheet* sheet) : owner(sheet), mergedCells(sheet) {}

// Members go in reverse order of declaration, as the maps were built.
CCellStore::~CCellStore() = default;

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

} // namespace KS
