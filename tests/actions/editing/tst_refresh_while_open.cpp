// Dialogs that list a model's messages or actions stay sound when a refresh of
// the data vault deletes the listed objects while they are open: what they hand
// back is then nothing, never a freed object.
#include "../project_fixture.h"
#include "actions/combined/sequence_entry_params_dialog.h"
#include "actions/pickers/select_action_dialog.h"
#include "actions/run/execute_kernel_dialogs.h"
#include "admin/messages/message_dialog.h"
#include "admin/messages/select_message_dialog.h"
#include "app/shell/ks_main_window.h"
#include "core/localization/translations.h"
#include "support/action_editor_env.h"
#include "support/modal_steps.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QTranslator>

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

// The prepared launch: one row to send to and the run's messages.
const QByteArray kLaunchPrepared =
    "OK\t<R><Kernel><VS><V U=\"2\">Store</V><V U=\"1\">Email</V></VS>"
    "<VS><V U=\"2\" C=\"Store\" T=\"System.String\">Paris</V><V U=\"1\">paris@example.org</V></VS></Kernel>"
    "<Messages><Message Id=\"601\" Type=\"0\" Name=\"Invitation\"><Subject>Your opinion</Subject>"
    "<BodyText>Hello</BodyText></Message></Messages></R>";

// Where the nested message editor is opened from.
enum Road
{
    EditInPlace, // a caller handing the cached message itself
    SequenceEntry,
    MessageSelection,
    FollowUp
};

void setEditedSubject(QWidget* editor)
{
    editor->findChild<QLineEdit*>(QStringLiteral("subjectLineEdit"))
        ->setText(QStringLiteral("Edited subject"));
}

void clickOk(QWidget* dialog)
{
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
}

} // namespace

