/*
 * Parses spreadsheet number-format codes and checks what the resulting formats hold and write. A
 * code string goes through parsed() into a CNumberFormat built on a CNumberFormatTable for one
 * culture, and format() or formatText() then fills a caller's string and colour. Parsing rewrites
 * the code in place, so tests that look at the normalised code read the same variable afterwards.
 * Tables are locals of the test functions, so no parsed state passes from one data row to the
 * next. The last slots call static helpers of CNumberFormat directly and need no table.
 */
#include "sheet/numfmt/format_settings_repository.h"
#include "sheet/numfmt/number_format.h"
#include "sheet/numfmt/number_format_scanner.h"
#include "sheet/numfmt/number_format_table.h"

#include <QtTest>
#include <limits>
#include <memory>

using namespace KS;

namespace {

// Takes the code by non-const reference because parse() writes the normalised code back into it,
// so callers need a named QString and cannot pass a literal. The format receives the address of
// the table; callers declare the table first, so it is destroyed after the format.
std::unique_ptr<CNumberFormat> parsed(CNumberFormatTable& table, QString& code, bool* ok = nullptr)
{
    auto format = std::make_unique<CNumberFormat>(&table);
    const bool result = format->parse(code);
    // The format is returned even when parsing was refused. A caller that passes no flag gets no
    // sign of that, so tests whose expected value could also come from a refused code ask for it.
    if (ok)
        *ok = result;
    return format;
}

} // namespace

