/*
 * Converts cell values to text and typed text back to values, following the given format settings
 * and language. On the way out, the plain and display entry points share one switch and differ
 * only in a mode that says how far the display kind counts. On the way in, number, date, error and
 * boolean parsers are tried in turn, with plain text as the fallback. Each parser reports through
 * ok, and its result means something only when ok is true. Typed numbers are first rebuilt as an
 * ungrouped digit string, which parseDouble then reads.
 */
#include "sheet/value/value_text.h"

#include "core/number/number_helpers.h"
#include "sheet/value/format_settings.h"
#include "sheet/value/localized_names.h"
#include "sheet/value/serial_date.h"

#include <QDate>
#include <QTime>
#include <charconv>
#include <cmath>

namespace KS {

namespace {

const QChar kMinusSign(0x2212);

// PlainMode ignores the display kind, so a date reads as its serial. The other two differ for
// percentages alone: 0.05 shows as 5% or as 0.05.
enum TextMode
{
    PlainMode = 0,
    DisplayMode = 1,
    DisplayNoPercentMode = 2,
};

// The text QLocale gives with 'G' and 15 digits, for a number whose shortest
// round-trip digits are 15 or fewer and which shows without an exponent: those
// digits are then its 15-digit rounding, found without QLocale's exact (and
// slow) digit search. False leaves the number to QLocale.
bool fixedGeneralNumber(double x, const QLocale& locale, QString& out)
{
    const QLocale::NumberOptions options = locale.numberOptions();
    // Trailing zeros are never produced below, so a locale that asks for them goes to QLocale.
    if (options & QLocale::IncludeTrailingZeroesAfterDot)
        return false;
    const QChar zero = locale.zeroDigit();
    // The digits are copied as ASCII characters, which is right only for locales that use them.
    if (zero != QLatin1Char('0'))
        return false;
    char buffer[40];
    const std::to_chars_result result =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(x), std::chars_format::scientific);
    if (result.ec != std::errc())
        return false;
    // d[.ddd]e±XX
    char digits[20];
    int count = 0;
    const char* p = buffer;
    for (; p < result.ptr && *p != 'e'; ++p) {
        if (*p == '.')
            continue;
        // A sixteenth digit means real rounding is needed: 0.1 + 0.2 has the shortest form
        // 0.30000000000000004 and is declined here.
        if (count == 15)
            return false;
        digits[count++] = *p;
    }
    // Infinity and NaN are written without an exponent, so they end up here.
    if (p == result.ptr)
        return false;
    int exponent = 0;
    // from_chars accepts a minus but no plus, so a plus is stepped over.
    std::from_chars(p + 1 + (p[1] == '+'), result.ptr, exponent);
    while (count > 1 && digits[count - 1] == '0')
        --count;
    // QLocale's %G turns to an exponent below 1e-4 and from 1e15.
    if (exponent < -4 || exponent >= 15)
        return false;
    const bool group = !(options & QLocale::OmitGroupSeparator);
    const QChar separator = locale.groupSeparator();
    // Written into a buffer, then made a string once: at most 15 digits, 4
    // leading zeros, 4 separators, the sign and the point.
    QChar text[32];
    int length = 0;
    QString sign;
    if (x < 0)
        sign = locale.negativeSign();
    // 1.23e-03 gives -2 here, 1.2345e+03 gives 4. Zero or less means that the number starts with
    // "0" and a point.
    const int integerDigits = exponent + 1;
    if (integerDigits <= 0) {
        text[length++] = QLatin1Char('0');
    } else {
        for (int i = 0; i < integerDigits; ++i) {
            // Counts from the right: with 7 integer digits a separator goes before indexes 1 and
            // 4, as in 1,234,567.
            if (group && i > 0 && (integerDigits - i) % 3 == 0)
                text[length++] = separator;
            text[length++] = QLatin1Char(i < count ? digits[i] : '0');
        }
    }
    if (count > integerDigits) {
        text[length++] = locale.decimalPoint();
        // Zeros between the point and the first digit: for 0.00123 the count runs from -2 to 0 and
        // writes two.
        for (int i = integerDigits; i < 0; ++i)
            text[length++] = QLatin1Char('0');
        // Picks up after the digits already used: 12.5 has two integer digits, so this starts at
        // the 5. Below 1 no digit has been used and it starts at index 0.
        for (int i = qMax(0, integerDigits); i < count; ++i)
            text[length++] = QLatin1Char(digits[i]);
    }
    // The sign is a string because a locale's sign may be longer than one character, so it stays
    // out of the fixed buffer.
    if (sign.isEmpty()) {
        out = QString(text, length);
    } else {
        out.clear();
        out.reserve(sign.size() + length);
        out += sign;
        out.append(text, length);
    }
    return true;
}

QString generalNumber(double x, const CFormatSettings& settings)
{
    // A whole number below 10^15 reads the same in the integer form, which
    // skips the search for 15 significant digits.
    if (x == std::trunc(x) && std::fabs(x) < 1e15 && !(x == 0 && std::signbit(x)))
        return settings.m_Locale.toString(qlonglong(x));
    QString text;
    if (fixedGeneralNumber(x, settings.m_Locale, text))
        return text;
    return settings.m_Locale.toString(x, 'G', 15);
}

// A serial shown as a date, a time or both. Serials outside the calendar show
// as empty text rather than letting the conversion's exception out of a display.
QString dateTimeText(double serial, quint8 kind, const CFormatSettings& settings)
{
    try {
        int year = 0, month = 0, day = 0, weekday = 0;
        int hour = 0, minute = 0, second = 0, ms = 0;
        decodeSerialDate(serial, year, month, day, weekday);
        decodeSerialTime(serial, hour, minute, second, ms);
        // A year that is not positive gives a null date instead of being passed to QDate.
        const QDate date = year > 0 ? QDate(year, month, day) : QDate();
        const QString dateText = settings.m_Locale.toString(date, settings.m_ShortDateFormat);
        const QString timeText =
            settings.m_Locale.toString(QTime(hour, minute, second), settings.m_LongTimeFormat);
        if (kind == CValue::KindDate)
            return dateText;
        if (kind == CValue::KindTime)
            return timeText;
        // KindDateTime at midnight shows the date alone. Milliseconds are not looked at, so they
        // cannot bring the time into view.
        if (hour != 0 || minute != 0 || second != 0)
            return dateText + QLatin1Char(' ') + timeText;
        return dateText;
    } catch (const EDateTimeException&) {
        return QString();
    }
}

QString valueToText(const CValue& value, const CFormatSettings& settings, int language, TextMode mode,
                    bool& ok)
{
    ok = true;
    switch (value.type()) {
    case CValue::TypeEmpty:
        return QString();
    case CValue::TypeBoolean:
        return boolLiteral(value.boolean(), language);
    case CValue::TypeString:
        return value.text();
    case CValue::TypeError:
        return localizedName(value.errorCode(), language);
    case CValue::TypeNumber:
        break;
    default:
        // A reference has no text of its own; this is the one case that reports failure.
        ok = false;
        return QString();
    }
    const double x = value.number();
    const quint8 kind = value.displayKind();
    // Has to come before the switch on the kind, or percentages and dates would be formatted here
    // too.
    if (mode == PlainMode)
        return generalNumber(x, settings);
    switch (kind) {
    case CValue::KindPercent:
        if (mode == DisplayMode)
            return generalNumber(x * 100, settings) + QLatin1Char('%');
        return generalNumber(x, settings);
    case CValue::KindDateTime:
    case CValue::KindDate:
    case CValue::KindTime:
        return dateTimeText(x, kind, settings);
    default:
        return generalNumber(x, settings);
    }
}

// Group separators: every separator must sit
// 4 characters after the previous one, the first group holding 1 to 3 characters.
bool removeGroupSeparators(QString& integerPart, QChar group)
{
    const int first = integerPart.indexOf(group);
    // With no separator there is nothing to check. Text that starts with one is also passed on
    // unchanged, leaving the verdict to the number parser.
    if (first <= 0)
        return true;
    const int length = integerPart.size();
    // "1,234,567" has its first separator at 1 and length 9, and 8 divides by 4. "12,34" leaves 3
    // and is refused.
    if ((length - first) % 4 != 0 || first > 3)
        return false;
    for (int i = first; i < length; ++i) {
        const bool atSeparator = (i - first) % 4 == 0;
        // Fails both ways, on a separator out of place and on a digit where one is due:
        // "1,2345678" passes the length test but has a 5 at index 5.
        if ((integerPart.at(i) == group) != atSeparator)
            return false;
    }
    integerPart.remove(group);
    return true;
}

} // namespace

