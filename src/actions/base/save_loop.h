#pragma once

#include <functional>

class QDialog;

namespace KS {
class CKsSession;
} // namespace KS

namespace KSUI {

// Runs an editor dialog until `save` succeeds in the current session or the
// user cancels; each refusal is shown under one title before the dialog comes
// back, so that nothing the user typed is lost.
bool runUntilSaved(QDialog& dialog, const std::function<bool(const KS::CKsSession&)>& save);

// The same with a save command of the server made over the edited object.
template <typename Command, typename Edited> bool runUntilSaved(QDialog& dialog, Edited* edited)
{
    return runUntilSaved(dialog, [edited](const KS::CKsSession& session) {
        Command command(edited);
        return command.exec(session, false, -1) && command.isOk();
    });
}

} // namespace KSUI
