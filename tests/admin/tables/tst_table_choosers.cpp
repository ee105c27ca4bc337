// The table and view choosers: the empty first entry, icons and roles, lookups
// by name, and the proxy's filtering, on the list the stand-in's table list
// command gives.
#include "admin/tables/table_combo_models.h"
#include "model/vault/data_vault.h"
#include "protocol/session/ks_session.h"
#include "support/protocol_env.h"
#include "support/standin_script.h"
#include "support/standin_server.h"

#include <QAbstractItemModelTester>
#include <QIcon>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Sales occurs twice, first with type 1 (a table) and last with type 2 (a view). The lookup and
// filter tests rely on this order and on the shared name. Shops has no columns at all.
const QByteArray kTables =
    "OK\t1\t<Tables>"
    "<Table Type=\"1\"><Name>Sales</Name><Column Name=\"Id\" Type=\"int\"/></Table>"
    "<Table Type=\"2\"><Name>SalesView</Name><Column Name=\"Id\" Type=\"int\"/></Table>"
    "<Table Type=\"1\"><Name>Shops</Name></Table>"
    "<Table Type=\"2\"><Name>Sales</Name></Table>"
    "</Tables>";

// Takes the abstract model, so the same helper reads both the plain item model and the filtering
// proxy.
QStringList names(const QAbstractItemModel& model)
{
    QStringList out;
    for (int r = 0; r < model.rowCount(); ++r)
        out << model.index(r, 0).data().toString();
    return out;
}

} // namespace

// The list is fetched once through a real session and vault. Each test then builds its own model
// or proxy from m_tables, so the tests do not depend on each other's order.
class TestTableChoosers : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_env = std::make_unique<KSTest::ProtocolEnv>();
        // The server has to be running before the session is built, because the session's instance
        // is made from it.
        QVERIFY(m_server.start());
        m_session = KS::CKsSession(QStringLiteral("jdoe"), KSTest::ProtocolEnv::httpInstance(m_server));
        m_session.token = QStringLiteral("tok");
        m_vault = std::make_unique<KS::DataVault>(&m_session, &m_manager);
        // Scripted before the forced load, which sends command 1135 at once and would otherwise
        // not get this list.
        m_server.script(1135, kTables);
        // The member holds its own vector of tables, so the tests never go back to the vault for
        // them.
        m_tables = m_vault->dbTables(true).tables;
        QCOMPARE(m_server.requests().last().code, 1135);
        QCOMPARE(int(m_tables.size()), 4);
    }
    void cleanupTestCase()
    {
        // Taken down in reverse of the setup: the vault goes first, while the session, the server
        // and the environment still exist.
        m_vault.reset();
        m_server.stop();
        m_env.reset();
    }

    void itemModelRoles()
    {
        KSUI::TableComboBoxItemModel model(m_tables);
        // The tester checks the general rules of Qt models while the test runs, and in this mode a
        // breach fails the test.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Four tables give five rows. The blank entry takes row 0, so table i of the list sits in
        // row i + 1.
        QCOMPARE(names(model), QStringList({"", "Sales", "SalesView", "Shops", "Sales"}));
        QVERIFY(!model.index(0, 0).data(Qt::DecorationRole).isValid());
        QVERIFY(!model.index(1, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
        QCOMPARE(model.index(2, 0).data(Qt::EditRole).toString(), QStringLiteral("SalesView"));
        QCOMPARE(model.index(2, 0).data(KSUI::TableComboBoxItemModel::TableTypeRole).value<KS::TableType>(),
                 KS::TableTypeView);
        // Qt::UserRole is 256, so these are the first two roles after it. Plain numbers pin their
        // values: renumbering the roles would fail here, though code using the names would still
        // compile.
        QCOMPARE(model.index(0, 0).data(257).value<KS::TableType>(), KS::TableTypeUnknown);
        QCOMPARE(model.index(1, 0).data(258).value<KS::Table>().columnNames(), QStringList({"Id"}));
        QVERIFY(!model.index(1, 0).data(Qt::ToolTipRole).isValid());
        QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Name"));
        QVERIFY(!model.headerData(0, Qt::Vertical, Qt::DisplayRole).isValid());
        // Exact names; the first of two equal names; the empty text finds the empty entry.
        QCOMPARE(model.tableByName(QStringLiteral("Sales")).type, KS::TableTypeTable);
        QVERIFY(model.tableByName(QStringLiteral("sales")).hasNoName());
        QVERIFY(model.tableByName(QString()).hasNoName());
        QCOMPARE(model.tableByName(QString()).type, KS::TableTypeUnknown);
    }

    void emptyListAndReset()
    {
        KSUI::TableComboBoxItemModel model({});
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Even without tables the blank entry remains, so a chooser always has a row for "no
        // choice".
        QCOMPARE(model.rowCount(), 1);
        QVERIFY(!model.index(0, 0).data(Qt::DecorationRole).isValid());
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        model.setTables(m_tables);
        // Replacing the whole list must cost one reset, not one signal per row; the count then
        // goes from 1 to 4 + 1 = 5.
        QCOMPARE(reset.size(), 1);
        QCOMPARE(model.rowCount(), 5);
    }

    void proxyFilter_data()
    {
        QTest::addColumn<bool>("tables");
        QTest::addColumn<bool>("views");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("both") << true << true << QStringList{"", "Sales", "SalesView", "Shops", "Sales"};
        // The filter goes by type, not by name: this row keeps the Sales of type 1 and the next
        // one the Sales of type 2. The blank entry passes in every combination, even with both
        // switches off.
        QTest::newRow("tables") << true << false << QStringList{"", "Sales", "Shops"};
        QTest::newRow("views") << false << true << QStringList{"", "SalesView", "Sales"};
        QTest::newRow("none") << false << false << QStringList{""};
    }
    void proxyFilter()
    {
        QFETCH(bool, tables);
        QFETCH(bool, views);
        KSUI::TableComboBoxProxyModel proxy(m_tables, tables, views);
        QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QFETCH(QStringList, shown);
        QCOMPARE(names(proxy), shown);
    }

    void proxySwitches()
    {
        KSUI::TableComboBoxProxyModel proxy(m_tables, false, false);
        QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
        proxy.setShowViews(true);
        // Switching one kind on switches the other off, so the views enabled just before
        // disappear. Only the constructor can show both kinds together.
        proxy.setShowTables(true);
        QCOMPARE(names(proxy), QStringList({"", "Sales", "Shops"}));
        proxy.setShowTables(false); // views stay off
        QCOMPARE(names(proxy), QStringList({""}));
        // The same rule the other way round: now just the two entries of type 2 are left, after
        // the blank one.
        proxy.setShowViews(true);
        QCOMPARE(names(proxy), QStringList({"", "SalesView", "Sales"}));
    }

private:
    std::unique_ptr<KSTest::ProtocolEnv> m_env;
    KSTest::StandInServer m_server;
    KS::CKsSession m_session;
    QNetworkAccessManager m_manager;
    // Declared after the session and the network manager because it is given pointers to both;
    // members are destroyed in reverse order, so the vault goes first.
    std::unique_ptr<KS::DataVault> m_vault;
    std::vector<KS::Table> m_tables;
};

QTEST_MAIN(TestTableChoosers)
#include "tst_table_choosers.moc"
