/*
 * Splits HTML text into tags, words and character references in one forward pass, copying the
 * quirks of Qt's reader so that a caller sees the same boundaries Qt would. Tags and words are
 * index ranges into the string, not copies, so htmlWordText needs the same unchanged string to
 * turn a word into text. References are looked up in a table that Qt itself fills on first use;
 * what it does not know stays a plain '&'. Each tag or reference also yields the index to go on
 * from, past its start and at most the text's end, so a caller's loop moves forward even on broken
 * input.
 */
#include "core/ui/text/html_tokenizer.h"

#include <QHash>
#include <QStringList>
#include <QTextDocument>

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
    // One document reads the whole batch, and the pieces match the references by position. That
    // holds only while no reference in the batch stands for '|' itself: one that did would shift
    // all the pieces after it.
    const QChar separator = QLatin1Char('|');
    QTextDocument document;
    document.setHtml(references.join(separator));
    // The raw text keeps a no-break space as it is, where toPlainText() would turn it into an
    // ordinary space and "nbsp" would be recorded wrongly.
    return document.toRawText().split(separator);
}

struct ReferenceTable
{
    // Keys are case-sensitive, as "prime" and "Prime" are different characters. A name Qt does not
    // know has no entry.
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
            // Qt leaves an unknown reference as written, so an unchanged piece means it is none.
            if (read[i] != written[i])
                out.named.insert(names[i], read[i]);
        }
        QStringList codes;
        for (uint code = kRemappedFirst; code <= kRemappedLast; ++code)
            codes << QStringLiteral("&#%1;").arg(code);
        const QStringList remapped = qtReadingOf(codes);
        for (uint code = kRemappedFirst; code <= kRemappedLast; ++code) {
            const int at = int(code - kRemappedFirst);
            // Should Qt give back fewer pieces than were asked for, the code point stands for
            // itself.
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
    // "#x41" is read from index 2 in base 16 and "#65" from index 1 in base 10, and both give 65,
    // an 'A'. A bare "#x" leaves no digits, so `ok` is false and the reference is refused.
    const uint code = name.mid(hex ? 2 : 1).toString().toUInt(&ok, hex ? 16 : 10);
    if (!ok)
        return QString();
    // This must come before the general case, which would return the control character. For
    // "&#150;" the slot is 150 - 128 = 22.
    if (code >= kRemappedFirst && code <= kRemappedLast)
        return referenceTable().remapped[code - kRemappedFirst];
    // A code point Unicode does not have is shown as one that stands for it.
    if (code == 0 || code > 0x10FFFF)
        return QString(QChar::ReplacementCharacter);
    // Code points above 0xFFFF do not fit one QChar: 0x1F600 becomes the pair 0xD83D, 0xDE00.
    if (QChar::requiresSurrogates(code)) {
        const QChar pair[2] = {QChar(QChar::highSurrogate(code)), QChar(QChar::lowSurrogate(code))};
        return QString(pair, 2);
    }
    return QString(QChar(ushort(code)));
}

} // namespace

QString readHtmlReference(const QString& html, int at, int* after)
{
    *after = at + 1;
    const int n = html.size();
    int end = at + 1;
    // The scan goes one character past the longest name, so that a length of 9 shows the name is
    // too long, while a stray '&' costs a few steps at most, however long the text.
    while (end < n && end - at - 1 <= kMaxReferenceName && html[end] != QLatin1Char(';') &&
           !html[end].isSpace())
        ++end;
    const int length = end - at - 1;
    // Qt reads one that the text's end closes as well as one a ';' closes.
    const bool closed = end == n || html[end] == QLatin1Char(';');
    // In "a & b" the space stops the scan at length 0, and "&" is returned. `*after` then still
    // points just past the '&', so the caller reads what follows as ordinary text.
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

namespace {

// White space as Qt's reader skips it: a paragraph separator is not skipped.
bool isSkippedSpace(QChar c)
{
    return c.isSpace() && c != QChar::ParagraphSeparator;
}

bool isAsciiSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
           c == QLatin1Char('\r');
}

int skipSpace(const QString& html, int i, bool* otherSpace)
{
    const int n = html.size();
    // The flag is only ever raised, so one flag can gather over several calls for the same tag.
    while (i < n && isSkippedSpace(html[i])) {
        *otherSpace = *otherSpace || !isAsciiSpace(html[i]);
        ++i;
    }
    return i;
}

// A word from `i`; `*i` after it.
HtmlWord readWord(const QString& html, int* i)
{
    const QChar* p = html.constData();
    const int n = html.size();
    int at = *i;
    HtmlWord word;
    if (at < n && (p[at] == QLatin1Char('"') || p[at] == QLatin1Char('\''))) {
        word.quote = p[at];
        word.begin = ++at;
        // Starting one before the word lets each search begin at `close + 1`. In 'a\'b' the first
        // quote found follows a backslash, so the search goes on and the word ends at the last
        // quote. Without a closing quote, the word takes the rest of the text.
        int close = at - 1;
        do {
            const int found = QStringView(p + close + 1, n - close - 1).indexOf(word.quote);
            close = found < 0 ? -1 : close + 1 + found;
            // In single quotes, Qt takes a quote after a backslash as one of the word's.
        } while (close >= 0 && word.quote == QLatin1Char('\'') && p[close - 1] == QLatin1Char('\\'));
        word.closed = close >= 0;
        word.end = word.closed ? close : n;
        at = word.closed ? close + 1 : n;
    } else {
        word.begin = at;
        // In "<br/>x" the name stops at the '/' and is "br". In "<br/>" at the very end of the
        // text nothing follows the '>', so the name is "br/".
        while (at < n) {
            const QChar c = p[at];
            // Qt looks for the '>' of "/>" one character early, and only
            // when one more follows it.
            if (c == QLatin1Char('>') || c == QLatin1Char('<') || c == QLatin1Char('=') || c.isSpace() ||
                (c == QLatin1Char('/') && at + 2 < n && p[at + 1] == QLatin1Char('>')))
                break;
            ++at;
        }
        word.end = at;
    }
    *i = at;
    return word;
}

} // namespace

