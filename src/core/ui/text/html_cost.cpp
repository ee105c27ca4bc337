#include "core/ui/text/html_cost.h"

#include "core/ui/text/html_tokenizer.h"
#include "core/ui/text/layout_bound.h"

#include <QHash>
#include <QTextBoundaryFinder>

#include <queue>
#include <vector>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace KSUI {

namespace {

// What a text may hold and still be proven cheap without reading it. Only
// what this reads exactly as Qt does counts: anything else is read by Qt.
constexpr double kCheapLength = 1000;
constexpr double kCheapFontPixels = LayoutBound::kMaxFontPixels;
constexpr double kCheapLineFactor = LayoutBound::kMaxLineHeight / 100;
constexpr int kCheapDepth = 8;
constexpr int kCheapCells = 500;
// A picture given no size is drawn at its own, at most this a side.
constexpr double kCheapPicture = 4096;
// A font no size is given for: the largest a label's own font is taken to be,
// and what headings, big text and sizes by name reach.
constexpr double kCheapBaseFont = 20;
// Qt's sizes by name are steps of 1.5 from the size around them, at most four up.
constexpr double kCheapNamedScale = 1.5 * 1.5 * 1.5 * 1.5;
// The widest a character is drawn and the highest a line is, in its font's size.
constexpr double kCheapAdvance = 2;
constexpr double kCheapLineHeight = 1.5;
// The width lines are counted at, and what each level of indent takes from it.
constexpr double kCheapWidth = 300;
constexpr double kCheapIndent = 80;
// Characters laid out, each table around them doubling what they cost; and
// rows times columns, each table around them doubling what they cost.
constexpr double kCheapTableContent = 65536;
constexpr double kCheapTableCost = 8192;
// Past these, Qt's reader alone takes seconds.
constexpr int kMaxReadDepth = 64;
constexpr int kMaxReadCells = 2000;
constexpr int kMaxReadSpan = 1000;
// Qt's reader adds each item of a list in time that grows with the items
// before it in the list: 8,000 take seconds. Counted over all lists.
constexpr int kMaxReadItems = 4000;
// Every element is matched against every rule of the style sheets before it.
constexpr double kMaxReadMatches = 200000;
// Text in narrow cells: past this, laying out what Qt read takes seconds.
constexpr double kMaxReadCellText = 262144;
// Qt's reader copies what it has read of a block at each forced break.
constexpr int kMaxReadBreaks = 8192;
// Qt's reader makes a block of each line of preformatted text, and the bound
// goes over each: 131,000 lines take most of a second before any layout.
constexpr int kMaxReadPreLines = 16384;
// Qt's reader makes a block of each paragraph, rule, item, heading and cell,
// and of the text after each one's end; laid out, each is at least a line of
// its own. Opening and closing tags alike are counted, which can only be more.
constexpr int kMaxReadBlocks = 16384;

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

// Elements Qt's reader makes a block of, or ends one at.
bool isBlock(const Name& name)
{
    return name.isAny({"p",  "div",   "hr", "h1", "h2",  "h3",      "h4",      "h5",
                       "h6", "li",    "dt", "dd", "pre", "center",  "ul",      "ol",
                       "dl", "table", "tr", "td", "th",  "caption", "address", "blockquote"});
}

// Elements Qt's reader closes at their next sibling or never opens around
// others: they add nothing to how deep elements go.
bool isFlat(const Name& name)
{
    return name.isAny({"p",     "li",    "td",   "th",       "tr",      "dt",  "dd",      "option", "thead",
                       "tbody", "tfoot", "col",  "colgroup", "caption", "br",  "img",     "hr",     "meta",
                       "link",  "input", "area", "base",     "param",   "wbr", "basefont"});
}

bool matchesAt(const QChar* p, int n, int at, const char* word)
{
    for (int k = 0; word[k]; ++k) {
        if (at + k >= n || p[at + k].toLower().unicode() != ushort(word[k]))
            return false;
    }
    return true;
}

// A table as its rows are written. Qt's reader gives a row as many columns
// as its cells span, plus those of the cells above it whose rows still span
// it (it places a cell to the right of those): counting every such span, as
// if each stood left of the row's cells, can only be more.
// Qt lays a cell's text out at its share of the table's width, again for
// each pass over the table's columns: the text of a narrow cell breaks into
// as many lines as it has characters. What that costs is counted as each
// character (white space and references as written) times the columns over
// its cell's span, in the table that holds it and in each table around it.
class TableGrid
{
public:
    explicit TableGrid(int depth) : m_depth(depth) {}

    void row()
    {
        endCell(1);
        ++m_rows;
        m_own = 0;
        m_active += m_started;
        m_started = 0;
        while (!m_spans.empty() && m_spans.top().lastRow < m_rows) {
            m_active -= m_spans.top().columns;
            m_spans.pop();
        }
    }

