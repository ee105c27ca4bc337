/*
 * Keeps one window's banner and, under it, one page at a time. Navigation requests arrive as
 * signals from the banner and the pages, and end in showPage, which closes the old page, records
 * the new type in the history, creates the page on first use and gives it the space below the
 * banner. The current page, its type, the history list and its index are shared state that must
 * change together; code that takes a page away resets them or shows another page. Methods that
 * need data resolve it through the session's vault, and questionnaires read from a stream open in
 * separate answer windows. A change of logon or a logout drops the session's pages, while closing
 * the window first asks the open questionnaires, then saves the geometry and ends the session.
 */
#include "app/shell/ks_main_window.h"

#include "app/dialogs/admin_dialogs.h"
#include "app/ks_application.h"
#include "app/login/login_page.h"
#include "app/pages/home_page.h"
#include "app/pages/icon_index_page.h"
#include "app/pages/instance_page.h"
#include "app/pages/profile_page.h"
#include "app/shell/banner.h"
#include "app/shell/page_factory.h"
#include "app/shell/shell_pages.h"
#include "app/shell_resources.h"
#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "core/number/units.h"
#include "core/settings/settings.h"
#include "core/ui/error_box.h"
#include "model/vault/data_vault.h"
#include "protocol/command/error_queue.h"
#include "protocol/command/session_commands.h"
#include "protocol/commands/file_commands.h"
#include "protocol/session/session_manager.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QStyle>
#include <QTimer>
#include <QTouchEvent>
#include <QVBoxLayout>

#include <stdexcept>

namespace {
// A session object can exist without a token, so both are tested; only a session with a token
// counts as open. Callers may use session() without a null check once this has returned true.
bool sessionOpen()
{
    const KS::CKsSession* session = CSessionManager::instance()->session();
    return session && !session->token.isEmpty();
}

// With an open session on an instance named "Demo" the title is "KSAnswer - Demo"; with none it is
// the bare "KSAnswer".
QString sessionTitle()
{
    if (!sessionOpen())
        return QStringLiteral("KSAnswer");
    return QStringLiteral("KSAnswer - ") + CSessionManager::instance()->session()->instance.name;
}

// The login page is outside any session, even one the user keeps for a questionnaire.
QString titleOf(int pageType)
{
    return pageType == KsMainWindow::Login ? QStringLiteral("KSAnswer") : sessionTitle();
}

// Runs a page refresh between its notifications; a logout during the refresh ends it quietly.
void guardedRefresh(KSUI::BasePage* page, bool force)
{
    // The finish notification below is sent after a normal return and after a caught exception
    // alike, so that the start sent here gets its counterpart. dropSessionPages counts on that: a
    // page dropped while it refreshes is deleted on its finish signal.
    page->notifyRefreshStarted();
    try {
        page->refresh(force);
    } catch (const std::exception&) {
        // "Logout during refresh.": the page's data went with the session.
    }
    page->notifyRefreshFinished();
}
} // namespace

// The order matters: the banner and the host layout must exist before the first showPage, which
// uses both unchecked. The login page created by that call then stays for the life of the window,
// so other methods use m_loginPage without a null check.
KsMainWindow::KsMainWindow(QWidget* parent) : QMainWindow(parent)
{
    initShellResources();
    m_background = QPixmap(QStringLiteral(":/images/background"));
    setMinimumSize(KS::scaleSizeFrom96Dpi(1200, 640));
    // Installed on the application rather than on this window, so that shortcuts are seen
    // whichever child widget has the focus. The cost is that eventFilter sees the events of other
    // windows too and has to sort out its own.
    qApp->installEventFilter(this);

    // Without an error manager the window still works, but errors and questions are then not
    // brought to it.
    if (KS::ErrorManager* errors = KS::AppContext::errorManager()) {
        connect(errors, &KS::ErrorManager::errorTriggered, this, &KsMainWindow::onProcessError);
        // A failed logon reports the codes that end a session too, but it opened none:
        // there is nothing to log out, and nothing told of an end to hold back.
        connect(errors, &KS::ErrorManager::shouldLogout, this, [this, errors] {
            if (sessionOpen())
                emit logoutRequest();
            else
                errors->endOfSessionHandled();
        });
        connect(errors, &KS::ErrorManager::questionAsked, this, &KsMainWindow::onProcessQuestion);
    }
    // The application lets a logon change take effect once no page's code runs below it.
    if (KS::KsApplication* app = KS::KsApplication::instance())
        connect(app, &KS::KsApplication::logonTakesEffect, this, &KsMainWindow::onLogonChanged);
    else
        connect(CSessionManager::instance(), &CSessionManager::logonChanged, this,
                &KsMainWindow::onLogonChanged);

    m_banner = new KSUI::Banner(this);
    m_banner->setVisible(true);
    connect(m_banner, &KSUI::Banner::languageChangeRequest, this, &KsMainWindow::languageChangeRequest);
    connect(m_banner, &KSUI::Banner::logoutRequest, this, &KsMainWindow::logoutRequest);
    connect(m_banner, &KSUI::Banner::shouldGoToHome, this, &KsMainWindow::onShowHome);
    connect(m_banner, &KSUI::Banner::shoulGoToLogin, this, &KsMainWindow::onShowLogin);
    // The answer page opens in this window, under the top bar and in the history,
    // so that the previous page stays one step away.
    connect(m_banner, &KSUI::Banner::shouldGoToAnswer, this, &KsMainWindow::onShowAnswer);
    connect(m_banner, &KSUI::Banner::shouldGoToInstances, this, &KsMainWindow::onShowInstances);
    connect(m_banner, &KSUI::Banner::shouldGoToPollingHistory, this, &KsMainWindow::onShowPollingHistory);
    connect(m_banner, &KSUI::Banner::shouldGoToIconIndex, this, &KsMainWindow::onShowIconIndex);
    connect(m_banner, &KSUI::Banner::shouldGoToProjects, this, [this] { showPage(Projects, true, false); });
    connect(m_banner, &KSUI::Banner::shouldGoToTemplates, this, [this] {
        // The page has to be created first: its pointer is null until the first use, and again
        // after a logon change has dropped it. The null project clears the one left from an
        // earlier visit, since the page is kept between visits.
        createTemplatesPage();
        m_templatesPage->setCurrentProject(nullptr);
        showPage(Templates, true, false);
    });
    connect(m_banner, &KSUI::Banner::shouldGoToActionsExecStatuses, this, [this] {
        // Project and model are both reset because the page is kept between visits. The -1 stands
        // where onShowActionsExecStatuses passes a model id. Both are set before showPage, which
        // refreshes this page at once.
        createActionsExecStatusesPage();
        m_actionsExecStatusesPage->setProject(nullptr);
        m_actionsExecStatusesPage->setFocusModelId(-1);
        showPage(ActionsExecStatuses, true, false);
    });
    // The banner's signal carries no project, so the history opens with a null one.
    connect(m_banner, &KSUI::Banner::shouldGoToHistory, this, [this] { onShowHistory(nullptr); });
    connect(m_banner, &KSUI::Banner::shouldOpenUserRights, this, [this] {
        // qobject_cast gives null both for a page of another type and when no page is shown, so
        // the spinner is started and stopped only where there is a page that has one.
        auto* base = qobject_cast<KSUI::BasePage*>(m_currentPage);
        if (base)
            base->startSpinner();
        // The dialog is reached through a hook that may be unset; the entry then opens nothing.
        if (const auto& open = KS::adminDialogHooks().openUsers)
            open();
        if (base)
            base->stopSpinner();
    });
    connect(m_banner, &KSUI::Banner::shouldOpenGroupRights, this, [this] {
        auto* base = qobject_cast<KSUI::BasePage*>(m_currentPage);
        if (base)
            base->startSpinner();
        const auto& open = KS::adminDialogHooks().openGroupRights;
        // The vault is asked for its groups only when the hook is set and returns true; an unset
        // hook or a false result leaves the vault alone.
        if (open && open()) {
            if (KS::DataVault* vault = sessionVault())
                vault->groups(true);
        }
        if (base)
            base->stopSpinner();
    });
    connect(m_banner, &KSUI::Banner::shouldGoToProfile, this, [this] { showPage(Profile, true, false); });
    connect(m_banner, &KSUI::Banner::refreshRequest, this, [this] { refreshCurrent(true); });
    connect(m_banner, &KSUI::Banner::shouldGoToPrevious, this, &KsMainWindow::onShowPrevious);
    connect(m_banner, &KSUI::Banner::shouldGoToNext, this, &KsMainWindow::onShowNext);

    m_pageHost = new QWidget(this);
    m_hostLayout = new QVBoxLayout(m_pageHost);
    m_hostLayout->setContentsMargins(0, 0, 0, 0);
    m_hostLayout->setSpacing(0);
    // The banner has stretch 0 and showPage adds the page with stretch 1, so extra height goes to
    // the page and the bar stays at the top.
    m_hostLayout->addWidget(m_banner, 0, Qt::AlignTop);

    // Forced, so that the early return for a type already current cannot skip the very first page.
    // It also makes Login the first history entry, which leaveAnswerPage has to allow for.
    showPage(Login, true, true);
    setCentralWidget(m_pageHost);

    auto* refresh = new QAction(this);
    // The platform's refresh shortcut does what the banner's button does, except on the login
    // page, where it reloads the list of instances.
    refresh->setShortcut(QKeySequence::Refresh);
    addAction(refresh);
    connect(refresh, &QAction::triggered, this, [this] {
        if (m_currentPageType == Login)
            m_loginPage->reloadInstances();
        else
            refreshCurrent(true);
    });

    restoreGeometryFromSettings();
}

