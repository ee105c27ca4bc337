#include "app/ks_application.h"
#include "app/dialogs/logon_dialogs.h"

#include "app/login/login_page.h"
#include "app/shell/ks_main_window.h"
#include "app/shell/shell_pages.h"
#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "core/file/file_helpers.h"
#include "core/file/inflate_budget.h"
#include "core/localization/localization.h"
#include "core/localization/translations.h"
#include "core/log/logger.h"
#include "core/settings/settings.h"
#include "core/ui/error_box.h"
#include "core/ui/error_dialogs.h"
#include "core/ui/message_box.h"
#include "core/xml/sax_reader.h"
#include "model/vault/data_vault.h"
#include "protocol/commands/answer_commands.h"
#include "protocol/instances/ks_instance.h"
#include "protocol/session/session_manager.h"
#include "protocol/transport/credentials_prompt.h"
#include "protocol/transport/ssl_exceptions.h"

#include <QAbstractEventDispatcher>
#include <QAuthenticator>
#include <QBuffer>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMessageBox>
#include <QNetworkReply>
#include <QPointer>
#include <QScopeGuard>
#include <QSettings>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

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

KsApplication::InstanceLinkQuestion& instanceLinkQuestion()
{
    static KsApplication::InstanceLinkQuestion question;
    return question;
}

bool appSessionOpen()
{
    const CKsSession* session = CSessionManager::instance()->session();
    return session && !session->token.isEmpty();
}

ErrorManager* appErrors()
{
    return AppContext::errorManager();
}

// Event deliveries of this thread now on its stack: 1 inside a delivery that the
// outermost event loop made, more inside anything a delivery runs (processEvents,
// a dialog's loop, a synchronous send).
thread_local int deliveryDepth = 0;

struct DeliveryScope
{
    DeliveryScope() { ++deliveryDepth; }
    ~DeliveryScope() { --deliveryDepth; }
    DeliveryScope(const DeliveryScope&) = delete;
    DeliveryScope& operator=(const DeliveryScope&) = delete;
};

// True while a dialog, a menu or a nested loop runs: the code below it still uses its page.
bool insideNestedLoop()
{
    return QThread::currentThread()->loopLevel() > 1 || QApplication::activeModalWidget() ||
           QApplication::activePopupWidget();
}

// Closes the dialogs the windows run on the session's objects, so that their loops and the
// code that opened them unwind before the pages go. Boxes stay for the user to read, the
// answer page's dialogs work on a local questionnaire, and the login page's belong to the
// logon it is making.
void closeSessionDialogs(const QList<KsMainWindow*>& windows)
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(top);
        if (!dialog || !dialog->isVisible() || !dialog->isModal() || qobject_cast<QMessageBox*>(dialog) ||
            qobject_cast<KSUI::ErrorBox*>(dialog))
            continue;
        for (QWidget* up = dialog->parentWidget(); up; up = up->parentWidget()) {
            if (qobject_cast<KSUI::AnswerPageBase*>(up) || qobject_cast<KSUI::LoginPage*>(up))
                break;
            auto* window = qobject_cast<KsMainWindow*>(up);
            if (window && windows.contains(window)) {
                dialog->reject();
                break;
            }
        }
    }
}

QString systemLanguageCode()
{
    // The C and POSIX locales name no language: English is the one meant.
    if (QLocale::system().language() == QLocale::C)
        return QStringLiteral("en");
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

    // The program decides itself when the last window closing ends it.
    setQuitOnLastWindowClosed(false);
    connect(this, &QGuiApplication::lastWindowClosed, this, &KsApplication::quitWhenNothingWaits);
    connect(this, &SingleApplication::handOversSettled, this, &KsApplication::quitWhenNothingWaits);
    m_logoutRetry.setInterval(kLogoutRetryMs);
    connect(&m_logoutRetry, &QTimer::timeout, this, [this] { tryLogoutFrom(1); });
    // A session the server ended is logged out even when no report asks for it.
    connect(CSessionManager::instance(), &CSessionManager::sessionEnded, this,
            &KsApplication::onLogoutRequest);
    connect(CSessionManager::instance(), &CSessionManager::logonChanged, this,
            &KsApplication::onLogonChanged);
    connect(this, &SingleApplication::openNewWindow, this, [this] {
        ++m_requestedWindows;
        openRequestedWindow();
    });
    connect(this, &SingleApplication::openNewFile, this, &KsApplication::tryOpeningNewFile);
    connect(&m_networkAccessManager, &QNetworkAccessManager::authenticationRequired, this,
            &KsApplication::onNetworkAuthenticationRequired);
    SslExceptions::watch(&m_networkAccessManager);
}

