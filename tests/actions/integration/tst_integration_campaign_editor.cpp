// The integration campaign editor against the stand-in's table list (1135):
// the answers selection, the system columns, the statement date, the
// attachments folder, the compartments, the written configuration, and the
// road through the action editor dialog.
#include "actions/compartments/compartment_tree_model.h"
#include "actions/compartments/compartment_tree_widget.h"
#include "actions/editing/action_editing.h"
#include "actions/editing/edit_action_dialog.h"
#include "actions/integration/column_export_model.h"
#include "actions/integration/integration_campaign_edit_widget.h"
#include "core/localization/translations.h"
#include "core/xml/server_vocabulary.h"
#include "core/xml/xml_writer.h"
#include "integration_test_env.h"
#include "model/action/integration_actions.h"
#include "model/model/ks_model.h"
#include "protocol/command/reply_reader.h"
#include "ui/kit/widgets/copy_paste_combo_box.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QTranslator>

using KSUI::IntegrationCampaignEditWidget;

namespace {

// An integration of model 201 whose root compartment has the axes Id and Shop
// and integrates into Sales.
void prepare(KS::CKsActionIntCamp& action)
{
    // The action name, the model name and the destination table share the text "Sales". The folder
    // previews in the tests below expect it as a path segment once the action name box is ticked.
    action.setName(QStringLiteral("Sales"));
    action.setModelId(201);
    KS::ActionIntCampConfig& config = *action.intCampConfig();
    KS::ModelCompartment root;
    // The order Id, Shop matters: customAxesPicker() expects the axes to be offered in exactly
    // this order.
    root.axes = QStringList{"Id", "Shop"};
    config.metadata.model.compartments = {root};
    config.metadata.model.modelId = 201;
    config.metadata.model.name = QStringLiteral("Sales");
    // Uses the table list that init() has already loaded into the vault, so this helper must run
    // after init().
    config.metadata.clientTables = KS::dataVault().dbTables(false).tables;
    // PB stays empty here, as it does in the root compartment above. This entry therefore survives
    // in removedCompartmentsAreShown(), where an entry with an unknown PB is dropped.
    KS::Compartment configured;
    KS::CompartmentTable destination;
    destination.TableName = QStringLiteral("Sales");
    destination.idx = 1;
    destination.axes = QStringList{"Id"};
    configured.tables.push_back(destination);
    // Replaces the whole list, so each test starts with exactly one configured compartment and
    // appends any further ones itself.
    config.Compartments = {configured};
}

// Returns the configuration as XML text. The surrounding Action element is opened and closed here
// because config.write() is called inside an element that is already open. Callers search the text
// for fragments rather than compare it whole.
QString written(const KS::IActionConfig& config)
{
    return KS::writeRootDocument([&](KS::CXmlWriter& writer) {
        writer.writeStartElement(KS::XmlName::Action);
        config.write(writer);
        writer.writeEndElement();
    });
}

// Returns the messages of the client errors in their order. A refused applyChanges() is expected
// to leave exactly one message here, and an accepted one none. Records of other kinds do not show
// up in the result.
QStringList queued(KSTest::ActionEditorEnv& env)
{
    QStringList texts;
    for (const KS::ErrorRecord& r : env.widgets.errors.takeKind(KS::ErrorKindClient))
        texts << r.message;
    return texts;
}

} // namespace

