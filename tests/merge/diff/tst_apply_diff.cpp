// Writing rows into a pattern: positional and by key, the values refused, the
// whole import as one undo step, and nothing recorded for data already there.
#include "merge_fixture.h"

#include "core/localization/localization.h"
#include "merge/diff/apply_diff.h"
#include "merge/diff/cell_checks.h"
#include "merge/diff/conditioned_cell_index.h"
#include "merge/diff/diff.h"
#include "merge/diff/diffable_pattern.h"
#include "qst/qst_cell_info.h"
#include "sheet/rules/conditioning.h"
#include "sheet/store/cell_store.h"

#include <QtTest>

using namespace KS;
using namespace KSTest;

namespace {
std::vector<RowValues> rowsOf(const QStringList& texts)
{
    std::vector<RowValues> rows;
    for (const QString& text : texts)
        rows.push_back(rowOf(text));
    return rows;
}

QStringList invalidText(const std::vector<InvalidValue>& values)
{
    QStringList texts;
    for (const InvalidValue& value : values)
        texts << value.label + QLatin1Char('|') + value.text + QLatin1Char('|') + value.message;
    return texts;
}

std::vector<InvalidValue> importRows(PeopleFixture& f, const QString& writer, const QStringList& rows)
{
    if (writer == "key")
        return keyMatchingApplyDiff(f.pattern, rowsOf(rows), ConditionedCellIndex(f.book));
    return applyDiff(f.pattern, rowsOf(rows), true);
}

// Column B hidden while Z2 holds 1.
void hideNameColumn(PeopleFixture& f)
{
    QString error;
    CHeaderConditioning* header = CHeaderConditioning::create(
        f.sheet->cell(26, 1), "Z2=1", makeRange(2, 1, 2, kMaxRow), 0, f.book->culture(), 0, error);
    QVERIFY2(header, qPrintable(error));
    f.sheet->cell(26, 1).setConditionings(new ConditioningList{header});
    f.book->conditioningManager().rebuild();
    f.sheet->setCellInput("1", 26, 2);
    f.book->recalc(RecalcAll, true);
    QVERIFY(f.cell(2, 0).isConditionHidden());
}
} // namespace