// Undoes the constructor's installEventFilter before the members and child widgets go, so that
// events sent during their destruction no longer reach this window's filter.
KsMainWindow::~KsMainWindow()
{
    qApp->removeEventFilter(this);
}

// Reads the values closeEvent writes; a missing number reads as 0 and is taken as nothing saved.
// Position and size are checked apart, so one can be restored while the other is left at its
// default.
void KsMainWindow::restoreGeometryFromSettings()
{
    QSettings& settings = KS::appSettings();
    settings.beginGroup(QStringLiteral("mainWindowState"));
    const bool maximized = settings.value(QStringLiteral("maximized"), false).toBool();
    const int left = settings.value(QStringLiteral("left"), 0).toInt();
    const int top = settings.value(QStringLiteral("top"), 0).toInt();
    const int width = settings.value(QStringLiteral("width"), 0).toInt();
    const int height = settings.value(QStringLiteral("height"), 0).toInt();
    settings.endGroup();
    if (maximized) {
        // This also makes the window visible, from within the constructor. The saved position and
        // size are not applied in this case.
        showMaximized();
        return;
    }
    const QSize screen = KS::primaryScreenSize();
    // Guards against a position saved on a larger or additional screen. On a 1920 by 1080 screen,
    // left 100 and top 50 are restored, while left 2500 is not. A window saved at exactly 0, 0 is
    // not moved either, as that pair means nothing saved.
    if ((left != 0 || top != 0) && left < screen.width() && top < screen.height())
        move(left, top);
    // The size must be strictly smaller than the screen both ways: on a 1920 by 1080 screen, 1400
    // by 900 is applied and 1920 by 900 is not.
    if (width != 0 && height != 0 && width < screen.width() && height < screen.height())
        resize(width, height);
}

// Tells a first start from a later one by whether the key exists, not by its value; closeEvent
// writes it once a close has been accepted. For a window saved maximised, the constructor has
// already set that state, and show() keeps it.
void KsMainWindow::showAsSaved()
{
    // A first start has nothing saved: it opens maximised, as later starts of a maximised window do,
    // rather than at the size of its login page.
    if (!KS::appSettings().contains(QStringLiteral("mainWindowState/maximized")))
        showMaximized();
    else
        show();
}

// The text is translated at each call, so changeEvent gets the new language by asking again. Login
// and types without a page give an empty caption. Answer, Replies and Restitution can replace
// theirs later through connectCaption.
QString KsMainWindow::pageCaption(int type)
{
    switch (type) {
    case Login:
        return QString();
    case Home:
        return tr("Home");
    case Answer:
        return tr("Answer");
    case Projects:
        return tr("Projects");
    case Templates:
        return tr("Templates");
    case Publications:
        return tr("Publications");
    case Replies:
        return tr("Replies");
    case History:
        return tr("History");
    case Profile:
        return tr("Profile");
    case Preview:
        return tr("Preview");
    case Instances:
        return tr("Instances");
    case Restitution:
        return tr("Restitution");
    case ActionsExecStatuses:
        return tr("Actions Execution Statuses");
    case PollingHistory:
        return tr("Polling History");
    case IconIndex:
        return tr("Icon Index");
    default:
        return QString();
    }
}

// Gives null for a page not created yet, for one that was dropped, and for a type outside the
// list, so the result needs a check. Nothing is created here; ensurePage does that.
QWidget* KsMainWindow::page(int type) const
{
    switch (type) {
    case Login:
        return m_loginPage;
    case Home:
        return m_homePage;
    case Answer:
        return m_answerPage;
    case Projects:
        return m_projectListPage;
    case Templates:
        return m_templatesPage;
    case Publications:
        return m_publicationsPage;
    case Replies:
        return m_repliesPage;
    case History:
        return m_historyPage;
    case Profile:
        return m_profilePage;
    case Preview:
        return m_previewPage;
    case Instances:
        return m_instancePage;
    case Restitution:
        return m_restitutionPage;
    case ActionsExecStatuses:
        return m_actionsExecStatusesPage;
    case PollingHistory:
        return m_pollingHistoryPage;
    case IconIndex:
        return m_iconIndexPage;
    default:
        return nullptr;
    }
}

// Each create method returns at once when its page exists, so repeated calls give the same widget
// with its connections made once. A type outside the list creates nothing and gives null.
QWidget* KsMainWindow::ensurePage(int type)
{
    switch (type) {
    case Login:
        createLoginPage();
        break;
    case Home:
        createHomePage();
        break;
    case Answer:
        createAnswerPage();
        break;
    case Projects:
        createProjectListPage();
        break;
    case Templates:
        createTemplatesPage();
        break;
    case Publications:
        createPublicationsPage();
        break;
    case Replies:
        createRepliesPage();
        break;
    case History:
        createHistoryPage();
        break;
    case Profile:
        createProfilePage();
        break;
    case Preview:
        createPreviewPage();
        break;
    case Instances:
        createInstancePage();
        break;
    case Restitution:
        createRestitutionPage();
        break;
    case ActionsExecStatuses:
        createActionsExecStatusesPage();
        break;
    case PollingHistory:
        createPollingHistoryPage();
        break;
    case IconIndex:
        createIconIndexPage();
        break;
    default:
        break;
    }
    return page(type);
}

