#pragma once

#include "sheet/cell_address.h"
#include "sheet/formula/formula_ref.h"

#include <vector>

namespace KS {

class CSheet;
class CWorkbook;

// A compiled formula: one per formula cell, owned by the sheet's formula map or by
// the lock rule, conditioning, defined name or anchored object that holds it.
// The compiler, evaluator and printer fill in codes and constants; what the
// spreadsheet core reads and writes directly is here.
class CFormula
{
public:
    enum Flag : quint8
    {
        Volatile = 0x1,
        CallsSubtotal = 0x2,
    };
    enum EvaluationState : quint8
    {
        StateOrdered = 0,
        StatePending = 1,
        StateEvaluating = 2,
        StateSettled = 3,
    };

    CFormula(CWorkbook* workbook, CSheet* owner, CellAddress cell);
    ~CFormula();
    CFormula(const CFormula&) = delete;
    CFormula& operator=(const CFormula&) = delete;

    CWorkbook* workbook() const { return m_workbook; }
    CSheet* owner() const { return m_owner; }
    CellAddress cell() const { return m_cell; }
    void setPlace(CSheet* owner, CellAddress cell)
    {
        m_owner = owner;
        m_cell = cell;
    }

    quint8 flags() const { return m_flags; }
    void setFlags(quint8 flags) { m_flags = flags; }
    quint8 evaluationState() const { return m_state; }
    void setEvaluationState(quint8 state) { m_state = state; }

    std::vector<FormulaReference>& references() { return m_references; }
    const std::vector<FormulaReference>& references() const { return m_references; }

    // Deep copy for a workbook (this one's when null), in the settled state; without
    // a new place the copy has no owner and cell 0.
    CFormula* clone(CWorkbook* workbook, CSheet* owner = nullptr, CellAddress cell = 0) const;

private:
    CWorkbook* m_workbook = nullptr;
    CSheet* m_owner = nullptr;
    CellAddress m_cell = 0;
    quint8 m_flags = 0;
    quint8 m_state = StateSettled;
    std::vector<FormulaReference> m_references;
};

} // namespace KS
