/*
 * Turns the text of a number format code into typed symbols, a format type and digit counts, and
 * rewrites the text in a normal form. The work runs in a fixed order: scanSymbols cuts the text
 * up, scanType derives eST from the symbols, and finalScan gives them their final types, counts
 * places and calls buildCode. The stages share the parallel arrays sStr and nType, of which the
 * first nSymbols entries are in use; a positive nType is a keyword code, other values are symbol
 * kinds. A stage reports failure as a non-zero offset into the text. The keyword and colour tables
 * they rely on follow the table's culture.
 */
#include "sheet/numfmt/number_format_scanner.h"

#include "core/number/number_helpers.h"
#include "sheet/numfmt/number_format_table.h"
#include "sheet/value/localized_names.h"

#include <QLocale>

namespace KS {

namespace {

// The order must match the ten keyword codes that start at NF_KEY_BLACK and the English names in
// the constructor, because all three are reached with the same index k. Index 6, for instance, is
// brown in each of them.
const char* const kStandardColorTexts[10] = {"#000000", "#0000FF", "#00FF00", "#00FFFF", "#FF0000",
                                             "#FF00FF", "#808000", "#808080", "#FFFF00", "#FFFFFF"};

// The default indexed colours 8 to 63 of spreadsheet files.
const QRgb kNumberedColors[56] = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000,
    0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF,
    0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000,
    0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366, 0x339966,
    0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};

// The list is built on the first call and shared afterwards. There is no range check, so k must
// lie between 0 and 9.
const QColor& standardColor(int k)
{
    static const QVector<QColor> colors = [] {
        QVector<QColor> list;
        for (const char* text : kStandardColorTexts) {
            QColor c;
            c.setNamedColor(QLatin1String(text));
            list.append(c);
        }
        return list;
    }();
    return colors[k];
}

// Letters above 0x7F count so that localized keywords such as the Swedish year letter Å are
// recognised. Digits and punctuation do not count, which is what ends a word in nextSymbol.
bool isLetterForKeyword(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u > 0x7F && c.isLetter());
}

bool startsWithChar(const QString& text, QChar c)
{
    return !text.isEmpty() && text.at(0) == c;
}

// These are the kinds that previousChar and nextChar look past, so that literal text between two
// digit places does not hide one from the other.
bool isSkippedType(int t)
{
    return t == NF_SYMBOLTYPE_EMPTY || t == NF_SYMBOLTYPE_STAR || t == NF_SYMBOLTYPE_BLANK ||
           t == NF_SYMBOLTYPE_STRING;
}

// The ranges depend on the order of the keyword codes. A keyword code added or moved inside one of
// them changes which symbols make a section a date.
bool isDateKeyword(int t)
{
    return (t >= NF_KEY_M && t <= NF_KEY_MMMM) || (t >= NF_KEY_Q && t <= NF_KEY_NNNN) ||
           (t >= NF_KEY_NNN && t <= NF_KEY_MMMMM) || (t >= NF_KEY_AAA && t <= NF_KEY_RR);
}

// The codes for M and MM are not listed, because they mean months until scanType has turned them
// into the minute codes.
bool isTimeKeyword(int t)
{
    return t == NF_KEY_AMPM || t == NF_KEY_AP || t == NF_KEY_MI || t == NF_KEY_MMI || t == NF_KEY_H ||
           t == NF_KEY_HH || t == NF_KEY_S || t == NF_KEY_SS;
}

} // namespace

// Sets the keywords that are the same in every culture and then lets setCultureTexts fill in the
// rest. That call reads the table's culture, so the table must already be able to supply one.
// Entries that get no text stay empty, and keywordAt passes over them.
CNumberFormatScanner::CNumberFormatScanner(CNumberFormatTable* table)
    : m_table(table), m_keywords(NF_KEYWORD_COUNT)
{
    m_keywords[NF_KEY_E] = QStringLiteral("E");
    m_keywords[NF_KEY_AMPM] = QStringLiteral("AM/PM");
    m_keywords[NF_KEY_AP] = QStringLiteral("A/P");
    m_keywords[NF_KEY_MI] = QStringLiteral("M");
    m_keywords[NF_KEY_MMI] = QStringLiteral("MM");
    m_keywords[NF_KEY_S] = QStringLiteral("S");
    m_keywords[NF_KEY_SS] = QStringLiteral("SS");
    m_keywords[NF_KEY_Q] = QStringLiteral("Q");
    m_keywords[NF_KEY_QQ] = QStringLiteral("QQ");
    m_keywords[NF_KEY_NN] = QStringLiteral("NN");
    m_keywords[NF_KEY_NNN] = QStringLiteral("NNN");
    m_keywords[NF_KEY_NNNN] = QStringLiteral("NNNN");
    m_keywords[NF_KEY_WW] = QStringLiteral("WW");
    m_keywords[NF_KEY_CCC] = QStringLiteral("CCC");
    static const char* const english[10] = {"BLACK",   "BLUE",  "GREEN", "CYAN",   "RED",
                                            "MAGENTA", "BROWN", "GREY",  "YELLOW", "WHITE"};
    for (int k = 0; k < 10; ++k) {
        m_standardColors[k] = standardColor(k);
        m_englishColorNames[k] = QLatin1String(english[k]);
    }
    reset();
    setCultureTexts();
}

CNumberFormatScanner::~CNumberFormatScanner() = default;

const CFormatSettings& CNumberFormatScanner::settings() const
{
    return m_table->culture();
}

// A no-break or narrow no-break space is reported as a plain space, so a code typed with ordinary
// blanks still groups in such cultures. Code that writes a separator back uses the culture's
// stored character instead.
QChar CNumberFormatScanner::thousandChar() const
{
    const QChar t = settings().m_ThousandSeparator;
    return (t.unicode() == 0xA0 || t.unicode() == 0x202F) ? QLatin1Char(' ') : t;
}

QChar CNumberFormatScanner::hundredthSecondSeparator() const
{
    return m_table->hundredthSecondSeparator();
}

