#include "merge/diff/deleted_lines_record.h"

#include "qst/patterns/pattern_builder.h"
#include "qst/qst_sheet.h"
#include "sheet/workbook/workbook.h"

namespace KS {

namespace {
// Line from's content (answers, typed formulas moved, cell information) into
// line to; computed cells of line to keep their own formulas.
void moveLine(CQstPatternBuilder* pattern, CWorkbook* workbook, int from, int to)
{
    CellsSnapshot source;
    source.captureLine(pattern, from);
    CellsSnapshot target;
    target.captureLine(pattern, to);
    source.restoreMoved(workbook, target);
}

// Pairs (line now, line once kept lines are packed) of the lines not deleted.
std::vector<std::pair<int, int>> keptMoves(int lineCount, const std::vector<int>& deleted)
{
    std::vector<std::pair<int, int>> moves;
    size_t d = 0;
    int packed = 0;
    for (int line = 0; line < lineCount; ++line) {
        if (d < deleted.size() && deleted[d] == line) {
            ++d;
            continue;
        }
        if (line != packed)
            moves.emplace_back(line, packed);
        ++packed;
    }
    return moves;
}
} // namespace

CCancelDeleteLinesInfo::CCancelDeleteLinesInfo(CQstPatternBuilder* pattern, std::vector<int> lines)
    : m_pattern(pattern), m_lines(std::move(lines))
{
    m_snapshots.resize(m_lines.size());
    for (size_t i = 0; i < m_lines.size(); ++i)
        m_snapshots[i].captureLine(pattern, m_lines[i]);
}

void CCancelDeleteLinesInfo::apply(bool undo)
{
    if (undo)
        restoreLines();
    else
        removeLines(m_pattern, m_lines);
}

void CCancelDeleteLinesInfo::removeLines(CQstPatternBuilder* pattern, const std::vector<int>& lines)
{
    const int count = pattern->lineCount();
    if (lines.empty() || int(lines.size()) >= count || !pattern->sheet())
        return;
    CWorkbook* workbook = pattern->sheet()->workbook();
    workbook->beginUpdate();
    for (const auto& move : keptMoves(count, lines))
        moveLine(pattern, workbook, move.first, move.second);
    pattern->removeLastLines(int(lines.size()));
    // Moved formulas are filed again before the one recalculation.
    workbook->endUpdate(RecalcDirty, true);
}

void CCancelDeleteLinesInfo::restoreLines()
{
    if (m_lines.empty() || !m_pattern->sheet())
        return;
    CWorkbook* workbook = m_pattern->sheet()->workbook();
    workbook->beginUpdate();
    const int count = m_pattern->lineCount() + int(m_lines.size());
    // Without the room the lines were in, moving them back would write below the pattern.
    if (!m_pattern->appendLines(int(m_lines.size()), true)) {
        workbook->endUpdate(RecalcDirty, true);
        return;
    }
    const std::vector<std::pair<int, int>> moves = keptMoves(count, m_lines);
    for (auto move = moves.rbegin(); move != moves.rend(); ++move)
        moveLine(m_pattern, workbook, move->second, move->first);
    // Each deleted line again as it was, formulas and cell information included.
    for (const CellsSnapshot& snapshot : m_snapshots)
        snapshot.restore();
    workbook->endUpdate(RecalcDirty, true);
}

} // namespace KS
