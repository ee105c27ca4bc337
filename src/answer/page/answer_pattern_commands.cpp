// The answer page's pattern commands on the line under the selected cell:
// insert, delete, sort, select, filter.
#include "answer/page/answer_page.h"

#include "answer/dialogs/pattern_filter_dialog.h"
#include "answer/page/answer_grid_frame.h"
#include "core/localization/localization.h"
#include "core/ui/message_box.h"
#include "core/ui/wait_cursor.h"
#include "qst/package/qst_document.h"
#include "qst/patterns/pattern_builder.h"
#include "qst/patterns/pattern_filter.h"
#include "qst/qst_sheet.h"
#include "qst/qst_workbook.h"
#include "qst/undo/cancel_manager.h"
#include "sheet/workbook/sheet.h"

#include <QAction>

namespace KSUI {

// The line and the cell mean something only when the result is not null: line is reset to 0 first,
// while cell keeps its old value if the page is busy or the selection is not a single cell.
KS::CQstPatternBuilder* AnswerPage::currentPattern(int& line, KS::Cell& cell) const
{
    line = 0;
    if (isBusy())
        return nullptr;
    auto* sheet = dynamic_cast<KS::CQstSheet*>(document->workbook()->activeSheet());
    if (!sheet || !sheet->selection().isOneCell())
        return nullptr;
    cell = KS::Cell{sheet, sheet->selection().currentCell()};
    return sheet->patternAt(cell.column(), cell.row(), line);
}

void AnswerPage::insertPattern()
{
    int line = 0;
    KS::Cell cell;
    KS::CQstPatternBuilder* pattern = currentPattern(line, cell);
    if (!pattern || !pattern->addLine)
        return;
    // The commands are switched off while the pattern changes and come back with the
    // updateActions() call at the end.
    updateActions(false, false);
    // A line one row high is called a line; a taller one is called an item.
    const QString label = pattern->lineHeight() == 1 ? tr("Insert a line below") : tr("Insert an item below");
    document->cancelManager().pushInsertPattern(label, pattern, line, 1);
    pattern->insertLines(line, 1);
    document->workbook()->focusView();
    updateActions(true, false);
}

// A line may span several rows and counts as visible as soon as one of them is. With rows 10 to 12
// and only row 12 shown, the answer is true.
static bool lineVisible(const KS::CQstPatternBuilder* pattern, int line)
{
    const KS::CellRange range = pattern->lineRange(line);
    for (int r = KS::cellRow(range.first); r <= KS::cellRow(range.last); ++r) {
        if (pattern->sheet()->rows().entry(r).isVisible())
            return true;
    }
    return false;
}

void AnswerPage::deletePattern()
{
    int line = 0;
    KS::Cell cell;
    KS::CQstPatternBuilder* pattern = currentPattern(line, cell);
    if (!pattern || !pattern->delLine)
        return;
    // Only "exactly one" matters, so the count stops at two: with 500 lines and the first two
    // visible, two are looked at.
    int visible = 0;
    for (int i = 1; i <= pattern->lineCount() && visible < 2; ++i)
        visible += lineVisible(pattern, i) ? 1 : 0;
    if (visible == 1) {
        showErrorBox(this,
                     tr("Unable to delete the line. A pattern must contain at least one visible line."));
        return;
    }
    updateActions(false, false);
    const bool wasLast = line == pattern->lineCount();
    // Line 1 is the template: its deletion cannot be undone, and with the
    // history gone only the modified mark still says there is something to save.
    if (line == 1)
        resetHistory(true);
    else
        document->cancelManager().pushDeletePattern(tr("Delete the line"), pattern, line);
    // Comes after the history step, which needs the line while it is still there.
    pattern->deleteLines(line, 1);
    if (wasLast) {
        const KS::CellRange last = pattern->lineRange(pattern->lineCount());
        document->workbook()->goToCell(
            KS::Cell{cell.sheet, KS::makeCellAddress(cell.column(), KS::cellRow(last.first))});
    }
    document->workbook()->focusView();
    updateActions(true, false);
}

void AnswerPage::sortPattern(QAction* action, bool ascending)
{
    int line = 0;
    KS::Cell cell;
    KS::CQstPatternBuilder* pattern = currentPattern(line, cell);
    if (!pattern || !pattern->sort)
        return;
    QString errorText;
    bool done;
    {
        // The inner block ends the wait cursor before an error box can open.
        KSUI::CWaitCursor wait;
        wait.show();
        // The sort column is that of the selected cell, whichever line it is on; the row is the
        // pattern's first.
        const KS::CellAddress at = KS::makeCellAddress(cell.column(), KS::cellRow(pattern->range().first));
        done =
            pattern->sortLines(at, ascending ? 1 : -1, true, action ? action->text() : QString(), errorText);
    }
    if (!done)
        showErrorBox(this, errorText);
    updateActions(true, false);
}

void AnswerPage::selectPatternPart(int kind)
{
    int line = 0;
    KS::Cell cell;
    KS::CQstPatternBuilder* pattern = currentPattern(line, cell);
    if (!pattern)
        return;
    // The bottom corner comes from the last line. For columns 2 to 6, rows 10 to 19 and the cell
    // at column 4, row 12, kind 0 takes the whole block, kind 1 row 12 across columns 2 to 6, and
    // kind 2 column 4 down rows 10 to 19.
    const KS::CellRange lines{pattern->range().first, pattern->lineRange(pattern->lineCount()).last};
    int c1 = KS::cellColumn(lines.first), r1 = KS::cellRow(lines.first);
    int c2 = KS::cellColumn(lines.last), r2 = KS::cellRow(lines.last);
    if (kind == 1)
        r1 = r2 = cell.row();
    else if (kind == 2)
        c1 = c2 = cell.column();
    if (KS::CSheetView* grid = gridOf(workbookView)) {
        grid->setSelection(c1, r1, c2, r2, false, true, false, true);
        return;
    }
    // Without a grid the sheet's selection is rebuilt by hand, and the labels have to be refreshed
    // here too.
    KS::CSelection& selection = cell.sheet->selection();
    selection.clear();
    selection.appendRange({KS::makeCellAddress(c1, r1), KS::makeCellAddress(c2, r2)});
    selection.updateKind();
    updateSelectionLabels(cell.sheet);
}

void AnswerPage::filterPattern()
{
    int line = 0;
    KS::Cell cell;
    KS::CQstPatternBuilder* pattern = currentPattern(line, cell);
    if (!pattern || !pattern->filter)
        return;
    KS::CDlgPatternFilter dialog(pattern, cell.address, this);
    // The direct connection clears the filter within the signal itself, so the dialog goes on only
    // after clearPatternFilter() has finished.
    connect(&dialog, &KS::CDlgPatternFilter::clearAllFilters, this, &AnswerPage::clearPatternFilter,
            Qt::DirectConnection);
    // A dialog without an OK button is not shown.
    if (dialog.okButton())
        dialog.exec();
    updateActions(true, false);
}

void AnswerPage::clearPatternFilter()
{
    int line = 0;
    KS::Cell cell;
    KS::CQstPatternBuilder* pattern = currentPattern(line, cell);
    if (!pattern || !pattern->filter)
        return;
    KSUI::CWaitCursor wait;
    wait.show();
    KS::CQstPatternFilter& filter = pattern->patternFilter();
    // The copy is taken before clear(), so that the undo entry holds the filter as the user had
    // set it.
    document->cancelManager().push(KS::loadString("strFilterPattern"),
                                   std::unique_ptr<KS::ICancelData>(filter.clone()));
    document->modified = true;
    filter.clear();
    // Follows clear(), so that the sheet's rows are set from the emptied filter.
    filter.applyToSheet();
    updateActions(true, false);
}

// Works on the whole workbook and needs no selected cell. Patterns that are not overfiltered keep
// their filters.
void AnswerPage::clearOverFiltering()
{
    KS::CWorkbook* workbook = document->workbook();
    for (int i = 0; i < workbook->sheetCount(); ++i) {
        auto* sheet = dynamic_cast<KS::CQstSheet*>(workbook->sheet(i));
        // The null test in the condition skips sheets that are not questionnaire sheets.
        for (int p = 0; sheet && p < sheet->patternCount(); ++p) {
            KS::CQstPatternFilter& filter = sheet->pattern(p)->patternFilter();
            if (filter.isOverFiltered()) {
                filter.clear();
                filter.applyToSheet();
            }
        }
    }
}

} // namespace KSUI
