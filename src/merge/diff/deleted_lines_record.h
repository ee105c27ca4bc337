#pragma once

#include "qst/undo/cancel_manager.h"

#include <vector>

namespace KS {

class CQstPatternBuilder;

// Lines deleted from a pattern in one go: the kept lines' content moves up
// over the gaps and the freed lines at the end go, so the work grows with the
// pattern, not with the pattern times the deleted lines. Undo appends the
// lines again, moves the kept content back down and restores each deleted line.
class CCancelDeleteLinesInfo : public ICancelData
{
public:
    // lines: from 0, ascending, distinct, fewer than the pattern's lines.
    // Their content is taken now, before removeLines.
    CCancelDeleteLinesInfo(CQstPatternBuilder* pattern, std::vector<int> lines);
    void apply(bool undo) override;

    static void removeLines(CQstPatternBuilder* pattern, const std::vector<int>& lines);

private:
    void restoreLines();

    CQstPatternBuilder* m_pattern;
    std::vector<int> m_lines;
    std::vector<CellsSnapshot> m_snapshots;
};

} // namespace KS