    void cell(double columnSpan, double rowSpan)
    {
        if (m_rows == 0)
            row(); // Qt puts a cell outside a row in a row of its own.
        endCell(columnSpan);
        m_own += columnSpan;
        m_columns = std::max(m_columns, m_own + m_active);
        if (rowSpan > 1) {
            m_started += columnSpan;
            m_spans.push(Span{m_rows + std::min(rowSpan, 1e9) - 1, columnSpan});
        }
    }

    void text(double characters)
    {
        m_cellText += characters;
        m_characters += characters;
    }

    // Its characters, those of the tables inside it included.
    double characters() const { return m_characters; }

    // Cells Qt builds for the table, each table around it doubling what it costs.
    double cost() const { return std::ldexp(double(m_rows) * m_columns, m_depth); }

    // Its characters, each times the columns over its cell's span.
    double narrowText()
    {
        endCell(1);
        return m_text * std::max(1.0, m_columns);
    }

private:
    void endCell(double nextSpan)
    {
        m_text += m_cellText / m_cellSpan;
        m_cellText = 0;
        m_cellSpan = nextSpan;
    }

    struct Span
    {
        double lastRow;
        double columns;
        bool operator<(const Span& other) const { return lastRow > other.lastRow; }
    };
    int m_depth;
    int m_rows = 0;
    double m_own = 0;
    double m_columns = 0;
    double m_active = 0;
    double m_started = 0;
    double m_cellText = 0;
    double m_cellSpan = 1;
    double m_text = 0;
    double m_characters = 0;
    std::priority_queue<Span> m_spans;
};

// A tag's name as Qt reads it, in lower case; empty when not short and ASCII.
Name nameOf(const QString& html, const HtmlWord& word)
{
    const QChar* p = html.constData();
    int i = word.begin;
    while (i < word.end && p[i] != QLatin1Char('&'))
        ++i;
    if (word.quote == QChar() && i == word.end)
        return lowerName(p + word.begin, word.end - word.begin);
    const QString read = htmlWordText(html, word).trimmed();
    return lowerName(read.constData(), read.size());
}

// A span as Qt reads it: a whole number, at least one; any other value is one.
double spanOf(const QString& html, const HtmlAttribute& attribute)
{
    bool ok = false;
    const int value = htmlWordText(html, attribute.value).toInt(&ok);
    return ok ? std::max(1, value) : 1;
}

// What Qt's reader has to do, read with Qt's own split of the markup and
// counted so that it can only be more than what it builds: white space is
// anything Qt takes as such, every tag is an element.
struct Reading
{
    int depth = 0;
    int cells = 0;
    int rows = 0;
    int breaks = 0;
    // New lines inside "pre" elements, each a block of its own to Qt.
    int preLines = 0;
    int blocks = 0;
    int items = 0;
    int span = 0;
    int elements = 0;
    double rules = 0;
    // The cells Qt builds for the tables' grids, as LayoutBound counts them.
    double grid = 0;
    // Characters in cells, each times the columns over its cell's span.
    double narrowText = 0;
};

Reading readingOf(const QString& html)
{
    const QChar* p = html.constData();
    const int n = html.size();
    Reading reading;
    QHash<QByteArray, int> open;
    std::vector<TableGrid> tables;
    const auto closeTable = [&] {
        reading.grid += tables.back().cost();
        reading.narrowText += tables.back().narrowText();
        const double characters = tables.back().characters();
        tables.pop_back();
        if (!tables.empty())
            tables.back().text(characters);
    };
    int depth = 0;
    int commas = 0;
    int pre = 0;
    for (int i = 0; i < n && reading.grid <= LayoutBound::kMaxTableCost; ++i) {
        if (p[i] != QLatin1Char('<') && !tables.empty())
            tables.back().text(1);
        switch (p[i].unicode()) {
        case '\n':
            if (pre > 0)
                ++reading.preLines;
            break;
        case '<': {
            ++reading.elements;
            commas = 0;
            const HtmlTag tag = readHtmlTag(html, i);
            i = tag.end - 1;
            if (tag.kind != HtmlTag::Kind::Element && tag.kind != HtmlTag::Kind::Closing)
                break;
            const Name name = nameOf(html, tag.name);
            if (isBlock(name))
                ++reading.blocks;
            const QByteArray key = name.text[0] ? QByteArray(name.text) : QByteArray("?");
            if (tag.kind == HtmlTag::Kind::Closing) {
                int& count = open[key];
                if (count > 0) {
                    --count;
                    --depth;
                }
                if (name.is("table") && !tables.empty())
                    closeTable();
                else if (pre > 0 && name.is("pre"))
                    --pre;
                break;
            }
            if (name.text[0] == 'p' && name.is("pre"))
                ++pre;
            if (name.is("table")) {
                tables.emplace_back(int(tables.size()) + 1);
            } else if (name.isAny({"tr", "td", "th"})) {
                if (tables.empty())
                    tables.emplace_back(1); // Qt builds a table around them.
                if (name.is("tr")) {
                    ++reading.rows;
                    tables.back().row();
                } else {
                    ++reading.cells;
                    double columns = 1;
                    double rows = 1;
                    for (const HtmlAttribute& attribute : tag.attributes) {
                        if (!attribute.hasValue)
                            continue;
                        const QString which = htmlWordText(html, attribute.name).toLower();
                        if (which == QLatin1String("colspan"))
                            columns = spanOf(html, attribute);
                        else if (which == QLatin1String("rowspan"))
                            rows = spanOf(html, attribute);
                    }
                    reading.span =
                        std::max(reading.span, int(std::min(std::max(columns, rows), kMaxReadSpan + 1.0)));
                    tables.back().cell(columns, rows);
                }
            } else if (name.is("br")) {
                ++reading.breaks;
            } else if (name.is("li")) {
                ++reading.items;
            }
            if (!isFlat(name) && !tag.selfClosing) {
                ++open[key];
                reading.depth = std::max(reading.depth, ++depth);
            }
            break;
        }
        case '{':
            // Each selector of a rule is a rule of its own.
            reading.rules += 1 + commas;
            commas = 0;
            break;
        case ',':
            ++commas;
            break;
        case '}':
        case ';':
            commas = 0;
            break;
        default:
            break;
        }
    }
    while (!tables.empty())
        closeTable();
    return reading;
}

// Reads a text as Qt would only where it can tell exactly what Qt makes of it:
// the first thing it does not recognise makes the text costly, to be read by Qt.
class Scanner
{
public:
    explicit Scanner(const QString& html) : m_html(html), m_p(html.constData()), m_n(html.size()) {}