// Qt Test calls init() before each test function and again before each row of a data-driven one.
// The tests share the environment, the translators and m_model, but build their own action and
// editor. The editor is declared after the action it points to, so it is destroyed first. Values
// go from the configuration into the editor on construction, and back only through applyChanges().
class TestIntegrationCampaignEditor : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_env = std::make_unique<KSTest::ActionEditorEnv>();
        // The tests compare labels and messages with English literals, so the language is fixed
        // first. If this check fails in initTestCase(), Qt Test runs none of the test functions.
        QVERIFY(KS::installTranslations(QStringLiteral("en"), &m_app, &m_qt));
        m_model.setName(QStringLiteral("Sales"));
    }
    void init()
    {
        m_env->setPrivilege(4);
        // The reply has to be scripted before the dbTables(true) call below, which loads the list
        // the tests then read through dbTables(false).
        m_env->server.script(1135, KSTest::tableListReply());
        KS::dataVault().dbTables(true);
        // Drops what the setup itself has logged, so that a test counting requests sees just its
        // own. The error list is emptied for the same reason, as queued() compares it whole.
        m_env->server.clearLog();
        m_env->widgets.errors.clear();
    }
    // Ends the environment straight after the last test, while the application object still
    // exists.
    void cleanupTestCase() { m_env.reset(); }

    // Fills the configuration before the editor is built, since the constructor is what reads it,
    // and then checks each tab's widgets against the stored values.
    void loadsTheConfiguration()
    {
        KS::CKsActionIntCamp action(9);
        prepare(action);
        KS::ActionIntCampConfig& config = *action.intCampConfig();
        // Mode 2 with UseValidationAxes off is the pair that answersSelection() expects for entry
        // 2, custom axes. That is why the axes field must be enabled below and show the list
        // joined with semicolons.
        config.Mode = 2;
        config.UseValidationAxes = false;
        config.Axes = QStringList{"Shop", "Id"};
        config.ValidationStatus = 3;
        config.ExportQstSentWithoutAnswer = true;
        config.RootPath = QStringLiteral("C:\\KS");
        config.AddActionNameToPath = true;
        // A statement date is chosen, but AddDateArreteToPath is not set here. The expected
        // preview is therefore C:\KS\Sales, with no date segment after the action name.
        config.DateArrete = {QStringLiteral("Sales"), QStringLiteral("Amount")};
        config.FerlonColumns[0] = QStringLiteral("Version");
        IntegrationCampaignEditWidget editor(&action);
        QCOMPARE(editor.tabs()->count(), 3);
        QCOMPARE(editor.tabs()->tabText(0), QStringLiteral("Answers"));
        QCOMPARE(editor.answersSelectionCombo()->currentData().toInt(), 2);
        QVERIFY(editor.customAxesEdit()->isEnabled());
        QCOMPARE(editor.customAxesEdit()->text(), QStringLiteral("Shop;Id"));
        QCOMPARE(editor.validationStatusCombo()->currentText(), QStringLiteral("all but validated"));
        // Status 3 is not "all answers", so the differential box must be hidden. isHidden() is
        // used because the editor is never shown here, and isVisible() would be false for every
        // child widget.
        QVERIFY(editor.differentialBox()->isHidden());
        QVERIFY(editor.withoutAnswersBox()->isChecked());
        QCOMPARE(editor.dateTableCombo()->currentText(), QStringLiteral("Sales"));
        QCOMPARE(editor.dateColumnCombo()->currentText(), QStringLiteral("Amount"));
        QCOMPARE(editor.folderPreview()->text(), QStringLiteral("C:\\KS\\Sales"));
        QVERIFY(editor.compartmentTree()->model()->isIntegrationMode());
        // Row 0 counts as ticked because FerlonColumns[0] holds a name; the tick has no separate
        // field among the values set above.
        QCOMPARE(editor.columnModel()->data(editor.columnModel()->index(0, 0), Qt::CheckStateRole).toInt(),
                 int(Qt::Checked));
        QCOMPARE(editor.columnModel()->index(7, 0).data().toString(), QStringLiteral("Statement date"));
        QCOMPARE(editor.columnModel()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("Destination colum name"));
        // Merely loading a configuration must not report an error to the user.
        QVERIFY(queued(*m_env).isEmpty());
    }

    // The selection is the item data of the combo box, while mode and validationAxes are what is
    // stored for it: 1 gives Mode 1, 0 gives Mode 0 with the validation axes, and 2 gives Mode 2.
    // In the first row "Id" is typed but nothing is stored, as typed axes count only for selection
    // 2.
    void answersSelection_data()
    {
        QTest::addColumn<int>("selection");
        QTest::addColumn<QString>("axes");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("validationAxes");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("refusal");
        // clang-format off
        QTest::newRow("all answers") << 1 << "Id" << 1 << false << QStringList() << "";
        QTest::newRow("validation axes") << 0 << "" << 0 << true << QStringList() << "";
        QTest::newRow("custom axes") << 2 << "Shop;Id" << 2 << false << QStringList{"Shop", "Id"} << "";
        // Splitting "Shop;;Id;" at the semicolons gives four entries, the second and the last of
        // them empty. They stay in the configuration in memory; writtenConfiguration() shows that
        // an empty entry does not reach the XML.
        QTest::newRow("custom axes, empty entries kept") << 2 << "Shop;;Id;" << 2 << false << QStringList{"Shop", "", "Id", ""} << "";
        QTest::newRow("custom axes empty") << 2 << "" << 2 << false << QStringList() << "Empty custom axes";
        // clang-format on
    }
    void answersSelection()
    {
        QFETCH(int, selection);
        QFETCH(QString, axes);
        QFETCH(int, mode);
        QFETCH(bool, validationAxes);
        QFETCH(QStringList, stored);
        QFETCH(QString, refusal);
        KS::CKsActionIntCamp action(9);
        prepare(action);
        IntegrationCampaignEditWidget editor(&action);
        // Looks the entry up by its data, so the test does not depend on the order of the items.
        editor.answersSelectionCombo()->setCurrentIndex(editor.answersSelectionCombo()->findData(selection));
        QCOMPARE(editor.customAxesEdit()->isEnabled(), selection == 2);
        // setText() also works on a disabled field, so the rows for the other selections can leave
        // text in it and check that it is not stored.
        editor.customAxesEdit()->setText(axes);
        QCOMPARE(editor.applyChanges(), refusal.isEmpty());
        QCOMPARE(queued(*m_env), refusal.isEmpty() ? QStringList() : QStringList{refusal});
        // After a refusal there are no stored values to compare; the return value and the message
        // were the whole check.
        if (!refusal.isEmpty())
            return;
        const KS::ActionIntCampConfig& config = *action.intCampConfig();
        QCOMPARE(config.Mode, mode);
        QCOMPARE(config.UseValidationAxes, validationAxes);
        QCOMPARE(config.Axes, stored);
    }

    void customAxesPicker()
    {
        KS::CKsActionIntCamp action(9);
        prepare(action);
        KS::ModelCompartment block;
        block.PB = QStringLiteral("Lines");
        // Shop and Id repeat axes of the root compartment and only Line is new, so the picker has
        // to list Id, Shop, Line.
        block.axes = QStringList{"Shop", "Line", "Id"};
        action.intCampConfig()->metadata.model.compartments.push_back(block);
        IntegrationCampaignEditWidget editor(&action);
        editor.answersSelectionCombo()->setCurrentIndex(editor.answersSelectionCombo()->findData(2));
        // "Gone" is not an axis of the model. The picker rebuilds the text from the ticked
        // entries, so this name disappears from the field afterwards.
        editor.customAxesEdit()->setText(QStringLiteral("Line;Gone"));
        // The catcher must exist, with its ticks set, before the action is triggered, because it
        // answers the box that the trigger opens. The ticks are given as Line, Id, yet the result
        // is "Id;Line": the model's order wins over the order of ticking.
        KSTest::BoxCatcher boxes;
        boxes.tick = QStringList{"Line", "Id"};
        editor.customAxesAction()->trigger();
        // Every axis once, in the model's order.
        QCOMPARE(boxes.listed, (QStringList{"Id", "Shop", "Line"}));
        QCOMPARE(editor.customAxesEdit()->text(), QStringLiteral("Id;Line"));
    }

    // The separator of the added folders follows the start of the root: "/srv/x" continues with
    // slashes, while every other root here continues with backslashes, even "D:/KS". A relative
    // root still gets a preview but is refused on saving. An empty root is accepted and has no
    // preview.
    void rootPaths_data()
    {
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("preview");
        // clang-format off
        QTest::newRow("Unix") << "/srv/x" << "" << "/srv/x/Sales/[[Statement date]]";
        QTest::newRow("drive") << "C:\\KS" << "" << "C:\\KS\\Sales\\[[Statement date]]";
        QTest::newRow("drive, slash") << "D:/KS" << "" << "D:/KS\\Sales\\[[Statement date]]";
        QTest::newRow("share") << "\\\\srv\\share" << "" << "\\\\srv\\share\\Sales\\[[Statement date]]";
        QTest::newRow("relative") << "files\\x" << "File path must be absolute" << "files\\x\\Sales\\[[Statement date]]";
        QTest::newRow("relative, dot") << "./x" << "File path must be absolute" << "./x\\Sales\\[[Statement date]]";
        QTest::newRow("drive without separator") << "C:KS" << "File path must be absolute" << "C:KS\\Sales\\[[Statement date]]";
        QTest::newRow("none") << "" << "" << "";
        // clang-format on
    }
    void rootPaths()
    {
        QFETCH(QString, root);
        QFETCH(QString, refusal);
        QFETCH(QString, preview);
        KS::CKsActionIntCamp action(9);
        prepare(action);
        IntegrationCampaignEditWidget editor(&action);
        editor.rootPathEdit()->setText(root);
        // setChecked() also acts on a disabled box, so the row without a root runs through the
        // same steps and must still end with an empty preview.
        editor.actionNameDirBox()->setChecked(true);
        editor.dateDirBox()->setChecked(true);
        // No statement date is chosen in this test, so the preview shows the placeholder
        // [[Statement date]] in its place.
        QCOMPARE(editor.folderPreview()->text(), preview);
        QCOMPARE(editor.actionNameDirBox()->isEnabled(), !root.isEmpty());
        QCOMPARE(editor.applyChanges(), refusal.isEmpty());
        QCOMPARE(queued(*m_env), refusal.isEmpty() ? QStringList() : QStringList{refusal});
        // prepare() leaves RootPath empty, so an empty value after a refusal shows that the
        // rejected path was not written.
        if (refusal.isEmpty())
            QCOMPARE(action.intCampConfig()->RootPath, root);
        else
            QCOMPARE(action.intCampConfig()->RootPath, QString());
    }

    // Covers both answers to the question, and the rule that purging the folder and the
    // differential export exclude each other: ticking one disables the other.
    void emptyingTheFolderAsksFirst_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("confirmed") << true;
        QTest::newRow("declined") << false;
    }
    void emptyingTheFolderAsksFirst()
    {
        QFETCH(bool, yes);
        KS::CKsActionIntCamp action(9);
        prepare(action);
        action.intCampConfig()->RootPath = QStringLiteral("/srv/x");
        action.intCampConfig()->Differential = true;
        IntegrationCampaignEditWidget editor(&action);
        QVERIFY(editor.differentialBox()->isChecked());
        QVERIFY(!editor.purgeBox()->isEnabled());
        // The purge box starts disabled because Differential is stored as true. It has to be
        // released first, since click() does nothing on a disabled button.
        editor.differentialBox()->setChecked(false);
        QVERIFY(editor.purgeBox()->isEnabled());
        KSTest::BoxCatcher boxes;
        // The answer is set before the click, because the question is asked and answered while
        // click() is still running.
        boxes.answerYes = yes;
        editor.purgeBox()->click();
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY(boxes.texts[0].contains(QStringLiteral("deleted")));
        // Declining takes the tick back, which also leaves the differential box enabled.
        QCOMPARE(editor.purgeBox()->isChecked(), yes);
        QCOMPARE(editor.differentialBox()->isEnabled(), !yes);
        QVERIFY(editor.applyChanges());
        QCOMPARE(action.intCampConfig()->PurgePath, yes);
        QVERIFY(!action.intCampConfig()->Differential);
        // Unticking asks nothing; emptying the root path unticks and disables.
        if (yes) {
            // Starts from a ticked box: the first click unticks it and the count stays at 1, the
            // second ticks it again and brings the count to 2.
            editor.purgeBox()->click();
            QCOMPARE(boxes.texts.size(), 1);
            editor.purgeBox()->click();
            QCOMPARE(boxes.texts.size(), 2);
        }
        // Without a root path there is no folder to empty or extend, so the three boxes that
        // depend on it must lose both their tick and their enabled state.
        editor.rootPathEdit()->clear();
        for (QCheckBox* box : {editor.purgeBox(), editor.actionNameDirBox(), editor.dateDirBox()}) {
            QVERIFY(!box->isChecked());
            QVERIFY(!box->isEnabled());
        }
    }

    // A differential export is offered for status 0 only. For the other statuses the box is hidden
    // and false is saved, whatever was ticked before.
    void differentialOnlyForAllAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("saved");
        QTest::newRow("all") << 0 << true << true;
        QTest::newRow("validated") << 1 << false << false;
        QTest::newRow("all but waiting") << 5 << false << false;
    }
    void differentialOnlyForAllAnswers()
    {
        QFETCH(int, status);
        QFETCH(bool, visible);
        QFETCH(bool, saved);
        KS::CKsActionIntCamp action(9);
        prepare(action);
        IntegrationCampaignEditWidget editor(&action);
        // Ticked before the status changes, so that the rows with a hidden box prove that an
        // earlier tick does not reach the configuration.
        editor.differentialBox()->setChecked(true);
        editor.validationStatusCombo()->setCurrentIndex(editor.validationStatusCombo()->findData(status));
        QCOMPARE(!editor.differentialBox()->isHidden(), visible);
        QVERIFY(editor.applyChanges());
        QCOMPARE(int(action.intCampConfig()->ValidationStatus), status);
        QCOMPARE(action.intCampConfig()->Differential, saved);
    }

    // Follows one model through a refused save and then an accepted one. Column 0 carries the tick
    // and column 1 the destination name, and the row number is the index into FerlonColumns.
    void systemColumns()
    {
        KS::CKsActionIntCamp action(9);
        prepare(action);
        action.intCampConfig()->FerlonColumns[2] = QStringLiteral("Received");
        action.intCampConfig()->FerlonColumns[5] = QStringLiteral("Validated");
        IntegrationCampaignEditWidget editor(&action);
        KSUI::ColumnExportModel* model = editor.columnModel();
        // The tester watches the model for the rest of the test and reports a broken model
        // contract, such as a wrong index or signal, as a test failure.
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Ticking without a name asks for one and refuses the save.
        QVERIFY(model->setData(model->index(0, 0), Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("<Enter value>"));
        // The prompt is display text only. The edit role stays empty, so the prompt cannot be
        // taken for a real column name.
        QCOMPARE(model->index(0, 1).data(Qt::EditRole), QVariant());
        QVERIFY(model->setData(model->index(2, 1), QStringLiteral("Arrived"), Qt::EditRole));
        QVERIFY(!editor.applyChanges());
        QCOMPARE(queued(*m_env), QStringList{"Every ticked system column needs a destination column name"});
        // Row 2 already holds "Arrived" in the model, but row 0 is ticked without a name. The
        // refusal concerns the whole save, so the configuration keeps "Received".
        QCOMPARE(action.intCampConfig()->FerlonColumns[2], QStringLiteral("Received"));
        // Unticking clears the name: it is no longer written.
        QVERIFY(model->setData(model->index(0, 0), Qt::Unchecked, Qt::CheckStateRole));
        QVERIFY(model->setData(model->index(5, 0), Qt::Unchecked, Qt::CheckStateRole));
        QCOMPARE(model->index(5, 1).data().toString(), QString());
        // Naming an unticked column ticks it.
        QVERIFY(model->setData(model->index(15, 1), QStringLiteral("Who"), Qt::EditRole));
        QCOMPARE(model->index(15, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QVERIFY(editor.applyChanges());
        const auto& names = action.intCampConfig()->FerlonColumns;
        QCOMPARE(names[0], QString());
        QCOMPARE(names[2], QStringLiteral("Arrived"));
        QCOMPARE(names[5], QString());
        QCOMPARE(names[15], QStringLiteral("Who"));
        // The check state belongs to column 0, so setting it on the name column must be rejected.
        QVERIFY(!model->setData(model->index(0, 1), "x", Qt::CheckStateRole));
        // Index 16 lies one past the highest row used above and gets a fallback text instead of a
        // label.
        QCOMPARE(KSUI::ColumnExportModel::label(16), QStringLiteral("UNKNOWN"));
        QCOMPARE(model->flags(model->index(0, 0)),
                 Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    }

    // In the pick columns an empty text means "leave as loaded" and "-" means "select nothing".
    // The column list is what the second combo box must offer once the table is settled.
    void statementDate_data()
    {
        QTest::addColumn<QString>("storedTable");
        QTest::addColumn<QString>("storedColumn");
        QTest::addColumn<QString>("pickTable");
        QTest::addColumn<QString>("pickColumn");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("savedTable");
        QTest::addColumn<QString>("savedColumn");
        // clang-format off
        QTest::newRow("kept")               << "Sales"  << "Amount" << ""      << ""     << QStringList{"Id", "Shop", "Amount"} << "" << "Sales" << "Amount";
        QTest::newRow("other table")        << "Sales"  << "Amount" << "Shops" << "City" << QStringList{"Id", "City"} << "" << "Shops" << "City";
        QTest::newRow("none")               << "Sales"  << "Amount" << "-"     << ""     << QStringList() << "" << "" << "";
        // "Old" is not in the server's list. The stored pair must still be offered and saved
        // unchanged, so that opening and saving the editor does not lose the user's choice.
        QTest::newRow("lost by the server") << "Old"    << "Day"    << ""      << ""     << QStringList{"Day"} << "" << "Old" << "Day";
        // A table without a column is refused, whereas no table at all, as in the row "none", is
        // accepted and clears both values.
        QTest::newRow("view without column")<< ""       << ""       << "SalesByShop" << "-" << QStringList{"Shop", "Total"} << "You must select a statement date column" << "" << "";
        // clang-format on
    }
    void statementDate()
    {
        QFETCH(QString, storedTable);
        QFETCH(QString, storedColumn);
        QFETCH(QString, pickTable);
        QFETCH(QString, pickColumn);
        QFETCH(QStringList, columns);
        QFETCH(QString, refusal);
        QFETCH(QString, savedTable);
        QFETCH(QString, savedColumn);
        KS::CKsActionIntCamp action(9);
        prepare(action);
        action.intCampConfig()->DateArrete = {storedTable, storedColumn};
        IntegrationCampaignEditWidget editor(&action);
        if (pickTable == QLatin1String("-"))
            editor.dateTableCombo()->setCurrentIndex(0);
        else if (!pickTable.isEmpty())
            editor.dateTableCombo()->setCurrentText(pickTable);
        // Read after the table is picked, because the table decides which columns are offered, and
        // before a column is chosen.
        QStringList listed;
        for (int i = 0; i < editor.dateColumnCombo()->count(); ++i)
            listed << editor.dateColumnCombo()->itemText(i);
        if (pickColumn == QLatin1String("-"))
            editor.dateColumnCombo()->setCurrentIndex(-1);
        else if (!pickColumn.isEmpty())
            editor.dateColumnCombo()->setCurrentText(pickColumn);
        QCOMPARE(listed, columns);
        QCOMPARE(editor.applyChanges(), refusal.isEmpty());
        QCOMPARE(queued(*m_env), refusal.isEmpty() ? QStringList() : QStringList{refusal});
        if (refusal.isEmpty()) {
            QCOMPARE(action.intCampConfig()->DateArrete.Table, savedTable);
            QCOMPARE(action.intCampConfig()->DateArrete.Column, savedColumn);
        }
        // A refreshed list keeps the choice.
        editor.refreshClientDB();
        // The expected table is empty after "-", the stored one when nothing was picked, and
        // otherwise the picked one. This holds after a refused save too, since the refresh keeps
        // what the editor shows rather than what was saved.
        QCOMPARE(editor.dateTableCombo()->currentText(), pickTable == QLatin1String("-") ? QString()
                                                         : pickTable.isEmpty()           ? storedTable
                                                                                         : pickTable);
    }

    void removedCompartmentsAreShown()
    {
        KS::CKsActionIntCamp action(9);
        prepare(action);
        KS::Compartment gone;
        gone.PB = QStringLiteral("OldBlock");
        action.intCampConfig()->Compartments.push_back(gone);
        // Created before the editor, because the message about removed compartments appears while
        // the constructor runs.
        KSTest::BoxCatcher boxes;
        IntegrationCampaignEditWidget editor(&action);
        QCOMPARE(boxes.titles, QStringList{"Compartments removed"});
        QCOMPARE(boxes.texts, QStringList{"The following compartments have been removed :\nOldBlock\n"});
        QVERIFY(editor.applyChanges());
        const std::vector<KS::Compartment>& kept = action.intCampConfig()->Compartments;
        // QCOMPARE leaves the function when it fails, so the element access below happens only if
        // the one expected entry is there.
        QCOMPARE(kept.size(), size_t(1));
        QCOMPARE(kept[0].tables.size(), size_t(1));
        QCOMPARE(kept[0].tables[0].TableName, QStringLiteral("Sales"));
    }

    // Sets values on every tab, saves them and looks for their XML form. Custom axes are Mode 2 in
    // memory but are written as Mode 0 with UseValidationAxes 0 and an explicit list of axes.
    void writtenConfiguration()
    {
        KS::CKsActionIntCamp action(9);
        prepare(action);
        IntegrationCampaignEditWidget editor(&action);
        editor.answersSelectionCombo()->setCurrentIndex(editor.answersSelectionCombo()->findData(2));
        editor.customAxesEdit()->setText(QStringLiteral("Shop;;Id"));
        // Status 0 is needed for the next step: with another status the differential box would be
        // hidden and saved as false.
        editor.validationStatusCombo()->setCurrentIndex(0);
        editor.differentialBox()->setChecked(true);
        editor.rootPathEdit()->setText(QStringLiteral("\\\\srv\\share"));
        editor.dateDirBox()->setChecked(true);
        // Entering a name also ticks the row. Row 1 is written as Type 2, so the XML type is the
        // row number plus one.
        editor.columnModel()->setData(editor.columnModel()->index(1, 1), QStringLiteral("Sent"),
                                      Qt::EditRole);
        // The table comes before the column, as the column list is filled from the chosen table.
        editor.dateTableCombo()->setCurrentText(QStringLiteral("Shops"));
        editor.dateColumnCombo()->setCurrentText(QStringLiteral("City"));
        QVERIFY(editor.applyChanges());
        const QString xml = written(*action.intCampConfig());
        for (const char* part :
             {"<Mode>0</Mode>", "<ValidationStatus>0</ValidationStatus>",
              "<UseValidationAxes>0</UseValidationAxes>", "<Axes><Axis>Shop</Axis><Axis>Id</Axis></Axes>",
              "<FerlonColumn Type=\"2\">Sent</FerlonColumn>", "<RootPath>\\\\srv\\share</RootPath>",
              "<AddDateArreteToPath>1</AddDateArreteToPath>", "<Differential>1</Differential>", "Shops",
              "City"})
            QVERIFY2(xml.contains(QLatin1String(part)),
                     qPrintable(QStringLiteral("%1 in %2").arg(part, xml)));
    }

    void reachedThroughTheEditorDialog()
    {
        // Builds the dialog from an action type and a model instead of an existing action, and
        // checks that this type leads to the integration editor. The class name from the meta
        // object includes the namespace.
        KSUI::CDlgEditAction dialog(KS::IntCamp, &m_model);
        QCOMPARE(QString::fromLatin1(dialog.editor()->metaObject()->className()),
                 QStringLiteral("KSUI::IntegrationCampaignEditWidget"));
        QVERIFY(!dialog.refreshButton()->isHidden());
    }

    void editRoadSendsTheConfiguration()
    {
        // The reply to the save must be in place before the dialog runs, because the request goes
        // out while editAction() is still executing.
        m_env->server.script(1036, "OK");
        KS::CKsActionIntCamp cached(44);
        prepare(cached);
        cached.setModel(&m_model);
        KSTest::ModalAnswerer answerer([](QWidget* w) {
            auto* dialog = qobject_cast<KSUI::CDlgEditAction*>(w);
            if (!dialog) {
                // An unexpected box is rejected, so the test goes on to fail in its checks instead
                // of waiting forever for an answer.
                QTimer::singleShot(0, w, [w] { static_cast<QDialog*>(w)->reject(); });
                return;
            }
            // The zero timer postpones the input until the event loop runs again. With the dialog
            // as its context object, the call is dropped if the dialog is destroyed first.
            QTimer::singleShot(0, dialog, [dialog] {
                auto* editor = qobject_cast<IntegrationCampaignEditWidget*>(dialog->editor());
                editor->rootPathEdit()->setText(QStringLiteral("/srv/x"));
                dialog->buttonBox()->button(QDialogButtonBox::Ok)->click();
            });
        });
        QVERIFY(KSUI::editAction(&cached, nullptr));
        const auto sent = m_env->server.requestsOf(1036);
        QCOMPARE(sent.size(), 1);
        // The fields are joined so that the check does not depend on which field of the request
        // carries the XML.
        QVERIFY(
            sent[0].fields.join(QLatin1Char('\t')).contains(QStringLiteral("<RootPath>/srv/x</RootPath>")));
        // The action passed in must hold the new path as well, not just the request.
        QCOMPARE(cached.intCampConfig()->RootPath, QStringLiteral("/srv/x"));
    }

    // Fills the fields that make each tab show something, then saves one picture per tab.
    void screenshots()
    {
        KS::CKsActionIntCamp action(9);
        prepare(action);
        action.setModel(&m_model);
        KS::ActionIntCampConfig& config = *action.intCampConfig();
        config.RootPath = QStringLiteral("\\\\srv\\share");
        config.AddActionNameToPath = true;
        config.AddDateArreteToPath = true;
        config.FerlonColumns[0] = QStringLiteral("AnswerVersion");
        config.FerlonColumns[12] = QStringLiteral("IntegratedAt");
        config.DateArrete = {QStringLiteral("Sales"), QStringLiteral("Amount")};
        KSUI::CDlgEditAction dialog(&action, nullptr);
        dialog.show();
        // Waits until the window system has exposed the dialog, so that it is laid out before the
        // first picture is taken.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* editor = qobject_cast<IntegrationCampaignEditWidget*>(dialog.editor());
        QVERIFY(KSTest::saveIntegrationScreenshot(&dialog, QStringLiteral("integration_editor_answers")));
        editor->tabs()->setCurrentIndex(1);
        QVERIFY(KSTest::saveIntegrationScreenshot(&dialog, QStringLiteral("integration_editor_data")));
        editor->tabs()->setCurrentIndex(2);
        QVERIFY(KSTest::saveIntegrationScreenshot(&dialog, QStringLiteral("integration_editor_attachments")));
    }

private:
    std::unique_ptr<KSTest::ActionEditorEnv> m_env;
    // An installed translator is not owned by the application and must stay alive while its texts
    // are in use, so both live as long as the test object.
    QTranslator m_app;
    QTranslator m_qt;
    // Has the id 201 that prepare() writes into the actions. It is a member so that the pointers
    // handed to actions and dialogs stay valid throughout each test.
    KS::CKsModel m_model{201};
};

// Supplies main() with the application object that widgets require. The moc file is included below
// because the Q_OBJECT class is defined in this source file rather than in a header.
QTEST_MAIN(TestIntegrationCampaignEditor)
#include "tst_integration_campaign_editor.moc"
