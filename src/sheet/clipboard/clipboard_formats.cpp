/*
 * Names the clipboard formats and converts cell text to and from its plain-text form. Both
 * directions turn U+00A0 into an ordinary space. Writing quotes a field for the list separator
 * first; reading splits lines and tabs without undoing quotes.
 */
#include "sheet/clipboard/clipboard_formats.h"

#include "core/text/csv.h"

namespace KS {

const QString mimeBiff12 = QStringLiteral("application/x-qt-windows-mime;value=\"Biff12\"");
const QString mimeOwnFormat = QStringLiteral("FerlonKS");
const QString mimeExcelEmbed = QStringLiteral("application/x-ks-ms");
const QString mimeText = QStringLiteral("text/plain");

QString clipboardTextField(const QString& text, QChar listSeparator)
{
    QString field = csvQuote(text, listSeparator);
    field.replace(QChar(0x00A0), QLatin1Char(' '));
    return field;
}

std::vector<QStringList> readClipboardText(const QString& text, bool split)
{
    QString plain = text;
    plain.replace(QChar(0x00A0), QLatin1Char(' '));
    std::vector<QStringList> lines;
    if (!split) {
        // Unsplit text stays one field, so line breaks are kept as LF and tabs become spaces.
        plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        plain.replace(QLatin1Char('\t'), QLatin1Char(' '));
        lines.push_back(QStringList{plain});
        return lines;
    }
    // CR LF, a lone CR and a lone LF each end one line; a trailing break leaves an empty last line.
    int start = 0;
    const int n = plain.size();
    // The index runs to n so that the end of the text closes the last line: "a\tb\r\nc" gives {a,
    // b} and {c}.
    for (int i = 0; i <= n; ++i) {
        if (i < n && plain[i] != QLatin1Char('\r') && plain[i] != QLatin1Char('\n'))
            continue;
        lines.push_back(plain.mid(start, i - start).split(QLatin1Char('\t')));
        if (i < n && plain[i] == QLatin1Char('\r') && i + 1 < n && plain[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    return lines;
}

} // namespace KS
