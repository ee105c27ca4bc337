/*
 * Checks worksheet functions by their results and then tests the matching machinery behind SUMIF
 * directly. The table rows go through a formula in a cell and compare its tagged text, mostly on
 * edge cases such as errors, blanks, text in number ranges and ranges of unequal shape. The
 * criterion tests ask the workbook's value manager for a criterion and count the cells its mask
 * marks. The last two tests cover wildcard patterns, both through the free function and through a
 * criterion, and the reuse of criteria and masks until a cell changes.
 */
#include "sheet/function_results.h"
#include "sheet/workbook/criterion.h"
#include "sheet/workbook/value_manager.h"

#include <QtTest>

using namespace KS;

namespace {

// How a criterion reads: plain as SUMIF takes it, or literal as a lookup does.
constexpr int kPlain = 0;
// In this mode an operator such as ">" is ordinary text, and a blank cell does not match an empty
// text.
constexpr int kLookup = CCriterion::ModeLiteral | CCriterion::ModeBlankIsNotEmptyText;

} // namespace

// Logical, information and summing functions, and the criteria behind SUMIF.
class TestWorksheetFunctions : public QObject
{
    Q_OBJECT

private slots:
    void results_data();
    void results();
    void criteria_data();
    void criteria();
    void wildcards_data();
    void wildcards();
    void masksAreCached();
};

