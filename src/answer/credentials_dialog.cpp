#include "answer/credentials_dialog.h"

#include "core/localization/localization.h"
#include "protocol/transport/credentials_prompt.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace KS {

CDlgCredentialsDialog::CDlgCredentialsDialog(const QString& server, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    setWindowTitle(loadString("strAuthentication"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(loadString("strDlgCredentialAskFor").arg(server), this);
    label->setWordWrap(true);
    layout->addWidget(label);
    auto* form = new QFormLayout;
    m_user = new QLineEdit(this);
    m_user->setObjectName(QStringLiteral("userName"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("password"));
    m_password->setEchoMode(QLineEdit::Password);
    form->addRow(loadString("strUser"), m_user);
    form->addRow(loadString("strPassword"), m_password);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(loadString("strOK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(loadString("strCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QString CDlgCredentialsDialog::userName() const
{
    return m_user->text();
}

QString CDlgCredentialsDialog::password() const
{
    return m_password->text();
}

void installCredentialsDialog()
{
    setCredentialsPrompt([](const QString& text, QWidget* parent, QString* user, QString* password) {
        CDlgCredentialsDialog dialog(text, parent);
        if (!dialog.exec())
            return false;
        *user = dialog.userName();
        *password = dialog.password();
        return true;
    });
}

} // namespace KS
