#include "app/ks_application.h"
#include "app/login/login_page.h"
#include "app/shell/banner.h"
#include "app/shell/ks_main_window.h"
#include "app/startup.h"
#include "core/app_context.h"
#include "core/localization/localization.h"
#include "core/log/logger.h"
#include "core/number/units.h"
#include "core/settings/settings.h"
#include "core/ui/error_box.h"
#include "core/ui/wait_cursor.h"
#include "protocol/session/session_manager.h"
#include "support/widget_env.h"
#include "ui/kit/widgets/horizontal_padding_combo_box.h"

#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTimer>

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

#include <functional>
#include <stdexcept>

namespace {
// Work that holds the GUI thread without turning the event loop.
void busyWork(int ms)
{
    QElapsedTimer work;
    work.start();
    while (!work.hasExpired(ms)) {
    }
}

// What a running slot does that turns the event loop under it, `check` after each turn:
// polls between short pieces of work (a progress loop), shows the wait cursor before
// longer ones (every command does), or waits for the next event (a 5 ms timer's).
void keepTheLoopTurning(const QString& how, const std::function<void()>& check)
{
    if (how == QLatin1String("polls")) {
        for (int i = 0; i < 120; ++i) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            check();
            busyWork(5);
        }
    } else if (how == QLatin1String("wait cursors")) {
        for (int i = 0; i < 3; ++i) {
            KSUI::CWaitCursor cursor;
            cursor.show();
            check();
            busyWork(300);
        }
    } else {
        QTimer tick;
        tick.start(5);
        for (int i = 0; i < 120; ++i) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            check();
        }
    }
}

// Alice's session on a made-up instance, in a window the application knows,
// which shows her profile page; that page.
QPointer<QWidget> showAliceProfile(KsMainWindow& window)
{
    KS::KsApplication::instance()->registerWindow(&window);
    KS::KsInstanceParams instance;
    instance.name = QStringLiteral("Acme");
    CSessionManager::instance()->setSession(
        KS::CKsSession(QStringLiteral("tok"), QStringLiteral("alice"), instance, QString(), 1));
    window.showPage(KsMainWindow::Profile, true, false);
    return window.page(KsMainWindow::Profile);
}

// Whether the session still holds its token: no logout came yet.
bool aliceSessionOpen()
{
    return !CSessionManager::instance()->session()->token.isEmpty();
}
} // namespace

// Runs against the one application object the process may have, built in main
// below with an unknown stored language.
class TestApplication : public QObject
{
    Q_OBJECT
private slots:
    void servicesInstalled()
    {
        auto* app = KS::KsApplication::instance();
        QVERIFY(app);
        QCOMPARE(KS::AppContext::errorManager(), app->errorManager());
        QCOMPARE(KS::AppContext::logMutex(), app->logMutex());
    }

    void userGuidCreatedOnce()
    {
        const QString guid = KS::appSettings().value(QStringLiteral("User GUID")).toString();
        QVERIFY(guid.startsWith(QLatin1Char('{')));
        QVERIFY(!QUuid::fromString(guid).isNull());
        QCOMPARE(KS::ensureUserGuid(), guid);
    }

    void unknownLanguageFallsBackToEnglish()
    {
        QCOMPARE(KS::KsApplication::instance()->currentLanguage(), QStringLiteral("en"));
        QCOMPARE(KS::appSettings().value(QStringLiteral("IHMLanguage")).toString(), QStringLiteral("en"));
        QFile log(KS::logFilePath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(log.readAll())
                    .contains(QStringLiteral("[WARN]\tNo localization found for xx")));
    }

