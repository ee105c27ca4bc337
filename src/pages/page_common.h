#pragma once

#include "protocol/session/ks_session.h"

#include <QDateTime>
#include <QIcon>
#include <QString>

class QFont;

class QWidget;

namespace KS {
class CKsCommand;
class CKsUser;
class DataVault;
class ErrorManager;
} // namespace KS

// What every manager page of this library shares: the cache and session of the
// current login, the error queue, the refresh guard and a few formats.
namespace KSUI {

// Null when nobody is logged in.
KS::DataVault* pageVault();
// The session of the logon the pages were read under: the pages read through one
// logon's cache and go with it. Empty, so that nothing is sent, while another logon
// waits to take their place (the earlier one's pages are still shown).
KS::CKsSession pageSession();
// The queue, its failures to reach the server already put as one message.
KS::ErrorManager& pageErrors();
// Null when no user is known.
const KS::CKsUser* pageUser();

// The icon or pixmap of a resource, made once and shared for the program's life.
QIcon sharedIcon(const QString& resource);
QPixmap sharedPixmap(const QString& resource, int width, int height);

// A command on its own object succeeded: the exchange ended with OK or ACK.
bool commandOk(const KS::CKsCommand& command, bool exchanged);

// Server times are UTC; pages show them in local time.
QString localDateTimeText(const QDateTime& utc);
// The widest text localDateTimeText gives in `font`: its pattern with the
// font's widest digit everywhere (digits need not be of one width).
QString widestDateTimeText(const QFont& font);
inline QString statementDateText(const QDate& date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

// Holds the application's page-refresh flag for one reload; `taken` is false
// when another reload already holds it.
class PageRefreshGuard
{
public:
    PageRefreshGuard();
    ~PageRefreshGuard();
    PageRefreshGuard(const PageRefreshGuard&) = delete;
    PageRefreshGuard& operator=(const PageRefreshGuard&) = delete;
    bool taken() const { return m_taken; }

private:
    bool m_taken = false;
};

// The pages' top combos: white, a teal drop-down with a white chevron;
// `framed` draws the light grey border the lists' combos have.
QString pageComboStyleSheet(bool framed = true);

void initPagesResources();

} // namespace KSUI
