// Reviewing a comparison: bulk decisions, locked lines, counts, colours, the
// snapshot behind undo and redo of decisions, and the rows a review yields.
#include "merge_fixture.h"

#include "merge/diff/pattern_diff.h"

#include <QtTest>

using namespace KS;
using namespace KSTest;

namespace {
// An empty text leaves that side's pointer null, which is how a DiffLine says it has no row there,
// so a one-sided line is built by passing "" for the other side.
DiffLine line(DiffState state, DecisionState decision, const QString& local, const QString& remote,
              bool locked = false)
{
    DiffLine result;
    result.state = state;
    result.decision = decision;
    result.locked = locked;
    if (!local.isEmpty())
        result.local = std::make_unique<RowValues>(rowOf(local));
    if (!remote.isEmpty())
        result.remote = std::make_unique<RowValues>(rowOf(remote));
    return result;
}

// One line of each kind, as the comparison leaves them: a common line, a
// conflict, a new row, a local-only line, and a new row locked out.
PatternDiff sample()
{
    // Tests address these lines by index and spell their decisions as one string, "LUUUX" at the
    // start, so a line added or moved here changes the expected strings and indexes below. The
    // common line carries only a local row.
    PatternDiff d;
    d.lines.push_back(line(DiffState::Common, DecisionState::AcceptLocal, "Key=1;Name=Ann", ""));
    d.lines.push_back(
        line(DiffState::Conflict, DecisionState::Undecided, "Key=2;Name=Bob", "Key=2;Name=Bobby"));
    d.lines.push_back(line(DiffState::New, DecisionState::Undecided, "", "Key=3;Name=Cy"));
    d.lines.push_back(line(DiffState::LocalOnly, DecisionState::Undecided, "Key=4;Name=Di", ""));
    d.lines.push_back(line(DiffState::New, DecisionState::Rejected, "", "Key=5;Name=Ed", true));
    return d;
}

// Decisions as letters: L accept local, R accept remote, U undecided, X rejected.
QString letters(const PatternDiff& d)
{
    QString text;
    // The decision's number is the index into the string, so the letters must stay in enum order:
    // 0 accept local, 1 accept remote, 2 undecided, 3 rejected. A new enum value needs its letter
    // here.
    for (int decision : d.decisions())
        text += QLatin1Char("LRUX"[decision]);
    return text;
}

// The texts come out with their columns in sorted order, so expected rows must be written that way
// too, Key before Name.
QStringList rowsText(const std::vector<RowValues>& rows)
{
    QStringList texts;
    for (const RowValues& row : rows)
        texts << textOf(row);
    return texts;
}
} // namespace

