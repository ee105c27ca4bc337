// Writes the culture table ":/XMLDump.xml" (src/sheet/numfmt/culture_dump.xml).
//
// Source of the data: ICU (Debian's libicu, CLDR data) for date and time patterns,
// AM/PM designators, decimal and group separators and currency layouts. ICU's
// patterns are rewritten into the letters the table uses (d, M, y, H, h, m, s,
// "tt"). The list of cultures below is ours; records that users and tests rely
// on are pinned in `pinned()` so a newer CLDR cannot move them.
//
// Build and run: tools/culture_dump/generate.sh
#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <unicode/datefmt.h>
#include <unicode/dcfmtsym.h>
#include <unicode/decimfmt.h>
#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/smpdtfmt.h>

#include <cstdio>
#include <memory>

namespace {

// One row of the table. fromIcuLocale() fills it from ICU, pin() overwrites parts of it for some
// cultures, and main() writes it out. A field that neither of them sets keeps the default given
// here.
struct Record
{
    QString name;
    // The language codes come from the ICU locale, not from the culture name, so "no", which is
    // read from "nb", carries the code "nb".
    QString two, three, windows;
    QString shortDate, longDate, dateSep;
    QString shortTime, longTime, timeSep;
    // When false, main() leaves out both designator elements, whatever am and pm hold.
    bool hasAmPm = true;
    QString am, pm;
    QString list, thousand, decimal;
    // currencyPos runs from 0 to 3: "$n", "n$", "$ n", "n $", with $ for the symbol and n for the
    // number. currencyNeg is an index from 0 to 15 into kNegative in currencyLayout().
    int currencyPos = 0, currencyNeg = 0;
    // Written as TwoDigitYearCenturyWindow. fromIcuLocale() replaces the default for three
    // cultures, and pin() for ar-SA and th-TH.
    int window = 2029;
};

// Culture name as written in the table, and the ICU locale that supplies its data
// when the two differ.
struct Culture
{
    const char* name;
    // Null means that the ICU name is the table name with "-" turned into "_", so "sr-Latn-RS" is
    // looked up as "sr_Latn_RS".
    const char* icu;
};

// The table is written in the order of this list. Names must be unique, since main() stops at a
// duplicate, and a culture that pin() changes has to be listed here to reach the output.
const Culture kCultures[] = {
    {"af", nullptr},
    {"af-ZA", nullptr},
    {"am-ET", nullptr},
    {"ar", nullptr},
    {"ar-AE", nullptr},
    {"ar-BH", nullptr},
    {"ar-DZ", nullptr},
    {"ar-EG", nullptr},
    {"ar-IQ", nullptr},
    {"ar-JO", nullptr},
    {"ar-KW", nullptr},
    {"ar-LB", nullptr},
    {"ar-LY", nullptr},
    {"ar-MA", nullptr},
    {"ar-OM", nullptr},
    {"ar-QA", nullptr},
    {"ar-SA", nullptr},
    {"ar-SY", nullptr},
    {"ar-TN", nullptr},
    {"ar-YE", nullptr},
    {"as-IN", nullptr},
    {"az", nullptr},
    {"az-Cyrl-AZ", nullptr},
    {"az-Latn-AZ", nullptr},
    {"be", nullptr},
    {"be-BY", nullptr},
    {"bg", nullptr},
    {"bg-BG", nullptr},
    {"bn-BD", nullptr},
    {"bn-IN", nullptr},
    {"bo-CN", nullptr},
    {"br-FR", nullptr},
    {"bs-Cyrl-BA", nullptr},
    {"bs-Latn-BA", nullptr},
    {"ca", nullptr},
    {"ca-ES", nullptr},
    {"ca-ES-valencia", "ca_ES_VALENCIA"},
    {"chr-Cher-US", "chr_US"},
    {"cs", nullptr},
    {"cs-CZ", nullptr},
    {"cy-GB", nullptr},
    {"da", nullptr},
    {"da-DK", nullptr},
    {"de", nullptr},
    {"de-AT", nullptr},
    {"de-CH", nullptr},
    {"de-DE", nullptr},
    {"de-LI", nullptr},
    {"de-LU", nullptr},
    {"dsb-DE", nullptr},
    {"dz-BT", nullptr},
    {"el", nullptr},
    {"el-GR", nullptr},
    {"en", nullptr},
    {"en-029", "en_JM"},
    {"en-AU", nullptr},
    {"en-BZ", nullptr},
    {"en-CA", nullptr},
    {"en-GB", nullptr},
    {"en-HK", nullptr},
    {"en-IE", nullptr},
    {"en-IN", nullptr},
    {"en-JM", nullptr},
    {"en-MY", nullptr},
    {"en-NZ", nullptr},
    {"en-PH", nullptr},
    {"en-SG", nullptr},
    {"en-TT", nullptr},
    {"en-US", nullptr},
    {"en-ZA", nullptr},
    {"en-ZW", nullptr},
    {"es", nullptr},
    {"es-419", nullptr},
    {"es-AR", nullptr},
    {"es-BO", nullptr},
    {"es-CL", nullptr},
    {"es-CO", nullptr},
    {"es-CR", nullptr},
    {"es-CU", nullptr},
    {"es-DO", nullptr},
    {"es-EC", nullptr},
    {"es-ES", nullptr},
    {"es-GT", nullptr},
    {"es-HN", nullptr},
    {"es-MX", nullptr},
    {"es-NI", nullptr},
    {"es-PA", nullptr},
    {"es-PE", nullptr},
    {"es-PR", nullptr},
    {"es-PY", nullptr},
    {"es-SV", nullptr},
    {"es-US", nullptr},
    {"es-UY", nullptr},
    {"es-VE", nullptr},
    {"et", nullptr},
    {"et-EE", nullptr},
    {"eu", nullptr},
    {"eu-ES", nullptr},
    {"fa", nullptr},
    {"fa-AF", nullptr},
    {"fa-IR", nullptr},
    {"ff-Latn", nullptr},
    {"ff-Latn-SN", nullptr},
    {"fi", nullptr},
    {"fi-FI", nullptr},
    {"fil-PH", nullptr},
    {"fo", nullptr},
    {"fo-FO", nullptr},
    {"fr", nullptr},
    {"fr-BE", nullptr},
    {"fr-CA", nullptr},
    {"fr-CD", nullptr},
    {"fr-CH", nullptr},
    {"fr-CI", nullptr},
    {"fr-CM", nullptr},
    {"fr-FR", nullptr},
    {"fr-HT", nullptr},
    {"fr-LU", nullptr},
    {"fr-MA", nullptr},
    {"fr-MC", nullptr},
    {"fr-ML", nullptr},
    {"fr-RE", nullptr},
    {"fr-SN", nullptr},
    {"fy-NL", nullptr},
    {"ga-IE", nullptr},
    {"gd-GB", nullptr},
    {"gl-ES", nullptr},
    {"gsw-FR", nullptr},
    {"gu-IN", nullptr},
    {"haw-US", nullptr},
    {"he", nullptr},
    {"he-IL", nullptr},
    {"hi", nullptr},
    {"hi-IN", nullptr},
    {"hr", nullptr},
    {"hr-BA", nullptr},
    {"hr-HR", nullptr},
    {"hsb-DE", nullptr},
    {"hu", nullptr},
    {"hu-HU", nullptr},
    {"hy", nullptr},
    {"hy-AM", nullptr},
    {"id", nullptr},
    {"id-ID", nullptr},
    {"ig-NG", nullptr},
    {"ii-CN", nullptr},
    {"is", nullptr},
    {"is-IS", nullptr},
    {"it", nullptr},
    {"it-CH", nullptr},
    {"it-IT", nullptr},
    {"ja", nullptr},
    {"ja-JP", nullptr},
    {"ka", nullptr},
    {"ka-GE", nullptr},
    {"kk", nullptr},
    {"kk-KZ", nullptr},
    {"kl-GL", nullptr},
    {"km-KH", nullptr},
    {"kn-IN", nullptr},
    {"ko", nullptr},
    {"ko-KP", nullptr},
    {"ko-KR", nullptr},
    {"kok-IN", nullptr},
    {"ks-Arab-IN", nullptr},
    {"ks-Deva-IN", nullptr},
    {"ky", nullptr},
    {"ky-KG", nullptr},
    {"lb-LU", nullptr},
    {"lo-LA", nullptr},
    {"lt", nullptr},
    {"lt-LT", nullptr},
    {"lv", nullptr},
    {"lv-LV", nullptr},
    {"mi-NZ", nullptr},
    {"mk", nullptr},
    {"mk-MK", nullptr},
    {"ml-IN", nullptr},
    {"mn-MN", nullptr},
    {"mr-IN", nullptr},
    {"ms", nullptr},
    {"ms-BN", nullptr},
    {"ms-MY", nullptr},
    {"mt-MT", nullptr},
    {"my-MM", nullptr},
    {"nb", nullptr},
    {"nb-NO", nullptr},
    {"ne-IN", nullptr},
    {"ne-NP", nullptr},
    {"nl", nullptr},
    {"nl-BE", nullptr},
    {"nl-NL", nullptr},
    {"nn-NO", nullptr},
    {"no", "nb"},
    {"om-ET", nullptr},
    {"or-IN", nullptr},
    {"pa-Arab-PK", nullptr},
    {"pl", nullptr},
    {"pl-PL", nullptr},
    {"ps-AF", nullptr},
    {"pt", nullptr},
    {"pt-BR", nullptr},
    {"pt-PT", nullptr},
    {"qu-BO", nullptr},
    {"qu-EC", nullptr},
    {"qu-PE", nullptr},
    {"rm-CH", nullptr},
    {"ro", nullptr},
    {"ro-MD", nullptr},
    {"ro-RO", nullptr},
    {"ru", nullptr},
    {"ru-MD", nullptr},
    {"ru-RU", nullptr},
    {"rw-RW", nullptr},
    {"sa-IN", nullptr},
    {"sah-RU", nullptr},
    {"sd-Arab-PK", nullptr},
    {"sd-Deva-IN", nullptr},
    {"se-FI", nullptr},
    {"se-NO", nullptr},
    {"se-SE", nullptr},
    {"si-LK", nullptr},
    {"sk", nullptr},
    {"sk-SK", nullptr},
    {"sl", nullptr},
    {"sl-SI", nullptr},
    {"smn-FI", nullptr},
    {"so-SO", nullptr},
    {"sq", nullptr},
    {"sq-AL", nullptr},
    {"sr-Cyrl", nullptr},
    {"sr-Cyrl-BA", nullptr},
    {"sr-Cyrl-ME", nullptr},
    {"sr-Cyrl-RS", nullptr},
    {"sr-Latn", nullptr},
    {"sr-Latn-BA", nullptr},
    {"sr-Latn-ME", nullptr},
    {"sr-Latn-RS", nullptr},
    {"sv", nullptr},
    {"sv-FI", nullptr},
    {"sv-SE", nullptr},
    {"sw-KE", nullptr},
    {"ta-IN", nullptr},
    {"ta-LK", nullptr},
    {"te-IN", nullptr},
    {"th", nullptr},
    {"th-TH", nullptr},
    {"ti-ER", nullptr},
    {"ti-ET", nullptr},
    {"tk-TM", nullptr},
    {"tr", nullptr},
    {"tr-TR", nullptr},
    {"tt-RU", nullptr},
    {"ug-CN", nullptr},
    {"uk", nullptr},
    {"uk-UA", nullptr},
    {"ur", nullptr},
    {"ur-IN", nullptr},
    {"ur-PK", nullptr},
    {"uz-Cyrl-UZ", nullptr},
    {"uz-Latn-UZ", nullptr},
    {"vi", nullptr},
    {"vi-VN", nullptr},
    {"wo-SN", nullptr},
    {"xh-ZA", nullptr},
    {"yi-001", nullptr},
    {"yo-NG", nullptr},
    {"zh-CHS", "zh_Hans_CN"},
    {"zh-CHT", "zh_Hant_TW"},
    {"zh-CN", "zh_Hans_CN"},
    {"zh-Hans", "zh_Hans_CN"},
    {"zh-Hant", "zh_Hant_TW"},
    {"zh-HK", "zh_Hant_HK"},
    {"zh-MO", "zh_Hant_MO"},
    {"zh-SG", "zh_Hans_SG"},
    {"zh-TW", "zh_Hant_TW"},
    {"zu-ZA", nullptr},
};

QString fromIcu(const icu::UnicodeString& s)
{
    // Both string classes hold UTF-16, so the units are copied without conversion. The length is
    // passed because the ICU buffer need not end in a zero.
    return QString(reinterpret_cast<const QChar*>(s.getBuffer()), s.length());
}

// Rewrites an ICU date or time pattern into the table's letters. Fields the table
// has no letter for (era, zone, fractions) are dropped with the text around them.
QString convertPattern(const QString& icu, bool fullYear)
{
    // The pattern is read as runs of one letter, the run length giving the width. With fullYear
    // set, "M/d/yy" becomes "M/d/yyyy": M, d and the slashes pass through and the two-letter year
    // is widened.
    QString out;
    for (int i = 0; i < icu.size();) {
        const QChar c = icu.at(i);
        if (c == QLatin1Char('\'')) {
            // Quoted text is copied with its quotes, so that the letters inside, as in 'de', are
            // not taken for fields. An unclosed quote runs to the end of the pattern, and a
            // doubled quote is copied as it stands.
            const int end = icu.indexOf(QLatin1Char('\''), i + 1);
            const int stop = end < 0 ? icu.size() : end + 1;
            const QString quoted = icu.mid(i, stop - i);
            out += quoted;
            i = stop;
            continue;
        }
        // ICU reserves only ASCII letters for fields. Separators and letters of other scripts are
        // literal text and stay, which also keeps the toLatin1() switch below to plain ASCII.
        if (!c.isLetter() || c.unicode() > 127) {
            out += c;
            ++i;
            continue;
        }
        int n = 1;
        while (i + n < icu.size() && icu.at(i + n) == c)
            ++n;
        i += n;
        switch (c.toLatin1()) {
        case 'y':
        case 'u':
        case 'Y':
        case 'r':
            // Only a run of exactly two can give "yy", and only without fullYear. A single "y",
            // ICU's year without padding, becomes "yyyy".
            out += (n == 2 && !fullYear) ? QStringLiteral("yy") : QStringLiteral("yyyy");
            break;
        case 'M':
        case 'L':
            // Standalone month names (L) share the letter M. The narrow form of five letters is
            // cut to "MMMM", the longest the table gets.
            out += QString(qMin(n, 4), QLatin1Char('M'));
            break;
        case 'd':
            out += QString(qMin(n, 2), QLatin1Char('d'));
            break;
        case 'E':
        case 'c':
        case 'e':
            // Weekdays use the day letter in the table: three or four d's mean a name, one or two
            // a number. "EEE" gives "ddd" and "EEEE" gives "dddd".
            out += n >= 4 ? QStringLiteral("dddd") : QStringLiteral("ddd");
            break;
        case 'H':
        case 'k':
            // ICU counts k from 1 to 24 and H from 0 to 23; both end up as the one 24-hour letter.
            out += QString(qMin(n, 2), QLatin1Char('H'));
            break;
        case 'h':
        case 'K':
            // The same for the 12-hour clock, where K counts from 0 to 11 and h from 1 to 12.
            out += QString(qMin(n, 2), QLatin1Char('h'));
            break;
        case 'm':
        case 's':
            out += QString(qMin(n, 2), c);
            break;
        case 'a':
        case 'b':
        case 'B':
            // Plain AM/PM, noon/midnight and day-period fields of any width become the same two
            // letters.
            out += QStringLiteral("tt");
            break;
        // For "d/M/y G" the output is "d/M/yyyy " when G arrives; the blank is removed and
        // "d/M/yyyy" remains. Blanks are the only separators removed here.
        default:
            // Dropped field: also drop the separator that joined it.
            while (!out.isEmpty() && (out.endsWith(QLatin1Char(' ')) || out.endsWith(QChar(0x202F)) ||
                                      out.endsWith(QChar(0x00A0))))
                out.chop(1);
            break;
        }
    }
    // Direction marks only steer bidi display; the table has no use for them.
    out.remove(QChar(0x200E));
    out.remove(QChar(0x200F));
    out.remove(QChar(0x061C));
    out.replace(QChar(0x202F), QLatin1Char(' '));
    out.replace(QChar(0x00A0), QLatin1Char(' '));
    // Trims the ends and squeezes runs of blanks to one, such as the blank left in front when a
    // dropped field opened the pattern. This reaches into quoted text too.
    return out.simplified();
}

// Text between the first field and the next one of the given letters.
QString separatorAfterFirstField(const QString& pattern, const QString& letters)
{
    // Skips whatever stands before the first field: "tt h:mm" with the letters "Hh" starts at the
    // h and gives ":". If none of the letters occurs, the result is empty.
    int i = 0;
    while (i < pattern.size() && !letters.contains(pattern.at(i)))
        ++i;
    // Passes over the whole first field, so "dd.MM.yyyy" gives "." and "d. M. yyyy" gives ". "
    // with its blank.
    while (i < pattern.size() && letters.contains(pattern.at(i)))
        ++i;
    QString sep;
    // Stops at a quote as well as at a letter. "HH 'h' mm" therefore gives a single blank, and
    // "HH'h'mm" gives an empty string; joinTimeFields() recognises worded patterns by such
    // results.
    while (i < pattern.size() && !pattern.at(i).isLetter() && pattern.at(i) != QLatin1Char('\''))
        sep += pattern.at(i++);
    return sep;
}

// Reduces the variants of a grouping mark to one form each: the Arabic comma and the Arabic
// thousands separator become ",", the plain and the narrow no-break space become U+00A0. Other
// marks pass unchanged.
QString normaliseGroup(QString s)
{
    if (s == QString(QChar(0x060C)) || s == QString(QChar(0x066C)))
        return QStringLiteral(",");
    if (s == QString(QChar(0x202F)) || s == QLatin1String(" "))
        return QString(QChar(0x00A0));
    return s;
}

// Turns an ICU currency pattern into the two layout numbers of Record. For "#,##0.00 ¤" the number
// starts at 0, the symbol is at 9 and a blank is at 8, so pos is 3 ("n $"), and without a negative
// part neg is 8 ("-n $").
void currencyLayout(const QString& pattern, int& pos, int& neg)
{
    // A semicolon separates the positive pattern from an optional negative one. The symbol and
    // number are looked up in the positive part alone, so a negative part cannot affect pos.
    const QString positive = pattern.section(QLatin1Char(';'), 0, 0);
    const int sym = positive.indexOf(QChar(0x00A4));
    const int num = positive.indexOf(QRegExp(QStringLiteral("[#0]")));
    const auto isSpace = [](QChar c) { return c.isSpace() || c == QChar(0x00A0) || c == QChar(0x202F); };
    // An empty pattern ends here too, which is what fromIcuLocale() passes when it gets no
    // DecimalFormat. The result is then pos 0 and neg 1.
    if (sym < 0 || num < 0) {
        pos = 0;
    } else if (sym < num) {
        // Symbol in front: the character right after it decides between "$ n" (2) and "$n" (0).
        pos = (sym + 1 < positive.size() && isSpace(positive.at(sym + 1))) ? 2 : 0;
    } else {
        // Symbol behind: the character right before it decides between "n $" (3) and "n$" (1).
        pos = (sym > 0 && isSpace(positive.at(sym - 1))) ? 3 : 1;
    }
    // Without a negative pattern of its own the sign goes in front of the whole.
    static const int negFor[4] = {1, 5, 9, 8};
    // Indexed by pos: "$n" gives 1 "-$n", "n$" gives 5 "-n$", "$ n" gives 9 "-$ n" and "n $" gives
    // 8 "-n $". The value also stands when the explicit negative pattern below matches no known
    // layout.
    neg = negFor[pos];
    const QString negative = pattern.section(QLatin1Char(';'), 1, 1);
    if (negative.isEmpty())
        return;
    // Layout of the explicit negative pattern: $ symbol, n number, - sign, blank.
    QString layout;
    // Characters without a part in the layout, such as grouping and decimal marks, are skipped, so
    // all the digits fold into one n. "(¤#,##0.00)" is reduced to "($n)", which is entry 0.
    for (const QChar c : negative) {
        if (c == QChar(0x00A4))
            layout += QLatin1Char('$');
        else if (c == QLatin1Char('-'))
            layout += QLatin1Char('-');
        else if (c == QLatin1Char('(') || c == QLatin1Char(')'))
            layout += c;
        else if (isSpace(c) && !layout.endsWith(QLatin1Char(' ')))
            layout += QLatin1Char(' ');
        else if ((c == QLatin1Char('#') || c == QLatin1Char('0')) && !layout.endsWith(QLatin1Char('n')))
            layout += QLatin1Char('n');
    }
    // The position in this array is the number written to the table. Entries must keep their
    // places, because negFor, platformNegativeCurrency() and the pinned records use the same
    // numbers.
    static const char* const kNegative[16] = {"($n)", "-$n",  "$-n",   "$n-",  "(n$)", "-n$",
                                              "n-$",  "n$-",  "-n $",  "-$ n", "n $-", "$ n-",
                                              "$ -n", "n- $", "($ n)", "(n $)"};
    for (int i = 0; i < 16; ++i) {
        // Blanks at either end are ignored, while a blank inside counts: "$-n" is 2 but "$ -n" is
        // 12.
        if (layout.trimmed() == QLatin1String(kNegative[i])) {
            neg = i;
            return;
        }
    }
}

// Negative currency layouts of the platform's own tables that CLDR does not
// carry (it writes a leading minus almost everywhere).
int platformNegativeCurrency(const QString& name)
{
    // Keys are full culture names, so the entry for fr-CA leaves "fr" and the other French
    // cultures alone. Only the negative layout is replaced; the positive one still comes from ICU.
    static const QHash<QString, int> kLayouts{
        {QStringLiteral("fr-CA"), 15},  // (n $)
        {QStringLiteral("km-KH"), 6},   // n-$
        {QStringLiteral("tt-RU"), 10},  // n $-
        {QStringLiteral("sah-RU"), 13}, // n- $
    };
    // -1 means no entry. It cannot be mistaken for a layout, since those start at 0.
    return kLayouts.value(name, -1);
}

// A time pattern must join its fields with ":" or "." (the time text parser reads
// only those). CLDR writes some with words ("HH 'h' mm"); those are rebuilt from
// their fields joined by ":", the designator kept on its side.
QString joinTimeFields(const QString& pattern)
{
    // Expects a pattern that has been through convertPattern(), where hours are H or h and the
    // designator is "tt". The text after the hour must be exactly ":" or "." for the pattern to be
    // kept as it is.
    const QString sep = separatorAfterFirstField(pattern, QStringLiteral("Hh"));
    if (sep == QLatin1String(":") || sep == QLatin1String("."))
        return pattern;
    // For "HH 'h' mm" the separator is a blank, the quoted h is skipped, the fields are HH and mm,
    // and the result is "HH:mm".
    QStringList fields;
    bool designatorFirst = false;
    bool designator = false;
    for (int i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('\'')) {
            // Quoted words are passed over whole; the h in 'h' would otherwise be collected as
            // another hour field.
            const int end = pattern.indexOf(QLatin1Char('\''), i + 1);
            i = end < 0 ? pattern.size() : end + 1;
            continue;
        }
        int n = 1;
        while (i + n < pattern.size() && pattern.at(i + n) == c)
            ++n;
        if (c == QLatin1Char('H') || c == QLatin1Char('h') || c == QLatin1Char('m') || c == QLatin1Char('s'))
            fields << QString(n, c);
        else if (c == QLatin1Char('t') && n == 2) {
            designator = true;
            // True when no time field has been collected yet, so "tt h mm" becomes "tt h:mm" and
            // "h mm tt" becomes "h:mm tt".
            designatorFirst = fields.isEmpty();
        }
        // Moves past separators and unknown letters too; they add nothing to the fields and so
        // vanish from the result.
        i += n;
    }
    QString out = fields.join(QLatin1Char(':'));
    if (designator)
        out = designatorFirst ? QStringLiteral("tt ") + out : out + QStringLiteral(" tt");
    return out;
}

