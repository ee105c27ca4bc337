#pragma once

#include <QDialog>

class QDialogButtonBox;
class QLineEdit;

namespace KSUI {

// Asks for the user name and e-mail address of a forgotten-password request.
class ForgottenPasswordDialog : public QDialog
{
    Q_OBJECT
public:
    ForgottenPasswordDialog(const QString& instance, QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    QLineEdit* userNameEdit = nullptr;
    QLineEdit* emailEdit = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

private:
    void checkFields();
};

} // namespace KSUI