// Qt Test calls each private slot, and one with a _data twin runs once per row of it. Each test
// builds its own PatternDiff, so none depends on what another decided.
class TestDiffDecisions : public QObject
{
    Q_OBJECT

private slots:
    // Each expected string reads common, conflict, new, local-only, locked. The first stays L and
    // the last X in every row, since no bulk call may move them.
    void bulkDecisions_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("rejectOneSided");
        QTest::addColumn<bool>("keepConflicts");
        QTest::addColumn<QString>("decisions");
        // Taking the local side settles the conflict as L and keeps the local-only line, while the
        // new row has no local side and is rejected because one-sided lines are to be refused.
        QTest::newRow("all local") << "local" << true << false << "LLXLX";
        QTest::newRow("local, one-sided left open") << "local" << false << false << "LLULX";
        QTest::newRow("local, conflicts kept") << "local" << true << true << "LUXLX";
        // The mirror of the local case: the new row is taken and the local-only line, which has no
        // incoming side, is rejected.
        QTest::newRow("all incoming") << "remote" << true << false << "LRRXX";
        QTest::newRow("incoming, one-sided left open") << "remote" << false << false << "LRRUX";
        QTest::newRow("incoming, conflicts kept") << "remote" << true << true << "LURXX";
        // Two passes in turn: the incoming one gives LURUX, then the local one takes the
        // local-only line and gives LURLX. With rejectOneSided false the second pass must not take
        // back the new row already accepted.
        QTest::newRow("all new data, conflicts open") << "remote+local" << false << true << "LURLX";
        // The cancel branch reads neither flag; the two false values only fill the columns.
        QTest::newRow("cancel") << "cancel" << false << false << "LUUUX";
    }

    void bulkDecisions()
    {
        QFETCH(QString, operation);
        QFETCH(bool, rejectOneSided);
        QFETCH(bool, keepConflicts);
        QFETCH(QString, decisions);
        PatternDiff d = sample();
        if (operation == "local") {
            d.acceptLocal(rejectOneSided, keepConflicts);
        } else if (operation == "remote") {
            d.acceptRemote(rejectOneSided, keepConflicts);
        } else if (operation == "remote+local") {
            d.acceptRemote(rejectOneSided, keepConflicts);
            d.acceptLocal(rejectOneSided, keepConflicts);
        } else {
            // The sample already starts at LUUUX, the very result expected, so it is first moved
            // to LRRXX; otherwise a cancel that did nothing would pass.
            d.acceptRemote(true, false);
            d.cancelAllDecisions();
        }
        QCOMPARE(letters(d), decisions);
    }

    // A decided conflict stays as it is when conflicts are kept; a locked line
    // never moves, one line at a time either.
    void keptConflictsAndLockedLines()
    {
        PatternDiff d = sample();
        // The conflict is decided by hand before the bulk call, giving LLUUX. The incoming pass
        // then changes only the new row, and the local-only line stays open because rejectOneSided
        // is false.
        PatternDiff::acceptLocal(d.lines[1], false, false);
        d.acceptRemote(false, true);
        QCOMPARE(letters(d), QString("LLRUX"));
        PatternDiff::acceptRemote(d.lines[4], false, false);
        PatternDiff::acceptLocal(d.lines[4], true, false);
        QCOMPARE(d.lines[4].decision, DecisionState::Rejected);
    }

    void counts()
    {
        PatternDiff d = sample();
        using States = std::map<DiffState, int>;
        using Decisions = std::map<DecisionState, int>;
        // The locked row counts among the new ones, hence 2. The parentheses around the braced map
        // keep its commas from being read as separators of macro arguments.
        QVERIFY(d.countByState(false) == (States{{DiffState::Common, 1},
                                                 {DiffState::Conflict, 1},
                                                 {DiffState::New, 2},
                                                 {DiffState::LocalOnly, 1}}));
        // A decision that no line has is still present with a count of 0, as the accept-remote
        // entry shows, so callers can read every entry without testing for it first.
        QVERIFY(d.countByDecision() == (Decisions{{DecisionState::AcceptLocal, 1},
                                                  {DecisionState::AcceptRemote, 0},
                                                  {DecisionState::Undecided, 3},
                                                  {DecisionState::Rejected, 1}}));
        PatternDiff::acceptRemote(d.lines[1], false, false);
        // A decided conflict counts only among all conflicts.
        QCOMPARE(d.countByState(false).at(DiffState::Conflict), 0);
        QCOMPARE(d.countByState(true).at(DiffState::Conflict), 1);
        QCOMPARE(d.countByDecision().at(DecisionState::AcceptRemote), 1);
        QVERIFY(d.hasState(DiffState::LocalOnly));
        QVERIFY(!d.isIdentical());
        QVERIFY(!d.isFullyDecided());
        // Until here the new and local-only lines were still open. This call brings the lines to
        // LRRXX: nothing is undecided, and as incoming rows are taken and a local one dropped, the
        // result is not a no-op.
        d.acceptRemote(true, false);
        QVERIFY(d.isFullyDecided());
        QVERIFY(!d.isNoOp());
    }

    void emptyDiff()
    {
        PatternDiff d;
        QVERIFY(d.isIdentical());
        QVERIFY(d.isFullyDecided());
        QVERIFY(d.isNoOp());
        QVERIFY(!d.hasState(DiffState::Conflict));
        // All four states have an entry even without lines, so at() finds each of them instead of
        // throwing.
        QCOMPARE(d.countByState(true).size(), size_t(4));
        QCOMPARE(d.countByDecision().at(DecisionState::Undecided), 0);
        QVERIFY(d.resultRows().empty());
        d.acceptLocal(true, false);
        QVERIFY(d.lines.empty());
    }

    void noOpWhenOnlyLockedRowsAreLeftOut()
    {
        PatternDiff d;
        d.lines.push_back(line(DiffState::Common, DecisionState::AcceptLocal, "Key=1", ""));
        d.lines.push_back(line(DiffState::New, DecisionState::Rejected, "", "Key=2", true));
        // The locked row is rejected, so the rows to write equal the local ones and nothing would
        // change. The two sides still differ, which is why isIdentical is false for the same
        // lines.
        QVERIFY(d.isNoOp());
        QVERIFY(!d.isIdentical());
    }

    // The snapshot the merge view keeps: undo gives the earlier decisions back,
    // redo the later ones; a short snapshot leaves the remaining lines alone.
    void undoAndRedoOfDecisions()
    {
        PatternDiff d = sample();
        // The snapshot is one number per line, in line order, with no link to the row itself, so
        // it fits only the list of lines it was taken from.
        const std::vector<int> before = d.decisions();
        d.acceptRemote(true, false);
        const std::vector<int> after = d.decisions();
        QCOMPARE(letters(d), QString("LRRXX"));
        d.restoreDecisions(before);
        QCOMPARE(letters(d), QString("LUUUX"));
        d.restoreDecisions(after);
        QCOMPARE(letters(d), QString("LRRXX"));
        // Two entries for five lines: the first two become L and U, the other three keep R, X and
        // X.
        d.restoreDecisions({0, 2});
        QCOMPARE(letters(d), QString("LURXX"));
        // This puts the conflict back to R, so the next check can show that the unknown 7 leaves
        // it at R rather than resetting it.
        d.restoreDecisions(after);
        d.restoreDecisions({0, 7, 2, 2, 3, 1});
        QCOMPARE(letters(d), QString("LRUUX")); // an unknown decision is ignored, extra entries too
    }

    void resultRows_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QStringList>("rows");
        // "none" matches no branch of the test, so the sample keeps its first decisions and only
        // the common line yields a row.
        QTest::newRow("undecided and rejected give nothing") << "none" << QStringList{"Key=1;Name=Ann"};
        QTest::newRow("all local") << "local"
                                   << QStringList{"Key=1;Name=Ann", "Key=2;Name=Bob", "Key=4;Name=Di"};
        QTest::newRow("all incoming")
            << "remote" << QStringList{"Key=1;Name=Ann", "Key=2;Name=Bobby", "Key=3;Name=Cy"};
        // The decisions are LURLX: key 2 is missing from the rows because its conflict is still
        // open. An undecided line is left out altogether; it does not fall back to its local row.
        QTest::newRow("new accepted, local line kept")
            << "new" << QStringList{"Key=1;Name=Ann", "Key=3;Name=Cy", "Key=4;Name=Di"};
    }

    void resultRows()
    {
        QFETCH(QString, operation);
        QFETCH(QStringList, rows);
        PatternDiff d = sample();
        if (operation == "local")
            d.acceptLocal(true, false);
        else if (operation == "remote")
            d.acceptRemote(true, false);
        else if (operation == "new") {
            d.acceptRemote(false, true);
            d.acceptLocal(false, true);
        }
        QCOMPARE(rowsText(d.resultRows()), rows);
    }

    void valuesOfLines()
    {
        const PatternDiff d = sample();
        QCOMPARE(textOf(PatternDiff::remoteValues(d.lines[0])), QString("Key=1;Name=Ann"));
        QCOMPARE(textOf(PatternDiff::localValues(d.lines[1])), QString("Key=2;Name=Bob"));
        QCOMPARE(textOf(PatternDiff::remoteValues(d.lines[1])), QString("Key=2;Name=Bobby"));
        QVERIFY(PatternDiff::localValues(d.lines[2]).isEmpty());
        QVERIFY(PatternDiff::remoteValues(d.lines[3]).isEmpty());
        QVERIFY(PatternDiff::resultValues(d.lines[1]).isEmpty());
        // With no local row the columns are taken from the incoming one.
        QCOMPARE(PatternDiff::columnsOf(d.lines[2]), (std::vector<QString>{"Key", "Name"}));
        QVERIFY(PatternDiff::columnsOf(DiffLine()).empty());
        // The rows are held by unique_ptr, so copying a line must clone them; the pointer check
        // below proves that the copy has a row of its own.
        const DiffLine copy = d.lines[1];
        QCOMPARE(textOf(*copy.remote), QString("Key=2;Name=Bobby"));
        QVERIFY(copy.remote.get() != d.lines[1].remote.get());
    }

    void colours_data()
    {
        // The index picks a line of the sample and the decision is the enum's number, 0 to 3, set
        // on that line whatever it was before.
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("decision");
        QTest::addColumn<QColor>("local");
        QTest::addColumn<QColor>("remote");
        QTest::addColumn<QColor>("result");
        const QColor base(Qt::white), coral(255, 127, 80);
        QTest::newRow("common keeps the base") << 0 << 0 << base << base << base;
        QTest::newRow("undecided conflict") << 1 << 2 << coral << coral << QColor(Qt::gray);
        // The side without a row is gray and the side that has one is yellow. The local-only case
        // is the same with the sides exchanged.
        QTest::newRow("undecided new")
            << 2 << 2 << QColor(Qt::gray) << QColor(Qt::yellow) << QColor(Qt::gray);
        QTest::newRow("undecided local only")
            << 3 << 2 << QColor(Qt::yellow) << QColor(Qt::gray) << QColor(Qt::gray);
        // Once decided, the chosen side and the result are green and the other side red, whatever
        // the line's state colour was.
        QTest::newRow("local accepted")
            << 1 << 0 << QColor(Qt::green) << QColor(Qt::red) << QColor(Qt::green);
        QTest::newRow("incoming accepted")
            << 1 << 1 << QColor(Qt::red) << QColor(Qt::green) << QColor(Qt::green);
        QTest::newRow("rejected") << 2 << 3 << QColor(Qt::red) << QColor(Qt::red) << QColor(Qt::red);
    }

    void colours()
    {
        QFETCH(int, index);
        QFETCH(int, decision);
        QFETCH(QColor, local);
        QFETCH(QColor, remote);
        QFETCH(QColor, result);
        // The line is copied out of a temporary PatternDiff that dies at the end of this
        // statement, so the copy must own its rows.
        DiffLine l = sample().lines[size_t(index)];
        l.decision = DecisionState(decision);
        const QColor base(Qt::white);
        QCOMPARE(PatternDiff::localColor(l, base), local);
        QCOMPARE(PatternDiff::remoteColor(l, base), remote);
        QCOMPARE(PatternDiff::resultColor(l, base), result);
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included after it;
// without that the meta-object code is missing and the test does not link.
QTEST_MAIN(TestDiffDecisions)
#include "tst_diff_decisions.moc"
