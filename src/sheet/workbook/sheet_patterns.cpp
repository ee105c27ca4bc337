#include "core/log/logger.h"
#include "sheet/value/a1_reference.h"
#include "sheet/workbook/dependency_index.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/structural_edit.h"
#include "sheet/workbook/workbook.h"

#include <QElapsedTimer>

namespace KS {

namespace {

// Line 1 of a pattern as it was before anything changed: its merges and styles.
struct PatternTemplate
{
    PatternTemplate(const CSheet& sheet, const CellRange& block)
        : c1(cellColumn(block.first)), c2(cellColumn(block.last)), r1(cellRow(block.first)),
          r2(cellRow(block.last)), merges(sheet.store().mergedCells.rangesWithin(block))
    {
        styles.reserve(size_t((r2 - r1 + 1) * (c2 - c1 + 1)));
        for (int r = r1; r <= r2; ++r)
            for (int c = c1; c <= c2; ++c)
                styles.push_back(sheet.findCellStyle(c, r));
    }

    int height() const { return r2 - r1 + 1; }
    const CellStyle& style(int column, int row) const
    {
        // Styles lie row by row, in the order the constructor pushed them. For columns 2..4 and
        // first row 5, style(3, 6) is entry 1 * 3 + 1 = 4. Cells outside the block have no entry.
        return styles[size_t((row - r1) * (c2 - c1 + 1) + (column - c1))];
    }

