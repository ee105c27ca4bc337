/*
 * Builds the profile form, fills it from the session's current user and sends the user's changes
 * to the server. Each action copies the session with vaultSession(), runs a command on it and
 * counts it as done only when exec() and isOk() both succeed. refresh() fetches the user list,
 * stores it in CSessionManager and only then redraws, because showUser() reads the user back from
 * there. An uploaded picture takes the same road, so what the form shows comes from the stored
 * user and not from the local file. Refreshes share one flag on the application object, which
 * keeps a second one from starting inside the first.
 */
#include "app/pages/profile_page.h"

#include "app/dialogs/logon_dialogs.h"
#include "app/ks_application.h"
#include "app/shell/user_photo_widget.h"
#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "core/file/file_helpers.h"
#include "core/settings/settings.h"
#include "model/vault/data_vault.h"
#include "protocol/commands/answer_commands.h"
#include "protocol/commands/list_commands.h"
#include "protocol/logon/ks_command_logon.h"
#include "protocol/session/session_manager.h"
#include "protocol/user/password_policy.h"
#include "ui/kit/widgets/styled_check_box.h"

#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>

namespace KSUI {

namespace {
const char kLastPictureDir[] = "ProfilePictureLastOpenDir";
const char kButtonStyle[] = "background: #20afd0; color: white; border-radius: 2px; font-weight: bold; "
                            "margin: 2px; padding: 2px;";

// The manager may be null, so callers test the pointer before using it; a message is then dropped
// without stopping the operation.
KS::ErrorManager* profileErrors()
{
    return KS::AppContext::errorManager();
}

void profileWarn(const QString& title, const QString& text)
{
    if (profileErrors())
        profileErrors()->reportWarning(title, text, nullptr);
}

// Takes a title only, because the details come from what the error manager has collected. It is
// used after a failed command, whereas profileWarn() carries a text made on this page.
void profileWarnQueued(const QString& title)
{
    if (profileErrors())
        profileErrors()->reportWarnings(title, nullptr);
}

QPushButton* profileButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setFixedHeight(30);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QLatin1String(kButtonStyle));
    return button;
}

QLabel* profileLabel(const QString& text, const char* style, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setStyleSheet(QLatin1String(style));
    return l;
}
} // namespace

// Creates the widgets with empty texts, lets retranslate() name them, lays them out and fills in
// the user. The signals are connected last, after showUser() has set the first values.
ProfilePage::ProfilePage(QWidget* parent) : BasePage(tr("Profile"), parent)
{
    const KS::CKsUser* user = CSessionManager::instance()->currentUser();
    auto* frame = new QFrame(this);
    m_nameTitle = profileLabel(QString(), "color: #4e4e4e;", frame);
    m_emailTitle = profileLabel(QString(), "color: #4e4e4e;", frame);
    m_photo = new UserPhotoWidget(user ? user->photo() : QImage(), 100, frame);
    m_upload = profileButton(QString(), frame);
    m_currentTitle = profileLabel(QString(), "color: #676767;", frame);
    m_newTitle = profileLabel(QString(), "color: #676767;", frame);
    m_confirmTitle = profileLabel(QString(), "color: #676767;", frame);
    m_change = profileButton(QString(), frame);
    m_back = profileButton(QString(), frame);
    m_nameValue = profileLabel(QString(), "color: #676767;", frame);
    m_emailValue = profileLabel(QString(), "color: #676767;", frame);
    m_currentPassword = new QLineEdit(frame);
    m_newPassword = new QLineEdit(frame);
    m_confirmation = new QLineEdit(frame);
    // Only the echo mode changes: text() still returns the typed characters, which
    // changePassword() relies on.
    for (QLineEdit* field : {m_currentPassword, m_newPassword, m_confirmation})
        field->setEchoMode(QLineEdit::Password);
    m_emailOption = new StyledCheckBox(true, frame);
    m_emailOptionTitle = profileLabel(QString(), "color: #676767;", frame);
    // Must come after the labels and buttons exist, since retranslate() calls setText() on them
    // without null checks.
    retranslate();

    auto* page = new QGridLayout(this);
    // Columns and rows 0 and 2 are empty and stretch equally, so the frame in cell (1, 1) keeps
    // its size and stays in the centre.
    page->setColumnStretch(0, 1);
    page->setRowStretch(0, 1);
    // The object name ties the style sheet below to this frame alone. A bare QFrame selector would
    // also match the labels inside it, since QLabel derives from QFrame, and draw a border round
    // each.
    frame->setObjectName(QStringLiteral("CentralWidget"));
    frame->setStyleSheet(
        QStringLiteral("QFrame#CentralWidget { background: #F3F3F3; border: 1px solid lightgrey; }"));
    page->addWidget(frame, 1, 1);
    page->setColumnStretch(2, 1);
    page->setRowStretch(2, 1);

    auto* grid = new QGridLayout(frame);
    grid->addWidget(m_nameTitle, 1, 1);
    grid->addWidget(m_nameValue, 1, 2);
    grid->addWidget(m_emailTitle, 2, 1);
    grid->addWidget(m_emailValue, 2, 2);
    grid->addWidget(m_photo, 3, 1);
    grid->addWidget(m_upload, 3, 2);
    grid->addWidget(m_currentTitle, 4, 1);
    grid->addWidget(m_currentPassword, 4, 2);
    grid->addWidget(m_newTitle, 5, 1);
    grid->addWidget(m_newPassword, 5, 2);
    grid->addWidget(m_confirmTitle, 6, 1);
    grid->addWidget(m_confirmation, 6, 2);
    grid->addWidget(m_change, 7, 1, 1, 2);
    grid->addWidget(m_emailOptionTitle, 8, 1);
    grid->addWidget(m_emailOption, 8, 2, Qt::AlignRight);
    grid->addWidget(m_back, 9, 1, 1, 2);

    showUser();

    connect(m_upload, &QPushButton::clicked, this, &ProfilePage::choosePicture);
    connect(m_change, &QPushButton::clicked, this, &ProfilePage::changePassword);
    // Uses clicked and not toggled: clicked is not emitted by setChecked(), so showing the stored
    // option or putting it back after a failure sends no command.
    connect(m_emailOption, &QCheckBox::clicked, this, &ProfilePage::updateEmailOption);
    connect(m_back, &QPushButton::clicked, this, &ProfilePage::shouldGoToPrevious);
}

