// The entry parameters dialog and the combined action editor: what each step
// type shows and stores, the statement date choice, the checks of the sequence
// and their order, the Edit button road, and a real drag from the tree.
#include "../project_fixture.h"
#include "actions/combined/combined_edit_widget.h"
#include "actions/combined/sequence_entry_params_dialog.h"
#include "actions/editing/edit_action_dialog.h"
#include "actions/models/entry_tree_model.h"
#include "actions/models/sequence_entry_model.h"
#include "model/action/combined_actions.h"
#include "support/action_editor_env.h"
#include "ui/kit/widgets/copy_paste_combo_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QTreeView>

// Works the step parameters dialog and the combined action editor through their widgets and
// compares what they store. Tests build steps with sequenceStep and configured, hand them to a
// dialog or to an action made by newCombined, then read the outcome from entry(), from the
// action's config or from the queued client errors. The environment and the project fixture live
// for the whole run, so init() sets up the table list and empties the error queue before each
// test. The vector type is registered here because checkEntries passes whole sequences through its
// data table.
Q_DECLARE_METATYPE(std::vector<KS::SequenceEntry>)

using KSTest::sequenceStep;
using KSUI::SequenceEntryParamsEditDialog;

namespace {

// Returns a raw pointer that the caller owns; the tests put it in a unique_ptr at once. The config
// is written directly, past the editor's checks, so a test can start from a sequence that
// applyChanges would refuse. Left at their defaults, table and column are empty, which stands for
// no statement date.
KS::CKsActionCombined* newCombined(KS::CKsModel* model, const std::vector<KS::SequenceEntry>& steps,
                                   const QString& table = QString(), const QString& column = QString())
{
    auto* action = static_cast<KS::CKsActionCombined*>(KS::CKsAction::create(KS::Combined, 0));
    action->setModel(model);
    action->setName(QStringLiteral("All"));
    auto* config = dynamic_cast<KS::ActionCombinedConfig*>(action->config());
    config->sequence = steps;
    config->DateArrete.Table = table;
    config->DateArrete.Column = column;
    return action;
}

// Takes the step by value and returns the changed copy. Name and subject get the same text, so a
// test can look for it in the combo and in the stored message alike. AutoSelect is overwritten
// even when the argument is left out: -1 means no mode chosen, which a follow-up step is refused
// for.
KS::SequenceEntry configured(KS::SequenceEntry e, const QString& subject, int autoSelect = -1)
{
    e.message.setName(subject);
    e.message.setSubject(subject);
    e.AutoSelect = autoSelect;
    return e;
}

// Keeps row order, empty rows and repeated texts, so a comparison with this list also catches a
// wrong order or a lost duplicate.
QStringList comboTexts(const QComboBox* combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

} // namespace

class TestSequenceEditors : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { m_env = std::make_unique<KSTest::ActionEditorEnv>(); }
    void init()
    {
        // The reply has to be scripted before the vault is asked for its tables on the next line.
        // The statement date tests count on finding Sales and Shops, with their columns, in the
        // editor's combos.
        m_env->server.script(1135, KSTest::tableListReply());
        KS::dataVault().dbTables(true);
        // The queue outlives a single test. checkEntries expects exactly no error or one, so a
        // message left by an earlier test would make it fail.
        m_env->widgets.errors.clear();
    }
    void cleanupTestCase() { m_env.reset(); }

