// The review models of the synchronization and import wizards: the pattern
// list with its resolution methods, colours and flags, and the changed-cell
// list with its check boxes.
#include "merge/diff/merge_fixture.h"

#include "core/localization/localization.h"
#include "merge/review/changed_cell_model.h"
#include "merge/review/pattern_diff_table_model.h"

#include <QAbstractItemModelTester>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>
#include <QSignalSpy>
#include <QtTest>

using namespace KS;
using namespace KSTest;

namespace {
// The decision is stored as given and the state is set by hand, not found by comparing. The sides
// follow the state: Common and Conflict get both, New only the remote one, LocalOnly only the
// local one. The names differ even on a Common line, so these lines suit tests of states and
// decisions, not of the comparison itself.
DiffLine lineOf(DiffState state, DecisionState decision)
{
    DiffLine line;
    line.state = state;
    line.decision = decision;
    if (state != DiffState::New)
        line.local = std::make_unique<RowValues>(rowOf("Key=1;Name=local"));
    if (state != DiffState::LocalOnly)
        line.remote = std::make_unique<RowValues>(rowOf("Key=1;Name=remote"));
    return line;
}

// One line per state, all undecided but the common one.
PatternDiff fourStates()
{
    // The order is fixed: the expected strings of the applyMethod tests list the decisions in it,
    // and lockedLineKeepsItsDecision takes index 1 to be the conflict.
    PatternDiff diff;
    diff.lines.push_back(lineOf(DiffState::Common, DecisionState::AcceptLocal));
    diff.lines.push_back(lineOf(DiffState::Conflict, DecisionState::Undecided));
    diff.lines.push_back(lineOf(DiffState::New, DecisionState::Undecided));
    diff.lines.push_back(lineOf(DiffState::LocalOnly, DecisionState::Undecided));
    return diff;
}

// A diff with nothing left to merge: its single line is common and already decided. idleEntry
// needs exactly that.
PatternDiff identical()
{
    PatternDiff diff;
    diff.lines.push_back(lineOf(DiffState::Common, DecisionState::AcceptLocal));
    return diff;
}

const char* decisionName(DecisionState state)
{
    // There is no default label, so a compiler can warn when a decision is added to the
    // enumeration; the question mark is reached only by a value outside the four cases.
    switch (state) {
    case DecisionState::AcceptLocal:
        return "local";
    case DecisionState::AcceptRemote:
        return "remote";
    case DecisionState::Undecided:
        return "undecided";
    case DecisionState::Rejected:
        return "rejected";
    }
    return "?";
}

// Joins the decisions in line order, so that one string comparison checks a whole diff;
// fourStates() as built gives "local undecided undecided undecided".
QString decisions(const PatternDiff& diff)
{
    QStringList names;
    for (const DiffLine& line : diff.lines)
        names << decisionName(line.decision);
    return names.join(QLatin1Char(' '));
}
} // namespace

