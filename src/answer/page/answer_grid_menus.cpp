// The grid's menus on the answer page: the cell menu, the command menu of a
// cell's message and constraint, and the sheet tab menu of multitab items.
#include "answer/page/answer_page.h"

#include "qst/components/component_definition.h"
#include "qst/multitab_group.h"
#include "qst/package/qst_document.h"
#include "qst/patterns/pattern_builder.h"
#include "qst/qst_sheet.h"
#include "qst/qst_workbook.h"
#include "sheet/rules/validation_constraint.h"
#include "sheet/workbook/sheet.h"

#include <QAction>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QWidgetAction>

namespace KSUI {

// Sort texts follow what the column holds: numbers, dates or anything else.
static int patternColumnKind(const KS::Cell& cell)
{
    auto* sheet = dynamic_cast<KS::CQstSheet*>(cell.sheet);
    const KS::CQstComponentDefinition* component =
        sheet ? sheet->componentAt(cell.column(), cell.row()) : nullptr;
    if (component) {
        switch (component->kind()) {
        case KS::CQstComponentDefinition::KindDate:
        case KS::CQstComponentDefinition::KindTime:
            return 2;
        case KS::CQstComponentDefinition::KindScrollBar:
            return 1;
        case KS::CQstComponentDefinition::KindEdit:
        case KS::CQstComponentDefinition::KindCombo:
            return component->hasValueType() ? 1 : 0;
        default:
            return 0;
        }
    }
    const KS::CValue& value = cell.value();
    if (!value.isNumber())
        return 0;
    // Dates are numbers too, so the display kind tells them apart. The comparison relies on the
    // enum order: kinds from KindDateTime upward count as dates.
    return value.displayKind() >= KS::CValue::KindDateTime ? 2 : 1;
}

// The actions belong to the page and are reused for every pattern, so their texts are set again
// before each menu. A pattern one row high speaks of lines, a taller one of items.
void AnswerPage::setPatternTexts(KS::CQstPatternBuilder* pattern, const KS::Cell& cell)
{
    const bool oneRow = pattern->lineHeight() == 1;
    actions[ActInsertLine]->setText(oneRow ? tr("Insert a line below") : tr("Insert an item below"));
    actions[ActDeleteLine]->setText(oneRow ? tr("Delete the line") : tr("Delete the item"));
    actions[ActSelectPattern]->setText(tr("Select pattern"));
    actions[ActSelectPatternRow]->setText(tr("Select pattern row"));
    actions[ActSelectPatternColumn]->setText(tr("Select pattern column"));
    switch (patternColumnKind(cell)) {
    case 1:
        actions[ActSortAscending]->setText(tr("Sort Smallest to Largest"));
        actions[ActSortDescending]->setText(tr("Sort Largest to Smallest"));
        break;
    case 2:
        actions[ActSortAscending]->setText(tr("Sort Oldest to Newest"));
        actions[ActSortDescending]->setText(tr("Sort Newest to Oldest"));
        break;
    default:
        actions[ActSortAscending]->setText(tr("Sort A to Z"));
        actions[ActSortDescending]->setText(tr("Sort Z to A"));
    }
}

// Fills two different menus. The command menu offers the line commands and the selections but no
// sorting or filtering; the cell menu offers each group the pattern allows.
void AnswerPage::addPatternEntries(KS::CQstPatternBuilder* pattern, QMenu& menu, bool commandMenu)
{
    // Changes the shared action itself and not just this menu: a refused command is hidden and
    // disabled wherever else the action is placed.
    const auto addIf = [&](int id, bool allowed) {
        actions[id]->setVisible(allowed);
        actions[id]->setEnabled(allowed);
        if (allowed)
            menu.addAction(actions[id]);
    };
    if (commandMenu) {
        addIf(ActInsertLine, pattern->addLine);
        addIf(ActDeleteLine, pattern->delLine);
        addIf(ActSelectPattern, true);
        addIf(ActSelectPatternRow, true);
        addIf(ActSelectPatternColumn, true);
        return;
    }
    // In the cell menu, a pattern that allows none of the four adds nothing at all, not even the
    // selection entries.
    if (!pattern->addLine && !pattern->delLine && !pattern->sort && !pattern->filter)
        return;
    if (pattern->addLine || pattern->delLine) {
        menu.addSeparator();
        addIf(ActInsertLine, pattern->addLine);
        addIf(ActDeleteLine, pattern->delLine);
    }
    if (pattern->sort) {
        menu.addSeparator();
        addIf(ActSortAscending, true);
        addIf(ActSortDescending, true);
    }
    if (pattern->filter) {
        menu.addSeparator();
        addIf(ActFilter, true);
        addIf(ActClearFilter, true);
    }
    menu.addSeparator();
    addIf(ActSelectPattern, true);
    addIf(ActSelectPatternColumn, true);
    addIf(ActSelectPatternRow, true);
}

// Returns false when no menu should open: the page is busy, the cell has no sheet or the workbook
// is in an update. execCellMenu() passes that answer on.
bool AnswerPage::fillCellMenu(const KS::Cell& cell, QMenu& menu)
{
    if (isBusy() || !cell.sheet || document->workbook()->updateCount() > 0)
        return false;
    auto* sheet = dynamic_cast<KS::CQstSheet*>(cell.sheet);
    const KS::CQstComponentDefinition* component =
        sheet ? sheet->componentAt(cell.column(), cell.row()) : nullptr;
    const KS::CValue& value = cell.value();
    // An unlocked scroll bar cell gets a field to type its number in. An empty cell starts at 0
    // and a whole number such as 12 at 12; text or 2.5 gets no field.
    if (component && component->kind() == KS::CQstComponentDefinition::KindScrollBar && !cell.isLocked() &&
        (value.isEmpty() || (value.isNumber() && value.isInteger()))) {
        auto* edit = new QLineEdit(QString::number(value.isEmpty() ? 0 : qint64(value.number())), &menu);
        auto* holder = new QWidgetAction(&menu);
        holder->setDefaultWidget(edit);
        menu.addAction(holder);
        menu.addSeparator();
        // The slot runs after this method has returned, so the cell is captured by copy. The menu
        // can be captured by reference because it is also the context object, and the connection
        // ends with it.
        connect(edit, &QLineEdit::returnPressed, &menu, [this, edit, cell, &menu] {
            bool ok = false;
            const int number = edit->text().toInt(&ok);
            // Text that is not a whole number in the int range is ignored, and the menu stays open
            // for another try.
            if (!ok)
                return;
            KS::CWorkbook* workbook = document->workbook();
            KS::ScrollBarState state = workbook->scrollBarState(cell.sheet, cell.column(), cell.row());
            QString message;
            // Only a result of 0 redraws the grid and closes the menu; with any other result the
            // field stays open.
            if (workbook->acceptScrollBarInput(cell, -1, state, message, number) == 0) {
                workbook->refreshView();
                menu.close();
            }
        });
    }
    menu.addAction(actions[ActCopy]);
    menu.addAction(actions[ActPaste]);
    int line = 0;
    KS::CQstPatternBuilder* pattern = sheet ? sheet->patternAt(cell.column(), cell.row(), line) : nullptr;
    // The pattern commands act from a single cell, so a larger selection gets copy and paste only.
    if (pattern && cell.sheet->selection().isOneCell()) {
        setPatternTexts(pattern, cell);
        addPatternEntries(pattern, menu, false);
    }
    return true;
}

bool AnswerPage::execCellMenu(const KS::Cell& cell)
{
    QMenu menu(this);
    if (!fillCellMenu(cell, menu))
        return false;
    // exec() returns only when the menu has closed, so the menu can live on the stack.
    menu.exec(QCursor::pos());
    return true;
}

// Does two jobs: it returns the text for the cell and, through checkCell(), collects in
// constraintCells the cells that goToConstraintCell() moves between. The mandatory test comes
// first, and its message takes precedence over a constraint's.
QString AnswerPage::cellMessage(const KS::Cell& cell)
{
    auto* sheet = dynamic_cast<KS::CQstSheet*>(cell.sheet);
    if (!sheet)
        return QString();
    const KS::CQstComponentDefinition* component = sheet->componentAt(cell.column(), cell.row());
    if (component && !component->checkMandatory(sheet, cell.column(), cell.row())) {
        int line = 0;
        KS::CQstPatternBuilder* pattern = sheet->patternAt(cell.column(), cell.row(), line);
        // A pattern that may be empty and holds just one empty line is an accepted answer, so its
        // mandatory cells are not reported.
        if (!(pattern && pattern->allowEmpty && pattern->isSingleEmptyLine()))
            return tr("Mandatory answer");
    }
    QString message;
    constraintCells.clear();
    KS::CValidationConstraint::checkCell(sheet->validations(), cell.address, &message, &constraintCells);
    return message;
}

void AnswerPage::fillCommandMenu(const KS::Cell& cell, QMenu* menu)
{
    if (!menu)
        return;
    // The menu is reused between cells. clear() deletes the label and separators the menu owns,
    // while the page's own actions survive and can be added again.
    menu->clear();
    // Must come before constraintCells is read below, because this call can refill it.
    const QString message = cellMessage(cell);
    if (!message.isEmpty()) {
        auto* label = new QLabel(message, menu);
        label->setStyleSheet(QStringLiteral("font-weight: bold;"));
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        auto* holder = new QWidgetAction(menu);
        holder->setDefaultWidget(label);
        menu->addAction(holder);
        menu->addSeparator();
    }
    if (!constraintCells.empty()) {
        const auto found = std::find(constraintCells.begin(), constraintCells.end(), cell.address);
        // A cell that is not in the list counts as position 0. With three cells, position 0 has
        // only a next one, 1 has both and 2 only a previous one. A single cell has neither, so the
        // two actions are left out.
        const int position = found == constraintCells.end() ? 0 : int(found - constraintCells.begin());
        const bool hasPrevious = position > 0;
        const bool hasNext = constraintCells.size() >= 2 && position < int(constraintCells.size()) - 1;
        if (hasPrevious || hasNext) {
            actions[ActPreviousConstraintCell]->setEnabled(hasPrevious);
            actions[ActNextConstraintCell]->setEnabled(hasNext);
            menu->addAction(actions[ActPreviousConstraintCell]);
            menu->addAction(actions[ActNextConstraintCell]);
        }
        menu->addSeparator();
    }
    auto* sheet = dynamic_cast<KS::CQstSheet*>(cell.sheet);
    int line = 0;
    if (KS::CQstPatternBuilder* pattern =
            sheet ? sheet->patternAt(cell.column(), cell.row(), line) : nullptr) {
        // The texts are set before the entries are added, since the actions still carry those of
        // the last pattern.
        setPatternTexts(pattern, cell);
        addPatternEntries(pattern, *menu, true);
    }
}

// Moves through the list without wrapping: previous from position 0 gives -1 and next from the
// last position gives the size, and both return without moving.
void AnswerPage::goToConstraintCell(bool next)
{
    KS::CSheet* sheet = documentOpen() ? document->workbook()->activeSheet() : nullptr;
    if (!sheet || constraintCells.empty())
        return;
    const auto found =
        std::find(constraintCells.begin(), constraintCells.end(), sheet->selection().currentCell());
    // A current cell outside the list is treated as position 0, so next goes to the second entry.
    const int position = found == constraintCells.end() ? 0 : int(found - constraintCells.begin());
    const int target = next ? position + 1 : position - 1;
    if (target < 0 || target >= int(constraintCells.size()))
        return;
    // The list holds addresses without a sheet, so each one is applied to the active sheet.
    document->workbook()->goToCell(KS::Cell{sheet, constraintCells[size_t(target)]});
}

// The name stands in when the group has no label.
static QString groupItemLabel(const KS::CQstMultitabGroup* group)
{
    return group->label().isEmpty() ? group->name() : group->label();
}

// Returns false when the sheet has no multitab group or the page cannot change tabs now. True
// means only that the tab belongs to a group: the menu is still empty when the group allows
// neither adding and deleting nor renaming.
bool AnswerPage::fillSheetTabMenu(KS::CSheet* sheet, QMenu& menu)
{
    if (!documentOpen() || editorOpen() || synchronizing)
        return false;
    // The cast gives null for a null sheet or another sheet type, and both end as no group.
    auto* qstSheet = dynamic_cast<KS::CQstSheet*>(sheet);
    KS::CQstMultitabGroup* group = qstSheet ? qstSheet->multitabGroup() : nullptr;
    if (!group)
        return false;
    const QString item = QStringLiteral("'%1'").arg(groupItemLabel(group));
    if (group->canAddDelete()) {
        // The two insert entries share one method, whose argument is false for before and true for
        // after.
        connect(menu.addAction(tr("Insert a(n) ") + item + tr(" before")), &QAction::triggered, this,
                [this] { insertMultitabItem(false); });
        connect(menu.addAction(tr("Insert a(n) ") + item + tr(" after")), &QAction::triggered, this,
                [this] { insertMultitabItem(true); });
        connect(menu.addAction(tr("Delete this item")), &QAction::triggered, this,
                &AnswerPage::deleteMultitabItem);
    }
    if (group->canRename())
        connect(menu.addAction(tr("Rename this item")), &QAction::triggered, this,
                &AnswerPage::renameMultitabItem);
    return true;
}

bool AnswerPage::execSheetTabMenu(KS::CSheet* sheet)
{
    QMenu menu(this);
    if (!fillSheetTabMenu(sheet, menu))
        return false;
    // An empty menu is not opened, yet the result is still true because the tab does belong to a
    // group.
    if (!menu.isEmpty())
        menu.exec(QCursor::pos());
    return true;
}

} // namespace KSUI