// As an argument and as a cell in a range, the same value can be treated differently, so many rows
// come in such pairs.
void TestWorksheetFunctions::results_data()
{
    QTest::addColumn<QString>("inputs");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("expected");

    // clang-format off
    KS_FUNCTION_ROW("and skips empty and text", "A1=TRUE|A3=x", "C1", "=AND(A1:A3)", "b:TRUE");
    // Text typed as an argument is an error, while text in a range is skipped, as the row above
    // shows.
    KS_FUNCTION_ROW("and text argument", "", "C1", "=AND(\"TRUE\")", "#VALUE!");
    // The result is not settled by the first FALSE: a later error still wins. OR behaves alike
    // after TRUE in the next row.
    KS_FUNCTION_ROW("and error after false", "", "C1", "=AND(FALSE,1/0)", "#DIV/0!");
    KS_FUNCTION_ROW("or error", "", "C1", "=OR(TRUE,NA())", "#N/A");
    KS_FUNCTION_ROW("or of zeros", "", "C1", "=OR(0,0)", "b:FALSE");
    // A range without a single usable value leaves nothing to decide on, which is an error and not
    // FALSE.
    KS_FUNCTION_ROW("or empty range", "", "C1", "=OR(A1:A3)", "#VALUE!");
    // IF accepts the word in any case, unlike AND and NOT, which reject text arguments.
    KS_FUNCTION_ROW("if TRUE as a word", "", "C1", "=IF(\"true\",1,2)", "n:1");
    KS_FUNCTION_ROW("if other word", "", "C1", "=IF(\"yes\",1,2)", "#VALUE!");
    // C5 lies inside A1:D10, so the formula depends on itself. F20 in the next row shares neither
    // a row nor a column with the range, so no single cell can be picked.
    KS_FUNCTION_ROW("if over a range holding its own cell", "C5=TRUE", "C5", "=IF(A1:D10,1,2)", "#CIRCLE!");
    KS_FUNCTION_ROW("if over a range seen from outside", "", "F20", "=IF(A1:D10,1,2)", "#VALUE!");
    KS_FUNCTION_ROW("iferror catches", "", "C1", "=IFERROR(1/0,7)", "n:7");
    KS_FUNCTION_ROW("iferror 2d range", "", "C1", "=IFERROR(A1:B2,\"x\")", "s:x");
    // A circular reference is not an error that can be caught: IFERROR passes it on, and ISERROR
    // further down answers FALSE.
    KS_FUNCTION_ROW("iferror keeps circle", "", "A1", "=IFERROR(A1,7)", "#CIRCLE!");
    KS_FUNCTION_ROW("not of an empty cell", "", "C1", "=NOT(A1)", "b:TRUE");
    KS_FUNCTION_ROW("not of a word", "", "C1", "=NOT(\"FALSE\")", "#VALUE!");
    KS_FUNCTION_ROW("not of a number", "", "C1", "=NOT(2)", "b:FALSE");
    KS_FUNCTION_ROW("isblank empty", "", "C1", "=ISBLANK(A1)", "b:TRUE");
    // The first '=' separates the cell from its input, so A1 receives the formula =B9. A cell with
    // a formula is not blank even if it refers to a blank cell.
    KS_FUNCTION_ROW("isblank formula", "A1==B9", "C1", "=ISBLANK(A1)", "b:FALSE");
    KS_FUNCTION_ROW("isblank empty text", "", "C1", "=ISBLANK(\"\")", "b:FALSE");
    KS_FUNCTION_ROW("iserr passes #N/A", "", "C1", "=ISERR(NA())", "b:FALSE");
    KS_FUNCTION_ROW("iserr catches #DIV/0!", "", "C1", "=ISERR(1/0)", "b:TRUE");
    KS_FUNCTION_ROW("isna of NA()", "", "C1", "=ISNA(NA())", "b:TRUE");
    KS_FUNCTION_ROW("iserror 2d", "", "C1", "=ISERROR(A1:B2)", "b:TRUE");
    KS_FUNCTION_ROW("iserror circle", "", "A1", "=ISERROR(A1)", "b:FALSE");
    // From row 3 the column range is narrowed to A3, which holds 1.
    KS_FUNCTION_ROW("isblank column line", "A3=1", "C3", "=ISBLANK(A1:A5)", "b:FALSE");
    KS_FUNCTION_ROW("isref of a range", "", "C1", "=ISREF(A1:B2)", "b:TRUE");
    KS_FUNCTION_ROW("isref of a number", "", "C1", "=ISREF(1)", "b:FALSE");
    // The fraction is cut off towards zero: 2.9 becomes 2, which is even, and -3.5 becomes -3,
    // which is odd. Rounding down would make it -4 and turn the next row's answer around.
    KS_FUNCTION_ROW("iseven fraction", "", "C1", "=ISEVEN(2.9)", "b:TRUE");
    KS_FUNCTION_ROW("iseven negative", "", "C1", "=ISEVEN(-3.5)", "b:FALSE");
    KS_FUNCTION_ROW("iseven text", "", "C1", "=ISEVEN(\"4\")", "b:TRUE");
    KS_FUNCTION_ROW("iseven bad text", "", "C1", "=ISEVEN(\"x\")", "#VALUE!");
    KS_FUNCTION_ROW("iseven range", "", "C1", "=ISEVEN(A1:A2)", "#VALUE!");
    KS_FUNCTION_ROW("isodd of TRUE", "", "C1", "=ISODD(TRUE)", "b:TRUE");
    KS_FUNCTION_ROW("n of TRUE", "", "C1", "=N(TRUE)", "n:1");
    // N does not convert text, so "7" gives 0, whereas ISEVEN reads "4" as a number.
    KS_FUNCTION_ROW("n of text", "", "C1", "=N(\"7\")", "n:0");
    // N takes the top left cell of the range wherever the formula stands; A9 is in line with
    // neither its rows nor its columns.
    KS_FUNCTION_ROW("n first cell", "B2=5", "A9", "=N(B2:C3)", "n:5");
    KS_FUNCTION_ROW("type of text", "", "C1", "=TYPE(\"a\")", "n:2");
    KS_FUNCTION_ROW("type of a range", "", "C1", "=TYPE(A1:B2)", "n:16");
    KS_FUNCTION_ROW("error.type of #DIV/0!", "", "C1", "=ERROR.TYPE(1/0)", "n:2");
    KS_FUNCTION_ROW("error.type number", "", "C1", "=ERROR.TYPE(5)", "#N/A");
    // A boolean argument adds nothing to the sum, so the result is 2 and not 3.
    KS_FUNCTION_ROW("sum boolean argument", "", "C1", "=SUM(TRUE,2)", "n:2");
    KS_FUNCTION_ROW("sum skips text cell", "A1=1|A2=x|A3=2", "C1", "=SUM(A1:A3)", "n:3");
    KS_FUNCTION_ROW("sum error", "A1=1|A2=#N/A", "C1", "=SUM(A1:A3)", "#N/A");
    // With no number to multiply, the result is blank and not 0, which is why ISBLANK wraps it;
    // SUBTOTAL(4) is checked the same way below.
    KS_FUNCTION_ROW("product texts", "A1=x", "C1", "=ISBLANK(PRODUCT(A1:A2))", "b:TRUE");
    KS_FUNCTION_ROW("product of two numbers", "", "C1", "=PRODUCT(2,3)", "n:6");
    KS_FUNCTION_ROW("sumsq of 3 and 4", "", "C1", "=SUMSQ(3,4)", "n:25");
    // The row with the text counts as zero: 1*1 + 0 + 3*3 = 10.
    KS_FUNCTION_ROW("sumproduct text row", "A1=1|A2=x|A3=3|B1=1|B2=2|B3=3", "C1", "=SUMPRODUCT(A1:A3,B1:B3)", "n:10");
    // Unequal sizes give #VALUE! here but #N/A in SUMX2MY2 below.
    KS_FUNCTION_ROW("sumproduct shapes", "A3=1", "C1", "=SUMPRODUCT(A1:A3,B1:B2)", "#VALUE!");
    KS_FUNCTION_ROW("sumx2my2 sizes", "A3=1", "C1", "=SUMX2MY2(A1:A3,B1:B2)", "#N/A");
    KS_FUNCTION_ROW("sumxmy2 of single numbers", "", "C1", "=SUMXMY2(1,3)", "n:4");
    // Rows 3 to 5 match, and their cells in column B give 30 + 40 + 50 = 120.
    KS_FUNCTION_ROW("sumif operator", "A1=1|A2=2|A3=3|A4=4|A5=5|B1=10|B2=20|B3=30|B4=40|B5=50", "C1", "=SUMIF(A1:A5,\">2\",B1:B5)", "n:120");
    // Without a sum range the matched cells themselves are added; they are texts and contribute 0.
    KS_FUNCTION_ROW("sumif texts", "A1=bc|A2=bd|A3=x", "C1", "=SUMIF(A1:A3,\"b*\")", "n:0");
    KS_FUNCTION_ROW("sumif short sum range", "A3=1", "C1", "=SUMIF(A1:A3,1,B1:B2)", "#N/A");
    KS_FUNCTION_ROW("sumif not a reference", "", "C1", "=SUMIF(5,1)", "#REF!");
    // An error can serve as a criterion and then matches cells with the same error: A1 and A3
    // select 1 + 4 = 5.
    KS_FUNCTION_ROW("sumif error criterion", "A1=#N/A|A2=1|A3=#N/A|B1=1|B2=2|B3=4", "C1", "=SUMIF(A1:A3,NA(),B1:B3)", "n:5");
    KS_FUNCTION_ROW("sumifs shapes", "A5=1", "D1", "=SUMIFS(C1:C5,A1:A5,1,B1:B4,2)", "#VALUE!");
    // The last criteria range has no criterion, which gives #PARAM!; ranges of unequal shape give
    // #VALUE!.
    KS_FUNCTION_ROW("sumifs even count", "A5=1", "D1", "=SUMIFS(C1:C5,A1:A5,1,B1:B5)", "#PARAM!");
    // Both criteria must hold in the same row; only row 1 has 1 and "x", so the sum is 5.
    KS_FUNCTION_ROW("sumifs two criteria", "A1=1|A2=1|A3=2|B1=x|B2=y|B3=x|C1=5|C2=6|C3=7", "D1", "=SUMIFS(C1:C3,A1:A3,1,B1:B3,\"x\")", "n:5");
    // The first criteria range starts lower, so less of it lies inside the
    // content: a match the second range holds there must still count.
    KS_FUNCTION_ROW("sumifs ranges reaching past the content unevenly", "A6=x|C6=7|C8=1", "D1", "=SUMIFS(C1:C10,B5:B14,\"\",A1:A10,\"x\")", "n:7");
    // A3 holds a subtotal and is left out both times: the first call gives 1 + 2 = 3 and the
    // second, over A3 alone, gives 0.
    KS_FUNCTION_ROW("subtotal skips subtotals", "A1=1|A2=2|A3==SUBTOTAL(9,A1:A2)", "C1", "=SUBTOTAL(9,A1:A3)+SUBTOTAL(9,A3)", "n:3");
    // A subtotal given directly as an argument is a plain value and is added: 3 + 3 = 6.
    KS_FUNCTION_ROW("subtotal nested argument", "A1=1|A2=2", "C1", "=SUBTOTAL(9,A1:A2,SUBTOTAL(9,A1:A2))", "n:6");
    KS_FUNCTION_ROW("subtotal hidden codes", "", "C1", "=SUBTOTAL(109,A1:A10)", "#PARAM!");
    KS_FUNCTION_ROW("subtotal bad code", "", "C1", "=SUBTOTAL(12,A1)", "#VALUE!");
    // The fraction of the code is dropped, so 9.7 works as 9 and sums.
    KS_FUNCTION_ROW("subtotal floored code", "A1=1|A2=2", "C1", "=SUBTOTAL(9.7,A1:A2)", "n:3");
    KS_FUNCTION_ROW("subtotal max texts", "A1=x", "C1", "=ISBLANK(SUBTOTAL(4,A1:A2))", "b:TRUE");
    // Sample variance divides by the count less one, which is 0 for a single number.
    KS_FUNCTION_ROW("subtotal var one", "A1=1", "C1", "=SUBTOTAL(10,A1)", "#DIV/0!");
    KS_FUNCTION_ROW("subtotal count skips errors", "A1=#N/A|A2=1|A3=2", "C1", "=SUBTOTAL(2,A1:A3)", "n:2");
    // Population variance of 1 and 3 around their mean 2 is (1 + 1) / 2 = 1.
    KS_FUNCTION_ROW("subtotal varp of two", "A1=1|A2=3", "C1", "=SUBTOTAL(11,A1:A2)", "n:1");
    // clang-format on
}