// Writes the English forms first and then overwrites those that differ by language, so the second
// switch has to stay after the defaults. Because the defaults are written again on each call,
// nothing from a previous culture remains in these entries. A culture name without a known index
// uses row 0 of the name tables.
void CNumberFormatScanner::setCultureTexts()
{
    const CCultureSettings& culture = m_table->culture();
    const QLocale::Language lang = culture.m_Locale.language();
    FormulaLanguage idx = 0;
    if (!languageIndex(culture.cultureName(), idx))
        idx = 0;

    // The nine texts go to consecutive codes starting at NF_KEY_AAA, so their order here must
    // follow the order of the codes.
    const char* const fixed[] = {"AAA", "AAAA", "E", "EE", "G", "GG", "GGG", "R", "RR"};
    for (int k = 0; k < 9; ++k)
        m_keywords[NF_KEY_AAA + k] = QLatin1String(fixed[k]);
    m_keywords[NF_KEY_BOOLEAN] = QStringLiteral("BOOLEAN");

    m_keywords[NF_KEY_TRUE] = boolLiteral(true, idx);
    m_keywords[NF_KEY_FALSE] = boolLiteral(false, idx);
    m_keywords[NF_KEY_COLOR] = nameIn(colorKeywordRow(), idx);
    // The name table keeps the eight colours in keyword order without brown and grey.
    const int keywordOfRow[kColorNameCount] = {NF_KEY_BLACK, NF_KEY_BLUE,    NF_KEY_GREEN,  NF_KEY_CYAN,
                                               NF_KEY_RED,   NF_KEY_MAGENTA, NF_KEY_YELLOW, NF_KEY_WHITE};
    for (int k = 0; k < kColorNameCount; ++k)
        m_keywords[keywordOfRow[k]] = nameIn(colorRow(k), idx);
    // These two have no row in the name table, so they stay English except where the French and
    // German cases below replace them.
    m_keywords[NF_KEY_BROWN] = QStringLiteral("BROWN");
    m_keywords[NF_KEY_GREY] = QStringLiteral("GREY");

    // Localized variants are stored in upper case because keywordAt upper-cases the code before it
    // compares; a mixed-case entry would not match.
    m_keywords[NF_KEY_GENERAL] = QStringLiteral("GENERAL");
    switch (lang) {
    case QLocale::Danish:
    case QLocale::French:
    case QLocale::German:
    case QLocale::Italian:
    case QLocale::NorwegianBokmal:
    case QLocale::Swedish:
        m_keywords[NF_KEY_GENERAL] = QStringLiteral("STANDARD");
        break;
    case QLocale::Dutch:
        m_keywords[NF_KEY_GENERAL] = QStringLiteral("Standaard").toUpper();
        break;
    case QLocale::Finnish:
        m_keywords[NF_KEY_GENERAL] = QStringLiteral("Yleinen").toUpper();
        break;
    case QLocale::Portuguese:
        m_keywords[NF_KEY_GENERAL] = QString::fromUtf8("Estándar").toUpper();
        break;
    default:
        break;
    }

    const char* const days[] = {"D", "DD", "DDD", "DDDD"};
    const char* const months[] = {"M", "MM", "MMM", "MMMM"};
    for (int k = 0; k < 4; ++k) {
        m_keywords[NF_KEY_D + k] = QLatin1String(days[k]);
        m_keywords[NF_KEY_M + k] = QLatin1String(months[k]);
    }
    m_keywords[NF_KEY_MMMMM] = QStringLiteral("MMMMM");
    m_keywords[NF_KEY_YY] = QStringLiteral("YY");
    m_keywords[NF_KEY_YYYY] = QStringLiteral("YYYY");
    m_keywords[NF_KEY_H] = QStringLiteral("H");
    m_keywords[NF_KEY_HH] = QStringLiteral("HH");

    // Builds the four day keywords from one letter: "T" gives T, TT, TTT and TTTT.
    const auto setDays = [this](const char* letter) {
        const QString l = QString::fromUtf8(letter);
        for (int k = 0; k < 4; ++k)
            m_keywords[NF_KEY_D + k] = l.repeated(k + 1);
    };
    const auto setYears = [this](const char* letter) {
        const QString l = QString::fromUtf8(letter);
        m_keywords[NF_KEY_YY] = l.repeated(2);
        m_keywords[NF_KEY_YYYY] = l.repeated(4);
    };
    const auto setHours = [this](const char* letter) {
        const QString l = QString::fromUtf8(letter);
        m_keywords[NF_KEY_H] = l;
        m_keywords[NF_KEY_HH] = l.repeated(2);
    };
    // Needed where A is the year letter. keywordAt tries the run from NF_KEY_AAA before the year
    // keywords, so AAAA would otherwise be read as that run's keyword and not as a four-digit
    // year.
    const auto setDayNames = [this] {
        m_keywords[NF_KEY_AAA] = QStringLiteral("OOO");
        m_keywords[NF_KEY_AAAA] = QStringLiteral("OOOO");
    };
    switch (lang) {
    case QLocale::Danish:
    case QLocale::NorwegianBokmal:
    case QLocale::Swedish:
        setHours("T");
        // Danish shares the hour letter T with the other two languages but keeps Y for years.
        if (lang != QLocale::Danish)
            setYears("Å");
        break;
    case QLocale::Dutch:
        setHours("U");
        setYears("J");
        break;
    case QLocale::Finnish:
        for (int k = 0; k < 4; ++k)
            m_keywords[NF_KEY_M + k] = QStringLiteral("K").repeated(k + 1);
        m_keywords[NF_KEY_MMMMM] = QStringLiteral("KKKKK");
        setHours("T");
        setDays("P");
        setYears("V");
        break;
    case QLocale::French:
        setDays("J");
        setYears("A");
        setDayNames();
        m_keywords[NF_KEY_BROWN] = QStringLiteral("BRUN");
        m_keywords[NF_KEY_GREY] = QStringLiteral("GRIS");
        break;
    case QLocale::German:
        setDays("T");
        setYears("J");
        m_keywords[NF_KEY_BOOLEAN] = QStringLiteral("LOGISCH");
        m_keywords[NF_KEY_BROWN] = QStringLiteral("BRAUN");
        m_keywords[NF_KEY_GREY] = QStringLiteral("GRAU");
        break;
    case QLocale::Italian:
        setDays("G");
        setYears("A");
        setDayNames();
        // Italian uses G for days, and keywordAt tries the G, GG and GGG entries of this run
        // before the day keywords. Moving them to X leaves G free to mean a day.
        m_keywords[NF_KEY_G] = QStringLiteral("X");
        m_keywords[NF_KEY_GG] = QStringLiteral("XX");
        m_keywords[NF_KEY_GGG] = QStringLiteral("XXX");
        break;
    case QLocale::Portuguese:
    case QLocale::Spanish:
        setYears("A");
        setDayNames();
        break;
    default:
        break;
    }

    // The upper-case copy serves the case-insensitive searches in scanSymbols and nextSymbol,
    // while finalNumber compares a symbol with the text as the locale gives it.
    m_currencySymbol = culture.m_Locale.currencySymbol(QLocale::CurrencySymbol);
    m_currencyCopy = m_currencySymbol;
    m_upperCurrency = m_currencySymbol.toUpper();
}

QString CNumberFormatScanner::keyword(int code) const
{
    return code >= 0 && code < NF_KEYWORD_COUNT ? m_keywords[code] : QString();
}

// Returns the code of the keyword that starts at the position, or 0 when there is none or the
// position is outside the text. Matching ignores case. Where several keywords fit, the order of
// the searches below decides, so it is part of the grammar.
int CNumberFormatScanner::keywordAt(const QString& code, int position) const
{
    if (position < 0 || position >= code.size())
        return 0;
    const QString s = code.mid(position).toUpper();
    const auto begins = [&](int k) {
        const QString& kw = m_keywords[k];
        return !kw.isEmpty() && s.startsWith(kw);
    };
    // Comes first because GENERAL also begins with G, which the next loop would accept as a
    // keyword of its own.
    if (begins(NF_KEY_GENERAL))
        return NF_KEY_GENERAL;
    // Counting down puts longer forms ahead of their prefixes, so GGG is found before GG and G.
    for (int k = NF_KEY_RR; k >= NF_KEY_AAA; --k) {
        if (begins(k))
            return k;
    }
    // Month codes lie above the minute codes that share their text, so M and MM come out as months
    // here. scanType corrects them once the neighbouring symbols are known.
    for (int k = NF_KEY_MMMMM; k >= 1; --k) {
        if (!begins(k))
            continue;
        // From NF_KEY_NNN upwards a hit may be just the start of a longer keyword with a lower
        // code, so unless the remaining text equals the keyword, the lower codes are searched too.
        // The longer of the two wins, which keeps NNNN from being cut to NNN.
        if (k < NF_KEY_NNN || s == m_keywords[k])
            return k;
        for (int j = k - 1; j >= 1; --j) {
            if (begins(j))
                return m_keywords[j].size() > m_keywords[k].size() ? j : k;
        }
        return k;
    }
    return 0;
}

// Tries the culture's names, then the English names, then the colour keyword followed by a number
// from 1 to 56. On success the name is rewritten in the culture's spelling, so an English name
// given in another culture comes back localized. On failure the name is left as it was and the
// colour becomes invalid.
bool CNumberFormatScanner::colorFromName(QString& name, QColor& color) const
{
    // Case-insensitive comparison folds one character at a time, so "WEIß" never
    // turns into "WEISS".
    for (int k = 0; k < 10; ++k) {
        if (name.compare(m_keywords[NF_KEY_BLACK + k], Qt::CaseInsensitive) == 0) {
            name = m_keywords[NF_KEY_BLACK + k];
            color = m_standardColors[k];
            return true;
        }
    }
    for (int k = 0; k < 10; ++k) {
        if (name.compare(m_englishColorNames[k], Qt::CaseInsensitive) == 0) {
            name = m_keywords[NF_KEY_BLACK + k];
            color = m_standardColors[k];
            return true;
        }
    }
    const QString& prefix = m_keywords[NF_KEY_COLOR];
    if (!prefix.isEmpty() && name.startsWith(prefix, Qt::CaseInsensitive)) {
        bool ok = false;
        const int n = parseInt(name.mid(prefix.size()), &ok);
        if (ok && n >= 1 && n <= 56) {
            name = prefix + QString::number(n);
            color = numberedColor(n);
            return true;
        }
    }
    color = QColor();
    return false;
}

// The number is 1-based: 1 is the first table entry and 5 reads index 4, which is 0x0000FF.
// Numbers outside 1 to 56 give an invalid colour.
QColor CNumberFormatScanner::numberedColor(int n)
{
    if (n < 1 || n > 56)
        return QColor();
    return QColor(QRgb(0xFF000000u | kNumberedColors[n - 1]));
}

// The reverse of colorFromName: a standard name is preferred, then a number. An invalid colour, or
// one found in neither table, gives an empty string.
QString CNumberFormatScanner::colorName(const QColor& color) const
{
    if (!color.isValid())
        return QString();
    const QRgb rgb = color.rgba();
    for (int k = 0; k < 10; ++k) {
        // Brown and grey are not among the colour names files accept; they are
        // written by number.
        if (k == NF_KEY_BROWN - NF_KEY_BLACK || k == NF_KEY_GREY - NF_KEY_BLACK)
            continue;
        if (m_standardColors[k].rgba() == rgb)
            return m_keywords[NF_KEY_BLACK + k];
    }
    // The table holds some colours twice and the lowest number wins, so 0x000080 is written as 11
    // and not 25. Brown (0x808000) and grey (0x808080), passed over above, come out as 12 and 16.
    for (int n = 1; n <= 56; ++n) {
        if (numberedColor(n).rgba() == rgb)
            return m_keywords[NF_KEY_COLOR] + QString::number(n);
    }
    return QString();
}

