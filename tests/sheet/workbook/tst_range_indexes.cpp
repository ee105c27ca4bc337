/*
 * Runs the same formulas in workbooks that differ in how many formulas read a range, then changes
 * the cells underneath and compares again. The criteria and walk tests go through evaluate(),
 * which builds a fresh workbook for each answer; two larger tests set one workbook holding all
 * formulas against a separate workbook per formula. The follow-up tests keep one workbook alive
 * through edits, row changes, a rename and the recalculation modes. Input goes in between
 * beginUpdate() and endUpdate(), whose first argument chooses what is recalculated.
 */
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"

#include "sheet/recalc_test_support.h"

#include <QRandomGenerator>
#include <QtTest>

#include <memory>

using namespace KS;

// Conditional aggregates and exact text lookups over ranges that many formulas
// read are answered from indexes kept for the pass; a range read by one formula
// is scanned. Both must give the same values, and an index must never outlive
// the cells it was built from.
namespace {

// A:E of the data sheet: numbers with duplicates, a value within the equality
// tolerance of 1, texts, a boolean, a blank, an error; integer, decimal,
// error-holding and date sums.
const char* const kData = "A1=1|A2=2|A3=2|A4=3|A5=1.0000000000001|A6=-4|A7=x|A8=TRUE|A10=2.5|A11==1/0|A12=7|"
                          "A13='5|A14=0|"
                          "B1=10|B2=20|B3=30|B4=40|B5=50|B6=60|B7=70|B8=80|B9=90|B10=100|B11=110|B12=120|"
                          "B13=130|B14=140|"
                          "C1=0.1|C2=0.2|C3=0.3|C4=0.4|C5=0.5|C6=0.6|C7=0.7|C8=0.8|C9=0.9|C10=1|C11=1.1|"
                          "C12=1.2|C13=1.3|C14=1.4|"
                          "D1=1|D2=2|D3=3|D4=4|D5==1/0|D6=6|D10=10|D12=12|"
                          "E4=1/2/2024|E10=1/3/2024|E12=1/4/2024|E1=1/5/2024";

// F1:F100 of r * 1.5 with a text, a boolean and a blank; G1:G100 the same with an error.
QString walkData()
{
    // Without rows 50, 60 and 70 the numbers in F add up to 5050 * 1.5 - 75 - 90 - 105 = 7305 over
    // 97 cells, the figures the walk tests expect.
    QStringList items;
    for (int r = 1; r <= 100; ++r) {
        QString f = QString::number(r * 1.5);
        if (r == 50)
            f = QStringLiteral("t");
        else if (r == 60)
            f = QStringLiteral("TRUE");
        // Row 70 is left out in both columns, which gives the blank. Row 80 is a number in F and
        // the error in G, so G has one number fewer.
        if (r != 70)
            items << QStringLiteral("F%1=%2").arg(r).arg(f)
                  << QStringLiteral("G%1=%2").arg(r).arg(r == 80 ? QStringLiteral("=1/0") : f);
    }
    return items.join(QLatin1Char('|'));
}

// Adds the display kind to numbers, because a sum can have the right value and still the wrong
// kind, as in the date cases. Texts, errors and blanks are described as they are.
QString describeWithKind(const CValue& v)
{
    QString out = describe(v);
    if (v.isNumber())
        out += QStringLiteral(" k") + QString::number(v.displayKind());
    return out;
}

// The formula in Calc!A1, and with `shared` once more in Calc!A2 so that its
// ranges are read by two formulas.
QString evaluate(const QString& formula, bool shared)
{
    CWorkbook book(QStringLiteral("en-US"));
    CSheet* data = book.insertSheet(QStringLiteral("Data"), -1);
    CSheet* calc = book.insertSheet(QStringLiteral("Calc"), -1);
    book.beginUpdate();
    putAll(data, QString::fromLatin1(kData));
    putAll(data, walkData());
    put(calc, QStringLiteral("A1"), formula);
    // The second copy is there only to raise the number of readers of the range; the answer is
    // taken from A1 either way, so both runs are compared on the same cell.
    if (shared)
        put(calc, QStringLiteral("A2"), formula);
    book.endUpdate(RecalcAll, false);
    return describeWithKind(valueAt(calc, QStringLiteral("A1")));
}

} // namespace

