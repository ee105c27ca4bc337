/*
 * Tests worksheet functions by family and then the machinery around them. The family slots share
 * one scheme: a data function calls columns() and adds rows of inputs, formula cell, formula and
 * expected text, and check() runs once per row. The later slots build their own workbook, because
 * they need several recalculations, a second sheet, display kinds, the criterion cache or another
 * culture. Two of them also go below the formula level and call registry functions or the
 * working-day count directly. Results are mostly compared as described text, such as n:3, s:abc,
 * b:TRUE or a bare error.
 */
#include "sheet/calc/functions/date_functions.h"
#include "sheet/formula/formula.h"
#include "sheet/formula/function.h"
#include "sheet/formula/function_registry.h"
#include "sheet/formula/function_table.h"
#include "sheet/function_results.h"
#include "sheet/workbook/criterion.h"
#include "sheet/workbook/value_manager.h"

#include <cmath>

#include <QtTest>

using namespace KS;

// The worksheet function families: each case types its inputs and one formula
// into a fresh sheet and reads what the formula's cell shows.
class TestFunctionFamilies : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs each private slot as a test and takes its rows from the slot of the same name
    // with the _data suffix. A new family needs both slots, the second of them calling check().
    void math_data();
    void math() { check(); }
    void text_data();
    void text() { check(); }
    void dates_data();
    void dates() { check(); }
    void lookup_data();
    void lookup() { check(); }
    void statistics_data();
    void statistics() { check(); }
    void financial_data();
    void financial() { check(); }

    void randomDraws();
    void resultKinds();
    void cultureConventions();
    void referencesFollowTheirTargets();
    void criteriaShareCachedMasks();
    void networkDaysAcrossTheWholeCalendar();
    void noFunctionIsLeftUnsupported();
    void operandAfterCallAndBlanks_data();
    void operandAfterCallAndBlanks();

private:
    // These two helpers stay outside the slots section, since Qt Test would otherwise run them as
    // tests of their own.
    void columns();
    void check();
};

// The order of the columns is the order in which a row gives its values after its name. It has to
// run before the first row is added, and the names must agree with the fetches in check().
void TestFunctionFamilies::columns()
{
    QTest::addColumn<QString>("inputs");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("expected");
}

// QFETCH reads from the row that Qt Test is currently running, so one body can serve every family.
// QCOMPARE only returns from this function, so steps added after the check() call in a slot would
// still run after a failure.
void TestFunctionFamilies::check()
{
    QFETCH(QString, inputs);
    QFETCH(QString, cell);
    QFETCH(QString, formula);
    QFETCH(QString, expected);
    QCOMPARE(functionResult(inputs, cell, formula), expected);
}

// Besides plain results, the rows fix which error an argument gives: #VALUE! for one of the wrong
// type, #NUM! for one outside the domain or a result out of range, and #DIV/0! for a zero divisor.
void TestFunctionFamilies::math_data()
{
    columns();
    // clang-format off
    KS_FUNCTION_ROW("round half up", "", "C1", "=ROUND(2.5,0)", "n:3");
    KS_FUNCTION_ROW("round half away from zero", "", "C1", "=ROUND(-2.5,0)", "n:-3");
    KS_FUNCTION_ROW("round to hundreds", "", "C1", "=ROUND(1234.5678,-2)", "n:1200");
    // The double product 1.005 * 100 falls just below 100.5, so it rounds to 100. The next row
    // looks alike but differs, because 2.675 * 100 comes out as exactly 267.5.
    KS_FUNCTION_ROW("round 1.005 stays below half", "", "C1", "=ROUND(1.005,2)", "n:1");
    KS_FUNCTION_ROW("round 2.675", "", "C1", "=ROUND(2.675,2)", "n:2.68");
    // The digit count is cut to 1, not rounded to 2; with two digits the result would stay 1.26.
    KS_FUNCTION_ROW("round digits truncated", "", "C1", "=ROUND(1.26,1.9)", "n:1.3");
    KS_FUNCTION_ROW("round text number", "", "C1", "=ROUND(\"2.5\",0)", "n:3");
    KS_FUNCTION_ROW("round text", "", "C1", "=ROUND(\"x\",0)", "#VALUE!");
    KS_FUNCTION_ROW("rounddown toward zero", "", "C1", "=ROUNDDOWN(-3.99,0)", "n:-3");
    KS_FUNCTION_ROW("roundup away from zero", "", "C1", "=ROUNDUP(-3.01,0)", "n:-4");
    KS_FUNCTION_ROW("roundup tens", "", "C1", "=ROUNDUP(11,-1)", "n:20");
    KS_FUNCTION_ROW("trunc negative", "", "C1", "=TRUNC(-8.9)", "n:-8");
    KS_FUNCTION_ROW("trunc digits", "", "C1", "=TRUNC(8.96,1)", "n:8.9");
    KS_FUNCTION_ROW("int negative", "", "C1", "=INT(-8.9)", "n:-9");
    // The sign of the significance sets the direction for a negative number: 1 rounds -2.5 up to
    // -2, while -1 in the next row rounds it away from zero to -3. FLOOR further down does the
    // opposite in both cases.
    KS_FUNCTION_ROW("ceiling negative toward zero", "", "C1", "=CEILING(-2.5,1)", "n:-2");
    KS_FUNCTION_ROW("ceiling both negative", "", "C1", "=CEILING(-2.5,-1)", "n:-3");
    KS_FUNCTION_ROW("ceiling signs against", "", "C1", "=CEILING(2.5,-1)", "#NUM!");
    KS_FUNCTION_ROW("ceiling zero significance", "", "C1", "=CEILING(7,0)", "n:0");
    KS_FUNCTION_ROW("floor negative away", "", "C1", "=FLOOR(-2.5,1)", "n:-3");
    KS_FUNCTION_ROW("floor both negative", "", "C1", "=FLOOR(-2.5,-1)", "n:-2");
    // A zero significance is an error for FLOOR but gives 0 for CEILING above. Only zero by zero
    // is let through, as the next row shows.
    KS_FUNCTION_ROW("floor zero significance", "", "C1", "=FLOOR(5,0)", "#DIV/0!");
    KS_FUNCTION_ROW("floor zero by zero", "", "C1", "=FLOOR(0,0)", "n:0");
    KS_FUNCTION_ROW("mround", "", "C1", "=MROUND(10,3)", "n:9");
    KS_FUNCTION_ROW("mround negatives", "", "C1", "=MROUND(-10,-3)", "n:-9");
    KS_FUNCTION_ROW("mround half away", "", "C1", "=MROUND(1.5,1)", "n:2");
    KS_FUNCTION_ROW("mround signs against", "", "C1", "=MROUND(5,-2)", "#NUM!");
    // MROUND refuses a boolean and a multi-cell range outright, although other functions take TRUE
    // as 1 or pick one cell from a range; compare the ABS row further down.
    KS_FUNCTION_ROW("mround boolean", "", "C1", "=MROUND(TRUE,1)", "#VALUE!");
    KS_FUNCTION_ROW("mround range", "A1=4|A2=5", "C1", "=MROUND(A1:A2,1)", "#VALUE!");
    KS_FUNCTION_ROW("even up", "", "C1", "=EVEN(1.5)", "n:2");
    KS_FUNCTION_ROW("even negative", "", "C1", "=EVEN(-1)", "n:-2");
    KS_FUNCTION_ROW("even zero", "", "C1", "=EVEN(0)", "n:0");
    // Zero is even, so ODD moves it to 1, while EVEN leaves it at 0.
    KS_FUNCTION_ROW("odd zero", "", "C1", "=ODD(0)", "n:1");
    KS_FUNCTION_ROW("odd even input", "", "C1", "=ODD(2)", "n:3");
    KS_FUNCTION_ROW("odd negative", "", "C1", "=ODD(-2)", "n:-3");
    KS_FUNCTION_ROW("mod sign of divisor", "", "C1", "=MOD(-3,2)", "n:1");
    KS_FUNCTION_ROW("mod negative divisor", "", "C1", "=MOD(3,-2)", "n:-1");
    KS_FUNCTION_ROW("mod by zero", "", "C1", "=MOD(5,0)", "#DIV/0!");
    KS_FUNCTION_ROW("gcd", "", "C1", "=GCD(12,18)", "n:6");
    // The divisor is already 1 after 2 and 3 and cannot shrink further, so the error in the third
    // argument is never reported. In the next row the error comes while the divisor is still 2 and
    // wins.
    KS_FUNCTION_ROW("gcd stops at one", "", "C1", "=GCD(2,3,1/0)", "n:1");
    KS_FUNCTION_ROW("gcd error", "", "C1", "=GCD(2,1/0)", "#DIV/0!");
    KS_FUNCTION_ROW("gcd boolean", "", "C1", "=GCD(TRUE)", "#VALUE!");
    // A range of empty cells offers no number at all and gives #VALUE! instead of 0. B9 lies
    // outside the range and only gives the sheet some content.
    KS_FUNCTION_ROW("gcd only empty cells", "B9=1", "C1", "=GCD(A1:A3)", "#VALUE!");
    KS_FUNCTION_ROW("gcd negative", "", "C1", "=GCD(-1)", "#NUM!");
    KS_FUNCTION_ROW("gcd over a range", "A1=12|A2=30|A3=42", "C1", "=GCD(A1:A3)", "n:6");
    KS_FUNCTION_ROW("lcm", "", "C1", "=LCM(4,6)", "n:12");
    KS_FUNCTION_ROW("lcm with zero", "", "C1", "=LCM(4,0)", "n:0");
    // Neighbouring integers share no factor, so the result would be their product, about 2^60.
    // Doubles hold every integer only up to 2^53, and beyond that the function answers with an
    // error, not an inexact number.
    KS_FUNCTION_ROW("lcm past 2^53", "", "C1", "=LCM(2^30,2^30+1)", "#NUM!");
    KS_FUNCTION_ROW("combin", "", "C1", "=COMBIN(5,2)", "n:10");
    KS_FUNCTION_ROW("combin none", "", "C1", "=COMBIN(5,0)", "n:1");
    KS_FUNCTION_ROW("combin all", "", "C1", "=COMBIN(5,5)", "n:1");
    KS_FUNCTION_ROW("combin n below k", "", "C1", "=COMBIN(2,3)", "#NUM!");
    // Both arguments are cut to integers first, so this is 5 over 2, which is 10.
    KS_FUNCTION_ROW("combin truncates", "", "C1", "=COMBIN(5.9,2.9)", "n:10");
    // The true value has about 600 digits, far past the largest double of about 1.8E308, so
    // infinity must not reach the cell.
    KS_FUNCTION_ROW("combin overflow", "", "C1", "=COMBIN(2000,1000)", "#NUM!");
    // The factorial of the sum is divided by the factorial of each argument: 9! / (2! * 3! * 4!) =
    // 362880 / 288 = 1260.
    KS_FUNCTION_ROW("multinomial", "", "C1", "=MULTINOMIAL(2,3,4)", "n:1260");
    KS_FUNCTION_ROW("multinomial with zero", "", "C1", "=MULTINOMIAL(2,0)", "n:1");
    KS_FUNCTION_ROW("multinomial boolean", "", "C1", "=MULTINOMIAL(TRUE)", "#VALUE!");
    KS_FUNCTION_ROW("multinomial negative", "", "C1", "=MULTINOMIAL(-1)", "#NUM!");
    KS_FUNCTION_ROW("fact zero", "", "C1", "=FACT(0)", "n:1");
    KS_FUNCTION_ROW("fact truncates", "", "C1", "=FACT(5.9)", "n:120");
    KS_FUNCTION_ROW("fact negative", "", "C1", "=FACT(-1)", "#NUM!");
    // 170! is the largest factorial that fits in a double, so 171 is the first argument to fail.
    KS_FUNCTION_ROW("fact overflow", "", "C1", "=FACT(171)", "#NUM!");
    // The argument itself fits no integer type and could not be counted up to, so it has to be
    // refused before any conversion or loop.
    KS_FUNCTION_ROW("fact huge argument", "", "C1", "=FACT(1E+300)", "#NUM!");
    KS_FUNCTION_ROW("factdouble", "", "C1", "=FACTDOUBLE(7)", "n:105");
    // -1 is still accepted and gives the empty product 1; the next row shows that errors start at
    // -2.
    KS_FUNCTION_ROW("factdouble minus one", "", "C1", "=FACTDOUBLE(-1)", "n:1");
    KS_FUNCTION_ROW("factdouble below", "", "C1", "=FACTDOUBLE(-2)", "#NUM!");
    KS_FUNCTION_ROW("factdouble huge argument", "", "C1", "=FACTDOUBLE(1E+300)", "#NUM!");
    KS_FUNCTION_ROW("factdouble range", "A1=3|A2=4", "C1", "=FACTDOUBLE(A1:A2)", "#VALUE!");
    // The formula sits in row 1, so the range is reduced to the cell of that row, A1 = -4. Moving
    // the formula to another cell would change the result.
    KS_FUNCTION_ROW("abs range in line", "A1=-4|A2=5", "C1", "=ABS(A1:A2)", "n:4");
    KS_FUNCTION_ROW("sqrt negative", "", "C1", "=SQRT(-1)", "#NUM!");
    KS_FUNCTION_ROW("sqrt text", "", "C1", "=SQRT(\"4\")", "n:2");
    KS_FUNCTION_ROW("ln zero", "", "C1", "=LN(0)", "#NUM!");
    KS_FUNCTION_ROW("acos outside", "", "C1", "=ACOS(2)", "#NUM!");
    KS_FUNCTION_ROW("exp overflow", "", "C1", "=EXP(1000)", "#NUM!");
    KS_FUNCTION_ROW("degrees", "", "C1", "=DEGREES(PI())", "n:180");
    KS_FUNCTION_ROW("sign", "", "C1", "=SIGN(-0.5)", "n:-1");
    KS_FUNCTION_ROW("sqrtpi range", "A1=1|A2=2", "C1", "=SQRTPI(A1:A2)", "#VALUE!");
    KS_FUNCTION_ROW("log ten", "", "C1", "=LOG(100)", "n:2");
    KS_FUNCTION_ROW("log base", "", "C1", "=LOG(8,2)", "n:3");
    // The logarithm of base 1 is zero, yet the answer is #NUM! and not the #DIV/0! a plain
    // quotient would suggest.
    KS_FUNCTION_ROW("log base one", "", "C1", "=LOG(8,1)", "#NUM!");
    KS_FUNCTION_ROW("atan2 origin", "", "C1", "=ATAN2(0,0)", "#DIV/0!");
    KS_FUNCTION_ROW("atan2", "", "C1", "=ATAN2(1,1)", "n:0.785398163397448");
    KS_FUNCTION_ROW("quotient truncates", "", "C1", "=QUOTIENT(-7,2)", "n:-3");
    KS_FUNCTION_ROW("quotient by zero", "", "C1", "=QUOTIENT(7,0)", "#DIV/0!");
    KS_FUNCTION_ROW("power", "", "C1", "=POWER(2,10)", "n:1024");
    KS_FUNCTION_ROW("power zero negative", "", "C1", "=POWER(0,-1)", "#DIV/0!");
    // 1/3 reaches the function as a double slightly below one third, not as a cube root, so a
    // negative base has no real result.
    KS_FUNCTION_ROW("power root of negative", "", "C1", "=POWER(-8,1/3)", "#NUM!");
    KS_FUNCTION_ROW("randbetween reversed", "", "C1", "=RANDBETWEEN(3,1)", "#NUM!");
    // Equal bounds leave a single possible draw, which makes a random function testable in a fixed
    // table.
    KS_FUNCTION_ROW("randbetween one value", "", "C1", "=RANDBETWEEN(5,5)", "n:5");
    // When several arguments are errors, the first one from the left is reported.
    KS_FUNCTION_ROW("error argument first", "", "C1", "=ATAN2(1/0,NA())", "#DIV/0!");
    // clang-format on
}