// Returns false only when the old page refuses to close, and then type, history and banner are as
// before. Callers that moved m_historyIndex beforehand must put it back on false. True also covers
// the case where the type was already shown and nothing was done.
bool KsMainWindow::showPage(int type, bool addToHistory, bool force)
{
    // Without force, asking for the type already shown adds no history entry and starts no
    // refresh. resetAnswerPage forces the switch because it needs a fresh page.
    if (!force && type == m_currentPageType)
        return true;
    // Kept apart because m_currentPage is replaced below, while the old widget still has to leave
    // the layout afterwards.
    QWidget* oldPage = m_currentPage;
    // A page that refuses to close (a questionnaire the user keeps) stays where it is.
    if (oldPage && !oldPage->close())
        return false;
    m_currentPageType = type;
    if (addToHistory) {
        // A new page cuts off the way forward, as in a browser. With Home, Projects, Templates and
        // index 0, opening Profile moves the index to 1 and inserts it there; the loop then drops
        // Projects and Templates, leaving Home, Profile.
        ++m_historyIndex;
        m_history.insert(m_historyIndex, type);
        while (m_history.size() > m_historyIndex + 1)
            m_history.removeLast();
    }
    // Both buttons follow from the index, so it must be final by now; onShowPrevious and
    // onShowNext move it before they call. With two entries and index 0, previous is off and next
    // is on; with an empty history and index -1, both are off.
    m_banner->enablePreviousPageButton(m_historyIndex > 0);
    m_banner->enableNextPageButton(m_historyIndex + 1 < m_history.size());
    m_banner->resetRefreshButton();
    m_banner->setSignedIn(type != Login);
    setWindowTitle(titleOf(type));

    m_currentPage = ensurePage(type);
    m_banner->updateCaption(pageCaption(type));
    m_banner->setVisible(true);
    // When a page is forced to show again, the old and the new page can be the same widget: it
    // leaves the layout here before it is added again below.
    if (oldPage)
        m_hostLayout->removeWidget(oldPage);
    // A type without a page leaves the banner alone in the window, and the switch still counts as
    // done.
    if (!m_currentPage)
        return true;
    m_hostLayout->addWidget(m_currentPage, 1);
    auto* base = qobject_cast<KSUI::BasePage*>(m_currentPage);
    // Replies reads in round trips that wait in local loops: it shows first, so
    // that the wait shows on it rather than on a blank window.
    const bool readsShown = type == Replies;
    // Pages refreshed here are filled before they are shown. Home, Templates and Publications are
    // left out; onShowPublications, for instance, sets the project after the page is shown, and
    // the loading starts from there.
    if (base && type != Home && type != Templates && type != Publications && !readsShown)
        guardedRefresh(base, false);
    m_currentPage->show();
    m_currentPage->update();
    if (base && readsShown)
        guardedRefresh(base, false);
    return true;
}

// Lets a caller that would start the banner's refresh display see whether the page has one running
// already. The login page always answers false, and so does a window without a page.
bool KsMainWindow::isCurrentPageRefreshing() const
{
    if (m_currentPageType == Login)
        return false;
    auto* base = qobject_cast<KSUI::BasePage*>(m_currentPage);
    return base && base->isRefreshing();
}

// Does nothing when no page is shown or when the page is not a BasePage, so it can be called in
// the gap between two logons.
void KsMainWindow::refreshCurrent(bool force)
{
    if (auto* base = qobject_cast<KSUI::BasePage*>(m_currentPage))
        guardedRefresh(base, force);
}

void KsMainWindow::updateBannerForSession()
{
    m_banner->updateForSession();
    // The title depends on the page as well as on the session: on the login page it stays the bare
    // name even when a session is open.
    setWindowTitle(titleOf(m_currentPageType));
}

// ---- history

void KsMainWindow::onShowPrevious()
{
    if (m_historyIndex <= 0)
        return;
    // Never lead the next button back to a preview.
    if (m_currentPageType == Preview && m_historyIndex < m_history.size())
        m_history.removeAt(m_historyIndex);
    // The index moves first because showPage works out the banner's buttons from it. When the
    // current page refuses to close, the step is taken back.
    --m_historyIndex;
    if (!showPage(m_history.at(m_historyIndex), false, false))
        ++m_historyIndex;
}

void KsMainWindow::onShowNext()
{
    // With two entries and index 1 there is nothing ahead, as 2 >= 2. The test also covers an
    // empty history with index -1.
    if (m_historyIndex + 1 >= m_history.size())
        return;
    ++m_historyIndex;
    if (!showPage(m_history.at(m_historyIndex), false, false))
        --m_historyIndex;
}

// For pages that are finished with once left, such as Replies and Restitution. The forward entries
// go as well, so the next button cannot lead back: Home, Publications, Replies at index 2 becomes
// Home, Publications at index 1. With nothing before the current page, that page stays and is
// refreshed.
void KsMainWindow::onShowPreviousAndRefresh()
{
    onShowPrevious();
    while (m_history.size() > m_historyIndex + 1)
        m_history.removeLast();
    // showPage has just enabled the next button for the entry that was still ahead; it has to be
    // worked out again after the trimming.
    m_banner->enableNextPageButton(m_historyIndex + 1 < m_history.size());
    refreshCurrent(true);
}

void KsMainWindow::onClearPages()
{
    m_history.clear();
    // -1 makes the next recorded page land at index 0, since showPage increments before it
    // inserts. The banner's buttons are not touched here; they follow at the next page switch.
    m_historyIndex = -1;
}

// Lets a page opened from a preview take its place in the history. With Home, Templates, Preview
// at index 2, the entry goes and the index becomes 1; the page shown next lands at 2, and previous
// then leads to Templates. It must run before showPage, since it tests that the preview is still
// the current page.
void KsMainWindow::dropPreviewEntry()
{
    if (m_currentPageType != Preview || m_historyIndex < 0 || m_historyIndex >= m_history.size())
        return;
    m_history.removeAt(m_historyIndex);
    --m_historyIndex;
}

// ---- navigation

void KsMainWindow::onShowHome()
{
    if (m_currentPageType != Home)
        showPage(Home, true, false);
    // Done even when Home was already shown, because the session or its user may have changed
    // under the same page.
    updateBannerForSession();
}

void KsMainWindow::onShowLogin()
{
    // A questionnaire the user keeps keeps its page, and the way back to it.
    if (m_currentPageType != Login && m_currentPage && !m_currentPage->close())
        return;
    // Comes after the close above, so that a refusal leaves the history whole. Login is then shown
    // without an entry, which leaves both history buttons off.
    onClearPages();
    m_loginPage->reloadInstances();
    // The login page is told of a document only when no session is open; with a session, an open
    // questionnaire does not count here.
    m_loginPage->setLocalFileOpened(!sessionOpen() && hasOpenedDocument());
    if (m_currentPageType != Login)
        showPage(Login, false, false);
    updateBannerForSession();
}

void KsMainWindow::onShowAnswer()
{
    if (m_currentPageType != Answer)
        showPage(Answer, true, false);
    updateBannerForSession();
}

// Opens a questionnaire window of its own, outside the page history. It has no parent and deletes
// itself on close, so callers must not keep the plain pointer; openInAnswerWindow holds it in a
// QPointer.
KSUI::AnswerPageBase* KsMainWindow::onShowAnswerWindow()
{
    auto* window = KSUI::createPage<KSUI::AnswerPageBase>(nullptr);
    window->setWindowTitle(sessionTitle());
    window->setWindowFlag(Qt::Window, true);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Takes the window out of the list however it ends, so that m_answerWindows holds no dead
    // pointers. The pointer is only compared here, never followed, as the object is already being
    // destroyed. With this window as context, the connection ends if the main window goes first.
    connect(window, &QObject::destroyed, this, [this, window] { m_answerWindows.removeAll(window); });
    // A sent answer can change the list of replies, so that page is read again, but only while it
    // is the one shown.
    connect(window, &KSUI::AnswerPageBase::answerSent, this, [this] {
        if (m_currentPageType == Replies)
            refreshCurrent(true);
    });
    m_answerWindows.append(window);
    window->showMaximized();
    return window;
}

void KsMainWindow::onShowTemplates(KS::CKsProject* project)
{
    createTemplatesPage();
    // Shown before the project is set, as Publications: the wait for the server
    // shows on the page clicked for, not behind the page the click came from.
    showPage(Templates, true, false);
    m_templatesPage->setCurrentProject(project);
}

void KsMainWindow::onShowMessages(KS::CKsProject* project, qint64 modelId)
{
    createTemplatesPage();
    showPage(Templates, true, false);
    m_templatesPage->setCurrentProject(project);
    m_templatesPage->showMessagesPane();
    // The model is selected last, once its project is set and the pane is open. onShowActions
    // keeps the same order with the other pane.
    m_templatesPage->selectModel(modelId, false);
}

