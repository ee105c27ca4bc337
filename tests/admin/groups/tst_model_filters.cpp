// The model filters page of the group rights dialog against the stand-in's
// table list (1135) and table data (1049), and the axes picker it opens.
#include "admin/groups/model_filters_model.h"
#include "admin/tables/axes_selection_dialog.h"
#include "core/localization/translations.h"
#include "model/group/groups.h"
#include "support/action_editor_env.h"
#include "support/box_catcher.h"
#include "ui/kit/filters/filterable_header_view.h"
#include "ui/kit/filters/generic_filter_proxy_model.h"

#include <QAbstractItemModelTester>
#include <QStandardItemModel>
#include <QTableView>
#include <QTranslator>
#include <QVBoxLayout>

namespace {

KS::GroupFilterRow filterRow(qint64 modelId, const QString& name, int type,
                             const QString& tableName = QString())
{
    // The identifying and filtering columns keep their defaults. Without a table name the row
    // stands for a model that has no filter yet.
    KS::GroupFilterRow row;
    row.filter.modelId = modelId;
    row.filter.name = name;
    row.filter.modelType = type;
    row.filter.tableName = tableName;
    return row;
}

// Saves the widget under <build>/screenshots/groups/<name>.png.
bool saveGroupScreenshot(QWidget* widget, const QString& name)
{
    // The folder is made before saving, as the name passed on contains the subfolder. Without
    // KS_TEST_BUILD_DIR the temporary directory is used.
    const QString root = qEnvironmentVariable("KS_TEST_BUILD_DIR", QDir::tempPath());
    QDir(root).mkpath(QStringLiteral("screenshots/groups"));
    return KSTest::saveScreenshot(widget, QStringLiteral("groups/") + name);
}

} // namespace

