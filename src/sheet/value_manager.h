#pragma once

#include "sheet/culture_forms.h"
#include "sheet/formula/formula_error.h"

namespace KS {

class CWorkbook;

// The value context of a workbook: the culture conventions and formula language
// through which values are read from text and written as text.
class CValueManager
{
public:
    explicit CValueManager(CWorkbook* workbook = nullptr) : m_workbook(workbook) {}

    CWorkbook* workbook() const { return m_workbook; }
    const CultureForms& formatSettings() const { return m_settings; }
    FormulaLanguage formulaLanguage() const { return m_language; }
    void setCulture(const CultureForms& settings, FormulaLanguage language)
    {
        m_settings = settings;
        m_language = language;
    }

private:
    CWorkbook* m_workbook = nullptr;
    CultureForms m_settings;
    FormulaLanguage m_language = LanguageEN;
};

} // namespace KS
