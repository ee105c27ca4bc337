// The trigger editor against the stand-in: a new trigger asks for the axes of
// the project's actions (1148), the source action and the Filter flags decide
// the axes offered, the user choice, the refusals, and the new and edit roads
// that save through the server on a copy of the cached trigger.
#include "../project_fixture.h"
#include "actions/models/sequence_entry_model.h"
#include "actions/pickers/select_action_dialog.h"
#include "actions/triggers/edit_trigger_dialog.h"
#include "actions/triggers/trigger_editing.h"
#include "app/shell/ks_main_window.h"
#include "core/ui/error_box.h"
#include "model/trigger/ks_trigger.h"
#include "support/action_editor_env.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTimer>

using UserRows = QList<QPair<int, int>>;
// The alias keeps the comma of QPair<int, int> out of the macro, which would read it as a second
// argument. The metatype lets the user lists travel as a test data column that QFETCH reads back.
Q_DECLARE_METATYPE(UserRows)

using KSTest::sequenceStep;
using KSUI::CDlgEditTrigger;

namespace {

// Source 11 offers A, B and C; the triggered actions 21 and 22 restrict to
// {A, B} and {B, C}; 16 offers D.
QByteArray axesReply()
{
    // Builds one axis record: the action's id and the list of axes it allows.
    auto item = [](int aid, const QStringList& axes) {
        QByteArray out = "<Item><AId>" + QByteArray::number(aid) + "</AId><DiffusionAxis>";
        for (const QString& a : axes)
            out += "<Item>" + a.toUtf8() + "</Item>";
        return out + "</DiffusionAxis></Item>";
    };
    // The 4 after OK is the number of records that follow; a record added here needs that number
    // raised, and newTriggerAndSourceSwitch counts four as well.
    return "OK\t4\t<Axes>" + item(11, {"A", "B", "C"}) + item(21, {"A", "B"}) + item(22, {"B", "C"}) +
           item(16, {"D"}) + "</Axes>";
}

// Reads the offered axes in row order; with checkedOnly, rows that are not fully checked are
// skipped, so the same helper tests what is offered and what is chosen.
QStringList axisTexts(const QStandardItemModel* model, bool checkedOnly = false)
{
    QStringList out;
    for (int r = 0; r < model->rowCount(); ++r) {
        if (!checkedOnly || model->item(r)->checkState() == Qt::Checked)
            out << model->item(r)->text();
    }
    return out;
}

// Picks a source as a user would. setCurrentIndex alone does not emit activated, which Qt keeps
// for user interaction, so the signal is emitted by hand. An id that is not in the combo gives
// index -1 and clears the selection.
void chooseSource(CDlgEditTrigger& dialog, qint64 id)
{
    const int index = dialog.sourceActionCombo()->findData(id);
    dialog.sourceActionCombo()->setCurrentIndex(index);
    emit dialog.sourceActionCombo()->activated(index);
}

// A QSet has no fixed order, so the values are sorted before they are compared with a literal
// list.
QStringList sortedSet(const QSet<QString>& set)
{
    QStringList out(set.cbegin(), set.cend());
    out.sort();
    return out;
}

// Builds the user list from pairs of id and privilege. The login is always "user" plus the id, so
// {12, 4} becomes user12 with privilege 4; userChoice relies on that form to get the id back from
// the shown text.
QByteArray usersReply(const QList<QPair<int, int>>& idAndPrivilege)
{
    QByteArray out = "OK\t" + QByteArray::number(idAndPrivilege.size()) + "\t<Users>";
    for (const auto& u : idAndPrivilege) {
        out += "<Item><UId>" + QByteArray::number(u.first) + "</UId><Login>user" +
               QByteArray::number(u.first) + "</Login><Privilege>" + QByteArray::number(u.second) +
               "</Privilege></Item>";
    }
    return out + "</Users>";
}

} // namespace