class TestRefreshWhileOpen : public QObject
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

    // The message editor opened from another dialog: a refresh deletes the
    // message while its modal loop runs, then the user accepts an edit. The
    // edit lands in the caller's own copy, or the user is told it could not
    // be applied; nothing is written to the deleted message.
    void nestedMessageEditor_data()
    {
        QTest::addColumn<int>("road");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QStringList>("boxes");
        // clang-format off
        QTest::newRow("edit in place, English") << int(EditInPlace) << "en" << ""
            << QStringList{"Edit message: This message was deleted while you were editing it: your changes could not be applied."};
        QTest::newRow("edit in place, French") << int(EditInPlace) << "fr" << ""
            << QStringList{"Modifier le message: Ce message a été supprimé pendant que vous le modifiiez : vos modifications n'ont pas pu être appliquées."};
        QTest::newRow("sequence entry") << int(SequenceEntry) << "en" << "Edited subject" << QStringList();
        QTest::newRow("message selection") << int(MessageSelection) << "en" << "Edited subject" << QStringList();
        QTest::newRow("follow-up") << int(FollowUp) << "en" << "Edited subject" << QStringList();
        // clang-format on
    }
    void nestedMessageEditor()
    {
        QFETCH(int, road);
        QFETCH(QString, language);
        QFETCH(QString, subject);
        QFETCH(QStringList, boxes);
        QTranslator app;
        QTranslator qt;
        QVERIFY(KS::installTranslations(language, &app, &qt));
        KSTest::ProjectFixture fixture;
        QPointer<KS::CKsMessage> second = fixture.sales->messages().value(33);
        m_env->server.script(1097, kSalesWithoutReminders);
        bool deleted = false;
        const auto editUnderRefresh = [&](QWidget* editor) {
            QVERIFY(qobject_cast<KSUI::MessageDialog*>(editor));
            KS::dataVault().pullModelDetails(fixture.sales, true, false);
            deleted = QTest::qWaitFor([&] { return !second; }, 10000);
            setEditedSubject(editor);
            clickOk(editor);
        };

        QString held;
        KS::KsId heldId = 0;
        std::unique_ptr<KSTest::ModalSteps> steps;
        switch (road) {
        case EditInPlace: {
            steps =
                std::make_unique<KSTest::ModalSteps>(QList<std::function<void(QWidget*)>>{editUnderRefresh});
            KSUI::MessageDialog dialog(m_window.get());
            QVERIFY(!dialog.edit(second.data(), fixture.sales, nullptr));
            break;
        }
        case SequenceEntry: {
            KSUI::SequenceEntryParamsEditDialog dialog(KSTest::sequenceStep(13, 3, 1), fixture.sales,
                                                       m_window.get());
            QComboBox* combo = dialog.messageCombo();
            combo->setCurrentIndex(combo->findText(QStringLiteral("Second reminder")));
            steps = std::make_unique<KSTest::ModalSteps>(
                QList<std::function<void(QWidget*)>>{[&](QWidget*) {
                                                         emit dialog.messageButton()->pressed();
                                                         dialog.accept();
                                                     },
                                                     editUnderRefresh});
            QCOMPARE(dialog.exec(), int(QDialog::Accepted));
            held = dialog.entry().message.subject();
            heldId = dialog.entry().message.id();
            break;
        }
        case MessageSelection: {
            KSUI::SelectMessageDialog dialog(5, QStringLiteral("Follow up"), QStringLiteral("Which message?"),
                                             fixture.sales);
            dialog.combo()->setCurrentIndex(dialog.combo()->findText(QStringLiteral("Second reminder")));
            steps = std::make_unique<KSTest::ModalSteps>(
                QList<std::function<void(QWidget*)>>{[&](QWidget*) {
                                                         emit dialog.editButton()->pressed();
                                                         dialog.accept();
                                                     },
                                                     editUnderRefresh});
            QCOMPARE(dialog.exec(), int(QDialog::Accepted));
            QVERIFY(dialog.selectedMessage());
            held = dialog.selectedMessage()->subject();
            heldId = dialog.selectedMessage()->id();
            break;
        }
        case FollowUp: {
            KSUI::MessageDialog dialog(m_window.get());
            steps =
                std::make_unique<KSTest::ModalSteps>(QList<std::function<void(QWidget*)>>{[&](QWidget* w) {
                    auto* defaults = w->findChild<QComboBox*>(QStringLiteral("typeComboBox"));
                    defaults->setCurrentIndex(defaults->findText(QStringLiteral("Second reminder")));
                    editUnderRefresh(w);
                }});
            std::unique_ptr<KS::CKsMessage> message(dialog.followUp(fixture.sales, 2));
            QVERIFY(message);
            held = message->subject();
            heldId = message->id();
            break;
        }
        default:
            QFAIL("no such road");
        }
        QVERIFY(deleted);
        QVERIFY(steps->done());
        QCOMPARE(steps->unexpected, QStringList());
        QCOMPARE(steps->boxes, boxes);
        QCOMPARE(held, subject);
        // The edit is made on a copy of the chosen message.
        if (!subject.isEmpty())
            QCOMPARE(heldId, KS::KsId(33));
        QCoreApplication::removeTranslator(&app);
        QCoreApplication::removeTranslator(&qt);
    }

    // The run dialog of a launch, its message being edited, when a refresh
    // deletes the action and the run's messages with it: the run dialog
    // closes, nothing is written into the action, nothing is run, and the
    // user is told.
    void runDialogWhoseActionGoes()
    {
        QTranslator app;
        QTranslator qt;
        QVERIFY(KS::installTranslations(QStringLiteral("en"), &app, &qt));
        KSTest::ProjectFixture fixture;
        QPointer<KS::CKsAction> launch = fixture.sales->actions().value(11);
        m_env->server.script(1034, kLaunchPrepared);
        m_env->server.script(1123, kSalesActions);
        m_env->server.clearLog();
        bool closedByRefresh = false;
        KSTest::ModalSteps steps({[&](QWidget* w) {
                                      auto* run = qobject_cast<KSUI::ExecuteKernelDialogBase*>(w);
                                      QVERIFY(run);
                                      emit run->editMessageButton()->pressed();
                                      closedByRefresh = !run->isVisible();
                                      // A dialog left open would be run as the user asks.
                                      if (run->isVisible())
                                          clickOk(run);
                                  },
                                  [&](QWidget* editor) {
                                      KS::dataVault().pullActions(fixture.sales, true);
                                      setEditedSubject(editor);
                                      clickOk(editor);
                                  }});
        const int result = KSUI::ExecuteActionDialog::runAction(launch, m_window.get(), {});
        QVERIFY(!launch);
        QVERIFY(closedByRefresh);
        QCOMPARE(result, int(KSUI::ExecuteActionDialog::Failed));
        QVERIFY(steps.done());
        QCOMPARE(steps.boxes,
                 QStringList{
                     "Action execution failed: This action no longer exists on the server: it was not run."});
        QCOMPARE(m_env->server.requestsOf(1026).size(), 0); // never executed
        QCoreApplication::removeTranslator(&app);
        QCoreApplication::removeTranslator(&qt);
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
    std::unique_ptr<KsMainWindow> m_window;
};

QTEST_MAIN(TestRefreshWhileOpen)
#include "tst_refresh_while_open.moc"
