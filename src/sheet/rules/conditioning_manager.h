#pragma once

namespace KS {

class CSheet;
class CWorkbook;

// Applies the sheet and header conditionings of a workbook after evaluation.
class CConditioningManager
{
public:
    explicit CConditioningManager(CWorkbook* workbook) : m_workbook(workbook) {}

    CWorkbook* workbook() const { return m_workbook; }
    // Conditionings are enabled and the sheet holds at least one sheet conditioning.
    bool hasSheetConditioning(const CSheet* sheet) const;

private:
    CWorkbook* m_workbook;
};

} // namespace KS
