#pragma once

#include "sheet/value/value.h"

namespace KS {

class CFormula;
class CFormulaWorkbook;

// Owning holder of either a compiled formula or a heap value.
class CellContent
{
public:
    CellContent() = default;
    ~CellContent();
    CellContent(const CellContent&) = delete;
    CellContent& operator=(const CellContent&) = delete;
    CellContent(CellContent&& other) noexcept : m_pointer(other.m_pointer), m_isFormula(other.m_isFormula)
    {
        other.m_pointer = nullptr;
        other.m_isFormula = false;
    }

    static CellContent fromFormula(CFormula* formula);
    static CellContent fromValue(CValue&& value);

    bool isFormula() const { return m_isFormula; }
    bool isNull() const { return m_pointer == nullptr; }
    CFormula* formula() const { return m_isFormula ? static_cast<CFormula*>(m_pointer) : nullptr; }
    CValue* value() const { return m_isFormula ? nullptr : static_cast<CValue*>(m_pointer); }

    CellContent clone(CFormulaWorkbook* workbook, bool keepPlace) const;

private:
    void* m_pointer = nullptr;
    bool m_isFormula = false;
};

} // namespace KS
