// The compartment tree of the action editors: its shape from a compartment
// list, the list read back, the validity rules and the integration order.
#include "actions/compartments/compartment_tree_model.h"
#include "support/widget_env.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTranslator>
#include <QtTest>

// Builds compartment trees from flat lists and checks the node order, the list read back, the
// validity messages, the integration order and the table edits. The comp helper makes the input,
// dump turns a tree into indented text lines, and messages empties the error queue into a list, so
// most checks compare plain strings. Integration mode is chosen when a model is constructed and
// decides whether pivot rules and order editing apply. The vector type is registered so that
// validity can fetch whole compartment lists from its data table.
Q_DECLARE_METATYPE(std::vector<KS::Compartment>)

namespace {

// Shorthand for one table in a comp() call. An idx of 0 means that the table has no place in the
// integration order, so {"Five"} is a named but unordered table.
struct T
{
    QString name;
    int idx = 0;
};

KS::Compartment comp(const QString& mo, const QString& pb, const QString& tr, std::vector<T> tables = {})
{
    KS::Compartment c;
    c.MO = mo;
    c.PB = pb;
    c.TR = tr;
    for (const T& t : tables) {
        KS::CompartmentTable table;
        table.TableName = t.name;
        table.idx = t.idx;
        // Set so that a table made here does not fall under the rule against custom pivots without
        // axes. The validity tests that need other settings build their tables themselves.
        table.UseLastResponseAxes = true;
        c.tables.push_back(table);
    }
    return c;
}

// One line per node, indented by depth: "MO|PB|TR tables".
void dump(const KSUI::CompartmentTreeModel& model, const QModelIndex& parent, int depth, QStringList& out)
{
    for (int r = 0; r < model.rowCount(parent); ++r) {
        const QModelIndex at = model.index(r, 0, parent);
        // The display data carries the whole compartment, so the dump shows what a delegate would
        // get from the index.
        const KS::Compartment c = at.data().value<KS::Compartment>();
        QStringList names;
        // A dash marks a table without a name, which keeps it apart from a node with no tables at
        // all: "  G1|| -" has one unnamed table, while "|| " ends after the space.
        for (const KS::CompartmentTable& t : c.tables)
            names << (t.TableName.isEmpty() ? QStringLiteral("-") : t.TableName);
        out << QString(depth * 2, ' ') + c.MO + '|' + c.PB + '|' + c.TR + ' ' + names.join(',');
        dump(model, at, depth + 1, out);
    }
}

QStringList dump(const KSUI::CompartmentTreeModel& model)
{
    QStringList out;
    dump(model, QModelIndex(), 0, out);
    return out;
}

// Reading empties the queue, so a second call returns only what was reported in between. Messages
// come in the order they were queued.
QStringList messages(KS::ErrorManager& errors)
{
    QStringList out;
    for (const KS::ErrorRecord& r : errors.takeAll())
        out << r.message;
    return out;
}

// Root (Sales idx 2), G1 (no table), G1/P1 (Shops idx 1, Stock unordered), P0 (no table).
std::vector<KS::Compartment> ordered()
{
    // The stored numbers run against the tree order: the root has 2 and the deeper P1 has 1. A
    // model that numbered tables by their position in the tree would be caught.
    return {comp("", "", "", {{"Sales", 2}}), comp("G1", "", ""),
            comp("G1", "P1", "", {{"Shops", 1}, {"Stock", 0}}), comp("", "P0", "")};
}

} // namespace

