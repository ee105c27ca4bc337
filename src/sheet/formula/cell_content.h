#pragma once

#include "sheet/value/value.h"

#include <memory>

namespace KS {

class CFormula;
class CFormulaWorkbook;
class CFormatSettings;
class CFormulaSheet;

// Owning holder of either a compiled formula or a heap value.
class CellContent
{
public:
    CellContent() = default;
    ~CellContent();
    CellContent(const CellContent&) = delete;
    CellContent& operator=(const CellContent&) = delete;
    CellContent& operator=(CellContent&& other) noexcept;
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

    enum ParseFlag
    {
        NumberLiteralAsValue = 0x1, // a lone number, signed or not, becomes a number
        TextLiteralAsValue = 0x2,   // a lone text literal becomes a text
    };
    // An operand typed as text: a value unless it is a formula text, then a
    // constant (as the flags allow) or a compiled formula without a cell. Null
    // on failure, with the string-table text of the reason in error.
    static std::unique_ptr<CellContent> parse(CFormulaWorkbook* workbook, const QString& text,
                                              const CFormatSettings& settings, int language,
                                              bool allowSheetReferences, int flags, QString& error);
    static std::unique_ptr<CellContent> parse(CFormulaWorkbook* workbook, const QString& text,
                                              bool allowSheetReferences, int flags, QString& error);

    bool hasRelativeReferences() const;
    // A formula as seen from the cell at the offsets, or the value's plain text.
    QString text(const CFormatSettings& settings, int language, int columnOffset, int rowOffset,
                 const CFormulaSheet* sheet, bool withEquals) const;
    // Hands the formula to the caller and leaves the holder empty; null for a value.
    CFormula* takeFormula();

private:
    void* m_pointer = nullptr;
    bool m_isFormula = false;
};

} // namespace KS
