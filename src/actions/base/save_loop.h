#pragma once

#include "app/dialogs/logon_dialogs.h"

#include <functional>

class QDialog;

namespace KSUI {

// Runs an editor dialog until `save` succeeds in the session of `logon`, the one
// its content was read under, or the user cancels; each refusal is shown under one
// title before the dialog comes back, so that nothing the user typed is lost. Once
// that logon is no longer the current one the dialog closes and nothing is saved.
bool runUntilSaved(QDialog& dialog, const LogonScope& logon,
                   const std::function<bool(const KS::CKsSession&)>& save);

// The same with a save command of the server made over the edited object.
template <typename Command, typename Edited>
bool runUntilSaved(QDialog& dialog, const LogonScope& logon, Edited* edited)
{
    return runUntilSaved(dialog, logon, [edited](const KS::CKsSession& session) {
        Command command(edited);
        return command.exec(session, false, -1) && command.isOk();
    });
}

} // namespace KSUI
