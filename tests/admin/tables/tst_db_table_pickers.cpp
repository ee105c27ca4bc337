// The table pickers over the cached client-database list: the three combo
// model factories and the table-and-column selection with its column filter.
#include "admin/tables/db_table_pickers.h"
#include "admin/tables/table_combo_models.h"
#include "admin/tables/table_data_dialog.h"
#include "support/action_editor_env.h"
#include "ui/kit/widgets/copy_paste_combo_box.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QVBoxLayout>

namespace {

// Reads the display text of column 0 in row order, so a comparison checks the order as well as the
// content. A picker's blank first entry shows up as an empty string, not as a missing row.
QStringList names(const QAbstractItemModel& model)
{
    QStringList out;
    for (int r = 0; r < model.rowCount(); ++r)
        out << model.index(r, 0).data().toString();
    return out;
}

QStringList items(const QComboBox& combo)
{
    QStringList out;
    for (int i = 0; i < combo.count(); ++i)
        out << combo.itemText(i);
    return out;
}

// A second table list for the refresh test. Against the list the other tests see, Sales and
// SalesByShop are gone, Shops is still there and Stock is new, so one reload shows removal,
// survival and addition.
const QByteArray kReloaded =
    "OK\t2\t<Tables>"
    "<Table Type=\"1\"><Name>Shops</Name><Column Name=\"Id\" Type=\"int\"/>"
    "<Column Name=\"City\" Type=\"nvarchar\"/><Column Name=\"Zip\" Type=\"nvarchar\"/></Table>"
    "<Table Type=\"1\"><Name>Stock</Name><Column Name=\"Item\" Type=\"int\"/></Table>"
    "</Tables>";

} // namespace