// The rows cover how values turn into text, positions counted from 1, wildcards, and the limit of
// 32767 characters. Some literals hold accented letters, so the file has to be compiled as UTF-8.
void TestFunctionFamilies::text_data()
{
    columns();
    // clang-format off
    KS_FUNCTION_ROW("len of TRUE", "", "C1", "=LEN(TRUE)", "n:4");
    // The number becomes the six characters 1234.5; a grouping separator would make it seven.
    KS_FUNCTION_ROW("len without grouping", "", "C1", "=LEN(1234.5)", "n:6");
    KS_FUNCTION_ROW("fifteen digits", "", "C1", "=CONCATENATE(1/3)", "s:0.333333333333333");
    KS_FUNCTION_ROW("char truncates", "", "C1", "=CHAR(65.9)", "s:A");
    KS_FUNCTION_ROW("char line feed", "", "C1", "=CODE(CHAR(10))", "n:10");
    // Control code 31 is refused, although CHAR accepts the line feed above and the tab used in
    // the CLEAN rows.
    KS_FUNCTION_ROW("char control", "", "C1", "=CHAR(31)", "#VALUE!");
    KS_FUNCTION_ROW("char zero", "", "C1", "=CHAR(0)", "#VALUE!");
    KS_FUNCTION_ROW("char 256", "", "C1", "=CHAR(256)", "#VALUE!");
    // The euro sign lies outside Latin-1 and comes back as 63, the question mark, while é in the
    // next row keeps its Latin-1 code 233.
    KS_FUNCTION_ROW("code euro", "", "C1", "=CODE(\"€uro\")", "n:63");
    KS_FUNCTION_ROW("code latin", "", "C1", "=CODE(\"é\")", "n:233");
    KS_FUNCTION_ROW("code empty", "", "C1", "=CODE(\"\")", "#VALUE!");
    KS_FUNCTION_ROW("clean controls", "", "C1", "=CLEAN(\"a\"&CHAR(9)&\"b\"&CHAR(10)&\"c\")", "s:abc");
    // Code 127 is kept although it is a control character; CLEAN removes the tab and the line feed
    // in the row before.
    KS_FUNCTION_ROW("clean keeps delete", "", "C1", "=LEN(CLEAN(\"a\"&CHAR(127)))", "n:2");
    // An empty search text is found at position 1 even though the start lies past the end. SEARCH,
    // four rows below, returns the start position instead.
    KS_FUNCTION_ROW("find empty", "", "C1", "=FIND(\"\",\"abc\",5)", "n:1");
    KS_FUNCTION_ROW("find case", "", "C1", "=FIND(\"b\",\"ABC\")", "#VALUE!");
    // The position counts from the beginning of the text, not from the start argument, so the
    // second "a" is at 4.
    KS_FUNCTION_ROW("find from start", "", "C1", "=FIND(\"a\",\"abca\",2)", "n:4");
    KS_FUNCTION_ROW("find start zero", "", "C1", "=FIND(\"a\",\"abc\",0)", "#VALUE!");
    KS_FUNCTION_ROW("search empty", "", "C1", "=SEARCH(\"\",\"abc\",2)", "n:2");
    KS_FUNCTION_ROW("search past end", "", "C1", "=SEARCH(\"a\",\"abc\",4)", "#VALUE!");
    KS_FUNCTION_ROW("search case", "", "C1", "=SEARCH(\"b\",\"ABC\")", "n:2");
    KS_FUNCTION_ROW("search star", "", "C1", "=SEARCH(\"a*\",\"abc\")", "n:1");
    KS_FUNCTION_ROW("search one", "", "C1", "=SEARCH(\"?c\",\"abc\")", "n:2");
    KS_FUNCTION_ROW("search escaped star", "", "C1", "=SEARCH(\"~*\",\"a*b\")", "n:2");
    KS_FUNCTION_ROW("search escaped question", "", "C1", "=SEARCH(\"~?\",\"a?b\")", "n:2");
    // The star may stand for no character at all, so the final "b" matches on its own. The
    // question mark in the next row needs one more character and finds none.
    KS_FUNCTION_ROW("search wildcard from start", "", "C1", "=SEARCH(\"b*\",\"abcb\",3)", "n:4");
    KS_FUNCTION_ROW("search wildcard needs a char", "", "C1", "=SEARCH(\"b?\",\"abcb\",3)", "#VALUE!");
    // A tilde normally escapes the character after it; at the end of the pattern there is none,
    // and the search still succeeds.
    KS_FUNCTION_ROW("search trailing tilde", "", "C1", "=SEARCH(\"b~\",\"ab~c\")", "n:2");
    KS_FUNCTION_ROW("replace", "", "C1", "=REPLACE(\"abc\",2,1,\"XY\")", "s:aXYc");
    // Replacing at position 6 needs five characters before it, so the three-letter text is filled
    // up with two blanks.
    KS_FUNCTION_ROW("replace past end pads", "", "C1", "=REPLACE(\"abc\",6,1,\"X\")", "s:abc  X");
    // The text already has 32767 characters and nothing is removed, so one more character breaks
    // the limit. The result is an error, not a shortened text.
    KS_FUNCTION_ROW("replace too long", "", "C1", "=REPLACE(REPT(\"a\",32767),1,0,\"b\")", "#VALUE!");
    KS_FUNCTION_ROW("rept", "", "C1", "=REPT(\"ab\",3)", "s:ababab");
    KS_FUNCTION_ROW("rept over the limit", "", "C1", "=REPT(\"ab\",20000)", "#VALUE!");
    KS_FUNCTION_ROW("rept empty text", "", "C1", "=REPT(\"\",5)", "s:");
    KS_FUNCTION_ROW("rept negative", "", "C1", "=REPT(\"x\",-1)", "#VALUE!");
    KS_FUNCTION_ROW("substitute all", "", "C1", "=SUBSTITUTE(\"aaaa\",\"aa\",\"x\")", "s:xx");
    KS_FUNCTION_ROW("substitute second", "", "C1", "=SUBSTITUTE(\"aaaa\",\"aa\",\"x\",2)", "s:aax");
    // "aaaa" holds only two separate occurrences of "aa", so asking for the third leaves the text
    // as it is.
    KS_FUNCTION_ROW("substitute missing instance", "", "C1", "=SUBSTITUTE(\"aaaa\",\"aa\",\"x\",3)", "s:aaaa");
    KS_FUNCTION_ROW("substitute instance zero", "", "C1", "=SUBSTITUTE(\"aaaa\",\"aa\",\"x\",0)", "#VALUE!");
    KS_FUNCTION_ROW("substitute empty old", "", "C1", "=SUBSTITUTE(\"abc\",\"\",\"x\")", "s:abc");
    // With an instance number an empty old text matches in front of the first character; without
    // one, in the row above, nothing is replaced.
    KS_FUNCTION_ROW("substitute empty old instance", "", "C1", "=SUBSTITUTE(\"abc\",\"\",\"x\",1)", "s:xabc");
    KS_FUNCTION_ROW("trim", "", "C1", "=TRIM(\"  a   b \")", "s:a b");
    KS_FUNCTION_ROW("proper", "", "C1", "=PROPER(\"hello WORLD-wide\")", "s:Hello World-Wide");
    // A letter is capitalised whenever the character before it is not a letter, so an apostrophe
    // or a digit starts a new word: "2nd" becomes "2Nd".
    KS_FUNCTION_ROW("proper after digits and quotes", "", "C1", "=PROPER(\"o'neil 2nd\")", "s:O'Neil 2Nd");
    KS_FUNCTION_ROW("mid past end", "", "C1", "=MID(\"abc\",5,2)", "s:");
    KS_FUNCTION_ROW("mid", "", "C1", "=MID(\"abcdef\",2,3)", "s:bcd");
    KS_FUNCTION_ROW("left zero", "", "C1", "=LEFT(\"abc\",0)", "s:");
    KS_FUNCTION_ROW("left negative", "", "C1", "=LEFT(\"abc\",-1)", "#VALUE!");
    KS_FUNCTION_ROW("right", "", "C1", "=RIGHT(\"abc\",2)", "s:bc");
    // Upper case can be longer than the input, since the sharp s becomes two letters, so the
    // length must not be taken over from the source text.
    KS_FUNCTION_ROW("upper", "", "C1", "=UPPER(\"straße\")", "s:STRASSE");
    KS_FUNCTION_ROW("lower", "", "C1", "=LOWER(\"ÀB\")", "s:àb");
    KS_FUNCTION_ROW("exact number and text", "", "C1", "=EXACT(1,\"1\")", "b:TRUE");
    KS_FUNCTION_ROW("exact case", "", "C1", "=EXACT(\"a\",\"A\")", "b:FALSE");
    KS_FUNCTION_ROW("value boolean", "", "C1", "=VALUE(TRUE)", "#VALUE!");
    KS_FUNCTION_ROW("value empty", "", "C1", "=VALUE(A1)", "n:0");
    KS_FUNCTION_ROW("value percent", "", "C1", "=VALUE(\"50%\")", "n:0.5");
    // T reads the top-left cell of its range wherever the formula stands; D9 shares no row or
    // column with A1:B2.
    KS_FUNCTION_ROW("t top-left cell", "A1=x", "D9", "=T(A1:B2)", "s:x");
    KS_FUNCTION_ROW("t number", "", "C1", "=T(5)", "s:");
    KS_FUNCTION_ROW("t error", "", "C1", "=T(1/0)", "#DIV/0!");
    KS_FUNCTION_ROW("fixed", "", "C1", "=FIXED(1234.567)", "s:1,234.57");
    KS_FUNCTION_ROW("fixed hundreds", "", "C1", "=FIXED(1234.567,-2)", "s:1,200");
    KS_FUNCTION_ROW("fixed no commas", "", "C1", "=FIXED(1234.567,1,TRUE)", "s:1234.6");
    KS_FUNCTION_ROW("fixed too many decimals", "", "C1", "=FIXED(1,128)", "#VALUE!");
    // The formula in row 2 takes the cell of its own row from the range. The same formula in row 7
    // has no cell in line and gives #VALUE!.
    KS_FUNCTION_ROW("concatenate in line", "A2=mid", "C2", "=CONCATENATE(A1:A3)", "s:mid");
    KS_FUNCTION_ROW("concatenate out of line", "A2=mid", "C7", "=CONCATENATE(A1:A3)", "#VALUE!");
    KS_FUNCTION_ROW("concatenate error", "", "C1", "=CONCATENATE(\"a\",NA())", "#N/A");
    KS_FUNCTION_ROW("text numeric text", "", "C1", "=TEXT(\"12\",\"0.00\")", "s:12.00");
    KS_FUNCTION_ROW("text percent", "", "C1", "=TEXT(0.5,\"0%\")", "s:50%");
    KS_FUNCTION_ROW("text date", "", "C1", "=TEXT(43831,\"yyyy-mm-dd\")", "s:2020-01-01");
    KS_FUNCTION_ROW("text error", "", "C1", "=TEXT(1/0,\"0\")", "#DIV/0!");
    // The empty cell is taken as the number 0 before the text format applies, so it shows 0 and
    // not an empty text.
    KS_FUNCTION_ROW("text text format", "", "C1", "=TEXT(A1,\"@\")", "s:0");
    // clang-format on
}

