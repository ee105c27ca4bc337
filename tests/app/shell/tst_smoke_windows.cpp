/*
 * Checks start-up, page navigation, size restoring, package hand-over and sign-in end to end, on
 * windows that are really exposed. Main builds one application object, and the tests share it
 * together with its list of registered windows. Two of them wait for that list to empty before
 * going on, because a window left in it would upset the counts that follow. The sign-in tests run
 * against a local provider and read the outcome from signal spies. Without KS_XVFB in the
 * environment each test is skipped.
 */
#include "app/ks_application.h"
#include "app/login/login_page.h"
#include "app/login/oidc_wrapper.h"
#include "app/shell/banner.h"
#include "app/shell/ks_main_window.h"
#include "app/startup.h"
#include "core/number/units.h"
#include "support/later_start.h"
#include "support/oidc_provider.h"
#include "support/package_builder.h"
#include "support/widget_env.h"

#include <QPushButton>
#include <QTcpServer>
#include <QWebEngineView>
#include <QtTest>

#include <unistd.h>

// Real windows under a virtual X server: the shell as it starts, and the real
// sign-in web view. Offscreen runs skip.
class TestSmokeWindows : public QObject
{
    Q_OBJECT
private slots:
    // Every sign-in here listens on a port of its own, while this test holds
    // the program's fixed one for its whole run: a sign-in left on that port
    // fails here, whatever else runs on the machine. Another program holding
    // it does the same.
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("KS_XVFB"))
            return;
        // Port 0 lets the system pick a free port, so a sign-in does not collide with the fixed
        // port taken just below.
        KSUI::OIDCWrapper::setListenPort(0);
        if (!m_fixedPort.listen(QHostAddress::LocalHost, KSUI::OIDCWrapper::replyPort))
            qInfo("The sign-in reply port %d is taken by another program.",
                  int(KSUI::OIDCWrapper::replyPort));
    }
    void cleanupTestCase() { KSUI::OIDCWrapper::setListenPort(KSUI::OIDCWrapper::replyPort); }

    void init()
    {
        // QSKIP in init() skips the test about to run, so the check is made again before each one.
        if (qEnvironmentVariableIsEmpty("KS_XVFB"))
            QSKIP("needs the virtual X server run (label xvfb)");
    }

    void mainWindowOpensOnLogin()
    {
        // On the heap because a registered window is destroyed after it closes; one on the stack
        // would be deleted twice.
        auto* window = new KsMainWindow;
        KS::KsApplication::instance()->registerWindow(window);
        window->resize(1200, 700);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->currentPageType(), int(KsMainWindow::Login));
        QVERIFY(window->loginPage()->isVisible());
        QVERIFY(window->loginPage()->connectButton()->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("KSAnswer"));
        QVERIFY(KSTest::saveScreenshot(window, QStringLiteral("xvfb_main_window_login")));
        // The connect button is drawn in the brand blue.
        const QImage image = window->grab().toImage();
        // The point is given in button coordinates and mapped to the window's, since the image is
        // a grab of the whole window.
        const QPoint probe = window->loginPage()->connectButton()->mapTo(window, QPoint(10, 17));
        QCOMPARE(image.pixelColor(probe), QColor(QStringLiteral("#20afd0")));
        window->close();
    }

    void wholeWindowKeepsItsGeometry()
    {
        auto* window = new KsMainWindow;
        KS::KsApplication::instance()->registerWindow(window);
        window->resize(1300, 720);
        window->move(60, 50);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        window->onShowIconIndex();
        QCOMPARE(window->currentPageType(), int(KsMainWindow::IconIndex));
        QVERIFY(KSTest::saveScreenshot(window, QStringLiteral("xvfb_main_window_icon_index")));
        window->onShowInstances();
        // Alt+Left goes back one page: from the instances page to the icon index shown before it.
        QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::AltModifier);
        QApplication::sendEvent(window->banner(), &left);
        QCOMPARE(window->currentPageType(), int(KsMainWindow::IconIndex));
        // Read before close(), as the window must not be touched once it may be gone.
        const QSize size = window->geometry().size();
        window->close();
        QTRY_VERIFY(KS::KsApplication::instance()->windows().isEmpty());
        auto* again = new KsMainWindow;
        KS::KsApplication::instance()->registerWindow(again);
        // Compared before show(), so the size has to be restored by construction or registration,
        // not by the window manager. Only the size is checked, not the position.
        QCOMPARE(again->size(), size);
        again->show();
        QVERIFY(QTest::qWaitForWindowExposed(again));
        again->close();
        QTRY_VERIFY(KS::KsApplication::instance()->windows().isEmpty());
    }

    void secondStartOpensAPackageInANewWindow()
    {
        KS::KsApplication* app = KS::KsApplication::instance();
        // The process id keeps test runs going on at the same time from answering each other's
        // key.
        const QString key = QStringLiteral("ksanswer-smoke-%1").arg(QCoreApplication::applicationPid());
        // The key must be claimed before the later start is simulated, or nobody would be there to
        // take the path.
        QVERIFY(app->claimPrimary(QString(), key));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Handed over.qstx"));
        QVERIFY(KSTest::PackageBuilder().add(QStringLiteral("Feuil1.xml"), "<x/>").write(path));
        QVERIFY(KSTest::forwardAsLaterStart(key, path));
        // The window opens from the event loop, so the count is polled. It can reach exactly 1
        // only if earlier tests left no window behind.
        QTRY_COMPARE(app->windows().size(), 1);
        KsMainWindow* window = app->windows().first();
        QCOMPARE(window->openedDocumentPath(), path);
        QTRY_VERIFY(window->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->currentPageType(), int(KsMainWindow::Answer));
        window->close();
        QTRY_VERIFY(app->windows().isEmpty());
    }

    void webViewSignInGrants()
    {
        KSTest::OidcProvider provider;
        QVERIFY(provider.start());
        KSUI::OIDCWrapper wrapper(provider.authorizeUrl(), provider.tokenUrl(), QStringLiteral("client"),
                                  QStringLiteral("openid"), QStringLiteral("key"));
        // Both spies are attached before grant(), so no signal can be missed.
        QSignalSpy granted(&wrapper, &KSUI::OIDCWrapper::granted);
        QSignalSpy cancel(&wrapper, &KSUI::OIDCWrapper::cancel);
        wrapper.grant();
        QTRY_COMPARE_WITH_TIMEOUT(granted.count(), 1, 60000);
        QVERIFY(wrapper.view());
        QVERIFY(wrapper.view()->isVisible());
        QCOMPARE(wrapper.token(), QStringLiteral("token-42"));
        QCOMPARE(cancel.count(), 0);
    }

    void closingSignInWindowCancelsOnce()
    {
        KSTest::OidcProvider provider;
        provider.authorizeError = QStringLiteral("unused");
        QVERIFY(provider.start());
        // A provider address that never answers keeps the window on its page.
        KSUI::OIDCWrapper wrapper(QStringLiteral("http://127.0.0.1:9/authorize"), provider.tokenUrl(),
                                  QStringLiteral("client"), QStringLiteral("openid"), QStringLiteral("key"));
        QSignalSpy granted(&wrapper, &KSUI::OIDCWrapper::granted);
        QSignalSpy cancel(&wrapper, &KSUI::OIDCWrapper::cancel);
        wrapper.grant();
        // view() is tested first because it may still be null while the sign-in starts.
        QTRY_VERIFY_WITH_TIMEOUT(wrapper.view() && wrapper.view()->isVisible(), 30000);
        wrapper.view()->close();
        // Closing again must not emit a second cancel. The view has to outlive the first close, as
        // it is dereferenced here once more.
        wrapper.view()->close();
        QCOMPARE(cancel.count(), 1);
        QCOMPARE(granted.count(), 0);
    }

private:
    QTcpServer m_fixedPort;
};

// The environment and the DPI override are set before the application object exists. In the inner
// block the test object is declared last, so it and its socket are destroyed before the
// application, and the result outlives both.
KS_TEST_CUSTOM_MAIN
{
    // Chromium's sandbox cannot start for root; only this test run turns it off.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    KSTest::privateHome();
    KS::prepareProcess();
    KS::setLogicalDpiOverride(96);
    int code = 0;
    {
        KS::KsApplication app(argc, argv);
        KS::applyStyleAndFonts(app);
        TestSmokeWindows test;
        code = QTest::qExec(&test, argc, argv);
    }
    return code;
}

#include "tst_smoke_windows.moc"
