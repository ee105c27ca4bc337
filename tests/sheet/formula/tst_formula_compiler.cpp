/*
 * Checks the path from formula text through tokens to code words, together with the IF tables and
 * flags built on the way. Accepted texts are compared as listings in which operands come before
 * their operator, so "1+2*3" ends in Mul and then Add. Refused texts must leave the formula empty.
 * The remaining slots cover flags from functions and defined names, the culture and language taken
 * from a workbook, and the size limits of the code format.
 */
#include "sheet/formula/formula.h"
#include "sheet/formula/formula_tokenizer.h"
#include "sheet/formula/function_registry.h"
#include "sheet/formula_listing.h"
#include "sheet/formula_test_workbook.h"

#include <QtTest>

using namespace KS;

namespace {

// Formula languages of the tables.
constexpr int EN = LanguageEN, FR = LanguageFR, DE = LanguageDE, ES = LanguageES;

CFormatSettings culture(const QString& name)
{
    return formatSettingsRepository().formatSettings(name);
}

// The culture decides the separators and the language decides the names, and a row may combine
// them freely. The language is an int so that a table can also hold a value outside the enum. The
// final false accepts an empty last argument, as in "=SUM(1,)", which true refuses.
bool compileText(CFormula& formula, const QString& text, int language = LanguageEN,
                 const QString& cultureName = QStringLiteral("en-US"))
{
    return CFormula::parse(formula, text, FormulaLanguage(language), culture(cultureName), false);
}

// Builds long formulas from a pattern: "=", "+", 3 and an item of "1" give "=1+1+1". The separator
// goes between items, not after the first text.
QString repeated(const QString& first, const QString& separator, int count,
                 const std::function<QString(int)>& item)
{
    QStringList parts;
    for (int i = 0; i < count; ++i)
        parts << item(i);
    return first + parts.join(separator);
}

} // namespace