const QString& CNumberFormatScanner::overflowText()
{
    static const QString text(13, QLatin1Char('#'));
    return text;
}

// Strips a leading backslash or a surrounding pair of quotes in place and returns how many
// characters went: 1, 2 or 0. A quoted kg of four characters becomes kg and returns 2. A lone
// backslash or quote, or a quoted text without its closing quote, is left unchanged.
int unquoteSymbol(QString& text)
{
    if (text.size() < 2)
        return 0;
    if (text.at(0) == QLatin1Char('\\')) {
        text.remove(0, 1);
        return 1;
    }
    if (text.at(0) == QLatin1Char('"') && text.endsWith(QLatin1Char('"'))) {
        text = text.mid(1, text.size() - 2);
        return 2;
    }
    return 0;
}

// The symbol arrays are not cleared; with nSymbols at 0 their old contents no longer count, and
// nextSymbol clears each text before filling it. The indexes start at -1 for "not seen".
void CNumberFormatScanner::reset()
{
    bT = bSawExp = bSawFrac = bSawBlank = bSawDecSep = false;
    nDecAt = nExpAt = nBlankAt = -1;
    nResult = nT = nPre = nPost = nExp = nSymbols = 0;
    eST = NUMBERFORMAT_UNDEFINED;
}

// Looks left past literals, delimiters and emptied entries for the nearest keyword, and returns 0
// if there is none. In HH:MM the search from MM passes the colon and finds HH. i may equal
// nSymbols, which starts from the last symbol.
int CNumberFormatScanner::previousKeyword(int i) const
{
    if (i <= 0 || i >= nSymbols + 1)
        return 0;
    int j = i - 1;
    while (j > 0 && nType[j] <= 0)
        --j;
    return nType[j] > 0 ? nType[j] : 0;
}

int CNumberFormatScanner::nextKeyword(int i) const
{
    if (i < 0 || i >= nSymbols - 1)
        return 0;
    int j = i + 1;
    while (j < nSymbols - 1 && nType[j] <= 0)
        ++j;
    return nType[j] > 0 ? nType[j] : 0;
}

// Gives the last character of the nearest earlier symbol that isSkippedType does not pass over, or
// a blank when there is no earlier symbol. The walk stops at symbol 0 and uses it whatever its
// kind.
QChar CNumberFormatScanner::previousChar(int i) const
{
    if (i <= 0 || i > nSymbols)
        return QLatin1Char(' ');
    int j = i - 1;
    while (j > 0 && isSkippedType(nType[j]))
        --j;
    return sStr[j].isEmpty() ? QChar(QLatin1Char(' ')) : sStr[j].back();
}

QChar CNumberFormatScanner::nextChar(int i) const
{
    if (i < 0 || i >= nSymbols - 1)
        return QLatin1Char(' ');
    int j = i + 1;
    while (j < nSymbols - 1 && isSkippedType(nType[j]))
        ++j;
    return sStr[j].isEmpty() ? QChar(QLatin1Char(' ')) : sStr[j].front();
}

// Unlike previousChar, this passes over emptied entries but stops at literals, so it tells whether
// a symbol really follows its neighbour directly.
int CNumberFormatScanner::previousType(int i) const
{
    if (i <= 0 || i > nSymbols)
        return 0;
    int j = i - 1;
    while (j > 0 && nType[j] == NF_SYMBOLTYPE_EMPTY)
        --j;
    return nType[j];
}

// Moves the index and the text offset together, which keeps the offset usable as an error position
// in scanType.
void CNumberFormatScanner::skipStrings(int& i, int& position) const
{
    while (i < nSymbols && (nType[i] == NF_SYMBOLTYPE_STRING || nType[i] == NF_SYMBOLTYPE_STAR ||
                            nType[i] == NF_SYMBOLTYPE_BLANK)) {
        position += sStr[i].size();
        ++i;
    }
}

// A 0 in a time counts as a fraction of a second when the last keyword is S or SS and either the
// separator has been seen or a literal stands directly before the 0. The literal case covers a
// stop that is not the culture's separator and was therefore turned into text.
bool CNumberFormatScanner::isHundredthSecondZero(int i, bool decimalSeparatorSeen) const
{
    if (i <= 0 || i >= nSymbols)
        return false;
    const int k = previousKeyword(i);
    return (k == NF_KEY_S || k == NF_KEY_SS) &&
           (decimalSeparatorSeen || nType[i - 1] == NF_SYMBOLTYPE_STRING);
}

// Tells the gap before a fraction from a blank that groups thousands. In "# # ?/?" the first blank
// meets another blank before the slash and gives false; the second meets the slash first and gives
// true. The search starts two symbols on because the next symbol is taken to be part of the
// number.
bool CNumberFormatScanner::isLastBlankBeforeFraction(int i) const
{
    if (i >= nSymbols - 2)
        return false;
    for (int j = i + 2; j < nSymbols; ++j) {
        if (nType[j] != NF_SYMBOLTYPE_DEL)
            continue;
        if (startsWithChar(sStr[j], QLatin1Char('/')))
            return true;
        if (startsWithChar(sStr[j], QLatin1Char(' ')))
            return false;
    }
    return false;
}

// Places a symbol before index i, and fails when the arrays are full or i is out of range. Indexes
// saved earlier, such as nDecAt, are not adjusted by the shift, so they must be read before
// inserting.
bool CNumberFormatScanner::insertSymbol(int i, int type, const QString& text)
{
    if (nSymbols >= NF_MAX_SYMBOLS || i > nSymbols || i < 0)
        return false;
    // An emptied entry just before i is reused. nSymbols then stays the same and the new symbol
    // sits at i - 1, which groupDigits detects by comparing nSymbols before and after.
    if (i > 0 && nType[i - 1] == NF_SYMBOLTYPE_EMPTY) {
        --i;
    } else {
        for (int j = nSymbols; j > i; --j) {
            sStr[j] = sStr[j - 1];
            nType[j] = nType[j - 1];
        }
        ++nSymbols;
    }
    nType[i] = type;
    sStr[i] = text;
    ++nResult;
    return true;
}

// The entry keeps its place, so running loops and saved indexes remain valid. nResult drops by one
// because it counts the entries still in use, which is the number that copyInfo can deliver.
void CNumberFormatScanner::makeEmpty(int i)
{
    nType[i] = NF_SYMBOLTYPE_EMPTY;
    sStr[i].clear();
    --nResult;
}

// Recognises a bracket that opens with [~ and reduces it to opening mark, calendar name and
// closing bracket. Returns 0 with nothing changed if the symbols do not fit, 1 with i on the
// closing bracket, or -1 if the text ends first. By the time -1 is returned some symbols have
// already been changed.
int CNumberFormatScanner::scanCalendar(int& i, int& position)
{
    if (i >= nSymbols - 1 || !startsWithChar(sStr[i], QLatin1Char('[')) ||
        nType[i + 1] != NF_SYMBOLTYPE_STRING || !startsWithChar(sStr[i + 1], QLatin1Char('~')))
        return 0;
    nType[i] = NF_SYMBOLTYPE_CALDEL;
    position += sStr[i].size() + sStr[i + 1].size();
    sStr[i] += sStr[i + 1];
    makeEmpty(i + 1);
    int j = i + 2;
    if (j >= nSymbols)
        return -1;
    nType[j] = NF_SYMBOLTYPE_CALENDAR;
    position += sStr[j].size();
    // The name may have been cut into several symbols, since letters inside it can look like
    // keywords, so the pieces are joined up to the bracket.
    int k = j + 1;
    while (k < nSymbols && !startsWithChar(sStr[k], QLatin1Char(']'))) {
        position += sStr[k].size();
        sStr[j] += sStr[k];
        makeEmpty(k);
        ++k;
    }
    if (k >= nSymbols)
        return -1;
    nType[k] = NF_SYMBOLTYPE_CALDEL;
    position += sStr[k].size();
    i = k;
    return 1;
}

