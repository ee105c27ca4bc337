// Comparing a pattern with incoming rows: states, first decisions, order of
// the lines, and the row sources underneath.
#include "merge_fixture.h"

#include "merge/diff/diff.h"
#include "merge/diff/diffable_pattern.h"

#include <QtTest>

using namespace KS;
using namespace KSTest;

namespace {
// The enum's number indexes the table, so the names must keep the enum's order. The same holds for
// the decision names below.
const char* stateName(DiffState state)
{
    static const char* names[] = {"Common", "Conflict", "New", "LocalOnly"};
    return names[int(state)];
}

const char* decisionName(DecisionState decision)
{
    static const char* names[] = {"AcceptLocal", "AcceptRemote", "Undecided", "Rejected"};
    return names[int(decision)];
}

// "State Decision [locked] [L<local key>] [R<incoming row>]"
QString describe(const DiffLine& line)
{
    // The local side shows only its key, enough to tell which line was matched, while the incoming
    // side shows its whole row. A line with an empty key therefore prints a bare L.
    QString text = QString::fromLatin1(stateName(line.state)) + QLatin1Char(' ') +
                   QString::fromLatin1(decisionName(line.decision));
    if (line.locked)
        text += QStringLiteral(" locked");
    if (line.local)
        text += QStringLiteral(" L") + line.local->value(QStringLiteral("Key"));
    if (line.remote)
        text += QStringLiteral(" R") + textOf(*line.remote);
    return text;
}

// One text per line in the order of the result, so comparing the lists checks the order of the
// lines as well as their content.
QStringList describe(const PatternDiff& result)
{
    QStringList lines;
    for (const DiffLine& line : result.lines)
        lines << describe(line);
    return lines;
}
} // namespace

