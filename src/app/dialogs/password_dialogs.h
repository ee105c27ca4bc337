#pragma once

#include "app/dialogs/logon_dialogs.h"

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QTextEdit;

namespace KS {

// Asked right after a logon whose account must get a new password.
class MustChangePasswordDialog : public QDialog
{
    Q_OBJECT
public:
    explicit MustChangePasswordDialog(QWidget* parent = nullptr);

    bool passwordChanged = false;

    QLineEdit* currentPwd = nullptr;
    QLineEdit* newPwd = nullptr;
    QLineEdit* confirmNewPwd = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

private:
    void changePassword();

    // Asked for the logon just made: the change goes with it.
    const KSUI::LogonScope m_logon;

    QTextEdit* m_message = nullptr;
};

// Asked after a logon when the user has no e-mail address on the server.
class MustSetEmailDialog : public QDialog
{
    Q_OBJECT
public:
    explicit MustSetEmailDialog(QWidget* parent = nullptr);

    // The whole text has the form of an e-mail address.
    static bool looksLikeEmail(const QString& text);

    QLineEdit* lineEdit = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

private:
    void storeEmail();

    // Asked for the logon just made: the address goes with it.
    const KSUI::LogonScope m_logon;
};

} // namespace KS