// Reads one symbol as a small state machine and returns its kind or keyword code, with position
// moved past it. The first character is consumed in Start, so a call on remaining text makes
// progress even when Word hands a character back. If the text ends inside a symbol, what has been
// collected is returned with the type chosen so far.
int CNumberFormatScanner::nextSymbol(const QString& text, int& position, QString& symbol) const
{
    enum State
    {
        Start,
        TakeOne,
        Quoted,
        Word
    };
    const CFormatSettings& cs = settings();
    const QString& C = m_upperCurrency;
    const int len = text.size();
    State state = Start;
    int type = NF_SYMBOLTYPE_STRING;
    symbol.clear();
    while (position < len) {
        const QChar c = text.at(position);
        const int at = position++;
        switch (state) {
        case Start: {
            // A currency symbol of two or more characters is taken whole before keywords are
            // looked for; otherwise "kr" would be split at R, which is itself a keyword. After an
            // opening bracket the test is skipped, so the bracket's contents are cut up in the
            // ordinary way.
            if (C.size() >= 2 && len - at >= C.size() && !(at > 0 && text.at(at - 1) == QLatin1Char('[')) &&
                text.mid(at, C.size()).toUpper() == C) {
                symbol = text.mid(at, C.size());
                position = at + C.size();
                return NF_SYMBOLTYPE_STRING;
            }
            // Characters with a role in a format are returned one at a time, so ##0 gives three
            // symbols. groupDigits needs single digit places, and finalScan joins them afterwards.
            switch (c.unicode()) {
            case ' ':
            case '#':
            case '%':
            case '\'':
            case ',':
            case '-':
            case '.':
            case '/':
            case '0':
            case ':':
            case '?':
            case '@':
            case '[':
            case ']':
                symbol = c;
                return NF_SYMBOLTYPE_DEL;
            // A quoted text runs to the next quote and keeps both quotes in the symbol, so that
            // buildCode can write it back as it was. A backslash has no effect inside it.
            case '"':
                symbol = c;
                type = NF_SYMBOLTYPE_STRING;
                state = Quoted;
                continue;
            case '$':
            case '(':
            case ')':
            case '+':
                symbol = c;
                return NF_SYMBOLTYPE_STRING;
            // The star, like the backslash and underscore below, takes the next character into its
            // symbol whatever it is, so a digit sign or quote there loses its own meaning.
            case '*':
                symbol = c;
                type = NF_SYMBOLTYPE_STAR;
                state = TakeOne;
                continue;
            case '\\':
                symbol = c;
                type = NF_SYMBOLTYPE_STRING;
                state = TakeOne;
                continue;
            case '_':
                symbol = c;
                type = NF_SYMBOLTYPE_BLANK;
                state = TakeOne;
                continue;
            default:
                break;
            }
            // Catches culture separators outside the fixed list above, such as a no-break space
            // between thousands.
            if (c == cs.m_DecimalSeparator || c == cs.m_ThousandSeparator || c == cs.m_DateSeparator ||
                c == cs.m_TimeSeparator) {
                symbol = c;
                return NF_SYMBOLTYPE_DEL;
            }
            if (isLetterForKeyword(c)) {
                const int k = keywordAt(text, at);
                // Text without a keyword starts a word. A keyword also counts as text when it is
                // just the beginning of the currency symbol standing at this place.
                if (k == 0 || (C.startsWith(m_keywords[k]) && text.mid(at, C.size()).toUpper() == C)) {
                    symbol = c;
                    type = NF_SYMBOLTYPE_STRING;
                    state = Word;
                    continue;
                }
                symbol = text.mid(at, m_keywords[k].size());
                position = at + symbol.size();
                // E is a keyword twice, and keywordAt meets the one in the culture run first. A
                // following sign, # or 0 marks an exponent, so 0.00E+00 yields NF_KEY_E with the
                // text "E+". An E followed by something else keeps the code that keywordAt found.
                if (k == NF_KEY_E || (k == NF_KEY_EC && m_keywords[NF_KEY_EC] == m_keywords[NF_KEY_E])) {
                    if (position < len) {
                        const QChar n = text.at(position);
                        if (n == QLatin1Char('+') || n == QLatin1Char('-')) {
                            symbol += n;
                            ++position;
                            return NF_KEY_E;
                        }
                        if (n == QLatin1Char('#') || n == QLatin1Char('0'))
                            return NF_KEY_E;
                    }
                }
                return k;
            }
            symbol = c;
            return NF_SYMBOLTYPE_STRING;
        }
        case TakeOne:
            symbol += c;
            return type;
        case Quoted:
            symbol += c;
            if (c == QLatin1Char('"'))
                return NF_SYMBOLTYPE_STRING;
            continue;
        // A word ends where a keyword begins or at the first character that is not a letter. That
        // character is handed back by resetting position, so the next call starts on it.
        case Word: {
            if (isLetterForKeyword(c)) {
                if (keywordAt(text, at) != 0) {
                    position = at;
                    return NF_SYMBOLTYPE_STRING;
                }
                symbol += c;
                continue;
            }
            const auto isP = [&](int p) { return p < len && text.at(p).toUpper() == QLatin1Char('P'); };
            const auto isM = [&](int p) { return p < len && text.at(p).toUpper() == QLatin1Char('M'); };
            if (c == QLatin1Char('/') && isP(position) &&
                ((symbol.size() == 1 && symbol.at(0).toUpper() == QLatin1Char('A')) ||
                 (symbol.size() == 2 && symbol.at(0).toUpper() == QLatin1Char('A') &&
                  symbol.at(1).toUpper() == QLatin1Char('M') && isM(position + 1)))) {
                symbol += c;
                continue;
            }
            position = at;
            return NF_SYMBOLTYPE_STRING;
        }
        }
    }
    return type;
}

// Finds the first currency symbol outside quotes and then fills the arrays through nextSymbol.
// Returns 0, or the offset after a second star. nCurrAt stays 0 when no symbol is found, and
// scanType reads 0 as no currency.
int CNumberFormatScanner::scanSymbols(const QString& text)
{
    nCurrAt = 0;
    const QString& C = m_upperCurrency;
    if (!C.isEmpty()) {
        const QString u = text.toUpper();
        int p = u.indexOf(C);
        while (p >= 0) {
            // Is p inside a quoted part?
            bool inQuote = false;
            // Counts quotes from the start of the text up to p. A quote after a backslash does not
            // open a quoted part, but once inside one the backslash is ignored and the quote
            // closes it.
            for (int q = 0; q < p; ++q) {
                if (u.at(q) == QLatin1Char('"') && (inQuote || q == 0 || u.at(q - 1) != QLatin1Char('\\')))
                    inQuote = !inQuote;
            }
            if (inQuote) {
                const int close = u.indexOf(QLatin1Char('"'), p);
                if (close < 0)
                    break;
                p = u.indexOf(C, close + 1);
                continue;
            }
            // A symbol right after a quote or backslash is treated as literal text, and the search
            // goes on one character later.
            if (p > 0 && (u.at(p - 1) == QLatin1Char('"') || u.at(p - 1) == QLatin1Char('\\'))) {
                p = u.indexOf(C, p + 1);
                continue;
            }
            nCurrAt = p;
            break;
        }
    }
    // Has to run before symbols are stored, since it sets nSymbols to 0. It leaves nCurrAt alone,
    // so the position found above survives.
    reset();
    int pos = 0;
    bool sawStar = false;
    while (pos < text.size() && nSymbols < NF_MAX_SYMBOLS) {
        const int t = nextSymbol(text, pos, sStr[nSymbols]);
        nType[nSymbols] = t;
        if (t == NF_SYMBOLTYPE_STAR) {
            // A section may hold one fill character; the offset just after the second is returned
            // as the error position.
            if (sawStar)
                return pos;
            sawStar = true;
        }
        ++nSymbols;
    }
    return 0;
}