// Each test function and each data row runs in its own environment, so no test sees a table cache
// that another one filled or reloaded.
class TestDbTablePickers : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_env = std::make_unique<KSTest::ActionEditorEnv>();
        // Drops what the setup itself logged, so that request counts cover only what the test
        // causes.
        m_env->server.clearLog();
    }
    // Widgets local to a test are already destroyed when this runs, so they never outlive the
    // environment they read from.
    void cleanup() { m_env.reset(); }

    void factoriesReadTheCacheOnce()
    {
        QObject owner;
        auto* all = KSUI::newTableComboModel(&owner);
        auto* tables = KSUI::newTableOnlyComboModel(&owner);
        auto* views = KSUI::newViewOnlyComboModel(&owner);
        // The caller's object becomes the parent, so the models are deleted with it and need no
        // delete here.
        QCOMPARE(all->parent(), &owner);
        QCOMPARE(names(*all), (QStringList{"", "Sales", "Shops", "SalesByShop"}));
        QCOMPARE(names(*tables), (QStringList{"", "Sales", "Shops"}));
        // SalesByShop is a view: it is missing from the tables-only list above and is the only
        // named entry here. The blank entry belongs to all three models.
        QCOMPARE(names(*views), (QStringList{"", "SalesByShop"}));
        // Filled from the server once, while the cache was empty.
        QCOMPARE(m_env->server.requestsOf(1135).size(), 1);
    }

    void columnsFollowTheTable_data()
    {
        // An empty filter means no restriction, not that nothing is let through: the first row
        // below expects every column of Sales.
        QTest::addColumn<QStringList>("filter");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("columns");
        // clang-format off
        QTest::newRow("no filter, duplicate name once") << QStringList() << "Sales" << QStringList{"Id", "Shop", "Amount"};
        // Only the intersection counts: Sales has Shop but neither Total nor Zip, so those two
        // names add nothing to the list.
        QTest::newRow("filter keeps common names") << QStringList{"Shop", "Total", "Zip"} << "Sales" << QStringList{"Shop"};
        QTest::newRow("filter sharing nothing") << QStringList{"Zip"} << "Sales" << QStringList();
        // A prefix of a real name is no match. The lookup takes whole names, so "Sale" must not
        // bring up the columns of Sales.
        QTest::newRow("typed name not in the list") << QStringList() << "Sale" << QStringList();
        QTest::newRow("other case is another name") << QStringList() << "sales" << QStringList();
        // clang-format on
    }
    void columnsFollowTheTable()
    {
        QFETCH(QStringList, filter);
        QFETCH(QString, table);
        QFETCH(QStringList, columns);
        KSUI::DBTableColumnSelection selection(QStringLiteral("Address book"), QStringLiteral("E-mail"));
        selection.setColumnFilter(QSet<QString>(filter.begin(), filter.end()));
        selection.setTable(table);
        QCOMPARE(items(*selection.columnCombo()), columns);
        // The name is kept and passed on to the data button even when no such table is listed;
        // only the column list stays empty.
        QCOMPARE(selection.table(), table);
        QCOMPARE(selection.dataButton()->tableName(), table);
    }

    void emptyTableLeavesColumnsAndFilterStays()
    {
        KSUI::DBTableColumnSelection selection;
        selection.setColumnFilter({QStringLiteral("Id"), QStringLiteral("Shop")});
        selection.setTable(QStringLiteral("Sales"));
        QCOMPARE(items(*selection.columnCombo()), (QStringList{"Id", "Shop"}));
        // An empty name does not clear the columns: those of the last named table stay in the
        // combo.
        selection.setTable(QString());
        QCOMPARE(items(*selection.columnCombo()), (QStringList{"Id", "Shop"}));
        // The filter holds Id and Shop, and this view offers only Shop of the two. Going back to
        // Sales must bring Id back, which shows that the filter itself was not narrowed on the
        // way.
        selection.setTable(QStringLiteral("SalesByShop"));
        QCOMPARE(items(*selection.columnCombo()), QStringList{"Shop"});
        selection.setTable(QStringLiteral("Sales"));
        QCOMPARE(items(*selection.columnCombo()), (QStringList{"Id", "Shop"}));
    }

    void keepsTheColumnWhenTheNewTableHasIt()
    {
        KSUI::DBTableColumnSelection selection;
        QSignalSpy tableChanged(&selection, &KSUI::DBTableColumnSelection::tableChanged);
        QSignalSpy columnChanged(&selection, &KSUI::DBTableColumnSelection::columnChanged);
        selection.setTable(QStringLiteral("Sales"));
        selection.setColumn(QStringLiteral("Shop"));
        QCOMPARE(selection.column(), QStringLiteral("Shop"));
        // Both Sales and SalesByShop have a Shop column, so the choice survives the change of
        // table.
        selection.setTable(QStringLiteral("SalesByShop"));
        QCOMPARE(selection.column(), QStringLiteral("Shop"));
        // Shops has no column named Shop, so the selection cannot be kept and falls to Id.
        selection.setTable(QStringLiteral("Shops"));
        QCOMPARE(selection.column(), QStringLiteral("Id"));
        // Earlier table changes have emitted too, so only the last emission is compared with the
        // final state.
        QCOMPARE(tableChanged.last().at(0).toString(), QStringLiteral("Shops"));
        QCOMPARE(columnChanged.last().at(0).toString(), QStringLiteral("Id"));
        // Listeners see the cleared combo, then the new column.
        QVERIFY(columnChanged.contains(QVariantList{QString()}));
    }

    void refreshKeepsTheChoiceWhenItStillExists()
    {
        KSUI::DBTableColumnSelection selection;
        selection.setTable(QStringLiteral("Shops"));
        selection.setColumn(QStringLiteral("City"));
        // The order matters: the reply is scripted first, dbTables(true) then forces the reload
        // into the shared vault, and refreshTables() comes last so that it finds the new list.
        m_env->server.script(1135, kReloaded);
        KS::dataVault().dbTables(true);
        selection.refreshTables();
        QCOMPARE(names(*selection.tableCombo()->model()), (QStringList{"", "Shops", "Stock"}));
        QCOMPARE(selection.table(), QStringLiteral("Shops"));
        QCOMPARE(selection.column(), QStringLiteral("City"));
        // The columns come from the reloaded list as well, and the chosen City is still among
        // them.
        QCOMPARE(items(*selection.columnCombo()), (QStringList{"Id", "City", "Zip"}));
    }

    void screenshot()
    {
        QWidget host;
        auto* layout = new QVBoxLayout(&host);
        auto* selection =
            new KSUI::DBTableColumnSelection(QStringLiteral("Address book"), QStringLiteral("E-mail"));
        // The layout hands the selection to the host widget, which deletes it when the test
        // returns.
        layout->addWidget(selection);
        selection->setTable(QStringLiteral("Sales"));
        selection->setColumn(QStringLiteral("Shop"));
        host.resize(620, 60);
        QVERIFY(KSTest::saveEditorScreenshot(&host, QStringLiteral("db_table_column_selection")));
    }

private:
    std::unique_ptr<KSTest::ActionEditorEnv> m_env;
};

// QTEST_MAIN supplies main(). The moc output is included below it because a Q_OBJECT class
// declared in a source file needs its meta-object code in the same unit.
QTEST_MAIN(TestDbTablePickers)
#include "tst_db_table_pickers.moc"
