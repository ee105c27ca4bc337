/*
 * Asks for a user name and an e-mail address beside the fixed name of one instance. OK leads to
 * checkFields, which accepts the dialog once both fields hold text, while Cancel rejects it at
 * once. The caller reads the two line edits after exec() returns, so the dialog object must still
 * exist then.
 */
#include "app/login/forgotten_password_dialog.h"

#include "core/app_context.h"
#include "core/error/error_manager.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace KSUI {

ForgottenPasswordDialog::ForgottenPasswordDialog(const QString& instance, QWidget* parent,
                                                 Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    setWindowTitle(tr("Forgotten Password"));
    setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    grabGesture(Qt::TapAndHoldGesture);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    userNameEdit = new QLineEdit(this);
    emailEdit = new QLineEdit(this);
    form->addRow(tr("Instance"), new QLabel(instance, this));
    form->addRow(tr("Username"), userNameEdit);
    form->addRow(tr("E-mail"), emailEdit);
    layout->addLayout(form);
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    layout->addWidget(buttonBox);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &ForgottenPasswordDialog::checkFields);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Stops at the first empty field, so with both empty only the user name is reported, and the
// dialog stays open for another try. The text is not trimmed: a single space counts as filled in.
void ForgottenPasswordDialog::checkFields()
{
    KS::ErrorManager* errors = KS::AppContext::errorManager();
    if (userNameEdit->text().isEmpty()) {
        if (errors)
            errors->addError(tr("Missing user name."), -1, 1, true);
        return;
    }
    if (emailEdit->text().isEmpty()) {
        if (errors)
            errors->addError(tr("Missing email."), -1, 1, true);
        return;
    }
    accept();
}

} // namespace KSUI
