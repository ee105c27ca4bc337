#include "actions/editing/action_editing.h"

#include "actions/base/config_copy.h"
#include "actions/editing/edit_action_dialog.h"
#include "actions/pickers/select_action_dialog.h"
#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "model/action/ks_action.h"
#include "model/commands/model_edit_commands.h"
#include "model/model/ks_model.h"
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

// Runs the dialog until the command succeeds or the user cancels.
template <typename Command> bool runUntilSaved(CDlgEditAction& dialog)
{
    while (dialog.exec() == QDialog::Accepted) {
        const KS::CKsSession* session = CSessionManager::instance()->session();
        Command command(dialog.action());
        if (session && command.exec(*session, false, -1) && command.isOk())
            return true;
        KS::AppContext::errorManager()->reportWarnings(editActionError(), nullptr);
    }
    return false;
}

} // namespace

bool addAction(KS::CKsModel* model, QWidget* parent)
{
    const int type = CDlgSelectAction::selectActionType(model, parent);
    if (type < 0)
        return false;
    QPointer<KS::CKsModel> guard(model);
    CDlgEditAction dialog(type, model, parent);
    if (!dialog.action())
        return false;
    const bool saved = runUntilSaved<KS::CKsCommandInsertAction>(dialog);
    if (saved && guard && KS::hasDataVault())
        KS::dataVault().pullActions(guard, true);
    return saved;
}

bool editAction(KS::CKsAction* action, QWidget* parent)
{
    if (!action)
        return false;
    std::unique_ptr<KS::CKsAction> copy(KS::CKsAction::create(action->type(), action->id()));
    if (!copy)
        return false;
    copyAction(*action, *copy);
    QPointer<KS::CKsAction> cached(action);
    CDlgEditAction dialog(copy.get(), parent);
    if (!runUntilSaved<KS::CKsCommandEditAction>(dialog) || !cached)
        return false;
    emit cached->aboutToBeUpdated();
    copyAction(*copy, *cached);
    emit cached->updated();
    return true;
}

} // namespace KSUI