// Lets every symbol outside skipped literals propose a type and merges the proposals into eST.
// Besides the type it changes symbols: months become minutes where the context asks for it, and
// bracket contents become literals. finalScan depends on both. pos follows the text offset of
// symbol i for error returns.
int CNumberFormatScanner::scanType()
{
    const CFormatSettings& cs = settings();
    const bool currency = nCurrAt != 0;
    int pos = 0;
    int i = 0;
    eST = NUMBERFORMAT_UNDEFINED;
    skipStrings(i, pos);
    while (i < nSymbols) {
        const int type = nType[i];
        const QString& text = sStr[i];
        int t = NUMBERFORMAT_UNDEFINED;
        bool openBracket = false;
        if (type > 0) {
            switch (type) {
            case NF_KEY_E:
                t = NUMBERFORMAT_SCIENTIFIC;
                break;
            case NF_KEY_AMPM:
            case NF_KEY_AP:
            case NF_KEY_H:
            case NF_KEY_HH:
            case NF_KEY_S:
            case NF_KEY_SS:
                t = NUMBERFORMAT_TIME;
                break;
            case NF_KEY_M:
            case NF_KEY_MM: {
                // M and MM mean minutes after an hour, before seconds or right after an opening
                // bracket; otherwise they are months. In HH:MM:SS the MM is a minute, in
                // DD/MM/YYYY a month. Subtracting 2 relies on the minute codes lying exactly two
                // below the month codes.
                const int prev = previousKeyword(i);
                const int next = nextKeyword(i);
                if (prev == NF_KEY_H || prev == NF_KEY_HH || next == NF_KEY_S || next == NF_KEY_SS ||
                    previousChar(i) == QLatin1Char('[')) {
                    nType[i] -= 2;
                    t = NUMBERFORMAT_TIME;
                } else {
                    t = NUMBERFORMAT_DATE;
                }
                break;
            }
            case NF_KEY_CCC:
                t = NUMBERFORMAT_CURRENCY;
                break;
            case NF_KEY_GENERAL:
                t = NUMBERFORMAT_NUMBER;
                break;
            default:
                if (isDateKeyword(type))
                    t = NUMBERFORMAT_DATE;
                break;
            }
        } else if (type == NF_SYMBOLTYPE_DEL && !text.isEmpty()) {
            switch (text.at(0).unicode()) {
            case '#':
            case '?':
                t = NUMBERFORMAT_NUMBER;
                break;
            case '%':
                t = NUMBERFORMAT_PERCENT;
                break;
            case '/':
                t = NUMBERFORMAT_FRACTION;
                break;
            case '@':
                t = NUMBERFORMAT_TEXT;
                break;
            case '0':
                // Inside a time a 0 is valid just as a fraction of a second. In SS.000 the first 0
                // is accepted because of the stop after SS, and the others because bSawDecSep is
                // then set. HH:MM0 fails, since the last keyword is not seconds. Reading entry i -
                // 1 is fine here because afterSeconds implies an earlier symbol.
                if (eST & NUMBERFORMAT_TIME) {
                    const int k = previousKeyword(i);
                    const bool afterSeconds = k == NF_KEY_S || k == NF_KEY_SS;
                    // ss.000 as files write it: the bare stop is the separator
                    // of the fractions of a second, as an escaped one is.
                    const bool afterStop = afterSeconds && nType[i - 1] == NF_SYMBOLTYPE_DEL &&
                                           sStr[i - 1].size() == 1 &&
                                           (sStr[i - 1].at(0) == QLatin1Char('.') ||
                                            sStr[i - 1].at(0) == hundredthSecondSeparator());
                    if (!(afterSeconds && (bSawDecSep || afterStop || nType[i - 1] == NF_SYMBOLTYPE_STRING)))
                        return pos;
                    bSawDecSep = true;
                    t = NUMBERFORMAT_TIME;
                } else {
                    t = NUMBERFORMAT_NUMBER;
                }
                break;
            // Three kinds of bracket are accepted: [$ for a currency, [~ for a calendar, and one
            // whose next keyword is an hour, minute or second. Everything else returns its offset.
            case '[': {
                const bool nextString = i + 1 < nSymbols && nType[i + 1] == NF_SYMBOLTYPE_STRING;
                const int next = nextKeyword(i);
                if (nextString && startsWithChar(sStr[i + 1], QLatin1Char('$'))) {
                    t = NUMBERFORMAT_CURRENCY;
                    openBracket = true;
                } else if (nextString && startsWithChar(sStr[i + 1], QLatin1Char('~'))) {
                    t = NUMBERFORMAT_DATE;
                    openBracket = true;
                } else if (next == NF_KEY_M || next == NF_KEY_MM || next == NF_KEY_H || next == NF_KEY_HH ||
                           next == NF_KEY_S || next == NF_KEY_SS) {
                    t = NUMBERFORMAT_TIME;
                } else {
                    return pos;
                }
                break;
            }
            default:
                break;
            }
        }

        // Merge the candidate into the section type.
        if (eST == NUMBERFORMAT_UNDEFINED) {
            eST = t;
        } else if (eST == NUMBERFORMAT_TEXT || t == NUMBERFORMAT_TEXT) {
            eST = NUMBERFORMAT_TEXT;
        } else if (t == NUMBERFORMAT_UNDEFINED || t == eST) {
        } else {
            const bool oneTimeSep = text.size() == 1 && text.at(0) == cs.m_TimeSeparator;
            // DATE tolerates FRACTION because the slash in DD/MM/YYYY proposes it. DATE and TIME
            // combine to DATETIME, and NUMBER gives way to a more specific type, as when the % in
            // 0.00% turns it into PERCENT. After SCIENTIFIC, FRACTION or PERCENT further digits
            // are accepted but a different type fails. Falling back to UNDEFINED lets the next
            // proposal decide afresh.
            switch (eST) {
            case NUMBERFORMAT_DATE:
                if (t == NUMBERFORMAT_TIME)
                    eST = NUMBERFORMAT_DATETIME;
                else if (t != NUMBERFORMAT_FRACTION)
                    eST = NUMBERFORMAT_UNDEFINED;
                break;
            case NUMBERFORMAT_TIME:
                if (t == NUMBERFORMAT_DATE)
                    eST = NUMBERFORMAT_DATETIME;
                else if (t != NUMBERFORMAT_FRACTION) {
                    if (currency)
                        eST = NUMBERFORMAT_UNDEFINED;
                    else if (!oneTimeSep)
                        return pos;
                }
                break;
            case NUMBERFORMAT_DATETIME:
                if (t != NUMBERFORMAT_DATE && t != NUMBERFORMAT_TIME && t != NUMBERFORMAT_FRACTION) {
                    if (currency)
                        eST = NUMBERFORMAT_UNDEFINED;
                    else if (!(text == QString(cs.m_DateSeparator) || oneTimeSep))
                        return pos;
                }
                break;
            case NUMBERFORMAT_NUMBER:
                if (t == NUMBERFORMAT_CURRENCY || t == NUMBERFORMAT_SCIENTIFIC ||
                    t == NUMBERFORMAT_FRACTION || t == NUMBERFORMAT_PERCENT)
                    eST = t;
                else if (currency)
                    eST = NUMBERFORMAT_UNDEFINED;
                else
                    return pos;
                break;
            case NUMBERFORMAT_SCIENTIFIC:
            case NUMBERFORMAT_FRACTION:
            case NUMBERFORMAT_PERCENT:
                if (t != NUMBERFORMAT_NUMBER)
                    return pos;
                break;
            default:
                break;
            }
        }

        pos += sStr[i].size();
        ++i;
        // Makes the contents of a currency or calendar bracket literal up to the closing bracket.
        // Without this, the S and E in [$SEK] would be read as seconds and an exponent and would
        // spoil the type. An unclosed bracket returns the offset at the end.
        if (openBracket) {
            while (i < nSymbols &&
                   !(nType[i] == NF_SYMBOLTYPE_DEL && startsWithChar(sStr[i], QLatin1Char(']')))) {
                nType[i] = NF_SYMBOLTYPE_STRING;
                pos += sStr[i].size();
                ++i;
            }
            if (i >= nSymbols)
                return pos;
            pos += sStr[i].size();
            ++i;
        }
        skipStrings(i, pos);
    }
    // A currency symbol turns a plain number, or a section without a type, into CURRENCY. A
    // section in which nothing proposed a type becomes DEFINED, and finalScan then treats nearly
    // all of it as text.
    if ((eST == NUMBERFORMAT_UNDEFINED || eST == NUMBERFORMAT_NUMBER) && currency)
        eST = NUMBERFORMAT_CURRENCY;
    else if (eST == NUMBERFORMAT_UNDEFINED)
        eST = NUMBERFORMAT_DEFINED;
    return 0;
}

