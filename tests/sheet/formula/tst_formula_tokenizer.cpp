/*
 * Checks how formula text is cut into tokens and what can be asked of the tokens afterwards. The
 * larger part is table rows holding a culture, a formula and a one-line listing, written with the
 * same settings that read the text, so a culture's separators are tested in both directions. Other
 * tests look at what a listing hides: addresses, flags, strict mode, the error position and the
 * status after a refused text. Several tests reuse one tokenizer, and a query then concerns the
 * latest text, so the order of calls inside a test matters.
 */
#include "sheet/formula/formula_tokenizer.h"
#include "sheet/numfmt/format_settings_repository.h"
#include "sheet/value/format_settings.h"

#include <QtTest>

using namespace KS;

namespace {

// A test that fetches a column named culture hides this function behind its local variable and has
// to call ::culture instead.
CFormatSettings culture(const QString& name)
{
    return formatSettingsRepository().formatSettings(name);
}

// One line per token: its type name and its text, joined by "|".
QString listing(const CFormulaTokenizer& tokenizer, const CFormatSettings& settings)
{
    QStringList parts;
    // The text is written with the caller's settings, so a Float read as 1,5 in fr-FR is listed as
    // "Float 1,5". A token with empty text still leaves its type name and a blank.
    for (const CFormulaToken& token : tokenizer.tokens())
        parts << CFormulaToken::typeName(token.type) + QLatin1Char(' ') + token.toString(settings);
    return parts.join(QLatin1Char('|'));
}

} // namespace

