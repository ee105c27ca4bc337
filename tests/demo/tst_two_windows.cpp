// Two windows of one program, the second opened as a second start opens it,
// against the demo's stand-in: whichever window logs in, and for a window
// opened once logged in, each window's Home lists each of the demo's two
// notifications once. Every Home page pulls the notifications into the one
// shared cache, and each pull's answer reaches every window's list.
// The windows are saved under screenshots/two_windows/.
#include "app/ks_application.h"
#include "app/login/login_page.h"
#include "app/pages/home_lists.h"
#include "app/pages/home_page.h"
#include "app/shell/ks_main_window.h"
#include "model/vault/data_vault.h"
#include "protocol/instances/ks_instance.h"
#include "protocol/session/session_manager.h"
#include "support/demo_windows.h"
#include "support/program_start.h"
#include "support/standin_script.h"
#include "support/widget_env.h"
#include "ui/kit/widgets/horizontal_padding_combo_box.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <algorithm>
#include <memory>

class TestTwoWindows : public QObject
{
    Q_OBJECT

    // The notification ids a window's Home lists, in the list's order.
    static QList<qint64> listedNotifications(KsMainWindow* window)
    {
        auto* home = qobject_cast<KSUI::HomePage*>(window->currentPage());
        if (!home)
            return {-1};
        QList<qint64> ids;
        KSUI::NotificationList* list = home->notificationList();
        for (int row = 0; row < list->count(); ++row)
            ids << list->item(row)->data(Qt::UserRole).toLongLong();
        return ids;
    }

    // A window as a second start of the program opens it.
    static KsMainWindow* openAnotherWindow()
    {
        KS::KsApplication* app = KS::KsApplication::instance();
        const int before = app->windows().size();
        emit app->openNewWindow();
        return app->windows().size() == before + 1 ? app->windows().last() : nullptr;
    }

    // Waits until every card of the window's notifications sits on its row, as the
    // user sees the list once it has laid out.
    static bool waitForTheCards(KsMainWindow* window)
    {
        auto* home = qobject_cast<KSUI::HomePage*>(window->currentPage());
        if (!home)
            return false;
        KSUI::NotificationList* list = home->notificationList();
        return QTest::qWaitFor(
            [list] {
                for (int row = 0; row < list->count(); ++row) {
                    QWidget* card = list->itemWidget(list->item(row));
                    if (!card || card->geometry() != list->visualItemRect(list->item(row)))
                        return false;
                }
                return true;
            },
            5000);
    }

    static bool waitForTheCache()
    {
        return QTest::qWaitFor([] { return KS::hasDataVault() && KS::dataVault().pendingCommands() == 0; },
                               20000);
    }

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
        KS::KsApplication* app = KS::KsApplication::instance();
        app->deleteDataVault();
        for (KsMainWindow* window : QList<KsMainWindow*>(app->windows()))
            delete window;
    }

    void notificationsListedOnce_data()
    {
        QTest::addColumn<QString>("road");
        QTest::newRow("login from the second window") << "second";
        QTest::newRow("login from the first window") << "first";
        QTest::newRow("second window opened once logged in") << "after";
    }
    void notificationsListedOnce()
    {
        QFETCH(QString, road);
        KS::KsApplication* app = KS::KsApplication::instance();
        auto* first = new KsMainWindow(nullptr);
        app->registerWindow(first);
        QVERIFY(KSTest::showAtDesktopSize(*first));
        KsMainWindow* second = nullptr;
        if (road != QLatin1String("after")) {
            second = openAnotherWindow();
            QVERIFY(second);
        }
        KSTest::ShownBoxes boxes;

        KsMainWindow* from = road == QLatin1String("second") ? second : first;
        KSUI::LoginPage* login = from->loginPage();
        login->setCurrentInstance(QStringLiteral("demo-password"));
        QCOMPARE(login->instanceCombo()->currentText(), QStringLiteral("demo-password"));
        login->loginCombo()->setCurrentText(QStringLiteral("manager"));
        login->passwordField()->setText(QStringLiteral("manager"));
        int loggedIn = 0;
        connect(from, &KsMainWindow::loginSuccess, this, [&loggedIn] { ++loggedIn; });
        login->connectButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(loggedIn, 1, 20000);
        QVERIFY(waitForTheCache());
        if (!second) {
            second = openAnotherWindow();
            QVERIFY(second);
            QVERIFY(waitForTheCache());
        }
        QCoreApplication::processEvents();
        QVERIFY2(boxes.seen.isEmpty(), qPrintable(boxes.seen.join(QLatin1Char(';'))));

        const QString name =
            QString::fromUtf8(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
        second->resize(1600, 900);
        const QList<KsMainWindow*> windows{first, second};
        for (int index = 0; index < windows.size(); ++index) {
            KsMainWindow* window = windows.at(index);
            QCOMPARE(window->currentPageType(), int(KsMainWindow::Home));
            // A window's Home pulls once it is on screen, after the cache had
            // nothing left to do: its list is waited for, then every answer.
            QTRY_VERIFY_WITH_TIMEOUT(listedNotifications(window).size() >= 2, 20000);
            QVERIFY(waitForTheCache());
            QVERIFY(waitForTheCards(window));
            // Each window alone: the other window lies over it on a screen without a window manager.
            QVERIFY(KSTest::saveScreenshot(
                window, QStringLiteral("two_windows/%1_window_%2").arg(name).arg(index + 1)));
            QList<qint64> listed = listedNotifications(window);
            std::sort(listed.begin(), listed.end());
            QCOMPARE(listed, (QList<qint64>{701, 702}));
        }
    }

private:
    std::unique_ptr<KSTest::StandInServer> m_server;
};

KS_TEST_CUSTOM_MAIN
{
    return KSTest::execAsProgram<TestTwoWindows>(argc, argv, KSTest::ProgramLook::Plain);
}

#include "tst_two_windows.moc"