class TestRangeIndexes : public QObject
{
    Q_OBJECT

private slots:
    void criteriaAgreeWithScan_data();
    void criteriaAgreeWithScan();
    void manyCriteriaAgreeWithScan();
    void longDecimalSumsAgreeWithScan();
    void walksAgreeWithScan_data();
    void walksAgreeWithScan();
    void circularWalkAgreesWithScan();
    void aggregatesOfOneRangeFollowEdits();
    void exactTextLookups_data();
    void exactTextLookups();
    void indexesFollowEdits();
    void indexesFollowRowEditsAndRenames();
    void indexesFollowRecalcModes();
};

void TestRangeIndexes::criteriaAgreeWithScan_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("expected");
    // clang-format off
    QTest::newRow("count less")          << "=COUNTIF(Data!A1:A14,\"<2\")"          << "n:4 k1";
    // A5 is 1.0000000000001 and counts as equal to 1, so it matches here and is missing from the
    // ">1" case below. The four matches are A1, A5, A6 and A14.
    QTest::newRow("count less, tolerance") << "=COUNTIF(Data!A1:A14,\"<=1\")"       << "n:4 k1";
    QTest::newRow("count greater")       << "=COUNTIF(Data!A1:A14,\">1\")"          << "n:5 k1";
    QTest::newRow("count greater equal") << "=COUNTIF(Data!A1:A14,\">=\"&2)"        << "n:5 k1";
    QTest::newRow("count negative")      << "=COUNTIF(Data!A1:A14,\"<0\")"          << "n:1 k1";
    QTest::newRow("count none")          << "=COUNTIF(Data!A1:A14,\">100\")"        << "n:0 k1";
    // A1 and A5 match. The TRUE in A8 does not count as 1.
    QTest::newRow("count equal, texts")  << "=COUNTIF(Data!A1:A14,1)"               << "n:2 k1";
    QTest::newRow("count equal only numbers") << "=COUNTIF(Data!B1:B14,\"=30\")"    << "n:1 k1";
    QTest::newRow("count text criterion") << "=COUNTIF(Data!A1:A14,\"x\")"          << "n:1 k1";
    // The matches in rows 1, 5, 6 and 14 add 10 + 50 + 60 + 140 from column B.
    QTest::newRow("sum less")            << "=SUMIF(Data!A1:A14,\"<2\",Data!B1:B14)" << "n:260 k1";
    QTest::newRow("sum greater equal")   << "=SUMIF(Data!A1:A14,\">=2\",Data!B1:B14)" << "n:310 k1";
    QTest::newRow("sum decimals")        << "=SUMIF(Data!A1:A14,\"<=1\",Data!C1:C14)" << "n:2.6 k1";
    // Row 5 matches "<2" and its D cell holds the error, so the sum is that error. In the next
    // case row 5 does not match, and D2, D3, D4, D10 and D12 give 31.
    QTest::newRow("sum error matched")   << "=SUMIF(Data!A1:A14,\"<2\",Data!D1:D14)" << "#DIV/0!";
    QTest::newRow("sum error unmatched") << "=SUMIF(Data!A1:A14,\">1\",Data!D1:D14)" << "n:31 k1";
    // The kind of the result depends on how many dates go into the sum: one date or three give k4,
    // two give k1. An index that kept only the totals would lose this, so all three counts are
    // tested.
    QTest::newRow("sum one date")        << "=SUMIF(Data!A1:A14,\">=7\",Data!E1:E14)" << "n:45295 k4";
    QTest::newRow("sum three dates")     << "=SUMIF(Data!A1:A14,\">2.4\",Data!E1:E14)" << "n:135882 k4";
    QTest::newRow("sum two dates")       << "=SUMIF(Data!A1:A14,\">2.6\",Data!E1:E14)" << "n:90588 k1";
    // Without a sum range the matching cells themselves are added: 1 + 2 + 2 + 3 + 1.0000000000001
    // + 2.5 + 7.
    QTest::newRow("sum criteria range")  << "=SUMIF(Data!A1:A14,\">0\")"            << "n:18.5000000000001 k1";
    QTest::newRow("average")             << "=AVERAGEIF(Data!A1:A14,\">1\",Data!B1:B14)" << "n:62 k1";
    // No match leaves nothing to divide by, so the answer is an error and not 0, as it is for
    // COUNTIF.
    QTest::newRow("average none")        << "=AVERAGEIF(Data!A1:A14,\">100\",Data!B1:B14)" << "#DIV/0!";
    // clang-format on
}