KsApplication::~KsApplication()
{
    stopWaitingForLogout();
    for (KsMainWindow* window : QList<KsMainWindow*>(m_windows))
        delete window;
    m_windows.clear();
    KS::destroyDataVault();
    AppContext::uninstall();
}

KsApplication* KsApplication::instance()
{
    return qobject_cast<KsApplication*>(QCoreApplication::instance());
}

// The vault is the one KS::dataVault() gives to the libraries below: one
// cache for the whole application.
DataVault* KsApplication::dataVault() const
{
    return &KS::dataVault();
}

bool KsApplication::hasDataVault() const
{
    return KS::hasDataVault();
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
    KS::createDataVault(CSessionManager::instance()->session(), &m_networkAccessManager);
}

void KsApplication::deleteDataVault()
{
    if (!KS::hasDataVault()) {
        logMessage(LogInfo, QStringLiteral("KsApplication : Error while deleteting the data vault"));
        return;
    }
    KS::destroyDataVault();
}

void KsApplication::setInstanceLinkQuestion(const InstanceLinkQuestion& question)
{
    instanceLinkQuestion() = question;
}

void KsApplication::ServerSentQstInfo::loadFromXml(const CSAXElement& element)
{
    bool ok = false;
    campaignSentId = element.attributeValue(QStringLiteral("csntId")).toLongLong(&ok, 16);
    questionnaireSentId = element.attributeValue(QStringLiteral("qsntId")).toLongLong(&ok, 16);
    // The server writes these texts as child elements, as the package reader reads them;
    // an attribute of the same name is taken when there is no such child.
    const auto text = [&element](const QString& name) {
        return element.findChild(name) ? element.childText(name) : element.attributeValue(name);
    };
    repository = text(QStringLiteral("repo"));
    sendingAddress = text(QStringLiteral("sentaddress"));
    consolidationAddress = text(QStringLiteral("ConsoAddr"));
    publicationUrl = text(QStringLiteral("URLPublication"));
    documentName = text(QStringLiteral("DocumentName"));
    instanceName = text(QStringLiteral("InstanceName"));
    publicationFlags = element.attributeInt(QStringLiteral("PublicationFlags"), 0);
    requiresValidationAddress = element.attributeBool(QStringLiteral("RequiresValidationAddress"), false);
    newWebMode = element.attributeBool(QStringLiteral("NewWebMode"), false);
    authMode = element.attributeInt(QStringLiteral("authMode"), 0);
}

KsApplication::ServerSentQstInfo KsApplication::readServerSentQstInfo(const QByteArray& bytes)
{
    ServerSentQstInfo info;
    QByteArray data(bytes);
    QBuffer buffer(&data);
    QuaZip zip(&buffer);
    zip.setFileNameCodec("IBM 850");
    if (!zip.open(QuaZip::mdUnzip)) {
        info.error = true;
        return info;
    }
    const QString entry = QStringLiteral("ksserverinfo.xml");
    if (!zip.getFileNameList().contains(entry)) {
        info.noServerInfo = true;
        return info;
    }
    QByteArray xml;
    if (!zip.setCurrentFile(entry)) {
        info.error = true;
        return info;
    }
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::ReadOnly)) {
        info.error = true;
        return info;
    }
    // The inflated bytes are counted: a forged size in the header cannot make this read grow.
    char chunk[8192];
    for (;;) {
        const qint64 got = file.read(chunk, sizeof chunk);
        if (got < 0) {
            info.error = true;
            return info;
        }
        if (got == 0)
            break;
        if (xml.size() + got > kServerInfoLimit) {
            info.error = true;
            return info;
        }
        xml.append(chunk, int(got));
    }
    file.close();
    if (xml.startsWith("\xEF\xBB\xBF"))
        xml.remove(0, 3);
    CSimpleXmlReader<ServerSentQstInfo> reader(&info);
    if (reader.parse(xml) != 0)
        info.error = true;
    return info;
}

bool KsApplication::userIsInEntity(qint64 questionnaireSentId, bool& entityOption)
{
    const CKsSession* session = CSessionManager::instance()->session();
    if (!session)
        return false;
    CKsCommandUserIsInEntity command(questionnaireSentId);
    if (!command.exec(*session) || command.responseText().isEmpty() || !command.isOk())
        return false;
    const UserInEntity reply = KS::userIsInEntity(command);
    entityOption = reply.second;
    return reply.first;
}