    void paramVisibility_data()
    {
        // The three flags follow a pattern: signing and encryption appear just for types that also
        // show a message, types 3 and 4 show a message without them, and the automatic selection
        // belongs to type 3 alone. Types 1, 5, 9, 11 and -1 show none of these fields.
        QTest::addColumn<int>("actType");
        QTest::addColumn<bool>("message");
        QTest::addColumn<bool>("signAndCrypt");
        QTest::addColumn<bool>("autoSelect");
        QTest::newRow("0 launch campaign") << 0 << true << true << false;
        QTest::newRow("1 integration") << 1 << false << false << false;
        QTest::newRow("2 Excel restitution") << 2 << true << true << false;
        QTest::newRow("3 follow-up") << 3 << true << false << true;
        QTest::newRow("4 close") << 4 << true << false << false;
        QTest::newRow("5 SQL") << 5 << false << false << false;
        QTest::newRow("6 questionnaire restitution") << 6 << true << true << false;
        QTest::newRow("7 launch restitution") << 7 << true << true << false;
        QTest::newRow("9 user creation") << 9 << false << false << false;
        QTest::newRow("11 open or close") << 11 << false << false << false;
        QTest::newRow("-1 polling") << -1 << false << false << false;
    }
    void paramVisibility()
    {
        QFETCH(int, actType);
        QFETCH(bool, message);
        QFETCH(bool, signAndCrypt);
        QFETCH(bool, autoSelect);
        // The action id stays 11 in each row while the type changes, so the visible fields have to
        // follow the type held by the step, not the action that the id points to.
        SequenceEntryParamsEditDialog dialog(sequenceStep(11, actType, 1), m_fixture.sales);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Configure Entry"));
        // The dialog is not shown here, and isVisible() would then be false for its child widgets
        // whatever their type. isHidden() tells whether the widget itself was hidden, which is
        // what the dialog decides.
        QCOMPARE(!dialog.messageCombo()->isHidden(), message);
        QCOMPARE(!dialog.messageButton()->isHidden(), message);
        QCOMPARE(!dialog.doSignBox()->isHidden(), signAndCrypt);
        QCOMPARE(!dialog.doCryptBox()->isHidden(), signAndCrypt);
        QCOMPARE(!dialog.autoSelectGroup()->isHidden(), autoSelect);
    }

    void messagesOfTheStepType()
    {
        // A follow-up step offers the model's follow-up messages, after its own.
        KS::SequenceEntry e = configured(sequenceStep(13, 3, 1), QStringLiteral("Reminder"), 2);
        SequenceEntryParamsEditDialog dialog(e, m_fixture.sales);
        // The first Reminder is the step's own message and the second is the model's message of
        // the same name; they are not merged. Index 0 therefore means keeping the step's own
        // message, and the model's messages start at index 1.
        QCOMPARE(comboTexts(dialog.messageCombo()), QStringList({"Reminder", "Reminder", "Second reminder"}));
        QCOMPARE(dialog.messageCombo()->currentIndex(), 0);
        // The step came in with AutoSelect 2, which opens with the invalidated choice ticked.
        QVERIFY(dialog.invalidatedRadio()->isChecked());
        // Choosing a model message stores a copy of it.
        dialog.messageCombo()->setCurrentIndex(2);
        dialog.pendingRadio()->setChecked(true);
        // Goes through the real Ok button, so the link from the button box to the storing code is
        // tested too. Other tests call accept() directly.
        dialog.buttonBox()->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(dialog.entry().message.name(), QStringLiteral("Second reminder"));
        QCOMPARE(dialog.entry().message.subject(), QStringLiteral("Second reminder subject"));
        QCOMPARE(dialog.entry().AutoSelect, 1);
    }

