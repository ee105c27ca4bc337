/*
 * Checks how cell values turn into text and back: typed text to value, value to text in several
 * forms, and value to XML and back again. Data tables feed the test functions, and parsed or read
 * values go through one formatter that folds type, payload, display kind and flags into a single
 * string, so a wrong kind or flag fails a row just as a wrong number does. Number settings come
 * from a named culture while words such as booleans and errors come from a separate language
 * number, and the tables vary the two independently. XML is written to memory and read back over a
 * value with old contents.
 */
#include "core/log/logger.h"
#include "core/xml/xml_writer.h"
#include "sheet/numfmt/format_settings_repository.h"
#include "sheet/value/error_texts.h"
#include "sheet/value/formula_error.h"
#include "sheet/value/value_text.h"
#include "support/xml_tree.h"

#include "sheet/value_builders.h"
#include <QBuffer>

#include <QtTest>

using namespace KS;

namespace {

// Formula languages of the tables.
constexpr int EN = LanguageEN, FI = LanguageFI, FR = LanguageFR, DE = LanguageDE, SV = LanguageSV;

// A culture the way a workbook keeps it: numbers printed without grouping.
CFormatSettings culture(const QString& name)
{
    CFormatSettings settings = formatSettingsRepository().formatSettings(name);
    // Or-ing the option in keeps the culture's other number options. Without it 1234567.5 in de-DE
    // would print as 1.234.567,5 and the ungrouped texts expected in the tables would fail. Typed
    // groups are still understood, as the "grouped negative" row shows.
    settings.m_Locale.setNumberOptions(settings.m_Locale.numberOptions() | QLocale::OmitGroupSeparator);
    return settings;
}

// Type, payload, display kind and flags in one comparable line.
QString show(const CValue& v)
{
    // Kind and flags close the line for all types, so typing 12% must give n:0.12/k2/f0: a result
    // with the right number but kind 1 would still fail.
    const QString tail = QStringLiteral("/k%1/f%2").arg(v.displayKind()).arg(v.flags());
    switch (v.type()) {
    case CValue::TypeNumber:
        // Seventeen significant digits tell any two different doubles apart, so rounding errors
        // can't hide. 0.12 still prints as 0.12, while 0.1 would print as 0.10000000000000001.
        return QStringLiteral("n:") + QString::number(v.number(), 'g', 17) + tail;
    case CValue::TypeError:
        // The error is named from its code, independent of the language under test: German #NV
        // shows here as #N/A.
        return QStringLiteral("e:") + KSTest::errorText(v.errorCode()) + tail;
    case CValue::TypeString:
        return QStringLiteral("s:") + v.text() + tail;
    case CValue::TypeBoolean:
        return QStringLiteral("b:%1").arg(v.boolean()) + tail;
    case CValue::TypeReference:
        // The cells a reference covers are left out, so two different references look the same in
        // this form.
        return QStringLiteral("ref") + tail;
    // A type without a case above also reads as empty, which a row expecting "empty" can't tell
    // from a truly empty value.
    default:
        return QStringLiteral("empty") + tail;
    }
}

// Returns the bare element as text, so that the expected XML in the tables needs no declaration.
QByteArray writeValue(const CValue& value)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block destroys the writer before the buffer is read, so whatever it still puts
        // out at its end is in the data.
        CXmlWriter writer(&buffer);
        value.writeXml(writer, QStringLiteral("v"));
    }
    QByteArray xml = buffer.data();
    // Cuts behind the XML declaration and trims the line breaks around the element. This relies on
    // a declaration being there: without one indexOf gives -1 and the cut would start at position
    // 1, losing the opening bracket.
    return xml.mid(xml.indexOf("?>") + 2).trimmed();
}

// The element may have any name; the log test below passes "cell" instead of "v". The settings
// decide how the number text is read, for instance which decimal sign it has.
CValue readValue(const QByteArray& xml, const CFormatSettings& settings)
{
    const auto tree = KSTest::parseTree(xml.constData());
    // Start from a quoted text, so that stale contents and flags would show.
    CValue value(QStringLiteral("stale"));
    value.setFlags(CValue::QuotePrefix);
    value.readXml(*tree, settings);
    return value;
}

} // namespace

