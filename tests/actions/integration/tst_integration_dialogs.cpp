// The table dialogs of integration against the stand-in's table list (1135)
// and table data (1049): the axes and columns match, the sort criteria and the
// integration settings of a destination table.
#include "actions/compartments/axes_column_match_dialog.h"
#include "actions/compartments/sort_info_edit_dialog.h"
#include "actions/compartments/table_integration_dialog.h"
#include "admin/tables/table_data_dialog.h"
#include "core/localization/translations.h"
#include "integration_test_env.h"
#include "model/action/action_config.h"
#include "ui/kit/filters/filterable_header_view.h"
#include "ui/kit/filters/generic_filter_proxy_model.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QTranslator>

using KSTest::table;

namespace {

// Flattens the model into one line so that a data row can state pairs, order and colour together:
// the pair B and B with brush #fff1ac becomes "B|B #fff1ac", and a row without a brush ends in
// "-". Names come from rows(), the colour from the background role of column 0, so the display
// text is not compared here.
QString rowsText(const KSUI::AxesColumnMatchModel& model)
{
    QStringList rows;
    for (int r = 0; r < model.rowCount(); ++r) {
        // A missing role gives an invalid QVariant. Converting that to QBrush would yield a
        // default brush, whose colour reads as black, so validity is tested first to tell "no
        // colour" from a real one.
        const QVariant brush = model.data(model.index(r, 0), Qt::BackgroundRole);
        const QString colour = brush.isValid() ? brush.value<QBrush>().color().name() : QStringLiteral("-");
        rows << model.rows()[size_t(r)].first + QLatin1Char('|') + model.rows()[size_t(r)].second +
                    QLatin1Char(' ') + colour;
    }
    return rows.join(QStringLiteral(", "));
}

// Reads display text through the model interface, so the same helper serves list views, combo
// boxes and proxies, and returns the rows in the order that model presents them. The model must
// not be null; a cell without text gives an empty string, which is how the blank entry of a combo
// box shows up in the expected lists.
QStringList columnTexts(QAbstractItemModel* model, int column = 0)
{
    QStringList texts;
    for (int r = 0; r < model->rowCount(); ++r)
        texts << model->index(r, column).data().toString();
    return texts;
}

// Writes ascending as "+" and descending as "-", so {Shop, false}, {Gone, true} reads "Shop-
// Gone+". An entry with an empty column name leaves its bare sign, which sortModelEdges uses to
// recognise freshly inserted rows.
QString criteriaText(const std::vector<KS::SortEntry>& entries)
{
    QStringList parts;
    for (const KS::SortEntry& e : entries)
        parts << e.column + (e.direction ? QStringLiteral("+") : QStringLiteral("-"));
    return parts.join(QLatin1Char(' '));
}

// Fills just the axes and the TR field and leaves the rest at its defaults. With TR left empty,
// the match dialog is expected to call the compartment "Root", as matchHeaders checks.
KS::Compartment compartment(const QStringList& axes, const QString& tr = QString())
{
    KS::Compartment c;
    c.axes = axes;
    c.TR = tr;
    return c;
}

// A compartment whose first destination table is `Sales`, carrying the record.
KS::Compartment salesCompartment(const KS::CompartmentTable& record)
{
    // The axes are Id and Shop, fewer than the columns of Sales, so a test can tell a list built
    // from the table (Amount, Id, Shop) from one built from the compartment. The record lands at
    // index 0, matching the 0 the tests pass to the integration dialog.
    KS::Compartment c = compartment({QStringLiteral("Id"), QStringLiteral("Shop")});
    c.tables.push_back(record);
    return c;
}

} // namespace

