// The cards of the action and trigger panes when a list answer replaces them
// while their own slot still runs (in the editor, in the delete question or in
// a synchronous command): the slot finishes without touching the freed card,
// and what the user asked for still reaches the server. A card read under one
// logon sends nothing once another account has signed in.
#include "../project_fixture.h"
#include "actions/editing/edit_action_dialog.h"
#include "actions/lists/actions_list_widget.h"
#include "actions/lists/triggers_list_widget.h"
#include "actions/triggers/edit_trigger_dialog.h"
#include "app/shell/ks_main_window.h"
#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "model/trigger/ks_trigger.h"
#include "support/action_editor_env.h"
#include "support/modal_steps.h"
#include "ui/kit/widgets/empty_aware_list_widget.h"
#include "ui/kit/widgets/styled_check_box.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {

enum Road
{
    Edit,
    Delete,
    QuickCommand // the trigger's switch, the action's duplicate
};

// Where the list answer lands.
enum Moment
{
    InModal,  // the editor or the delete question
    InCommand // the synchronous command the slot starts with
};

// The sales model's trigger as the cache holds it.
KS::CKsTrigger* addAnswerTrigger(KS::CKsModel* sales)
{
    auto* trigger = new KS::CKsTrigger(55, 0);
    trigger->setName(QStringLiteral("On answer"));
    trigger->setModel(sales);
    trigger->setModelId(sales->id());
    trigger->setActivated(true);
    sales->triggers().insert(55, trigger);
    return trigger;
}

} // namespace

