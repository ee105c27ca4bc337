#include "ui/kit/text/safe_html.h"

#include "core/ui/safe_text_document.h"
#include "core/ui/text/bounded_edit.h"
#include "core/ui/text/html_cost.h"
#include "core/ui/text/html_tokenizer.h"
#include "core/ui/text/layout_bound.h"

#include <QSet>
#include <QTextDocument>
#include <QUrl>

#include <cmath>
#include <utility>
#include <vector>

namespace KSUI {

namespace {

const QSet<QString>& allowedTags()
{
    static const QSet<QString> tags{
        QStringLiteral("html"),       QStringLiteral("head"),  QStringLiteral("meta"),
        QStringLiteral("body"),       QStringLiteral("p"),     QStringLiteral("br"),
        QStringLiteral("div"),        QStringLiteral("span"),  QStringLiteral("b"),
        QStringLiteral("strong"),     QStringLiteral("i"),     QStringLiteral("em"),
        QStringLiteral("u"),          QStringLiteral("s"),     QStringLiteral("strike"),
        QStringLiteral("del"),        QStringLiteral("ins"),   QStringLiteral("sub"),
        QStringLiteral("sup"),        QStringLiteral("small"), QStringLiteral("big"),
        QStringLiteral("font"),       QStringLiteral("h1"),    QStringLiteral("h2"),
        QStringLiteral("h3"),         QStringLiteral("h4"),    QStringLiteral("h5"),
        QStringLiteral("h6"),         QStringLiteral("ul"),    QStringLiteral("ol"),
        QStringLiteral("li"),         QStringLiteral("dl"),    QStringLiteral("dt"),
        QStringLiteral("dd"),         QStringLiteral("table"), QStringLiteral("thead"),
        QStringLiteral("tbody"),      QStringLiteral("tfoot"), QStringLiteral("tr"),
        QStringLiteral("td"),         QStringLiteral("th"),    QStringLiteral("caption"),
        QStringLiteral("blockquote"), QStringLiteral("pre"),   QStringLiteral("code"),
        QStringLiteral("tt"),         QStringLiteral("hr"),    QStringLiteral("center"),
        QStringLiteral("img"),        QStringLiteral("nobr"),  QStringLiteral("cite"),
        QStringLiteral("q"),          QStringLiteral("kbd"),   QStringLiteral("var"),
        QStringLiteral("samp"),       QStringLiteral("dfn"),   QStringLiteral("address"),
        QStringLiteral("style")};
    return tags;
}

// Elements dropped with everything they hold.
const QSet<QString>& droppedWithContent()
{
    static const QSet<QString> tags{QStringLiteral("script"),   QStringLiteral("title"),
                                    QStringLiteral("iframe"),   QStringLiteral("object"),
                                    QStringLiteral("noscript"), QStringLiteral("template"),
                                    QStringLiteral("svg"),      QStringLiteral("math"),
                                    QStringLiteral("textarea"), QStringLiteral("select")};
    return tags;
}

const QSet<QString>& allowedAttributes()
{
    static const QSet<QString> names{
        QStringLiteral("style"),       QStringLiteral("align"),       QStringLiteral("valign"),
        QStringLiteral("color"),       QStringLiteral("face"),        QStringLiteral("size"),
        QStringLiteral("width"),       QStringLiteral("height"),      QStringLiteral("border"),
        QStringLiteral("cellpadding"), QStringLiteral("cellspacing"), QStringLiteral("colspan"),
        QStringLiteral("rowspan"),     QStringLiteral("bgcolor"),     QStringLiteral("dir"),
        QStringLiteral("type"),        QStringLiteral("start"),       QStringLiteral("alt")};
    return names;
}

// CSS that could fetch something, or hide a word behind escapes. Words are
// matched with spaces and case ignored, as CSS reads them.
bool isSafeCss(const QString& css)
{
    static const char* const words[] = {"url(", "@import", "expression("};
    const int n = css.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = css[i];
        if (c == QLatin1Char('\\'))
            return false;
        for (const char* word : words) {
            if (c.toLower() != QLatin1Char(word[0]))
                continue;
            int at = i + 1;
            const char* rest = word + 1;
            while (*rest && at < n) {
                if (css[at].isSpace()) {
                    ++at;
                    continue;
                }
                if (css[at].toLower() != QLatin1Char(*rest))
                    break;
                ++rest;
                ++at;
            }
            if (!*rest)
                return false;
        }
    }
    return true;
}

bool isLocalImage(const QString& source)
{
    const QString s = source.trimmed();
    return s.startsWith(QLatin1String(":/")) || s.startsWith(QLatin1String("qrc:/"), Qt::CaseInsensitive) ||
           s.startsWith(QLatin1String("data:image/"), Qt::CaseInsensitive);
}

// Qt lays each table out again for every table around it: the time doubles
// with each level (20 nested tables take minutes). Tables deeper than this
// lose their frame; their text stays in the cell around them. What the
// tables kept cost together is bounded with the rest of the document.
constexpr int kMaxTableDepth = 12;

bool isTablePart(const QString& tag)
{
    static const QSet<QString> parts{
        QStringLiteral("table"), QStringLiteral("thead"), QStringLiteral("tbody"), QStringLiteral("tfoot"),
        QStringLiteral("tr"),    QStringLiteral("td"),    QStringLiteral("th"),    QStringLiteral("caption")};
    return parts.contains(tag);
}

// A length an image is drawn at, as Qt reads it from the text; 0 when it is
// none Qt draws a picture at (not a number, infinite, not positive) and is
// left to the picture.
qreal drawnLength(const QString& value)
{
    bool ok = false;
    const double length = value.toDouble(&ok);
    if (!ok || !std::isfinite(length) || length <= 0)
        return 0;
    return length;
}

// An image's style with its width and height bounded: each is kept only as a
// length in pixels, at most kMaxDrawnSide.
QString boundedImageStyle(const QString& css)
{
    QStringList kept;
    const QStringList declarations = css.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& declaration : declarations) {
        const int colon = declaration.indexOf(QLatin1Char(':'));
        const QString property = declaration.left(colon).trimmed().toLower();
        if (colon < 0 || (property != QLatin1String("width") && property != QLatin1String("height"))) {
            if (!declaration.trimmed().isEmpty())
                kept << declaration.trimmed();
            continue;
        }
        QString value = declaration.mid(colon + 1).trimmed().toLower();
        if (value.endsWith(QLatin1String("px")))
            value.chop(2);
        const qreal length = std::min(drawnLength(value), qreal(SafeTextDocument::kMaxDrawnSide));
        if (length > 0)
            kept << property + QLatin1Char(':') + QString::number(length) + QLatin1String("px");
    }
    return kept.join(QLatin1String("; "));
}

