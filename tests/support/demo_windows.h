#pragma once

// The demo's windows as the tests open them: the main window at a desktop's
// size, and over it the administrator's Users and Groups windows as the
// banner's menu opens them, in both languages.

#include "app/shell/banner.h"
#include "app/shell/ks_main_window.h"
#include "core/settings/settings.h"
#include "protocol/instances/ks_instance.h"
#include "support/widget_env.h"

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

} // namespace KSTest