class TestFormulaCompiler : public QObject
{
    Q_OBJECT

private slots:
    // In the listings "Func" opens a call and "Call n" closes it after n arguments. "Int" and
    // "Char" carry their value in the code word, while "Const" shows a value taken from the
    // constant table.
    void codes_data()
    {
        QTest::addColumn<QString>("cultureName");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");

        const QString us = QStringLiteral("en-US");
        // clang-format off
        QTest::newRow("precedence") << us << EN << "=1+2*3" << "Int 1|Int 2|Int 3|Mul|Add";
        // The group leaves a Paren code behind although the order of the codes already settles the
        // result; the printer needs it to write the parentheses again.
        QTest::newRow("group") << us << EN << "=(1+2)*3" << "Int 1|Int 2|Add|Paren|Int 3|Mul";
        QTest::newRow("div then mul") << us << EN << "=8/2*2" << "Int 8|Int 2|Div|Int 2|Mul";
        // Division binds tighter than multiplication, so this is 8*(2/2), while the row above is
        // (8/2)*2.
        QTest::newRow("div binds tighter") << us << EN << "=8*2/2" << "Int 8|Int 2|Int 2|Div|Mul";
        // Powers group from the left: (2^3)^2 = 64, not 2^9 = 512.
        QTest::newRow("power left first") << us << EN << "=2^3^2" << "Int 2|Int 3|Pow|Int 2|Pow";
        // The sign is applied before the power, so the value is (-2)^2 = 4, not -4.
        QTest::newRow("negate before power") << us << EN << "=-2^2" << "Int 2|Neg|Int 2|Pow";
        QTest::newRow("negative exponent") << us << EN << "=2^-2" << "Int 2|Int 2|Neg|Pow";
        // The sign binds to 3 first, then the power, then the product: 2*((-3)^2) = 18.
        QTest::newRow("sign inside product") << us << EN << "=2*-3^2" << "Int 2|Int 3|Neg|Int 2|Pow|Mul";
        QTest::newRow("unary plus") << us << EN << "=+A1" << "Cell A1|Plus";
        QTest::newRow("percent") << us << EN << "=1+2%" << "Int 1|Int 2|Percent|Add";
        QTest::newRow("double percent") << us << EN << "=50%%" << "Int 50|Percent|Percent";
        // The percent belongs to the exponent alone: 2^(3%).
        QTest::newRow("percent on exponent") << us << EN << "=2^3%" << "Int 2|Int 3|Percent|Pow";
        // A percent directly after "=" is accepted and leaves no code. The rows on percent in
        // refused_data show where it is not.
        QTest::newRow("leading percent") << us << EN << "=%1" << "Int 1";
        QTest::newRow("equal") << us << EN << "=1=1" << "Int 1|Int 1|Eq";
        QTest::newRow("concat chars") << us << EN << "=\"a\"&\"b\"" << "Char 97|Char 98|Concat";
        // Comparison binds loosest: the text is joined first and the result is compared with 2.
        QTest::newRow("compare last") << us << EN << "=\"a\"&1<2" << "Char 97|Int 1|Concat|Int 2|Lt";
        QTest::newRow("strings") << us << EN << "=\"\"&\"ab\"" << "Empty|Const ab|Concat";
        // An empty argument gets a Missing code and counts, so the call still has three arguments.
        QTest::newRow("missing middle") << us << EN << "=SUM(1,,3)" << "Func SUM|Int 1|Missing|Int 3|Call 3";
        QTest::newRow("missing last") << us << EN << "=SUM(1,)" << "Func SUM|Int 1|Missing|Call 2";
        QTest::newRow("no arguments") << us << EN << "=NOW()" << "Func NOW|Call 0";
        QTest::newRow("nested calls") << us << EN << "=SUM(MAX(1,2),3)" << "Func SUM|Func MAX|Int 1|Int 2|Call 2|Int 3|Call 2";
        QTest::newRow("true") << us << EN << "=TRUE" << "Bool 1";
        QTest::newRow("true lower case") << us << EN << "=true" << "Bool 1";
        // With parentheses TRUE is a function call without arguments; without them it becomes a
        // boolean code. The two stay distinct so that each prints as it was written.
        QTest::newRow("true called") << us << EN << "=TRUE()" << "Func TRUE|Call 0";
        QTest::newRow("false plus one") << us << EN << "=FALSE+1" << "Bool 0|Int 1|Add";
        QTest::newRow("function name alone") << us << EN << "=SUM" << "Name SUM";
        // A blank before the parenthesis turns the function into a defined name being called. The
        // argument count is still recorded, but no Func code is emitted.
        QTest::newRow("blank before paren") << us << EN << "=SUM (1)" << "Name SUM|Int 1|Call 1";
        // An unknown function does not fail the compile; its name is kept and the call is coded as
        // usual.
        QTest::newRow("unknown function") << us << EN << "=FOO(1)" << "Unknown FOO|Int 1|Call 1";
        // The prefix is removed before the lookup, so this gives the same codes as the plain name.
        // It must be spelled exactly like this, as the next row shows.
        QTest::newRow("future prefix") << us << EN << "=_xlfn.ISOWEEKNUM(A1)" << "Func ISOWEEKNUM|Cell A1|Call 1";
        QTest::newRow("prefix is case-sensitive") << us << EN << "=_XLFN.ISOWEEKNUM(A1)" << "Unknown _XLFN.ISOWEEKNUM|Cell A1|Call 1";
        QTest::newRow("error literal") << us << EN << "=#N/A" << "Err #N/A";
        QTest::newRow("error plus one") << us << EN << "=#DIV/0!+1" << "Err #DIV/0!|Int 1|Add";
        QTest::newRow("range") << us << EN << "=A1:B2" << "Range A1:B2";
        // Two plain cells around ":" fold into one Range code. A call on the right cannot be
        // folded, so both sides stay operands of a Colon operator.
        QTest::newRow("range operator") << us << EN << "=A1:INDEX(B1:B9,2)" << "Cell A1|Func INDEX|Range B1:B9|Int 2|Call 2|Colon";
        QTest::newRow("union in group") << us << EN << "=(A1,B1)" << "Cell A1|Cell B1|Union|Paren";
        // Outside a call the list separator is the union operator, even without parentheses.
        QTest::newRow("bare union") << us << EN << "=A1,B1" << "Cell A1|Cell B1|Union";
        // Counting from 0, Func IF is code 0, Gt is 3, Const yes is 4 and Call 3 is 8. The IF
        // table of the same text in ifTables_data is built from these positions.
        QTest::newRow("worked example") << us << EN << "=IF(A1>0,\"yes\",B1*2)" << "Func IF|Cell A1|Int 0|Gt|Const yes|Cell B1|Int 2|Mul|Call 3";
        // 2047 is the largest value that 11 operand bits hold; 2048 has to go to the constant
        // table.
        QTest::newRow("largest small int") << us << EN << "=2047" << "Int 2047";
        QTest::newRow("first constant int") << us << EN << "=2048" << "Const 2048";
        QTest::newRow("sheet reference") << us << EN << "='My Sheet'!$A$1+Data!B:B" << "Cell 'My Sheet'!$A$1|Range Data!B:B|Add";
        // In this culture ";" separates arguments and "," is the decimal mark, so "2;2,5" style
        // lists are two arguments, not three.
        QTest::newRow("fr names and decimals") << "fr-FR" << FR << "=SOMME(A1:B2;2,5)" << "Func SUM|Range A1:B2|Const 2.5|Call 2";
        QTest::newRow("fr boolean") << "fr-FR" << FR << "=VRAI" << "Bool 1";
        QTest::newRow("de names") << "de-DE" << DE << "=SUMME(1;2)" << "Func SUM|Int 1|Int 2|Call 2";
        // Names are looked up in the given language without falling back to English, so the
        // English SUM is unknown in German.
        QTest::newRow("de English name") << "de-DE" << DE << "=SUM(1;2)" << "Unknown SUM|Int 1|Int 2|Call 2";
        QTest::newRow("de error literal") << "de-DE" << DE << "=#NV" << "Err #N/A";
        QTest::newRow("de boolean") << "de-DE" << DE << "=FALSCH" << "Bool 0";
        QTest::newRow("es error literal") << "es-ES" << ES << "=#¡VALOR!" << "Err #VALUE!";
        // clang-format on
    }

