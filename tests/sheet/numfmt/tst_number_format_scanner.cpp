/*
 * Checks how format codes are split into typed symbols, and how keywords and colours translate
 * between cultures. The scanner is reached through a table built for a culture, which decides the
 * letters and separators it understands. scanFormat() returns 0 on success, rewrites the text in
 * normalised form and leaves the details in the scanner's public fields, so a test reads those
 * fields after the scan and before another one. Refused codes give a non-zero result and leave the
 * text unchanged.
 */
#include "sheet/numfmt/number_format_scanner.h"
#include "sheet/numfmt/number_format_table.h"

#include <QtTest>

using namespace KS;

namespace {

// Symbols of the last scan that survived, as "text|type" items.
QStringList symbolsOf(const CNumberFormatScanner& s)
{
    QStringList out;
    // nSymbols still counts slots that were emptied when neighbours were merged, so those are
    // skipped by type.
    for (int i = 0; i < s.nSymbols; ++i) {
        if (s.nType[i] != NF_SYMBOLTYPE_EMPTY)
            out << s.sStr[i] + QLatin1Char('|') + QString::number(s.nType[i]);
    }
    return out;
}

} // namespace

// The slots that scan or look up words build a table of their own, so the fields left by one scan
// cannot leak into another row.
class TestNumberFormatScanner : public QObject
{
    Q_OBJECT
private slots:
    void keywordTexts_data()
    {
        QTest::addColumn<QString>("culture");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        // clang-format off
        // A row named by its culture and keyword, as "fr-FR NF_KEY_D".
#define KEYWORD_ROW(culture, key, text) QTest::newRow(culture " " #key) << QStringLiteral(culture) << int(key) << QString(text)
        KEYWORD_ROW("fr-FR", NF_KEY_D, "J");
        KEYWORD_ROW("fr-FR", NF_KEY_YY, "AA");
        // The letter A already means the year in French, as the row above shows, so the weekday
        // keyword has to use another letter.
        KEYWORD_ROW("fr-FR", NF_KEY_AAA, "OOO");
        KEYWORD_ROW("fr-FR", NF_KEY_BROWN, "BRUN");
        KEYWORD_ROW("fr-FR", NF_KEY_GENERAL, "STANDARD");
        KEYWORD_ROW("fr-FR", NF_KEY_COLOR, "COULEUR");
        KEYWORD_ROW("fr-FR", NF_KEY_RED, "ROUGE");
        KEYWORD_ROW("de-DE", NF_KEY_D, "T");
        KEYWORD_ROW("de-DE", NF_KEY_YY, "JJ");
        KEYWORD_ROW("de-DE", NF_KEY_M, "M");
        KEYWORD_ROW("de-DE", NF_KEY_H, "H");
        KEYWORD_ROW("de-DE", NF_KEY_BOOLEAN, "LOGISCH");
        KEYWORD_ROW("de-DE", NF_KEY_GREY, "GRAU");
        KEYWORD_ROW("de-DE", NF_KEY_GENERAL, "STANDARD");
        // The upper-case form keeps "ß" instead of expanding it to "SS". The macro wraps the text
        // in QString(...), so it takes plain literals as well as converted strings like this one.
        KEYWORD_ROW("de-DE", NF_KEY_WHITE, QString::fromUtf8("WEIß"));
        // Finnish has separate letters for month (K) and minute (M, a few rows below), so a lone M
        // is not a month as it is in English or German.
        KEYWORD_ROW("fi-FI", NF_KEY_M, "K");
        KEYWORD_ROW("fi-FI", NF_KEY_H, "T");
        KEYWORD_ROW("fi-FI", NF_KEY_D, "P");
        KEYWORD_ROW("fi-FI", NF_KEY_YY, "VV");
        KEYWORD_ROW("fi-FI", NF_KEY_GENERAL, "YLEINEN");
        KEYWORD_ROW("fi-FI", NF_KEY_MI, "M");
        KEYWORD_ROW("pt-BR", NF_KEY_GENERAL, QString::fromUtf8("ESTÁNDAR"));
        KEYWORD_ROW("pt-BR", NF_KEY_YY, "AA");
        KEYWORD_ROW("es-ES", NF_KEY_GENERAL, "GENERAL");
        KEYWORD_ROW("es-ES", NF_KEY_YY, "AA");
        KEYWORD_ROW("nb-NO", NF_KEY_YY, QString::fromUtf8("ÅÅ"));
        KEYWORD_ROW("nb-NO", NF_KEY_YYYY, QString::fromUtf8("ÅÅÅÅ"));
        KEYWORD_ROW("nb-NO", NF_KEY_H, "T");
        KEYWORD_ROW("nb-NO", NF_KEY_HH, "TT");
        KEYWORD_ROW("nb-NO", NF_KEY_GENERAL, "STANDARD");
        // nb-NO gives no language index: the name-table words stay English.
        KEYWORD_ROW("nb-NO", NF_KEY_RED, "RED");
        KEYWORD_ROW("nb-NO", NF_KEY_TRUE, "TRUE");
        KEYWORD_ROW("nb-NO", NF_KEY_COLOR, "COLOR");
        KEYWORD_ROW("en-US", NF_KEY_D, "D");
        KEYWORD_ROW("en-US", NF_KEY_GENERAL, "GENERAL");
        KEYWORD_ROW("en-US", NF_KEY_FALSE, "FALSE");
        // A code with no word of its own yields an empty string.
        KEYWORD_ROW("en-US", NF_KEY_UNUSED4, "");
        KEYWORD_ROW("it-IT", NF_KEY_G, "X");
        // clang-format on
#undef KEYWORD_ROW
    }
    void keywordTexts()
    {
        QFETCH(QString, culture);
        QFETCH(int, code);
        QFETCH(QString, text);
        CNumberFormatTable table(nullptr, culture);
        QCOMPARE(table.scanner()->keyword(code), text);
    }