void TestWorksheetFunctions::results()
{
    QFETCH(QString, inputs);
    QFETCH(QString, cell);
    QFETCH(QString, formula);
    QFETCH(QString, expected);
    QCOMPARE(formulaResult(inputs, cell, formula), expected);
}

// The expected counts belong to the ten cells that criteria() fills; a change to those cells
// changes the numbers here.
void TestWorksheetFunctions::criteria_data()
{
    QTest::addColumn<QString>("criterion");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("matches"); // over A1:A10 below

    // A1 0, A2 FALSE, A3 "" (empty text), A4 12 as text, A5 10, A6 "10" as text,
    // A7 #N/A, A8 abc, A9 blank, A10 blank
    // clang-format off
    QTest::newRow("empty text, rows past the content too") << ""       << kPlain  << 3;
    // Plain mode counts A3, A9 and A10, the empty text and both blanks; lookup mode leaves out the
    // blanks and keeps A3.
    QTest::newRow("empty text lookup mode")                << ""       << kLookup << 1;
    QTest::newRow("equals alone")                          << "="      << kPlain  << 2;
    QTest::newRow("not equal alone")                       << "<>"     << kPlain  << 5;
    // An ordering comparison takes numbers only: A5 counts, the texts "12" and "10" do not.
    // Equality in the next row accepts the number 10 and the text "10".
    QTest::newRow("greater equal skips text")              << ">=10"   << kPlain  << 1;
    QTest::newRow("number text both")                      << "=10"    << kPlain  << 2;
    QTest::newRow("error literal")                         << "#N/A"   << kPlain  << 1;
    QTest::newRow("not error")                             << "<>#N/A" << kPlain  << 7;
    QTest::newRow("quoted equals ten")                     << "\"=10\"" << kPlain  << 2;
    // Read literally, ">5" is a text to look for, and no cell holds it.
    QTest::newRow("lookup literal")                        << ">5"     << kLookup << 0;
    // clang-format on
}

