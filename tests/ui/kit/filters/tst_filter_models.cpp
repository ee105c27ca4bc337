/*
 * Tests the models behind a column value filter: a row filter proxy, a checkable value list, a
 * proxy that sorts enabled values first, and a proxy that puts a "select all" row on top. The row
 * filter tests build a table of four people, hand the proxy pointers to accepted values per
 * column, and read back the visible names or check states. Those vectors are shared rather than
 * handed over, so later edits to them matter and so does their owner's lifetime. The value list
 * tests work on the list alone or stack the proxies on it, then check texts, checked values and
 * signal counts.
 */
#include "support/widget_env.h"
#include "ui/kit/filters/filter_item_list_model.h"
#include "ui/kit/filters/generic_filter_proxy_model.h"
#include "ui/kit/filters/select_all_proxy_model.h"

#include <QApplication>
#include <QCursor>
#include <QStandardItemModel>
#include <QtTest>

using namespace KSUI;
using Lists = QList<QVariantList>;
using Flags = QList<bool>;
// Test data columns travel through QVariant, which carries only types known to the metatype
// system.
Q_DECLARE_METATYPE(Lists)
Q_DECLARE_METATYPE(Flags)

namespace {

// Name, city, count, and a checkable column whose header answers a check state.
// Dan has no city: an invalid value under the display role.
class PeopleModel : public QStandardItemModel
{
public:
    PeopleModel()
    {
        setHorizontalHeaderLabels({"Name", "City", "Count", "Sent"});
        // This value marks column 3 as having a header check state. The proxy does not pass it on
        // but works out its own from the visible rows.
        setHeaderData(3, Qt::Horizontal, Qt::Unchecked, Qt::CheckStateRole);
        addRow("Ann", "Paris", 1, Qt::Checked);
        addRow("Bob", "Lyon", 2, Qt::Unchecked);
        addRow("Cid", "Paris", 3, Qt::Checked);
        addRow("Dan", QVariant(), 2, Qt::Unchecked);
    }
    // An invalid city or check leaves that role unset on the item, which differs from an empty
    // text or an unchecked box. The values are set on the items before appendRow() hands them to
    // the model, so the setData() override below is not called and cursorsSeen stays empty.
    void addRow(const QString& name, const QVariant& city, int count, QVariant check)
    {
        QList<QStandardItem*> items;
        items << new QStandardItem(name);
        auto* cityItem = new QStandardItem;
        if (city.isValid())
            cityItem->setData(city, Qt::DisplayRole);
        items << cityItem;
        auto* countItem = new QStandardItem;
        countItem->setData(count, Qt::DisplayRole);
        items << countItem;
        auto* checkItem = new QStandardItem;
        if (check.isValid())
            checkItem->setData(check, Qt::CheckStateRole);
        items << checkItem;
        appendRow(items);
    }
    // Records the cursor shown while a row is written.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        // overrideCursor() is null while no override is active. That is recorded as an arrow, so a
        // write made outside the wait cursor shows up in the comparison.
        const QCursor* cursor = QApplication::overrideCursor();
        cursorsSeen << (cursor ? cursor->shape() : Qt::ArrowCursor);
        return QStandardItemModel::setData(index, value, role);
    }
    // Gets one entry for each setData() call, so its length also tells how many writes were made.
    QList<Qt::CursorShape> cursorsSeen;
};

// Reads column 0 in row order, so one comparison covers both which rows pass and how they are
// sorted.
QStringList names(const QAbstractItemModel& m)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.index(r, 0).data().toString();
    return out;
}

// The proxy is given the addresses of filter and filterable. They are members, not locals of
// apply(), so that they stay valid after apply() returns. The source is declared before the proxy
// and therefore outlives it.
struct Filtered
{
    PeopleModel source;
    CGenericFilterProxyModel proxy;
    std::vector<QVariantList> filter;
    std::vector<bool> filterable;
    Filtered() { proxy.setSourceModel(&source); }
    // Empty flags are passed as a null pointer, which leaves every column filterable. A repeated
    // call refills the same vectors in place, so updateFilter() has to follow to announce the new
    // contents.
    void apply(const Lists& lists, const Flags& flags = Flags())
    {
        filter.assign(lists.begin(), lists.end());
        filterable.assign(flags.begin(), flags.end());
        proxy.updateFilter(&filter, flags.isEmpty() ? nullptr : &filterable);
    }
};

} // namespace