// Serial 0 is 1899-12-30 and serials before it are errors. Month and day numbers out of range
// carry over into the neighbouring months as long as the date stays between the epoch and the end
// of 9999.
void TestFunctionFamilies::dates_data()
{
    columns();
    // Serials: 43831 2020-01-01 (Wednesday), 43861 2020-01-31, 43890 2020-02-29,
    // 43921 2020-03-31, 44927 2023-01-01 (Sunday), 44199 2021-01-03.
    // clang-format off
    KS_FUNCTION_ROW("date month overflow", "", "C1", "=DATE(2020,14,1)", "n:44228");
    KS_FUNCTION_ROW("date day zero", "", "C1", "=DATE(2020,1,0)", "n:43830");
    // Counted from 1899-12-30 as 0, the last day of 1899 is 1 and the first day of 1900 is 2.
    KS_FUNCTION_ROW("date 1900", "", "C1", "=DATE(1900,1,1)", "n:2");
    // A year below 1900 can be read as counted from 1900: 99 gives 1999-01-01, serial 36161.
    KS_FUNCTION_ROW("date small year", "", "C1", "=DATE(99,1,1)", "n:36161");
    KS_FUNCTION_ROW("date year 10000", "", "C1", "=DATE(10000,1,1)", "#NUM!");
    KS_FUNCTION_ROW("date negative year", "", "C1", "=DATE(-1,1,1)", "#NUM!");
    // Day 0 is December 31, serial 1, and day -1 is December 30, serial 0. One day earlier, in the
    // next row, falls off the calendar.
    KS_FUNCTION_ROW("date epoch", "", "C1", "=DATE(1900,1,-1)", "n:0");
    KS_FUNCTION_ROW("date before epoch", "", "C1", "=DATE(1900,1,-2)", "#NUM!");
    // The year itself is within range, but month 13 carries the date into the year 10000, so the
    // limit has to hold for the final date too.
    KS_FUNCTION_ROW("date past 9999", "", "C1", "=DATE(9999,13,1)", "#NUM!");
    KS_FUNCTION_ROW("date huge day", "", "C1", "=DATE(2020,1,2000000000)", "#NUM!");
    KS_FUNCTION_ROW("date leap day", "", "C1", "=DATE(2020,2,29)", "n:43890");
    // 2100 is not a leap year, so February 29 carries over to March 1.
    KS_FUNCTION_ROW("date no leap 2100", "", "C1", "=DAY(DATE(2100,2,29))", "n:1");
    // An empty cell counts as serial 0, and this row and the next two read 1899, 12 and 30 from
    // it. TRUE counts as 1 and gives the 31st.
    KS_FUNCTION_ROW("year of empty", "", "C1", "=YEAR(A1)", "n:1899");
    KS_FUNCTION_ROW("month of empty", "", "C1", "=MONTH(A1)", "n:12");
    KS_FUNCTION_ROW("day of empty", "", "C1", "=DAY(A1)", "n:30");
    KS_FUNCTION_ROW("day of TRUE", "", "C1", "=DAY(TRUE)", "n:31");
    KS_FUNCTION_ROW("year negative", "", "C1", "=YEAR(-1)", "#NUM!");
    KS_FUNCTION_ROW("year huge serial", "", "C1", "=YEAR(1E+15)", "#NUM!");
    KS_FUNCTION_ROW("month of date text", "", "C1", "=MONTH(\"3/15/2020\")", "n:3");
    KS_FUNCTION_ROW("hour", "", "C1", "=HOUR(0.75)", "n:18");
    // The time is less than a microsecond before midnight; it reads as second 0 of the next day,
    // not as 59.
    KS_FUNCTION_ROW("second rounds to midnight", "", "C1", "=SECOND(0.99999999999)", "n:0");
    KS_FUNCTION_ROW("minute", "", "C1", "=MINUTE(\"10:45\")", "n:45");
    KS_FUNCTION_ROW("time negative", "", "C1", "=TIME(0,0,-1)", "#NUM!");
    KS_FUNCTION_ROW("time full day", "", "C1", "=TIME(24,0,0)", "n:1");
    KS_FUNCTION_ROW("time", "", "C1", "=TIME(12,30,0)", "n:0.520833333333333");
    KS_FUNCTION_ROW("timevalue date and time", "", "C1", "=TIMEVALUE(\"1/1/2020 12:00\")", "n:0.5");
    // TIMEVALUE and DATEVALUE want text and refuse a number, even one that would be a valid
    // serial.
    KS_FUNCTION_ROW("timevalue number", "", "C1", "=TIMEVALUE(0.5)", "#VALUE!");
    KS_FUNCTION_ROW("datevalue plain number", "", "C1", "=DATEVALUE(\"12.5\")", "n:12.5");
    KS_FUNCTION_ROW("datevalue date", "", "C1", "=DATEVALUE(\"1/1/2020\")", "n:43831");
    KS_FUNCTION_ROW("datevalue number", "", "C1", "=DATEVALUE(5)", "#VALUE!");
    KS_FUNCTION_ROW("weekday sunday first", "", "C1", "=WEEKDAY(43831)", "n:4");
    KS_FUNCTION_ROW("weekday monday first", "", "C1", "=WEEKDAY(43831,2)", "n:3");
    KS_FUNCTION_ROW("weekday from zero", "", "C1", "=WEEKDAY(43831,3)", "n:2");
    KS_FUNCTION_ROW("weekday bad type", "", "C1", "=WEEKDAY(43831,4)", "#NUM!");
    KS_FUNCTION_ROW("weekday error type", "", "C1", "=WEEKDAY(43831,NA())", "#N/A");
    // January 1, 2023 is a Sunday and lies in week 1 under either type. They part on the Monday:
    // with weeks from Sunday it stays in week 1, with weeks from Monday it opens week 2.
    KS_FUNCTION_ROW("weeknum sunday type 1", "", "C1", "=WEEKNUM(44927)", "n:1");
    KS_FUNCTION_ROW("weeknum sunday type 2", "", "C1", "=WEEKNUM(44927,2)", "n:1");
    KS_FUNCTION_ROW("weeknum monday type 1", "", "C1", "=WEEKNUM(44928)", "n:1");
    KS_FUNCTION_ROW("weeknum monday type 2", "", "C1", "=WEEKNUM(44928,2)", "n:2");
    KS_FUNCTION_ROW("weeknum boolean", "", "C1", "=WEEKNUM(TRUE)", "#VALUE!");
    // Type 21 selects ISO weeks: January 3, 2021 is a Sunday and still belongs to the week that
    // began in December, number 53.
    KS_FUNCTION_ROW("weeknum iso", "", "C1", "=WEEKNUM(44199,21)", "n:53");
    KS_FUNCTION_ROW("weeknum bad type", "", "C1", "=WEEKNUM(44199,3)", "#NUM!");
    KS_FUNCTION_ROW("isoweeknum", "", "C1", "=ISOWEEKNUM(44199)", "n:53");
    KS_FUNCTION_ROW("edate month end", "", "C1", "=EDATE(43861,1)", "n:43890");
    // The time of day is dropped, so 0.75 does not reach the result.
    KS_FUNCTION_ROW("edate drops time", "", "C1", "=EDATE(43861.75,1)", "n:43890");
    KS_FUNCTION_ROW("edate boolean", "", "C1", "=EDATE(TRUE,1)", "#VALUE!");
    KS_FUNCTION_ROW("edate before calendar", "", "C1", "=EDATE(2,-1000000)", "#NUM!");
    KS_FUNCTION_ROW("eomonth forward", "", "C1", "=EOMONTH(43845,1)", "n:43890");
    KS_FUNCTION_ROW("eomonth back", "", "C1", "=EOMONTH(43905,-1)", "n:43890");
    KS_FUNCTION_ROW("days360 month ends", "", "C1", "=DAYS360(43861,43921)", "n:60");
    KS_FUNCTION_ROW("days360 month ends european", "", "C1", "=DAYS360(43861,43921,TRUE)", "n:60");
    KS_FUNCTION_ROW("days360 february us", "", "C1", "=DAYS360(43890,43921)", "n:30");
    KS_FUNCTION_ROW("days360 february european", "", "C1", "=DAYS360(43890,43921,TRUE)", "n:31");
    // The month-end rule for February follows the year: the 28th is the last day of 2021 and
    // counts as the 30th.
    KS_FUNCTION_ROW("days360 february not leap", "", "C1", "=DAYS360(DATE(2021,2,28),DATE(2021,3,31))", "n:30");
    KS_FUNCTION_ROW("days360 backwards", "", "C1", "=DAYS360(43921,43861)", "n:-60");
    KS_FUNCTION_ROW("networkdays", "", "C1", "=NETWORKDAYS(43831,43861)", "n:23");
    KS_FUNCTION_ROW("networkdays swapped", "", "C1", "=NETWORKDAYS(43861,43831)", "n:-23");
    KS_FUNCTION_ROW("networkdays holiday", "A1=43831", "C1", "=NETWORKDAYS(43831,43861,A1)", "n:22");
    KS_FUNCTION_ROW("networkdays holiday swapped", "A1=43831", "C1", "=NETWORKDAYS(43861,43831,A1)", "n:-22");
    // A holiday listed twice is taken off once: 23 - 1 = 22.
    KS_FUNCTION_ROW("networkdays holiday twice", "A1=43831|A2=43831", "C1", "=NETWORKDAYS(43831,43861,A1:A2)", "n:22");
    KS_FUNCTION_ROW("networkdays text holidays", "A1=x|A2=43832", "C1", "=NETWORKDAYS(43831,43861,A1:A2)", "n:22");
    // The span has 701 days, which is 100 whole weeks with 500 working days, plus one more
    // Wednesday.
    KS_FUNCTION_ROW("networkdays hundred weeks", "", "C1", "=NETWORKDAYS(43831,44531)", "n:501");
    KS_FUNCTION_ROW("networkdays negative start", "", "C1", "=NETWORKDAYS(-1,5)", "#NUM!");
    // The text holds one digit for each weekday from Monday on, and 1 marks a day off, so this is
    // the usual Saturday and Sunday. It must have exactly seven characters, each 0 or 1.
    KS_FUNCTION_ROW("intl weekend text", "", "C1", "=NETWORKDAYS.INTL(43831,43861,\"0000011\")", "n:23");
    KS_FUNCTION_ROW("intl every day off", "", "C1", "=NETWORKDAYS.INTL(43831,43861,\"1111111\")", "n:0");
    KS_FUNCTION_ROW("intl six characters", "", "C1", "=NETWORKDAYS.INTL(43831,43861,\"000001\")", "#VALUE!");
    KS_FUNCTION_ROW("intl bad character", "", "C1", "=NETWORKDAYS.INTL(43831,43861,\"0000012\")", "#VALUE!");
    KS_FUNCTION_ROW("intl code 8", "", "C1", "=NETWORKDAYS.INTL(43831,43861,8)", "#NUM!");
    // An error given as the weekend is not passed on: the answer is #VALUE!, not #N/A.
    KS_FUNCTION_ROW("intl error weekend", "", "C1", "=NETWORKDAYS.INTL(43831,43861,NA())", "#VALUE!");
    // Seven days from Wednesday to Tuesday hold one Sunday, which leaves 6. Code 7 in the next row
    // takes off Friday and Saturday and leaves 5.
    KS_FUNCTION_ROW("intl sunday only", "", "C1", "=NETWORKDAYS.INTL(43831,43837,11)", "n:6");
    KS_FUNCTION_ROW("intl friday saturday", "", "C1", "=NETWORKDAYS.INTL(43831,43837,7)", "n:5");
    // clang-format on
}