    HtmlCost run()
    {
        const Reading reading = readingOf(m_html);
        HtmlCost cost;
        cost.unreadable = reading.depth > kMaxReadDepth || reading.cells > kMaxReadCells ||
                          reading.span > kMaxReadSpan || reading.grid > LayoutBound::kMaxTableCost ||
                          reading.narrowText > kMaxReadCellText || reading.breaks > kMaxReadBreaks ||
                          reading.preLines > kMaxReadPreLines || reading.blocks > kMaxReadBlocks ||
                          reading.items > kMaxReadItems ||
                          double(reading.elements) * reading.rules > kMaxReadMatches;
        if (cost.unreadable || reading.depth > kCheapDepth || reading.cells > kCheapCells ||
            reading.span > LayoutBound::kMaxSpan)
            return cost;
        int i = 0;
        while (i < m_n && !m_costly) {
            const QChar c = m_p[i];
            if (c == QLatin1Char('<'))
                i = tag(i);
            else if (c == QLatin1Char('&'))
                i = reference(i);
            else
                text(m_p[i++]);
        }
        cost.cheap = !m_costly && withinBound(reading);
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
        Length,
        Weight,
        Decoration,
        // Qt reads it into something the bound drops.
        Dropped
    };

    bool withinBound(const Reading& reading) const
    {
        if (m_maxRun > LayoutBound::kMaxRun || (m_noWrap && m_textChars > LayoutBound::kMaxRun))
            return false;
        const double elements = reading.elements + 1;
        const double levels = reading.depth + 1;
        const double font = m_named ? m_maxFont * kCheapNamedScale : m_maxFont;
        const double line = font * kCheapLineHeight * m_lineFactor;
        // Every break, block and new line Qt may keep starts a line; between two,
        // each two lines hold at least a line's width of characters.
        const double segments = double(m_breaks) + m_blocks + m_newLines + elements;
        double wrapped = m_textChars;
        const double width = kCheapWidth - m_horizontal * levels - m_sheetHorizontal * elements -
                             kCheapIndent * (m_maxIndents + m_maxIndentLevel * levels);
        // A tab takes up to the next stop, whatever its font.
        const double units = m_textChars * font * kCheapAdvance +
                             m_tabs * std::max(0.0, LayoutBound::kTabStop - font * kCheapAdvance);
        if (!m_tables && width > 1)
            wrapped = std::min(wrapped, 2 * (std::ceil(units / width) + segments));
        // A table's spacing, padding and border come again for each row and cell.
        const double tableLengths = m_tableLengths * 2 * (reading.rows + reading.cells + 1);
        const double height =
            m_lengths + tableLengths + m_sheetLengths * elements + (segments + wrapped) * line;
        const double depthCost = std::ldexp(1.0, m_maxTables);
        const double grid =
            double(reading.rows + reading.cells + 1) * (reading.cells + 1) * std::max(1, reading.span);
        return height <= LayoutBound::kMaxHeight &&
               (!m_tables || (double(m_textChars) * depthCost <= kCheapTableContent &&
                              grid * depthCost <= kCheapTableCost));
    }