    void storedParameters_data()
    {
        // The stored numbers are 0 for no answer, 1 for pending and 2 for invalidated, with -1
        // when nothing is ticked. The last two rows start from a different valid mode than the one
        // they tick, so a dialog that merely handed back its input would fail.
        QTest::addColumn<int>("autoSelectIn");
        QTest::addColumn<QString>("tick");
        QTest::addColumn<int>("autoSelectOut");
        QTest::newRow("none ticked stays -1") << -1 << "" << -1;
        // A number outside 0 to 2 does not survive a save: 7 matches no radio button, so the
        // dialog opens unticked and stores -1.
        QTest::newRow("unknown value opens unticked") << 7 << "" << -1;
        QTest::newRow("no answer") << -1 << "noAnswerRadio" << 0;
        QTest::newRow("pending") << 0 << "pendingRadio" << 1;
        QTest::newRow("invalidated") << 1 << "invalidatedRadio" << 2;
    }
    void storedParameters()
    {
        QFETCH(int, autoSelectIn);
        QFETCH(QString, tick);
        QFETCH(int, autoSelectOut);
        KS::SequenceEntry e = sequenceStep(13, 3, 1);
        e.AutoSelect = autoSelectIn;
        SequenceEntryParamsEditDialog dialog(e, m_fixture.sales);
        // Checks the opening state for -1 and 7, the values with no radio button of their own. For
        // 0 and 1 the test goes straight on to the ticking.
        if (autoSelectIn < 0 || autoSelectIn > 2) {
            QVERIFY(!dialog.noAnswerRadio()->isChecked() && !dialog.pendingRadio()->isChecked() &&
                    !dialog.invalidatedRadio()->isChecked());
        }
        // The tick column holds the object name of a radio button, and an empty text means
        // touching nothing. The names must match those set in the dialog: findChild returns null
        // for an unknown name, and the call on it would crash the test.
        if (!tick.isEmpty())
            dialog.findChild<QRadioButton*>(tick)->setChecked(true);
        dialog.accept();
        QCOMPARE(dialog.entry().AutoSelect, autoSelectOut);
    }

    void signCryptAndEmptyMessage()
    {
        // A launch step of a model without launch messages: the combo is empty,
        // and storing leaves no message, not the one the step held before.
        KS::SequenceEntry e = sequenceStep(21, 0, 1);
        // Signing starts on and encryption off, and both are flipped below. The values stored at
        // the end thus differ from those that came in, so they must have been read from the boxes.
        e.DoSign = true;
        SequenceEntryParamsEditDialog empty(e, m_fixture.other);
        QCOMPARE(empty.messageCombo()->count(), 0);
        // With no message to open, the button beside the combo is disabled, though both stay
        // visible for a launch step.
        QVERIFY(!empty.messageButton()->isEnabled());
        QVERIFY(empty.doSignBox()->isChecked());
        QVERIFY(!empty.doCryptBox()->isChecked());
        empty.doCryptBox()->setChecked(true);
        empty.doSignBox()->setChecked(false);
        empty.accept();
        QVERIFY(empty.entry().message.isEmpty());
        QVERIFY(!empty.entry().DoSign);
        QVERIFY(empty.entry().DoCryptAnswer);

        // The step's own message stays when kept.
        SequenceEntryParamsEditDialog kept(configured(sequenceStep(14, 4, 1), QStringLiteral("Bye")),
                                           m_fixture.sales);
        // Same order as for follow-up steps: the step's own message first, then the one the model
        // offers for closing. Row 0 is left selected, so accept() stores Bye again.
        QCOMPARE(comboTexts(kept.messageCombo()), QStringList({"Bye", "Closing"}));
        kept.accept();
        QCOMPARE(kept.entry().message.subject(), QStringLiteral("Bye"));
    }

