#include "app/ks_application.h"

#include "app/ks_main_window.h"
#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "core/localization/localization.h"
#include "core/localization/translations.h"
#include "core/log/logger.h"
#include "core/settings/settings.h"
#include "core/ui/error_dialogs.h"
#include "core/ui/message_box.h"
#include "model/vault/data_vault.h"
#include "protocol/session/session_manager.h"
#include "protocol/transport/credentials_prompt.h"

#include <QAuthenticator>
#include <QFileDialog>
#include <QFileOpenEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QNetworkReply>
#include <QSettings>
#include <QStandardPaths>

#include <stdexcept>

namespace KS {

namespace {
KsApplication::TabKeyRoute& tabKeyRoute()
{
    static KsApplication::TabKeyRoute route;
    return route;
}

KsApplication::ValidationFileHandler& validationFileHandler()
{
    static KsApplication::ValidationFileHandler handler;
    return handler;
}

QString systemLanguageCode()
{
    const QString name = QLocale::system().name();
    if (name.contains(QLatin1Char('-')))
        return name.section(QLatin1Char('-'), 0, 0);
    return name.section(QLatin1Char('_'), 0, 0);
}
} // namespace

KsApplication::KsApplication(int& argc, char** argv)
    : SingleApplication(argc, argv), m_errorManager(std::make_unique<ErrorManager>())
{
    // Before any command can run, the lower layers must reach the queue and the log lock.
    AppContext::install(m_errorManager.get(), &m_logMutex);
    KSUI::installErrorDialogs();
    ensureUserGuid();

    QString language = appSettings().value(QLatin1String(keyIhmLanguage), systemLanguageCode()).toString();
    if (!CLocalization::instance().setLanguage(language)) {
        qWarning().noquote() << QStringLiteral("No localization found for ") + language;
        logMessage(LogWarning, QStringLiteral("No localization found for ") + language);
        language = QStringLiteral("en");
    }
    loadLanguage(language);

    connect(this, &QGuiApplication::lastWindowClosed, this, &QCoreApplication::quit);
    connect(this, &SingleApplication::openNewWindow, this, [this] {
        auto* window = new KsMainWindow(nullptr);
        registerWindow(window);
        window->show();
    });
    connect(this, &SingleApplication::openNewFile, this, &KsApplication::tryOpeningNewFile);
    connect(&m_networkAccessManager, &QNetworkAccessManager::authenticationRequired, this,
            &KsApplication::onNetworkAuthenticationRequired);
}

KsApplication::~KsApplication()
{
    for (KsMainWindow* window : QList<KsMainWindow*>(m_windows))
        delete window;
    m_windows.clear();
    m_dataVault.reset();
    AppContext::uninstall();
}

KsApplication* KsApplication::instance()
{
    return qobject_cast<KsApplication*>(QCoreApplication::instance());
}

DataVault* KsApplication::dataVault() const
{
    if (!m_dataVault)
        throw std::runtime_error("Logout during refresh.");
    return m_dataVault.get();
}

void KsApplication::setQuestionAnswer(int key, bool answer)
{
    m_questionAnswers.insert(key, answer);
    AppContext::setRememberedAnswer(key, answer);
}

void KsApplication::setTabKeyRoute(const TabKeyRoute& route)
{
    tabKeyRoute() = route;
}

void KsApplication::setValidationFileHandler(const ValidationFileHandler& handler)
{
    validationFileHandler() = handler;
}

bool KsApplication::openValidationFile(const QString& path)
{
    QString error;
    const bool validated = validationFileHandler() && validationFileHandler()(path, error);
    if (validated)
        KSUI::showInformationBox(nullptr, loadString("strMailValidationSuccess"));
    else
        KSUI::showErrorBox(nullptr,
                           error.isEmpty() ? loadString("strMailValidationWrongSpecialFile") : error);
    return validated;
}

void KsApplication::loadLanguage(const QString& code)
{
    if (code == m_language)
        return;
    m_language = code;
    QLocale::setDefault(QLocale(code));
    installTranslations(code, &m_appTranslator, &m_qtTranslator);
    CLocalization::instance().setLanguage(code);
    appSettings().setValue(QLatin1String(keyIhmLanguage), code);
    CLocalization::instance().notifyListeners();
}

void KsApplication::buildDataVault(const CKsSession& session)
{
    // The vault follows the session manager's record, which the logon has just set.
    Q_UNUSED(session);
    auto vault = std::make_unique<DataVault>(CSessionManager::instance()->session(), &m_networkAccessManager);
    // The older cache goes only once the new one is in place.
    m_dataVault.swap(vault);
}

void KsApplication::deleteDataVault()
{
    if (!m_dataVault) {
        logMessage(LogInfo, QStringLiteral("KsApplication : Error while deleteting the data vault"));
        return;
    }
    std::unique_ptr<DataVault> old = std::move(m_dataVault);
}

void KsApplication::tryOpeningNewFile(const QString& path)
{
    auto* window = new KsMainWindow(nullptr);
    registerWindow(window);
    openTarget(window, path);
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->raise();
    window->activateWindow();
    window->show();
}

void KsApplication::onNetworkAuthenticationRequired(QNetworkReply* reply, QAuthenticator* authenticator)
{
    const CredentialsPrompt prompt = credentialsPrompt();
    QString user;
    QString password;
    if (prompt && prompt(reply->url().toString(), nullptr, &user, &password)) {
        authenticator->setUser(user);
        authenticator->setPassword(password);
    }
}

void KsApplication::handleFileProtocol(const QString& text)
{
    if (!m_windows.isEmpty())
        openTarget(m_windows.first(), text);
}

void KsApplication::handleKsProtocol(const QString& text)
{
    if (!m_windows.isEmpty())
        openTarget(m_windows.first(), text);
}

bool KsApplication::openTarget(KsMainWindow* window, const QString& target)
{
    if (target.startsWith(QLatin1String("ks://"), Qt::CaseInsensitive)) {
        logMessage(LogWarning, QStringLiteral("Links are not handled by this version: ") + target);
        return false;
    }
    if (target.endsWith(QLatin1String(".checkmail"), Qt::CaseInsensitive)) {
        openValidationFile(target);
        return true;
    }
    if (target.endsWith(QLatin1String(".qstx"), Qt::CaseInsensitive)) {
        window->openDocument(target, false, true, false);
        return true;
    }
    logMessage(LogWarning, QStringLiteral("Invalid argument: ") + target);
    return false;
}

void KsApplication::registerWindow(KsMainWindow* window)
{
    window->setWindowTitle(QStringLiteral("KSAnswer"));
    connect(window, &KsMainWindow::languageChangeRequest, this, &KsApplication::loadLanguage);
    connect(window, &KsMainWindow::loginSuccess, this, &KsApplication::onLoginSuccess);
    connect(window, &KsMainWindow::logoutRequest, this, &KsApplication::onLogoutRequest);
    connect(window, &KsMainWindow::closed, this, [this, window] {
        window->deleteLater();
        m_windows.removeOne(window);
    });
    connect(window, &KsMainWindow::openLocalDocument, this, [this, window] { onOpenLocalDocument(window); });
    // A window deleted without closing must not stay in the list either.
    connect(window, &QObject::destroyed, this, [this, window] { m_windows.removeAll(window); });
    const CKsSession* session = CSessionManager::instance()->session();
    if (session && !session->token.isEmpty())
        window->onShowHome();
    m_windows.append(window);
}

void KsApplication::onOpenLocalDocument(KsMainWindow* window)
{
    QString startDir;
    if (!m_openDirChosen) {
        m_openDirChosen = true;
        const QStringList documents = QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation);
        const QString fallback = documents.value(0);
        startDir = appSettings().value(QStringLiteral("AnswerLastOpenDir"), fallback).toString();
        if (startDir.isEmpty())
            startDir = fallback;
    }
    const QString path =
        QFileDialog::getOpenFileName(nullptr, tr("Open..."), startDir, tr("Korvane Questionnaire (*.qstx)"));
    if (!path.isEmpty())
        window->openDocument(path, false, true, false);
}