// Each family of rows separates a miss, #N/A, from an unusable position or reference, #REF!, and a
// malformed argument, #VALUE!. Approximate searches expect ascending keys, except for MATCH with
// type -1.
void TestFunctionFamilies::lookup_data()
{
    columns();
    // clang-format off
    KS_FUNCTION_ROW("vlookup approximate", "A1=1|A2=4|A3=10|B1=a|B2=b|B3=c", "D1", "=VLOOKUP(5,A1:B3,2)", "s:b");
    // The table is a million rows high with content in two, so the search is expected to end with
    // the content. "B" finds "b" because case is ignored.
    KS_FUNCTION_ROW("vlookup table far past content", "A1=a|A2=b|B1=1|B2=2", "D1", "=VLOOKUP(\"B\",A1:B1000000,2,FALSE)", "n:2");
    KS_FUNCTION_ROW("vlookup missing far past content", "A1=a|A2=b|B1=1|B2=2", "D1", "=VLOOKUP(\"c\",A1:B1000000,2,FALSE)", "#N/A");
    KS_FUNCTION_ROW("match far past content", "A1=a|A2=b", "D1", "=MATCH(\"b\",A1:A1000000,0)", "n:2");
    // The middle key A2 is empty, and the search ends in #N/A there instead of falling back to the
    // 1 above it.
    KS_FUNCTION_ROW("vlookup empty candidate", "A1=1|A3=10|B1=a|B2=b|B3=c", "D1", "=VLOOKUP(5,A1:B3,2)", "#N/A");
    KS_FUNCTION_ROW("vlookup wildcard", "A1=x|A2=Bob|A3=bill|B1=1|B2=2|B3=3", "D1", "=VLOOKUP(\"b*\",A1:B3,2,FALSE)", "n:2");
    // A2 is the text 2 because of the leading apostrophe; a number does not match it, so the exact
    // search goes on to A3.
    KS_FUNCTION_ROW("vlookup number skips text", "A1=1|A2='2|A3=2|B1=10|B2=20|B3=30", "D1", "=VLOOKUP(2,A1:B3,2,FALSE)", "n:30");
    KS_FUNCTION_ROW("vlookup index past table", "A1=1|A2=2|A3=3", "D1", "=VLOOKUP(3,A1:B3,3)", "#REF!");
    KS_FUNCTION_ROW("vlookup index zero", "A1=1|A2=2|A3=3", "D1", "=VLOOKUP(3,A1:B3,0)", "#VALUE!");
    // The column index is out of range and the text is missing too. VLOOKUP reports the index,
    // #REF!, while HLOOKUP in the next row reports the miss, #N/A.
    KS_FUNCTION_ROW("vlookup text miss bad index", "A1=a", "D1", "=VLOOKUP(\"zz\",A1:B3,3,FALSE)", "#REF!");
    KS_FUNCTION_ROW("hlookup text miss bad index", "A1=a", "D1", "=HLOOKUP(\"zz\",A1:C2,3,FALSE)", "#N/A");
    // The value lies above every key, so the last filled key, 3, is taken; empty cells below the
    // content do not count as keys.
    KS_FUNCTION_ROW("vlookup whole columns", "A1=1|A2=2|A3=3|B3=z", "D1", "=VLOOKUP(100,A:B,2)", "s:z");
    KS_FUNCTION_ROW("vlookup empty value", "A1=1", "D1", "=VLOOKUP(B9,A1:B3,2)", "#N/A");
    KS_FUNCTION_ROW("vlookup not a reference", "", "D1", "=VLOOKUP(1,5,1)", "#N/A");
    KS_FUNCTION_ROW("vlookup exact text ignores case", "A1=x|A2=Paris|B1=1|B2=2", "D1", "=VLOOKUP(\"PARIS\",A1:B2,2,FALSE)", "n:2");
    KS_FUNCTION_ROW("hlookup", "A1=1|B1=2|C1=3|A2=x|B2=y|C2=z", "D5", "=HLOOKUP(2,A1:C2,2)", "s:y");
    // The array is wider than high, so the first row is searched and the last row answers. The
    // square array in the next row is searched by its first column instead.
    KS_FUNCTION_ROW("lookup wide array", "A1=1|B1=2|C1=3|A2=x|B2=y|C2=z", "D5", "=LOOKUP(2.5,A1:C2)", "s:y");
    KS_FUNCTION_ROW("lookup square array", "A1=1|A2=2|B1=p|B2=q", "D5", "=LOOKUP(2.5,A1:B2)", "s:q");
    KS_FUNCTION_ROW("lookup vector", "A1=1|A2=2|A3=3|B1=p|B2=q|B3=r", "D5", "=LOOKUP(2.5,A1:A3,B1:B3)", "s:q");
    KS_FUNCTION_ROW("lookup vector sizes", "A1=1|A2=2|A3=3", "D5", "=LOOKUP(1,A1:A3,B1:B4)", "#N/A");
    KS_FUNCTION_ROW("lookup not a reference", "", "D5", "=LOOKUP(1,5)", "#N/A");
    KS_FUNCTION_ROW("lookup below first", "A1=1|A2=2|B1=p|B2=q", "D5", "=LOOKUP(0,A1:A2,B1:B2)", "#N/A");
    KS_FUNCTION_ROW("match ascending", "A1=1|A2=2|A3=4", "D1", "=MATCH(3,A1:A3)", "n:2");
    // In descending order the match is the last value not below 3, which is 4 in second place.
    KS_FUNCTION_ROW("match descending", "A1=5|A2=4|A3=2", "D1", "=MATCH(3,A1:A3,-1)", "n:2");
    KS_FUNCTION_ROW("match exact text", "A1=a|A2=b|A3=c", "D1", "=MATCH(\"B\",A1:A3,0)", "n:2");
    KS_FUNCTION_ROW("match wildcard", "A1=a|A2=bc|A3=d", "D1", "=MATCH(\"b*\",A1:A3,0)", "n:2");
    KS_FUNCTION_ROW("match exact number missing", "A1=1|A2=2", "D1", "=MATCH(3,A1:A2,0)", "#N/A");
    KS_FUNCTION_ROW("match two dimensions", "A1=1", "D1", "=MATCH(1,A1:B2)", "#N/A");
    // In a range one row high a single index counts columns. The next row shows that a range of
    // several rows and columns needs both indexes.
    KS_FUNCTION_ROW("index in a row", "B1=7", "D5", "=INDEX(A1:C1,2)", "n:7");
    KS_FUNCTION_ROW("index needs a column", "A1=1|C3=1", "D5", "=INDEX(A1:C3,2)", "#REF!");
    KS_FUNCTION_ROW("index row zero", "A1=1", "D5", "=INDEX(A1:C3,0,1)", "#VALUE!");
    KS_FUNCTION_ROW("index of a number", "", "D5", "=INDEX(7,1,1)", "n:7");
    KS_FUNCTION_ROW("index outside", "", "D5", "=INDEX(A1:C3,4,1)", "#REF!");
    // INDEX gives back a reference, not just a value, so it can stand where SUM takes a range;
    // OFFSET and INDIRECT are used the same way below.
    KS_FUNCTION_ROW("index as a reference", "C2=5", "D5", "=SUM(INDEX(A1:C3,2,3))", "n:5");
    KS_FUNCTION_ROW("offset up left", "A1=3", "D5", "=OFFSET(B2,-1,-1)", "n:3");
    KS_FUNCTION_ROW("offset off the sheet", "", "D5", "=OFFSET(A1,-1,0)", "#REF!");
    // A negative height extends the range upward from C3, so it covers C2:C3.
    KS_FUNCTION_ROW("offset negative height", "C2=1|C3=2", "D5", "=SUM(OFFSET(C3,0,0,-2,1))", "n:3");
    KS_FUNCTION_ROW("offset zero height", "", "D5", "=OFFSET(A1,0,0,0)", "#REF!");
    KS_FUNCTION_ROW("offset not a reference", "", "D5", "=OFFSET(5,0,0)", "#REF!");
    KS_FUNCTION_ROW("indirect cell", "B3=4", "D5", "=INDIRECT(\"Sheet1!$B$3\")", "n:4");
    KS_FUNCTION_ROW("indirect range", "A1=1|A2=2|A3=3", "D5", "=SUM(INDIRECT(\"a1:A3\"))", "n:6");
    KS_FUNCTION_ROW("indirect whole column", "A1=1|A2=2|A3=3", "D5", "=SUM(INDIRECT(\"A:A\"))", "n:6");
    // A1 holds 1, so reading the address in row and column style would show n:1; that style is
    // answered with #REF! instead.
    KS_FUNCTION_ROW("indirect r1c1", "A1=1", "D5", "=INDIRECT(\"R1C1\",FALSE)", "#REF!");
    KS_FUNCTION_ROW("indirect unknown sheet", "", "D5", "=INDIRECT(\"Nope!A1\")", "#REF!");
    KS_FUNCTION_ROW("indirect number", "", "D5", "=INDIRECT(5)", "#REF!");
    KS_FUNCTION_ROW("address absolute", "", "D5", "=ADDRESS(1,1)", "s:$A$1");
    KS_FUNCTION_ROW("address row absolute", "", "D5", "=ADDRESS(2,3,2)", "s:C$2");
    KS_FUNCTION_ROW("address kind zero", "", "D5", "=ADDRESS(2,3,0)", "s:$C$2");
    KS_FUNCTION_ROW("address column absolute", "", "D5", "=ADDRESS(2,3,3)", "s:$C2");
    KS_FUNCTION_ROW("address relative", "", "D5", "=ADDRESS(2,3,4)", "s:C2");
    // The sheet name is quoted because of its blank, and the FALSE for the style leaves the
    // address in A1 form.
    KS_FUNCTION_ROW("address sheet", "", "D5", "=ADDRESS(1,1,1,FALSE,\"My Sheet\")", "s:'My Sheet'!$A$1");
    KS_FUNCTION_ROW("address past last row", "", "D5", "=ADDRESS(1048576,1)", "#VALUE!");
    KS_FUNCTION_ROW("address bad kind", "", "D5", "=ADDRESS(1,1,5)", "#VALUE!");
    KS_FUNCTION_ROW("choose", "", "D5", "=CHOOSE(2,10,20)", "n:20");
    KS_FUNCTION_ROW("choose past the list", "", "D5", "=CHOOSE(3,10,20)", "#VALUE!");
    KS_FUNCTION_ROW("choose zero", "", "D5", "=CHOOSE(0,10)", "#VALUE!");
    KS_FUNCTION_ROW("choose truncates", "", "D5", "=CHOOSE(1.9,10)", "n:10");
    KS_FUNCTION_ROW("column of the cell", "", "D7", "=COLUMN()", "n:4");
    KS_FUNCTION_ROW("row of a range", "", "D7", "=ROW(B3:C9)", "n:3");
    KS_FUNCTION_ROW("column of text", "", "D7", "=COLUMN(\"a\")", "#REF!");
    KS_FUNCTION_ROW("columns whole columns", "A1=1", "D7", "=COLUMNS(A:C)", "n:3");
    // ROWS looks only for a reference, so an error argument becomes #REF! and its own kind is
    // lost.
    KS_FUNCTION_ROW("rows of an error", "", "D7", "=ROWS(1/0)", "#REF!");
    KS_FUNCTION_ROW("rows", "", "D7", "=ROWS(A1:B5)", "n:5");
    // clang-format on
}