// The environment, the shell window and the project fixture are shared by all tests. init() puts
// the common replies and the privilege back, but triggers added to the fixture's model stay there,
// so each test that inserts one uses its own id.
class TestTriggerEditor : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_env = std::make_unique<KSTest::ActionEditorEnv>();
        // The shell takes queued errors first, as in the application.
        m_window = std::make_unique<KsMainWindow>();
    }
    void init()
    {
        // Qt Test runs init() before each test function and each data row, so a test may lower the
        // privilege or script a failure for the codes below without undoing it. Replies for other
        // codes are not reset here.
        m_env->setPrivilege(4);
        m_env->server.script(1135, KSTest::tableListReply());
        m_env->server.script(1148, axesReply());
        m_env->server.script(1145, "OK");
        m_env->server.script(1146, "OK");
        // The tables are loaded after their reply is scripted and before the log is cleared, so
        // the request counts in the tests hold only what the test itself caused.
        KS::dataVault().dbTables(true);
        m_env->server.clearLog();
        m_env->widgets.errors.clear();
    }
    void cleanupTestCase()
    {
        // The window goes before the environment, the reverse of the order in which initTestCase
        // made them.
        m_window.reset();
        m_env.reset();
    }

    void newTriggerAndSourceSwitch()
    {
        CDlgEditTrigger dialog(1, m_fixture.sales);
        const QList<KSTest::ReceivedRequest> asked = m_env->server.requestsOf(1148);
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].fields.value(2), QStringLiteral("7")); // the project's id
        QCOMPARE(dialog.windowTitle(), QStringLiteral("New Trigger Configuration"));
        // A new trigger starts with a proposed name and already carries the id of the model it was
        // opened for.
        QCOMPARE(dialog.nameEdit()->text(), QStringLiteral("Answer validated Sales"));
        QCOMPARE(dialog.trigger()->modelId(), qint64(201));
        // One record for each action in axesReply(), kept on the trigger whatever the source is.
        // The size_t cast is there because QCOMPARE wants the same type on both sides.
        QCOMPARE(dialog.trigger()->actionDiffusionAxes().size(), size_t(4));
        // Launch actions only, after the empty entry.
        QStringList sources;
        for (int i = 0; i < dialog.sourceActionCombo()->count(); ++i)
            sources << dialog.sourceActionCombo()->itemText(i);
        QCOMPARE(sources, QStringList({"", "Launch spring", "Launch results"}));
        QCOMPARE(dialog.sourceActionCombo()->currentIndex(), 0);
        QCOMPARE(dialog.axisModel()->rowCount(), 0);

        // The choice writes the action id to the trigger at once and fills the axis list from the
        // record of action 11.
        chooseSource(dialog, 11);
        QCOMPARE(dialog.trigger()->source().actionId, qint64(11));
        QCOMPARE(axisTexts(dialog.axisModel()), QStringList({"A", "B", "C"}));
        dialog.axisModel()->item(0)->setCheckState(Qt::Checked);
        // Setting the check state changes only the item; the click signal a mouse would cause is
        // emitted by hand, and after it the checked axis must be in the trigger's source.
        emit dialog.axisView()->clicked(dialog.axisModel()->index(0, 0));
        QCOMPARE(sortedSet(dialog.trigger()->source().diffusionAxes), QStringList{"A"});

        // Switching the source offers its axes and drops the checked ones it lacks.
        chooseSource(dialog, 16);
        // Action 16 has only D, so the A checked under action 11 can no longer be kept.
        QCOMPARE(axisTexts(dialog.axisModel()), QStringList{"D"});
        QVERIFY(dialog.trigger()->source().diffusionAxes.isEmpty());
        // Id 0 belongs to the empty entry: choosing it clears the source and leaves no axes to
        // offer.
        chooseSource(dialog, 0);
        QCOMPARE(dialog.trigger()->source().actionId, qint64(0));
        QCOMPARE(dialog.axisModel()->rowCount(), 0);
    }

    void failedAxisRequestLeavesNoAxes()
    {
        // Replaces the good reply from init() and has to come before the dialog, whose constructor
        // sends the request.
        m_env->server.script(1148, "ERR\t42\tno");
        QStringList boxes;
        // The answerer must exist before the constructor runs, because the error box opens in
        // there and would otherwise wait for a user. It notes the text of error boxes and accepts
        // whatever dialog comes up.
        KSTest::ModalAnswerer answer([&](QWidget* w) {
            if (auto* box = qobject_cast<KSUI::ErrorBox*>(w))
                boxes << box->windowTitle() + QStringLiteral(": ") + box->text();
            static_cast<QDialog*>(w)->accept();
        });
        CDlgEditTrigger dialog(0, m_fixture.sales);
        // The failed request is the command's own report, through the shell.
        QCOMPARE(boxes, QStringList{"Error: 42 no"});
        QVERIFY(dialog.trigger()->actionDiffusionAxes().empty());
        // The source action can still be chosen after the failure, but without records there is
        // nothing to offer for it.
        chooseSource(dialog, 11);
        QCOMPARE(dialog.axisModel()->rowCount(), 0);
        m_env->widgets.errors.clear();
    }

    void filterFlagsRestrictTheAxes()
    {
        // The dialog is given a pointer to this trigger and works on it directly, so the checks
        // below read the trigger itself. It is declared first and so outlives the dialog.
        KS::CKsTrigger trigger(5, 0);
        trigger.setName(QStringLiteral("Watch"));
        trigger.setModel(m_fixture.sales);
        CDlgEditTrigger reader(0, m_fixture.sales); // fetches the axis records
        // A trigger built by hand has no axis records; they are taken over from the new trigger of
        // the reader dialog, so the filter has something to work with.
        trigger.setActionDiffusionAxes(reader.trigger()->actionDiffusionAxes());
        trigger.source().actionId = 11;
        trigger.source().diffusionAxes = {QStringLiteral("A"), QStringLiteral("B")};
        KS::SequenceEntry first = sequenceStep(21, 0, 1);
        first.Filters = true;
        KS::SequenceEntry second = sequenceStep(22, 11, 2);
        second.Filters = true;
        KS::SequenceEntry third = sequenceStep(14, 4, 3); // no record: no restriction
        third.Filters = true;
        trigger.triggeredActions() = {first, second, third};
        CDlgEditTrigger dialog(&trigger);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Edit trigger : Watch"));
        // The offer is the source's axes cut by each entry whose Filter is set: {A, B, C} with {A,
        // B} gives {A, B}, and with {B, C} gives {B}. Action 14 has no record and cuts nothing.
        QCOMPARE(axisTexts(dialog.axisModel()), QStringList{"B"});
        QCOMPARE(axisTexts(dialog.axisModel(), true), QStringList{"B"});
        // A was stored as chosen but is no longer offered, so opening the dialog already removes
        // it from the trigger.
        QCOMPARE(sortedSet(trigger.source().diffusionAxes), QStringList{"B"});

        // Unticking Filter on the second entry offers A and B again.
        KSUI::SequenceEntryModel* model = dialog.actionsModel();
        // Row 1 is action 22. Without its restriction {A, B, C} is cut only by {A, B}, and the
        // change made through the model must reach the trigger's entry too.
        QVERIFY(model->setData(model->index(1, KSUI::SequenceEntryModel::FilterColumn), Qt::Unchecked,
                               Qt::CheckStateRole));
        QCOMPARE(axisTexts(dialog.axisModel()), QStringList({"A", "B"}));
        QVERIFY(!trigger.triggeredActions()[1].Filters);
        // Removing every entry leaves the source's axes.
        dialog.removeRow(0);
        dialog.removeRow(0);
        dialog.removeRow(0);
        QVERIFY(trigger.triggeredActions().empty());
        QCOMPARE(axisTexts(dialog.axisModel()), QStringList({"A", "B", "C"}));
    }

    void userChoice_data()
    {
        // users is the server's answer, stored the id held by the trigger, listed the logins the
        // combo must offer, and shown the one it must select.
        QTest::addColumn<UserRows>("users");
        QTest::addColumn<qint64>("stored");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("shown");
        // Privileges 3 and 4 are offered; user 13, with privilege 2, must be missing from the list
        // in the rows that use this answer.
        const QList<QPair<int, int>> mixed{{12, 4}, {13, 2}, {14, 3}, {15, 4}, {16, 3}};
        // clang-format off
        QTest::newRow("stored user") << mixed << qint64(14) << QStringList({"user12", "user14", "user15", "user16"}) << "user14";
        // No user has id 99, so the choice falls to the last one with privilege 4: of 12 and 15
        // that is 15.
        QTest::newRow("unknown: the last admin") << mixed << qint64(99) << QStringList({"user12", "user14", "user15", "user16"}) << "user15";
        // User 13 exists in the answer but is not in the combo, so a trigger that stores 13 falls
        // back just as for an unknown id.
        QTest::newRow("a manager is not offered") << mixed << qint64(13) << QStringList({"user12", "user14", "user15", "user16"}) << "user15";
        // With nobody at privilege 4 the first listed user is taken.
        QTest::newRow("no admin: the first") << QList<QPair<int, int>>{{12, 3}, {14, 3}} << qint64(99) << QStringList({"user12", "user14"}) << "user12";
        // clang-format on
    }
    void userChoice()
    {
        QFETCH(UserRows, users);
        QFETCH(qint64, stored);
        QFETCH(QStringList, listed);
        QFETCH(QString, shown);
        // The answer is scripted before the dialog is built, so the combo is filled from this
        // row's users.
        m_env->server.script(1060, usersReply(users));
        KS::CKsTrigger trigger(5, 0);
        trigger.setName(QStringLiteral("Watch"));
        trigger.setModel(m_fixture.sales);
        trigger.setUserId(stored);
        CDlgEditTrigger dialog(&trigger);
        QStringList texts;
        for (int i = 0; i < dialog.userCombo()->count(); ++i)
            texts << dialog.userCombo()->itemText(i);
        QCOMPARE(texts, listed);
        QCOMPARE(dialog.userCombo()->currentText(), shown);
        QCOMPARE(trigger.userId(), stored); // not written before a choice or Ok
        dialog.buttonBox()->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // Ok writes the shown user, even one that came from the fallback. mid(4) drops "user" from
        // the login, so "user15" gives 15.
        QCOMPARE(trigger.userId(), qint64(shown.mid(4).toInt()));
        m_env->setPrivilege(4);
    }

    void refusalsKeepTheDialogOpen_data()
    {
        // Each row gives the two texts typed into the editor and the message that must refuse
        // them.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("message");
        // clang-format off
        QTest::newRow("empty name") << "" << "" << "Empty trigger name";
        // clang-format on
        const QString breaks =
            QStringLiteral("The name and the description cannot hold a tab or a line break");
        // clang-format off
        QTest::newRow("tab in the name") << "a\tb" << "" << breaks;
        QTest::newRow("line feed in the name") << "a\nb" << "" << breaks;
        QTest::newRow("carriage return in the description") << "ok" << "x\r\ny" << breaks;
        // U+2029 is the character Qt text documents put between paragraphs, so a line break can
        // arrive in this form without any line feed.
        QTest::newRow("paragraph separator in the description") << "ok" << QString(QChar(0x2029)) << breaks;
        // clang-format on
    }
    void refusalsKeepTheDialogOpen()
    {
        QFETCH(QString, name);
        QFETCH(QString, description);
        QFETCH(QString, message);
        KS::CKsTrigger trigger(5, 0);
        trigger.setName(QStringLiteral("Before"));
        trigger.setModel(m_fixture.sales);
        // The trigger starts with a valid name, so a refusal can only come from the texts set
        // below.
        CDlgEditTrigger dialog(&trigger);
        dialog.nameEdit()->setText(name);
        dialog.descriptionEdit()->setText(description);
        QStringList boxes;
        KSTest::ModalAnswerer answer([&](QWidget* w) {
            if (auto* box = qobject_cast<KSUI::ErrorBox*>(w))
                boxes << box->windowTitle() + QStringLiteral(": ") + box->text();
            static_cast<QDialog*>(w)->accept();
        });
        dialog.buttonBox()->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(boxes, QStringList{"Invalid Configuration: " + message});
        // The dialog is never executed here, and a QDialog starts with the result Rejected; a
        // result still at that value shows that Ok did not accept.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // The refused texts must not have been written to the trigger either.
        QCOMPARE(trigger.name(), QStringLiteral("Before"));
    }

    void unknownTriggeredAction()
    {
        KS::CKsTrigger trigger(5, 0);
        trigger.setName(QStringLiteral("Watch"));
        trigger.setModel(m_fixture.sales);
        // Action 11 is known; 98 and 99 are not, and both must be named in a single message.
        trigger.triggeredActions() = {sequenceStep(11, 0, 1), sequenceStep(98, 0, 2), sequenceStep(99, 3, 3)};
        QStringList boxes;
        KSTest::ModalAnswerer answer([&](QWidget* w) {
            if (auto* box = qobject_cast<KSUI::ErrorBox*>(w))
                boxes << box->windowTitle() + QStringLiteral(": ") + box->text();
            static_cast<QDialog*>(w)->accept();
        });
        CDlgEditTrigger dialog(&trigger);
        // Runs the event loop until the box has come, so the test does not depend on it opening
        // inside the constructor.
        QTRY_COMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0], QStringLiteral("Unknown Action(s): Unknown action for id(s) : 98, 99"));
        dialog.buttonBox()->button(QDialogButtonBox::Ok)->click();
        // Ok reports the unknown actions again and refuses, so the count goes from one to two.
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // Without them the trigger saves.
        dialog.removeRow(2);
        dialog.removeRow(1);
        dialog.buttonBox()->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(trigger.triggeredActions().size(), size_t(1));
    }

    void managerSeesCancelOnly()
    {
        // Set before the dialog is built, because the buttons are checked right after
        // construction. init() brings the privilege back to 4 for the next test.
        m_env->setPrivilege(2);
        CDlgEditTrigger dialog(0, m_fixture.sales);
        QVERIFY(!dialog.buttonBox()->button(QDialogButtonBox::Ok));
        QVERIFY(dialog.buttonBox()->button(QDialogButtonBox::Cancel));
    }

    void addTriggerRoad()
    {
        // addTrigger returns only after its dialogs have closed, so the test acts from inside
        // them: it picks a kind in the first, then fills and confirms the editor. Anything else is
        // accepted, so an unexpected box leads to a failed check and not to a hang.
        KSTest::ModalAnswerer answer([&](QWidget* w) {
            if (auto* picker = qobject_cast<KSUI::CDlgSelectTrigger*>(w)) {
                picker->button(2)->setChecked(true);
                picker->accept();
            } else if (auto* editor = qobject_cast<CDlgEditTrigger*>(w)) {
                editor->nameEdit()->setText(QStringLiteral("New trigger"));
                chooseSource(*editor, 11);
                editor->buttonBox()->button(QDialogButtonBox::Ok)->click();
            } else {
                static_cast<QDialog*>(w)->accept();
            }
        });
        QVERIFY(KSUI::addTrigger(m_fixture.sales, nullptr));
        // The whole road asks for the axes only once.
        QCOMPARE(m_env->server.requestsOf(1148).size(), 1);
        const QList<KSTest::ReceivedRequest> sent = m_env->server.requestsOf(1145);
        QCOMPARE(sent.size(), 1);
        // Field 2 is the typed name, 4 the kind picked with button 2, 6 the model id, and 7 holds
        // the XML with the chosen source action.
        QCOMPARE(sent[0].fields.value(2), QStringLiteral("New trigger"));
        QCOMPARE(sent[0].fields.value(4), QStringLiteral("2"));
        QCOMPARE(sent[0].fields.value(6), QStringLiteral("201"));
        QVERIFY(sent[0].fields.value(7).contains(QStringLiteral("<AId>11</AId>")));
    }

    void editTriggerOnACopy()
    {
        // Placed in the model's trigger list under its own id, this object stands for the cached
        // trigger that must change only after the server has accepted the edit.
        auto* cached = new KS::CKsTrigger(55, 0);
        cached->setName(QStringLiteral("Cached"));
        cached->setModel(m_fixture.sales);
        cached->setModelId(201);
        m_fixture.sales->triggers().insert(55, cached);
        m_env->server.script(1146, "ERR\t7\tRefused");
        int rounds = 0;
        QString nameDuringRefusal;
        // Counts the change signals over the whole test: neither the refused save nor the
        // cancelled edit may add one.
        QSignalSpy updated(cached, &KS::CKsTrigger::updated);
        {
            // The block ends the life of this answerer before the cancelling one is made, so the
            // two never answer the same dialog.
            QStringList boxes;
            KSTest::ModalAnswerer answer([&](QWidget* w) {
                if (auto* editor = qobject_cast<CDlgEditTrigger*>(w)) {
                    // The editor opens again after a refusal. Round 1 renames and is refused;
                    // round 2 notes the cached name, lets the server agree and confirms without
                    // typing again.
                    ++rounds;
                    if (rounds == 1) {
                        editor->nameEdit()->setText(QStringLiteral("Renamed"));
                    } else {
                        nameDuringRefusal = cached->name();
                        m_env->server.script(1146, "OK");
                    }
                    editor->buttonBox()->button(QDialogButtonBox::Ok)->click();
                } else {
                    if (auto* box = qobject_cast<KSUI::ErrorBox*>(w))
                        boxes << box->windowTitle() + QStringLiteral(": ") + box->text();
                    static_cast<QDialog*>(w)->accept();
                }
            });
            QVERIFY(KSUI::editTrigger(cached, nullptr));
            QCOMPARE(rounds, 2);
            // One box, under the editor's own title, with the server's refusal.
            QCOMPARE(boxes, QStringList{QStringLiteral("Edit action error: 7 Refused")});
            QCOMPARE(nameDuringRefusal, QStringLiteral("Cached")); // untouched while the server refused
            QCOMPARE(cached->name(), QStringLiteral("Renamed"));
            QCOMPARE(updated.count(), 1);
            const QList<KSTest::ReceivedRequest> sent = m_env->server.requestsOf(1146);
            // One request per round. The second still carries the new name, which shows that the
            // edits survive the refusal.
            QCOMPARE(sent.size(), 2);
            QCOMPARE(sent[1].fields.value(2), QStringLiteral("55"));
            QCOMPARE(sent[1].fields.value(3), QStringLiteral("Renamed"));
        }
        m_env->widgets.errors.clear();

        // Cancel leaves it as it was.
        KSTest::ModalAnswerer cancel([&](QWidget* w) {
            if (auto* editor = qobject_cast<CDlgEditTrigger*>(w)) {
                editor->nameEdit()->setText(QStringLiteral("Dropped"));
                editor->reject();
            }
        });
        // A cancelled editor makes editTrigger return false, and the typed name is lost with the
        // copy.
        QVERIFY(!KSUI::editTrigger(cached, nullptr));
        QCOMPARE(cached->name(), QStringLiteral("Renamed"));
        QCOMPARE(updated.count(), 1);
    }

    // The widget the editor was asked to belong to goes while the view
    // command waits for the server (a card a list answer replaced): the
    // editor still opens, without it, and the edit is saved.
    void editTriggerWhoseParentGoes()
    {
        auto* cached = new KS::CKsTrigger(56, 0);
        cached->setName(QStringLiteral("Cached"));
        cached->setModel(m_fixture.sales);
        cached->setModelId(201);
        m_fixture.sales->triggers().insert(56, cached);
        // The QPointer turns null when the widget is deleted, which is how both editTrigger's
        // caller and the checks below can tell that it has gone.
        QPointer<QWidget> card = new QWidget(m_window.get());
        // Answered in two halves: the wait lasts while the card goes.
        m_env->server.script(1143, {KSTest::CannedReply::trickle("OK", 2, 100)});
        // A zero timer fires only when an event loop runs, here during the wait for the reply
        // inside editTrigger, so the card is deleted in the middle of the command.
        QTimer::singleShot(0, card, [&] { delete card.data(); });
        // Starts as a non-null pointer, so the check for null below passes only if the answerer
        // really met an editor and found it without a parent.
        QWidget* editorParent = m_window.get();
        KSTest::ModalAnswerer answer([&](QWidget* w) {
            if (auto* editor = qobject_cast<CDlgEditTrigger*>(w)) {
                editorParent = editor->parentWidget();
                editor->nameEdit()->setText(QStringLiteral("Renamed"));
                editor->buttonBox()->button(QDialogButtonBox::Ok)->click();
            }
        });
        const bool saved = KSUI::editTrigger(cached, card);
        // The quick reply is put back before the first check, because a failing QVERIFY leaves the
        // function at once and init() does not script this code.
        m_env->server.script(1143, "OK");
        QVERIFY(saved);
        QVERIFY(!card);
        QVERIFY(!editorParent);
        QCOMPARE(cached->name(), QStringLiteral("Renamed"));
    }

    // A list answer deletes the cached trigger or action while its view
    // command waits for the server: the reply fills nothing.
    void viewOfAnObjectDeletedMeanwhile_data()
    {
        QTest::addColumn<bool>("trigger");
        QTest::newRow("trigger") << true;
        QTest::newRow("action") << false;
    }
    void viewOfAnObjectDeletedMeanwhile()
    {
        QFETCH(bool, trigger);
        // Each kind of object has its own view command; the rest of the test is the same for both.
        const int code = trigger ? 1143 : 1037;
        // Held as QObject so that one pointer serves both kinds and turns null when the object is
        // deleted.
        QPointer<QObject> cached;
        if (trigger)
            cached = new KS::CKsTrigger(57, 0);
        else
            cached = KS::CKsAction::create(4, 58);
        // Answered in two halves: the wait lasts while the object goes.
        const QByteArray reply = trigger ? "OK\t1\t<Trigger><UId>12</UId></Trigger>" : "OK\t1\t<Action/>";
        m_env->server.script(code, {KSTest::CannedReply::trickle(reply, 2, 100)});
        // As above, the timer fires during the wait for the second half of the reply, when the
        // refresh has already been given the object's address.
        QTimer::singleShot(0, cached, [&] { delete cached.data(); });
        const bool filled = trigger
                                ? KS::dataVault().refreshTrigger(static_cast<KS::CKsTrigger*>(cached.data()))
                                : KS::dataVault().refreshAction(static_cast<KS::CKsAction*>(cached.data()));
        // Restored before the checks, so that a failure here does not leave the slow reply to
        // later tests.
        m_env->server.script(code, "OK");
        QVERIFY(!cached);
        // The server's answer itself was good; the refresh must still report false because the
        // object it was meant for is gone.
        QVERIFY(!filled);
        QCOMPARE(m_env->server.requestsOf(code).size(), 1);
    }

    void screenshots()
    {
        KS::CKsTrigger trigger(5, 2);
        trigger.setName(QStringLiteral("Invalidated answers of spring"));
        trigger.setDescription(QStringLiteral("Reminds the shops whose answers were invalidated"));
        trigger.setModel(m_fixture.sales);
        CDlgEditTrigger reader(0, m_fixture.sales);
        trigger.setActionDiffusionAxes(reader.trigger()->actionDiffusionAxes());
        trigger.source().actionId = 11;
        trigger.source().diffusionAxes = {QStringLiteral("B")};
        trigger.source().statementDateColumn = {QStringLiteral("Sales"), QStringLiteral("Amount")};
        // Action 13 has no record in axesReply(), so its Filter flag shows as set without cutting
        // the offered axes.
        KS::SequenceEntry remind = sequenceStep(13, 3, 1);
        remind.Filters = true;
        trigger.triggeredActions() = {remind, sequenceStep(22, 11, 2)};
        trigger.statementDateColumn() = {QStringLiteral("Shops"), QStringLiteral("City")};
        CDlgEditTrigger dialog(&trigger);
        // A maximized or full screen state would override the size set next, so it is cleared
        // first to give the pictures fixed dimensions.
        dialog.setWindowState(Qt::WindowNoState);
        dialog.resize(1024, 640);
        dialog.show();
        // The window must be on screen before it is pictured, or the image could be taken before
        // the first painting.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(KSTest::saveEditorScreenshot(&dialog, QStringLiteral("trigger_input")));
        dialog.tabs()->setCurrentIndex(1);
        QVERIFY(KSTest::saveEditorScreenshot(&dialog, QStringLiteral("trigger_output")));
    }

private:
    // Declared before the window, so that it is also destroyed after it if cleanupTestCase() has
    // not reset the two.
    std::unique_ptr<KSTest::ActionEditorEnv> m_env;
    std::unique_ptr<KsMainWindow> m_window;
    // Built together with the test object, before initTestCase() makes the environment, and kept
    // for the whole run.
    KSTest::ProjectFixture m_fixture;
};

// The moc file is included below because a class with Q_OBJECT that is defined in a .cpp file
// needs its generated code in the same unit.
QTEST_MAIN(TestTriggerEditor)
#include "tst_trigger_editor.moc"