// One symbol of a date, time or date-time section; false on failure at symbol i.
bool CNumberFormatScanner::finalDateTime(int& i, int& count, bool dateOnly, bool timeOnly, bool& timePart)
{
    // timePart remembers whether the last keyword belonged to the time. In a date-time it decides
    // whether a separator or a 0 follows the time rules or the date rules.
    const CFormatSettings& cs = settings();
    const QChar hsSep = hundredthSecondSeparator();
    const int type = nType[i];
    QString& text = sStr[i];
    const auto isOne = [&text](QChar c) { return text.size() == 1 && text.at(0) == c; };
    if (type == NF_SYMBOLTYPE_STAR || type == NF_SYMBOLTYPE_BLANK || type == NF_SYMBOLTYPE_STRING)
        return true;
    // Replacing the text with the table's keyword normalises the case, so hh is written back as HH
    // in English. In these sections bSawExp stands for an AM/PM mark, and finalScan passes it on
    // as nExp = 1.
    if (!dateOnly && isTimeKeyword(type)) {
        if (type == NF_KEY_AMPM || type == NF_KEY_AP)
            bSawExp = true;
        text = m_keywords[type];
        timePart = true;
        return true;
    }
    if (!timeOnly && isDateKeyword(type)) {
        text = m_keywords[type];
        timePart = false;
        return true;
    }
    // A keyword that belongs to neither accepted group is kept as literal text and does not fail
    // the section.
    if (type != NF_SYMBOLTYPE_DEL) {
        nType[i] = NF_SYMBOLTYPE_STRING;
        return true;
    }
    if (!timeOnly) {
        if (dateOnly && isOne(cs.m_DateSeparator)) {
            nType[i] = NF_SYMBOLTYPE_DATESEP;
            return true;
        }
        int end = m_startOf[i];
        const int r = scanCalendar(i, end);
        if (r < 0)
            return false;
        if (r > 0)
            return true;
        // A pure date is finished here: delimiters other than its separator and a calendar bracket
        // are literals. The code below therefore deals with times and date-times.
        if (dateOnly) {
            nType[i] = NF_SYMBOLTYPE_STRING;
            return true;
        }
    }
    const ushort first = text.isEmpty() ? 0 : text.at(0).unicode();
    const bool timeRules = timeOnly || timePart;
    if (first == '0') {
        // Joins the run of zeros into this symbol and counts the places: SS.000 gives one symbol
        // "000" and a count of 3, which finalScan stores in nPost.
        if (!timeRules || !isHundredthSecondZero(i, bSawDecSep))
            return false;
        nType[i] = NF_SYMBOLTYPE_DIGIT;
        bSawDecSep = true;
        ++count;
        int j = i + 1;
        while (j < nSymbols && startsWithChar(sStr[j], QLatin1Char('0'))) {
            text += sStr[j];
            makeEmpty(j);
            ++count;
            ++j;
        }
        // The merged zeros are done: read on after them, not as literals.
        i = j - 1;
        return true;
    }
    if (first == '#' || first == '?')
        return false;
    // A bracket marks an elapsed time, and a time section may have one. bT records it and nT tells
    // the unit: 1 for hours, 2 for minutes, 3 for seconds. The comparison uses the first letter of
    // the culture's keyword, so a Danish code is recognised by T. In a date-time the bracket falls
    // through and becomes a literal.
    if (timeOnly && first == '[') {
        if (bT)
            return false;
        bT = true;
        const QChar n = nextChar(i).toUpper();
        const auto letter = [this](int k) { return m_keywords[k].isEmpty() ? QChar() : m_keywords[k].at(0); };
        if (n == letter(NF_KEY_H))
            nT = 1;
        else if (n == letter(NF_KEY_MI))
            nT = 2;
        else if (n == letter(NF_KEY_S))
            nT = 3;
        else
            return false;
        return true;
    }
    // A closing bracket without an earlier opening one fails the section.
    if (timeOnly && first == ']')
        return bT;
    // The time separator is tested before the separator for fractions of a second, so it wins if a
    // culture uses one character for both.
    if (timeRules && first != 0 && first <= 0xFF && isOne(cs.m_TimeSeparator)) {
        nType[i] = NF_SYMBOLTYPE_TIMESEP;
    } else if (timeRules && first != 0 && first <= 0xFF && isOne(hsSep)) {
        // Setting bSawDecSep is what lets isHundredthSecondZero accept the zeros that follow.
        nType[i] = NF_SYMBOLTYPE_TIME100SECSEP;
        bSawDecSep = true;
    } else if (!timeRules && isOne(cs.m_DateSeparator)) {
        nType[i] = NF_SYMBOLTYPE_DATESEP;
    } else {
        nType[i] = NF_SYMBOLTYPE_STRING;
    }
    return true;
}

