#pragma once

namespace KS {

class CWorkbook;
struct Cell;
struct CellRenderStyle;

// Resets the cached results of every sheet's conditional-format rules.
class CConditionalFormatManager
{
public:
    explicit CConditionalFormatManager(CWorkbook* workbook) : m_workbook(workbook) {}

    CWorkbook* workbook() const { return m_workbook; }

private:
    CWorkbook* m_workbook;
};

// Every rule of every sheet is evaluated again when next painted.
void resetConditionalFormatResults(CConditionalFormatManager& manager);

// Resets the render style for the cell and applies the cell's conditional
// formats to it; answers whether a rule applied.
bool applyConditionalFormats(CConditionalFormatManager& manager, const Cell& cell, CellRenderStyle& style);

} // namespace KS