    void keywordAt_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("keyword");
        // clang-format off
        QTest::newRow("mmmm yyyy") << "mmmm yyyy" << int(NF_KEY_MMMM);
        // The lookup sees just the characters and reports the month keyword even before ":SS".
        // Telling minutes from months takes the neighbouring symbols, which is done during a full
        // scan; see the hh:mm:ss row of symbols_data().
        QTest::newRow("MM:SS")     << "MM:SS" << int(NF_KEY_MM);
        QTest::newRow("NNNN")      << "NNNN" << int(NF_KEY_NNNN);
        QTest::newRow("NNN")       << "NNN" << int(NF_KEY_NNN);
        QTest::newRow("E+00")      << "E+00" << int(NF_KEY_EC);
        QTest::newRow("General")   << "General" << int(NF_KEY_GENERAL);
        // Zero means that no keyword starts at this position.
        QTest::newRow("none")      << "xyz" << 0;
        // clang-format on
    }
    void keywordAt()
    {
        QFETCH(QString, code);
        QFETCH(int, keyword);
        CNumberFormatTable table(nullptr, QStringLiteral("en-US"));
        QCOMPARE(table.scanner()->keywordAt(code, 0), keyword);
    }

    void colorFromName_data()
    {
        QTest::addColumn<QString>("culture");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("newName");
        QTest::addColumn<QString>("rgb");
        // clang-format off
        QTest::newRow("red")      << "en-US" << "red" << true << "RED" << "#ff0000";
        // English colour names are accepted in other cultures too, and the name is replaced by the
        // local one.
        QTest::newRow("fr red")   << "fr-FR" << "red" << true << "ROUGE" << "#ff0000";
        QTest::newRow("fr rouge") << "fr-FR" << "Rouge" << true << "ROUGE" << "#ff0000";
        QTest::newRow("Color7")   << "en-US" << "Color7" << true << "COLOR7" << "#ff00ff";
        // The number is read as an integer and written back in its plain form, so a leading zero
        // or plus sign disappears. A blank before the number is refused, as the "COLOR 7" row
        // shows.
        QTest::newRow("COLOR07")  << "en-US" << "COLOR07" << true << "COLOR7" << "#ff00ff";
        QTest::newRow("COLOR+7")  << "en-US" << "COLOR+7" << true << "COLOR7" << "#ff00ff";
        // Numbers run from 1 to 56. The two rows just outside that range are refused and leave the
        // name as it was typed.
        QTest::newRow("COLOR0")   << "en-US" << "COLOR0" << false << "COLOR0" << "";
        QTest::newRow("COLOR57")  << "en-US" << "COLOR57" << false << "COLOR57" << "";
        QTest::newRow("COLOR 7")  << "en-US" << "COLOR 7" << false << "COLOR 7" << "";
        QTest::newRow("unknown")  << "en-US" << "Pink" << false << "Pink" << "";
        // "ß" is compared as itself, never expanded to "SS".
        QTest::newRow("weiß")     << "de-DE" << QString::fromUtf8("weiß") << true << QString::fromUtf8("WEIß") << "#ffffff";
        QTest::newRow("WEISS")    << "de-DE" << "WEISS" << false << "WEISS" << "";
        // clang-format on
    }
    void colorFromName()
    {
        QFETCH(QString, culture);
        QFETCH(QString, name);
        QFETCH(bool, found);
        QFETCH(QString, newName);
        QFETCH(QString, rgb);
        CNumberFormatTable table(nullptr, culture);
        QColor color;
        // Must run before name is compared, because the call replaces it with the culture's
        // upper-case keyword when the colour is found.
        QCOMPARE(table.scanner()->colorFromName(name, color), found);
        QCOMPARE(name, newName);
        // The colour starts out invalid and has to stay so when the name is unknown.
        QCOMPARE(color.isValid(), found);
        if (found)
            QCOMPARE(color.name(), rgb);
    }

    void colorNames()
    {
        CNumberFormatTable table(nullptr, QStringLiteral("en-US"));
        const CNumberFormatScanner& s = *table.scanner();
        QCOMPARE(s.colorName(QColor(0x00, 0x00, 0xFF)), QStringLiteral("BLUE"));
        // A colour that is not in the palette has no name, and neither has an invalid one, so both
        // give an empty string.
        QCOMPARE(s.colorName(QColor(0x12, 0x34, 0x56)), QString());
        QCOMPARE(s.colorName(QColor()), QString());
        // Brown and grey are not colour names files accept: written by number.
        QCOMPARE(s.colorName(QColor(0x80, 0x80, 0x00)), QStringLiteral("COLOR12"));
        QCOMPARE(s.colorName(QColor(0x80, 0x80, 0x80)), QStringLiteral("COLOR16"));
        // The numbering starts at 1 with black; 56, checked below, is the highest number that
        // colorFromName() accepts.
        QCOMPARE(CNumberFormatScanner::numberedColor(1).name(), QStringLiteral("#000000"));
        QCOMPARE(CNumberFormatScanner::numberedColor(9).name(), QStringLiteral("#800000"));
        QCOMPARE(CNumberFormatScanner::numberedColor(15).name(), QStringLiteral("#c0c0c0"));
        QCOMPARE(CNumberFormatScanner::numberedColor(56).name(), QStringLiteral("#333333"));
        QCOMPARE(CNumberFormatScanner::overflowText(), QStringLiteral("#############"));
    }

    void scan_data()
    {
        // The info column packs five scanner fields into one string, so "#,##0.00" reads "0 4 2 0
        // 1": no scaling, four places before and two after the separator, no exponent, grouping
        // on. Refused codes have fillers in the last three columns.
        QTest::addColumn<QString>("culture");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("normalised");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("info"); // nT nPre nPost nExp bT
        const QString en = QStringLiteral("en-US");
        // clang-format off
        QTest::newRow("#,##0.00")            << en << "#,##0.00" << 0 << "#,##0.00" << int(NUMBERFORMAT_NUMBER) << "0 4 2 0 1";
        // The separator behind the last digit is counted in nT as one division by a thousand,
        // while the inner one sets bT for grouping.
        QTest::newRow("#,##0,")              << en << "#,##0," << 0 << "#,##0," << int(NUMBERFORMAT_NUMBER) << "1 4 0 0 1";
        QTest::newRow("#,??0")               << en << "#,??0" << 2 << "" << 0 << "";
        // With "?" in front, the separator is kept in the text but does not switch grouping on;
        // the mirrored code in the row above is refused altogether.
        QTest::newRow("?,##0")               << en << "?,##0" << 0 << "?,##0" << int(NUMBERFORMAT_NUMBER) << "0 4 0 0 0";
        // Grouping is remembered in bT, but a code with three places has no room for a separator,
        // so it disappears from the text. The next row has five places, and its separator moves to
        // three places from the right: "#,###0" becomes "##,##0".
        QTest::newRow("#,#0")                << en << "#,#0" << 0 << "##0" << int(NUMBERFORMAT_NUMBER) << "0 3 0 0 1";
        QTest::newRow("#,###0")              << en << "#,###0" << 0 << "##,##0" << int(NUMBERFORMAT_NUMBER) << "0 5 0 0 1";
        QTest::newRow("0.00E+00")            << en << "0.00E+00" << 0 << "0.00E+00" << int(NUMBERFORMAT_SCIENTIFIC) << "0 1 2 2 0";
        QTest::newRow("0.00E+")              << en << "0.00E+" << 6 << "" << 0 << "";
        QTest::newRow("0.00%")               << en << "0.00%" << 0 << "0.00%" << int(NUMBERFORMAT_PERCENT) << "0 1 2 0 0";
        QTest::newRow("# ?/?")               << en << "# ?/?" << 0 << "# ?/?" << int(NUMBERFORMAT_FRACTION) << "0 1 1 1 0";
        // A quoted blank separates the whole part from the fraction just as a bare one does, and
        // the quotes stay in the normalised text.
        QTest::newRow("quoted blank")        << en << "#\" \"?/?" << 0 << "#\" \"?/?" << int(NUMBERFORMAT_FRACTION) << "0 1 1 1 0";
        QTest::newRow("# ?/10")              << en << "# ?/10" << 5 << "" << 0 << "";
        QTest::newRow("nine places")         << en << "# ?/?????????" << 13 << "" << 0 << "";
        QTest::newRow("General")             << en << "General" << 0 << "General" << int(NUMBERFORMAT_NUMBER) << "1000 0 0 0 0";
        QTest::newRow("General0")            << en << "General0" << 7 << "" << 0 << "";
        QTest::newRow("@")                   << en << "@" << 0 << "@" << int(NUMBERFORMAT_TEXT) << "0 0 0 0 0";
        QTest::newRow("quoted")              << en << "\"abc\"" << 0 << "\"abc\"" << int(NUMBERFORMAT_DEFINED) << "0 0 0 0 0";
        QTest::newRow("hh:mm:ss")            << en << "hh:mm:ss" << 0 << "HH:MM:SS" << int(NUMBERFORMAT_TIME) << "0 0 0 0 0";
        QTest::newRow("mm/dd/yyyy")          << en << "mm/dd/yyyy" << 0 << "MM/DD/YYYY" << int(NUMBERFORMAT_DATE) << "0 0 0 0 0";
        // In time formats nT and bT take on another role: bT marks elapsed time and nT tells the
        // unit, 1 for hours here and 2 for minutes in the next row.
        QTest::newRow("[h]:mm")              << en << "[h]:mm" << 0 << "[H]:MM" << int(NUMBERFORMAT_TIME) << "1 0 0 0 1";
        QTest::newRow("[mm]:ss")             << en << "[mm]:ss" << 0 << "[MM]:SS" << int(NUMBERFORMAT_TIME) << "2 0 0 0 1";
        // A code can have one elapsed unit; a second bracket refuses it.
        QTest::newRow("[h]:[mm]")            << en << "[h]:[mm]" << 4 << "" << 0 << "";
        // nPost holds the number of decimals of the seconds. The same stop behind minutes is
        // refused two rows further down.
        QTest::newRow("ss.00")               << en << "hh:mm:ss.00" << 0 << "HH:MM:SS.00" << int(NUMBERFORMAT_TIME) << "0 0 2 0 0";
        QTest::newRow("date and ss.000")     << en << "yyyy-mm-dd hh:mm:ss.000" << 0 << "YYYY-MM-DD HH:MM:SS.000" << int(NUMBERFORMAT_DATETIME) << "0 0 3 0 0";
        QTest::newRow("stop not after s")    << en << "hh:mm.00" << 6 << "" << 0 << "";
        QTest::newRow("ss\\.00")             << en << "hh:mm:ss\\.00" << 0 << "HH:MM:SS\\.00" << int(NUMBERFORMAT_TIME) << "0 0 2 0 0";
        // nExp is 1 when the code has an AM/PM marker, although times have no exponent.
        QTest::newRow("AM/PM")               << en << "hh:mm AM/PM" << 0 << "HH:MM AM/PM" << int(NUMBERFORMAT_TIME) << "0 0 0 1 0";
        // A date keyword followed by a digit place is neither a date nor a number. The whole code
        // becomes literal text, so the letters are not even upper-cased. In the opposite order, in
        // the next row, the code is refused.
        QTest::newRow("yyyy 0")              << en << "yyyy 0" << 0 << "yyyy 0" << int(NUMBERFORMAT_DEFINED) << "0 0 0 0 0";
        QTest::newRow("0 yyyy")              << en << "0 yyyy" << 2 << "" << 0 << "";
        QTest::newRow("two fills")           << en << "*x*y0" << 4 << "" << 0 << "";
        // The second star is the character to fill with, not a second fill, so this is accepted
        // while "*x*y0" above is not.
        QTest::newRow("fill star")           << en << "**0" << 0 << "**0" << int(NUMBERFORMAT_NUMBER) << "0 1 0 0 0";
        // In Finnish the hour is T, so "h" is no keyword and the code stays as typed.
        QTest::newRow("fi h:mm")             << "fi-FI" << "h:mm" << 0 << "h:mm" << int(NUMBERFORMAT_DEFINED) << "0 0 0 0 0";
        QTest::newRow("fr currency")         << "fr-FR" << QString::fromUtf8("# ##0,00 €") << 0 << QString::fromUtf8("#\u00a0##0,00 €") << int(NUMBERFORMAT_CURRENCY) << "0 4 2 0 1";
        // The trailing blank is the French thousands separator, so it scales by a thousand and is
        // normalised to a no-break space like the inner one.
        QTest::newRow("fr scaling")          << "fr-FR" << "# ##0 " << 0 << QString::fromUtf8("#\u00a0##0\u00a0") << int(NUMBERFORMAT_NUMBER) << "1 4 0 0 1";
        // A currency sign in front leaves the type at plain number, whereas the same sign behind
        // the digits, two rows above, makes it a currency format.
        QTest::newRow("fr leading currency") << "fr-FR" << QString::fromUtf8("€# ##0,00") << 0 << QString::fromUtf8("€#\u00a0##0,00") << int(NUMBERFORMAT_NUMBER) << "0 4 2 0 1";
        QTest::newRow("de date")             << "de-DE" << "tt.mm.jjjj" << 0 << "TT.MM.JJJJ" << int(NUMBERFORMAT_DATE) << "0 0 0 0 0";
        QTest::newRow("currency bracket")    << en << QString::fromUtf8("[$€-407] #,##0.00") << 0 << QString::fromUtf8("[$€-407] #,##0.00") << int(NUMBERFORMAT_CURRENCY) << "0 4 2 0 1";
        // clang-format on
    }
    void scan()
    {
        QFETCH(QString, culture);
        QFETCH(QString, code);
        QFETCH(int, result);
        QFETCH(QString, normalised);
        QFETCH(int, type);
        QFETCH(QString, info);
        CNumberFormatTable table(nullptr, culture);
        CNumberFormatScanner& s = *table.scanner();
        // scanFormat() works on its argument in place; the copy keeps the typed code for the
        // comparison after a refusal.
        QString text = code;
        QCOMPARE(s.scanFormat(text), result);
        if (result != 0) {
            // A refused code must come back exactly as typed, so that it can be shown to the user
            // again.
            QCOMPARE(text, code);
            return;
        }
        QCOMPARE(text, normalised);
        QCOMPARE(s.eST, type);
        const QString got =
            QStringLiteral("%1 %2 %3 %4 %5").arg(s.nT).arg(s.nPre).arg(s.nPost).arg(s.nExp).arg(int(s.bT));
        QCOMPARE(got, info);
    }

    void symbols_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("symbols");
        // clang-format off
        QTest::newRow("#,##0.00")                   << "#,##0.00" << QStringList{"#|-5", ",|-7", "##0|-5", ".|-6", "00|-5"};
        QTest::newRow("#,##0,")                     << "#,##0," << QStringList{"#|-5", ",|-7", "##0|-5", ",|-7"};
        QTest::newRow("0.00E+00")                   << "0.00E+00" << QStringList{"0|-5", ".|-6", "00|-5", "E+|-8", "00|-5"};
        QTest::newRow("# ?/?")                      << "# ?/?" << QStringList{"#|-5", " |-11", "?|-5", "/|-9", "?|-5"};
        // MM between hours and seconds is type 5, the minute. Alone in the next row it is type 7,
        // the month.
        QTest::newRow("hh:mm:ss")                   << "hh:mm:ss" << QStringList{"HH|11", ":|-19", "MM|5", ":|-19", "SS|13"};
        QTest::newRow("mm")                         << "mm" << QStringList{"MM|7"};
        QTest::newRow("0.00%")                      << "0.00%" << QStringList{"0|-5", ".|-6", "00|-5", "%|-21"};
        // The bracket is split into an opening, an extension and a closing symbol, so the text
        // between can be read without searching for its ends.
        QTest::newRow("currency bracket")           << "[$-407]#,##0" << QStringList{"[$|-14", "-407|-13", "]|-14", "#|-5", ",|-7", "##0|-5"};
        // The quoted text and the escaped letter lose their marks and become a single literal
        // symbol.
        QTest::newRow("literal run")                << "0\" kg\"\\x" << QStringList{"0|-5", " kgx|-1"};
        QTest::newRow("calendar")                   << "[~buddhist]yyyy" << QStringList{"[~|-17", "buddhist|-16", "]|-17", "YYYY|21"};
        // Zeros merged into hundredths are not read again as literals.
        QTest::newRow("hundredths after a literal") << "s\"b\"00000000\"c\"" << QStringList{"S|12", "b|-1", "00000000|-5", "c|-1"};
        // clang-format on
    }
    void symbols()
    {
        QFETCH(QString, code);
        QFETCH(QStringList, symbols);
        CNumberFormatTable table(nullptr, QStringLiteral("en-US"));
        CNumberFormatScanner& s = *table.scanner();
        QString text = code;
        QCOMPARE(s.scanFormat(text), 0);
        QCOMPARE(symbolsOf(s), symbols);
        // nResult counts the surviving symbols, so it must agree with the list that skips the
        // emptied slots.
        QCOMPARE(s.nResult, symbols.size());
    }

    // An overlong code is cut, not refused: of 130 zeros 129 remain in the text and in nPre, and
    // the scan still reports success.
    void symbolLimit()
    {
        CNumberFormatTable table(nullptr, QStringLiteral("en-US"));
        CNumberFormatScanner& s = *table.scanner();
        QString text(130, QLatin1Char('0'));
        QCOMPARE(s.scanFormat(text), 0);
        QCOMPARE(text, QString(129, QLatin1Char('0')));
        QCOMPARE(s.nPre, 129);
    }

    // The result tells which marks were removed: 0 for none, 1 for a backslash, 2 for a pair of
    // quotes.
    void unquote_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("after");
        // clang-format off
        QTest::newRow("short")      << "\"" << 0 << "\"";
        QTest::newRow("backslash")  << "\\x" << 1 << "x";
        QTest::newRow("quotes")     << "\"ab\"" << 2 << "ab";
        // Without a closing quote nothing may be stripped, otherwise the text would lose a
        // character that belongs to it.
        QTest::newRow("open quote") << "\"ab" << 0 << "\"ab";
        // clang-format on
    }
    void unquote()
    {
        QFETCH(QString, text);
        QFETCH(int, result);
        QFETCH(QString, after);
        // The call changes text, so the result is checked first and the stripped text afterwards.
        QCOMPARE(unquoteSymbol(text), result);
        QCOMPARE(text, after);
    }
};

// Defines a main() of its own, so this source has to be built as a separate program from the other
// test.
QTEST_GUILESS_MAIN(TestNumberFormatScanner)
#include "tst_number_format_scanner.moc"