bool KsApplication::checkQuestionnaireData(const QByteArray& bytes, bool& entityOption)
{
    const ServerSentQstInfo info = readServerSentQstInfo(bytes);
    if (info.error) {
        if (appErrors())
            appErrors()->reportError(tr("File error"), tr("Error while opening the file !"), nullptr);
        return false;
    }
    if (info.noServerInfo || !appSessionOpen())
        return true;
    if (info.instanceName == CSessionManager::instance()->session()->instance.name) {
        if (userIsInEntity(info.questionnaireSentId, entityOption))
            return true;
        if (appErrors())
            appErrors()->reportWarning(tr("File rights"), tr("You may not open this file !"), nullptr);
        return false;
    }
    if (appErrors())
        appErrors()->reportWarning(tr("Wrong instance"),
                                   tr("This file is part of instance %1 !").arg(info.instanceName), nullptr);
    return false;
}

bool KsApplication::checkQuestionnaireFile(const QString& path, bool& entityOption)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    file.close();
    return checkQuestionnaireData(bytes, entityOption);
}

void KsApplication::tryOpeningNewFile(const QString& path)
{
    m_pendingFiles.append(path);
    openPendingFiles();
}

void KsApplication::openRequestedWindow()
{
    // Like a handed-over file, a window asked for waits for the opening under way.
    if (m_handedOverHolds > 0) {
        QTimer::singleShot(kPendingFileRetryMs, this, &KsApplication::openRequestedWindow);
        return;
    }
    --m_requestedWindows;
    auto* window = new KsMainWindow(nullptr);
    registerWindow(window);
    window->show();
}

void KsApplication::openPendingFiles()
{
    if (m_pendingFiles.isEmpty())
        return;
    // A box or a menu in front waits for its answer: the file opens once it is gone,
    // so that a hand-over never cuts into what the user is doing.
    if (m_handedOverHolds > 0 || activeModalWidget() || activePopupWidget()) {
        QTimer::singleShot(kPendingFileRetryMs, this, &KsApplication::openPendingFiles);
        return;
    }
    const QString path = m_pendingFiles.takeFirst();
    // A window of its own: the ones there keep what they show.
    auto* window = new KsMainWindow(nullptr);
    registerWindow(window);
    openTarget(window, path);
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->raise();
    window->activateWindow();
    window->show();
    if (!m_pendingFiles.isEmpty())
        QTimer::singleShot(0, this, &KsApplication::openPendingFiles);
}

void KsApplication::quitWhenNothingWaits()
{
    for (KsMainWindow* window : qAsConst(m_windows)) {
        if (window->isVisible())
            return;
    }
    // A file waiting behind a box that went with the last window opens in a
    // window of its own.
    if (!m_pendingFiles.isEmpty() || m_requestedWindows > 0)
        return;
    // A file opening now has its window still to show: a box or progress shown
    // and gone while it opens closes the last visible window, not the last one.
    if (m_handedOverHolds > 0)
        return;
    // Later starts stop being taken before the program stops taking work; one
    // already told its file was taken keeps the program for it.
    if (!stopTakingHandOvers())
        return;
    quit();
}

QString KsApplication::absoluteTarget(const QString& argument)
{
    if (argument.isEmpty() || argument.startsWith(QLatin1String("ks://")))
        return argument;
    return QFileInfo(argument).absoluteFilePath();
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
    holdHandedOverFiles(true);
    const auto release = qScopeGuard([this] { holdHandedOverFiles(false); });
    if (!target.startsWith(QLatin1String("ks://")))
        return openFile(window, target);
    QString rest = target;
    rest.remove(QStringLiteral("ks://"));
    const QStringList parts = rest.split(QLatin1Char('/'), Qt::KeepEmptyParts);
    if (parts.first() == QLatin1String("params"))
        return openInstanceLink(window, parts);
    return openPublicationLink(window, parts);
}

bool KsApplication::openPublicationLink(KsMainWindow* window, const QStringList& parts)
{
    if (parts.size() < 5)
        return false;
    const QString instanceName = parts.at(0);
    const qint64 projectId = parts.at(1).toLongLong();
    const qint64 modelId = parts.at(2).toLongLong();
    const QDate date = QDate::fromString(parts.at(3), QStringLiteral("ddMMyyyy"));
    const qint64 questionnaireId = parts.at(4).toLongLong();
    if (appSessionOpen())
        return window->onShowPublication(instanceName, projectId, modelId, date, questionnaireId);
    if (window->currentPageType() == KsMainWindow::Login && window->loginPage())
        window->loginPage()->setCurrentInstance(instanceName);
    window->onShowPublicationWhenLogged(instanceName, projectId, modelId, date, questionnaireId);
    return false;
}

