// The manager of `scripts/run --demo` runs the demo's actions from their cards
// on the templates page, through the whole road: prepare, the run dialog of the
// type, execute, the wait dialog, the final status and what it shows. Every
// dialog and box is saved under screenshots/demo_walk/ as the user sees it.
#include "pages/demo_session.h"
#include "pages/pages_fixture.h"

#include "actions/lists/actions_list_widget.h"
#include "actions/models/kernel_models.h"
#include "actions/partial/partialy_executed_dialog.h"
#include "actions/partial/sequence_entry_result_model.h"
#include "actions/run/execute_action_dialog.h"
#include "actions/run/execute_kernel_dialogs.h"
#include "actions/run/execute_small_dialogs.h"
#include "actions/wait/wait_action.h"
#include "actions/wait/wait_finished_dialog.h"
#include "app/dialogs/message_dialogs.h"
#include "app/shell/ks_main_window.h"
#include "core/ui/error_box.h"
#include "model/model/ks_model.h"
#include "model/project/ks_project.h"
#include "pages/preview/preview_page.h"
#include "pages/preview/preview_table_model.h"
#include "pages/replies/replies_page.h"
#include "pages/templates/templates_page.h"
#include "protocol/commands/list_commands.h"
#include "protocol/logon/ks_command_logon.h"
#include "support/standin_script.h"
#include "ui/kit/filters/generic_filter_proxy_model.h"
#include "ui/kit/widgets/empty_aware_list_widget.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSemaphore>
#include <QTableView>
#include <QTimer>

#include <functional>

using KSUI::ExecuteActionDialog;

namespace {

bool saveWalkScreenshot(QWidget* widget, const QString& name)
{
    // Layouts run from posted events, which may post more.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return KSTest::saveScreenshot(widget, QStringLiteral("demo_walk/") + name);
}

// Plays the user in front of the modal windows of a run: each is saved, then
// answered as a manager would (Ok on a run dialog, closes a result, "Yes" or
// "No" as told). The wait dialog stays until it is saved: the status request
// waits for that (see the test's sleep), bounded.
class WalkDriver : public QObject
{
public:
    WalkDriver(QSemaphore* waitShown) : m_waitShown(waitShown)
    {
        connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start(15);
    }

    // Starts the record of one run; the screenshots are named after it.
    void begin(const QString& run)
    {
        m_run = run;
        seen.clear();
        texts.clear();
    }

