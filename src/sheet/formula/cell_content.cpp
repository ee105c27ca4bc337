#include "sheet/formula/cell_content.h"

#include "sheet/formula/formula.h"

namespace KS {

CellContent::~CellContent()
{
    if (m_isFormula)
        delete static_cast<CFormula*>(m_pointer);
    else
        delete static_cast<CValue*>(m_pointer);
}

CellContent CellContent::fromFormula(CFormula* formula)
{
    CellContent content;
    content.m_pointer = formula;
    content.m_isFormula = true;
    return content;
}

CellContent CellContent::fromValue(CValue&& value)
{
    CellContent content;
    content.m_pointer = new CValue(std::move(value));
    return content;
}

CellContent CellContent::clone(CFormulaWorkbook* workbook, bool keepPlace) const
{
    CellContent copy;
    copy.m_isFormula = m_isFormula;
    if (!m_pointer)
        return copy;
    if (m_isFormula) {
        const CFormula* source = formula();
        const bool place = keepPlace && source->owner() && source->cell() != 0;
        copy.m_pointer = source->clone(workbook ? workbook : source->workbook(),
                                       place ? source->owner() : nullptr, place ? source->cell() : 0);
    } else {
        copy.m_pointer = new CValue(*value());
    }
    return copy;
}

} // namespace KS