// In most tests a PeopleFixture supplies the sheet's pattern and a RowTable the incoming rows, so
// both kinds of row source go through the same comparison.
class TestPatternDiff : public QObject
{
    Q_OBJECT

private slots:
    // Local lines are cell texts in column order, Key, Name, Amount, Pick, parted by bars;
    // incoming rows name their columns. The expected texts are those of describe, with incoming
    // columns sorted by name.
    void states_data()
    {
        QTest::addColumn<QStringList>("local");
        QTest::addColumn<QStringList>("incoming");
        QTest::addColumn<bool>("keyed");
        QTest::addColumn<bool>("offerNew");
        QTest::addColumn<bool>("offerRemovals");
        QTest::addColumn<QStringList>("expected");

        // The second incoming row has no Amount and still counts as common: only columns present
        // on both sides are compared.
        QTest::newRow("identical") << QStringList{"1|Ann|10", "2|Bob|20"}
                                   << QStringList{"Key=1;Name=Ann;Amount=10", "Key=2;Name=Bob"} << true
                                   << true << true
                                   << QStringList{"Common AcceptLocal L1", "Common AcceptLocal L2"};
        QTest::newRow("conflict") << QStringList{"1|Ann|10"} << QStringList{"Key=1;Name=Anna"} << true << true
                                  << true << QStringList{"Conflict Undecided L1 RKey=1;Name=Anna"};
        // Texts are compared exactly, with neither case folding nor trimming. The keys still
        // match, so each pair is a conflict and not a new row beside a local one.
        QTest::newRow("case and trailing space differ")
            << QStringList{"1|Ann", "2|Bob"} << QStringList{"Key=1;Name=ann", "Key=2;Name=Bob "} << true
            << true << true
            << QStringList{"Conflict Undecided L1 RKey=1;Name=ann", "Conflict Undecided L2 RKey=2;Name=Bob "};
        QTest::newRow("decimal comma differs from the shown point")
            << QStringList{"1|Ann|10.5"} << QStringList{"Key=1;Amount=10,5"} << true << true << true
            << QStringList{"Conflict Undecided L1 RAmount=10,5;Key=1"};
        // Total is a formula doubling Amount, so 10.5 shows as 21 and equals the incoming text.
        QTest::newRow("formula compared by its shown result")
            << QStringList{"1|Ann|10.5"} << QStringList{"Key=1;Total=21"} << true << true << true
            << QStringList{"Common AcceptLocal L1"};
        // City is unknown to the pattern and Name is missing from the row, which leaves only Key
        // to compare, and it is equal.
        QTest::newRow("column on one side only")
            << QStringList{"1|Ann"} << QStringList{"Key=1;City=Paris"} << true << true << true
            << QStringList{"Common AcceptLocal L1"};
        QTest::newRow("new offered") << QStringList{"1|Ann"} << QStringList{"Key=1;Name=Ann", "Key=3;Name=Cy"}
                                     << true << true << true
                                     << QStringList{"Common AcceptLocal L1", "New Undecided RKey=3;Name=Cy"};
        // A new row that is not offered still gets a line, so it can be seen, but it is rejected
        // and locked so that no decision can bring it in.
        QTest::newRow("new not offered: locked out")
            << QStringList{"1|Ann"} << QStringList{"Key=1;Name=Ann", "Key=3;Name=Cy"} << true << false
            << false << QStringList{"Common AcceptLocal L1", "New Rejected locked RKey=3;Name=Cy"};
        QTest::newRow("removals offered")
            << QStringList{"1|Ann", "2|Bob"} << QStringList{"Key=2;Name=Bob"} << true << false << true
            << QStringList{"Common AcceptLocal L2", "LocalOnly Undecided L1"};
        // When removals are not offered, an unmatched local line is reported as common and
        // accepted instead of local-only, so it stays in the result without a decision.
        QTest::newRow("adding without removing keeps local lines")
            << QStringList{"1|Ann", "2|Bob"} << QStringList{"Key=2;Name=Bob"} << true << true << false
            << QStringList{"Common AcceptLocal L2", "Common AcceptLocal L1"};
        QTest::newRow("neither offered")
            << QStringList{"1|Ann", "2|Bob"} << QStringList{"Key=2;Name=Bob"} << true << false << false
            << QStringList{"Common AcceptLocal L2", "Common AcceptLocal L1"};
        QTest::newRow("empty rows and lines give no line")
            << QStringList{"1|Ann", "", "2|Bob"} << QStringList{"", "Key=;Name=", "Key=2;Name=Bob"} << true
            << true << true << QStringList{"Common AcceptLocal L2", "LocalOnly Undecided L1"};
        // A match does not use up the local line: both rows are compared with it, the first equal
        // and the second in conflict.
        QTest::newRow("duplicate incoming keys share one line")
            << QStringList{"1|Ann"} << QStringList{"Key=1;Name=Ann", "Key=1;Name=Al"} << true << true << true
            << QStringList{"Common AcceptLocal L1", "Conflict Undecided L1 RKey=1;Name=Al"};
        // The lookup gives the first line of a key, so the row is compared with Ann although the
        // second line holds the same name, Al. That second line is then left over as local-only.
        QTest::newRow("duplicate local keys: the second stays alone")
            << QStringList{"1|Ann", "1|Al"} << QStringList{"Key=1;Name=Al"} << true << true << true
            << QStringList{"Conflict Undecided L1 RKey=1;Name=Al", "LocalOnly Undecided L1"};
        QTest::newRow("incoming order, then unmatched lines in line order")
            << QStringList{"1|A", "2|B", "3|C"} << QStringList{"Key=3;Name=C", "Key=9;Name=Z", "Key=1;Name=A"}
            << true << true << true
            << QStringList{"Common AcceptLocal L3", "New Undecided RKey=9;Name=Z", "Common AcceptLocal L1",
                           "LocalOnly Undecided L2"};
        // With the key empty on both sides the whole rows must be equal. The local one also holds
        // Amount 5, so they do not match and appear as two separate lines.
        QTest::newRow("empty keys match whole rows only")
            << QStringList{"|Ann|5"} << QStringList{"Key=;Name=Ann"} << true << true << true
            << QStringList{"New Undecided RKey=;Name=Ann", "LocalOnly Undecided L"};
        QTest::newRow("single empty line against rows")
            << QStringList{} << QStringList{"Key=1;Name=A"} << true << true << true
            << QStringList{"New Undecided RKey=1;Name=A"};
        // Without keys a row must name every column of the pattern, the empty ones and the
        // computed Total included, to match: 5 doubled is 10. The second row names only three
        // columns, so it is new and its local line stays unmatched.
        QTest::newRow("unkeyed pattern: identical whole rows match")
            << QStringList{"1|Ann|5", "2|Bob|6"}
            << QStringList{"Amount=5;File=;Key=1;Name=Ann;Pick=;Total=10", "Key=2;Name=Bob;Amount=6"} << false
            << true << true
            << QStringList{"Common AcceptLocal L1", "New Undecided RAmount=6;Key=2;Name=Bob",
                           "LocalOnly Undecided L2"};
    }