void KsMainWindow::onShowActions(KS::CKsProject* project, qint64 modelId)
{
    createTemplatesPage();
    showPage(Templates, true, false);
    m_templatesPage->setCurrentProject(project);
    m_templatesPage->showActionsPane();
    m_templatesPage->selectModel(modelId, false);
}

void KsMainWindow::onShowPublications(KS::CKsProject* project)
{
    createPublicationsPage();
    // Shown before the project is set: loading it starts with a server round trip,
    // which the page waits through under its spinner, not behind the page the click came from.
    showPage(Publications, true, false);
    m_publicationsPage->setCurrentProject(project);
}

void KsMainWindow::onShowReplies(KS::CKsPublication* publication)
{
    // Read once, before the page changes: the same answer decides on the start and on the end, so
    // the two pair up although another page is current by then. When the page was already
    // refreshing, its own signals drive the banner.
    const bool busy = isCurrentPageRefreshing();
    if (!busy)
        m_banner->refreshStarted();
    // The preview's entry must go while the preview is still current. The publication is then set
    // before showPage, because that call refreshes Replies as part of showing it.
    dropPreviewEntry();
    createRepliesPage();
    m_repliesPage->setPublication(publication);
    m_repliesPage->updateCaption();
    m_repliesPage->hideConversation();
    showPage(Replies, true, false);
    if (!busy)
        m_banner->refreshEnded();
}

// Turns ids into a publication step by step: the project from the vault, then its model by id,
// then the model's campaign by statement date. Models and publications are pulled before each
// search, as they may not be loaded yet. Ids that match nothing leave the current page in place.
void KsMainWindow::onShowRepliesWithIds(qint64 projectId, const KS::KsPublicationId& publicationId,
                                        qint64 questionnaireId)
{
    Q_UNUSED(questionnaireId);
    if (!isCurrentPageRefreshing())
        m_banner->refreshStarted();
    KS::DataVault* vault = sessionVault();
    KS::CKsProject* project = vault ? vault->projectById(projectId) : nullptr;
    if (project) {
        vault->pullModels(project, false);
        // values() builds a list of its own, so entries added to the project's models by a pull do
        // not disturb this loop.
        for (KS::CKsModel* model : project->models().values()) {
            if (model->id() != publicationId.modelId)
                continue;
            vault->pullPublications(model, false);
            for (KS::CKsPublication* campaign : model->campaigns()) {
                if (campaign->statementDate != publicationId.statementDate)
                    continue;
                m_banner->refreshEnded();
                if (!isCurrentPageRefreshing())
                    m_banner->refreshStarted();
                onShowReplies(campaign);
                m_banner->refreshEnded();
            }
        }
    }
    m_banner->refreshEnded();
}

void KsMainWindow::onShowHistory(KS::CKsProject* project)
{
    createHistoryPage();
    // Set before showPage, whose refresh of the history page needs to know the project. A null
    // project is what the banner's entry passes.
    m_historyPage->setProject(project);
    showPage(History, true, false);
    m_historyPage->hideConversation();
}

void KsMainWindow::onShowActionPreview(KS::CKsAction* action, qint64 statusId)
{
    createPreviewPage();
    // Action and status are set before showPage, which refreshes the preview before it becomes
    // visible.
    m_previewPage->setAction(action);
    m_previewPage->setStatusId(statusId);
    showPage(Preview, true, false);
}

void KsMainWindow::onShowRestitution(KS::CKsPublication* publication)
{
    // The same order as in onShowReplies: drop the preview's entry, set the publication, then show
    // the page that reads it.
    dropPreviewEntry();
    createRestitutionPage();
    m_restitutionPage->setPublication(publication);
    m_restitutionPage->updateCaption();
    showPage(Restitution, true, false);
}

// Resolves the ids as onShowRepliesWithIds does, but among the model's restitutions, and opens the
// document in an answer window instead of going to the Restitution page. An unknown project, model
// or date opens nothing.
void KsMainWindow::onShowRestitutionWithIds(qint64 projectId, const KS::KsPublicationId& restitutionId,
                                            qint64 questionnaireId)
{
    KS::DataVault* vault = sessionVault();
    KS::CKsProject* project = vault ? vault->projectById(projectId) : nullptr;
    if (!project)
        return;
    vault->pullModels(project, false);
    for (KS::CKsModel* model : project->models().values()) {
        if (model->id() != restitutionId.modelId)
            continue;
        vault->pullPublications(model, false);
        for (KS::CKsPublication* restitution : model->restitutions()) {
            if (restitution->statementDate != restitutionId.statementDate)
                continue;
            openSentRestitution(questionnaireId, restitution->id());
        }
    }
}

// Fetches a sent restitution from the server and opens it in an answer window. False means that
// the fetch failed, which is reported here, or that the window could not open the document.
bool KsMainWindow::openSentRestitution(qint64 questionnaireId, qint64 restitutionId)
{
    // May be null; the condition below tests it first, before the command dereferences it, and the
    // error path copes with it too.
    const KS::CKsSession* session = CSessionManager::instance()->session();
    KS::CKsCommandViewSentRestitution command(questionnaireId);
    // Not notified: the failure is shown once, here, under this road's title.
    if (!session || !command.exec(*session, false, -1) || command.responseText().isEmpty() ||
        !command.isOk()) {
        KS::explainUnreachableServer(session ? session->instance.name : QString());
        if (KS::ErrorManager* errors = KS::AppContext::errorManager())
            errors->reportWarnings(tr("Error getting sent restitution"), nullptr);
        return false;
    }
    QString blobName;
    // Fills blobName as well as returning the bytes, so it must run before either is used. The
    // lambda can capture both by reference because openInAnswerWindow calls it before it returns.
    const QByteArray bytes = command.fileFromResponse(blobName);
    return openInAnswerWindow([&](KSUI::AnswerPageBase* window) {
        return window->openRestitutionStream(blobName, bytes, restitutionId, true);
    });
}

bool KsMainWindow::openInAnswerWindow(const std::function<bool(KSUI::AnswerPageBase*)>& open)
{
    // A QPointer, because the window deletes itself on close and may be gone by the time the
    // opening has failed.
    QPointer<KSUI::AnswerPageBase> window = onShowAnswerWindow();
    if (open(window))
        return true;
    // The page has said why; an empty window would only be left to close.
    if (window)
        window->close();
    return false;
}

void KsMainWindow::onShowActionsExecStatuses(KS::CKsProject* project, qint64 modelId)
{
    createActionsExecStatusesPage();
    m_actionsExecStatusesPage->setProject(project);
    m_actionsExecStatusesPage->setFocusModelId(modelId);
    showPage(ActionsExecStatuses, true, false);
}

// Compares the first restitution with the first campaign and shows the one with the later
// statement date. A campaign of 3 March gives way to a restitution of 5 March; on equal dates the
// campaign wins and Replies opens. With neither, nothing happens.
void KsMainWindow::onShowLastPublication(KS::CKsModel* model)
{
    KS::DataVault* vault = sessionVault();
    if (!model || !vault)
        return;
    vault->pullPublications(model, false);
    // value(0) gives null for an empty list, where indexing would fail.
    KS::CKsPublication* restitution = model->restitutions().value(0);
    KS::CKsPublication* campaign = model->campaigns().value(0);
    if (restitution && campaign) {
        if (campaign->statementDate < restitution->statementDate)
            onShowRestitution(restitution);
        else
            onShowReplies(campaign);
    } else if (restitution) {
        onShowRestitution(restitution);
    } else if (campaign) {
        onShowReplies(campaign);
    }
}

