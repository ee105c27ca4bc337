#pragma once

#include "protocol/session/ks_session.h"

class QDialog;

namespace KSUI {

class LogonScope;

// The dialogs that act for a logon, known to it whatever their parent (a dialog
// without one is found by no walk up the windows). When the logon changes, each
// one held under another logon is rejected; one shown after that is rejected as
// its loop starts.
namespace LogonDialogs {
// Holds the dialog under the current logon for as long as it lives.
void hold(QDialog* dialog);
// Holds the dialog under the logon of the scope it acts for.
void hold(QDialog* dialog, const LogonScope& scope);
// Rejects every dialog held under a logon other than the current one.
void closeOthers();
} // namespace LogonDialogs

// The logon a page's, card's or dialog's work goes with, taken when it is read or
// opens: its command is sent with that session while it is the current one, and not
// at all after.
class LogonScope
{
public:
    LogonScope();
    const KS::CKsSession& session() const { return m_session; }
    quint64 logon() const { return m_session.logonSerial; }
    bool isCurrent() const;
    // False, with the refusal said once, when the logon is no longer the current one.
    bool allowsSending() const;

private:
    KS::CKsSession m_session;
};

// The session of the logon the cache reads for, which the pages showing it go with:
// empty, so that nothing is sent, while another logon waits to take its place.
KS::CKsSession vaultSession();

} // namespace KSUI