class TestCardsUnderRefresh : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_env = std::make_unique<KSTest::ActionEditorEnv>();
        // The shell takes queued errors first, as in the application.
        m_window = std::make_unique<KsMainWindow>();
    }
    void cleanupTestCase()
    {
        m_window.reset();
        m_env.reset();
    }

    void cardReplacedWhileItsSlotRuns_data()
    {
        QTest::addColumn<bool>("trigger");
        QTest::addColumn<int>("road");
        QTest::addColumn<int>("moment");
        QTest::addColumn<int>("first");   // the slot's first command
        QTest::addColumn<int>("command"); // the one that carries the user's request
        // clang-format off
        QTest::newRow("trigger edit, answer in the editor") << true << int(Edit) << int(InModal) << 1143 << 1146;
        QTest::newRow("trigger edit, answer in the view command") << true << int(Edit) << int(InCommand) << 1143 << 1146;
        QTest::newRow("trigger delete, answer in the question") << true << int(Delete) << int(InModal) << 1144 << 1144;
        QTest::newRow("trigger switch, answer in the command") << true << int(QuickCommand) << int(InCommand) << 1147 << 1147;
        QTest::newRow("action edit, answer in the editor") << false << int(Edit) << int(InModal) << 1037 << 1036;
        QTest::newRow("action edit, answer in the view command") << false << int(Edit) << int(InCommand) << 1037 << 1036;
        QTest::newRow("action delete, answer in the question") << false << int(Delete) << int(InModal) << 1038 << 1038;
        QTest::newRow("action duplicate, answer in the command") << false << int(QuickCommand) << int(InCommand) << 1089 << 1089;
        // clang-format on
    }
    void cardReplacedWhileItsSlotRuns()
    {
        QFETCH(bool, trigger);
        QFETCH(int, road);
        QFETCH(int, moment);
        QFETCH(int, first);
        QFETCH(int, command);
        KSTest::ProjectFixture fixture;
        KS::CKsModel* sales = fixture.sales;
        KS::CKsTrigger* cachedTrigger = addAnswerTrigger(sales);
        const QPointer<KS::CKsTrigger> triggerItem = cachedTrigger;
        const QPointer<KS::CKsAction> actionItem = sales->actions().value(14);
        QVERIFY(actionItem);

        // The pane as the templates page holds it, in the main window.
        std::unique_ptr<KSUI::ModelCardPane> pane;
        const auto listAnswer = [&] {
            if (trigger)
                emit sales->triggerListUpdated();
            else
                emit sales->actionListUpdated();
        };
        QPointer<QWidget> card;
        if (trigger) {
            auto* triggers = new KSUI::TriggersListWidget(m_window.get());
            pane.reset(triggers);
            triggers->setProjectModel(fixture.project.get(), sales);
            triggers->onTriggerListUpdated();
            QCOMPARE(triggers->list()->count(), 1);
            card = triggers->cardAt(0);
        } else {
            auto* actions = new KSUI::ActionsListWidget(m_window.get());
            pane.reset(actions);
            actions->setProjectModel(fixture.project.get(), sales);
            actions->onActionListUpdated();
            for (int row = 0; row < actions->list()->count() && !card; ++row) {
                if (actions->cardAt(row) && actions->cardAt(row)->action() == actionItem)
                    card = actions->cardAt(row);
            }
        }
        QVERIFY(card);
        const int rows = pane->list()->count();

        bool goneInModal = false;
        bool goneInCommand = false;
        QList<std::function<void(QWidget*)>> steps;
        if (road == Edit) {
            steps << [&](QWidget* w) {
                if (moment == InModal) {
                    listAnswer();
                    goneInModal = QTest::qWaitFor([&] { return !card; }, 10000);
                }
                if (auto* editor = qobject_cast<KSUI::CDlgEditTrigger*>(w)) {
                    editor->nameEdit()->setText(QStringLiteral("Renamed"));
                    editor->buttonBox()->button(QDialogButtonBox::Ok)->click();
                } else if (auto* editor = qobject_cast<KSUI::CDlgEditAction*>(w)) {
                    editor->editor()->nameEdit()->setText(QStringLiteral("Renamed"));
                    editor->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
                }
            };
        } else if (road == Delete) {
            steps << [&](QWidget* w) {
                listAnswer();
                goneInModal = QTest::qWaitFor([&] { return !card; }, 10000);
                if (auto* box = qobject_cast<QMessageBox*>(w))
                    box->button(QMessageBox::Yes)->click();
            };
        }
        m_env->server.clearLog();
        KSTest::ModalSteps driver(steps);
        // The answer comes while the slot's first command waits for the server,
        // which answers in two halves so that the wait lasts.
        if (moment == InCommand) {
            m_env->server.script(first, {KSTest::CannedReply::trickle("OK", 2, 100)});
            QTimer::singleShot(0, pane.get(), [&] {
                listAnswer();
                // The replaced cards go before the command returns, as they do
                // when the answer's handler ran in a loop nested deeper than
                // the command's.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                goneInCommand = !card;
            });
        }

        if (road == Edit && trigger)
            static_cast<KSUI::TriggerWidget*>(card.data())->onEdit();
        else if (road == Edit)
            static_cast<KSUI::ActionWidget*>(card.data())->onEdit();
        else if (road == Delete && trigger)
            static_cast<KSUI::TriggerWidget*>(card.data())->onDelete();
        else if (road == Delete)
            static_cast<KSUI::ActionWidget*>(card.data())->onDelete();
        else if (trigger)
            static_cast<KSUI::TriggerWidget*>(card.data())->activationSwitch()->click();
        else
            static_cast<KSUI::ActionWidget*>(card.data())->onDuplicate();

        QVERIFY(QTest::qWaitFor([&] { return !card; }, 10000));
        QVERIFY(driver.done());
        QCOMPARE(driver.unexpected, QStringList());
        QCOMPARE(driver.boxes, QStringList());
        QVERIFY(moment == InModal ? goneInModal : goneInCommand);
        // The user's request reached the server all the same.
        QCOMPARE(m_env->server.requestsOf(command).size(), 1);
        m_env->server.script(first, "OK");
        if (road == Edit && trigger) {
            QVERIFY(triggerItem);
            QCOMPARE(triggerItem->name(), QStringLiteral("Renamed"));
        } else if (road == Edit) {
            QVERIFY(actionItem);
            QCOMPARE(actionItem->name(), QStringLiteral("Renamed"));
        }
        // The list shows the new cards.
        QCOMPARE(pane->list()->count(), rows);
        QVERIFY(pane->list()->itemWidget(pane->list()->item(0)));
    }

    // Last: it signs another account in, then the first again.
    void aCardOfAnEarlierLogonSendsNothing_data()
    {
        QTest::addColumn<bool>("trigger");
        QTest::addColumn<int>("road");
        QTest::addColumn<int>("command");
        QTest::newRow("trigger switch") << true << int(QuickCommand) << 1147;
        QTest::newRow("trigger delete") << true << int(Delete) << 1144;
        QTest::newRow("action duplicate") << false << int(QuickCommand) << 1089;
        QTest::newRow("action delete") << false << int(Delete) << 1038;
    }
    void aCardOfAnEarlierLogonSendsNothing()
    {
        QFETCH(bool, trigger);
        QFETCH(int, road);
        QFETCH(int, command);
        KSTest::ProjectFixture fixture;
        KS::CKsModel* sales = fixture.sales;
        addAnswerTrigger(sales);

        std::unique_ptr<KSUI::ModelCardPane> pane;
        QWidget* card = nullptr;
        if (trigger) {
            auto* triggers = new KSUI::TriggersListWidget(m_window.get());
            pane.reset(triggers);
            triggers->setProjectModel(fixture.project.get(), sales);
            triggers->onTriggerListUpdated();
            card = triggers->cardAt(0);
        } else {
            auto* actions = new KSUI::ActionsListWidget(m_window.get());
            pane.reset(actions);
            actions->setProjectModel(fixture.project.get(), sales);
            actions->onActionListUpdated();
            card = actions->cardAt(0);
        }
        QVERIFY(card);

        // Another account signs in on another server while the card is shown.
        const KS::CKsSession first = CSessionManager::instance()->sessionCopy();
        KSTest::StandInServer second;
        QVERIFY(second.start());
        second.setFallback(KSTest::CannedReply::text("OK"));
        KS::CKsSession other(QStringLiteral("alice"), KSTest::ProtocolEnv::httpInstance(second));
        other.token = QStringLiteral("tok2");
        CSessionManager::instance()->setSession(other);
        m_env->server.clearLog();
        KS::AppContext::errorManager()->takeAll();

        QList<std::function<void(QWidget*)>> steps;
        if (road == Delete) {
            steps << [](QWidget* w) {
                if (auto* box = qobject_cast<QMessageBox*>(w))
                    box->button(QMessageBox::Yes)->click();
            };
        }
        KSTest::ModalSteps driver(steps);
        if (road == Delete && trigger)
            static_cast<KSUI::TriggerWidget*>(card)->onDelete();
        else if (road == Delete)
            static_cast<KSUI::ActionWidget*>(card)->onDelete();
        else if (trigger)
            static_cast<KSUI::TriggerWidget*>(card)->activationSwitch()->click();
        else
            static_cast<KSUI::ActionWidget*>(card)->onDuplicate();
        QVERIFY(driver.done());

        // Neither server heard of it, and the card says so.
        QCOMPARE(second.requestsOf(command).size(), 0);
        QCOMPARE(m_env->server.requestsOf(command).size(), 0);
        if (trigger && road == QuickCommand)
            QVERIFY(static_cast<KSUI::TriggerWidget*>(card)->activationSwitch()->isChecked());
        // Said once, in a box or still queued for the shell.
        QStringList said = driver.boxes;
        for (const KS::ErrorRecord& record : KS::AppContext::errorManager()->takeAll())
            said << record.message;
        const QString refusal = QStringLiteral("This was read under another sign-in: nothing was sent.");
        QCOMPARE(said.filter(refusal).size(), 1);

        pane.reset();
        CSessionManager::instance()->setSession(first);
        KS::destroyDataVault();
        KS::createDataVault(CSessionManager::instance()->session(), &m_env->manager);
    }

private:
    std::unique_ptr<KSTest::ActionEditorEnv> m_env;
    std::unique_ptr<KsMainWindow> m_window;
};

QTEST_MAIN(TestCardsUnderRefresh)
#include "tst_cards_under_refresh.moc"