// Needs a vault that is not null. The wait happens only when the list of projects is empty: a
// filled list without the wanted project is not read again, and the result is then null.
KS::CKsProject* KsMainWindow::loadedProject(KS::DataVault* vault, qint64 projectId)
{
    // Right after a login the cache is still empty: a link waiting for that
    // login would never find its project, so the list is awaited here.
    if (vault->projects().isEmpty()) {
        QEventLoop loop;
        QTimer poll;
        // Three things end the wait: the updated list, the poll finding no command pending, and
        // the time limit. The poll covers a command that ends without an update, for instance
        // after a failure.
        connect(vault, &KS::DataVault::projectListUpdated, &loop, &QEventLoop::quit);
        connect(&poll, &QTimer::timeout, &loop, [&] {
            if (vault->pendingCommands() == 0)
                loop.quit();
        });
        QTimer::singleShot(kProjectWaitMs, &loop, &QEventLoop::quit);
        vault->pullProjects();
        poll.start(50);
        // When nothing is pending after the pull, there is nothing to wait for. A quit that came
        // before exec() would have had no effect, so entering the loop then would wait for the
        // poll at least.
        if (vault->pendingCommands() > 0)
            loop.exec();
    }
    return vault->projects().value(projectId);
}

KS::DataVault* KsMainWindow::sessionVault() const
{
    return KS::currentDataVault();
}

void KsMainWindow::onShowInstances()
{
    createInstancePage();
    showPage(Instances, true, false);
}

void KsMainWindow::onShowPollingHistory()
{
    createPollingHistoryPage();
    showPage(PollingHistory, true, false);
}

void KsMainWindow::onShowIconIndex()
{
    createIconIndexPage();
    showPage(IconIndex, true, false);
}

// Works on the answer page without showing it, creating it if needed. This is a case where a page
// can be active while another one is current.
void KsMainWindow::onApplyValidationAddress()
{
    createAnswerPage();
    m_answerPage->applyValidationAddress();
}

// The false before campaignClosed is the one argument that differs from
// onOpenStreamAndForcePreview, which passes true there. The result is not needed:
// openInAnswerWindow closes a window that failed to open its document.
void KsMainWindow::onOpenStream(const QString& blobName, const QByteArray& bytes, qint64 answerId,
                                bool hasRights, bool showValidation, bool showDraft, bool campaignClosed)
{
    openInAnswerWindow([&](KSUI::AnswerPageBase* window) {
        return window->openStream(blobName, bytes, answerId, hasRights, showValidation, showDraft, false,
                                  campaignClosed);
    });
}

void KsMainWindow::onOpenStreamAndForcePreview(const QString& blobName, const QByteArray& bytes,
                                               qint64 answerId, bool hasRights, bool showValidation,
                                               bool showDraft, bool campaignClosed)
{
    openInAnswerWindow([&](KSUI::AnswerPageBase* window) {
        return window->openStream(blobName, bytes, answerId, hasRights, showValidation, showDraft, true,
                                  campaignClosed);
    });
}

void KsMainWindow::onOpenRestitutionStream(const QString& blobName, const QByteArray& bytes,
                                           qint64 restitutionId, bool markAsRead)
{
    openInAnswerWindow([&](KSUI::AnswerPageBase* window) {
        return window->openRestitutionStream(blobName, bytes, restitutionId, markAsRead);
    });
}

// Follows a link to one questionnaire: checks the instance, finds the project, model and
// publication, then fetches the document and opens it in an answer window. False without a message
// means that the project, the model or the date was not found.
bool KsMainWindow::onShowPublication(const QString& instanceName, qint64 projectId, qint64 modelId,
                                     const QDate& date, qint64 questionnaireId)
{
    updateBannerForSession();
    const KS::CKsSession* session = CSessionManager::instance()->session();
    // Ids belong to an instance, so a link to another one must stop here; the same numbers could
    // name something else on this server.
    if (!session || session->instance.name != instanceName) {
        if (KS::ErrorManager* errors = KS::AppContext::errorManager())
            errors->reportWarning(tr("Wrong instance"),
                                  tr("This qst is part of instance %1 !").arg(instanceName), nullptr);
        return false;
    }
    KS::DataVault* vault = sessionVault();
    // Goes through loadedProject rather than projectById, because a link may be followed right
    // after the login, before the projects have arrived.
    KS::CKsProject* project = vault ? loadedProject(vault, projectId) : nullptr;
    if (!project)
        return false;
    vault->pullModels(project, false);
    for (KS::CKsModel* model : project->models().values()) {
        if (model->id() != modelId)
            continue;
        vault->pullPublications(model, false);
        for (KS::CKsPublication* campaign : model->campaigns()) {
            if (campaign->statementDate != date)
                continue;
            KS::CKsCommandViewQstSentForModif command(questionnaireId);
            // Not notified: the failure is shown once, here, under this road's title.
            if (!command.exec(*session, false, -1) || command.responseText().isEmpty() || !command.isOk()) {
                KS::explainUnreachableServer(session->instance.name);
                if (KS::ErrorManager* errors = KS::AppContext::errorManager())
                    errors->reportWarnings(tr("Error getting qstx"), nullptr);
                return false;
            }
            QString blobName;
            const QByteArray bytes = command.fileFromResponse(blobName);
            // A valid closing time marks the campaign as closed, and the answer window is told so
            // when it opens the document.
            const bool closed = campaign->closedTime.isValid();
            return openInAnswerWindow([&](KSUI::AnswerPageBase* window) {
                return window->openStream(blobName, bytes, 0, true, false, true, false, closed);
            });
        }
        // Reached when no campaign of the model has the date, so a campaign wins over a
        // restitution of the same day.
        for (KS::CKsPublication* restitution : model->restitutions()) {
            if (restitution->statementDate != date)
                continue;
            openSentRestitution(questionnaireId, restitution->id());
            return true;
        }
    }
    return false;
}

// Keeps one request only: a second link replaces the first. Nothing is opened here.
void KsMainWindow::onShowPublicationWhenLogged(const QString& instanceName, qint64 projectId, qint64 modelId,
                                               const QDate& date, qint64 questionnaireId)
{
    m_pendingPublication = {instanceName, projectId, modelId, date, questionnaireId};
}

void KsMainWindow::onClearPublicationWhenLogged()
{
    m_pendingPublication = PendingPublication();
}

void KsMainWindow::beginRefresh()
{
    m_banner->refreshStarted();
}

void KsMainWindow::finishRefresh()
{
    m_banner->refreshEnded();
}

// ---- page creation

void KsMainWindow::connectRefreshSignals(KSUI::BasePage* page)
{
    // The banner follows the signals, not the current page, so a page's own refresh shows there
    // even when showPage did not start it.
    connect(page, &KSUI::BasePage::startRefresh, this, &KsMainWindow::beginRefresh);
    connect(page, &KSUI::BasePage::finishRefresh, this, &KsMainWindow::finishRefresh);
}

void KsMainWindow::createLoginPage()
{
    // The same guard opens the other create methods. It keeps the page with its state and, just as
    // important, makes the connections once; a second set would run each slot twice per signal.
    if (m_loginPage)
        return;
    m_loginPage = new KSUI::LoginPage(this);
    connect(m_loginPage, &KSUI::LoginPage::loginSuccess, this, &KsMainWindow::loginSuccess);
    connect(m_loginPage, &KSUI::LoginPage::openLocalDocument, this, &KsMainWindow::openLocalDocument);
    connect(m_loginPage, &KSUI::LoginPage::shouldGoToInstances, this, &KsMainWindow::onShowInstances);
    connect(m_loginPage, &KSUI::LoginPage::shouldGoToAnswer, this, &KsMainWindow::onShowAnswer);
    connect(m_loginPage, &KSUI::LoginPage::languageChangeRequest, this, &KsMainWindow::languageChangeRequest);
}

void KsMainWindow::createHomePage()
{
    if (m_homePage)
        return;
    m_homePage = new KSUI::HomePage(this);
    connect(m_homePage, &KSUI::HomePage::shouldGoToPublications, this, &KsMainWindow::onShowPublications);
    connect(m_homePage, &KSUI::HomePage::shouldGoToTemplates, this, &KsMainWindow::onShowTemplates);
    connect(m_homePage, &KSUI::HomePage::shouldGoToProjects, this,
            [this] { showPage(Projects, true, false); });
    connect(m_homePage, &KSUI::HomePage::shouldGoToReplies, this, &KsMainWindow::onShowRepliesWithIds);
    connect(m_homePage, &KSUI::HomePage::shouldGoToRestitution, this,
            &KsMainWindow::onShowRestitutionWithIds);
    connectRefreshSignals(m_homePage);
}