// Stands for the header: owns the vectors it hands out.
class VectorOwner : public QObject
{
    Q_OBJECT
public:
    std::vector<QVariantList> lists;
signals:
    // The signal carries bare pointers and no owner, so the connection is the only tie through
    // which a receiver can learn whose vectors these are.
    void filterUpdated(std::vector<QVariantList>* filter, std::vector<bool>* filterable);
};

// Qt Test runs the private slots as test functions. A slot ending in _data fills the table of
// cases for the slot of the same name.
class TestFilterModels : public QObject
{
    Q_OBJECT
private slots:
    // QSignalSpy can record only argument types that are registered: CheckState is needed for
    // selectAllChanged and Orientation for headerDataChanged.
    void initTestCase()
    {
        qRegisterMetaType<Qt::CheckState>();
        qRegisterMetaType<Qt::Orientation>();
        m_env.reset(new KSTest::WidgetEnv);
    }
    void cleanupTestCase() { m_env.reset(); }

    // Entry n of each list belongs to column n. A row is visible when every restricted column
    // accepts its value.
    void rowsAccepted_data()
    {
        QTest::addColumn<bool>("hasFilter");
        QTest::addColumn<Lists>("lists");
        QTest::addColumn<Flags>("filterable");
        QTest::addColumn<QStringList>("visible");
        const QVariantList none;
        // clang-format off
        QTest::newRow("no filter vector")        << false << Lists{} << Flags{} << QStringList{"Ann", "Bob", "Cid", "Dan"};
        // An empty list puts no restriction on its column; it does not reject everything.
        QTest::newRow("all lists empty")         << true << Lists{none, none, none, none} << Flags{} << QStringList{"Ann", "Bob", "Cid", "Dan"};
        // Dan has no valid city and passes whatever the city list holds, so "Paris" gives Ann, Cid
        // and Dan.
        QTest::newRow("one value, invalid kept") << true << Lists{none, {"Paris"}} << Flags{} << QStringList{"Ann", "Cid", "Dan"};
        QTest::newRow("OR within a column")      << true << Lists{none, {"Paris", "Lyon"}} << Flags{} << QStringList{"Ann", "Bob", "Cid", "Dan"};
        // Paris lets Ann, Cid and Dan through, with counts 1, 3 and 2. The count list {3} then
        // leaves Cid.
        QTest::newRow("AND across columns")      << true << Lists{none, {"Paris"}, {3}} << Flags{} << QStringList{"Cid"};
        // With column 1 switched off its list is ignored, and the count list alone selects Cid.
        QTest::newRow("not filterable column")   << true << Lists{none, {"Paris"}, {3}} << Flags{true, false, true} << QStringList{"Cid"};
        // The Lyon list would leave Bob and Dan, but the false flag for column 1 cancels it, so
        // all four stay.
        QTest::newRow("switched off ignores")    << true << Lists{none, {"Lyon"}} << Flags{true, false} << QStringList{"Ann", "Bob", "Cid", "Dan"};
        // The vector has an entry for column 0 only. Columns beyond its end are unrestricted.
        QTest::newRow("short filter vector")     << true << Lists{{"Bob", "Dan"}} << Flags{} << QStringList{"Bob", "Dan"};
        // Column 1 lies beyond the end of the flags and counts as filterable, so Lyon applies: Bob
        // matches and Dan passes with his invalid city.
        QTest::newRow("short filterable vector") << true << Lists{none, {"Lyon"}} << Flags{true} << QStringList{"Bob", "Dan"};
        QTest::newRow("no row matches")          << true << Lists{{"Zoe"}} << Flags{} << QStringList{};
        // clang-format on
    }
    void rowsAccepted()
    {
        QFETCH(bool, hasFilter);
        QFETCH(Lists, lists);
        QFETCH(Flags, filterable);
        QFETCH(QStringList, visible);
        Filtered f;
        // Without this call the proxy has never been given a vector, which has to behave like no
        // filter at all.
        if (hasFilter)
            f.apply(lists, filterable);
        QCOMPARE(names(f.proxy), visible);
    }