// Qt Test runs initTestCase() once, then init() before each test function and again before each of
// its data rows, and cleanupTestCase() at the end. The tests share the environment and the cached
// table list; because init() reloads that list, a test may rely on Sales, Shops and the view
// SalesByShop being known. The dialogs are built on the stack, driven through their accessors and
// read back through models, results and storeToTable().
class TestIntegrationDialogs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // This has to come first: init() uses m_env without a null check, and the dialogs read the
        // table list that the environment's server answers.
        m_env = std::make_unique<KSTest::ActionEditorEnv>();
        QVERIFY(KS::installTranslations(QStringLiteral("en"), &m_app, &m_qt));
    }
    void init()
    {
        // The order matters: the reply must be scripted before dbTables(true) fetches the list
        // again, and the log is cleared last so that this set-up request does not remain in it.
        m_env->server.script(1135, KSTest::tableListReply());
        KS::dataVault().dbTables(true);
        m_env->server.clearLog();
    }
    // As the first member, m_env would otherwise be destroyed after both translators. Resetting it
    // here ends the environment while they still exist.
    void cleanupTestCase() { m_env.reset(); }

    // ---- axes and columns match

    void matchRows_data()
    {
        QTest::addColumn<KS::Table>("table");
        QTest::addColumn<QStringList>("axes");
        QTest::addColumn<QStringList>("diffusion");
        // The expected text uses the rowsText() format, "column|axis colour". A column without an
        // axis has nothing after the bar, and an axis without a column has nothing before it.
        QTest::addColumn<QString>("rows");
        const KS::Table abc = table("T", KS::TableTypeTable, {"A", "B", "C"});
        // clang-format off
        QTest::newRow("matched first, then columns, then axes") << abc << QStringList{"D", "C", "B"} << QStringList() << "B|B #fff1ac, C|C #fff1ac, A| -, |D -";
        // The axes are given as C, A but the rows come out as A, C: the matched block follows the
        // table's column order, not the compartment's axis order. B has no axis and follows the
        // block.
        QTest::newRow("matched in column order") << abc << QStringList{"C", "A"} << QStringList() << "A|A #fff1ac, C|C #fff1ac, B| -";
        // B is both matched and a diffusion axis and takes the diffusion colour #daf1f9 instead of
        // the match colour. A takes it too although the compartment lacks that axis, while C,
        // which is matched but no diffusion axis, keeps #fff1ac.
        QTest::newRow("diffusion axes win") << abc << QStringList{"B", "C", "D"} << QStringList{"B", "A"} << "B|B #daf1f9, C|C #fff1ac, A| #daf1f9, |D -";
        // Names are compared case-sensitively, so Name and NAME do not pair up. The result is two
        // uncoloured rows, one for the column and one for the axis.
        QTest::newRow("case matters") << table("T", KS::TableTypeTable, {"Name"}) << QStringList{"NAME"} << QStringList() << "Name| -, |NAME -";
        // Sales carries the Shop column twice. The model must list it once, otherwise a second
        // Shop row would follow the matched one.
        QTest::newRow("duplicate column once") << KSTest::cachedTable("Sales") << QStringList{"Shop", "Date"} << QStringList() << "Shop|Shop #fff1ac, Id| -, Amount| -, |Date -";
        QTest::newRow("empty") << table("T", KS::TableTypeTable, {}) << QStringList() << QStringList() << "";
        // clang-format on
    }
    void matchRows()
    {
        QFETCH(KS::Table, table);
        QFETCH(QStringList, axes);
        QFETCH(QStringList, diffusion);
        QFETCH(QString, rows);
        KS::ActionLaunchPublicationConfig config;
        config.AffectationRuleTable.DiffusionAxis = diffusion;
        // A row without diffusion axes passes a null configuration, so both ways of building the
        // model are covered: with a configuration to read DiffusionAxis from, and with none at
        // all.
        KSUI::AxesColumnMatchModel model(table, compartment(axes), diffusion.isEmpty() ? nullptr : &config);
        // The tester checks the model's consistency for as long as it lives, and the QtTest mode
        // turns a violation into a failure of the running test. It is created before the
        // comparisons so that it is attached while they read the model.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(rowsText(model), rows);
        // The rows must not be editable. The second condition lets the "empty" row pass, where
        // index(0, 0) is invalid and there is no cell to judge.
        QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable) || model.rowCount() == 0);
    }

    void matchHeaders_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("tr");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("compartment");
        // clang-format off
        QTest::newRow("table, root") << 1 << "" << "Table : Sales" << "Compartment : Root";
        QTest::newRow("view, transposition") << 2 << "Months" << "View : Sales" << "Compartment : Months";
        // clang-format on
    }
    void matchHeaders()
    {
        QFETCH(int, type);
        QFETCH(QString, tr);
        QFETCH(QString, column);
        QFETCH(QString, compartment);
        // The fetched string named compartment hides the helper function of the same name, so the
        // call needs the leading "::" to reach it.
        KSUI::AxesColumnMatchDialog dialog(table("Sales", KS::TableType(type), {"Id"}),
                                           ::compartment({"Id"}, tr), nullptr);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Match"));
        // The headers are read from the model the view really uses, so a proxy between the view
        // and the match model would be tested along with it.
        QAbstractItemModel* shown = dialog.tableView()->model();
        QCOMPARE(shown->headerData(0, Qt::Horizontal).toString(), column);
        QCOMPARE(shown->headerData(1, Qt::Horizontal).toString(), compartment);
        QCOMPARE(shown->headerData(0, Qt::Vertical), QVariant());
        // The rows open in their built order; the header sorts them on demand.
        QCOMPARE(shown->index(0, 0).data().toString(), QStringLiteral("Id"));
    }

    // ---- sort criteria

    void sortDialogLists()
    {
        // Shop is a column of Sales, Gone is not. A stored criterion on a missing column must
        // still open, be listed, and be removable later in this test.
        const std::vector<KS::SortEntry> start{{"Shop", false}, {"Gone", true}};
        KSUI::SortInfoEditDialog dialog(start, KSTest::cachedTable("Sales"));
        QAbstractItemModelTester tester(dialog.model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Sort for Table : \"Sales\""));
        // Each free column once, alphabetically; used ones are not free.
        QCOMPARE(columnTexts(dialog.columnList()->model()), (QStringList{"Amount", "Id"}));
        QCOMPARE(columnTexts(dialog.sortInfoList()->model(), 1), (QStringList{"Descending", "Ascending"}));
        // The text "Descending" is for display; DirectionRole gives the plain bool behind it,
        // where false means descending.
        QCOMPARE(dialog.model()->data(dialog.model()->index(0, 1), KSUI::SortingInfoItemModel::DirectionRole),
                 QVariant(false));

        // Double-clicking a column adds it last, ascending.
        const QModelIndex id = dialog.columnList()->model()->index(1, 0);
        // Emitting the view's signal reaches the connected handler without simulating mouse
        // events. Row 1 is Id because the free columns are sorted as Amount, Id.
        emit dialog.columnList()->doubleClicked(id);
        QCOMPARE(criteriaText(dialog.sortInfos()), QStringLiteral("Shop- Gone+ Id+"));
        QCOMPARE(columnTexts(dialog.columnList()->model()), QStringList{"Amount"});
        // Double-clicking any cell of a criterion gives its column back, even one the table lacks.
        emit dialog.sortInfoList()->doubleClicked(dialog.model()->index(1, 1));
        // Row 1, column 1 was the direction cell of Gone, so the whole criterion goes although its
        // name cell was not the one clicked.
        QCOMPARE(criteriaText(dialog.sortInfos()), QStringLiteral("Shop- Id+"));
        QCOMPARE(columnTexts(dialog.columnList()->model()), (QStringList{"Amount", "Gone"}));

        // The buttons act on the selection.
        dialog.columnList()->selectRow(0);
        dialog.addButton()->click();
        QCOMPARE(criteriaText(dialog.sortInfos()), QStringLiteral("Shop- Id+ Amount+"));
        // Adding clears the selection in the column list. The later click on the add button with
        // nothing selected depends on it: a selection left behind would move another column.
        QVERIFY(!dialog.columnList()->selectionModel()->hasSelection());
        dialog.sortInfoList()->selectRow(0);
        dialog.removeButton()->click();
        QCOMPARE(criteriaText(dialog.sortInfos()), QStringLiteral("Id+ Amount+"));
        // Shop comes back from the criteria and is sorted in after Gone, so the free list is kept
        // alphabetical rather than in order of return.
        QCOMPARE(columnTexts(dialog.columnList()->model()), (QStringList{"Gone", "Shop"}));
        // Nothing selected: nothing moves.
        dialog.addButton()->click();
        dialog.removeButton()->click();
        QCOMPARE(criteriaText(dialog.sortInfos()), QStringLiteral("Id+ Amount+"));
    }

    void sortMoves_data()
    {
        // The starting order is A+ B- C+ in each case. "row" is the criterion to move, "after" the
        // resulting order and "current" the row where the moved criterion must end up.
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("current");
        QTest::newRow("first up: nothing") << 0 << true << "A+ B- C+" << 0;
        // Moving A down swaps it with B, giving B- A+ C+, and the current row goes from 0 to 1.
        // The selection follows the criterion, so repeated clicks keep moving the same one.
        QTest::newRow("first down") << 0 << false << "B- A+ C+" << 1;
        QTest::newRow("middle up") << 1 << true << "B- A+ C+" << 0;
        QTest::newRow("middle down") << 1 << false << "A+ C+ B-" << 2;
        QTest::newRow("last down: nothing") << 2 << false << "A+ B- C+" << 2;
        QTest::newRow("last up") << 2 << true << "A+ C+ B-" << 1;
    }
    void sortMoves()
    {
        QFETCH(int, row);
        QFETCH(bool, up);
        QFETCH(QString, after);
        QFETCH(int, current);
        KSUI::SortInfoEditDialog dialog({{"A", true}, {"B", false}, {"C", true}},
                                        table("T", KS::TableTypeTable, {}));
        // Setting a current index that is already current emits no signal. Visiting another row
        // first, row 1 when row 0 is wanted and row 0 otherwise, makes the next call a real
        // change, after which the button states can be judged.
        dialog.sortInfoList()->setCurrentIndex(dialog.model()->index(row == 0 ? 1 : 0, 0));
        dialog.sortInfoList()->setCurrentIndex(dialog.model()->index(row, 0));
        dialog.sortInfoList()->selectRow(row);
        QCOMPARE(dialog.moveUpButton()->isEnabled(), row != 0);
        QCOMPARE(dialog.moveDownButton()->isEnabled(), row != 2);
        (up ? dialog.moveUpButton() : dialog.moveDownButton())->click();
        // On the end rows the button in question is disabled and QAbstractButton::click() does
        // nothing then, so the order stays A+ B- C+ as the "nothing" cases expect.
        QCOMPARE(criteriaText(dialog.sortInfos()), after);
        QCOMPARE(dialog.sortInfoList()->currentIndex().row(), current);
        // The buttons must be judged again for the new position: after "middle up" the criterion
        // sits in row 0, so moving up has to be off and moving down on.
        QCOMPARE(dialog.moveUpButton()->isEnabled(), current != 0);
        QCOMPARE(dialog.moveDownButton()->isEnabled(), current != 2);
    }

    void sortDirectionEditor()
    {
        KSUI::SortInfoEditDialog dialog({{"A", true}}, table("T", KS::TableTypeTable, {"A"}));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QModelIndex direction = dialog.model()->index(0, 1);
        dialog.sortInfoList()->edit(direction);
        // An item view opens its editor as a child of the viewport, so the combo box is looked up
        // there and not among the direct children of the view.
        auto* combo = dialog.sortInfoList()->viewport()->findChild<QComboBox*>();
        QVERIFY(combo);
        QCOMPARE(combo->currentText(), QStringLiteral("Ascending"));
        // The choice must reach the model at once. The criteria are read on the next line while
        // the editor is still open, with no Enter key and no change of focus to commit it.
        combo->setCurrentIndex(1);
        QCOMPARE(criteriaText(dialog.sortInfos()), QStringLiteral("A-"));
        QCOMPARE(direction.data().toString(), QStringLiteral("Descending"));
    }

    void sortModelEdges()
    {
        KSUI::SortingInfoItemModel model({{"A", true}});
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The model has one row, so row 1 and row -1 do not exist. Both swaps must return false
        // instead of touching the list.
        QVERIFY(!model.swapRows(0, 1));
        QVERIFY(!model.swapRows(-1, 0));
        QVERIFY(model.insertRows(0, 2));
        // Inserted rows start with an empty column name and direction false, so each shows as a
        // bare "-" in front of the original A+.
        QCOMPARE(criteriaText(model.sortInfos()), QStringLiteral("- - A+"));
        QVERIFY(!model.setData(model.index(0, 0), "X", Qt::DisplayRole));
        QVERIFY(model.removeRows(0, 2));
        // One row is left after the first removal, so a request for two is refused as a whole
        // rather than removing what is there.
        QVERIFY(!model.removeRows(0, 2));
        QCOMPARE(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("Direction"));
        QCOMPARE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable, Qt::ItemFlags());
        QVERIFY(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
    }

    // ---- table integration

    void integrationOpensKeyFields()
    {
        KS::CompartmentTable record;
        record.TableName = QStringLiteral("Sales");
        // Type 1 opens the dialog on the key fields; the pivot method is stored as 0, as
        // integrationPivotWithoutAxesUsesLastAnswer checks after saving.
        record.integrationType = 1;
        record.KeyAxes = QStringList{"Id"};
        record.UpdateAxes = QStringList{"Shop", "Amount"};
        record.KeyTableName = QStringLiteral("Shops");
        record.AddDataForNonExistingKeys = true;
        KSUI::TableIntegrationDialog dialog(salesCompartment(record), 0);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Table integration \"Sales\""));
        QVERIFY(dialog.keyFieldGroup()->isChecked());
        QVERIFY(!dialog.pivotGroup()->isChecked());
        QVERIFY(!dialog.pivotTableCombo()->isEnabled());
        QVERIFY(!dialog.pivotTableBtn()->isEnabled());
        QCOMPARE(dialog.keyAxesEdit()->text(), QStringLiteral("Id"));
        // Axis lists are edited as one text joined with semicolons. Saving splits it at the same
        // character, so a blank entry between two semicolons counts as an axis name too.
        QCOMPARE(dialog.updatedAxesEdit()->text(), QStringLiteral("Shop;Amount"));
        QCOMPARE(dialog.tableKeyCombo()->currentText(), QStringLiteral("Shops"));
        QCOMPARE(dialog.tableKeyBtn()->tableName(), QStringLiteral("Shops"));
        // Tables only in the table pickers, views only in the view picker.
        QCOMPARE(columnTexts(dialog.tableKeyCombo()->model()), (QStringList{"", "Sales", "Shops"}));
        QCOMPARE(columnTexts(dialog.intermediateViewCombo()->model()), (QStringList{"", "SalesByShop"}));
        // The two groups exclude each other. Checking one unchecks the other and takes its table
        // picker and button out of use, so a table can be picked for the chosen method alone.
        dialog.pivotGroup()->setChecked(true);
        QVERIFY(!dialog.keyFieldGroup()->isChecked());
        QVERIFY(!dialog.tableKeyCombo()->isEnabled());
        QVERIFY(!dialog.tableKeyBtn()->isEnabled());
        QVERIFY(dialog.pivotTableCombo()->isEnabled());
    }

    void integrationPivotWithoutAxesUsesLastAnswer()
    {
        KS::CompartmentTable record;
        record.TableName = QStringLiteral("Sales");
        // The record asks for its own axes but lists none. The dialog must then fall back to the
        // axes of the last answer, or it would open in a state that Ok refuses with "Pivot custom
        // axes is empty".
        record.UseLastResponseAxes = false;
        record.eef = 3;
        record.eefString = QStringLiteral("#ERR");
        record.KeyAxes = QStringList{"Kept"};
        KSUI::TableIntegrationDialog dialog(salesCompartment(record), 0);
        QVERIFY(dialog.pivotGroup()->isChecked());
        QVERIFY(dialog.lastAnswerAxesRadio()->isChecked());
        QVERIFY(!dialog.customAxesEdit()->isEnabled());
        // The dialog is not shown in this test, so isVisible() would be false in both cases.
        // isHidden() tells whether the edit itself was hidden.
        QVERIFY(!dialog.stringOverrideEdit()->isHidden());
        QCOMPARE(dialog.stringOverrideEdit()->text(), QStringLiteral("#ERR"));
        dialog.excelErrorFormatCombo()->setCurrentIndex(1);
        QVERIFY(dialog.stringOverrideEdit()->isHidden());
        dialog.customAxesRadio()->setChecked(true);
        QVERIFY(dialog.customAxesEdit()->isEnabled());
        dialog.lastAnswerAxesRadio()->setChecked(true);
        dialog.done(QDialog::Accepted);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        KS::CompartmentTable out = record;
        // The preset value makes an unwanted write visible. With the last answer's axes in use,
        // storeToTable() must leave the stored axes alone, and in pivot mode it must leave the key
        // axes alone as well.
        out.axes = QStringList{"Old"};
        dialog.storeToTable(out);
        QVERIFY(out.UseLastResponseAxes);
        QCOMPARE(out.axes, QStringList{"Old"});
        QCOMPARE(out.eef, 1);
        // Choosing format 1 hid the text field but did not empty it, so the text is stored again
        // and is still there if format 3 is chosen later.
        QCOMPARE(out.eefString, QStringLiteral("#ERR"));
        QCOMPARE(out.KeyAxes, QStringList{"Kept"});
        QCOMPARE(out.integrationType, 0);
    }

    void integrationAccept_data()
    {
        // "custom" applies to the pivot rows, "keys" and "updated" to the key rows, and "keyTable"
        // goes to the table picker of whichever method is chosen. An empty "message" means that Ok
        // must accept the form.
        QTest::addColumn<bool>("pivot");
        QTest::addColumn<QString>("custom");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("updated");
        QTest::addColumn<QString>("keyTable");
        QTest::addColumn<QString>("intermediate");
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("message");
        // clang-format off
        QTest::newRow("pivot, custom axes empty")      << true  << ""           << ""   << ""       << ""      << ""      << ""            << "Pivot custom axes is empty";
        QTest::newRow("keys, key axes empty")          << false << ""           << ""   << "Shop"   << ""      << ""      << ""            << "Key axes is empty";
        QTest::newRow("keys, update axes empty")       << false << ""           << "Id" << ""       << ""      << ""      << ""            << "Update axes is empty";
        // An intermediate view needs an intermediate table. The last row of this list names the
        // same view together with the table Shops and is accepted.
        QTest::newRow("view without intermediate")     << false << ""           << "Id" << "Shop"   << ""      << ""      << "SalesByShop" << "Intermediate Table is Empty";
        QTest::newRow("pivot table is destination")    << true  << "Id"         << ""   << ""       << "Sales" << ""      << ""            << "Key table same destination";
        QTest::newRow("keys table is destination")     << false << ""           << "Id" << "Shop"   << "Sales" << ""      << ""            << "Key table same destination";
        QTest::newRow("pivot table is intermediate")   << true  << "Id"         << ""   << ""       << "Shops" << "Shops" << ""            << "Pivot table same intermediate";
        QTest::newRow("keys table is intermediate")    << false << ""           << "Id" << "Shop"   << "Shops" << "Shops" << ""            << "Key table same intermadiate";
        // With a pivot table chosen, the typed axes are looked up among its columns. Id exists in
        // Shops and passes, Shop does not and is named in the message.
        QTest::newRow("custom axis not in pivot table")<< true  << "Id;Shop"    << ""   << ""       << "Shops" << ""      << ""            << "Does not contain Axis : \"Shop\"";
        QTest::newRow("update axis not in keys table") << false << ""           << "Id" << "Amount" << "Shops" << ""      << ""            << "Does not contain Axis : \"Amount\"";
        // Without a key table there is nothing to check the names against, so an axis that the
        // destination table lacks is accepted.
        QTest::newRow("typed axis not in destination") << false << ""           << "Id" << "Nope"   << ""      << ""      << ""            << "";
        QTest::newRow("trailing separator, pivot")     << true  << "Id;"        << ""   << ""       << "Shops" << ""      << ""            << "Does not contain Axis : \"\"";
        // The text is not empty, so the "is empty" check lets it pass. It splits into two blank
        // entries, yet a single message is expected, for one blank name.
        QTest::newRow("separator alone, pivot")        << true  << ";"          << ""   << ""       << "Shops" << ""      << ""            << "Does not contain Axis : \"\"";
        QTest::newRow("separator alone, no pivot table")<< true << ";"          << ""   << ""       << ""      << ""      << ""            << "";
        // The text splits into Id, a blank entry and Id. The repeated Id is no reason to refuse;
        // the blank one is, because Shops has no such column.
        QTest::newRow("two separators, key axes")      << false << ""           << "Id;;Id" << "Id" << "Shops" << ""      << ""            << "Does not contain Axis : \"\"";
        QTest::newRow("separators only, update axes")  << false << ""           << "Id" << ";;"     << "Shops" << ""      << ""            << "Does not contain Axis : \"\"";
        QTest::newRow("pivot, no pivot table")         << true  << "Shop;;Id"   << ""   << ""       << ""      << ""      << ""            << "";
        QTest::newRow("keys, view and table")          << false << ""           << "Id" << "Amount" << ""      << "Shops" << "SalesByShop" << "";
        // clang-format on
    }
    void integrationAccept()
    {
        QFETCH(bool, pivot);
        QFETCH(QString, custom);
        QFETCH(QString, keys);
        QFETCH(QString, updated);
        QFETCH(QString, keyTable);
        QFETCH(QString, intermediate);
        QFETCH(QString, view);
        QFETCH(QString, message);
        KS::CompartmentTable record;
        record.TableName = QStringLiteral("Sales");
        KSUI::TableIntegrationDialog dialog(salesCompartment(record), 0);
        dialog.show();
        (pivot ? dialog.pivotGroup() : dialog.keyFieldGroup())->setChecked(true);
        if (pivot) {
            dialog.customAxesRadio()->setChecked(true);
            dialog.customAxesEdit()->setText(custom);
            dialog.pivotTableCombo()->setCurrentText(keyTable);
        } else {
            dialog.keyAxesEdit()->setText(keys);
            dialog.updatedAxesEdit()->setText(updated);
            dialog.tableKeyCombo()->setCurrentText(keyTable);
        }
        dialog.intermediateTableCombo()->setCurrentText(intermediate);
        dialog.intermediateViewCombo()->setCurrentText(view);
        // The catcher must exist before Ok is clicked, since it is what records the titles and
        // texts of the boxes that come up.
        KSTest::BoxCatcher boxes;
        dialog.buttonBox()->button(QDialogButtonBox::Ok)->click();
        if (message.isEmpty()) {
            QCOMPARE(boxes.texts, QStringList());
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QVERIFY(!dialog.isVisible());
        } else {
            // The box may come up after click() has returned, so the comparison is retried for up
            // to five seconds while events are processed. The list must hold exactly one message.
            QTRY_COMPARE_WITH_TIMEOUT(boxes.texts, QStringList{message}, 5000);
            QCOMPARE(boxes.titles, QStringList{"Error"});
            QVERIFY(dialog.isVisible());
        }
        // Entries stay as typed either way.
        QCOMPARE(dialog.customAxesEdit()->text(), pivot ? custom : QString());
    }

    // A trailing separator is an entry too: with no pivot table to check the
    // axes against, the text is accepted and stored as typed.
    void pivotAxesStoredAsTyped()
    {
        KS::CompartmentTable record;
        record.TableName = QStringLiteral("Sales");
        KSUI::TableIntegrationDialog dialog(salesCompartment(record), 0);
        dialog.pivotGroup()->setChecked(true);
        dialog.customAxesRadio()->setChecked(true);
        dialog.customAxesEdit()->setText(QStringLiteral("Id;Shop;"));
        KSTest::BoxCatcher boxes;
        dialog.done(QDialog::Accepted);
        QCOMPARE(boxes.texts, QStringList());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        KS::CompartmentTable out = record;
        dialog.storeToTable(out);
        QCOMPARE(out.axes, (QStringList{"Id", "Shop", ""}));
        // The custom axes were chosen, so the stored flag must be off; otherwise the three stored
        // entries would be passed over in favour of the last answer's axes.
        QVERIFY(!out.UseLastResponseAxes);
    }

    void integrationStoresTheForm()
    {
        KS::CompartmentTable record;
        record.TableName = QStringLiteral("Sales");
        record.integrationType = 1;
        record.KeyAxes = QStringList{"Id"};
        record.UpdateAxes = QStringList{"Shop"};
        // This test changes neither the index nor the sorting through the dialog. They are set so
        // that the checks at the end show that storeToTable() leaves both as they were.
        record.idx = 4;
        record.sorting = {{"Id", true}};
        KSUI::TableIntegrationDialog dialog(salesCompartment(record), 0);
        dialog.updatedAxesEdit()->setText(QStringLiteral("Shop;;Amount;"));
        dialog.addNewKeysChk()->setChecked(true);
        dialog.purgeTableChk()->setChecked(true);
        dialog.intermediateTableCombo()->setCurrentText(QStringLiteral("Shops"));
        dialog.excelErrorFormatCombo()->setCurrentIndex(3);
        dialog.stringOverrideEdit()->setText(QStringLiteral("n/a"));
        KS::CompartmentTable out = record;
        dialog.storeToTable(out);
        QCOMPARE(out.integrationType, 1);
        QCOMPARE(out.KeyAxes, QStringList{"Id"});
        // "Shop;;Amount;" gives four entries: Shop, a blank, Amount and a final blank. Nothing is
        // trimmed or dropped on the way to the record.
        QCOMPARE(out.UpdateAxes, (QStringList{"Shop", "", "Amount", ""}));
        QVERIFY(out.AddDataForNonExistingKeys);
        QVERIFY(out.PurgeData);
        QCOMPARE(out.IntermediateTableName, QStringLiteral("Shops"));
        QCOMPARE(out.KeyTableName, QString());
        QCOMPARE(out.eef, 3);
        QCOMPARE(out.eefString, QStringLiteral("n/a"));
        QCOMPARE(out.idx, 4);
        QCOMPARE(criteriaText(out.sorting), QStringLiteral("Id+"));
    }

    void integrationKeepsTablesTheServerLost()
    {
        KS::CompartmentTable record;
        record.TableName = QStringLiteral("Sales");
        record.integrationType = 1;
        record.KeyAxes = QStringList{"Id"};
        record.UpdateAxes = QStringList{"Shop"};
        // None of the three names is in the scripted table list. The pickers must show them all
        // the same, or opening and accepting the dialog would silently clear the stored settings.
        record.KeyTableName = QStringLiteral("OldKeys");
        record.IntermediateTableName = QStringLiteral("OldStage");
        record.IntermediateViewName = QStringLiteral("OldView");
        KSUI::TableIntegrationDialog dialog(salesCompartment(record), 0);
        QCOMPARE(dialog.tableKeyCombo()->currentText(), QStringLiteral("OldKeys"));
        QCOMPARE(dialog.intermediateTableCombo()->currentText(), QStringLiteral("OldStage"));
        QCOMPARE(dialog.intermediateViewCombo()->currentText(), QStringLiteral("OldView"));
        KSTest::BoxCatcher boxes;
        dialog.done(QDialog::Accepted);
        QCOMPARE(boxes.texts, QStringList());
        // The target is a fresh record, not a copy, so the three names can have come from nowhere
        // but the dialog.
        KS::CompartmentTable out;
        dialog.storeToTable(out);
        QCOMPARE(out.KeyTableName, QStringLiteral("OldKeys"));
        QCOMPARE(out.IntermediateTableName, QStringLiteral("OldStage"));
        QCOMPARE(out.IntermediateViewName, QStringLiteral("OldView"));
    }

    void integrationAxesPickers()
    {
        KS::CompartmentTable record;
        record.TableName = QStringLiteral("Sales");
        record.integrationType = 1;
        record.UpdateAxes = QStringList{"Id", "Amount"};
        KSUI::TableIntegrationDialog dialog(salesCompartment(record), 0);
        QCOMPARE(dialog.selectableColumns({}), (QStringList{"Amount", "Id", "Shop"}));
        KSTest::BoxCatcher boxes;
        // The names to tick must be set before the action is triggered, because the catcher
        // answers the picker during that call. What the picker offered is then in "listed".
        boxes.tick = QStringList{"Id", "Shop"};
        dialog.keyAxesAction()->trigger();
        QCOMPARE(boxes.listed, (QStringList{"Amount", "Id", "Shop"}));
        QCOMPARE(dialog.keyAxesEdit()->text(), QStringLiteral("Id;Shop"));
        // A key axis is no axis to modify.
        QCOMPARE(dialog.updatedAxesEdit()->text(), QStringLiteral("Amount"));
        boxes.tick = QStringList{"Amount"};
        // Id and Shop are key axes by now, so the picker for the updated axes offers Amount alone.
        dialog.updatedAxesAction()->trigger();
        QCOMPARE(boxes.listed, QStringList{"Amount"});
        QCOMPARE(dialog.updatedAxesEdit()->text(), QStringLiteral("Amount"));
    }

    void integrationCancelWritesNothing()
    {
        KS::CompartmentTable record;
        record.TableName = QStringLiteral("Sales");
        KSUI::TableIntegrationDialog dialog(salesCompartment(record), 0);
        dialog.show();
        // Custom axes with an empty text are what Ok refuses, as integrationAccept shows. That no
        // box comes up proves that Cancel skips the checks.
        dialog.customAxesRadio()->setChecked(true);
        KSTest::BoxCatcher boxes;
        dialog.buttonBox()->button(QDialogButtonBox::Cancel)->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(boxes.texts, QStringList());
        QCOMPARE(dialog.buttonBox()->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));
    }

    // ---- what a new user sees

    void screenshots()
    {
        KS::CompartmentTable record;
        record.TableName = QStringLiteral("Sales");
        record.integrationType = 1;
        record.KeyAxes = QStringList{"Id"};
        record.UpdateAxes = QStringList{"Shop", "Amount"};
        record.KeyTableName = QStringLiteral("Shops");
        KS::Compartment c = salesCompartment(record);
        // Sales has no Date column, so the match dialog below also shows an axis without a column,
        // beside the matched rows and a column without an axis.
        c.axes << QStringLiteral("Date");
        {
            KSUI::TableIntegrationDialog dialog(c, 0);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            QVERIFY(KSTest::saveIntegrationScreenshot(&dialog, QStringLiteral("table_integration_method")));
            dialog.tabWidget()->setCurrentIndex(1);
            QVERIFY(KSTest::saveIntegrationScreenshot(&dialog, QStringLiteral("table_integration_advanced")));
        }
        {
            KSUI::AxesColumnMatchDialog dialog(KSTest::cachedTable("Sales"), c, nullptr);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            QVERIFY(KSTest::saveIntegrationScreenshot(&dialog, QStringLiteral("axes_column_match")));
        }
        {
            KSUI::SortInfoEditDialog dialog({{"Shop", true}, {"Amount", false}},
                                            KSTest::cachedTable("Sales"));
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            QVERIFY(KSTest::saveIntegrationScreenshot(&dialog, QStringLiteral("table_sort")));
        }
    }

private:
    // Empty until initTestCase() has run. If that function fails, Qt Test skips the test
    // functions, so they can use it without a check.
    std::unique_ptr<KSTest::ActionEditorEnv> m_env;
    // An application does not own its installed translators, and a translator removes itself when
    // destroyed. As members they keep the English texts in place for the whole run.
    QTranslator m_app;
    QTranslator m_qt;
};

QTEST_MAIN(TestIntegrationDialogs)
#include "tst_integration_dialogs.moc"