void KsMainWindow::createAnswerPage()
{
    if (m_answerPage)
        return;
    m_answerPage = KSUI::createPage<KSUI::AnswerPageBase>(this);
    connectCaption(m_answerPage);
    // Closes the whole window, not just the page, and so goes through closeEvent with its
    // questions.
    connect(m_answerPage, &KSUI::AnswerPageBase::shouldClose, this, &QWidget::close);
    connect(m_answerPage, &KSUI::AnswerPageBase::shouldGoToPrevious, this, &KsMainWindow::leaveAnswerPage);
    connect(m_answerPage, &KSUI::AnswerPageBase::shouldResetAnswer, this, &KsMainWindow::resetAnswerPage);
    connectRefreshSignals(m_answerPage);
}

// The captured page is also the sender, so the connection ends with the page and the pointer is
// not used after that.
void KsMainWindow::connectCaption(KSUI::BasePage* page)
{
    // A page kept out of sight (the answer page following a new user list) names
    // nothing: the bar names the page shown.
    connect(page, &KSUI::BasePage::captionUpdated, this, [this, page](const QString& caption) {
        if (m_currentPage == page)
            m_banner->updateCaption(caption);
    });
}

void KsMainWindow::leaveAnswerPage()
{
    // A questionnaire opened first thing (at the login page, or from the desktop)
    // has no page of the session before it: Home is the way on, never an empty
    // page nor the login page of a session that is open.
    const bool pageBefore = m_historyIndex > 0 && m_history.at(m_historyIndex - 1) != Login;
    if (sessionOpen() && !pageBefore)
        onShowHome();
    else
        onShowPrevious();
}

// Replaces the answer page by a new one. closeQuestionnaire has deleted the old page, so showPage
// creates another; it adds no history entry because Answer already has one. When the user keeps
// the questionnaire, nothing is replaced.
void KsMainWindow::resetAnswerPage()
{
    if (m_answerPage && !closeQuestionnaire())
        return;
    showPage(Answer, false, true);
}

void KsMainWindow::createProjectListPage()
{
    if (m_projectListPage)
        return;
    m_projectListPage = KSUI::createPage<KSUI::ProjectListPageBase>(this);
    connect(m_projectListPage, &KSUI::ProjectListPageBase::shouldGoToTemplates, this,
            &KsMainWindow::onShowTemplates);
    connect(m_projectListPage, &KSUI::ProjectListPageBase::shouldGoToMessages, this,
            &KsMainWindow::onShowMessages);
    connect(m_projectListPage, &KSUI::ProjectListPageBase::shouldGoToActions, this,
            &KsMainWindow::onShowActions);
    connect(m_projectListPage, &KSUI::ProjectListPageBase::shouldGoToReplies, this,
            &KsMainWindow::onShowReplies);
    connect(m_projectListPage, &KSUI::ProjectListPageBase::shouldGoToRestitution, this,
            &KsMainWindow::onShowRestitution);
    connectRefreshSignals(m_projectListPage);
}

void KsMainWindow::createTemplatesPage()
{
    if (m_templatesPage)
        return;
    m_templatesPage = KSUI::createPage<KSUI::TemplatesPageBase>(this);
    connect(m_templatesPage, &KSUI::TemplatesPageBase::shouldGoToActionPreview, this,
            &KsMainWindow::onShowActionPreview);
    connect(m_templatesPage, &KSUI::TemplatesPageBase::shouldGoToReplies, this, &KsMainWindow::onShowReplies);
    connect(m_templatesPage, &KSUI::TemplatesPageBase::shouldGoToRestitution, this,
            &KsMainWindow::onShowRestitution);
    connect(m_templatesPage, &KSUI::TemplatesPageBase::shouldGoToLastPublication, this,
            &KsMainWindow::onShowLastPublication);
    connectRefreshSignals(m_templatesPage);
}

void KsMainWindow::createPublicationsPage()
{
    if (m_publicationsPage)
        return;
    m_publicationsPage = KSUI::createPage<KSUI::PublicationsPageBase>(this);
    connect(m_publicationsPage, &KSUI::PublicationsPageBase::shouldGoToActions, this,
            &KsMainWindow::onShowActions);
    connect(m_publicationsPage, &KSUI::PublicationsPageBase::shouldGoToReplies, this,
            &KsMainWindow::onShowReplies);
    connect(m_publicationsPage, &KSUI::PublicationsPageBase::shouldGoToRestitution, this,
            &KsMainWindow::onShowRestitution);
    // Launching actions leads to the Templates page, with the project the signal carries.
    connect(m_publicationsPage, &KSUI::PublicationsPageBase::shouldGoToLaunchActions, this,
            [this](KS::CKsProject* project) { onShowTemplates(project); });
    connect(m_publicationsPage, &KSUI::PublicationsPageBase::shouldGoToActionPreview, this,
            &KsMainWindow::onShowActionPreview);
    connect(m_publicationsPage, &KSUI::PublicationsPageBase::openRestitutionStreamRequested, this,
            &KsMainWindow::onOpenRestitutionStream);
    connectRefreshSignals(m_publicationsPage);
}

void KsMainWindow::createRepliesPage()
{
    if (m_repliesPage)
        return;
    m_repliesPage = KSUI::createPage<KSUI::RepliesPageBase>(this);
    connectCaption(m_repliesPage);
    // The polling results go straight to the banner's refresh button, whether or not Replies is
    // the page shown.
    connect(m_repliesPage, &KSUI::RepliesPageBase::pollingOk, m_banner, &KSUI::Banner::resetRefreshButton);
    connect(m_repliesPage, &KSUI::RepliesPageBase::pollingError, m_banner, &KSUI::Banner::showPollingError);
    // Uses the variant that refreshes, as Restitution does, so that the page returned to is read
    // again; the other pages go back with the plain onShowPrevious.
    connect(m_repliesPage, &KSUI::RepliesPageBase::shouldGoToPrevious, this,
            &KsMainWindow::onShowPreviousAndRefresh);
    connect(m_repliesPage, &KSUI::RepliesPageBase::shouldGoToActions, this, &KsMainWindow::onShowActions);
    connect(m_repliesPage, &KSUI::RepliesPageBase::shouldGoToPublications, this,
            &KsMainWindow::onShowPublications);
    connect(m_repliesPage, &KSUI::RepliesPageBase::openStreamRequested, this, &KsMainWindow::onOpenStream);
    connectRefreshSignals(m_repliesPage);
}

void KsMainWindow::createHistoryPage()
{
    if (m_historyPage)
        return;
    m_historyPage = KSUI::createPage<KSUI::HistoryPageBase>(this);
    connect(m_historyPage, &KSUI::HistoryPageBase::openStreamRequested, this, &KsMainWindow::onOpenStream);
    connectRefreshSignals(m_historyPage);
}

void KsMainWindow::createProfilePage()
{
    if (m_profilePage)
        return;
    m_profilePage = new KSUI::ProfilePage(this);
    connect(m_profilePage, &KSUI::ProfilePage::shouldUpdateBanner, this,
            &KsMainWindow::updateBannerForSession);
    connect(m_profilePage, &KSUI::ProfilePage::shouldGoToPrevious, this, &KsMainWindow::onShowPrevious);
    connectRefreshSignals(m_profilePage);
}

void KsMainWindow::createPreviewPage()
{
    if (m_previewPage)
        return;
    m_previewPage = KSUI::createPage<KSUI::PreviewPageBase>(this);
    connect(m_previewPage, &KSUI::PreviewPageBase::shouldGoToReplies, this, &KsMainWindow::onShowReplies);
    connect(m_previewPage, &KSUI::PreviewPageBase::shouldGoToRestitution, this,
            &KsMainWindow::onShowRestitution);
    connect(m_previewPage, &KSUI::PreviewPageBase::shouldGoToPrevious, this, &KsMainWindow::onShowPrevious);
    // Documents opened from here are forced into preview, unlike those from Replies and History,
    // which use onOpenStream.
    connect(m_previewPage, &KSUI::PreviewPageBase::openStreamRequested, this,
            &KsMainWindow::onOpenStreamAndForcePreview);
    connectRefreshSignals(m_previewPage);
}

