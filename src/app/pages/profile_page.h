/*
 * Declares the profile page, whose widgets are created in the constructor and reachable through
 * plain getters. Data reaches the form through showUser(), called at construction and after a
 * successful refresh(). The private slots' work starts from the buttons and the check box, while
 * navigation and banner updates leave the page as signals.
 */
#pragma once

#include "ui/kit/base_page.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace KSUI {

class StyledCheckBox;
class UserPhotoWidget;

// The logged-in user's name, address and picture, with the picture upload,
// the password change and the e-mail option.
class ProfilePage : public BasePage
{
    Q_OBJECT
public:
    explicit ProfilePage(QWidget* parent = nullptr);

    void refresh(bool force) override;
    // Sends the picture at the path, scaled to 200 × 200 pixels.
    void uploadPicture(const QString& path);

    // The getters lend pointers to widgets that belong to the page through Qt's parent chain:
    // callers must not delete them or keep them beyond the page.
    UserPhotoWidget* photo() const { return m_photo; }
    QPushButton* uploadButton() const { return m_upload; }
    QPushButton* changeButton() const { return m_change; }
    QPushButton* backButton() const { return m_back; }
    QLabel* nameValue() const { return m_nameValue; }
    QLabel* emailValue() const { return m_emailValue; }
    QLineEdit* currentPassword() const { return m_currentPassword; }
    QLineEdit* newPassword() const { return m_newPassword; }
    QLineEdit* confirmation() const { return m_confirmation; }
    StyledCheckBox* emailOption() const { return m_emailOption; }

signals:
    // Emitted by refresh() after the new user list is stored, so a receiver that reads the session
    // manager finds the fresh user.
    void shouldUpdateBanner();
    void shouldGoToPrevious();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void choosePicture();
    void changePassword();
    void updateEmailOption(bool checked);
    void showUser();

    // Null until the constructor creates it; the language change handler uses this pointer to tell
    // whether the form exists.
    QLabel* m_nameTitle = nullptr;
    QLabel* m_emailTitle = nullptr;
    UserPhotoWidget* m_photo = nullptr;
    QPushButton* m_upload = nullptr;
    QLabel* m_currentTitle = nullptr;
    QLabel* m_newTitle = nullptr;
    QLabel* m_confirmTitle = nullptr;
    QPushButton* m_change = nullptr;
    QPushButton* m_back = nullptr;
    QLabel* m_nameValue = nullptr;
    QLabel* m_emailValue = nullptr;
    QLineEdit* m_currentPassword = nullptr;
    QLineEdit* m_newPassword = nullptr;
    QLineEdit* m_confirmation = nullptr;
    StyledCheckBox* m_emailOption = nullptr;
    QLabel* m_emailOptionTitle = nullptr;
};

} // namespace KSUI
