/*
 * Runs the bar at the top of the window: navigation buttons, caption, refresh button, profile menu
 * and main menu, and the import of an export file. Most clicks only become signals, so page
 * changes happen in whoever is connected; logout and import send server commands from here. What
 * is shown depends on signedIn(), which needs both the banner's flag and an open session, and
 * updateForSession() applies it to the photo, the name and the menu. The main menu is built anew
 * for each opening from the user's privilege. A refresh disables the bar and later restores the
 * arrow buttons from remembered states.
 */
#include "app/shell/banner.h"

#include "app/dialogs/admin_dialogs.h"
#include "app/dialogs/logon_dialogs.h"
#include "app/dialogs/message_dialogs.h"
#include "app/ks_application.h"
#include "app/shell/user_photo_widget.h"
#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "core/file/file_helpers.h"
#include "core/number/units.h"
#include "core/settings/settings.h"
#include "protocol/command/session_commands.h"
#include "protocol/commands/exchange.h"
#include "protocol/commands/file_commands.h"
#include "protocol/session/session_manager.h"
#include "ui/kit/widgets/font_auto_resize_label.h"
#include "ui/kit/widgets/waiting_spinner_widget.h"

#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QWidgetAction>

namespace KSUI {

namespace {
const char kLastImportDir[] = "KsExportLastOpenDir";

// A session object alone is not enough: without a token it counts as closed. Callers that get true
// may dereference the session.
bool bannerSessionOpen()
{
    const KS::CKsSession* session = CSessionManager::instance()->session();
    return session && !session->token.isEmpty();
}

// Null has two causes, no open session or no user with the session's login. updateForSession()
// tells them apart, because only the second may keep the photo shown.
const KS::CKsUser* sessionUser()
{
    if (!bannerSessionOpen())
        return nullptr;
    return CSessionManager::instance()->findUser(CSessionManager::instance()->session()->login);
}

QPushButton* bannerButton(QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setFlat(true);
    button->setIconSize(QSize(24, 24));
    return button;
}

void bannerShowQueued(const QString& title, QWidget* parent)
{
    if (KS::ErrorManager* errors = KS::AppContext::errorManager())
        errors->reportWarnings(title, parent);
}
} // namespace

// Both menus share the sheet and differ in the item width that replaces %1: 200 pixels for the
// profile menu, 300 for the main menu and its submenu.
QString Banner::menuStyleSheet(bool profile)
{
    return QStringLiteral("QMenu { background: #c2e9f2; padding: 0px; border: none; }"
                          "QMenu::item { border: 2px solid transparent; padding: 4px; margin: 2px; "
                          "min-width: %1px; }"
                          "QMenu::item::selected { border: 2px solid #20afd0; }"
                          "QMenu::separator { height: 5px; background: white; }"
                          "QMenu::right-arrow { image: url(:/icons/chevron_right_white); width: 12px; "
                          "height: 12px; }")
        .arg(profile ? 200 : 300);
}

Banner::Banner(QWidget* parent) : QWidget(parent)
{
    m_menuButton = bannerButton(this);
    m_menuButton->setIcon(QIcon(QStringLiteral(":/icons/bar_solid_white")));
    m_home = bannerButton(this);
    m_home->setIcon(QIcon(QStringLiteral(":/svgicons/home-white")));
    m_previous = bannerButton(this);
    m_next = bannerButton(this);
    m_caption = new FontAutoResizeLabel(this);
    // Captions carry server names (models, publications): never read as markup.
    m_caption->setTextFormat(Qt::PlainText);
    m_refreshStack = new QStackedWidget(this);
    m_refresh = bannerButton(this);
    m_refresh->setIcon(QIcon(QStringLiteral(":/images/refresh_icon")));
    const KS::CKsUser* user = sessionUser();
    m_photo = new UserPhotoWidget(user ? user->photo() : QImage(), 40, this);
    m_profileMenu = new QMenu(this);
    m_userName = new QLabel(this);
    m_userNameAction = new QWidgetAction(this);
    // The actions have the banner as parent, not the menu, so they survive the clear() in
    // updatePhotoWidgetMenu() and can be added again.
    m_logoutAction = new QAction(this);
    m_profileAction = new QAction(this);
    m_loginAction = new QAction(this);

    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QPalette pal = palette();
    pal.setColor(QPalette::All, QPalette::Window, QColor(QStringLiteral("#20afd0")));
    setPalette(pal);
    // Without this the Window colour set in the palette would not be painted behind the child
    // widgets.
    setAutoFillBackground(true);

    auto* left = new QWidget(this);
    // The sides have fixed widths, 150 here and 200 on the right, and the caption has the only
    // stretch. In a 1000 pixel wide banner it gets 650, less margins and spacing.
    left->setFixedWidth(150);
    auto* leftLayout = new QHBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(m_menuButton);
    leftLayout->addWidget(m_home);
    leftLayout->addWidget(m_previous);
    leftLayout->addWidget(m_next);
    leftLayout->addStretch(1);
    m_caption->setStyleSheet(QStringLiteral("color: white;"));
    auto* right = new QWidget(this);
    right->setFixedWidth(200);
    auto* rightLayout = new QHBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addStretch(1);
    rightLayout->addWidget(m_refreshStack);
    rightLayout->addWidget(m_photo);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(left);
    layout->addWidget(m_caption, 1);
    layout->addWidget(right);

    m_previousOn = QIcon(QStringLiteral(":/icons/chevron_left_white"));
    m_previousOff = QIcon(QStringLiteral(":/icons/chevron_left_grey"));
    m_nextOn = QIcon(QStringLiteral(":/icons/chevron_right_white"));
    m_nextOff = QIcon(QStringLiteral(":/icons/chevron_right_grey"));
    // The arrows begin disabled with the grey icons, and stay so until enablePreviousPageButton()
    // or enableNextPageButton() is called.
    m_previous->setIcon(m_previousOff);
    m_next->setIcon(m_nextOff);
    m_previous->setEnabled(false);
    m_next->setEnabled(false);

    m_spinner = new WaitingSpinnerWidget(this);
    m_spinner->setCenterOnParent(false);
    // Import disables the host widget itself and enables it again, so the spinner must not manage
    // its parent's state too.
    m_spinner->setDisableParentWhenSpinning(false);
    m_spinner->setColor(Qt::white);
    m_spinner->setRoundness(70);
    m_spinner->setMinimumTrailOpacity(15);
    m_spinner->setTrailFadePercentage(70);
    m_spinner->setNumberOfLines(12);
    m_spinner->setLineLength(10);
    m_spinner->setLineWidth(5);
    m_spinner->setInnerRadius(10);
    m_spinner->setRevolutionsPerSecond(2);
    // The order of the two addWidget() calls fixes the indexes used elsewhere: 0 is the spinner, 1
    // the refresh button.
    m_refreshStack->addWidget(m_spinner);

    m_refresh->setCursor(Qt::PointingHandCursor);
    m_refreshStack->addWidget(m_refresh);
    m_refreshStack->setCurrentIndex(1);

    m_photo->setCursor(Qt::PointingHandCursor);

    QFont font = m_userName->font();
    font.setPointSizeF(KS::pointsToPixelsAt96Dpi(13));
    m_userName->setFont(font);
    m_userName->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_userName->setAlignment(Qt::AlignCenter);
    QPalette namePalette = m_userName->palette();
    namePalette.setColor(QPalette::WindowText, Qt::darkGray);
    m_userName->setPalette(namePalette);
    // The menu shows the name as a widget inside an action. The action owns the label from here
    // on, so the label must not be deleted separately.
    m_userNameAction->setDefaultWidget(m_userName);

    m_profileMenu->setStyleSheet(menuStyleSheet(true));
    m_logoutAction->setText(tr("Logout"));
    m_profileAction->setText(tr("Profile"));
    m_loginAction->setText(tr("Login"));
    // Needs the menu and its actions to exist, as it adds them according to the current session.
    updatePhotoWidgetMenu();
    grabGesture(Qt::TapAndHoldGesture);

    connect(m_menuButton, &QPushButton::clicked, this, &Banner::showMenu);
    connect(m_home, &QPushButton::clicked, this, &Banner::shouldGoToHome);
    connect(m_previous, &QPushButton::clicked, this, &Banner::shouldGoToPrevious);
    connect(m_next, &QPushButton::clicked, this, &Banner::shouldGoToNext);
    connect(m_refresh, &QPushButton::clicked, this, &Banner::refreshRequest);
    connect(m_photo, &QPushButton::clicked, this, &Banner::showProfileMenu);
    connect(m_profileAction, &QAction::triggered, this, &Banner::shouldGoToProfile);
    connect(m_loginAction, &QAction::triggered, this, &Banner::shoulGoToLogin);
    connect(m_logoutAction, &QAction::triggered, this, &Banner::onLogout);
}

// Does nothing when the flag is unchanged. If the user or session changes while the flag stays
// true, updateForSession() has to be called directly.
void Banner::setSignedIn(bool signedIn)
{
    if (signedIn == m_signedIn)
        return;
    m_signedIn = signedIn;
    updateForSession();
}

// The flag can still be true when the session has lost its token; the banner then behaves as
// signed out.
bool Banner::signedIn() const
{
    return m_signedIn && bannerSessionOpen();
}

QString Banner::caption() const
{
    return m_caption->text();
}

// Reads the state again at each show, so a session that closed while the banner was hidden does
// not leave the home button and photo visible.
void Banner::showEvent(QShowEvent* event)
{
    const bool open = signedIn();
    m_home->setVisible(open);
    m_photo->setVisible(open);
    QWidget::showEvent(event);
}

// Only the lasting actions of the profile menu are renamed. The main menu needs nothing here, as
// fillMenu() translates its entries at each opening.
void Banner::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        m_profileAction->setText(tr("Profile"));
        m_logoutAction->setText(tr("Logout"));
        m_loginAction->setText(tr("Login"));
    }
    QWidget::changeEvent(event);
}

