// The editors driven by client tables: open or close questionnaires, removal of
// answer rights and mass user creation. What they load, the order of their
// checks with the messages shown, and what they write.
#include "actions/access/create_mass_user_edit.h"
#include "actions/access/open_close_qst_edit_widget.h"
#include "actions/access/remove_answer_rights_edit.h"
#include "actions/editing/edit_action_dialog.h"
#include "admin/tables/db_table_pickers.h"
#include "core/localization/translations.h"
#include "model/action/combined_actions.h"
#include "model/model/ks_model.h"
#include "support/action_editor_env.h"
#include "ui/kit/widgets/copy_paste_combo_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTranslator>

namespace {

// Takes the records out of the error manager and keeps their texts in order. The tests compare the
// whole list, so a second message, or one left over from an earlier row, fails the comparison as
// surely as a wrong text does.
QStringList takeMessages()
{
    QStringList out;
    for (const KS::ErrorRecord& record : KS::AppContext::errorManager()->takeAll())
        out << record.message;
    return out;
}

// Keeps the entries in list order with empty ones included, so a comparison also checks that an
// empty first entry is there.
QStringList comboTexts(const QComboBox* combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

// Rows count as checked on the exact state Qt::Checked; a partially checked row is left out. The
// model must hold an item in column 0 of each row, since item(r) is dereferenced directly.
QStringList checkedAxes(const QStandardItemModel* model)
{
    QStringList out;
    for (int r = 0; r < model->rowCount(); ++r) {
        if (model->item(r)->checkState() == Qt::Checked)
            out << model->item(r)->text();
    }
    return out;
}

// The cast from the created action is unchecked, so Action must be the class that belongs to type.
// The name is filled in here so that a test gets past the empty-name check unless it blanks the
// name itself.
template <typename Action> std::unique_ptr<Action> newAction(int type, KS::CKsModel* model)
{
    std::unique_ptr<Action> action(static_cast<Action*>(KS::CKsAction::create(type, 0)));
    action->setModel(model);
    action->setName(QStringLiteral("Named"));
    return action;
}

} // namespace

// The environment, the translators and the model are shared by the whole run, while each test
// builds its own action and editor. Qt Test calls init before each data row too, so the rows don't
// depend on one another's table list.
class TestTableEditors : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_env = std::make_unique<KSTest::ActionEditorEnv>();
        // The refusals are compared word for word with English texts, so the translations must be
        // in place before an editor reports anything. A failure here keeps Qt Test from running
        // the test functions.
        QVERIFY(KS::installTranslations(QStringLiteral("en"), &m_app, &m_qt));
        m_model.setName(QStringLiteral("Sales"));
    }
    void init()
    {
        // The reply is scripted before the vault is asked for its tables, so the request finds its
        // answer waiting.
        m_env->server.script(1135, KSTest::tableListReply());
        KS::dataVault().dbTables(true);
        m_env->widgets.errors.clear();
    }
    // Resets the environment while the model and translators still exist. As the first declared
    // member it would otherwise be destroyed after them.
    void cleanupTestCase() { m_env.reset(); }

    void openCloseLoadsAndWrites()
    {
        // The configuration is filled before the editor is built, because the stored values are
        // expected on screen straight after construction.
        auto action = newAction<KS::CKsActionOpenCloseQst>(KS::OpenCloseQst, &m_model);
        auto* config = dynamic_cast<KS::ActionOpenCloseQstConfig*>(action->config());
        config->AddressBook = {QStringLiteral("Shops"), QStringLiteral("City")};
        config->AffectationRuleTable.TableName = QStringLiteral("Sales");
        config->AffectationRuleTable.AxeLinkAddrBook = QStringLiteral("Id");
        config->AffectationRuleTable.DiffusionAxis =
            QStringList{QStringLiteral("Shop"), QStringLiteral("Gone")};
        config->Close = true;
        config->PastAndFuture = true;
        KSUI::OpenCloseQstEditWidget editor(action.get());
        QCOMPARE(editor.addressBookSelection()->table(), QStringLiteral("Shops"));
        QCOMPARE(editor.addressBookSelection()->column(), QStringLiteral("City"));
        // The link column can only be a column the address book has too.
        QCOMPARE(editor.assignmentSelection()->column(), QStringLiteral("Id"));
        // Amount is a column of Sales that Shops lacks, while Id is in both; that is why Id can be
        // shown above and Amount must not be offered.
        QVERIFY(!comboTexts(editor.assignmentSelection()->columnCombo()).contains(QStringLiteral("Amount")));
        // A stored axis the table lost is not shown.
        QCOMPARE(checkedAxes(editor.axisModel()), QStringList{"Shop"});
        QVERIFY(editor.closeRadio()->isChecked());
        QVERIFY(editor.previousAnswerBox()->isChecked());

        // Close is the one setting changed by hand. It must go from true to false, while
        // PastAndFuture has to come back from its box as it was loaded.
        editor.openRadio()->setChecked(true);
        QVERIFY(editor.applyChanges());
        // Applying rewrites the axes from the checked rows. Gone had no row, so the two stored
        // names become one and the lost axis disappears from the configuration on saving.
        QCOMPARE(config->AffectationRuleTable.DiffusionAxis, QStringList{"Shop"});
        QVERIFY(!config->Close);
        QVERIFY(config->PastAndFuture);
        // No statement date was stored or chosen, and applying accepts that and leaves its table
        // name empty.
        QVERIFY(config->DateArrete.Table.isEmpty());

        // Another assignment table lists its columns unchecked.
        editor.assignmentSelection()->setTable(QStringLiteral("SalesByShop"));
        // Two rows in total: the columns of the new table replace those of Sales instead of being
        // added to them, and the check on Shop goes with the old rows.
        QCOMPARE(editor.axisModel()->rowCount(), 2);
        QVERIFY(checkedAxes(editor.axisModel()).isEmpty());
    }

    // The blank column names the fields to leave out, joined by "+", and refusal is the expected
    // message, empty when the changes are accepted. The rows with two blanks fix the order of the
    // checks: "book+link" could fail on either field, and the address book message must win.
    void openCloseCheckOrder_data()
    {
        QTest::addColumn<QString>("blank");
        QTest::addColumn<QString>("refusal");
        // clang-format off
        QTest::newRow("complete") << "" << "";
        QTest::newRow("address book") << "book" << "You must select an adress book";
        QTest::newRow("email axis") << "email" << "You must select an email axis";
        QTest::newRow("statement date column") << "dateColumn" << "Missing statement date column";
        QTest::newRow("assignment table") << "rule" << "You must select an affectation rule";
        QTest::newRow("link column") << "link" << "You must link an adress book to your affectation rule";
        QTest::newRow("no axis") << "axes" << "You must select at least one diffusion axis";
        // A statement date is optional as a whole but not by halves: without a table the editor
        // accepts, whereas a table without a column is refused in the row "statement date column".
        QTest::newRow("no statement date at all") << "date" << "";
        QTest::newRow("book before link") << "book+link" << "You must select an adress book";
        QTest::newRow("date column before rule") << "dateColumn+rule" << "Missing statement date column";
        // clang-format on
    }
    void openCloseCheckOrder()
    {
        QFETCH(QString, blank);
        QFETCH(QString, refusal);
        auto action = newAction<KS::CKsActionOpenCloseQst>(KS::OpenCloseQst, &m_model);
        KSUI::OpenCloseQstEditWidget editor(action.get());
        // Splitting an empty string gives a list with one empty entry, which matches no field
        // name, so the complete row fills everything. "dateColumn+rule" gives two entries and
        // leaves both fields blank.
        const QStringList blanks = blank.split(QLatin1Char('+'));
        if (!blanks.contains(QStringLiteral("book"))) {
            // The address book is chosen before the assignment table because the link column
            // further down can only be one that both tables have. Within a selection the table
            // comes first, as the column belongs to it.
            editor.addressBookSelection()->setTable(QStringLiteral("Shops"));
            editor.addressBookSelection()->setColumn(QStringLiteral("City"));
            // Index -1 takes the column away again while the table stays chosen. The address book
            // check then passes and the email axis check is the one that refuses.
            if (blanks.contains(QStringLiteral("email")))
                editor.addressBookSelection()->columnCombo()->setCurrentIndex(-1);
        }
        if (!blanks.contains(QStringLiteral("date"))) {
            editor.statementDateSelection()->setTable(QStringLiteral("Sales"));
            editor.statementDateSelection()->setColumn(QStringLiteral("Amount"));
            // Same device as for the email: the table is kept and its column removed, which is the
            // half-filled date that must be refused.
            if (blanks.contains(QStringLiteral("dateColumn")))
                editor.statementDateSelection()->columnCombo()->setCurrentIndex(-1);
        }
        if (!blanks.contains(QStringLiteral("rule"))) {
            editor.assignmentSelection()->setTable(QStringLiteral("Sales"));
            editor.assignmentSelection()->setColumn(QStringLiteral("Id"));
            if (blanks.contains(QStringLiteral("link")))
                editor.assignmentSelection()->columnCombo()->setCurrentIndex(-1);
            // Row 1 of the axis list is Shop, as the comparison at the end of the test shows. A
            // different column order in the scripted table list would break this index.
            if (!blanks.contains(QStringLiteral("axes")))
                editor.axisModel()->item(1)->setCheckState(Qt::Checked);
        }
        QCOMPARE(editor.applyChanges(), refusal.isEmpty());
        // Exactly one message is expected for a refusal, so the checks have to stop at the first
        // one that fails, even when two fields are blank.
        QCOMPARE(takeMessages(), refusal.isEmpty() ? QStringList() : QStringList{refusal});
        // Two rows arrive here, the complete one and the one without a statement date, so the
        // comparisons keep to fields that both fill.
        if (refusal.isEmpty()) {
            auto* config = dynamic_cast<KS::ActionOpenCloseQstConfig*>(action->config());
            QCOMPARE(config->AddressBook.TableName, QStringLiteral("Shops"));
            QCOMPARE(config->AffectationRuleTable.DiffusionAxis, QStringList{"Shop"});
        }
    }

    // An empty refusal means the changes are accepted. The row "name first" leaves all three
    // fields empty and expects the name message alone, which puts that check ahead of the table
    // and email checks.
    void rightsRemovalCheckOrder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("refusal");
        // clang-format off
        QTest::newRow("complete") << "Named" << "Shops" << "City" << "";
        QTest::newRow("name first") << "" << "" << "" << "Empty action name";
        QTest::newRow("no table") << "Named" << "" << "" << "Missing source table";
        QTest::newRow("empty first column") << "Named" << "Shops" << "" << "Missing email";
        // A table name that isn't in the list still passes the table check. It has no columns to
        // offer, so the refusal is about the email.
        QTest::newRow("unknown table") << "Named" << "Nowhere" << "City" << "Missing email";
        // clang-format on
    }
    void rightsRemovalCheckOrder()
    {
        QFETCH(QString, name);
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, refusal);
        auto action = newAction<KS::CKsActionRemoveAnswerRights>(KS::RemoveAnswerRights, &m_model);
        KSUI::RemoveAnswerRightsEdit editor(action.get());
        editor.nameEdit()->setText(name);
        // The table is set before the column, because changing the table refills the column list
        // and would discard an earlier choice.
        editor.panel()->tableCombo()->setCurrentText(table);
        editor.panel()->emailCombo()->setCurrentText(column);
        QCOMPARE(editor.applyChanges(), refusal.isEmpty());
        QCOMPARE(takeMessages(), refusal.isEmpty() ? QStringList() : QStringList{refusal});
        auto* config = dynamic_cast<KS::ActionRemoveAnswerRightsConfig*>(action->config());
        // Nothing may be written until the checks have passed: in the row "empty first column" the
        // table Shops is valid, yet Table must still be empty after the refusal.
        QCOMPARE(config->Table, refusal.isEmpty() ? table : QString());
        QCOMPARE(config->EMail, refusal.isEmpty() ? column : QString());
    }

    // An action whose stored table has gone from the list opens with that table's name still
    // shown, but without columns, so the stored column Mail can't be shown either. Applying is
    // refused for the email until a known table and a column are chosen.
    void rightsRemovalLostTable()
    {
        auto action = newAction<KS::CKsActionRemoveAnswerRights>(KS::RemoveAnswerRights, &m_model);
        auto* config = dynamic_cast<KS::ActionRemoveAnswerRightsConfig*>(action->config());
        config->Table = QStringLiteral("Dropped");
        config->EMail = QStringLiteral("Mail");
        KSUI::RemoveAnswerRightsEdit editor(action.get());
        QCOMPARE(editor.panel()->tableCombo()->currentText(), QStringLiteral("Dropped"));
        QCOMPARE(editor.panel()->emailCombo()->count(), 0);
        QVERIFY(!editor.applyChanges());
        QCOMPARE(takeMessages(), QStringList{"Missing email"});
        // A known table refills the column list, empty entry first.
        editor.panel()->tableCombo()->setCurrentText(QStringLiteral("Shops"));
        QCOMPARE(comboTexts(editor.panel()->emailCombo()), QStringList({"", "Id", "City"}));
    }

    // The rows with two blanks fix parts of the check order: username before message, and email
    // before first name. In "first+email" the keys stand in the opposite order to the checks,
    // which shows that the order comes from the editor and not from the row.
    void massUserCheckOrder_data()
    {
        QTest::addColumn<QString>("blank");
        QTest::addColumn<QString>("refusal");
        // clang-format off
        QTest::newRow("complete") << "" << "";
        QTest::newRow("name") << "name" << "Empty action name";
        QTest::newRow("table") << "table" << "Missing source table";
        QTest::newRow("email") << "email" << "Missing email";
        QTest::newRow("login") << "login" << "Missing username";
        QTest::newRow("last name") << "last" << "Missing last name";
        QTest::newRow("first name") << "first" << "Missing first name";
        QTest::newRow("message") << "message" << "Missing message";
        QTest::newRow("login before message") << "login+message" << "Missing username";
        QTest::newRow("email before first name") << "first+email" << "Missing email";
        // clang-format on
    }
    void massUserCheckOrder()
    {
        QFETCH(QString, blank);
        QFETCH(QString, refusal);
        const QStringList blanks = blank.split(QLatin1Char('+'));
        auto action = newAction<KS::CKsActionCreateMassUser>(KS::CreateMassUser, &m_model);
        auto* config = dynamic_cast<KS::ActionCreateMassUserConfig*>(action->config());
        if (!blanks.contains(QStringLiteral("message"))) {
            // The message is put into the action's metadata before the editor is built, so that
            // the editor can list it. It is handed over as a bare pointer and not deleted here.
            auto* welcome = new KS::CKsMessage(5);
            welcome->setName(QStringLiteral("Welcome"));
            welcome->setType(8);
            welcome->setSubject(QStringLiteral("Your account"));
            config->metadata.model.messages.insert(5, welcome);
        }
        KSUI::CreateMassUserEdit editor(action.get());
        KSUI::UserCreationTab* tab = editor.tab();
        if (blanks.contains(QStringLiteral("name")))
            editor.nameEdit()->clear();
        if (!blanks.contains(QStringLiteral("table")))
            tab->tableCombo()->setCurrentText(QStringLiteral("Sales"));
        // Pairs the keys used in the blank column with their combo boxes. Shop serves for all
        // four, since the editor asks for a column in each but not for different ones.
        const QList<QPair<QString, QComboBox*>> columns{{"email", tab->emailCombo()},
                                                        {"login", tab->loginCombo()},
                                                        {"last", tab->lastnameCombo()},
                                                        {"first", tab->firstnameCombo()}};
        for (const auto& c : columns) {
            if (!blanks.contains(c.first))
                c.second->setCurrentText(QStringLiteral("Shop"));
        }
        QCOMPARE(editor.applyChanges(), refusal.isEmpty());
        QCOMPARE(takeMessages(), refusal.isEmpty() ? QStringList() : QStringList{refusal});
        if (refusal.isEmpty()) {
            QCOMPARE(config->Table, QStringLiteral("Sales"));
            QCOMPARE(config->Login, QStringLiteral("Shop"));
            // The test selects no message itself; the one listed message is current from the
            // start, and its content is what applying writes to the configuration.
            QCOMPARE(config->Message.subject(), QStringLiteral("Your account"));
        } else {
            // A refusal must leave the configuration as it was. In the row "message" the table and
            // the four columns are valid, but Table still has to stay empty.
            QVERIFY(config->Table.isEmpty());
            QVERIFY(config->Message.isEmpty());
        }
    }

    // A refresh of the action's metadata drops the listed message while the
    // editor is open: the editor then refuses for want of a message rather
    // than reading the deleted one.
    void massUserMessageDroppedByARefresh()
    {
        auto action = newAction<KS::CKsActionCreateMassUser>(KS::CreateMassUser, &m_model);
        // The id agrees with the one in the metadata reply scripted below and with that of
        // m_model.
        action->setModelId(201);
        auto* config = dynamic_cast<KS::ActionCreateMassUserConfig*>(action->config());
        auto* welcome = new KS::CKsMessage(5);
        welcome->setName(QStringLiteral("Welcome"));
        welcome->setType(8);
        welcome->setSubject(QStringLiteral("Your account"));
        config->metadata.model.messages.insert(5, welcome);
        // A QPointer turns null when its object is destroyed, so it can show later that the
        // refresh really deleted the message and didn't just unlist it.
        QPointer<KS::CKsMessage> guard(welcome);
        KSUI::CreateMassUserEdit editor(action.get());
        KSUI::UserCreationTab* tab = editor.tab();
        tab->tableCombo()->setCurrentText(QStringLiteral("Sales"));
        for (QComboBox* c :
             {tab->emailCombo(), tab->loginCombo(), tab->lastnameCombo(), tab->firstnameCombo()})
            c->setCurrentText(QStringLiteral("Shop"));
        // Makes sure the message was listed and current before the refresh; otherwise the refusal
        // at the end would prove nothing.
        QCOMPARE(tab->messageCombo()->currentText(), QStringLiteral("Welcome"));
        // The reply still has Sales with its column Shop but a model without messages. The table
        // and column choices therefore stay valid, and the message is the one thing missing when
        // the changes are applied.
        m_env->server.script(1032, "OK\t201\t<MetaData><ClientDatabase><Table Type=\"1\"><Name>Sales</Name>"
                                   "<Column Name=\"Shop\" Type=\"nvarchar\"/></Table></ClientDatabase>"
                                   "<Model><Id>201</Id><Name>Sales</Name></Model></MetaData>");
        QVERIFY(KS::dataVault().refreshDbModelAndMetadata(action.get()));
        QVERIFY(!guard);
        QVERIFY(!editor.applyChanges());
        QCOMPARE(takeMessages(), QStringList{"Missing message"});
        QVERIFY(config->Message.isEmpty());
    }

    // With no message in the metadata the list starts empty, and the tab's own message, once
    // edited and accepted, has to fill the gap. On the way the test also follows what a change of
    // table does to the columns.
    void massUserMessageWrittenWithTheButton()
    {
        auto action = newAction<KS::CKsActionCreateMassUser>(KS::CreateMassUser, &m_model);
        KSUI::CreateMassUserEdit editor(action.get());
        KSUI::UserCreationTab* tab = editor.tab();
        QCOMPARE(tab->messageCombo()->count(), 0);
        // Another table clears the column choices.
        tab->tableCombo()->setCurrentText(QStringLiteral("Sales"));
        tab->emailCombo()->setCurrentText(QStringLiteral("Shop"));
        tab->tableCombo()->setCurrentText(QStringLiteral("Shops"));
        QCOMPARE(tab->emailCombo()->currentText(), QString());
        QCOMPARE(comboTexts(tab->loginCombo()), QStringList({"", "Id", "City"}));
        // An unknown table leaves the column list without entries, not even the empty one that a
        // known table puts first.
        tab->tableCombo()->setCurrentText(QStringLiteral("Nowhere"));
        QCOMPARE(tab->emailCombo()->count(), 0);

        // Writing the tab's own message lists it and makes it current.
        tab->ownMessage().setName(QStringLiteral("Hello"));
        tab->ownMessage().setSubject(QStringLiteral("Welcome aboard"));
        {
            // The answerer must exist before onEditMessage is called, since the modal dialog would
            // otherwise wait for a user. The inner block ends its life right after that call. Its
            // cast relies on the modal widget being a QDialog.
            KSTest::ModalAnswerer ok([](QWidget* w) { static_cast<QDialog*>(w)->accept(); });
            tab->onEditMessage();
        }
        QCOMPARE(comboTexts(tab->messageCombo()), QStringList{"Hello"});
        QCOMPARE(tab->messageCombo()->currentIndex(), 0);
        // The table was last set to the unknown Nowhere, so a known one has to be chosen before
        // the columns can be filled.
        tab->tableCombo()->setCurrentText(QStringLiteral("Shops"));
        for (QComboBox* c :
             {tab->emailCombo(), tab->loginCombo(), tab->lastnameCombo(), tab->firstnameCombo()})
            c->setCurrentText(QStringLiteral("City"));
        QVERIFY(editor.applyChanges());
        auto* config = dynamic_cast<KS::ActionCreateMassUserConfig*>(action->config());
        QCOMPARE(config->Message.subject(), QStringLiteral("Welcome aboard"));
        // The test sets a name and a subject but no type, so the 8 has to come from the tab or its
        // message.
        QCOMPARE(config->Message.type(), 8);
    }

    void screenshots_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("name");
        // The enum values are cast because the column is declared as int and Qt Test requires the
        // types of the data and the column to match.
        QTest::newRow("open close") << int(KS::OpenCloseQst) << "open_close_questionnaire";
        QTest::newRow("rights removal") << int(KS::RemoveAnswerRights) << "answer_rights_removal";
        QTest::newRow("mass user") << int(KS::CreateMassUser) << "mass_user_creation";
    }
    void screenshots()
    {
        QFETCH(int, type);
        QFETCH(QString, name);
        m_env->setPrivilege(4);
        KSUI::CDlgEditAction dialog(type, &m_model);
        // The dialog chooses the editor from the type, and the casts find out which one it is. The
        // fields are filled for the picture alone and nothing is applied, so the mass user branch
        // can leave most columns empty.
        if (auto* openClose = qobject_cast<KSUI::OpenCloseQstEditWidget*>(dialog.editor())) {
            openClose->addressBookSelection()->setTable(QStringLiteral("Shops"));
            openClose->addressBookSelection()->setColumn(QStringLiteral("City"));
            openClose->assignmentSelection()->setTable(QStringLiteral("Sales"));
            openClose->assignmentSelection()->setColumn(QStringLiteral("Id"));
            openClose->axisModel()->item(1)->setCheckState(Qt::Checked);
        } else if (auto* rights = qobject_cast<KSUI::RemoveAnswerRightsEdit*>(dialog.editor())) {
            rights->panel()->tableCombo()->setCurrentText(QStringLiteral("Shops"));
            rights->panel()->emailCombo()->setCurrentText(QStringLiteral("City"));
        } else if (auto* users = qobject_cast<KSUI::CreateMassUserEdit*>(dialog.editor())) {
            users->tab()->tableCombo()->setCurrentText(QStringLiteral("Sales"));
            users->tab()->emailCombo()->setCurrentText(QStringLiteral("Shop"));
        }
        dialog.resize(1024, 640);
        dialog.show();
        // The window must be exposed before it is captured, or it may not have been painted yet.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(KSTest::saveEditorScreenshot(&dialog, name));
    }

private:
    std::unique_ptr<KSTest::ActionEditorEnv> m_env;
    // Qt doesn't take ownership of installed translators and a destroyed one no longer translates,
    // so both are members and live as long as the tests.
    QTranslator m_app;
    QTranslator m_qt;
    KS::CKsModel m_model{201};
};

QTEST_MAIN(TestTableEditors)
#include "tst_table_editors.moc"