// Makes CValue known to QMetaType, which the CValue columns and QFETCH(CValue, ...) below rely on.
// The macro has to stand at global scope and before their first use.
Q_DECLARE_METATYPE(CValue)

class TestValueText : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this before the first test function, so from then on QStandardPaths gives test
    // locations instead of the user's own folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Expected texts are in the form of show(). In these rows k1 is a plain number or boolean, k2
    // a percentage, k3 a date with time, k4 a date, k5 a time and k0 text or an error.
    void typedInput_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cultureName");
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("forceText");
        QTest::addColumn<QString>("expected");

        const QString en = QStringLiteral("en-US"), de = QStringLiteral("de-DE"),
                      fr = QStringLiteral("fr-FR");
        // clang-format off
        QTest::newRow("number")                    << "12" << en << EN << false << "n:12/k1/f0";
        QTest::newRow("percent")                   << "12%" << en << EN << false << "n:0.12/k2/f0";
        // The leading apostrophe forces text and is not part of it: the text is 12 and the
        // apostrophe survives as flag 1.
        QTest::newRow("quoted number")             << "'12" << en << EN << false << "s:12/k0/f1";
        // Nothing follows the apostrophe, so the text is empty but flagged. The next row has the
        // same empty text without the flag, and the two must stay distinct.
        QTest::newRow("lone apostrophe")           << "'" << en << EN << false << "s:/k0/f1";
        QTest::newRow("empty text")                << "" << en << EN << false << "s:/k0/f0";
        // Forcing text skips number detection without setting the quote flag, unlike the
        // apostrophe.
        QTest::newRow("forced text")               << "12" << en << EN << true << "s:12/k0/f0";
        QTest::newRow("grouped negative")          << "-1,234.5" << en << EN << false << "n:-1234.5/k1/f0";
        QTest::newRow("German groups")             << "1.234.567,5" << de << DE << false << "n:1234567.5/k1/f0";
        // A whole part, a space and a fraction make one number, 1 + 1/2 = 1.5, and not a date from
        // 1/2.
        QTest::newRow("mixed fraction")            << "1 1/2" << en << EN << false << "n:1.5/k1/f0";
        QTest::newRow("exponent")                  << "2,5E3" << de << DE << false << "n:2500/k1/f0";
        QTest::newRow("percent sign alone")        << "%" << en << EN << false << "s:%/k0/f0";
        // In en-US the month comes first, so this is 4 March 2024, day number 45355. The French
        // row below writes the same day with the day first and must reach the same number.
        QTest::newRow("US date")                   << "3/4/2024" << en << EN << false << "n:45355/k4/f0";
        QTest::newRow("French date")               << "04/03/2024" << fr << FR << false << "n:45355/k4/f0";
        // The time is the fraction of a day: 10:30 is 10.5 / 24 = 0.4375, added to day 45355.
        QTest::newRow("date and time")             << "3/4/2024 10:30" << en << EN << false << "n:45355.4375/k3/f0";
        QTest::newRow("time")                      << "10:30" << en << EN << false << "n:0.4375/k5/f0";
        // The number is 0, so the kind alone tells midnight from a typed zero.
        QTest::newRow("midnight stays a time")     << "0:00" << en << EN << false << "n:0/k5/f0";
        // Error literals match whatever their case, but in the words of the given language: #NV is
        // an error in German and plain text in English, as the next two rows show.
        QTest::newRow("error literal")             << "#n/a" << en << EN << false << "e:#N/A/k0/f0";
        QTest::newRow("German error literal")      << "#NV" << de << DE << false << "e:#N/A/k0/f0";
        QTest::newRow("German literal in English") << "#NV" << en << EN << false << "s:#NV/k0/f0";
        // A typed boolean has kind 1, whereas one read from XML gets kind 0; see readXml_data.
        QTest::newRow("boolean")                   << "false" << en << EN << false << "b:0/k1/f0";
        QTest::newRow("French boolean")            << "Vrai" << fr << FR << false << "b:1/k1/f0";
        QTest::newRow("English word in French")    << "TRUE" << fr << FR << false << "s:TRUE/k0/f0";
        QTest::newRow("plain text")                << "hello" << en << EN << false << "s:hello/k0/f0";
        // clang-format on
    }

    void typedInput()
    {
        QFETCH(QString, text);
        QFETCH(QString, cultureName);
        QFETCH(int, language);
        QFETCH(bool, forceText);
        QTEST(show(parseInputValue(text, culture(cultureName), language, forceText)), "expected");
    }

    // The three text columns differ by kind. Plain ignores it and gives the bare number, display
    // follows it, and noPercent follows it except for percentages, which stay plain: 0.125 reads
    // 0.125, 12.5% and 0.125.
    void textModes_data()
    {
        QTest::addColumn<CValue>("value");
        QTest::addColumn<QString>("cultureName");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("noPercent");

        const QString en = QStringLiteral("en-US"), de = QStringLiteral("de-DE"),
                      fr = QStringLiteral("fr-FR");
        // clang-format off
        QTest::newRow("percent")                  << number(0.125, CValue::KindPercent) << en << EN << "0.125" << "12.5%" << "0.125";
        QTest::newRow("percent, decimal comma")   << number(0.125, CValue::KindPercent) << de << DE << "0,125" << "12,5%" << "0,125";
        // The sum is 0.30000000000000004 as a double; rounding to 15 significant digits gives 0.3.
        QTest::newRow("15 significant digits")    << number(0.1 + 0.2) << en << EN << "0.3" << "0.3" << "0.3";
        QTest::newRow("large number")             << number(1234567.5) << de << DE << "1234567,5" << "1234567,5" << "1234567,5";
        QTest::newRow("exponent")                 << number(1e20) << en << EN << "1E+20" << "1E+20" << "1E+20";
        QTest::newRow("no kind")                  << number(2, CValue::KindNone) << en << EN << "2" << "2" << "2";
        QTest::newRow("date")                     << number(45355, CValue::KindDate) << en << EN << "45355" << "3/4/2024" << "3/4/2024";
        QTest::newRow("French date")              << number(45355, CValue::KindDate) << fr << FR << "45355" << "04/03/2024" << "04/03/2024";
        // The fraction 0.4375 is 10.5 hours, and en-US display adds seconds and AM or PM.
        QTest::newRow("date and time")            << number(45355.4375, CValue::KindDateTime) << en << EN << "45355.4375" << "3/4/2024 10:30:00 AM" << "3/4/2024 10:30:00 AM";
        QTest::newRow("French date and time")     << number(45355.75, CValue::KindDateTime) << fr << FR << "45355,75" << "04/03/2024 18:00:00" << "04/03/2024 18:00:00";
        // With no fraction the time part is left out, so a date-time at midnight displays like a
        // pure date.
        QTest::newRow("date-time at midnight")    << number(45355, CValue::KindDateTime) << en << EN << "45355" << "3/4/2024" << "3/4/2024";
        // 0.4 seconds is 0.4 / 86400 = 0.0000046296 of a day. The plain text keeps it, while the
        // display text stops at the whole second.
        QTest::newRow("milliseconds dropped")     << number(45355.4375 + 0.4 / 86400, CValue::KindDateTime) << en << EN << "45355.4375046296" << "3/4/2024 10:30:00 AM" << "3/4/2024 10:30:00 AM";
        QTest::newRow("time")                     << number(0.75, CValue::KindTime) << en << EN << "0.75" << "6:00:00 PM" << "6:00:00 PM";
        // No calendar date exists for this number, so the display texts are empty. The conversion
        // still has to report ok, since textModes verifies that for all its rows.
        QTest::newRow("date beyond the calendar") << number(1e300, CValue::KindDate) << en << EN << "1E+300" << "" << "";
        QTest::newRow("boolean")                  << makeBoolean(true) << en << EN << "TRUE" << "TRUE" << "TRUE";
        // Culture and language disagree on purpose: the word follows the language, not en-US.
        QTest::newRow("Finnish boolean")          << makeBoolean(false) << en << FI << "EPÄTOSI" << "EPÄTOSI" << "EPÄTOSI";
        QTest::newRow("Swedish error")            << KSTest::errorValue("#VALUE!") << en << SV << "#VÄRDEFEL!" << "#VÄRDEFEL!" << "#VÄRDEFEL!";
        // Text passes through unchanged in the three modes, even when it looks like a percentage.
        QTest::newRow("text")                     << CValue(QStringLiteral("12%")) << en << EN << "12%" << "12%" << "12%";
        QTest::newRow("empty")                    << CValue() << en << EN << "" << "" << "";
        // clang-format on
    }

    void textModes()
    {
        QFETCH(CValue, value);
        QFETCH(QString, cultureName);
        QFETCH(int, language);
        const CFormatSettings settings = culture(cultureName);
        // Reset before each of the three calls, so that a call that leaves ok untouched fails
        // instead of passing on the result of the one before.
        bool ok = false;
        QTEST(valueToPlainTextWith(value, settings, language, ok), "plain");
        QVERIFY(ok);
        ok = false;
        QTEST(valueToDisplayTextWith(value, settings, language, ok), "display");
        QVERIFY(ok);
        ok = false;
        QTEST(valueToDisplayTextNoPercentWith(value, settings, language, ok), "noPercent");
        QVERIFY(ok);
    }

    // Whole numbers take a shorter road to their text; in every culture it
    // must end where the general 15-digit form does.
    void wholeNumbersReadAsTheGeneralForm()
    {
        const QStringList names = formatSettingsRepository().cultureNames();
        // Guards the loop below: with an empty or badly shortened list it would pass without
        // checking much.
        QVERIFY(names.size() > 200);
        // The values sit at the edges of the whole-number path: -0.0 equals 0 but carries a sign,
        // 999999999999999 is the last one with 15 digits, and 1e15 has 16 and therefore goes to
        // exponent form in a 15-digit 'G' format.
        const double numbers[] = {0, -0.0, 7, -42, 1234, 1234567, 999999999999999, -123456789012345, 1e15};
        for (const QString& name : names) {
            const CFormatSettings settings = culture(name);
            for (const double x : numbers) {
                bool ok = false;
                // The expected text comes from QLocale itself, so no table of texts per culture is
                // needed; the locale is the one passed in the settings.
                QCOMPARE(valueToPlainTextWith(number(x), settings, EN, ok),
                         settings.m_Locale.toString(x, 'G', 15));
            }
        }
    }

    // Fractions of up to 15 digits are written from their shortest digits; in
    // every culture, grouped or not, the text must be the general 15-digit
    // form, and longer or tiny ones still take that form's own road.
    void fractionsReadAsTheGeneralForm()
    {
        const QStringList names = formatSettingsRepository().cultureNames();
        QVERIFY(names.size() > 200);
        // The list crosses the borders of the short path. 0.0001 is the last power of ten in fixed
        // form, and 0.00001 needs an exponent. 0.1 + 0.2 and 2.0 / 3 have more than 15 digits and
        // must be rounded, as must 1e15 + 0.5 with its 17. 99999999999999.9 just fits, and 5e-324
        // is the smallest positive double.
        const double numbers[] = {0.5,
                                  -0.25,
                                  1234.5,
                                  -1234567.125,
                                  0.1,
                                  0.0001,
                                  -0.00012345,
                                  0.00001,
                                  1e-300,
                                  0.1 + 0.2,
                                  2.0 / 3,
                                  123456789012.25,
                                  99999999999999.9,
                                  1e15 + 0.5,
                                  12345678.9012345,
                                  -1000000.01,
                                  100.001,
                                  4.35,
                                  1.7e-4,
                                  5e-324};
        for (const QString& name : names) {
            for (const bool grouped : {false, true}) {
                CFormatSettings settings = culture(name);
                // culture() has switched grouping off, so the grouped pass takes that one option
                // out again and leaves the others as they are.
                if (grouped)
                    settings.m_Locale.setNumberOptions(settings.m_Locale.numberOptions() &
                                                       ~QLocale::NumberOptions(QLocale::OmitGroupSeparator));
                for (const double x : numbers) {
                    bool ok = false;
                    QCOMPARE(valueToPlainTextWith(number(x), settings, EN, ok),
                             settings.m_Locale.toString(x, 'G', 15));
                }
            }
        }
    }

    void referencesHaveNoText()
    {
        // The range has no sheet behind it, so the conversions must turn it down without looking
        // at one.
        const CValue ref = CValue::fromRange(nullptr, makeRange(1, 1, 2, 3));
        const CFormatSettings settings = culture(QStringLiteral("en-US"));
        // Starts as true here, the reverse of textModes, since these calls must report failure
        // themselves.
        bool ok = true;
        QVERIFY(valueToPlainTextWith(ref, settings, 0, ok).isEmpty());
        QVERIFY(!ok);
        ok = true;
        QVERIFY(valueToDisplayTextWith(ref, settings, 0, ok).isEmpty());
        QVERIFY(!ok);
        // This form has no ok argument, so a reference and an empty value give the same empty
        // text.
        QVERIFY(valueToInvariantText(ref).isEmpty());
    }

    // Invariant text takes neither culture nor language: English words, a decimal point, no
    // grouping. The kind is ignored as well, so the percentage stays 1234567.25 and the date stays
    // 45355.
    void invariantText_data()
    {
        QTest::addColumn<CValue>("value");
        QTest::addColumn<QString>("expected");
        // clang-format off
        QTest::newRow("boolean")  << makeBoolean(false) << "FALSE";
        QTest::newRow("decimal")  << number(1234567.25, CValue::KindPercent) << "1234567.25";
        QTest::newRow("negative") << number(-0.5) << "-0.5";
        QTest::newRow("whole")    << number(45355, CValue::KindDate) << "45355";
        QTest::newRow("text")     << CValue(QStringLiteral("Feuil1")) << "Feuil1";
        QTest::newRow("error")    << KSTest::errorValue("#N/A") << "#N/A";
        QTest::newRow("empty")    << CValue() << "";
        // clang-format on
    }

    void invariantText()
    {
        QFETCH(CValue, value);
        QTEST(valueToInvariantText(value), "expected");
    }

    // As the rows show, t is the type and is left out for numbers, f is the kind and is left out
    // when it is 1, and p marks quoted text. Numbers carry content, so a bare element can stand
    // for an empty value.
    void writeXml_data()
    {
        QTest::addColumn<CValue>("value");
        QTest::addColumn<QByteArray>("xml");
        CValue quoted(QStringLiteral("12"));
        quoted.setFlags(CValue::QuotePrefix);
        // clang-format off
        QTest::newRow("number of kind 1") << number(0.1) << QByteArray("<v>0.1</v>");
        QTest::newRow("percent")          << number(0.125, CValue::KindPercent) << QByteArray("<v f=\"2\">0.125</v>");
        // Kind 0 must be written out, because a number without f is read as kind 1.
        QTest::newRow("number of kind 0") << number(-3, CValue::KindNone) << QByteArray("<v f=\"0\">-3</v>");
        QTest::newRow("boolean")          << makeBoolean(true) << QByteArray("<v t=\"1\">1</v>");
        QTest::newRow("quoted text")      << quoted << QByteArray("<v t=\"3\" p=\"1\">12</v>");
        QTest::newRow("escaped text")     << CValue(QStringLiteral("a<b&c")) << QByteArray("<v t=\"3\">a&lt;b&amp;c</v>");
        QTest::newRow("empty text")       << CValue(QString()) << QByteArray("<v t=\"3\"/>");
        // Errors are stored as their code, here 6 for #REF!, and not as text that depends on a
        // language.
        QTest::newRow("error")            << KSTest::errorValue("#REF!") << QByteArray("<v t=\"4\">6</v>");
        QTest::newRow("empty")            << CValue() << QByteArray("<v/>");
        // A reference leaves the same bare element as an empty value, so it reads back as empty.
        QTest::newRow("reference")        << CValue::fromCell(nullptr, makeCellAddress(2, 3)) << QByteArray("<v/>");
        // clang-format on
    }

    void writeXml()
    {
        QFETCH(CValue, value);
        QTEST(writeValue(value), "xml");
    }

    void readXml_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("cultureName");
        QTest::addColumn<QString>("expected");
        const QString en = QStringLiteral("en-US");
        // clang-format off
        QTest::newRow("number")                        << QByteArray("<v>1.5</v>") << en << "n:1.5/k1/f0";
        QTest::newRow("percent")                       << QByteArray("<v f=\"2\">0.125</v>") << en << "n:0.125/k2/f0";
        // The number is read with the decimal sign of the settings passed in, not with a fixed
        // point.
        QTest::newRow("decimal comma of the settings") << QByteArray("<v>1,5</v>") << "de-DE" << "n:1.5/k1/f0";
        QTest::newRow("bare element is empty")         << QByteArray("<v/>") << en << "empty/k0/f0";
        // Unreadable parts fall back to zero one by one: the content to the number 0 and f to kind
        // 0, while the value stays a number.
        QTest::newRow("not a number")                  << QByteArray("<v f=\"x\">abc</v>") << en << "n:0/k0/f0";
        QTest::newRow("boolean has kind 0")            << QByteArray("<v t=\"1\">1</v>") << en << "b:1/k0/f0";
        // Boolean content counts as true from the digit 1 and not from the word, although p
        // accepts "true" two rows below.
        QTest::newRow("boolean only from 1")           << QByteArray("<v t=\"1\">true</v>") << en << "b:0/k0/f0";
        QTest::newRow("quoted text")                   << QByteArray("<v t=\"3\" p=\"1\">12</v>") << en << "s:12/k0/f1";
        QTest::newRow("p as true")                     << QByteArray("<v t=\"3\" p=\"true\"/>") << en << "s:/k0/f1";
        QTest::newRow("text drops f")                  << QByteArray("<v t=\"3\" f=\"4\">x</v>") << en << "s:x/k0/f0";
        QTest::newRow("error")                         << QByteArray("<v t=\"4\">3</v>") << en << "e:#N/A/k0/f0";
        QTest::newRow("unreadable error code")         << QByteArray("<v t=\"4\">x</v>") << en << "e:#SYNTAX!/k0/f0";
        // From here on the content is dropped: type 0, an unreadable type, the reference type 5
        // and numbers outside the known range all end as an empty value.
        QTest::newRow("empty")                         << QByteArray("<v t=\"0\">7</v>") << en << "empty/k0/f0";
        QTest::newRow("type not a number")             << QByteArray("<v t=\"x\">7</v>") << en << "empty/k0/f0";
        QTest::newRow("reference type")                << QByteArray("<v t=\"5\">7</v>") << en << "empty/k0/f0";
        QTest::newRow("type above 5")                  << QByteArray("<v t=\"9\"/>") << en << "empty/k0/f0";
        QTest::newRow("negative type")                 << QByteArray("<v t=\"-1\">1</v>") << en << "empty/k0/f0";
        // clang-format on
    }

    void readXml()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, cultureName);
        QTEST(show(readValue(xml, culture(cultureName))), "expected");
    }

    void unknownTypeIsLogged()
    {
        // Type 7 and the element name "cell" occur in no other test here, so the message looked
        // for can't stem from the readXml rows.
        readValue("<cell t=\"7\">1</cell>", culture(QStringLiteral("en-US")));
        QFile log(logFilePath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(log.readAll()).contains(QStringLiteral("\"cell\" of unknown type 7")));
    }

    void xmlRoundTrip_data()
    {
        QTest::addColumn<CValue>("value");
        // The text itself begins with an apostrophe and also has the flag, so neither may swallow
        // the other; the leading zeros must not turn it into a number.
        CValue quoted(QStringLiteral("'00123 \u00e9\u4e2d"));
        quoted.setFlags(CValue::QuotePrefix);
        // clang-format off
        QTest::newRow("date-time")        << number(45355.4375, CValue::KindDateTime);
        QTest::newRow("15 digits")        << number(-123456.789012345);
        QTest::newRow("tiny")             << number(1.5e-200, CValue::KindNone);
        QTest::newRow("boolean")          << makeBoolean(false);
        QTest::newRow("quoted text")      << quoted;
        QTest::newRow("text with breaks") << CValue(QStringLiteral("a\tb\nc"));
        QTest::newRow("error")            << KSTest::errorValue("#NOTSUPPORTED!");
        QTest::newRow("empty")            << CValue();
        // clang-format on
    }

    void xmlRoundTrip()
    {
        QFETCH(CValue, value);
        // The en-US settings match the decimal point that writeXml puts out; a culture with a
        // decimal comma would not suit this text.
        const CValue back = readValue(writeValue(value), culture(QStringLiteral("en-US")));
        // Booleans come back with kind 0; everything else exactly.
        QCOMPARE(show(back), value.isBoolean() ? QStringLiteral("b:0/k0/f0") : show(value));
    }
};

// No GUI application is needed for values and XML. The moc include that follows is required
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestValueText)
#include "tst_value_text.moc"
