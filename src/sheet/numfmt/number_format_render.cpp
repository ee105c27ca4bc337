/*
 * Turns a double or a string into display text and a colour, following the parsed sections of a
 * number format. A number enters through format, which picks a section by the two conditions and
 * passes it to formatSection, which dispatches on the section's kind. The number, scientific and
 * fraction renderers first make bare digits, then walk the symbols from right to left, inserting
 * separators and literals at a falling digit index. The literal, date and time renderers walk from
 * left to right and append. Sections and table are just read; the text grows in a buffer owned by
 * format, which also turns a date range exception into the overflow text.
 */
#include "core/number/number_helpers.h"
#include "sheet/numfmt/format_text.h"
#include "sheet/numfmt/number_format.h"
#include "sheet/numfmt/number_format_scanner.h"
#include "sheet/numfmt/number_format_table.h"
#include "sheet/value/serial_date.h"

#include <QDate>
#include <QLocale>
#include <cmath>
#include <limits>

namespace KS {

namespace {

// Bound for the whole part and the improper numerator in formatFraction. It is a double so that
// the comparison happens before the value is converted to an integer, which C++ leaves undefined
// when out of range.
const double kMaxUInt32 = 4294967295.0;

// Appends doubleToString's text without grouping.
void appendDouble(CFormatText& text, double value, int kind, int decimals, QChar decimalSeparator,
                  bool eraseTrailingZeros)
{
    DoubleBuffer buffer;
    // The text occupies the tail of the buffer, from the returned index to its end, so both the
    // pointer and the length are offset by start.
    const int start = doubleToBuffer(value, kind, decimals, decimalSeparator, buffer, eraseTrailingZeros);
    text.append(reinterpret_cast<const QChar*>(buffer.constData() + start), buffer.size() - start);
}

// Uses a plain point whatever the culture, because callers search for that point and cut it out.
// The culture's own separator comes in later, when the symbols are walked.
void appendFixed(CFormatText& text, double value, int decimals)
{
    appendDouble(text, value, DoubleFixed, decimals, QLatin1Char('.'), false);
}

// Strips zeros up to the first other character: "0.50" becomes ".50" and "0" becomes empty. The
// section's places then decide whether a zero is shown in front of the decimal separator.
void removeLeadingZeros(CFormatText& text)
{
    int k = 0;
    while (k < text.size() && text.at(k) == QLatin1Char('0'))
        ++k;
    text.remove(0, k);
}

// QString::number(value).rightJustified(width, '0'), written in place.
void appendPadded(CFormatText& text, qint64 value, int width)
{
    // Negating after the cast to unsigned keeps the smallest qint64 well defined; negating it as a
    // signed value would overflow.
    quint64 u = value < 0 ? 0 - quint64(value) : quint64(value);
    int n = 1;
    for (quint64 v = u; v >= 10; v /= 10)
        ++n;
    if (value < 0)
        ++n;
    // The width is a minimum and counts the sign, so longer numbers are not cut. Padding goes in
    // front of the sign as rightJustified does it: -5 at width 3 gives "0-5".
    const int length = qMax(n, width);
    ushort* out = text.appendSpace(length);
    ushort* p = out + length;
    // A do-while, so that zero still writes one digit.
    do {
        *--p = ushort('0' + u % 10);
        u /= 10;
    } while (u != 0);
    if (value < 0)
        *--p = '-';
    while (p > out)
        *--p = '0';
}

void appendNumber(CFormatText& text, qint64 value)
{
    appendPadded(text, value, 0);
}

// Day, month and year texts in the culture's language, never the machine's.
QString datePattern(const QLocale& locale, const QDate& date, const char* pattern)
{
    if (!date.isValid())
        return QString();
    return locale.toString(date, QLatin1String(pattern));
}

// A null result marks a keyword that is not part of a date, and appendDatePart relies on that
// test. The patterns themselves reach QLocale just for numeric day, month and year keywords; names
// are taken from the table before that.
const char* datePatternOf(int keyword)
{
    switch (keyword) {
    case NF_KEY_M:
        return "M";
    case NF_KEY_MM:
        return "MM";
    case NF_KEY_MMM:
        return "MMM";
    case NF_KEY_MMMM:
    case NF_KEY_MMMMM:
        return "MMMM";
    case NF_KEY_D:
        return "d";
    case NF_KEY_DD:
        return "dd";
    case NF_KEY_DDD:
    case NF_KEY_NN:
    case NF_KEY_AAA:
        return "ddd";
    case NF_KEY_DDDD:
    case NF_KEY_NNN:
    case NF_KEY_AAAA:
        return "dddd";
    case NF_KEY_YY:
        return "yy";
    case NF_KEY_YYYY:
        return "yyyy";
    default:
        return nullptr;
    }
}

// A serial's calendar date; not valid before year 1. Throws beyond the date range.
struct CivilDate
{
    // Year 0 stands for "no date", which is what isValid tests; toDate then yields a null QDate
    // instead of building one from zeros.
    int year = 0;
    int month = 0;
    int day = 0;