// Qt Test runs the private slots by name, and a slot ending in _data fills the table over which
// its namesake runs once per row. The values streamed into a row must match the addColumn() calls
// in order and type, and QFETCH must name the same column and type.
class TestNumberFormat : public QObject
{
    Q_OBJECT
private slots:
    // Rows for refused codes carry an empty normalised text and no operators as fillers, because
    // parse() returns before comparing them. The operators are copied into int constants so that
    // the streamed values have the type of the op1 and op2 columns.
    void parse_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("normalised");
        QTest::addColumn<int>("op1");
        QTest::addColumn<int>("op2");
        QTest::addColumn<double>("limit1");
        // The operators of the first two sections' conditions.
        const int none = ConditionNone, ne = ConditionNotEqual, lt = ConditionLess, gt = ConditionGreater,
                  ge = ConditionGreaterOrEqual;
        // clang-format off
        QTest::newRow("two sections")           << "0.00;-0.00"      << true  << "0.00;-0.00"              << ge   << none << 0.0;
        // Without written conditions the number of sections decides the defaults. Two sections
        // give >= 0 and everything else, while three give > 0, < 0 and the rest, so zero moves
        // from the first section to the third.
        QTest::newRow("three sections")         << "0;-0;0"          << true  << "0;-0;0"                  << gt   << lt   << 0.0;
        // A single section with a condition leaves other values without a section, so ";General"
        // is appended: 150 uses "0" and 50 falls through to General.
        QTest::newRow("condition")              << "[>100]0"         << true  << "[>100]0;General"         << gt   << none << 100.0;
        QTest::newRow("second condition")       << "[>100]0;[<-5]-0" << true  << "[>100]0;[<-5]-0;General" << gt   << lt   << 100.0;
        // A condition with nothing behind it gets General as its own body instead of a second
        // section, which is why op2 stays at none here.
        QTest::newRow("condition only")         << "[<0]"            << true  << "[<0]General"             << lt   << none << 0.0;
        // A missing limit is read as 0. The normalised code keeps ">" while op1 is expected to be
        // >=, so the expected operator cannot be worked out from the normalised text. The
        // unreadable limit in the next row behaves alike.
        QTest::newRow("empty limit")            << "[>]0"            << true  << "[>0]0;General"           << ge   << none << 0.0;
        QTest::newRow("bad limit")              << "[>abc]0"         << true  << "[>0]0;General"           << ge   << none << 0.0;
        QTest::newRow("not equal")              << "[<>5]0;0"        << true  << "[<>5]0;0"                << ne   << none << 5.0;
        QTest::newRow("operator =< refused")    << "[=<5]0"          << false << ""                        << none << none << 0.0;
        QTest::newRow("operator << refused")    << "[<<5]0"          << false << ""                        << none << none << 0.0;
        QTest::newRow("two colours")            << "[Red][Blue]0"    << false << ""                        << none << none << 0.0;
        QTest::newRow("unknown colour")         << "[Pink]0"         << false << ""                        << none << none << 0.0;
        QTest::newRow("colour")                 << "[red]0;[Blue]-0" << true  << "[RED]0;[BLUE]-0"         << ge   << none << 0.0;
        QTest::newRow("locale bracket")         << "[$-409]#,##0"    << true  << "[$-409]#,##0"            << none << none << 0.0;
        QTest::newRow("elapsed")                << "[h]:mm:ss"       << true  << "[H]:MM:SS"               << none << none << 0.0;
        // The brackets go away and plain "HM" remains, unlike "[h]" in the row before, which keeps
        // its brackets as an elapsed unit.
        QTest::newRow("[hm]")                   << "[hm]"            << true  << "HM"                      << none << none << 0.0;
        QTest::newRow("fifth section")          << "0;0;0;@;0"       << true  << "0;0;0;@;0"               << gt   << lt   << 0.0;
        QTest::newRow("empty")                  << ""                << true  << ""                        << none << none << 0.0;
        QTest::newRow("stray ]")                << "]0"              << false << ""                        << none << none << 0.0;
        // Conditions are accepted in the first two sections, as the rows above show, but one in
        // the third refuses the whole code.
        QTest::newRow("condition in section 3") << "0;0;[>1]0"       << false << ""                        << none << none << 0.0;
        // A text section in front of a number section is refused, while the fifth-section row has
        // "@" in fourth place and parses.
        QTest::newRow("text first, mixed")      << "@;0"             << false << ""                        << none << none << 0.0;
        // The scanner refuses this code with a non-zero result, as its own tests expect, and
        // parse() must pass that on as false.
        QTest::newRow("scan error")             << "0.00E+"          << false << ""                        << none << none << 0.0;
        // clang-format on
    }
    void parse()
    {
        QFETCH(QString, code);
        QFETCH(bool, ok);
        QFETCH(QString, normalised);
        QFETCH(int, op1);
        QFETCH(int, op2);
        QFETCH(double, limit1);
        CNumberFormatTable table(nullptr, QStringLiteral("en-US"));
        bool result = false;
        auto f = parsed(table, code, &result);
        QCOMPARE(result, ok);
        // Stops here for refused codes, since the remaining columns of those rows hold fillers and
        // not expectations.
        if (!ok)
            return;
        QCOMPARE(code, normalised);
        QCOMPARE(f->op1, op1);
        QCOMPARE(f->op2, op2);
        // QCOMPARE compares doubles with a relative tolerance, which shrinks to nothing at zero.
        // Rows expecting 0.0 therefore need an exact zero, while 100.0 would accept a tiny
        // deviation.
        QCOMPARE(f->limit1, limit1);
    }

    // French groups thousands with a no-break space, but people type an ordinary blank. Both
    // spellings must lead to equal formats, or the same code would count as two.
    void nbspThousands()
    {
        CNumberFormatTable table(nullptr, QStringLiteral("fr-FR"));
        QString a = QString::fromUtf8("#\u00a0##0,00");
        QString b = QStringLiteral("# ##0,00");
        auto fa = parsed(table, a);
        auto fb = parsed(table, b);
        QVERIFY(fa->equals(*fb));
        // Four places before the decimal separator: the single "#" and the three of "##0". The
        // separator itself is not counted.
        QCOMPARE(fa->subFormats[0].nPre, qint16(4));
    }

    void equalityAcrossCultures()
    {
        // Same symbols written with another culture's separators and letters.
        CNumberFormatTable en(nullptr, QStringLiteral("en-US"));
        CNumberFormatTable de(nullptr, QStringLiteral("de-DE"));
        QString a = QStringLiteral("dd.mm.yyyy");
        QString b = QStringLiteral("TT.MM.JJJJ");
        auto fa = parsed(en, a);
        auto fb = parsed(de, b);
        QVERIFY(fa->equals(*fb) == false); // "." is a literal in en-US, a separator in de-DE
        QString c = QStringLiteral("#,##0.00");
        QString d = QStringLiteral("#.##0,00");
        // The separators trade places between the two cultures, yet both codes mean grouped
        // thousands with two decimals. Equality has to compare what the symbols mean and not the
        // characters typed.
        QVERIFY(parsed(en, c)->equals(*parsed(de, d)));
        QString e = QStringLiteral("[Red]0");
        QString f = QStringLiteral("[Blue]0");
        // The digits are identical, so the colour alone must make the formats unequal.
        QVERIFY(!parsed(en, e)->equals(*parsed(en, f)));
    }

    void displayKind_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("kind");
        // clang-format off
        QTest::newRow("number")              << "#,##0" << 1;
        QTest::newRow("percent")             << "0%" << 2;
        QTest::newRow("datetime")            << "dd/mm/yyyy hh:mm" << 3;
        QTest::newRow("date")                << "dd/mm/yyyy" << 4;
        QTest::newRow("time")                << "hh:mm" << 5;
        QTest::newRow("text")                << "@" << 0;
        // Sections of different kinds have no common answer and give 0, the same value as a text
        // format.
        QTest::newRow("mixed kinds")         << "0;hh:mm" << 0;
        // A currency section next to a plain number section does not count as a different kind, so
        // the result stays 1.
        QTest::newRow("number and currency") << "#,##0;-$#,##0" << 1;
        // A section of nothing but literal text is enough to turn a number format into kind 0.
        QTest::newRow("literal section")     << "0;\"neg\"" << 0;
        // clang-format on
    }
    void displayKind()
    {
        QFETCH(QString, code);
        QFETCH(int, kind);
        CNumberFormatTable table(nullptr, QStringLiteral("en-US"));
        bool ok = false;
        auto f = parsed(table, code, &ok);
        // Checked before the kind, because several rows expect 0 and a refused code should not be
        // able to pass for one of them.
        QVERIFY(ok);
        QCOMPARE(f->displayKind(), kind);
    }

    void dump()
    {
        CNumberFormatTable table(nullptr, QStringLiteral("en-US"));
        QString code = QStringLiteral("[>=10][Red]0");
        auto f = parsed(table, code);
        const QString d = f->dump();
        // startsWith() fixes the order of the first two lines and the blank before the line break.
        // The colour and symbol lines below are looked up with contains(), so their position is
        // left open.
        QVERIFY(d.startsWith(QStringLiteral("Format type = NUMBERFORMAT_NUMBER\nCondition 1: >= 10 \n")));
        QVERIFY(d.contains(QStringLiteral("Color: #ff0000\n")));
        QVERIFY(d.contains(QStringLiteral("nType[0] = NF_SYMBOLTYPE_DIGIT\n")));
    }

    // Rendering in en-US.
    void render_data()
    {
        // The ok column is the return value of format(), not of parsing. A false row still has an
        // expected text, because format() fills the string in that case too.
        QTest::addColumn<QString>("code");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        // clang-format off
        QTest::newRow("neg section")         << "0.00;-0.00" << -1.5 << "-1.50" << true;
        // The minus is a literal of the second section, so it stays even though 0.001 rounds to
        // 0.00. In the next row the sign would have to come from the value, and it is dropped once
        // the digits round to zero.
        QTest::newRow("tiny neg section")    << "0.00;-0.00" << -0.001 << "-0.00" << true;
        QTest::newRow("tiny neg one")        << "0.00" << -0.001 << "0.00" << true;
        QTest::newRow("neg one")             << "0.00" << -1.5 << "-1.50" << true;
        QTest::newRow("grouping")            << "#,##0" << 1234567.0 << "1,234,567" << true;
        QTest::newRow("grouping zero")       << "#,##0" << 0.0 << "0" << true;
        QTest::newRow("#,### zero")          << "#,###" << 0.0 << "" << true;
        QTest::newRow("0.0# 2")              << "0.0#" << 2.0 << "2.0" << true;
        QTest::newRow("0.0# round")          << "0.0#" << 2.346 << "2.35" << true;
        QTest::newRow("0.??")                << "0.??" << 1.5 << "1.5 " << true;
        // A separator behind the last digit divides by a thousand: 1234567 becomes 1234.567, which
        // rounds to 1,235.
        QTest::newRow("scaled")              << "#,##0," << 1234567.0 << "1,235" << true;
        QTest::newRow("percent")             << "0%" << 0.1234 << "12%" << true;
        // Multiplying by 100 gives 2e308, beyond the largest double of about 1.8e308. The result
        // must be the overflow text and false, not digits made from infinity.
        QTest::newRow("percent overflow")    << "0%" << 2e306 << "#############" << false;
        QTest::newRow("scientific")          << "0.00E+00" << 12345.0 << "1.23E+04" << true;
        QTest::newRow("scientific small")    << "0.00E+00" << 0.00012345 << "1.23E-04" << true;
        // Three places before the decimal separator take three digits, 123.4, and leave an
        // exponent of 2. The exponent is not forced to a multiple of three, which would give
        // 12.3E+3.
        QTest::newRow("engineering")         << "##0.0E+0" << 12340.0 << "123.4E+2" << true;
        QTest::newRow("fraction")            << "# ?/?" << 3.25 << "3 1/4" << true;
        // A whole part of zero writes nothing for "#", but the blank behind it stays, hence the
        // leading space.
        QTest::newRow("fraction half")       << "# ?/?" << 0.5 << " 1/2" << true;
        // With no fraction left, the blank and the three characters of "?/?" turn into four
        // spaces, so that whole numbers keep the width of mixed ones in a column.
        QTest::newRow("fraction whole")      << "# ?/?" << 3.0 << "3    " << true;
        QTest::newRow("improper")            << "?/?" << 2.5 << "5/2" << true;
        QTest::newRow("third")               << "?/?" << 0.333 << "1/3" << true;
        // Without a whole part the numerator takes the entire value and may grow past its single
        // place: 12.5 is 25/2.
        QTest::newRow("numerator digits")    << "?/?" << 12.5 << "25/2" << true;
        QTest::newRow("fraction overflow")   << "# ?/?" << 5e9 << "#############" << false;
        QTest::newRow("time")                << "hh:mm:ss" << 0.5 << "12:00:00" << true;
        // The value is 86399.9999 seconds, which rounds to 86400. The time must wrap to midnight
        // and not show 24:00:00 or 23:59:60.
        QTest::newRow("time midnight")       << "hh:mm:ss" << 0.999999999 << "00:00:00" << true;
        QTest::newRow("elapsed")             << "[h]:mm" << 1.5 << "36:00" << true;
        // Elapsed time keeps its sign: one and a half days are 36 hours, written with a minus in
        // front.
        QTest::newRow("elapsed neg")         << "[h]:mm" << -1.5 << "-36:00" << true;
        QTest::newRow("elapsed overflow")    << "[h]:mm" << 2e10 << "#############" << false;
        QTest::newRow("elapsed minutes")     << "[mm]:ss" << 0.5 << "720:00" << true;
        QTest::newRow("am")                  << "hh:mm AM/PM" << 0.0 << "12:00 AM" << true;
        QTest::newRow("pm")                  << "hh:mm AM/PM" << 0.75 << "06:00 PM" << true;
        QTest::newRow("A/P")                 << "h A/P" << 0.75 << "6 P" << true;
        QTest::newRow("hundredths")          << "ss\\.00" << 1.234 / 86400 << "01.23" << true;
        // 59.996 seconds round to 60.00, so the carry goes into a minute that this code does not
        // show. The "stop carries over" row below shows the same carry as 01:00.00.
        QTest::newRow("hundredths carry")    << "ss\\.00" << 59.996 / 86400 << "00.00" << true;
        // 45296.789 seconds are 12 hours (43200), 34 minutes (2040) and 56.789 seconds. The date
        // comes from the whole part, 45000.
        QTest::newRow("milliseconds")        << "yyyy-mm-dd hh:mm:ss.000" << 45000 + 45296.789 / 86400 << "2023-03-15 12:34:56.789" << true;
        QTest::newRow("tenths rounded")      << "hh:mm:ss.0" << 45296.76 / 86400 << "12:34:56.8" << true;
        QTest::newRow("stop carries over")   << "mm:ss.00" << 59.996 / 86400 << "01:00.00" << true;
        QTest::newRow("date")                << "dd/mm/yyyy" << 45000.0 << "15/03/2023" << true;
        QTest::newRow("month names")         << "dddd d mmmm yy" << 45000.0 << "Wednesday 15 March 23" << true;
        QTest::newRow("mmmmm")               << "mmmmm" << 45000.0 << "M" << true;
        QTest::newRow("date overflow")       << "dd/mm/yyyy" << 1e12 << "#############" << false;
        QTest::newRow("datetime")            << "yyyy-mm-dd hh:mm" << 45000.75 << "2023-03-15 18:00" << true;
        // Rounded up to midnight: the next day, never 86,400 days back.
        QTest::newRow("datetime rollover")   << "yyyy-mm-dd hh:mm:ss" << 45000.9999999999 << "2023-03-16 00:00:00" << true;
        QTest::newRow("datetime overflow")   << "yyyy-mm-dd hh:mm" << 1e12 << "#############" << false;
        // False does not always come with the overflow text. For an empty section, and for the
        // empty code in the next row, the number is still written but the call reports failure.
        // Here the sign is lost as well.
        QTest::newRow("empty section")       << "0;;0" << -5.0 << "5" << false;
        QTest::newRow("empty code")          << "" << 1.5 << "1.5" << false;
        QTest::newRow("literal")             << "\"none\"" << 12.0 << "none" << true;
        QTest::newRow("condition")           << "[>100]\"big\";0" << 150.0 << "big" << true;
        QTest::newRow("condition else")      << "[>100]\"big\";0" << 50.0 << "50" << true;
        QTest::newRow("zero section")        << "0;-0;\"zero\"" << 0.0 << "zero" << true;
        // "_)" leaves a blank in place of the bracket, so positive numbers line up with negative
        // ones written in brackets.
        QTest::newRow("blank")               << "0_)" << 1.0 << "1 " << true;
        // The fill character and its star leave no trace in the text.
        QTest::newRow("fill")                << "*-0" << 7.0 << "7" << true;
        QTest::newRow("General keyword")     << "General" << 1234.5 << "1234.5" << true;
        QTest::newRow("General neg")         << "General;-General" << -2.0 << "-2" << true;
        QTest::newRow("NaN")                 << "0.00" << std::numeric_limits<double>::quiet_NaN() << "#############" << false;
        QTest::newRow("dash decimals")       << "#,##0.--" << 12.0 << "12.--" << true;
        QTest::newRow("leading zeros")       << "000" << 7.0 << "007" << true;
        // Required zeros force the separator out as well, so 5 becomes 0,005, whereas "#,##0"
        // writes no separator for small numbers.
        QTest::newRow("0,000 literal group") << "0,000" << 5.0 << "0,005" << true;
        // clang-format on
    }
    void render()
    {
        QFETCH(QString, code);
        QFETCH(double, value);
        QFETCH(QString, text);
        QFETCH(bool, ok);
        CNumberFormatTable table(nullptr, QStringLiteral("en-US"));
        bool parsedOk = false;
        auto f = parsed(table, code, &parsedOk);
        // Parsing has its own flag because these codes must all parse; the ok column belongs to
        // format() below.
        QVERIFY(parsedOk);
        QString out;
        QColor color;
        QCOMPARE(f->format(value, out, color), ok);
        QCOMPARE(out, text);
    }

    // Renderings that an independent spreadsheet formatter gives as well.
    void crossChecked_data()
    {
        // There is no ok column, because crossChecked() requires format() to succeed for all of
        // these rows.
        QTest::addColumn<QString>("code");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // clang-format off
        QTest::newRow("two scalings")                    << "#,##0,," << 12345678.9 << "12";
        QTest::newRow("two scalings grouped")            << "#,##0,," << 1e15 << "1,000,000,000";
        QTest::newRow("scaled decimals")                 << "0.0," << 100.0 << "0.1";
        QTest::newRow("currency red")                    << "$#,##0.00;[Red]($#,##0.00)" << -1234.5678 << "($1,234.57)";
        QTest::newRow("currency rounded")                << "$#,##0.00;[Red]($#,##0.00)" << 0.999999 << "$1.00";
        QTest::newRow("padded zero")                     << "#,##0.0_);(#,##0.0)" << 0.0 << "0.0 ";
        QTest::newRow("padded negative")                 << "#,##0.0_);(#,##0.0)" << -0.4 << "(0.4)";
        // The section is chosen by the value before rounding. -0.4 is below zero and takes the
        // second section, whose literal minus stays in front of the rounded 0; the "zero" section
        // is not used.
        QTest::newRow("negative section keeps its sign") << "0;-0;\"zero\";@\"!\"" << -0.4 << "-0";
        // Exactly 100 meets ">=100". The next two rows cover the other branches: -0.4 takes the
        // second condition, and 0.999999 meets neither and falls to the third section, where it
        // rounds to 1.
        QTest::newRow("two conditions big")              << "[>=100]\"big \"0;[<0]\"neg \"0;0" << 100.0 << "big 100";
        QTest::newRow("two conditions neg")              << "[>=100]\"big \"0;[<0]\"neg \"0;0" << -0.4 << "neg 0";
        QTest::newRow("two conditions else")             << "[>=100]\"big \"0;[<0]\"neg \"0;0" << 0.999999 << "1";
        // "#" writes no digit for zero, but the decimal separator is written regardless, so a lone
        // stop remains.
        QTest::newRow("optional digits zero")            << "#.##" << 0.0 << ".";
        QTest::newRow("optional digits")                 << "#.##" << 0.0625 << ".06";
        QTest::newRow("optional decimals")               << "0.###" << 1.0 << "1.";
        // 0.0625 is exact in binary and therefore a true tie at three decimals. It goes up to
        // 0.063, where rounding to even would give 0.062.
        QTest::newRow("optional decimals round")         << "0.###" << 0.0625 << "0.063";
        QTest::newRow("improper pi")                     << "?/?" << 3.14159 << "22/7";
        // 1234.5678 times 7 is 8641.97, rounded to the numerator 8642. The mixed row below splits
        // off 1234 first and approximates .5678 by 4/7.
        QTest::newRow("improper large")                  << "?/?" << 1234.5678 << "8642/7";
        QTest::newRow("mixed")                           << "# ?/?" << 1234.5678 << "1234 4/7";
        QTest::newRow("mixed negative")                  << "# ?/?" << -0.4 << "- 2/5";
        // 0.0625 is 1/16, whose denominator needs two digits. The value falls back to a whole 0
        // with a blank fraction, and is not pushed up to 1/9.
        QTest::newRow("mixed below reach")               << "# ?/?" << 0.0625 << "0    ";
        // The value rounds to 45001, and its digits fill the places from the right across the
        // dashes, with zeros in the unused places.
        QTest::newRow("digit groups")                    << "000-00-0000" << 45000.75 << "000-04-5001";
        QTest::newRow("scientific negative exponent")    << "0.000E+0" << -0.4 << "-4.000E-1";
        QTest::newRow("scientific small")                << "0.000E+0" << 0.0625 << "6.250E-2";
        QTest::newRow("elapsed hours")                   << "[h]:mm:ss" << 45000.75 << "1080018:00:00";
        // 1234.5678 days are 1777777.632 minutes, and the remaining 0.632 minute is 37.92 seconds,
        // rounded to 38.
        QTest::newRow("elapsed minutes")                 << "[mm]:ss" << 1234.5678 << "1777777:38";
        // 0.5678 of a day is 13 hours and 37.6 minutes. The minutes are cut off at 37, not rounded
        // up to 38, although no seconds are shown.
        QTest::newRow("twelve hours")                    << "h:mm AM/PM" << 1234.5678 << "1:37 PM";
        QTest::newRow("short month")                     << "d-mmm-yy" << 100.0 << "9-Apr-00";
        QTest::newRow("long date")                       << "dddd, mmmm d, yyyy" << 1234.5678 << "Monday, May 18, 1903";
        QTest::newRow("literal suffix")                  << "0.0\"x\"" << 45000.75 << "45000.8x";
        // clang-format on
    }
    void crossChecked()
    {
        QFETCH(QString, code);
        QFETCH(double, value);
        QFETCH(QString, text);
        CNumberFormatTable table(nullptr, QStringLiteral("en-US"));
        bool parsedOk = false;
        auto f = parsed(table, code, &parsedOk);
        QVERIFY2(parsedOk, qPrintable(code));
        QString out;
        QColor color;
        QVERIFY(f->format(value, out, color));
        QCOMPARE(out, text);
    }

    // The same out and color variables go through all calls, so each check also shows that nothing
    // is left over from the call before it.
    void renderColourAndText()
    {
        CNumberFormatTable table(nullptr, QStringLiteral("en-US"));
        QString code = QStringLiteral("0;-0;0;[Blue]@");
        auto f = parsed(table, code);
        QString out;
        QColor color;
        QVERIFY(f->formatText(QStringLiteral("abc"), out, color));
        QCOMPARE(out, QStringLiteral("abc"));
        QCOMPARE(color.name(), QStringLiteral("#0000ff"));
        QString plain = QStringLiteral("0");
        auto g = parsed(table, plain);
        // A code without a text section refuses text and must also clear the string, which still
        // holds "abc" from the call above.
        QVERIFY(!g->formatText(QStringLiteral("abc"), out, color));
        QCOMPARE(out, QString());
        QString neg = QStringLiteral("0;[Red]-0");
        auto h = parsed(table, neg);
        QVERIFY(h->format(-3, out, color));
        QCOMPARE(out, QStringLiteral("-3"));
        QCOMPARE(color, QColor(Qt::red));
        QVERIFY(h->format(3, out, color));
        // The positive section names no colour, so the red set by the previous call has to be
        // reset to an invalid colour, or a caller would paint 3 in red.
        QVERIFY(!color.isValid());
        QString decorated = QStringLiteral("\"<\"@\">\"");
        auto t = parsed(table, decorated);
        QVERIFY(t->formatText(QStringLiteral("x"), out, color));
        QCOMPARE(out, QStringLiteral("<x>"));
    }

    // Rendering in other cultures: separators, letters and names of the culture.
    void renderCultures_data()
    {
        QTest::addColumn<QString>("culture");
        QTest::addColumn<QString>("code");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // clang-format off
        QTest::newRow("fr number")     << "fr-FR" << QString::fromUtf8("# ##0,00 €") << 1234567.891 << QString::fromUtf8("1\u00a0234\u00a0567,89 €");
        QTest::newRow("fr date")       << "fr-FR" << "jjjj j mmmm aaaa" << 45000.0 << QString::fromUtf8("mercredi 15 mars 2023");
        // 2.25 is an exact tie and goes up to 2,3. The colour is recognised under its French name.
        QTest::newRow("fr colour")     << "fr-FR" << "[Rouge]0,0" << 2.25 << "2,3";
        QTest::newRow("de number")     << "de-DE" << "#.##0,00" << 1234.5 << "1.234,50";
        QTest::newRow("de date")       << "de-DE" << "TTTT, T. MMMM JJJJ" << 45000.0 << "Mittwoch, 15. März 2023";
        QTest::newRow("fi time")       << "fi-FI" << "t.mm.ss" << 0.75 << "18.00.00";
        // Finnish uses p for the day, k for the month and v for the year. The letter m is left for
        // minutes, as in the time row above.
        QTest::newRow("fi date")       << "fi-FI" << "p.k.vvvv" << 45000.0 << "15.3.2023";
        QTest::newRow("pt date")       << "pt-BR" << "dd/mm/aaaa" << 45000.0 << "15/03/2023";
        QTest::newRow("pt general")    << "pt-BR" << QString::fromUtf8("Estándar") << 0.5 << "0,5";
        QTest::newRow("nb date")       << "nb-NO" << QString::fromUtf8("dd.mm.åååå tt:mm") << 45000.75 << "15.03.2023 18:00";
        QTest::newRow("nb scientific") << "nb-NO" << "0,00E+00" << 12345.0 << "1,23E+04";
        // clang-format on
    }
    void renderCultures()
    {
        QFETCH(QString, culture);
        QFETCH(QString, code);
        QFETCH(double, value);
        QFETCH(QString, text);
        CNumberFormatTable table(nullptr, culture);
        bool ok = false;
        auto f = parsed(table, code, &ok);
        QVERIFY2(ok, qPrintable(code));
        QString out;
        QColor color;
        f->format(value, out, color);
        QCOMPARE(out, text);
    }

    // Month and day names are read once per table and digits written directly;
    // in every culture each date keyword must still read as the culture's
    // locale writes that date.
    void datePartsReadAsTheLocaleWrites()
    {
        const QStringList names = formatSettingsRepository().cultureNames();
        // Guards the loops below: with an empty or nearly empty list of cultures they would pass
        // without checking anything.
        QVERIFY(names.size() > 200);
        const struct
        {
            // Pairs a date keyword with the QLocale pattern that writes the same text. NN and AAA
            // are further spellings of the short weekday, NNN and AAAA of the long one. MMMMM has
            // the full month name here and is cut to its first letter in the loop.
            int keyword;
            const char* pattern;
        } parts[] = {{NF_KEY_D, "d"},        {NF_KEY_DD, "dd"},     {NF_KEY_DDD, "ddd"},
                     {NF_KEY_DDDD, "dddd"},  {NF_KEY_NN, "ddd"},    {NF_KEY_NNN, "dddd"},
                     {NF_KEY_AAA, "ddd"},    {NF_KEY_AAAA, "dddd"}, {NF_KEY_M, "M"},
                     {NF_KEY_MM, "MM"},      {NF_KEY_MMM, "MMM"},   {NF_KEY_MMMM, "MMMM"},
                     {NF_KEY_MMMMM, "MMMM"}, {NF_KEY_YY, "yy"},     {NF_KEY_YYYY, "yyyy"}};
        // Every month and weekday of 1900-1901, then years up to 9999.
        QVector<int> serials;
        // Steps of 11 days are shorter than a month, so no month is jumped over, and since 11 and
        // 7 share no factor, the weekdays all come up.
        for (int serial = 1; serial < 430; serial += 11)
            serials << serial;
        // The bound is the serial of the day after 31 December 9999, so the dates stay within
        // four-digit years.
        for (int serial = 430; serial < 2958466; serial += 199999)
            serials << serial;
        // Day 0 of the serials is 30 December 1899; 45000 days later is 15 March 2023, the date
        // used in the rendering rows.
        const QDate epoch(1899, 12, 30);
        for (const QString& name : names) {
            CNumberFormatTable table(nullptr, name);
            const QLocale& locale = table.culture().m_Locale;
            for (const auto& part : parts) {
                // The code is the culture's own spelling of the keyword, for example J for the day
                // in French. An English code could be read as literal text there.
                QString code = table.scanner()->keyword(part.keyword);
                bool ok = false;
                auto f = parsed(table, code, &ok);
                QVERIFY2(ok, qPrintable(name + QLatin1Char(' ') + code));
                // One symbol of the expected type proves that the text below comes from this
                // keyword and not from a literal or a shorter keyword plus a rest.
                QCOMPARE(f->subFormats[0].symbols.size(), 1);
                QCOMPARE(f->subFormats[0].symbols[0].nType, part.keyword);
                QString out;
                QColor color;
                for (const int serial : qAsConst(serials)) {
                    QString expected = locale.toString(epoch.addDays(serial), QLatin1String(part.pattern));
                    if (part.keyword == NF_KEY_MMMMM)
                        expected = expected.left(1);
                    // The added quarter of a day is 06:00. A time of day must not alter the date
                    // parts.
                    QVERIFY(f->format(serial + 0.25, out, color));
                    QVERIFY2(out == expected,
                             qPrintable(name + QLatin1Char(' ') + code + QLatin1Char(' ') + out));
                }
            }
        }
    }

    // Renderings reuse the caller's string; a copy taken before must keep its
    // text and a shorter text must not keep the tail of a longer one.
    void reusedTextKeepsNothingBehind()
    {
        CNumberFormatTable table(nullptr, QStringLiteral("en-US"));
        QString code = QStringLiteral("#,##0.00;-#,##0.00;\"zero\";\"<\"@\">\"");
        auto f = parsed(table, code);
        QString out;
        QColor color;
        QVERIFY(f->format(-1234567.891, out, color));
        // QString copies share one buffer until either is changed. If a rendering wrote into that
        // buffer without detaching first, this copy would change as well.
        const QString kept = out;
        QVERIFY(f->format(5, out, color));
        QCOMPARE(out, QStringLiteral("5.00"));
        QCOMPARE(kept, QStringLiteral("-1,234,567.89"));
        QVERIFY(f->formatText(QStringLiteral("abcdefghijklmnop"), out, color));
        QCOMPARE(out, QStringLiteral("<abcdefghijklmnop>"));
        QVERIFY(f->format(0, out, color));
        QCOMPARE(out, QStringLiteral("zero"));
        QString empty = QStringLiteral("#,###");
        auto g = parsed(table, empty);
        // Zero under "#,###" has no digits, so the result must be empty although out still held
        // "zero".
        QVERIFY(g->format(0, out, color));
        QVERIFY(out.isEmpty());
        QVERIFY(table.general()->format(0.5, out, color));
        QCOMPARE(out, QStringLiteral("0.5"));
    }

    void generalText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // clang-format off
        QTest::newRow("zero")                        << 0.0 << "0";
        QTest::newRow("plain")                       << 1234.5 << "1234.5";
        QTest::newRow("negative fraction")           << -0.25 << "-0.25";
        // General stops at nine decimals here, with no rounding up in the last place.
        QTest::newRow("third to nine places")        << 1.0 / 3 << "0.333333333";
        // Eleven digits before the separator are too many for the plain form, so the number
        // switches to scientific notation with six significant digits.
        QTest::newRow("eleven digits go scientific") << 12345678901.0 << "1.23457E+10";
        QTest::newRow("small")                       << 0.000001234 << "1.234E-06";
        QTest::newRow("huge")                        << 1.5e200 << "1.5E+200";
        // clang-format on
    }
    void generalText()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(CNumberFormat::generalText(value, QLatin1Char('.')), text);
    }

    // The expected result has three states: 1 for met, 0 for not met and -1 when the operator is
    // none or unknown. A caller must not treat it as a bool, because -1 would count as true.
    void conditions_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("limit");
        QTest::addColumn<int>("expected");
        // Values within 1e-12 of the limit count as equal to it.
        // clang-format off
        QTest::newRow("= within 1e-12")        << int(ConditionEqual)          << 1.0 << 1.0 + 1e-13 << 1;
        // 1.0 is mathematically smaller than the limit, but the 1e-13 between them counts as
        // equality, so "less than" must fail.
        QTest::newRow("< not within 1e-12")    << int(ConditionLess)           << 1.0 << 1.0 + 1e-13 << 0;
        QTest::newRow("<= above")              << int(ConditionLessOrEqual)    << 2.0 << 1.0         << 0;
        QTest::newRow(">= equal")              << int(ConditionGreaterOrEqual) << 1.0 << 1.0         << 1;
        QTest::newRow("no operator")           << int(ConditionNone)           << 1.0 << 1.0         << -1;
        QTest::newRow("operator out of range") << 7                            << 1.0 << 1.0         << -1;
        // clang-format on
    }

    void conditions()
    {
        QFETCH(int, op);
        QFETCH(double, value);
        QFETCH(double, limit);
        QFETCH(int, expected);
        QCOMPARE(CNumberFormat::matchesCondition(op, value, limit), expected);
    }

    void approximateFraction()
    {
        quint64 n = 0, d = 0;
        CNumberFormat::approximateFraction(0.25, 9, n, d);
        QCOMPARE(n, quint64(1));
        QCOMPARE(d, quint64(4));
        // Zero comes back as 0/1, so the denominator can be divided by. n and d still hold 1 and 4
        // from the first call and must both be overwritten.
        CNumberFormat::approximateFraction(0.0, 9, n, d);
        QCOMPARE(n, quint64(0));
        QCOMPARE(d, quint64(1));
        // 0.14159 gives 1/7, since the next continued-fraction step, 15/106, exceeds the limit of
        // 99. The result is not the closest fraction within the limit: 14/99 would be nearer.
        CNumberFormat::approximateFraction(3.14159265358979 - 3, 99, n, d);
        QCOMPARE(n, quint64(1));
        QCOMPARE(d, quint64(7));
    }
};

// Creates a QCoreApplication, so the test runs without a display. QColor is a plain value type and
// needs no GUI application. The moc file is included below because the Q_OBJECT class is defined
// in this source file.
QTEST_GUILESS_MAIN(TestNumberFormat)
#include "tst_number_format.moc"
