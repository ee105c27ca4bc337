#pragma once

#include <QIcon>
#include <QWidget>

#include <functional>

class QLabel;
class QMenu;
class QPushButton;
class QStackedWidget;
class QWidgetAction;
class QAction;

namespace KSUI {

class FontAutoResizeLabel;
class UserPhotoWidget;
class WaitingSpinnerWidget;

// The blue bar across the top of a main window: navigation menu, home and history
// buttons, the page caption, refresh and polling state, and the user's photo with
// the profile menu. Every choice is a signal the window turns into navigation.
class Banner : public QWidget
{
    Q_OBJECT
public:
    explicit Banner(QWidget* parent = nullptr);

    // Called whenever the session or the user's data may have changed.
    void updateForSession();
    // The window shows a page of the session: false on the login page, even while a session
    // is kept for a questionnaire, whose bar is the login page's own.
    void setSignedIn(bool signedIn);
    bool signedIn() const;
    void resetRefreshButton();
    void showPollingError();
    // Sends the import file's bytes: the prepare command, the choice of models
    // to replace when some exist, then the import on the thread pool.
    void importFile(const QString& path);
    // The entries of the navigation menu for the current session and user.
    void fillMenu(QMenu* menu);

    QString caption() const;
    bool isPreviousEnabled() const { return m_previousEnabled; }
    bool isNextEnabled() const { return m_nextEnabled; }
    QPushButton* menuButton() const { return m_menuButton; }
    QPushButton* homeButton() const { return m_home; }
    QPushButton* previousButton() const { return m_previous; }
    QPushButton* nextButton() const { return m_next; }
    QPushButton* refreshButton() const { return m_refresh; }
    QStackedWidget* refreshStack() const { return m_refreshStack; }
    UserPhotoWidget* photo() const { return m_photo; }
    QMenu* profileMenu() const { return m_profileMenu; }
    QLabel* userNameLabel() const { return m_userName; }
    static QString menuStyleSheet(bool profile);

signals:
    void languageChangeRequest(const QString& lang);
    void logoutRequest();
    void shouldGoToHome();
    void shouldGoToAnswer();
    void shouldGoToProjects();
    void shouldGoToTemplates();
    void shouldGoToActionsExecStatuses();
    void shouldGoToHistory();
    void shouldOpenUserRights();
    void shouldOpenGroupRights();
    void shouldGoToProfile();
    void shouldGoToInstances();
    void shouldGoToPrevious();
    void shouldGoToNext();
    void refreshRequest();
    void shoulGoToLogin();
    void shouldGoToPollingHistory();
    void shouldGoToIconIndex();

public slots:
    void updateCaption(const QString& caption);
    void showMenu();
    void showProfileMenu();
    void enablePreviousPageButton(bool enable);
    void enableNextPageButton(bool enable);
    void updatePhotoWidgetMenu();
    void refreshStarted();
    void refreshEnded();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void openImportDialog();
    void onLogout();
    QAction* addMenuAction(QMenu* menu, const QString& text, const std::function<void()>& action);

    QPushButton* m_menuButton = nullptr;
    QPushButton* m_home = nullptr;
    QPushButton* m_previous = nullptr;
    QPushButton* m_next = nullptr;
    FontAutoResizeLabel* m_caption = nullptr;
    QStackedWidget* m_refreshStack = nullptr;
    QPushButton* m_refresh = nullptr;
    WaitingSpinnerWidget* m_spinner = nullptr;
    UserPhotoWidget* m_photo = nullptr;
    QMenu* m_profileMenu = nullptr;
    QLabel* m_userName = nullptr;
    QWidgetAction* m_userNameAction = nullptr;
    QAction* m_logoutAction = nullptr;
    QAction* m_profileAction = nullptr;
    QAction* m_loginAction = nullptr;
    bool m_nextEnabled = false;
    bool m_previousEnabled = false;
    bool m_signedIn = true;
    // The logon whose user the photo and the name show.
    quint64 m_userLogon = 0;
    QIcon m_previousOn;
    QIcon m_previousOff;
    QIcon m_nextOn;
    QIcon m_nextOff;
};

} // namespace KSUI
