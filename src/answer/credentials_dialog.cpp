/*
 * Builds a modal dialog with a user name and a password field and registers it as the transport's
 * credentials prompt. When the prompt is called, the dialog runs its own event loop, and the typed
 * texts are copied to the caller's strings if it was accepted.
 */
#include "answer/credentials_dialog.h"

#include "core/localization/localization.h"
#include "protocol/transport/credentials_prompt.h"

#include "core/number/units.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace KS {

CDlgCredentialsDialog::CDlgCredentialsDialog(const QString& askedFor, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    setMinimumWidth(scaleFrom96Dpi(300));
    setWindowTitle(loadString("strAuthentication"));
    setModal(true);
    // Built on the dialog, this layout becomes its top-level one; the form and button layouts join
    // it through addLayout() and are then owned by it.
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(loadString("strDlgCredentialAskFor").arg(askedFor), this);
    label->setWordWrap(true);
    layout->addWidget(label);
    layout->addSpacing(scaleFrom96Dpi(20));
    auto* form = new QFormLayout;
    m_user = new QLineEdit(this);
    m_user->setObjectName(QStringLiteral("userName"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("password"));
    m_password->setEchoMode(QLineEdit::Password);
    form->addRow(loadString("strUser"), m_user);
    form->addRow(loadString("strPassword"), m_password);
    layout->addLayout(form);
    layout->addSpacing(scaleFrom96Dpi(20));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(loadString("strOK"), this);
    ok->setObjectName(QStringLiteral("ok"));
    // Enter in either field presses this button.
    ok->setDefault(true);
    auto* cancel = new QPushButton(loadString("strCancel"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    grabGesture(Qt::TapAndHoldGesture);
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
        // The dialog lives on the stack of this call, so the texts must be read before it returns.
        CDlgCredentialsDialog dialog(text, parent);
        // Cancel, Escape and closing the window give 0; the caller's strings are then left as they
        // were.
        if (!dialog.exec())
            return false;
        *user = dialog.userName();
        *password = dialog.password();
        return true;
    });
}

} // namespace KS
