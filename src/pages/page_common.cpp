/*
 * Gives the manager pages common access to the current login and a few shared display helpers. The
 * vault, session and user are looked up at each call, so a page that asks again after a login
 * change gets the present one. Icons and pixmaps stay in function-local tables that gain an entry
 * for each new request. PageRefreshGuard claims a flag on the application object for as long as it
 * lives, which keeps guarded reloads from overlapping.
 */
#include "pages/page_common.h"

#include "app/dialogs/logon_dialogs.h"
#include "app/ks_application.h"
#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "model/vault/data_vault.h"
#include "protocol/command/error_queue.h"
#include "protocol/command/ks_command.h"
#include "protocol/session/session_manager.h"
#include "ui/kit/kit_resources.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPixmap>

// Kept at global scope: Q_INIT_RESOURCE declares the resource's init function where it is
// expanded, and inside KSUI that would name a different symbol.
static void registerPagesResources()
{
    Q_INIT_RESOURCE(pages);
}

namespace KSUI {

void initPagesResources()
{
    // The static's initialiser runs both registrations on the first call; later calls, such as
    // those from page constructors, only find it done.
    static const bool once = (registerPagesResources(), initKitResources(), true);
    Q_UNUSED(once);
}

KS::DataVault* pageVault()
{
    return KS::currentDataVault();
}

KS::CKsSession pageSession()
{
    return vaultSession();
}

KS::ErrorManager& pageErrors()
{
    // Whatever a page shows next, a server that did not answer is said in one line.
    KS::explainUnreachableServer(pageSession().instance.name);
    return *KS::AppContext::errorManager();
}

const KS::CKsUser* pageUser()
{
    return CSessionManager::instance()->currentUser();
}

QIcon sharedIcon(const QString& resource)
{
    static QHash<QString, QIcon> icons;
    auto found = icons.find(resource);
    if (found == icons.end())
        found = icons.insert(resource, QIcon(resource));
    return *found;
}

QPixmap sharedPixmap(const QString& resource, int width, int height)
{
    static QHash<QString, QPixmap> pixmaps;
    // The size is part of the key: ":/icons/log" at 16 by 16 is kept as ":/icons/log@16x16", and
    // another size gets its own entry.
    const QString key =
        resource + QLatin1Char('@') + QString::number(width) + QLatin1Char('x') + QString::number(height);
    auto found = pixmaps.find(key);
    if (found == pixmaps.end())
        found = pixmaps.insert(key, sharedIcon(resource).pixmap(width, height));
    return *found;
}

bool commandOk(const KS::CKsCommand& command, bool exchanged)
{
    return exchanged && command.isOk();
}

namespace {
const char kDateTimeFormat[] = "dd/MM/yyyy HH:mm:ss";
} // namespace

QString localDateTimeText(const QDateTime& utc)
{
    if (!utc.isValid())
        return QString();
    return utc.toLocalTime().toString(QLatin1String(kDateTimeFormat));
}

QString widestDateTimeText(const QFont& font)
{
    const QFontMetricsF metrics(font);
    QChar widest = QLatin1Char('0');
    for (char digit = '1'; digit <= '9'; ++digit) {
        // Strictly greater, so '0' stays the choice in a font whose digits are all of one width.
        if (metrics.horizontalAdvance(QLatin1Char(digit)) > metrics.horizontalAdvance(widest))
            widest = QLatin1Char(digit);
    }
    // Every field of the format is written with two or four digits.
    QString text = QLatin1String(kDateTimeFormat);
    // Letters become the digit and separators stay: with '8' the widest, the text is "88/88/8888
    // 88:88:88".
    for (QChar& c : text) {
        if (c.isLetter())
            c = widest;
    }
    return text;
}

PageRefreshGuard::PageRefreshGuard()
{
    KS::KsApplication* app = KS::KsApplication::instance();
    // m_taken stays false here, so the destructor leaves the other holder's flag alone.
    if (!app || app->pageRefreshRunning)
        return;
    app->pageRefreshRunning = true;
    m_taken = true;
}

PageRefreshGuard::~PageRefreshGuard()
{
    if (!m_taken)
        return;
    // Looked up again, as the application object may have gone since the constructor ran.
    if (KS::KsApplication* app = KS::KsApplication::instance())
        app->pageRefreshRunning = false;
}

QString pageComboStyleSheet(bool framed)
{
    return QStringLiteral("QComboBox { background: white; border: ") +
           (framed ? QStringLiteral("1px solid lightgrey") : QStringLiteral("none")) +
           QStringLiteral(
               "; }QComboBox::drop-down { background: #20afd0; width: 30px; }QComboBox::down-arrow { "
               "image: url(:/icons/chevron_down_white); width: 16px; height: 16px; }");
}

} // namespace KSUI