    void switchingLanguage()
    {
        KS::KsApplication::instance()->loadLanguage(QStringLiteral("fr"));
        QCOMPARE(KS::CLocalization::instance().currentCode(), QStringLiteral("fr"));
        QCOMPARE(KS::appSettings().value(QStringLiteral("IHMLanguage")).toString(), QStringLiteral("fr"));
        QCOMPARE(QLocale().name(), QStringLiteral("fr_FR"));
        QCOMPARE(QCoreApplication::translate("QObject", "Session has become invalid."),
                 QStringLiteral("La session est devenue invalide."));
        KS::KsApplication::instance()->loadLanguage(QStringLiteral("en"));
        QCOMPARE(KS::CLocalization::instance().currentCode(), QStringLiteral("en"));
        QCOMPARE(QCoreApplication::translate("QObject", "Session has become invalid."),
                 QStringLiteral("Session has become invalid."));
    }

    void switchingLanguageSwapsQtTranslator()
    {
        auto* app = KS::KsApplication::instance();
        const QString english = QCoreApplication::translate("QPlatformTheme", "Cancel");
        app->loadLanguage(QStringLiteral("fr"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Annuler"));
        app->loadLanguage(QStringLiteral("en"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), english);
    }

    void applicationFontIsPlatformSizePlusTwo_data()
    {
        QTest::addColumn<int>("platform");
        QTest::addColumn<int>("expected");
        // clang-format off
        QTest::newRow("13 points") << 13 << 15;
        QTest::newRow("11 points") << 11 << 13;
        // clang-format on
    }
    void applicationFontIsPlatformSizePlusTwo()
    {
        QFETCH(int, platform);
        QFETCH(int, expected);
        QFont base(QStringLiteral("DejaVu Sans"), platform);
        const QFont font = KS::applicationFont(base);
        QCOMPARE(font.family(), QStringLiteral("Raleway"));
        QCOMPARE(font.pointSize(), expected);
        QCOMPARE(font.weight(), int(QFont::Normal));
        QVERIFY(!font.italic());
    }

    void bundledRalewayIsTheApplicationFont()
    {
        const int platform = QApplication::font().pointSize();
        KS::applyStyleAndFonts(*KS::KsApplication::instance());
        QCOMPARE(QFontInfo(QApplication::font()).family(), QStringLiteral("Raleway"));
        QCOMPARE(QApplication::font().pointSize(), platform + 2);
        QCOMPARE(QApplication::style()->objectName(), QStringLiteral("fusion"));
    }

    void frenchChosenOnTheLoginPage()
    {
        auto* app = KS::KsApplication::instance();
        KsMainWindow window;
        app->registerWindow(&window);
        QComboBox* languages = window.loginPage()->languageCombo();
        languages->setCurrentIndex(languages->findData(QStringLiteral("fr")));
        QCOMPARE(app->currentLanguage(), QStringLiteral("fr"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Annuler"));
        QCOMPARE(QCoreApplication::translate("QObject", "Session has become invalid."),
                 QStringLiteral("La session est devenue invalide."));
        // The page follows at once through the language change event.
        QTRY_COMPARE(window.loginPage()->connectButton()->text(), QStringLiteral("Connexion"));
        QCOMPARE(KsMainWindow::pageCaption(KsMainWindow::Home), QStringLiteral("Accueil"));
        languages->setCurrentIndex(languages->findData(QStringLiteral("en")));
        QCOMPARE(app->currentLanguage(), QStringLiteral("en"));
        QTRY_COMPARE(window.loginPage()->connectButton()->text(), QStringLiteral("Connect"));
    }

    void dataVaultThrowsWithoutSession()
    {
        auto* app = KS::KsApplication::instance();
        QVERIFY(!app->hasDataVault());
        try {
            app->dataVault();
            QFAIL("no exception");
        } catch (const std::runtime_error& e) {
            QCOMPARE(QString::fromLatin1(e.what()), QStringLiteral("Logout during refresh."));
        }
        app->deleteDataVault(); // only logs
        QFile log(KS::logFilePath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(log.readAll())
                    .contains(QStringLiteral("Error while deleteting the data vault")));
    }

    void windowsRegisteredAndLogoutReturnsToLogin()
    {
        auto* app = KS::KsApplication::instance();
        // The new session's cache asks for its messages; the made-up instance answers with an error box.
        KSTest::ModalAnswerer closer([](QWidget* modal) { modal->close(); });
        auto* first = new KsMainWindow;
        auto* second = new KsMainWindow;
        app->registerWindow(first);
        app->registerWindow(second);
        QCOMPARE(app->windows().size(), 2);
        QCOMPARE(first->windowTitle(), QStringLiteral("KSAnswer"));
        KS::KsInstanceParams instance;
        instance.name = QStringLiteral("Acme");
        const KS::CKsSession session(QStringLiteral("tok"), QStringLiteral("alice"), instance, QString(), 1);
        CSessionManager::instance()->setSession(session);
        emit first->loginSuccess(session);
        QCOMPARE(first->currentPageType(), int(KsMainWindow::Home));
        QCOMPARE(second->currentPageType(), int(KsMainWindow::Home));
        QCOMPARE(second->windowTitle(), QStringLiteral("KSAnswer - Acme"));
        // A window opened while the session is open starts at Home.
        auto* third = new KsMainWindow;
        app->registerWindow(third);
        QCOMPARE(third->currentPageType(), int(KsMainWindow::Home));
        emit second->logoutRequest();
        QTRY_VERIFY(CSessionManager::instance()->session()->token.isEmpty());
        for (KsMainWindow* window : app->windows()) {
            QCOMPARE(window->currentPageType(), int(KsMainWindow::Login));
            QVERIFY(!window->page(KsMainWindow::Home));
        }
        QPointer<KsMainWindow> closing = third;
        third->close();
        QCOMPARE(app->windows().size(), 2);
        QTRY_VERIFY(!closing);
        delete first;
        delete second;
    }

    // A logout asked by code still on the stack waits until that code has returned
    // to the event loop; a dialog the window runs meanwhile is closed first, and the
    // code after it still finds the session and the window's pages.
    void logoutWaitsForTheAskingCode()
    {
        KsMainWindow window;
        QPointer<QWidget> profile = showAliceProfile(window);
        QVERIFY(profile);
        bool openInSlot = false;
        bool openAfterDialog = false;
        bool pageAfterDialog = false;
        int dialogResult = -1;
        QTimer::singleShot(0, &window, [&] {
            emit window.logoutRequest();
            openInSlot = aliceSessionOpen();
            QDialog dialog(profile);
            // Asked again from inside the dialog's own loop.
            QTimer::singleShot(0, &dialog, [&window] { emit window.logoutRequest(); });
            dialogResult = dialog.exec();
            openAfterDialog = aliceSessionOpen();
            pageAfterDialog = profile;
        });
        QSignalSpy gone(profile.data(), &QObject::destroyed);
        QVERIFY(gone.wait(10000));
        QVERIFY(openInSlot);
        QCOMPARE(dialogResult, int(QDialog::Rejected));
        QVERIFY(openAfterDialog);
        QVERIFY(pageAfterDialog);
        QVERIFY(!aliceSessionOpen());
        QCOMPARE(window.currentPageType(), int(KsMainWindow::Login));
    }

    // A slot that asked for the logout and then keeps the event loop turning under it
    // (polling, wait cursors, a loop waiting for events) keeps its page and the session
    // until it has returned, whether or not a dialog was closed for the logout first;
    // the logout then comes within a second, with no other event to wake it.
    void logoutWaitsForASlotThatPolls_data()
    {
        QTest::addColumn<QString>("turning");
        QTest::addColumn<bool>("dialog");
        // clang-format off
        QTest::newRow("polls after a closed dialog")           << "polls"        << true;
        QTest::newRow("wait cursors after a closed dialog")    << "wait cursors" << true;
        QTest::newRow("waits for events after a closed dialog") << "waits"       << true;
        QTest::newRow("polls")                                 << "polls"        << false;
        QTest::newRow("wait cursors")                          << "wait cursors" << false;
        QTest::newRow("waits for events")                      << "waits"        << false;
        // clang-format on
    }
    void logoutWaitsForASlotThatPolls()
    {
        QFETCH(QString, turning);
        QFETCH(bool, dialog);
        // Declared before the window: its pages tell their end to these.
        QElapsedTimer sinceReturn;
        qint64 logoutAfterMs = -1;
        int checks = 0;
        int pageGone = 0;
        int sessionGone = 0;
        int dialogResult = -1;
        KsMainWindow window;
        QPointer<QWidget> profile = showAliceProfile(window);
        QVERIFY(profile);
        const auto check = [&] {
            ++checks;
            pageGone += profile ? 0 : 1;
            sessionGone += aliceSessionOpen() ? 0 : 1;
        };
        connect(profile.data(), &QObject::destroyed, this,
                [&] { logoutAfterMs = sinceReturn.isValid() ? sinceReturn.elapsed() : -1; });
        QTimer::singleShot(0, &window, [&] {
            emit window.logoutRequest();
            if (dialog) {
                QDialog asked(profile);
                // Asked again from inside the dialog's own loop.
                QTimer::singleShot(0, &asked, [&window] { emit window.logoutRequest(); });
                dialogResult = asked.exec();
            }
            keepTheLoopTurning(turning, check);
            sinceReturn.start();
        });
        QSignalSpy gone(profile.data(), &QObject::destroyed);
        QVERIFY(gone.wait(10000));
        QVERIFY(checks > 0);
        QCOMPARE(pageGone, 0);
        QCOMPARE(sessionGone, 0);
        if (dialog)
            QCOMPARE(dialogResult, int(QDialog::Rejected));
        QVERIFY2(logoutAfterMs >= 0 && logoutAfterMs < 1000, qPrintable(QString::number(logoutAfterMs)));
        QVERIFY(!aliceSessionOpen());
        QCOMPARE(window.currentPageType(), int(KsMainWindow::Login));
    }

    void tabRouteTakesTabFirst()
    {
        QLineEdit a;
        int routed = 0;
        KS::KsApplication::setTabKeyRoute([&](QObject* receiver, QKeyEvent*) {
            if (receiver != &a)
                return false;
            ++routed;
            return true;
        });
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(&a, &tab);
        QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
        QApplication::sendEvent(&a, &other);
        QCOMPARE(routed, 1);
        KS::KsApplication::setTabKeyRoute({});
    }

    void checkmailFilesGoToTheInstalledReader_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("shown");
        QTest::newRow("accepted") << true << "Your email address has been validated.";
        QTest::newRow("refused") << false << "Invalid User GUID";
    }

    void checkmailFilesGoToTheInstalledReader()
    {
        QFETCH(bool, accepted);
        QFETCH(QString, shown);
        KS::CLocalization::instance().setLanguageExact(QStringLiteral("en"));
        QStringList paths;
        KS::KsApplication::setValidationFileHandler([&](const QString& path, QString& error) {
            paths << path;
            if (!accepted)
                error = QStringLiteral("Invalid User GUID");
            return accepted;
        });
        QStringList texts;
        KSTest::ModalAnswerer answerer([&](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                texts << box->text();
            else if (auto* error = qobject_cast<KSUI::ErrorBox*>(modal))
                texts << error->text();
            modal->close();
        });
        auto* window = new KsMainWindow;
        // A validation file opens nothing in the window.
        QVERIFY(!KS::KsApplication::instance()->openTarget(window, QStringLiteral("/tmp/Answer.CHECKMAIL")));
        QCOMPARE(paths, QStringList{QStringLiteral("/tmp/Answer.CHECKMAIL")});
        QCOMPARE(texts, QStringList{shown});
        QVERIFY(window->currentPageType() != int(KsMainWindow::Answer)); // no questionnaire was opened
        delete window;
        KS::KsApplication::setValidationFileHandler({});
    }
};

KS_TEST_CUSTOM_MAIN
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/config")));
    qputenv("TMPDIR", QFile::encodeName(home.path()));
    {
        // What an earlier run may have left: a language without a string table.
        KS::appSettings().setValue(QStringLiteral("IHMLanguage"), QStringLiteral("xx"));
        KS::appSettings().sync();
    }
    KS::setLogicalDpiOverride(96);
    KS::KsApplication app(argc, argv);
    TestApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_application.moc"