class TestApplyDiff : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { CLocalization::instance().setLanguageExact(QStringLiteral("en")); }

    // Three rows into five lines: the last two lines go, the first row's
    // columns are written, a row lacking one leaves its cell; one undo step
    // gives everything back and redo makes it again.
    void positionalImportIsOneUndoStep()
    {
        PeopleFixture f({"1|A|1|a", "2|B|2|b", "3|C|3|c", "4|D|4|a", "5|E|5|b"});
        QVERIFY(f.ok);
        f.sheet->setCellInput("typed", 1, 30);
        f.history().pushInput("Typing", f.sheet->cell(1, 31), false);
        const QStringList before = f.dump();
        const auto invalid = applyDiff(
            f.pattern, rowsOf({"Key=7;Name=X;Amount=5", "Key=8;Name=Y", "Key=9;Name=Z;Amount=7;Pick=c"}),
            true);
        QVERIFY(invalid.empty());
        QCOMPARE(f.lines(), (QStringList{"7|X|5|a", "8|Y|2|b", "9|Z|7|c"}));
        QCOMPARE(f.sheet->cellEditText(1, 11), QString("below"));
        QCOMPARE(f.history().topLabel(CCancelManager::UndoStack), QString("Import"));
        const QStringList after = f.dump();
        f.history().undo();
        QCOMPARE(f.dump(), before);
        QCOMPARE(f.pattern->lineCount(), 5);
        QCOMPARE(f.history().undoCount(), 1); // the earlier typing stays its own step
        f.history().redo();
        QCOMPARE(f.dump(), after);
    }

    // A review taken to its end: compared, decided for the incoming side, the
    // decided rows written back, and the whole of it undone in one step.
    void reviewedRowsWrittenBack()
    {
        PeopleFixture f({"1|Ann|10|a", "2|Bob|20|b", "3|Cy|30|c"});
        QVERIFY(f.ok);
        const QStringList before = f.dump();
        const RowTable incoming({"Key=1;Name=Ann;Amount=10;Pick=a", "Key=2;Name=Bobby;Amount=20;Pick=b",
                                 "Key=4;Name=Di;Amount=40;Pick=c"},
                                {"Key"});
        PatternDiff result = diff(DiffablePattern(f.pattern), incoming, true, true);
        result.acceptRemote(true, false);
        QVERIFY(result.isFullyDecided());
        QVERIFY(applyDiff(f.pattern, result.resultRows(), true).empty());
        QCOMPARE(f.lines(), (QStringList{"1|Ann|10|a", "2|Bobby|20|b", "4|Di|40|c"}));
        f.history().undo();
        QCOMPARE(f.dump(), before);
    }

    void onlyTheFirstRowsColumnsAreWritten()
    {
        PeopleFixture f({"a|A", "b|B"});
        QVERIFY(f.ok);
        applyDiff(f.pattern, rowsOf({"Key=1", "Key=2;Name=Bo"}), true);
        QCOMPARE(f.lines(), (QStringList{"1|A||", "2|B||"}));
    }

    void growsAndUndoes()
    {
        PeopleFixture f({"1|A"});
        QVERIFY(f.ok);
        const QStringList before = f.dump();
        applyDiff(f.pattern, rowsOf({"Key=1;Name=A", "Key=2;Name=B", "Key=3;Name=C"}), true);
        QCOMPARE(f.lines(), (QStringList{"1|A||", "2|B||", "3|C||"}));
        QCOMPARE(f.sheet->cellEditText(1, 11), QString("below"));
        f.history().undo();
        QCOMPARE(f.dump(), before);
    }

    void noRowsLeaveOneClearedLine_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::newRow("positional") << "apply";
        QTest::newRow("by key") << "key";
    }

    void noRowsLeaveOneClearedLine()
    {
        QFETCH(QString, writer);
        PeopleFixture f({"1|A|1|a", "2|B|2|b", "3|C|3|c"});
        QVERIFY(f.ok);
        const QStringList before = f.dump();
        QVERIFY(importRows(f, writer, {}).empty());
        QCOMPARE(f.lines(), QStringList{"|||"});
        f.history().undo();
        QCOMPARE(f.dump(), before);
    }

    // Empty lines beside the data do not make fewer rows the same data: the
    // lines with data that the rows lack still go, and the empty ones with them.
    void fewerRowsStillShrink_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QStringList>("local");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("lines");
        for (const QString& writer : {QStringLiteral("apply"), QStringLiteral("key")}) {
            const QByteArray tag = writer == "key" ? " by key" : " positional";
            QTest::newRow("no rows, data after an empty line" + tag)
                << writer << QStringList{"", "1|Ann|10.5|a"} << QStringList{} << QStringList{"|||"};
            QTest::newRow("one row fewer" + tag)
                << writer << QStringList{"1|Ann|10.5|a", "", "2|Bob|3|b"}
                << QStringList{"Amount=10.5;File=;Key=1;Name=Ann;Pick=a;Total=21"}
                << QStringList{"1|Ann|10.5|a"};
        }
    }

    void fewerRowsStillShrink()
    {
        QFETCH(QString, writer);
        QFETCH(QStringList, local);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, lines);
        PeopleFixture f(local);
        QVERIFY(f.ok);
        const QStringList before = f.dump();
        QVERIFY(importRows(f, writer, rows).empty());
        QCOMPARE(f.lines(), lines);
        QVERIFY(f.doc.qst.isModified());
        f.history().undo();
        QCOMPARE(f.dump(), before);
        QCOMPARE(f.pattern->lineCount(), local.size());
    }

    // Refused values come back with the component's label; locked cells, and
    // masked ones on an import by key, keep their content, a value failing the component's check empties
    // its cell, and no attachment ever takes a file named by a text.
    void refusals_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QString>("guard");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QStringList>("refused");
        QTest::addColumn<QString>("line");
        const QStringList writers = {"apply", "key"};
        for (const QString& w : writers) {
            const QByteArray tag = " (" + w.toLatin1() + ")";
            QTest::newRow("locked cell" + tag)
                << w << "lock"
                << "Key=1;Name=Zed" << QStringList{"Full name|Zed|Component editing locked."} << "1|Ann|10|a";
            QTest::newRow("locked cell, text its component refuses" + tag)
                << w << "lockPick"
                << "Key=1;Pick=z" << QStringList{"Pick|z|Component editing locked."} << "1|Ann|10|a";
            // Only the import by key refuses masked cells; the synchronization fills them.
            if (w == "key")
                QTest::newRow("masked cell" + tag)
                    << w << "condition"
                    << "Key=1;Name=Zed"
                    << QStringList{"Full name|Zed|Cannot edit this component : "
                                   "the cell is masked by a conditionning "
                                   "formula"}
                    << "1|Ann|10|a";
            else
                QTest::newRow("masked cell" + tag) << w << "condition"
                                                   << "Key=1;Name=Zed" << QStringList{} << "1|Zed|10|a";
            QTest::newRow("value outside the list" + tag)
                << w << ""
                << "Key=1;Pick=z"
                << QStringList{"Pick|z|\"z\" does not belong to all possible values of \"Pick\"."}
                << "1|Ann|10|";
            QTest::newRow("value outside the bounds" + tag)
                << w << ""
                << "Key=1;Amount=2000" << QStringList{"Amount|2000|The value must be between 0 and 1,000."}
                << "1|Ann||a";
            QTest::newRow("attachment" + tag) << w << ""
                                              << "Key=1;File=/etc/hostname"
                                              << QStringList{"File|/etc/hostname|Attachments are not "
                                                             "imported: a value never names a file to "
                                                             "attach."}
                                              << "1|Ann|10|a";
            QTest::newRow("accepted" + tag) << w << ""
                                            << "Key=1;Name=Zed;Pick=c" << QStringList{} << "1|Zed|10|c";
        }
    }

    void refusals()
    {
        QFETCH(QString, writer);
        QFETCH(QString, guard);
        QFETCH(QString, row);
        QFETCH(QStringList, refused);
        QFETCH(QString, line);
        PeopleFixture f({"1|Ann|10|a"});
        QVERIFY(f.ok);
        if (guard == "lock")
            f.lock(f.cell(2, 0));
        if (guard == "lockPick")
            f.lock(f.cell(4, 0));
        if (guard == "condition")
            hideNameColumn(f);
        QCOMPARE(invalidText(importRows(f, writer, {row})), refused);
        QCOMPARE(f.lines(), QStringList{line});
        auto* info = dynamic_cast<CQstCellInfo*>(f.cell(5, 0).cellInfo());
        QVERIFY(info && info->data().isEmpty());
    }

    void refusedValueIsLogged()
    {
        PeopleFixture f({"1|Ann|10|a"});
        QVERIFY(f.ok);
        applyDiff(f.pattern, rowsOf({"Key=1;Pick=z"}), true);
        const QStringList log = f.doc.log();
        QVERIFY2(std::any_of(log.begin(), log.end(),
                             [](const QString& l) {
                                 return l.startsWith("WARN Incorrect value \"z\" for \"Pick\": ");
                             }),
                 qPrintable(log.join('\n')));
        // The emptied cell is part of the step.
        f.history().undo();
        QCOMPARE(f.lines(), QStringList{"1|Ann|10|a"});
    }

    void checkTextForCell()
    {
        PeopleFixture f({"1|Ann|10|a"});
        QVERIFY(f.ok);
        QString message;
        QVERIFY(KS::checkTextForCell(f.cell(4, 0), "b", message));
        QVERIFY(!KS::checkTextForCell(f.cell(4, 0), "z", message));
        QVERIFY(!message.isEmpty());
        QVERIFY(!KS::checkTextForCell(f.cell(5, 0), "/etc/hostname", message));
        QCOMPARE(f.lines(), QStringList{"1|Ann|10|a"});
        QVERIFY(!isCellLockedByFormula(f.cell(2, 0)));
        f.lock(f.cell(2, 0));
        QVERIFY(isCellLockedByFormula(f.cell(2, 0)));
    }

    // A control column: written by the positional writer when asked, never by key.
    void controlColumns()
    {
        PeopleFixture f({"1|Ann|10|a"});
        QVERIFY(f.ok);
        applyDiff(f.pattern, rowsOf({"Key=1;Total=99"}), false);
        QCOMPARE(f.sheet->cellEditText(6, 5), QString("=IF(C5=\"\",\"\",C5*2)"));
        keyMatchingApplyDiff(f.pattern, rowsOf({"Key=1;Total=99"}), ConditionedCellIndex(f.book));
        QCOMPARE(f.sheet->cellEditText(6, 5), QString("=IF(C5=\"\",\"\",C5*2)"));
        applyDiff(f.pattern, rowsOf({"Key=1;Total=99"}), true);
        QCOMPARE(f.sheet->cellEditText(6, 5), QString("99"));
    }

    // The same data again: no cell written, no undo entry, nothing to save. A
    // date or time never answered reads back as an empty text, which is the
    // same as the empty cell. A line with nothing in it is no data: the rows
    // of a pattern's own lines leave it out, and its place among the lines or
    // the count of such lines is kept.
    void identicalDataChangesNothing_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("rows");
        const QStringList plainLines{"1|Ann|10.5|a", "2|Bob|3|b"};
        const QStringList plainRows{"Amount=10.5;File=;Key=1;Name=Ann;Pick=a;Total=21",
                                    "Amount=3;File=;Key=2;Name=Bob;Pick=b;Total=6"};
        const QStringList datedLines{"1|Ann|10.5|a|||3/14/2024|9:30:00 AM", "2|Bob|3|b||||"};
        const QStringList datedRows{
            "Amount=10.5;Day=3/14/2024;File=;Hour=9:30:00 AM;Key=1;Name=Ann;Pick=a;Total=21",
            "Amount=3;Day=;File=;Hour=;Key=2;Name=Bob;Pick=b;Total=6"};
        for (const QString& writer : {QStringLiteral("apply"), QStringLiteral("key")}) {
            const QByteArray tag = writer == "key" ? " by key" : " positional";
            QTest::newRow("plain" + tag) << writer << plainLines << plainRows;
            QTest::newRow("date and time unanswered" + tag) << writer << datedLines << datedRows;
            QTest::newRow("empty line between" + tag)
                << writer << QStringList{"1|Ann|10.5|a", "", "2|Bob|3|b"} << plainRows;
            QTest::newRow("empty lines after" + tag)
                << writer << QStringList{"1|Ann|10.5|a", "2|Bob|3|b", "", ""} << plainRows;
            QTest::newRow("every line empty" + tag) << writer << QStringList{"", ""} << QStringList{};
        }
    }

    void identicalDataChangesNothing()
    {
        QFETCH(QString, writer);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, rows);
        PeopleFixture f(lines, true, lines.front().count('|') > 3);
        QVERIFY(f.ok);
        const QStringList before = f.dump();
        const auto invalid = importRows(f, writer, rows);
        QVERIFY(invalid.empty());
        QCOMPARE(f.dump(), before);
        QCOMPARE(f.history().undoCount(), 0);
        QVERIFY(!f.doc.qst.isModified());
    }

    // Lines keyed A and C, rows A and B: C goes, A is rewritten, B takes the free line.
    void byKey()
    {
        PeopleFixture f({"A|Ann|1", "C|Cy|3"});
        QVERIFY(f.ok);
        const QStringList before = f.dump();
        const auto invalid = keyMatchingApplyDiff(f.pattern, rowsOf({"Key=A;Name=Anna", "Key=B;Name=Bea"}),
                                                  ConditionedCellIndex(f.book));
        QVERIFY(invalid.empty());
        QCOMPARE(f.lines(), (QStringList{"A|Anna|1|", "B|Bea||"}));
        const QStringList after = f.dump();
        f.history().undo();
        QCOMPARE(f.dump(), before);
        QCOMPARE(f.history().undoCount(), 0);
        f.history().redo();
        QCOMPARE(f.dump(), after);
    }

    // Deleted lines anywhere, the first included, come back in place with undo.
    void byKeyDeletesLinesAndUndoes()
    {
        PeopleFixture f({"X|Xa|1|a", "A|Ann|2|b", "Y|Yo|3|c", "B|Bo|4|a", "Z|Zu|5|b"});
        QVERIFY(f.ok);
        f.sheet->setCellInput("=B6", 2, 30);
        const QStringList before = f.dump();
        keyMatchingApplyDiff(f.pattern, rowsOf({"Key=B;Name=Bob", "Key=A;Name=Ann"}),
                             ConditionedCellIndex(f.book));
        QCOMPARE(f.lines(), (QStringList{"A|Ann|2|b", "B|Bob|4|a"}));
        QCOMPARE(f.sheet->cellEditText(1, 10), QString("below"));
        const QStringList after = f.dump();
        f.history().undo();
        QCOMPARE(f.dump(), before);
        f.history().redo();
        QCOMPARE(f.dump(), after);
    }

    void byKeyDuplicates_data()
    {
        QTest::addColumn<QStringList>("local");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("lines");
        // Both rows write the one line of their key, the later last; the other line stays empty.
        QTest::newRow("incoming keys repeat")
            << QStringList{"A|Ann", "B|Bob"} << QStringList{"Key=A;Name=One", "Key=A;Name=Two"}
            << QStringList{"A|Two||", "|||"};
        // The B line falls past the end when the pattern shrinks to one line: its
        // row takes the free line rather than a row outside the pattern.
        QTest::newRow("line keys repeat")
            << QStringList{"A|a1", "A|a2", "B|b"} << QStringList{"Key=B;Name=bb"} << QStringList{"B|bb||"};
    }

    void byKeyDuplicates()
    {
        QFETCH(QStringList, local);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, lines);
        PeopleFixture f(local);
        QVERIFY(f.ok);
        const QStringList before = f.dump();
        keyMatchingApplyDiff(f.pattern, rowsOf(rows), ConditionedCellIndex(f.book));
        QCOMPARE(f.lines(), lines);
        QCOMPARE(f.sheet->cellEditText(1, 5 + lines.size() + 3), QString("below"));
        f.history().undo();
        QCOMPARE(f.dump(), before);
    }

    // Without key components nothing is deleted or matched: rows fill lines in order.
    void byKeyWithoutKeys()
    {
        PeopleFixture f({"1|a", "2|b", "3|c"}, false);
        QVERIFY(f.ok);
        keyMatchingApplyDiff(f.pattern, rowsOf({"Key=9;Name=z", "Key=8;Name=y"}),
                             ConditionedCellIndex(f.book));
        QCOMPARE(f.lines(), (QStringList{"9|z||", "8|y||"}));
    }
};

QTEST_MAIN(TestApplyDiff)
#include "tst_apply_diff.moc"