// Brings name, photo, menu and home button in line with the session. Say logon 5 has a matching
// user: 5 is remembered. If the user is later not found, logon 5 keeps the name and photo, while
// logon 6 or a closed session clears them.
void Banner::updateForSession()
{
    const bool open = signedIn();
    m_photo->setVisible(open);
    const quint64 logon = CSessionManager::instance()->currentLogon();
    const KS::CKsUser* user = open ? sessionUser() : nullptr;
    if (user) {
        m_userName->setText(user->displayName());
        m_photo->setImage(user->photo());
        // Written only together with a name and photo, so it tells which logon the displayed ones
        // belong to.
        m_userLogon = logon;
    } else if (!open || m_userLogon != logon) {
        // No user matching the login keeps the photo and the name of this logon's user,
        // never those of another logon's.
        m_userName->clear();
        m_photo->setImage(QImage());
    }
    updatePhotoWidgetMenu();
    m_home->setVisible(open);
}

void Banner::updatePhotoWidgetMenu()
{
    // Emptying first prevents entries of the former state from staying next to the new ones.
    // Signed in gives name, profile and logout; signed out gives login alone.
    m_profileMenu->clear();
    if (signedIn()) {
        m_profileMenu->addAction(m_userNameAction);
        m_profileMenu->addAction(m_profileAction);
        m_profileMenu->addAction(m_logoutAction);
    } else {
        m_profileMenu->addAction(m_loginAction);
    }
}

