#pragma once

#include <QString>
#include <QVarLengthArray>
#include <QtGlobal>

// Number text for machines and for display. Nothing here depends on the process
// locale: decimal text always goes through a fixed C-locale conversion, so the
// functions may be called from any thread.
namespace KS {

// Truncates toward zero. Values outside the int range are clamped, NaN gives 0,
// so values read from files never reach an undefined conversion.
int truncateToInt(double v);

// Rounds half away from zero. Values outside the int range are clamped, NaN gives 0.
int roundToInt(double x);

// Rounds half away from zero to `digits` decimal places; negative digits round to
// tens, hundreds and so on. Values of 2^53 and above (after scaling) are kept.
double roundToDigits(double value, double digits);

// Decimal int with an optional '+', '-' or U+2212 sign. Only ASCII digits; no
// trailing spaces; leading U+0020 only when skipLeadingSpaces. On failure returns
// 0 and sets *ok (when given) to false.
int parseInt(const QChar* text, int length, bool* ok = nullptr, bool skipLeadingSpaces = false);
inline int parseInt(const QString& text, bool* ok = nullptr, bool skipLeadingSpaces = false)
{
    return parseInt(text.constData(), text.size(), ok, skipLeadingSpaces);
}

// Decimal number with the given decimal character (the other of '.' and ','
// is refused). Leading and trailing U+0020 are skipped, U+2212 is a minus sign,
// decimal digits of other scripts count as their ASCII digits. NaN, infinities
// and out-of-range values fail.
double parseDouble(const QChar* text, int length, QChar decimalChar, bool* ok = nullptr);
inline double parseDouble(const QString& text, QChar decimalChar, bool* ok = nullptr)
{
    return parseDouble(text.constData(), text.size(), decimalChar, ok);
}

// strtod in the C locale: the whole string must be consumed and the value must be
// finite (an overflow fails; an underflow gives its subnormal or zero value).
// The empty string gives 0 with success.
double parseDoubleC(const char* text, bool* ok = nullptr);

// Kinds of doubleToString.
enum DoubleKind
{
    DoubleExponent = 0,  // d.dddE+ddd
    DoubleFixed = 1,     // fixed decimals
    DoubleGeneral = 2,   // fixed or exponent by magnitude, `decimals` significant digits
    DoubleAutomatic = 3, // at most 15 significant digits; the form used for XML
    DoubleExponent2 = 5, // d.dddE+dd
};

// Formats a double. NaN gives "NaN", infinities "INF". `grouping` lists group sizes
// from the decimal separator leftwards, the last non-zero size repeating, ended by
// 0; null for no grouping.
QString doubleToString(double value, int kind, int decimals, QChar decimalSeparator,
                       const int* grouping = nullptr, QChar groupSeparator = QChar(),
                       bool eraseTrailingZeros = true);

// Room for the text of doubleToBuffer; longer texts spill to the heap.
using DoubleBuffer = QVarLengthArray<ushort, 96>;

// The text of doubleToString without grouping, written into `buffer` so that
// renderers building text in place need no string: it runs from the returned
// index to buffer.size().
int doubleToBuffer(double value, int kind, int decimals, QChar decimalSeparator, DoubleBuffer& buffer,
                   bool eraseTrailingZeros = true);

// Number text for XML and other machine-read places: '.', no grouping, at most
// 15 significant digits, trailing zeros removed.
inline QString doubleToString(double value)
{
    return doubleToString(value, DoubleAutomatic, -1, QLatin1Char('.'));
}

// Room for the text of doubleToRoundTripBuffer.
constexpr int RoundTripBufferSize = 40;

// The shortest decimal text that reads back as the same double, laid out as
// doubleToString's automatic kind (fixed between 1E-014 and 1E+014, else
// d.dddE+ddd): where 15 digits hold the value the two texts are the same.
// Zero is "0" whatever its sign; NaN and infinities give "NaN" and "INF".
// Writes ASCII into `out` (RoundTripBufferSize bytes) and returns the length.
int doubleToRoundTripBuffer(double value, char* out);
QString doubleToRoundTripString(double value);

// Thomas Wang's 64-to-32-bit hash of key >> 3.
quint32 hashKey(quint64 key);

// Largest prime below 2^n for n in 2..31, else 0.
int primeBelowPowerOfTwo(int n);

} // namespace KS
