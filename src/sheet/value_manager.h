#pragma once

#include "sheet/formula/formula_error.h"
#include "sheet/numfmt/format_settings_repository.h"

namespace KS {

class CWorkbook;

// The value context of a workbook: the culture conventions and formula language
// through which values are read from text and written as text.
class CValueManager
{
public:
    // Until its workbook hands over a culture, a manager reads and writes the
    // en-US way, like the formula texts stored in files.
    explicit CValueManager(CWorkbook* workbook = nullptr)
        : m_workbook(workbook), m_settings(formatSettingsRepository().formatSettings(QStringLiteral("en-US")))
    {
    }

    CWorkbook* workbook() const { return m_workbook; }
    const CFormatSettings& formatSettings() const { return m_settings; }
    FormulaLanguage formulaLanguage() const { return m_language; }
    void setCulture(const CFormatSettings& settings, FormulaLanguage language)
    {
        m_settings = settings;
        m_language = language;
    }

private:
    CWorkbook* m_workbook = nullptr;
    CFormatSettings m_settings;
    FormulaLanguage m_language = LanguageEN;
};

} // namespace KS
