/*
 * Declares an SMTP sender that keeps its settings in the application's store and can show them as
 * form rows, plus the factory returning it. Build, apply and clear have to be called on the same
 * object, since the pointers to the form's widgets live in it.
 */
#pragma once

#include "answer/mail/mail_smtp.h"

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;

// The SMTP sender with the application's settings keys and settings form.
class CMailSMTPAnswer : public KS::CMailSMTP
{
public:
    explicit CMailSMTPAnswer(const QString& logPath) : KS::CMailSMTP(logPath) {}
    ~CMailSMTPAnswer() override;

    bool loadSettings() override;
    void saveSettings() override;
    void buildSettingsForm(QWidget* parent, QFormLayout* form, bool editable, int row) override;
    void clearSettingsForm() override;
    void applySettingsForm() override;

private:
    // Null while no form is built; the password pair also stays null in a read-only form. The
    // destructor leaves these objects to their Qt parents.
    QLabel* m_serverLabel = nullptr;
    QLineEdit* m_serverEdit = nullptr;
    QHBoxLayout* m_portRow = nullptr;
    QLineEdit* m_portEdit = nullptr;
    QLabel* m_encryptionLabel = nullptr;
    QComboBox* m_encryptionCombo = nullptr;
    QLabel* m_portLabel = nullptr;
    QLabel* m_loginLabel = nullptr;
    QLineEdit* m_loginEdit = nullptr;
    QLabel* m_passwordLabel = nullptr;
    QLineEdit* m_passwordEdit = nullptr;
};

// Makes the sender of a message type; only 0, SMTP, exists.
class CMailFactory : public KS::IMailFactory
{
public:
    std::unique_ptr<KS::IMail> createConfiguredMail() override;
    std::unique_ptr<KS::IMail> createMail(int type) override;
};