    std::function<void(ExecuteActionDialog*)> onRunDialog;
    QMessageBox::StandardButton questionAnswer = QMessageBox::No;
    QStringList
        seen; // kinds, in order: run, wait, log, partial, entry log, question, information, warning, failure
    QStringList texts; // of the boxes
    int partialRows = -1;
    bool partialNamesFit = false;
    int logRows = -1;
    bool shotsSaved = true;

private:
    void shoot(QWidget* w, const QString& kind)
    {
        const QString name = QStringLiteral("%1_%2_%3").arg(m_run, QString::number(seen.size()), kind);
        shotsSaved = saveWalkScreenshot(w, name) && shotsSaved;
    }

    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        // Only dialogs are the user's to answer.
        if (!qobject_cast<QDialog*>(modal) || m_handled.contains(modal))
            return;
        // Guarded: a later dialog can take the address of one that is gone.
        m_handled.removeAll(nullptr);
        m_handled << modal;
        if (auto* run = qobject_cast<ExecuteActionDialog*>(modal)) {
            seen << QStringLiteral("run");
            if (onRunDialog)
                onRunDialog(run);
            shoot(run, QStringLiteral("run_dialog"));
            // Clicked once this poll returned: a refusal would open a box of
            // its own.
            QTimer::singleShot(0, run->buttonBox()->button(QDialogButtonBox::Ok), &QPushButton::click);
        } else if (auto* wait = qobject_cast<KSUI::WaitFinishedDialog*>(modal)) {
            seen << QStringLiteral("wait");
            shoot(wait, QStringLiteral("wait"));
            m_waitShown->release();
        } else if (auto* log = qobject_cast<KSUI::LogsViewDialog*>(modal)) {
            const bool entry = seen.contains(QStringLiteral("partial"));
            seen << (entry ? QStringLiteral("entry log") : QStringLiteral("log"));
            logRows = log->table()->model()->rowCount();
            shoot(log, entry ? QStringLiteral("entry_log") : QStringLiteral("log"));
            QTimer::singleShot(0, log, &QDialog::accept);
        } else if (auto* partial = qobject_cast<KSUI::PartialyExecutedCombinedActionDialog*>(modal)) {
            seen << QStringLiteral("partial");
            partialRows = partial->model()->rowCount();
            // The entry names are readable when the dialog opens.
            partialNamesFit =
                partial->table()->columnWidth(3) >= partial->table()->fontMetrics().horizontalAdvance(
                                                        partial->model()->index(0, 3).data().toString());
            shoot(partial, QStringLiteral("partial"));
            // The log of the failed entry, then Ok.
            QTimer::singleShot(0, partial, [partial] {
                partial->viewEntryLog(partial->model()->index(partial->model()->rowCount() - 1, 5));
                partial->accept();
            });
        } else if (auto* box = qobject_cast<KSUI::ErrorBox*>(modal)) {
            // The warning and failure boxes.
            seen << QStringLiteral("box");
            texts << box->windowTitle() + QLatin1Char('|') + box->text();
            shoot(box, QStringLiteral("box"));
            QTimer::singleShot(0, box, &QDialog::accept);
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            const QString kind = box->icon() == QMessageBox::Question  ? QStringLiteral("question")
                                 : box->icon() == QMessageBox::Warning ? QStringLiteral("warning")
                                                                       : QStringLiteral("information");
            seen << kind;
            texts << box->windowTitle() + QLatin1Char('|') + box->text();
            shoot(box, kind);
            QAbstractButton* answer = box->icon() == QMessageBox::Question ? box->button(questionAnswer)
                                                                           : box->button(QMessageBox::Ok);
            if (!answer)
                answer = box->buttons().value(0);
            QTimer::singleShot(0, answer, &QAbstractButton::click);
        } else {
            seen << QString::fromLatin1(modal->metaObject()->className());
            shoot(modal, QStringLiteral("unexpected"));
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                QTimer::singleShot(0, dialog, &QDialog::reject);
        }
    }

    QSemaphore* m_waitShown;
    QString m_run;
    QTimer m_timer;
    QList<QPointer<QWidget>> m_handled;
};

KSUI::ActionWidget* cardOf(KSUI::TemplatesPage* page, qint64 actionId)
{
    QListWidget* list = page->actionsList()->list();
    for (int row = 0; row < list->count(); ++row) {
        auto* card = qobject_cast<KSUI::ActionWidget*>(list->itemWidget(list->item(row)));
        if (card && card->action() && card->action()->id() == actionId)
            return card;
    }
    return nullptr;
}

} // namespace

