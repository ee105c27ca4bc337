#include "core/ui/text/html_plain_text.h"

#include "core/ui/text/html_cost.h"

#include <QHash>
#include <QStringList>
#include <QTextDocument>

#include <algorithm>

namespace KSUI {

namespace {

// Qt reads no reference whose name, between '&' and ';', is longer.
constexpr int kMaxReferenceName = 8;

// The names HTML 4 gives characters. What each stands for, and whether Qt
// knows it at all, is Qt's own reading below.
const char* const kReferenceNames[] = {
    "nbsp",   "iexcl",   "cent",   "pound",  "curren", "yen",     "brvbar",   "sect",   "uml",    "copy",
    "ordf",   "laquo",   "not",    "shy",    "reg",    "macr",    "deg",      "plusmn", "sup2",   "sup3",
    "acute",  "micro",   "para",   "middot", "cedil",  "sup1",    "ordm",     "raquo",  "frac14", "frac12",
    "frac34", "iquest",  "Agrave", "Aacute", "Acirc",  "Atilde",  "Auml",     "Aring",  "AElig",  "Ccedil",
    "Egrave", "Eacute",  "Ecirc",  "Euml",   "Igrave", "Iacute",  "Icirc",    "Iuml",   "ETH",    "Ntilde",
    "Ograve", "Oacute",  "Ocirc",  "Otilde", "Ouml",   "times",   "Oslash",   "Ugrave", "Uacute", "Ucirc",
    "Uuml",   "Yacute",  "THORN",  "szlig",  "agrave", "aacute",  "acirc",    "atilde", "auml",   "aring",
    "aelig",  "ccedil",  "egrave", "eacute", "ecirc",  "euml",    "igrave",   "iacute", "icirc",  "iuml",
    "eth",    "ntilde",  "ograve", "oacute", "ocirc",  "otilde",  "ouml",     "divide", "oslash", "ugrave",
    "uacute", "ucirc",   "uuml",   "yacute", "thorn",  "yuml",    "fnof",     "Alpha",  "Beta",   "Gamma",
    "Delta",  "Epsilon", "Zeta",   "Eta",    "Theta",  "Iota",    "Kappa",    "Lambda", "Mu",     "Nu",
    "Xi",     "Omicron", "Pi",     "Rho",    "Sigma",  "Tau",     "Upsilon",  "Phi",    "Chi",    "Psi",
    "Omega",  "alpha",   "beta",   "gamma",  "delta",  "epsilon", "zeta",     "eta",    "theta",  "iota",
    "kappa",  "lambda",  "mu",     "nu",     "xi",     "omicron", "pi",       "rho",    "sigmaf", "sigma",
    "tau",    "upsilon", "phi",    "chi",    "psi",    "omega",   "thetasym", "upsih",  "piv",    "bull",
    "hellip", "prime",   "Prime",  "oline",  "frasl",  "weierp",  "image",    "real",   "trade",  "alefsym",
    "larr",   "uarr",    "rarr",   "darr",   "harr",   "crarr",   "lArr",     "uArr",   "rArr",   "dArr",
    "hArr",   "forall",  "part",   "exist",  "empty",  "nabla",   "isin",     "notin",  "ni",     "prod",
    "sum",    "minus",   "lowast", "radic",  "prop",   "infin",   "ang",      "and",    "or",     "cap",
    "cup",    "int",     "there4", "sim",    "cong",   "asymp",   "ne",       "equiv",  "le",     "ge",
    "sub",    "sup",     "nsub",   "sube",   "supe",   "oplus",   "otimes",   "perp",   "sdot",   "lceil",
    "rceil",  "lfloor",  "rfloor", "lang",   "rang",   "loz",     "spades",   "clubs",  "hearts", "diams",
    "quot",   "amp",     "lt",     "gt",     "apos",   "OElig",   "oelig",    "Scaron", "scaron", "Yuml",
    "circ",   "tilde",   "ensp",   "emsp",   "thinsp", "zwnj",    "zwj",      "lrm",    "rlm",    "ndash",
    "mdash",  "lsquo",   "rsquo",  "sbquo",  "ldquo",  "rdquo",   "bdquo",    "dagger", "Dagger", "permil",
    "lsaquo", "rsaquo",  "euro"};

// Code points Qt reads as another character (the old Windows code page's).
constexpr uint kRemappedFirst = 0x80;
constexpr uint kRemappedLast = 0x9F;

// Qt's reading of each of a few references.
QStringList qtReadingOf(const QStringList& references)
{
    const QChar separator = QLatin1Char('|');
    QTextDocument document;
    document.setHtml(references.join(separator));
    return document.toRawText().split(separator);
}

struct ReferenceTable
{
    QHash<QString, QString> named;
    QString remapped[kRemappedLast - kRemappedFirst + 1];
};

// Read once, by Qt, the first time a text needs it.
const ReferenceTable& referenceTable()
{
    static const ReferenceTable table = [] {
        ReferenceTable out;
        QStringList names;
        QStringList written;
        for (const char* name : kReferenceNames) {
            names << QLatin1String(name);
            written << QLatin1Char('&') + QLatin1String(name) + QLatin1Char(';');
        }
        const QStringList read = qtReadingOf(written);
        for (int i = 0; i < names.size() && i < read.size(); ++i) {
            if (read[i] != written[i])
                out.named.insert(names[i], read[i]);
        }
        QStringList codes;
        for (uint code = kRemappedFirst; code <= kRemappedLast; ++code)
            codes << QStringLiteral("&#%1;").arg(code);
        const QStringList remapped = qtReadingOf(codes);
        for (uint code = kRemappedFirst; code <= kRemappedLast; ++code) {
            const int at = int(code - kRemappedFirst);
            out.remapped[at] = at < remapped.size() ? remapped[at] : QString(QChar(code));
        }
        return out;
    }();
    return table;
}

// What a numeric reference's name ("#65", "#x41") stands for; null when Qt
// reads it as no reference.
QString readNumericReference(QStringView name)
{
    if (name.size() < 2 || name[0] != QLatin1Char('#'))
        return QString();
    const bool hex = name[1] == QLatin1Char('x') || name[1] == QLatin1Char('X');
    bool ok = false;
    const uint code = name.mid(hex ? 2 : 1).toString().toUInt(&ok, hex ? 16 : 10);
    if (!ok)
        return QString();
    if (code >= kRemappedFirst && code <= kRemappedLast)
        return referenceTable().remapped[code - kRemappedFirst];
    // A code point Unicode does not have is shown as one that stands for it.
    if (code == 0 || code > 0x10FFFF)
        return QString(QChar::ReplacementCharacter);
    if (QChar::requiresSurrogates(code)) {
        const QChar pair[2] = {QChar(QChar::highSurrogate(code)), QChar(QChar::lowSurrogate(code))};
        return QString(pair, 2);
    }
    return QString(QChar(ushort(code)));
}

// The text a reference at `at` ('&') stands for, and the index after it; the
// '&' itself when Qt reads none there. It looks no further than the longest
// name Qt reads, which keeps the whole reading linear.
QString readReference(const QString& html, int at, int* after)
{
    *after = at + 1;
    const int n = html.size();
    int end = at + 1;
    while (end < n && end - at - 1 <= kMaxReferenceName && html[end] != QLatin1Char(';') &&
           !html[end].isSpace())
        ++end;
    const int length = end - at - 1;
    // Qt reads one that the text's end closes as well as one a ';' closes.
    const bool closed = end == n || html[end] == QLatin1Char(';');
    if (!closed || length == 0 || length > kMaxReferenceName)
        return QStringLiteral("&");
    const QStringView name = QStringView(html).mid(at + 1, length);
    QString text = referenceTable().named.value(name.toString());
    if (text.isNull())
        text = readNumericReference(name);
    if (text.isNull())
        return QStringLiteral("&");
    *after = std::min(end + 1, n);
    return text;
}

bool isTagLetter(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

bool isTagNameChar(QChar c)
{
    return isTagLetter(c) || (c.unicode() >= '0' && c.unicode() <= '9');
}

bool nameIsOneOf(QStringView name, std::initializer_list<const char*> names)
{
    for (const char* one : names) {
        if (name.compare(QLatin1String(one), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Where Qt starts a line of its own: a block ends, or a line is forced.
bool startsLine(QChar c)
{
    const ushort u = c.unicode();
    return u == '\n' || u == '\r' || u == '\v' || u == '\f' || c == QChar::LineSeparator ||
           c == QChar::ParagraphSeparator || u == 0xFDD0 || u == 0xFDD1;
}

} // namespace

QString plainTextCutMark()
{
    return QStringLiteral("[\u2026]");
}

QString boundedPlainText(const QString& text)
{
    int cut = PlainTextBound::kMaxCharacters;
    if (text.size() <= cut)
        return withBreakOpportunities(text);
    // Never half a pair.
    if (text[cut - 1].isHighSurrogate())
        --cut;
    QString shown = text.left(cut);
    if (!startsLine(shown.back()))
        shown += QLatin1Char('\n');
    shown += plainTextCutMark();
    return withBreakOpportunities(shown);
}

QString plainTextOfHtml(const QString& html)
{
    QString out;
    out.reserve(html.size());
    const int n = html.size();
    int i = 0;
    const auto newLine = [&out] {
        if (!out.isEmpty() && !out.endsWith(QLatin1Char('\n')))
            out += QLatin1Char('\n');
    };
    while (i < n) {
        const QChar c = html[i];
        if (c == QLatin1Char('&')) {
            int after = i + 1;
            out += readReference(html, i, &after);
            i = after;
            continue;
        }
        if (c != QLatin1Char('<')) {
            out += c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t')
                       ? QChar(QLatin1Char(' '))
                       : c;
            ++i;
            continue;
        }
        if (QStringView(html).mid(i, 4) == QLatin1String("<!--")) {
            const int close = html.indexOf(QLatin1String("-->"), i + 4);
            i = close < 0 ? n : close + 3;
            continue;
        }
        int j = i + 1;
        const bool closing = j < n && html[j] == QLatin1Char('/');
        if (closing)
            ++j;
        const int nameStart = j;
        while (j < n && isTagNameChar(html[j]))
            ++j;
        const bool isTag = (j > nameStart && isTagLetter(html[nameStart])) ||
                           (j < n && (html[j] == QLatin1Char('!') || html[j] == QLatin1Char('?')));
        if (!isTag) {
            out += c;
            ++i;
            continue;
        }
        const QStringView name = QStringView(html).mid(nameStart, j - nameStart);
        // The end of the tag, past quoted values.
        while (j < n && html[j] != QLatin1Char('>')) {
            if (html[j] == QLatin1Char('"') || html[j] == QLatin1Char('\'')) {
                const int close = html.indexOf(html[j], j + 1);
                j = close < 0 ? n : close;
            }
            ++j;
        }
        i = std::min(j + 1, n);
        if (!closing && nameIsOneOf(name, {"style", "script", "title"})) {
            const int close = html.indexOf(QStringLiteral("</") + name.toString(), i, Qt::CaseInsensitive);
            i = close < 0 ? n : close;
            continue;
        }
        if (!closing && nameIsOneOf(name, {"td", "th"}))
            out += QLatin1Char(' ');
        else if (nameIsOneOf(name, {"p", "div", "li", "br", "tr", "dt", "dd", "hr", "h1", "h2", "h3", "h4",
                                    "h5", "h6", "table", "ul", "ol", "blockquote", "pre"}))
            newLine();
    }
    return boundedPlainText(out.trimmed());
}

} // namespace KSUI