    void longListsMatchAsShortOnes()
    {
        // Lists past a few entries are looked up through a hash; an appended value
        // (an edited cell joining its column) must still be found.
        Filtered f;
        // "City 0" to "City 99" match no row, so the result depends on the entries appended after
        // them.
        QVariantList many;
        for (int i = 0; i < 100; ++i)
            many << QStringLiteral("City %1").arg(i);
        // As the last of 101 entries, Lyon is found only if the whole list is searched.
        many << "Lyon";
        f.apply({{}, many});
        QCOMPARE(names(f.proxy), (QStringList{"Bob", "Dan"}));
        // This changes the vector the proxy already points to, without calling updateFilter(). A
        // lookup built from the 101 earlier entries has to notice the 102nd, or Ann and Cid would
        // stay hidden after invalidate().
        f.filter[1] << "Paris";
        f.proxy.invalidate();
        QCOMPARE(names(f.proxy), (QStringList{"Ann", "Bob", "Cid", "Dan"}));
    }

    // The lists restrict the names in column 0, while the expected state is gathered from column 3
    // of the rows left visible.
    void headerCheckState_data()
    {
        QTest::addColumn<Lists>("lists");
        QTest::addColumn<int>("state");
        // clang-format off
        QTest::newRow("every visible row checked") << Lists{{"Ann", "Cid"}} << int(Qt::Checked);
        // With no restriction all four rows count: Ann and Cid are checked, Bob and Dan are not.
        QTest::newRow("mixed")                     << Lists{{}} << int(Qt::PartiallyChecked);
        QTest::newRow("none checked")              << Lists{{"Bob", "Dan"}} << int(Qt::Unchecked);
        // No row is visible. The answer is unchecked, although "all rows are checked" would hold
        // trivially for an empty set.
        QTest::newRow("empty filtered table")      << Lists{{"Zoe"}} << int(Qt::Unchecked);
        // clang-format on
    }
    void headerCheckState()
    {
        QFETCH(Lists, lists);
        QFETCH(int, state);
        Filtered f;
        f.apply(lists);
        QCOMPARE(f.proxy.headerData(3, Qt::Horizontal, Qt::CheckStateRole).toInt(), state);
        // A column whose header gives no check state has none through the proxy either.
        QVERIFY(!f.proxy.headerData(0, Qt::Horizontal, Qt::CheckStateRole).isValid());
        QCOMPARE(f.proxy.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Name"));
    }

    void rowsWithoutCheckValue()
    {
        Filtered f;
        // Eve is added after the proxy was attached and has no check value at all, which is not
        // the same as being unchecked.
        f.source.addRow("Eve", "Nice", 5, QVariant());
        // Reference unchecked: the row without a value is passed over.
        f.apply({{"Bob", "Eve"}});
        QCOMPARE(f.proxy.columnCheckState(3), Qt::Unchecked);
        // Reference checked: the same row breaks the check.
        f.apply({{"Ann", "Eve"}});
        QCOMPARE(f.proxy.columnCheckState(3), Qt::PartiallyChecked);
    }

    // A mixed state turns every visible row on, and a fully checked one turns them all off. Rows
    // hidden by the filter keep their value in both directions.
    void headerCheckBoxSetsVisibleRowsOnly()
    {
        Filtered f;
        f.apply({{}, {"Paris"}}); // Ann checked, Cid checked, Dan unchecked; Bob hidden
        QCOMPARE(f.proxy.columnCheckState(3), Qt::PartiallyChecked);
        // The spies start after the filter is in place, so they count only what
        // updateGlobalCheckState() emits.
        QSignalSpy proxyChanged(&f.proxy, &QAbstractItemModel::dataChanged);
        QSignalSpy sourceChanged(&f.source, &QAbstractItemModel::dataChanged);
        QSignalSpy header(&f.proxy, &QAbstractItemModel::headerDataChanged);
        f.proxy.updateGlobalCheckState(3);
        // Three rows are written, yet the proxy announces them in one dataChanged and the source
        // emits none. Code listening to the source alone does not hear of this change.
        QCOMPARE(proxyChanged.count(), 1);
        QCOMPARE(sourceChanged.count(), 0);
        QCOMPARE(header.count(), 1);
        // One write for each visible row, all under the wait cursor. This has to be compared
        // before the second toggle, which writes again and adds entries.
        QCOMPARE(f.source.cursorsSeen,
                 (QList<Qt::CursorShape>{Qt::WaitCursor, Qt::WaitCursor, Qt::WaitCursor}));
        // The override cursor has to be removed again, otherwise the application would keep
        // showing the wait cursor.
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(f.proxy.columnCheckState(3), Qt::Checked);
        QCOMPARE(f.source.item(1, 3)->checkState(), Qt::Unchecked); // Bob, hidden, untouched
        // All visible rows are checked now, so the same call goes the other way.
        f.proxy.updateGlobalCheckState(3);
        QCOMPARE(f.proxy.columnCheckState(3), Qt::Unchecked);
        QCOMPARE(f.source.item(0, 3)->checkState(), Qt::Unchecked);
        QCOMPARE(f.source.item(1, 3)->checkState(), Qt::Unchecked);
    }

    void vectorsForgottenWhenTheirOwnerGoes()
    {
        PeopleModel source;
        CGenericFilterProxyModel proxy;
        proxy.setSourceModel(&source);
        // Created on the heap so that it can be destroyed while the proxy is still in use.
        auto* owner = new VectorOwner;
        owner->lists = {{"Ann"}};
        QObject::connect(owner, &VectorOwner::filterUpdated, &proxy, &CGenericFilterProxyModel::updateFilter);
        emit owner->filterUpdated(&owner->lists, nullptr);
        QCOMPARE(names(proxy), QStringList{"Ann"});
        delete owner;
        proxy.invalidate(); // must not read the freed vector (ASan would say so)
        // With the vectors forgotten the proxy is back to having no filter, so all four people
        // show.
        QCOMPARE(proxy.rowCount(), 4);
    }

    void valueListRoles()
    {
        const QDate date(2026, 3, 7);
        const QDateTime stamp(date, QTime(9, 5));
        // One value of each kind: the display role gives a formatted text, while the user role
        // keeps the typed value.
        FilterItemListModel list({QStringLiteral("x"), date, stamp, 42});
        const QLocale system = QLocale::system();
        QCOMPARE(list.index(0).data().toString(), QStringLiteral("x"));
        // Tests run under C.UTF-8, whose short forms these are.
        QCOMPARE(system.name(), QStringLiteral("C"));
        QCOMPARE(list.index(1).data().toString(), QStringLiteral("7 Mar 2026"));
        QCOMPARE(list.index(2).data().toString(), QStringLiteral("7 Mar 2026 09:05:00"));
        QCOMPARE(list.index(3).data().toString(), QStringLiteral("42"));
        // Filtering needs the original date, not its text, so the user role has to return an equal
        // QDate.
        QCOMPARE(list.index(1).data(Qt::UserRole), QVariant(date));
        QCOMPARE(list.index(2).data(Qt::UserRole), QVariant(stamp));
        // Nothing was checked explicitly: values start out checked.
        QCOMPARE(list.index(0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QVERIFY(!list.index(0).data(Qt::ToolTipRole).isValid());
        // Row 9 does not exist, so index() gives an invalid index, and that yields no data.
        QVERIFY(!list.index(9).data().isValid());
        QCOMPARE(list.flags(QModelIndex()), Qt::ItemIsSelectable);
    }

    void valueListChecks()
    {
        FilterItemListModel list({"a", "b", "c"});
        // Disabling affects only whether the user can change a row. "b" keeps its check and is
        // still reported among the checked values.
        list.setDisabledValues({"b"});
        QCOMPARE(list.flags(list.index(1)), Qt::ItemIsSelectable);
        QCOMPARE(list.flags(list.index(0)), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        // A disabled row refuses the change but still answers true.
        QVERIFY(list.setData(list.index(1), Qt::Unchecked, Qt::CheckStateRole));
        QCOMPARE(list.checkedValues(), (QVariantList{"a", "b", "c"}));
        QVERIFY(list.setData(list.index(0), Qt::Unchecked, Qt::CheckStateRole));
        QCOMPARE(list.checkedValues(), (QVariantList{"b", "c"}));
        // Unlike setData(), setCheckedValues() also reaches disabled rows: "b" loses its check
        // here.
        list.setCheckedValues({});
        QCOMPARE(list.checkedValues(), QVariantList());
        // "zz" is not in the list and is dropped without being added.
        list.setCheckedValues({"c", "zz"});
        QCOMPARE(list.checkedValues(), QVariantList{"c"});
        // New values start afresh: all are checked, and row 1, disabled until now, is enabled
        // again.
        list.setValues({"x", "y"});
        QCOMPARE(list.checkedValues(), (QVariantList{"x", "y"}));
        QCOMPARE(list.flags(list.index(1)), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    }

    void enabledValuesSortFirst()
    {
        FilterItemListModel list({"alpha", "beta", "gamma", "delta"});
        list.setDisabledValues({"alpha", "beta"});
        FlagEnableSortProxyModel sorted;
        sorted.setSourceModel(&list);
        // Enabled state is compared before the text: delta and gamma come first in alphabetical
        // order, then the disabled alpha and beta in theirs.
        sorted.sort(0, Qt::AscendingOrder);
        QCOMPARE(names(sorted), (QStringList{"delta", "gamma", "alpha", "beta"}));
        sorted.sort(0, Qt::DescendingOrder);
        // Descending reverses the comparison, so disabled values come first then; the
        // popup only sorts ascending.
        QCOMPARE(names(sorted), (QStringList{"beta", "alpha", "gamma", "delta"}));
    }

    // The value list's own texts give the order the generic comparison gives:
    // case-insensitive text, numbers as text, equal texts in list order.
    void valueListSortsLikeTheGenericComparison_data()
    {
        // The enum is stored as an int and cast back in the test, so it needs no metatype of its
        // own.
        QTest::addColumn<int>("caseSensitivity");
        QTest::newRow("case-insensitive") << int(Qt::CaseInsensitive);
        QTest::newRow("case-sensitive") << int(Qt::CaseSensitive);
    }

    void valueListSortsLikeTheGenericComparison()
    {
        QFETCH(int, caseSensitivity);
        // The values cover the ties and oddities of sorting: three spellings of "zeta" that are
        // equal without case, an accented letter, numbers and an empty text. None is disabled, so
        // only the text comparison decides.
        const QVariantList values{"beta",  "Alpha", "alpha2",  QStringLiteral("Émile"),
                                  "emile", 10,      9,         "ZETA",
                                  "zeta",  "Zeta",  QString(), 2.5};
        FilterItemListModel list(values);
        FlagEnableSortProxyModel fast;
        fast.setSourceModel(&list);
        fast.setSortCaseSensitivity(Qt::CaseSensitivity(caseSensitivity));
        fast.sort(0, Qt::AscendingOrder);
        // A plain QSortFilterProxyModel over the same list serves as the reference.
        QSortFilterProxyModel generic;
        generic.setSourceModel(&list);
        generic.setSortCaseSensitivity(Qt::CaseSensitivity(caseSensitivity));
        generic.sort(0, Qt::AscendingOrder);
        QCOMPARE(names(fast), names(generic));
        // Numbers compare as text, character by character, so "10" comes before "2.5" and "9".
        if (caseSensitivity == Qt::CaseInsensitive)
            QCOMPARE(names(fast).mid(0, 5), (QStringList{"", "10", "2.5", "9", "Alpha"}));
    }

    // The chain is value list, then sorting and searching, then the select-all row. A click on
    // that row may touch only values that match the search and are enabled.
    void selectAllOverSearchChain()
    {
        FilterItemListModel list({"Paris", "Lyon", "Pau", "Nice"});
        list.setDisabledValues({"Pau"});
        list.setCheckedValues({"Lyon", "Pau"});
        FlagEnableSortProxyModel sorted;
        sorted.setSourceModel(&list);
        sorted.setFilterCaseSensitivity(Qt::CaseInsensitive);
        SelectAllProxyModel all;
        all.setSourceModel(&sorted);
        // Four values plus the added row 0.
        QCOMPARE(all.rowCount(), 5);
        QCOMPARE(all.index(0, 0).data().toString(), QStringLiteral("(Select all)"));
        QCOMPARE(all.index(0, 0).data(Qt::FontRole).value<QFont>().weight(), 75);
        // Lyon and Pau are checked while Paris and Nice are not, hence the partial state.
        QCOMPARE(all.index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::PartiallyChecked));
        QVERIFY(all.flags(all.index(2, 0)) & Qt::ItemIsUserCheckable);

        sorted.setFilterFixedString(QStringLiteral("pa")); // Paris, Pau
        QCOMPARE(all.rowCount(), 3);
        QSignalSpy selectAll(&all, &SelectAllProxyModel::selectAllChanged);
        QSignalSpy global(&all, &SelectAllProxyModel::globalCheckStateChanged);
        QSignalSpy listChanged(&list, &QAbstractItemModel::dataChanged);
        QVERIFY(all.setData(all.index(0, 0), Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(listChanged.count(), 0); // the whole chain was silent
        QCOMPARE(selectAll.count(), 1);
        // The state covers the rows that match the search: Paris has just been checked and Pau
        // already was.
        QCOMPARE(selectAll.at(0).at(0).value<Qt::CheckState>(), Qt::Checked);
        QCOMPARE(global.at(0).at(0).toBool(), true);
        // Paris matched and changed; Lyon and Nice did not match; Pau is disabled.
        QCOMPARE(list.checkedValues(), (QVariantList{"Paris", "Lyon", "Pau"}));
        QVERIFY(all.setData(all.index(0, 0), Qt::Unchecked, Qt::CheckStateRole));
        // Only Paris is cleared. Pau matches too but is disabled, and Lyon is outside the search.
        QCOMPARE(list.checkedValues(), (QVariantList{"Lyon", "Pau"}));
        QCOMPARE(global.at(1).at(0).toBool(), false);
        // Rows are forwarded to the source.
        QVERIFY(all.mapToSource(all.index(0, 0)) == QModelIndex());
        // The added row exists only in this proxy. It has no source index and no children, so the
        // model stays a flat list.
        QCOMPARE(all.rowCount(all.index(0, 0)), 0);
    }

    void selectAllWhenAlreadyChecked()
    {
        FilterItemListModel list({"a", "b"});
        SelectAllProxyModel all;
        all.setSourceModel(&list);
        QCOMPARE(all.index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QSignalSpy selectAll(&all, &SelectAllProxyModel::selectAllChanged);
        QSignalSpy global(&all, &SelectAllProxyModel::globalCheckStateChanged);
        QVERIFY(all.setData(all.index(0, 0), Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(list.checkedValues(), (QVariantList{"a", "b"}));
        // The click is announced even though no value changed, so listeners must cope with a
        // repeated state.
        QCOMPARE(selectAll.count(), 1);
        QCOMPARE(global.at(0).at(0).toBool(), true);
    }

    void selectAllOfEmptyList()
    {
        FilterItemListModel list;
        SelectAllProxyModel all;
        all.setSourceModel(&list);
        // The select-all row is present even when there are no values.
        QCOMPARE(all.rowCount(), 1);
        QCOMPARE(all.index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QCOMPARE(all.aggregateCheckState(QModelIndex(), false), Qt::Unchecked);
        QSignalSpy selectAll(&all, &SelectAllProxyModel::selectAllChanged);
        QSignalSpy global(&all, &SelectAllProxyModel::globalCheckStateChanged);
        // Checking it with nothing below still succeeds and is announced once.
        QVERIFY(all.setData(all.index(0, 0), Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(selectAll.count(), 1);
        QCOMPARE(global.count(), 1);
        QCOMPARE(all.rowCount(), 1);
    }

    // Proxy row n + 1 stands for source row n, and every forwarded row signal has to carry that
    // shift.
    void sourceRowSignalsShiftedByOne()
    {
        QStandardItemModel source;
        for (const char* s : {"b", "d"})
            source.appendRow(new QStandardItem(QString::fromLatin1(s)));
        SelectAllProxyModel all;
        all.setSourceModel(&source);
        // "d" is source row 1, so proxy row 2.
        QPersistentModelIndex d = all.index(2, 0);
        QSignalSpy inserted(&all, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&all, &QAbstractItemModel::rowsRemoved);
        source.insertRow(0, new QStandardItem("a"));
        QCOMPARE(inserted.count(), 1);
        // Argument 1 is the first inserted row: source row 0 becomes proxy row 1, and "d" moves
        // from 2 to 3.
        QCOMPARE(inserted.at(0).at(1).toInt(), 1);
        QCOMPARE(d.row(), 3);
        QCOMPARE(d.data().toString(), QStringLiteral("d"));
        // The source now holds a, b, d. Removing its row 1 is reported as proxy row 2, and "d"
        // moves back to 2.
        source.removeRow(1); // "b"
        QCOMPARE(removed.at(0).at(1).toInt(), 2);
        QCOMPARE(d.row(), 2);
        // A re-sort below keeps persistent indexes on their rows.
        QSortFilterProxyModel sorted;
        sorted.setSourceModel(&source);
        all.setSourceModel(&sorted);
        QPersistentModelIndex a = all.index(1, 0);
        QCOMPARE(a.data().toString(), QStringLiteral("a"));
        // The order becomes d, a. The persistent index must follow "a" to row 2 instead of staying
        // on row 1.
        sorted.sort(0, Qt::DescendingOrder);
        QCOMPARE(a.row(), 2);
        QCOMPARE(a.data().toString(), QStringLiteral("a"));
        QCOMPARE(all.index(1, 0).data().toString(), QStringLiteral("d"));
    }

    void sourceChangesRepaintSelectAll()
    {
        FilterItemListModel list({"a", "b"});
        SelectAllProxyModel all;
        all.setSourceModel(&list);
        QSignalSpy changed(&all, &QAbstractItemModel::dataChanged);
        QSignalSpy selectAll(&all, &SelectAllProxyModel::selectAllChanged);
        list.setData(list.index(1), Qt::Unchecked, Qt::CheckStateRole);
        QCOMPARE(changed.count(), 1);
        // A single signal spans row 0 to row 2. Source row 1 is proxy row 2, and row 0 is included
        // because its combined state depends on every value.
        QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 0);
        QCOMPARE(changed.at(0).at(1).toModelIndex().row(), 2);
        QCOMPARE(selectAll.at(0).at(0).value<Qt::CheckState>(), Qt::PartiallyChecked);
        all.setSelectAllText(QStringLiteral("(Select visible items)"));
        QCOMPARE(all.index(0, 0).data().toString(), QStringLiteral("(Select visible items)"));
    }

private:
    // Created in initTestCase() and released in cleanupTestCase(), so one environment spans all
    // the test functions.
    std::unique_ptr<KSTest::WidgetEnv> m_env;
};

// Creates the application object before the tests run. The .moc file is included because the
// Q_OBJECT classes are defined in this source file.
QTEST_MAIN(TestFilterModels)
#include "tst_filter_models.moc"
