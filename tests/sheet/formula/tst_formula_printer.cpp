/*
 * Checks that a compiled formula prints as text in a chosen language and culture, and that the
 * printed text compiles back to an equal formula. Fixed rows pin the exact output, and broader
 * loops then run over the registered functions, the languages, the cultures and short generated
 * texts. Reading back is the central rule: the printer may normalise what was typed but must not
 * change what it means. Further slots cover printing with offsets, replaced sheet names, prefixed
 * function names, invalid formulas and debug lines.
 */
#include "sheet/formula/formula.h"
#include "sheet/formula/function_registry.h"
#include "sheet/formula_listing.h"
#include "sheet/formula_test_workbook.h"
#include "sheet/value/localized_names.h"

#include <QtTest>

using namespace KS;

namespace {

// Formula languages of the tables.
constexpr int EN = LanguageEN, FR = LanguageFR, DE = LanguageDE, ES = LanguageES;

CFormatSettings culture(const QString& name)
{
    return formatSettingsRepository().formatSettings(name);
}

} // namespace

class TestFormulaPrinter : public QObject
{
    Q_OBJECT

private slots:
    // The first culture and language read the text and the second pair prints it, so one row can
    // test translation, separators or both.
    void print_data()
    {
        QTest::addColumn<QString>("fromCulture");
        QTest::addColumn<int>("fromLanguage");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("toCulture");
        QTest::addColumn<int>("toLanguage");
        QTest::addColumn<QString>("expected");

        const QString us = QStringLiteral("en-US"), fr = QStringLiteral("fr-FR"),
                      de = QStringLiteral("de-DE");
        // clang-format off
        QTest::newRow("precedence") << us << EN << "=1+2*3" << us << EN << "=1+2*3";
        QTest::newRow("group kept") << us << EN << "=(1+2)*3" << us << EN << "=(1+2)*3";
        // Codes carry no spacing, so blanks without meaning cannot come back.
        QTest::newRow("spaces dropped") << us << EN << "= 1 +  2 * A1 " << us << EN << "=1+2*A1";
        // The language stays English while the culture changes: ";" becomes "," and SUM is kept.
        QTest::newRow("fr to file form") << fr << EN << "=SUM(A1:B2;3)" << us << EN << "=SUM(A1:B2,3)";
        QTest::newRow("fr to French") << fr << EN << "=SUM(A1:B2;3)" << fr << FR << "=SOMME(A1:B2;3)";
        // The target pairs Spanish names with en-US separators, which shows that the printer takes
        // the two from different arguments.
        QTest::newRow("de to Spanish") << de << DE << "=WENN(A1>0;MITTELWERT(B:B);#NV)" << us << ES << "=SI(A1>0,PROMEDIO(B:B),#N/A)";
        QTest::newRow("decimal point") << us << EN << "=1234567.5" << us << EN << "=1234567.5";
        // The decimal mark changes, but no group separators are inserted; they could be mistaken
        // for other marks when read back.
        QTest::newRow("decimal comma") << us << EN << "=1234567.5" << de << EN << "=1234567,5";
        // Numbers print with at most 15 significant digits. The formula read back from 0.3 must
        // still compare equal to this one.
        QTest::newRow("15 digits") << us << EN << "=0.30000000000000004" << us << EN << "=0.3";
        QTest::newRow("large number") << us << EN << "=1E+20*2" << us << EN << "=1E+20*2";
        QTest::newRow("quotes doubled") << us << EN << "=\"He said \"\"hi\"\"\"" << us << EN << "=\"He said \"\"hi\"\"\"";
        // The string is a single quote character. It is held as a character code, yet it needs the
        // same doubling as a quote inside a longer string.
        QTest::newRow("quote character") << us << EN << "=\"\"\"\"" << us << EN << "=\"\"\"\"";
        QTest::newRow("empty and char") << us << EN << "=\"\"&\"x\"" << us << EN << "=\"\"&\"x\"";
        // "SUM (1)" calls the name SUM, not the function: the blank must survive.
        QTest::newRow("name called") << us << EN << "=SUM (1)" << us << EN << "=SUM (1)";
        // WENN is a plain name here because of the blank. If the blank were lost, the text would
        // read back as the IF function.
        QTest::newRow("name called into German") << de << DE << "=WENN (2;1)" << de << DE << "=WENN (2;1)";
        QTest::newRow("missing argument") << us << EN << "=IF(A1,,2)" << us << EN << "=IF(A1,,2)";
        // A missing argument prints as nothing between two separators, so the separators alone
        // keep the argument count right.
        QTest::newRow("missing in French") << us << EN << "=IF(A1,,2)" << fr << FR << "=SI(A1;;2)";
        QTest::newRow("TRUE into French") << us << EN << "=TRUE" << fr << FR << "=VRAI";
        // The parentheses must survive translation, because the call and the bare boolean compile
        // to different codes.
        QTest::newRow("TRUE() into French") << us << EN << "=TRUE()" << fr << FR << "=VRAI()";
        QTest::newRow("error literal") << us << EN << "=#N/A" << de << DE << "=#NV";
        QTest::newRow("quoted sheet") << us << EN << "='My Sheet'!A1" << us << EN << "='My Sheet'!A1";
        QTest::newRow("plain sheet") << us << EN << "=data!A1" << us << EN << "=data!A1";
        // Unquoted, this sheet name would read as a cell, so the quotes are needed even though it
        // has no blank or special character.
        QTest::newRow("sheet like a cell") << us << EN << "='A1'!A1" << us << EN << "='A1'!A1";
        QTest::newRow("apostrophe in sheet") << us << EN << "='It''s'!A1" << us << EN << "='It''s'!A1";
        // Column letters come out in upper case, and each end of a range keeps its own dollar
        // signs.
        QTest::newRow("references") << us << EN << "=A1:B2+a:c+2:5+$A$1+$B2:C$3" << us << EN << "=A1:B2+A:C+2:5+$A$1+$B2:C$3";
        // A function that is not in the registry keeps its spelling in the target language.
        QTest::newRow("unknown function") << us << EN << "=NoSuch(1)" << fr << FR << "=NoSuch(1)";
        QTest::newRow("names as written") << us << EN << "=myName+Sheet1!Total" << us << EN << "=myName+Sheet1!Total";
        QTest::newRow("operators") << us << EN << "=-A1%^2&\"b\"<>+1<=2>=3<4>5=6" << us << EN << "=-A1%^2&\"b\"<>+1<=2>=3<4>5=6";
        // Both uses of the list separator change with the culture: between the areas of a union
        // and at the top level.
        QTest::newRow("union and range") << fr << FR << "=SOMME((A1;B1:C2));A1:INDEX(B:B;2)" << us << EN << "=SUM((A1,B1:C2)),A1:INDEX(B:B,2)";
        QTest::newRow("spanish literal") << us << EN << "=#VALUE!" << us << ES << "=#¡VALOR!";
        QTest::newRow("cell, blank, name") << us << EN << "=A1 :my.name" << de << EN << "=A1:my.name";
        QTest::newRow("name, blank, cell") << us << EN << "=total :A1" << us << EN << "=total:A1";
        QTest::newRow("fraction before range colon") << us << EN << "=1.5:A1" << de << EN << "=1,5:A1";
        QTest::newRow("number after range") << us << EN << "=A1:B2:1" << us << EN << "=A1:B2:1";
        // Digits after a cell's colon are a number, as after a range's: read as a
        // name "1" they were printed as the number and read back otherwise.
        QTest::newRow("number after cell colon") << us << EN << "=M8:1" << us << EN << "=M8:1";
        QTest::newRow("number after cell, blank") << us << EN << "=M8:12+1" << de << EN << "=M8:12+1";
        QTest::newRow("dotted function after range colon") << us << EN << "=A1:OFFSET(A1,1,1)" << de << DE << "=A1:BEREICH.VERSCHIEBEN(A1;1;1)";
        // "/" after a whole error literal divides: "#NV/T" read as one literal was refused.
        QTest::newRow("error literal divided") << de << DE << "=W!#NV/T" << de << DE << "=#NV/T";
        // The first "/" belongs to the literal and the second divides. In German the literal has
        // no slash, so a single one remains.
        QTest::newRow("#N/A divided") << us << EN << "=#N/A/2" << de << DE << "=#NV/2";
        QTest::newRow("#DIV/0! kept whole") << de << DE << "=#DIV/0!/#NV" << us << EN << "=#DIV/0!/#N/A";
        // Blanks around ":" are dropped; what is accepted pairs the same without them.
        QTest::newRow("chain without blanks") << us << EN << "=MW6:SO:M" << us << EN << "=MW6:SO:M";
        // T1 and MW6 pair first, which leaves SO:M to be read as whole columns and printed in
        // order as M:SO. Starting from MW6, as in the row above, the cell takes SO and M is left
        // over, so nothing is reordered.
        QTest::newRow("joined chain pairs from the left") << us << EN << "=T1:MW6:SO:M" << us << EN << "=T1:MW6:M:SO";
        // The parentheses stop T1 from taking MW6, so MW6 pairs onwards as it does at the start of
        // a text.
        QTest::newRow("group keeps a cell from pairing") << us << EN << "=(T1):MW6:SO:M" << us << EN << "=(T1):MW6:SO:M";
        QTest::newRow("cell, blank, name, whole columns") << us << EN << "=A1 :total:SO:M" << us << EN << "=A1:total:M:SO";
        // A finished range does not take the C after it, so C:D is still read as whole columns.
        QTest::newRow("range, blank, whole columns") << us << EN << "=A1:B2 :C:D" << us << EN << "=A1:B2:C:D";
        QTest::newRow("name, blank, whole rows") << us << EN << "=total :1:3" << de << EN << "=total:1:3";
        QTest::newRow("name, colon, blank, cell") << us << EN << "=total: A1" << us << EN << "=total:A1";
        QTest::newRow("group, blanks, whole columns") << us << EN << "=(A1) : B:C" << us << EN << "=(A1):B:C";
        // Digits after a cell's colon may start a row range; printed in order its
        // first row can carry the "$".
        QTest::newRow("row range after a cell's colon") << us << EN << "=F9:11:$8" << us << EN << "=F9:$8:11";
        QTest::newRow("no-break space before colon") << us << EN << "=A1\u00A0:my.name" << us << EN << "=A1:my.name";
        // clang-format on
    }

