// The page's busy spinner while the administrator's Users and Groups windows
// load and stay open, in the demo as `scripts/run --demo` starts it, in both
// languages: no window goes untitled or under the program's name ("ksanswer")
// in the window list, and the spinner is gone once the window has its data.
// Under the virtual X server the X server's own list of mapped windows is read.
#include "app/ks_application.h"
#include "app/pages/home_page.h"
#include "app/shell/ks_main_window.h"
#include "pages/demo_session.h"
#include "support/demo_windows.h"
#include "support/program_start.h"
#include "support/session_language.h"
#include "support/widget_env.h"
#include "ui/kit/widgets/waiting_spinner_widget.h"

#include <QDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QWindow>
#include <QtTest>

namespace {

// The titles of the windows a window switcher would list, each one that has none
// or the program's name written as a fault.
QStringList untitledWindows()
{
    QStringList faults;
    for (const QWindow* window : QGuiApplication::topLevelWindows()) {
        const Qt::WindowType type = window->type();
        if (!window->isVisible() || type == Qt::Popup || type == Qt::ToolTip)
            continue;
        if (window->title().isEmpty() || window->title() == QCoreApplication::applicationName())
            faults << QStringLiteral("%1 window titled \"%2\"")
                          .arg(QString::fromLatin1(window->metaObject()->className()), window->title());
    }
    return faults;
}

// The names of the X server's mapped top-level windows (no window manager runs there).
QStringList mappedXWindowNames(QString* error)
{
    QProcess list;
    list.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")});
    if (!list.waitForFinished(30000) || list.exitCode() != 0) {
        *error = QStringLiteral("xwininfo -root -children failed");
        return {};
    }
    QStringList names;
    static const QRegularExpression child(QStringLiteral("^\\s+(0x[0-9a-f]+) (.*?):? \\("));
    for (const QString& line :
         QString::fromLocal8Bit(list.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = child.match(line);
        if (!match.hasMatch())
            continue;
        QProcess info;
        info.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), match.captured(1)});
        if (!info.waitForFinished(30000)) {
            *error = QStringLiteral("xwininfo -id failed");
            return {};
        }
        if (info.readAllStandardOutput().contains("Map State: IsViewable"))
            names << match.captured(2);
    }
    return names;
}

} // namespace

class TestBusyWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_env = std::make_unique<KSTest::WidgetEnv>();
        QString error;
        QVERIFY2(m_demo.start(&error), qPrintable(error));
    }
    void cleanupTestCase()
    {
        m_demo.stop();
        m_env.reset();
    }

    void adminWindowsLeaveNoUntitledWindow_data() { KSTest::addAdminWindowRows(); }
    void adminWindowsLeaveNoUntitledWindow()
    {
        QFETCH(QString, language);
        QFETCH(QString, window);
        KSTest::SessionLanguage session(language);
        KsMainWindow main;
        QVERIFY(KSTest::showAtDesktopSize(main));
        main.showPage(KsMainWindow::Home, true, true);
        auto* home = qobject_cast<KSUI::HomePage*>(main.currentPage());
        QVERIFY(home);
        QTRY_VERIFY_WITH_TIMEOUT(!home->isRefreshing(), 10000);
        KSUI::WaitingSpinnerWidget* spinner = home->spinner();

        const bool underX = !qEnvironmentVariableIsEmpty("KS_XVFB");
        QStringList faults;
        QStringList xNames;
        bool adminShown = false;
        KSTest::ModalAnswerer answerer([&](QWidget* modal) {
            if (KSTest::agreeToPlainHttp(modal))
                return;
            adminShown = true;
            QVERIFY(QTest::qWaitForWindowExposed(modal));
            QCoreApplication::processEvents();
            faults << untitledWindows();
            if (spinner->isVisible())
                faults << QStringLiteral("the spinner shows behind \"%1\"").arg(modal->windowTitle());
            if (underX) {
                QString error;
                xNames = mappedXWindowNames(&error);
                if (!error.isEmpty())
                    faults << error;
                for (const QString& name : qAsConst(xNames)) {
                    if (name == QLatin1String("(has no name)") ||
                        name == QLatin1Char('"') + QCoreApplication::applicationName() + QLatin1Char('"'))
                        faults << QStringLiteral("X window named %1").arg(name);
                }
            }
            KSTest::saveShot(modal, QStringLiteral("busy/%1_%2").arg(window.toLower(), language));
            static_cast<QDialog*>(modal)->reject();
        });
        KSTest::openAdminWindow(main, window);
        QVERIFY(adminShown);
        if (underX)
            qInfo("mapped X windows: %s", qPrintable(xNames.join(QStringLiteral(", "))));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // The wait is over: nothing left spinning, the page and the window usable again.
        QVERIFY(!spinner->isSpinning());
        QVERIFY(!spinner->isVisible());
        QVERIFY(home->isEnabled());
        QVERIFY(untitledWindows().isEmpty());
    }

private:
    std::unique_ptr<KSTest::WidgetEnv> m_env;
    KSTest::DemoManagerSession m_demo;
};

KS_TEST_CUSTOM_MAIN
{
    return KSTest::execAsProgram<TestBusyWindows>(argc, argv, KSTest::ProgramLook::StyleAndFonts);
}

#include "tst_busy_windows.moc"