void TestRangeIndexes::criteriaAgreeWithScan()
{
    QFETCH(QString, formula);
    QFETCH(QString, expected);
    // One reader first, then two: the same literal is expected from the scan and from the index.
    QCOMPARE(evaluate(formula, false), expected);
    QCOMPARE(evaluate(formula, true), expected);
}

// Random integers and halves, with many criteria over one column: every
// indexed answer equals the answer of a workbook where each formula is alone.
void TestRangeIndexes::manyCriteriaAgreeWithScan()
{
    // The fixed seed makes each run use the same numbers, so a failing formula can be looked at
    // again.
    QRandomGenerator random(17);
    std::vector<double> inputs;
    for (int r = 1; r <= 400; ++r) {
        const int a = int(random.bounded(60)) - 20;
        // Column A holds -20 to 39, with a half added in every seventh row. Over 400 rows this
        // gives many duplicates, so a criterion often falls on a run of equal values.
        inputs.push_back(r % 7 == 0 ? a + 0.5 : double(a));
        inputs.push_back(int(random.bounded(1000)) - 300);
        inputs.push_back(random.bounded(100.0));
    }
    QStringList formulas;
    const QStringList operators{"<", "<=", ">", ">=", "="};
    // The 22 operands run from -22 to 41.5, past both ends of the data, so some criteria match
    // nothing and others match every row.
    for (int k = -22; k <= 42; k += 3) {
        for (const QString& op : operators) {
            // Odd operands get an extra half, so whole and half criteria alternate: -22, -18.5,
            // -16 and so on.
            const QString criterion = QStringLiteral("\"%1%2\"").arg(op).arg(k + (k % 2 ? 0.5 : 0));
            // Four formulas for each criterion: a count, a sum and an average over the whole
            // numbers in B, and a sum over the fractions in C, where the order of adding can
            // change the last bits.
            formulas << QStringLiteral("=COUNTIF(D!A1:A400,%1)").arg(criterion)
                     << QStringLiteral("=SUMIF(D!A1:A400,%1,D!B1:B400)").arg(criterion)
                     << QStringLiteral("=AVERAGEIF(D!A1:A400,%1,D!B1:B400)").arg(criterion)
                     << QStringLiteral("=SUMIF(D!A1:A400,%1,D!C1:C400)").arg(criterion);
        }
    }
    // The numbers are drawn once, outside this function, so every workbook built from them holds
    // the same cells. They lie row by row in the list: index i goes to column i % 3 + 1 and row i
    // / 3 + 1.
    auto build = [&inputs](CWorkbook& book) {
        CSheet* data = book.insertSheet(QStringLiteral("D"), -1);
        for (size_t i = 0; i < inputs.size(); ++i)
            data->store().values.set(int(i % 3) + 1, int(i / 3) + 1, makeNumber(inputs[i]));
        return book.insertSheet(QStringLiteral("Calc"), -1);
    };
    CWorkbook shared(QStringLiteral("en-US"));
    shared.beginUpdate();
    CSheet* calc = build(shared);
    for (int i = 0; i < formulas.size(); ++i)
        calc->setCellInput(formulas[i], 1, i + 1);
    shared.endUpdate(RecalcAll, false);
    for (int i = 0; i < formulas.size(); ++i) {
        // A new workbook for each formula keeps its ranges down to one reader, which makes this
        // the scanned side of the comparison.
        CWorkbook alone(QStringLiteral("en-US"));
        alone.beginUpdate();
        CSheet* one = build(alone);
        one->setCellInput(formulas[i], 1, 1);
        alone.endUpdate(RecalcAll, false);
        const CValue& expected = one->computedValue(1, 1);
        const CValue& actual = calc->computedValue(1, i + 1);
        // The description rounds: 7305 / 97 appears as 75.3092783505155 elsewhere in these tests.
        // It settles errors and kinds, while the check after it compares the numbers themselves.
        QVERIFY2(describeWithKind(actual) == describeWithKind(expected), qPrintable(formulas[i]));
        // Bit for bit: the same sum, in the same order where the order matters.
        if (expected.isNumber())
            QVERIFY2(actual.number() == expected.number(), qPrintable(formulas[i]));
    }
}