    void states()
    {
        QFETCH(QStringList, local);
        QFETCH(QStringList, incoming);
        QFETCH(bool, keyed);
        QFETCH(bool, offerNew);
        QFETCH(bool, offerRemovals);
        QFETCH(QStringList, expected);
        PeopleFixture f(local, keyed);
        QVERIFY(f.ok);
        const DiffablePattern pattern(f.pattern);
        // The table's key columns must follow the fixture's setting; the case where only one side
        // is keyed has its own test below.
        const RowTable rows(incoming, keyed ? std::vector<QString>{"Key"} : std::vector<QString>{});
        QCOMPARE(describe(diff(pattern, rows, offerNew, offerRemovals)), expected);
    }

    // A source without key columns keys each row by all its values, which a
    // keyed line never carries.
    void sourceWithoutKeysAgainstKeyedPattern()
    {
        PeopleFixture f({"1|Ann"});
        QVERIFY(f.ok);
        const DiffablePattern pattern(f.pattern);
        const RowTable rows({"Key=1;Name=Ann"}, {});
        // The row's key is Key and Name together, the line's is Key alone, so they differ although
        // both hold 1 in Key.
        QCOMPARE(describe(diff(pattern, rows, true, true)),
                 (QStringList{"New Undecided RKey=1;Name=Ann", "LocalOnly Undecided L1"}));
    }

    // Local texts are what the cells show: numbers as formatted, formulas evaluated.
    void localRowsAreShownTexts()
    {
        PeopleFixture f({"1|Ann|10.5|b", "2|Bob"});
        QVERIFY(f.ok);
        const DiffablePattern pattern(f.pattern);
        QCOMPARE(pattern.rowCount(), 2);
        QCOMPARE(pattern.columnNames(),
                 (std::vector<QString>{"Key", "Name", "Amount", "Pick", "File", "Total"}));
        QCOMPARE(pattern.keyColumns(), std::vector<QString>{"Key"});
        QCOMPARE(textOf(pattern.row(0)), QString("Amount=10.5;File=;Key=1;Name=Ann;Pick=b;Total=21"));
        // Unfilled cells give their column with an empty text, not a missing column. Total is
        // empty too, since its formula shows nothing when Amount is empty.
        QCOMPARE(textOf(pattern.row(1)), QString("Amount=;File=;Key=2;Name=Bob;Pick=;Total="));
        QCOMPARE(textOf(pattern.rowKey(1)), QString("Key=2"));
        QCOMPARE(pattern.valueColumns(0), (std::set<QString>{"Amount", "File", "Name", "Pick", "Total"}));
        // The first line of data is on sheet row 5, so the line with index 1 is on row 6; Pick is
        // the fourth column.
        QCOMPARE(pattern.cellsOfLine(1).at("Pick").address, makeCellAddress(4, 6));
    }