void KsApplication::onLoginSuccess(const CKsSession& session)
{
    deleteDataVault();
    buildDataVault(session);
    for (KsMainWindow* window : QList<KsMainWindow*>(m_windows)) {
        if (window->hasOpenedDocument()) {
            window->onShowAnswer();
            continue;
        }
        window->onShowHome();
    }
    m_dataVault->pullMessages();
}

bool KsApplication::closeAllQuestionnaires()
{
    for (KsMainWindow* window : QList<KsMainWindow*>(m_windows)) {
        if (!window->closeQuestionnaire())
            return false;
    }
    return true;
}

void KsApplication::onLogoutRequest()
{
    if (!closeAllQuestionnaires())
        return;
    CSessionManager::instance()->logout();
    for (KsMainWindow* window : QList<KsMainWindow*>(m_windows)) {
        window->onShowLogin();
        window->clearPagesAfterLogout();
    }
    deleteDataVault();
}

bool KsApplication::event(QEvent* event)
{
    if (event->type() == QEvent::FileOpen)
        tryOpeningNewFile(static_cast<QFileOpenEvent*>(event)->file());
    return SingleApplication::event(event);
}

bool KsApplication::notify(QObject* receiver, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && tabKeyRoute() &&
            tabKeyRoute()(receiver, key))
            return true;
    }
    return SingleApplication::notify(receiver, event);
}

} // namespace KS