    void print()
    {
        QFETCH(QString, fromCulture);
        QFETCH(int, fromLanguage);
        QFETCH(QString, text);
        QFETCH(QString, toCulture);
        QFETCH(int, toLanguage);
        QFETCH(QString, expected);
        CFormula formula(nullptr, nullptr, 0);
        QVERIFY(CFormula::parse(formula, text, FormulaLanguage(fromLanguage), culture(fromCulture), false));
        const CFormatSettings target = culture(toCulture);
        const QString printed = formula.toString(target, toLanguage, true);
        QCOMPARE(printed, expected);
        // The flag adds or leaves out the leading "=" and has no other effect on the text.
        QCOMPARE(formula.toString(target, toLanguage, false), expected.mid(1));

        // What is printed reads back to the same code.
        CFormula again(nullptr, nullptr, 0);
        // The text is read with the settings it was printed for; the source settings would misread
        // its separators and names.
        QVERIFY(CFormula::parse(again, printed, FormulaLanguage(toLanguage), target, false));
        QVERIFY(again == formula);
    }

    void offsetsAndSheetNames()
    {
        const CFormatSettings us = culture(QStringLiteral("en-US"));
        CFormula formula(nullptr, nullptr, 0);
        QVERIFY(CFormula::parse(formula, QStringLiteral("=A1+$B$2"), LanguageEN, us, false));
        // The offsets are columns, then rows. They shift the printed references while the formula
        // stays as it is, which is why it can be printed again with other offsets.
        QCOMPARE(formula.toString(us, LanguageEN, true, 1, 1), QStringLiteral("=B2+$B$2"));
        // Column A moved left leaves the grid, and the reference prints as the German error
        // literal.
        QCOMPARE(formula.toString(us, LanguageDE, true, -1, 0), QStringLiteral("=#BEZUG!+$B$2"));

        CSheet sheet(QStringLiteral("Main"));
        QVERIFY(
            CFormula::parse(formula, QStringLiteral("=Other!A1+main!A1+A1:B2+B:B"), LanguageEN, us, false));
        // With a sheet given, references move if they name no sheet or name this one, ignoring
        // case: main!A1 moves and Other!A1 does not. B:B has no rows to shift.
        QCOMPARE(formula.toString(us, LanguageEN, true, 0, 1, &sheet),
                 QStringLiteral("=Other!A1+main!A2+A2:B3+B:B"));
        // Without a sheet there is nothing to match against, so references to any sheet move, and
        // a column offset shifts B:B to C:C as well.
        QCOMPARE(formula.toString(us, LanguageEN, true, 1, 0), QStringLiteral("=Other!B1+main!B1+B1:C2+C:C"));

        SheetNameMap names;
        // The key is in lower case while the formula says Other, so the lookup ignores case. The
        // new name contains a blank and is quoted on output; main is not in the map and prints
        // unchanged.
        names.insert(QStringLiteral("other"), QStringLiteral("Shown name"));
        QCOMPARE(formula.toString(us, LanguageEN, false, 0, 0, nullptr, &names),
                 QStringLiteral("'Shown name'!A1+main!A1+A1:B2+B:B"));
    }

