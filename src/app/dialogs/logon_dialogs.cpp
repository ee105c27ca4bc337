#include "app/dialogs/logon_dialogs.h"

#include "protocol/session/session_manager.h"

#include <QDialog>
#include <QPointer>
#include <QVector>

#include <algorithm>

namespace KSUI {

namespace {

struct HeldDialog
{
    QPointer<QDialog> dialog;
    quint64 logon = 0;
};

QVector<HeldDialog>& heldDialogs()
{
    static QVector<HeldDialog> held;
    return held;
}

void forgetGone()
{
    QVector<HeldDialog>& held = heldDialogs();
    held.erase(std::remove_if(held.begin(), held.end(), [](const HeldDialog& each) { return !each.dialog; }),
               held.end());
}

} // namespace

void LogonDialogs::hold(QDialog* dialog)
{
    forgetGone();
    heldDialogs().append({dialog, CSessionManager::instance()->currentLogon()});
}

void LogonDialogs::closeOthers()
{
    forgetGone();
    const quint64 current = CSessionManager::instance()->currentLogon();
    // Rejecting may run code that holds or lets go of dialogs: work on a copy.
    const QVector<HeldDialog> held = heldDialogs();
    for (const HeldDialog& each : held) {
        if (each.dialog && each.logon != current)
            each.dialog->reject();
    }
}

LogonScope::LogonScope() : m_session(CSessionManager::instance()->sessionCopy()) {}

bool LogonScope::isCurrent() const
{
    // An ended session still current is the command's to refuse: it tells the end again.
    return !m_session.token.isEmpty() && CSessionManager::instance()->isCurrentLogon(m_session.logonSerial);
}

} // namespace KSUI
