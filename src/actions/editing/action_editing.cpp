/*
 * Opens the action editor for a new or an existing action and sends the result as a command
 * through runUntilSaved. Both functions watch the caller's object with a QPointer, because it may
 * be deleted while the dialog runs its own event loop. After a successful save, addAction has the
 * vault pull the list again, whereas editAction updates the cached object in place.
 */
#include "actions/editing/action_editing.h"

#include "actions/base/action_copy.h"
#include "actions/base/save_loop.h"
#include "actions/editing/edit_action_dialog.h"
#include "actions/pickers/select_action_dialog.h"
#include "model/action/ks_action.h"
#include "model/commands/model_edit_commands.h"
#include "model/model/ks_model.h"
#include "model/vault/data_vault.h"

#include <QPointer>

#include <memory>

namespace KSUI {

bool addAction(KS::CKsModel* model, QWidget* parent)
{
    const int type = CDlgSelectAction::selectActionType(model, parent);
    if (type < 0)
        return false;
    const LogonScope logon;
    QPointer<KS::CKsModel> guard(model);
    CDlgEditAction dialog(type, model, parent);
    // The dialog has no action when none could be created for the type, so there is nothing to
    // edit or send.
    if (!dialog.action())
        return false;
    const bool saved = runUntilSaved<KS::CKsCommandInsertAction>(dialog, logon, dialog.action());
    if (saved && guard && KS::hasDataVault())
        KS::dataVault().pullActions(guard, true);
    return saved;
}

bool editAction(KS::CKsAction* action, QWidget* parent)
{
    if (!action)
        return false;
    // Declared before the dialog, so it is destroyed after it: the dialog works on this copy
    // without owning it.
    std::unique_ptr<KS::CKsAction> copy(KS::CKsAction::create(action->type(), action->id()));
    if (!copy)
        return false;
    copyAction(*action, *copy);
    const LogonScope logon;
    QPointer<KS::CKsAction> cached(action);
    CDlgEditAction dialog(copy.get(), parent);
    if (!runUntilSaved<KS::CKsCommandEditAction>(dialog, logon, dialog.action()) || !cached)
        return false;
    // The two signals enclose the copying, so listeners can react both before the old values go
    // and once the new ones are in place.
    emit cached->aboutToBeUpdated();
    copyAction(*copy, *cached);
    emit cached->updated();
    return true;
}

} // namespace KSUI