// Two-decimal sums over a column long enough for the sums to start from kept
// marks (every 2,048 places): runs from the first place, to the last, from
// between marks and around the operand all agree bit for bit with a scan.
void TestRangeIndexes::longDecimalSumsAgreeWithScan()
{
    constexpr int kRows = 6000;
    QRandomGenerator random(29);
    auto build = [&random](CWorkbook& book) {
        // Seeding again on every call gives each workbook the same 6000 rows; without it the
        // generator would run on and the two sides would hold different data.
        random.seed(29);
        CSheet* data = book.insertSheet(QStringLiteral("D"), -1);
        for (int r = 1; r <= kRows; ++r) {
            const int a = int(random.bounded(4000)) - 2000;
            // Texts among the criteria, here and in column B, and the blanks in B every 13th row
            // make the place in the range differ from the count of numbers so far.
            if (r % 97 == 0)
                data->store().values.set(1, r, CValue(QStringLiteral("t")));
            else
                data->store().values.set(1, r, makeNumber(r % 7 == 0 ? a + 0.5 : double(a)));
            // Whole hundredths from -1000.00 to 999.99. Most have no exact binary form, so adding
            // them in another order or from another starting point can show in the last bits.
            const double b = double(int(random.bounded(200000)) - 100000) / 100;
            if (r % 89 == 0)
                data->store().values.set(2, r, CValue(QStringLiteral("x")));
            else if (r % 13 != 0)
                data->store().values.set(2, r, makeNumber(b));
        }
        return book.insertSheet(QStringLiteral("Calc"), -1);
    };
    QStringList formulas;
    const QStringList operators{"<", "<=", ">", ">=", "="};
    // Column A lies between -2000 and 1999.5, so the outer operands match all rows or none, and
    // the inner ones cut the column at various places.
    for (const QString& k :
         QStringList{"-2500", "-1999", "-1000", "-3", "0", "7.5", "1000", "1999", "2500"}) {
        // The row count fills both places marked %1 first; the operator and the operand then go to
        // the two markers left.
        for (const QString& op : operators)
            formulas << QStringLiteral("=SUMIF(D!A1:A%1,\"%2%3\",D!B1:B%1)").arg(kRows).arg(op, k);
        formulas << QStringLiteral("=AVERAGEIF(D!A1:A%1,\">\"&%2,D!B1:B%1)").arg(kRows).arg(k);
    }
    CWorkbook shared(QStringLiteral("en-US"));
    shared.beginUpdate();
    CSheet* calc = build(shared);
    for (int i = 0; i < formulas.size(); ++i)
        calc->setCellInput(formulas[i], 1, i + 1);
    shared.endUpdate(RecalcAll, false);
    for (int i = 0; i < formulas.size(); ++i) {
        CWorkbook alone(QStringLiteral("en-US"));
        alone.beginUpdate();
        CSheet* one = build(alone);
        one->setCellInput(formulas[i], 1, 1);
        alone.endUpdate(RecalcAll, false);
        const CValue& expected = one->computedValue(1, 1);
        const CValue& actual = calc->computedValue(1, i + 1);
        QVERIFY2(describeWithKind(actual) == describeWithKind(expected), qPrintable(formulas[i]));
        // An AVERAGEIF without a match, such as the one above 2500, gives an error and has no
        // number to compare.
        if (expected.isNumber())
            QVERIFY2(actual.number() == expected.number(), qPrintable(formulas[i]));
    }
}

