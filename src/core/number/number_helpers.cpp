/*
 * Converts numbers to text and back, and rounds, clamps and hashes them. On the way in,
 * parseDouble reduces UTF-16 text to plain ASCII and hands it to parseDoubleC, which parses under
 * a private C locale. On the way out, doubleToString and doubleToBuffer share writeDouble, which
 * peels digits off a scaled mantissa into a buffer and reports where the text starts and ends;
 * grouping is added afterwards from those positions. The round-trip functions take their digits
 * from std::to_chars instead and only imitate the automatic layout. Apart from constant tables,
 * the one thing shared between calls is the locale handle.
 */
#include "core/number/number_helpers.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace KS {

namespace {

// Largest double below 0.5: adding it never rounds 0.49999999999999994 up.
constexpr double kAlmostHalf = 0.49999999999999994;
// From 2^53 on a double has no fraction, so roundToDigits keeps such a scaled value as it is.
constexpr double kTwoPow53 = 9007199254740992.0;

// Made once and never freed: strtod_l needs it for the whole run.
locale_t cLocale()
{
    // A function-local static is initialized once even when several threads arrive together; later
    // calls only read it.
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return loc;
}

const double kPow10[33] = {1e-16, 1e-15, 1e-14, 1e-13, 1e-12, 1e-11, 1e-10, 1e-9, 1e-8, 1e-7, 1e-6,
                           1e-5,  1e-4,  1e-3,  1e-2,  1e-1,  1e0,   1e1,   1e2,  1e3,  1e4,  1e5,
                           1e6,   1e7,   1e8,   1e9,   1e10,  1e11,  1e12,  1e13, 1e14, 1e15, 1e16};

// 5 x 10^-k: adding it rounds at the k-th digit.
const double kRoundHalf[16] = {5,    0.5,  5e-2,  5e-3,  5e-4,  5e-5,  5e-6,  5e-7,
                               5e-8, 5e-9, 5e-10, 5e-11, 5e-12, 5e-13, 5e-14, 5e-15};

// 9 x 10^(j-15): lifts the last digit over the error left by the repeated scaling.
const double kLastDigitLift[15] = {9e-15, 9e-14, 9e-13, 9e-12, 9e-11, 9e-10, 9e-9, 9e-8,
                                   9e-7,  9e-6,  9e-5,  9e-4,  9e-3,  9e-2,  9e-1};

double pow10(int e)
{
    // The table starts at 1e-16, so exponent e sits at index e + 16: 0 maps to entry 16, which is
    // 1.
    if (e >= -16 && e <= 16)
        return kPow10[e + 16];
    return std::pow(10.0, e);
}

} // namespace

int truncateToInt(double v)
{
    // NaN is the one value unequal to itself. It has to be caught first, because both range tests
    // below are false for it and it would reach the cast.
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return INT_MAX;
    if (v <= -2147483648.0)
        return INT_MIN;
    return static_cast<int>(v);
}

int roundToInt(double x)
{
    // 2.5 plus the constant still rounds to exactly 3.0 in double arithmetic, so halves move away
    // from zero: 2.5 gives 3 and -2.5 gives -3. NaN and huge values pass through to truncateToInt,
    // which settles them.
    return truncateToInt(std::signbit(x) ? x - kAlmostHalf : x + kAlmostHalf);
}

double roundToDigits(double value, double digits)
{
    // Rounding works on the magnitude and the sign returns at the end, which is what sends halves
    // away from zero on both sides. A fractional `digits` loses its fraction toward zero: 1.9
    // counts as 1, -1.9 as -1.
    double magnitude;
    if (digits < 0) {
        // Tens and hundreds divide by 10^k because 10^-k has no exact double. For 1250 and -2, p
        // is 100, a is 12.5, r is 13 and the result is 1300.
        const double p = std::pow(10.0, -std::ceil(digits));
        const double a = std::fabs(value / p);
        const double r = a >= kTwoPow53 ? a : std::floor(a + 0.5);
        magnitude = r * p;
    } else {
        const double p = std::pow(10.0, std::floor(digits));
        const double a = std::fabs(value * p);
        const double r = a >= kTwoPow53 ? a : std::floor(a + 0.5);
        magnitude = r / p;
    }
    return value < 0 ? -magnitude : magnitude;
}

