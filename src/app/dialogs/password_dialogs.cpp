/*
 * Builds and runs the two dialogs that ask for a new password or a missing e-mail address after a
 * logon. Both check the input locally, then send it with the session of their own m_logon, and
 * report failures through the application's error manager. They end differently: the password
 * dialog closes first and does its work on the accepted signal, so callers must read
 * passwordChanged, while the e-mail dialog works first and accepts only after the change
 * succeeded.
 */
#include "app/dialogs/password_dialogs.h"

#include "app/account_services.h"
#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "protocol/session/session_manager.h"
#include "protocol/user/password_policy.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextEdit>
#include <QVBoxLayout>

namespace KS {

namespace {
// Needs a button box that already has a Cancel button, because the pointer from button() is used
// unchecked. Call it before the dialog is shown: setWindowFlags() hides a visible window.
void commonSetup(QDialog* dialog, QDialogButtonBox* buttons)
{
    // The new hints are added to the present flags, so the window keeps its dialog type.
    dialog->setWindowFlags(dialog->windowFlags() | Qt::WindowMinimizeButtonHint |
                           Qt::WindowMaximizeButtonHint);
    dialog->grabGesture(Qt::TapAndHoldGesture);
    buttons->button(QDialogButtonBox::Cancel)->setText(QObject::tr("Cancel"));
}

QLineEdit* passwordEdit(const char* name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}
} // namespace

MustChangePasswordDialog::MustChangePasswordDialog(QWidget* parent) : QDialog(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("MustChangePasswordDialog"));
    resize(400, 200);
    QFont bold = font();
    bold.setWeight(75);
    setFont(bold);
    setWindowTitle(tr("Dialog"));

    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    // Made without a parent: addLayout() below hands it to the outer layout, which then owns it.
    auto* grid = new QGridLayout();
    grid->setObjectName(QStringLiteral("gridLayout"));
    m_message = new QTextEdit(this);
    m_message->setObjectName(QStringLiteral("message"));
    m_message->setReadOnly(true);
    m_message->setFrameShape(QFrame::NoFrame);
    m_message->setFrameShadow(QFrame::Sunken);
    // Without a filled viewport the dialog's background shows through, and the read-only text
    // looks like a label.
    m_message->viewport()->setAutoFillBackground(false);
    m_message->setStyleSheet(QStringLiteral("color: red;"));
    m_message->setMarkdown(tr("**An administrator required you change your password.**"));
    // The message takes both columns of row 0; the label and field pairs follow in rows 1 to 3.
    grid->addWidget(m_message, 0, 0, 1, 2);
    const auto row = [&](int r, const char* labelName, const QString& text, QLineEdit* edit) {
        auto* label = new QLabel(text, this);
        label->setObjectName(QLatin1String(labelName));
        grid->addWidget(label, r, 0);
        grid->addWidget(edit, r, 1);
    };
    currentPwd = passwordEdit("currentPwd", this);
    newPwd = passwordEdit("newPwd", this);
    confirmNewPwd = passwordEdit("confirmNewPwd", this);
    row(1, "currentPwdLabel", tr("Current password"), currentPwd);
    row(2, "newPwdLabel", tr("New password"), newPwd);
    row(3, "confirmNewPwdLabel", tr("Confirm new password"), confirmNewPwd);
    layout->addLayout(grid);
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    layout->addWidget(buttonBox);
    commonSetup(this, buttonBox);
    setTabOrder(currentPwd, newPwd);
    setTabOrder(newPwd, confirmNewPwd);
    // The message was created before the fields and would come first in the default tab order; the
    // chain puts it after them.
    setTabOrder(confirmNewPwd, m_message);
    currentPwd->setFocus();

    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // QDialog emits accepted after hiding the dialog but before exec() returns. The check
    // therefore runs once the window is gone, and passwordChanged is settled when a caller of
    // exec() goes on.
    connect(this, &QDialog::accepted, this, &MustChangePasswordDialog::changePassword);
}

// Goes through the checks from the cheapest to the server's own and stops at the first that fails,
// with one report for it. Each early return leaves passwordChanged false, even though the dialog's
// result is already Accepted.
void MustChangePasswordDialog::changePassword()
{
    passwordChanged = false;
    ErrorManager* errors = AppContext::errorManager();
    if (!errors)
        return;
    const QString current = currentPwd->text();
    const QString next = newPwd->text();
    // Tested before the comparisons: with all three fields blank, the new password equals both its
    // confirmation and the current one, and the user would be told that it has not changed.
    if (next.isEmpty()) {
        errors->reportWarning(tr("Empty password"), tr("Input password is empty"));
        return;
    }
    if (next != confirmNewPwd->text()) {
        errors->reportWarning(tr("Passwords mismatch"), tr("Input password and confirmed password mismatch"));
        return;
    }
    if (next == current) {
        errors->reportWarning(tr("Passwords not changed"),
                              tr("Input password and old password are the same"));
        return;
    }
    // One session serves the policy request, the profile for the check and the change itself, so
    // all three concern the same account.
    const CKsSession& session = m_logon.session();
    CKsPasswordPolicy policy;
    if (!fetchPasswordPolicy(session, &policy)) {
        errors->reportWarnings(tr("Error getting password policy"));
        return;
    }
    QString rules;
    // On refusal, check() supplies in rules the text that is shown to the user.
    if (!policy.check(next, session.profile, rules)) {
        errors->reportWarning(tr("Error with password policy"), rules);
        return;
    }
    // The KS:: prefix is needed: inside this method the plain name finds the member, which takes
    // no arguments.
    if (!KS::changePassword(session, current, next)) {
        errors->reportWarnings(tr("Error changing password"));
        return;
    }
    errors->showInformation(tr("Password successfully changed"),
                            tr("Your password has been successfully changed"));
    passwordChanged = true;
}

MustSetEmailDialog::MustSetEmailDialog(QWidget* parent) : QDialog(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("MustSetEmailDialog"));
    resize(400, 140);
    setWindowTitle(tr("No email registered"));
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    auto* label = new QLabel(tr("You don't have any email address saved, please enter one:"), this);
    label->setObjectName(QStringLiteral("label"));
    lineEdit = new QLineEdit(this);
    lineEdit->setObjectName(QStringLiteral("lineEdit"));
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    layout->addWidget(label);
    layout->addWidget(lineEdit);
    layout->addWidget(buttonBox);
    commonSetup(this, buttonBox);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // OK is not tied to accept() here. A refused address leaves the dialog open for another try,
    // and an Accepted result means that changeEmail() succeeded.
    connect(buttonBox, &QDialogButtonBox::accepted, this, &MustSetEmailDialog::storeEmail);
}

bool MustSetEmailDialog::looksLikeEmail(const QString& text)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("\\b[A-Z0-9._%+-]+@[A-Z0-9.-]+\\.[A-Z]{2,4}\\b")),
        QRegularExpression::CaseInsensitiveOption);
    return pattern.match(text).hasMatch();
}

void MustSetEmailDialog::storeEmail()
{
    ErrorManager* errors = AppContext::errorManager();
    const QString text = lineEdit->text();
    if (!looksLikeEmail(text)) {
        // The error manager may be null; the address is then still refused, only without a report.
        if (errors)
            errors->reportError(tr("Invalid email address"), tr("Input must be an email address"));
        return;
    }
    if (!changeEmail(m_logon.session(), text)) {
        if (errors)
            errors->reportWarnings(tr("Error changing user email"));
        return;
    }
    accept();
}

} // namespace KS