QString valueToPlainTextWith(const CValue& value, const CFormatSettings& settings, int language, bool& ok)
{
    return valueToText(value, settings, language, PlainMode, ok);
}

QString valueToDisplayTextWith(const CValue& value, const CFormatSettings& settings, int language, bool& ok)
{
    return valueToText(value, settings, language, DisplayMode, ok);
}

QString valueToDisplayTextNoPercentWith(const CValue& value, const CFormatSettings& settings, int language,
                                        bool& ok)
{
    return valueToText(value, settings, language, DisplayNoPercentMode, ok);
}

// Depends on no settings: words and error names are the English ones. Empty values and references
// both give empty text, with no flag to tell them apart.
QString valueToInvariantText(const CValue& value)
{
    switch (value.type()) {
    case CValue::TypeBoolean:
        return boolLiteral(value.boolean(), LanguageEN);
    case CValue::TypeNumber:
        return doubleToString(value.number());
    case CValue::TypeString:
        return value.text();
    case CValue::TypeError:
        return localizedName(value.errorCode(), LanguageEN);
    default:
        return QString();
    }
}

CValue parseInputValue(const QString& text, const CFormatSettings& settings, int language, bool forceText)
{
    // Forced text is kept exactly as typed, so a leading apostrophe stays in it and no flag is
    // set.
    if (text.isEmpty() || forceText)
        return CValue(text);
    // '12 becomes the text 12 with the flag set, and no parser gets to see it as a number.
    if (text.at(0) == QLatin1Char('\'')) {
        CValue quoted(text.mid(1));
        quoted.setFlags(CValue::QuotePrefix);
        return quoted;
    }
    // The order decides: text that several parsers would accept goes to the first. Each call sets
    // ok anew, so it has to be tested before the next.
    bool ok = false;
    CValue value = parseNumberValue(text, settings, ok);
    if (ok)
        return value;
    value = parseDateValue(text, settings, ok);
    if (ok)
        return value;
    value = parseErrorValue(text, language, ok);
    if (ok)
        return value;
    value = parseBooleanValue(text, language, ok);
    if (ok)
        return value;
    return CValue(text);
}