// Qt Test runs tokens() and refused() once for each row of their _data slots, and the remaining
// tests once. QFETCH finds a column by its name and type, so renaming or retyping a column means
// changing the test body as well.
class TestFormulaTokenizer : public QObject
{
    Q_OBJECT

private slots:
    void tokens_data()
    {
        // Every row has to fill these three columns in this order; the culture decides both how
        // the text is read and how the listing is written.
        QTest::addColumn<QString>("culture");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");

        // clang-format off
        QTest::newRow("addition of integers") << "en-US" << "=1+2" << "Integer 1|Operator +|Integer 2";
        QTest::newRow("exponent") << "en-US" << "=1.5E+3" << "Float 1500";
        // 2147483647 is the largest signed 32-bit value and stays an Integer; the next row is one
        // higher and becomes a Float that still prints without a fraction.
        QTest::newRow("int32 max") << "en-US" << "=2147483647" << "Integer 2147483647";
        QTest::newRow("past int32") << "en-US" << "=2147483648" << "Float 2147483648";
        QTest::newRow("leading decimal") << "en-US" << "=.5" << "Float 0.5";
        // In fr-FR the comma belongs to the number and the semicolon separates arguments, so 1,5;2
        // gives two numbers, not three.
        QTest::newRow("fr separators") << "fr-FR" << "=SUM(1,5;2)" << "Identifier SUM|Operator (|Float 1,5|Operator ;|Integer 2|Operator )";
        QTest::newRow("de separators") << "de-DE" << "=SUMME(A1;0,25)" << "Identifier SUMME|Operator (|Cell A1|Operator ;|Float 0,25|Operator )";
        // The listing shows the string as formula text again: outer quotes are added and an inner
        // quote is doubled. firstTokenText(), tested in queries(), gives the bare text.
        QTest::newRow("doubled quote") << "en-US" << "=\"a\"\"b\"" << "String \"a\"\"b\"";
        QTest::newRow("empty string") << "en-US" << "=\"\"" << "String \"\"";
        QTest::newRow("cell range") << "en-US" << "=A1:B2" << "Range A1:B2";
        QTest::newRow("reversed range") << "en-US" << "=B2:A1" << "Range A1:B2";
        // Columns and rows are sorted separately, and a $ moves with its own coordinate. From
        // $B2:A$1 the columns become A and $B, the rows $1 and 2, which gives A$1:$B2.
        QTest::newRow("$ follow their coordinates") << "en-US" << "=$B2:A$1" << "Range A$1:$B2";
        QTest::newRow("absolute cell") << "en-US" << "=$A$1" << "Cell $A$1";
        QTest::newRow("columns") << "en-US" << "=A:C" << "Range A:C";
        QTest::newRow("whole rows") << "en-US" << "=2:5" << "Range 2:5";
        QTest::newRow("absolute rows") << "en-US" << "=$5:$2" << "Range $2:$5";
        QTest::newRow("quoted sheet") << "en-US" << "='My Sheet'!A1" << "Cell 'My Sheet'!A1";
        QTest::newRow("apostrophe in sheet") << "en-US" << "='It''s'!A1" << "Cell 'It''s'!A1";
        QTest::newRow("sheet range") << "en-US" << "=Sheet1!A1:B2" << "Range Sheet1!A1:B2";
        QTest::newRow("sheet columns") << "en-US" << "=Data!B:B" << "Range Data!B:B";
        // A sheet name made of digits is accepted without quotes but written back with them, so
        // the listing is not always the input text.
        QTest::newRow("digit sheet") << "en-US" << "=2021!A1" << "Cell '2021'!A1";
        QTest::newRow("sheet name") << "en-US" << "=Sheet1!Total" << "Identifier Sheet1!Total";
        QTest::newRow("quoted sheet name") << "en-US" << "='My Sheet'!Total" << "Identifier 'My Sheet'!Total";
        // With an error literal behind the sheet prefix, the token keeps the literal and the sheet
        // is gone from the listing.
        QTest::newRow("sheet error") << "en-US" << "=Sheet1!#REF!" << "Identifier #REF!";
        // A colon joins two references into one Range token when both sides fit. Here foo is a
        // name, so the cell, the colon and the name stay three tokens.
        QTest::newRow("cell colon name") << "en-US" << "=A1:foo" << "Cell A1|Operator :|Identifier foo";
        QTest::newRow("column colon digits") << "en-US" << "=A:1x" << "Identifier A|Operator :|Identifier |Identifier 1x";
        // A plain blank between a name and a parenthesis is kept as a Space token. Compare the row
        // with a line break in the same place, where no Space appears.
        QTest::newRow("blank before paren") << "en-US" << "=SUM (1)" << "Identifier SUM|Space  |Operator (|Integer 1|Operator )";
        // A reference may directly follow a closing parenthesis, whereas a number there is
        // refused; see "digit after paren" in refused_data().
        QTest::newRow("name after paren") << "en-US" << "=(1)A1" << "Operator (|Integer 1|Operator )|Cell A1";
        QTest::newRow("error literal") << "en-US" << "=#N/A" << "Identifier #N/A";
        QTest::newRow("div error") << "en-US" << "=#DIV/0!" << "Identifier #DIV/0!";
        QTest::newRow("name error plus") << "en-US" << "=#NAME?+1" << "Identifier #NAME?|Operator +|Integer 1";
        QTest::newRow("spanish error") << "es-ES" << "=#¡VALOR!+#¿NOMBRE?" << "Identifier #¡VALOR!|Operator +|Identifier #¿NOMBRE?";
        QTest::newRow("not equal") << "en-US" << "=1<>2" << "Integer 1|Operator <>|Integer 2";
        // The blank splits the pair: <> without a blank is one operator, while < > gives two.
        QTest::newRow("less greater") << "en-US" << "=1< >2" << "Integer 1|Operator <|Operator >|Integer 2";
        QTest::newRow("compare pairs") << "en-US" << "=1<=2>=3" << "Integer 1|Operator <=|Integer 2|Operator >=|Integer 3";
        // Outside strict mode the parentheses need only balance in number, so a closing one may
        // come first.
        QTest::newRow("only counted") << "en-US" << "=)(" << "Operator )|Operator (";
        // The blank between two references is kept as a token, but a tab in the same place, a few
        // rows down, leaves none. Blanks next to an operator, as in the following row, are
        // dropped.
        QTest::newRow("cell space cell") << "en-US" << "=A1 B1" << "Cell A1|Space  |Cell B1";
        QTest::newRow("blanks after operator") << "en-US" << "= 1 +\t 2 " << "Integer 1|Operator +|Integer 2";
        QTest::newRow("no-break space") << "en-US" << QString::fromUtf8("=1\u00A0+2") << "Integer 1|Operator +|Integer 2";
        QTest::newRow("line break before paren") << "en-US" << "=SUM\n(A1)" << "Identifier SUM|Operator (|Cell A1|Operator )";
        QTest::newRow("tab after name") << "en-US" << "=Total\t" << "Identifier Total";
        QTest::newRow("cell tab cell") << "en-US" << "=A1\tB1" << "Cell A1|Cell B1";
        QTest::newRow("no-break space after paren") << "en-US" << QString::fromUtf8("=(1)\u00A0") << "Operator (|Integer 1|Operator )";
        QTest::newRow("crlf after cell") << "en-US" << "=A1\r\n+1" << "Cell A1|Operator +|Integer 1";
        QTest::newRow("future prefix") << "en-US" << "=_xlfn.ISOWEEKNUM(A1)" << "Identifier _xlfn.ISOWEEKNUM|Operator (|Cell A1|Operator )";
        QTest::newRow("non-ASCII name") << "fr-FR" << "=ANNÉE(1)" << "Identifier ANNÉE|Operator (|Integer 1|Operator )";
        QTest::newRow("percent concat") << "en-US" << "=5%&\"x\"" << "Integer 5|Operator %|Operator &|String \"x\"";
        // XFE is column 24*676 + 6*26 + 5 = 16385. The text has the shape of a cell but comes out
        // as a name.
        QTest::newRow("not a cell") << "en-US" << "=XFE1" << "Identifier XFE1";
        // After the colon the whole dotted name must be taken as an identifier, so the A1 before
        // it stays a Cell and is not drawn into a Range.
        QTest::newRow("dotted name after range colon") << "de-DE" << "=A1:BEREICH.VERSCHIEBEN(A1;1;1)" << "Cell A1|Operator :|Identifier BEREICH.VERSCHIEBEN|Operator (|Cell A1|Operator ;|Integer 1|" "Operator ;|Integer 1|Operator )";
        // clang-format on
    }