void TestRangeIndexes::walksAgreeWithScan_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("expected");
    // clang-format off
    QTest::newRow("sum")          << "=SUM(Data!F1:F100)"       << "n:7305 k1";
    QTest::newRow("count")        << "=COUNT(Data!F1:F100)"     << "n:97 k1";
    QTest::newRow("counta")       << "=COUNTA(Data!F1:F100)"    << "n:99 k1";
    QTest::newRow("average")      << "=AVERAGE(Data!F1:F100)"   << "n:75.3092783505155 k1";
    QTest::newRow("min")          << "=MIN(Data!F1:F100)"       << "n:1.5 k1";
    QTest::newRow("max")          << "=MAX(Data!F1:F100)"       << "n:150 k1";
    QTest::newRow("sum, error")   << "=SUM(Data!G1:G100)"       << "#DIV/0!";
    QTest::newRow("max, error")   << "=MAX(Data!G1:G100)"       << "#DIV/0!";
    // F has 97 numbers and G 96, since G80 is the error. COUNT passes over the error that SUM and
    // MAX return.
    QTest::newRow("count, error") << "=COUNT(Data!F1:G100)"     << "n:193 k1";
    // The range runs 900 rows past the last filled cell, and the empty tail must not change the
    // sum.
    QTest::newRow("past content") << "=SUM(Data!F1:F1000)"      << "n:7305 k1";
    // clang-format on
}

void TestRangeIndexes::walksAgreeWithScan()
{
    QFETCH(QString, formula);
    QFETCH(QString, expected);
    QCOMPARE(evaluate(formula, false), expected);
    QCOMPARE(evaluate(formula, true), expected);
}

// A sum over a range holding a formula that reads the sum: both workbooks end
// in the same values.
void TestRangeIndexes::circularWalkAgreesWithScan()
{
    QStringList seen;
    for (const bool shared : {false, true}) {
        CWorkbook book(QStringLiteral("en-US"));
        CSheet* sheet = book.insertSheet(QStringLiteral("S"), -1);
        book.beginUpdate();
        for (int r = 1; r <= 100; ++r)
            sheet->store().values.set(2, r, makeNumber(r));
        // B5's formula takes the place of the 5 stored by the loop, and A1 then reads a range that
        // depends on A1 itself.
        putAll(sheet, QStringLiteral("B5==A1+1|A1==SUM(B1:B100)"));
        if (shared)
            put(sheet, QStringLiteral("A2"), QStringLiteral("=SUM(B1:B100)"));
        book.endUpdate(RecalcAll, false);
        seen << describe(valueAt(sheet, QStringLiteral("A1"))) + QLatin1Char(' ') +
                    describe(valueAt(sheet, QStringLiteral("B5")));
    }
    // No value is written down for the cycle; what counts is that a second reader of the range
    // does not change where it ends.
    QCOMPARE(seen.at(1), seen.at(0));
}

// Several aggregates of one range in one pass, each folded once: none answers
// for another, and an edit is seen by all of them.
void TestRangeIndexes::aggregatesOfOneRangeFollowEdits()
{
    CWorkbook book(QStringLiteral("en-US"));
    CSheet* data = book.insertSheet(QStringLiteral("Data"), -1);
    CSheet* calc = book.insertSheet(QStringLiteral("Calc"), -1);
    book.beginUpdate();
    putAll(data, walkData());
    // Six different functions read F1:F100, and A7 reads its sum a second time inside a larger
    // expression, so a result kept for the wrong function would show at once.
    putAll(calc, QStringLiteral("A1==SUM(Data!F1:F100)|A2==COUNT(Data!F1:F100)|A3==MIN(Data!F1:F100)|"
                                "A4==MAX(Data!F1:F100)|A5==SUMSQ(Data!F1:F100)|A6==AVERAGE(Data!F1:F100)|"
                                "A7==SUM(Data!F1:F100)*2"));
    book.endUpdate(RecalcAll, false);
    auto results = [calc] {
        QStringList out;
        for (int r = 1; r <= 7; ++r)
            out << describe(calc->computedValue(1, r));
        return out.join(QLatin1Char(' '));
    };
    QCOMPARE(results(), QStringLiteral("n:7305 n:97 n:1.5 n:150 n:736537.5 n:75.3092783505155 n:14610"));
    put(data, QStringLiteral("F1"), QStringLiteral("100"));
    // F1 goes from 1.5 to 100: the sum grows by 98.5, the smallest number is now the 3 in F2, and
    // the count stays at 97.
    QCOMPARE(results(), QStringLiteral("n:7403.5 n:97 n:3 n:150 n:746535.25 n:76.3247422680412 n:14807"));
    // A full recalculation must arrive at the values that the edit alone produced.
    book.recalc(RecalcAll, false);
    QCOMPARE(results(), QStringLiteral("n:7403.5 n:97 n:3 n:150 n:746535.25 n:76.3247422680412 n:14807"));
}

