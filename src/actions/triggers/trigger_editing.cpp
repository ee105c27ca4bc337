/*
 * Runs the trigger editor for a new or an existing trigger and keeps the cached objects in step
 * with the server. Both paths take a LogonScope before the dialog opens and hand it to the save
 * loop. Editing works on a private copy, filled from the cached trigger and refreshed by the
 * vault, then written back between the cached trigger's two signals. Guarded pointers cover
 * objects that may be deleted while a dialog or command runs.
 */
#include "actions/triggers/trigger_editing.h"

#include "actions/base/save_loop.h"
#include "actions/pickers/select_action_dialog.h"
#include "actions/triggers/edit_trigger_dialog.h"
#include "model/commands/model_edit_commands.h"
#include "model/model/ks_model.h"
#include "model/trigger/ks_trigger.h"
#include "model/vault/data_vault.h"

#include <QPointer>

#include <memory>

namespace KSUI {

// A field missing here is lost in both directions, since editTrigger uses it to fill the copy and
// to write it back.
void copyTrigger(const KS::CKsTrigger& from, KS::CKsTrigger& to)
{
    to.setId(from.id());
    to.setName(from.name());
    to.setDescription(from.description());
    to.setType(from.type());
    to.setActivated(from.isActivated());
    to.setModelId(from.modelId());
    to.setModel(from.model());
    to.source() = from.source();
    to.triggeredActions() = from.triggeredActions();
    to.setActionDiffusionAxes(from.actionDiffusionAxes());
    to.statementDateColumn() = from.statementDateColumn();
    to.setUserId(from.userId());
}

bool addTrigger(KS::CKsModel* model, QWidget* parent)
{
    if (!model)
        return false;
    const int type = CDlgSelectTrigger::selectTriggerType(parent);
    // A negative type means none was chosen, so no editor opens.
    if (type < 0)
        return false;
    const LogonScope logon;
    QPointer<KS::CKsModel> guard(model);
    CDlgEditTrigger dialog(type, model, parent);
    const bool saved = runUntilSaved<KS::CKsCommandInsertTrigger>(dialog, logon, dialog.trigger());
    if (saved && guard && KS::hasDataVault())
        KS::dataVault().pullModelTriggers(guard, true);
    return saved;
}

bool editTrigger(KS::CKsTrigger* trigger, QWidget* parent)
{
    if (!trigger)
        return false;
    const LogonScope logon;
    QPointer<KS::CKsTrigger> cached(trigger);
    // The caller's widget may go during the view command below.
    const QPointer<QWidget> owner(parent);
    // Declared before the dialog, which holds only a raw pointer to it, so the copy is destroyed
    // after the dialog.
    auto copy = std::make_unique<KS::CKsTrigger>(trigger->id(), trigger->type());
    copyTrigger(*trigger, *copy);
    // The view reply brings the configuration and the axes of the project's actions.
    if (KS::hasDataVault())
        KS::dataVault().refreshTrigger(copy.get());
    if (!cached)
        return false;
    CDlgEditTrigger dialog(copy.get(), owner);
    if (!runUntilSaved<KS::CKsCommandEditTrigger>(dialog, logon, dialog.trigger()) || !cached)
        return false;
    emit cached->aboutToBeUpdated();
    copyTrigger(*copy, *cached);
    emit cached->updated();
    return true;
}

} // namespace KSUI