    // The hash keeps the first line of a key and follows lines only once rebuilt.
    void rowHash()
    {
        // Key 1 is on the first and the third line, so the lookup has a choice to make, and
        // deleting the first of them makes the other one the answer.
        PeopleFixture f({"1|Ann", "2|Bob", "1|Al"});
        QVERIFY(f.ok);
        DiffablePattern pattern(f.pattern);
        QCOMPARE(pattern.findRow(rowOf("Key=1")).row, 0);
        QCOMPARE(pattern.findRow(rowOf("Key=2")).row, 1);
        // A key that is empty or unknown gives row -1 with empty values, so callers must test the
        // row before using it as an index.
        QCOMPARE(pattern.findRow(RowValues()).row, -1);
        QCOMPARE(pattern.findRow(rowOf("Key=7")).values, RowValues());
        f.pattern->deleteLines(1, 1);
        QCOMPARE(pattern.findRow(rowOf("Key=2")).row, 1); // stale until rebuilt
        pattern.buildRowHash();
        QCOMPARE(pattern.findRow(rowOf("Key=2")).row, 0);
        QCOMPARE(pattern.findRow(rowOf("Key=1")).row, 1);
        // Ann's line is gone, so after the rebuild Al's line is the first with key 1.
        QCOMPARE(pattern.findRow(rowOf("Key=1")).values.value("Name"), QString("Al"));
    }

    // The plain search of the other sources: exact texts over the key columns,
    // or over every column without keys; a missing column never matches.
    void findRowByScan_data()
    {
        QTest::addColumn<bool>("keyed");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("row");
        QTest::newRow("empty key") << true << "" << -1;
        QTest::newRow("key column") << true << "Key=2" << 1;
        QTest::newRow("other columns ignored") << true << "Key=2;Name=zzz" << 1;
        // The third row of the table has the key "B", so a search ignoring case would have found
        // row 2.
        QTest::newRow("case counts") << true << "Key=b" << -1;
        QTest::newRow("key column missing") << true << "Name=Bob" << -1;
        // Row 1 has no City at all, and a missing column differs from one holding an empty text,
        // so even the empty City of the key does not match it.
        QTest::newRow("all columns") << false << "Key=2;Name=Bob;City=" << -1;
        QTest::newRow("all columns, present in every row") << false << "Key=1;Name=Ann;City=X" << 0;
    }

    void findRowByScan()
    {
        QFETCH(bool, keyed);
        QFETCH(QString, key);
        QFETCH(int, row);
        const RowTable table({"Key=1;Name=Ann;City=X", "Key=2;Name=Bob", "Key=B;Name=Cy;City="},
                             keyed ? std::vector<QString>{"Key"} : std::vector<QString>{});
        QCOMPARE(table.findRow(rowOf(key)).row, row);
    }

    void keysOfRows()
    {
        const RowTable table({"Key=1;Name=Ann"}, {"Key", "Code"});
        // A key column the row lacks is still part of its key, with an empty text, so keys from
        // one table always have the same columns.
        QCOMPARE(textOf(table.rowKey(0)), QString("Code=;Key=1"));
        QCOMPARE(table.valueColumns(0), std::set<QString>{"Name"});
        const RowTable unkeyed({"Key=1;Name=Ann"}, {});
        // Without key columns there is nothing to pick out of the row, so keyOf gives an empty key
        // and every column counts as a value.
        QVERIFY(unkeyed.keyOf(rowOf("Key=1")).isEmpty());
        QCOMPARE(unkeyed.valueColumns(0), (std::set<QString>{"Key", "Name"}));
    }

    void rowValuesHash()
    {
        const RowValuesHash hash;
        QCOMPARE(hash(RowValues()), size_t(0));
        RowValues filled;
        // The columns are inserted in reverse order on purpose: equal rows must hash alike however
        // they were filled, or a hash lookup would miss them.
        filled.insert("b", "2");
        filled.insert("a", "1");
        QCOMPARE(hash(filled), hash(rowOf("a=1;b=2")));
        // Swapping a column's name and its text must change the hash, so the two cannot be mixed
        // in a way that ignores which is which.
        QVERIFY(hash(rowOf("a=b")) != hash(rowOf("b=a")));
        // A column with an empty text is not the same as no column, and here the hash has to tell
        // them apart, the empty row being 0.
        QVERIFY(hash(rowOf("a=")) != hash(RowValues()));
    }
};

QTEST_MAIN(TestPatternDiff)
#include "tst_pattern_diff.moc"
