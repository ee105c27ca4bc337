#pragma once

#include "app/single_application.h"

#include <QList>
#include <QMap>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QTimer>
#include <QTranslator>

#include <functional>
#include <memory>

class KsMainWindow;
class QAuthenticator;
class QKeyEvent;
class QNetworkReply;

namespace KS {

class CKsSession;
class CSAXElement;
class DataVault;
class ErrorManager;

// The application object: owns the error manager, the log mutex, the translators,
// the network access manager and the client cache of the open session, and keeps
// the list of main windows.
class KsApplication : public SingleApplication
{
    Q_OBJECT
public:
    KsApplication(int& argc, char** argv);
    ~KsApplication() override;

    static KsApplication* instance();

    // The client cache of the open session; throws "Logout during refresh." when none is open.
    DataVault* dataVault() const;
    bool hasDataVault() const;
    ErrorManager* errorManager() const { return m_errorManager.get(); }
    QMutex* logMutex() { return &m_logMutex; }
    QNetworkAccessManager* networkAccessManager() { return &m_networkAccessManager; }
    QString currentLanguage() const { return m_language; }
    const QList<KsMainWindow*>& windows() const { return m_windows; }

    void setQuestionAnswer(int key, bool answer);
    bool questionAnswer(int key) const { return m_questionAnswers.value(key, false); }
    bool pageRefreshRunning = false;

    // Server information of a questionnaire package ("ksserverinfo.xml").
    struct ServerSentQstInfo
    {
        qint64 campaignSentId = 0;
        qint64 questionnaireSentId = 0;
        QString repository;
        QString sendingAddress;
        QString consolidationAddress;
        QString publicationUrl;
        QString documentName;
        QString instanceName;
        int publicationFlags = 0;
        bool requiresValidationAddress = false;
        bool newWebMode = false;
        int authMode = 0;
        bool error = false;
        bool noServerInfo = false;
        void loadFromXml(const CSAXElement& element);
    };
    // Largest "ksserverinfo.xml" read from a package, inflated.
    static constexpr qint64 kServerInfoLimit = 1024 * 1024;

    void registerWindow(KsMainWindow* window);
    // A start's argument as the running program must read it: a file's path
    // made absolute in the folder the start was given it in; a link as it is.
    static QString absoluteTarget(const QString& argument);
    // Opens a "ks://" link or a file path in the window; false when nothing was opened.
    bool openTarget(KsMainWindow* window, const QString& target);
    // While held (counted), files and windows handed over by later starts wait: one opened
    // inside the loading of another, or before the first window is made, would
    // find its page half made, or make a window of its own.
    void holdHandedOverFiles(bool hold) { m_handedOverHolds += hold ? 1 : -1; }
    bool openFile(KsMainWindow* window, const QString& path);
    static bool checkQuestionnaireFile(const QString& path, bool& entityOption);
    static bool checkQuestionnaireData(const QByteArray& bytes, bool& entityOption);
    static ServerSentQstInfo readServerSentQstInfo(const QByteArray& bytes);
    static bool userIsInEntity(qint64 questionnaireSentId, bool& entityOption);
    // Asks before a link defines a server instance; tests may answer in its place.
    using InstanceLinkQuestion = std::function<bool(const QString& text)>;
    static void setInstanceLinkQuestion(const InstanceLinkQuestion& question);

    // The grid view installs the route that takes Tab and Backtab before focus changes.
    using TabKeyRoute = std::function<bool(QObject* receiver, QKeyEvent* event)>;
    static void setTabKeyRoute(const TabKeyRoute& route);

    // The answering layer installs the reader of ".checkmail" files: true when the
    // file validated the address, else false with the text to show.
    using ValidationFileHandler = std::function<bool(const QString& path, QString& errorText)>;
    static void setValidationFileHandler(const ValidationFileHandler& handler);
    // Reads a ".checkmail" file through the handler and tells the user the outcome.
    static bool openValidationFile(const QString& path);

    bool closeAllQuestionnaires();
    bool event(QEvent* event) override;
    bool notify(QObject* receiver, QEvent* event) override;

signals:
    // Another logon took the place of the current one, or none did, and no dialog, menu or
    // slot of the windows' pages is running any more: the pages read under the earlier one go.
    void logonTakesEffect();

public slots:
    void loadLanguage(const QString& code);
    void buildDataVault(const KS::CKsSession& session);
    void tryOpeningNewFile(const QString& path);
    void onNetworkAuthenticationRequired(QNetworkReply* reply, QAuthenticator* authenticator);
    void deleteDataVault();
    void handleFileProtocol(const QString& text);
    void handleKsProtocol(const QString& text);
    void onLoginSuccess(const KS::CKsSession& session);
    // Asks for the logout; it runs once the code that asked has returned to the event loop.
    void onLogoutRequest();
    void onOpenLocalDocument(KsMainWindow* window);

private:
    bool openInstanceLink(KsMainWindow* window, const QStringList& parts);
    bool openPublicationLink(KsMainWindow* window, const QStringList& parts);
    void openPendingFiles();
    void openRequestedWindow();
    // The last window went: the program ends unless a file or window is still
    // to open, or a later start was told its file was taken.
    void quitWhenNothingWaits();
    static constexpr int kPendingFileRetryMs = 250;
    void stopWaitingForLogout();
    // The logout, a logon change or a login waits for the outermost event loop.
    void waitForOutermostLoop();
    bool logonChangeWaiting() const { return m_logonChangePending || m_loginPending; }
    void onLogonChanged();
    // Now when nothing but event loops lies below, else once the outermost loop is back.
    void applyLogonChangeOrWait();
    void applyLogonChange();
    void showLoggedInWindows();
    // Every window that holds no questionnaire shows the login page: the kept ones wait.
    void showLoginWhereNoQuestionnaire();
    // True when nothing but event loops lies below `depth` deliveries: no slot, dialog or menu.
    bool logoutMayRunAt(int depth) const;
    void tryLogoutFrom(int depth);
    void postLogoutProbe();
    void runLogoutProbe();
    static constexpr int kLogoutRetryMs = 250;
    void logout();

    QList<KsMainWindow*> m_windows;
    // Files handed over while the application was busy, oldest first.
    QStringList m_pendingFiles;
    // Windows asked for by later starts, not made yet.
    int m_requestedWindows = 0;
    int m_handedOverHolds = 0;
    QTranslator m_appTranslator;
    QTranslator m_qtTranslator;
    QString m_language;
    std::unique_ptr<ErrorManager> m_errorManager;
    QMutex m_logMutex;
    QMap<int, bool> m_questionAnswers;
    QNetworkAccessManager m_networkAccessManager;
    bool m_openDirChosen = false;
    bool m_logoutPending = false;
    bool m_logoutProbePosted = false;
    bool m_logonChangePending = false;
    bool m_loginPending = false;
    QMetaObject::Connection m_logoutIdleWait;
    QTimer m_logoutRetry;
};

} // namespace KS