    void codes()
    {
        QFETCH(QString, cultureName);
        QFETCH(int, language);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        CFormula formula(nullptr, nullptr, 0);
        // parse reports success by its result as well as by isValid, and the two must agree.
        QVERIFY(compileText(formula, text, language, cultureName));
        QVERIFY(formula.isValid());
        QCOMPARE(codeListing(formula), expected);
    }

    void refused_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("text");

        // clang-format off
        QTest::newRow("equals alone") << EN << "=";
        // The leading "=" is required; without it the text is not taken as a formula.
        QTest::newRow("no equals") << EN << "1+2";
        QTest::newRow("two numbers") << EN << "=1 2";
        QTest::newRow("two cells") << EN << "=A1 B1";
        QTest::newRow("two groups") << EN << "=(1)(2)";
        QTest::newRow("empty group") << EN << "=()";
        QTest::newRow("missing right operand") << EN << "=1+";
        QTest::newRow("sign alone") << EN << "=+";
        QTest::newRow("reversed parens") << EN << "=)(";
        QTest::newRow("unknown error literal") << EN << "=#FOO!";
        // A lone "#" after a sheet is no error literal; read as a name it lost its sheet when printed.
        QTest::newRow("hash after a sheet") << EN << "=6!#/NV";
        QTest::newRow("dot first after a cell's colon") << EN << "=T1 :MW6:..I";
        QTest::newRow("call named like a cell") << EN << "=O21 :M89(B)";
        QTest::newRow("long digits after a cell's colon") << EN << "=E1:222222222222222222222225";
        // Error literals follow the language as function names do, but an unknown one refuses the
        // formula, whereas an unknown function is kept.
        QTest::newRow("English literal in German") << DE << "=#REF!";
        QTest::newRow("tokenizer failure") << EN << "=1+\"x";
        QTest::newRow("language out of range") << 11 << "=#N/A";
        // Range operands the printed text, written against ":", would not read back as.
        QTest::newRow("number before range colon") << EN << "=1 :A12";
        // "1." has the value 1 and prints without its point, which would give "1:B2". A true
        // fraction such as 1.5 keeps its separator and is accepted before a colon.
        QTest::newRow("whole fraction before range colon") << EN << "=1.:B2";
        QTest::newRow("number then dollar name") << EN << "=A+5 :$";
        QTest::newRow("column-like name, blank, number") << EN << "=A :2";
        // With the blank dropped, "E:A" would read as whole columns, not as two names joined by a
        // colon.
        QTest::newRow("column-like names across blank") << EN << "=E :A";
        QTest::newRow("row-like name across blank") << EN << "=$1 :A1";
        QTest::newRow("sheet column name across blank") << EN << "=S!A :B";
        QTest::newRow("cell, blank, group") << EN << "=A1 :(B1)";
        QTest::newRow("cell, blank, other sheet") << EN << "=A1 :Sheet1!B2";
        QTest::newRow("cell, blank, error literal") << EN << "=A1 :#N/A";
        QTest::newRow("cell, blank, whole columns") << EN << "=A1 :B:C";
        // A folded range is put in order, so "E1:A1" would come back as one range in place of two
        // cells and a colon.
        QTest::newRow("reversed cells across blank") << EN << "=E1 :A1";
        QTest::newRow("cells across blank spanning a column") << EN << "=A1 :A1048575";
        QTest::newRow("sheet cell, blank, cell") << EN << "=S!A1 :B2";
        QTest::newRow("range colon with nothing after") << EN << "=B2:";
        QTest::newRow("nameless call after range colon") << EN << "=A1:(B1)";
        // Here a percent has no operand before it. The leading "%1" after "=" is the accepted
        // exception.
        QTest::newRow("percent after operator") << EN << "=1+%2";
        QTest::newRow("percent after sign") << EN << "=-%1";
        QTest::newRow("percent opening a call") << EN << "=SUM(%)";
        // An operand right after a call or a group is a second operand in a row.
        QTest::newRow("call then cell") << EN << "=SUM(A1)A2";
        QTest::newRow("IF call then cell") << EN << "=IF(1,2)B2";
        QTest::newRow("French call then cell") << FR << "=SOMME(1)B2";
        QTest::newRow("call without arguments then name") << EN << "=PI()x";
        QTest::newRow("group then string") << EN << "=(1)\"a\"";
        // Tabs and line breaks are blanks for every rule blanks take part in.
        QTest::newRow("column-like name, line feed, cell") << EN << "=A\n:B1";
        QTest::newRow("name, line feed, column-like name") << EN << "=SUM(AB\n:c)";
        QTest::newRow("column-like name, tab, cell") << EN << "=A\t:B1";
        QTest::newRow("cell, carriage return, group") << EN << "=A1\r:(B1)";
        // Without the blank the cell before ":" pairs with the operand after it,
        // which then no longer pairs with the ":" after it: the pairing shifts
        // down the chain.
        QTest::newRow("cell, blank, cell pairing onwards") << EN << "=T1 :MW6:SO:M";
        QTest::newRow("cell, blank, cell, colon, digits-first name") << EN << "=A1 :B2:1E5x";
        QTest::newRow("cell, blanks both sides, cell pairing onwards") << EN << "=T1 : MW6:SO:M";
        // Other blanks count as blanks too.
        QTest::newRow("cell, no-break space, cell pairing onwards") << EN << "=T1\u00A0:MW6:SO:M";
        // Qt Test converts these narrow literals to QString as UTF-8, so the escaped blank has to
        // be encoded that way in the compiled literal.
        QTest::newRow("cell, no-break space, group") << EN << "=A1\u00A0:(B1)";
        QTest::newRow("column-like names across an ideographic space") << EN << "=E\u3000:A";
        // clang-format on
    }

    void refused()
    {
        QFETCH(int, language);
        QFETCH(QString, text);
        CFormula formula(nullptr, nullptr, 0);
        // The formula first gets constants, a reference and an IF table, so the checks below prove
        // that a refused text wipes earlier content and not merely that nothing was added.
        QVERIFY(compileText(formula, QStringLiteral("=1.5+\"abc\"+A1+IF(1,2)"), LanguageEN));
        // The evaluation state belongs to the caller: even a failed parse must leave it as it was.
        formula.setEvaluationState(CFormula::StatePending);
        QVERIFY(!compileText(formula, text, language));
        QVERIFY(!formula.isValid());
        QVERIFY(formula.codes().empty());
        QVERIFY(formula.references().empty());
        QVERIFY(formula.constants() == nullptr);
        QVERIFY(formula.ifTables().empty());
        QCOMPARE(formula.flags(), quint8(0));
        QCOMPARE(formula.evaluationState(), quint8(CFormula::StatePending));
    }

    void ifTables_data()
    {
        // Entries start with the position of the IF code and end with that of its call code.
        // Between them stands the last code before each comma: for "=IF(A1,1)" that is 0 for IF, 1
        // for A1 and 3 for the call.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tables");

        // clang-format off
        QTest::newRow("worked example") << "=IF(A1>0,\"yes\",B1*2)" << "0 3 4 8";
        QTest::newRow("three entries") << "=IF(A1,1)" << "0 1 3";
        QTest::newRow("inside another call") << "=SUM(IF(A1,1,2),3)" << "1 2 3 5";
        // The outer IF is code 0 and its second argument ends at 6, the inner call. The inner IF
        // starts at 2 and ends at that same 6. Tables are ordered by where their IF opens, not by
        // where it closes.
        QTest::newRow("nested, outer first") << "=IF(A1,IF(B1,1,2),3)" << "0 1 6 8/2 3 4 6";
        // The comma of the union adds an entry as well: 1 for A1, then 4 for the Paren code that
        // ends the first argument.
        QTest::newRow("union in first argument") << "=IF((A1,B1),1,2)" << "0 1 4 5 7";
        QTest::newRow("no IF") << "=SUM(1,2)" << "";
        QTest::newRow("IF without arguments") << "=IF()" << "0 0";
        // The blank makes "if" a name, and a call through a name gets no table.
        QTest::newRow("name opening a call") << "=if (1)" << "";
        // clang-format on
    }

    void ifTables()
    {
        QFETCH(QString, text);
        QFETCH(QString, tables);
        CFormula formula(nullptr, nullptr, 0);
        QVERIFY(compileText(formula, text));
        QStringList found;
        for (const CFormula::IfTable& table : formula.ifTables()) {
            QStringList entries;
            for (const qint16 position : table)
                entries << QString::number(position);
            found << entries.join(QLatin1Char(' '));
        }
        QCOMPARE(found.join(QLatin1Char('/')), tables);
        // Tables are found by the position of their IF code, the first entry. Asking for the last
        // table proves that the search goes past the first one; a position without a table gives
        // null.
        if (!formula.ifTables().empty())
            QCOMPARE(formula.ifTableAt(formula.ifTables().back().front()), &formula.ifTables().back());
        QVERIFY(formula.ifTableAt(999) == nullptr);
    }

    void functionFlags()
    {
        const CFunctionRegistry* registry = CFunctionRegistry::instance();
        const CFunction* product = nullptr;
        const CFunction* multiSheet = nullptr;
        // Function ids run from 1 to count() inclusive.
        for (int id = 1; id <= registry->count(); ++id) {
            const CFunction* function = registry->functionById(id);
            // The product function must carry no other tested trait, so that its expected flags
            // are exactly one bit. The multi-sheet one may also be a product function, and its
            // expected value below allows for that.
            if (function->isProduct && !function->isMultiSheet && !function->isVolatile && !product)
                product = function;
            if (function->isMultiSheet && !function->isVolatile && !multiSheet)
                multiSheet = function;
        }
        // Both pointers are dereferenced in the table below, so the slot has to stop here if
        // either was not found.
        QVERIFY(product && multiSheet);

        struct Case
        {
            QString text;
            quint8 flags;
        } cases[] = {
            {QStringLiteral("=NOW()+1"), CFormula::Volatile},
            {QStringLiteral("=SUBTOTAL(9,A1:A3)"), CFormula::CallsSubtotal},
            {QStringLiteral("=%1(A1)").arg(product->name(0)), CFormula::UsesProductFunctions},
            {QStringLiteral("=%1(A1)").arg(multiSheet->name(0)),
             quint8(CFormula::UsesMultiSheetFunctions |
                    (multiSheet->isProduct ? CFormula::UsesProductFunctions : 0))},
            {QStringLiteral("=SUM(1)+TRUE()"), 0},
            {QStringLiteral("=NOW"), 0}, // a name, not a call
        };
        for (const Case& c : cases) {
            // A new formula for each case keeps flags from one text out of the next.
            CFormula formula(nullptr, nullptr, 0);
            QVERIFY2(compileText(formula, c.text), qPrintable(c.text));
            QCOMPARE(formula.flags(), c.flags);
        }
    }

    void nameFlags()
    {
        FormulaTestWorkbook workbook;
        CSheet* sheet = workbook.addSheet(QStringLiteral("S"));
        CSheet* other = workbook.addSheet(QStringLiteral("Other"));
        workbook.addName(QStringLiteral("MyFormula"), NameKindFormula);
        // Column first, then row: the name covers C1:C9.
        workbook.addName(QStringLiteral("MyRange"), NameKindReference,
                         FormulaReference{makeCellAddress(3, 1), makeCellAddress(3, 9), QString(), 0});
        workbook.addName(QStringLiteral("MyConstant"), NameKindConstant);
        // This name belongs to the sheet Other and holds an empty reference. The expected flag
        // follows from the kind of the name, not from where it points.
        workbook.addName(QStringLiteral("Local"), NameKindReference, FormulaReference{}, other);

        // With inCell false the formula gets no sheet and address 0. Its names then set no flags,
        // although the same names do so in a cell.
        struct Case
        {
            QString text;
            bool inCell;
            quint8 flags;
        } cases[] = {
            {QStringLiteral("=MyFormula"), true, CFormula::Volatile},
            {QStringLiteral("=myrange+1"), true, CFormula::UsesReferenceNames},
            {QStringLiteral("=MyConstant"), true, 0},
            {QStringLiteral("=Missing"), true, 0},
            {QStringLiteral("=Other!Local"), true, CFormula::UsesReferenceNames},
            {QStringLiteral("=Local"), true, 0}, // scoped to another sheet
            {QStringLiteral("=MyFormula+MyRange"), false, 0},
        };
        for (const Case& c : cases) {
            CFormula formula(&workbook, c.inCell ? sheet : nullptr, c.inCell ? makeCellAddress(1, 1) : 0);
            // This overload takes language and separators from the workbook.
            QVERIFY2(CFormula::parse(formula, c.text, false), qPrintable(c.text));
            QCOMPARE(formula.flags(), c.flags);
        }
    }

    void workbookCultureAndLanguage()
    {
        FormulaTestWorkbook workbook(QStringLiteral("de-DE"));
        QCOMPARE(int(workbook.language()), int(LanguageDE));
        CFormula formula(&workbook, nullptr, 0);
        // In German WENN and WAHR are the words for IF and TRUE, ";" separates the arguments and
        // "1,5" is one number.
        QVERIFY(CFormula::parse(formula, QStringLiteral("=WENN(A1;1,5;WAHR)"), false));
        QCOMPARE(codeListing(formula), QStringLiteral("Func IF|Cell A1|Const 1.5|Bool 1|Call 3"));

        // Without a workbook, file conventions: English and "en-US".
        CFormula plain(nullptr, nullptr, 0);
        QVERIFY(CFormula::parse(plain, QStringLiteral("=IF(A1,1.5,TRUE)"), false));
        // Codes do not depend on the language of the text: the English and the German formula must
        // list the same.
        QCOMPARE(codeListing(plain), codeListing(formula));

        CFormulaTokenizer tokenizer;
        // Tokenizing and compiling can also be run as two steps. The culture is used up in the
        // first, so compile needs just the tokens and the language.
        QVERIFY(tokenizer.tokenize(QStringLiteral("=SUM(1,)"), culture(QStringLiteral("en-US")), false));
        // The formula still holds its earlier code, which the new compile has to replace.
        QVERIFY(CFormula::compile(plain, tokenizer, LanguageEN));
        QCOMPARE(codeListing(plain), QStringLiteral("Func SUM|Int 1|Missing|Call 2"));
        // The same text fails once the last argument is true, because its final argument is empty.
        QVERIFY(!CFormula::parse(plain, QStringLiteral("=SUM(1,)"), LanguageEN,
                                 culture(QStringLiteral("en-US")), true));
    }

    // The code word holds 11-bit operands and IF tables 16-bit positions: a
    // formula past either is refused, never aliased.
    void codeLimits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");

        // Adding 0.5 keeps the values out of the small-integer code and distinct from one another,
        // so n terms fill n entries of the constant table.
        auto number = [](int i) { return QString::number(i + 0.5); };
        auto cell = [](int i) { return QStringLiteral("A%1").arg(i + 1); };
        // The texts have at least two characters, since a single one would become a Char code and
        // take no entry.
        auto text = [](int i) { return QStringLiteral("\"s%1\"").arg(i); };
        auto one = [](int) { return QStringLiteral("1"); };
        // clang-format off
        QTest::newRow("2048 constants") << repeated("=", "+", 2048, number) << true;
        QTest::newRow("2049 constants") << repeated("=", "+", 2049, number) << false;
        QTest::newRow("2049 strings") << repeated("=", "&", 2049, text) << false;
        // Table entries are numbered from 0, so 2048 of them use the indexes 0 to 2047 and just
        // fit the operand.
        QTest::newRow("2048 references") << repeated("=", "+", 2048, cell) << true;
        QTest::newRow("2049 references") << repeated("=", "+", 2049, cell) << false;
        QTest::newRow("2047 arguments") << repeated("=SUM(", ",", 2047, one) + ")" << true;
        // The call code stores the argument count itself, not an index, so the limit lies one
        // lower than for the tables: 2047.
        QTest::newRow("2048 arguments") << repeated("=SUM(", ",", 2048, one) + ")" << false;
        // n terms give 2n - 1 codes before the IF, whose call code comes 3 later.
        QTest::newRow("IF call at 32768") << repeated("=", "+", 16383, one) + "+IF(1,2)" << false;
        // 16382 terms give 32763 codes, so IF is at 32763 and its call at 32766, within the 32767
        // a qint16 can hold. With one term more the call lands on 32768.
        QTest::newRow("IF call at 32766") << repeated("=", "+", 16382, one) + "+IF(1,2)" << true;
        // 20000 terms give 39999 codes. Without an IF no position is stored in 16 bits, so the
        // length does not matter.
        QTest::newRow("long without IF") << repeated("=", "+", 20000, one) << true;
        // clang-format on
    }

    void codeLimits()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        CFormula formula(nullptr, nullptr, 0);
        QCOMPARE(compileText(formula, text), valid);
        QCOMPARE(formula.isValid(), valid);
        if (!valid)
            QVERIFY(formula.codes().empty());
    }
};

QTEST_GUILESS_MAIN(TestFormulaCompiler)
#include "tst_formula_compiler.moc"
