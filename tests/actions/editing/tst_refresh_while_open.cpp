// Dialogs that list a model's messages or actions stay sound when a refresh of
// the data vault deletes the listed objects while they are open: what they hand
// back is then nothing, never a freed object.
#include "../project_fixture.h"
#include "actions/combined/sequence_entry_params_dialog.h"
#include "actions/pickers/select_action_dialog.h"
#include "admin/messages/select_message_dialog.h"
#include "support/action_editor_env.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QPointer>
#include <QPushButton>

namespace {

// The Sales model as the server now has it: the reminders (32, 33) are gone.
const QByteArray kSalesWithoutReminders =
    "OK\t<Model><MId>201</MId><Name>Sales</Name><Messages>"
    "<Message Id=\"31\" Type=\"0\" Name=\"Invitation\"><Subject>s</Subject></Message>"
    "<Message Id=\"34\" Type=\"4\" Name=\"Closing\"><Subject>s</Subject></Message>"
    "</Messages></Model>";

// Its actions as the server now has them: only "Integrate" (12) is left.
const QByteArray kSalesActions = "OK\t1\t<Actions><Action><AId>12</AId><Name>Integrate</Name><Type>1</"
                                 "Type><MId>201</MId></Action></Actions>";

} // namespace

class TestRefreshWhileOpen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { m_env = std::make_unique<KSTest::ActionEditorEnv>(); }
    void cleanupTestCase() { m_env.reset(); }

    // The message chosen in the selection dialog is deleted by the refresh.
    void messageSelection()
    {
        KSTest::ProjectFixture fixture;
        QPointer<KS::CKsMessage> second = fixture.sales->messages().value(33);
        KSUI::SelectMessageDialog dialog(5, QStringLiteral("Follow up"), QStringLiteral("Which message?"),
                                         fixture.sales);
        QCOMPARE(dialog.combo()->count(), 2);
        dialog.combo()->setCurrentIndex(dialog.combo()->findText(QStringLiteral("Second reminder")));
        QCOMPARE(dialog.selectedMessage(), second.data());
        refreshMessagesWhile(dialog, fixture.sales, second);
        QVERIFY(!dialog.selectedMessage());
    }

    // The sequence step's message combo: the chosen message goes; the step
    // then stores no message rather than reading a freed one.
    void sequenceEntryMessage()
    {
        KSTest::ProjectFixture fixture;
        QPointer<KS::CKsMessage> second = fixture.sales->messages().value(33);
        KSUI::SequenceEntryParamsEditDialog dialog(KSTest::sequenceStep(13, 3, 1), fixture.sales);
        QComboBox* combo = dialog.messageCombo();
        combo->setCurrentIndex(combo->findText(QStringLiteral("Second reminder")));
        QVERIFY(combo->currentIndex() >= 0);
        refreshMessagesWhile(dialog, fixture.sales, second);
        QVERIFY(dialog.entry().message.isEmpty());
    }

    // The integration chosen in the action picker is deleted by the refresh.
    void launchActionPicker()
    {
        KSTest::ProjectFixture fixture;
        KS::CKsAction* late =
            KSTest::addProjectAction(fixture.sales, 18, 1, QStringLiteral("Integrate late"));
        QPointer<KS::CKsAction> guard(late);
        KSUI::SelectLaunchActionDialog dialog({fixture.sales->actions().value(12), late});
        dialog.actionCombo()->setCurrentIndex(1);
        QCOMPARE(dialog.selectedAction(), late);
        m_env->server.script(1123, kSalesActions);
        KSTest::ModalAnswerer answer([&](QWidget* w) {
            if (w != &dialog)
                return;
            KS::dataVault().pullActions(fixture.sales, true);
            dialog.accept();
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QVERIFY(!guard);
        QVERIFY(!dialog.selectedAction());
    }

private:
    // Runs the dialog, refreshing the model's details from the server while it
    // is open, then accepts it once the message is gone.
    void refreshMessagesWhile(QDialog& dialog, KS::CKsModel* model, const QPointer<KS::CKsMessage>& gone)
    {
        m_env->server.script(1097, kSalesWithoutReminders);
        bool refreshed = false;
        KSTest::ModalAnswerer answer([&](QWidget* w) {
            if (w != &dialog)
                return;
            KS::dataVault().pullModelDetails(model, true, false);
            refreshed = true;
        });
        QTimer accept;
        QObject::connect(&accept, &QTimer::timeout, &dialog, [&] {
            if (refreshed && !gone && dialog.isVisible())
                dialog.accept();
        });
        accept.start(10);
        QTimer::singleShot(10000, &dialog, &QDialog::reject); // bounded: never waits for ever
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QVERIFY(!gone);
    }

    std::unique_ptr<KSTest::ActionEditorEnv> m_env;
};

QTEST_MAIN(TestRefreshWhileOpen)
#include "tst_refresh_while_open.moc"