    void futureNames()
    {
        // ISOWEEKNUM is newer than the base set of the file format, so files carry it prefixed.
        const CFunction* future =
            CFunctionRegistry::instance()->functionByName(QStringLiteral("ISOWEEKNUM"), LanguageEN);
        // The rest of the slot depends on this trait: a function without it would print the same
        // in both modes.
        QVERIFY(future && future->isFutureName);
        FormulaTestWorkbook workbook;
        CFormula formula(&workbook, nullptr, 0);
        const QString text = QStringLiteral("=ISOWEEKNUM(A1)+SUM(1)");
        QVERIFY(CFormula::parse(formula, text, false));
        const CFormatSettings& file = workbook.invariantCulture();
        QCOMPARE(formula.toString(file, LanguageEN, true), text);

        // The prefix depends on this workbook setting, not on the arguments of toString, so the
        // same call gives two texts. SUM is not a future name and stays bare in both.
        workbook.setWritingXlsx(true);
        const QString written = formula.toString(file, LanguageEN, false);
        QCOMPARE(written, QStringLiteral("_xlfn.ISOWEEKNUM(A1)+SUM(1)"));
        // Reading drops the prefix again, so the stored form leaves no trace in the codes.
        CFormula read(&workbook, nullptr, 0);
        QVERIFY(CFormula::parse(read, QLatin1Char('=') + written, LanguageEN, file, false));
        QVERIFY(read == formula);
        QCOMPARE(read.codes(), formula.codes());
    }