    void checkEntries_data()
    {
        // An empty refusal means that the sequence must be accepted. Otherwise the text is the one
        // error expected, and the entry number in it counts from 1.
        QTest::addColumn<std::vector<KS::SequenceEntry>>("steps");
        QTest::addColumn<QString>("refusal");
        const QString msg = QStringLiteral("Hello");
        // clang-format off
        QTest::newRow("pollings only") << std::vector<KS::SequenceEntry>{sequenceStep(-1, -1, 1, 1), sequenceStep(-1, -1, 2, 1)} << "";
        QTest::newRow("integration and SQL need nothing") << std::vector<KS::SequenceEntry>{sequenceStep(12, 1, 1), sequenceStep(15, 5, 2)} << "";
        // Steps 21 and 22 are used here as steps of another model than the action's own. They have
        // to be found as well, or these two rows would end in the unknown action message.
        QTest::newRow("open or close of another model") << std::vector<KS::SequenceEntry>{sequenceStep(22, 11, 1)} << "";
        QTest::newRow("configured launch of another model") << std::vector<KS::SequenceEntry>{configured(sequenceStep(21, 0, 1), msg)} << "";
        // The integration step in front needs no settings and passes, so the number in the message
        // is 2, that of the launch.
        QTest::newRow("launch without message") << std::vector<KS::SequenceEntry>{sequenceStep(12, 1, 1), sequenceStep(11, 0, 2)} << "Entry 2 \"Launch spring\" is not configured";
        // A follow-up needs both parts. Here the message is set but AutoSelect stays at the -1
        // that configured() gives by default, and that is enough for a refusal.
        QTest::newRow("follow-up without auto select") << std::vector<KS::SequenceEntry>{configured(sequenceStep(13, 3, 1), msg)} << "Entry 1 \"Remind\" is not configured";
        // Mode 0 is a real choice, so the check must take a negative value as missing, not zero.
        QTest::newRow("follow-up configured") << std::vector<KS::SequenceEntry>{configured(sequenceStep(13, 3, 1), msg, 0)} << "";
        QTest::newRow("close without message") << std::vector<KS::SequenceEntry>{sequenceStep(14, 4, 1)} << "Entry 1 \"Close spring\" is not configured";
        // Two steps are wrong here: the second names an action that does not exist and the third
        // is a launch without a message. One error is expected, for entry 2, so the check stops at
        // the first bad step.
        QTest::newRow("deleted action first") << std::vector<KS::SequenceEntry>{sequenceStep(12, 1, 1), sequenceStep(99, 0, 2), sequenceStep(11, 0, 3)} << "Unknow Action for entry number \"2\"";
        // clang-format on
    }
    void checkEntries()
    {
        QFETCH(std::vector<KS::SequenceEntry>, steps);
        QFETCH(QString, refusal);
        // Declared before the editor, which works on the bare pointer. Locals are destroyed in
        // reverse order, so the editor goes first and the action outlives it.
        std::unique_ptr<KS::CKsActionCombined> action(newCombined(m_fixture.sales, steps));
        KSUI::CombinedEditWidget editor(action.get());
        QCOMPARE(editor.applyChanges(), refusal.isEmpty());
        // Takes the errors out of the queue while reading them, so the count covers what this
        // applyChanges() call reported.
        const QVector<KS::ErrorRecord> queued = m_env->widgets.errors.takeKind(KS::ErrorKindClient);
        if (refusal.isEmpty()) {
            QVERIFY(queued.isEmpty());
            auto* config = dynamic_cast<KS::ActionCombinedConfig*>(action->config());
            QCOMPARE(config->sequence.size(), steps.size());
        } else {
            QCOMPARE(queued.size(), 1);
            QCOMPARE(queued[0].message, refusal);
        }
    }

