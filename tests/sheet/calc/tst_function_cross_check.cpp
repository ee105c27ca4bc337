/*
 * Runs a table of worksheet formulas and compares what each one shows with a recorded string. The
 * data function fills the table first; the test function then runs once per row, fetches the two
 * columns by name, passes the constant block and the formula to functionResult and compares the
 * strings exactly. An expected string carries its kind in a prefix, n: for a number, s: for text
 * and b: for a boolean, while an error stands bare, as #N/A. Every row reads the same constant
 * block, so editing one of its cells can move many expected values.
 */
#include "sheet/function_results.h"

#include <QtTest>

// Results checked against an independent spreadsheet engine on one shared data
// block (the expected values are that engine's, rounded to 15 digits), apart
// from the few deliberate differences marked in the table.
class TestFunctionCrossCheck : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds the table of a test slot through the _data suffix, so the two slots have to be
    // renamed together; otherwise the test would run without its rows.
    void sharedBlock_data();
    void sharedBlock();
};

namespace {

// Bars separate the entries, and the first equals sign of an entry separates the cell from its
// typed text. A6 stays empty, which the COUNTA, COUNTBLANK and AVERAGEA rows rely on. Column B
// ascends, as the approximate lookups need, and D1 is the earliest date, from which XNPV
// discounts. The text is read through QLatin1String, so keep it to ASCII.
const char* const kBlock = "A1=1|A2=2.5|A3=-3|A4=text|A5=TRUE|B1=10|B2=20|B3=30|B4=40|B5=50|B6=60|"
                           "C1=apple|C2=Banana|C3=cherry|C4=date|C5=elder|C6=fig|"
                           "D1=43831|D2=43861|D3=44197|D4=44255|D5=44927|D6=44928|"
                           "E1=-1000|E2=300|E3=400|E4=500";

} // namespace