CValue parseNumberValue(const QString& text, const CFormatSettings& settings, bool& ok)
{
    CValue value;
    if (text.endsWith(QLatin1Char('%'))) {
        const double x = textToNumber(text.left(text.size() - 1), settings, ok);
        if (ok) {
            value.setNumber(x * 0.01);
            // Must follow setNumber, which sets the kind to KindNumber. "5%" is stored as 0.05 and
            // shown as a percentage.
            value.setDisplayKind(CValue::KindPercent);
        }
        return value;
    }
    const double x = textToNumber(text, settings, ok);
    if (ok)
        value.setNumber(x);
    return value;
}

CValue parseDateValue(const QString& text, const CFormatSettings& settings, bool& ok)
{
    const double serial = parseDateTimeText(text, settings, ok);
    if (!ok)
        return CValue();
    CValue value = CValue::fromSerial(serial);
    // A typed time stays a time, midnight included, rather than becoming the
    // date of serial 0.
    int cursor = 0;
    // The date part is parsed again only to learn whether there was one. Its outcome goes to a
    // flag of its own, so ok keeps the result of the full parse.
    bool dateOk = false;
    parseDatePart(text, cursor, settings, dateOk);
    if (!dateOk)
        value.setDisplayKind(CValue::KindTime);
    return value;
}

CValue parseErrorValue(const QString& text, int language, bool& ok)
{
    // The initial code is only a placeholder; it reaches the value solely after a successful
    // parse.
    FormulaError code = ErrorValue;
    ok = parseErrorLiteral(text, language, code);
    CValue value;
    if (ok)
        value.setError(code);
    return value;
}

CValue parseBooleanValue(const QString& text, int language, bool& ok)
{
    bool word = false;
    ok = parseBoolLiteral(text, language, word);
    CValue value;
    if (ok)
        value.setBoolean(word);
    return value;
}