class TestDemoWalk : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_env = std::make_unique<KSTest::WidgetEnv>();
        KS::installPages();
        KS::registerActionResultMetaType();
        QString error;
        QVERIFY2(m_demo.start(&error), qPrintable(error));
        // The first status request of a run waits until its wait dialog was
        // saved, at most ten seconds: no real second passes.
        QSemaphore* shown = &m_waitShown;
        KSUI::WaitActionController::setDefaultSleep([shown](int) { shown->tryAcquire(1, 10000); });
    }
    void cleanupTestCase()
    {
        KSUI::WaitActionController::setDefaultSleep({});
        m_demo.stop();
        m_env.reset();
    }

    void demoActionsRunToTheirEnd()
    {
        KsMainWindow window;
        window.resize(1200, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        KS::DataVault* vault = KS::KsApplication::instance()->dataVault();
        window.showPage(KsMainWindow::Home, true, true);
        QTRY_VERIFY_WITH_TIMEOUT(vault->projects().contains(101), 10000);
        KS::CKsProject* survey = vault->projects().value(101);
        window.onShowTemplates(survey);
        auto* templates = qobject_cast<KSUI::TemplatesPage*>(window.currentPage());
        QVERIFY(templates);
        QTRY_VERIFY_WITH_TIMEOUT(
            templates->templateList()->count() == 2 && templates->projectCombo()->isEnabled(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(cardOf(templates, 401) && cardOf(templates, 413), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(vault->pendingCommands() == 0, 10000);
        QVERIFY(saveWalkScreenshot(&window, QStringLiteral("00_templates_201")));
        // A follow-up is run by its trigger, not from its card.
        QVERIFY(!cardOf(templates, 402)->runButton()->isEnabled());

        WalkDriver driver(&m_waitShown);
        const auto run = [&](qint64 actionId) {
            KSUI::ActionWidget* card = cardOf(templates, actionId);
            QVERIFY(card);
            QVERIFY(card->runButton()->isEnabled());
            // The list's touch scrolling holds a mouse press back until the
            // press lasts or moves: the button is clicked as a whole.
            card->runButton()->click();
        };

        // The launch: its recipients, every store ticked; success, then the
        // offer to see the replies, taken.
        driver.begin(QStringLiteral("01_launch"));
        driver.onRunDialog = [](ExecuteActionDialog* dialog) {
            auto* kernel = qobject_cast<KSUI::ExecuteKernelDialogBase*>(dialog);
            QVERIFY(kernel);
            QCOMPARE(kernel->proxy()->rowCount(), 3);
            kernel->kernelModel()->updateGlobalCheckState();
        };
        driver.questionAnswer = QMessageBox::Yes;
        run(401);
        // Preview is ticked in the run dialog: the run stops prepared and its
        // preview page opens; Execute commits it and waits for its end.
        QCOMPARE(driver.seen, (QStringList{"run", "wait"}));
        auto* preview = qobject_cast<KSUI::PreviewPage*>(window.currentPage());
        QVERIFY(preview);
        QTRY_VERIFY_WITH_TIMEOUT(preview->tableModel()->rowCount() > 0, 10000);
        QVERIFY(saveWalkScreenshot(&window, QStringLiteral("01_launch_2_preview_page")));
        preview->executeAction()->trigger();
        QCOMPARE(driver.seen, (QStringList{"run", "wait", "wait", "question"}));
        QVERIFY2(driver.texts.value(0).contains(QStringLiteral("would you like to go to the replies page")),
                 qPrintable(driver.texts.join('\n')));
        QCOMPARE(m_demo.server->requestsOf(1056).size(), 1);
        QCOMPARE(m_demo.server->requestsOf(1053).last().fields.value(2), QStringLiteral("4401"));
        QCOMPARE(m_demo.server->requestsOf(1026).last().fields.value(3).count(QStringLiteral("<VS")), 3);
        // "Yes" goes to the campaign the reload brought.
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<KSUI::RepliesPage*>(window.currentPage()), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(vault->pendingCommands() == 0, 10000);
        QVERIFY(saveWalkScreenshot(&window, QStringLiteral("01_launch_9_replies_page")));

        window.onShowTemplates(survey);
        QTRY_VERIFY_WITH_TIMEOUT(templates->isVisible() && cardOf(templates, 413), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(vault->pendingCommands() == 0, 10000);

        // The integration, in diagnostic mode: the server answers with its log.
        driver.begin(QStringLiteral("02_integration"));
        driver.onRunDialog = [](ExecuteActionDialog* dialog) {
            auto* integration = qobject_cast<KSUI::ExecuteIntegrationDialog*>(dialog);
            QVERIFY(integration);
            QCOMPARE(integration->dateCombo()->count(), 2);
            QCOMPARE(integration->dateCombo()->currentData().toDate(), QDate(2026, 2, 28));
            integration->diagnosticBox()->setChecked(true);
        };
        run(413);
        QCOMPARE(driver.seen, (QStringList{"run", "wait", "log"}));
        QCOMPARE(driver.logRows, 4);
        QVERIFY(m_demo.server->requestsOf(1026).last().body.contains("2026-02-28"));

        // The restitution: sent with warnings, which are shown before the success.
        driver.begin(QStringLiteral("03_restitution"));
        driver.onRunDialog = [](ExecuteActionDialog* dialog) {
            auto* kernel = qobject_cast<KSUI::ExecuteKernelDialogBase*>(dialog);
            QVERIFY(kernel);
            kernel->kernelModel()->updateGlobalCheckState();
        };
        run(403);
        QCOMPARE(driver.seen, (QStringList{"run", "wait", "box", "information"}));
        QVERIFY2(driver.texts.value(0).contains(QStringLiteral("Lyon and Nantes")),
                 qPrintable(driver.texts.join('\n')));
        QVERIFY2(driver.texts.value(1).contains(QStringLiteral("Action resulted in success")),
                 qPrintable(driver.texts.join('\n')));

        // The second model: a combined action, two actions without a dialog and
        // a close, run only through its publication.
        // The run's refresh (queued) rebuilds the page: the second model is
        // chosen once it settled.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QTRY_VERIFY_WITH_TIMEOUT(vault->pendingCommands() == 0 && templates->templateList()->count() == 2 &&
                                     templates->projectCombo()->isEnabled(),
                                 10000);
        QListWidgetItem* visits = nullptr;
        for (int row = 0; row < templates->templateList()->count(); ++row) {
            if (templates->templateList()->item(row)->data(Qt::UserRole).toLongLong() == 202)
                visits = templates->templateList()->item(row);
        }
        QVERIFY(visits);
        templates->templateList()->setCurrentItem(visits);
        emit templates->templateList()->itemClicked(visits);
        QTRY_VERIFY_WITH_TIMEOUT(templates->currentModel() && templates->currentModel()->id() == 202, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(cardOf(templates, 414) && cardOf(templates, 415) && cardOf(templates, 416),
                                 10000);
        QTRY_VERIFY_WITH_TIMEOUT(vault->pendingCommands() == 0, 10000);
        QVERIFY(saveWalkScreenshot(&window, QStringLiteral("04_templates_202")));
        QVERIFY(!cardOf(templates, 411)->runButton()->isEnabled());

        // The visit round: its statement date, then the result of each entry
        // and the log of the one that failed.
        driver.begin(QStringLiteral("04_combined"));
        driver.onRunDialog = [](ExecuteActionDialog* dialog) {
            auto* combined = qobject_cast<KSUI::ExecuteCombinedDialog*>(dialog);
            QVERIFY(combined);
            QCOMPARE(combined->dateEdit()->date(), QDate(2026, 3, 31));
        };
        run(414);
        QCOMPARE(driver.seen, (QStringList{"run", "wait", "partial", "entry log"}));
        QCOMPARE(driver.partialRows, 3);
        QVERIFY(driver.partialNamesFit);
        QCOMPARE(driver.logRows, 1);
        QCOMPARE(m_demo.server->requestsOf(1052).last().fields.value(2), QStringLiteral("9503"));

        // No dialog: prepared, executed and waited for; the refresh fails with
        // the server's text, the rights removal succeeds.
        driver.onRunDialog = nullptr;
        driver.begin(QStringLiteral("05_sql"));
        const int prepared = m_demo.server->requestsOf(1034).size();
        run(415);
        QCOMPARE(m_demo.server->requestsOf(1034).size(), prepared + 1);
        QCOMPARE(driver.seen, (QStringList{"wait", "box"}));
        QVERIFY2(driver.texts.value(0).contains(QStringLiteral("locked by another import")),
                 qPrintable(driver.texts.join('\n')));
        driver.begin(QStringLiteral("06_rights_removal"));
        run(416);
        QCOMPARE(driver.seen, (QStringList{"wait", "information"}));

        QVERIFY(driver.shotsSaved);
        // Every run ended: the page is usable again.
        QTRY_VERIFY_WITH_TIMEOUT(templates->actionsList()->isEnabled(), 10000);
    }

private:
    std::unique_ptr<KSTest::WidgetEnv> m_env;
    KSTest::DemoManagerSession m_demo;
    QSemaphore m_waitShown;
};

KS_PAGES_TEST_MAIN(TestDemoWalk)
#include "tst_demo_walk.moc"