// Each row is named after its formula, so a failure report shows which formula went wrong. The
// formula is repeated as a column because the test fetches columns, not row names.
void TestFunctionCrossCheck::sharedBlock_data()
{
    // Columns have to exist before the first row is added. Their names and types must match the
    // QFETCH lines in sharedBlock, and each row streams its values in this order.
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("expected");
    // clang-format off
    QTest::newRow("=SUM(A1:A6)") << QStringLiteral("=SUM(A1:A6)") << QStringLiteral("n:0.5");
    // Only the three numbers enter, 0.5 / 3; the text, the boolean and the empty cell count
    // neither in the sum nor in the divisor.
    QTest::newRow("=AVERAGE(A1:A6)") << QStringLiteral("=AVERAGE(A1:A6)") << QStringLiteral("n:0.166666666666667");
    // Here the text counts as 0 and TRUE as 1, while the empty A6 still drops out: (1 + 2.5 - 3 +
    // 0 + 1) / 5 = 0.3.
    QTest::newRow("=AVERAGEA(A1:A6)") << QStringLiteral("=AVERAGEA(A1:A6)") << QStringLiteral("n:0.3");
    QTest::newRow("=COUNT(A1:A6)") << QStringLiteral("=COUNT(A1:A6)") << QStringLiteral("n:3");
    QTest::newRow("=COUNTA(A1:A6)") << QStringLiteral("=COUNTA(A1:A6)") << QStringLiteral("n:5");
    QTest::newRow("=COUNTBLANK(A1:A6)") << QStringLiteral("=COUNTBLANK(A1:A6)") << QStringLiteral("n:1");
    QTest::newRow("=MAX(A1:A6)") << QStringLiteral("=MAX(A1:A6)") << QStringLiteral("n:2.5");
    QTest::newRow("=MINA(A1:A6)") << QStringLiteral("=MINA(A1:A6)") << QStringLiteral("n:-3");
    QTest::newRow("=MEDIAN(B1:B6)") << QStringLiteral("=MEDIAN(B1:B6)") << QStringLiteral("n:35");
    // The sample form divides by n - 1: the squared deviations add up to 1750, and the root of
    // 1750 / 5 is 18.708. STDEVP below divides by n, so it is the root of 1750 / 6.
    QTest::newRow("=STDEV(B1:B6)") << QStringLiteral("=STDEV(B1:B6)") << QStringLiteral("n:18.7082869338697");
    QTest::newRow("=STDEVP(B1:B6)") << QStringLiteral("=STDEVP(B1:B6)") << QStringLiteral("n:17.0782512765993");
    // The range spans a mixed and a numeric column. Nine numbers remain once text, boolean and
    // empty cell are dropped, so the divisor is 8.
    QTest::newRow("=VAR(A1:B6)") << QStringLiteral("=VAR(A1:B6)") << QStringLiteral("n:524.111111111111");
    QTest::newRow("=VARP(B1:B6)") << QStringLiteral("=VARP(B1:B6)") << QStringLiteral("n:291.666666666667");
    QTest::newRow("=DEVSQ(B1:B6)") << QStringLiteral("=DEVSQ(B1:B6)") << QStringLiteral("n:1750");
    QTest::newRow("=AVEDEV(B1:B6)") << QStringLiteral("=AVEDEV(B1:B6)") << QStringLiteral("n:15");
    // The covariance is the population one: the products of the deviations are 1000, 0 and 1000,
    // and 2000 is divided by 3 pairs, not by 2.
    QTest::newRow("=COVAR(B1:B3,E2:E4)") << QStringLiteral("=COVAR(B1:B3,E2:E4)") << QStringLiteral("n:666.666666666667");
    // Without a third argument the largest value ranks first, so 60, 50 and 40 come before 30. The
    // next row counts from the smallest and gets 3.
    QTest::newRow("=RANK(30,B1:B6)") << QStringLiteral("=RANK(30,B1:B6)") << QStringLiteral("n:4");
    QTest::newRow("=RANK(30,B1:B6,1)") << QStringLiteral("=RANK(30,B1:B6,1)") << QStringLiteral("n:3");
    QTest::newRow("=COUNTIF(B1:B6,\">25\")") << QStringLiteral("=COUNTIF(B1:B6,\">25\")") << QStringLiteral("n:4");
    QTest::newRow("=COUNTIF(C1:C6,\"b*\")") << QStringLiteral("=COUNTIF(C1:C6,\"b*\")") << QStringLiteral("n:1");
    // Each question mark stands for exactly one character, so only the five-letter words apple and
    // elder match.
    QTest::newRow("=COUNTIF(C1:C6,\"?????\")") << QStringLiteral("=COUNTIF(C1:C6,\"?????\")") << QStringLiteral("n:2");
    QTest::newRow("=SUMIF(B1:B6,\">25\")") << QStringLiteral("=SUMIF(B1:B6,\">25\")") << QStringLiteral("n:180");
    QTest::newRow("=AVERAGEIF(B1:B6,\"<35\")") << QStringLiteral("=AVERAGEIF(B1:B6,\"<35\")") << QStringLiteral("n:20");
    QTest::newRow("=COUNTIFS(B1:B6,\">15\",B1:B6,\"<55\")") << QStringLiteral("=COUNTIFS(B1:B6,\">15\",B1:B6,\"<55\")") << QStringLiteral("n:4");
    // Text is compared in sort order: apple, Banana and cherry come before "d", but "date" comes
    // after it, which leaves 10, 20 and 30 to average.
    QTest::newRow("=AVERAGEIFS(B1:B6,C1:C6,\"<d\")") << QStringLiteral("=AVERAGEIFS(B1:B6,C1:C6,\"<d\")") << QStringLiteral("n:20");
    QTest::newRow("=SUMPRODUCT(B1:B3,E2:E4)") << QStringLiteral("=SUMPRODUCT(B1:B3,E2:E4)") << QStringLiteral("n:26000");
    // The nearest double to 2.675 lies slightly below it, yet the product 2.675 * 100 is exactly
    // 267.5 in double arithmetic, which rounds up to 268.
    QTest::newRow("=ROUND(2.675,2)") << QStringLiteral("=ROUND(2.675,2)") << QStringLiteral("n:2.68");
    QTest::newRow("=ROUND(-2.5,0)") << QStringLiteral("=ROUND(-2.5,0)") << QStringLiteral("n:-3");
    QTest::newRow("=ROUNDUP(-3.01,0)") << QStringLiteral("=ROUNDUP(-3.01,0)") << QStringLiteral("n:-4");
    QTest::newRow("=ROUNDDOWN(1234.5678,-2)") << QStringLiteral("=ROUNDDOWN(1234.5678,-2)") << QStringLiteral("n:1200");
    QTest::newRow("=MROUND(10,3)") << QStringLiteral("=MROUND(10,3)") << QStringLiteral("n:9");
    QTest::newRow("=CEILING(2.5,1)") << QStringLiteral("=CEILING(2.5,1)") << QStringLiteral("n:3");
    QTest::newRow("=FLOOR(-2.5,-1)") << QStringLiteral("=FLOOR(-2.5,-1)") << QStringLiteral("n:-2");
    QTest::newRow("=EVEN(1.5)") << QStringLiteral("=EVEN(1.5)") << QStringLiteral("n:2");
    QTest::newRow("=ODD(-2)") << QStringLiteral("=ODD(-2)") << QStringLiteral("n:-3");
    QTest::newRow("=GCD(12,18,30)") << QStringLiteral("=GCD(12,18,30)") << QStringLiteral("n:6");
    QTest::newRow("=LCM(4,6,10)") << QStringLiteral("=LCM(4,6,10)") << QStringLiteral("n:60");
    QTest::newRow("=COMBIN(10,3)") << QStringLiteral("=COMBIN(10,3)") << QStringLiteral("n:120");
    QTest::newRow("=MULTINOMIAL(2,3,4)") << QStringLiteral("=MULTINOMIAL(2,3,4)") << QStringLiteral("n:1260");
    QTest::newRow("=FACT(10)") << QStringLiteral("=FACT(10)") << QStringLiteral("n:3628800");
    QTest::newRow("=FACTDOUBLE(7)") << QStringLiteral("=FACTDOUBLE(7)") << QStringLiteral("n:105");
    // The result takes the sign of the divisor, unlike the C++ remainder: -3 - 2 * floor(-1.5) =
    // 1.
    QTest::newRow("=MOD(-3,2)") << QStringLiteral("=MOD(-3,2)") << QStringLiteral("n:1");
    QTest::newRow("=MOD(3,-2)") << QStringLiteral("=MOD(3,-2)") << QStringLiteral("n:-1");
    // The quotient is cut toward zero, so -3.5 becomes -3, where INT would go down to -4.
    QTest::newRow("=QUOTIENT(-7,2)") << QStringLiteral("=QUOTIENT(-7,2)") << QStringLiteral("n:-3");
    QTest::newRow("=LOG(8,2)") << QStringLiteral("=LOG(8,2)") << QStringLiteral("n:3");
    // The x coordinate comes first, the reverse of std::atan2, so this is the arc tangent of 2 /
    // 1.
    QTest::newRow("=ATAN2(1,2)") << QStringLiteral("=ATAN2(1,2)") << QStringLiteral("n:1.10714871779409");
    // Fifteen digits would be 1.41421356237310; the final zero is not shown, which is why this
    // string is one digit shorter.
    QTest::newRow("=POWER(2,0.5)") << QStringLiteral("=POWER(2,0.5)") << QStringLiteral("n:1.4142135623731");
    QTest::newRow("=SQRTPI(2)") << QStringLiteral("=SQRTPI(2)") << QStringLiteral("n:2.506628274631");
    QTest::newRow("=DEGREES(1)") << QStringLiteral("=DEGREES(1)") << QStringLiteral("n:57.2957795130823");
    QTest::newRow("=SIGN(-2)") << QStringLiteral("=SIGN(-2)") << QStringLiteral("n:-1");
    QTest::newRow("=TRUNC(8.96,1)") << QStringLiteral("=TRUNC(8.96,1)") << QStringLiteral("n:8.9");
    QTest::newRow("=INT(-8.9)") << QStringLiteral("=INT(-8.9)") << QStringLiteral("n:-9");
    QTest::newRow("=ASINH(1)") << QStringLiteral("=ASINH(1)") << QStringLiteral("n:0.881373587019543");
    QTest::newRow("=ATANH(0.5)") << QStringLiteral("=ATANH(0.5)") << QStringLiteral("n:0.549306144334055");
    QTest::newRow("=TANH(0.5)") << QStringLiteral("=TANH(0.5)") << QStringLiteral("n:0.46211715726001");
    QTest::newRow("=LEN(\"hello\")") << QStringLiteral("=LEN(\"hello\")") << QStringLiteral("n:5");
    QTest::newRow("=MID(\"abcdef\",2,3)") << QStringLiteral("=MID(\"abcdef\",2,3)") << QStringLiteral("s:bcd");
    // Occurrences do not overlap: "aaaa" holds "aa" at positions 1 and 3, and only the second is
    // replaced.
    QTest::newRow("=SUBSTITUTE(\"aaaa\",\"aa\",\"x\",2)") << QStringLiteral("=SUBSTITUTE(\"aaaa\",\"aa\",\"x\",2)") << QStringLiteral("s:aax");
    QTest::newRow("=REPLACE(\"abcdef\",2,3,\"X\")") << QStringLiteral("=REPLACE(\"abcdef\",2,3,\"X\")") << QStringLiteral("s:aXef");
    QTest::newRow("=SEARCH(\"c*e\",\"abcdef\")") << QStringLiteral("=SEARCH(\"c*e\",\"abcdef\")") << QStringLiteral("n:3");
    QTest::newRow("=SEARCH(\"?d\",\"abcdef\")") << QStringLiteral("=SEARCH(\"?d\",\"abcdef\")") << QStringLiteral("n:3");
    QTest::newRow("=FIND(\"d\",\"abcdef\")") << QStringLiteral("=FIND(\"d\",\"abcdef\")") << QStringLiteral("n:4");
    QTest::newRow("=PROPER(\"hello WORLD-wide\")") << QStringLiteral("=PROPER(\"hello WORLD-wide\")") << QStringLiteral("s:Hello World-Wide");
    QTest::newRow("=TRIM(\"  a   b \")") << QStringLiteral("=TRIM(\"  a   b \")") << QStringLiteral("s:a b");
    QTest::newRow("=FIXED(1234.567,1)") << QStringLiteral("=FIXED(1234.567,1)") << QStringLiteral("s:1,234.6");
    QTest::newRow("=FIXED(-1234.567,-1,TRUE)") << QStringLiteral("=FIXED(-1234.567,-1,TRUE)") << QStringLiteral("s:-1230");
    QTest::newRow("=TEXT(0.5,\"0.0%\")") << QStringLiteral("=TEXT(0.5,\"0.0%\")") << QStringLiteral("s:50.0%");
    QTest::newRow("=VALUE(\"12.5\")") << QStringLiteral("=VALUE(\"12.5\")") << QStringLiteral("n:12.5");
    QTest::newRow("=CODE(\"A\")") << QStringLiteral("=CODE(\"A\")") << QStringLiteral("n:65");
    QTest::newRow("=CHAR(66)") << QStringLiteral("=CHAR(66)") << QStringLiteral("s:B");
    QTest::newRow("=REPT(\"ab\",3)") << QStringLiteral("=REPT(\"ab\",3)") << QStringLiteral("s:ababab");
    QTest::newRow("=EXACT(\"a\",\"A\")") << QStringLiteral("=EXACT(\"a\",\"A\")") << QStringLiteral("b:FALSE");
    QTest::newRow("=CONCATENATE(\"a\",1,TRUE)") << QStringLiteral("=CONCATENATE(\"a\",1,TRUE)") << QStringLiteral("s:a1TRUE");
    QTest::newRow("=LEFT(\"abcdef\",2)&RIGHT(\"abcdef\",2)") << QStringLiteral("=LEFT(\"abcdef\",2)&RIGHT(\"abcdef\",2)") << QStringLiteral("s:abef");
    QTest::newRow("=CLEAN(\"a\"&CHAR(9)&\"b\")") << QStringLiteral("=CLEAN(\"a\"&CHAR(9)&\"b\")") << QStringLiteral("s:ab");
    // Month 14 of 2020 carries over into February 2021, and 44197 for 2021-01-01 plus 31 days
    // gives 44228.
    QTest::newRow("=DATE(2020,14,1)") << QStringLiteral("=DATE(2020,14,1)") << QStringLiteral("n:44228");
    QTest::newRow("=DATE(2020,1,0)") << QStringLiteral("=DATE(2020,1,0)") << QStringLiteral("n:43830");
    // January 31 has no counterpart in February, so the day is held at the month's last,
    // 2020-02-29.
    QTest::newRow("=EDATE(43861,1)") << QStringLiteral("=EDATE(43861,1)") << QStringLiteral("n:43890");
    QTest::newRow("=EOMONTH(43845,1)") << QStringLiteral("=EOMONTH(43845,1)") << QStringLiteral("n:43890");
    QTest::newRow("=EOMONTH(43905,-1)") << QStringLiteral("=EOMONTH(43905,-1)") << QStringLiteral("n:43890");
    QTest::newRow("=WEEKDAY(43831)") << QStringLiteral("=WEEKDAY(43831)") << QStringLiteral("n:4");
    QTest::newRow("=WEEKDAY(43831,2)") << QStringLiteral("=WEEKDAY(43831,2)") << QStringLiteral("n:3");
    QTest::newRow("=WEEKDAY(43831,3)") << QStringLiteral("=WEEKDAY(43831,3)") << QStringLiteral("n:2");
    QTest::newRow("=WEEKNUM(44927)") << QStringLiteral("=WEEKNUM(44927)") << QStringLiteral("n:1");
    QTest::newRow("=WEEKNUM(44928,2)") << QStringLiteral("=WEEKNUM(44928,2)") << QStringLiteral("n:2");
    QTest::newRow("=ISOWEEKNUM(44199)") << QStringLiteral("=ISOWEEKNUM(44199)") << QStringLiteral("n:53");
    QTest::newRow("=DAYS360(43861,43921)") << QStringLiteral("=DAYS360(43861,43921)") << QStringLiteral("n:60");
    // Deliberate difference: the US method moves a February month end to the 30th; the other engine gives 31.
    QTest::newRow("=DAYS360(43890,43921)") << QStringLiteral("=DAYS360(43890,43921)") << QStringLiteral("n:30");
    // The European method leaves February 29 as it is and only turns March 31 into the 30th: one
    // month and one day, 31.
    QTest::newRow("=DAYS360(43890,43921,TRUE)") << QStringLiteral("=DAYS360(43890,43921,TRUE)") << QStringLiteral("n:31");
    QTest::newRow("=NETWORKDAYS(43831,43861)") << QStringLiteral("=NETWORKDAYS(43831,43861)") << QStringLiteral("n:23");
    // Deliberate difference: a span running backwards counts negative; the other engine gives 22.
    QTest::newRow("=NETWORKDAYS(43861,43831,D1)") << QStringLiteral("=NETWORKDAYS(43861,43831,D1)") << QStringLiteral("n:-22");
    // Three date parts are checked in one number: 2020 + 1 + 28 = 2049.
    QTest::newRow("=YEAR(43831)+MONTH(43861)+DAY(44255)") << QStringLiteral("=YEAR(43831)+MONTH(43861)+DAY(44255)") << QStringLiteral("n:2049");
    // Deliberate difference: seconds are cut at the millisecond, not rounded; the other engine gives 20.
    QTest::newRow("=HOUR(0.75)+MINUTE(0.7509)+SECOND(0.50001)") << QStringLiteral("=HOUR(0.75)+MINUTE(0.7509)+SECOND(0.50001)") << QStringLiteral("n:19");
    QTest::newRow("=TIME(12,30,0)") << QStringLiteral("=TIME(12,30,0)") << QStringLiteral("n:0.520833333333333");
    // Deliberate difference: TIME does not wrap past one day; the other engine gives 0.0416666666666667.
    QTest::newRow("=TIME(25,0,0)") << QStringLiteral("=TIME(25,0,0)") << QStringLiteral("n:1.04166666666667");
    QTest::newRow("=VLOOKUP(25,B1:C6,2)") << QStringLiteral("=VLOOKUP(25,B1:C6,2)") << QStringLiteral("s:Banana");
    QTest::newRow("=VLOOKUP(\"ch*\",C1:D6,2,FALSE)") << QStringLiteral("=VLOOKUP(\"ch*\",C1:D6,2,FALSE)") << QStringLiteral("n:44197");
    // The top row of B1:C2 holds 10 and apple. The 20 sits in the second row, which is not
    // searched, so nothing matches.
    QTest::newRow("=HLOOKUP(20,B1:C2,2,FALSE)") << QStringLiteral("=HLOOKUP(20,B1:C2,2,FALSE)") << QStringLiteral("#N/A");
    QTest::newRow("=LOOKUP(35,B1:B6,C1:C6)") << QStringLiteral("=LOOKUP(35,B1:B6,C1:C6)") << QStringLiteral("s:cherry");
    QTest::newRow("=MATCH(30,B1:B6,0)") << QStringLiteral("=MATCH(30,B1:B6,0)") << QStringLiteral("n:3");
    QTest::newRow("=MATCH(35,B1:B6)") << QStringLiteral("=MATCH(35,B1:B6)") << QStringLiteral("n:3");
    QTest::newRow("=MATCH(\"BANANA\",C1:C6,0)") << QStringLiteral("=MATCH(\"BANANA\",C1:C6,0)") << QStringLiteral("n:2");
    QTest::newRow("=INDEX(B1:C6,3,2)") << QStringLiteral("=INDEX(B1:C6,3,2)") << QStringLiteral("s:cherry");
    // The range moves one row down and becomes three rows high, B2:B4, so the sum is 20 + 30 + 40.
    QTest::newRow("=SUM(OFFSET(B1,1,0,3,1))") << QStringLiteral("=SUM(OFFSET(B1,1,0,3,1))") << QStringLiteral("n:90");
    QTest::newRow("=SUM(INDIRECT(\"B2:B4\"))") << QStringLiteral("=SUM(INDIRECT(\"B2:B4\"))") << QStringLiteral("n:90");
    QTest::newRow("=ADDRESS(2,3,2)") << QStringLiteral("=ADDRESS(2,3,2)") << QStringLiteral("s:C$2");
    QTest::newRow("=ADDRESS(2,3,4)") << QStringLiteral("=ADDRESS(2,3,4)") << QStringLiteral("s:C2");
    QTest::newRow("=CHOOSE(2,\"x\",\"y\",\"z\")") << QStringLiteral("=CHOOSE(2,\"x\",\"y\",\"z\")") << QStringLiteral("s:y");
    QTest::newRow("=COLUMNS(A1:C4)+ROWS(A1:C4)") << QStringLiteral("=COLUMNS(A1:C4)+ROWS(A1:C4)") << QStringLiteral("n:7");
    // The first flow is already discounted by one period: 10 / 1.1 + 20 / 1.21 + 30 / 1.331.
    QTest::newRow("=NPV(0.1,B1:B3)") << QStringLiteral("=NPV(0.1,B1:B3)") << QStringLiteral("n:48.1592787377911");
    QTest::newRow("=NPV(0.05,E1:E4)") << QStringLiteral("=NPV(0.05,E1:E4)") << QStringLiteral("n:76.614167964994");
    // Exponents are days since the first date over 365, here 0, 30 / 365 and 366 / 365, so a leap
    // year counts slightly more than one year.
    QTest::newRow("=XNPV(0.1,E1:E3,D1:D3)") << QStringLiteral("=XNPV(0.1,E1:E3,D1:D3)") << QStringLiteral("n:-338.799511021558");
    QTest::newRow("=ISEVEN(4)") << QStringLiteral("=ISEVEN(4)") << QStringLiteral("b:TRUE");
    QTest::newRow("=IFERROR(1/0,\"e\")") << QStringLiteral("=IFERROR(1/0,\"e\")") << QStringLiteral("s:e");
    QTest::newRow("=SUMSQ(B1:B3)") << QStringLiteral("=SUMSQ(B1:B3)") << QStringLiteral("n:1400");
    // The squares of the first range add up to 1400 and those of the second to 500000; the
    // difference keeps its sign.
    QTest::newRow("=SUMX2MY2(B1:B3,E2:E4)") << QStringLiteral("=SUMX2MY2(B1:B3,E2:E4)") << QStringLiteral("n:-498600");
    QTest::newRow("=SUMXMY2(B1:B3,E2:E4)") << QStringLiteral("=SUMXMY2(B1:B3,E2:E4)") << QStringLiteral("n:449400");
    // clang-format on
}

void TestFunctionCrossCheck::sharedBlock()
{
    QFETCH(QString, formula);
    QFETCH(QString, expected);
    // H10 shares neither a row nor a column with the block, so the formula overwrites no input and
    // no range in the table includes its own cell. The comparison has no tolerance beyond the
    // rounding of the shown number to 15 digits.
    QCOMPARE(functionResult(QLatin1String(kBlock), QStringLiteral("H10"), formula), expected);
}

// A core application without a GUI is enough here. The include below has to stay after the class,
// because a class with Q_OBJECT in a source file needs its generated code in the same file.
QTEST_GUILESS_MAIN(TestFunctionCrossCheck)
#include "tst_function_cross_check.moc"
