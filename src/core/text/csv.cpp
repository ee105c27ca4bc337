/*
 * Splits one CSV line into fields in a single left-to-right scan with a quoted and an unquoted
 * state, and quotes one field for writing.
 */
#include "core/text/csv.h"

namespace KS {

// An empty line gives an empty list. For the line a,"b""c",d the fields are a, b"c and d: the
// doubled quote is kept as one, and the quote before the second comma closes the field.
QStringList splitCsvLine(const QString& line, QChar separator, QChar quote)
{
    QStringList fields;
    const int n = line.size();
    int pos = 0;
    bool inQuotes = false;
    QString acc;
    while (pos < n) {
        if (!inQuotes) {
            if (line.at(pos) == quote) {
                ++pos;
                acc.clear();
                inQuotes = true;
                continue;
            }
            const int sep = line.indexOf(separator, pos);
            if (sep < 0) {
                fields << line.mid(pos);
                return fields;
            }
            fields << line.mid(pos, sep - pos);
            pos = sep + 1;
            // A separator at the very end still opens one more field, so "a," gives "a" and an
            // empty field.
            if (sep == n - 1) {
                fields << QString();
                return fields;
            }
            continue;
        }
        const int q = line.indexOf(quote, pos);
        if (q < 0) {
            // An unterminated quote runs to the end of the line.
            fields << acc + line.mid(pos);
            return fields;
        }
        acc += line.midRef(pos, q - pos);
        if (q == n - 1 || line.at(q + 1) == separator) {
            fields << acc;
            inQuotes = false;
            pos = q + 2;
            if (q + 1 == n - 1) {
                fields << QString();
                return fields;
            }
        } else {
            acc += line.at(q + 1);
            pos = q + 2;
        }
    }
    // Reached when the last pair consumed ended the line, so the quoted field never met its
    // closing quote.
    if (inQuotes && !acc.isEmpty())
        fields << acc;
    return fields;
}

QString csvQuote(const QString& field, QChar separator)
{
    const QChar dq(0x22);
    if (!field.contains(separator) && !field.contains(dq) && !field.contains(QChar(0x0d)) &&
        !field.contains(QChar(0x0a)))
        return field;
    QString out = field;
    // The pair goes first; replacing CR alone before it would turn one line break into two.
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QChar(0x0d), QChar(0x0a));
    out.replace(dq, QStringLiteral("\"\""));
    return dq + out + dq;
}

} // namespace KS
