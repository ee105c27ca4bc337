/*
 * Breaks text into lines of limited length, with plain CRLF breaks or quoted-printable soft
 * breaks.
 */
#include "answer/mail/mime_content_formatter.h"

QString MimeContentFormatter::format(const QString& content, bool quotedPrintable) const
{
    QString out;
    out.reserve(content.size() + content.size() / qMax(1, m_maxLength) * 3 + 3);
    int n = 0;
    if (!quotedPrintable) {
        for (const QChar c : content) {
            // Breaking before the next character, not after a full line, avoids a trailing CRLF: a
            // limit of 4 turns abcdefgh into abcd, CRLF, efgh.
            if (n >= m_maxLength) {
                out += QStringLiteral("\r\n");
                n = 0;
            }
            out += c;
            ++n;
        }
        return out;
    }
    for (const QChar c : content) {
        if (c == QLatin1Char('\n')) {
            out += c;
            n = 0;
            continue;
        }
        // A soft break never splits an "=XX" escape.
        if (n >= m_maxLength - 1 || (c == QLatin1Char('=') && n >= m_maxLength - 3)) {
            // With a limit of 76, an escape can follow at most 72 characters; it then ends at 75
            // and leaves the last place for the soft break's own "=".
            out += QStringLiteral("=\r\n");
            n = 0;
        }
        out += c;
        ++n;
    }
    return out;
}
