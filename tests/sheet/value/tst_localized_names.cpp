/*
 * Checks the tables of localized words used in formulas: error texts, boolean words, function
 * names and colour words, along with the mapping from a locale name to a language index. Lookups
 * run in both directions, from text to code and from code to text, and the two must agree. The
 * function table is addressed by an id starting at 1, and a row of names is then indexed by
 * language. Tests with a _data partner take their cases from its rows; the others loop over the
 * languages or ids themselves. Ids, names and counts are pinned, so a change to the table has to
 * be matched here.
 */
#include "sheet/formula/function_table.h"
#include "sheet/value/error_texts.h"
#include "sheet/value/localized_names.h"

#include <QHash>
#include <QtTest>

using namespace KS;

namespace {

// Short names keep the data tables readable. The third word in the rows of names, such as SOM for
// SUM, belongs to a language without a short name here; loops from EN to SV still cover it.
constexpr int EN = LanguageEN, DA = LanguageDA, FI = LanguageFI, FR = LanguageFR, DE = LanguageDE,
              IT = LanguageIT, NO = LanguageNO, PT = LanguagePT, ES = LanguageES, SV = LanguageSV;

// Searches the English column from id 1 upwards with an exact, case-sensitive match. 0 means not
// found, which is no valid id: functionNameRow(0) gives empty names and functionRow(0) gives null.
// The text is read as Latin-1 while callers pass qPrintable output, so names should be plain
// ASCII.
int idOf(const char* english)
{
    for (int id = 1; id <= kFunctionCount; ++id) {
        if (functionNameRow(id)[EN] == QLatin1String(english))
            return id;
    }
    return 0;
}

} // namespace

// Qt Test calls a slot ending in _data first, then runs its namesake once for each row added
// there. The two are tied together only by name, so they must be renamed together.
class TestLocalizedNames : public QObject
{
    Q_OBJECT

private slots:
    void languageIndexOfLocaleNames_data();
    void languageIndexOfLocaleNames();
    void errorLiterals_data();
    void errorLiterals();
    void errorTextsRoundTripInEveryLanguage();
    void boolLiterals();
    void outOfRangeGivesEmptyText();
    void functionNamesFollowTheRules();
    void functionRowsOfTheTable_data();
    void functionRowsOfTheTable();
    void functionIdsCountsAndFlags_data();
    void functionIdsCountsAndFlags();
    void colourWords();
};

void TestLocalizedNames::languageIndexOfLocaleNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("known");
    QTest::addColumn<int>("index");
    // clang-format off
    QTest::newRow("fr_FR")                << "fr_FR" << true << FR;
    // The region plays no part in the choice, and a hyphen separates it as well as an underscore
    // does.
    QTest::newRow("de-CH")                << "de-CH" << true << DE;
    QTest::newRow("sv_SE")                << "sv_SE" << true << SV;
    QTest::newRow("pt_BR")                << "pt_BR" << true << PT;
    QTest::newRow("upper-case EN")        << "EN" << true << EN;
    QTest::newRow("upper-case SV")        << "SV" << true << SV;
    // A name that is not known still sets the index to English, so a caller that ignores the
    // result falls back to English. The result is what tells this apart from a real English
    // locale.
    QTest::newRow("nb_NO not a language") << "nb_NO" << false << EN;
    // A bare language code counts only in upper case: SV is found above, sv is not.
    QTest::newRow("sv not upper-cased")   << "sv" << false << EN;
    QTest::newRow("empty")                << "" << false << EN;
    QTest::newRow("one letter")           << "f" << false << EN;
    // clang-format on
}

void TestLocalizedNames::languageIndexOfLocaleNames()
{
    QFETCH(QString, name);
    QFETCH(bool, known);
    QFETCH(int, index);
    // 99 is no language index, so the comparison below proves that the index is written on failure
    // too.
    FormulaLanguage out = 99;
    QCOMPARE(languageIndex(name, out), known);
    QCOMPARE(int(out), index);
}