void ProfilePage::showUser()
{
    // No user matching the session login: the fields stay empty.
    const KS::CKsUser* user = CSessionManager::instance()->currentUser();
    m_photo->setImage(user ? user->photo() : QImage());
    m_nameValue->setText(user ? user->firstname() + QLatin1Char(' ') + user->lastname() : QString());
    m_emailValue->setText(user ? user->email() : QString());
    m_emailOption->setChecked(user && user->emailNotifications());
}

void ProfilePage::retranslate()
{
    setCaption(tr("Profile"));
    m_nameTitle->setText(tr("Name"));
    m_emailTitle->setText(tr("Email"));
    m_upload->setText(tr("Upload picture"));
    m_currentTitle->setText(tr("Current password"));
    m_newTitle->setText(tr("New password"));
    m_confirmTitle->setText(tr("Confirm new password"));
    m_change->setText(tr("Change password"));
    m_back->setText(tr("Go back"));
    m_emailOptionTitle->setText(tr("Receive emails in addition to notifications"));
}

void ProfilePage::changeEvent(QEvent* event)
{
    // m_nameTitle stands for all the labels: while it is null the form is not built and
    // retranslate() would dereference null pointers.
    if (event->type() == QEvent::LanguageChange && m_nameTitle)
        retranslate();
    BasePage::changeEvent(event);
}

void ProfilePage::showEvent(QShowEvent* event)
{
    // Asks the instance how it signs users in each time the page is shown, and locks the password
    // fields accordingly. Without a token no query runs, info stays empty and the fields are
    // enabled.
    const KS::CKsSession session = vaultSession();
    QStringList info;
    if (!session.token.isEmpty()) {
        KS::CKsCommandLogonGetInfo command;
        info = command.run(session.instance);
        // The collected errors are taken and thrown away, so a failure of this background query
        // does not turn up in a later warning.
        if (profileErrors())
            profileErrors()->takeAll();
    }
    // A non-zero field 0: the instance signs in elsewhere, its passwords are not ours to change.
    const bool external = !info.isEmpty() && info.first().toInt() != 0;
    // Only the first field decides: "1" gives external = true and disables the four widgets, while
    // "0" or text that is not a number converts to 0 and leaves them enabled.
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_change, m_currentPassword, m_newPassword, m_confirmation})
        w->setEnabled(!external);
    BasePage::showEvent(event);
}

