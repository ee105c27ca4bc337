#pragma once

#include "app/single_application.h"

#include <QList>
#include <QMap>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QTranslator>

#include <functional>
#include <memory>

class KsMainWindow;
class QAuthenticator;
class QKeyEvent;
class QNetworkReply;

namespace KS {

class CKsSession;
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
    bool hasDataVault() const { return m_dataVault != nullptr; }
    ErrorManager* errorManager() const { return m_errorManager.get(); }
    QMutex* logMutex() { return &m_logMutex; }
    QNetworkAccessManager* networkAccessManager() { return &m_networkAccessManager; }
    QString currentLanguage() const { return m_language; }
    const QList<KsMainWindow*>& windows() const { return m_windows; }

    void setQuestionAnswer(int key, bool answer);
    bool questionAnswer(int key) const { return m_questionAnswers.value(key, false); }
    bool pageRefreshRunning = false;

    void registerWindow(KsMainWindow* window);
    // Opens a "ks://" link or a questionnaire path in the window; false when nothing was opened.
    bool openTarget(KsMainWindow* window, const QString& target);

    // The grid view installs the route that takes Tab and Backtab before focus changes.
    using TabKeyRoute = std::function<bool(QObject* receiver, QKeyEvent* event)>;
    static void setTabKeyRoute(const TabKeyRoute& route);

    // The answering layer installs the reader of ".checkmail" files: true when the
    // file validated the address, else false with the text to show.
    using ValidationFileHandler = std::function<bool(const QString& path, QString& errorText)>;
    static void setValidationFileHandler(const ValidationFileHandler& handler);
    // Reads a ".checkmail" file through the handler and tells the user the outcome.
    static bool openValidationFile(const QString& path);

    bool event(QEvent* event) override;
    bool notify(QObject* receiver, QEvent* event) override;

public slots:
    void loadLanguage(const QString& code);
    void buildDataVault(const KS::CKsSession& session);
    void tryOpeningNewFile(const QString& path);
    void onNetworkAuthenticationRequired(QNetworkReply* reply, QAuthenticator* authenticator);
    void deleteDataVault();
    void handleFileProtocol(const QString& text);
    void handleKsProtocol(const QString& text);
    void onLoginSuccess(const KS::CKsSession& session);
    void onLogoutRequest();
    void onOpenLocalDocument(KsMainWindow* window);

private:
    bool closeAllQuestionnaires();

    QList<KsMainWindow*> m_windows;
    QTranslator m_appTranslator;
    QTranslator m_qtTranslator;
    QString m_language;
    std::unique_ptr<DataVault> m_dataVault;
    std::unique_ptr<ErrorManager> m_errorManager;
    QMutex m_logMutex;
    QMap<int, bool> m_questionAnswers;
    QNetworkAccessManager m_networkAccessManager;
    bool m_openDirChosen = false;
};

} // namespace KS
