/*
 * Edits a user record in a form and, separately, sends such a record to the server. Both
 * constructors go through buildForm(), which fills the fields from m_user; onAccepted() copies
 * them back before closing, so a cancelled dialog leaves m_user unchanged. The opener then takes
 * user(), passes it to sendUserRecord() and can call clearPassword() to wipe what the dialog still
 * holds. The LogonScope given at construction decides whether a password can be entered.
 */
#include "admin/users/user_dialog.h"

#include "core/number/units.h"
#include "protocol/commands/edit_commands.h"
#include "protocol/instances/ks_instance.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStyle>

#include <algorithm>

namespace KSUI {

namespace {

// Room for the field's text, or for its hint while it is empty, and never less
// than a name or an address usually needs.
void widenToText(QLineEdit* edit)
{
    // Measured once from the current content, so the texts and hints must be set before the call;
    // later typing does not widen the field.
    const QString text = edit->text().isEmpty() ? edit->placeholderText() : edit->text();
    const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
    const int need = edit->fontMetrics().horizontalAdvance(text) + 2 * frame + 8;
    edit->setMinimumWidth(std::max(need, KS::scaleFrom96Dpi(240)));
}

} // namespace

// The record is default-constructed here, and the form shows its default values.
UserDialog::UserDialog(const LogonScope& logon) : QDialog(nullptr), m_logon(logon)
{
    LogonDialogs::hold(this, m_logon);
    buildForm();
}

UserDialog::UserDialog(const KS::CKsUser& user, const LogonScope& logon, QWidget* parent)
    : QDialog(parent), m_logon(logon), m_user(user)
{
    LogonDialogs::hold(this, m_logon);
    buildForm();
}

void UserDialog::buildForm()
{
    setWindowTitle(tr("User"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    auto* form = new QFormLayout(this);

    m_login = new QLineEdit(m_user.login(), this);
    form->addRow(tr("Username"), m_login);
    m_firstName = new QLineEdit(m_user.firstname(), this);
    form->addRow(tr("First Name"), m_firstName);
    m_lastName = new QLineEdit(m_user.lastname(), this);
    form->addRow(tr("Last Name"), m_lastName);
    // Starts empty also for an existing user: the password of the record is not shown.
    m_password = new QLineEdit(this);
    m_password->setEchoMode(QLineEdit::Password);
    // A password never travels where it could be read on the way.
    if (!KS::isConfidentialTransport(m_logon.session().instance)) {
        m_password->setEnabled(false);
        m_password->setPlaceholderText(tr("Only over an encrypted connection"));
    }
    form->addRow(tr("Password"), m_password);
    m_mustChange = new QCheckBox(tr("Must change password"), this);
    m_mustChange->setChecked(m_user.mustChangePwd());
    form->addRow(m_mustChange);
    m_identifier = new QLineEdit(m_user.identifier(), this);
    form->addRow(tr("Identifier"), m_identifier);

    m_privilege = new QComboBox(this);
    m_privilege->addItem(tr("Replier"), 0);
    m_privilege->addItem(tr("Validator"), 1);
    m_privilege->addItem(tr("Manager"), 2);
    m_privilege->addItem(tr("Developer"), 3);
    m_privilege->addItem(tr("Admin"), 4);
    // findData() gives -1 for a privilege that is not among the entries 0 to 4; the first entry is
    // then selected, and accepting the form stores its value 0.
    const int current = m_privilege->findData(m_user.privilege(), Qt::UserRole, Qt::MatchExactly);
    m_privilege->setCurrentIndex(current >= 0 ? current : 0);
    form->addRow(tr("Privilege"), m_privilege);

    m_email = new QLineEdit(m_user.email(), this);
    // Typing is limited to text that can still grow into a match. The option makes the
    // capital-letter classes accept small letters too, and the part after the last dot takes two
    // to four letters.
    m_email->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\b[A-Z0-9._%+-]+@[A-Z0-9.-]+\\.[A-Z]{2,4}\\b"),
                           QRegularExpression::CaseInsensitiveOption),
        m_email));
    form->addRow(tr("Email"), m_email);
    // Runs after the password hint has been set, so that the longer hint of a disabled field is
    // measured as well.
    for (QLineEdit* edit : {m_login, m_firstName, m_lastName, m_password, m_identifier, m_email})
        widenToText(edit);

    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    box->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    form->addRow(box);
    connect(box, &QDialogButtonBox::accepted, this, &UserDialog::onAccepted);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    grabGesture(Qt::TapAndHoldGesture);
}

// First called from within buildForm(), because setWindowTitle() sends its event at once, before
// the fields exist. It must therefore not touch the m_ widgets.
void UserDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::WindowTitleChange && event->type() != QEvent::FontChange)
        return;
    // The opener names the user in the title: the window is wide enough for the
    // title bar to show it, beside the icon and the buttons a title bar holds.
    QFont bold = font();
    bold.setBold(true);
    // Leaves five squares of title bar height, with a lower limit for styles that report a small
    // one: a height of 30 against a limit of 24 adds 150 pixels to the bold title's width.
    const int buttons =
        5 * std::max(style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this), KS::scaleFrom96Dpi(24));
    setMinimumWidth(QFontMetrics(bold).horizontalAdvance(windowTitle()) + buttons);
}

void UserDialog::onAccepted()
{
    m_user.setLogin(m_login->text());
    m_user.setFirstname(m_firstName->text());
    m_user.setLastname(m_lastName->text());
    // A disabled field yields a null string, so the record carries no password when the transport
    // is not confidential.
    m_user.setPassword(m_password->isEnabled() ? m_password->text() : QString());
    m_user.setMustChangePwd(m_mustChange->isChecked());
    m_user.setIdentifier(m_identifier->text());
    m_user.setPrivilege(m_privilege->currentData(Qt::UserRole).toInt());
    m_user.setEMail(m_email->text());
    // Last, so that the record is complete when the opener learns of the acceptance.
    accept();
}

void UserDialog::clearPassword()
{
    // After onAccepted() the password is held twice, in the field and in m_user; clearing one
    // alone would leave the other.
    m_password->clear();
    m_user.setPassword(QString());
}

bool sendUserRecord(KS::CKsUser& user, bool insert, const LogonScope& logon)
{
    bool accepted = false;
    // The logon is tested in both branches, so with a logon that is no longer current neither
    // command is built and the result stays false.
    if (logon.isCurrent() && insert) {
        KS::CKsCommandInsertUser command(user);
        // Both tests are needed: exec() tells whether the command ran, isOk() whether its answer
        // was positive.
        accepted = command.exec(logon.session(), false, -1) && command.isOk();
    } else if (logon.isCurrent()) {
        KS::CKsCommandEditUser command(user);
        accepted = command.exec(logon.session(), false, -1) && command.isOk();
    }
    // Changes the caller's object on each path, so a second attempt with the same record needs the
    // password set again.
    user.setPassword(QString());
    return accepted;
}

} // namespace KSUI
