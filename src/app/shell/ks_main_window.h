#pragma once

#include <QDate>
#include <QList>
#include <QMainWindow>
#include <QPixmap>

#include <functional>

class QVBoxLayout;

#include "model/action/ks_action.h"
#include "model/model/ks_model.h"
#include "model/project/ks_project.h"
#include "model/publication/ks_publication.h"

namespace KS {
class CKsSession;
class DataVault;
} // namespace KS

namespace KSUI {
class ActionsExecStatusesPageBase;
class AnswerPageBase;
class Banner;
class BasePage;
class HistoryPageBase;
class HomePage;
class IconIndexPage;
class InstancePage;
class LoginPage;
class PollingHistoryPageBase;
class PreviewPageBase;
class ProfilePage;
class ProjectListPageBase;
class PublicationsPageBase;
class RepliesPageBase;
class RestitutionPageBase;
class TemplatesPageBase;
} // namespace KSUI

// A main window: the top bar above one page at a time, with a history of pages.
class KsMainWindow : public QMainWindow
{
    Q_OBJECT
public:
    enum PageType
    {
        Login = 0,
        Home,
        Answer,
        Projects,
        Templates,
        Publications,
        Replies,
        History,
        Profile,
        Preview,
        Instances,
        Restitution,
        ActionsExecStatuses,
        PollingHistory,
        IconIndex
    };
    Q_ENUM(PageType)

    explicit KsMainWindow(QWidget* parent = nullptr);
    ~KsMainWindow() override;
    // Shown as the saved geometry says; maximised when none was ever saved.
    void showAsSaved();

    // False when the page shown refused to close: it stays, and nothing else changes.
    bool showPage(int type, bool addToHistory, bool force);
    bool isCurrentPageRefreshing() const;
    bool hasOpenedDocument() const;
    QString openedDocumentPath() const;
    bool closeQuestionnaire();
    // True when the window's own page holds a questionnaire opened under another logon than
    // the current one: kept past its end, it waits for its own account.
    bool holdsQuestionnaireOfEarlierLogon() const;
    // Asks each questionnaire window of its own that belongs to the current logon, in turn,
    // to close; false at the first one the user keeps, which stays open with the ones after it.
    bool closeAnswerWindows();
    void openDocument(const QString& path, bool closeFirst, bool lockFile, bool newWindow);
    void clearPagesAfterLogout();

    // A publication link that waits for the next login on its instance.
    struct PendingPublication
    {
        QString instanceName;
        qint64 projectId = 0;
        qint64 modelId = 0;
        QDate statementDate;
        qint64 questionnaireId = 0;
        bool isEmpty() const { return instanceName.isEmpty() && projectId == 0 && !statementDate.isValid(); }
    };
    const PendingPublication& pendingPublication() const { return m_pendingPublication; }

