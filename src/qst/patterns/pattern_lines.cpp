// Line operations of a pattern: the sheet's block edits, with the patterns
// below, the key messages, the print area and the row heights following.
#include "core/log/logger.h"
#include "qst/components/component_definition.h"
#include "qst/patterns/pattern_builder.h"
#include "qst/qst_cell_info.h"
#include "qst/qst_sheet.h"
#include "sheet/condfmt/sheet_conditional_formats.h"
#include "sheet/rules/validation_constraint.h"
#include "sheet/value/a1_reference.h"
#include "sheet/workbook/workbook.h"

namespace KS {

namespace {
// Negative rows move the range up, as happens after a deletion; the columns stay.
CellRange movedDown(const CellRange& range, int rows)
{
    return CellRange{makeCellAddress(cellColumn(range.first), cellRow(range.first) + rows),
                     makeCellAddress(cellColumn(range.last), cellRow(range.last) + rows)};
}

// Another pattern that lies below and within the columns of this one moves with its lines.
bool movesWith(const CQstPatternBuilder& self, const CQstPatternBuilder& other)
{
    // A pattern that sticks out on either side stays put, even if it starts further down.
    return &other != &self && cellRow(other.range().first) > cellRow(self.range().first) &&
           cellColumn(other.range().first) >= cellColumn(self.range().first) &&
           cellColumn(other.range().last) <= cellColumn(self.range().last);
}
} // namespace

CellRange CQstPatternBuilder::lineRange(int line) const
{
    return movedDown(m_range, (line - 1) * lineHeight());
}

// Moves the stored ranges and filter conditions of the patterns below, not their cells; the
// sheet's own row edit does that. The ranges and the filter have to move by the same amount, or
// the filter would refer to rows outside its pattern.
void CQstPatternBuilder::shiftPatternsBelow(int rows)
{
    if (rows == 0 || !m_sheet)
        return;
    for (int i = 0; i < m_sheet->patternCount(); ++i) {
        CQstPatternBuilder* other = m_sheet->pattern(i);
        if (!movesWith(*this, *other))
            continue;
        other->m_range = movedDown(other->m_range, rows);
        other->m_irange = movedDown(other->m_irange, rows);
        other->m_extent = movedDown(other->m_extent, rows);
        other->m_patternFilter->shiftRows(rows);
    }
}

// Finds the last row that inserted rows would push down. A pattern may reach below the last used
// row: with cells used to row 40 and a pattern below ending at 55, the answer is 55. Callers must
// have made sure of a sheet.
int CQstPatternBuilder::lowestPushedRow(int afterRow) const
{
    int lowest = qMax(m_sheet->maxUsedRow(), cellRow(m_extent.last));
    for (int i = 0; i < m_sheet->patternCount(); ++i) {
        const CQstPatternBuilder* other = m_sheet->pattern(i);
        if (movesWith(*this, *other))
            lowest = qMax(lowest, cellRow(other->m_extent.last));
    }
    return qMax(lowest, afterRow - 1);
}

int CQstPatternBuilder::maxLineCount() const
{
    if (!m_sheet)
        return lineCount();
    // Free rows are turned into whole lines, rounding down: 10 free rows and a height of 3 allow 3
    // more lines.
    const int room = qMax(0, kMaxRow - lowestPushedRow(cellRow(m_extent.last) + 1));
    return lineCount() + room / qMax(1, lineHeight());
}

// Tells whether the rows still fit on the sheet and logs a warning if not. The sum is formed in 64
// bits so that it cannot overflow before the comparison.
bool CQstPatternBuilder::roomForRows(int rows, int afterRow) const
{
    if (qint64(lowestPushedRow(afterRow)) + rows <= kMaxRow)
        return true;
    if (CWorkbook* book = m_sheet->workbook())
        book->log(LogWarning, QStringLiteral("Pattern %1: %2 more rows would push cells past row %3")
                                  .arg(m_name)
                                  .arg(rows)
                                  .arg(kMaxRow));
    return false;
}

// Keeps an existing print area in step with the pattern; an empty one stays empty. Deletions pass
// 0 for both arguments, which skips the move and just refits the area.
void CQstPatternBuilder::updatePrintArea(int movedRows, int oldLastRow)
{
    PrintArea& area = m_sheet->printArea();
    if (area.isEmpty())
        return;
    // The move has to come first, because the comparison below reads the area's range anew.
    if (movedRows > 0 && cellRow(area.range().first) >= oldLastRow)
        area.moveBy(0, movedRows);
    const CellRange grown = m_sheet->patternPrintArea();
    if (grown != area.range())
        area.setText(rangeText(grown, 0));
}

// Takes a range of lines counted from 1, both ends included. It has to run after the cell
// information was copied, or the copies would bring the file back.
void CQstPatternBuilder::clearAttachedFiles(int firstLine, int lastLine)
{
    // Cloned cell information carries line 1's attached bytes; a new line starts without a file.
    const int h = lineHeight();
    for (const Cell& cell : uncoveredTemplateCells()) {
        for (int line = firstLine; line <= lastLine; ++line) {
            auto* info = dynamic_cast<CQstCellInfo*>(
                m_sheet->cell(cell.column(), cell.row() + (line - 1) * h).cellInfo());
            if (info && info->isAnswerCell() && !info->data().isEmpty())
                info->setData(QByteArray());
        }
    }
}

// Shared by insertLines and appendLines, which check the sheet, the count and the room first. Two
// lines of three rows add 6 rows. Stored ranges and key messages are adjusted before the sheet
// inserts the rows; files, print area, validation index and row heights follow once the new lines
// exist.
void CQstPatternBuilder::growLines(int afterLine, int count, bool keepOtherSheetRefs)
{
    const int h = lineHeight();
    const int rows = count * h;
    // Read before the extent grows, since the insertion below must know whether afterLine was the
    // last line until now.
    const int oldLineCount = lineCount();
    const int oldLastRow = cellRow(m_extent.last);
    m_extent.last = makeCellAddress(cellColumn(m_extent.last), oldLastRow + rows);
    shiftPatternsBelow(rows);
    // Messages of the other patterns may also refer to the moved rows, so each pattern on the
    // sheet is told, this one included.
    for (int i = 0; i < m_sheet->patternCount(); ++i)
        m_sheet->pattern(i)->m_key.shiftMessagesForInsert(m_range, count, afterLine);
    m_sheet->InsertPatternsBelow(m_range, count, afterLine, false, afterLine == oldLineCount,
                                 keepOtherSheetRefs);
    clearAttachedFiles(afterLine + 1, afterLine + count);
    updatePrintArea(rows, oldLastRow);
    CValidationConstraint::rebuildCellIndex(m_sheet->validations());
    if (adjustHeights)
        m_sheet->rows().insertBlockCopies(lineRange(afterLine), count);
}

void CQstPatternBuilder::insertLines(int afterLine, int count)
{
    if (count <= 0 || !m_sheet)
        return;
    // Line 1 stays where it is, so new lines go after an existing one.
    if (afterLine < 1 || afterLine > lineCount()) {
        m_sheet->workbook()->log(
            LogWarning, QStringLiteral("Pattern %1: no line %2 to insert after").arg(m_name).arg(afterLine));
        return;
    }
    // Without room the pattern is left untouched, and the log is the sole sign of it.
    if (!roomForRows(count * lineHeight(), cellRow(lineRange(afterLine).last) + 1))
        return;
    CWorkbook* book = m_sheet->workbook();
    book->beginUpdate();
    growLines(afterLine, count, true);
    book->endUpdate(RecalcDirty, false);
}

// Returns false when a positive count cannot be added; zero or less counts as done. Unlike
// insertLines, it opens no update block of its own.
bool CQstPatternBuilder::appendLines(int count, bool keepOtherSheetRefs)
{
    if (count <= 0 || !m_sheet)
        return count <= 0;
    // The 64-bit product is tested first, so the plain integer product on the next line is
    // computed only when it is known to fit.
    if (qint64(count) * lineHeight() > kMaxRow ||
        !roomForRows(count * lineHeight(), cellRow(m_extent.last) + 1))
        return false;
    growLines(lineCount(), count, keepOtherSheetRefs);
    return true;
}

// The counterpart of growLines. The range must be worked out before the call, and stored ranges
// and messages are adjusted before the rows go.
void CQstPatternBuilder::shrinkLines(const CellRange& deleted)
{
    const int rows = cellRow(deleted.last) - cellRow(deleted.first) + 1;
    m_extent.last = makeCellAddress(cellColumn(m_extent.last), cellRow(m_extent.last) - rows);
    shiftPatternsBelow(-rows);
    // Messages are adjusted only if at least one whole line's height is removed.
    for (int i = 0; rows >= lineHeight() && i < m_sheet->patternCount(); ++i)
        m_sheet->pattern(i)->m_key.shiftMessagesForDelete(deleted);
    m_sheet->deleteRows(deleted);
    updatePrintArea(0, 0);
    CValidationConstraint::rebuildCellIndex(m_sheet->validations());
    if (adjustHeights)
        m_sheet->rows().removeEntries(deleted);
}

void CQstPatternBuilder::deleteLines(int line, int count)
{
    const int oldLineCount = lineCount();
    // At least one line must remain, so a count equal to or above the line count is refused rather
    // than cut down.
    if (line <= 0 || count <= 0 || count >= oldLineCount || line > oldLineCount || !m_sheet)
        return;
    count = qMin(count, oldLineCount - line + 1);
    const int h = lineHeight();
    // The template line stays in place: the answers below move up and the last lines go.
    const int first = line == 1 ? oldLineCount - count + 1 : line;
    const CellRange deleted{lineRange(first).first, lineRange(first + count - 1).last};
    CWorkbook* book = m_sheet->workbook();
    book->beginUpdate();
    if (line == 1) {
        const int shift = count * h;
        for (const Cell& cell : uncoveredTemplateCells()) {
            auto* info = dynamic_cast<CQstCellInfo*>(cell.cellInfo());
            // Only entered answers move up; a formula in the template line stays and so do cells
            // without a component.
            if (cell.hasFormula() || !info || !info->component())
                continue;
            const bool attachment = info->component()->kind() == CQstComponentDefinition::KindAttachment;
            for (int n = 1; n <= oldLineCount - count; ++n) {
                const Cell to = m_sheet->cell(cell.column(), cell.row() + (n - 1) * h);
                const Cell from = m_sheet->cell(cell.column(), to.row() + shift);
                to.setValue(from.value());
                book->markCellDirty(to);
                // The attached bytes are kept in the cell information and not in the value, so
                // they move separately; a source without information empties the target.
                if (attachment) {
                    auto* fromInfo = dynamic_cast<CQstCellInfo*>(from.cellInfo());
                    if (auto* toInfo = dynamic_cast<CQstCellInfo*>(to.cellInfo()))
                        toInfo->setData(fromInfo ? fromInfo->data() : QByteArray());
                }
            }
        }
    }
    // Must follow the copying, as the lines removed here were still sources for it.
    shrinkLines(deleted);
    book->endUpdate(RecalcDirty, false);
}

// Removes lines from the end while keeping at least one; a larger count does nothing. It opens no
// update block, unlike deleteLines.
void CQstPatternBuilder::removeLastLines(int count)
{
    const int oldLineCount = lineCount();
    if (count <= 0 || count >= oldLineCount || !m_sheet)
        return;
    shrinkLines(CellRange{lineRange(oldLineCount - count + 1).first, lineRange(oldLineCount).last});
}

void CQstPatternBuilder::expandInitialLines()
{
    // Once only: the load expands every pattern, and a second pass would insert the rows again.
    if (!m_sheet || m_linesExpanded || cellRow(m_range.last) == cellRow(m_irange.last))
        return;
    m_linesExpanded = true;
    m_extent = m_irange;
    const int h = lineHeight();
    // An initial range on rows 10 to 24 with three-row lines gives 15 / 3 = 5 lines; rows left
    // over do not count.
    const int n = (cellRow(m_irange.last) - cellRow(m_irange.first) + 1) / h;
    if (n < 2)
        return;
    m_sheet->copyPatternFormatsBelow(m_range, n - 1, true);
    if (adjustHeights)
        m_sheet->rows().fillBlockCopies(m_range, n - 1);
    for (int c = cellColumn(m_range.first); c <= cellColumn(m_range.last); ++c) {
        for (int r = cellRow(m_range.first); r <= cellRow(m_range.last); ++r) {
            const CCustomCellInfo* info = m_sheet->cell(c, r).cellInfo();
            for (int line = 2; line <= n; ++line) {
                CCustomCellInfo* copy = info ? info->clone() : nullptr;
                m_sheet->cell(c, r + (line - 1) * h).setCellInfo(copy);
            }
        }
    }
    m_sheet->InsertPatternsBelow(m_range, 0, n, true, true, true);
    // Conditional formats of line 1 are repeated on the other lines as for an
    // insertion at line 2; what lies below stays, as no rows moved.
    CSheetConditionalFormats& formats = m_sheet->conditionalFormats();
    if (formats.blockCount() > 0) {
        const int second = cellRow(m_range.first) + h;
        formats.shiftRanges(
            makeRange(cellColumn(m_range.first), second, cellColumn(m_range.last), second + h - 1),
            (n - 1) * h, true);
        formats.rebuildIndex();
    }
    clearAttachedFiles(2, n);
}

void CQstPatternBuilder::clearLineForImport(int line, bool all)
{
    if (!m_sheet || line < 0 || line >= lineCount())
        return;
    const int down = line * lineHeight();
    for (const Cell& cell : componentCells(all)) {
        const Cell target = m_sheet->cell(cell.column(), cell.row() + down);
        target.clearValue();
        m_sheet->workbook()->markCellDirty(target);
    }
}

int CQstPatternBuilder::visibleLineCount() const
{
    if (!m_sheet)
        return 0;
    const int h = lineHeight();
    int visible = 0;
    for (int line = 1; line <= lineCount(); ++line) {
        const int first = cellRow(m_range.first) + (line - 1) * h;
        for (int r = first; r < first + h; ++r) {
            // One shown row is enough for the line to count, and the break keeps a line with
            // several from counting twice.
            if (m_sheet->rows().entry(r).isVisible()) {
                ++visible;
                break;
            }
        }
    }
    return visible;
}

} // namespace KS
