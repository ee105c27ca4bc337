#include "actions/base/save_loop.h"

#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "protocol/session/session_manager.h"

#include <QCoreApplication>
#include <QDialog>

namespace KSUI {

bool runUntilSaved(QDialog& dialog, const std::function<bool(const KS::CKsSession&)>& save)
{
    while (dialog.exec() == QDialog::Accepted) {
        const KS::CKsSession* session = CSessionManager::instance()->session();
        if (session && save(*session))
            return true;
        KS::AppContext::errorManager()->reportWarnings(
            QCoreApplication::translate("KSUI::ActionWidget", "Edit action error"), nullptr);
    }
    return false;
}

} // namespace KSUI