    void tokens()
    {
        QFETCH(QString, culture);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // The :: is needed because QFETCH has just declared a local QString called culture, which
        // hides the function.
        const CFormatSettings settings = ::culture(culture);
        CFormulaTokenizer tokenizer;
        QVERIFY(tokenizer.tokenize(text, settings, false));
        // The return value and the stored status are checked separately, since they can differ:
        // see notFormulas().
        QVERIFY(tokenizer.status());
        QCOMPARE(listing(tokenizer, settings), expected);
    }

    void numbersAndFlags()
    {
        const CFormatSettings settings = culture(QStringLiteral("en-US"));
        CFormulaTokenizer tokenizer;
        // A sign after the plus of the exponent is accepted, and the minus counts: 1E+-5 is
        // 0.00001.
        QVERIFY(tokenizer.tokenize(QStringLiteral("=1E+-5"), settings, false));
        QCOMPARE(tokenizer.tokens().at(0).type, quint8(CFormulaToken::Float));
        QCOMPARE(tokenizer.tokens().at(0).number, 0.00001);

        // The tokens are 0 for $A$1, 1 for +, 2 for A:C, 3 for + and 4 for 2:5; the indexes below
        // rely on this.
        QVERIFY(tokenizer.tokenize(QStringLiteral("=$A$1+A:C+2:5"), settings, false));
        QCOMPARE(tokenizer.tokens().at(0).flags, quint8(FirstColumnAbsolute | FirstRowAbsolute));
        const CFormulaToken& columns = tokenizer.tokens().at(2);
        QCOMPARE(columns.firstAddress(), makeCellAddress(1, 1));
        // makeCellAddress takes the column first, then the row. A:C therefore runs from column 1,
        // row 1 to column 3, row 1048575.
        QCOMPARE(columns.lastAddress(), makeCellAddress(3, 1048575));
        // No $ was typed, yet the rows of a whole-column reference count as absolute, and so do
        // the columns of a whole-row reference below. The coordinates that were typed stay
        // relative.
        QCOMPARE(columns.flags, quint8(FirstRowAbsolute | LastRowAbsolute));
        const CFormulaToken& rows = tokenizer.tokens().at(4);
        QCOMPARE(rows.firstAddress(), makeCellAddress(1, 2));
        QCOMPARE(rows.lastAddress(), makeCellAddress(4095, 5));
        QCOMPARE(rows.flags, quint8(FirstColumnAbsolute | LastColumnAbsolute));
        // Multiplying by 0x100000001 puts the same 32-bit address into both halves of the 64-bit
        // field: 5 would become 0x0000000500000005. A single cell is thus stored with equal first
        // and last addresses.
        QCOMPARE(tokenizer.tokens().at(0).address, quint64(makeCellAddress(1, 1)) * 0x100000001ull);
    }

    void refused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("strict");
        // The zero-based index in the text, with the = at 0, where the refused token starts. -2
        // stands for the end of the text, and the strict rows carry a 0 that is not compared.
        QTest::addColumn<int>("position");

