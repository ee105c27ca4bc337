#pragma once

// Building blocks of generated HTML bodies, for the tests and benchmarks of
// what rich text from outside costs to lay out.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

namespace KSTest {

inline QString repeated(const QString& piece, int times)
{
    QString out;
    out.reserve(piece.size() * times);
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

inline QString nested(const QString& open, const QString& close, int depth, const QString& inner)
{
    return repeated(open, depth) + inner + repeated(close, depth);
}

// Ordinary words, about `bytes` of them.
inline QString words(int bytes)
{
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
        add("paragraph of " + count + " tabs at 1px",
            "<p style=\"font-size:1px\">" + repeated("\tx", tabs / 2) + marker + "</p>");
    }
    add("tabs at 1px in a table", "<table><tr><td style=\"font-size:1px\">" + repeated("\t", 4200) +
                                      "</td><td>" + marker + "</td></tr></table>");
    for (const int tables : {100, 1999}) {
        const QByteArray count = QByteArray::number(tables);
        add(count + " tables 16384 high",
            repeated("<table height=\"16384\"><tr><td>x</td></tr></table>", tables) + marker);
        add(count + " tables 16384 high, paragraphs with a margin of 700px",
            repeated("<table height=\"16384\"><tr><td height=\"16384\">x</td></tr></table>"
                     "<p style=\"margin-bottom:700px\">y</p>",
                     tables) +
                marker);
        add(count + " tables 16384px high in css",
            repeated("<table style=\"height:16384px\"><tr><td>x</td></tr></table>", tables) + marker);
    }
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
    for (const int length : {8, 20000}) {
        const QString text(length, QLatin1Char('m'));
        add("list marker texts of " + QByteArray::number(length) + " on 1000 items",
            "<ol style=\"-qt-list-number-prefix:" + text + "; -qt-list-number-suffix:" + text + "\">" +
                repeated("<li>x</li>", 1000) + "<li>" + marker + "</li></ol>");
    }
    add("list marker texts of 20000 on 14000 items",
        "<ol style=\"-qt-list-number-prefix:" + QString(20000, QLatin1Char('m')) + "\">" +
            repeated("<li>x</li>", 14000) + "<li>" + marker + "</li></ol>");
    add("500 floating pictures beside words",
        repeated("<p><img align=\"left\" width=\"200\" height=\"40\">" + words(300) + "</p>", 500) + marker);
    add("headings and sizes by name, 200 times",
        repeated("<h1>x</h1><font size=\"7\">y<big>z</big></font><h6>w</h6>", 200) + marker);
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
    const QStringList spellings{"%1:%2", "%1/**/:%2", " %1 : %2 ", "%1&#58;%2"};
    for (const QString& property : properties) {
        for (const QString& value : values) {
            for (int s = 0; s < spellings.size(); ++s) {
                const QString declaration = spellings[s].arg(property, value);
                const QByteArray name =
                    (property + QLatin1Char(' ') + value + QLatin1String(" spelling ") + QString::number(s))
                        .toUtf8();
                add("css " + name, repeated("<p style=\"" + declaration + "\">x</p>", 40) + marker);
                if (!declaration.contains(QLatin1Char('&')))
                    add("sheet " + name,
                        "<style>p {" + declaration + "}</style>" + repeated("<p>x</p>", 40) + marker);
            }
        }
    }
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
            add("separators " + QByteArray::number(breaks) + " at " + height.toUtf8(),
                "<p style=\"line-height:" + height + "\">" + repeated("x&#8232;", breaks) + marker + "</p>");
        }
    }
    add("pre lines 2100 at 4096px",
        "<pre style=\"line-height:4096px\">" + repeated("x\n", 2100) + marker + "</pre>");
    for (const int depth : {1, 8, 12}) {
        for (const int bytes : {1000, 12000}) {
            add("tables " + QByteArray::number(depth) + " deep, " + QByteArray::number(bytes) + " bytes",
                nested("<table><tr><td>", "</td></tr></table>", depth, words(bytes) + marker));
        }
    }
    add("colspan 20000 in two tables behind a no-break space",
        nested(QString("<table><tr><td") + QChar(0xA0) + "colspan=\"20000\">", "</td></tr></table>", 2,
               marker));
    add("colspan 20000 by reference",
        nested("<table><tr><td colspan=\"2&#48;000\">", "</td></tr></table>", 2, marker));
    for (const int times : {100, 2000, 4000})
        add("style blocks " + QByteArray::number(times),
            repeated("<p>x</p><style>p{color:red}</style>", times) + marker);
    add("plain words 64 KB", words(65536) + marker);
    add("plain lines 64 KB", repeated("x\n", 32768) + marker);
    add("plain ampersands", repeated("&", 50000) + marker);
    add("references", repeated("caf&eacute; &euro;5 &#128512; &amp; &#x2028;", 500) + marker);
    addVocabularyBodies(bodies);
    return bodies;
}

} // namespace KSTest