    void statementDateChoice()
    {
        std::unique_ptr<KS::CKsActionCombined> action(
            newCombined(m_fixture.sales, {}, QStringLiteral("Sales"), QStringLiteral("Amount")));
        KSUI::CombinedEditWidget editor(action.get());
        // The stored table and column both show.
        QCOMPARE(editor.tableCombo()->currentText(), QStringLiteral("Sales"));
        QCOMPARE(editor.columnCombo()->currentText(), QStringLiteral("Amount"));
        // Row 0 is empty so that the user can leave the column open. Shop appears twice because
        // repeated column names are listed as they come.
        QCOMPARE(comboTexts(editor.columnCombo()), QStringList({"", "Id", "Shop", "Amount", "Shop"}));

        // A name that matches no table keeps the last matched table.
        editor.tableCombo()->setCurrentText(QStringLiteral("Nowhere"));
        QCOMPARE(editor.columnCombo()->count(), 0);
        // The working table and the combo's text can differ: the text now says Nowhere and the
        // column list is empty, yet the working table is still Sales. Code that needs the chosen
        // table should not read the combo's text.
        QCOMPARE(editor.workingTable(), QStringLiteral("Sales"));
        QVERIFY(editor.workingColumn().isEmpty());

        // Choosing a table empties the column: saving needs one.
        editor.tableCombo()->setCurrentText(QStringLiteral("Shops"));
        QVERIFY(editor.workingColumn().isEmpty());
        // A table without a column is refused, whereas no table at all is accepted further down.
        QVERIFY(!editor.applyChanges());
        // value(0) gives a default record when the list is empty, so a missing error shows up as a
        // failed comparison instead of an access out of range.
        QCOMPARE(m_env->widgets.errors.takeKind(KS::ErrorKindClient).value(0).message,
                 QStringLiteral("Missing statment date column"));
        editor.columnCombo()->setCurrentText(QStringLiteral("City"));
        QVERIFY(editor.applyChanges());
        // This pointer is read again after the second applyChanges() below, so the test relies on
        // saving into the existing config object, not replacing it.
        auto* config = dynamic_cast<KS::ActionCombinedConfig*>(action->config());
        QCOMPARE(config->DateArrete.Table, QStringLiteral("Shops"));
        QCOMPARE(config->DateArrete.Column, QStringLiteral("City"));

        // The empty first row means no statement date.
        editor.tableCombo()->setCurrentIndex(0);
        // Passes without a column because no table is chosen any more. Both stored names must be
        // emptied, or Shops and City from the save before would remain.
        QVERIFY(editor.applyChanges());
        QVERIFY(config->DateArrete.Table.isEmpty());
        QVERIFY(config->DateArrete.Column.isEmpty());
    }

    void savedUnchangedKeepsEverything()
    {
        // One configured launch and one polling step, so that the save passes the checks and both
        // kinds of step make the trip through the editor untouched.
        const std::vector<KS::SequenceEntry> steps{configured(sequenceStep(11, 0, 1), QStringLiteral("Hi")),
                                                   sequenceStep(-1, -1, 2, 1)};
        std::unique_ptr<KS::CKsActionCombined> action(
            newCombined(m_fixture.sales, steps, QStringLiteral("Shops"), QStringLiteral("City")));
        KSUI::CombinedEditWidget editor(action.get());
        QVERIFY(editor.applyChanges());
        auto* config = dynamic_cast<KS::ActionCombinedConfig*>(action->config());
        QCOMPARE(config->DateArrete.Table, QStringLiteral("Shops"));
        QCOMPARE(config->DateArrete.Column, QStringLiteral("City"));
        QCOMPARE(config->sequence.size(), size_t(2));
        QCOMPARE(config->sequence[0].message.subject(), QStringLiteral("Hi"));
        // The polling step's Type comes from the fourth argument of sequenceStep. It must come
        // through the editor with the step, just like the launch message above.
        QCOMPARE(config->sequence[1].Type, 1);
    }