        // clang-format off
        QTest::newRow("exponent without digits") << "=1E" << false << 1;
        QTest::newRow("overflow") << "=1E999" << false << 1;
        QTest::newRow("rows then letters") << "=2:x" << false << 1;
        QTest::newRow("empty quoted sheet") << "=''!A1" << false << 1;
        // The outer apostrophes are the quotes and the inner four are two doubled ones, so the
        // sheet name would consist of apostrophes alone. The next row has a name ending in one;
        // both are refused at the opening quote.
        QTest::newRow("sheet of apostrophes") << "=''''''!A6" << false << 1;
        QTest::newRow("sheet ending in apostrophe") << "='a'''!A6" << false << 1;
        QTest::newRow("sheet of apostrophes and row") << "=+''''''''''''''''''!6" << false << 2;
        QTest::newRow("quoted sheet without bang") << "='A'B" << false << 1;
        QTest::newRow("quoted sheet at end") << "='A'!" << false << 1;
        QTest::newRow("sheet at end") << "=Sheet1!" << false << 1;
        // The position is that of the 8, where the sheet prefix starts: = is 0, 1 is 1, - is 2 and
        // 8 is 3.
        QTest::newRow("digit sheet at end") << "=1-8REF!" << false << 3;
        QTest::newRow("sheet before blank") << "=Sheet1! +1" << false << 1;
        QTest::newRow("quoted sheet before operator") << "='A'!-1" << false << 1;
        QTest::newRow("digit after paren") << "=(1)2" << false << 4;
        QTest::newRow("decimal after paren") << "=(1).5" << false << 4;
        QTest::newRow("unclosed string") << "=1+\"abc" << false << 3;
        QTest::newRow("unclosed paren") << "=SUM(1" << false << -2;
        QTest::newRow("bracket") << "=1+[2]" << false << 3;
        QTest::newRow("bare bang") << "=1+!" << false << 3;
        // These two formulas fail for an empty argument at the edge of a call, which strict mode
        // forbids; refused() also checks that they pass without it.
        QTest::newRow("strict close after separator") << "=SUM(1,)" << true << 0;
        QTest::newRow("strict separator after open") << "=SUM(,1)" << true << 0;
        // clang-format on
    }

    void refused()
    {
        QFETCH(QString, text);
        QFETCH(bool, strict);
        QFETCH(int, position);
        const CFormatSettings settings = culture(QStringLiteral("en-US"));
        CFormulaTokenizer tokenizer;
        QVERIFY(!tokenizer.tokenize(text, settings, strict));
        QVERIFY(!tokenizer.status());
        // formulaErrorPosition takes no strict argument, so a strict row proves instead that the
        // same text is accepted otherwise, and then stops.
        if (strict) {
            QVERIFY(tokenizer.tokenize(text, settings, false));
            return;
        }
        // An unclosed group fails only at the end: every token was read.
        const int expected = position == -2 ? text.size() : position;
        QCOMPARE(formulaErrorPosition(text, settings), expected);
    }

    // Separates two kinds of false: a text that is no formula, and a formula that cannot be read.
    // The steps share one tokenizer because the status is expected to carry over from one to the
    // next.
    void notFormulas()
    {
        const CFormatSettings settings = culture(QStringLiteral("en-US"));
        CFormulaTokenizer tokenizer;
        QVERIFY(!tokenizer.tokenize(QStringLiteral("="), settings, false));
        QVERIFY(tokenizer.tokens().empty());
        QVERIFY(!tokenizer.tokenize(QStringLiteral("A1"), settings, false));
        QVERIFY(tokenizer.status()); // a text that is no formula leaves the status alone
        // -1 covers a text without =, an empty text and a correct formula alike, so it does not
        // prove that the text is a formula.
        QCOMPARE(formulaErrorPosition(QStringLiteral("A1"), settings), -1);
        QCOMPARE(formulaErrorPosition(QString(), settings), -1);
        QCOMPARE(formulaErrorPosition(QStringLiteral("=1+2"), settings), -1);

        QVERIFY(!tokenizer.tokenize(QStringLiteral("=1+\"x"), settings, false));
        QVERIFY(!tokenizer.tokenize(QStringLiteral("B2"), settings, false));
        // The unclosed string set the status to false, and B2, being no formula, must not set it
        // back to true.
        QVERIFY(!tokenizer.status());
    }

    void queries()
    {
        const CFormatSettings settings = culture(QStringLiteral("en-US"));
        CFormulaTokenizer tokenizer;
        double value = 0;

        QVERIFY(tokenizer.tokenize(QStringLiteral("=-12.5"), settings, false));
        // One leading sign is folded into the number, so two tokens still count as a plain number;
        // an operator between two numbers does not.
        QVERIFY(tokenizer.plainNumber(value));
        QCOMPARE(value, -12.5);
        QVERIFY(tokenizer.tokenize(QStringLiteral("=+7"), settings, false));
        QVERIFY(tokenizer.plainNumber(value));
        QCOMPARE(value, 7.0);
        QVERIFY(tokenizer.tokenize(QStringLiteral("=1+2"), settings, false));
        QVERIFY(!tokenizer.plainNumber(value));

        QVERIFY(tokenizer.tokenize(QStringLiteral("=\"only\""), settings, false));
        QVERIFY(tokenizer.isSingleString());
        QCOMPARE(tokenizer.firstTokenText(), QStringLiteral("only"));

        QVERIFY(tokenizer.tokenize(QStringLiteral("=A1+B2"), settings, false));
        QVERIFY(!tokenizer.hasSheetQualifiedReference());
        QVERIFY(tokenizer.tokenize(QStringLiteral("=A1+Other!B2"), settings, false));
        QVERIFY(tokenizer.hasSheetQualifiedReference());
        // Other!B2 stands before the unclosed string, but after a refused text the query has to
        // answer false.
        QVERIFY(!tokenizer.tokenize(QStringLiteral("=Other!B2+\""), settings, false));
        QVERIFY(!tokenizer.hasSheetQualifiedReference());

        QVERIFY(tokenizer.tokenize(QStringLiteral("=VORI.SUM(A1)+vori.x(1)"), settings, false));
        QVERIFY(tokenizer.tokens().at(0).hasMultiSheetPrefix());
        // Token 5 is vori.x, after VORI.SUM, (, A1, ) and +. The prefix in lower case must not be
        // reported.
        QVERIFY(!tokenizer.tokens().at(5).hasMultiSheetPrefix());
    }

    void splitArguments()
    {
        const CFormatSettings settings = culture(QStringLiteral("en-US"));
        CFormulaTokenizer tokenizer;
        QVERIFY(tokenizer.tokenize(QStringLiteral("=F(1,G(2,3),,4)+1"), settings, false));
        // The index goes in pointing at the opening parenthesis, not at the function name, and
        // comes back at the matching closing one.
        int index = 1;
        const std::vector<FormulaTokenList> arguments = tokenizer.splitCallArguments(index);
        QCOMPARE(arguments.size(), size_t(4));
        QCOMPARE(arguments[0].size(), size_t(1));
        // The comma inside G(2,3) belongs to the inner call and must not split the outer list, so
        // tokens 4 to 9 form one argument.
        QCOMPARE(arguments[1].size(), size_t(6)); // G ( 2 , 3 )
        QVERIFY(arguments[2].empty());
        QCOMPARE(arguments[3].at(0).number, 4.0);
        QVERIFY(tokenizer.tokens().at(size_t(index)).isOperator(CFormulaToken::CloseParen));
        // The tokens run F 0, ( 1, 1 2, comma 3, G(2,3) 4 to 9, commas 10 and 11, 4 at 12 and ) at
        // 13.
        QCOMPARE(index, 13);

        QVERIFY(tokenizer.tokenize(QStringLiteral("=F()"), settings, false));
        index = 1;
        // An empty call gives one empty list, not zero lists, so a caller has to tell "no
        // argument" from "one empty argument" itself.
        QCOMPARE(tokenizer.splitCallArguments(index).size(), size_t(1));
        QCOMPARE(index, 2);

        // Nothing after the "(": no argument lists, index at the end.
        QVERIFY(!tokenizer.tokenize(QStringLiteral("=F("), settings, false));
        index = 1;
        QVERIFY(tokenizer.splitCallArguments(index).empty());
        // Index 2 equals the number of tokens here, so it must not be used to read a token. The
        // tokens F and ( are still there although tokenize returned false.
        QCOMPARE(index, 2);
    }

    void debugListing()
    {
        const CFormatSettings settings = culture(QStringLiteral("fr-FR"));
        CFormulaTokenizer tokenizer;
        QVERIFY(tokenizer.tokenize(QStringLiteral("=SOMME(A1;2,5)"), settings, false));
        // Type names are right-aligned to ten characters, the length of "Identifier", and each
        // line ends with a line break, the last one too.
        QCOMPARE(tokenizer.dump(settings), QStringLiteral("Identifier : SOMME\n"
                                                          "  Operator : (\n"
                                                          "      Cell : A1\n"
                                                          "  Operator : ;\n"
                                                          "     Float : 2,5\n"
                                                          "  Operator : )\n"));
        CFormulaToken odd;
        // A type number without a name must still print, as "Unknown" padded to the same width; a
        // single token's text has no line break at the end.
        odd.type = 42;
        odd.text = QStringLiteral("x");
        QCOMPARE(odd.debugText(settings), QStringLiteral("   Unknown : x"));
    }
};

// Starts the tests without a GUI application. The class with Q_OBJECT is defined in this source
// file, so the moc output has to be included after it.
QTEST_GUILESS_MAIN(TestFormulaTokenizer)
#include "tst_formula_tokenizer.moc"