void TestLocalizedNames::errorLiterals_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("language");
    QTest::addColumn<bool>("recognised");
    QTest::addColumn<QString>("error"); // English text; empty when not recognised
    // clang-format off
    QTest::newRow("#n/a in English")           << "#n/a"                          << EN << true  << "#N/A";
    QTest::newRow("#NV in German")             << "#NV"                           << DE << true  << "#N/A";
    // The language decides, not the text alone: #NV is an error literal in German but plain text
    // in English.
    QTest::newRow("#NV in English")            << "#NV"                           << EN << false << "";
    QTest::newRow("#¡DIV/0! in Spanish")       << QString::fromUtf8("#¡DIV/0!")   << ES << true  << "#DIV/0!";
    QTest::newRow("#I/T in Danish")            << "#I/T"                          << DA << true  << "#N/A";
    QTest::newRow("#I/T in Norwegian")         << "#I/T"                          << NO << true  << "#N/A";
    QTest::newRow("#syntaxe! in French")       << "#syntaxe!"                     << FR << true  << "#SYNTAX!";
    // Matching ignores case beyond ASCII as well: the small ä has to match the Ä of #VÄRDEFEL!.
    QTest::newRow("#värdefel! in Swedish")     << QString::fromUtf8("#värdefel!") << SV << true  << "#VALUE!";
    QTest::newRow("#NOTSUPPORTED! in Italian") << "#NOTSUPPORTED!"                << IT << true  << "#NOTSUPPORTED!";
    // clang-format on
    for (int l = EN; l <= SV; ++l)
        QTest::addRow("N/A without # in language %d", l) << "N/A" << l << false << "";
    // clang-format off
    QTest::newRow("empty")       << "" << EN << false << "";
    QTest::newRow("lone #")      << "#" << EN << false << "";
    // The languages end at index 10, so 11 is the first index past them. A bad index must be
    // refused even for a text that is valid in English.
    QTest::newRow("language 11") << "#N/A" << 11 << false << "";
    QTest::newRow("language -1") << "#N/A" << -1 << false << "";
    // clang-format on
}

void TestLocalizedNames::errorLiterals()
{
    QFETCH(QString, text);
    QFETCH(int, language);
    QFETCH(bool, recognised);
    auto code = FormulaError(-1); // left as it was when not recognised
    QCOMPARE(parseErrorLiteral(text, language, code), recognised);
    QFETCH(QString, error);
    // An empty expected text marks a row that must be refused. The start value -1 must then have
    // survived, unlike languageIndex, which writes its result on failure.
    if (error.isEmpty())
        QCOMPARE(int(code), -1);
    else
        QCOMPARE(KSTest::errorText(code), error);
}

// Each of the error codes 0 to 10 must come back from its own text. This also means that no two
// codes may share a text within one language, even when they differ only in case.
void TestLocalizedNames::errorTextsRoundTripInEveryLanguage()
{
    for (int l = EN; l <= SV; ++l) {
        for (int c = 0; c <= 10; ++c) {
            const QString text = localizedName(c, l);
            // Set anew on each pass, so a code left over from the previous text cannot satisfy the
            // check.
            auto code = FormulaError(-1);
            // Lower case is used on purpose: the table holds the capitals, so an exact comparison
            // would not be enough.
            QVERIFY2(parseErrorLiteral(text.toLower(), l, code), qPrintable(text));
            QCOMPARE(int(code), c);
        }
    }
    for (int l = EN; l <= SV; ++l)
        QCOMPARE(localizedName(ErrorParam, l), QStringLiteral("#PARAM!"));
    QCOMPARE(localizedName(ErrorValue, SV), QString::fromUtf8("#VÄRDEFEL!"));
    QCOMPARE(localizedName(ErrorNA, FI), QStringLiteral("#PUUTTUU!"));
}