    void editButtonRoad()
    {
        std::unique_ptr<KS::CKsActionCombined> action(
            newCombined(m_fixture.sales, {sequenceStep(13, 3, 1), sequenceStep(15, 5, 2)}));
        KSUI::CombinedEditWidget editor(action.get());
        // Row 1 is the SQL step, which has no parameters to set. The cell's data is a pair of
        // flags, and the first one is off for such a step.
        const QModelIndex buttons = editor.sequenceModel()->index(1, KSUI::SequenceEntryModel::EditColumn);
        QCOMPARE(buttons.data().value<QVector<bool>>(), QVector<bool>({false, true}));

        // Cancel leaves the step as it was.
        bool answered = false;
        {
            // Must exist before editRow(), which opens a modal dialog and would otherwise wait for
            // a user. The braces end its life after this one dialog, so it cannot also reject the
            // one opened later.
            KSTest::ModalAnswerer cancel([&](QWidget* w) {
                answered = true;
                static_cast<QDialog*>(w)->reject();
            });
            editor.editRow(0);
        }
        // Without this check the two comparisons below would also pass if editRow() had opened no
        // dialog at all.
        QVERIFY(answered);
        QCOMPARE(editor.sequenceModel()->entries()[0].AutoSelect, -1);
        QVERIFY(editor.sequenceModel()->entries()[0].message.isEmpty());

        // Ok with a message and a mode configures it.
        {
            KSTest::ModalAnswerer ok([](QWidget* w) {
                auto* dialog = qobject_cast<SequenceEntryParamsEditDialog*>(w);
                QVERIFY(dialog);
                // The step holds no message yet, so the combo lists just the model's two and
                // Second reminder is at index 1. In messagesOfTheStepType the step's own message
                // comes first and pushes it to index 2.
                dialog->messageCombo()->setCurrentIndex(1);
                dialog->noAnswerRadio()->setChecked(true);
                dialog->accept();
            });
            editor.editRow(0);
        }
        const KS::SequenceEntry e = editor.sequenceModel()->entries()[0];
        QCOMPARE(e.message.name(), QStringLiteral("Second reminder"));
        QCOMPARE(e.AutoSelect, 0);
        // The same sequence would have been refused before the edit, as the follow-up had neither
        // message nor mode. The SQL step needs nothing.
        QVERIFY(editor.applyChanges());

        editor.removeRow(0);
        QCOMPARE(editor.sequenceModel()->rowCount(), 1);
        // The remaining SQL step had Idx 2. Removing a row renumbers the rest, so numbers stay
        // without gaps from 1.
        QCOMPARE(editor.sequenceModel()->entries()[0].Idx, 1);
    }

