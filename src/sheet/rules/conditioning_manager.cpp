/*
 * Answers whether a sheet carries a conditioning that can hide the whole sheet; a null sheet, no
 * workbook or disabled conditionings give false.
 */
#include "sheet/rules/conditioning_manager.h"

#include "sheet/workbook/workbook.h"

namespace KS {

bool CConditioningManager::hasSheetConditioning(const CSheet* sheet) const
{
    if (!sheet || !m_workbook || !m_workbook->conditioningsEnabled())
        return false;
    bool found = false;
    // Visits every list in the store, since the callback has no early exit.
    sheet->store().conditionings.forEach([&found](CellAddress, const ConditioningList* list) {
        for (const CConditioning* c : *list)
            found = found || c->isSheetConditioning();
    });
    return found;
}

} // namespace KS