class TestCompartmentTreeModel : public QObject
{
    Q_OBJECT
private slots:
    void shape()
    {
        // The list is shuffled on purpose: children come before their parents and the root is next
        // to last. G1 and g1 differ in case alone and must stay two groups.
        const std::vector<KS::Compartment> list{comp("G2", "P5", "", {{"Five"}}),
                                                comp("G1", "P1", "T2"),
                                                comp("", "", "T9"),
                                                comp("G1", "P1", ""),
                                                comp("G1", "", ""),
                                                comp("", "P0", ""),
                                                comp("g1", "", "", {{"Lower"}}),
                                                comp("G1", "P1", "T1"),
                                                comp("G1", "P2", "T3"),
                                                comp("", "", "", {{"Sales"}}),
                                                comp("", "P0", "T0")};
        KSUI::CompartmentTreeModel model(list, false);
        // Watches the model from here on and turns a broken model rule, such as a wrong parent or
        // a bad row count, into a test failure.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // A pattern without its own compartment (G1/P2) shows neither itself nor
        // its transposition; a group without its own compartment (G2) takes the
        // tables of its first one and only that pattern's children.
        QCOMPARE(dump(model), QStringList({"|| Sales", "  G1|| -", "    G1|P1| -", "      G1|P1|T1 -",
                                           "      G1|P1|T2 -", "  g1|| Lower", "  G2|| Five",
                                           "    G2|P5| Five", "  |P0| -", "    |P0|T0 -", "  ||T9 -"}));
        QCOMPARE(model.columnCount(), 1);
        QVERIFY(!model.headerData(0, Qt::Horizontal, Qt::DisplayRole).isValid());
        QVERIFY(!model.index(0, 0).data(Qt::EditRole).isValid());
        // The same display data that dump reads as a compartment also converts to a text, and for
        // the compartment without any name that text is Root.
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("Root"));
        // The group g1 sits between G1 and G2, so sorting ignores case, although the two spellings
        // remain separate nodes. A plain comparison by character code would put g1 after G2.
        QCOMPARE(model.index(1, 0, model.index(0, 0)).data().toString(), QStringLiteral("g1"));
        QCOMPARE(model.flags(QModelIndex()), Qt::NoItemFlags);
        // Read back in pre-order, without the unnamed default tables.
        std::vector<KS::Compartment> back = model.compartmentList();
        // Eleven went in and eleven come out, but not the same ones: G1/P2/T3 is dropped for want
        // of its pattern, and a G2 node is added above G2/P5.
        QCOMPARE(int(back.size()), 11);
        QCOMPARE(back[0].tables.size(), size_t(1));
        // G1 had no tables and shows one unnamed default table in the tree. That one is left out
        // here, so it does not end up in the saved list.
        QVERIFY(back[1].tables.empty());
        // Pre-order puts the root at 0, G1 with its three descendants at 1 to 4, g1 at 5, G2 at 6
        // and therefore G2/P5 at 7.
        QCOMPARE(back[7].PB, QStringLiteral("P5"));
        QCOMPARE(back[7].tables[0].TableName, QStringLiteral("Five"));
    }

    void withoutRootCompartment()
    {
        KS::ErrorManager& errors = m_env.errors;
        errors.clear();
        KSUI::CompartmentTreeModel model({comp("G1", "", "")}, false);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The list has no root, so the model adds one. It has no table at all, unlike G1, which
        // gets the unnamed default table.
        QCOMPARE(dump(model), QStringList({"|| ", "  G1|| -"}));
        std::vector<KS::Compartment> back = model.compartmentList();
        // The added root is part of the list read back, so one compartment in gives two out.
        QCOMPARE(int(back.size()), 2);
        QVERIFY(back[0].MO.isEmpty() && back[0].tables.empty());
        // The unnamed default table of G1 does not count: at least one table with a name is
        // needed, even outside integration mode.
        QVERIFY(!model.checkValidity(0));
        QCOMPARE(messages(errors), QStringList({"At least one compartment should have a table"}));
    }

    void validity_data()
    {
        // The expected column lists all messages in order, and an empty list means valid. Mode is
        // the argument of checkValidity, while integration goes to the constructor.
        QTest::addColumn<bool>("integration");
        QTest::addColumn<int>("mode");
        QTest::addColumn<std::vector<KS::Compartment>>("list");
        QTest::addColumn<QStringList>("expected");
        // Sets each field that the rules below depend on, so a row states its whole case and does
        // not lean on the defaults of a table.
        auto table = [](const QString& name, int type, bool last, QStringList axes, QStringList keys,
                        QStringList updates, const QString& intermediate) {
            KS::CompartmentTable t;
            t.TableName = name;
            t.integrationType = type;
            t.UseLastResponseAxes = last;
            t.axes = axes;
            t.KeyAxes = keys;
            t.UpdateAxes = updates;
            t.IntermediateTableName = intermediate;
            return t;
        };
        // Replaces the tables of a compartment made by comp(), whose shorthand has no room for
        // integration type, axes or intermediate name.
        auto with = [](KS::Compartment c, std::vector<KS::CompartmentTable> tables) {
            c.tables = std::move(tables);
            return c;
        };
        // The three places take the compartment, the table name and the integration type. A
        // compartment without names appears as Root, so table A of type 0 there gives "Root, A,
        // 0".
        const QString prefix = QStringLiteral("Error in compartment configuration %1, %2, %3 : ");
        // clang-format off
        QTest::newRow("pivot on last answers, mode 0") << true << 0 << std::vector<KS::Compartment>{with(comp("", "", ""), {table("A", 0, true, {}, {}, {}, "")})} << QStringList();
        // Same table as in the row before; just the mode differs. Pivoting on the last answers is
        // accepted in mode 0 and refused in mode 1.
        QTest::newRow("pivot on last answers, mode 1") << true << 1 << std::vector<KS::Compartment>{with(comp("", "", ""), {table("A", 0, true, {}, {}, {}, "")})} << QStringList{prefix.arg("Root", "A", "0") + "pivot use last response"};
        QTest::newRow("custom pivot without axis") << true << 0 << std::vector<KS::Compartment>{with(comp("G", "", ""), {table("A", 0, false, {}, {}, {}, "")})} << QStringList{prefix.arg("G", "A", "0") + "pivot custom axes empty"};
        // Type 1 needs both key fields and fields to update. This row lacks the first and the next
        // row the second, so each rule is seen alone with its own message.
        QTest::newRow("key fields without key") << true << 0 << std::vector<KS::Compartment>{with(comp("", "", ""), {table("A", 1, false, {}, {}, {"x"}, "")})} << QStringList{prefix.arg("Root", "A", "1") + "empty key axes"};
        QTest::newRow("key fields without update") << true << 0 << std::vector<KS::Compartment>{with(comp("", "", ""), {table("A", 1, false, {}, {"k"}, {}, "")})} << QStringList{prefix.arg("Root", "A", "1") + "empty axes to be modified"};
        // The second use of an intermediate name is refused and its node's later tables skipped.
        QTest::newRow("duplicate intermediate table") << true << 0 << std::vector<KS::Compartment>{with(comp("", "", ""), {table("A", 0, true, {}, {}, {}, "tmp")}), with(comp("G", "", ""), {table("B", 0, true, {}, {}, {}, "tmp"), table("C", 0, false, {}, {}, {}, "")}), with(comp("H", "", ""), {table("D", 0, false, {}, {}, {}, "")})} << QStringList{"Duplicate Intermadiate Table \"tmp\"", prefix.arg("H", "D", "0") + "pivot custom axes empty"};
        // The empty custom axes that an earlier row is refused for pass here, because the model is
        // built with integration off.
        QTest::newRow("outside integration the pivot rules do not apply") << false << 1 << std::vector<KS::Compartment>{with(comp("", "", ""), {table("A", 0, false, {}, {}, {}, "")})} << QStringList();
        // This rule holds without integration too. Neither compartment names a table, so the tree
        // has nothing to fill.
        QTest::newRow("no named table anywhere") << false << 0 << std::vector<KS::Compartment>{comp("", "", ""), comp("G", "", "")} << QStringList{"At least one compartment should have a table"};
        // clang-format on
    }
    void validity()
    {
        QFETCH(bool, integration);
        QFETCH(int, mode);
        QFETCH(std::vector<KS::Compartment>, list);
        QFETCH(QStringList, expected);
        m_env.errors.clear();
        KSUI::CompartmentTreeModel model(list, integration);
        QCOMPARE(model.checkValidity(mode), expected.isEmpty());
        // Compares the complete list, so an extra message fails the test as much as a missing one.
        QCOMPARE(messages(m_env.errors), expected);
    }

    void validityInFrench()
    {
        KS::Compartment c = comp("G", "", "");
        KS::CompartmentTable t;
        t.TableName = QStringLiteral("A");
        // Custom pivot axes with none given. The integration type is left alone, and its default
        // appears as the 0 in the expected message.
        t.UseLastResponseAxes = false;
        c.tables = {t};
        QTranslator french;
        QVERIFY(french.load(QStringLiteral(":/translations/app_fr.qm")));
        QCoreApplication::installTranslator(&french);
        m_env.errors.clear();
        KSUI::CompartmentTreeModel model({c}, true);
        // The text is translated when the error is queued: it is read after the translator has
        // been removed and is still French.
        const bool valid = model.checkValidity(0);
        // Removed before the first check, since a failing QVERIFY leaves the function at once. The
        // result is kept in a variable for that reason.
        QCoreApplication::removeTranslator(&french);
        QVERIFY(!valid);
        QCOMPARE(
            messages(m_env.errors),
            QStringList{"Erreur de configuration compartiment G, A, 0 : axes personnalisés du pivot vides"});
    }

    void orderNumbers()
    {
        KSUI::CompartmentTreeModel model(ordered(), true);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QModelIndex root = model.index(0, 0);
        // Walks down from the root to G1 and from there to P1, taking the first child each time.
        const QModelIndex p1 = model.index(0, 0, model.index(0, 0, root));
        QCOMPARE(p1.data().value<KS::Compartment>().PB, QStringLiteral("P1"));
        // Three tables have names but Stock has number 0, so the order holds two. It is sorted by
        // number, which puts the Shops table of P1 in front of the root's Sales.
        QCOMPARE(model.integrationOrder().size(), size_t(2));
        QCOMPARE(model.integrationOrder()[0].index, p1);
        QCOMPARE(model.integrationOrderNumber(root, 0), 2);
        QCOMPARE(model.integrationOrderNumber(p1, 0), 1);
        QCOMPARE(model.integrationOrderNumber(p1, 1), 0);

        // Re-entering the order: every row repaints, then clicks number the tables.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.setEditingIntegrationOrder(true);
        QVERIFY(model.isEditingIntegrationOrder());
        // The four nodes are the root, G1, P1 and P0. Nodes without an ordered table are announced
        // as well.
        QCOMPARE(changed.size(), 4); // one per node
        for (const QList<QVariant>& args : changed)
            QVERIFY(args.at(0).value<QModelIndex>().isValid());
        // While the order is being entered, -1 marks a table still waiting for its click. Outside
        // editing, a table without a place gives 0.
        QCOMPARE(model.integrationOrderNumber(root, 0), -1);
        model.appendToIntegrationOrder(model.index(0, 0, root), 0); // G1: no named table
        model.appendToIntegrationOrder(p1, 7);                      // no such table
        model.appendToIntegrationOrder(root, 0);
        model.appendToIntegrationOrder(root, 0); // twice is once
        // The two clicks before the root's were ignored and used up no number, and the repeated
        // click did not move it to 2.
        QCOMPARE(model.integrationOrderNumber(root, 0), 1);
        // One accepted click out of two. The number expected is that of the tables ordered before,
        // Sales and Shops; Stock is named but had no number, so it is not waited for.
        QVERIFY(model.isEditingIntegrationOrder());
        changed.clear();
        model.appendToIntegrationOrder(p1, 0); // the last expected click stores the order
        QVERIFY(!model.isEditingIntegrationOrder());
        // The clicks have turned the order round: the root went from 2 to 1 and P1 from 1 to 2.
        QCOMPARE(model.integrationOrderNumber(root, 0), 1);
        QCOMPARE(model.integrationOrderNumber(p1, 0), 2);
        // Both renumbered rows were announced.
        QList<QModelIndex> announced;
        for (const QList<QVariant>& args : changed)
            announced << args.at(0).value<QModelIndex>();
        QVERIFY(announced.contains(root));
        QVERIFY(announced.contains(p1));
    }

    void cancelledEditKeepsNumbers()
    {
        KSUI::CompartmentTreeModel model(ordered(), true);
        const QModelIndex root = model.index(0, 0);
        const QModelIndex p1 = model.index(0, 0, model.index(0, 0, root));
        model.setEditingIntegrationOrder(true);
        // One click of the two needed, so the new order is still incomplete when editing is
        // switched off and the old numbers come back.
        model.appendToIntegrationOrder(p1, 0);
        model.setEditingIntegrationOrder(false); // Escape
        QCOMPARE(model.integrationOrderNumber(root, 0), 2);
        QCOMPARE(model.integrationOrderNumber(p1, 0), 1);
        // A name picked for an unordered table takes the next free number, not one in use.
        model.setTableName(p1, 1, QStringLiteral("Stock2"));
        // Shops has 1 and Sales has 2, so Stock2 gets 3. Naming a table is thus enough to give it
        // a place in integration mode.
        QCOMPARE(model.integrationOrderNumber(p1, 1), 3);
        // Clearing an ordered table's name takes it out and moves the later ones up.
        model.setTableName(p1, 0, QString());
        // Shops held number 1. With it gone, Sales moves from 2 to 1 and Stock2 from 3 to 2, so
        // the order keeps running from 1 without gaps.
        QCOMPARE(model.integrationOrderNumber(p1, 0), 0);
        QCOMPARE(model.integrationOrderNumber(root, 0), 1);
        QCOMPARE(model.integrationOrderNumber(p1, 1), 2);
        // Outside integration the editing state never starts.
        KSUI::CompartmentTreeModel plain(ordered(), false);
        plain.setEditingIntegrationOrder(true);
        QVERIFY(!plain.isEditingIntegrationOrder());
    }

    void tableEdits()
    {
        KSUI::CompartmentTreeModel model(ordered(), false);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QModelIndex root = model.index(0, 0);
        // The index is used through all edits below. Tables are part of a node's data and not rows
        // of the tree, so adding or removing one leaves the index valid.
        const QModelIndex p1 = model.index(0, 0, model.index(0, 0, root));
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.setSorting(p1, 0, {{QStringLiteral("Id"), true}});
        QCOMPARE(p1.data().value<KS::Compartment>().tables[0].sorting.size(), size_t(1));
        // A new name empties the sorting outside integration mode.
        model.setTableName(p1, 0, QStringLiteral("Other"));
        QVERIFY(p1.data().value<KS::Compartment>().tables[0].sorting.empty());
        model.addTable(p1, KSUI::defaultCompartmentTable());
        // P1 starts with Shops and Stock. Adding one makes three, and removing position 0 below
        // leaves two with Stock in front.
        QCOMPARE(p1.data().value<KS::Compartment>().tables.size(), size_t(3));
        model.removeTable(p1, 0);
        QCOMPARE(p1.data().value<KS::Compartment>().tables[0].TableName, QStringLiteral("Stock"));
        // One signal for each edit: the sorting, the new name, the added table and the removed
        // one.
        QCOMPARE(changed.size(), 4);
        // Positions outside the node and invalid indexes change nothing.
        model.removeTable(p1, 2);
        model.setTableName(p1, -1, QStringLiteral("x"));
        model.setSorting(QModelIndex(), 0, {});
        model.addTable(QModelIndex(), KSUI::defaultCompartmentTable());
        // P1 has two tables, so position 2 is just past the end and -1 lies before the start. The
        // count stays at 4, which shows that refused edits send no signal either.
        QCOMPARE(changed.size(), 4);
        QCOMPARE(p1.data().value<KS::Compartment>().tables.size(), size_t(2));
    }

private:
    // Its error queue is shared by all tests, so those that compare messages clear it before they
    // call checkValidity.
    KSTest::WidgetEnv m_env;
};

QTEST_MAIN(TestCompartmentTreeModel)
#include "tst_compartment_tree_model.moc"