void TestLocalizedNames::boolLiterals()
{
    // The start value is the opposite of the first expected result, and each successful parse
    // below flips it again. A call that reported success without writing the value would be
    // noticed.
    bool value = false;
    QVERIFY(parseBoolLiteral(QStringLiteral("vrai"), FR, value));
    QVERIFY(value);
    QVERIFY(parseBoolLiteral(QStringLiteral("Faux"), FR, value));
    QVERIFY(!value);
    // Only the words of the given language count; the out value stays as it was.
    value = true;
    QVERIFY(!parseBoolLiteral(QStringLiteral("TRUE"), FR, value));
    QVERIFY(!parseBoolLiteral(QStringLiteral("FALSE"), FR, value));
    QVERIFY(value);
    // An empty text is neither word and must not match.
    QVERIFY(!parseBoolLiteral(QString(), FR, value));
    QVERIFY(parseBoolLiteral(QString::fromUtf8("epätosi"), FI, value));
    QVERIFY(!value);

    QCOMPARE(boolLiteral(false, FI), QString::fromUtf8("EPÄTOSI"));
    QCOMPARE(boolLiteral(true, PT), QStringLiteral("VERDADEIRO"));
    QCOMPARE(boolLiteral(false, SV), QStringLiteral("FALSKT"));
    QCOMPARE(boolLiteral(true, EN), QStringLiteral("TRUE"));
    // The words are kept apart from the function table; both must stay the same.
    for (int l = EN; l <= SV; ++l) {
        // idOf gives 0 for a missing name, and row 0 holds empty texts, so the comparison would
        // fail if TRUE were dropped from the table.
        QCOMPARE(boolLiteral(true, l), functionNameRow(idOf("TRUE"))[l]);
        QCOMPARE(boolLiteral(false, l), functionNameRow(idOf("FALSE"))[l]);
    }
}

void TestLocalizedNames::outOfRangeGivesEmptyText()
{
    // Error codes end at 10, so 11 and -1 lie just outside on either side. The next two checks do
    // the same for the language.
    QVERIFY(localizedName(11, EN).isEmpty());
    QVERIFY(localizedName(-1, EN).isEmpty());
    QVERIFY(localizedName(0, 11).isEmpty());
    QVERIFY(localizedName(0, -1).isEmpty());
    QVERIFY(boolLiteral(true, 11).isEmpty());
    QVERIFY(boolLiteral(false, -3).isEmpty());
    bool value = true;
    QVERIFY(!parseBoolLiteral(QStringLiteral("TRUE"), 11, value));
    for (int l = EN; l <= SV; ++l) {
        // Names for an id outside the table come back as a row of empty texts, so a caller may
        // index it with a valid language without a test first. functionRow gives null for such an
        // id and has to be checked.
        QVERIFY(functionNameRow(0)[l].isEmpty());
        QVERIFY(functionNameRow(kFunctionCount + 1)[l].isEmpty());
        // Colours count from 0, so the count itself is the first index outside. Functions count
        // from 1, which is why the line above uses the count plus one.
        QVERIFY(colorRow(kColorNameCount)[l].isEmpty());
        QVERIFY(colorRow(-1)[l].isEmpty());
    }
    // 44 is the id of SUM, a valid row, so only the language is out of range. nameIn checks the
    // language index, unlike the direct indexing above.
    QVERIFY(nameIn(functionNameRow(44), 11).isEmpty());
    QVERIFY(functionRow(0) == nullptr);
    QVERIFY(functionRow(kFunctionCount + 1) == nullptr);
    // 186 follows VORI.CONCATENATE, whose id is 185, and must not inherit the category of that
    // row.
    QVERIFY(functionCategory(186).isEmpty());
}