// This page can be opened from the login page, without a session, and is not among those
// dropSessionPages removes.
void KsMainWindow::createInstancePage()
{
    if (m_instancePage)
        return;
    m_instancePage = new KSUI::InstancePage(this);
    connect(m_instancePage, &KSUI::InstancePage::shouldGoToPrevious, this, &KsMainWindow::onShowPrevious);
    connect(m_instancePage, &KSUI::InstancePage::shouldGoToLogin, this, &KsMainWindow::onShowLogin);
    connectRefreshSignals(m_instancePage);
}

void KsMainWindow::createRestitutionPage()
{
    if (m_restitutionPage)
        return;
    m_restitutionPage = KSUI::createPage<KSUI::RestitutionPageBase>(this);
    connectCaption(m_restitutionPage);
    connect(m_restitutionPage, &KSUI::RestitutionPageBase::shouldGoToPrevious, this,
            &KsMainWindow::onShowPreviousAndRefresh);
    connect(m_restitutionPage, &KSUI::RestitutionPageBase::shouldGoToPublications, this,
            &KsMainWindow::onShowPublications);
    connect(m_restitutionPage, &KSUI::RestitutionPageBase::shouldGoToActions, this,
            &KsMainWindow::onShowActions);
    connect(m_restitutionPage, &KSUI::RestitutionPageBase::openRestitutionStreamRequested, this,
            &KsMainWindow::onOpenRestitutionStream);
    connectRefreshSignals(m_restitutionPage);
}

void KsMainWindow::createActionsExecStatusesPage()
{
    if (m_actionsExecStatusesPage)
        return;
    m_actionsExecStatusesPage = KSUI::createPage<KSUI::ActionsExecStatusesPageBase>(this);
    connect(m_actionsExecStatusesPage, &KSUI::ActionsExecStatusesPageBase::shouldGoToActionPreview, this,
            &KsMainWindow::onShowActionPreview);
    connectRefreshSignals(m_actionsExecStatusesPage);
}

void KsMainWindow::createPollingHistoryPage()
{
    if (m_pollingHistoryPage)
        return;
    m_pollingHistoryPage = KSUI::createPage<KSUI::PollingHistoryPageBase>(this);
    connectRefreshSignals(m_pollingHistoryPage);
}

void KsMainWindow::createIconIndexPage()
{
    if (m_iconIndexPage)
        return;
    m_iconIndexPage = new KSUI::IconIndexPage(this);
    connectRefreshSignals(m_iconIndexPage);
}

// ---- questionnaires and logout

bool KsMainWindow::hasOpenedDocument() const
{
    return m_answerPage && !m_answerPage->openedQstPath().isEmpty();
}

QString KsMainWindow::openedDocumentPath() const
{
    return m_answerPage ? m_answerPage->openedQstPath() : QString();
}

bool KsMainWindow::holdsQuestionnaireOfEarlierLogon() const
{
    // hasOpenedDocument comes first because it also makes sure that m_answerPage is not null.
    return hasOpenedDocument() && !m_answerPage->belongsToCurrentLogon();
}

// True means that no answer page is left, either because there was none or because it closed and
// was deleted. False means that the questionnaire stays, and callers must then give up what they
// were about to do.
bool KsMainWindow::closeQuestionnaire()
{
    if (!m_answerPage)
        return true;
    // The page is brought to the front first, so that a question about closing is asked over the
    // questionnaire it concerns.
    if (m_currentPageType != Answer)
        showPage(Answer, true, false);
    updateBannerForSession();
    if (!m_answerPage->closeQst())
        return false;
    // The type goes with the page: a window left without one shows no page until the next.
    if (m_currentPage == m_answerPage) {
        m_hostLayout->removeWidget(m_answerPage);
        m_currentPage = nullptr;
        m_currentPageType = kNoPage;
    }
    // Deleted later, not at once, because the call can come from one of the page's own signals, as
    // with shouldResetAnswer, and its code is then still running. The pointer is cleared now, so
    // that the next use creates a new page.
    m_answerPage->deleteLater();
    m_answerPage = nullptr;
    return true;
}

// Stops at the first window that refuses and returns false; those closed before it stay closed.
// Windows whose questionnaire belongs to another logon are left open and not asked. The loop runs
// over a copy, since each window that goes is taken out of m_answerWindows.
bool KsMainWindow::closeAnswerWindows()
{
    // A window closed meanwhile (by a send the question let finish) is passed over.
    QList<QPointer<KSUI::AnswerPageBase>> windows;
    for (KSUI::AnswerPageBase* window : qAsConst(m_answerWindows))
        windows << window;
    for (const QPointer<KSUI::AnswerPageBase>& window : qAsConst(windows)) {
        if (!window || !window->belongsToCurrentLogon())
            continue;
        // Asked in its own window, brought forward: the question is about what it shows.
        window->raise();
        window->activateWindow();
        if (!window->close())
            return false;
    }
    return true;
}

void KsMainWindow::openDocument(const QString& path, bool closeFirst, bool lockFile, bool newWindow)
{
    if (newWindow) {
        // The document goes to a window of its own, and this window keeps its page and its
        // history.
        onShowAnswerWindow()->openDocument(path, closeFirst, lockFile);
        return;
    }
    // A page that stays where it is (a questionnaire kept) leaves no answer page to open in.
    if (m_currentPageType != Answer && !showPage(Answer, true, false))
        return;
    updateBannerForSession();
    m_answerPage->openDocument(path, closeFirst, lockFile);
}

void KsMainWindow::clearPagesAfterLogout()
{
    // The answer page is not among the pages dropped here. If it is shown and the user keeps its
    // questionnaire, onShowLogin leaves it in place.
    dropSessionPages();
    onShowLogin();
}

// Removes the pages that show a session's data and says whether the visible one was among them. In
// that case m_currentPage is null but m_currentPageType still has the old type, so the caller must
// show another page or set kNoPage. The login, instance, icon index and answer pages stay.
bool KsMainWindow::dropSessionPages()
{
    bool shownWent = false;
    const auto drop = [this, &shownWent](auto*& page) {
        if (!page)
            return;
        KSUI::BasePage* gone = page;
        // Cleared before the page is deleted, so that code run by the deletion finds no page
        // instead of a dying one. The lambda takes each member by reference for this.
        page = nullptr;
        if (m_currentPage == gone) {
            m_hostLayout->removeWidget(gone);
            m_currentPage = nullptr;
            shownWent = true;
        }
        // A refresh still on the stack uses its page: it goes, unseen, once the refresh has returned.
        if (gone->isRefreshing()) {
            gone->hide();
            connect(gone, &KSUI::BasePage::finishRefresh, gone, &QObject::deleteLater);
        } else {
            delete gone;
        }
    };
    drop(m_homePage);
    drop(m_projectListPage);
    drop(m_templatesPage);
    drop(m_publicationsPage);
    drop(m_repliesPage);
    drop(m_historyPage);
    drop(m_profilePage);
    drop(m_previewPage);
    drop(m_restitutionPage);
    drop(m_actionsExecStatusesPage);
    drop(m_pollingHistoryPage);
    return shownWent;
}

// Has three outcomes. The shown page went and a session is open: the window waits without a page.
// It went with no session, or there was no page: the login page comes. The shown page is not one
// of the session's, such as Answer or Instances: it stays and only the banner and the title
// change.
void KsMainWindow::onLogonChanged()
{
    // Every page of the session shows what the logon before read: the next one reads its own.
    const bool shownWent = dropSessionPages();
    if (shownWent && sessionOpen()) {
        // The new logon's Home comes with its cache, once the logon has ended; until then the
        // window shows no page, and a bar without a user.
        m_currentPageType = kNoPage;
        m_banner->updateCaption(QString());
        m_banner->setSignedIn(false);
        setWindowTitle(titleOf(Login));
        return;
    }
    if (shownWent || !m_currentPage)
        onShowLogin();
    else
        updateBannerForSession();
}

