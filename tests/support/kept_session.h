#pragma once

// What the tests of a questionnaire kept past the end of its session share: a
// questionnaire of the demo's instance, the window's Home, and the end of the
// session as the five-minute status check meets it.

#include "answer/page/answer_page.h"
#include "app/ks_application.h"
#include "app/pages/home_page.h"
#include "app/shell/ks_main_window.h"
#include "protocol/session/session_manager.h"
#include "support/answered_qst.h"
#include "support/demo_windows.h"
#include "support/standin_script.h"
#include "support/standin_server.h"

#include <QCoreApplication>
#include <QTimer>

#include <memory>

namespace KSTest {

// A questionnaire of the demo's instance; false when it could not be written.
inline bool writeDemoQuestionnaire(const QString& path)
{
    return writeAnsweredQuestionnaire(path, QStringLiteral("demo-password"));
}

// A demo stand-in of the test's own, registered as the demo's instance, with no
// error left from the test before; null when it did not start (error says why).
inline std::unique_ptr<StandInServer> startDemoInstance(QString* error)
{
    std::unique_ptr<StandInServer> server = StandInScript::startDemo(error);
    if (server) {
        registerDemoInstance(server->url());
        KS::KsApplication::instance()->errorManager()->clear();
    }
    return server;
}

// The Home the window shows; null when it shows another page.
inline KSUI::HomePage* homeOf(KsMainWindow* window)
{
    return window->currentPageType() == KsMainWindow::Home
               ? qobject_cast<KSUI::HomePage*>(window->currentPage())
               : nullptr;
}

// The five-minute status check meets the end of the session.
inline void endSessionAtStatusCheck(StandInServer& server)
{
    server.script(2, "ERR\t10003\tSession expired");
    QTimer::singleShot(0, qApp, [] { CSessionManager::instance()->statusController()->checkStatus(); });
}

// Ends a test of the demo's windows: what they hold is dropped unasked (a
// changed questionnaire would ask at the logout), the session ends, and every
// window goes with the answer windows it opened.
inline void closeDemoWindows()
{
    KS::KsApplication* app = KS::KsApplication::instance();
    for (KsMainWindow* window : QList<KsMainWindow*>(app->windows())) {
        QList<KSUI::AnswerPageBase*> pages = window->answerWindows();
        pages << window->answerPage();
        for (KSUI::AnswerPageBase* page : qAsConst(pages)) {
            if (auto* answer = qobject_cast<KSUI::AnswerPage*>(page))
                answer->qst().modified = false;
        }
        qDeleteAll(window->answerWindows());
    }
    CSessionManager::instance()->logout();
    if (app->hasDataVault())
        app->deleteDataVault();
    for (KsMainWindow* window : QList<KsMainWindow*>(app->windows()))
        delete window;
}

} // namespace KSTest