void TestRangeIndexes::exactTextLookups_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("expected");
    const QString table =
        QStringLiteral("A1=apple|A2=Pear|A3=5|A4=pear|A5=kiwi|A6=a*b|B1=1|B2=2|B3=3|B4=4|B5=5|B6=6");
    // clang-format off
    QTest::newRow("vlookup first of two") << table << "=VLOOKUP(\"pear\",T!A1:B6,2,FALSE)" << "n:2";
    QTest::newRow("vlookup any case")     << table << "=VLOOKUP(\"KIWI\",T!A1:B6,2,FALSE)" << "n:5";
    // The key is the text "5" and A3 holds the number 5, so they do not match.
    QTest::newRow("vlookup text of number") << table << "=VLOOKUP(\"5\",T!A1:B6,2,FALSE)" << "#N/A";
    QTest::newRow("vlookup missing")      << table << "=VLOOKUP(\"plum\",T!A1:B6,2,FALSE)" << "#N/A";
    // The pattern matches Pear in row 2 before pear in row 4. In the next case the tilde makes the
    // star an ordinary character, so only a*b in row 6 fits.
    QTest::newRow("vlookup wildcard")     << table << "=VLOOKUP(\"p*r\",T!A1:B6,2,FALSE)" << "n:2";
    QTest::newRow("vlookup escaped star") << table << "=VLOOKUP(\"a~*b\",T!A1:B6,2,FALSE)" << "n:6";
    // The key is found, but the table has two columns and the third is asked for.
    QTest::newRow("vlookup column past")  << table << "=VLOOKUP(\"kiwi\",T!A1:B6,3,FALSE)" << "#REF!";
    QTest::newRow("match column")         << table << "=MATCH(\"PEAR\",T!A1:A6,0)"         << "n:2";
    QTest::newRow("match missing")        << table << "=MATCH(\"fig\",T!A1:A6,0)"          << "#N/A";
    // A text beyond ASCII that folds onto the key comes first: the Kelvin sign folds to k.
    QTest::newRow("folding text first")   << QString::fromUtf8("A1=\u212Aiwi|A2=kiwi|B1=1|B2=2") << "=VLOOKUP(\"kiwi\",T!A1:B2,2,FALSE)" << "n:1";
    QTest::newRow("key beyond ascii")     << QString::fromUtf8("A1=kiwi|A2=Çà|B1=1|B2=2") << QString::fromUtf8("=VLOOKUP(\"çÀ\",T!A1:B2,2,FALSE)") << "n:2";
    QTest::newRow("hlookup")              << "A1=x|B1=y|C1=Y|A2=1|B2=2|C2=3" << "=HLOOKUP(\"Y\",T!A1:C2,2,FALSE)" << "n:2";
    QTest::newRow("match row")            << "A1=x|B1=y|C1=Y" << "=MATCH(\"Y\",T!A1:C1,0)" << "n:2";
    // clang-format on
}

