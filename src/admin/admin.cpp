/*
 * Fills a set of callbacks through which the shell opens the administration dialogs, then hands
 * the set over in one call. The callbacks capture nothing and build a new dialog each time they
 * run, so they depend only on their arguments and on what the dialogs read themselves.
 */
#include "admin/admin.h"

#include "admin/groups/group_rights_dialog.h"
#include "admin/icons/admin_resources.h"
#include "admin/projects/project_dialog.h"
#include "admin/transfer/export_dialog.h"
#include "admin/transfer/import_dialog.h"
#include "admin/users/users_dialog.h"
#include "app/dialogs/admin_dialogs.h"
#include "app/dialogs/logon_dialogs.h"

namespace KS {

void installAdmin()
{
    KSUI::initAdminResources();
    AdminDialogHooks hooks;
    hooks.insertProject = [](QWidget* parent) {
        ProjectDialog dialog(parent);
        return dialog.insert();
    };
    hooks.editProject = [](QWidget* parent, CKsProject* project) {
        ProjectDialog dialog(parent);
        return dialog.edit(project);
    };
    hooks.exportModels = [] {
        KSUI::ExportDialog dialog(nullptr);
        dialog.exec();
    };
    hooks.chooseModelsToUpdate = [](const PrepareImportCommand::ModelInfoList& models, QWidget* parent,
                                    std::vector<qint64>* ids) {
        KSUI::ImportDialog dialog(models, parent);
        // Its choice goes with the logon the import began under.
        KSUI::LogonDialogs::hold(&dialog);
        // Unless the dialog is accepted, ids keeps what the caller put there.
        if (dialog.exec() != QDialog::Accepted)
            return false;
        *ids = dialog.selectedModelIds();
        return true;
    };
    hooks.openUsers = [] {
        // Asked before the dialog is built: when the answer is no, nothing opens.
        if (!KSUI::confirmUserAdministrationTransport(nullptr))
            return;
        auto* dialog = new KSUI::UsersDialog(nullptr);
        dialog->exec();
        delete dialog;
    };
    hooks.openGroupRights = [] {
        KSUI::GroupRightsDialog dialog;
        return dialog.exec() == QDialog::Accepted;
    };
    setAdminDialogHooks(std::move(hooks));
}

} // namespace KS