// A table builds every column and row a span names before it is laid out: a
// span is at most what a message's table sensibly holds.
QString boundedSpan(const QString& value)
{
    bool ok = false;
    const double span = value.trimmed().toDouble(&ok);
    return ok && span > LayoutBound::kMaxSpan ? QString::number(LayoutBound::kMaxSpan) : value;
}

// The width and height an image is drawn at; 0 for a side left to the picture.
struct DrawnSize
{
    qreal width = 0;
    qreal height = 0;
};

// Bounds the size text gives an image, keeping its shape. A side given alone is
// drawn at the picture's shape, which may be 4096 times the side: both are
// written, from the picture's header, so that the drawn size is known before
// the text is read.
DrawnSize boundedImageSize(const QString& source, const QString& width, const QString& height)
{
    DrawnSize size{drawnLength(width), drawnLength(height)};
    if ((size.width > 0) != (size.height > 0)) {
        QString name = source;
        if (name.startsWith(QLatin1String(":/")))
            name.prepend(QLatin1String("qrc"));
        const QSize picture = SafeTextDocument::pictureSize(QUrl(name));
        if (!picture.isEmpty()) {
            if (size.width > 0)
                size.height = size.width * picture.height() / picture.width();
            else
                size.width = size.height * picture.width() / picture.height();
        }
    }
    const qreal largest = std::max(size.width, size.height);
    const qreal bound = SafeTextDocument::kMaxDrawnSide;
    if (largest > bound) {
        const qreal scale = bound / largest;
        if (size.width > 0)
            size.width = std::max<qreal>(1, std::round(size.width * scale));
        if (size.height > 0)
            size.height = std::max<qreal>(1, std::round(size.height * scale));
    }
    return size;
}