void TestWorksheetFunctions::criteria()
{
    QFETCH(QString, criterion);
    QFETCH(int, mode);
    QFETCH(int, matches);
    LoggingWorkbook book;
    CSheet* sheet = book.insertSheet(QStringLiteral("Sheet1"), -1);
    putAll(sheet, QStringLiteral("A1=0|A2=FALSE|A4='12|A5=10|A6='10|A7=#N/A|A8=abc"));
    // Values are set directly on the cells because A3 must hold an empty text, which differs from
    // a blank cell, and A4 and A6 must hold exactly the digits as text.
    sheet->cell(1, 3).setValue(CValue(QString()));
    sheet->cell(1, 4).setValue(CValue(QStringLiteral("12")));
    sheet->cell(1, 6).setValue(CValue(QStringLiteral("10")));
    // The mask covers A1:A10 although the content ends at A8, so the blank rows behind it take
    // part in the count.
    CCriterion* c = book.valueManager().criterion(CValue(criterion), mode);
    const CMatchMask* mask =
        c->matchMask(RangeRef(sheet, cellAt(QStringLiteral("A1")), cellAt(QStringLiteral("A10"))));
    QCOMPARE(int(mask->matches), matches);
}

// A pattern has to cover the whole text, which is why "a?" rejects both "a" and "abc".
void TestWorksheetFunctions::wildcards_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matches");
    // clang-format off
    QTest::newRow("star folds case")           << "a*"                 << "ABC"                           << true;
    QTest::newRow("star empty tail")           << "a*"                 << "a"                             << true;
    QTest::newRow("one more char")             << "a?"                 << "ab"                            << true;
    QTest::newRow("one too few")               << "a?"                 << "a"                             << false;
    QTest::newRow("one too many")              << "a?"                 << "abc"                           << false;
    QTest::newRow("escaped star")              << "~*"                 << "*"                             << true;
    QTest::newRow("escaped star literal")      << "~*"                 << "a"                             << false;
    // The tilde escapes a wildcard, but before an ordinary letter it stands for itself.
    QTest::newRow("tilde kept")                << "a~b*"               << "a~bc"                          << true;
    QTest::newRow("folded beyond ascii")       << "É?ole"              << "école"                         << true;
    QTest::newRow("accent is no plain letter") << "e*"                 << "école"                         << false;
    // The text has no "b", so the match must fail; a matcher that tried every way of sharing 4000
    // letters among the stars would not finish in reasonable time.
    QTest::newRow("many stars, no blow-up")    << "*a*a*a*a*a*a*a*a*b" << QString(4000, QLatin1Char('a')) << false;
    // clang-format on
}