// `at` must be the index of a '<'. Element is never assigned here: it is the kind a tag keeps
// unless a '!' or a '/' follows.
HtmlTag readHtmlTag(const QString& html, int at)
{
    const int n = html.size();
    HtmlTag tag;
    tag.begin = at;
    int i = skipSpace(html, at + 1, &tag.otherSpace);
    if (i < n && html[i] == QLatin1Char('!')) {
        ++i;
        // Qt checks the one character after "<!" for the comment's "--".
        if (i < n && html[i] == QLatin1Char('-') && i + 2 < n) {
            tag.kind = HtmlTag::Kind::Comment;
            // The search starts three characters after the first dash, so a comment needs at least
            // one character before its "-->": "<!---->" does not close itself and runs on to a
            // later "-->" or to the text's end.
            const int close = html.indexOf(QLatin1String("-->"), i + 3);
            tag.ended = close >= 0;
            tag.end = close >= 0 ? close + 3 : n;
            return tag;
        }
        tag.kind = HtmlTag::Kind::Declaration;
        // Quotes mean nothing here: the first '>' ends the declaration, even a quoted one.
        const int close = html.indexOf(QLatin1Char('>'), i);
        tag.ended = close >= 0;
        tag.end = close >= 0 ? close + 1 : n;
        return tag;
    }
    if (i < n && html[i] == QLatin1Char('/')) {
        tag.kind = HtmlTag::Kind::Closing;
        ++i;
    }
    tag.name = readWord(html, &i);
    if (tag.kind == HtmlTag::Kind::Element && i < n && html[i].isSpace()) {
        while (i < n) {
            i = skipSpace(html, i, &tag.otherSpace);
            if (i >= n || html[i] == QLatin1Char('>') || html[i] == QLatin1Char('/'))
                break;
            HtmlAttribute attribute;
            attribute.name = readWord(html, &i);
            // At a '<' readWord takes nothing and leaves `i` in place; without this break the loop
            // would never end.
            if (attribute.name.isEmpty())
                break;
            i = skipSpace(html, i, &tag.otherSpace);
            if (i < n && html[i] == QLatin1Char('=')) {
                i = skipSpace(html, i + 1, &tag.otherSpace);
                attribute.hasValue = true;
                attribute.value = readWord(html, &i);
                // In "<a href= >" the value is empty, so the attribute is dropped altogether, not
                // kept without a value.
                if (attribute.value.isEmpty())
                    continue;
            }
            tag.attributes.append(attribute);
        }
    }
    // Whatever the attributes left over is skipped up to the '>' but noted in the flags. In "<a
    // b=c=d>" the value stops at the second '=', and "=d" is skipped here. A '/' anywhere in this
    // stretch marks the tag as self-closing.
    while (i < n && html[i] != QLatin1Char('>')) {
        const QChar c = html[i];
        if (c == QLatin1Char('/'))
            tag.selfClosing = true;
        else if (!c.isSpace())
            tag.skippedText = true;
        else if (!isAsciiSpace(c))
            tag.otherSpace = true;
        tag.strayAngle = tag.strayAngle || c == QLatin1Char('<');
        ++i;
    }
    tag.ended = i < n;
    // Without a '>', `i` is already at the text's end and the minimum keeps `end` from passing it.
    tag.end = std::min(i + 1, n);
    return tag;
}

QString htmlWordText(const QString& html, const HtmlWord& word)
{
    const QChar* p = html.constData();
    int i = word.begin;
    // A single-quoted word is copied whole, with its references and backslashes as written. In
    // other words the part before the first '&' is copied at once, and only the rest goes
    // character by character.
    if (word.quote != QLatin1Char('\''))
        while (i < word.end && p[i] != QLatin1Char('&'))
            ++i;
    else
        i = word.end;
    QString text(p + word.begin, i - word.begin);
    while (i < word.end) {
        if (p[i] == QLatin1Char('&')) {
            int after = i + 1;
            // The reference is read from the whole text, not just the word. In "a&lt" with its
            // quotes, the scan takes the closing quote into the name, which then matches nothing,
            // so the '&' stays and `i` does not leave the word.
            text += readHtmlReference(html, i, &after);
            i = after;
        } else {
            text += p[i++];
        }
    }
    return text;
}

} // namespace KSUI
