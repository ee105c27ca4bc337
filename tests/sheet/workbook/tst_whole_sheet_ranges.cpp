/*
 * Checks formulas that read huge ranges with few filled cells. One test types a formula on Sheet2
 * and compares it with a worked result, then recalculates everything with a second copy beside it.
 * The other leaves its formulas in place while far cells are filled and emptied, and follows each
 * change through the formulas that depend on it. Formulas over all of Sheet1 stand on Sheet2,
 * since on Sheet1 they would lie inside their own range.
 */
#include "sheet/recalc_test_support.h"

#include <QtTest>

using namespace KS;

// Whole-sheet, whole-column and whole-row ranges over a sheet whose content is
// sparse: they give what walking every cell gives, and edits made later past
// the content still reach them.
class TestWholeSheetRanges : public QObject
{
    Q_OBJECT

private slots:
    void resultsOverSparseContent_data();
    void resultsOverSparseContent();
    void editsPastTheContentRecalculate();
};

void TestWholeSheetRanges::resultsOverSparseContent_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("expected");
    // Sheet1: A1 1, A2 2, B3 x, C5 TRUE, A1048575 1000, D1048575 =A1048575*2.
    // clang-format off
    QTest::newRow("SUM whole sheet")       << "=SUM(Sheet1!A1:FAM1048575)"          << "n:3003";
    QTest::newRow("SUM whole rows")        << "=SUM(Sheet1!1:1048575)"              << "n:3003";
    // Divides by the 4 numbers, not the 6 filled cells: 3003 / 4 = 750.75.
    QTest::newRow("AVERAGE whole sheet")   << "=AVERAGE(Sheet1!A1:FAM1048575)"      << "n:750.75";
    QTest::newRow("COUNTA whole sheet")    << "=COUNTA(Sheet1!A1:FAM1048575)"       << "n:6";
    QTest::newRow("AND whole sheet")       << "=AND(Sheet1!A1:FAM1048575)"          << "b:TRUE";
    QTest::newRow("SUM column")            << "=SUM(Sheet1!A:A)"                    << "n:1003";
    QTest::newRow("COUNT column")          << "=COUNT(Sheet1!A:A)"                  << "n:3";
    QTest::newRow("MAXA column")           << "=MAXA(Sheet1!A:A)"                   << "n:1000";
    // Blanks count as 0 here, so visiting just the filled cells would give 1.
    QTest::newRow("MINA counts blanks")    << "=MINA(Sheet1!A:A)"                   << "n:0";
    QTest::newRow("MINA without blanks")   << "=MINA(Sheet1!A1:A2)"                 << "n:1";
    QTest::newRow("MEDIAN column")         << "=MEDIAN(Sheet1!A:A)"                 << "n:2";
    QTest::newRow("SUBTOTAL column")       << "=SUBTOTAL(9,Sheet1!A:A)"             << "n:1003";
    // 1048575 rows less 3 filled cells.
    QTest::newRow("COUNTBLANK column")     << "=COUNTBLANK(Sheet1!A:A)"             << "n:1048572";
    QTest::newRow("COUNTIF blank")         << "=COUNTIF(Sheet1!A:A,\"\")"           << "n:1048572";
    // Blank cells differ from 1 and match too: 1048575 - 1.
    QTest::newRow("COUNTIF not 1")         << "=COUNTIF(Sheet1!A:A,\"<>1\")"        << "n:1048574";
    QTest::newRow("COUNTIF above 1")       << "=COUNTIF(Sheet1!A:A,\">1\")"         << "n:2";
    QTest::newRow("SUMIF column")          << "=SUMIF(Sheet1!A:A,\">1\")"           << "n:1002";
    // Rows 1, 2 and 1048575 pass in column A, but column D holds a number just in the last of
    // them.
    QTest::newRow("SUMIF other column")    << "=SUMIF(Sheet1!A:A,\">=1\",Sheet1!D:D)" << "n:2000";
    QTest::newRow("MATCH text")            << "=MATCH(\"X\",Sheet1!B:B,0)"          << "n:3";
    QTest::newRow("VLOOKUP last row")      << "=VLOOKUP(1000,Sheet1!A:D,4,FALSE)"   << "n:2000";
    // clang-format on
}

