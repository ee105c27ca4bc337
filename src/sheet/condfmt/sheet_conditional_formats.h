#pragma once

#include <QColor>
#include <QString>
#include <QVector>

#include <vector>

namespace KS {

class CSheet;
class CWorkbook;
class CSAXElement;
class CDifferentialStyle;

// A sheet's conditional formatting: its blocks of ranges and rules.
class CSheetConditionalFormats
{
public:
    explicit CSheetConditionalFormats(CSheet* sheet) : m_sheet(sheet) {}
    virtual ~CSheetConditionalFormats();
    CSheetConditionalFormats(const CSheetConditionalFormats&) = delete;
    CSheetConditionalFormats& operator=(const CSheetConditionalFormats&) = delete;

    CSheet* sheet() const { return m_sheet; }
    // Removes every block.
    virtual void clear();
    // Replaces the blocks by copies of the source's and indexes the cells again.
    virtual void copyFrom(const CSheetConditionalFormats& source);
    // One "conditionalFormatting" element (x14: the extension form) as a new
    // block; false with a reason when it is not taken.
    bool readConditionalFormatting(const CSAXElement& element, bool x14,
                                   const std::vector<CDifferentialStyle>& dxfs,
                                   const QVector<QColor>& palette, const QVector<QColor>& theme,
                                   QString& error);

private:
    CSheet* m_sheet;
};

// Rebuilds every sheet's cell-to-rule index after a load.
void rebuildConditionalFormatIndexes(CWorkbook* workbook);

} // namespace KS