    // Every function, TRUE, FALSE and error literal printed in every language
    // reads back in that language to the same code.
    void everyLanguageRoundTrip()
    {
        const CFunctionRegistry* registry = CFunctionRegistry::instance();
        QStringList parts;
        // The same two arguments go to every function, whatever number it expects; compiling does
        // not refuse a call for that.
        for (int id = 1; id <= registry->count(); ++id)
            parts << registry->functionById(id)->name(LanguageEN) + QStringLiteral("(1,A1)");
        for (int code = 0; code < kFormulaErrorCount; ++code)
            parts << localizedName(code, LanguageEN);
        // 2.5 brings the decimal separator of each culture into the round trip.
        parts << QStringLiteral("TRUE") << QStringLiteral("FALSE") << QStringLiteral("2.5");
        // Joining with "&" puts the whole vocabulary into one formula, so each language needs a
        // single print and a single parse.
        const QString text = QLatin1Char('=') + parts.join(QLatin1Char('&'));
        const CFormatSettings us = culture(QStringLiteral("en-US"));
        CFormula formula(nullptr, nullptr, 0);
        QVERIFY(CFormula::parse(formula, text, LanguageEN, us, false));
        // Unknown functions keep their spelling and would pass the round trip untranslated, so the
        // test first makes sure that there are none.
        QVERIFY(codeListing(formula).count(QStringLiteral("Unknown")) == 0);

        // The index doubles as the language number, so the order of the cultures must match the
        // order of the formula languages.
        const char* const cultures[kFormulaLanguageCount] = {"en-GB", "da-DK", "nl-NL", "fi-FI",
                                                             "fr-FR", "de-DE", "it-IT", "nb-NO",
                                                             "pt-PT", "es-ES", "sv-SE"};
        for (int language = 0; language < kFormulaLanguageCount; ++language) {
            const CFormatSettings settings = culture(QString::fromLatin1(cultures[language]));
            const QString printed = formula.toString(settings, language, true);
            CFormula again(nullptr, nullptr, 0);
            QVERIFY2(CFormula::parse(again, printed, FormulaLanguage(language), settings, false),
                     qPrintable(printed));
            QVERIFY2(again == formula, qPrintable(printed));
            // Printing back to English must give the source text exactly, which also catches two
            // functions that share a name in some language.
            QCOMPARE(again.toString(us, LanguageEN, true), text);
        }
    }

