#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace KSUI {

class FontAutoResizeLabel;

// The bar across the top of a main window: history buttons, the page caption and
// the refresh button. Every choice is a signal the window turns into navigation.
class Banner : public QWidget
{
    Q_OBJECT
public:
    explicit Banner(QWidget* parent = nullptr);

    QString caption() const;
    bool isPreviousEnabled() const { return m_previousEnabled; }
    bool isNextEnabled() const { return m_nextEnabled; }
    // Pages that refresh at the moment; the refresh button shows activity while above zero.
    int refreshCount() const { return m_refreshCount; }
    QPushButton* previousButton() const { return m_previous; }
    QPushButton* nextButton() const { return m_next; }
    QPushButton* homeButton() const { return m_home; }
    QPushButton* refreshButton() const { return m_refresh; }

    // Called whenever the session may have changed; `sessionOpen` shows the session controls.
    void updateForSession(bool sessionOpen);
    void resetRefreshButton();
    void showPollingError(const QString& message);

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
    void enablePreviousPageButton(bool enable);
    void enableNextPageButton(bool enable);
    void refreshStarted();
    void refreshEnded();

private:
    QPushButton* m_home = nullptr;
    QPushButton* m_previous = nullptr;
    QPushButton* m_next = nullptr;
    FontAutoResizeLabel* m_caption = nullptr;
    QPushButton* m_refresh = nullptr;
    QPushButton* m_logout = nullptr;
    bool m_nextEnabled = false;
    bool m_previousEnabled = false;
    int m_refreshCount = 0;
};

} // namespace KSUI