void TestLocalizedNames::functionNamesFollowTheRules()
{
    const QString prefix = multiSheetPrefix();
    QCOMPARE(prefix, QStringLiteral("VORI."));
    // Maps each English name to its id, to find localized names that collide with another
    // function's English name.
    QHash<QString, int> english;
    for (int id = 1; id <= kFunctionCount; ++id)
        english.insert(functionNameRow(id)[EN], id);

    for (int l = EN; l <= SV; ++l) {
        QHash<QString, int> seen;
        for (int id = 1; id <= kFunctionCount; ++id) {
            const QString name = functionNameRow(id)[l];
            QVERIFY2(!name.isEmpty(), qPrintable(QString::number(id)));
            // Names are compared without regard to case, so two functions whose names differ only
            // in case within one language count as a clash.
            const QString key = name.toCaseFolded();
            QVERIFY2(!seen.contains(key), qPrintable(QStringLiteral("%1 in language %2").arg(name).arg(l)));
            seen.insert(key, id);

            // A localized name that is another function's English name is a trap for
            // users; the table has exactly one: TIME (HOUR) in Danish and Norwegian.
            const int other = english.value(name, id);
            // The lookup falls back to the function's own id, so a name that is nobody's English
            // name passes, as does a function that keeps its own English name. In Danish, HOUR is
            // called TIME, so other becomes the id of TIME and the exception below applies.
            if (other != id) {
                QVERIFY2((l == DA || l == NO) && name == QLatin1String("TIME") && other == idOf("TIME") &&
                             id == idOf("HOUR"),
                         qPrintable(QStringLiteral("%1 in language %2").arg(name).arg(l)));
            }
        }
    }

    int products = 0;
    int multiSheet = 0;
    for (int id = 1; id <= kFunctionCount; ++id) {
        const FunctionRow* f = functionRow(id);
        const NameRow& names = functionNameRow(id);
        // This test has to come before the product test, because the multi-sheet functions carry
        // the product flag as well. In the other order they would be counted as products and be
        // required to keep one name in all languages.
        if (f->flags & FunctionMultiSheet) {
            ++multiSheet;
            // Cutting the prefix off gives the base function: VORI.AVERAGE leads to AVERAGE. Its
            // localized names must then reappear behind the same prefix, such as VORI.MIDDEL in
            // Danish.
            const int base = idOf(qPrintable(names[EN].mid(prefix.size())));
            QVERIFY2(base > 0, qPrintable(names[EN]));
            for (int l = EN; l <= SV; ++l)
                QCOMPARE(names[l], prefix + functionNameRow(base)[l]);
        } else if (f->flags & FunctionProduct) {
            ++products;
            // Product functions are not translated; their English name has to stand in each
            // language.
            for (int l = EN; l <= SV; ++l)
                QCOMPARE(names[l], names[EN]);
        } else {
            // A name starting with KS or FRL here would mean that the function lacks its product
            // flag.
            QVERIFY2(!names[EN].startsWith(QLatin1String("KS")) &&
                         !names[EN].startsWith(QLatin1String("FRL")),
                     qPrintable(names[EN]));
        }
    }
    // Together these are the 29 ids from 157 to 185. A function added to either group needs its
    // count raised here.
    QCOMPARE(products, 22);
    QCOMPARE(multiSheet, 7);
}

void TestLocalizedNames::functionRowsOfTheTable_data()
{
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("names");
    // clang-format off
    QTest::newRow("SUM")          << "SUM" << "SUM|SUM|SOM|SUMMA|SOMME|SUMME|SOMMA|SUMMER|SOMA|SUMA|SUMMA";
    // The words follow the order of the language indexes, English first and Swedish last.
    // Languages may share a word, as HVIS and SI show; names have to be unique only within one
    // language.
    QTest::newRow("IF")           << "IF" << "IF|HVIS|ALS|JOS|SI|WENN|SE|HVIS|SE|SI|OM";
    QTest::newRow("VLOOKUP")      << "VLOOKUP" << "VLOOKUP|LOPSLAG|VERT.ZOEKEN|PHAKU|RECHERCHEV|SVERWEIS|CERCA.VERT|FINN.RAD|PROCV|BUSCARV|LETARAD";
    QTest::newRow("DATE")         << "DATE" << QString::fromUtf8("DATE|DATO|DATUM|PÄIVÄYS|DATE|DATUM|DATA|DATO|DATA|FECHA|DATUM");
    QTest::newRow("WEEKNUM")      << "WEEKNUM" << QString::fromUtf8("WEEKNUM|UGE.NR|WEEKNUMMER|VIIKKO.NRO|NO.SEMAINE|KALENDERWOCHE|NUM.SETTIMANA|UKENR|NÚMSEMANA|NUM.DE.SEMANA|VECKONR");
    QTest::newRow("AVERAGE")      << "AVERAGE" << QString::fromUtf8("AVERAGE|MIDDEL|GEMIDDELDE|KESKIARVO|MOYENNE|MITTELWERT|MEDIA|GJENNOMSNITT|MÉDIA|PROMEDIO|MEDEL");
    // Read together with the next row: TIME is the Danish and Norwegian name for HOUR, while the
    // function TIME is called TID there. Swapping the two would change what a localized formula
    // computes.
    QTest::newRow("HOUR")         << "HOUR" << "HOUR|TIME|UUR|TUNNIT|HEURE|STUNDE|ORA|TIME|HORA|HORA|TIMME";
    QTest::newRow("TIME")         << "TIME" << "TIME|TID|TIJD|AIKA|TEMPS|ZEIT|ORARIO|TID|TEMPO|NSHORA|KLOCKSLAG";
    QTest::newRow("VORI.AVERAGE") << "VORI.AVERAGE" << QString::fromUtf8("VORI.AVERAGE|VORI.MIDDEL|VORI.GEMIDDELDE|VORI.KESKIARVO|VORI.MOYENNE|VORI.MITTELWERT|VORI.MEDIA|VORI.GJENNOMSNITT|VORI.MÉDIA|VORI.PROMEDIO|VORI.MEDEL");
    QTest::newRow("TRUE")         << "TRUE" << "TRUE|SAND|WAAR|TOSI|VRAI|WAHR|VERO|SANN|VERDADEIRO|VERDADERO|SANT";
    QTest::newRow("FALSE")        << "FALSE" << QString::fromUtf8("FALSE|FALSK|ONWAAR|EPÄTOSI|FAUX|FALSCH|FALSO|USANN|FALSO|FALSO|FALSKT");
    // clang-format on
}