    static Property kindOf(const Name& name)
    {
        if (name.is("font-size"))
            return Property::FontSize;
        if (name.is("line-height"))
            return Property::LineHeight;
        if (name.is("white-space"))
            return Property::WhiteSpace;
        if (name.isAny({"-qt-block-indent", "-qt-list-indent"}))
            return Property::Indent;
        if (name.is("font-weight"))
            return Property::Weight;
        if (name.is("text-decoration"))
            return Property::Decoration;
        if (name.isAny({"-qt-user-state", "-qt-paragraph-type", "z-index", "opacity", "font-family",
                        "font-style", "color", "background-color", "text-align", "vertical-align",
                        "border-style", "border-color", "border-collapse", "list-style-type", "list-style"}))
            return Property::Ignored;
        if (maxLength(name) > 0)
            return Property::Length;
        // Anything else Qt may read into what the bound drops: spacings,
        // heights, fixed line heights, floats, marker texts, textures...
        return Property::Dropped;
    }

    // The most a length may be that the bound keeps as it is.
    static double maxLength(const Name& name)
    {
        if (name.isAny(
                {"margin", "margin-top", "margin-bottom", "margin-left", "margin-right", "text-indent"}))
            return LayoutBound::kMaxMargin;
        if (name.isAny({"padding", "padding-top", "padding-bottom", "padding-left", "padding-right"}))
            return LayoutBound::kMaxCellPadding;
        if (name.isAny({"border", "border-width", "border-top-width", "border-bottom-width",
                        "border-left-width", "border-right-width", "border-top", "border-bottom",
                        "border-left", "border-right"}))
            return LayoutBound::kMaxBorder;
        if (name.is("width"))
            return LayoutBound::kMaxWidth;
        return 0;
    }

    static bool isHorizontal(const Name& name)
    {
        return name.isAny({"margin", "margin-left", "margin-right", "padding", "padding-left",
                           "padding-right", "text-indent", "border", "border-width", "border-left-width",
                           "border-right-width"});
    }

    void number(Property kind, const Number& n, bool horizontal, bool sheet)
    {
        const double v = n.value;
        if (!std::isfinite(v) || v < 0) {
            m_costly = true;
            return;
        }
        const bool px = n.unit.is("px");
        const bool pt = n.unit.is("pt");
        const bool none = n.unit.text[0] == 0 && !n.percent;
        const double pixels = pt ? v * kPixelsPerPoint : v;
        switch (kind) {
        case Property::Ignored:
        case Property::WhiteSpace:
        case Property::Decoration:
            return;
        case Property::Dropped:
            m_costly = true;
            return;
        case Property::Weight:
            m_costly = m_costly || !none || v > 900;
            return;
        case Property::Indent:
            m_costly = m_costly || !none || v > kCheapDepth;
            m_maxIndentLevel = std::max(m_maxIndentLevel, v);
            return;
        case Property::LineHeight: {
            // Pixels are a minimum line height to Qt, which the bound drops;
            // in em Qt's own; a number or per cent in proportion to the font.
            const double factor = n.percent ? v / 100 : v;
            m_costly = m_costly || !(none || n.percent || n.unit.is("em")) || factor > kCheapLineFactor ||
                       (!n.unit.is("em") && factor < LayoutBound::kMinLineHeight / 100);
            m_lineFactor = std::max(m_lineFactor, factor);
            return;
        }
        case Property::FontSize:
            if (px || pt) {
                m_costly = m_costly || pixels > kCheapFontPixels || pixels < LayoutBound::kMinFontPixels;
                m_maxFont = std::max(m_maxFont, pixels);
            } else {
                // Relative sizes grow with each element around them.
                m_costly = true;
            }
            return;
        case Property::Length:
            double length = pixels;
            if (px || pt) {
                m_costly = m_costly || pixels > m_maxLength;
            } else if (n.unit.isAny({"em", "ex"})) {
                // Relative to the largest font that may apply.
                length = v * kCheapFontPixels;
                m_costly = m_costly || length > m_maxLength;
            } else if (n.percent) {
                m_costly = m_costly || v > 100;
                return;
            } else {
                m_costly = m_costly || !none || v != 0;
                return;
            }
            (sheet ? m_sheetLengths : m_lengths) += length;
            if (horizontal) {
                if (sheet)
                    m_sheetHorizontal = std::max(m_sheetHorizontal, length);
                else
                    m_horizontal = std::max(m_horizontal, length);
            }
            return;
        }
    }

    static bool endsToken(const QChar* v, int n, int at)
    {
        return at >= n || isSpace(v[at]) || v[at] == QLatin1Char(',');
    }