    int c1, c2, r1, r2;
    std::vector<CellRange> merges;
    std::vector<CellStyle> styles;
};

CellRange movedDown(const CellRange& range, int rows)
{
    // The grid limit is not checked here, so the public methods must bound the offset before
    // anything is written.
    return CellRange{makeCellAddress(cellColumn(range.first), cellRow(range.first) + rows),
                     makeCellAddress(cellColumn(range.last), cellRow(range.last) + rows)};
}

// Writes line 1's merges and styles offset rows lower. The first row's top
// border joins the line above; with fixBottom the last row's bottom border
// takes the top border of the row below.
void writeLineFormats(CSheet& sheet, const PatternTemplate& line, int offset, bool fixBottom)
{
    for (const CellRange& merge : line.merges)
        sheet.store().mergedCells.add(movedDown(merge, offset));
    for (int r = line.r1; r <= line.r2; ++r) {
        for (int c = line.c1; c <= line.c2; ++c) {
            CellStyle style = line.style(c, r);
            if (r == line.r1)
                style.borders.top = line.style(c, line.r2).borders.bottom;
            // The row below is read from the sheet because it is not part of the pattern. The last
            // grid row has none below it and keeps its own border.
            if (fixBottom && r == line.r2 && r + offset < kMaxRow)
                style.borders.bottom = sheet.findCellStyle(c, r + offset + 1).borders.top;
            sheet.cell(c, r + offset).applyStyle(style, true);
        }
    }
}

// One cell of line 1 copied into a later line, offset rows lower.
void copyPatternCell(CSheet& sheet, const Cell& source, int offset, bool sameSheetOnly)
{
    CWorkbook* book = sheet.workbook();
    const Cell target = sheet.cell(source.column(), source.row() + offset);
    // While view updates are suspended, the cell is not marked dirty here.
    if (book && !viewUpdatesSuspended(book))
        book->markCellDirty(target);
    target.setNumberFormat(source.numberFormat());
    target.setComment(source.comment());

    bool answerCell = false;
    if (const CCustomCellInfo* info = source.cellInfo()) {
        // The target gets its own clone, so the two cells share no component state.
        CCustomCellInfo* copy = info->clone();
        target.setCellInfo(copy);
        answerCell = info->isAnswerCell();
    }
    if (answerCell) {
        // A new line starts from the component's default, never from a typed answer.
        CFormula* none = nullptr;
        target.setFormula(none);
        CValue value;
        if (source.cellInfo()->defaultValue(value))
            target.setValue(std::move(value));
        else
            target.clearValue();
    } else if (const CFormula* formula = source.formula()) {
        // The clone is made for the target cell, 0 columns and offset rows away. It leaves its
        // smart pointer here and is handed to the cell.
        CFormula* copy = formula->cloneMoved(&sheet, 0, offset, &target, sameSheetOnly).release();
        // A second pointer stays at hand for the dependency index after copy has gone to
        // setFormula.
        CFormula* added = copy;
        target.setFormula(copy);
        target.clearValue();
        if (book)
            book->dependencyIndex().addFormula(added);
    } else {
        // A plain value replaces any formula the target held, as happens when an existing line is
        // refreshed.
        CFormula* none = nullptr;
        target.setFormula(none);
        target.setValue(source.value());
    }

    target.setLockFormula(source.lockFormula());
    target.setValidationConstraint(source.validationConstraint());
    target.setHyperlink(source.hyperlink());
    target.setDataSource(source.dataSource());

    if (const ConditioningList* list = source.conditionings()) {
        auto* copies = new ConditioningList;
        copies->reserve(list->size());
        for (const CConditioning* c : *list)
            copies->push_back(c->cloneAt(target, 0, offset));
        target.setConditionings(copies);
    }
}

} // namespace

void CSheet::InsertPatternsBelow(const CellRange& block, int count, int afterLine, bool refreshAll,
                                 bool fixLastBorder, bool sameSheetOnly)
{
    if (m_workbook)
        m_workbook->log(LogDebug, QStringLiteral("InsertPatternsBelow(%1) %2 [%3]")
                                      .arg(count)
                                      .arg(QString(51, QLatin1Char('*')), name()));
    // Line 1 never moves, and every line written must lie inside the grid.
    const qint64 lastLineEnd =
        qint64(cellRow(block.last)) +
        (qint64(afterLine) + count - 1) * (cellRow(block.last) - cellRow(block.first) + 1);
    // For rows 5..6, afterLine 3 and count 2, the last new line is the fifth and ends at 6 + 4 * 2
    // = 14. The sum is 64-bit, so huge arguments are refused here instead of wrapping round. A
    // count of 0 is accepted.
    if (afterLine < 1 || count < 0 || !blockInGrid(block) || lastLineEnd > kMaxRow) {
        if (m_workbook)
            m_workbook->log(LogWarning, QStringLiteral("Pattern insertion refused: line %1 of %2!%3")
                                            .arg(afterLine)
                                            .arg(name(), rangeText(block, 0)));
        return;
    }
    const PatternTemplate line(*this, block);
    const int t = line.height();
    QElapsedTimer timer;
    timer.start();
    if (!insertRowsChecked(movedDown(block, afterLine * t), count * t))
        return;
    const qint64 tInsertCells = timer.restart();

    // Only the last new line meets foreign rows below, so it alone may take over their top border.
    for (int j = 0; j < count; ++j)
        writeLineFormats(*this, line, (afterLine + j) * t, fixLastBorder && j == count - 1);
    const qint64 tStyle = timer.restart();

    // With afterLine 3 and count 2, a full refresh fills 4 lines from offset t, the second to the
    // fifth. Otherwise only the fourth and fifth are filled, from offset 3 * t. With count 0 a
    // refresh still rewrites the existing lines' contents, but not their formats.
    const int lines = refreshAll ? count + afterLine - 1 : count;
    const int firstOffset = refreshAll ? t : afterLine * t;
    for (int i = 0; i < lines; ++i) {
        const int offset = firstOffset + i * t;
        for (int r = line.r1; r <= line.r2; ++r) {
            for (int c = line.c1; c <= line.c2; ++c) {
                const Cell source = cell(c, r);
                if (source.isUncovered())
                    copyPatternCell(*this, source, offset, sameSheetOnly);
            }
        }
    }
    const qint64 tTrans = timer.elapsed();
    if (m_workbook)
        m_workbook->log(LogTime, QStringLiteral("Total: %1  => tInsertCells=%2  tStyle=%3  tTrans=%4")
                                     .arg(tInsertCells + tStyle + tTrans)
                                     .arg(tInsertCells)
                                     .arg(tStyle)
                                     .arg(tTrans));
}

void CSheet::copyPatternFormatsBelow(const CellRange& block, int copies, bool fixLastBorder)
{
    if (!blockInGrid(block) || copies < 1)
        return;
    const PatternTemplate line(*this, block);
    const int t = line.height();
    // Lines that would end past the last row are not written.
    const int fitting = qMin(copies, (kMaxRow - line.r2) / t);
    for (int j = 0; j < fitting; ++j)
        writeLineFormats(*this, line, (j + 1) * t, fixLastBorder && j == copies - 1);
}

} // namespace KS
