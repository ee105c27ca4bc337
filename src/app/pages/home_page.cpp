/*
 * Lays out the home page as two framed panels, projects with a filter and notifications, and
 * decides when their lists are refreshed. Showing the page can queue a first forced refresh, which
 * runs once control is back in the event loop. A refresh starts the spinners, checks the session,
 * and gives up if the application's pageRefreshRunning flag is already set. Requests coming from
 * the lists leave as the page's own signals, while creating a project or marking all as read
 * refreshes just the list concerned.
 */
#include "app/pages/home_page.h"

#include "app/dialogs/admin_dialogs.h"
#include "app/dialogs/logon_dialogs.h"
#include "app/ks_application.h"
#include "app/pages/home_lists.h"
#include "model/vault/data_vault.h"
#include "protocol/commands/answer_commands.h"
#include "protocol/session/session_manager.h"
#include "ui/kit/widgets/right_icon_push_button.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace KSUI {

namespace {
// The selector names the object because QLabel is itself a QFrame: a plain QFrame rule would put
// the panel's border around the titles as well.
const char kFrameStyle[] =
    "QFrame#HomePageFrame { background: #F3F3F3; border: 1px solid lightgrey; border-radius: 5px; }";
const char kHomeButtonStyle[] =
    "background: #20afd0; color: white; border-radius: 5px; font-weight: bold; padding: 2px;";

// Returns a frame owned by parent and hands out its two layouts through the reference parameters.
// The header layout is nested in the body, so widgets added to either become children of the
// frame, and whatever the caller adds to body lands below the header.
QFrame* homePanel(QWidget* parent, QHBoxLayout*& header, QVBoxLayout*& body)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("HomePageFrame"));
    frame->setStyleSheet(QLatin1String(kFrameStyle));
    body = new QVBoxLayout(frame);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    header = new QHBoxLayout;
    header->setContentsMargins(10, 10, 10, 10);
    body->addLayout(header);
    return frame;
}

} // namespace

HomePage::HomePage(QWidget* parent) : BasePage(tr("Home"), parent)
{
    m_notificationList = new NotificationList(this);
    m_projectList = new ProjectList(this);
    m_filter = new QLineEdit(this);
    m_notificationsTitle = new QLabel(this);
    m_projectsButton = new QPushButton(this);
    m_newProject = new RightIconPushButton(QString(), this);
    m_markAllRead = new RightIconPushButton(QString(), this);

    auto* layout = new QHBoxLayout(this);
    layout->addStretch(1);

    QHBoxLayout* projectsHeader = nullptr;
    QVBoxLayout* projectsBody = nullptr;
    QFrame* projects = homePanel(this, projectsHeader, projectsBody);
    m_projectsButton->setFlat(true);
    m_projectsButton->setStyleSheet(QStringLiteral("text-align: left; font-weight: bold; color: #4e4e4e;"));
    m_projectsButton->setFixedHeight(30);
    projectsHeader->addWidget(m_projectsButton, 1);
    m_newProject->setCursor(Qt::PointingHandCursor);
    m_newProject->setStyleSheet(QLatin1String(kHomeButtonStyle));
    m_newProject->setIcon(QIcon(QStringLiteral(":/svgicons/create-new-project-white")));
    m_newProject->setFixedHeight(30);
    projectsHeader->addWidget(m_newProject);
    m_filter->setStyleSheet(QStringLiteral("background: transparent; border: none; border-top: 1px solid "
                                           "lightgrey; margin: 0px 10px 0px 10px; padding: 5px;"));
    projectsBody->addWidget(m_filter);
    m_projectList->setMinimumWidth(520);
    projectsBody->addWidget(m_projectList, 1);
    layout->addWidget(projects);

    QHBoxLayout* notificationsHeader = nullptr;
    QVBoxLayout* notificationsBody = nullptr;
    QFrame* notifications = homePanel(this, notificationsHeader, notificationsBody);
    m_notificationsTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_notificationsTitle->setStyleSheet(QStringLiteral("font-weight: bold; color: #4e4e4e;"));
    m_notificationsTitle->setFixedHeight(30);
    notificationsHeader->addWidget(m_notificationsTitle, 1);
    m_markAllRead->setCursor(Qt::PointingHandCursor);
    m_markAllRead->setStyleSheet(QLatin1String(kHomeButtonStyle));
    m_markAllRead->setIcon(QIcon(QStringLiteral(":/svgicons/publication-1")));
    m_markAllRead->setFixedHeight(30);
    notificationsHeader->addWidget(m_markAllRead);
    m_notificationList->setMinimumWidth(520);
    notificationsBody->addWidget(m_notificationList, 1);
    layout->addWidget(notifications);
    layout->addStretch(1);

    // textEdited reports typing only, not a text set by code. Rows rebuilt by refresh are
    // therefore filtered by an explicit call there.
    connect(m_filter, &QLineEdit::textEdited, this, &HomePage::applyFilter);
    connect(m_projectList, &ProjectList::refreshRequest, this, [this] {
        notifyRefreshStarted();
        refresh(true);
        notifyRefreshFinished();
    });
    connect(m_projectList, &ProjectList::shouldGoToPublications, this, &HomePage::shouldGoToPublications);
    connect(m_projectList, &ProjectList::shouldGoToTemplates, this, &HomePage::shouldGoToTemplates);
    connect(m_notificationList, &NotificationList::shouldGoToReplies, this, &HomePage::shouldGoToReplies);
    connect(m_notificationList, &NotificationList::shouldGoToRestitution, this,
            &HomePage::shouldGoToRestitution);
    connect(m_projectsButton, &QPushButton::clicked, this, &HomePage::shouldGoToProjects);
    connect(m_newProject, &QPushButton::clicked, this, &HomePage::newProject);
    connect(m_markAllRead, &QPushButton::clicked, this, &HomePage::markAllRead);

    // The buttons and labels were created without text; this gives them their first one. It comes
    // last because it touches nearly every widget made above.
    retranslate();
}