// Builds one record from ICU alone, apart from a few rules by language or name. The order matters:
// patterns are converted and rejoined before separators and the 24-hour test are taken from them,
// and the decimal separator is settled before the list separator is chosen from it.
Record fromIcuLocale(const Culture& c)
{
    Record r;
    r.name = QString::fromLatin1(c.name);
    const QByteArray icuName = c.icu ? QByteArray(c.icu) : QByteArray(c.name).replace('-', '_');
    const icu::Locale loc(icuName.constData());
    // A second locale, for everything but the language codes. Its keywords ask for Western digits
    // and the Gregorian calendar; without them Thai dates would follow the Buddhist calendar and
    // Persian numbers would bring their own separators.
    icu::Locale latn(icuName.constData());
    UErrorCode err = U_ZERO_ERROR;
    latn.setKeywordValue("numbers", "latn", err);
    latn.setKeywordValue("calendar", "gregorian", err);

    // ICU returns a three-letter code for a language that has no two-letter one, so fil-PH gets
    // "fil" here.
    r.two = QString::fromLatin1(loc.getLanguage());
    r.three = QString::fromLatin1(loc.getISO3Language());
    // A default derived from the ISO code; pin() sets the real value where the two differ, as for
    // de-CH, which would be "DEU" here and is pinned to "DES".
    r.windows = r.three.toUpper();

    // Takes ownership of the formatter, which ICU creates for the caller to delete. A null pointer
    // or another kind of formatter yields an empty pattern.
    const auto pattern = [&](icu::DateFormat* f) {
        icu::UnicodeString p;
        if (auto* s = dynamic_cast<icu::SimpleDateFormat*>(f))
            s->toPattern(p);
        delete f;
        return fromIcu(p);
    };
    r.shortDate =
        convertPattern(pattern(icu::DateFormat::createDateInstance(icu::DateFormat::kShort, latn)), true);
    // The full style is the one that includes the weekday name.
    r.longDate =
        convertPattern(pattern(icu::DateFormat::createDateInstance(icu::DateFormat::kFull, latn)), true);
    r.shortTime =
        convertPattern(pattern(icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, latn)), true);
    // The medium style has seconds. The long and full styles would add a time zone, for which the
    // table has no letter.
    r.longTime =
        convertPattern(pattern(icu::DateFormat::createTimeInstance(icu::DateFormat::kMedium, latn)), true);
    // Must come before timeSep is taken: for "HH 'h' mm" the separator would otherwise be a blank
    // instead of ":".
    r.shortTime = joinTimeFields(r.shortTime);
    r.longTime = joinTimeFields(r.longTime);
    r.dateSep = separatorAfterFirstField(r.shortDate, QStringLiteral("dMy"));
    r.timeSep = separatorAfterFirstField(r.shortTime, QStringLiteral("Hh"));

    // ICU functions return at once when they are handed a failed status, so it is reset to keep an
    // earlier failure from spoiling this step.
    err = U_ZERO_ERROR;
    icu::DateFormatSymbols symbols(latn, err);
    int32_t count = 0;
    // The array belongs to symbols, so the two strings are copied out. With fewer than two entries
    // am and pm stay empty.
    const icu::UnicodeString* ampm = symbols.getAmPmStrings(count);
    if (count >= 2) {
        r.am = fromIcu(ampm[0]);
        r.pm = fromIcu(ampm[1]);
    }
    // French cultures carry no designators: times are always 24-hour there. Nor do
    // the 24-hour cultures for which CLDR has only the generic "AM"/"PM" (no word
    // of their own), except the languages that do write AM and PM.
    static const QStringList kWritesAmPm{QStringLiteral("id"), QStringLiteral("kl"), QStringLiteral("mt"),
                                         QStringLiteral("rw"), QStringLiteral("sw"), QStringLiteral("tt"),
                                         QStringLiteral("xh"), QStringLiteral("zu")};
    // Tests the converted patterns, where any designator field has become "tt".
    const bool twentyFourHour =
        !r.shortTime.contains(QLatin1String("tt")) && !r.longTime.contains(QLatin1String("tt"));
    const bool genericAmPm = r.am == QLatin1String("AM") && r.pm == QLatin1String("PM");
    // With "HH:mm", "HH:mm:ss" and plain "AM"/"PM" a culture loses its designators unless its
    // language is listed above. With "h:mm tt" or words of its own it keeps them. The French rule
    // goes by language, so it covers fr-CA and the rest.
    r.hasAmPm =
        r.two != QLatin1String("fr") && !(twentyFourHour && genericAmPm && !kWritesAmPm.contains(r.two));

    err = U_ZERO_ERROR;
    icu::DecimalFormatSymbols dfs(latn, err);
    r.decimal = fromIcu(dfs.getSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol));
    r.thousand = normaliseGroup(fromIcu(dfs.getSymbol(icu::DecimalFormatSymbols::kGroupingSeparatorSymbol)));
    // Any other mark, or an empty string, becomes ".". The choice of the list separator below then
    // has just two cases to tell apart.
    if (r.decimal != QLatin1String(",") && r.decimal != QLatin1String("."))
        r.decimal = QStringLiteral(".");

    // These languages use the Arabic semicolon, and Uyghur below the Arabic comma. For the others
    // the list separator avoids the decimal one: "," as decimal gives ";", anything else gives
    // ",".
    if (r.two == QLatin1String("fa") || r.two == QLatin1String("ps") || r.two == QLatin1String("ur"))
        r.list = QString(QChar(0x061B));
    else if (r.two == QLatin1String("ug"))
        r.list = QString(QChar(0x060C));
    else
        r.list = r.decimal == QLatin1String(",") ? QStringLiteral(";") : QStringLiteral(",");

    err = U_ZERO_ERROR;
    // The caller owns the formatter, hence the unique_ptr. If ICU returns none, the cast below
    // gives null and the pattern stays empty, which currencyLayout() accepts.
    std::unique_ptr<icu::NumberFormat> cf(icu::NumberFormat::createCurrencyInstance(latn, err));
    icu::UnicodeString cp;
    if (auto* df = dynamic_cast<icu::DecimalFormat*>(cf.get()))
        df->toPattern(cp);
    currencyLayout(fromIcu(cp), r.currencyPos, r.currencyNeg);
    // Has to follow currencyLayout(), which sets currencyNeg on every path.
    if (platformNegativeCurrency(r.name) >= 0)
        r.currencyNeg = platformNegativeCurrency(r.name);

    // Goes by the full name, so the neutral "fa" keeps the default window.
    if (r.name == QLatin1String("fa-IR") || r.name == QLatin1String("fa-AF") ||
        r.name == QLatin1String("ps-AF"))
        r.window = 1409;
    return r;
}