bool KsApplication::openInstanceLink(KsMainWindow* window, const QStringList& parts)
{
    if (parts.size() < 4)
        return false;
    KsInstance instance;
    instance.name = parts.at(1);
    QString login;
    QString question;
    if (parts.at(2) == QLatin1String("http")) {
        instance.useHttp = true;
        instance.url = storedInstanceAddress(QUrl::fromPercentEncoding(parts.at(3).toUtf8()));
        if (parts.size() >= 5)
            login = parts.at(4);
        // Only web addresses are taken from a link.
        const QUrl url(instance.url);
        const QString scheme = url.scheme().toLower();
        if (!url.isValid() || url.host().isEmpty() ||
            (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
            logMessage(LogWarning, tr("Invalid instance address: %1").arg(instance.url));
            return false;
        }
        const QString refusal = instanceAddressRefusal(instance.url);
        if (!refusal.isEmpty()) {
            logMessage(LogWarning, refusal);
            return false;
        }
        question = tr("Add the server instance \"%1\"?\n\nTransport: HTTP\nAddress: %2\nPort: %3\nSecure: %4")
                       .arg(instance.name, url.host())
                       .arg(url.port(scheme == QLatin1String("https") ? 443 : 80))
                       .arg(scheme == QLatin1String("https") ? tr("yes") : tr("no"));
        if (scheme == QLatin1String("http"))
            question += QStringLiteral("\n\n") + tr("Warning: this instance does not encrypt its traffic.");
    } else if (parts.at(2) == QLatin1String("tcp") && parts.size() >= 6) {
        instance.useHttp = false;
        instance.server = parts.at(3);
        bool ok = false;
        const uint port = parts.at(4).toUInt(&ok);
        instance.port = ok && port <= 0xFFFF ? quint16(port) : 0;
        instance.securityMode = parts.at(5).toInt() != 0;
        if (parts.size() >= 7)
            login = parts.at(6);
        question = tr("Add the server instance \"%1\"?\n\nTransport: TCP\nAddress: %2\nPort: %3\nSecure: %4")
                       .arg(instance.name, instance.server)
                       .arg(instance.port)
                       .arg(instance.securityMode ? tr("yes") : tr("no"));
    } else {
        return false;
    }
    const bool accepted =
        instanceLinkQuestion() ? instanceLinkQuestion()(question) : KSUI::askYesNo(nullptr, question);
    if (!accepted)
        return false;
    instance.setLastLogin(login);
    KsInstanceList list;
    list.load();
    bool exists = false;
    for (const KsInstance& known : list)
        exists = exists || known.name == instance.name;
    if (!exists)
        list.append(instance);
    list.save();
    if (window->currentPageType() == KsMainWindow::Login && window->loginPage()) {
        {
            const QSignalBlocker blocker(window->loginPage());
            window->loginPage()->reloadInstances();
        }
        window->loginPage()->setCurrentInstance(instance.name);
    } else {
        window->onShowInstances();
    }
    return true;
}

bool KsApplication::openFile(KsMainWindow* window, const QString& path)
{
    const bool qstx = path.endsWith(QLatin1String(".qstx"), Qt::CaseInsensitive);
    const bool checkmail = path.endsWith(QLatin1String(".checkmail"), Qt::CaseInsensitive);
    if (!qstx && !checkmail) {
        logMessage(LogWarning, tr("Invalid file name: %1").arg(path));
        // A file given on the command line or handed over is never dropped without a word.
        KSUI::showErrorBox(nullptr, tr("\"%1\" is neither a questionnaire (.qstx) nor an e-mail validation "
                                       "file (.checkmail): it cannot be opened.")
                                        .arg(QFileInfo(path).fileName()));
        return false;
    }
    if (qstx && (!QFileInfo(path).isFile() || !QFileInfo(path).isReadable())) {
        logMessage(LogWarning, tr("Cannot read the file %1").arg(path));
        KSUI::showErrorBox(nullptr, tr("The file \"%1\" cannot be read.").arg(path));
        return false;
    }
    if (qstx) {
        bool entityOption = false;
        const bool passed = checkQuestionnaireFile(path, entityOption);
        if (passed)
            window->openDocument(path, true, true, false);
        return passed;
    }
    openValidationFile(path);
    window->onApplyValidationAddress();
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
    // A session that has ended is kept only for its questionnaires: a new window signs in anew.
    CSessionManager* sessions = CSessionManager::instance();
    const CKsSession* session = sessions->session();
    if (session && !session->token.isEmpty() && !sessions->hasEnded(*session))
        window->onShowHome();
    m_windows.append(window);
}

void KsApplication::onOpenLocalDocument(KsMainWindow* window)
{
    QString startDir;
    if (!m_openDirChosen) {
        m_openDirChosen = true;
        startDir = existingStartFolder(appSettings().value(QStringLiteral("AnswerLastOpenDir")).toString());
    }
    const QString path =
        QFileDialog::getOpenFileName(nullptr, tr("Open..."), startDir, tr("Korvane Questionnaire (*.qstx)"));
    if (!path.isEmpty())
        window->openDocument(path, false, true, false);
}

void KsApplication::onLoginSuccess(const CKsSession& session)
{
    Q_UNUSED(session);
    // A logout still waiting was asked for the session this login replaces.
    m_logoutPending = false;
    m_loginPending = true;
    applyLogonChangeOrWait();
}

void KsApplication::onLogonChanged()
{
    // A dialog of the earlier logon sends nothing under this one, parent or not.
    KSUI::LogonDialogs::closeOthers();
    m_logonChangePending = true;
    applyLogonChangeOrWait();
}

void KsApplication::applyLogonChangeOrWait()
{
    // A reply may bring the logon while a window runs a dialog on a page of the earlier one
    // (the sign-in's own loop, a project being edited): the pages and the cache go, as at
    // the logout, once that code has returned.
    if (logoutMayRunAt(1))
        applyLogonChange();
    else
        waitForOutermostLoop();
}

void KsApplication::applyLogonChange()
{
    if (m_logonChangePending) {
        m_logonChangePending = false;
        emit logonTakesEffect();
    }
    if (m_loginPending) {
        m_loginPending = false;
        // The logon given up meanwhile (a refused user list) leaves nothing to show.
        if (appSessionOpen())
            showLoggedInWindows();
    }
}

void KsApplication::showLoggedInWindows()
{
    const CKsSession session = CSessionManager::instance()->sessionCopy();
    deleteDataVault();
    buildDataVault(session);
    bool stopped = false;
    for (KsMainWindow* window : QList<KsMainWindow*>(m_windows)) {
        if (stopped) {
            // Its pages went with the logon before: it shows the new one's Home.
            if (!window->currentPage())
                window->onShowHome();
            continue;
        }
        if (window->hasOpenedDocument()) {
            // A questionnaire opened without a session may belong to another instance or to
            // an entity the user is not in: it stays open only when the new session may use it.
            bool draftAllowed = false;
            if (checkQuestionnaireFile(window->openedDocumentPath(), draftAllowed)) {
                window->onShowAnswer();
                window->answerPage()->setDraftAllowed(draftAllowed);
                continue;
            }
            // A window that keeps its questionnaire stops the round: the later windows keep their pages.
            if (!window->closeQuestionnaire()) {
                stopped = true;
                continue;
            }
        }
        // A link that came before the login opens once the session is on its
        // instance, before Home loads anything; another instance keeps it pending.
        const KsMainWindow::PendingPublication pending = window->pendingPublication();
        if (!pending.isEmpty() && pending.instanceName == session.instance.name) {
            window->onClearPublicationWhenLogged();
            window->onShowPublication(pending.instanceName, pending.projectId, pending.modelId,
                                      pending.statementDate, pending.questionnaireId);
        }
        // The publication opens in a window of its own: the main window must not stay on
        // its login page behind it, nor when the link leads nowhere.
        window->onShowHome();
    }
    if (!stopped)
        KS::dataVault().pullMessages();
}

bool KsApplication::closeAllQuestionnaires()
{
    QList<QPointer<KsMainWindow>> closed;
    for (KsMainWindow* window : QList<KsMainWindow*>(m_windows)) {
        // Every questionnaire of the logon is asked: the window's own page, then the
        // ones it opened in windows of their own. One kept past the end of an earlier
        // logon waits for its own account.
        const bool pageLetGo = window->holdsQuestionnaireOfEarlierLogon() || window->closeQuestionnaire();
        if (pageLetGo)
            closed << window;
        if (pageLetGo && window->closeAnswerWindows())
            continue;
        // The round stops at the questionnaire the user keeps, and the session stays. When
        // the server has ended it, it stays for the kept questionnaires alone; else a window
        // whose questionnaire went has no page left and shows Home.
        CSessionManager* sessions = CSessionManager::instance();
        if (sessions->hasEnded(sessions->sessionCopy())) {
            showLoginWhereNoQuestionnaire();
            return false;
        }
        for (const QPointer<KsMainWindow>& left : qAsConst(closed)) {
            if (left && !left->currentPage())
                left->onShowHome();
        }
        return false;
    }
    return true;
}

void KsApplication::showLoginWhereNoQuestionnaire()
{
    for (KsMainWindow* window : QList<KsMainWindow*>(m_windows)) {
        if (!window->hasOpenedDocument())
            window->clearPagesAfterLogout();
    }
}

void KsApplication::onLogoutRequest()
{
    // Asked by a report, a box or the top bar, with the asking code still on the stack:
    // the pages and the cache it uses go only once it has returned, whatever it runs
    // meanwhile (dialogs, polling, wait cursors). The outermost loop tells when it is
    // about to wait, after what was posted meanwhile (a report told later comes first);
    // the slow timer serves loops that only poll.
    m_logoutPending = true;
    waitForOutermostLoop();
}

void KsApplication::waitForOutermostLoop()
{
    if (!m_logoutIdleWait) {
        m_logoutIdleWait =
            connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
                    [this] { tryLogoutFrom(0); });
    }
    if (!m_logoutRetry.isActive())
        m_logoutRetry.start();
}

