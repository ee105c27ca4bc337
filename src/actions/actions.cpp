#include "actions/actions.h"

#include "actions/groups/group_rights_dialog.h"
#include "actions/models/models_resources.h"
#include "app/dialogs/admin_dialogs.h"
#include "protocol/commands/action_status.h"

namespace KS {

void installActions()
{
    registerActionResultMetaType();
    KSUI::initActionModelResources();
    // The group dialog needs the model filter page, which lives here.
    AdminDialogHooks hooks = adminDialogHooks();
    hooks.openGroupRights = [] {
        KSUI::GroupRightsDialog dialog;
        return dialog.exec() == QDialog::Accepted;
    };
    setAdminDialogHooks(std::move(hooks));
}

} // namespace KS
