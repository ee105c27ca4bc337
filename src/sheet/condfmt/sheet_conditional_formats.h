#pragma once

#include "sheet/condfmt/conditional_formatting_block.h"
#include "sheet/style/cell_render_style.h"
#include "sheet/value/value.h"

#include <QColor>
#include <QHash>
#include <QString>
#include <QVector>
#include <memory>
#include <vector>

namespace KS {

class CFormulaSheet;
class CFormulaWorkbook;
class CSheet;
class CStyleTable;
class CWorkbook;
class CWorkbookConditionalFormats;
struct CellStyle;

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

    // formulaSheet is the same sheet as formulas see it, which rules need to
    // move references by sheet name.
    CSheetConditionalFormats(CSheet* sheet, const CFormulaSheet* formulaSheet, CFormulaWorkbook* workbook)
        : m_sheet(sheet), m_formulaSheet(formulaSheet), m_workbook(workbook)
    {
    }
    ~CSheetConditionalFormats();
    CSheetConditionalFormats(const CSheetConditionalFormats&) = delete;
    CSheetConditionalFormats& operator=(const CSheetConditionalFormats&) = delete;

    CSheet* sheet() const { return m_sheet; }
    const CFormulaSheet* formulaSheet() const { return m_formulaSheet; }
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
        invalidateResults();
    }
    CMFCRuleDataBar* findDataBar(const QString& id) const;

    void rebuildIndex();
    void invalidateStatistics();
    // The rules of the cell by ascending priority, or null when none applies;
    // scratch holds the list when large ranges take part.
    const std::vector<CMFCRule*>* rulesAt(int column, int row, std::vector<CMFCRule*>& scratch) const;
    bool hasRulesAt(int column, int row) const;

    // The cell's rules applied to the record by the workbook's service; false
    // (record untouched) when the cell has none. A repaint of unchanged cells
    // is answered from the kept results.
    bool evaluateCell(const Cell& cell, const CWorkbookConditionalFormats& service, CellRenderStyle& record,
                      bool& applied) const;
    // Forgets the kept results: values, rules or styles changed. Rebuilding
    // the index and invalidating the statistics do it too, so a recalculation
    // or an edit of rules followed by rebuildIndex needs nothing more.
    void invalidateResults() const { m_results.clear(); }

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

    // What the rules made of one cell, and the value and own style they saw.
    struct Result
    {
        CValue value;
        const CellStyle* base = nullptr;
        const CellStyle* style = nullptr;
        DataBarGeometry dataBar;
        qint8 iconIndex = -1;
        quint8 iconSet = 0;
        quint8 flags = 0;
        bool applied = false;
    };
    // A bound on the kept results: scrolling over a big sheet must not grow them forever.
    static constexpr int kMaxResults = 1 << 15;

    CSheet* m_sheet;
    const CFormulaSheet* m_formulaSheet;
    CFormulaWorkbook* m_workbook;
    std::vector<std::unique_ptr<CConditionalFormattingBlock>> m_blocks;
    std::vector<LargeRange> m_largeRanges;
    mutable QHash<CellAddress, Result> m_results;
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
