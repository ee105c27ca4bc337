#include "core/ui/text/html_plain_text.h"

#include "core/ui/text/html_cost.h"
#include "core/ui/text/html_tokenizer.h"

#include <QHash>
#include <QStringList>
#include <QTextDocument>

#include <algorithm>

namespace KSUI {

namespace {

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
    return withBreakOpportunities(cutPlainText(text));
}

QString cutPlainText(const QString& text)
{
    int cut = PlainTextBound::kMaxCharacters;
    if (text.size() <= cut)
        return text;
    // Never half a pair.
    if (text[cut - 1].isHighSurrogate())
        --cut;
    QString shown = text.left(cut);
    if (!startsLine(shown.back()))
        shown += QLatin1Char('\n');
    shown += plainTextCutMark();
    return shown;
}

QString plainTextOfHtml(const QString& html)
{
    return boundedPlainText(textOfHtml(html));
}

QString textOfHtml(const QString& html)
{
    QString out;
    out.reserve(html.size());
    const int n = html.size();
    int i = 0;
    const auto newLine = [&out] {
        if (!out.isEmpty() && !out.endsWith(QLatin1Char('\n')))
            out += QLatin1Char('\n');
    };
    // Inside "pre" elements, as Qt reads them: lines and tabs kept, carriage
    // returns dropped.
    int pre = 0;
    while (i < n) {
        const QChar c = html[i];
        if (c == QLatin1Char('&')) {
            int after = i + 1;
            out += readHtmlReference(html, i, &after);
            i = after;
            continue;
        }
        if (c != QLatin1Char('<')) {
            const bool space = c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t');
            if (!space || (pre > 0 && c != QLatin1Char('\r')))
                out += c;
            else if (pre == 0)
                out += QLatin1Char(' ');
            ++i;
            continue;
        }
        // Every '<' is markup to Qt, whatever follows it.
        const HtmlTag tag = readHtmlTag(html, i);
        i = tag.end;
        if (tag.kind == HtmlTag::Kind::Comment || tag.kind == HtmlTag::Kind::Declaration)
            continue;
        const QStringView name = htmlWordView(html, tag.name);
        const bool opening = tag.kind == HtmlTag::Kind::Element;
        if (opening && !tag.selfClosing && nameIsOneOf(name, {"style", "script", "title"})) {
            // What they hold is not shown, up to their closing tag as Qt finds it.
            while (i < n) {
                const int open = html.indexOf(QLatin1Char('<'), i);
                if (open < 0) {
                    i = n;
                    break;
                }
                const HtmlTag inner = readHtmlTag(html, open);
                i = inner.end;
                if (inner.kind == HtmlTag::Kind::Closing &&
                    htmlWordView(html, inner.name).trimmed().compare(name, Qt::CaseInsensitive) == 0)
                    break;
            }
            continue;
        }
        if (nameIsOneOf(name, {"pre"})) {
            if (opening) {
                ++pre;
                // The line break right after the tag is not shown.
                int next = i;
                while (next < n && html[next] == QLatin1Char('\r'))
                    ++next;
                if (next < n && html[next] == QLatin1Char('\n'))
                    i = next + 1;
            } else if (pre > 0) {
                --pre;
            }
        }
        if (opening && nameIsOneOf(name, {"td", "th"}))
            out += QLatin1Char(' ');
        else if (nameIsOneOf(name, {"p", "div", "li", "br", "tr", "dt", "dd", "hr", "h1", "h2", "h3", "h4",
                                    "h5", "h6", "table", "ul", "ol", "blockquote", "pre"}))
            newLine();
    }
    return out.trimmed();
}

QString inFewerBlocks(QString text)
{
    // Building a document and laying it out cost per block; a text of fewer
    // lines keeps a block a line, as an editor makes it. A block of long
    // lines holds fewer of them: Qt lays out a block whole where it lays out
    // only part of the text, its first step and what a view shows.
    constexpr int kLinesPerBlock = 100;
    constexpr int kCharactersPerBlock = 2048;
    constexpr int kBlocksKept = 1000;
    if (text.count(QLatin1Char('\n')) + text.count(QLatin1Char('\r')) < kBlocksKept)
        return text;
    // A line ends at a carriage return too, with or without a line feed after
    // it, as Qt reads it: one line end, kept apart by one separator.
    if (text.contains(QLatin1Char('\r'))) {
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    }
    int lines = 0;
    int characters = 0;
    for (QChar& c : text) {
        ++characters;
        if (c != QLatin1Char('\n'))
            continue;
        if (++lines < kLinesPerBlock && characters < kCharactersPerBlock) {
            c = QChar::LineSeparator;
        } else {
            lines = 0;
            characters = 0;
        }
    }
    return text;
}

} // namespace KSUI