// Each model is given a pointer to a vector that the test owns, so a test can change data through
// the model and read the result straight from the vector. The vector is declared before the model
// and therefore outlives it.
class TestReviewModels : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The tests compare displayed texts and headers literally, so the language has to be fixed
        // before any of them runs.
        CLocalization::instance().setLanguageExact(QStringLiteral("en"));
        // QSignalSpy keeps signal arguments as variants; the role list of dataChanged can be read
        // back from the spy only when its type is registered.
        qRegisterMetaType<QVector<int>>();
    }

    void methodTexts()
    {
        QCOMPARE(resolutionMethodText(ResolutionMethod::AcceptNewResolveRemote),
                 QString("Accept all new data, resolve conflicts using incoming data"));
        QCOMPARE(resolutionMethodFromText("Ignore"), ResolutionMethod::Ignore);
        QCOMPARE(resolutionMethodFromText("Accept local data"), ResolutionMethod::AcceptLocal);
        // An unknown text is no error, it gives Customize; setMethod relies on the same fallback
        // through the model.
        QCOMPARE(resolutionMethodFromText("something else"), ResolutionMethod::Customize);
        registerResolutionMethodType();
        // The lookup goes by the registered name as a string, so the name has to match this
        // spelling exactly.
        QVERIFY(QMetaType::type("KS::ResolutionMethod::Method") != QMetaType::UnknownType);
    }

    // Columns Common, Conflict, New, LocalOnly after the method.
    void applyMethod_data()
    {
        // The numbers are cast to ResolutionMethod::Method, so the rows also pin the enumeration's
        // values: renumbering it breaks them.
        QTest::addColumn<int>("method");
        QTest::addColumn<QString>("decisions");
        // clang-format off
        QTest::newRow("customize")        << 0 << "local undecided undecided undecided";
        // Keeping local data means turning down the line that exists only on the incoming side,
        // hence "rejected" for New. The next row mirrors it: with incoming data the LocalOnly line
        // is rejected.
        QTest::newRow("local")            << 1 << "local local rejected local";
        QTest::newRow("incoming")         << 2 << "local remote remote rejected";
        // Methods 3 and 4 keep the lines of both sides, New as remote and LocalOnly as local, and
        // differ only in the conflict.
        QTest::newRow("new, local wins")  << 3 << "local local remote local";
        QTest::newRow("new, remote wins") << 4 << "local remote remote local";
        QTest::newRow("ignore")           << 5 << "local undecided undecided undecided";
        // clang-format on
    }

    void applyMethod()
    {
        QFETCH(int, method);
        QFETCH(QString, decisions);
        // Sheet and pattern are null, so applyMethod has to work from the diff and the method
        // alone.
        PatternDiffEntry entry(nullptr, nullptr, fourStates());
        entry.method = ResolutionMethod::Method(method);
        entry.applyMethod();
        // The fetched variable has the same name as the helper function and hides it; the leading
        // colons reach the function.
        QCOMPARE(::decisions(entry.diff), decisions);
    }

    void lockedLineKeepsItsDecision()
    {
        PatternDiffEntry entry(nullptr, nullptr, fourStates());
        // Without the lock the conflict would become "remote", as in the "incoming" row of
        // applyMethod; locked, it stays undecided while the other lines follow the method.
        entry.diff.lines[1].locked = true;
        entry.method = ResolutionMethod::AcceptRemote;
        entry.applyMethod();
        QCOMPARE(decisions(entry.diff), QString("local undecided remote rejected"));
    }

    // A new entry: incoming data chosen, name and sheet bold until reviewed,
    // an orange text while lines differ, all six methods offered.
    void newEntry()
    {
        PeopleFixture f;
        QVERIFY(f.ok);
        std::vector<PatternDiffEntry> entries;
        entries.emplace_back(f.sheet, f.pattern, fourStates());
        PatternDiffTableModel model(&entries);
        // The tester checks the model's consistency now and again whenever the model signals a
        // change, and reports a violation as a failure of this test.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);

        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.columnCount(), 3);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QString("Name"));
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QString("Sheet"));
        QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QString("Action"));
        QVERIFY(!model.headerData(0, Qt::Vertical).isValid());
        QCOMPARE(model.index(0, 0).data().toString(), QString("People"));
        QCOMPARE(model.index(0, 1).data().toString(), QString("Sheet1"));
        QCOMPARE(model.index(0, 2).data().toString(), QString("Accept incoming data"));
        // Role 258 carries the method as its number, here 2 for incoming data, where the display
        // role gives its text.
        QCOMPARE(model.index(0, 2).data(258).toInt(), 2);
        QVERIFY(model.index(0, 0).data(Qt::FontRole).value<QFont>().bold());
        QVERIFY(!model.index(0, 2).data(Qt::FontRole).isValid());
        QCOMPARE(model.index(0, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(0xFF, 0x7F, 0x50));
        QVERIFY(!model.index(0, 0).data(Qt::BackgroundRole).isValid());
        // Role 256 lists the texts of the methods on offer, and only the action column answers it.
        QCOMPARE(model.index(0, 2).data(256).toStringList().size(), 6);
        QVERIFY(!model.index(0, 0).data(256).isValid());
        QCOMPARE(model.flags(model.index(0, 2)),
                 Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren | Qt::ItemIsEditable);
        QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));

        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // Role 257 sets the entry's reviewed flag and is accepted on the name column.
        QVERIFY(model.setData(model.index(0, 0), true, 257));
        QVERIFY(entries[0].reviewed);
        // Argument 2 of dataChanged is the list of changed roles.
        QCOMPARE(changed.takeFirst().at(2).value<QVector<int>>(), QVector<int>{257});
        // A reviewed entry returns no font at all, not a font with bold turned off.
        QVERIFY(!model.index(0, 0).data(Qt::FontRole).isValid());
    }

    // Nothing to merge in a pattern that cannot grow or shrink: disabled,
    // greyed, black, only "Ignore" offered.
    void idleEntry()
    {
        PeopleFixture f;
        QVERIFY(f.ok);
        // Both flags have to be off for the entry to be idle; setting addLine alone opens it again
        // further down.
        f.pattern->addLine = false;
        f.pattern->delLine = false;
        std::vector<PatternDiffEntry> entries;
        entries.emplace_back(f.sheet, f.pattern, identical());
        PatternDiffTableModel model(&entries);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.flags(model.index(0, 2)), Qt::ItemFlags(Qt::NoItemFlags));
        QCOMPARE(model.index(0, 1).data(Qt::BackgroundRole).value<QColor>(),
                 QGuiApplication::palette().color(QPalette::Disabled, QPalette::Window));
        QCOMPARE(model.index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
        QCOMPARE(model.index(0, 2).data(256).toStringList(), QStringList{"Ignore"});
        QVERIFY(!model.index(0, 0).data(Qt::FontRole).isValid());

        // The same diff in a pattern that may change its lines stays open.
        f.pattern->addLine = true;
        // The model was built while the flag was off, so it must read the pattern on each call and
        // not keep a copy of the flag.
        QVERIFY(model.flags(model.index(0, 2)) & Qt::ItemIsEditable);
        QVERIFY(!model.index(0, 1).data(Qt::ForegroundRole).isValid());
    }

    void foregroundByMethod_data()
    {
        // The decided column matters for customize only: red while lines wait for a decision,
        // green once they are decided.
        QTest::addColumn<int>("method");
        QTest::addColumn<bool>("decided");
        QTest::addColumn<QColor>("colour");
        // clang-format off
        QTest::newRow("customize, undecided") << 0 << false << QColor(Qt::red);
        QTest::newRow("customize, decided")   << 0 << true  << QColor(Qt::darkGreen);
        QTest::newRow("local")                << 1 << false << QColor(0xFF, 0x7F, 0x50);
        QTest::newRow("ignore")               << 5 << false << QColor(Qt::gray);
        // clang-format on
    }

    void foregroundByMethod()
    {
        QFETCH(int, method);
        QFETCH(bool, decided);
        QFETCH(QColor, colour);
        PeopleFixture f;
        QVERIFY(f.ok);
        std::vector<PatternDiffEntry> entries;
        entries.emplace_back(f.sheet, f.pattern, fourStates());
        // Decided before the model exists; setting customize afterwards must leave these decisions
        // standing, or the colour would be red.
        if (decided)
            entries[0].diff.acceptRemote(true, false);
        PatternDiffTableModel model(&entries);
        QVERIFY(model.setData(model.index(0, 2), QVariant::fromValue(ResolutionMethod::Method(method)), 258));
        QCOMPARE(model.index(0, 0).data(Qt::ForegroundRole).value<QColor>(), colour);
    }

    void setMethod()
    {
        PeopleFixture f;
        QVERIFY(f.ok);
        std::vector<PatternDiffEntry> entries;
        entries.emplace_back(f.sheet, f.pattern, fourStates());
        PatternDiffTableModel model(&entries);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

        QVERIFY(model.setData(model.index(0, 2), "Ignore", Qt::EditRole));
        QCOMPARE(entries[0].method, ResolutionMethod::Ignore);
        // Unlike a number outside the methods, an unknown text is accepted: the call returns true
        // and the method falls back to Customize.
        QVERIFY(model.setData(model.index(0, 2), "no such method", Qt::EditRole));
        QCOMPARE(entries[0].method, ResolutionMethod::Customize);
        // This is the first signal, the one from "Ignore"; an empty role list tells views that any
        // role may have changed.
        QCOMPARE(changed.takeFirst().at(2).value<QVector<int>>(), QVector<int>());

        // The number role works from the sheet column too, while the edit role is taken in column
        // 2 only.
        QVERIFY(model.setData(model.index(0, 1), 4, 258));
        QCOMPARE(entries[0].method, ResolutionMethod::AcceptNewResolveRemote);
        QCOMPARE(model.index(0, 2).data().toString(),
                 QString("Accept all new data, resolve conflicts using incoming data"));
        // Refused: a number outside the methods, the edit role outside column 2, other roles.
        QVERIFY(!model.setData(model.index(0, 2), 9, 258));
        QVERIFY(!model.setData(model.index(0, 1), "Ignore", Qt::EditRole));
        QVERIFY(!model.setData(model.index(0, 2), 1, Qt::DisplayRole));
        QVERIFY(!model.setData(QModelIndex(), 1, 258));
        QCOMPARE(entries[0].method, ResolutionMethod::AcceptNewResolveRemote);
    }

    // Ticking the header when some cells are ticked ticks them all; unticking
    // leaves the output-only cell ticked and its row disabled.
    void changedCells()
    {
        PeopleFixture f;
        QVERIFY(f.ok);
        // The last two values of a cell are output-only and selected. Addresses take the column
        // first: column 28 is 26 + 2, so AB, and with row 12 the cell reads AB12.
        std::vector<ChangedCell> cells{
            {f.sheet, makeCellAddress(2, 3), "old", "new", false, true},
            {f.sheet, makeCellAddress(28, 12), "", "=SUM(A1:A2)", false, false},
            {f.sheet, makeCellAddress(1, 1), "1", "2", true, true},
        };
        QstChangedCellModel model(&cells);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.columnCount(), 4);
        QCOMPARE(model.rowCount(), 3);
        const QStringList headers{
            model.headerData(0, Qt::Horizontal).toString(), model.headerData(1, Qt::Horizontal).toString(),
            model.headerData(2, Qt::Horizontal).toString(), model.headerData(3, Qt::Horizontal).toString()};
        QCOMPARE(headers, (QStringList{"Sheet", "Cell", "Old value", "New value"}));
        QCOMPARE(model.index(1, 0).data().toString(), QString("Sheet1"));
        QCOMPARE(model.index(1, 1).data().toString(), QString("AB12"));
        QCOMPARE(model.index(0, 2).data().toString(), QString("old"));
        QCOMPARE(model.index(1, 3).data().toString(), QString("=SUM(A1:A2)"));
        QCOMPARE(model.index(1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QVERIFY(!model.index(1, 1).data(Qt::CheckStateRole).isValid());
        // Two of the three cells start selected, so the header is neither checked nor unchecked.
        QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::CheckStateRole).toInt(), int(Qt::PartiallyChecked));
        QCOMPARE(model.flags(model.index(0, 0)), Qt::ItemIsSelectable | Qt::ItemIsEnabled |
                                                     Qt::ItemNeverHasChildren | Qt::ItemIsUserCheckable);
        QCOMPARE(model.flags(model.index(2, 0)), Qt::ItemFlags(Qt::NoItemFlags));

        QSignalSpy header(&model, &QAbstractItemModel::headerDataChanged);
        for (int row = 0; row < model.rowCount(); ++row)
            QVERIFY(model.setData(model.index(row, 0), Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::CheckStateRole).toInt(), int(Qt::Checked));
        // One signal for each call, although rows 0 and 2 were ticked already: setting the same
        // state again still announces the header.
        QCOMPARE(header.size(), 3);
        // Argument 2 is the last section of the signal, so it reaches the last of the four
        // columns.
        QCOMPARE(header.first().at(2).toInt(), 3);

        // The call returns true for the output-only row as well, though its cell stays selected;
        // the return value does not show that the tick changed.
        for (int row = 0; row < model.rowCount(); ++row)
            QVERIFY(model.setData(model.index(row, 0), Qt::Unchecked, Qt::CheckStateRole));
        QCOMPARE(cells[0].selected, false);
        QCOMPARE(cells[1].selected, false);
        QCOMPARE(cells[2].selected, true);
        QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::CheckStateRole).toInt(), int(Qt::PartiallyChecked));

        // Refused: a column without check boxes, a value that is not valid, and a role other than
        // the check state.
        QVERIFY(!model.setData(model.index(0, 1), Qt::Checked, Qt::CheckStateRole));
        QVERIFY(!model.setData(model.index(0, 0), QVariant(), Qt::CheckStateRole));
        QVERIFY(!model.setData(model.index(0, 0), Qt::Checked, Qt::EditRole));

        // The vector is emptied behind the model's back, so reset() has to follow before the model
        // is asked again. With no cells the header is unchecked, not checked.
        cells.clear();
        model.reset();
        QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    }
};

// The generated main creates the application object before the tests run; idleEntry needs it to
// read the palette.
QTEST_MAIN(TestReviewModels)
#include "tst_review_models.moc"
