#pragma once

// The answer page's libraries plugged in as the program's composition root
// does, for the tests that run questionnaires in the program's windows.

#include "answer/answer.h"
#include "app/ks_application.h"
#include "app/startup.h"
#include "core/number/units.h"
#include "office/office.h"
#include "sheet/formula/function_registry.h"
#include "support/widget_env.h"
#include "ui/sheetview/painting/cell_control_metrics.h"
#include "ui/sheetview/sheetview.h"

#include <QtTest>

namespace KSTest {

// Whether the program's style, fonts and cell paint style are applied: tests
// that paint or measure the grid want them.
enum class AnswerLook
{
    Plain,
    Styled
};

// Runs the test object in a process started as the program starts (a home of
// the test's own, 96 DPI, the answer page installed around the application
// object), and gives QTest's exit code.
template <class Test> int execWithAnswerPage(int argc, char** argv, AnswerLook look)
{
    privateHome();
    KS::prepareProcess();
    KS::installOfficeServices();
    KS::installSheetView();
    KS::setLogicalDpiOverride(96);
    int code = 0;
    {
        KS::KsApplication app(argc, argv);
        KS::installAnswer();
        if (look == AnswerLook::Styled) {
            KS::applyStyleAndFonts(app);
            KS::cellPaintStyle();
        }
        Test test;
        code = QTest::qExec(&test, argc, argv);
        KS::CFunctionRegistry::destroy();
        if (look == AnswerLook::Styled)
            KS::releaseCellPaintStyle();
    }
    return code;
}

} // namespace KSTest
