#include "actions/triggers/trigger_editing.h"

#include "actions/pickers/select_action_dialog.h"
#include "actions/triggers/edit_trigger_dialog.h"
#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "model/commands/model_edit_commands.h"
#include "model/model/ks_model.h"
#include "model/trigger/ks_trigger.h"
#include "model/vault/data_vault.h"
#include "protocol/session/session_manager.h"

#include <QCoreApplication>
#include <QPointer>

#include <memory>

namespace KSUI {

namespace {

QString editActionError()
{
    return QCoreApplication::translate("KSUI::ActionWidget", "Edit action error");
}

template <typename Command> bool runUntilSaved(CDlgEditTrigger& dialog)
{
    while (dialog.exec() == QDialog::Accepted) {
        const KS::CKsSession* session = CSessionManager::instance()->session();
        Command command(dialog.trigger());
        if (session && command.exec(*session, false, -1) && command.isOk())
            return true;
        KS::AppContext::errorManager()->reportWarnings(editActionError(), nullptr);
    }
    return false;
}

} // namespace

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
    if (type < 0)
        return false;
    QPointer<KS::CKsModel> guard(model);
    CDlgEditTrigger dialog(type, model, parent);
    const bool saved = runUntilSaved<KS::CKsCommandInsertTrigger>(dialog);
    if (saved && guard && KS::hasDataVault())
        KS::dataVault().pullModelTriggers(guard, true);
    return saved;
}

bool editTrigger(KS::CKsTrigger* trigger, QWidget* parent)
{
    if (!trigger)
        return false;
    QPointer<KS::CKsTrigger> cached(trigger);
    auto copy = std::make_unique<KS::CKsTrigger>(trigger->id(), trigger->type());
    copyTrigger(*trigger, *copy);
    // The view reply brings the configuration and the axes of the project's actions.
    if (KS::hasDataVault())
        KS::dataVault().refreshTrigger(copy.get());
    CDlgEditTrigger dialog(copy.get(), parent);
    if (!runUntilSaved<KS::CKsCommandEditTrigger>(dialog) || !cached)
        return false;
    emit cached->aboutToBeUpdated();
    copyTrigger(*copy, *cached);
    emit cached->updated();
    return true;
}

} // namespace KSUI