// One symbol of a number section (E5, E6). Same contract as finalDateTime.
bool CNumberFormatScanner::finalNumber(int& i, int& count)
{
    // The stored separator is what gets written back, while thou is what the code is compared
    // with; they differ when the culture groups with a no-break space.
    const CFormatSettings& cs = settings();
    const QChar storedThou = cs.m_ThousandSeparator;
    const QChar thou = thousandChar();
    const QChar dec = cs.m_DecimalSeparator;
    const bool fraction = eST == NUMBERFORMAT_FRACTION;
    const bool scientific = eST == NUMBERFORMAT_SCIENTIFIC;
    const QChar space = QLatin1Char(' ');

    // Where blanks also group thousands, the last blank before the fraction is made a literal
    // first. In "# ##0 ?/?" the first blank then groups and the second separates the whole number
    // from the fraction.
    if (fraction && nType[i] == NF_SYMBOLTYPE_DEL && sStr[i] == QLatin1String(" ") && thou == space &&
        !bSawFrac && isLastBlankBeforeFraction(i))
        nType[i] = NF_SYMBOLTYPE_STRING;

    // A second round happens after a blank has been turned into a literal, so that the literal
    // branch can treat it as a fraction gap.
    for (;;) {
        const int type = nType[i];
        QString& text = sStr[i];
        // The value 1000 in nT blocks what may not follow General: a later digit place fails
        // because nT is above 0, and trailing separators are not counted as scaling.
        if (type == NF_KEY_GENERAL) {
            nT = 1000;
            return true;
        }
        if (type == NF_SYMBOLTYPE_STAR || type == NF_SYMBOLTYPE_BLANK || type == NF_KEY_CCC)
            return true;
        if (type > 0) {
            // The places counted so far belong to the decimals if a separator was seen, otherwise
            // to the whole number, and counting restarts for the exponent. In 0.00E+00 this sets
            // nPost to 2. A second exponent fails.
            if (scientific && type == NF_KEY_E) {
                if (bSawExp)
                    return false;
                bSawExp = true;
                nExpAt = i;
                if (bSawDecSep)
                    nPost = count;
                else
                    nPre = count;
                count = 0;
                nType[i] = NF_SYMBOLTYPE_EXP;
            } else if (!fraction) {
                nType[i] = NF_SYMBOLTYPE_STRING;
            }
            return true;
        }
        if (type == NF_SYMBOLTYPE_STRING) {
            if (fraction && startsWithChar(text, QLatin1Char('"'))) {
                bSawBlank = false;
                nPre = 1;
                count = 0;
            } else if (fraction && startsWithChar(text, space)) {
                // The first blank ends the whole number, so its places go to nPre and the
                // numerator is counted from 0. Decimal places before a fraction are refused. Later
                // blanks keep the values of the first.
                if (!bSawBlank && !bSawFrac) {
                    if (bSawDecSep && count > 0)
                        return false;
                    bSawBlank = true;
                    nBlankAt = i;
                    nPre = count;
                    count = 0;
                }
                nType[i] = NF_SYMBOLTYPE_FRACBLANK;
            }
            return true;
        }
        if (type != NF_SYMBOLTYPE_DEL)
            return true;

        const QChar c = text.isEmpty() ? QChar() : text.at(0);
        if (c.unicode() > 0xFF) {
            nType[i] = NF_SYMBOLTYPE_STRING;
            return true;
        }
        // Brings the culture's separators to the shared branch below whatever characters they are:
        // where the stop groups and the comma is the decimal sign, the stop acts as ',' and the
        // comma as '.'. The tests inside the branch still use the real character c.
        QChar role = c;
        if (c == storedThou)
            role = QLatin1Char(',');
        else if (c == dec)
            role = QLatin1Char('.');
        const auto appendFollowing = [&](QChar same) {
            int j = i + 1;
            while (j < nSymbols && sStr[j].size() == 1 && sStr[j].at(0) == same) {
                text += sStr[j];
                makeEmpty(j);
                ++j;
            }
        };

        switch (role.unicode()) {
        case ' ':
        case '\'':
        case ',':
        case '.':
            if (c == thou) {
                // Grouping applies to the whole number, so a separator after an exponent, gap or
                // slash is removed. A blank becomes a literal instead, since it may be meant as
                // visible space.
                if (bSawExp || bSawBlank || bSawFrac) {
                    if (thou == space) {
                        nType[i] = NF_SYMBOLTYPE_STRING;
                        continue; // handled again as a literal
                    }
                    makeEmpty(i);
                    return true;
                }
                const QChar p = previousChar(i);
                const bool digitBefore = p == QLatin1Char('0') || p == QLatin1Char('#');
                const QChar n = nextChar(i);
                // Between two digit places the separator just sets bT and is removed; groupDigits
                // puts separators back at every third place. Its position in the code therefore
                // does not matter.
                if (i > 0 && i < nSymbols - 1 && digitBefore &&
                    (n == QLatin1Char('0') || n == QLatin1Char('#'))) {
                    bT = true;
                    makeEmpty(i);
                    return true;
                }
                // Separators directly after a digit place scale the number and are counted in nT,
                // so "0,," gives 2. A digit place after them fails, because nT is then above 0.
                if (i > 0 && digitBefore && previousType(i) == NF_SYMBOLTYPE_DIGIT && nT < 1000) {
                    if (thou != space) {
                        const QString thouText(thou);
                        int j = i;
                        while (j < nSymbols && sStr[j] == thouText) {
                            nType[j] = NF_SYMBOLTYPE_THSEP;
                            sStr[j] = storedThou;
                            ++nT;
                            ++j;
                        }
                        i = j - 1;
                        return true;
                    }
                    const QString t(storedThou);
                    int firstSep = -1;
                    int j = i;
                    const auto addSeparator = [&](int k) {
                        ++nT;
                        if (firstSep < 0) {
                            firstSep = k;
                            nType[k] = NF_SYMBOLTYPE_THSEP;
                            sStr[k] = t;
                        } else {
                            sStr[firstSep] += t;
                            makeEmpty(k);
                        }
                    };
                    while (j < nSymbols && nType[j] == NF_SYMBOLTYPE_DEL && sStr[j] == QLatin1String(" ")) {
                        const bool last = j == nSymbols - 1;
                        if (last || nextChar(j) == space) {
                            addSeparator(j);
                            ++j;
                            continue;
                        }
                        // The blank in front of a currency symbol is a gap and not a scaling mark.
                        // In "0 €" the blank starts at 1, so nextStart is 2 and nextEnd 3, and
                        // nCurrAt at 2 falls inside. The offsets come from m_startOf because the
                        // symbol texts may have been joined since.
                        const int nextStart = m_startOf[j] + 1;
                        const int nextEnd = nextStart + sStr[j + 1].size();
                        if ((nCurrAt >= nextStart && nCurrAt < nextEnd) || nType[j + 1] == NF_KEY_CCC ||
                            sStr[j + 1] == m_currencySymbol)
                            nType[j] = NF_SYMBOLTYPE_STRING;
                        else
                            addSeparator(j);
                        ++j;
                        break;
                    }
                    i = j - 1;
                    if (sStr[i].isEmpty())
                        return true;
                }
                nType[i] = NF_SYMBOLTYPE_STRING;
                appendFollowing(thou);
                return true;
            }
            if (text.size() == 1 && c == dec) {
                // A fraction cannot contain a decimal separator once its gap or slash has been
                // read, and an exponent has no decimals, so there the separator is dropped.
                if (bSawBlank || bSawFrac)
                    return false;
                if (bSawExp) {
                    makeEmpty(i);
                    return true;
                }
                // The first separator closes the whole number: its places move to nPre and
                // counting restarts for the decimals. Further ones become literal text, joined
                // into one symbol.
                if (!bSawDecSep) {
                    nType[i] = NF_SYMBOLTYPE_DECSEP;
                    text = dec;
                    bSawDecSep = true;
                    nDecAt = i;
                    nPre = count;
                    count = 0;
                } else {
                    nType[i] = NF_SYMBOLTYPE_STRING;
                    int j = i + 1;
                    while (j < nSymbols && sStr[j] == QString(dec)) {
                        text += sStr[j];
                        makeEmpty(j);
                        ++j;
                    }
                }
                return true;
            }
            // The blank is typed as a literal and goes round the loop again to end as
            // NF_SYMBOLTYPE_FRACBLANK. With bSawBlank already set, that second round leaves nPre
            // and nBlankAt alone.
            if (c == space && fraction && text == QLatin1String(" ")) {
                if (!bSawBlank && !bSawFrac) {
                    if (bSawDecSep && count > 0)
                        return false;
                    bSawBlank = true;
                    nBlankAt = i;
                    nPre = count;
                    count = 0;
                }
                nType[i] = NF_SYMBOLTYPE_STRING;
                continue;
            }
            nType[i] = NF_SYMBOLTYPE_STRING;
            appendFollowing(c);
            return true;
        case '#':
        case '0':
        case '?': {
            // nT above 0 means that scaling separators or General came before, after which no
            // digit place may follow. A run of places after the slash may not open with 0.
            if (nT > 0 || (c == QLatin1Char('0') && bSawFrac))
                return false;
            nType[i] = NF_SYMBOLTYPE_DIGIT;
            ++count;
            // The places are typed and counted but stay separate symbols, because groupDigits may
            // have to put a separator between two of them.
            int j = i + 1;
            while (j < nSymbols && nType[j] == NF_SYMBOLTYPE_DEL &&
                   (startsWithChar(sStr[j], QLatin1Char('#')) || startsWithChar(sStr[j], QLatin1Char('0')) ||
                    startsWithChar(sStr[j], QLatin1Char('?')))) {
                nType[j] = NF_SYMBOLTYPE_DIGIT;
                ++count;
                ++j;
            }
            i = j - 1;
            return true;
        }
        case '-':
            // Dashes directly after the decimal separator stand for decimal places, so "0.--"
            // counts two. A dash elsewhere is a literal.
            if (bSawDecSep && i == nDecAt + 1 && nType[nDecAt] == NF_SYMBOLTYPE_DECSEP) {
                nType[i] = NF_SYMBOLTYPE_DIGIT;
                ++count;
                int j = i + 1;
                while (j < nSymbols && startsWithChar(sStr[j], QLatin1Char('-'))) {
                    // In a currency section a run of more than two dashes leaves its last one out.
                    // In "0.---" two dashes are places and the third is read next as a literal.
                    if (eST == NUMBERFORMAT_CURRENCY && text.size() >= 2 &&
                        !(j < nSymbols - 1 && startsWithChar(sStr[j + 1], QLatin1Char('-'))))
                        break;
                    text += sStr[j];
                    makeEmpty(j);
                    ++count;
                    ++j;
                }
            } else {
                nType[i] = NF_SYMBOLTYPE_STRING;
            }
            return true;
        case '/':
            if (!fraction) {
                nType[i] = NF_SYMBOLTYPE_STRING;
                return true;
            }
            // A slash needs digit places or an emptied entry directly before it. The position is
            // raised to at least 1 because finalScan does not return a failure position of 0.
            if (i == 0 || (nType[i - 1] != NF_SYMBOLTYPE_EMPTY && nType[i - 1] != NF_SYMBOLTYPE_DIGIT)) {
                m_failPos = qMax(1, m_startOf[i]);
                return false;
            }
            // A second slash fails unless a decimal separator has been seen and places counted
            // since. At an accepted slash the numerator's places go to nPost, and the denominator
            // is counted from 0.
            if (bSawFrac && (!bSawDecSep || count < 1))
                return false;
            bSawFrac = true;
            nPost = count;
            count = 0;
            nType[i] = NF_SYMBOLTYPE_FRAC;
            return true;
        case '[':
            // Splits a bracketed currency into "[$", the symbol, an optional extension and "]".
            // The pieces from nextSymbol are joined up to the first dash as the symbol, and from
            // that dash on as the extension, so [$EUR-407] gives EUR and -407. A missing closing
            // bracket fails; on success i is left on it.
            if (eST == NUMBERFORMAT_CURRENCY && i < nSymbols - 1 && nType[i + 1] == NF_SYMBOLTYPE_STRING &&
                startsWithChar(sStr[i + 1], QLatin1Char('$'))) {
                nType[i] = NF_SYMBOLTYPE_CURRDEL;
                text += sStr[i + 1];
                makeEmpty(i + 1);
                int j = i + 2;
                if (j >= nSymbols)
                    return false;
                nType[j] = NF_SYMBOLTYPE_CURRENCY;
                int ext = -1;
                int k = j + 1;
                while (k < nSymbols && !startsWithChar(sStr[k], QLatin1Char(']'))) {
                    if (ext < 0 && !startsWithChar(sStr[k], QLatin1Char('-'))) {
                        sStr[j] += sStr[k];
                        makeEmpty(k);
                    } else if (ext < 0) {
                        ext = k;
                        nType[k] = NF_SYMBOLTYPE_CURREXT;
                    } else {
                        sStr[ext] += sStr[k];
                        makeEmpty(k);
                    }
                    ++k;
                }
                if (k >= nSymbols)
                    return false;
                nType[k] = NF_SYMBOLTYPE_CURRDEL;
                i = k;
                return true;
            }
            nType[i] = NF_SYMBOLTYPE_STRING;
            return true;
        default:
            // The percent sign keeps its meaning just in a percent section; the other delimiters
            // that arrive here become literals.
            nType[i] = (c == QLatin1Char('%') && eST == NUMBERFORMAT_PERCENT) ? NF_SYMBOLTYPE_PERCENT
                                                                              : NF_SYMBOLTYPE_STRING;
            return true;
        }
    }
}

// Puts a separator before every third digit place of the whole number, counted from the right.
// Returns -1 when the arrays have no room. It must run before finalScan joins digit runs, as it
// can insert between symbols but not inside one.
int CNumberFormatScanner::groupDigits()
{
    // end is the index just after the whole number: the gap in a fraction, otherwise the decimal
    // separator, the exponent or the end of the symbols. A fraction without a gap has no whole
    // number, and the 0 skips the loop.
    int end;
    if (eST == NUMBERFORMAT_FRACTION)
        end = bSawBlank ? nBlankAt : 0;
    else
        end = bSawDecSep ? nDecAt : (bSawExp ? nExpAt : nSymbols);
    int places = 0;
    int next = 3;
    int lastInserted = -1;
    for (int j = end - 1; j > 0; --j) {
        if (nType[j] != NF_SYMBOLTYPE_DIGIT)
            continue;
        places += sStr[j].size();
        // For #,##0 the emptied comma is entry 1. The third place from the right is entry 2, so
        // the separator goes back into entry 1 and next becomes 6.
        if (places >= next) {
            const int before = nSymbols;
            if (!insertSymbol(j, NF_SYMBOLTYPE_THSEP, QString(settings().m_ThousandSeparator)))
                return -1;
            lastInserted = nSymbols == before ? j - 1 : j;
            next += 3;
        }
    }
    if (lastInserted >= 0) {
        // A separator with no digit place to its left groups nothing.
        bool digitBefore = false;
        // This matters when a literal stands in front: with the text x before 0,00 the third place
        // is the first digit, and the separator put before it is emptied again.
        for (int k = 0; k < lastInserted && !digitBefore; ++k)
            digitBefore = nType[k] == NF_SYMBOLTYPE_DIGIT;
        if (!digitBefore)
            makeEmpty(lastInserted);
    }
    return 0;
}

