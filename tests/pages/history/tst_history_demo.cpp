// The history, polling history and action preview pages in the main window,
// filled from the data of `scripts/run --demo`, saved under
// screenshots/history/. The preview is reached as a manager reaches it: running
// "Launch the campaign" with Preview checked, then executing it.
#include "pages/demo_session.h"
#include "pages/page_flow_driver.h"
#include "pages/pages_fixture.h"

#include "actions/run/execute_action_dialog.h"
#include "actions/wait/wait_action.h"
#include "app/shell/ks_main_window.h"
#include "model/action/kernel_actions.h"
#include "model/commands/action_commands.h"
#include "model/model/ks_model.h"
#include "model/project/ks_project.h"
#include "pages/conversation/conversation_popup_frame.h"
#include "pages/history/history_page.h"
#include "pages/polling/polling_history_page.h"
#include "pages/polling/polling_info_model.h"
#include "pages/preview/preview_page.h"
#include "pages/preview/preview_table_model.h"
#include "pages/replies/replies_page.h"
#include "protocol/commands/list_commands.h"
#include "protocol/logon/ks_command_logon.h"
#include "support/standin_script.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTableView>

namespace {
// The window with its popups and dialogs drawn over it.
bool saveWindow(QWidget* window, const QString& name)
{
    // Two passes, as handling the first batch of events can post new ones, such as layout
    // requests, that the picture needs.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // The result goes back to the caller's QVERIFY, so a picture that could not be saved fails the
    // test.
    return KSTest::saveWindowScreenshot(window, QStringLiteral("history/") + name);
}
} // namespace