void TestRangeIndexes::exactTextLookups()
{
    QFETCH(QString, table);
    QFETCH(QString, formula);
    QFETCH(QString, expected);
    // A table may hold the same key twice, as with Pear and pear, so both the scan and the index
    // have to return the first place.
    for (const bool shared : {false, true}) {
        CWorkbook book(QStringLiteral("en-US"));
        CSheet* t = book.insertSheet(QStringLiteral("T"), -1);
        CSheet* calc = book.insertSheet(QStringLiteral("Calc"), -1);
        book.beginUpdate();
        putAll(t, table);
        put(calc, QStringLiteral("A1"), formula);
        if (shared)
            put(calc, QStringLiteral("A2"), formula);
        book.endUpdate(RecalcAll, false);
        QCOMPARE(describe(valueAt(calc, QStringLiteral("A1"))), expected);
        if (shared)
            QCOMPARE(describe(valueAt(calc, QStringLiteral("A2"))), expected);
    }
}

namespace {

// Two criteria and two lookups over each range, so that the indexes are built.
std::unique_ptr<CWorkbook> indexedBook(CSheet*& data, CSheet*& calc)
{
    auto book = std::make_unique<CWorkbook>(QStringLiteral("en-US"));
    data = book->insertSheet(QStringLiteral("Data"), -1);
    calc = book->insertSheet(QStringLiteral("Calc"), -1);
    book->beginUpdate();
    putAll(data, QStringLiteral("A2=1|A3=2|A4=3|A5=4|B2=10|B3=20|B4=30|B5=40|"
                                "D2=ant|D3=bee|D4=cat|D5=dog|E2=1|E3=2|E4=3|E5=4"));
    // The starting answers are 2, 30 + 40 = 70, 10 + 20 = 30, then 3, 2, 2 and 1 for the lookups.
    // MATCH counts from row 2, the top of its range, so BEE in D3 is 2.
    putAll(calc, QStringLiteral("A1==COUNTIF(Data!A2:A5,\"<3\")|A2==SUMIF(Data!A2:A5,\">=3\",Data!B2:B5)|"
                                "A3==SUMIF(Data!A2:A5,\"<3\",Data!B2:B5)|"
                                "B1==VLOOKUP(\"cat\",Data!D2:E5,2,FALSE)|B2==MATCH(\"BEE\",Data!D2:D5,0)|"
                                "B3==VLOOKUP(\"bee\",Data!D2:E5,2,FALSE)|B4==MATCH(\"ant\",Data!D2:D5,0)"));
    book->endUpdate(RecalcAll, false);
    return book;
}

QString results(CSheet* calc)
{
    QStringList out;
    for (const char* a1 : {"A1", "A2", "A3", "B1", "B2", "B3", "B4"})
        out << describe(valueAt(calc, QString::fromLatin1(a1)));
    return out.join(QLatin1Char(' '));
}

} // namespace

void TestRangeIndexes::indexesFollowEdits()
{
    CSheet *data = nullptr, *calc = nullptr;
    const auto book = indexedBook(data, calc);
    QCOMPARE(results(calc), QStringLiteral("n:2 n:70 n:30 n:3 n:2 n:2 n:1"));
    // An edit inside each range, recalculated at once.
    put(data, QStringLiteral("A2"), QStringLiteral("9"));
    // With 9 in A2, row 2 changes sides: its 10 leaves the "<3" sum and joins the ">=3" one, 10 +
    // 30 + 40 = 80.
    QCOMPARE(results(calc), QStringLiteral("n:1 n:80 n:20 n:3 n:2 n:2 n:1"));
    put(data, QStringLiteral("D2"), QStringLiteral("Cat"));
    // Cat in D2 now comes before cat in D4, so the lookup returns E2, and ant is gone from the
    // column.
    QCOMPARE(results(calc), QStringLiteral("n:1 n:80 n:20 n:1 n:2 n:2 #N/A"));
    put(data, QStringLiteral("B4"), QStringLiteral("0.5"));
    // Only a summed cell changed, not one that the criteria test; the sum must still follow: 10 +
    // 0.5 + 40.
    QCOMPARE(results(calc), QStringLiteral("n:1 n:50.5 n:20 n:1 n:2 n:2 #N/A"));
    put(data, QStringLiteral("E2"), QStringLiteral("7"));
    QCOMPARE(results(calc), QStringLiteral("n:1 n:50.5 n:20 n:7 n:2 n:2 #N/A"));
}

