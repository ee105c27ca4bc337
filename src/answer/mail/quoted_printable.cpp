/*
 * Converts between bytes and their quoted-printable text one byte at a time. Encoding escapes line
 * ends too and adds no line breaks of its own.
 */
#include "answer/mail/quoted_printable.h"

namespace {
const char kHex[] = "0123456789ABCDEF";

// Lower-case digits give -1, so decode copies "=e9" unchanged.
int hexValue(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}
} // namespace

QString QuotedPrintable::encode(const QByteArray& input)
{
    QString out;
    // At worst every byte takes three characters.
    out.reserve(input.size() * 3);
    for (const char ch : input) {
        const uchar b = uchar(ch);
        if (b >= 0x20 && b <= 0x7E && b != '=') {
            out += QLatin1Char(char(b));
        } else {
            out += QLatin1Char('=');
            out += QLatin1Char(kHex[b >> 4]);
            out += QLatin1Char(kHex[b & 0x0F]);
        }
    }
    return out;
}

QByteArray QuotedPrintable::decode(const QString& input)
{
    QByteArray out;
    out.reserve(input.size());
    for (int i = 0; i < input.size(); ++i) {
        const QChar c = input.at(i);
        // Both digits must exist: in "=41", 0 + 2 < 3 holds and 4 * 16 + 1 gives 65, "A", while
        // "=4" is copied as it stands.
        if (c == QLatin1Char('=') && i + 2 < input.size()) {
            const int hi = hexValue(input.at(i + 1));
            const int lo = hexValue(input.at(i + 2));
            if (hi >= 0 && lo >= 0) {
                out += char(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        // Anything else, a stray "=" included, stands for its low byte.
        out += char(c.unicode() & 0xFF);
    }
    return out;
}