int parseInt(const QChar* text, int length, bool* ok, bool skipLeadingSpaces)
{
    // Failure is the preset answer, so the early returns below need not touch *ok.
    if (ok)
        *ok = false;
    if (!text || length <= 0)
        return 0;
    const QChar* p = text;
    const QChar* end = text + length;
    if (skipLeadingSpaces) {
        while (p < end && p->unicode() == 0x20)
            ++p;
    }
    bool negative = false;
    if (p < end) {
        const ushort c = p->unicode();
        if (c == '+') {
            ++p;
        } else if (c == '-' || c == 0x2212) {
            negative = true;
            ++p;
        }
    }
    // A lone sign, or nothing but skipped spaces, has no digits and fails.
    if (p == end)
        return 0;
    // Unsigned, because the magnitude of INT_MIN, 2147483648, does not fit an int.
    quint32 value = 0;
    for (; p < end; ++p) {
        const ushort c = p->unicode();
        if (c < '0' || c > '9')
            return 0;
        // Checked before multiplying so that value never wraps. At 214748364 the next digit gives
        // at most 2147483649, which still fits 32 bits unsigned; the exact limit depends on the
        // sign and is tested after the loop.
        if (value > 214748364u)
            return 0;
        value = value * 10 + (c - '0');
    }
    int result;
    if (negative) {
        if (value > 2147483648u)
            return 0;
        // Subtracting in unsigned arithmetic lets 2147483648 become INT_MIN; negating it as an int
        // would overflow.
        result = static_cast<int>(0u - value);
    } else {
        if (value > 2147483647u)
            return 0;
        result = static_cast<int>(value);
    }
    if (ok)
        *ok = true;
    return result;
}

double parseDouble(const QChar* text, int length, QChar decimalChar, bool* ok)
{
    if (ok)
        *ok = false;
    if (!text || length < 1)
        return 0;
    int first = 0;
    int last = length;
    while (first < last && text[first].unicode() == 0x20)
        ++first;
    while (last > first && text[last - 1].unicode() == 0x20)
        --last;
    // Text of spaces only must fail here, since parseDoubleC accepts an empty string as 0.
    if (first == last)
        return 0;

    // Each input character yields at most one byte, so the trimmed length plus the terminator is
    // enough.
    QVarLengthArray<char, 64> buffer(last - first + 1);
    char* out = buffer.data();
    for (int i = first; i < last; ++i) {
        const QChar ch = text[i];
        const ushort c = ch.unicode();
        // Tested before the other characters, so with ',' as decimal character a '.' falls through
        // to the ASCII refusal below.
        if (ch == decimalChar) {
            *out++ = '.';
        } else if ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == 'E' || c == 'e') {
            *out++ = static_cast<char>(c);
        } else if (c == 0x2212) {
            *out++ = '-';
        } else if (c < 0x80) {
            // Refusing other ASCII also keeps the hexadecimal, "inf" and "nan" spellings that
            // strtod understands from reaching it.
            return 0;
        } else {
            // Digits of other scripts stand for their ASCII digit.
            const int digit = ch.category() == QChar::Number_DecimalDigit ? ch.digitValue() : -1;
            if (digit < 0 || digit > 9)
                return 0;
            *out++ = static_cast<char>('0' + digit);
        }
    }
    *out = '\0';
    // Only the characters have been checked so far. Misplaced ones, as in "1-2" or "1e", are
    // caught when strtod_l stops before the end.
    return parseDoubleC(buffer.constData(), ok);
}