void TestLocalizedNames::functionRowsOfTheTable()
{
    QFETCH(QString, english);
    QFETCH(QString, names);
    const int id = idOf(qPrintable(english));
    QVERIFY(id > 0);
    const NameRow& row = functionNameRow(id);
    // Joining the whole row checks the number of languages and their order along with the words.
    QCOMPARE(QStringList(row.begin(), row.end()).join(QLatin1Char('|')), names);
}

// Several rows sit on either side of a change of category, such as 55 and 56, 112 and 113, or 154
// and 155. A function inserted in the middle of the table shifts the later ids and shows up here.
void TestLocalizedNames::functionIdsCountsAndFlags_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("className");
    QTest::addColumn<int>("minArgs");
    QTest::addColumn<int>("maxArgs");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QString>("category");
    // clang-format off
    QTest::newRow("ABS")               << 1 << "ABS" << "CFuncABS" << 1 << 1 << 0 << "Math & Trigo";
    // The class name cannot be derived from the function name: INT is served by CFuncFLOOREXT.
    QTest::newRow("INT")               << 20 << "INT" << "CFuncFLOOREXT" << 1 << 1 << 0 << "Math & Trigo";
    QTest::newRow("RAND")              << 35 << "RAND" << "CFuncRAND" << 0 << 0 << int(FunctionVolatile) << "Math & Trigo";
    // A maximum of -1 goes with functions that take an open number of arguments; the minimum still
    // holds, here 2.
    QTest::newRow("SUBTOTAL")          << 43 << "SUBTOTAL" << "CFuncSUBTOTAL" << 2 << -1 << 0 << "Math & Trigo";
    QTest::newRow("SUM")               << 44 << "SUM" << "CFuncSUM" << 1 << -1 << 0 << "Math & Trigo";
    QTest::newRow("TRUNC")             << 55 << "TRUNC" << "CFuncTRUNC" << 1 << 2 << 0 << "Math & Trigo";
    QTest::newRow("ERROR.TYPE")        << 56 << "ERROR.TYPE" << "CFuncERRORTYPE" << 1 << 1 << 0 << "Information";
    QTest::newRow("TRUE")              << 77 << "TRUE" << "CFuncTRUE" << 0 << 0 << 0 << "Logic";
    QTest::newRow("OFFSET")            << 87 << "OFFSET" << "CFuncOFFSET" << 3 << 5 << int(FunctionVolatile) << "Lookup & Reference";
    QTest::newRow("VALUE")             << 112 << "VALUE" << "CFuncVALUE" << 1 << 1 << 0 << "Text";
    QTest::newRow("DATE")              << 113 << "DATE" << "CFuncDATE" << 3 << 3 << 0 << "Date & Time";
    QTest::newRow("ISOWEEKNUM")        << 120 << "ISOWEEKNUM" << "CFuncISOWEEKNUM" << 1 << 1 << int(FunctionFutureName) << "Date & Time";
    QTest::newRow("NETWORKDAYS.INTL")  << 124 << "NETWORKDAYS.INTL" << "CFuncNetworkDaysIntl" << 2 << 4 << 0 << "Date & Time";
    QTest::newRow("NOW")               << 125 << "NOW" << "CFuncNOW" << 0 << 0 << int(FunctionVolatile) << "Date & Time";
    QTest::newRow("YEAR")              << 132 << "YEAR" << "CFuncYEAR" << 1 << 1 << 0 << "Date & Time";
    QTest::newRow("VARP")              << 154 << "VARP" << "CFuncVARP" << 1 << -1 << 0 << "Statistical";
    QTest::newRow("NPV")               << 155 << "NPV" << "CFuncNPV" << 2 << -1 << 0 << "Financial";
    QTest::newRow("XNPV")              << 156 << "XNPV" << "CFuncXNPV" << 3 << 3 << 0 << "Financial";
    QTest::newRow("FRLCONCATLIST")     << 157 << "FRLCONCATLIST" << "CFuncKSCONCATLIST" << 1 << -1 << int(FunctionProduct) << "Ferlon";
    QTest::newRow("KSPATNUM")          << 170 << "KSPATNUM" << "CFuncKSPATNUM" << 0 << 1 << int(FunctionProduct) << "Ferlon";
    QTest::newRow("KSPJSIZE")          << 175 << "KSPJSIZE" << "CFuncKSPJSIZE" << 1 << 1 << int(FunctionVolatile | FunctionProduct) << "Ferlon";
    // FRLHASH and KSHASH are two ids with the same class and the same argument limits, so either
    // name reaches the same function.
    QTest::newRow("FRLHASH")           << 176 << "FRLHASH" << "CFuncKSHASH" << 1 << 4 << int(FunctionProduct) << "Ferlon";
    QTest::newRow("KSHASH")            << 177 << "KSHASH" << "CFuncKSHASH" << 1 << 4 << int(FunctionProduct) << "Ferlon";
    QTest::newRow("KSISUSERCONNECTED") << 178 << "KSISUSERCONNECTED" << "CFuncKSISUSERCONNECTED" << 0 << 0 << int(FunctionVolatile | FunctionProduct) << "Ferlon";
    // Multi-sheet rows set both flags, which the order of tests in functionNamesFollowTheRules
    // relies on.
    QTest::newRow("VORI.SUM")          << 179 << "VORI.SUM" << "CFuncKSMSSUM" << 1 << -1 << int(FunctionProduct | FunctionMultiSheet) << "Ferlon";
    QTest::newRow("VORI.CONCATENATE")  << 185 << "VORI.CONCATENATE" << "CFuncKSMSCONCATENATE" << 1 << -1 << int(FunctionProduct | FunctionMultiSheet) << "Ferlon";
    // clang-format on
}

