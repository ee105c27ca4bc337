#include "sheet/formula/formula.h"

namespace KS {

CFormula::CFormula(CWorkbook* workbook, CSheet* owner, CellAddress cell)
    : m_workbook(workbook), m_owner(owner), m_cell(cell)
{
}

CFormula::~CFormula() = default;

CFormula* CFormula::clone(CWorkbook* workbook, CSheet* owner, CellAddress cell) const
{
    auto* copy = new CFormula(workbook ? workbook : m_workbook, owner, owner ? cell : 0);
    copy->m_flags = m_flags;
    copy->m_state = StateSettled;
    copy->m_references = m_references;
    return copy;
}

} // namespace KS