// The force argument is ignored: every call that passes the checks asks the server. Without an
// application, a vault or a session there is nobody to ask for, and the call returns quietly.
void ProfilePage::refresh(bool)
{
    KS::KsApplication* app = KS::KsApplication::instance();
    if (!app || !app->hasDataVault() || !app->dataVault()->hasSession())
        return;
    if (app->pageRefreshRunning)
        return;
    // Every path from here must reach the reset at the end. An early return in between would leave
    // the flag set, and later refreshes of this page would give up at the check above.
    app->pageRefreshRunning = true;
    const KS::CKsSession session = vaultSession();
    KS::CKsCommandUserList command;
    // The && chain stops at the first failure, so no command is sent without a token. On failure
    // the old users and the displayed values stay as they are, and the banner is not told.
    if (!session.token.isEmpty() && command.exec(session, true, -1) && command.isOk()) {
        KS::CKsUserList users = KS::userListFromCommand(command);
        // The new list must be stored before showUser(), which looks the user up again, and before
        // the banner is asked to update.
        CSessionManager::instance()->setUsers(users);
        showUser();
        emit shouldUpdateBanner();
    }
    app->pageRefreshRunning = false;
}

void ProfilePage::choosePicture()
{
    const QString folder =
        KS::existingStartFolder(KS::appSettings().value(QLatin1String(kLastPictureDir)).toString());
    const QString path =
        QFileDialog::getOpenFileName(this, tr("Select profile picture"), folder, tr("Images (*.jpg *.jpeg)"));
    KS::appSettings().setValue(QLatin1String(kLastPictureDir), QFileInfo(path).absolutePath());
    if (path.isEmpty())
        return;
    uploadPicture(path);
}

void ProfilePage::uploadPicture(const QString& path)
{
    // The aspect ratio is ignored, so the result is square whatever the source: a 400 × 100
    // picture is halved in width and doubled in height.
    const QImage picture = QImage(path).scaled(200, 200, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const KS::CKsSession session = vaultSession();
    KS::CKsCommandUploadPicture command(picture);
    if (!command.exec(session, false, -1) || !command.isOk()) {
        profileWarnQueued(tr("Error uploading picture"));
        return;
    }
    // The two notifications enclose the refresh and must stay paired. They are reached only after
    // a successful upload; a failed one returns above without announcing a refresh.
    notifyRefreshStarted();
    refresh(true);
    notifyRefreshFinished();
}

void ProfilePage::changePassword()
{
    // The page takes no input while the checks and commands run. All outcomes run down to the end
    // of the method, where it is enabled again, so a return added in between would leave it
    // locked.
    setEnabled(false);
    const QString current = m_currentPassword->text();
    const QString next = m_newPassword->text();
    const QString confirmed = m_confirmation->text();
    const KS::CKsSession session = vaultSession();
    // The order of the tests decides the message. With current "abc", new "abc" and confirmation
    // "abd", the mismatch is reported, not the unchanged password. None of these three cases
    // contacts the server.
    if (next.isEmpty()) {
        profileWarn(tr("Empty password"), tr("Input password is empty"));
    } else if (next != confirmed) {
        profileWarn(tr("Passwords mismatch"), tr("Input password and confirmed password mismatch"));
    } else if (next == current) {
        profileWarn(tr("Passwords not changed"), tr("Input password and old password are the same"));
    } else {
        // The policy is fetched for each attempt and the change is sent only once it is known and
        // met. If it cannot be fetched, the password is not changed.
        KS::CKsCommandGetPasswordPolicy policyCommand;
        if (!policyCommand.exec(session, false, -1) || !policyCommand.isOk()) {
            profileWarnQueued(tr("Error getting password policy"));
        } else {
            const KS::CKsPasswordPolicy policy = KS::passwordPolicyFromCommand(policyCommand);
            QString rules;
            // check() gets rules by reference, and that text becomes the body of the warning when
            // the password is refused.
            if (!policy.check(next, session.profile, rules)) {
                profileWarn(tr("Error with password policy"), rules);
            } else {
                KS::CKsCommandUserPasswordChange change(current, next);
                if (!change.exec(session, false, -1) || !change.isOk())
                    profileWarnQueued(tr("Error changing password"));
                else if (profileErrors())
                    profileErrors()->showInformation(tr("Password successfully changed"),
                                                     tr("Your password has been successfully changed"),
                                                     nullptr);
            }
        }
    }
    // The fields are emptied after success and failure alike, so the user types all three again
    // and no password stays in the form.
    m_currentPassword->clear();
    m_newPassword->clear();
    m_confirmation->clear();
    setEnabled(true);
}

// The box has already changed when this runs, so only a failure needs action: it goes back to its
// previous state. For example, ticking it with a failing command unticks it again, without a
// message from this method.
void ProfilePage::updateEmailOption(bool checked)
{
    const KS::CKsSession session = vaultSession();
    KS::CKsCommandUserEmailNotificationsUpdate command(checked);
    if (!command.exec(session, true, -1) || !command.isOk())
        m_emailOption->setChecked(!checked);
}

} // namespace KSUI
