#pragma once

// The demo's windows as the tests open them: the main window at a desktop's
// size, and over it the administrator's Users and Groups windows as the
// banner's menu opens them, in both languages.

#include "app/ks_application.h"
#include "app/login/login_page.h"
#include "app/shell/banner.h"
#include "app/shell/ks_main_window.h"
#include "core/settings/settings.h"
#include "protocol/instances/ks_instance.h"
#include "support/widget_env.h"

#include <QComboBox>
#include <QLineEdit>
#include <QList>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

namespace KSTest {

// Empty settings with the demo's password instance at url, as scripts/run
// registers it.
inline void registerDemoInstance(const QString& url)
{
    KS::appSettings().clear();
    removeLegacyInstances();
    KS::KsInstanceList list;
    KS::KsInstance demo;
    demo.name = QStringLiteral("demo-password");
    demo.url = url;
    demo.useHttp = true;
    list.append(demo);
    list.save();
}

// Shows the main window at 1600 × 900; false when it was not exposed.
inline bool showAtDesktopSize(KsMainWindow& window)
{
    window.resize(1600, 900);
    window.show();
    return QTest::qWaitForWindowExposed(&window);
}

// Rows "Users, en" ... "Groups, fr" of the columns language and window.
inline void addAdminWindowRows()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("window");
    for (const char* language : {"en", "fr"}) {
        for (const char* window : {"Users", "Groups"})
            QTest::addRow("%s, %s", window, language)
                << QString::fromLatin1(language) << QString::fromLatin1(window);
    }
}

// Agrees to the question a window over plain HTTP asks first (the demo's
// users are shown once the user agreed); false for any other modal.
inline bool agreeToPlainHttp(QWidget* modal)
{
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (!box)
        return false;
    box->button(QMessageBox::Yes)->click();
    return true;
}

// Opens the window named "Users" or "Groups" from the banner of main.
inline void openAdminWindow(KsMainWindow& main, const QString& window)
{
    if (window == QLatin1String("Users"))
        emit main.banner()->shouldOpenUserRights();
    else
        emit main.banner()->shouldOpenGroupRights();
}

// Opens count main windows at a desktop's size, each registered with the
// application as a new window is; empty when one was not exposed. The caller
// owns them.
inline QList<KsMainWindow*> openDemoWindows(int count)
{
    QList<KsMainWindow*> windows;
    KS::KsApplication* app = KS::KsApplication::instance();
    for (int i = 0; i < count; ++i) {
        auto* window = new KsMainWindow(nullptr);
        app->registerWindow(window);
        if (!showAtDesktopSize(*window))
            return {};
        windows << window;
    }
    return windows;
}

// Logs in from the window's login page on the demo's password instance, with
// the login as its own password, as the demo's accounts are.
inline bool logInAsDemoAccount(KsMainWindow* window, const QString& login)
{
    KSUI::LoginPage* page = window->loginPage();
    if (window->currentPageType() != KsMainWindow::Login || !page)
        return false;
    page->setCurrentInstance(QStringLiteral("demo-password"));
    page->loginCombo()->setCurrentText(login);
    page->passwordField()->setText(login);
    int loggedIn = 0;
    const QMetaObject::Connection counting =
        QObject::connect(window, &KsMainWindow::loginSuccess, window, [&loggedIn] { ++loggedIn; });
    page->connectButton()->click();
    const bool done = QTest::qWaitFor([&] { return loggedIn == 1; }, 20000);
    QObject::disconnect(counting);
    return done;
}

} // namespace KSTest