    // A value, token by token; costly at any token this does not know exactly.
    void value(const Name& property, const QChar* v, int n, bool sheet)
    {
        const Property kind = kindOf(property);
        const bool horizontal = isHorizontal(property);
        m_maxLength = maxLength(property);
        int i = 0;
        while (i < n && !m_costly) {
            const QChar c = v[i];
            if (isSpace(c) || c == QLatin1Char(',')) {
                ++i;
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                int j = i + 1;
                while (j < n && v[j] != c && v[j] != QLatin1Char('\\') && v[j] != QLatin1Char('\n'))
                    ++j;
                if (j >= n || v[j] != c || !endsToken(v, n, j + 1)) {
                    m_costly = true;
                    return;
                }
                i = j + 1;
            } else if (c == QLatin1Char('#')) {
                int j = i + 1;
                while (j < n && (isDigit(v[j]) ||
                                 (v[j].toLower() >= QLatin1Char('a') && v[j].toLower() <= QLatin1Char('f'))))
                    ++j;
                m_costly = j == i + 1 || j - i > 9 || !endsToken(v, n, j);
                i = j;
            } else if (isAsciiLetter(c) || c == QLatin1Char('_') ||
                       (c == QLatin1Char('-') && i + 1 < n &&
                        (isAsciiLetter(v[i + 1]) || v[i + 1] == QLatin1Char('-')))) {
                int j = i + 1;
                while (j < n && (isAsciiLetter(v[j]) || v[j] == QLatin1Char('-') || v[j] == QLatin1Char('_')))
                    ++j;
                if (!endsToken(v, n, j)) {
                    m_costly = true;
                    return;
                }
                word(kind, lowerName(v + i, j - i));
                i = j;
            } else if (isDigit(c) || c == QLatin1Char('.') || c == QLatin1Char('-') ||
                       c == QLatin1Char('+')) {
                int j = i;
                if (c == QLatin1Char('-') || c == QLatin1Char('+'))
                    ++j;
                const int digits = j;
                while (j < n && isDigit(v[j]))
                    ++j;
                if (j < n && v[j] == QLatin1Char('.')) {
                    ++j;
                    const int fraction = j;
                    while (j < n && isDigit(v[j]))
                        ++j;
                    if (j == fraction) {
                        m_costly = true;
                        return;
                    }
                }
                if (j == digits) {
                    m_costly = true;
                    return;
                }
                Number number;
                const int unit = j;
                while (j < n && isAsciiLetter(v[j]))
                    ++j;
                number.unit = lowerName(v + unit, j - unit);
                if (j == unit && j < n && v[j] == QLatin1Char('%')) {
                    number.percent = true;
                    ++j;
                }
                const bool knownUnit =
                    number.percent || j == unit || number.unit.isAny({"px", "pt", "em", "ex"});
                if (!knownUnit || !endsToken(v, n, j)) {
                    m_costly = true;
                    return;
                }
                number.value = QStringView(v + i, unit - i).toDouble();
                this->number(kind, number, horizontal, sheet);
                i = j;
            } else {
                m_costly = true;
            }
        }
    }

    void word(Property kind, const Name& word)
    {
        switch (kind) {
        case Property::FontSize:
            if (word.isAny({"xx-small", "x-small", "small", "medium", "large", "x-large", "xx-large"}))
                m_named = true;
            else
                m_costly = true;
            return;
        case Property::WhiteSpace:
            if (word.isAny({"pre", "nowrap"}))
                m_noWrap = true;
            else if (!word.isAny({"normal", "pre-wrap", "pre-line"}))
                m_costly = true;
            return;
        case Property::LineHeight:
        case Property::Indent:
            m_costly = m_costly || !word.is("normal");
            return;
        case Property::Weight:
            m_costly = m_costly || !word.isAny({"normal", "bold", "bolder", "lighter"});
            return;
        case Property::Decoration:
            m_costly = m_costly || !word.isAny({"none", "underline", "line-through"});
            return;
        case Property::Dropped:
            m_costly = true;
            return;
        default:
            return;
        }
    }

    // Declarations "property: value" between semicolons.
    void declarations(const QChar* p, int length, bool sheet)
    {
        int i = 0;
        while (i < length && !m_costly) {
            while (i < length && (isSpace(p[i]) || p[i] == QLatin1Char(';')))
                ++i;
            if (i == length)
                return;
            const int name = i;
            while (i < length && (isAsciiLetter(p[i]) || p[i] == QLatin1Char('-')))
                ++i;
            const Name property = lowerName(p + name, i - name);
            while (i < length && isSpace(p[i]))
                ++i;
            if (property.text[0] == 0 || i == length || p[i] != QLatin1Char(':') || property.is("font")) {
                m_costly = true;
                return;
            }
            const int start = ++i;
            while (i < length && p[i] != QLatin1Char(';')) {
                if (p[i] == QLatin1Char('"') || p[i] == QLatin1Char('\'')) {
                    const QChar quote = p[i++];
                    while (i < length && p[i] != quote)
                        ++i;
                }
                ++i;
            }
            value(property, p + start, std::min(i, length) - start, sheet);
        }
    }