struct Tag
{
    QString name; // lower case
    bool closing = false;
    bool selfClosing = false;
    std::vector<std::pair<QString, QString>> attributes; // names in lower case
    int end = 0;                                         // index after '>'
};

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_') || c == QLatin1Char(':');
}

// Reads the tag that starts at `pos` ('<') as Qt reads it; false when it is
// not kept as a tag but as text: a '<' not followed at once by a name (as in
// "1 < 2"), a '<' inside it, or its '>' missing.
bool readTag(const QString& html, int pos, Tag& tag)
{
    const HtmlTag read = readHtmlTag(html, pos);
    tag.closing = read.kind == HtmlTag::Kind::Closing;
    if (!read.ended || (read.kind != HtmlTag::Kind::Element && !tag.closing) || read.name.quote != QChar() ||
        read.name.begin != pos + (tag.closing ? 2 : 1) || !html[read.name.begin].isLetter() ||
        read.strayAngle)
        return false;
    tag.name = htmlWordText(html, read.name).toLower();
    tag.selfClosing = read.selfClosing;
    tag.end = read.end;
    tag.attributes.reserve(read.attributes.size());
    for (const HtmlAttribute& a : read.attributes) {
        // A key written alone is "1" to Qt.
        tag.attributes.emplace_back(htmlWordText(html, a.name).toLower(),
                                    a.hasValue ? htmlWordText(html, a.value) : QStringLiteral("1"));
    }
    return true;
}

// Appends ` name="value"`, the value escaped where it needs to be.
void addAttribute(QString& out, const QString& name, const QString& value)
{
    out += QLatin1Char(' ');
    out += name;
    out += QLatin1String("=\"");
    bool plain = true;
    for (const QChar c : value) {
        if (c == QLatin1Char('&') || c == QLatin1Char('<') || c == QLatin1Char('>') ||
            c == QLatin1Char('"')) {
            plain = false;
            break;
        }
    }
    out += plain ? value : value.toHtmlEscaped();
    out += QLatin1Char('"');
}

// Index after the closing tag of `name` from `from`, or the end of the text.
int skipElement(const QString& html, int from, const QString& name)
{
    const QString closing = QStringLiteral("</") + name;
    int at = from;
    while ((at = html.indexOf(closing, at, Qt::CaseInsensitive)) >= 0) {
        const int after = at + closing.size();
        if (after >= html.size() || !isNameChar(html[after])) {
            const int gt = html.indexOf(QLatin1Char('>'), after);
            return gt < 0 ? html.size() : gt + 1;
        }
        at = after;
    }
    return html.size();
}

} // namespace

