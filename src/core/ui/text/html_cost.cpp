#include "core/ui/text/html_cost.h"

#include "core/ui/text/layout_bound.h"

#include <cmath>
#include <cstring>

namespace KSUI {

namespace {

// What a text may hold and still be proven cheap without reading it: far
// inside the bound, so that one character a line at the largest font and line
// height it names stays within it.
constexpr double kCheapLength = 1000;
constexpr double kCheapFontPixels = 100;
constexpr double kCheapLineFactor = 3;
constexpr double kCheapHeight = 1000000;
constexpr int kCheapDepth = 8;
constexpr int kCheapCells = 500;
// A picture given no size is drawn at its own, at most this a side.
constexpr double kCheapPicture = 4096;
// Past these, Qt's reader alone takes seconds.
constexpr int kMaxReadDepth = 64;
constexpr int kMaxReadCells = 2000;
constexpr int kMaxReadSpan = 1000;

bool isSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
           c == QLatin1Char('\r') || c == QLatin1Char('\f');
}

bool isAsciiLetter(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

bool isDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// An element or property name in lower case, when short and ASCII; empty otherwise.
struct Name
{
    char text[24] = {};
    bool is(const char* other) const { return std::strcmp(text, other) == 0; }
    bool isAny(std::initializer_list<const char*> others) const
    {
        for (const char* other : others) {
            if (is(other))
                return true;
        }
        return false;
    }
};

Name lowerName(const QChar* p, int length)
{
    Name name;
    if (length <= 0 || length >= int(sizeof(name.text)))
        return name;
    for (int i = 0; i < length; ++i) {
        const ushort u = p[i].unicode();
        if (u >= 0x80)
            return Name();
        name.text[i] = char(u >= 'A' && u <= 'Z' ? u + ('a' - 'A') : u);
    }
    return name;
}

// A number as CSS and HTML write one, with the unit after it. Precision does
// not matter here, only magnitude: past 1e30 it is infinite.
struct Number
{
    double value = 0;
    Name unit;
    bool percent = false;
};

int readNumber(const QChar* p, int length, int at, Number* number)
{
    bool negative = false;
    if (at < length && (p[at] == QLatin1Char('-') || p[at] == QLatin1Char('+'))) {
        negative = p[at] == QLatin1Char('-');
        ++at;
    }
    double value = 0;
    double scale = 0;
    while (at < length && (isDigit(p[at]) || p[at] == QLatin1Char('.'))) {
        if (p[at] == QLatin1Char('.')) {
            scale = scale == 0 ? 1 : scale;
        } else if (scale == 0) {
            value = value * 10 + (p[at].unicode() - '0');
        } else {
            scale /= 10;
            value += scale * (p[at].unicode() - '0');
        }
        ++at;
    }
    if (at + 1 < length && (p[at] == QLatin1Char('e') || p[at] == QLatin1Char('E')) &&
        (isDigit(p[at + 1]) ||
         (at + 2 < length && (p[at + 1] == QLatin1Char('-') || p[at + 1] == QLatin1Char('+')) &&
          isDigit(p[at + 2])))) {
        ++at;
        const bool down = p[at] == QLatin1Char('-');
        if (!isDigit(p[at]))
            ++at;
        int exponent = 0;
        while (at < length && isDigit(p[at])) {
            exponent = std::min(exponent * 10 + (p[at].unicode() - '0'), 400);
            ++at;
        }
        value = exponent > 30 && !down ? INFINITY : value * std::pow(10.0, down ? -exponent : exponent);
    }
    number->value = negative ? -value : value;
    const int unitStart = at;
    while (at < length && isAsciiLetter(p[at]))
        ++at;
    number->unit = lowerName(p + unitStart, at - unitStart);
    if (at == unitStart && at < length && p[at] == QLatin1Char('%')) {
        number->percent = true;
        ++at;
    }
    return at;
}

class Scanner
{
public:
    explicit Scanner(const QString& html) : m_p(html.constData()), m_n(html.size()) {}

    HtmlCost run()
    {
        int i = 0;
        while (i < m_n) {
            const QChar c = m_p[i];
            if (c == QLatin1Char('<')) {
                i = tag(i);
                continue;
            }
            ++m_textChars;
            if (breaksRun(c)) {
                m_run = 0;
            } else if (++m_run > m_maxRun) {
                m_maxRun = m_run;
            }
            ++i;
        }
        HtmlCost cost;
        cost.unreadable = m_maxDepth > kMaxReadDepth || m_cells > kMaxReadCells || m_maxSpan > kMaxReadSpan;
        const double line = std::max(m_fixedLine, m_maxFont * 1.25 * m_lineFactor);
        const double elements = double(m_blocks) + m_cells + 1;
        const double height = m_lengths + m_sheetLengths * elements + double(m_textChars + m_blocks) * line;
        cost.cheap = !m_costly && !cost.unreadable && m_maxRun <= LayoutBound::kMaxRun &&
                     !(m_noWrap && m_textChars > LayoutBound::kMaxRun) && m_maxDepth <= kCheapDepth &&
                     m_cells <= kCheapCells && m_maxSpan <= LayoutBound::kMaxSpan && height <= kCheapHeight;
        return cost;
    }

private:
    enum class Property
    {
        Ignored,
        Indent,
        LineHeight,
        FontSize,
        WhiteSpace,
        Length
    };

    // By the first letter first: a body names the same few properties many times.
    static Property kindOf(const Name& name)
    {
        switch (name.text[0]) {
        case 'f':
            // The shorthand gives a size too.
            if (name.isAny({"font-size", "font"}))
                return Property::FontSize;
            return name.is("font-weight") ? Property::Ignored : Property::Length;
        case 'l':
            return name.is("line-height") ? Property::LineHeight : Property::Length;
        case 'w':
            return name.is("white-space") ? Property::WhiteSpace : Property::Length;
        case '-':
            if (name.isAny({"-qt-block-indent", "-qt-list-indent"}))
                return Property::Indent;
            // Qt's own properties that are no length.
            return name.isAny({"-qt-user-state", "-qt-paragraph-type", "-qt-fg-texture-cachekey",
                               "-qt-bg-texture-cachekey"})
                       ? Property::Ignored
                       : Property::Length;
        case 'z':
        case 'o':
            return name.isAny({"z-index", "opacity"}) ? Property::Ignored : Property::Length;
        default:
            // A property this does not know is taken as a length: margin, padding...
            return Property::Length;
        }
    }

    void number(Property kind, const Number& n)
    {
        const double v = n.value;
        if (!std::isfinite(v) || v < 0) {
            m_costly = true;
            return;
        }
        const bool px = n.unit.is("px");
        const bool pt = n.unit.is("pt");
        const bool none = n.unit.text[0] == 0 && !n.percent;
        switch (kind) {
        case Property::Ignored:
        case Property::WhiteSpace:
            return;
        case Property::Indent:
            m_costly = m_costly || v > kCheapDepth;
            return;
        case Property::LineHeight:
            if (px || pt) {
                const double pixels = pt ? v * kPixelsPerPoint : v;
                m_costly = m_costly || pixels > kCheapLength;
                m_fixedLine = std::max(m_fixedLine, pixels);
            } else {
                const double factor = n.percent ? v / 100 : v;
                m_costly = m_costly || !(none || n.percent || n.unit.is("em")) || factor > kCheapLineFactor;
                m_lineFactor = std::max(m_lineFactor, factor);
            }
            return;
        case Property::FontSize:
            if (px || pt) {
                const double pixels = pt ? v * kPixelsPerPoint : v;
                m_costly = m_costly || pixels > kCheapFontPixels;
                m_maxFont = std::max(m_maxFont, pixels);
            } else {
                // Relative sizes grow with each element around them.
                m_costly = true;
            }
            return;
        case Property::Length:
            if (px || pt) {
                const double pixels = pt ? v * kPixelsPerPoint : v;
                m_costly = m_costly || pixels > kCheapLength;
                *m_lengthsNow += pixels;
            } else if (n.unit.isAny({"em", "ex", "rem"})) {
                m_costly = m_costly || v > 10;
                *m_lengthsNow += v * kCheapFontPixels;
            } else if (n.percent) {
                m_costly = m_costly || v > 100;
            } else {
                m_costly = m_costly || !none || v != 0;
            }
            return;
        }
    }

    // One CSS declaration, "property: value".
    void declaration(const QChar* p, int length)
    {
        int colon = 0;
        while (colon < length && p[colon] != QLatin1Char(':'))
            ++colon;
        if (colon == length)
            return;
        int start = 0;
        int end = colon;
        while (start < end && isSpace(p[start]))
            ++start;
        while (end > start && isSpace(p[end - 1]))
            --end;
        const QChar* v = p + colon + 1;
        const int n = length - colon - 1;
        // Only numbers cost, and white space that does not wrap.
        bool digits = false;
        for (int i = 0; i < n && !digits; ++i)
            digits = isDigit(v[i]);
        if (!digits && !(end - start == 11 && (p[start] == QLatin1Char('w') || p[start] == QLatin1Char('W'))))
            return;
        const Property kind = kindOf(lowerName(p + start, end - start));
        if (kind == Property::WhiteSpace) {
            // pre-wrap and pre-line wrap; pre and nowrap do not.
            const QString value = QString(v, n).trimmed().toLower();
            m_noWrap = m_noWrap || value == QLatin1String("pre") || value == QLatin1String("nowrap");
            return;
        }
        int i = 0;
        while (i < n) {
            const QChar c = v[i];
            if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                ++i;
                while (i < n && v[i] != c)
                    ++i;
                ++i;
            } else if (isAsciiLetter(c) || c == QLatin1Char('#') || c == QLatin1Char('_') ||
                       c.unicode() >= 0x80) {
                // A word, digits in it or not (#1e3000, h1, x1e30).
                ++i;
                while (i < n &&
                       (v[i].isLetterOrNumber() || v[i] == QLatin1Char('-') || v[i] == QLatin1Char('_') ||
                        v[i] == QLatin1Char('#') || v[i] == QLatin1Char('.')))
                    ++i;
            } else if (isDigit(c) || c == QLatin1Char('.') ||
                       ((c == QLatin1Char('-') || c == QLatin1Char('+')) && i + 1 < n &&
                        (isDigit(v[i + 1]) || v[i + 1] == QLatin1Char('.')))) {
                Number number;
                const int after = readNumber(v, n, i, &number);
                if (after == i) {
                    ++i;
                    continue;
                }
                i = after;
                this->number(kind, number);
            } else {
                ++i;
            }
        }
    }

    void css(const QChar* p, int length)
    {
        int i = 0;
        while (i < length) {
            const int start = i;
            while (i < length && p[i] != QLatin1Char(';') && p[i] != QLatin1Char('{') &&
                   p[i] != QLatin1Char('}')) {
                if (p[i] == QLatin1Char('"') || p[i] == QLatin1Char('\'')) {
                    const QChar quote = p[i++];
                    while (i < length && p[i] != quote)
                        ++i;
                }
                ++i;
            }
            declaration(p + start, std::min(i, length) - start);
            ++i;
        }
    }

    // A length attribute: a number, in pixels, or in per cent where allowed.
    void lengthAttribute(const QChar* p, int length, bool percentAllowed)
    {
        int i = 0;
        while (i < length && isSpace(p[i]))
            ++i;
        if (i == length)
            return;
        Number number;
        if (readNumber(p, length, i, &number) == i)
            return; // no number Qt reads either
        if (number.percent && percentAllowed && number.value >= 0 && number.value <= 100)
            return;
        const bool pixels = number.unit.text[0] == 0 || number.unit.is("px");
        if (!pixels || number.percent || !(number.value >= 0) || number.value > kCheapLength) {
            m_costly = true;
            return;
        }
        m_lengths += number.value;
    }

    void spanAttribute(const QChar* p, int length)
    {
        int i = 0;
        while (i < length && isSpace(p[i]))
            ++i;
        Number number;
        if (readNumber(p, length, i, &number) == i)
            return;
        if (!(number.value < kMaxReadSpan))
            m_maxSpan = kMaxReadSpan + 1;
        else
            m_maxSpan = std::max(m_maxSpan, int(number.value));
    }

    // Index after what starts at `at`, a '<'.
    int tag(int at)
    {
        const QChar* p = m_p;
        const int n = m_n;
        int i = at + 1;
        if (i < n && (p[i] == QLatin1Char('!') || p[i] == QLatin1Char('?'))) {
            if (i + 2 < n && p[i + 1] == QLatin1Char('-') && p[i + 2] == QLatin1Char('-')) {
                const int close = QStringView(p, n).indexOf(QLatin1String("-->"), i);
                return close < 0 ? n : close + 3;
            }
            while (i < n && p[i] != QLatin1Char('>'))
                ++i;
            return i + 1;
        }
        const bool closing = i < n && p[i] == QLatin1Char('/');
        if (closing)
            ++i;
        const int nameStart = i;
        while (i < n && (isAsciiLetter(p[i]) || isDigit(p[i])))
            ++i;
        if (i == nameStart || !isAsciiLetter(p[nameStart])) {
            // A '<' standing for itself.
            ++m_textChars;
            ++m_run;
            return at + 1;
        }
        const Name name = lowerName(p + nameStart, i - nameStart);
        bool width = false;
        bool height = false;
        while (i < n && p[i] != QLatin1Char('>')) {
            if (isSpace(p[i]) || p[i] == QLatin1Char('/')) {
                ++i;
                continue;
            }
            const int attrStart = i;
            while (i < n && !isSpace(p[i]) && p[i] != QLatin1Char('=') && p[i] != QLatin1Char('>'))
                ++i;
            const Name attribute = lowerName(p + attrStart, i - attrStart);
            while (i < n && isSpace(p[i]))
                ++i;
            if (i >= n || p[i] != QLatin1Char('='))
                continue;
            ++i;
            while (i < n && isSpace(p[i]))
                ++i;
            int valueStart = i;
            int valueEnd = i;
            if (i < n && (p[i] == QLatin1Char('"') || p[i] == QLatin1Char('\''))) {
                const QChar quote = p[i];
                valueStart = ++i;
                while (i < n && p[i] != quote)
                    ++i;
                valueEnd = i;
                ++i;
            } else {
                while (i < n && !isSpace(p[i]) && p[i] != QLatin1Char('>'))
                    ++i;
                valueEnd = i;
            }
            const QChar* value = p + valueStart;
            const int length = std::min(valueEnd, n) - valueStart;
            if (attribute.is("style")) {
                css(value, length);
            } else if (attribute.isAny({"width", "height"})) {
                width = width || attribute.is("width");
                height = height || attribute.is("height");
                lengthAttribute(value, length, true);
            } else if (attribute.isAny({"border", "cellpadding", "cellspacing"})) {
                lengthAttribute(value, length, false);
            } else if (attribute.isAny({"colspan", "rowspan"})) {
                spanAttribute(value, length);
            } else if (attribute.is("size")) {
                Number number;
                int a = 0;
                while (a < length && isSpace(value[a]))
                    ++a;
                if (readNumber(value, length, a, &number) != a && !(std::fabs(number.value) <= 7))
                    m_costly = true;
            }
        }
        const int end = std::min(i + 1, n);
        element(name, closing, width, height);
        if (!closing && name.is("style")) {
            const int close = QStringView(p, n).indexOf(QLatin1String("</style"), end, Qt::CaseInsensitive);
            const int contentEnd = close < 0 ? n : close;
            // A style sheet's lengths apply to every element it selects.
            m_lengthsNow = &m_sheetLengths;
            css(p + end, contentEnd - end);
            m_lengthsNow = &m_lengths;
            return contentEnd;
        }
        return end;
    }

    // Elements that hold others: Qt's reader slows with how deep they go.
    static bool isNesting(const Name& name)
    {
        const char* t = name.text;
        switch (t[0]) {
        case 'a':
            return name.isAny({"a", "address"});
        case 'b':
            return name.isAny({"b", "blockquote", "big"});
        case 'c':
            return name.isAny({"center", "cite", "code"});
        case 'd':
            return name.isAny({"dl", "div", "del", "dfn"});
        case 'e':
            return name.is("em");
        case 'f':
            return name.is("font");
        case 'h':
            return t[1] >= '1' && t[1] <= '6' && t[2] == 0;
        case 'i':
            return name.isAny({"i", "ins"});
        case 'k':
            return name.is("kbd");
        case 'n':
            return name.is("nobr");
        case 'o':
            return name.is("ol");
        case 'p':
            return name.is("pre");
        case 'q':
            return name.is("q");
        case 's':
            return name.isAny({"span", "strong", "s", "strike", "sub", "sup", "small", "samp"});
        case 't':
            return name.isAny({"table", "tt", "thead", "tbody", "tfoot"});
        case 'u':
            return name.isAny({"u", "ul"});
        case 'v':
            return name.is("var");
        default:
            return false;
        }
    }

    static bool isBlock(const Name& name)
    {
        const char* t = name.text;
        switch (t[0]) {
        case 'p':
            return t[1] == 0 || name.is("pre");
        case 'h':
            return (t[1] >= '1' && t[1] <= '6' && t[2] == 0) || name.is("hr");
        case 'd':
            return name.isAny({"div", "dt", "dd"});
        case 'l':
            return name.is("li");
        case 'b':
            return name.isAny({"br", "blockquote"});
        case 't':
            return name.isAny({"tr", "table"});
        case 'u':
        case 'o':
            return t[1] == 'l' && t[2] == 0;
        default:
            return false;
        }
    }

    void element(const Name& name, bool closing, bool width, bool height)
    {
        if (isNesting(name)) {
            if (closing)
                m_depth = std::max(0, m_depth - 1);
            else if (++m_depth > m_maxDepth)
                m_maxDepth = m_depth;
        }
        if (closing)
            return;
        if (name.text[0] == 't' && (name.is("td") || name.is("th")))
            ++m_cells;
        if (name.isAny({"pre", "nobr"}))
            m_noWrap = true;
        if (name.is("img")) {
            // A side given alone is drawn at the picture's shape, which only its bytes tell.
            if (width != height)
                m_costly = true;
            else if (!width)
                m_lengths += kCheapPicture;
        }
        if (isBlock(name))
            ++m_blocks;
    }

    const QChar* m_p;
    int m_n;
    bool m_costly = false;
    bool m_noWrap = false;
    double m_lengths = 0;
    double m_sheetLengths = 0;
    double* m_lengthsNow = &m_lengths;
    // Headings and the largest font sizes Qt gives by name.
    double m_maxFont = 64;
    double m_lineFactor = 1;
    double m_fixedLine = 0;
    int m_depth = 0;
    int m_maxDepth = 0;
    int m_cells = 0;
    int m_maxSpan = 0;
    int m_blocks = 0;
    int m_textChars = 0;
    int m_run = 0;
    int m_maxRun = 0;
};

} // namespace

HtmlCost scanHtmlCost(const QString& html)
{
    return Scanner(html).run();
}

QString withBreakOpportunities(const QString& text)
{
    QString out;
    int run = 0;
    int copied = 0;
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        if (breaksRun(text[i])) {
            run = 0;
            continue;
        }
        if (++run > LayoutBound::kMaxRun) {
            if (out.isNull())
                out.reserve(n + n / LayoutBound::kMaxRun);
            out += QStringView(text).mid(copied, i - copied);
            out += QChar(0x200B);
            copied = i;
            run = 1;
        }
    }
    if (out.isNull())
        return text;
    out += QStringView(text).mid(copied);
    return out;
}

} // namespace KSUI
