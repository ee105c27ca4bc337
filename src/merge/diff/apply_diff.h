#pragma once

#include "merge/diff/invalid_value.h"
#include "merge/diff/row_values.h"

#include <set>
#include <vector>

namespace KS {

class ConditionedCellIndex;
class CQstPatternBuilder;
class PatternColumnMap;

// Writes rows of the server's data into a pattern as typed input, line i from
// row i, after resizing the pattern to the rows (one line at least). Columns
// are those of the first row. Every change is one grouped "Import" undo entry,
// so one undo step takes the whole import back; values already in place are
// left alone. A text that reads as a formula stays text where the
// questionnaire has no formula. Returns the refused values, by column then
// line.
std::vector<InvalidValue> applyDiff(CQstPatternBuilder* pattern, const std::vector<RowValues>& rows,
                                    bool includeControls);

// Writes rows into a pattern by key: lines whose key no row carries are
// deleted, a row whose key a line has rewrites that line, the other rows fill
// the free lines in order. Control columns are never written.
std::vector<InvalidValue> keyMatchingApplyDiff(CQstPatternBuilder* pattern,
                                               const std::vector<RowValues>& rows,
                                               const ConditionedCellIndex& conditioned);

// Makes the pattern hold n lines, recording the lines removed or appended.
void resizePatternLines(CQstPatternBuilder* pattern, int n);

// One row into line (from 0), over the applicable columns only.
std::vector<InvalidValue> applyRowToLine(CQstPatternBuilder* pattern, const ConditionedCellIndex& conditioned,
                                         const std::set<QString>& applicable, const PatternColumnMap& columns,
                                         const RowValues& row, int line);

} // namespace KS
