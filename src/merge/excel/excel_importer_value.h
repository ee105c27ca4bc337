#pragma once

#include "qst/qst_clipboard.h"

#include <vector>

namespace KS {

class CQstPatternBuilder;
class CQstSheet;
class CValue;
class CWorkbook;

// One imported cell on its way into the questionnaire: its display text in the
// questionnaire's culture, and where it goes.
class CQstExcelImporterValue : public CQstClipboardValue
{
public:
    CQstExcelImporterValue(const CValue& value, CWorkbook* destination, CQstComponentDefinition* component,
                           CQstSheet* sheet, CQstPatternBuilder* pattern, int line);
    ~CQstExcelImporterValue() override;

    CQstSheet* destinationSheet() const { return m_sheet; }
    CQstPatternBuilder* pattern() const { return m_pattern; }
    int line() const { return m_line; }
    void setTarget(const Cell& cell) { m_target = cell; }
    bool hasTarget() const { return m_target.sheet != nullptr; }

private:
    CQstSheet* m_sheet;
    CQstPatternBuilder* m_pattern;
    int m_line;
};

// Values in line order; the importer owns them.
using ExcelImporterValueList = std::vector<CQstExcelImporterValue*>;

} // namespace KS
