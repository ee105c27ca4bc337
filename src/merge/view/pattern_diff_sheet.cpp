/*
 * Builds one sheet of the merge view as a copy of a questionnaire pattern and fills it with the
 * lines of a PatternDiff. layOutPattern() comes first: it copies the pattern's first line, cell by
 * cell, and keeps the shift between source and copy. loadRows() then binds the diff, fits the
 * number of lines and writes the values of the sheet's side, giving back those refused. After that
 * writeLines() can write a span of lines again and applyFilters() hides lines by state and
 * decision. The diff is held by pointer, not copied, so it must outlive the sheet's use of it.
 */
#include "merge/view/pattern_diff_sheet.h"

#include "core/localization/localization.h"
#include "core/log/logger.h"
#include "merge/diff/cell_checks.h"
#include "merge/diff/conditioned_cell_index.h"
#include "merge/diff/pattern_columns.h"
#include "qst/components/component_definition.h"
#include "qst/patterns/pattern_builder.h"
#include "qst/qst_cell_info.h"
#include "qst/qst_clipboard.h"
#include "sheet/formula/formula.h"
#include "sheet/rules/conditional_formula.h"
#include "sheet/rules/conditioning.h"
#include "sheet/rules/hyperlink.h"
#include "sheet/value/value_text.h"
#include "sheet/workbook/data_source.h"
#include "sheet/workbook/dependency_index.h"
#include "sheet/workbook/workbook.h"

#include <QFontMetrics>

#include <algorithm>