    bool isValid() const { return year > 0; }
    QDate toDate() const { return isValid() ? QDate(year, month, day) : QDate(); }
};

// The weekday from the decoder is dropped; appendDatePart asks QDate for it when a day name is
// needed. EDateTimeException passes through here and is caught in format.
CivilDate civilDate(double serial)
{
    CivilDate c;
    int dow = 0;
    decodeSerialDate(serial, c.year, c.month, c.day, dow);
    return c;
}

// Appends the text of a date keyword; nothing for other keywords. Digits are
// written directly where the culture writes ASCII digits, and names come from
// the table, which read them once from the culture's locale.
void appendDatePart(CFormatText& text, int keyword, const CivilDate& date, const CNumberFormatTable& table)
{
    const char* pattern = datePatternOf(keyword);
    // A date before year 1 leaves its keywords blank while the separators and literals around them
    // are still written by the caller.
    if (!pattern || !date.isValid())
        return;
    switch (keyword) {
    case NF_KEY_MMM:
        text.append(table.monthName(date.month, false));
        return;
    case NF_KEY_MMMM:
        text.append(table.monthName(date.month, true));
        return;
    case NF_KEY_MMMMM:
        // The five-letter month is the first character of the full name.
        text.append(table.monthName(date.month, true).left(1));
        return;
    case NF_KEY_DDD:
    case NF_KEY_NN:
    case NF_KEY_AAA:
        // QDate counts weekdays from 1 for Monday to 7 for Sunday, so dayName must accept that
        // numbering.
        text.append(table.dayName(date.toDate().dayOfWeek(), false));
        return;
    case NF_KEY_DDDD:
    case NF_KEY_NNN:
    case NF_KEY_AAAA:
        text.append(table.dayName(date.toDate().dayOfWeek(), true));
        return;
    default:
        break;
    }
    // Names have returned by now, so just numeric keywords get here. A culture with other digits
    // lets QLocale write them, because the direct path below produces '0' to '9'.
    if (!table.writesAsciiDigits()) {
        text.append(datePattern(table.culture().m_Locale, date.toDate(), pattern));
        return;
    }
    switch (keyword) {
    case NF_KEY_D:
        appendNumber(text, date.day);
        break;
    case NF_KEY_DD:
        appendPadded(text, date.day, 2);
        break;
    case NF_KEY_M:
        appendNumber(text, date.month);
        break;
    case NF_KEY_MM:
        appendPadded(text, date.month, 2);
        break;
    case NF_KEY_YYYY:
        appendPadded(text, date.year, 4);
        break;
    case NF_KEY_YY:
        // Padded so that 2005 gives "05" and not "5".
        appendPadded(text, date.year % 100, 2);
        break;
    default:
        break;
    }
}

} // namespace

// Number of spaces that stand in for the character after the blank's first one: ')' gives 1, 'a'
// gives 2, 'W' gives 3. Control characters, and a blank without a second character, take no room;
// anything beyond 0x7F counts as 2.
int CNumberFormat::blankWidth(const QString& blank)
{
    if (blank.size() < 2)
        return 0;
    const ushort c = blank.at(1).unicode();
    if (c < 0x20)
        return 0;
    if (c > 0x7F)
        return 2;
    // The hex escape has to stay last in the string, since further hex digits after it would be
    // read as part of the escape.
    static const char* const one = " !\"'()*,-./:;I[\\]`fijlrt{|}\x7f";
    static const char* const three = "%@GMNOQWm";
    for (const char* p = one; *p; ++p) {
        if (uchar(*p) == c)
            return 1;
    }
    for (const char* p = three; *p; ++p) {
        if (uchar(*p) == c)
            return 3;
    }
    return 2;
}

void CNumberFormat::insertBlanks(CFormatText& text, int k, const QString& blank)
{
    text.insert(k, blankWidth(blank), QLatin1Char(' '));
}

int CNumberFormat::matchesCondition(int op, double value, double limit)
{
    // Tolerance is relative to the smaller magnitude but at least 1e-12, so rounding noise does
    // not move a value across a limit. Against limit 0 the value 5e-13 counts as equal: it meets
    // ConditionGreaterOrEqual and fails ConditionGreater.
    const double e = std::max(std::min(std::fabs(value), std::fabs(limit)) * 1e-12, 1e-12);
    const double d = std::fabs(value - limit);
    switch (op) {
    case ConditionEqual:
        return d <= e;
    case ConditionNotEqual:
        return d > e;
    case ConditionLess:
        // The strict comparisons also demand a distance above the tolerance, while the inclusive
        // ones accept anything within it, so Less and GreaterOrEqual cannot both hold for one
        // value.
        return value <= limit && d > e;
    case ConditionLessOrEqual:
        return value <= limit || d <= e;
    case ConditionGreater:
        return value > limit && d > e;
    case ConditionGreaterOrEqual:
        return value > limit || d <= e;
    default:
        return -1;
    }
}

// Appends to what the text already holds, so lengths here are measured from the entry size.
// Magnitudes strictly between 1e-5 and 1e10 are written in general form, the bounds themselves and
// anything beyond them with an exponent.
void CNumberFormat::appendGeneral(CFormatText& text, double value, QChar decimalSeparator)
{
    // Negative zero compares equal to 0 as well and so shows no sign.
    if (value == 0) {
        text.append(QLatin1Char('0'));
        return;
    }
    if (!std::isfinite(value)) {
        appendDouble(text, value, DoubleGeneral, 10, decimalSeparator, true);
        return;
    }
    const double a = std::fabs(value);
    if (a > 1e-5 && a < 1e10) {
        const int from = text.size();
        appendDouble(text, value, DoubleGeneral, 10, decimalSeparator, true);
        // A long fraction below 1 is written again with a smaller count, one less for each zero
        // after the point: 1/3 passes 9 and 0.0012345678 passes 7. As a is above 1e-5, the count
        // does not fall under 5.
        if (a < 1 && text.size() - from >= 10) {
            text.remove(from, text.size() - from);
            appendDouble(text, value, DoubleGeneral, int(std::floor(std::log10(a))) + 10, decimalSeparator,
                         true);
        }
        return;
    }
    // Exponents of three digits take one decimal less.
    const int decimals = (a >= 1e100 || a <= 1e-100) ? 4 : 5;
    appendDouble(text, value, DoubleExponent2, decimals, decimalSeparator, true);
}

QString CNumberFormat::generalText(double value, QChar decimalSeparator)
{
    CFormatText text;
    appendGeneral(text, value, decimalSeparator);
    // This constructor copies the characters, which is needed because the buffer ends with the
    // function.
    return QString(text.data(), text.size());
}

QString CNumberFormat::formatGeneral(double value) const
{
    return generalText(value, table->culture().m_DecimalSeparator);
}

bool CNumberFormat::format(double value, QString& text, QColor& color) const
{
    double x = value;
    int s;
    // -1 counts as a match here, so a format without a first condition sends each value to section
    // 0. Likewise a missing second condition sends what failed the first to section 1; section 2
    // takes values that fail both.
    const int r1 = matchesCondition(op1, x, limit1);
    if (r1 != 0) {
        s = 0;
    } else if (matchesCondition(op2, x, limit2) == 0) {
        s = 2;
    } else {
        s = 1;
        // For these operator pairs around zero, section 1 gets the magnitude. The number renderers
        // add no minus outside section 0 anyway, but General text and dates read x directly and
        // would otherwise show or use the sign.
        if (x < 0 && limit1 == 0 && limit2 == 0 && ((op1 == 6 && op2 == 0) || (op1 == 5 && op2 == 3)))
            x = -x;
    }
    const SubFormat& sub = subFormats[s];
    color = sub.color;
    CFormatText out;
    bool ok = false;
    // A section without symbols yields General text if its kind is defined and empty text if not.
    // The result stays false in both cases.
    if (sub.symbols.isEmpty()) {
        if (sub.eST != NUMBERFORMAT_UNDEFINED)
            appendGeneral(out, x, table->culture().m_DecimalSeparator);
    } else if (!std::isfinite(x)) {
        // No section can show NaN or an infinity with its places.
        out.assign(CNumberFormatScanner::overflowText());
    } else {
        // A renderer may have appended part of its output before the date decoder throws; assign
        // replaces it with the overflow text.
        try {
            ok = formatSection(s, x, out);
        } catch (const EDateTimeException&) {
            out.assign(CNumberFormatScanner::overflowText());
            ok = false;
        }
    }
    out.copyTo(text);
    return ok;
}

// Compares eST as a whole and not bit by bit, so a kind without its own case, the undefined one
// included, returns false and leaves the text untouched.
bool CNumberFormat::formatSection(int s, double x, CFormatText& text) const
{
    switch (subFormats[s].eST) {
    case NUMBERFORMAT_DEFINED:
    case NUMBERFORMAT_TEXT:
        return formatLiteral(s, text);
    case NUMBERFORMAT_DATE:
        return formatDate(s, x, text);
    case NUMBERFORMAT_TIME:
        return formatTime(s, x, text);
    case NUMBERFORMAT_DATETIME:
        return formatDateTime(s, x, text);
    case NUMBERFORMAT_CURRENCY:
    case NUMBERFORMAT_NUMBER:
    case NUMBERFORMAT_PERCENT:
        return formatNumber(s, x, text);
    case NUMBERFORMAT_SCIENTIFIC:
        return formatScientific(s, x, text);
    case NUMBERFORMAT_FRACTION:
        return formatFraction(s, x, text);
    default:
        return false;
    }
}

// Takes no value: the section shows its fixed texts whatever the number is. Symbols of other types
// add nothing.
bool CNumberFormat::formatLiteral(int s, CFormatText& text) const
{
    const SubFormat& sub = subFormats[s];
    const CCultureSettings& cs = table->culture();
    for (const Symbol& sym : sub.symbols) {
        switch (sym.nType) {
        case NF_SYMBOLTYPE_STRING:
        case NF_SYMBOLTYPE_CURRENCY:
            text.append(sym.sStr);
            break;
        case NF_SYMBOLTYPE_THSEP:
            if (sub.nT == 0)
                text.append(cs.m_ThousandSeparator);
            break;
        case NF_SYMBOLTYPE_BLANK:
            insertBlanks(text, text.size(), sym.sStr);
            break;
        default:
            break;
        }
    }
    return true;
}

// Works in three steps: scale the value, write its digits without a point, then let fillDecimals
// and fillInteger place them among the symbols. Example: 1234.5 with two decimals becomes
// "123450", of which the last two digits go to the decimal places and "1234" to the integer
// places.
bool CNumberFormat::formatNumber(int s, double x, CFormatText& text) const
{
    const SubFormat& sub = subFormats[s];
    double a = std::fabs(x);
    // Just section 0 gets an automatic minus; in the other sections a sign has to come from the
    // section's own literals.
    bool minus = x < 0 && s == 0;
    if (sub.eST == NUMBERFORMAT_PERCENT) {
        // Multiplying by 100 must stay finite: the largest double is about 1.797e308, and 1.7e306
        // times 100 is still below it.
        if (a >= 1.7e306) {
            text.assign(CNumberFormatScanner::overflowText());
            return false;
        }
        a *= 100;
    }
    // The digits, without a decimal point, are written straight into the text.
    bool integral = true;
    // A scale count of 1000 writes no digits at all: the text starts empty and is filled from
    // placeholders and literals, and minus is left as set above.
    if (sub.nT != 1000) {
        // One division by 1000 per scaling step. Values that would drop below the normal double
        // range become 0 instead of losing precision as subnormals.
        for (int k = 0; k < sub.nT; ++k)
            a = a > 2.3e-305 ? a / 1000 : 0;
        // n is the count of digits before the point, zero or negative for small fractions: 1234.5
        // gives 4, 0.5 gives 0 and 0.05 gives -1. The loops cover the common range and the
        // logarithm spares long loops outside it.
        int n = 0;
        if (a <= 0) {
            n = 0;
        } else if (a < 1e-7 || a > 1e7) {
            n = int(std::floor(std::log10(a))) + 1;
        } else {
            n = 1;
            double v = a;
            while (v < 1) {
                v *= 10;
                --n;
            }
            while (v >= 10) {
                v /= 10;
                ++n;
            }
        }
        const int p = sub.nPost;
        if (p > 0) {
            // A double holds about 15 significant digits, so decimals beyond them are filled with
            // zeros instead of noise. 1234.5678 with 14 places has n = 4, prints 11 decimals and
            // appends 3 zeros. From n = 15 on, 15 - n would leave no decimals to print, so the
            // direct form is used.
            if (n > 14 || n + p < 16) {
                appendFixed(text, a, p);
            } else {
                appendFixed(text, a, 15 - n);
                text.append(p - (15 - n), QLatin1Char('0'));
            }
            removeLeadingZeros(text);
        } else if (a != 0) {
            appendFixed(text, a, 0);
            removeLeadingZeros(text);
        }
        // Records whether the rounded decimals are all zero, then drops the point. From here on a
        // position is known by counting nPost digits from the right end.
        const int point = text.indexOf(QLatin1Char('.'));
        if (point >= 0) {
            for (int k = point + 1; k < text.size() && integral; ++k)
                integral = text.at(k) == QLatin1Char('0');
            text.remove(point, 1);
        }
        // A value that rounds to zero loses its minus: -0.004 with two places leaves "00" and
        // shows no sign.
        bool allZero = true;
        for (int k = 0; k < text.size() && allZero; ++k)
            allZero = text.at(k) == QLatin1Char('0');
        if (text.isEmpty() || allZero)
            minus = false;
    }
    // Both cursors run from right to left and are shared: fillDecimals stops on the decimal
    // separator with k in front of the decimals, and fillInteger carries on from exactly there.
    int symbol = sub.symbols.size() - 1;
    int k = text.size();
    if (sub.nPost > 0)
        fillDecimals(s, a, text, integral, symbol, k);
    fillInteger(s, text, symbol, k, sub.nPre, a);
    // Added after all symbols are placed, so the sign stands before leading literals: "-$5" and
    // not "$-5".
    if (minus)
        text.prepend(QLatin1Char('-'));
    return true;
}

// Literal symbols read the same on both sides of the decimal separator.
void CNumberFormat::insertLiteral(const Symbol& sym, double value, CFormatText& text, int k) const
{
    switch (sym.nType) {
    case NF_SYMBOLTYPE_STRING:
    case NF_SYMBOLTYPE_CURRENCY:
    case NF_SYMBOLTYPE_PERCENT:
        text.insert(k, sym.sStr);
        break;
    case NF_KEY_CCC:
        text.insert(k, table->scanner()->currencySymbol());
        break;
    case NF_KEY_GENERAL: {
        CFormatText general;
        appendGeneral(general, value, table->culture().m_DecimalSeparator);
        general.removeAll(QLatin1Char('-'));
        text.insert(k, general);
        break;
    }
    case NF_SYMBOLTYPE_BLANK:
        insertBlanks(text, k, sym.sStr);
        break;
    default:
        break;
    }
}

void CNumberFormat::fillDecimals(int s, double value, CFormatText& text, bool integral, int& symbol,
                                 int& k) const
{
    const SubFormat& sub = subFormats[s];
    const CCultureSettings& cs = table->culture();
    // trailing holds until the first nonzero digit from the right. kept is set once a zero, blank
    // or dash has held its place; after that a '#' further left may not drop its zero, or the
    // digits would shift.
    bool trailing = true;
    bool kept = false;
    for (; symbol >= 0; --symbol) {
        const Symbol& sym = sub.symbols[symbol];
        switch (sym.nType) {
        case NF_SYMBOLTYPE_DECSEP:
            // Leaves symbol on the separator, because fillInteger is the one that inserts it.
            return;
        case NF_SYMBOLTYPE_THSEP:
            if (sub.nT == 0)
                text.insert(k, cs.m_ThousandSeparator);
            break;
        case NF_SYMBOLTYPE_DIGIT:
            for (int c = sym.sStr.size() - 1; c >= 0 && k > 0; --c) {
                --k;
                const QChar place = sym.sStr.at(c);
                // For 1.5 with places "00#" the digits are "1500": '#' removes the last zero, the
                // right '0' keeps its zero and the 5 ends the trailing run, leaving "150" for
                // 1.50. With places "#0" the value 1 keeps both zeros.
                if (trailing && text.at(k) == QLatin1Char('0')) {
                    if (place == QLatin1Char('0')) {
                        kept = true;
                    } else if (place == QLatin1Char('?')) {
                        text.set(k, QLatin1Char(' '));
                        kept = true;
                    } else if (place == QLatin1Char('-')) {
                        // A dash replaces zeros just when the decimals are all zero; 5.5 in two
                        // dash places keeps "50".
                        if (integral)
                            text.set(k, QLatin1Char('-'));
                        kept = true;
                    } else if (!kept) {
                        text.remove(k, 1);
                    }
                } else {
                    trailing = false;
                }
            }
            break;
        default:
            insertLiteral(sym, value, text, k);
            break;
        }
    }
}

// Places the digits left of k, from the right. symbol is where the walk starts, and places is the
// number of digit places expected, so that the leftmost one can take all digits still waiting.
// formatScientific passes its whole mantissa through here, formatNumber and formatFraction just
// the part before their decimals or fraction.
void CNumberFormat::fillInteger(int s, CFormatText& text, int symbol, int k, int places, double value) const
{
    const SubFormat& sub = subFormats[s];
    const CCultureSettings& cs = table->culture();
    const QChar sep = cs.m_ThousandSeparator;
    int taken = 0;        // placeholders met
    int sinceDecimal = 0; // digits placed since the decimal separator
    // Steps over digits already in the text, adding a separator every three if the section groups.
    // With places "#" and "##0" around a separator, 1234567 first gets "1234,567" from the symbol;
    // the last place then takes the rest and yields "1,234,567".
    const auto groupRemaining = [&]() {
        while (k > 0) {
            if (sub.bT && sinceDecimal > 0 && sinceDecimal % 3 == 0)
                text.insert(k, sep);
            --k;
            ++sinceDecimal;
        }
    };
    for (; symbol >= 0; --symbol) {
        const Symbol& sym = sub.symbols[symbol];
        switch (sym.nType) {
        case NF_SYMBOLTYPE_DECSEP:
            text.insert(k, cs.m_DecimalSeparator);
            // Grouping counts from the decimal separator. For a scientific mantissa the decimals
            // have already passed through this loop and must not shift the groups.
            sinceDecimal = 0;
            break;
        case NF_SYMBOLTYPE_DIGIT:
            for (int c = sym.sStr.size() - 1; c >= 0; --c) {
                const QChar place = sym.sStr.at(c);
                ++taken;
                if (k > 0) {
                    --k;
                    ++sinceDecimal;
                    // The leftmost place absorbs the surplus digits, so literals further left end
                    // up before the whole number and not inside it.
                    if (taken == places && k > 0)
                        groupRemaining();
                } else if (place == QLatin1Char('0')) {
                    text.insert(0, QLatin1Char('0'));
                } else if (place == QLatin1Char('?')) {
                    text.insert(0, QLatin1Char(' '));
                }
            }
            break;
        case NF_SYMBOLTYPE_THSEP: {
            const int before = symbol > 0 ? sub.symbols[symbol - 1].nType : 0;
            const int after = symbol + 1 < sub.symbols.size() ? sub.symbols[symbol + 1].nType : 0;
            // A separator that follows a digit place or another separator and has no digit place
            // after it stands for a division by 1000, already applied by formatNumber, so it
            // prints nothing.
            if (sub.nT != 0 && (before == NF_SYMBOLTYPE_DIGIT || before == NF_SYMBOLTYPE_THSEP) &&
                after != NF_SYMBOLTYPE_DIGIT)
                break;
            if (k > 0) {
                text.insert(k, sep);
            } else if (taken < places) {
                // The digits have run out but places remain, so the next place to the left
                // decides. For 5 with places "0" and "000" around the separator the result is
                // "0,005"; a '?' there gives a blank and a '#' gives nothing.
                const QChar last = before == NF_SYMBOLTYPE_DIGIT && !sub.symbols[symbol - 1].sStr.isEmpty()
                                       ? sub.symbols[symbol - 1].sStr.back()
                                       : QChar();
                if (last == QLatin1Char('?'))
                    text.insert(0, QLatin1Char(' '));
                else if (last != QLatin1Char('#'))
                    text.insert(0, sym.sStr);
            }
            break;
        }
        default:
            insertLiteral(sym, value, text, k);
            break;
        }
    }
    // Covers digits that no place has claimed, as when the section has no integer places. They are
    // already in the text, so just separators can be added.
    groupRemaining();
}

int CNumberFormat::fillPart(int s, CFormatText& part, int start, int stopType, int lowest) const
{
    const SubFormat& sub = subFormats[s];
    const CCultureSettings& cs = table->culture();
    int k = part.size();
    for (int j = start; j >= lowest; --j) {
        const Symbol& sym = sub.symbols[j];
        if (sym.nType == stopType)
            return j;
        switch (sym.nType) {
        case NF_SYMBOLTYPE_DIGIT:
            for (int c = sym.sStr.size() - 1; c >= 0; --c) {
                if (k > 0) {
                    --k;
                } else if (sym.sStr.at(c) == QLatin1Char('0')) {
                    part.insert(0, QLatin1Char('0'));
                } else if (sym.sStr.at(c) == QLatin1Char('?')) {
                    part.insert(0, QLatin1Char(' '));
                }
            }
            break;
        case NF_SYMBOLTYPE_BLANK:
            insertBlanks(part, k, sym.sStr);
            break;
        case NF_SYMBOLTYPE_STAR:
            break;
        case NF_KEY_CCC:
            part.insert(k, table->scanner()->currencySymbol());
            break;
        case NF_SYMBOLTYPE_THSEP: {
            const int before = j > 0 ? sub.symbols[j - 1].nType : 0;
            const int after = j + 1 < sub.symbols.size() ? sub.symbols[j + 1].nType : 0;
            const bool scaling = sub.nT != 0 &&
                                 (before == NF_SYMBOLTYPE_DIGIT || before == NF_SYMBOLTYPE_THSEP) &&
                                 after != NF_SYMBOLTYPE_DIGIT;
            if (!scaling && k > 0)
                part.insert(k, cs.m_ThousandSeparator);
            break;
        }
        default:
            // Negative types are symbols carrying their own text; the remaining keywords, which
            // are zero or above, are skipped.
            if (sym.nType < 0)
                part.insert(k, sym.sStr);
            break;
        }
    }
    return -1;
}

bool CNumberFormat::formatScientific(int s, double x, CFormatText& text) const
{
    const SubFormat& sub = subFormats[s];
    const bool minus = x < 0 && s == 0;
    const double a = std::fabs(x);
    // Mantissa digits are the places on both sides of the separator; one digit stands before the
    // point in exponent form, hence one decimal less than places.
    const int places = sub.nPre + sub.nPost;
    CFormatText t;
    appendDouble(t, a, DoubleExponent, qMax(0, places - 1), QLatin1Char('.'), false);
    const int e = t.indexOf(QLatin1Char('E'));
    CFormatText mantissa;
    mantissa.append(t.data(), e);
    mantissa.removeAll(QLatin1Char('.'));
    CFormatText exponent;
    exponent.append(t.data() + e + 1, t.size() - e - 1);
    bool negativeExponent = false;
    if (!exponent.isEmpty() && (exponent.at(0) == QLatin1Char('+') || exponent.at(0) == QLatin1Char('-'))) {
        negativeExponent = exponent.at(0) == QLatin1Char('-');
        exponent.remove(0, 1);
    }
    // Moves the point to suit the integer places by lowering the exponent by nPre - 1. With three
    // integer places and one decimal, 12340 has digits "1234" and exponent 4, which becomes 2:
    // 123.4E2.
    if (sub.nPre != 1) {
        const int value =
            (negativeExponent ? -1 : 1) * parseInt(exponent.data(), exponent.size()) - sub.nPre + 1;
        exponent.clear();
        // Written without its sign, since zeros from the exponent places must go between sign and
        // digits.
        appendNumber(exponent, std::abs(value));
        negativeExponent = value < 0;
    }
    const int last = sub.symbols.size() - 1;
    // The search ends at index 1, so an exponent mark with nothing before it is not found and the
    // mantissa is dropped below.
    const int expAt = fillPart(s, exponent, last, NF_SYMBOLTYPE_EXP, 1);
    // Leading zeros the exponent places do not ask for go.
    int covered = 0;
    for (int j = last; j > expAt && j >= 0; --j) {
        if (sub.symbols[j].nType == NF_SYMBOLTYPE_DIGIT)
            covered += sub.symbols[j].sStr.size();
    }
    {
        int digits = 0;
        for (int k = 0; k < exponent.size(); ++k)
            digits += exponent.at(k).isDigit() ? 1 : 0;
        // For example, "004" with two exponent places loses one zero and becomes "04". The loop
        // stops at the first other character, so significant digits are kept even when they
        // outnumber the places.
        int strip = qMax(0, digits - covered);
        int k = 0;
        while (strip > 0 && k < exponent.size() && exponent.at(k) == QLatin1Char('0')) {
            exponent.remove(k, 1);
            --strip;
        }
    }
    if (expAt >= 0) {
        const QString& mark = sub.symbols[expAt].sStr;
        // Both are prepended, so the sign has to go in before the mark to read "E-04". A plus is
        // written just when the mark's second character asks for it.
        if (negativeExponent)
            exponent.prepend(QLatin1Char('-'));
        else if (mark.size() >= 2 && mark.at(1) == QLatin1Char('+'))
            exponent.prepend(QLatin1Char('+'));
        if (!mark.isEmpty())
            exponent.prepend(mark.at(0));
    }
    if (expAt > 0)
        fillInteger(s, mantissa, expAt - 1, mantissa.size(), places, a);
    else
        mantissa.clear();
    if (minus)
        text.append(QLatin1Char('-'));
    text.append(mantissa);
    text.append(exponent);
    return true;
}

// Expands f as a continued fraction and keeps the last convergent whose denominator fits. For
// 0.375 the steps are 0/1, 1/2, 1/3 and 3/8: a maximum of 9 gives 3/8 and a maximum of 7 gives
// 1/3. p/q is the current convergent and pp/qq the one before.
void CNumberFormat::approximateFraction(double f, quint64 maxDenominator, quint64& num, quint64& den)
{
    const double limit = double(std::numeric_limits<qint32>::max());
    double p = 1, q = 0, pp = 0, qq = 1;
    double first = f, second = 1;
    for (int step = 0; step < 64 && second > 0; ++step) {
        const double a = std::floor(first / second);
        const double np = a * p + pp;
        const double nq = a * q + qq;
        if (nq > double(maxDenominator) || np > limit || nq > limit)
            break;
        pp = p;
        qq = q;
        p = np;
        q = nq;
        const double rem = first - a * second;
        first = second;
        second = rem;
        // A remainder this small is rounding noise; going on would produce huge, meaningless
        // terms.
        if (rem <= 1e-10)
            break;
    }
    num = quint64(p);
    den = quint64(q);
    // Happens when the very first step was refused, for a maximum of 0 or an f above the qint32
    // range. The answer is then 0/1, so callers do not get a zero denominator.
    if (den == 0) {
        num = 0;
        den = 1;
    }
}

bool CNumberFormat::formatFraction(int s, double x, CFormatText& text) const
{
    const SubFormat& sub = subFormats[s];
    const bool negative = x < 0;
    const double a = std::fabs(x);
    const double whole = std::floor(a);
    const double f = a - whole;
    if (whole > kMaxUInt32 || sub.nExp >= 10) {
        text.assign(CNumberFormatScanner::overflowText());
        return false;
    }
    if (sub.nExp <= 0)
        return false;
    // nExp is the number of denominator digits, so 2 allows denominators up to 99.
    quint64 maxDen = 1;
    for (int k = 0; k < sub.nExp; ++k)
        maxDen *= 10;
    quint64 num = 0, den = 1;
    approximateFraction(f, maxDen - 1, num, den);
    const quint64 I = quint64(whole);
    CFormatText integer;
    if (sub.nPre > 0) {
        // With integer places, 0.5 shows no leading zero beside its fraction, while a value
        // without a fraction still shows its 0.
        if (I != 0 || num == 0)
            appendNumber(integer, qint64(I));
    } else {
        // Without integer places the whole part moves into the numerator: 2.5 becomes 5/2.
        const double total = double(den) * whole + double(num);
        if (total > kMaxUInt32) {
            text.assign(CNumberFormatScanner::overflowText());
            return false;
        }
        num = den * I + num;
    }
    CFormatText numerator, denominator;
    // Numerator and denominator stay empty here, so '?' places turn into blanks, and the bar is
    // replaced by a blank too. Whole numbers thus keep the width of those with a fraction.
    const bool noFraction = sub.nPre > 0 && num == 0;
    if (!noFraction) {
        appendNumber(numerator, qint64(num));
        appendNumber(denominator, qint64(den));
    }
    const int last = sub.symbols.size() - 1;
    const int fracAt = fillPart(s, denominator, last, NF_SYMBOLTYPE_FRAC, 1);
    if (fracAt >= 0) {
        if (noFraction)
            denominator.prepend(QLatin1Char(' '));
        else if (!sub.symbols[fracAt].sStr.isEmpty())
            denominator.prepend(sub.symbols[fracAt].sStr.at(0));
    }
    // Without a fraction blank (a quoted blank, say) the numerator takes the
    // symbols down to index 1 and the integer part what stands before them.
    int integerFrom = -1;
    if (fracAt > 0) {
        const int lowest = sub.nPre > 0 ? 1 : 0;
        const int blankAt = fillPart(s, numerator, fracAt - 1, NF_SYMBOLTYPE_FRACBLANK, lowest);
        if (blankAt >= 0)
            numerator.insert(0, sub.symbols[blankAt].sStr);
        // The integer part begins left of the fraction blank. Without integer places and without a
        // blank this gives -1, which skips the integer part.
        integerFrom = (blankAt >= 0 ? blankAt : lowest) - 1;
    } else {
        numerator.clear();
    }
    if (sub.nPre > 0 && integerFrom >= 0)
        fillInteger(s, integer, integerFrom, integer.size(), sub.nPre, a);
    else
        integer.clear();
    // -0.001 with a one-digit denominator is approximated by 0/1 and therefore shows no minus.
    const bool minus = negative && s == 0 && (num != 0 || I != 0);
    if (minus)
        text.append(QLatin1Char('-'));
    text.append(integer);
    text.append(numerator);
    text.append(denominator);
    return true;
}

bool CNumberFormat::formatDate(int s, double x, CFormatText& text) const
{
    const SubFormat& sub = subFormats[s];
    const CCultureSettings& cs = table->culture();
    const CivilDate date = civilDate(x); // throws beyond the date range
    for (const Symbol& sym : sub.symbols) {
        const int t = sym.nType;
        // Types from zero up are keywords, and appendDatePart ignores those that are not part of a
        // date; negative types are separators and literals.
        if (t >= 0) {
            appendDatePart(text, t, date, *table);
            continue;
        }
        switch (t) {
        case NF_SYMBOLTYPE_DATESEP:
            text.append(cs.m_DateSeparator);
            break;
        case NF_SYMBOLTYPE_TIMESEP:
            text.append(cs.m_TimeSeparator);
            break;
        case NF_SYMBOLTYPE_TIME100SECSEP:
            if (!table->hundredthSecondSeparator().isNull())
                text.append(table->hundredthSecondSeparator());
            break;
        case NF_SYMBOLTYPE_STRING:
        case NF_SYMBOLTYPE_CURRENCY:
            text.append(sym.sStr);
            break;
        case NF_SYMBOLTYPE_BLANK:
            insertBlanks(text, text.size(), sym.sStr);
            break;
        default:
            break;
        }
    }
    return true;
}

namespace {

struct ClockParts
{
    // 64 bits because elapsed formats do not wrap: 1e10 days are 8.64e14 seconds.
    qint64 hours = 0;
    qint64 minutes = 0;
    qint64 seconds = 0;
    bool pm = false;
    CFormatText fraction;
};

// Expects seconds already rounded to nPost decimals, as both callers do. Otherwise a fraction such
// as 0.9996 at three places would round up to 1 here without carrying into the seconds.
void clockParts(double seconds, const CNumberFormat::SubFormat& sub, ClockParts& c)
{
    const double whole = std::floor(seconds);
    const qint64 S = qint64(whole);
    // Without decimal places the seconds are whole and there is no fraction.
    if (sub.nPost > 0) {
        CFormatText& q = c.fraction;
        appendDouble(q, seconds - whole, DoubleFixed, sub.nPost, QLatin1Char('.'), false);
        // Removal stops at the point, so zeros after it survive: "0.05" becomes ".05" and then
        // "05".
        removeLeadingZeros(q);
        if (!q.isEmpty() && q.at(0) == QLatin1Char('.'))
            q.remove(0, 1);
    }
    // Without bT this is a clock and the hours wrap at 24. With it, nT names the largest unit,
    // which takes everything above it: 90061 seconds are 25:01:01 for 1, 1501 minutes and 1 second
    // for 2, and 90061 seconds for 3.
    if (!sub.bT) {
        c.hours = (S / 3600) % 24;
        c.minutes = (S % 3600) / 60;
        c.seconds = S % 60;
    } else if (sub.nT == 1) {
        c.hours = S / 3600;
        c.minutes = (S % 3600) / 60;
        c.seconds = S % 60;
    } else if (sub.nT == 2) {
        c.minutes = S / 60;
        c.seconds = S % 60;
    } else if (sub.nT == 3) {
        c.seconds = S;
    }
    // Twelve-hour clock: 0 becomes 12 AM, 12 stays 12 and is PM, 13 becomes 1 PM.
    if (sub.nExp != 0) {
        if (c.hours == 0) {
            c.hours = 12;
        } else if (c.hours == 12) {
            c.pm = true;
        } else if (c.hours > 12) {
            c.hours -= 12;
            c.pm = true;
        }
    }
}

// Appends a time symbol; false when the symbol is not one of the time symbols.
bool appendTimeSymbol(const CNumberFormat::Symbol& sym, const ClockParts& c,
                      const CNumberFormat::SubFormat& sub, const CNumberFormatTable& table, int& fractionUsed,
                      CFormatText& text)
{
    const CCultureSettings& cs = table.culture();
    switch (sym.nType) {
    case NF_KEY_H:
        appendNumber(text, c.hours);
        return true;
    case NF_KEY_HH:
        appendPadded(text, c.hours, 2);
        return true;
    case NF_KEY_MI:
        appendNumber(text, c.minutes);
        return true;
    case NF_KEY_MMI:
        appendPadded(text, c.minutes, 2);
        return true;
    case NF_KEY_S:
        appendNumber(text, c.seconds);
        return true;
    case NF_KEY_SS:
        appendPadded(text, c.seconds, 2);
        return true;
    case NF_KEY_AMPM:
        text.append(c.pm ? cs.m_TimePMString : cs.m_TimeAMString);
        return true;
    case NF_KEY_AP:
        text.append(c.pm ? QLatin1Char('P') : QLatin1Char('A'));
        return true;
    case NF_SYMBOLTYPE_DIGIT: {
        // fractionUsed carries over between digit symbols, so a split fraction continues where it
        // left off: "250" over places "0" and "00" gives "2" and then "50". No more than nPost
        // digits are handed out in total.
        const int want = qMin(sym.sStr.size(), sub.nPost - fractionUsed);
        if (want > 0) {
            // QString::mid: what is left of the fraction, at most `want` characters.
            const int from = qMin(fractionUsed, c.fraction.size());
            text.append(c.fraction.data() + from, qMin(want, c.fraction.size() - from));
            fractionUsed += want;
        }
        return true;
    }
    case NF_SYMBOLTYPE_TIMESEP:
        text.append(cs.m_TimeSeparator);
        return true;
    case NF_SYMBOLTYPE_DATESEP:
        text.append(cs.m_DateSeparator);
        return true;
    case NF_SYMBOLTYPE_TIME100SECSEP:
        if (!table.hundredthSecondSeparator().isNull())
            text.append(table.hundredthSecondSeparator());
        return true;
    case NF_SYMBOLTYPE_STRING:
    case NF_SYMBOLTYPE_CURRENCY:
        text.append(sym.sStr);
        return true;
    default:
        return false;
    }
}

} // namespace

bool CNumberFormat::formatTime(int s, double x, CFormatText& text) const
{
    const SubFormat& sub = subFormats[s];
    const double a = std::fabs(x);
    const bool elapsed = sub.bT;
    if (elapsed && a > 1e10) {
        text.assign(CNumberFormatScanner::overflowText());
        return false;
    }
    double f = elapsed ? a : a - std::floor(a);
    // A negative time of day counts back from midnight, so -0.25 shows 18:00, in line with the x -
    // floor(x) of formatDateTime.
    if (!elapsed && x < 0 && s == 0)
        f = 1 - f;
    // Rounding comes before the split into units so that it carries: 10:59:59.7 without decimals
    // becomes 11:00:00 and not 10:59:60. A result of 86400 wraps to 0:00 on the clock.
    const double seconds = roundToDigits(f * 86400, sub.nPost);
    ClockParts c;
    clockParts(seconds, sub, c);
    int used = 0;
    for (const Symbol& sym : sub.symbols) {
        if (sym.nType == NF_SYMBOLTYPE_BLANK)
            insertBlanks(text, text.size(), sym.sStr);
        else
            appendTimeSymbol(sym, c, sub, *table, used, text);
    }
    // Just elapsed times have a sign, and not when they round to zero.
    if (elapsed && s == 0 && x < 0 && seconds != 0)
        text.prepend(QLatin1Char('-'));
    return true;
}

bool CNumberFormat::formatDateTime(int s, double x, CFormatText& text) const
{
    const SubFormat& sub = subFormats[s];
    double seconds = roundToDigits((x - std::floor(x)) * 86400, sub.nPost);
    double dateValue = x;
    if (seconds >= 86400) {
        // Rounded up to midnight: the next day begins.
        seconds = 0;
        // For 2.999999 without decimals the seconds round to 86400; the date must become that of
        // 3, or midnight would appear on the day just ended.
        dateValue = std::floor(x) + 1;
    }
    ClockParts c;
    clockParts(seconds, sub, c);
    const CivilDate date = civilDate(dateValue); // throws beyond the date range
    int used = 0;
    for (const Symbol& sym : sub.symbols) {
        if (sym.nType == NF_SYMBOLTYPE_BLANK) {
            insertBlanks(text, text.size(), sym.sStr);
            continue;
        }
        // Time symbols are tried first, and that call also writes the separators and strings. What
        // it refuses is passed on as a date keyword if its type is zero or above, and dropped
        // otherwise.
        if (appendTimeSymbol(sym, c, sub, *table, used, text))
            continue;
        if (sym.nType >= 0)
            appendDatePart(text, sym.nType, date, *table);
    }
    return true;
}

bool CNumberFormat::formatText(const QString& value, QString& text, QColor& color) const
{
    int s;
    // A text format uses its first section; other formats use the fourth, provided it has symbols
    // or at least a colour. With neither, the text is cleared, color stays as the caller set it
    // and the result is false.
    if (type & NUMBERFORMAT_TEXT) {
        s = 0;
    } else if (!subFormats[3].symbols.isEmpty() || subFormats[3].color.isValid()) {
        s = 3;
    } else {
        text.clear();
        return false;
    }
    const SubFormat& sub = subFormats[s];
    color = sub.color;
    // A fourth section with just a colour tints the value and leaves its text unchanged.
    if (s == 3 && sub.symbols.isEmpty()) {
        text = value;
        return true;
    }
    CFormatText out;
    if (sub.eST == NUMBERFORMAT_TEXT) {
        for (const Symbol& sym : sub.symbols) {
            switch (sym.nType) {
            case NF_SYMBOLTYPE_DEL:
            case NF_KEY_GENERAL:
                // Each such symbol inserts the whole value, so a section holding two of them shows
                // it twice.
                out.append(value);
                break;
            case NF_SYMBOLTYPE_BLANK:
                insertBlanks(out, out.size(), sym.sStr);
                break;
            case NF_SYMBOLTYPE_STAR:
                break;
            default:
                out.append(sym.sStr);
                break;
            }
        }
    }
    out.copyTo(text);
    return true;
}

CNumberFormatStd::CNumberFormatStd(CNumberFormatTable* owner) : CNumberFormat(owner) {}

// Bypasses sections and conditions, resets the colour to an invalid QColor and reports success for
// any value, NaN and infinities included.
bool CNumberFormatStd::format(double value, QString& text, QColor& color) const
{
    color = QColor();
    CFormatText out;
    appendGeneral(out, value, table->culture().m_DecimalSeparator);
    out.copyTo(text);
    return true;
}

} // namespace KS