// The tests go from the axes picker through the bare model to the complete page with its proxy and
// actions. They share one environment, and init loads the table list into the vault, against which
// the model checks tables and columns.
class TestModelFilters : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_env = std::make_unique<KSTest::ActionEditorEnv>();
        // Titles and headers are compared in English, so the translations must be in place before
        // the first test.
        QVERIFY(KS::installTranslations(QStringLiteral("en"), &m_app, &m_qt));
    }
    void init()
    {
        // The order matters: the reply is scripted, the vault then reads it, and the log is
        // cleared last so that this read is not counted among a test's own requests.
        m_env->server.script(1135, KSTest::tableListReply());
        KS::dataVault().dbTables(true);
        m_env->server.clearLog();
    }
    void cleanupTestCase() { m_env.reset(); }

    void axesPicker()
    {
        // Of the chosen names, "shop" differs in case and "Gone" is not an axis, so both are
        // dropped. Id and Amount remain, in the order of the axes and not in that of the choice.
        KSUI::AxesSelectionDialog dialog({"Id", "Shop", "Amount"}, {"Amount", "shop", "Gone", "Id"});
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Axis selection"));
        QCOMPARE(dialog.selectedAxes(), (QStringList{"Id", "Amount"}));
        // The exact flags are compared: an item can be ticked, but its text cannot be edited.
        QCOMPARE(dialog.itemModel()->item(0)->flags(),
                 Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        dialog.itemModel()->item(1)->setCheckState(Qt::Checked);
        QCOMPARE(dialog.selectedAxes(), (QStringList{"Id", "Shop", "Amount"}));
        // Empty parts are kept, so five parts come from ";A;;B;". That is what lets joinAxes give
        // back the same text, as the last check shows.
        QCOMPARE(KSUI::splitAxes(";A;;B;"), (QStringList{"", "A", "", "B", ""}));
        // An empty text gives a list with one empty entry, not an empty list.
        QCOMPARE(KSUI::splitAxes(""), QStringList{""});
        QCOMPARE(KSUI::joinAxes(KSUI::splitAxes("A;;B;")), QStringLiteral("A;;B;"));
    }

    void filterEdits()
    {
        // Row 0 has no table and row 1 names one that the list does not contain, so both starting
        // states are covered.
        KSUI::ModelFiltersModel model({filterRow(1, "Orders", 0), filterRow(2, "Budget", 1, "Gone")});
        // Watches the model for the rest of the test and reports a broken index or signal as a
        // test failure.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QModelIndex table = model.index(0, KSUI::ModelFiltersModel::TableColumn);
        const QModelIndex ident = model.index(0, KSUI::ModelFiltersModel::IdentifyingColumn);
        const QModelIndex filtering = model.index(0, KSUI::ModelFiltersModel::FilteringColumn);
        // Without a table: nothing to pick, no buttons, not in the filters.
        QCOMPARE(model.data(model.index(0, 3), Qt::UserRole).value<QVector<bool>>(), QVector<bool>{false});
        QVERIFY(!(model.flags(ident) & Qt::ItemIsEditable));
        QVERIFY(model.flags(table) & Qt::ItemIsEditable);
        // Row 1 alone counts, as row 0 has no table yet.
        QCOMPARE(model.groupFilters().size(), size_t(1));

        QVERIFY(model.setData(table, "Sales"));
        QCOMPARE(model.data(model.index(0, 6), Qt::UserRole).value<QVector<bool>>(), QVector<bool>{true});
        // The choices begin with an empty entry, followed by the columns of Sales in table order.
        QCOMPARE(model.data(ident, Qt::UserRole).toStringList(), (QStringList{"", "Id", "Shop", "Amount"}));
        QVERIFY(model.setData(ident, "Id"));
        // Several columns are set as a list through their own role, while the cell shows them
        // joined with semicolons.
        QVERIFY(model.setData(filtering, QStringList{"Shop", "Amount"},
                              KSUI::ModelFiltersModel::FilteringColumnsRole));
        QCOMPARE(filtering.data().toString(), QStringLiteral("Shop;Amount"));
        // The same table again keeps the columns; a table or column the list lacks is refused.
        QVERIFY(model.setData(table, "Sales"));
        QVERIFY(!model.setData(table, "Nowhere"));
        QVERIFY(!model.setData(ident, "City"));
        // A refused edit must leave the earlier values untouched, not clear them.
        QCOMPARE(ident.data().toString(), QStringLiteral("Id"));
        QCOMPARE(filtering.data().toString(), QStringLiteral("Shop;Amount"));
        // Another identifying column clears the filtering ones; another table clears both.
        QVERIFY(model.setData(ident, "Shop"));
        QCOMPARE(filtering.data().toString(), QString());
        // Filled again so that the change of table has both an identifying and a filtering column
        // to clear.
        QVERIFY(model.setData(filtering, QStringList{"Id"}, KSUI::ModelFiltersModel::FilteringColumnsRole));
        QVERIFY(model.setData(table, "Shops"));
        QCOMPARE(ident.data().toString(), QString());
        QCOMPARE(filtering.data().toString(), QString());
        QVERIFY(!model.setData(table, QVariant()));

        const std::vector<KS::ModelFilter> filters = model.groupFilters();
        // Row 0 now has a table too. Row 1 keeps "Gone", so a table missing from the list is still
        // handed back and not silently removed from the group.
        QCOMPARE(filters.size(), size_t(2));
        QCOMPARE(filters[0].tableName, QStringLiteral("Shops"));
        QCOMPARE(filters[1].tableName, QStringLiteral("Gone"));
        // A table the list no longer has offers no columns.
        QCOMPARE(model.data(model.index(1, 4), Qt::UserRole), QVariant());
        QVERIFY(model.data(model.index(0, 0), Qt::DecorationRole).isValid());
        QCOMPARE(model.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("Filtering Table/View"));
        QCOMPARE(model.headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), QString());
    }

    void filterTypeIcons_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("icon");
        // Types 0 and 1 have an icon; an unknown type such as 2 simply goes without one.
        QTest::newRow("questionnaire") << 0 << true;
        QTest::newRow("Excel") << 1 << true;
        QTest::newRow("other") << 2 << false;
    }
    void filterTypeIcons()
    {
        QFETCH(int, type);
        QFETCH(bool, icon);
        KSUI::ModelFiltersModel model({filterRow(1, "M", type)});
        QCOMPARE(model.data(model.index(0, 0), Qt::DecorationRole).isValid(), icon);
        // The icon belongs to column 0, whatever the type.
        QCOMPARE(model.data(model.index(0, 1), Qt::DecorationRole).isValid(), false);
    }

    void filterPageActions()
    {
        // The group has a filter for Budget alone, but the page shows a row for each model of the
        // list, so two rows are expected.
        KS::CKsGroupList list;
        KS::CKsGroup group(7);
        KS::ModelFilter f;
        f.modelId = 2;
        f.name = QStringLiteral("Budget");
        f.tableName = QStringLiteral("Sales");
        f.identifyingColumn = QStringLiteral("Id");
        // Gone is not a column of Sales; it stands for a name left over from an earlier state of
        // the table.
        f.filteringColumns = QStringList{"Gone", "Amount"};
        group.filters.push_back(f);
        list.groups.push_back(group);
        list.models.push_back({QStringLiteral("Orders"), 1, 10, 0});
        list.models.push_back({QStringLiteral("Budget"), 2, 10, 1});
        QWidget owner;
        const KSUI::ModelFiltersPage page = KSUI::createModelFilterView(&owner, list, 0);
        QCOMPARE(page.model->rowCount(), 2);
        // The header offers a filter field for the first two columns and none for the third.
        QVERIFY(page.header->isFilterEnabled(0));
        QVERIFY(page.header->isFilterEnabled(1));
        QVERIFY(!page.header->isFilterEnabled(2));
        QCOMPARE(page.view->selectionMode(), QAbstractItemView::NoSelection);
        // The list has one group, so index 3 is out of range and gives an empty page.
        QCOMPARE(KSUI::createModelFilterView(&owner, list, 3).model->rowCount(), 0);

        // Sorted by model name: Budget first.
        const QModelIndex budget = page.proxy->index(0, KSUI::ModelFiltersModel::SelectColumnsColumn);
        QCOMPARE(page.proxy->index(0, 0).data().toString(), QStringLiteral("Budget"));
        KSTest::BoxCatcher boxes;
        // A stale name is not offered; the choice comes back in the table's order.
        boxes.tick = QStringList{"Amount", "Id"};
        // The dialog opens inside this call, so the ticks were set beforehand. Amount and Id are
        // ticked in that order, and the cell reads "Id;Amount".
        KSUI::selectFilteringColumns(budget);
        QCOMPARE(boxes.listed, (QStringList{"Id", "Shop", "Amount"}));
        QCOMPARE(page.proxy->index(0, KSUI::ModelFiltersModel::FilteringColumn).data().toString(),
                 QStringLiteral("Id;Amount"));
        // Orders has no table: neither action opens anything.
        KSUI::selectFilteringColumns(page.proxy->index(1, 6));
        KSUI::viewFilterTable(page.proxy->index(1, 3));
        QCOMPARE(boxes.titles, QStringList());

        // The table's data: 100 lines of Sales from the stand-in.
        m_env->server.script(1049, "OK\t1\t<R><Table><Column Name=\"Id\" Type=\"System.Int32\"/></Table>"
                                   "<Lines><L><C>1</C></L></Lines></R>");
        KSUI::viewFilterTable(page.proxy->index(0, 3));
        QCOMPARE(boxes.titles.size(), 1);
        const auto sent = m_env->server.requestsOf(1049);
        QCOMPARE(sent.size(), 1);
        // The two leading fields are skipped; the check is on the line limit and the table name
        // that follow them.
        QCOMPARE(sent[0].fields.mid(2), (QStringList{"100", "Sales"}));
    }

    // ---- what a new user sees

    void screenshots()
    {
        {
            // The inner blocks close one window before the next is shown.
            KSUI::AxesSelectionDialog dialog({"Id", "Shop", "Amount"}, {"Shop"});
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            QVERIFY(saveGroupScreenshot(&dialog, QStringLiteral("axes_selection")));
        }
        {
            KS::CKsGroupList list;
            KS::CKsGroup group(7);
            // The same kind of filter as in filterPageActions, but with columns that exist in
            // Sales, so the picture shows a complete filter beside Orders, which has none.
            KS::ModelFilter f;
            f.modelId = 2;
            f.name = QStringLiteral("Budget");
            f.tableName = QStringLiteral("Sales");
            f.identifyingColumn = QStringLiteral("Id");
            f.filteringColumns = QStringList{"Shop", "Amount"};
            group.filters.push_back(f);
            list.groups.push_back(group);
            list.models.push_back({QStringLiteral("Orders"), 1, 10, 0});
            list.models.push_back({QStringLiteral("Budget"), 2, 10, 1});
            QWidget window;
            auto* layout = new QVBoxLayout(&window);
            const KSUI::ModelFiltersPage page = KSUI::createModelFilterView(&window, list, 0);
            layout->addWidget(page.view);
            window.resize(900, 200);
            window.show();
            // The picture is taken after the window is exposed, so that it has been laid out at
            // the size set above.
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QVERIFY(saveGroupScreenshot(&window, QStringLiteral("model_filters")));
        }
    }

private:
    std::unique_ptr<KSTest::ActionEditorEnv> m_env;
    // The application keeps just a pointer to an installed translator, so both are members and
    // last for the whole run.
    QTranslator m_app;
    QTranslator m_qt;
};

QTEST_MAIN(TestModelFilters)
#include "tst_model_filters.moc"