double parseDoubleC(const char* text, bool* ok)
{
    if (ok)
        *ok = false;
    if (!text)
        return 0;
    // errno is put back after the call, so callers do not see a range error left by the
    // conversion.
    const int savedErrno = errno;
    errno = 0;
    char* end = nullptr;
    const double value = strtod_l(text, &end, cLocale());
    errno = savedErrno;
    // ERANGE also marks an underflow, whose subnormal or zero result is still
    // the number written; only an overflow (infinite) is out of range.
    if (*end != '\0' || std::isnan(value) || std::isinf(value))
        return 0;
    if (ok)
        *ok = true;
    return value;
}

namespace {

// Writes the ungrouped text of doubleToString into `buf` and returns where it
// starts; it ends at `end` (buf's size is left as room). sepPos gets the
// decimal separator's index or -1.
Q_ALWAYS_INLINE int writeDouble(double value, int kind, int decimals, QChar decimalSeparator,
                                bool eraseTrailingZeros, DoubleBuffer& buf, int& end, int& sepPos,
                                bool& expForm)
{
    sepPos = -1;
    expForm = false;
    // Infinity loses its sign here: both infinities give "INF".
    if (std::isnan(value) || std::isinf(value)) {
        const char* word = std::isnan(value) ? "NaN" : "INF";
        buf.reserve(3);
        for (int i = 0; i < 3; ++i)
            buf.data()[i] = ushort(word[i]);
        end = 3;
        return 0;
    }

    const double a = std::fabs(value);
    int e = 0;
    double m = 0;
    if (a > 0) {
        // Splits a into m x 10^e with m from 1 up to 10: 1234.5 gives e = 3 and m = 1.2345.
        e = static_cast<int>(std::floor(std::log10(a)));
        // 10^e underflows for the smallest subnormals; scale in two steps there.
        m = e < -300 ? (a * 1e16) / pow10(e + 16) : a / pow10(e);
        // The logarithm and the division both round, so near a power of ten m can land just
        // outside its range; one step either way brings it back.
        if (m >= 10) {
            m /= 10;
            ++e;
        } else if (m < 1) {
            m *= 10;
            --e;
        }
    }

    int expDigits = 3;
    int c;
    switch (kind) {
    case DoubleExponent:
        expForm = true;
        c = decimals;
        break;
    case DoubleFixed:
        expForm = false;
        c = decimals;
        break;
    case DoubleGeneral: {
        const int p = decimals < 0 ? 6 : decimals;
        expForm = e < -4 || e >= p;
        // Fixed form turns significant digits into decimals: with p = 6, 1234.5 (e = 3) gets 2
        // decimals and 0.0001 (e = -4) gets 9. Exponent form keeps at least one decimal.
        c = expForm ? qMax(p, 2) - 1 : qMax(0, p - 1 - e);
        break;
    }
    case DoubleExponent2:
        expForm = true;
        expDigits = 2;
        c = decimals;
        break;
    default: // automatic
        // Without a given decimal count, c is chosen for 15 significant digits: at e = 3 it is 11,
        // which makes n = 11 + 1 + 3 = 15 below. At e = 14 the extra decimals are all zeros.
        expForm = e < -14 || e > 14;
        if (decimals >= 0)
            c = decimals;
        else if (expForm)
            c = 14;
        else
            c = e <= 13 ? 14 - e : 15;
        break;
    }
    if (c < 0)
        c = 0;

    // n is the number of digits to take from m: 1234.5 with 2 fixed decimals needs 6, while 0.0123
    // with 2 needs only 1.
    int n = c + 1 + (expForm ? 0 : e);
    bool noDigits = false;
    if (n >= 0) {
        // Adds half a unit of the last digit kept, so the loop below can simply truncate. With n =
        // 0 the value may still round up into view: 0.007 with 2 decimals has m = 7 + 5 = 12,
        // which becomes m = 1, e = -2, n = 1 and prints 0.01, whereas 0.004 reaches only 9 and
        // prints zeros.
        m += kRoundHalf[qMin(n, 15)];
        // Rounding spilled into a new leading digit: 9.996 with 2 decimals becomes 10.00. Fixed
        // form needs one more digit for it; exponent form keeps its count and only raises e.
        if (m >= 10) {
            ++e;
            m = 1;
            if (!expForm)
                ++n;
        }
        noDigits = n == 0;
    } else {
        noDigits = true;
    }

    // Slot 0 holds the sign and slot 1 a '1' carried out of all-nines digits.
    const int bodyStart = 2;
    // Computed after the rounding, which may have raised e. The writes below use a raw pointer
    // without bounds checks, so a longer layout needs more room here; the final 8 cover the
    // exponent suffix.
    const int capacity = bodyStart + (expForm ? 1 : qMax(e, 0) + 1) + 1 + c + 8;
    // Room only: the size is the caller's to set from `end`.
    buf.reserve(capacity);
    ushort* const b = buf.data();
    int pos = bodyStart;
    const ushort sep = decimalSeparator.unicode();

    // Digits before the decimal separator in the planned layout.
    int intDigits;
    if (expForm) {
        intDigits = 1;
    } else if (e < 0) {
        b[pos++] = '0';
        if (c > 0) {
            sepPos = pos;
            b[pos++] = sep;
        }
        // 0.00123 has e = -3 and needs two zeros between the separator and its first digit. When
        // no digit survives, the zeros fill all c decimals.
        const int zeros = noDigits ? c : -e - 1;
        for (int i = 0; i < zeros; ++i)
            b[pos++] = '0';
        intDigits = -1; // separator already placed
    } else {
        intDigits = e + 1;
    }

    bool carriedOut = false;
    if (!noDigits) {
        for (int j = 0; j < n; ++j) {
            if (j == intDigits && sepPos < 0) {
                sepPos = pos;
                b[pos++] = sep;
            }
            // Only the first 15 digits come from m; later places are filled with zeros, so 1e20 in
            // fixed form is a 1 and twenty zeros.
            if (j > 14) {
                b[pos++] = '0';
                continue;
            }
            int d;
            // The error in m grows tenfold with each step, so the last digit gets a lift matched
            // to its position (9e-13 at j = 2), while the others get a fixed 1e-15.
            if (j == n - 1 && j != 0 && j != 14)
                d = static_cast<int>(std::floor(m + kLastDigitLift[j]));
            else
                d = static_cast<int>(m + 1e-15);
            if (d < 10) {
                b[pos++] = static_cast<ushort>('0' + d);
                m = (m - d) * 10;
                continue;
            }
            // The remainder carried up to a whole unit: propagate it leftwards.
            int k = pos - 1;
            for (; k >= bodyStart; --k) {
                if (k == sepPos)
                    continue;
                if (b[k] == '9') {
                    b[k] = '0';
                } else {
                    ++b[k];
                    break;
                }
            }
            // Running off the left end means that the digits so far were all nines and are now
            // zeros. Exponent form makes the first one '1' and raises e; fixed form has "99"
            // turned into "00" and later puts the '1' in slot 1, giving "100".
            if (k < bodyStart) {
                if (expForm) {
                    b[bodyStart] = '1';
                    ++e;
                } else {
                    carriedOut = true;
                }
            }
            b[pos++] = '0';
            m = 0;
        }
    }

    if (!expForm && sepPos < 0) {
        for (int j = qMax(n, 0); j < intDigits; ++j)
            b[pos++] = '0';
    }

    // Only zeros after the separator go, so "100" keeps its own. "12.500" becomes "12.5" and
    // "12.000" becomes "12"; in the second case sepPos still holds the removed separator's index,
    // so callers must compare it with the end.
    if (eraseTrailingZeros && sepPos >= 0) {
        while (pos > sepPos + 1 && b[pos - 1] == '0')
            --pos;
        if (pos == sepPos + 1)
            --pos;
    }

    if (expForm) {
        if (pos == bodyStart)
            b[pos++] = '1';
        b[pos++] = 'E';
        b[pos++] = e >= 0 ? '+' : '-';
        const int ae = e >= 0 ? e : -e;
        // Exponent2 writes 1E+05 where the other kinds write 1E+005; from 100 on both use three
        // digits.
        const int width = (expDigits == 3 || ae >= 100) ? 3 : 2;
        if (width == 3)
            b[pos++] = static_cast<ushort>('0' + ae / 100);
        b[pos++] = static_cast<ushort>('0' + ae / 10 % 10);
        b[pos++] = static_cast<ushort>('0' + ae % 10);
    }

    int start = bodyStart;
    // The carried digit goes in first, so that the sign ends up to its left.
    if (carriedOut)
        b[--start] = '1';
    if (value < 0)
        b[--start] = '-';
    end = pos;
    return start;
}

} // namespace

