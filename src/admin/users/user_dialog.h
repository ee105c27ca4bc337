#pragma once

#include "app/dialogs/logon_dialogs.h"
#include "protocol/user/ks_user.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace KSUI {

// The form of one user account. It edits a copy of the record and sends
// nothing: its opener sends the record after acceptance.
class UserDialog : public QDialog
{
    Q_OBJECT
public:
    // A new user, for the logon the opener acts for.
    explicit UserDialog(const LogonScope& logon);
    UserDialog(const KS::CKsUser& user, const LogonScope& logon, QWidget* parent);

    // The edited record; meaningful once accepted.
    KS::CKsUser user() const { return m_user; }
    // Forgets the typed password, in the form and in the record.
    void clearPassword();

    QLineEdit* loginEdit() const { return m_login; }
    QLineEdit* firstNameEdit() const { return m_firstName; }
    QLineEdit* lastNameEdit() const { return m_lastName; }
    QLineEdit* passwordEdit() const { return m_password; }
    QCheckBox* mustChangeBox() const { return m_mustChange; }
    QLineEdit* identifierEdit() const { return m_identifier; }
    QComboBox* privilegeCombo() const { return m_privilege; }
    QLineEdit* emailEdit() const { return m_email; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void buildForm();
    void onAccepted();

    LogonScope m_logon;
    KS::CKsUser m_user;
    QLineEdit* m_login = nullptr;
    QLineEdit* m_firstName = nullptr;
    QLineEdit* m_lastName = nullptr;
    QLineEdit* m_password = nullptr;
    QCheckBox* m_mustChange = nullptr;
    QLineEdit* m_identifier = nullptr;
    QComboBox* m_privilege = nullptr;
    QLineEdit* m_email = nullptr;
};

// Sends the record with the insert-user (insert true) or edit-user command under the
// logon given, synchronously and without notification; true when the server accepted
// it. Nothing goes when that logon is no longer the current one. The record's password
// is cleared afterwards, whatever the outcome.
bool sendUserRecord(KS::CKsUser& user, bool insert, const LogonScope& logon);

} // namespace KSUI
