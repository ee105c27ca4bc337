#pragma once

// The libraries plugged in as the program's composition root does, in its
// order: some must be in before the application object exists.

#include "actions/actions.h"
#include "admin/admin.h"
#include "answer/answer.h"
#include "app/ks_application.h"
#include "app/startup.h"
#include "core/number/units.h"
#include "core/settings/settings.h"
#include "merge/merge.h"
#include "office/office.h"
#include "pages/pages.h"
#include "support/widget_env.h"
#include "ui/sheetview/sheetview.h"

#include <QtTest>

namespace KSTest {

// What the program installs before it builds its application object.
inline void installBeforeApplication()
{
    KS::installOfficeServices();
    KS::installSheetView();
}

// What the program installs once its application object exists.
inline void installWithApplication()
{
    KS::installAnswer();
    KS::installMerge();
    KS::installAdmin();
    KS::installActions();
    KS::installPages();
}

// Whether the program's style and desktop fonts are applied: tests that
// measure text or save what a user sees want them.
enum class ProgramLook
{
    Plain,
    StyleAndFonts
};

// Runs the test object in a process started as the program starts (a home of
// the test's own, 96 DPI, every library installed around the application
// object), and gives QTest's exit code.
template <class Test> int execAsProgram(int argc, char** argv, ProgramLook look)
{
    privateHome();
    KS::prepareProcess();
    KS::setLogicalDpiOverride(96);
    installBeforeApplication();
    KS::KsApplication app(argc, argv);
    installWithApplication();
    if (look == ProgramLook::StyleAndFonts)
        KS::applyStyleAndFonts(app);
    Test test;
    return QTest::qExec(&test, argc, argv);
}

// Runs the test object in a process started as `scripts/run --demo` starts the
// program: the settings name `language`, which the application object loads
// as it starts; the screen's own resolution, scaled as the program scales it;
// the program's style and fonts. Gives QTest's exit code.
template <class Test> int execAsDemo(int argc, char** argv, const QString& language)
{
    privateHome();
    KS::prepareProcess();
    KS::appSettings().setValue(QLatin1String(KS::keyIhmLanguage), language);
    KS::appSettings().sync();
    installBeforeApplication();
    KS::KsApplication app(argc, argv);
    installWithApplication();
    KS::applyStyleAndFonts(app);
    Test test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace KSTest
