#pragma once

#include "sheet/condfmt/conditional_formatting_block.h"

#include <QColor>
#include <QString>
#include <QVector>
#include <memory>
#include <vector>

namespace KS {

class CFormulaWorkbook;
class CSheet;
class CStyleTable;
class CWorkbook;
struct CellRenderStyle;

// One entry of a questionnaire's conditional-format definition.
struct ConditionalFormatDefinitionEntry
{
    CDifferentialStyle format;
    const CConditionalFormula* condition = nullptr;
    bool stopIfTrue = false;
};

// A sheet's conditional formatting: its blocks of ranges and rules, and the
// index from cells to the rules that apply to them.
class CSheetConditionalFormats
{
public:
    // Ranges above this many cells, and whole rows or columns, are not indexed
    // per cell: their cells find the block through its ranges.
    static constexpr qint64 kIndexedRangeCells = 1 << 18;

    CSheetConditionalFormats(CSheet* sheet, CFormulaWorkbook* workbook) : m_sheet(sheet), m_workbook(workbook)
    {
    }
    ~CSheetConditionalFormats();
    CSheetConditionalFormats(const CSheetConditionalFormats&) = delete;
    CSheetConditionalFormats& operator=(const CSheetConditionalFormats&) = delete;

    CSheet* sheet() const { return m_sheet; }
    CFormulaWorkbook* workbook() const { return m_workbook; }
    // Empties the index and removes every block.
    void clear();
    // Replaces the blocks by copies of the source's and indexes the cells again.
    void copyFrom(const CSheetConditionalFormats& source);
    // One "conditionalFormatting" element (x14: the extension form) as a new
    // block; false with a reason when it is not taken.
    bool readConditionalFormatting(const CSAXElement& element, bool x14,
                                   const std::vector<CDifferentialStyle>& dxfs,
                                   const QVector<QColor>& palette, const QVector<QColor>& theme,
                                   QString& error);

    int blockCount() const { return int(m_blocks.size()); }
    CConditionalFormattingBlock* blockAt(int index) const { return m_blocks[size_t(index)].get(); }
    void appendBlock(std::unique_ptr<CConditionalFormattingBlock> block)
    {
        m_blocks.push_back(std::move(block));
    }
    CMFCRuleDataBar* findDataBar(const QString& id) const;

    void rebuildIndex();
    void invalidateStatistics();
    // The rules of the cell by ascending priority, or null when none applies;
    // scratch holds the list when large ranges take part.
    const std::vector<CMFCRule*>* rulesAt(int column, int row, std::vector<CMFCRule*>& scratch) const;
    bool hasRulesAt(int column, int row) const;

    // Questionnaire cells: one single-cell block per cell with a definition.
    void appendCellFormat(CellAddress cell, const std::vector<ConditionalFormatDefinitionEntry>& definition);
    void numberQuestionnairePriorities();
    void expandMergedRanges();

    void shiftRanges(const CellRange& area, int count, bool keepFollowing);

private:
    struct LargeRange
    {
        CConditionalFormattingBlock* block;
        CellRange range;
    };

    CSheet* m_sheet;
    CFormulaWorkbook* m_workbook;
    std::vector<std::unique_ptr<CConditionalFormattingBlock>> m_blocks;
    std::vector<LargeRange> m_largeRanges;
};

// The workbook's conditional-format service.
class CWorkbookConditionalFormats
{
public:
    CWorkbookConditionalFormats(CWorkbook* workbook, CStyleTable* styles)
        : m_workbook(workbook), m_styles(styles)
    {
    }

    CWorkbook* workbook() const { return m_workbook; }
    // Thresholds are computed again from the new values.
    void invalidateStatistics();
    // Applies the cell's rules (ascending priority) to the record; true when a
    // classic rule's condition held.
    bool evaluateCell(const Cell& cell, const std::vector<CMFCRule*>& rules, CellRenderStyle& out) const;

private:
    CWorkbook* m_workbook;
    CStyleTable* m_styles;
};

// Rebuilds every sheet's cell-to-rule index after a load.
void rebuildConditionalFormatIndexes(CWorkbook* workbook);

} // namespace KS