void TestRangeIndexes::indexesFollowRowEditsAndRenames()
{
    CSheet *data = nullptr, *calc = nullptr;
    const auto book = indexedBook(data, calc);
    // A row inserted inside the ranges: the new cells join them.
    book->beginUpdate();
    data->insertRows(rangeAt("A3:E3"), 1);
    book->endUpdate(RecalcDirty, false);
    putAll(data, QStringLiteral("A3=0|B3=5|D3=BEE|E3=9"));
    // The ranges now reach row 6. The new row 3 adds 5 to the "<3" sum, and its BEE comes before
    // the old bee, so that lookup returns 9.
    QCOMPARE(results(calc), QStringLiteral("n:3 n:70 n:35 n:3 n:2 n:9 n:1"));
    // Rows deleted inside the ranges: they shrink.
    book->beginUpdate();
    data->deleteRows(rangeAt("A3:E4"));
    book->endUpdate(RecalcDirty, false);
    // Rows 3 and 4 held both BEE and bee, so the two lookups for it find nothing. The values 1, 3
    // and 4 are left in column A.
    QCOMPARE(results(calc), QStringLiteral("n:1 n:70 n:10 n:3 #N/A #N/A n:1"));
    // A renamed sheet: the formulas follow the sheet and read the same cells.
    book->renameSheet(data, QStringLiteral("Source"), nullptr, true);
    book->recalc(RecalcAll, false);
    QCOMPARE(results(calc), QStringLiteral("n:1 n:70 n:10 n:3 #N/A #N/A n:1"));
    put(data, QStringLiteral("A2"), QStringLiteral("5"));
    put(data, QStringLiteral("D4"), QStringLiteral("bee"));
    // Edits after the rename must still reach the formulas: 5, 3 and 4 leave nothing below 3, and
    // bee now stands in the last row, third in the range, with 4 beside it.
    QCOMPARE(results(calc), QStringLiteral("n:0 n:80 n:0 n:3 n:3 n:4 n:1"));
}

void TestRangeIndexes::indexesFollowRecalcModes()
{
    CSheet *data = nullptr, *calc = nullptr;
    const auto book = indexedBook(data, calc);
    // Values placed without recalculation (typed input would evaluate at once)
    // leave the results as they were.
    book->beginUpdate();
    // A3 becomes 8 and D4 becomes eel, written straight to the store by column and row.
    data->store().values.set(1, 3, makeNumber(8));
    data->store().values.set(4, 4, CValue(QStringLiteral("eel")));
    book->endUpdate(RecalcNone, false);
    QCOMPARE(results(calc), QStringLiteral("n:2 n:70 n:30 n:3 n:2 n:2 n:1"));
    // A full recalculation builds fresh indexes.
    book->recalc(RecalcAll, false);
    // The 8 moves row 3 to the ">=3" side, 20 + 30 + 40 = 90, and cat is no longer in the column.
    QCOMPARE(results(calc), QStringLiteral("n:1 n:90 n:10 #N/A n:2 n:2 n:1"));
    // Dirty recalculation: only the dependents of the edit, with fresh indexes too.
    book->beginUpdate();
    // Puts the first values back, so the results must return to those at the start; an index left
    // from the full recalculation would still give 90 and #N/A.
    putAll(data, QStringLiteral("A3=2|D4=cat"));
    book->endUpdate(RecalcDirty, false);
    QCOMPARE(results(calc), QStringLiteral("n:2 n:70 n:30 n:3 n:2 n:2 n:1"));
    // None of the formulas is volatile, so this pass must leave the results alone.
    book->recalcVolatiles();
    QCOMPARE(results(calc), QStringLiteral("n:2 n:70 n:30 n:3 n:2 n:2 n:1"));
}

// These tests need no window or font, so a plain QCoreApplication is enough to run them.
QTEST_GUILESS_MAIN(TestRangeIndexes)
#include "tst_range_indexes.moc"