// Many rows separate values that look alike: a number from text that reads as one, a truly empty
// cell from a formula returning empty text, and an error that is counted from one that is passed
// on.
void TestFunctionFamilies::statistics_data()
{
    columns();
    // clang-format off
    KS_FUNCTION_ROW("count typed values", "", "D1", "=COUNT(5,\"5\",TRUE)", "n:1");
    // The formula returning empty text and the one returning an error both count as filled; only
    // the untouched A5 and A6 do not. The doubled equals sign in the inputs puts a formula into
    // the cell.
    KS_FUNCTION_ROW("counta kinds", "A1=1|A2==\"\"|A3=TRUE|A4==1/0", "D1", "=COUNTA(A1:A6)", "n:4");
    KS_FUNCTION_ROW("count passes errors", "A1=#N/A|A2=1", "D1", "=COUNT(A1:A2)", "n:1");
    KS_FUNCTION_ROW("average error", "A1=#N/A|A2=1", "D1", "=AVERAGE(A1:A2)", "#N/A");
    KS_FUNCTION_ROW("average nothing", "A1=x", "D1", "=AVERAGE(A1:A2)", "#DIV/0!");
    KS_FUNCTION_ROW("average", "A1=1|A2=x|A3=4", "D1", "=AVERAGE(A1:A3)", "n:2.5");
    // Text counts as 0 and TRUE as 1, and the empty A4 is left out: (2 + 0 + 1) / 3 = 1.
    KS_FUNCTION_ROW("averagea", "A1=2|A2=x|A3=TRUE", "D1", "=AVERAGEA(A1:A4)", "n:1");
    KS_FUNCTION_ROW("avedev error with number", "A1=#N/A|A2=1", "D1", "=AVEDEV(A1:A2)", "#N/A");
    // The mean of the eight values is 5 and their distances from it add up to 12, so the result is
    // 12 / 8. The rows for DEVSQ, STDEV and STDEVP reuse the values: 32, the root of 32 / 7 and
    // the root of 32 / 8.
    KS_FUNCTION_ROW("avedev", "", "D1", "=AVEDEV(2,4,4,4,5,5,7,9)", "n:1.5");
    KS_FUNCTION_ROW("avedev text alone", "", "D1", "=AVEDEV(\"a\")", "#DIV/0!");
    KS_FUNCTION_ROW("devsq", "", "D1", "=DEVSQ(2,4,4,4,5,5,7,9)", "n:32");
    KS_FUNCTION_ROW("devsq text alone", "", "D1", "=DEVSQ(\"a\")", "n:0");
    KS_FUNCTION_ROW("devsq error with number", "A1=#N/A|A2=1", "D1", "=DEVSQ(A1:A2)", "#N/A");
    KS_FUNCTION_ROW("stdev", "", "D1", "=STDEV(2,4,4,4,5,5,7,9)", "n:2.1380899352994");
    KS_FUNCTION_ROW("stdevp", "", "D1", "=STDEVP(2,4,4,4,5,5,7,9)", "n:2");
    KS_FUNCTION_ROW("var one value", "", "D1", "=VAR(7)", "#DIV/0!");
    KS_FUNCTION_ROW("varp one value", "", "D1", "=VARP(7)", "n:0");
    KS_FUNCTION_ROW("stdevp one value", "", "D1", "=STDEVP(7)", "n:0");
    KS_FUNCTION_ROW("var", "", "D1", "=VAR(1,2,3,4)", "n:1.66666666666667");
    KS_FUNCTION_ROW("var error with number", "A1=#N/A|A2=1|A3=2", "D1", "=VAR(A1:A3)", "#N/A");
    KS_FUNCTION_ROW("max of texts", "A1=a|A2=b", "D1", "=MAX(A1:A2)", "n:0");
    KS_FUNCTION_ROW("max", "", "D1", "=MAX(1,3,2)", "n:3");
    KS_FUNCTION_ROW("min of texts", "A1=a", "D1", "=MIN(A1:A2)", "n:0");
    // With nothing but texts MAXA returns an empty value, not 0, which ISBLANK makes visible; MAX
    // above gives 0.
    KS_FUNCTION_ROW("maxa of texts", "A1=a|A2=b", "D1", "=ISBLANK(MAXA(A1:A2))", "b:TRUE");
    // The empty A2 takes part as 0 and beats both negative numbers. A text in the next row is
    // passed over, but an empty text in the row after it counts as 0 again.
    KS_FUNCTION_ROW("maxa with blank", "A1=-5|A3=-3", "D1", "=MAXA(A1:A3)", "n:0");
    KS_FUNCTION_ROW("maxa with text", "A1=-5|A2=x", "D1", "=MAXA(A1:A2)", "n:-5");
    KS_FUNCTION_ROW("maxa with empty text", "A1=-5|A2==\"\"", "D1", "=MAXA(A1:A2)", "n:0");
    KS_FUNCTION_ROW("mina boolean", "A1=5|A2=TRUE", "D1", "=MINA(A1:A2)", "n:1");
    KS_FUNCTION_ROW("median even", "", "D1", "=MEDIAN(1,2,3,4)", "n:2.5");
    KS_FUNCTION_ROW("median odd", "A1=3|A2=1|A3=2", "D1", "=MEDIAN(A1:A3)", "n:2");
    KS_FUNCTION_ROW("median nothing", "", "D1", "=MEDIAN(TRUE,\"7\")", "#NUM!");
    KS_FUNCTION_ROW("median error cell", "A1=1|A2=#N/A", "D1", "=MEDIAN(A1:A2)", "#N/A");
    // Equal values share the better rank: only 3 is above the two 2s, so both rank second.
    KS_FUNCTION_ROW("rank shared", "A1=1|A2=2|A3=2|A4=3", "D1", "=RANK(2,A1:A4)", "n:2");
    KS_FUNCTION_ROW("rank top", "A1=1|A2=2|A3=2|A4=3", "D1", "=RANK(3,A1:A4)", "n:1");
    KS_FUNCTION_ROW("rank ascending", "A1=1|A2=2|A3=2|A4=3", "D1", "=RANK(2,A1:A4,1)", "n:2");
    KS_FUNCTION_ROW("rank missing", "A1=1|A2=2|A3=2|A4=3", "D1", "=RANK(2.5,A1:A4)", "#N/A");
    KS_FUNCTION_ROW("rank not a reference", "", "D1", "=RANK(2,5)", "#REF!");
    KS_FUNCTION_ROW("rank text number", "A1=1|A2=2", "D1", "=RANK(\"x\",A1:A2)", "#VALUE!");
    KS_FUNCTION_ROW("countblank empty text", "A1=1|A2==\"\"|A4=x", "D1", "=COUNTBLANK(A1:A4)", "n:2");
    // The whole column is counted only down to the last content in row 3, so A2 is the single
    // blank and not a million cells.
    KS_FUNCTION_ROW("countblank whole column", "A1=1|A3=x", "D1", "=COUNTBLANK(A:A)", "n:1");
    KS_FUNCTION_ROW("countblank one cell", "", "D1", "=COUNTBLANK(A1)", "n:1");
    KS_FUNCTION_ROW("countblank not a reference", "", "D1", "=COUNTBLANK(5)", "#REF!");
    KS_FUNCTION_ROW("countif operator", "A1=1|A2=2|A3=3|A4=4|A5=5", "D1", "=COUNTIF(A1:A5,\">2\")", "n:3");
    KS_FUNCTION_ROW("countif wildcard", "A1=bob|A2=Bill|A3=x|A4=5", "D1", "=COUNTIF(A1:A4,\"b*\")", "n:2");
    // An error given as the criterion is a value to look for, so the two matching error cells are
    // counted and the error is not passed on.
    KS_FUNCTION_ROW("countif error criterion", "A1=#N/A|A2=1|A3=#N/A", "D1", "=COUNTIF(A1:A3,NA())", "n:2");
    KS_FUNCTION_ROW("countif not a reference", "", "D1", "=COUNTIF(5,1)", "#REF!");
    KS_FUNCTION_ROW("countifs", "A1=1|A2=1|A3=2|B1=x|B2=y|B3=x", "D1", "=COUNTIFS(A1:A3,1,B1:B3,\"x\")", "n:1");
    // The ranges reach below the only content in row 1, and rows 2 to 5, empty in both columns,
    // still match.
    KS_FUNCTION_ROW("countifs blanks past content", "A1=1", "D1", "=COUNTIFS(A1:A5,\"\",B1:B5,\"\")", "n:4");
    KS_FUNCTION_ROW("countifs shapes", "A5=1", "D1", "=COUNTIFS(A1:A5,1,B1:B4,1)", "#VALUE!");
    // The shape of every pair has to be checked, not just the second one; here the third range is
    // a row short.
    KS_FUNCTION_ROW("countifs last pair shape", "A5=1", "D1", "=COUNTIFS(A1:A5,1,B1:B5,1,C1:C4,1)", "#VALUE!");
    KS_FUNCTION_ROW("countifs odd count", "A5=1", "D1", "=COUNTIFS(A1:A5,1,B1:B5)", "#PARAM!");
    KS_FUNCTION_ROW("covar", "A1=1|A2=2|A3=3|B1=1|B2=2|B3=4", "D1", "=COVAR(A1:A3,B1:B3)", "n:1");
    // A row with text on one side is dropped as a whole pair, which leaves the same three pairs as
    // in the row before.
    KS_FUNCTION_ROW("covar passes text pairs", "A1=1|A2=2|A3=x|A4=3|B1=1|B2=2|B3=9|B4=4", "D1", "=COVAR(A1:A4,B1:B4)", "n:1");
    KS_FUNCTION_ROW("covar lengths", "A3=1|B2=1", "D1", "=COVAR(A1:A3,B1:B2)", "#N/A");
    KS_FUNCTION_ROW("covar no pairs", "A1=x|B2=y", "D1", "=COVAR(A1:A2,B1:B2)", "#VALUE!");
    KS_FUNCTION_ROW("averageif", "A1=1|A2=2|A3=3|B1=10|B2=20|B3=30", "D1", "=AVERAGEIF(A1:A3,\">1\",B1:B3)", "n:25");
    KS_FUNCTION_ROW("averageif nothing", "A1=1|A2=2|A3=3", "D1", "=AVERAGEIF(A1:A3,\">5\")", "#DIV/0!");
    // The range to average comes first here, while AVERAGEIF above takes it last.
    KS_FUNCTION_ROW("averageifs", "A1=1|A2=2|A3=3|B1=10|B2=20|B3=30", "D1", "=AVERAGEIFS(B1:B3,A1:A3,\">1\")", "n:25");
    // Only the content decides the work: A2 and A3 match, giving 20 + 30, although both ranges run
    // a million rows down.
    KS_FUNCTION_ROW("sumif ranges far past content", "A1=1|A2=5|A3=7|B1=10|B2=20|B3=30", "D1", "=SUMIF(A1:A1000000,\">2\",B1:B1000000)", "n:50");
    KS_FUNCTION_ROW("sumif whole columns", "A1=1|A2=5|A3=7|B1=10|B2=20|B3=30", "D1", "=SUMIF(A:A,\">2\",B:B)", "n:50");
    // The range to sum lies to the right of all content, so its matching row adds nothing and no
    // error arises.
    KS_FUNCTION_ROW("sumif past the last column", "A1=1|A2=5", "D1", "=SUMIF(A1:A2,\">2\",F1:F2)", "n:0");
    KS_FUNCTION_ROW("sumif range without content", "A1=1", "D1", "=SUMIF(A50:A60,\"\",B50:B60)", "n:0");
    KS_FUNCTION_ROW("sumif skips text in the sum", "A1=1|A2=1|A3=1|B1=2|B2=x|B3=3", "D1", "=SUMIF(A1:A3,1,B1:B3)", "n:5");
    KS_FUNCTION_ROW("sumif overflow", "A1=1|A2=1|B1=1E308|B2=1E308", "D1", "=SUMIF(A1:A2,1,B1:B2)", "#NUM!");
    // An error value among the matching cells wins over the overflow that came before it, so
    // adding cannot stop at the first infinite sum.
    KS_FUNCTION_ROW("sumif error after overflow", "A1=1|A2=1|A3=1|B1=1E308|B2=1E308|B3=#N/A", "D1", "=SUMIF(A1:A3,1,B1:B3)", "#N/A");
    KS_FUNCTION_ROW("sumif error in unmatched row", "A1=1|A2=2|B1=4|B2=#N/A", "D1", "=SUMIF(A1:A2,1,B1:B2)", "n:4");
    KS_FUNCTION_ROW("averageif ranges far past content", "A1=1|A2=5|A3=7|B1=10|B2=20|B3=30", "D1", "=AVERAGEIF(A1:A1000000,\">2\",B1:B1000000)", "n:25");
    // The cells beyond the content have to be counted without being stored: 1000000 - 2 filled
    // cells = 999998.
    KS_FUNCTION_ROW("countif blanks far past content", "A1=1|A3=x", "D1", "=COUNTIF(A1:A1000000,\"\")", "n:999998");
    // A numeric comparison takes numbers only: the text 1 and TRUE do not count as below 2.
    KS_FUNCTION_ROW("countif numbers among texts", "A1=1|A2='1|A3=TRUE|A4=2", "D1", "=COUNTIF(A1:A4,\"<2\")", "n:1");
    KS_FUNCTION_ROW("countif wildcard folds ascii", "A1=ABC|A2=abd|A3=xab", "D1", "=COUNTIF(A1:A3,\"aB?\")", "n:2");
    // Case is ignored for accented letters too, but the accent itself matters, so "ecole" does not
    // match.
    KS_FUNCTION_ROW("countif wildcard folds accents", "A1=École|A2=ecole|A3=éclair", "D1", "=COUNTIF(A1:A3,\"é*\")", "n:2");
    KS_FUNCTION_ROW("countifs ranges far past content", "A1=1|A2=1|B1=x|B2=y", "D1", "=COUNTIFS(A1:A1000000,1,B1:B1000000,\"y\")", "n:1");
    // clang-format on
}