QPushButton* HomePage::newProjectButton() const
{
    return m_newProject;
}

QPushButton* HomePage::markAllReadButton() const
{
    return m_markAllRead;
}

void HomePage::showEvent(QShowEvent* event)
{
    const KS::CKsUser* user = CSessionManager::instance()->currentUser();
    // Worked out again at each show. A privilege of 3 shows the button; 2, or no current user,
    // hides it.
    m_newProject->setVisible(user && user->privilege() > 2);
    BasePage::showEvent(event);
    // The first pull waits for the page to be on screen: the session check before
    // it is a round trip, during which a page still being built would leave the
    // window blank. The lists show their wait from the first paint.
    if (m_firstRefreshDue && KS::currentDataVault()) {
        m_projectList->setWaiting(true);
        m_notificationList->setWaiting(true);
        QMetaObject::invokeMethod(this, &HomePage::firstRefresh, Qt::QueuedConnection);
    }
}

void HomePage::firstRefresh()
{
    // Two shows before the event loop gets its turn queue two calls. The first one to refresh
    // clears the flag, and the other stops here instead of pulling again.
    if (!m_firstRefreshDue)
        return;
    // Replaced by another page before it ran: the next show pulls.
    if (!isVisible()) {
        m_projectList->setWaiting(false);
        m_notificationList->setWaiting(false);
        return;
    }
    refresh(true);
}

void HomePage::refresh(bool force)
{
    // Cleared before the session check, so that a show happening during it does not queue another
    // first refresh.
    m_firstRefreshDue = false;
    KS::DataVault* vault = KS::currentDataVault();
    // A list that will be pulled shows its wait from the session check on.
    const bool projectsDue = vault && (force || vault->projects().isEmpty());
    // With force false, four cached projects and no notifications, only the notification list
    // shows a wait; the projects are rebuilt from the vault without a request.
    const bool notificationsDue = vault && (force || vault->notifications().isEmpty());
    if (projectsDue)
        m_projectList->setWaiting(true);
    if (notificationsDue)
        m_notificationList->setWaiting(true);
    KS::KsApplication* app = KS::KsApplication::instance();
    // The order matters: the vault must exist before it is asked for a session, and the flag is
    // read after that check, so it also catches a refresh that began meanwhile.
    if (!vault || !vault->hasSession() || app->pageRefreshRunning) {
        // What the lists showed stays.
        if (projectsDue || !vault)
            m_projectList->setWaiting(false);
        if (notificationsDue || !vault)
            m_notificationList->setWaiting(false);
        return;
    }
    // Held while the lists refresh, so that a call arriving from within them returns above instead
    // of emptying the lists halfway.
    app->pageRefreshRunning = true;
    m_projectList->refresh(force);
    m_notificationList->refresh(force);
    updateHeaders();
    // Rebuilt rows start out visible, so the text still in the filter has to be applied to them
    // again.
    applyFilter(m_filter->text());
    app->pageRefreshRunning = false;
}

void HomePage::retranslate()
{
    setCaption(tr("Home"));
    m_newProject->setText(tr("Create new project") + QLatin1Char(' '));
    m_markAllRead->setText(tr("Mark as read all notifications") + QLatin1Char(' '));
    m_filter->setPlaceholderText(tr("Filter"));
    updateHeaders();
}

void HomePage::changeEvent(QEvent* event)
{
    // retranslate uses widgets made in the constructor, so a language change is passed over as
    // long as m_filter is null.
    if (event->type() == QEvent::LanguageChange && m_filter)
        retranslate();
    BasePage::changeEvent(event);
}

void HomePage::updateHeaders()
{
    // The row count is tr's number argument: a translation can pick its singular for 1 and its
    // plural for 5. The headers therefore need setting again when the language changes, not just
    // when the count does.
    m_projectsButton->setText(tr("Project(s)", nullptr, m_projectList->count()));
    m_notificationsTitle->setText(tr("Notification(s)", nullptr, m_notificationList->count()));
}

// Hides every row, then shows those that match, so nothing remains from the previous filter.
// MatchContains ignores case: with "Budget" and "Sales", typing "bud" hides both and brings
// "Budget" back. An empty text hides none.
void HomePage::applyFilter(const QString& text)
{
    for (int i = 0; i < m_projectList->count(); ++i)
        m_projectList->item(i)->setHidden(!text.isEmpty());
    if (text.isEmpty())
        return;
    for (QListWidgetItem* item : m_projectList->findItems(text, Qt::MatchContains))
        item->setHidden(false);
}

void HomePage::newProject()
{
    // The hook may be unset, and the button then does nothing. The pull follows only when the hook
    // reports success.
    const auto& insert = KS::adminDialogHooks().insertProject;
    if (insert && insert(this))
        m_projectList->refresh(true);
}

void HomePage::markAllRead()
{
    // Empties the list at once, before the command is sent. The command precedes the refresh so
    // that the pull asks for the list after the marking; the refresh runs even if there was no
    // token to send it with.
    m_notificationList->clear();
    const KS::CKsSession session = vaultSession();
    if (!session.token.isEmpty()) {
        KS::CKsCommandMarkAsReadAllNotifications command;
        command.exec(session, true, -1);
    }
    m_notificationList->refresh(true);
}

} // namespace KSUI