int doubleToBuffer(double value, int kind, int decimals, QChar decimalSeparator, DoubleBuffer& buffer,
                   bool eraseTrailingZeros)
{
    int end;
    int sepPos;
    bool expForm;
    const int start = writeDouble(value, kind, decimals, decimalSeparator, eraseTrailingZeros, buffer, end,
                                  sepPos, expForm);
    // writeDouble only reserves room and stores through a pointer, so the size is set here. Slots
    // before the returned index are not part of the text.
    buffer.resize(end);
    return start;
}

int doubleToRoundTripBuffer(double value, char* out)
{
    if (std::isnan(value) || std::isinf(value)) {
        const char* word = std::isnan(value) ? "NaN" : "INF";
        std::memcpy(out, word, 3);
        return 3;
    }
    // Handled before any sign is written, which is why negative zero also gives "0".
    if (value == 0) {
        out[0] = '0';
        return 1;
    }
    // Shortest scientific form: "d[.ddd]e[+-]xx"; its digits and exponent are
    // then laid out as the automatic kind does.
    char sci[RoundTripBufferSize];
    // The shortest form has at most 17 significant digits, so both local arrays are large enough
    // and the result needs no error check.
    const auto result = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific);
    const char* p = sci;
    const char* const end = result.ptr;
    char digits[20];
    int count = 0;
    int len = 0;
    if (*p == '-') {
        out[len++] = '-';
        ++p;
    }
    for (; p < end && *p != 'e'; ++p) {
        if (*p != '.')
            digits[count++] = *p;
    }
    int e = 0;
    {
        // In scientific format a sign always follows the 'e', so the character after it can be
        // read as the sign and the rest as digits.
        ++p; // 'e'
        const bool negative = *p == '-';
        for (++p; p < end; ++p)
            e = e * 10 + (*p - '0');
        if (negative)
            e = -e;
    }
    while (count > 1 && digits[count - 1] == '0')
        --count;

    // These bounds must match the automatic kind in writeDouble, or the two texts would differ.
    // The longest fixed text, at e = -14, takes a sign, "0.", 13 zeros and 17 digits: 33
    // characters, within RoundTripBufferSize.
    if (e < -14 || e > 14) {
        out[len++] = digits[0];
        if (count > 1) {
            out[len++] = '.';
            std::memcpy(out + len, digits + 1, count - 1);
            len += count - 1;
        }
        out[len++] = 'E';
        out[len++] = e < 0 ? '-' : '+';
        const int a = std::abs(e);
        out[len++] = char('0' + a / 100);
        out[len++] = char('0' + a / 10 % 10);
        out[len++] = char('0' + a % 10);
        return len;
    }
    if (e < 0) {
        out[len++] = '0';
        out[len++] = '.';
        for (int i = 0; i < -e - 1; ++i)
            out[len++] = '0';
        std::memcpy(out + len, digits, count);
        return len + count;
    }
    // e + 1 integer digits, padded with zeros when the digits run out.
    for (int i = 0; i <= e; ++i)
        out[len++] = i < count ? digits[i] : '0';
    // 1234.5 has digits 12345 and e = 3: four go before the point and one after. 1200 has only
    // "12", is padded to four places and gets no point.
    if (count > e + 1) {
        out[len++] = '.';
        std::memcpy(out + len, digits + e + 1, count - e - 1);
        len += count - e - 1;
    }
    return len;
}