// ---- errors and questions

void KsMainWindow::onProcessError()
{
    KS::ErrorManager* errors = KS::AppContext::errorManager();
    if (!errors)
        return;
    // Codes that end a session matter only if one is open; a failed logon can report them too. The
    // errors are still shown after the request, whatever came of it.
    if (sessionOpen() && errors->needsLogout())
        emit logoutRequest();
    KS::explainUnreachableServer(CSessionManager::instance()->sessionCopy().instance.name);
    errors->reportErrors(tr("Error"), nullptr);
}

void KsMainWindow::onProcessQuestion(int kind)
{
    KS::ErrorManager* errors = KS::AppContext::errorManager();
    if (!errors)
        return;
    const QVector<KS::ErrorRecord> records = errors->takeKind(kind);
    if (records.isEmpty())
        return;
    QString text;
    QString details;
    // One record gives its own message as the question. With several, the question is a general
    // sentence and their messages go into the details, one per line.
    if (records.size() == 1) {
        text = records.first().message;
    } else {
        text = tr("Multiple Ssl errors have occured.");
        QStringList lines;
        for (const KS::ErrorRecord& r : records)
            lines << r.message;
        details = lines.join(QLatin1Char('\n'));
    }
    KSUI::ErrorBox box(style()->standardIcon(QStyle::SP_MessageBoxQuestion), QString(), text,
                       QDialogButtonBox::Ignore | QDialogButtonBox::Abort, nullptr, Qt::Dialog);
    box.setDetailedText(details);
    box.buttonBox()->button(QDialogButtonBox::Ignore)->setText(tr("Ignore"));
    box.buttonBox()->button(QDialogButtonBox::Abort)->setText(tr("Abort"));
    box.exec();
    // Only the Ignore button counts as consent, and the answer is then remembered. Closing the box
    // in some other way has the same effect as Abort and asks for a logout.
    if (box.clickedButton() == QDialogButtonBox::Ignore) {
        if (KS::KsApplication* app = KS::KsApplication::instance())
            app->setQuestionAnswer(0, true);
        else
            KS::AppContext::setRememberedAnswer(0, true);
    } else
        emit logoutRequest();
}

// ---- events

void KsMainWindow::paintEvent(QPaintEvent* event)
{
    if (!m_background.isNull()) {
        QPainter painter(this);
        painter.setOpacity(0.3);
        // Expanding keeps the proportions and covers the whole window; what sticks out is cut
        // evenly by the centring below. A 1600 by 900 image in a 1200 by 800 window becomes 1422
        // by 800 and is drawn from x = -111, y = 0.
        const QPixmap scaled =
            m_background.scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::FastTransformation);
        painter.drawPixmap((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled);
    }
    QMainWindow::paintEvent(event);
}

void KsMainWindow::changeEvent(QEvent* event)
{
    // The banner is tested because change events can arrive before the constructor has created it.
    // Answer, Replies and Restitution send captions of their own, which the general page name
    // would overwrite.
    if (event->type() == QEvent::LanguageChange && m_banner && m_currentPageType != Answer &&
        m_currentPageType != Replies && m_currentPageType != Restitution)
        m_banner->updateCaption(pageCaption(m_currentPageType));
    QMainWindow::changeEvent(event);
}

// window() climbs to the top-level widget, so the children of this window count, while dialogs and
// separate answer windows do not.
bool KsMainWindow::ownsReceiver(QObject* watched) const
{
    auto* widget = qobject_cast<QWidget*>(watched);
    return widget && widget->window() == this;
}

bool KsMainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Every window filters the whole application; only the one holding the receiver acts.
    if (event->type() == QEvent::KeyPress && ownsReceiver(watched)) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Opens the context menu of the widget under the mouse pointer, which need not be the one
        // with the focus. The modifiers must be exactly Ctrl and Alt. When the pointer is over no
        // widget of the application, the key goes on to the tests below.
        if (key->key() == Qt::Key_D && key->modifiers() == (Qt::ControlModifier | Qt::AltModifier)) {
            if (QWidget* target = QApplication::widgetAt(QCursor::pos())) {
                key->accept();
                QContextMenuEvent menu(QContextMenuEvent::Mouse, target->mapFromGlobal(QCursor::pos()),
                                       QCursor::pos());
                return QApplication::sendEvent(target, &menu);
            }
        }
        // Alt may come with other modifiers here. Both arrow keys are consumed even when the
        // history has nowhere to go, so a focused text field does not receive them.
        if (key->modifiers() & Qt::AltModifier) {
            if (key->key() == Qt::Key_Right) {
                onShowNext();
                return true;
            }
            if (key->key() == Qt::Key_Left) {
                onShowPrevious();
                return true;
            }
        }
    } else if (event->type() == QEvent::TouchBegin && ownsReceiver(watched)) {
        auto* touch = static_cast<QTouchEvent*>(event);
        // A touch with Alt alone held down asks for a context menu as well. A touch without
        // points, or one that finds no widget, is passed on.
        if (touch->modifiers() == Qt::AltModifier && !touch->touchPoints().isEmpty()) {
            const QPoint global = touch->touchPoints().first().pos().toPoint();
            if (QWidget* target = QApplication::widgetAt(global)) {
                touch->accept();
                QContextMenuEvent menu(QContextMenuEvent::Mouse, target->mapFromGlobal(global), global);
                return QApplication::sendEvent(target, &menu);
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// The steps run in a fixed order: this window's questionnaire, the separate answer windows, the
// geometry, the session, then the closed signal. A refusal in the first two returns early, so
// nothing is saved, the session stays open and closed is not sent.
void KsMainWindow::closeEvent(QCloseEvent* event)
{
    // Taken before the answer page may be brought forward, which changes m_currentPageType; the
    // logout test at the end needs the page the user was on.
    const int shownType = m_currentPageType;
    // Accepted first, because each queryClose below can only object by ignoring the event.
    event->accept();
    if (m_answerPage) {
        if (m_currentPageType != Answer)
            showPage(Answer, true, false);
        m_answerPage->queryClose(event);
        if (!event->isAccepted())
            return;
    }
    // Loops over a copy, since windows leave m_answerWindows as they are destroyed.
    for (KSUI::AnswerPageBase* window : QList<KSUI::AnswerPageBase*>(m_answerWindows)) {
        window->queryClose(event);
        if (!event->isAccepted())
            return;
        window->deleteLater();
    }
    QSettings& settings = KS::appSettings();
    settings.beginGroup(QStringLiteral("mainWindowState"));
    settings.setValue(QStringLiteral("maximized"), isMaximized());
    // Position comes from the frame and size from the inner geometry because move() and resize()
    // take them that way. Saving both from the same rectangle would shift or grow the window by
    // its frame at each start.
    settings.setValue(QStringLiteral("top"), frameGeometry().top());
    settings.setValue(QStringLiteral("left"), frameGeometry().left());
    settings.setValue(QStringLiteral("width"), geometry().width());
    settings.setValue(QStringLiteral("height"), geometry().height());
    settings.endGroup();
    // Another window still shares the session: it stays open on the server.
    bool shared = false;
    if (KS::KsApplication* app = KS::KsApplication::instance()) {
        for (KsMainWindow* other : app->windows())
            shared = shared || (other != this && other->isVisible());
    }
    // The server session ends with the last visible window, unless the answer page was the one
    // shown when closing began. sessionOpen() also makes sure that the session dereferenced below
    // is not null.
    if (shownType != Answer && sessionOpen() && !shared) {
        KS::CKsCommandLogout logout;
        logout.exec(*CSessionManager::instance()->session());
    }
    emit closed();
}