// Both tests share one logon and one data vault, made in initTestCase, while each opens its own
// main window. What one test pulls into the vault stays there for the next, so neither should
// count on an empty one.
class TestHistoryDemo : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Made before the pages and the session, and released last in cleanupTestCase, so that it
        // outlives both.
        m_env = std::make_unique<KSTest::WidgetEnv>();
        KS::installPages();
        KS::registerActionResultMetaType();
        // The run of an action goes through wait controllers; with a sleep that returns at once
        // their delays cost the test nothing. The setting is global, hence the reset in
        // cleanupTestCase.
        KSUI::WaitActionController::setDefaultSleep([](int) {});
        QString error;
        QVERIFY2(m_demo.start(&error), qPrintable(error));
        KS::DataVault* vault = KS::KsApplication::instance()->dataVault();
        // The list may arrive after this call returns, so its size is polled for up to ten seconds
        // instead of being read once.
        vault->pullProjects();
        QTRY_VERIFY_WITH_TIMEOUT(vault->projects().size() == 3, 10000);
    }
    void cleanupTestCase()
    {
        // A default-constructed WaitSleep takes the place of the empty lambda set in initTestCase.
        KSUI::WaitActionController::setDefaultSleep(KSUI::WaitSleep());
        // Logs off and drops the vault while the widget environment still exists. It also copes
        // with a start that failed, since it tests the server pointer first.
        m_demo.stop();
        m_env.reset();
    }

    void historyFromTheDemo()
    {
        KsMainWindow window;
        window.resize(1200, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        KS::DataVault* vault = KS::KsApplication::instance()->dataVault();
        // The project comes from the vault by its key 101. The window chooses the page itself, so
        // the cast below checks that it really moved to the history page: another page type would
        // give null.
        window.onShowHistory(vault->projects().value(101));
        auto* history = qobject_cast<KSUI::HistoryPage*>(window.currentPage());
        QVERIFY(history);
        QListWidget* list = history->historyList();
        // 31/01 (two entities), 28/02 and 31/03.
        QCOMPARE(list->count(), 4);
        QVERIFY(saveWindow(&window, QStringLiteral("demo_history")));
        // The slot is called directly, without a mouse event, on the last card: row 3 of the 4.
        history->onItemDoubleClicked(list->item(list->count() - 1));
        QVERIFY(history->conversation()->isPopupVisible());
        // The popup counts as visible as soon as it starts to slide, so its top edge is polled
        // until it rests at 10; a picture taken earlier would show it half way.
        QTRY_COMPARE_WITH_TIMEOUT(history->conversation()->geometry().top(), 10, 5000); // slid in
        QVERIFY(saveWindow(&window, QStringLiteral("demo_history_conversation")));
        // Closed before the same window goes on to the polling history.
        history->hideConversation();

        window.onShowPollingHistory();
        auto* polling = qobject_cast<KSUI::PollingHistoryPage*>(window.currentPage());
        QVERIFY(polling);
        QCOMPARE(polling->tableModel()->rowCount(), 5);
        QVERIFY(saveWindow(&window, QStringLiteral("demo_polling_history")));
    }

    void previewFromTheDemo()
    {
        KsMainWindow window;
        window.resize(1200, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        KS::DataVault* vault = KS::KsApplication::instance()->dataVault();
        KS::CKsProject* survey = vault->projects().value(101);
        // The vault is filled from the top down: the project's models must be there before model
        // 201 can be looked up, and the model's actions before action 401.
        vault->pullModels(survey, false);
        KS::CKsModel* model = survey->models().value(201);
        vault->pullActions(model, true);
        KS::CKsAction* launch = model->actions().value(401);
        QVERIFY(launch);
        window.onShowTemplates(survey);
        // The run dialog is confirmed as it opens, Preview checked as it comes.
        // Prepared as the run dialog leaves it: a statement date, the invitation, Preview checked.
        KS::CKsCommandPrepareAction prepare(launch);
        // Both must hold before the response text is read into the action on the next line.
        QVERIFY(prepare.exec(*CSessionManager::instance()->session(), true, -1) && prepare.isOk());
        // Done before the message is looked up, as messages() is read from the prepared action
        // below.
        launch->readPrepareResponse(prepare.responseText());
        // The date, message and preview setters belong to the kernel type, so the launch action
        // has to be one.
        auto* kernelAction = qobject_cast<KS::CKsActionWithKernel*>(launch);
        QVERIFY(kernelAction);
        kernelAction->setStatementDate(QDate(2026, 4, 30));
        kernelAction->setSelectedMessage(kernelAction->messages().value(601));
        kernelAction->setPreview(true);
        // The callback is what opens the preview page. The checks below read the window's current
        // page straight away, so it must have run by the time this call returns.
        const int result = KSUI::ExecuteActionDialog::executeAction(
            launch, &window,
            [&](KS::CKsActionWithKernel* action, qint64 statusId) {
                window.onShowActionPreview(action, statusId);
            },
            KSUI::LogonScope());
        QCOMPARE(result, 0);
        auto* preview = qobject_cast<KSUI::PreviewPage*>(window.currentPage());
        QVERIFY(preview);
        QCOMPARE(preview->tableModel()->rowCount(), 3);
        // Columns count from 0, so the e-mail is expected in the fourth.
        QCOMPARE(preview->tableModel()->emailColumn(), 3);
        QCOMPARE(preview->countLabel()->text(), QStringLiteral("3 files generated"));
        QVERIFY(saveWindow(&window, QStringLiteral("demo_preview")));

        // Executing: the run is still prepared once, then ends; Yes leads to the replies.
        KSTest::PageFlowDriver driver({QStringLiteral("Yes")});
        // The question box runs its own event loop inside this call, so the driver has to exist
        // beforehand: its timer clicks Yes from within that loop.
        preview->executeAction()->trigger();
        // Compared as a list, not by its size, so that a failure prints the text of the error box.
        QCOMPARE(driver.errors, QStringList());
        // The driver was given one answer; a second question would have been answered No and
        // counted here.
        QCOMPARE(driver.questions.size(), 1);
        QVERIFY(qobject_cast<KSUI::RepliesPage*>(window.currentPage()));
    }

private:
    std::unique_ptr<KSTest::WidgetEnv> m_env;
    KSTest::DemoManagerSession m_demo;
};

// The macro creates the application object before the test object, as the vault and the pages are
// reached through it.
KS_PAGES_TEST_MAIN(TestHistoryDemo)
#include "tst_history_demo.moc"