void KsApplication::stopWaitingForLogout()
{
    disconnect(m_logoutIdleWait);
    m_logoutIdleWait = {};
    m_logoutRetry.stop();
}

bool KsApplication::logoutMayRunAt(int depth) const
{
    // Deeper, a delivery below is still running: its code may still use its page.
    return deliveryDepth <= depth && !insideNestedLoop();
}

void KsApplication::tryLogoutFrom(int depth)
{
    if (!m_logoutPending && !logonChangeWaiting()) {
        stopWaitingForLogout();
        return;
    }
    // The dialogs unwind first, so that the code that opened them can return.
    if (activeModalWidget())
        closeSessionDialogs(m_windows);
    // Run from a probe of its own, never inside the dispatcher's wait.
    if (logoutMayRunAt(depth))
        postLogoutProbe();
}

void KsApplication::postLogoutProbe()
{
    if (m_logoutProbePosted)
        return;
    m_logoutProbePosted = true;
    QMetaObject::invokeMethod(
        this, [this] { runLogoutProbe(); }, Qt::QueuedConnection);
}

void KsApplication::runLogoutProbe()
{
    m_logoutProbePosted = false;
    if (!m_logoutPending && !logonChangeWaiting())
        return;
    if (activeModalWidget())
        closeSessionDialogs(m_windows);
    // Delivered inside processEvents() of someone's slot: the aboutToBlock and the timer
    // try again once it has returned.
    if (!logoutMayRunAt(1))
        return;
    if (logonChangeWaiting()) {
        applyLogonChange();
        if (!m_logoutPending) {
            stopWaitingForLogout();
            return;
        }
        // The login asked about a questionnaire: the logout waits until that has returned.
        if (!logoutMayRunAt(1))
            return;
    }
    // The server ended the session under code that did not report it (a status check):
    // the user reads why before the login page.
    ErrorManager* errors = appErrors();
    if (errors && errors->needsLogout()) {
        emit errors->errorTriggered();
        if (!m_logoutPending || !logoutMayRunAt(1))
            return;
    }
    m_logoutPending = false;
    stopWaitingForLogout();
    logout();
}

void KsApplication::logout()
{
    // The session went before its turn came (a logon page that gave up its new
    // session): a questionnaire opened beside it has nothing to do with it.
    if (!appSessionOpen())
        return;
    if (!closeAllQuestionnaires()) {
        // The user goes on with the questionnaire: what fails next is told again.
        if (ErrorManager* errors = appErrors())
            errors->endOfSessionHandled();
        return;
    }
    CSessionManager::instance()->logout();
    for (KsMainWindow* window : QList<KsMainWindow*>(m_windows)) {
        // A questionnaire of an earlier logon stays in its window, and waits.
        if (window->holdsQuestionnaireOfEarlierLogon() && window->currentPageType() == KsMainWindow::Answer)
            continue;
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
    const DeliveryScope scope;
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && tabKeyRoute() &&
            tabKeyRoute()(receiver, key))
            return true;
    }
    return SingleApplication::notify(receiver, event);
}

} // namespace KS
