/*
 * Generates named HTML texts that are cheap to write but costly or awkward to lay out, each
 * carrying a marker by which a test can tell that the content survived. Small helpers repeat and
 * nest pieces of markup, and the body functions combine them with sizes and spellings.
 * generatedBodies() is the entry to the full set: it adds its own cases, lets
 * addVocabularyBodies() append to the same list, then joins on the lists that the span and block
 * functions return. Nothing is random, so names and texts are the same on every run, and the whole
 * set is held in memory at once.
 */
#pragma once

// Building blocks of generated HTML bodies, for the tests and benchmarks of
// what rich text from outside costs to lay out.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <algorithm>

namespace KSTest {

inline QString repeated(const QString& piece, int times)
{
    QString out;
    // Reserving the final length first spares the reallocations that appending up to 262,000
    // pieces would otherwise cause.
    out.reserve(piece.size() * times);
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// Both pieces are repeated whole, so open may hold several tags as long as close ends what one
// copy leaves open. Depth 2 gives open, open, inner, close, close.
inline QString nested(const QString& open, const QString& close, int depth, const QString& inner)
{
    return repeated(open, depth) + inner + repeated(close, depth);
}

// Ordinary words, about `bytes` of them.
inline QString words(int bytes)
{
    // The phrase is 27 characters long with its trailing space, and the division rounds down: 300
    // gives 11 copies, or 297 characters, and anything below 27 gives an empty string.
    return repeated(QStringLiteral("lorem ipsum dolor sit amet "), bytes / 27);
}

// A generated body, named by how it is spelled; every one shows `marker`.
struct GeneratedBody
{
    QByteArray name;
    QString html;
};

inline const QString& bodyMarker()
{
    // Built on the first call and shared from then on, so the returned reference stays valid for
    // callers that keep it.
    static const QString marker = QStringLiteral("KEEPME");
    return marker;
}

// Bodies whose properties Qt lays out beyond what the program's own editor
// writes: a table's border drawn around each of many rows, tabs at fonts too
// small for their stops, tables given a height, lines of a fixed height (of
// none at all), list markers of thousands of characters.
inline void addVocabularyBodies(QVector<GeneratedBody>& bodies)
{
    const QString marker = bodyMarker();
    // The lambda writes straight into the caller's list, so bodies already there stay in front of
    // these.
    const auto add = [&](const QByteArray& name, const QString& html) { bodies.append({name, html}); };
    for (const int rows : {100, 1030}) {
        const QByteArray count = QByteArray::number(rows);
        add("border 16384 x " + count + " rows",
            "<table border=\"16384\">" + repeated("<tr><td>x</td></tr>", rows) + "</table>" + marker);
        add("cell spacing and padding 16384 x " + count + " rows",
            "<table cellspacing=\"16384\" cellpadding=\"16384\">" + repeated("<tr><td>x</td></tr>", rows) +
                "</table>" + marker);
        add("cell border 16384px x " + count + " rows",
            "<table>" +
                repeated("<tr><td style=\"border:16384px solid; padding:16384px\">x</td></tr>", rows) +
                "</table>" + marker);
    }
    for (const int tabs : {4200, 100000}) {
        const QByteArray count = QByteArray::number(tabs);
        add("pre of " + count + " tabs at 1px, lines of 16384px",
            "<pre style=\"font-size:1px;line-height:16384px\">" + repeated("\t", tabs) + marker + "</pre>");
        // Each piece is a tab and a letter, so half as many pieces keep the text as long as in the
        // pre above: 4200 gives 2100 tabs and 2100 letters.
        add("paragraph of " + count + " tabs at 1px",
            "<p style=\"font-size:1px\">" + repeated("\tx", tabs / 2) + marker + "</p>");
    }
    add("tabs at 1px in a table", "<table><tr><td style=\"font-size:1px\">" + repeated("\t", 4200) +
                                      "</td><td>" + marker + "</td></tr></table>");
    for (const int tables : {100, 1999}) {
        const QByteArray count = QByteArray::number(tables);
        add(count + " tables 16384 high",
            repeated("<table height=\"16384\"><tr><td>x</td></tr></table>", tables) + marker);
        // Here the cell asks for the height as well as its table, and the paragraph between keeps
        // neighbouring tables apart with a margin of its own.
        add(count + " tables 16384 high, paragraphs with a margin of 700px",
            repeated("<table height=\"16384\"><tr><td height=\"16384\">x</td></tr></table>"
                     "<p style=\"margin-bottom:700px\">y</p>",
                     tables) +
                marker);
        add(count + " tables 16384px high in css",
            repeated("<table style=\"height:16384px\"><tr><td>x</td></tr></table>", tables) + marker);
    }
    // Each height is tried with 5 breaks and with 2100, so a rule that acts only on long texts is
    // seen beside the same style on a short one.
    for (const QString& height :
         {QStringLiteral("-qt-line-height-type:fixed; line-height:0"),
          QStringLiteral("-qt-line-height-type:fixed; line-height:16384px"), QStringLiteral("line-height:0"),
          QStringLiteral("line-height:16384px"),
          QStringLiteral("-qt-line-height-type:line-distance; line-height:16384px")}) {
        add("lines of " + height.toUtf8() + ", short",
            "<p style=\"" + height + "\">" + repeated("x<br>", 5) + marker + "</p>");
        add("lines of " + height.toUtf8() + ", 2100 breaks",
            "<p style=\"" + height + "\">" + repeated("x<br>", 2100) + marker + "</p>");
    }
    // The marker text is written once in the style but shown on each item. At 20000, prefix and
    // suffix add 40,000 characters to each of 1001 items, some 40 million in all from a body of
    // about 50,000.
    for (const int length : {8, 20000}) {
        const QString text(length, QLatin1Char('m'));
        add("list marker texts of " + QByteArray::number(length) + " on 1000 items",
            "<ol style=\"-qt-list-number-prefix:" + text + "; -qt-list-number-suffix:" + text + "\">" +
                repeated("<li>x</li>", 1000) + "<li>" + marker + "</li></ol>");
    }
    // A prefix alone, over many more items: 14,001 times 20,000 characters is about 280 million to
    // lay out, from roughly 160,000 written.
    add("list marker texts of 20000 on 14000 items",
        "<ol style=\"-qt-list-number-prefix:" + QString(20000, QLatin1Char('m')) + "\">" +
            repeated("<li>x</li>", 14000) + "<li>" + marker + "</li></ol>");
    add("500 floating pictures beside words",
        repeated("<p><img align=\"left\" width=\"200\" height=\"40\">" + words(300) + "</p>", 500) + marker);
    add("headings and sizes by name, 200 times",
        repeated("<h1>x</h1><font size=\"7\">y<big>z</big></font><h6>w</h6>", 200) + marker);
}

// Text in four scripts, about `characters` of each: Latin, Arabic, Devanagari
// (with conjuncts) and CJK, which Qt shapes through different fonts.
inline QStringList scriptTexts(int characters)
{
    const QStringList pieces{
        QStringLiteral("lorem ipsum dolor "),
        QString::fromUtf8("\u0645\u0631\u062d\u0628\u0627 \u0628\u0643\u0645 \u0641\u064a "),
        QString::fromUtf8("\u0928\u092e\u0938\u094d\u0924\u0947 \u0915\u094d\u0937\u0924\u094d\u0930 "),
        QString::fromUtf8("\u4f60\u597d\u4e16\u754c\u6587\u5b57\u8868\u683c ")};
    QStringList texts;
    for (const QString& piece : pieces)
        texts << repeated(piece, std::max(1, characters / int(piece.size())));
    return texts;
}

// Tables whose spans make Qt's reader build a grid far larger than the cells
// written (a rowspan pushes the next rows' cells right), tables of text in
// mixed scripts, and attributes whose unquoted values hold quotes.
inline QVector<GeneratedBody> spanAndQuoteBodies()
{
    QVector<GeneratedBody> bodies;
    const QString marker = bodyMarker();
    const auto add = [&](const QByteArray& name, const QString& html) { bodies.append({name, html}); };
    const auto spanRows = [](const QString& cell, int rows) {
        return QStringLiteral("<table>") + repeated(cell, rows) + QStringLiteral("</table>");
    };
    // The rowspan outlasts the table, so no earlier cell ever ends and each row's cell lands one
    // column further right: 500 written cells need a grid of 500 by 500, or 250,000 places.
    add("spans rowspan 1000 in 500 rows", spanRows("<tr><td rowspan=\"1000\">x</td></tr>", 500) + marker);
    add("spans rowspan 100 in 1999 rows", spanRows("<tr><td rowspan=\"100\">x</td></tr>", 1999) + marker);
    add("spans rowspan 61 in 48 rows with text",
        spanRows("<tr><td rowspan=\"61\">" + words(880) + "</td></tr>", 48) + marker);
    add("spans rowspan 100 beside a cell in 500 rows",
        spanRows("<tr><td rowspan=100>x</td><td>y</td></tr>", 500) + marker);
    add("spans colspan 100 in 400 rows", spanRows("<tr><td colspan=\"100\">x</td></tr>", 400) + marker);
    // The reference stands for the digit 0, so the value is 1000 once decoded, while a search of
    // the raw text finds only a 1 before the ampersand.
    add("spans rowspan by reference in 500 rows",
        spanRows("<tr><td rowspan=\"1&#48;00\">x</td></tr>", 500) + marker);
    add("spans rowspan 2 in 1000 rows", spanRows("<tr><td rowspan=\"2\">x</td></tr>", 1000) + marker);
    // Each copy of the opening piece closes a row with a spanning cell and leaves a second row's
    // cell open, so the next table, and at last the 60-row one, sits inside that cell.
    add("spans in nested tables",
        nested("<table><tr><td rowspan=\"40\">a</td></tr><tr><td>", "</td></tr></table>", 6,
               spanRows("<tr><td rowspan=\"50\">x</td></tr>", 60)) +
            marker);
    for (const int kilobytes : {16, 64, 250}) {
        // Four scripts in each of ten rows make 40 texts, so the size is shared out by 40: 16 KB
        // gives 409 characters for each text before rounding down to whole pieces.
        const QStringList texts = scriptTexts(kilobytes * 1024 / 40);
        const QString row = "<tr><td>" + texts.join("</td><td>") + "</td></tr>";
        const QString kb = QString::number(kilobytes);
        add(("mixed scripts table " + kb + " KB").toUtf8(), spanRows(row, 10) + marker);
        add(("mixed scripts in spans " + kb + " KB").toUtf8(),
            spanRows("<tr><td rowspan=\"61\" colspan=\"10\">" + texts.join(' ') + "</td></tr>", 10) + marker);
        // One level of nesting around a text that is already a table makes the two levels of the
        // name.
        add(("mixed scripts two tables deep " + kb + " KB").toUtf8(),
            nested("<table><tr><td>", "</td></tr></table>", 1, spanRows(row, 10)) + marker);
    }
    add("mixed scripts in 61 narrow cells",
        spanRows("<tr><td rowspan=\"61\">" + scriptTexts(17).join(' ') + "</td></tr>", 61) + marker);
    add("mixed scripts rowspan 61 in 130 rows",
        spanRows("<tr><td rowspan=\"61\">" + scriptTexts(46).join(' ') + "</td></tr>", 130) + marker);
    add("mixed scripts 96 rows of rowspan 61 colspan 10",
        spanRows("<tr><td rowspan=\"61\" colspan=\"10\">" + scriptTexts(160).join(' ') + "</td></tr>", 96) +
            marker);
    // The marker stands where a reader that took a quote inside an unquoted
    // value as opening one would lose it.
    const QStringList quotes{
        "<p title=5\"wide>one</p><p>%1</p><p>three\"</p>",
        "<p title=Don't>cell</p><p>%1 two's</p>",
        "<p title= \"a>b\" lang=x'y>c</p><p>%1 d'</p>",
        "<p title='it\\'s' class=\"q\">e</p><p>%1 f'</p>",
        "<p \"odd>key\"=1>g</p><p>%1 h\"</p>",
        "<img src=a\"b.png title=c'd>i<p>%1 j\"'</p>",
        "<table><tr><td colspan=20000 title=5\"wide>cell</td></tr></table><p>%1</p><p>three \"q\"</p>",
        "<table><tr><td rowspan=1000 title=Don't>cell</td></tr></table><p>%1</p><p>three's</p>"};
    // The index names the body because the texts differ only in their markup. In number 0 the
    // value is 5"wide and the tag ends at the next bracket; a reader that opened a quote there
    // would run on to the one after "three" and swallow the marker.
    for (int q = 0; q < quotes.size(); ++q)
        add("stray quotes " + QByteArray::number(q), quotes[q].arg(marker));
    return bodies;
}

// Tabs, blocks and rules at their worst up to 256 KB: every tab, block and
// rule is laid out as a piece of its own.
inline QVector<GeneratedBody> blockAndTabBodies()
{
    QVector<GeneratedBody> bodies;
    const QString marker = bodyMarker();
    const auto add = [&](const QByteArray& name, const QString& html) { bodies.append({name, html}); };
    // The tabs, tags and marker come to 262,039 characters, just under the 262,144 of 256 KB;
    // adding markup here can push the body past that size.
    add("pre of 262,000 tabs at 1px",
        "<pre style=\"font-size:1px\">" + repeated("\t", 262000) + marker + "</pre>");
    add("pre of tab x 100,000", "<pre>" + repeated("\tx", 100000) + marker + "</pre>");
    // The paragraphs are left unclosed, since the next opening tag ends the one before. That keeps
    // a block to 4 characters, so 64,000 of them take 256,000.
    add("paragraphs x 64,000", repeated("<p>x", 64000) + marker);
    add("rules x 64,000", repeated("<hr>", 64000) + marker);
    add("rules and words x 20,000", repeated("<hr>x ", 20000) + marker);
    return bodies;
}

// Bodies that Qt reads otherwise than a quick look at them would, or that lay
// out past Qt's limits unless bounded: lengths in every CSS spelling, tags
// spelled as Qt still reads them, forced breaks, tables deep with content,
// style blocks, plain texts and character references.
inline QVector<GeneratedBody> generatedBodies()
{
    QVector<GeneratedBody> bodies;
    const QString marker = bodyMarker();
    const auto add = [&](const QByteArray& name, const QString& html) { bodies.append({name, html}); };
    const QStringList properties{"margin-bottom", "line-height", "font-size"};
    const QStringList values{"16384px", "a a.1e7px", "1E6PX"};
    // The spellings are plain, with a comment before the colon, with spaces around both parts, and
    // with the colon written as a reference. The names carry the index, as the properties and
    // values alone would repeat.
    const QStringList spellings{"%1:%2", "%1/**/:%2", " %1 : %2 ", "%1&#58;%2"};
    for (const QString& property : properties) {
        for (const QString& value : values) {
            for (int s = 0; s < spellings.size(); ++s) {
                const QString declaration = spellings[s].arg(property, value);
                const QByteArray name =
                    (property + QLatin1Char(' ') + value + QLatin1String(" spelling ") + QString::number(s))
                        .toUtf8();
                add("css " + name, repeated("<p style=\"" + declaration + "\">x</p>", 40) + marker);
                // References are decoded in attribute values but not inside a style block, where
                // this spelling would be no declaration at all, so it is tried only as an
                // attribute.
                if (!declaration.contains(QLatin1Char('&')))
                    add("sheet " + name,
                        "<style>p {" + declaration + "}</style>" + repeated("<p>x</p>", 40) + marker);
            }
        }
    }
    // The same paragraph tag with a space after the bracket, a no-break space before the
    // attribute, capitals with a tab, and single quotes with a trailing space. A search for the
    // plain spelling alone misses these.
    const QStringList tags{"<p style=\"%1\">", "< p style=\"%1\">",
                           QString("<p") + QChar(0xA0) + "style=\"%1\">", "<P\tSTYLE=\"%1\">",
                           "<p style='%1' >"};
    const QStringList lengths{"margin-bottom&#58;1000000px", "line-height:16384px"};
    for (int t = 0; t < tags.size(); ++t) {
        for (const QString& length : lengths)
            add("tag " + QByteArray::number(t) + " " + length.toUtf8(),
                repeated(tags[t].arg(length) + "x</p>", 86) + marker);
    }
    for (const int breaks : {600, 2100}) {
        for (const QString& height : {QStringLiteral("16384px"), QStringLiteral("4096px")}) {
            add("breaks " + QByteArray::number(breaks) + " at " + height.toUtf8(),
                "<p style=\"line-height:" + height + "\">" + repeated("x<br>", breaks) + marker + "</p>");
            // Reference 8232 is the Unicode line separator, which breaks a line without any tag,
            // so counting br tags finds none here. At 16384px, 2100 such lines add up to
            // 34,406,400px.
            add("separators " + QByteArray::number(breaks) + " at " + height.toUtf8(),
                "<p style=\"line-height:" + height + "\">" + repeated("x&#8232;", breaks) + marker + "</p>");
        }
    }
    add("pre lines 2100 at 4096px",
        "<pre style=\"line-height:4096px\">" + repeated("x\n", 2100) + marker + "</pre>");
    for (const int depth : {1, 8, 12}) {
        for (const int bytes : {1000, 12000}) {
            // The marker goes in the innermost cell, so it shows only if the content of the
            // deepest table is kept.
            add("tables " + QByteArray::number(depth) + " deep, " + QByteArray::number(bytes) + " bytes",
                nested("<table><tr><td>", "</td></tr></table>", depth, words(bytes) + marker));
        }
    }
    add("colspan 20000 in two tables behind a no-break space",
        nested(QString("<table><tr><td") + QChar(0xA0) + "colspan=\"20000\">", "</td></tr></table>", 2,
               marker));
    // Decoded, the value is 20000, as in the body before; the raw text shows a 2 and, after the
    // reference, three zeros.
    add("colspan 20000 by reference",
        nested("<table><tr><td colspan=\"2&#48;000\">", "</td></tr></table>", 2, marker));
    // Every block is a sheet of its own between paragraphs, so the cost grows with the number of
    // sheets; 4000 pieces of 35 characters make 140,000.
    for (const int times : {100, 2000, 4000})
        add("style blocks " + QByteArray::number(times),
            repeated("<p>x</p><style>p{color:red}</style>", times) + marker);
    add("plain words 64 KB", words(65536) + marker);
    add("plain lines 64 KB", repeated("x\n", 32768) + marker);
    add("plain ampersands", repeated("&", 50000) + marker);
    // Mixes named, decimal and hexadecimal references. Number 128512 lies beyond the 16-bit range
    // and becomes two QChars, and x2028 is the line separator again.
    add("references", repeated("caf&eacute; &euro;5 &#128512; &amp; &#x2028;", 500) + marker);
    addVocabularyBodies(bodies);
    bodies += spanAndQuoteBodies();
    bodies += blockAndTabBodies();
    return bodies;
}

} // namespace KSTest