namespace KS {

namespace {

QString diffSheetLabel(const CQstComponentDefinition* component)
{
    return component->label().isEmpty() ? component->name() : component->label();
}

// Both corners move by the same amount, so the size stays; dc and dr may be negative.
CellRange movedRange(const CellRange& range, int dc, int dr)
{
    return makeRange(cellColumn(range.first) + dc, cellRow(range.first) + dr, cellColumn(range.last) + dc,
                     cellRow(range.last) + dr);
}

// Any one of these flags is enough for layOutPattern() to treat a column as hidden.
constexpr quint8 kDiffColumnHiddenMask =
    HeaderEntry::Hidden | HeaderEntry::HiddenByConditioning | HeaderEntry::FilteredOut;

} // namespace

PatternDiffSheet::PatternDiffSheet(CWorkbook* workbook, int side) : CQstSheet(workbook), m_side(side)
{
    // setAllFilters() walks only the entries already present, so the states and decisions entered
    // here are the ones it can switch.
    for (DiffState state : {DiffState::Common, DiffState::Conflict, DiffState::New, DiffState::LocalOnly})
        stateShown[state] = true;
    for (DecisionState decision : {DecisionState::AcceptLocal, DecisionState::AcceptRemote,
                                   DecisionState::Undecided, DecisionState::Rejected})
        decisionShown[decision] = true;
}

PatternDiffSheet::~PatternDiffSheet() = default;

// Every cell is locked, whatever its position. The lock of a diff line is a separate question,
// answered by isLineLocked().
bool PatternDiffSheet::isCellLocked(int, int) const
{
    return true;
}

bool PatternDiffSheet::hasCellActions(int, int) const
{
    return false;
}

// A side other than Remote and Local stands for the merged result: it keeps the tab colour it had,
// and lineValues() and lineColor() fall through to the result.
void PatternDiffSheet::setSide(int side)
{
    m_side = side;
    if (side == Remote)
        tabColor = QColor(0x7F, 0x7F, 0x7F);
    else if (side == Local)
        tabColor = QColor(0xA9, 0xD1, 0x8E);
}

// Cell contents are cloned rather than shared, so the copy can be changed without touching the
// source. The source pointer is kept, because loadRows() needs its range and sheet to move formula
// references; the source must still exist then.
void PatternDiffSheet::layOutPattern(CQstPatternBuilder* source)
{
    m_sourcePattern = source;
    CQstSheet* from = source->sheet();
    const CellRange firstLine = source->range();
    // The shift takes the first cell of the source's extent to column 1, row 1. An extent that
    // starts at column 3, row 5 gives m_dc = -2 and m_dr = -4, so source cell (4, 6) lands at (2,
    // 2).
    m_dc = 1 - cellColumn(source->extent().first);
    m_dr = 1 - cellRow(source->extent().first);
    const CellRange target = movedRange(firstLine, m_dc, m_dr);
    CQstPatternBuilder* copy = source->clone(this);
    // The copy starts as the moved template line alone; loadRows() adds or removes lines to match
    // the diff.
    copy->setRanges(target, target);
    addPattern(copy);

    for (const CellRange& merged : from->store().mergedCells.rangesWithin(firstLine))
        store().mergedCells.add(movedRange(merged, m_dc, m_dr));

    // Every row of the lines, those copied below included, is at least as tall
    // as the text of the line's cells, so that the grid lines never cut through it.
    int textHeight = 0;
    // The tallest font in the line decides for all its rows: a font height of 17 gives a text
    // height of 19.
    for (int r = cellRow(firstLine.first); r <= cellRow(firstLine.last); ++r) {
        for (int c = cellColumn(firstLine.first); c <= cellColumn(firstLine.last); ++c)
            textHeight = std::max(textHeight, QFontMetrics(from->cell(c, r).style().font).height() + 2);
    }
    rows().setDefaultSize(std::max(rows().defaultSize(), textHeight));
    for (int r = cellRow(firstLine.first); r <= cellRow(firstLine.last); ++r) {
        const int size = from->rows().entry(r).size;
        // A row of size 0 keeps it, so the text height does not open a collapsed row; with a text
        // height of 19, a row of 12 grows to 19 and one of 30 stays.
        rows().setSize(r + m_dr, size > 0 ? std::max(size, textHeight) : size);
        rows().setAutoSize(r + m_dr, false);
        for (int c = cellColumn(firstLine.first); c <= cellColumn(firstLine.last); ++c) {
            const HeaderEntry& column = from->columns().entry(c);
            // A hidden column is carried over as a width of 0; the flags themselves are not
            // copied.
            columns().setSize(c + m_dc, (column.flags & kDiffColumnHiddenMask) ? 0 : column.size);
            columns().setAutoSize(c + m_dc, false);
            const Cell in = from->cell(c, r);
            const Cell out = cell(c + m_dc, r + m_dr);
            // The style is interned in this workbook: the source's record belongs to its own cache.
            if (in.styleEntry())
                out.applyStyle(in.style(), true);
            out.setNumberFormat(in.numberFormat());
            if (const CCustomCellInfo* info = in.cellInfo()) {
                CCustomCellInfo* clone = info->clone();
                // An info tied to a pattern is tied to the copy instead, or the new cell would
                // lead back to the source's pattern. One without a pattern stays without.
                if (auto* qstInfo = dynamic_cast<CQstCellInfo*>(clone); qstInfo && qstInfo->pattern())
                    qstInfo->setPattern(copy);
                out.setCellInfo(clone);
            }
            if (const LockFormulaEntry* rule = in.lockFormula()) {
                // The clone is entered in the sheet's list as well as on the cell; hyperlinks and
                // data sources below take the same two steps.
                LockFormulaEntry* clone = rule->clone(out);
                lockRules().push_back(clone);
                out.setLockFormula(clone);
            }
            if (const CHyperlink* link = in.hyperlink()) {
                CHyperlink* clone = link->clone(out);
                hyperlinks().push_back(clone);
                out.setHyperlink(clone);
            }
            if (const CDataSource* source = in.dataSource()) {
                CDataSource* clone = source->clone(out);
                dataSources().push_back(clone);
                out.setDataSource(clone);
            }
            if (const ConditioningList* conditionings = in.conditionings()) {
                auto* clones = new ConditioningList;
                // Each conditioning gets the same shift, source range and source sheet as the
                // formulas below, so both follow the cells to their new place.
                for (const CConditioning* conditioning : *conditionings)
                    clones->push_back(conditioning->cloneToSheet(out, m_dc, m_dr, firstLine, from));
                out.setConditionings(clones);
            }
            out.setValue(in.value());
            if (const CFormula* formula = in.formula()) {
                CFormula* clone = formula->clone(workbook(), this, out.address);
                clone->moveReferences(this, m_dc, m_dr, firstLine, from);
                // The link to another formula is cut, so the clone stands on its own in this
                // sheet.
                clone->setLinkedFormula(nullptr);
                out.setFormula(clone);
            }
        }
    }
    // Done once, after the last cell has its conditionings and formula, rather than for each cell.
    workbook()->conditioningManager().rebuild();
    workbook()->recalc(RecalcAll, true);
}

Cell PatternDiffSheet::lineCell(const Cell& templateCell, int line)
{
    return cell(templateCell.column(), templateCell.row() + line * copy()->lineHeight());
}

// Needs a bound diff and a line index, counted from 0, below its size; loadRows() and writeLines()
// cap the index before they call.
RowValues PatternDiffSheet::lineValues(int line) const
{
    const DiffLine& l = m_diff->lines[size_t(line)];
    switch (m_side) {
    case Remote:
        return PatternDiff::remoteValues(l);
    case Local:
        return PatternDiff::localValues(l);
    default:
        return PatternDiff::resultValues(l);
    }
}

// A value already in its cell is skipped. The others are checked in order: text the cell does not
// accept, a cell locked by its formula, a conditioned cell. A value that fails is added to the
// returned list and not written; a text that is not accepted also clears the cell, while a locked
// or conditioned cell keeps what it holds.
std::vector<InvalidValue> PatternDiffSheet::loadRows(PatternDiff* diff)
{
    m_diff = diff;
    std::vector<InvalidValue> invalid;
    CQstPatternBuilder* pattern = copy();
    if (!pattern)
        return invalid;
    // Fits the pattern to the diff: 5 lines for a diff of 3 lose the last 2, and 1 line for a diff
    // of 4 gets 3 more.
    const int n = pattern->lineCount();
    const int all = int(diff->lines.size());
    if (all < n)
        pattern->removeLastLines(n - all);
    else if (all > n && !pattern->appendLines(all - n, true))
        workbook()->log(LogError, QStringLiteral("Pattern %1: %2 lines do not fit, %3 shown")
                                      .arg(pattern->name())
                                      .arg(all)
                                      .arg(pattern->lineCount()));
    // Never past the pattern's last line, should the append have been refused.
    const int m = qMin(all, pattern->lineCount());
    // The columns are read from the first line below, so at least one line is needed. An empty
    // diff also skips the closing recalculation and filter pass.
    if (all == 0)
        return invalid;

    CWorkbook* book = workbook();
    // Both look-ups are built after the lines have been added or removed, and once for all values.
    const ConditionedCellIndex conditioned(book);
    const PatternColumnMap columns(pattern);
    const CQstPatternBuilder* source = m_sourcePattern;
    // Going column by column lets one look-up of the name serve all lines.
    for (const QString& name : PatternDiff::columnsOf(diff->lines.front())) {
        const PatternColumn* column = columns.find(name);
        if (!column) {
            book->log(LogError,
                      QStringLiteral("Internal error: CompDic.value failed for column %1").arg(name));
            continue;
        }
        for (int i = 0; i < m; ++i) {
            const RowValues values = lineValues(i);
            if (!values.contains(name))
                continue;
            const QString text = values.value(name);
            const Cell target = lineCell(column->templateCell, i);
            // The early skip is for plain text on a cell without a formula. With a formula on
            // either side the value goes through all the checks.
            const bool formulaText = text.startsWith(QLatin1Char('='));
            if (!formulaText && !target.hasFormula()) {
                CQstClipboardValue probe(target, text);
                if (probe.compareWithTarget())
                    continue;
            }
            QString message;
            if (!checkTextForCell(target, text, message)) {
                invalid.push_back({diffSheetLabel(column->component), text, message});
                target.clearValue();
                book->log(LogWarning, QStringLiteral("Incorrect value \"%1\" for \"%2\": %3")
                                          .arg(text, column->component->name(), message));
                continue;
            }
            if (isCellLockedByFormula(target)) {
                invalid.push_back({diffSheetLabel(column->component), text, loadString("strEditingLocked")});
                continue;
            }
            if (conditioned.isConditioned(target)) {
                invalid.push_back(
                    {diffSheetLabel(column->component), text, loadString("strEditingConditionned")});
                continue;
            }
            CValue value;
            CFormula* formula = target.parseInput(text, value);
            // parseInput() gives back either a formula, which is owned here and deleted below, or
            // null with the plain value filled in. A formula's references are moved by the layout
            // shift plus the offset of the line: with m_dr = -4, a line height of 2 and i = 3,
            // rows move by -4 + 6 = 2.
            if (!formula) {
                target.setValue(std::move(value));
                continue;
            }
            // Shown as its result: the copy is a picture of the incoming data,
            // not a place where the formula lives on.
            if (source)
                formula->moveReferences(this, m_dc, m_dr + i * pattern->lineHeight(), source->range(),
                                        source->sheet());
            formula->setLinkedFormula(nullptr);
            const CValue result = formula->evaluate(&target, false);
            delete formula;
            bool ok = false;
            CValue shown;
            // The result is stored as display text in the workbook's culture and language, so the
            // cell holds a string even where the result is a number.
            shown.setString(valueToDisplayTextWith(result, book->culture(), book->language(), ok));
            target.setValue(std::move(shown));
        }
    }
    // Comes after the last value, so that formulas left in the copy compute from complete lines;
    // the filters follow, as they go over the final number of lines.
    book->recalc(RecalcAll, true);
    applyFilters();
    return invalid;
}

// templateCell must hold a formula, which writeLines() checks before it calls. The target is in
// the same column, so only rows shift: from a template in row 1 to a target in row 5, references
// move by 4 rows. The clone is entered in the dependency index and the cell marked dirty, so that
// the recalculation closing writeLines() computes it.
void PatternDiffSheet::copyTemplateFormula(const Cell& templateCell, const Cell& target)
{
    CFormula* clone = templateCell.formula()->clone(workbook(), this, target.address);
    clone->moveReferences(this, 0, target.row() - templateCell.row(), copy()->range(), this);
    target.clearValue();
    workbook()->dependencyIndex().addFormula(clone);
    target.setFormula(clone);
    workbook()->markCellDirty(target);
}

// Lines count from 0 and last is included. Without a copied pattern or a bound diff nothing is
// written.
void PatternDiffSheet::writeLines(int first, int last)
{
    CQstPatternBuilder* pattern = copy();
    if (!pattern || !m_diff)
        return;
    CWorkbook* book = workbook();
    // Must be matched by the endUpdate() at the end; the loops only continue past a problem and
    // never return, and a new early exit has to keep to that.
    book->beginUpdate();
    const PatternColumnMap columns(pattern);
    const std::vector<QString> names =
        m_diff->lines.empty() ? std::vector<QString>() : PatternDiff::columnsOf(m_diff->lines.front());
    // The pattern can be shorter than the diff when lines could not be appended: with 10 diff
    // lines and 8 in the pattern, writing stops after index 7.
    const int lines = qMin(int(m_diff->lines.size()), pattern->lineCount());
    for (int i = first; i <= last && i < lines; ++i) {
        const RowValues values = lineValues(i);
        for (const QString& name : names) {
            const PatternColumn* column = columns.find(name);
            if (!column) {
                book->log(LogError,
                          QStringLiteral("Internal error: CompDic.value failed for column %1").arg(name));
                continue;
            }
            const Cell target = lineCell(column->templateCell, i);
            // A column the line does not carry keeps its formula, which computes
            // from the line, rather than becoming an empty text.
            if (!values.contains(name) && column->templateCell.hasFormula()) {
                // A formula still in place is left alone; a cell that an earlier write filled with
                // a value gets the template's formula back.
                if (!target.hasFormula())
                    copyTemplateFormula(column->templateCell, target);
                continue;
            }
            // The text is empty for a column the line does not carry and whose template has no
            // formula. It is checked and written like any other, so that an earlier value does not
            // linger.
            const QString text = values.value(name);
            QString message;
            // A refused value leaves the cell as it was and is only logged; unlike loadRows(), no
            // list is given back.
            if (column->component->checkValue(text, target, message))
                setCellInput(text, target.column(), target.row());
            else
                book->log(LogWarning, QStringLiteral("Incorrect value \"%1\" for \"%2\": %3")
                                          .arg(text, column->component->name(), message));
        }
    }
    // Only what the writes made dirty is recalculated.
    book->endUpdate(RecalcDirty, false);
}

void PatternDiffSheet::writeLine(int line)
{
    writeLines(line, line);
}

void PatternDiffSheet::writeAllLines()
{
    // For an empty diff the last index is -1, and the loop in writeLines() does not run.
    if (m_diff)
        writeLines(0, int(m_diff->lines.size()) - 1);
}

// Null when there is no pattern or diff, when the row is outside the pattern, or when the diff has
// no such line. The pointer goes into the diff's own list, so it must not be kept while lines are
// added or removed.
DiffLine* PatternDiffSheet::lineAtRow(int row) const
{
    const CQstPatternBuilder* pattern = copy();
    if (!pattern || !m_diff || row < cellRow(pattern->extent().first) ||
        row > cellRow(pattern->extent().last))
        return nullptr;
    const int line = pattern->lineOfRow(row).line;
    if (line < 1 || line > int(m_diff->lines.size()))
        return nullptr;
    return &m_diff->lines[size_t(line - 1)];
}

bool PatternDiffSheet::isLineLocked(int row) const
{
    const DiffLine* line = lineAtRow(row);
    // A row without a diff line counts as locked.
    return !line || line->locked;
}

QColor PatternDiffSheet::lineColor(int row, const QColor& base) const
{
    const DiffLine* line = lineAtRow(row);
    if (!line)
        return base;
    // The same split by side as in lineValues(), so colours and values describe the same version
    // of the line.
    switch (m_side) {
    case Remote:
        return PatternDiff::remoteColor(*line, base);
    case Local:
        return PatternDiff::localColor(*line, base);
    default:
        return PatternDiff::resultColor(*line, base);
    }
}

// Changes the flags only; the rows follow at the next applyFilters().
void PatternDiffSheet::setAllFilters(bool shown)
{
    for (auto& entry : stateShown)
        entry.second = shown;
    for (auto& entry : decisionShown)
        entry.second = shown;
}

void PatternDiffSheet::applyFilters()
{
    const CQstPatternBuilder* pattern = copy();
    if (!pattern)
        return;
    const int h = pattern->lineHeight();
    const int top = cellRow(pattern->range().first);
    for (int line = 1; line <= pattern->lineCount(); ++line) {
        const DiffLine* diffLine =
            m_diff && line <= int(m_diff->lines.size()) ? &m_diff->lines[size_t(line - 1)] : nullptr;
        // A pattern line past the end of the diff counts as common and undecided, so those two
        // filters govern it.
        const DiffState state = diffLine ? diffLine->state : DiffState::Common;
        const DecisionState decision = diffLine ? diffLine->decision : DecisionState::Undecided;
        // Either flag is enough to show a line; it is hidden only when both its state and its
        // decision are switched off. After setAllFilters(false), switching on Conflict alone shows
        // the conflicts, whatever was decided on them.
        const bool shown = stateShown[state] || decisionShown[decision];
        const int first = top + (line - 1) * h;
        for (int r = first; r < first + h; ++r)
            rows().setFilteredOut(r, !shown);
    }
    workbook()->refreshView();
}

} // namespace KS