// The rows turn on what takes up a period in NPV and on the checks XNPV makes on its rate and its
// two ranges before discounting.
void TestFunctionFamilies::financial_data()
{
    columns();
    // clang-format off
    KS_FUNCTION_ROW("npv one flow", "", "D1", "=NPV(0.1,100)", "n:90.9090909090909");
    KS_FUNCTION_ROW("npv two flows", "", "D1", "=NPV(0.1,100,100)", "n:173.553719008264");
    // The empty A2 uses up a period with a flow of 0, so the second 100 is divided by 1.1^3:
    // 90.909 + 75.131. A text, three rows below, takes no period.
    KS_FUNCTION_ROW("npv empty cell is a period", "A1=100|A3=100", "D1", "=NPV(0.1,A1:A3)", "n:166.040570999249");
    // The range is read down column A and then down column B, as 1, 2, 3, 4; reading row by row
    // would discount 3 before 2 and change the sum.
    KS_FUNCTION_ROW("npv column by column", "A1=1|A2=2|B1=3|B2=4", "D1", "=NPV(0.1,A1:B2)", "n:7.54798169523939");
    KS_FUNCTION_ROW("npv error flow", "", "D1", "=NPV(0.1,100,1/0,100)", "#DIV/0!");
    KS_FUNCTION_ROW("npv skips texts", "", "D1", "=NPV(0.1,100,\"x\",100)", "n:173.553719008264");
    KS_FUNCTION_ROW("npv rate minus one", "", "D1", "=NPV(-1,100)", "#DIV/0!");
    KS_FUNCTION_ROW("npv rate text", "", "D1", "=NPV(\"x\",100)", "#VALUE!");
    // 2020 has 366 days, so 1100 is discounted slightly longer than one year and the sum ends just
    // below zero.
    KS_FUNCTION_ROW("xnpv", "A1=-1000|A2=1100|B1=43831|B2=44197", "D1", "=XNPV(0.1,A1:A2,B1:B2)", "n:-0.26108969043878");
    KS_FUNCTION_ROW("xnpv rate zero", "A1=-1000|A2=1100|B1=43831|B2=44197", "D1", "=XNPV(0,A1:A2,B1:B2)", "#NUM!");
    KS_FUNCTION_ROW("xnpv lengths", "A1=-1000|A2=1100|B1=43831|B2=44197|B3=44198", "D1", "=XNPV(0.1,A1:A2,B1:B3)", "#NUM!");
    KS_FUNCTION_ROW("xnpv dates backwards", "A1=-1000|A2=1100|B1=44197|B2=43831", "D1", "=XNPV(0.1,A1:A2,B1:B2)", "#NUM!");
    KS_FUNCTION_ROW("xnpv empty value", "A1=-1000|B1=43831|B2=44197", "D1", "=XNPV(0.1,A1:A2,B1:B2)", "#VALUE!");
    // Both ranges hold two cells, but one lies across and the other down; equal counts are not
    // enough.
    KS_FUNCTION_ROW("xnpv shapes", "A1=-1000|B1=1100|C1=43831|C2=44197", "D1", "=XNPV(0.1,A1:B1,C1:C2)", "#NUM!");
    KS_FUNCTION_ROW("xnpv boolean rate", "A1=-1000|A2=1100|B1=43831|B2=44197", "D1", "=XNPV(TRUE,A1:A2,B1:B2)", "#VALUE!");
    // clang-format on
}

