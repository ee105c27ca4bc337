/*
 * Repeats a modal dialog until its content is saved, the user cancels or the logon no longer
 * allows sending.
 */
#include "actions/base/save_loop.h"

#include "core/app_context.h"
#include "core/error/error_manager.h"

#include <QCoreApplication>
#include <QDialog>

namespace KSUI {

bool runUntilSaved(QDialog& dialog, const LogonScope& logon,
                   const std::function<bool(const KS::CKsSession&)>& save)
{
    LogonDialogs::hold(&dialog, logon);
    while (dialog.exec() == QDialog::Accepted) {
        // Checked after each acceptance, because the logon may have changed while the dialog was
        // open.
        if (!logon.allowsSending())
            return false;
        if (save(logon.session()))
            return true;
        KS::AppContext::errorManager()->reportWarnings(
            QCoreApplication::translate("KSUI::ActionWidget", "Edit action error"), nullptr);
    }
    return false;
}

} // namespace KSUI