// Records users and tests rely on, kept as they stand whatever CLDR says.
void pin(QHash<QString, Record>& records)
{
    // Changes the stored record in place, so a field that the lambda does not mention keeps its
    // ICU value. operator[] would create an empty record for an unknown name, and main() writes
    // only the names it collected from kCultures.
    const auto set = [&](const char* name, auto&& change) {
        Record& r = records[QString::fromLatin1(name)];
        change(r);
    };
    set("en-US", [](Record& r) {
        // Everything except the name and the two ISO codes is set, so nothing else in this record
        // depends on the ICU data.
        r.windows = QStringLiteral("ENU");
        r.shortDate = QStringLiteral("M/d/yyyy");
        r.longDate = QStringLiteral("dddd, MMMM d, yyyy");
        r.shortTime = QStringLiteral("h:mm tt");
        r.longTime = QStringLiteral("h:mm:ss tt");
        // The separators were derived before pin() runs and are not computed again. Whoever
        // changes a pinned pattern must change the matching separator with it.
        r.dateSep = QStringLiteral("/");
        r.timeSep = QStringLiteral(":");
        r.list = QStringLiteral(",");
        r.thousand = QStringLiteral(",");
        r.decimal = QStringLiteral(".");
        r.hasAmPm = true;
        r.am = QStringLiteral("AM");
        r.pm = QStringLiteral("PM");
        r.currencyPos = 0;
        // Layout 0 is "($n)". The rule in currencyLayout() for a pattern without a negative part
        // would give 1, "-$n".
        r.currencyNeg = 0;
        r.window = 2029;
    });
    set("fr-FR", [](Record& r) {
        r.windows = QStringLiteral("FRA");
        r.shortDate = QStringLiteral("dd/MM/yyyy");
        r.longDate = QStringLiteral("dddd d MMMM yyyy");
        r.shortTime = QStringLiteral("HH:mm");
        r.longTime = QStringLiteral("HH:mm:ss");
        r.dateSep = QStringLiteral("/");
        r.timeSep = QStringLiteral(":");
        r.list = QStringLiteral(";");
        r.thousand = QString(QChar(0x00A0));
        r.decimal = QStringLiteral(",");
        // The designator elements are then left out, so am and pm need no value here.
        r.hasAmPm = false;
        r.currencyPos = 3;
        r.currencyNeg = 8;
        r.window = 2029;
    });
    set("de-CH", [](Record& r) {
        r.windows = QStringLiteral("DES");
        r.shortDate = QStringLiteral("dd.MM.yyyy");
        r.longDate = QStringLiteral("dddd, d. MMMM yyyy");
        r.shortTime = QStringLiteral("HH:mm");
        r.longTime = QStringLiteral("HH:mm:ss");
        r.dateSep = QStringLiteral(".");
        r.timeSep = QStringLiteral(":");
        r.list = QStringLiteral(";");
        r.thousand = QStringLiteral("'");
        r.decimal = QStringLiteral(".");
        r.hasAmPm = true;
        r.am = QStringLiteral("vorm.");
        r.pm = QStringLiteral("nachm.");
        r.currencyPos = 2;
        // Layout 2 is "$-n", without the blank that the positive layout "$ n" has.
        r.currencyNeg = 2;
        r.window = 2029;
    });
    set("fi-FI", [](Record& r) {
        r.windows = QStringLiteral("FIN");
        r.shortDate = QStringLiteral("d.M.yyyy");
        r.longDate = QStringLiteral("dddd d. MMMM yyyy");
        r.shortTime = QStringLiteral("H.mm");
        r.longTime = QStringLiteral("H.mm.ss");
        r.dateSep = QStringLiteral(".");
        // Finnish times use a dot, which joinTimeFields() and the time text parser accept beside
        // ":".
        r.timeSep = QStringLiteral(".");
        r.list = QStringLiteral(";");
        r.thousand = QString(QChar(0x00A0));
        r.decimal = QStringLiteral(",");
        r.hasAmPm = true;
        r.am = QStringLiteral("ap.");
        r.pm = QStringLiteral("ip.");
        r.currencyPos = 3;
        r.currencyNeg = 8;
        r.window = 2029;
    });
    set("ko-KR", [](Record& r) {
        r.windows = QStringLiteral("KOR");
        r.shortDate = QStringLiteral("yyyy-MM-dd");
        // The Korean words are quoted, the form in which convertPattern() passes literal text on.
        r.longDate = QString::fromUtf8("yyyy'년' M'월' d'일' dddd");
        r.shortTime = QStringLiteral("tt h:mm");
        r.longTime = QStringLiteral("tt h:mm:ss");
        r.dateSep = QStringLiteral("-");
        r.timeSep = QStringLiteral(":");
        r.list = QStringLiteral(",");
        r.thousand = QStringLiteral(",");
        r.decimal = QStringLiteral(".");
        // am and pm are not set here, so the words from ICU are written.
        r.hasAmPm = true;
        r.currencyPos = 0;
        r.currencyNeg = 1;
        r.window = 2029;
    });
    set("ar-SA", [](Record& r) {
        r.windows = QStringLiteral("ARA");
        // The one pinned short date with a two-digit year; convertPattern() is called with
        // fullYear and would give "yyyy".
        r.shortDate = QStringLiteral("dd/MM/yy");
        r.longDate = QStringLiteral("dd/MMMM/yyyy");
        r.shortTime = QStringLiteral("hh:mm tt");
        r.longTime = QStringLiteral("hh:mm:ss tt");
        r.dateSep = QStringLiteral("/");
        r.timeSep = QStringLiteral(":");
        r.list = QStringLiteral(";");
        r.thousand = QStringLiteral(",");
        r.decimal = QStringLiteral(".");
        r.hasAmPm = true;
        r.currencyPos = 3;
        r.currencyNeg = 8;
        r.window = 1451;
    });
    set("th-TH", [](Record& r) {
        r.windows = QStringLiteral("THA");
        r.shortDate = QStringLiteral("d/M/yyyy");
        r.longDate = QStringLiteral("d MMMM yyyy");
        r.shortTime = QStringLiteral("H:mm");
        r.longTime = QStringLiteral("H:mm:ss");
        r.dateSep = QStringLiteral("/");
        r.timeSep = QStringLiteral(":");
        r.list = QStringLiteral(",");
        r.thousand = QStringLiteral(",");
        r.decimal = QStringLiteral(".");
        r.hasAmPm = true;
        r.am = QStringLiteral("AM");
        r.pm = QStringLiteral("PM");
        r.currencyPos = 0;
        r.currencyNeg = 1;
        r.window = 2572;
    });
    // Their list separator equals the decimal separator, as in the platform's own
    // tables; readers of the table resolve that clash.
    for (const char* name : {"af", "af-ZA", "en-ZA", "sq-AL", "vi", "vi-VN"}) {
        set(name, [](Record& r) {
            // fromIcuLocale() would pair a decimal comma with ";", so both values are set together
            // here.
            r.decimal = QStringLiteral(",");
            r.list = QStringLiteral(",");
        });
    }
    set("hu-HU", [](Record& r) {
        // Only the short date and its separator are pinned. The separator includes the blank, as
        // separatorAfterFirstField() would return it for this pattern.
        r.shortDate = QStringLiteral("yyyy. MM. dd.");
        r.dateSep = QStringLiteral(". ");
    });
}