double textToNumber(const QString& input, const CFormatSettings& settings, bool& ok)
{
    // Set first so that each early return of 0 reports failure; only parseDouble at the end can
    // turn it to true.
    ok = false;
    const QChar decimal = settings.m_DecimalSeparator;
    const QChar group = settings.m_ThousandSeparator;
    // Letters other than E are refused here, so words such as "inf" and hexadecimal forms never
    // reach parseDouble. A percent sign is refused as well, and callers cut it off beforehand.
    for (const QChar c : input) {
        const bool allowed = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == decimal || c == group ||
                             c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('/') ||
                             c == QLatin1Char('E') || c == QLatin1Char('e') || c == kMinusSign ||
                             c == QLatin1Char(' ');
        if (!allowed)
            return 0;
    }
    QString text = input.trimmed();
    bool negative = false;
    // The sign is set aside and put back at the end as an ASCII minus. Left in place it would
    // count as a character of the first group, and "-123,456" would fail the limit of 3.
    if (!text.isEmpty() && (text.at(0) == QLatin1Char('-') || text.at(0) == kMinusSign)) {
        negative = true;
        text.remove(0, 1);
    }
    QString exponent;
    int e = -1;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('E') || text.at(i) == QLatin1Char('e')) {
            e = i;
            break;
        }
    }
    // An exponent with nothing in front of it, such as "E5", is not a number.
    if (e == 0)
        return 0;
    if (e > 0) {
        bool intOk = false;
        // Only a whole power is accepted, so "1E" and "1E2.5" fail. Writing it out again turns
        // "+05" into "5".
        const int power = text.mid(e + 1).toInt(&intOk, 10);
        if (!intOk)
            return 0;
        exponent = QLatin1Char('E') + QString::number(power);
        text.truncate(e);
    }
    QString integerPart = text, fractionPart;
    bool hasFraction = false;
    const int point = text.indexOf(decimal);
    if (point >= 0) {
        integerPart = text.left(point);
        fractionPart = text.mid(point + 1);
        hasFraction = true;
    } else {
        // Mixed fractions are looked for only when there is no decimal separator. The blank must
        // come before the slash: "2 3/4" qualifies, "3/4" does not.
        const int slash = text.indexOf(QLatin1Char('/'));
        const int blank = text.indexOf(QLatin1Char(' '));
        if (slash >= 0 && blank >= 0 && blank < slash) {
            bool numOk = false, denOk = false;
            const qint64 numerator = text.mid(blank + 1, slash - blank - 1).toLongLong(&numOk);
            const qint64 denominator = text.mid(slash + 1).toLongLong(&denOk);
            if (!numOk || !denOk || denominator == 0)
                return 0;
            double quotient = double(numerator) / double(denominator);
            integerPart = text.left(blank);
            // An improper fraction carries into the whole part: "2 7/4" has quotient 1.75, so the
            // whole becomes 3 and 0.75 remains.
            if (quotient >= 1) {
                bool wholeOk = false;
                const qint64 whole = integerPart.toLongLong(&wholeOk);
                if (!wholeOk)
                    return 0;
                const double wholeQuotient = std::floor(quotient);
                integerPart = QString::number(whole + qint64(wholeQuotient));
                quotient -= wholeQuotient;
            }
            // The fraction goes on as six decimals: 3/4 gives "750000" and 1/3 gives "333333".
            // QString::number writes a '.' whatever the settings, so that is what the next steps
            // search for.
            QString decimals = QString::number(quotient, 'f', 6);
            decimals.remove(QLatin1Char('-'));
            fractionPart = decimals.mid(decimals.indexOf(QLatin1Char('.')) + 1);
            hasFraction = true;
        }
    }
    // Only the integer part may be grouped; the fraction has been split off and is not checked
    // here.
    if (!removeGroupSeparators(integerPart, group))
        return 0;
    // Rebuilds the number from its parts: with '.' and ',' as separators, "-1,234.5E+03" becomes
    // "-1234.5E3". The decimal separator stays the one in the settings, which is why parseDouble
    // is told of it.
    QString number = negative ? QStringLiteral("-") : QString();
    number += integerPart;
    if (hasFraction)
        number += decimal + fractionPart;
    number += exponent;
    return parseDouble(number, decimal, &ok);
}

// Gives the same number as parseNumberValue but as a bare double, so "5%" comes back as 0.05 with
// no trace of the percent sign.
double parseNumberText(const QString& text, const CFormatSettings& settings, bool& ok)
{
    if (text.endsWith(QLatin1Char('%'))) {
        const double x = textToNumber(text.left(text.size() - 1), settings, ok);
        return ok ? x * 0.01 : 0;
    }
    return textToNumber(text, settings, ok);
}

} // namespace KS