void TestLocalizedNames::functionIdsCountsAndFlags()
{
    QFETCH(int, id);
    QFETCH(QString, english);
    const FunctionRow* f = functionRow(id);
    // QVERIFY leaves the test when the row is null, before the fields below are read.
    QVERIFY(f);
    QCOMPARE(functionNameRow(id)[EN], english);
    // QTEST fetches the expected value from the named column and needs exactly its type, hence the
    // conversions to QString and int.
    QTEST(QString::fromLatin1(f->className), "className");
    QTEST(int(f->minArgs), "minArgs");
    QTEST(int(f->maxArgs), "maxArgs");
    QTEST(int(f->flags), "flags");
    QTEST(functionCategory(id), "category");
}

void TestLocalizedNames::colourWords()
{
    // The word for colour itself has its own row, apart from the rows of the single colours.
    QCOMPARE(colorKeywordRow()[FR], QStringLiteral("COULEUR"));
    QCOMPARE(colorKeywordRow()[PT], QStringLiteral("COR"));
    QCOMPARE(colorRow(0)[EN], QStringLiteral("BLACK"));
    // The ß stays as it is among the capitals; upper-casing the word in code would give WEISS and
    // miss it.
    QCOMPARE(colorRow(7)[DE], QString::fromUtf8("WEIß"));
    QCOMPARE(colorRow(3)[SV], QString::fromUtf8("CYANBLÅ"));
    QCOMPARE(colorRow(4)[EN], QStringLiteral("RED"));
}

QTEST_GUILESS_MAIN(TestLocalizedNames)
#include "tst_localized_names.moc"
