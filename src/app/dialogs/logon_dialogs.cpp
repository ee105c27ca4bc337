#include "app/dialogs/logon_dialogs.h"

#include "model/vault/data_vault.h"
#include "protocol/command/error_queue.h"
#include "protocol/session/session_manager.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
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

bool heldForAnother(const QDialog* dialog)
{
    const quint64 current = CSessionManager::instance()->currentLogon();
    for (const HeldDialog& each : heldDialogs()) {
        if (each.dialog == dialog)
            return each.logon != current;
    }
    return false;
}

// A dialog rejected before its loop ran (while it read what it shows) would open all
// the same when exec() shows it: it is rejected again once that loop starts.
class ShowWatch : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            auto* dialog = static_cast<QDialog*>(watched);
            if (heldForAnother(dialog))
                QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
        }
        return false;
    }
};

ShowWatch* showWatch()
{
    static ShowWatch* watch = new ShowWatch;
    return watch;
}

void holdUnder(QDialog* dialog, quint64 logon)
{
    if (!dialog)
        return;
    forgetGone();
    heldDialogs().append({dialog, logon});
    dialog->installEventFilter(showWatch());
}

} // namespace

void LogonDialogs::hold(QDialog* dialog)
{
    holdUnder(dialog, CSessionManager::instance()->currentLogon());
}

void LogonDialogs::hold(QDialog* dialog, const LogonScope& scope)
{
    holdUnder(dialog, scope.logon());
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

bool LogonScope::allowsSending() const
{
    if (isCurrent())
        return true;
    KS::queueMessage(QCoreApplication::translate("KSUI::LogonScope",
                                                 "This was read under another sign-in: nothing was sent."),
                     1, true);
    return false;
}

KS::CKsSession vaultSession()
{
    const KS::CKsSession current = CSessionManager::instance()->sessionCopy();
    const KS::DataVault* vault = KS::currentDataVault();
    if (vault && vault->logon() != current.logonSerial)
        return KS::CKsSession();
    return current;
}

} // namespace KSUI