    // For the shell's own checks.
    int currentPageType() const { return m_currentPageType; }
    QWidget* currentPage() const { return m_currentPage; }
    const QList<int>& history() const { return m_history; }
    int historyIndex() const { return m_historyIndex; }
    KSUI::Banner* banner() const { return m_banner; }
    KSUI::LoginPage* loginPage() const { return m_loginPage; }
    KSUI::AnswerPageBase* answerPage() const { return m_answerPage; }
    // The page of a type, or null when it does not exist.
    QWidget* page(int type) const;
    const QList<KSUI::AnswerPageBase*>& answerWindows() const { return m_answerWindows; }
    // The caption the top bar gets for a type.
    static QString pageCaption(int type);

signals:
    void languageChangeRequest(const QString& lang);
    void loginSuccess(const KS::CKsSession& session);
    void logoutRequest();
    void closed();
    void openLocalDocument();

public slots:
    void onShowHome();
    void onShowLogin();
    void onShowAnswer();
    KSUI::AnswerPageBase* onShowAnswerWindow();
    void onShowTemplates(KS::CKsProject* project);
    void onShowMessages(KS::CKsProject* project, qint64 modelId);
    void onShowActions(KS::CKsProject* project, qint64 modelId);
    void onShowPublications(KS::CKsProject* project);
    void onShowReplies(KS::CKsPublication* publication);
    void onShowRepliesWithIds(qint64 projectId, const KS::KsPublicationId& publicationId,
                              qint64 questionnaireId);
    void onShowHistory(KS::CKsProject* project);
    void onShowActionPreview(KS::CKsAction* action, qint64 statusId);
    void onShowRestitution(KS::CKsPublication* publication);
    void onShowRestitutionWithIds(qint64 projectId, const KS::KsPublicationId& restitutionId,
                                  qint64 questionnaireId);
    void onShowActionsExecStatuses(KS::CKsProject* project, qint64 modelId);
    void onShowLastPublication(KS::CKsModel* model);
    void onShowInstances();
    void onShowPollingHistory();
    void onShowIconIndex();
    void onShowPrevious();
    void onShowNext();
    void onShowPreviousAndRefresh();
    void onClearPages();
    void onApplyValidationAddress();
    void onOpenStream(const QString& blobName, const QByteArray& bytes, qint64 answerId, bool hasRights,
                      bool showValidation, bool showDraft, bool campaignClosed);
    void onOpenStreamAndForcePreview(const QString& blobName, const QByteArray& bytes, qint64 answerId,
                                     bool hasRights, bool showValidation, bool showDraft,
                                     bool campaignClosed);
    void onOpenRestitutionStream(const QString& blobName, const QByteArray& bytes, qint64 restitutionId,
                                 bool markAsRead);
    bool onShowPublication(const QString& instanceName, qint64 projectId, qint64 modelId, const QDate& date,
                           qint64 questionnaireId);
    void onShowPublicationWhenLogged(const QString& instanceName, qint64 projectId, qint64 modelId,
                                     const QDate& date, qint64 questionnaireId);
    void onClearPublicationWhenLogged();
    void onProcessError();
    void onProcessQuestion(int kind);
    void beginRefresh();
    void finishRefresh();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createLoginPage();
    void createHomePage();
    void createAnswerPage();
    void createProjectListPage();
    void createTemplatesPage();
    void createPublicationsPage();
    void createRepliesPage();
    void createHistoryPage();
    void createProfilePage();
    void createPreviewPage();
    void createInstancePage();
    void createRestitutionPage();
    void createActionsExecStatusesPage();
    void createPollingHistoryPage();
    void createIconIndexPage();
    void connectRefreshSignals(KSUI::BasePage* page);
    // The page's own caption goes to the top bar while the page is the one shown.
    void connectCaption(KSUI::BasePage* page);
    // Drops the pages that show the session's data; true when the shown one was among them.
    bool dropSessionPages();
    void onLogonChanged();
    QWidget* ensurePage(int type);
    void dropPreviewEntry();
    void refreshCurrent(bool force);
    void updateBannerForSession();
    void resetAnswerPage();
    // The answer page is done with its questionnaire: the page before it, else Home.
    void leaveAnswerPage();
    void restoreGeometryFromSettings();
    KS::DataVault* sessionVault() const;
    KS::CKsProject* loadedProject(KS::DataVault* vault, qint64 projectId);
    static constexpr int kProjectWaitMs = 30000;
    bool openSentRestitution(qint64 questionnaireId, qint64 restitutionId);
    // A new answer window for open(); closed again when open() fails.
    bool openInAnswerWindow(const std::function<bool(KSUI::AnswerPageBase*)>& open);
    bool ownsReceiver(QObject* watched) const;
    // The page type of a window that shows no page: its pages went with the logon before (until
    // the new one's Home), or its questionnaire closed.
    static constexpr int kNoPage = -1;

    QWidget* m_pageHost = nullptr;
    QVBoxLayout* m_hostLayout = nullptr;
    QWidget* m_currentPage = nullptr;
    KSUI::LoginPage* m_loginPage = nullptr;
    KSUI::HomePage* m_homePage = nullptr;
    KSUI::AnswerPageBase* m_answerPage = nullptr;
    KSUI::ProjectListPageBase* m_projectListPage = nullptr;
    KSUI::TemplatesPageBase* m_templatesPage = nullptr;
    KSUI::PublicationsPageBase* m_publicationsPage = nullptr;
    KSUI::RepliesPageBase* m_repliesPage = nullptr;
    KSUI::HistoryPageBase* m_historyPage = nullptr;
    KSUI::ProfilePage* m_profilePage = nullptr;
    KSUI::PreviewPageBase* m_previewPage = nullptr;
    KSUI::InstancePage* m_instancePage = nullptr;
    KSUI::RestitutionPageBase* m_restitutionPage = nullptr;
    KSUI::ActionsExecStatusesPageBase* m_actionsExecStatusesPage = nullptr;
    KSUI::PollingHistoryPageBase* m_pollingHistoryPage = nullptr;
    KSUI::IconIndexPage* m_iconIndexPage = nullptr;
    KSUI::Banner* m_banner = nullptr;
    int m_currentPageType = Login;
    QList<int> m_history;
    int m_historyIndex = -1;
    QPixmap m_background;
    QList<KSUI::AnswerPageBase*> m_answerWindows;
    PendingPublication m_pendingPublication;
};
