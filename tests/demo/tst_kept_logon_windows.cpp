// The windows of one program against the demo's stand-in, around a questionnaire the
// user keeps when the server ends the manager's session. Every window that holds no
// questionnaire then shows the login page with its own bar: its Refresh, its bar and a
// new window never tell the end again nor show the ended logon's Home, and the manager
// signed in again finds the kept questionnaire waiting. A respondent's logon in between logs out without
// a word about the manager's questionnaire. A sign-in through OpenID Connect that ends
// while another window edits a project takes effect once that dialog has closed.
#include "admin/projects/project_dialog.h"
#include "answer/page/answer_page.h"
#include "app/ks_application.h"
#include "app/login/login_page.h"
#include "app/login/oidc_wrapper.h"
#include "app/pages/home_page.h"
#include "app/shell/banner.h"
#include "app/shell/ks_main_window.h"
#include "app/shell/user_photo_widget.h"
#include "core/ui/error_box.h"
#include "model/vault/data_vault.h"
#include "pages/projects/project_widget.h"
#include "protocol/session/session_manager.h"
#include "qst/package/qst_document.h"
#include "support/demo_windows.h"
#include "support/kept_session.h"
#include "support/oidc_provider.h"
#include "support/program_start.h"
#include "support/qst_package.h"
#include "support/standin_script.h"
#include "support/widget_env.h"
#include "ui/kit/text/rich_text_edit_dialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// The bytes of a questionnaire of the demo's instance, written at path.
QByteArray packageBytes(const QString& path)
{
    if (!KSTest::writeDemoQuestionnaire(path))
        return {};
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every modal: boxes as "title|text", close questions counted and answered with the
// next button of the script (Cancel, keeping the questionnaire, once it is empty); a
// validation comment is accepted, anything else refused and named.
struct Driver
{
    QList<QMessageBox::StandardButton> answers;
    QStringList boxes;
    int questions = 0;
    QStringList others;
    KSTest::ModalAnswerer answerer{[this](QWidget* modal) {
        if (auto* box = qobject_cast<KSUI::ErrorBox*>(modal)) {
            boxes << box->windowTitle() + QLatin1Char('|') + box->text();
            box->accept();
        } else if (auto* question = qobject_cast<QMessageBox*>(modal)) {
            ++questions;
            const QMessageBox::StandardButton button =
                answers.isEmpty() ? QMessageBox::Cancel : answers.takeFirst();
            question->button(button)->click();
        } else if (auto* comment = qobject_cast<KSUI::RichTextEditDialog*>(modal)) {
            comment->accept();
        } else {
            others << QString::fromLatin1(modal->metaObject()->className());
            static_cast<QDialog*>(modal)->reject();
        }
    }};
};

// The project ids Home lists, sorted; {-1} when the window shows no Home.
QList<qint64> listedProjects(KsMainWindow* window)
{
    KSUI::HomePage* home = KSTest::homeOf(window);
    if (!home)
        return {-1};
    QList<qint64> ids;
    for (int row = 0; row < home->projectList()->count(); ++row)
        ids << home->projectList()->item(row)->data(Qt::UserRole).toLongLong();
    std::sort(ids.begin(), ids.end());
    return ids;
}

KSUI::ProjectWidget* firstProjectCard(KsMainWindow* window)
{
    KSUI::HomePage* home = KSTest::homeOf(window);
    if (!home || home->projectList()->count() == 0)
        return nullptr;
    KSUI::ProjectList* list = home->projectList();
    return qobject_cast<KSUI::ProjectWidget*>(list->itemWidget(list->item(0)));
}

// The login page with its own bar: no Home button, no photo, no session in the title.
bool showsLoginPage(KsMainWindow* window)
{
    return window->currentPageType() == KsMainWindow::Login && !window->banner()->homeButton()->isVisible() &&
           !window->banner()->photo()->isVisible() && window->windowTitle() == QLatin1String("KSAnswer");
}

// The bar's Logout, when one of its menus offers it.
QAction* offeredLogout(KsMainWindow* window)
{
    for (QMenu* menu : window->banner()->findChildren<QMenu*>()) {
        for (QAction* action : menu->actions()) {
            if (action->text() == QLatin1String("Logout"))
                return action;
        }
    }
    return nullptr;
}

QAction* refreshAction(KsMainWindow* window)
{
    for (QAction* action : window->actions()) {
        if (action->shortcut() == QKeySequence(QKeySequence::Refresh))
            return action;
    }
    return nullptr;
}

// Stands in for the user's browser: follows the provider's address once the test says so.
class HeldBrowser
{
public:
    HeldBrowser()
    {
        KSUI::OIDCWrapper::setBrowserOpener([this](const QUrl& url) {
            address = url;
            if (opened)
                opened();
        });
    }
    ~HeldBrowser() { KSUI::OIDCWrapper::setBrowserOpener({}); }
    HeldBrowser(const HeldBrowser&) = delete;
    HeldBrowser& operator=(const HeldBrowser&) = delete;

    void follow()
    {
        QNetworkRequest request(address);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::NoLessSafeRedirectPolicy);
        QNetworkReply* reply = m_manager.get(request);
        QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    }
    QUrl address;
    std::function<void()> opened;

private:
    QNetworkAccessManager m_manager;
};

} // namespace

class TestKeptLogonWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void init()
    {
        QString error;
        m_server = KSTest::startDemoInstance(&error);
        QVERIFY2(m_server, qPrintable(error));
        // The demo's questionnaire is meant for both accounts.
        m_server->script(1121, "OK\t1\t1");
    }
    void cleanup()
    {
        KSTest::closeDemoWindows();
        m_server.reset();
    }

    // The manager keeps a changed questionnaire when the server ends the session: a
    // reply in a window of its own, or a questionnaire in the first main window. The
    // user then takes one road from a window that holds no questionnaire.
    void keptQuestionnaireLeavesLoginPages_data()
    {
        QTest::addColumn<bool>("ownWindow");
        QTest::addColumn<QString>("road");
        for (const bool own : {true, false}) {
            for (const char* road : {"refresh", "logout", "new window"})
                QTest::addRow("%s, %s", own ? "own window" : "main window", road)
                    << own << QString::fromLatin1(road);
        }
    }
    void keptQuestionnaireLeavesLoginPages()
    {
        QFETCH(bool, ownWindow);
        QFETCH(QString, road);
        QList<KsMainWindow*> windows = KSTest::openDemoWindows(2);
        QCOMPARE(windows.size(), 2);
        KsMainWindow* first = windows.at(0);
        KsMainWindow* second = windows.at(1);
        QVERIFY(KSTest::logInAsDemoAccount(first, QStringLiteral("manager")));
        QTRY_COMPARE_WITH_TIMEOUT(listedProjects(second), (QList<qint64>{101, 102, 103}), 20000);
        const QString path = m_dir.filePath(QStringLiteral("kept.qstx"));
        const QByteArray bytes = packageBytes(path);
        QVERIFY(!bytes.isEmpty());
        QPointer<KSUI::AnswerPage> kept;
        if (ownWindow) {
            // A reply to answer again, as the Replies page hands it over.
            first->onOpenStream(QStringLiteral("Survey.qstx"), bytes, 7, true, false, true, false);
            kept = qobject_cast<KSUI::AnswerPage*>(first->answerWindows().value(0));
        } else {
            first->openDocument(path, false, true, false);
            kept = qobject_cast<KSUI::AnswerPage*>(first->answerPage());
        }
        QVERIFY(kept && !kept->openedQstPath().isEmpty());
        kept->qst().modified = true;

        Driver driver;
        {
            KSTest::EndingSessions ending(*m_server);
            KSTest::endSessionAtStatusCheck(*m_server);
            QVERIFY(QTest::qWaitFor([&] { return driver.questions == 1; }, 20000));
            QTRY_VERIFY_WITH_TIMEOUT(showsLoginPage(second), 10000);
        }
        QCOMPARE(driver.boxes.size(), 1);
        QVERIFY2(driver.boxes.first().contains(QLatin1String("10003")), qPrintable(driver.boxes.first()));
        if (ownWindow)
            QVERIFY(showsLoginPage(first));
        else
            QCOMPARE(first->currentPageType(), int(KsMainWindow::Answer));

        KsMainWindow* third = nullptr;
        if (road == QLatin1String("refresh")) {
            QAction* refresh = refreshAction(second);
            QVERIFY(refresh);
            refresh->trigger();
            if (second->banner()->refreshButton()->isVisible())
                QTest::mouseClick(second->banner()->refreshButton(), Qt::LeftButton);
        } else if (road == QLatin1String("logout")) {
            // The login page's bar offers none.
            QAction* logout = offeredLogout(second);
            QVERIFY2(!logout, "the bar of a window without a questionnaire offers the ended logon's Logout");
        } else {
            third = KSTest::openDemoWindows(1).value(0);
            QVERIFY(third);
        }
        // Whatever the road sends its way, the user is told nothing more.
        QVERIFY(!QTest::qWaitFor([&] { return driver.questions > 1 || driver.boxes.size() > 1; }, 1000));
        QCOMPARE(driver.boxes.size(), 1);
        QCOMPARE(driver.questions, 1);
        QVERIFY(showsLoginPage(second));
        QVERIFY(!third || showsLoginPage(third));
        QVERIFY(!KSTest::homeOf(second) && (!third || !KSTest::homeOf(third)));
        QVERIFY(kept && !kept->openedQstPath().isEmpty());

        // The manager signs in again from a login page: the kept questionnaire is theirs.
        m_server->script(2, "OK");
        m_server->addAccount(QStringLiteral("manager"), QStringLiteral("manager"),
                             "OK\tMANAGER-TOKEN-2\t4\t2026-01-01T09:00:00\t0");
        m_server->setTokenPrivilege(QStringLiteral("MANAGER-TOKEN-2"), 4);
        QVERIFY(KSTest::logInAsDemoAccount(second, QStringLiteral("manager")));
        QTRY_COMPARE_WITH_TIMEOUT(listedProjects(second), (QList<qint64>{101, 102, 103}), 20000);
        QVERIFY(kept && !kept->openedQstPath().isEmpty());
        // The windows without a questionnaire show the new logon's Home; the kept one waits.
        if (ownWindow)
            QTRY_COMPARE_WITH_TIMEOUT(listedProjects(first), (QList<qint64>{101, 102, 103}), 20000);
        else
            QCOMPARE(first->currentPageType(), int(KsMainWindow::Answer));
        QCOMPARE(driver.boxes.size(), 1);
        QCOMPARE(driver.questions, 1);
        QCOMPARE(driver.others, QStringList());
    }

    // The manager's questionnaire is kept in the first of three windows at the end of the
    // session; the respondent signs in from the second. The respondent's logout asks
    // nothing, and the manager's questionnaire stays, waiting for its account.
    void laterLogoutAsksOnlyItsOwn()
    {
        QList<KsMainWindow*> windows = KSTest::openDemoWindows(3);
        QCOMPARE(windows.size(), 3);
        QVERIFY(KSTest::logInAsDemoAccount(windows.at(0), QStringLiteral("manager")));
        const QString path = m_dir.filePath(QStringLiteral("manager.qstx"));
        QVERIFY(!packageBytes(path).isEmpty());
        windows.at(0)->openDocument(path, false, true, false);
        QPointer<KSUI::AnswerPage> kept = qobject_cast<KSUI::AnswerPage*>(windows.at(0)->answerPage());
        QVERIFY(kept && kept->openedQstPath() == path);
        kept->qst().modified = true;

        Driver driver;
        {
            KSTest::EndingSessions ending(*m_server);
            KSTest::endSessionAtStatusCheck(*m_server);
            QVERIFY(QTest::qWaitFor([&] { return driver.questions == 1; }, 20000));
            QTRY_VERIFY_WITH_TIMEOUT(showsLoginPage(windows.at(1)) && showsLoginPage(windows.at(2)), 10000);
        }
        m_server->script(2, "OK");
        QVERIFY(KSTest::logInAsDemoAccount(windows.at(1), QStringLiteral("demo")));
        for (int index : {1, 2})
            QTRY_COMPARE_WITH_TIMEOUT(listedProjects(windows.at(index)), QList<qint64>{101}, 20000);
        QCOMPARE(windows.at(0)->currentPageType(), int(KsMainWindow::Answer));

        // The respondent logs out from the bar.
        QAction* logout = offeredLogout(windows.at(1));
        QVERIFY(logout);
        QTimer::singleShot(0, logout, &QAction::trigger);
        QTRY_VERIFY_WITH_TIMEOUT(CSessionManager::instance()->session()->token.isEmpty(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(showsLoginPage(windows.at(1)) && showsLoginPage(windows.at(2)), 10000);
        QCOMPARE(driver.questions, 1);
        QCOMPARE(windows.at(0)->currentPageType(), int(KsMainWindow::Answer));
        QVERIFY(kept && kept->openedQstPath() == path);
        QCOMPARE(driver.boxes.size(), 1);
        QCOMPARE(driver.others, QStringList());
    }

    // The respondent signs in through OpenID Connect in the first window while the second
    // edits one of the manager's projects: the dialog closes, unsent, before the second
    // window's pages go, and both windows then show the respondent's Home.
    void openIdLogonWaitsForProjectDialog()
    {
        KSUI::OIDCWrapper::setListenPort(0);
        const auto fixedAgain =
            qScopeGuard([] { KSUI::OIDCWrapper::setListenPort(KSUI::OIDCWrapper::replyPort); });
        KSTest::OidcProvider provider;
        QVERIFY(provider.start());
        HeldBrowser browser;
        // The instance signs in through the provider, passwords allowed too.
        m_server->script(1142, QStringLiteral("OK\t2\t%1\t%2\topenid\tclient\t\ttrue\tAcme ID\tkey")
                                   .arg(provider.authorizeUrl(), provider.tokenUrl())
                                   .toUtf8());
        m_server->script(105, "OK\tDEMO-TOKEN-1\tdemo\t1\t2026-01-01T09:00:00\t0");
        QList<KsMainWindow*> windows = KSTest::openDemoWindows(2);
        QCOMPARE(windows.size(), 2);
        QVERIFY(KSTest::logInAsDemoAccount(windows.at(1), QStringLiteral("manager")));
        QTRY_VERIFY_WITH_TIMEOUT(firstProjectCard(windows.at(1)), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(KS::dataVault().pendingCommands() == 0, 20000);
        QPointer<KSUI::ProjectWidget> card = firstProjectCard(windows.at(1));
        QPointer<KSUI::HomePage> home = KSTest::homeOf(windows.at(1));

        // The first window goes back to its login page.
        windows.at(0)->onShowLogin();
        KSUI::LoginPage* login = windows.at(0)->loginPage();
        QVERIFY(login && login->isOidcInstance());

        // Whether the project dialog was still open when the manager's Home went.
        int dialogOpenWhenHomeWent = -1;
        connect(home, &QObject::destroyed, this, [&dialogOpenWhenHomeWent] {
            dialogOpenWhenHomeWent =
                qobject_cast<KS::ProjectDialog*>(QApplication::activeModalWidget()) ? 1 : 0;
        });
        int loggedIn = 0;
        connect(windows.at(0), &KsMainWindow::loginSuccess, this, [&loggedIn] { ++loggedIn; });
        // The provider answers once the second window's dialog is open; a dialog still open
        // once the manager's Home has gone is answered OK, as a user would.
        bool dialogSeen = false;
        QPointer<QDialog> projectDialog;
        KSTest::ModalAnswerer answerer([&](QWidget* modal) {
            if (auto* dialog = qobject_cast<KS::ProjectDialog*>(modal)) {
                dialogSeen = true;
                projectDialog = dialog;
                browser.follow();
            } else {
                static_cast<QDialog*>(modal)->reject();
            }
        });
        // The user turns to the second window while the provider's page is open.
        browser.opened = [&card] { QTimer::singleShot(0, card, &KSUI::ProjectWidget::editProject); };
        bool dialogOutlived = false;
        QTimer userOk;
        connect(&userOk, &QTimer::timeout, this, [&] {
            if (home.isNull() && projectDialog && projectDialog->isVisible()) {
                dialogOutlived = true;
                projectDialog->accept();
            }
        });
        userOk.start(20);
        QTimer::singleShot(0, login, &KSUI::LoginPage::doOIDCLogin);
        QTRY_COMPARE_WITH_TIMEOUT(loggedIn, 1, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(listedProjects(windows.at(0)) == QList<qint64>{101} &&
                                     listedProjects(windows.at(1)) == QList<qint64>{101},
                                 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), 10000);
        QVERIFY(dialogSeen);
        QCOMPARE(CSessionManager::instance()->session()->token, QStringLiteral("DEMO-TOKEN-1"));
        QVERIFY(home.isNull());
        QCOMPARE(dialogOpenWhenHomeWent, 0);
        QVERIFY(!dialogOutlived);
        QCOMPARE(m_server->requestsOf(1117).size(), 0);
    }

private:
    std::unique_ptr<KSTest::StandInServer> m_server;
    // Outside the temporary folder: a file there would be taken for a received one.
    QTemporaryDir m_dir{qEnvironmentVariable("KS_TEST_BUILD_DIR", QDir::currentPath()) +
                        QStringLiteral("/kept_logon_windows_XXXXXX")};
};

KS_TEST_CUSTOM_MAIN
{
    return KSTest::execAsProgram<TestKeptLogonWindows>(argc, argv, KSTest::ProgramLook::Plain);
}

#include "tst_kept_logon_windows.moc"