// Random results have no fixed expected text, so their ranges are checked over 50 recalculations.
void TestFunctionFamilies::randomDraws()
{
    LoggingWorkbook book;
    CSheet* sheet = book.insertSheet(QStringLiteral("Sheet1"), -1);
    put(sheet, QStringLiteral("A1"), QStringLiteral("=RAND()"));
    put(sheet, QStringLiteral("A2"), QStringLiteral("=RAND()"));
    put(sheet, QStringLiteral("A3"), QStringLiteral("=RANDBETWEEN(1,6)"));
    for (int pass = 0; pass < 50; ++pass) {
        // Nothing is typed inside the loop, so this is the step that asks for new draws before the
        // cells are read.
        book.recalc(1, false);
        const double a = valueAt(sheet, QStringLiteral("A1")).number();
        const double b = valueAt(sheet, QStringLiteral("A2")).number();
        const double die = valueAt(sheet, QStringLiteral("A3")).number();
        QVERIFY(a >= 0 && a < 1);
        // Two cells with the same formula have to draw separately; one value shared by all RAND
        // cells would fail here.
        QVERIFY(a != b);
        QVERIFY(die >= 1 && die <= 6 && die == std::floor(die));
    }
}

// A result carries a display kind besides its number, and the functions differ in whether they
// take it over from their inputs. The casts to int let a failing comparison print both kinds.
void TestFunctionFamilies::resultKinds()
{
    LoggingWorkbook book;
    CSheet* sheet = book.insertSheet(QStringLiteral("Sheet1"), -1);
    // The texts are typed as a user would type them, so A1 becomes a percentage and B1 and B2
    // become dates, serials 43831 and 43833.
    putAll(sheet, QStringLiteral("A1=50%|B1=1/1/2020|B2=1/3/2020"));
    put(sheet, QStringLiteral("C1"), QStringLiteral("=DATE(2020,1,1)"));
    put(sheet, QStringLiteral("C2"), QStringLiteral("=AVERAGE(A1)"));
    put(sheet, QStringLiteral("C3"), QStringLiteral("=AVERAGE(B1:B2)"));
    put(sheet, QStringLiteral("C4"), QStringLiteral("=EDATE(B1,1)"));
    put(sheet, QStringLiteral("C5"), QStringLiteral("=MAX(B1:B2)"));
    // A conditional sum shows as its values added one by one would.
    put(sheet, QStringLiteral("C6"), QStringLiteral("=SUMIF(A1:A2,\">0\")"));
    put(sheet, QStringLiteral("C7"), QStringLiteral("=SUMIF(B1:B2,\">0\")"));
    put(sheet, QStringLiteral("C8"), QStringLiteral("=SUMIF(B1:B2,\"<0\")"));
    QCOMPARE(int(valueAt(sheet, QStringLiteral("C1")).displayKind()), int(CValue::KindDate));
    QCOMPARE(int(valueAt(sheet, QStringLiteral("C2")).displayKind()), int(CValue::KindPercent));
    // An average keeps the percent kind of A1 but turns dates into a plain number, here (43831 +
    // 43833) / 2 = 43832. EDATE and MAX give a plain number too, while DATE gives a date.
    QCOMPARE(int(valueAt(sheet, QStringLiteral("C3")).displayKind()), int(CValue::KindNumber));
    QCOMPARE(valueAt(sheet, QStringLiteral("C3")).number(), 43832.0);
    QCOMPARE(int(valueAt(sheet, QStringLiteral("C4")).displayKind()), int(CValue::KindNumber));
    QCOMPARE(int(valueAt(sheet, QStringLiteral("C5")).displayKind()), int(CValue::KindNumber));
    QCOMPARE(int(valueAt(sheet, QStringLiteral("C6")).displayKind()), int(CValue::KindPercent));
    QCOMPARE(valueAt(sheet, QStringLiteral("C6")).number(), 0.5);
    QCOMPARE(int(valueAt(sheet, QStringLiteral("C7")).displayKind()), int(CValue::KindNumber));
    QCOMPARE(valueAt(sheet, QStringLiteral("C7")).number(), 87664.0);
    // With no matching cell there is no kind to take over, so the empty sum is a plain number.
    QCOMPARE(int(valueAt(sheet, QStringLiteral("C8")).displayKind()), int(CValue::KindNumber));
}

// The formulas are typed in French, with French function names and the comma as decimal separator,
// so 0,5 is one argument and not two. The described number in the expected text keeps the point.
void TestFunctionFamilies::cultureConventions()
{
    const QString fr = QStringLiteral("fr-FR");
    // Numbers become text with the culture's decimal separator, never grouped.
    QCOMPARE(functionResult(QString(), QStringLiteral("C1"), QStringLiteral("=NBCAR(0,5)"), fr),
             QStringLiteral("n:3"));
    // Two arguments would join to 12345; the comma kept in the result shows that a single number
    // was read.
    QCOMPARE(functionResult(QString(), QStringLiteral("C1"), QStringLiteral("=CONCATENER(1234,5)"), fr),
             QStringLiteral("s:1234,5"));
    QCOMPARE(functionResult(QString(), QStringLiteral("C1"), QStringLiteral("=NBCAR(VRAI)"), fr),
             QStringLiteral("n:4"));
    // FIXED groups with a plain blank where the culture has a no-break space.
    QCOMPARE(functionResult(QString(), QStringLiteral("C1"), QStringLiteral("=CTXT(1234,567)"), fr),
             QStringLiteral("s:1 234,57"));
    QCOMPARE(functionResult(QString(), QStringLiteral("C1"), QStringLiteral("=CNUM(\"1,5\")"), fr),
             QStringLiteral("n:1.5"));
}

