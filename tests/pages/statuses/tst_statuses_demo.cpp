// The manager of `scripts/run --demo` opens the action execution statuses from
// the user menu of the top bar: the page filled from the demo's data, a run's
// error and log, saved under screenshots/statuses/.
#include "pages/demo_session.h"
#include "pages/pages_fixture.h"

#include "actions/statuses/actions_exec_statuses_widget.h"
#include "app/dialogs/message_dialogs.h"
#include "app/shell/banner.h"
#include "app/shell/ks_main_window.h"
#include "model/project/ks_project.h"
#include "pages/statuses/actions_exec_statuses_page.h"
#include "protocol/commands/list_commands.h"
#include "protocol/logon/ks_command_logon.h"
#include "support/modal_driver.h"
#include "support/standin_script.h"
#include "ui/kit/widgets/horizontal_padding_combo_box.h"
#include "ui/kit/widgets/tree_widget.h"

#include <QAction>
#include <QMessageBox>
#include <QTableView>

namespace {

bool saveShot(QWidget* widget, const QString& name)
{
    // Layouts run from posted events, which may post more.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return KSTest::saveScreenshot(widget, QStringLiteral("statuses/") + name);
}

// Matches the run's id against the Qt::UserRole data of column 0, so callers don't depend on row
// order. An id that is not listed leaves the selection as it was.
void selectRun(KSUI::ActionsExecStatusesWidget* widget, qint64 id)
{
    const QAbstractItemModel* model = widget->view()->model();
    for (int r = 0; r < model->rowCount(); ++r) {
        if (model->index(r, 0).data(Qt::UserRole).toLongLong() == id)
            widget->view()->selectRow(r);
    }
}

} // namespace

class TestStatusesDemo : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_env = std::make_unique<KSTest::WidgetEnv>();
        KS::installPages();
        QString error;
        QVERIFY2(m_demo.start(&error), qPrintable(error));
    }
    void cleanupTestCase()
    {
        // Undoes initTestCase in reverse: the session ends while the widget environment it was
        // started in still exists. The window is a local of the test method, so it is already gone
        // by now.
        m_demo.stop();
        m_env.reset();
    }

    void statusesFromTheUserMenu()
    {
        KsMainWindow window;
        window.resize(1200, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        KS::DataVault* vault = KS::KsApplication::instance()->dataVault();
        vault->pullProjects();
        // The projects arrive asynchronously, so the test waits up to ten seconds for all three.
        // The combo counts below rely on them.
        QTRY_COMPARE_WITH_TIMEOUT(vault->projects().size(), 3, 10000);

        // The user menu's entry opens the page with no project chosen.
        emit window.findChild<KSUI::Banner*>()->shouldGoToActionsExecStatuses();
        auto* page = qobject_cast<KSUI::ActionsExecStatusesPage*>(window.currentPage());
        QVERIFY(page);
        QCOMPARE(page->projectCombo()->currentIndex(), 0);
        // Two fixed entries come before the three projects: index 0 is no project, index 1 all
        // projects, and the projects start at index 2.
        QCOMPARE(page->projectCombo()->count(), 5);
        QCOMPARE(page->tree()->topLevelItemCount(), 0);

        // Choosing the first project lists its models; a click opens one.
        KSUI::HorizontalPaddingComboBox* combo = page->projectCombo();
        QCOMPARE(combo->itemText(2), QStringLiteral("Customer survey"));
        combo->setCurrentIndex(2);
        // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the
        // signal is emitted by hand after the index is set.
        emit combo->activated(2);
        KSUI::TreeWidget* tree = page->tree();
        QCOMPARE(tree->topLevelItemCount(), 3);
        QTreeWidgetItem* satisfaction = tree->topLevelItem(1);
        QCOMPARE(satisfaction->text(0), QStringLiteral("Customer satisfaction 2026"));
        QVERIFY(!satisfaction->isExpanded());
        // Row 1 of the tree's model is the same entry as topLevelItem(1). Emitting clicked runs
        // the page's handler without depending on mouse coordinates.
        emit tree->clicked(tree->model()->index(1, 0));
        QVERIFY(satisfaction->isExpanded());
        // The runs are not tree items: a widget with its own table is set on the model's first
        // child.
        auto* runs =
            qobject_cast<KSUI::ActionsExecStatusesWidget*>(tree->itemWidget(satisfaction->child(0), 0));
        QVERIFY(runs);
        QCOMPARE(runs->view()->model()->rowCount(), 7);
        selectRun(runs, 9201);
        QVERIFY(runs->previewAction()->isEnabled());
        QVERIFY(saveShot(&window, QStringLiteral("demo_statuses")));

        // A failed run's error, then a run's log, over the page.
        QStringList seen;
        // Set up before the actions are triggered, as it must answer the dialogs they open. The
        // titles are compared right after the second trigger, so both dialogs must have been seen
        // by then.
        ModalDriver driver([&](QWidget* modal) {
            seen << modal->windowTitle();
            // The title is appended first, so the files are numbered from 1: the error is
            // dialog_1, the log dialog_2.
            saveShot(modal, QStringLiteral("demo_statuses_dialog_%1").arg(seen.size()));
            // Accepting is queued so that this callback returns before the dialog closes. With the
            // dialog as context, the call is dropped if it is destroyed earlier.
            QTimer::singleShot(0, modal, [modal] { static_cast<QDialog*>(modal)->accept(); });
        });
        selectRun(runs, 9204);
        runs->viewErrorAction()->trigger();
        selectRun(runs, 9201);
        runs->viewLogAction()->trigger();
        QCOMPARE(seen,
                 (QStringList{QStringLiteral("Action error message code 4012"), QStringLiteral("Logs")}));

        // All projects: one group each.
        combo->setCurrentIndex(1);
        emit combo->activated(1);
        // Three again, but now the top-level items stand for projects, not for the models of one
        // project.
        QCOMPARE(tree->topLevelItemCount(), 3);
        QVERIFY(saveShot(&window, QStringLiteral("demo_statuses_all")));
    }

private:
    std::unique_ptr<KSTest::WidgetEnv> m_env;
    KSTest::DemoManagerSession m_demo;
};

KS_PAGES_TEST_MAIN(TestStatusesDemo)
#include "tst_statuses_demo.moc"
