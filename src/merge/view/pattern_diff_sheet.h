#pragma once

#include "merge/diff/invalid_value.h"
#include "merge/diff/pattern_diff.h"
#include "qst/qst_sheet.h"

#include <map>
#include <vector>

namespace KS {

class CQstPatternBuilder;

// One side of the merge view: a copy of a pattern's first line at the top-left
// corner, grown to one line per diff line and filled with that side's values.
// Nothing can be typed into it; its row headers follow each line's state and
// decision and its lines hide through the two filter maps.
class PatternDiffSheet : public CQstSheet
{
public:
    enum Side
    {
        Remote = 0,
        Local = 1,
        Merge = 2,
    };

    PatternDiffSheet(CWorkbook* workbook, int side = Local);
    ~PatternDiffSheet() override;

    bool isCellLocked(int column, int row) const override;
    bool hasCellActions(int column, int row) const override;

    int side() const { return m_side; }
    // The side and its tab colour (the Merge side keeps its own).
    void setSide(int side);
    PatternDiff* diff() const { return m_diff; }
    CQstPatternBuilder* sourcePattern() const { return m_sourcePattern; }
    // The sheet's own copy of the pattern; null before layOutPattern.
    CQstPatternBuilder* copy() const { return patternCount() > 0 ? pattern(0) : nullptr; }

    void layOutPattern(CQstPatternBuilder* source);
    // The diff's values of this side; the values the components refused.
    std::vector<InvalidValue> loadRows(PatternDiff* diff);
    // Line i (from 0) rewritten from the diff, only the dirty cells recalculated.
    void writeLine(int line);
    void writeAllLines();

    // The diff line shown at a row, null outside the lines.
    DiffLine* lineAtRow(int row) const;
    bool isLineLocked(int row) const;
    // The header colour of a row: the side's colour of its line, else base.
    QColor lineColor(int row, const QColor& base) const;

    std::map<DiffState, bool> stateShown;
    std::map<DecisionState, bool> decisionShown;
    void setAllFilters(bool shown);
    void clearFilters() { setAllFilters(true); }
    void applyFilters();

private:
    RowValues lineValues(int line) const;
    void writeLines(int first, int last);
    // The template's formula put back into a cell of another line.
    void copyTemplateFormula(const Cell& templateCell, const Cell& target);
    // The cell of a template cell in line i (from 0).
    Cell lineCell(const Cell& templateCell, int line);

    int m_side;
    // Offsets of the copy from the source's data extent.
    int m_dc = 0;
    int m_dr = 0;
    PatternDiff* m_diff = nullptr;
    CQstPatternBuilder* m_sourcePattern = nullptr;
};

} // namespace KS
