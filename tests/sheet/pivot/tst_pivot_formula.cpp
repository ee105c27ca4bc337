/*
 * Exercises the formulas of calculated pivot fields in two stages. Compiling turns text into a
 * list of 16-bit codes in postfix order plus a table of constants, which listing makes readable
 * for comparison. Evaluating runs those codes for a table and a group of records; these cases go
 * through a filled book and a refreshed cache, and compare the described result.
 */
#include "pivot_test_support.h"
#include "sheet/formula/function.h"
#include "sheet/formula/function_registry.h"
#include "sheet/pivot/pivot_field_formula.h"
#include "sheet/value/error_texts.h"

#include <QtTest>

using namespace KS;

namespace {

// The opcode numbers of a compiled field formula, written out here so that a
// listing reads by name and still pins every number.
QString opcodeName(int opcode)
{
    // clang-format off
    static const QHash<int, QString> names{
        {0, "Const"},    {4, "Bool"},     {5, "Int"},      {6, "Err"},      {7, "Missing"},  {8, "Func"},
        {11, "Call"},    {12, "Add"},     {13, "Sub"},     {14, "Neg"},     {15, "Mul"},     {16, "Div"},
        {17, "Pow"},     {18, "Concat"},  {19, "Eq"},      {20, "Lt"},      {21, "Gt"},      {22, "Ne"},
        {23, "Ge"},      {24, "Le"},      {25, "Paren"},   {26, "Percent"}, {27, "Plus"},    {28, "Unknown"},
        {30, "Field"},   {31, "Union"}};
    // clang-format on
    return names.value(opcode, QStringLiteral("Op%1").arg(opcode));
}

// Codes as "opcode operand" words; field names and numbers from the constant
// table, errors by their texts.
QString listing(const PivotFieldFormula& f)
{
    QStringList words;
    for (quint16 c : f.codes) {
        // The upper five bits are the opcode and the lower eleven the operand, which thus ranges
        // from 0 to 2047. For example 10242 is 5 * 2048 + 2, listed as "Int 2".
        const int opcode = c >> 11;
        const int operand = c & 2047;
        QString word = opcodeName(opcode);
        // For fields, unknown functions and numbers the operand is an index into the constants, so
        // the entry is looked up. An operand of zero in the remaining codes is left out, which is
        // why a call without arguments lists as plain "Call".
        if (opcode == PivotFieldFormula::OpField || opcode == PivotFieldFormula::OpUnknownFunction)
            word += QLatin1Char(' ') + (*f.constants)[size_t(operand)].text();
        else if (opcode == PivotFieldFormula::OpNumber)
            word += QLatin1Char(' ') + QString::number((*f.constants)[size_t(operand)].number(), 'g', 15);
        else if (opcode == PivotFieldFormula::OpFunction)
            word += QLatin1Char(' ') + CFunctionRegistry::instance()->functionById(operand)->name(0);
        else if (opcode == PivotFieldFormula::OpError)
            word += QLatin1Char(' ') + KSTest::errorText(operand);
        else if (operand)
            word += QLatin1Char(' ') + QString::number(operand);
        words << word;
    }
    return words.join(QLatin1Char('|'));
}

} // namespace

