#include "admin/users/user_dialog.h"

#include "protocol/commands/edit_commands.h"
#include "protocol/instances/ks_instance.h"
#include "protocol/session/session_manager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace KSUI {

UserDialog::UserDialog() : QDialog(nullptr)
{
    buildForm();
}

UserDialog::UserDialog(const KS::CKsUser& user, QWidget* parent) : QDialog(parent), m_user(user)
{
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
    m_password = new QLineEdit(this);
    m_password->setEchoMode(QLineEdit::Password);
    // A password never travels where it could be read on the way.
    if (!KS::isConfidentialTransport(CSessionManager::instance()->sessionCopy().instance)) {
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
    const int current = m_privilege->findData(m_user.privilege(), Qt::UserRole, Qt::MatchExactly);
    m_privilege->setCurrentIndex(current >= 0 ? current : 0);
    form->addRow(tr("Privilege"), m_privilege);

    m_email = new QLineEdit(m_user.email(), this);
    m_email->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\b[A-Z0-9._%+-]+@[A-Z0-9.-]+\\.[A-Z]{2,4}\\b"),
                           QRegularExpression::CaseInsensitiveOption),
        m_email));
    form->addRow(tr("Email"), m_email);

    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    box->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    form->addRow(box);
    connect(box, &QDialogButtonBox::accepted, this, &UserDialog::onAccepted);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    grabGesture(Qt::TapAndHoldGesture);
}

void UserDialog::onAccepted()
{
    m_user.setLogin(m_login->text());
    m_user.setFirstname(m_firstName->text());
    m_user.setLastname(m_lastName->text());
    m_user.setPassword(m_password->isEnabled() ? m_password->text() : QString());
    m_user.setMustChangePwd(m_mustChange->isChecked());
    m_user.setIdentifier(m_identifier->text());
    m_user.setPrivilege(m_privilege->currentData(Qt::UserRole).toInt());
    m_user.setEMail(m_email->text());
    accept();
}

void UserDialog::clearPassword()
{
    m_password->clear();
    m_user.setPassword(QString());
}

bool sendUserRecord(KS::CKsUser& user, bool insert)
{
    const KS::CKsSession session = CSessionManager::instance()->sessionCopy();
    bool accepted = false;
    if (insert) {
        KS::CKsCommandInsertUser command(user);
        accepted = command.exec(session, false, -1) && command.isOk();
    } else {
        KS::CKsCommandEditUser command(user);
        accepted = command.exec(session, false, -1) && command.isOk();
    }
    user.setPassword(QString());
    return accepted;
}

} // namespace KSUI
