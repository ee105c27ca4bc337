// The answer page's multitab commands: inserting, deleting and renaming the
// item of the active sheet.
#include "answer/page/answer_page.h"

#include "core/ui/message_box.h"
#include "core/ui/wait_cursor.h"
#include "qst/multitab_group.h"
#include "qst/package/qst_document.h"
#include "qst/qst_sheet.h"
#include "qst/qst_workbook.h"
#include "sheet/workbook/sheet.h"

#include <QDialog>
#include <QInputDialog>

namespace KSUI {

// The item name from the group's data source when it has one, else typed.
bool AnswerPage::askMultitabName(const QString& title, const QString& start, QString& name)
{
    // The cast gives null for any other kind of sheet, so the group stays null too and the
    // function returns false, which callers treat just like a Cancel.
    auto* sheet = dynamic_cast<KS::CQstSheet*>(document->workbook()->activeSheet());
    KS::CQstMultitabGroup* group = sheet ? sheet->multitabGroup() : nullptr;
    if (!group)
        return false;
    QInputDialog dialog(this);
    dialog.setWindowTitle(title);
    dialog.setLabelText(tr("Value"));
    if (!group->itemSource().isEmpty()) {
        QStringList items;
        // A source that cannot be read and one that is empty each get their own message, and both
        // return false, which also ends the caller's loop of retries.
        if (!group->itemSourceValues(sheet, items)) {
            showErrorBox(this, tr("Invalid items data source"));
            return false;
        }
        if (items.isEmpty()) {
            showWarningBox(this, tr("Items data source is empty"));
            return false;
        }
        // With a source the list is closed, so the name is one of its values. The start text plays
        // no part here: the first item is preselected instead.
        dialog.setComboBoxItems(items);
        dialog.setComboBoxEditable(false);
        dialog.setTextValue(items.first());
    } else {
        dialog.setTextValue(start);
    }
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Written only on acceptance. On every other way out the caller's name keeps its value.
    name = dialog.textValue();
    return true;
}

void AnswerPage::insertMultitabItem(bool after)
{
    // A busy page gives a null sheet, so the single test on the group below covers a busy page, a
    // foreign sheet and a sheet without a group.
    auto* sheet = isBusy() ? nullptr : dynamic_cast<KS::CQstSheet*>(document->workbook()->activeSheet());
    KS::CQstMultitabGroup* group = sheet ? sheet->multitabGroup() : nullptr;
    if (!group || !group->canAddDelete())
        return;
    const QString title = tr("Insert a(n) ") + QStringLiteral("'%1'").arg(group->name()) +
                          (after ? tr(" after") : tr(" before"));
    // A refused name asks again; Cancel ends.
    for (QString name; askMultitabName(title, QString(), name);) {
        QString errorText;
        bool done;
        {
            // This block ends the wait cursor's life before the error box or the next name dialog
            // opens.
            KSUI::CWaitCursor wait;
            wait.show();
            done = group->addItem(sheet, name, after, true, errorText);
        }
        // Done after a refusal as well, before the error is shown.
        resetHistory(true);
        updateActions(true, false);
        if (done)
            return;
        showErrorBox(this, errorText);
    }
}

void AnswerPage::deleteMultitabItem()
{
    auto* sheet = isBusy() ? nullptr : dynamic_cast<KS::CQstSheet*>(document->workbook()->activeSheet());
    KS::CQstMultitabGroup* group = sheet ? sheet->multitabGroup() : nullptr;
    if (!group || !group->canAddDelete())
        return;
    if (!askBeforeDestroying(this, tr("Are you sure you want to delete ") +
                                       QStringLiteral("'%1' ?").arg(sheet->itemName())))
        return;
    QString errorText;
    bool done;
    {
        KSUI::CWaitCursor wait;
        wait.show();
        // The item goes by the name of the active sheet, and the sheet pointer is not used again
        // after this call.
        done = group->deleteItem(sheet->itemName(), errorText);
    }
    if (!done)
        showErrorBox(this, errorText);
    resetHistory(true);
    updateActions(true, false);
}

void AnswerPage::renameMultitabItem()
{
    auto* sheet = isBusy() ? nullptr : dynamic_cast<KS::CQstSheet*>(document->workbook()->activeSheet());
    KS::CQstMultitabGroup* group = sheet ? sheet->multitabGroup() : nullptr;
    if (!group || !group->canRename())
        return;
    const QString title = tr("Rename ") + group->name() + tr(" to: ");
    // A typed name starts from the sheet's present name. After a refusal the dialog opens on that
    // name again, not on the refused text.
    for (QString name; askMultitabName(title, sheet->name(), name);) {
        QString errorText;
        const bool done = group->renameItem(sheet, name, errorText);
        resetHistory(true);
        updateActions(true, false);
        if (done)
            return;
        showErrorBox(this, errorText);
    }
}

} // namespace KSUI