QString esc(QString s)
{
    // The ampersand goes first. Done later, it would hit the entities just inserted and turn
    // "&lt;" into "&amp;lt;". The quote is escaped because values are also written as attributes.
    s.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    s.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    s.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    s.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s output.xml\n", argv[0]);
        return 2;
    }
    // QHash has no fixed order, so the names are kept apart and the output follows kCultures from
    // run to run.
    QStringList order;
    QHash<QString, Record> records;
    for (const Culture& c : kCultures) {
        const Record r = fromIcuLocale(c);
        // Checked before inserting, since insert() would silently replace the first record.
        if (records.contains(r.name)) {
            std::fprintf(stderr, "duplicate culture %s\n", c.name);
            return 1;
        }
        order << r.name;
        records.insert(r.name, r);
    }
    // Runs once all records exist; a record filled after this would overwrite its pinned values.
    pin(records);

    QString out;
    const QString nl = QStringLiteral("\r\n");
    // The byte order mark becomes the first three bytes of the file when the text is encoded as
    // UTF-8.
    out += QChar(0xFEFF);
    out += QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>") + nl;
    out += QStringLiteral("<root>") + nl + QStringLiteral("  <fmts version=\"1\">") + nl;
    // Appends one line to out. The value is escaped, the tag is written as given.
    const auto elem = [&](const char* indent, const char* tag, const QString& value) {
        out += QLatin1String(indent) + QLatin1Char('<') + QLatin1String(tag) + QLatin1Char('>') + esc(value) +
               QLatin1String("</") + QLatin1String(tag) + QLatin1Char('>') + nl;
    };
    for (const QString& name : order) {
        const Record& r = records.value(name);
        // convertPattern() drops era fields and turns e into d's, so a stray e would come from
        // quoted text. Pinned dates are checked as well. The output file has not been opened yet,
        // so stopping here leaves an existing table as it was.
        if (r.shortDate.startsWith(QLatin1Char('g')) || r.shortDate.contains(QLatin1Char('e'))) {
            std::fprintf(stderr, "unreadable short date for %s\n", qPrintable(name));
            return 1;
        }
        // The form of arg() with several strings substitutes them in one pass, so a percent sign
        // inside a value is not taken for a placeholder.
        out += QStringLiteral("    <fmt ToString=\"%1\" Name=\"%1\" TwoLetterISOLanguageName=\"%2\" "
                              "ThreeLetterISOLanguageName=\"%3\" ThreeLetterWindowsLanguageName=\"%4\">")
                   .arg(esc(r.name), esc(r.two), esc(r.three), esc(r.windows)) +
               nl;
        out += QStringLiteral("      <DateTime>") + nl;
        elem("        ", "ShortDateFormat", r.shortDate);
        elem("        ", "LongDateFormat", r.longDate);
        elem("        ", "DateSeparator", r.dateSep);
        elem("        ", "ShortTimeFormat", r.shortTime);
        elem("        ", "LongTimeFormat", r.longTime);
        elem("        ", "TimeSeparator", r.timeSep);
        if (r.hasAmPm) {
            elem("        ", "TimeAMString", r.am);
            elem("        ", "TimePMString", r.pm);
        }
        out += QStringLiteral("      </DateTime>") + nl;
        out += QStringLiteral("      <ListSeparator val=\"%1\" />").arg(esc(r.list)) + nl;
        out += QStringLiteral("      <NumberFormat>") + nl;
        elem("        ", "ThousandSeparator", r.thousand);
        elem("        ", "DecimalSeparator", r.decimal);
        elem("        ", "CurrencyPositivePattern", QString::number(r.currencyPos));
        elem("        ", "CurrencyNegativePattern", QString::number(r.currencyNeg));
        out += QStringLiteral("      </NumberFormat>") + nl;
        out += QStringLiteral("      <TwoDigitYearCenturyWindow val=\"%1\" />").arg(r.window) + nl;
        out += QStringLiteral("    </fmt>") + nl;
    }
    out += QStringLiteral("  </fmts>") + nl + QStringLiteral("</root>") + nl;

    // Opened only when the whole text is ready, and without the Text flag, so the CR LF line ends
    // reach the disk unchanged on any platform.
    QFile f(QString::fromLocal8Bit(argv[1]));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    f.write(out.toUtf8());
    std::fprintf(stderr, "%d cultures written\n", int(order.size()));
    return 0;
}