void Banner::showProfileMenu()
{
    const QPoint at(geometry().right() - m_photo->x(), geometry().bottom());
    m_profileMenu->exec(mapToGlobal(at));
}

void Banner::onLogout()
{
    // The server session ends only once every window has let its questionnaire go.
    if (KS::KsApplication* app = KS::KsApplication::instance()) {
        // A false result ends the logout before anything is sent, so the user stays signed in with
        // the session untouched.
        if (!app->closeAllQuestionnaires())
            return;
    }
    if (const KS::CKsSession* session = CSessionManager::instance()->session()) {
        KS::CKsCommandLogout logout;
        // The result is not looked at: logoutRequest follows even if the server cannot be reached,
        // so a lost connection does not keep the user signed in here.
        logout.exec(*session, false, -1);
    }
    emit logoutRequest();
}

// The function is copied into the connection, so a temporary lambda may be passed. The entry
// belongs to the menu and goes with it, and the connection ends then.
QAction* Banner::addMenuAction(QMenu* menu, const QString& text, const std::function<void()>& action)
{
    QAction* entry = menu->addAction(text);
    connect(entry, &QAction::triggered, this, [action] { action(); });
    return entry;
}

// The levels add up, since each test is >=. Level 1 gets Home and Answer, level 2 also projects,
// templates and histories, level 3 also rights, export and import. Signed out, Login takes their
// place, and the instances, About and icon entries are there in both cases.
void Banner::fillMenu(QMenu* menu)
{
    menu->setStyleSheet(menuStyleSheet(false));
    const bool open = signedIn();
    // Without a user matching the session login the menu is that of level 1.
    const KS::CKsUser* user = open ? CSessionManager::instance()->currentUser() : nullptr;
    const int level = user ? user->privilege() : 1;
    if (open) {
        addMenuAction(menu, tr("Home"), [this] { emit shouldGoToHome(); });
        addMenuAction(menu, tr("Answer"), [this] { emit shouldGoToAnswer(); });
        if (level >= 2) {
            addMenuAction(menu, tr("Projects"), [this] { emit shouldGoToProjects(); });
            addMenuAction(menu, tr("Templates"), [this] { emit shouldGoToTemplates(); });
            addMenuAction(menu, tr("Actions History"), [this] { emit shouldGoToActionsExecStatuses(); });
            addMenuAction(menu, tr("Polling History"), [this] { emit shouldGoToPollingHistory(); });
        }
        if (level >= 3) {
            QMenu* rights = menu->addMenu(tr("Rights"));
            rights->setStyleSheet(menuStyleSheet(false));
            addMenuAction(rights, tr("Users"), [this] { emit shouldOpenUserRights(); });
            addMenuAction(rights, tr("Groups"), [this] { emit shouldOpenGroupRights(); });
            menu->addSeparator();
            // These two entries keep their names in every language.
            addMenuAction(menu, QStringLiteral("Export"), [] {
                // The hook is read at the click, not when the menu is built; if none is set, the
                // entry does nothing.
                if (const auto& run = KS::adminDialogHooks().exportModels)
                    run();
            });
            addMenuAction(menu, QStringLiteral("Import"), [this] { openImportDialog(); });
        }
    } else {
        addMenuAction(menu, tr("Login"), [this] { emit shoulGoToLogin(); });
    }
    menu->addSeparator();
    addMenuAction(menu, tr("Manage instances"), [this] { emit shouldGoToInstances(); });
    menu->addSeparator();
    QAction* about = addMenuAction(menu, tr("About"), [] {
        AboutDialog dialog(nullptr);
        dialog.exec();
    });
    // Names the role explicitly, so that on macOS the entry goes to the application menu without
    // Qt having to guess it from the translated text.
    about->setMenuRole(QAction::AboutRole);
    addMenuAction(menu, tr("Icon Index"), [this] { emit shouldGoToIconIndex(); });
}

