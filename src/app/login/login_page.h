/*
 * Lets the user pick an instance and sign in to it, and announces the outcome through signals. The
 * page switches neither screen nor language itself: it emits a request and leaves the change to
 * the receiver. Its public slots bring in outside changes, such as a new instance list or an
 * opened local file.
 */
#pragma once

#include "protocol/instances/ks_instance.h"

#include <QPixmap>
#include <QStringList>
#include <QSvgRenderer>
#include <QWidget>

class QAction;
class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace KS {
class CKsSession;
}

namespace KSUI {

class HorizontalPaddingComboBox;
class WaitingSpinnerWidget;

// The first page of every main window: instance, language and login, then a
// password or OpenID Connect logon.
class LoginPage : public QWidget
{
    Q_OBJECT
public:
    explicit LoginPage(QWidget* parent = nullptr);

    void setCurrentInstance(const QString& name);

    // For the shell's own checks.
    bool isOidcInstance() const;
    bool passwordLogonAllowed() const { return m_passwordLogonAllowed; }
    const QStringList& logonInfo() const { return m_logonInfo; }
    int controlWidth() const { return m_controlWidth; }
    HorizontalPaddingComboBox* languageCombo() const { return m_languageCombo; }
    HorizontalPaddingComboBox* instanceCombo() const { return m_instanceCombo; }
    QComboBox* loginCombo() const { return m_loginCombo; }
    QLineEdit* passwordField() const { return m_password; }
    QToolButton* forgottenPasswordButton() const { return m_forgottenButton; }
    QPushButton* connectButton() const { return m_connectButton; }
    QPushButton* oidcButton() const { return m_oidcButton; }
    QPushButton* documentButton() const { return m_documentButton; }
    QAction* forgottenPasswordAction() const { return m_forgottenAction; }
    WaitingSpinnerWidget* spinner() const { return m_spinner; }

signals:
    void loginSuccess(const KS::CKsSession& session);
    void shouldGoToInstances();
    void openLocalDocument();
    void shouldGoToAnswer();
    void languageChangeRequest(const QString& lang);

public slots:
    void reloadInstances();
    // Only stores the flag. The document button's caption follows at the next show or language
    // change, while its click handler reads the flag at once.
    void setLocalFileOpened(bool yes) { m_localFileOpened = yes; }
    void doLogin();
    void doOIDCLogin();

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void startSpinner();
    void stopSpinner();
    void currentInstanceChanged(const QString& name);

private:
    void fillLanguages();
    void layoutControls();
    void updateOidcButtonText();
    void loadLogonInfo(const QString& name);
    void completeLogin(KS::KsInstance& instance, bool mustChangePassword);
    void logonWithAccessToken(KS::KsInstance& instance, const QString& token);
    void focusPasswordField();
    void onForgottenPassword();
    void retranslate();

    HorizontalPaddingComboBox* m_languageCombo = nullptr;
    HorizontalPaddingComboBox* m_instanceCombo = nullptr;
    QComboBox* m_loginCombo = nullptr;
    QLineEdit* m_password = nullptr;
    QToolButton* m_forgottenButton = nullptr;
    QPushButton* m_connectButton = nullptr;
    QPushButton* m_oidcButton = nullptr;
    QPushButton* m_documentButton = nullptr;
    WaitingSpinnerWidget* m_spinner = nullptr;
    KS::KsInstanceList m_instances;
    QAction* m_forgottenAction = nullptr;
    // Set once in the constructor; layoutControls derives both panel sizes from it.
    int m_controlWidth = 0;
    int m_panelWidth = 0;
    int m_panelHeight = 0;
    QSvgRenderer m_logo;
    QPixmap m_background;
    bool m_localFileOpened = false;
    // Read by position: 0 the kind of logon, 1 and 2 the authorization and token addresses, 3 the
    // scope, 4 the client id, 6 whether passwords are allowed, 7 the provider's name, 8 the shared
    // key. Empty while no instance is selected.
    QStringList m_logonInfo;
    // Updated only when an OpenID Connect instance is loaded, so it means something only while
    // isOidcInstance() is true.
    bool m_passwordLogonAllowed = false;
};

} // namespace KSUI