class TestPivotFormula : public QObject
{
    Q_OBJECT

private slots:
    void compiles_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("codes");
        // clang-format off
        QTest::newRow("product of fields") << "Price*Quantity"     << "Field Price|Field Quantity|Mul";
        // Single quotes allow a field name with a space; they are not part of the name.
        QTest::newRow("quoted names")      << "'Unit price'*2"     << "Field Unit price|Int 2|Mul";
        QTest::newRow("doubled quote")     << "'O''Brien'"         << "Field O'Brien";
        // Above 2047 an integer no longer fits the operand and moves to the constant table; the
        // next row is the largest that still fits.
        QTest::newRow("large integer")     << "5000"               << "Const 5000";
        QTest::newRow("small integer")     << "2047"               << "Int 2047";
        // The function is pushed before its arguments, and the call carries their number.
        QTest::newRow("function call")     << "SUM(A,B)"           << "Func SUM|Field A|Field B|Call 2";
        // An omitted argument keeps its place, so the call counts three.
        QTest::newRow("empty argument")    << "SUM(A,,B)"          << "Func SUM|Field A|Missing|Field B|Call 3";
        QTest::newRow("no argument")       << "PI()"               << "Func PI|Call";
        QTest::newRow("TRUE constant")     << "TRUE"               << "Bool 1";
        // Without parentheses a function's name is taken as a field.
        QTest::newRow("function as field") << "TODAY"              << "Field TODAY";
        // An unknown function still compiles and only yields #NAME? when evaluated.
        QTest::newRow("unknown function")  << "FOO(1)"             << "Unknown FOO|Int 1|Call 1";
        QTest::newRow("error literal")     << "#DIV/0!"            << "Err #DIV/0!";
        // Neg comes before Pow, so this is (-2)^2 and not -(2^2).
        QTest::newRow("unary binds first") << "-2^2"               << "Int 2|Neg|Int 2|Pow";
        QTest::newRow("percent")           << "50%"                << "Int 50|Percent";
        QTest::newRow("parentheses")       << "(1+2)*3"            << "Int 1|Int 2|Add|Paren|Int 3|Mul";
        // Written with a decimal point and exponent, 15 goes to the constant table although it
        // would fit an operand.
        QTest::newRow("decimal")           << "1.5e1"              << "Const 15";
        // clang-format on
    }
    void compiles()
    {
        QFETCH(QString, text);
        QFETCH(QString, codes);
        PivotFieldFormula f;
        QVERIFY(f.compile(text));
        QCOMPARE(listing(f), codes);
    }

    void refusesBadTexts_data()
    {
        // Formulas here know fields, numbers and functions, but neither text literals nor sheet
        // references; the other rows are broken syntax.
        QTest::addColumn<QString>("text");
        // clang-format off
        QTest::newRow("number after parenthesis") << "(1+2)3";
        QTest::newRow("text literal")             << "\"a\"&B";
        QTest::newRow("sheet reference")          << "Sheet1!A1";
        QTest::newRow("unbalanced")               << "(1+2";
        QTest::newRow("unknown error literal")    << "#FOO!";
        QTest::newRow("open quote")               << "'Price";
        QTest::newRow("two operands")             << "A B";
        QTest::newRow("empty")                    << "";
        // clang-format on
    }
    void refusesBadTexts()
    {
        QFETCH(QString, text);
        PivotFieldFormula f;
        QVERIFY(!f.compile(text));
        // A refused text must not leave half a program behind.
        QVERIFY(f.codes.empty());
    }

    void tooManyConstantsFail()
    {
        QStringList terms;
        // Each distinct field name takes one constant. An operand can address 2048 of them, so
        // 2049 names fail and, with the last one removed, 2048 just fit.
        for (int i = 0; i < 2049; ++i)
            terms << QStringLiteral("F%1").arg(i);
        PivotFieldFormula f;
        QVERIFY(!f.compile(terms.join(QLatin1Char('+'))));
        terms.removeLast();
        // The same object is compiled again, so the failed attempt must not have left constants
        // that use up room.
        QVERIFY(f.compile(terms.join(QLatin1Char('+'))));
    }

    void evaluatesOverGroups_data()
    {
        QTest::addColumn<QString>("formula");
        // Values carry a prefix for their kind, n, b or s; errors appear as their plain text.
        QTest::addColumn<QString>("value");
        // clang-format off
        QTest::newRow("sums multiplied")   << "Price*Quantity"   << "n:150";
        // Fields are summed over the group before the operators apply, so the first row is (2+3) *
        // (10+20) = 150 and not 20 + 60 = 80.
        QTest::newRow("unary first")       << "-2^2"             << "n:4";
        // Powers group from the left: (2^3)^2 = 64, where grouping from the right would give 512.
        QTest::newRow("left grouping")     << "2^3^2"            << "n:64";
        QTest::newRow("percent")           << "50%"              << "n:0.5";
        QTest::newRow("precedence")        << "1+2*3"            << "n:7";
        QTest::newRow("function")          << "MAX(Price,4)"     << "n:5";
        QTest::newRow("comparison")        << "Price>Quantity"   << "b:FALSE";
        // The sums 5 and 30 are joined as texts.
        QTest::newRow("concatenation")     << "Price&Quantity"   << "s:530";
        // A comma outside a call compiles to a union, which evaluation does not support.
        QTest::newRow("union")             << "1,2"              << "#NOTSUPPORTED!";
        QTest::newRow("unknown field")     << "Weight*2"         << "#NAME?";
        QTest::newRow("unknown function")  << "FOO(1)"           << "#NAME?";
        QTest::newRow("wrong argument count") << "ABS(1,2)"      << "#PARAM!";
        QTest::newRow("division by zero")  << "Price/0"          << "#DIV/0!";
        QTest::newRow("invalid formula")   << "(1+2)3"           << "#SYNTAX!";
        QTest::newRow("refers to itself")  << "Total*2"          << "#CIRCLE!";
        // clang-format on
    }
    void evaluatesOverGroups()
    {
        QFETCH(QString, formula);
        QFETCH(QString, value);
        PivotBook p;
        p.fill({"Price;Quantity", "2;10", "3;20"});
        auto cache = p.addCache(1, QStringLiteral("A1:B3"));
        // Added before the table is read, because the table's third pivot field stands for "Total"
        // and the counts have to agree.
        cache->calculatedFields.push_back(
            std::make_shared<CPivotCacheField>(QStringLiteral("Total"), formula));
        CPivotTable* table = p.addTable(
            pivotXml(QString(),
                     QStringLiteral(
                         "<location ref=\"A1\" firstHeaderRow=\"1\" firstDataRow=\"1\" firstDataCol=\"1\"/>"
                         "<pivotFields count=\"3\"><pivotField dataField=\"1\"/><pivotField dataField=\"1\"/>"
                         "<pivotField dataField=\"1\"/></pivotFields>"
                         "<dataFields count=\"1\"><dataField name=\"T\" fld=\"2\"/></dataFields>")));
        QVERIFY(table);
        QVERIFY(cache->refresh());
        CPivotCacheField* total = cache->fieldByName(QStringLiteral("Total"));
        // A compiled formula is present even when the text is invalid; evaluating it then reports
        // #SYNTAX!.
        QVERIFY(total && total->compiledFormula);
        // The indexes 0 and 1 put both data rows into the group.
        QCOMPARE(describe(total->compiledFormula->evaluate(*table, {0, 1})), value);
    }

    void callNeedsItsFunctionBelowTheArguments()
    {
        PivotBook p;
        p.fill({"Price", "2"});
        auto cache = p.addCache(1, QStringLiteral("A1:A2"));
        CPivotTable* table = p.addTable(pivotXml(
            QString(),
            QStringLiteral("<location ref=\"C1\"/><pivotFields count=\"1\"><pivotField/></pivotFields>")));
        QVERIFY(table);
        PivotFieldFormula f;
        // The codes are assembled by hand, so the flag has to be set by hand as well.
        f.valid = true;
        // The call takes its one argument, 1, and finds no function beneath it, which has to end
        // in an error value. No field is used, so the group can be empty.
        f.codes = {PivotFieldFormula::code(PivotFieldFormula::OpSmallInteger, 1),
                   PivotFieldFormula::code(PivotFieldFormula::OpCall, 1)};
        QCOMPARE(describe(f.evaluate(*table, {})), QStringLiteral("#VALUE!"));
    }
};

QTEST_MAIN(TestPivotFormula)
#include "tst_pivot_formula.moc"