    // Numbers, lists and ranges printed with each culture's separators read
    // back with them.
    void everyCultureRoundTrip()
    {
        const CFormatSettings us = culture(QStringLiteral("en-US"));
        CFormula formula(nullptr, nullptr, 0);
        // The text mixes a fraction, a very small and a very large number, a union inside an
        // argument list, and a string whose "," and ";" must not be touched.
        const QString text = QStringLiteral("=SUM(1.25,A1:B2,0.000015,(C1,C2),1E+300)&\"a,b;c\"");
        QVERIFY(CFormula::parse(formula, text, LanguageEN, us, false));
        const QStringList names = formatSettingsRepository().cultureNames();
        // The count is pinned so that the loop cannot pass on a shortened or empty list.
        QCOMPARE(names.size(), 277);
        for (const QString& name : names) {
            const CFormatSettings settings = culture(name);
            // The result of languageIndex is not checked here. Printing and reading use the same
            // variable, so they agree whichever language it ends up holding.
            FormulaLanguage language = LanguageEN;
            languageIndex(name, language);
            const QString printed = formula.toString(settings, language, true);
            CFormula again(nullptr, nullptr, 0);
            QVERIFY2(CFormula::parse(again, printed, language, settings, false),
                     qPrintable(name + QLatin1Char(' ') + printed));
            QVERIFY2(again == formula, qPrintable(name + QLatin1Char(' ') + printed));
        }
    }

    // Short texts from a small alphabet of formula characters: each one the
    // compiler accepts prints as a text that compiles and prints the same again,
    // in the culture's own form and in the file form.
    void sweep_data()
    {
        QTest::addColumn<QString>("cultureName");
        // clang-format off
        QTest::newRow("en-US") << "en-US";
        QTest::newRow("fr-FR") << "fr-FR";
        QTest::newRow("de-DE") << "de-DE";
        // clang-format on
    }

    void sweep()
    {
        QFETCH(QString, cultureName);
        const CFormatSettings settings = culture(cultureName);
        const CFormatSettings file = culture(QStringLiteral("en-US"));
        FormulaLanguage language = LanguageEN;
        QVERIFY(languageIndex(cultureName, language));
        // Both separators come from the culture, so the same positions in the generated texts test
        // different characters in each row.
        const QStringList alphabet = {QStringLiteral("1"),
                                      QStringLiteral("A"),
                                      QStringLiteral("B2"),
                                      QStringLiteral(":"),
                                      QStringLiteral(" "),
                                      QString(settings.m_DecimalSeparator),
                                      QString(settings.m_ListSeparator),
                                      QStringLiteral("("),
                                      QStringLiteral(")"),
                                      QStringLiteral("%"),
                                      QStringLiteral("$")};
        // The single empty string is the seed: the first round extends it to the one-piece texts.
        QStringList level{QString()};
        QStringList texts;
        // Each round appends every piece to the texts of the round before. With 11 pieces this
        // gives 11 + 121 + 1331 + 14641 = 16104 texts. Length counts pieces, so "B2" is one.
        for (int length = 1; length <= 4; ++length) {
            QStringList next;
            for (const QString& prefix : level) {
                for (const QString& piece : alphabet)
                    next << prefix + piece;
            }
            texts += next;
            level = next;
        }

        // Printed, compiled again and printed again: the same text.
        auto readsBack = [](const CFormula& formula, const CFormatSettings& format, FormulaLanguage in,
                            QString& printed) {
            // The text goes out through the reference parameter so that a failure message can show
            // it. Comparing the two printed texts shows that printing has settled after one pass.
            printed = formula.toString(format, in, true);
            CFormula again(nullptr, nullptr, 0);
            return CFormula::parse(again, printed, in, format, false) &&
                   again.toString(format, in, true) == printed;
        };
        int accepted = 0;
        for (const QString& body : texts) {
            const QString text = QLatin1Char('=') + body;
            CFormula formula(nullptr, nullptr, 0);
            // Most combinations need not be formulas; a refusal is no failure here.
            if (!CFormula::parse(formula, text, language, settings, false))
                continue;
            ++accepted;
            QString printed;
            QVERIFY2(readsBack(formula, settings, language, printed), qPrintable(text + " -> " + printed));
            QVERIFY2(readsBack(formula, file, LanguageEN, printed), qPrintable(text + " -> " + printed));
        }
        // The alphabet must reach the compiler, not only the tokenizer's refusals.
        QVERIFY(accepted > texts.size() / 20);
    }