    // The offscreen platform ends every QDrag at once, so the drag is played as
    // the views see it: a mouse click selects the step in the tree, the tree's
    // drag data of that selection enters, moves over and drops on the table.
    void viewDropFromTree()
    {
        auto* created = static_cast<KS::CKsActionCombined*>(KS::CKsAction::create(KS::Combined, 0));
        std::unique_ptr<KS::CKsActionCombined> action(created);
        action->setModel(m_fixture.sales);
        dynamic_cast<KS::ActionCombinedConfig*>(action->config())->sequence = {sequenceStep(12, 1, 1),
                                                                               sequenceStep(15, 5, 2)};
        KSUI::CombinedEditWidget editor(action.get());
        editor.resize(900, 500);
        editor.show();
        // The click and the drop point below come from visualRect(), which needs views that have
        // been laid out on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QTreeView* tree = editor.entryTree();
        const QModelIndex salesNode = tree->model()->index(1, 0); // after the polling step
        QCOMPARE(salesNode.data().toString(), QStringLiteral("Sales"));
        QModelIndex remind;
        // Looks the step up by its text, so the test does not depend on the order of actions under
        // the Sales node.
        for (int r = 0; r < tree->model()->rowCount(salesNode); ++r) {
            if (tree->model()->index(r, 0, salesNode).data().toString() == QStringLiteral("Remind"))
                remind = tree->model()->index(r, 0, salesNode);
        }
        QVERIFY(remind.isValid());
        // An item under a collapsed parent has no visible rectangle, so this click also relies on
        // the Sales node being open from the start.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                          tree->visualRect(remind).center());
        const QModelIndexList selected = tree->selectionModel()->selectedIndexes();
        QCOMPARE(selected, QModelIndexList{remind});
        // mimeData() hands over a new object that the caller must delete. The events below merely
        // point to it, so it has to live until the last one is sent.
        std::unique_ptr<QMimeData> data(tree->model()->mimeData(selected));

        // Dropped on the upper half of the second row: it goes before it.
        QTableView* table = editor.sequenceView();
        const QRect second = table->visualRect(editor.sequenceModel()->index(1, 0));
        const QPoint at(second.center().x(), second.top() + 2);
        const Qt::DropActions offered = tree->model()->supportedDragActions();
        QDragEnterEvent enter(at, offered, data.get(), Qt::LeftButton, Qt::NoModifier);
        // Drag events of a scroll area arrive at its viewport, so they are sent there and not to
        // the table. They keep the order of a real drag: enter, move, drop.
        QApplication::sendEvent(table->viewport(), &enter);
        QVERIFY(enter.isAccepted());
        QDragMoveEvent move(at, offered, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(table->viewport(), &move);
        QVERIFY(move.isAccepted());
        QDropEvent drop(at, offered, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(table->viewport(), &drop);
        QVERIFY(drop.isAccepted());
        QCOMPARE(editor.sequenceModel()->rowCount(), 3);
        const std::vector<KS::SequenceEntry> steps = editor.sequenceModel()->entries();
        // The steps were 12 and 15. Dropping 13 before the second row gives 12, 13, 15; the new
        // step takes Idx 2 and the SQL step moves from 2 to 3.
        QCOMPARE(steps[1].AId, qint64(13));
        QCOMPARE(steps[1].ActType, qint16(3));
        QCOMPARE(steps[1].Idx, 2);
        QCOMPARE(steps[2].Idx, 3);

        // The same data from another process is refused by the view.
        QMimeData foreign;
        // Format and bytes are copied from the data accepted above, so the refusal cannot rest on
        // either of them.
        foreign.setData(QStringLiteral("ks/action/combined/entry"),
                        data->data(QStringLiteral("ks/action/combined/entry")));
        QDragEnterEvent foreignEnter(at, offered, &foreign, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(table->viewport(), &foreignEnter);
        QDropEvent foreignDrop(at, offered, &foreign, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(table->viewport(), &foreignDrop);
        QCOMPARE(editor.sequenceModel()->rowCount(), 3);
    }

    void screenshots()
    {
        // The privilege is set on the shared environment and not put back. Test slots run in the
        // order they are declared, so this one should stay last.
        m_env->setPrivilege(4);
        KS::CKsAction* stored =
            KSTest::addProjectAction(m_fixture.sales, 18, KS::Combined, QStringLiteral("Spring"));
        auto* config = dynamic_cast<KS::ActionCombinedConfig*>(stored->config());
        // Mixes a configured launch, a polling, a follow-up still without settings and a step of
        // another model, so that one picture shows the different kinds of row.
        config->sequence = {configured(sequenceStep(11, 0, 1), QStringLiteral("Invitation")),
                            sequenceStep(-1, -1, 2, 1), sequenceStep(13, 3, 3), sequenceStep(22, 11, 4)};
        config->DateArrete.Table = QStringLiteral("Sales");
        config->DateArrete.Column = QStringLiteral("Id");
        KSUI::CDlgEditAction dialog(stored);
        dialog.resize(1100, 640);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(KSTest::saveEditorScreenshot(&dialog, QStringLiteral("combined_action")));

        // Mode 1 opens the dialog with the pending choice ticked. The launch dialog further down
        // shows signing and encryption in place of the selection group.
        SequenceEntryParamsEditDialog params(
            configured(sequenceStep(13, 3, 1), QStringLiteral("Reminder"), 1), m_fixture.sales);
        params.show();
        QVERIFY(QTest::qWaitForWindowExposed(&params));
        QVERIFY(KSTest::saveEditorScreenshot(&params, QStringLiteral("sequence_entry_follow_up")));
        SequenceEntryParamsEditDialog launch(sequenceStep(11, 0, 1), m_fixture.sales);
        launch.show();
        QVERIFY(QTest::qWaitForWindowExposed(&launch));
        QVERIFY(KSTest::saveEditorScreenshot(&launch, QStringLiteral("sequence_entry_launch")));
    }

private:
    std::unique_ptr<KSTest::ActionEditorEnv> m_env;
    // Shared by all tests and not rebuilt between them. Actions from newCombined point to its
    // models, so a test that changes a model changes it for the tests after it.
    KSTest::ProjectFixture m_fixture;
};

QTEST_MAIN(TestSequenceEditors)
#include "tst_sequence_editors.moc"