// These formulas work out their targets while calculating, so the cells they read need not appear
// in their text: D1 names only A1 but sums A2:A3. The test changes the targets and expects new
// values without asking for a recalculation.
void TestFunctionFamilies::referencesFollowTheirTargets()
{
    LoggingWorkbook book;
    CSheet* sheet = book.insertSheet(QStringLiteral("Sheet1"), -1);
    CSheet* other = book.insertSheet(QStringLiteral("Sheet2"), -1);
    putAll(sheet, QStringLiteral("A1=1|A2=2|A3=3|B1=2"));
    put(other, QStringLiteral("B3"), QStringLiteral("10"));
    put(sheet, QStringLiteral("D1"), QStringLiteral("=SUM(OFFSET(A1,1,0,2,1))"));
    put(sheet, QStringLiteral("D2"), QStringLiteral("=INDIRECT(\"Sheet2!$B$3\")*2"));
    put(sheet, QStringLiteral("D3"), QStringLiteral("=INDEX(A1:A3,B1)"));
    put(sheet, QStringLiteral("D4"), QStringLiteral("=INDIRECT(ADDRESS(B1,1))"));
    QCOMPARE(describe(valueAt(sheet, QStringLiteral("D1"))), QStringLiteral("n:5"));
    QCOMPARE(describe(valueAt(sheet, QStringLiteral("D2"))), QStringLiteral("n:20"));
    QCOMPARE(describe(valueAt(sheet, QStringLiteral("D3"))), QStringLiteral("n:2"));
    QCOMPARE(describe(valueAt(sheet, QStringLiteral("D4"))), QStringLiteral("n:2"));
    // All three edits come before the checks, on both sheets, so D1 has to reflect two changes at
    // once: 7 + 30 = 37.
    put(sheet, QStringLiteral("A3"), QStringLiteral("30"));
    put(other, QStringLiteral("B3"), QStringLiteral("11"));
    put(sheet, QStringLiteral("A2"), QStringLiteral("7"));
    QCOMPARE(describe(valueAt(sheet, QStringLiteral("D1"))), QStringLiteral("n:37"));
    QCOMPARE(describe(valueAt(sheet, QStringLiteral("D2"))), QStringLiteral("n:22"));
    QCOMPARE(describe(valueAt(sheet, QStringLiteral("D3"))), QStringLiteral("n:7"));
    QCOMPARE(describe(valueAt(sheet, QStringLiteral("D4"))), QStringLiteral("n:7"));
    // Now the index moves instead of the target: D3 and D4 both switch from A2 to A3, which
    // already holds 30.
    put(sheet, QStringLiteral("B1"), QStringLiteral("3"));
    QCOMPARE(describe(valueAt(sheet, QStringLiteral("D3"))), QStringLiteral("n:30"));
    QCOMPARE(describe(valueAt(sheet, QStringLiteral("D4"))), QStringLiteral("n:30"));
}

// The functions are called directly with references to A1:A3 and B1:B3, so the cache is filled by
// these calls alone. Besides the results, the test holds that criteria and masks are reused
// instead of built again.
void TestFunctionFamilies::criteriaShareCachedMasks()
{
    LoggingWorkbook book;
    CSheet* sheet = book.insertSheet(QStringLiteral("Sheet1"), -1);
    putAll(sheet, QStringLiteral("A1=1|A2=5|A3=7|B1=10|B2=20|B3=30"));
    CValue a, b;
    // The arguments are first column, first row, last column, last row, so these are A1:A3 and,
    // below, B1:B3.
    a.setReference(sheet, makeRange(1, 1, 1, 3));
    b.setReference(sheet, makeRange(2, 1, 2, 3));
    const CValue criterion(QStringLiteral(">2"));
    const CFunctionRegistry* registry = CFunctionRegistry::instance();
    // The cell passed along is D1, where the formula would stand. Names are looked up in English,
    // so the test does not depend on a culture.
    auto call = [&](const char* name, const FunctionArguments& arguments) {
        return describe(
            registry->functionByName(QLatin1String(name), LanguageEN)->call(arguments, sheet->cell(4, 1)));
    };
    // The count at the end is an absolute number, so the cache has to start empty.
    book.valueManager().clear();
    QCOMPARE(call("COUNTIF", {a, criterion}), QStringLiteral("n:2"));
    // The mask is remembered as a pointer after the first call; the last line compares addresses,
    // which shows the same object and not merely an equal one.
    const CMatchMask* mask = book.valueManager().criterion(criterion, 0)->matchMask(a.reference());
    QCOMPARE(call("SUMIF", {a, criterion, b}), QStringLiteral("n:50"));
    QCOMPARE(call("AVERAGEIF", {a, criterion, b}), QStringLiteral("n:25"));
    // The second criterion adds one entry to the cache. Of the rows with 5 and 7 in column A only
    // the first has a value below 30 beside it, so the count is 1.
    QCOMPARE(call("COUNTIFS", {a, criterion, b, CValue(QStringLiteral("<30"))}), QStringLiteral("n:1"));
    QCOMPARE(call("AVERAGEIFS", {b, a, criterion}), QStringLiteral("n:25"));
    // One criterion and one mask serve every function asking ">2" of A1:A3.
    QCOMPARE(book.valueManager().criterionCount(), 2);
    QCOMPARE(book.valueManager().criterion(criterion, 0)->matchMask(a.reference()), mask);
}

// Spans of 1, 2, 7, 14 and 401 days from three different weekdays are counted by walking each day
// and compared with countWorkingDays, forwards and backwards.
void TestFunctionFamilies::networkDaysAcrossTheWholeCalendar()
{
    // The closed form answers at once for any span and agrees with a day walk.
    const bool weekend[7] = {false, false, false, false, false, true, true};
    for (qint64 start : {0, 3, 43831}) {
        for (qint64 end : {start, start + 1, start + 6, start + 13, start + 400}) {
            qint64 walked = 0;
            for (qint64 d = start; d <= end; ++d) {
                // Serial 0 is a Saturday, so the formula gives (0 + 5) % 7 + 1 = 6, with Monday as
                // 1. For 43831 the remainder is 4, which gives 3, a Wednesday.
                const int iso = int(((d % 7) + 5) % 7) + 1;
                // The holiday two days after each start falls on a Monday, a Thursday and a
                // Friday, so it costs a working day whenever the span reaches it. The two shortest
                // spans end before it and must not lose a day.
                if (iso < 6 && d != start + 2)
                    ++walked;
            }
            // The holiday is passed twice here but must be taken off only once, as the walk does.
            QCOMPARE(countWorkingDays(start, end, weekend, {start + 2, start + 2}), walked);
            // The swapped span has the same size with a minus sign. A span of one day has no
            // direction, so its count stays positive.
            QCOMPARE(countWorkingDays(end, start, weekend, {start + 2}), end == start ? walked : -walked);
        }
    }
    // The span has 422637 whole weeks with 5 working days each, 2113185, and six days from Sunday
    // to Friday that add 5 more.
    QCOMPARE(functionResult(QString(), QStringLiteral("C1"), QStringLiteral("=NETWORKDAYS(1,2958465)")),
             QStringLiteral("n:2113190"));
}

// Walks the whole registry by id, so a function added to the table without a working
// implementation fails here even if no row above names it.
void TestFunctionFamilies::noFunctionIsLeftUnsupported()
{
    const CFunctionRegistry* registry = CFunctionRegistry::instance();
    QCOMPARE(registry->count(), kFunctionCount);
    // Ids run from 1 to kFunctionCount without gaps, so an unused id in between would fail the
    // null check.
    for (int id = 1; id <= kFunctionCount; ++id) {
        const CFunction* f = registry->functionById(id);
        QVERIFY(f);
        // The minimum argument count stands in both the function object and the table row, and the
        // two have to agree.
        QCOMPARE(f->minArgs, functionRow(id)->minArgs);
        // This one entry is told apart by its class name in the table and is not called; its count
        // and minimum arguments are still checked above.
        const bool isHash = QLatin1String(functionRow(id)->className) == QLatin1String("CFuncKSHASH");
        if (isHash)
            continue;
        // Called with its smallest argument count of empty values, no function
        // is left answering that it does not exist.
        const FunctionArguments arguments(size_t(f->minArgs));
        // Any other error is accepted, since many functions rightly refuse empty values. The
        // default cell means that the call has no sheet behind it.
        const CValue result = f->call(arguments, Cell());
        QVERIFY2(!result.isError() || result.errorCode() != ErrorNotSupported,
                 qPrintable(f->name(LanguageEN)));
    }
}

// The rows cover two rules of the formula text: an operand may not follow a closing bracket
// directly, and line breaks and tabs count as blanks.
void TestFunctionFamilies::operandAfterCallAndBlanks_data()
{
    QTest::addColumn<QString>("culture");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // clang-format off
    QTest::newRow("call then cell") << "en-US" << "=SUM(A1)A2" << "#SYNTAX!";
    QTest::newRow("IF then cell") << "en-US" << "=IF(1,2)B2" << "#SYNTAX!";
    // The same rule is checked with a French function name, as the name is read under another
    // culture.
    QTest::newRow("French call then cell") << "fr-FR" << "=SOMME(1)B2" << "#SYNTAX!";
    QTest::newRow("line break inside a sum") << "en-US" << "=SUM(B1,\nB2)" << "n:5";
    QTest::newRow("tab before an operator") << "en-US" << "=B1\t+B2" << "n:5";
    // clang-format on
}

// Each text is typed into A1 and then read back and typed into A2, so that reading and printing a
// formula are tested together. B1 and B2 keep the same values in each culture.
void TestFunctionFamilies::operandAfterCallAndBlanks()
{
    QFETCH(QString, culture);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    LoggingWorkbook book(culture);
    CSheet* sheet = book.insertSheet(QStringLiteral("Sheet1"), -1);
    putAll(sheet, QStringLiteral("B1=2|B2=3"));
    put(sheet, QStringLiteral("A1"), text);
    QCOMPARE(describe(valueAt(sheet, QStringLiteral("A1"))), shown);
    // Refused text is not a valid formula, as any other compile failure;
    // accepted text prints back to text that computes the same.
    QCOMPARE(sheet->cell(1, 1).formula()->isValid(), !shown.startsWith(QLatin1Char('#')));
    // The text goes in unchanged, so it still names the same cells in its new place. Refused text
    // has to survive as well and show the same error again.
    put(sheet, QStringLiteral("A2"), sheet->cell(1, 1).editText());
    QCOMPARE(describe(valueAt(sheet, QStringLiteral("A2"))), shown);
}

QTEST_GUILESS_MAIN(TestFunctionFamilies)
#include "tst_function_families.moc"
