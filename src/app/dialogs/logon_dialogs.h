#pragma once

#include "protocol/session/ks_session.h"

class QDialog;

namespace KSUI {

// The dialogs that act for a logon, known to it whatever their parent (a dialog
// without one is found by no walk up the windows). When the logon changes, each
// one held under another logon is rejected.
namespace LogonDialogs {
// Holds the dialog under the current logon for as long as it lives.
void hold(QDialog* dialog);
// Rejects every dialog held under a logon other than the current one.
void closeOthers();
} // namespace LogonDialogs

// The logon a dialog's work goes with, taken when the dialog opens: its command is sent
// with that session while it is the current one, and not at all after.
class LogonScope
{
public:
    LogonScope();
    const KS::CKsSession& session() const { return m_session; }
    bool isCurrent() const;

private:
    KS::CKsSession m_session;
};

} // namespace KSUI