void Banner::showMenu()
{
    // The menu lives only for this call, so its entries reflect the session, privilege and
    // language of the moment. exec() returns once it is closed.
    QMenu menu;
    fillMenu(&menu);
    const QPoint at(geometry().left(), geometry().bottom());
    menu.exec(mapToGlobal(at));
}

// Keeps icon, enabled state and remembered state together. The remembered one is needed because
// refreshStarted() disables the button without recording what it was.
void Banner::enablePreviousPageButton(bool enable)
{
    m_previous->setIcon(enable ? m_previousOn : m_previousOff);
    m_previous->setEnabled(enable);
    m_previousEnabled = enable;
}

void Banner::enableNextPageButton(bool enable)
{
    m_next->setIcon(enable ? m_nextOn : m_nextOff);
    m_next->setEnabled(enable);
    m_nextEnabled = enable;
}

void Banner::updateCaption(const QString& caption)
{
    m_caption->setFittedText(caption);
}

// Leaves m_previousEnabled and m_nextEnabled alone on purpose of the restore: refreshEnded() reads
// them to bring the arrows back.
void Banner::refreshStarted()
{
    m_refresh->setEnabled(false);
    m_menuButton->setEnabled(false);
    m_home->setEnabled(false);
    m_previous->setEnabled(false);
    m_next->setEnabled(false);
    m_profileMenu->setEnabled(false);
    setEnabled(false);
}