    void notPrintable()
    {
        const CFormatSettings fr = culture(QStringLiteral("fr-FR"));
        CFormula formula(nullptr, nullptr, 0);
        // A formula that was never compiled prints a syntax error literal in the requested
        // language, with or without "=".
        QCOMPARE(formula.toString(fr, LanguageFR, true), QStringLiteral("=#SYNTAXE!"));
        QCOMPARE(formula.toString(fr, LanguageFR, false), QStringLiteral("#SYNTAXE!"));
        // A failed parse leaves the formula in the same unprintable condition. The literal then
        // follows the language argument, English here, although the settings are French.
        QVERIFY(!CFormula::parse(formula, QStringLiteral("=1+"), LanguageEN, fr, false));
        QCOMPARE(formula.toString(fr, LanguageEN, true), QStringLiteral("=#SYNTAX!"));
        // 42 is no formula language, so no literal can be chosen and just the "=" remains.
        QCOMPARE(formula.toString(fr, 42, true), QStringLiteral("="));
    }

    void workbookTextAndDebugLines()
    {
        FormulaTestWorkbook workbook(QStringLiteral("fr-FR"));
        CSheet* sheet = workbook.addSheet(QStringLiteral("Feuil1"));
        CFormula formula(&workbook, sheet, makeCellAddress(1, 1));
        QVERIFY(
            CFormula::parse(formula, QStringLiteral("=SI(VRAI;\"oui\";2,5)+Feuil1!$A$1:B2+#N/A+Nom"), false));
        // workbookText takes culture and language from the workbook, so the French text comes back
        // as it was typed.
        QCOMPARE(formula.workbookText(), QStringLiteral("=SI(VRAI;\"oui\";2,5)+Feuil1!$A$1:B2+#N/A+Nom"));
        // Names share the constant table with strings and numbers, which is why Nom is entry 2 and
        // the defined-name code refers to #2. "Function #3" shows the argument count. The debug
        // text mixes forms: VRAI follows the workbook's language, while 2.5 and #N/A do not.
        QCOMPARE(formula.debugLines(), QStringList({
                                           QStringLiteral("Constants : 3"),
                                           QStringLiteral("0: oui"),
                                           QStringLiteral("1: 2.5"),
                                           QStringLiteral("2: Nom"),
                                           QStringLiteral("Depedencies: 1"),
                                           QStringLiteral("  0: Feuil1!$A$1:B2"),
                                           QStringLiteral("Codes: 11"),
                                           QStringLiteral("  0: Function name #73"),
                                           QStringLiteral("  1: Boolean VRAI"),
                                           QStringLiteral("  2: Load value #0"),
                                           QStringLiteral("  3: Load value #1"),
                                           QStringLiteral("  4: Function #3"),
                                           QStringLiteral("  5: Range #0"),
                                           QStringLiteral("  6: Add"),
                                           QStringLiteral("  7: Error #N/A"),
                                           QStringLiteral("  8: Add"),
                                           QStringLiteral("  9: Defined Name #2"),
                                           QStringLiteral("  10: Add"),
                                       }));
    }
};

// The test needs no GUI application object, as it works on text and workbook data alone.
QTEST_GUILESS_MAIN(TestFormulaPrinter)
#include "tst_formula_printer.moc"