QString doubleToRoundTripString(double value)
{
    char text[RoundTripBufferSize];
    // No terminator is written, so the returned length has to be passed along.
    return QString::fromLatin1(text, doubleToRoundTripBuffer(value, text));
}

QString doubleToString(double value, int kind, int decimals, QChar decimalSeparator, const int* grouping,
                       QChar groupSeparator, bool eraseTrailingZeros)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return QStringLiteral("INF");
    DoubleBuffer buf;
    int pos;
    int sepPos;
    bool expForm;
    const int start =
        writeDouble(value, kind, decimals, decimalSeparator, eraseTrailingZeros, buf, pos, sepPos, expForm);
    const ushort* const b = buf.constData();
    const bool group = grouping && grouping[0] > 0 && !groupSeparator.isNull() && !expForm;
    if (!group)
        return QString(reinterpret_cast<const QChar*>(b + start), pos - start);
    // Integer digits run from the first digit to the separator (or the end).
    const int digitsStart = value < 0 ? start + 1 : start;
    // sepPos can point at a separator that was erased with its zeros; the text then ends where the
    // integer digits do.
    const int digitsEnd = sepPos >= 0 && sepPos < pos ? sepPos : pos;
    const int count = digitsEnd - digitsStart;
    QVarLengthArray<bool, 96> before(count); // a separator goes before digit i
    for (int i = 0; i < count; ++i)
        before[i] = false;
    int g = 0;
    int size = grouping[0];
    // Boundaries are counted from the right. Seven digits with {3, 0} are marked at 4 and 1,
    // giving 1,234,567; with {3, 2, 0} they are marked at 4 and 2, giving 12,34,567.
    int boundary = count - size;
    while (boundary > 0) {
        before[boundary] = true;
        // The index does not move onto the closing 0, so the last size repeats and the list is not
        // read past its end.
        if (grouping[g + 1] > 0)
            size = grouping[++g];
        boundary -= size;
    }
    QString out;
    out.reserve(pos - start + count);
    for (int i = start; i < digitsStart; ++i)
        out += QChar(b[i]);
    for (int i = 0; i < count; ++i) {
        if (before[i])
            out += groupSeparator;
        out += QChar(b[digitsStart + i]);
    }
    out.append(reinterpret_cast<const QChar*>(b + digitsEnd), pos - digitsEnd);
    return out;
}

quint32 hashKey(quint64 key)
{
    // Dropping the low three bits makes keys that differ only there hash alike, such as 8 to 15.
    // The steps below rely on unsigned 64-bit wraparound.
    quint64 k = key >> 3;
    k = ~k + (k << 18);
    k = k ^ (k >> 31);
    k = k * 21;
    k = k ^ (k >> 11);
    k = k * 65;
    k = k ^ (k >> 22);
    return static_cast<quint32>(k);
}

int primeBelowPowerOfTwo(int n)
{
    static const int kPrimes[32] = {
        0,        0,        3,        7,         13,        31,        61,         127,
        251,      509,      1021,     2039,      4093,      8191,      16381,      32749,
        65521,    131071,   262139,   524287,    1048573,   2097143,   4194301,    8388593,
        16777213, 33554393, 67108859, 134217689, 268435399, 536870909, 1073741789, 2147483647};
    // As unsigned, a negative n becomes a large number, so one comparison guards both ends of the
    // table.
    const unsigned u = static_cast<unsigned>(n);
    return u < 32 ? kPrimes[u] : 0;
}

} // namespace KS
