// The page a window lands on after the login, started as the program starts,
// against the demo's stand-in, in both languages: a publication link that
// came before the login opens before Home loads anything, and the window
// then shows Home behind it rather than its login page; a link of another
// instance, or one that leads nowhere, gives Home.
// The windows are saved under screenshots/login_landing/.
#include "app/ks_application.h"
#include "app/login/login_page.h"
#include "app/pages/home_page.h"
#include "app/shell/ks_main_window.h"
#include "app/shell/shell_pages.h"
#include "model/vault/data_vault.h"
#include "protocol/instances/ks_instance.h"
#include "protocol/session/session_manager.h"
#include "support/demo_windows.h"
#include "support/program_start.h"
#include "support/session_language.h"
#include "support/standin_script.h"
#include "support/widget_env.h"
#include "ui/kit/widgets/horizontal_padding_combo_box.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

// Counts the times a Home page is shown, in any window, and the answer windows
// already open when it first showed.
class HomeShows : public QObject
{
public:
    explicit HomeShows(KsMainWindow* window) : m_window(window) { qApp->installEventFilter(this); }
    ~HomeShows() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<KSUI::HomePage*>(watched)) {
            if (count++ == 0)
                answersBefore = m_window->answerWindows().size();
        }
        return false;
    }
    int count = 0;
    int answersBefore = -1;

private:
    KsMainWindow* m_window;
};

} // namespace

class TestLoginLanding : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QString error;
        m_server = KSTest::StandInScript::startDemo(&error);
        QVERIFY2(m_server, qPrintable(error));
    }
    void cleanupTestCase() { m_server->stop(); }
    void init()
    {
        KSTest::registerDemoInstance(m_server->url());
        m_server->clearLog();
    }
    void cleanup()
    {
        CSessionManager::instance()->logout();
        KS::KsApplication::instance()->deleteDataVault();
    }

    void pendingLinkOrHome_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("opened");  // the questionnaire opened in its own window
        QTest::addColumn<bool>("pending"); // the link still waits for its instance
        for (const char* language : {"en", "fr"}) {
            // clang-format off
            QTest::addRow("same instance, %s", language)    << QString::fromLatin1(language) << "ks://demo-password/101/201/31012026/5001" << true  << false;
            QTest::addRow("another instance, %s", language) << QString::fromLatin1(language) << "ks://Other/101/201/31012026/5001"         << false << true;
            QTest::addRow("unknown project, %s", language)  << QString::fromLatin1(language) << "ks://demo-password/999/201/31012026/5001" << false << false;
            // clang-format on
        }
    }
    void pendingLinkOrHome()
    {
        QFETCH(QString, language);
        QFETCH(QString, link);
        QFETCH(bool, opened);
        QFETCH(bool, pending);
        KSTest::SessionLanguage session(language);
        KS::KsApplication* app = KS::KsApplication::instance();
        auto* window = new KsMainWindow(nullptr);
        app->registerWindow(window);
        const auto drop = qScopeGuard([window] {
            for (KSUI::AnswerPageBase* answer : window->answerWindows())
                delete answer;
            delete window;
        });
        window->resize(1200, 800);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        HomeShows homeShows(window);
        KSTest::ShownBoxes boxes;

        // The link comes while logged out: it waits for the login.
        QVERIFY(!app->openTarget(window, link));
        QVERIFY(!window->pendingPublication().isEmpty());
        KSUI::LoginPage* login = window->loginPage();
        login->setCurrentInstance(QStringLiteral("demo-password"));
        QCOMPARE(login->instanceCombo()->currentText(), QStringLiteral("demo-password"));
        login->loginCombo()->setCurrentText(QStringLiteral("manager"));
        login->passwordField()->setText(QStringLiteral("manager"));
        const QList<int> before = window->history();
        // Connected after the application's handler: once this one has run, the window has landed.
        int loggedIn = 0;
        connect(window, &KsMainWindow::loginSuccess, this, [&loggedIn] { ++loggedIn; });
        login->connectButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(loggedIn, 1, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(KS::hasDataVault() && app->dataVault()->pendingCommands() == 0, 20000);
        QCoreApplication::processEvents();

        QVERIFY2(boxes.seen.isEmpty(), qPrintable(boxes.seen.join(QLatin1Char(';'))));
        QCOMPARE(window->answerWindows().size(), opened ? 1 : 0);
        // Home once, and only after the questionnaire's window opened.
        QCOMPARE(homeShows.count, 1);
        QCOMPARE(homeShows.answersBefore, opened ? 1 : 0);
        QCOMPARE(window->history(), before + QList<int>{KsMainWindow::Home});
        QCOMPARE(window->currentPageType(), int(KsMainWindow::Home));
        QCOMPARE(!window->pendingPublication().isEmpty(), pending);
        QCOMPARE(m_server->requestsOf(1103).size(), opened ? 1 : 0);

        const QString name = QString::fromUtf8(QTest::currentDataTag())
                                 .remove(QLatin1Char(','))
                                 .replace(QLatin1Char(' '), QLatin1Char('_'));
        QVERIFY(KSTest::saveWindowScreenshot(window, QStringLiteral("login_landing/") + name));
        if (opened) {
            QVERIFY(
                KSTest::saveScreenshot(window->answerWindows().first(),
                                       QStringLiteral("login_landing/") + name + QStringLiteral("_answer")));
            QVERIFY(KSTest::saveScreenshot(window, QStringLiteral("login_landing/") + name +
                                                       QStringLiteral("_main_window")));
        }
    }

private:
    std::unique_ptr<KSTest::StandInServer> m_server;
};

KS_TEST_CUSTOM_MAIN
{
    return KSTest::execAsProgram<TestLoginLanding>(argc, argv, KSTest::ProgramLook::Plain);
}

#include "tst_login_landing.moc"
