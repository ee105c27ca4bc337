/*
 * Holds the words that differ between formula languages (error literals, TRUE and FALSE, colour
 * names) and translates between them and codes. Each kind is a table whose rows are meanings and
 * whose columns are language indexes, so a lookup picks a row by code and a column by language,
 * while parsing runs down one column. The rows are converted to QString once, on first use, and
 * then shared by reference for the rest of the program. Functions that take a language check its
 * range before indexing, and report failure or an empty text when it is outside.
 */
#include "sheet/value/localized_names.h"

#include <QStringList>
#include <vector>

namespace KS {

namespace {

constexpr int kErrorCount = kFormulaErrorCount;

// The parameter is a reference to an array of exactly kNameLanguageCount texts, so an array of
// another length does not compile. The texts are decoded as UTF-8 because many hold letters
// outside ASCII.
NameRow rowFromUtf8(const char* const (&texts)[kNameLanguageCount])
{
    NameRow row;
    for (int i = 0; i < kNameLanguageCount; ++i)
        row[i] = QString::fromUtf8(texts[i]);
    return row;
}

bool validLanguage(int language)
{
    return language >= 0 && language < kNameLanguageCount;
}

// Gives callers that return a reference something lasting to refer to when there is no real row.
const NameRow& emptyRow()
{
    static const NameRow empty;
    return empty;
}

// Error texts in error-code order (0 #SYNTAX! ... 10 #NOTSUPPORTED!).
const std::vector<NameRow>& errorRows()
{
    // The first index is the FormulaError value and the second the language index: texts[1][5] is
    // "#WERT!", the German #VALUE!. A new error code needs its row at the matching position, and a
    // new language needs an entry at the same place in every row of every table here.
    static const char* const texts[kErrorCount][kNameLanguageCount] = {
        {"#SYNTAX!", "#SYNTAX!", "#SYNTAX!", "#SYNTAX!", "#SYNTAXE!", "#SYNTAX!", "#SYNTAX!", "#SYNTAX!",
         "#SYNTAX!", "#SYNTAX!", "#SYNTAX!"},
        {"#VALUE!", "#VÆRDI!", "#WAARDE!", "#ARVO!", "#VALEUR!", "#WERT!", "#VALORE!", "#VERDI!", "#VALOR!",
         "#¡VALOR!", "#VÄRDEFEL!"},
        {"#DIV/0!", "#DIVISION/0!", "#DEEL/0!", "#JAKO/0!", "#DIV/0!", "#DIV/0!", "#DIV/0!", "#DIV/0!",
         "#DIV/0!", "#¡DIV/0!", "#DIVISION/0!"},
        {"#N/A", "#I/T", "#N/B", "#PUUTTUU!", "#N/A", "#NV", "#N/D", "#I/T", "#N/D", "#N/A", "#SAKNAS!"},
        {"#NAME?", "#NAVN?", "#NAAM?", "#NIMI?", "#NOM?", "#NAME?", "#NOME?", "#NAVN?", "#NOME?", "#¿NOMBRE?",
         "#NAMN?"},
        {"#NUM!", "#NUM!", "#GETAL!", "#LUKU!", "#NOMBRE!", "#ZAHL!", "#NUM!", "#NUM!", "#NÚM!", "#¡NUM!",
         "#OGILTIGT!"},
        {"#REF!", "#REFERENCE!", "#VERW!", "#VIITTAUS!", "#REF!", "#BEZUG!", "#RIF!", "#REF!", "#REF!",
         "#¡REF!", "#REFERENS!"},
        {"#CIRCLE!", "#CIRCLE!", "#CIRCLE!", "#CIRCLE!", "#CIRCLE!", "#CIRCLE!", "#CIRCLE!", "#CIRCLE!",
         "#CIRCLE!", "#CIRCLE!", "#CIRCLE!"},
        {"#PARAM!", "#PARAM!", "#PARAM!", "#PARAM!", "#PARAM!", "#PARAM!", "#PARAM!", "#PARAM!", "#PARAM!",
         "#PARAM!", "#PARAM!"},
        {"#UNKNOWN!", "#UNKNOWN!", "#UNKNOWN!", "#UNKNOWN!", "#UNKNOWN!", "#UNKNOWN!", "#UNKNOWN!",
         "#UNKNOWN!", "#UNKNOWN!", "#UNKNOWN!", "#UNKNOWN!"},
        {"#NOTSUPPORTED!", "#NOTSUPPORTED!", "#NOTSUPPORTED!", "#NOTSUPPORTED!", "#NOTSUPPORTED!",
         "#NOTSUPPORTED!", "#NOTSUPPORTED!", "#NOTSUPPORTED!", "#NOTSUPPORTED!", "#NOTSUPPORTED!",
         "#NOTSUPPORTED!"},
    };
    // The initialiser of a local static runs once, even if several threads make the first call
    // together, so later calls only return the finished rows.
    static const std::vector<NameRow> rows = [] {
        std::vector<NameRow> built;
        for (const auto& t : texts)
            built.push_back(rowFromUtf8(t));
        return built;
    }();
    return rows;
}

// The keyword COLOR first, then BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, YELLOW, WHITE.
const std::vector<NameRow>& colorRows()
{
    // The keyword takes row 0, which shifts the colours by one: colour index 0, BLACK, is in row
    // 1.
    static const char* const texts[1 + kColorNameCount][kNameLanguageCount] = {
        {"COLOR", "FARVE", "KLEUR", "VÄRI", "COULEUR", "FARBE", "COLORE", "FARGE", "COR", "COLOR", "FÄRG"},
        {"BLACK", "SORT", "ZWART", "MUSTA", "NOIR", "SCHWARZ", "NERO", "SVART", "PRETO", "NEGRO", "SVART"},
        {"BLUE", "BLÅ", "BLAUW", "SININEN", "BLEU", "BLAU", "BLU", "BLÅ", "AZUL", "AZUL", "BLÅ"},
        {"GREEN", "LYSEGRØN", "GROEN", "VIHREÄ", "VERT", "GRÜN", "VERDE", "GRØNN", "VERDE", "VERDE", "GRÖN"},
        {"CYAN", "AKVAMARIN", "CYAAN", "SYAANI", "CYAN", "ZYAN", "CELESTE", "CYAN", "TURQUESA", "AGUAMARINA",
         "CYANBLÅ"},
        {"RED", "RØD", "ROOD", "PUNAINEN", "ROUGE", "ROT", "ROSSO", "RØD", "VERMELHO", "ROJO", "RÖD"},
        {"MAGENTA", "LYSLILLA", "MAGENTA", "MAGENTA", "MAGENTA", "MAGENTA", "FUCSIA", "MAGENTA", "MAGENTA",
         "MAGENTA", "MAGENTA"},
        {"YELLOW", "GUL", "GEEL", "KELTAINEN", "JAUNE", "GELB", "GIALLO", "GUL", "AMARELO", "AMARILLO",
         "GUL"},
        {"WHITE", "HVID", "WIT", "VALKOINEN", "BLANC", "WEIß", "BIANCO", "HVIT", "BRANCO", "BLANCO", "VIT"},
    };
    static const std::vector<NameRow> rows = [] {
        std::vector<NameRow> built;
        for (const auto& t : texts)
            built.push_back(rowFromUtf8(t));
        return built;
    }();
    return rows;
}

// The words FALSE and TRUE; the same texts name the functions FALSE and TRUE.
const NameRow& booleanRow(bool value)
{
    // The row number is the truth value, so FALSE has to stay first.
    static const char* const texts[2][kNameLanguageCount] = {
        {"FALSE", "FALSK", "ONWAAR", "EPÄTOSI", "FAUX", "FALSCH", "FALSO", "USANN", "FALSO", "FALSO",
         "FALSKT"},
        {"TRUE", "SAND", "WAAR", "TOSI", "VRAI", "WAHR", "VERO", "SANN", "VERDADEIRO", "VERDADERO", "SANT"},
    };
    static const NameRow rows[2] = {rowFromUtf8(texts[0]), rowFromUtf8(texts[1])};
    return rows[value ? 1 : 0];
}

} // namespace

bool languageIndex(const QString& localeName, FormulaLanguage& index)
{
    // The list order must follow FormulaLanguageIndex, because the position found is returned as
    // the language index.
    static const QStringList codes = {QStringLiteral("EN"), QStringLiteral("DA"), QStringLiteral("NL"),
                                      QStringLiteral("FI"), QStringLiteral("FR"), QStringLiteral("DE"),
                                      QStringLiteral("IT"), QStringLiteral("NO"), QStringLiteral("PT"),
                                      QStringLiteral("ES"), QStringLiteral("SV")};
    // Set before the search, so a name that is not found leaves English in the result.
    index = 0;
    // Only names with a region part are upper-cased: "sv" alone is not a language code here.
    const QString code = localeName.size() >= 3 ? localeName.left(2).toUpper() : localeName;
    // The comparison is case-sensitive. "fr_FR" was cut and upper-cased to "FR" and gives 4; a
    // name of one or two characters is compared as it stands, so "SV" is found and "sv" is not.
    const int found = codes.indexOf(code);
    if (found < 0)
        return false;
    index = FormulaLanguage(found);
    return true;
}

bool parseErrorLiteral(const QString& text, int language, FormulaError& code)
{
    // Each literal in the table begins with "#", so other text is turned away before any row is
    // compared.
    if (!validLanguage(language) || text.isEmpty() || text.at(0) != QLatin1Char('#'))
        return false;
    const std::vector<NameRow>& rows = errorRows();
    for (int c = 0; c < kErrorCount; ++c) {
        // The whole text has to match, and only in the given language's column: "#nv" in German
        // (5) matches row 3 and gives ErrorNA, but in English it matches nothing.
        if (text.compare(rows[c][language], Qt::CaseInsensitive) == 0) {
            code = FormulaError(c);
            return true;
        }
    }
    return false;
}

bool errorLiteralGoesOn(const QString& text)
{
    for (const NameRow& row : errorRows()) {
        for (const QString& literal : row) {
            // The literal must be strictly longer, so a complete one does not count as its own
            // continuation: "#DIV" can go on to "#DIV/0!", but "#DIV/0!" gives false. Empty text
            // gives true, since every literal begins with it.
            if (literal.size() > text.size() && literal.startsWith(text, Qt::CaseInsensitive))
                return true;
        }
    }
    return false;
}

QString localizedName(int code, int language)
{
    if (code < 0 || code >= kErrorCount)
        return QString();
    // Only the code is checked here; nameIn handles a language out of range.
    return nameIn(errorRows()[code], language);
}

bool parseBoolLiteral(const QString& text, int language, bool& value)
{
    if (!validLanguage(language))
        return false;
    // On a mismatch with both words value keeps what it held, so the caller must look at the
    // return value first. "vrai" in French (4) gives true.
    if (text.compare(booleanRow(true)[language], Qt::CaseInsensitive) == 0) {
        value = true;
        return true;
    }
    if (text.compare(booleanRow(false)[language], Qt::CaseInsensitive) == 0) {
        value = false;
        return true;
    }
    return false;
}

QString boolLiteral(bool value, int language)
{
    return nameIn(booleanRow(value), language);
}

const NameRow& colorKeywordRow()
{
    return colorRows()[0];
}

const NameRow& colorRow(int index)
{
    // An index out of range yields a row of empty strings, so the reference returned can be read
    // in any language column.
    if (index < 0 || index >= kColorNameCount)
        return emptyRow();
    // Skips the keyword row: index 4 reads row 5, RED.
    return colorRows()[1 + index];
}

QString nameIn(const NameRow& row, int language)
{
    // std::array does not check its index with [], so the range test has to come first.
    return validLanguage(language) ? row[language] : QString();
}

const QString& multiSheetPrefix()
{
    static const QString prefix = QStringLiteral("VORI.");
    return prefix;
}

} // namespace KS