    bool hasCssEscapes(const QChar* p, int length) const
    {
        for (int i = 0; i < length; ++i) {
            const QChar c = p[i];
            if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}') ||
                c == QLatin1Char('<') || c == QLatin1Char('!') || c == QLatin1Char('@') ||
                (c == QLatin1Char('/') && i + 1 < length && p[i + 1] == QLatin1Char('*')))
                return true;
        }
        return false;
    }

    // A style sheet: rules of simple selectors and declarations.
    void sheet(const QChar* p, int length)
    {
        int i = 0;
        while (i < length && !m_costly) {
            const int open = QStringView(p + i, length - i).indexOf(QLatin1Char('{'));
            if (open < 0) {
                for (; i < length; ++i)
                    m_costly = m_costly || !isSpace(p[i]);
                return;
            }
            for (int s = i; s < i + open; ++s) {
                const QChar c = p[s];
                if (!(isAsciiLetter(c) || isDigit(c) || isSpace(c) || c == QLatin1Char(',') ||
                      c == QLatin1Char('.') || c == QLatin1Char('#') || c == QLatin1Char('-') ||
                      c == QLatin1Char('_') || c == QLatin1Char(':') || c == QLatin1Char('>') ||
                      c == QLatin1Char('*'))) {
                    m_costly = true;
                    return;
                }
            }
            const int start = i + open + 1;
            const int close = QStringView(p + start, length - start).indexOf(QLatin1Char('}'));
            if (close < 0 || hasCssEscapes(p + start, close)) {
                m_costly = true;
                return;
            }
            declarations(p + start, close, true);
            i = start + close + 1;
        }
    }

    // Index after a reference at `at`; only those read the same everywhere are known.
    int reference(int at)
    {
        static const char* const known[] = {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;", "&nbsp;"};
        for (const char* name : known) {
            if (QStringView(m_p + at, std::min<int>(m_n - at, 6)).startsWith(QLatin1String(name))) {
                text(name[1] == 'n' ? QChar(QChar::Nbsp) : QChar(QLatin1Char('x')));
                return at + int(std::strlen(name));
            }
        }
        m_costly = true;
        return at + 1;
    }

    void text(QChar c)
    {
        const ushort u = c.unicode();
        // Line and paragraph separators, and what Qt may read as one.
        if (u == 0x2028 || u == 0x2029 || u == 0x85 || u == 0x0B || u == 0x0C) {
            m_costly = true;
            return;
        }
        ++m_textChars;
        if (c == QLatin1Char('\n'))
            ++m_newLines;
        else if (c == QLatin1Char('\t'))
            ++m_tabs;
        if (breaksRun(c))
            m_run = 0;
        else
            m_maxRun = std::max(m_maxRun, ++m_run);
    }

    static bool isTagSpace(QChar c)
    {
        return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
               c == QLatin1Char('\r');
    }

    // Only names written as plain ASCII, right after '<' or "</", are read here.
    bool isPlainName(const HtmlWord& word, int at) const
    {
        if (word.quote != QChar() || word.isEmpty() || word.begin != at || !isAsciiLetter(m_p[at]))
            return false;
        for (int i = word.begin; i < word.end; ++i) {
            if (!(isAsciiLetter(m_p[i]) || isDigit(m_p[i])))
                return false;
        }
        return word.end < m_n && (isTagSpace(m_p[word.end]) || m_p[word.end] == QLatin1Char('>') ||
                                  m_p[word.end] == QLatin1Char('/'));
    }

    // Whether an attribute is spelled so that this reads it as Qt does.
    bool isPlainAttribute(const HtmlAttribute& attribute) const
    {
        const HtmlWord& name = attribute.name;
        if (name.quote != QChar() || !isAsciiLetter(m_p[name.begin]))
            return false;
        for (int i = name.begin; i < name.end; ++i) {
            const QChar c = m_p[i];
            if (!(isAsciiLetter(c) || isDigit(c) || c == QLatin1Char('-') || c == QLatin1Char('_') ||
                  c == QLatin1Char(':')))
                return false;
        }
        if (!attribute.hasValue)
            return true;
        const HtmlWord& value = attribute.value;
        for (int i = value.begin; i < value.end; ++i) {
            const QChar c = m_p[i];
            if (value.quote != QChar()
                    ? c == QLatin1Char('&') || c == QLatin1Char('<')
                    : !(isAsciiLetter(c) || isDigit(c) || c == QLatin1Char('#') || c == QLatin1Char('%') ||
                        c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('_')))
                return false;
        }
        const int after = value.quote != QChar() ? value.end + 1 : value.end;
        return value.closed && (after >= m_n || isTagSpace(m_p[after]) || m_p[after] == QLatin1Char('>') ||
                                m_p[after] == QLatin1Char('/'));
    }

    // Index after the markup that starts at `at`, a '<', read as Qt reads it.
    int tag(int at)
    {
        const QChar* p = m_p;
        const int n = m_n;
        const HtmlTag tag = readHtmlTag(m_html, at);
        if (tag.kind == HtmlTag::Kind::Comment) {
            m_costly = !tag.ended || !matchesAt(p, n, at + 1, "!--");
            return tag.end;
        }
        if (tag.kind == HtmlTag::Kind::Declaration) {
            const int other = QStringView(p, n).indexOf(QLatin1Char('<'), at + 1);
            m_costly = !tag.ended || !matchesAt(p, n, at + 1, "!doctype") || (other >= 0 && other < tag.end);
            return tag.end;
        }
        const bool closing = tag.kind == HtmlTag::Kind::Closing;
        // "/>" alone closes an element here; any other '/' or text left
        // before the '>' is read by Qt.
        const bool selfClosing = tag.selfClosing && tag.end >= 2 && p[tag.end - 2] == QLatin1Char('/');
        if (!tag.ended || !isPlainName(tag.name, at + (closing ? 2 : 1)) || tag.skippedText ||
            (tag.selfClosing && (closing || !selfClosing)) || (closing && !tag.attributes.isEmpty()) ||
            tag.otherSpace) {
            m_costly = true;
            return n;
        }
        const Name name = lowerName(p + tag.name.begin, tag.name.end - tag.name.begin);
        Attributes attributes;
        for (const HtmlAttribute& a : tag.attributes) {
            if (!isPlainAttribute(a)) {
                m_costly = true;
                return n;
            }
            const Name attribute = lowerName(p + a.name.begin, a.name.end - a.name.begin);
            if (!a.hasValue) {
                if (attribute.is("nowrap"))
                    m_noWrap = true;
                continue;
            }
            this->attribute(name, attribute, p + a.value.begin, a.value.end - a.value.begin, &attributes);
            if (m_costly)
                return n;
        }
        const int end = tag.end;
        element(name, closing, attributes);
        if (!closing && name.is("style")) {
            const int close = QStringView(p, n).indexOf(QLatin1String("</style"), end, Qt::CaseInsensitive);
            if (close < 0 || hasCssComment(p + end, close - end)) {
                m_costly = true;
                return n;
            }
            sheet(p + end, close - end);
            return close;
        }
        return end;
    }

    static bool hasCssComment(const QChar* p, int length)
    {
        return QStringView(p, length).contains(QLatin1String("/*")) ||
               QStringView(p, length).contains(QLatin1Char('\\'));
    }

    struct Attributes
    {
        bool width = false;
        bool height = false;
        bool style = false;
    };

    void attribute(const Name& element, const Name& attribute, const QChar* value, int length,
                   Attributes* attributes)
    {
        if (attribute.is("style")) {
            attributes->style = true;
            if (hasCssEscapes(value, length))
                m_costly = true;
            else
                declarations(value, length, false);
        } else if (attribute.isAny({"width", "height"})) {
            attributes->width = attributes->width || attribute.is("width");
            attributes->height = attributes->height || attribute.is("height");
            // Only a picture keeps a height.
            if (attribute.is("height") && !element.is("img"))
                m_costly = true;
            lengthAttribute(value, length, true, attribute.is("height") || !element.is("img"),
                            element.is("img") ? kCheapLength : LayoutBound::kMaxWidth);
        } else if (attribute.isAny({"border", "cellpadding", "cellspacing"})) {
            const double before = m_lengths;
            lengthAttribute(value, length, false, true,
                            attribute.is("border") ? LayoutBound::kMaxBorder : LayoutBound::kMaxCellPadding);
            m_tableLengths += m_lengths - before;
        } else if (attribute.is("title") || (element.is("img") && attribute.is("align"))) {
            // A tool tip, or a picture floating beside the text, which the bound drops.
            m_costly = true;
        } else if (attribute.is("size")) {
            // A size by number, 1 to 7; signed sizes add to the size around them.
            m_costly = m_costly || length != 1 || value[0] < QLatin1Char('1') || value[0] > QLatin1Char('7');
            m_named = true;
        }
    }

    // A length attribute: a number, in pixels, or in per cent where allowed.
    void lengthAttribute(const QChar* p, int length, bool percentAllowed, bool counted, double max)
    {
        bool digits = false;
        for (int i = 0; i < length && !digits; ++i)
            digits = isDigit(p[i]);
        if (!digits)
            return; // no number Qt reads either
        Number number;
        if (readNumber(p, length, 0, &number) != length) {
            m_costly = true;
            return;
        }
        if (number.percent && percentAllowed && number.value >= 0 && number.value <= 100)
            return;
        const bool pixels = number.unit.text[0] == 0 || number.unit.is("px");
        if (!pixels || number.percent || !(number.value >= 0) || number.value > max) {
            m_costly = true;
            return;
        }
        if (counted)
            m_lengths += number.value;
    }

    void element(const Name& name, bool closing, const Attributes& attributes)
    {
        const bool indents = name.isAny({"ul", "ol", "dl", "blockquote", "dd"});
        const bool table = name.is("table");
        if (closing) {
            if (indents && m_indents > 0)
                --m_indents;
            if (table && m_openTables > 0)
                --m_openTables;
            return;
        }
        if (indents)
            m_maxIndents = std::max(m_maxIndents, ++m_indents);
        if (table) {
            m_tables = true;
            m_maxTables = std::max(m_maxTables, ++m_openTables);
        }
        if (name.isAny({"pre", "nobr"}))
            m_noWrap = true;
        if (name.isAny({"h1", "h2", "h3", "h4", "h5", "h6", "big", "small"}))
            m_named = true;
        if (name.is("br"))
            ++m_breaks;
        else if (!name.isAny({"span",   "b",    "i",    "u",    "s",     "a",    "em",
                              "strong", "font", "sub",  "sup",  "small", "big",  "code",
                              "tt",     "html", "head", "body", "meta",  "style"}))
            ++m_blocks;
        if (name.is("img")) {
            // A side given alone, or in a style, is drawn at the picture's
            // shape, which only its bytes tell.
            if (attributes.width != attributes.height || attributes.style)
                m_costly = true;
            else if (!attributes.width)
                m_lengths += kCheapPicture;
        }
    }

    const QString& m_html;
    const QChar* m_p;
    int m_n;
    bool m_costly = false;
    bool m_noWrap = false;
    bool m_tables = false;
    bool m_named = false;
    double m_tableLengths = 0;
    double m_lengths = 0;
    double m_sheetLengths = 0;
    double m_horizontal = 0;
    double m_sheetHorizontal = 0;
    double m_maxFont = kCheapBaseFont;
    double m_lineFactor = 1;
    double m_maxIndentLevel = 0;
    int m_indents = 0;
    int m_maxIndents = 0;
    int m_openTables = 0;
    int m_maxTables = 0;
    int m_breaks = 0;
    int m_blocks = 0;
    int m_newLines = 0;
    int m_textChars = 0;
    int m_tabs = 0;
    double m_maxLength = 0;
    int m_run = 0;
    int m_maxRun = 0;
};

} // namespace