void Banner::refreshEnded()
{
    m_refreshStack->setCurrentIndex(1);
    m_refresh->setEnabled(true);
    m_menuButton->setEnabled(true);
    m_home->setEnabled(true);
    m_profileMenu->setEnabled(true);
    setEnabled(true);
    // The arrows return to their own state instead of simply being enabled. With a previous page
    // but no next one, only the left arrow works again.
    m_previous->setEnabled(m_previousEnabled);
    m_next->setEnabled(m_nextEnabled);
}

void Banner::resetRefreshButton()
{
    m_refresh->setIcon(QIcon(QStringLiteral(":/images/refresh_icon")));
    m_refresh->setToolTip(QString());
}

// Changes only the look and the tooltip; the button still works, and resetRefreshButton() undoes
// both changes.
void Banner::showPollingError()
{
    m_refresh->setIcon(QIcon(QStringLiteral(":/images/refresh_alert")));
    m_refresh->setToolTip(tr("Polling could not be launched"));
}

void Banner::openImportDialog()
{
    const QString folder =
        KS::existingStartFolder(KS::appSettings().value(QLatin1String(kLastImportDir)).toString());
    const QString path = QFileDialog::getOpenFileName(this, tr("Select file"), folder,
                                                      tr("Korvane export files (*.ksexport)"));
    // Cancelling leaves the remembered folder alone, because it is saved in importFile() and only
    // once a file could be opened.
    if (path.isEmpty())
        return;
    importFile(path);
}

void Banner::importFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (KS::ErrorManager* errors = KS::AppContext::errorManager())
            errors->reportWarning(tr("Error during import"), tr("Cannot read %1").arg(path), nullptr);
        return;
    }
    // The whole file is held in memory, as the same bytes serve twice: for the preparation and for
    // the import. The prepare command gets a pointer to them, so they must outlive it.
    const QByteArray bytes = file.readAll();
    file.close();
    KS::appSettings().setValue(QLatin1String(kLastImportDir), QFileInfo(path).absolutePath());

    // The import goes to the server and account it was started for, or nowhere: the
    // choice of models runs a loop of its own, in which another account may sign in.
    const LogonScope logon;
    KS::PrepareImportCommand prepare(&bytes);
    KS::PrepareImportCommand::ModelInfoList existing;
    // If the preparation fails, the list stays empty: no choice is offered and the import goes on
    // with an empty selection.
    if (prepare.exec(logon.session(), true, -1) && prepare.isOk())
        existing = prepare.modelsFromResponse();
    std::vector<qint64> selection;
    if (!existing.empty()) {
        // A registered hook replaces the built-in dialog and fills the selection through the
        // pointer. In either case a refusal ends the import before anything is imported.
        if (const auto& choose = KS::adminDialogHooks().chooseModelsToUpdate) {
            if (!choose(existing, this, &selection))
                return;
        } else {
            ImportChoiceDialog dialog(existing, this);
            if (dialog.exec() != QDialog::Accepted)
                return;
            selection = dialog.selectedModelIds();
        }
    }
    // Must stay after the choice and before the import: it catches a change of logon made while
    // the dialog was open. The import is then dropped without a message.
    if (!logon.isCurrent())
        return;

    QWidget* host = parentWidget();
    m_refresh->hide();
    m_refreshStack->setCurrentIndex(0);
    m_spinner->start();
    // Blocks input to the whole parent, this banner included, because the wait below still
    // processes events and could otherwise start a second action.
    if (host)
        host->setEnabled(false);
    // Sent on the global pool; this thread waits in a local loop meanwhile.
    const KS::ExchangeResult result = KS::runImport(logon.session(), bytes, selection);
    // Neither outcome returns early, so the spinner, the refresh button and the host are always
    // put back below. An exit added here would leave the window disabled.
    if (!result.ok)
        bannerShowQueued(tr("Error during import"), nullptr);
    else if (KS::ErrorManager* errors = KS::AppContext::errorManager())
        errors->showInformation(tr("Import"), tr("Import resulted in success"), nullptr);
    m_spinner->stop();
    m_refreshStack->setCurrentIndex(1);
    m_refresh->show();
    if (host)
        host->setEnabled(true);
    // Sent after a failed import as well, so the pages are reloaded whatever the result was.
    emit refreshRequest();
}

} // namespace KSUI
