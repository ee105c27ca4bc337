/*
 * Shortens a number's text until it fits a width measured by the caller's function. It first looks
 * for the longest fixed form that fits, then for the longest scientific form, and takes the second
 * only if it keeps more significant digits. Candidates are built with a '.', which is replaced by
 * the cell's separator for measuring and for the result.
 */
#include "ui/sheetview/text/general_number_fit.h"

#include <cmath>

namespace KS {

namespace {

// Digits from the first significant one; a text of zeros only has none.
int significantDigits(const QString& text)
{
    int count = 0;
    bool started = false;
    for (QChar c : text) {
        if (c == QLatin1Char('e') || c == QLatin1Char('E'))
            break;
        if (!c.isDigit())
            continue;
        started = started || c != QLatin1Char('0');
        if (started)
            ++count;
    }
    return count;
}

QString withoutTrailingZeros(QString text)
{
    // Whole numbers return here, or 1500 would lose its zeros and become 15.
    if (!text.contains(QLatin1Char('.')))
        return text;
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

QString fixedText(double value, int decimals)
{
    return withoutTrailingZeros(QString::number(value, 'f', decimals));
}

// 1.23E+08: the mantissa without trailing zeros, the exponent of at least two digits.
QString scientificText(double value, int decimals)
{
    const QString text = QString::number(value, 'e', decimals);
    const int e = text.indexOf(QLatin1Char('e'));
    return withoutTrailingZeros(text.left(e)) + QLatin1Char('E') + text.mid(e + 1);
}

} // namespace

QString fitGeneralNumber(double value, QChar decimalSeparator, int width,
                         const std::function<int(const QString&)>& advance)
{
    const auto shown = [decimalSeparator](QString text) {
        return text.replace(QLatin1Char('.'), decimalSeparator);
    };
    const auto fits = [&](const QString& text) { return advance(shown(text)) <= width; };
    QString best;
    int bestDigits = 0;
    const double magnitude = std::fabs(value);
    if (std::isfinite(value) && magnitude < 1e15) {
        // Fixed form is limited to 15 digits in total: 123.456 has 3 before the point and starts
        // with 12 decimals. The qMax covers log10 rounding up to 15 just below 1e15.
        const int integerDigits = magnitude >= 1 ? int(std::floor(std::log10(magnitude))) + 1 : 1;
        // The most decimals that fit; a number rounded to nothing but zeros is not shown.
        for (int decimals = qMax(0, 15 - integerDigits); decimals >= 0; --decimals) {
            const QString text = fixedText(value, decimals);
            const int digits = significantDigits(text);
            if (digits == 0)
                break;
            if (fits(text)) {
                best = text;
                bestDigits = digits;
                break;
            }
        }
    }
    if (std::isfinite(value) && value != 0) {
        for (int decimals = 14; decimals >= 0; --decimals) {
            const QString text = scientificText(value, decimals);
            if (fits(text)) {
                // With one unit per character and a width of 8, 0.00001234 fits as 0.000012 with 2
                // digits and as 1.23E-05 with 3, so the scientific form wins; a tie keeps the
                // fixed one.
                if (significantDigits(text) > bestDigits)
                    best = text;
                break;
            }
        }
    }
    if (!best.isEmpty())
        return shown(best);
    // The lower bounds avoid a division by zero and give at least one '#', even in a cell narrower
    // than that.
    const int hash = qMax(1, advance(QStringLiteral("#")));
    return QString(qMax(1, width / hash), QLatin1Char('#'));
}

} // namespace KS