HtmlCost scanHtmlCost(const QString& html)
{
    return Scanner(html).run();
}

namespace {

// The break opportunities of a run that has no other place to break, longer
// than the bound: at the first grapheme boundary that keeps each stretch
// within it. A run starts after a character that breaks one, where a
// grapheme starts too, so the run's own boundaries are the text's.
void runBreaks(QStringView text, int from, int to, std::vector<DisplayMark>* breaks)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text.data() + from, to - from);
    int run = 0;
    int start = 0;
    for (int end = graphemes.toNextBoundary(); end > start; end = graphemes.toNextBoundary()) {
        // One grapheme longer than the bound (a letter with its marks) is
        // not cut: a line cannot break in it either.
        if (run > 0 && run + (end - start) > LayoutBound::kMaxRun) {
            breaks->push_back({from + start, QChar(kBreakMark)});
            run = 0;
        }
        run += end - start;
        start = end;
    }
}

} // namespace

std::vector<DisplayMark> displayMarks(QStringView text)
{
    std::vector<DisplayMark> marks;
    const int n = int(text.size());
    if (n <= kMaxNonStarters)
        return marks;
    // One pass finds the runs longer than the bound and the combining marks
    // in a row (a joiner before the first past the limit); only those long
    // runs are looked at grapheme by grapheme. Nothing below U+0300 combines.
    int nonStarters = 0;
    int runStart = 0;
    std::vector<int> joiners;
    std::vector<DisplayMark> breaks;
    for (int i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (breaksRun(c)) {
            if (i - runStart > LayoutBound::kMaxRun)
                runBreaks(text, runStart, i, &breaks);
            runStart = i + 1;
        }
        if (c.unicode() < 0x0300 || breaksRun(c)) {
            nonStarters = 0;
            continue;
        }
        uint code = c.unicode();
        const bool pair = c.isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate();
        if (pair)
            code = QChar::surrogateToUcs4(c, text[i + 1]);
        if (QChar::combiningClass(code) == 0) {
            nonStarters = 0;
        } else if (++nonStarters > kMaxNonStarters) {
            joiners.push_back(i);
            nonStarters = 1;
        }
        if (pair)
            ++i;
    }
    if (n - runStart > LayoutBound::kMaxRun)
        runBreaks(text, runStart, n, &breaks);
    if (joiners.empty())
        return breaks;
    marks.reserve(breaks.size() + joiners.size());
    auto b = breaks.begin();
    for (const int at : joiners) {
        for (; b != breaks.end() && b->at <= at; ++b)
            marks.push_back(*b);
        marks.push_back({at, QChar(kJoinerMark)});
    }
    marks.insert(marks.end(), b, breaks.end());
    return marks;
}

QString withBreakOpportunities(const QString& text)
{
    const std::vector<DisplayMark> marks = displayMarks(text);
    if (marks.empty())
        return text;
    QString out;
    out.reserve(text.size() + int(marks.size()));
    int copied = 0;
    for (const DisplayMark& mark : marks) {
        out += QStringView(text).mid(copied, mark.at - copied);
        out += mark.mark;
        copied = mark.at;
    }
    out += QStringView(text).mid(copied);
    return out;
}

} // namespace KSUI