namespace {

// The text with what is not on the whitelist gone, not yet bounded.
QString cleanHtml(const QString& html)
{
    QString out;
    out.reserve(html.size());
    const int n = html.size();
    int i = 0;
    int tableDepth = 0; // tables open, kept or not
    while (i < n) {
        const QChar c = html[i];
        if (c == QLatin1Char('>')) {
            out += QLatin1String("&gt;");
            ++i;
            continue;
        }
        if (c != QLatin1Char('<')) {
            // Text up to the next tag at once.
            int end = i + 1;
            while (end < n && html[end] != QLatin1Char('<') && html[end] != QLatin1Char('>'))
                ++end;
            out += QStringView(html).mid(i, end - i);
            i = end;
            continue;
        }
        if (i + 1 < n && html[i + 1] == QLatin1Char('!')) {
            // Comments and declarations end where Qt ends them.
            i = readHtmlTag(html, i).end;
            continue;
        }
        if (i + 1 < n && html[i + 1] == QLatin1Char('?')) {
            const int close = html.indexOf(QLatin1Char('>'), i);
            i = close < 0 ? n : close + 1;
            continue;
        }
        Tag tag;
        if (!readTag(html, i, tag)) {
            out += QLatin1String("&lt;");
            ++i;
            continue;
        }
        i = tag.end;
        if (droppedWithContent().contains(tag.name)) {
            if (!tag.closing && !tag.selfClosing)
                i = skipElement(html, i, tag.name);
            continue;
        }
        if (tag.name == QLatin1String("style") && !tag.closing) {
            // A style sheet stays only when it cannot fetch anything.
            const int close = skipElement(html, i, tag.name);
            const int contentEnd = html.lastIndexOf(QLatin1String("</"), close - 1);
            const QString css = html.mid(i, (contentEnd >= i ? contentEnd : close) - i);
            // Qt reads character references inside a style sheet ("&#117;rl(" is
            // "url("), which the check above cannot see: a sheet with any is dropped.
            if (isSafeCss(css) && !css.contains(QLatin1Char('<')) && !css.contains(QLatin1Char('&')))
                out += QStringLiteral("<style>") + css + QStringLiteral("</style>");
            i = close;
            continue;
        }
        if (!allowedTags().contains(tag.name) || tag.name == QLatin1String("style"))
            continue;
        if (tag.name == QLatin1String("table") && !tag.closing && !tag.selfClosing)
            ++tableDepth;
        if (tableDepth > kMaxTableDepth && isTablePart(tag.name)) {
            if (tag.name == QLatin1String("table") && tag.closing)
                --tableDepth;
            continue;
        }
        if (tag.name == QLatin1String("table") && tag.closing && tableDepth > 0)
            --tableDepth;
        QString attributes;
        if (!tag.closing) {
            const bool image = tag.name == QLatin1String("img");
            if (image) {
                QString source;
                QString width;
                QString height;
                // The last of each counts, as Qt reads them.
                for (const auto& a : tag.attributes) {
                    if (a.first == QLatin1String("src"))
                        source = a.second;
                    else if (a.first == QLatin1String("width"))
                        width = a.second;
                    else if (a.first == QLatin1String("height"))
                        height = a.second;
                }
                if (!isLocalImage(source))
                    continue;
                addAttribute(attributes, QStringLiteral("src"), source.trimmed());
                const DrawnSize size = boundedImageSize(source.trimmed(), width, height);
                if (size.width > 0)
                    addAttribute(attributes, QStringLiteral("width"), QString::number(size.width));
                if (size.height > 0)
                    addAttribute(attributes, QStringLiteral("height"), QString::number(size.height));
            }
            for (const auto& a : tag.attributes) {
                if (tag.name == QLatin1String("meta")) {
                    if (a.first == QLatin1String("name") || a.first == QLatin1String("content"))
                        addAttribute(attributes, a.first, a.second);
                    continue;
                }
                if (!allowedAttributes().contains(a.first))
                    continue;
                if (a.first == QLatin1String("style") && !isSafeCss(a.second))
                    continue;
                if (image && (a.first == QLatin1String("width") || a.first == QLatin1String("height")))
                    continue; // written above, bounded
                if (image && a.first == QLatin1String("style")) {
                    const QString style = boundedImageStyle(a.second);
                    if (!style.isEmpty())
                        addAttribute(attributes, a.first, style);
                    continue;
                }
                if (a.first == QLatin1String("colspan") || a.first == QLatin1String("rowspan")) {
                    addAttribute(attributes, a.first, boundedSpan(a.second));
                    continue;
                }
                addAttribute(attributes, a.first, a.second);
            }
        }
        out += QLatin1Char('<');
        if (tag.closing)
            out += QLatin1Char('/');
        out += tag.name + attributes;
        if (tag.selfClosing && !tag.closing)
            out += QLatin1String(" /");
        out += QLatin1Char('>');
    }
    return out;
}

} // namespace

QString whitelistHtml(const QString& html)
{
    return layoutBoundedHtml(cleanHtml(html));
}

QString safeRichText(const QString& text)
{
    if (Qt::mightBeRichText(text))
        return whitelistHtml(text);
    // Plain text has its long runs too; nothing else in it costs more than its size.
    return Qt::convertFromPlainText(withBreakOpportunities(text), Qt::WhiteSpaceNormal);
}

void setSafeRichText(QTextEdit* edit, const QString& text)
{
    if (Qt::mightBeRichText(text))
        setBoundedHtml(edit, cleanHtml(text));
    else
        setBoundedPlainText(edit, text);
}

QString plainTextTip(const QString& text)
{
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpacePre) : text;
}

} // namespace KSUI