void TestWholeSheetRanges::resultsOverSparseContent()
{
    QFETCH(QString, formula);
    QFETCH(QString, expected);
    LoggingWorkbook book;
    CSheet* sheet = book.insertSheet(QStringLiteral("Sheet1"), -1);
    CSheet* other = book.insertSheet(QStringLiteral("Sheet2"), -1);
    // The first = separates the cell from its input, so a double == enters a formula.
    putAll(sheet, QStringLiteral("A1=1|A2=2|B3=x|C5=TRUE|A1048575=1000|D1048575==A1048575*2"));
    put(other, QStringLiteral("A1"), formula);
    QCOMPARE(describe(other->store().values.find(1, 1)), expected);
    // Twice in one pass: the pass's shared copy of the range gives the same.
    put(other, QStringLiteral("A2"), formula);
    book.recalc(RecalcAll, false);
    QCOMPARE(describe(other->store().values.find(1, 1)), expected);
    QCOMPARE(describe(other->store().values.find(1, 2)), expected);
}

void TestWholeSheetRanges::editsPastTheContentRecalculate()
{
    LoggingWorkbook book;
    CSheet* sheet = book.insertSheet(QStringLiteral("Sheet1"), -1);
    CSheet* other = book.insertSheet(QStringLiteral("Sheet2"), -1);
    putAll(sheet, QStringLiteral("A1=1|A2=2|C1==SUM(A:A)|C2==COUNTIF(A:A,\">0\")|E5==SUM(3:3)"));
    putAll(other, QStringLiteral("A1==SUM(Sheet1!A1:FAM1048575)|A2==SUMIF(Sheet1!A:A,\">1\")"));
    QCOMPARE(describe(valueAt(sheet, QStringLiteral("C1"))), QStringLiteral("n:3"));
    QCOMPARE(describe(valueAt(other, QStringLiteral("A1"))), QStringLiteral("n:8")); // 1+2+3+2+0

    // Past the last used row and column at the time the formulas were typed.
    put(sheet, QStringLiteral("A900000"), QStringLiteral("5"));
    // C1 grows to 3 + 5 = 8. find() takes the column first, so (3, 2) below is C2.
    QCOMPARE(describe(sheet->store().values.find(3, 1)), QStringLiteral("n:8"));
    QCOMPARE(describe(sheet->store().values.find(3, 2)), QStringLiteral("n:3"));
    // This sum also reads C1 and C2, so it has to be calculated after them; their old values 3 and
    // 2 would give 13.
    QCOMPARE(describe(other->store().values.find(1, 1)), QStringLiteral("n:19")); // 1+2+5+8+3
    QCOMPARE(describe(other->store().values.find(1, 2)), QStringLiteral("n:7"));
    // EZZ is column 5 * 676 + 26 * 26 + 26 = 4082. Being in row 3, the cell feeds E5 as well as
    // the whole-sheet sum, hence 19 + 7 + 7 = 33.
    put(sheet, QStringLiteral("EZZ3"), QStringLiteral("7"));
    QCOMPARE(describe(sheet->store().values.find(5, 5)), QStringLiteral("n:7"));
    QCOMPARE(describe(other->store().values.find(1, 1)), QStringLiteral("n:33")); // and E5's 7
    // Emptying the far cell again.
    put(sheet, QStringLiteral("A900000"), QString());
    QCOMPARE(describe(sheet->store().values.find(3, 1)), QStringLiteral("n:3"));
    // C2 is back at 2, while EZZ3 and E5 keep their 7.
    QCOMPARE(describe(other->store().values.find(1, 1)), QStringLiteral("n:22")); // 1+2+3+2+7+7
}

QTEST_GUILESS_MAIN(TestWholeSheetRanges)
#include "tst_whole_sheet_ranges.moc"