// Gives the symbols their final types, stores the place counts and then rewrites the text. Returns
// 0 or a failure offset; faults of the section as a whole, such as a wrong number of places,
// report the end. bSawDecSep is cleared because scanType may have set it while reading fractions
// of a second.
int CNumberFormatScanner::finalScan(QString& text)
{
    nResult = nSymbols;
    bSawDecSep = false;
    int count = 0;
    m_failPos = -1;
    m_startOf[0] = 0;
    // Offsets are taken before symbols are joined or emptied, since their lengths no longer match
    // the incoming text afterwards. The array holds one more entry than there are symbols, for the
    // end.
    for (int k = 0; k < nSymbols; ++k)
        m_startOf[k + 1] = m_startOf[k] + sStr[k].size();
    const int endPos = m_startOf[nSymbols];
    const auto failAt = [this](int i) { return m_failPos >= 0 ? m_failPos : m_startOf[i]; };

    switch (eST) {
    case NUMBERFORMAT_DEFINED:
    case NUMBERFORMAT_TEXT:
        // In a text section the fill, the blank, General and @ keep their types, and everything
        // else is shown as it stands.
        for (int i = 0; i < nSymbols; ++i) {
            const int t = nType[i];
            const bool keep = t == NF_SYMBOLTYPE_STAR || t == NF_SYMBOLTYPE_BLANK || t == NF_KEY_GENERAL ||
                              (t == NF_SYMBOLTYPE_DEL && startsWithChar(sStr[i], QLatin1Char('@')));
            if (!keep)
                nType[i] = NF_SYMBOLTYPE_STRING;
        }
        break;
    case NUMBERFORMAT_DATE:
    case NUMBERFORMAT_TIME:
    case NUMBERFORMAT_DATETIME: {
        const bool dateOnly = eST == NUMBERFORMAT_DATE;
        const bool timeOnly = eST == NUMBERFORMAT_TIME;
        bool timePart = false;
        for (int i = 0; i < nSymbols; ++i) {
            // finalDateTime may move i past joined symbols, so the start is kept for the error
            // position.
            const int start = i;
            if (!finalDateTime(i, count, dateOnly, timeOnly, timePart)) {
                const int at = failAt(start);
                if (at == 0)
                    break;
                return at;
            }
        }
        if (!dateOnly) {
            // For times, nPost holds the places of the fraction of a second, and nExp of 1 marks
            // an AM/PM format.
            nPost = count;
            if (bSawExp)
                nExp = 1;
        }
        break;
    }
    case NUMBERFORMAT_CURRENCY:
    case NUMBERFORMAT_NUMBER:
    case NUMBERFORMAT_SCIENTIFIC:
    case NUMBERFORMAT_FRACTION:
    case NUMBERFORMAT_PERCENT: {
        bool failed = false;
        for (int i = 0; i < nSymbols; ++i) {
            const int start = i;
            if (!finalNumber(i, count)) {
                const int at = failAt(start);
                if (at == 0) {
                    failed = true;
                    break;
                }
                return at;
            }
        }
        if (failed)
            break;
        const bool fraction = eST == NUMBERFORMAT_FRACTION;
        // The last run of places is still in count and goes to the part being read when the
        // symbols ended. In a fraction nExp is the denominator and nPost the numerator; in other
        // numbers they are exponent and decimals. For 0.00, nPre is already 1 and nPost becomes 2.
        if (fraction ? bSawFrac : bSawExp)
            nExp = count;
        else if (fraction ? bSawBlank : bSawDecSep)
            nPost = count;
        else
            nPre = count;
        if (bT && groupDigits() < 0)
            return endPos;
        // With grouping done, neighbouring digit places are joined, so ##0 ends as a single
        // symbol.
        for (int i = 0; i < nSymbols; ++i) {
            if (nType[i] != NF_SYMBOLTYPE_DIGIT)
                continue;
            int j = i + 1;
            while (j < nSymbols && nType[j] == NF_SYMBOLTYPE_DIGIT) {
                sStr[i] += sStr[j];
                makeEmpty(j);
                ++j;
            }
            i = j - 1;
        }
        break;
    }
    default:
        break;
    }

    // A denominator must have 1 to 8 places.
    if (eST == NUMBERFORMAT_FRACTION && (nExp < 1 || nExp > 8))
        return endPos;
    // A scientific format needs a digit place before the exponent mark and one after it.
    if (eST == NUMBERFORMAT_SCIENTIFIC && (nPre + nPost <= 0 || nExp <= 0))
        return endPos;
    buildCode(text);
    return 0;
}

// Writes the text from the symbols in normalised form and, at the same time, strips the quoting
// from the stored literals. The text thus keeps its quotes while the symbols hold what is
// displayed. It has to run last, since the unquoted literals could not be written back correctly.
void CNumberFormatScanner::buildCode(QString& text)
{
    const CFormatSettings& cs = settings();
    const QChar storedThou = cs.m_ThousandSeparator;
    const bool nbspGroup = storedThou.unicode() == 0xA0 || storedThou.unicode() == 0x202F;
    const QChar hsSep = hundredthSecondSeparator();
    // Drops a backslash that is not needed. It goes before + and -, but before a blank, stop or
    // slash it stays if that character has a role in this type of section. With / as the date
    // separator, an escaped stop in a pure date is written as a plain stop.
    const auto escaped = [&](const QString& s) -> QString {
        if (s.size() != 2 || s.at(0) != QLatin1Char('\\'))
            return s;
        const QChar c = s.at(1);
        if (c == QLatin1Char('+') || c == QLatin1Char('-'))
            return QString(c);
        if (c != QLatin1Char(' ') && c != QLatin1Char('.') && c != QLatin1Char('/'))
            return s;
        const bool dateBit = eST & NUMBERFORMAT_DATE;
        const bool keep = (dateBit && c == cs.m_DateSeparator) ||
                          (!dateBit && (c == storedThou || c == cs.m_DecimalSeparator ||
                                        (c == QLatin1Char(' ') && nbspGroup))) ||
                          ((eST & NUMBERFORMAT_TIME) && (c == cs.m_TimeSeparator || c == hsSep)) ||
                          (eST & NUMBERFORMAT_FRACTION);
        return keep ? s : QString(c);
    };
    text.clear();
    for (int i = 0; i < nSymbols; ++i) {
        const int t = nType[i];
        if (t == NF_SYMBOLTYPE_EMPTY)
            continue;
        if (t == NF_SYMBOLTYPE_CURRENCY) {
            // The text is written before unquoting; the other way round, the quotes would be lost
            // from the code.
            text += sStr[i];
            unquoteSymbol(sStr[i]);
            continue;
        }
        if (t != NF_SYMBOLTYPE_STRING) {
            text += sStr[i];
            continue;
        }
        text += escaped(sStr[i]);
        unquoteSymbol(sStr[i]);
        int j = i + 1;
        // Joins the following literals into the first, reading across emptied entries, so a run of
        // literals ends as one symbol. Each part is written to the text before its quotes are
        // removed.
        while (j < nSymbols && (nType[j] == NF_SYMBOLTYPE_STRING || nType[j] == NF_SYMBOLTYPE_EMPTY)) {
            if (nType[j] == NF_SYMBOLTYPE_STRING) {
                text += escaped(sStr[j]);
                QString part = sStr[j];
                unquoteSymbol(part);
                sStr[i] += part;
                makeEmpty(j);
            }
            ++j;
        }
        i = j - 1;
    }
}

// Runs the stages in the order they depend on and stops at the first non-zero result, which is an
// offset into the text. In that case the text is unchanged, because it is rewritten at the very
// end of finalScan.
int CNumberFormatScanner::scanFormat(QString& text)
{
    int r = scanSymbols(text);
    if (r != 0)
        return r;
    r = scanType();
    if (r != 0)
        return r;
    return finalScan(text);
}

// Hands the result of the last scan to a sub-format, leaving out emptied entries so that the
// target's symbols are contiguous. target.symbols must have its size beforehand: copying stops at
// that size or at count, and entries beyond the last one filled are not touched.
void CNumberFormatScanner::copyInfo(CNumberFormat::SubFormat& target, int count) const
{
    int filled = 0;
    for (int i = 0; i < nSymbols && i < NF_MAX_SYMBOLS && filled < count && filled < target.symbols.size();
         ++i) {
        if (nType[i] == NF_SYMBOLTYPE_EMPTY)
            continue;
        target.symbols[filled].sStr = sStr[i];
        target.symbols[filled].nType = nType[i];
        ++filled;
    }
    target.eST = unsigned(eST);
    target.bT = bT;
    target.nT = qint16(nT);
    target.nPre = qint16(nPre);
    target.nPost = qint16(nPost);
    target.nExp = qint16(nExp);
}

} // namespace KS