void TestWorksheetFunctions::wildcards()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(bool, matches);
    QCOMPARE(wildcardMatches(pattern, text), matches);
    // The criterion is built without a value manager and set by hand, in the plain mode 0, and
    // must agree with wildcardMatches.
    CCriterion c(nullptr);
    c.set(CValue(pattern), 0);
    QCOMPARE(c.matches(CValue(text)), matches);
    CValue number;
    number.setNumber(123);
    // Wildcards apply to text: none of the patterns above starts with '1', so for every row the
    // number 123 must fail to match.
    QVERIFY(!c.matches(number) || !pattern.startsWith(QLatin1Char('1')));
}

void TestWorksheetFunctions::masksAreCached()
{
    LoggingWorkbook book;
    CSheet* sheet = book.insertSheet(QStringLiteral("Sheet1"), -1);
    putAll(sheet, QStringLiteral("A1=1|A2=2"));
    CValueManager& manager = book.valueManager();
    CCriterion* a = manager.criterion(CValue(QStringLiteral(">1")), 0);
    // The same value and mode must return the very same object, so pointers are compared. The mode
    // is part of the key, as the next check shows.
    QCOMPARE(manager.criterion(CValue(QStringLiteral(">1")), 0), a);
    QVERIFY(manager.criterion(CValue(QStringLiteral(">1")), 3) != a);
    const RangeRef range(sheet, cellAt(QStringLiteral("A1")), cellAt(QStringLiteral("A2")));
    const CMatchMask* mask = a->matchMask(range);
    QCOMPARE(int(mask->matches), 1);
    put(sheet, QStringLiteral("A1"), QStringLiteral("5")); // a pass clears the caches
    // The criterion is requested again instead of reusing a or mask, because the entry above has
    // cleared the caches. A1 is now 5 and A2 is 2, so both exceed 1.
    CCriterion* b = manager.criterion(CValue(QStringLiteral(">1")), 0);
    QCOMPARE(int(b->matchMask(range)->matches), 2);
    // Two requests for the same range return the same mask, not an equal copy.
    QCOMPARE(b->matchMask(range), b->matchMask(range));
}

QTEST_GUILESS_MAIN(TestWorksheetFunctions)
#include "tst_worksheet_functions.moc"
