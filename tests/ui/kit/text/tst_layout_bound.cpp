// What a document from outside may cost before Qt lays it out: bodies that
// freeze Qt's layout for good, or lay out to a negative height, are shown, in
// the label that shows chat bodies, at the width it has in a conversation.

#include "core/ui/text/layout_bound.h"

#include "core/ui/text/html_cost.h"
#include "support/drawn_picture.h"
#include "support/html_bodies.h"
#include "support/returns_within.h"
#include "support/warning_watch.h"
#include "ui/kit/text/message_edits.h"
#include "ui/kit/text/rich_text_edit.h"
#include "ui/kit/text/safe_html.h"
#include "ui/kit/widgets/extended_label.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QActionGroup>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

namespace {

using KSTest::nested;
using KSTest::repeated;
using KSTest::words;

// Which roads a body takes: through the cleaner, through the bound alone as
// HTML, and read by Qt first, then bounded as a document.
enum Roads
{
    // Single bits, tested with & in bodiesLaidOut, so a row can name several roads at once: 1 + 2
    // + 4 gives AllRoads, 1 + 2 gives StringRoads.
    Cleaner = 1,
    Html = 2,
    Document = 4,
    AllRoads = 7,
    // Leaves out the Document road, the one that hands the raw body to setHtml; rows marked so
    // reach Qt's reader only after the body was cleaned or bounded as a string.
    StringRoads = 3
};

// What the label made of a body. Both heights are -1 when the window was never exposed, which
// fails the callers' checks for a height above zero.
struct Shown
{
    qreal height;
    int labelHeight;
    QString text;
    // The captured warnings about negative sizes, which Qt's widgets give when asked for a minimum
    // or maximum size below zero; a good layout leaves the list empty.
    QStringList negative;
};

// Shows the HTML in a real label and reads the results once the window is exposed, so that the
// layout made for showing is the one measured.
Shown showInLabel(const QString& html)
{
    // Built before the label, so that warnings given while the HTML is set and the label is shown
    // are caught too.
    KSTest::WarningWatch warnings;
    KSUI::ExtendedLabel label;
    label.resize(600, 40);
    label.setHtml(html);
    label.show();
    if (!QTest::qWaitForWindowExposed(&label))
        return Shown{-1, -1, QString(), {}};
    return Shown{label.document()->size().height(), label.height(), label.document()->toPlainText(),
                 warnings.containing(QStringLiteral("Negative sizes"))};
}

} // namespace

// The slots come in pairs: a _data slot fills the table, and QTest runs the slot of the same name
// once for each row. Together they hold the bound from both sides: costly bodies must be cut down
// and still show something, while ordinary ones must come back unchanged. The string functions,
// the document function and the look before reading are each checked, and the ranges one test sets
// explain rows in the others.
class TestLayoutBound : public QObject
{
    Q_OBJECT
private slots:
    void bodiesLaidOut_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("roads");
        // Only 4 x 4 pixels, so the cost in the picture rows comes from the height the HTML
        // declares and not from the image data.
        const QString picture = KSTest::flatPicture(QSize(4, 4), qRgb(10, 120, 200));
        // clang-format off
        // What lengths add up to, each within 16384 px.
        QTest::newRow("520 line heights of 16384px")  << repeated("<p style=\"line-height:16384px\">x</p>", 520)              << int(AllRoads);
        // Each margin alone is allowed, but 520 x 16384 is 8519680, just past 1 << 23 (8388608),
        // the height that boundCountsWhatQtLaysOut demands bodies stay under.
        QTest::newRow("520 top margins of 16384px")   << repeated("<p style=\"margin-top:16384px\">x</p>", 520)               << int(AllRoads);
        QTest::newRow("450 fonts of 16384px")         << repeated("<p style=\"font-size:16384px\">x</p>", 450)                << int(AllRoads);
        QTest::newRow("520 pictures 16384 high")      << repeated("<img src=\"" + picture + "\" height=\"16384\">", 520)     << int(AllRoads);
        QTest::newRow("520 pictures 16384 high, css") << repeated("<img src=\"" + picture + "\" style=\"height:16384px\">", 520) << int(AllRoads);
        // An em is relative to the parent's size, so the factors multiply: 4 to the power of 7 is
        // already 16384, and 30 levels go far beyond any usable font size.
        QTest::newRow("fonts in em, nested")          << nested("<span style=\"font-size:4em\">", "</span>", 30, "x y")       << int(AllRoads);
        QTest::newRow("letter spacing 16384px")       << "<p style=\"letter-spacing:16384px\">" + words(8000) + "</p>"        << int(AllRoads);
        QTest::newRow("indent of 100000 levels")      << "<p style=\"-qt-block-indent:100000\">" + words(4000) + "</p>"       << int(AllRoads);
        QTest::newRow("60 nested quotes")             << nested("<blockquote>", "</blockquote>", 60, words(4000))             << int(AllRoads);
        // The lengths stand in a style sheet, not on the paragraphs. Even where neighbouring
        // margins collapse into one, 5000 gaps of 1000px come to about 5000000px.
        QTest::newRow("style sheet margins, 5000 blocks") << "<style>p { margin-top: 1000px; margin-bottom: 1000px }</style>" + repeated("<p>x</p>", 5000) << int(AllRoads);
        QTest::newRow("font shorthand 900px")         << "<p style=\"font: 900px serif\">" + words(16000) + "</p>"         << int(AllRoads);
        // Spans.
        QTest::newRow("10 tables spanning 20000")      << nested("<table><tr><td colspan=\"20000\">", "</td></tr></table>", 10, "x") << int(StringRoads);
        // One cell claims 20000 rows, and the nesting repeats the claim at every level, so a few
        // hundred bytes ask for a huge grid. The raw body is therefore not given to Qt here.
        QTest::newRow("rows spanning 20000")          << nested("<table><tr><td rowspan=\"20000\">", "</td></tr></table>", 8, "x") << int(StringRoads);
        // Long runs, deep lists and tables.
        QTest::newRow("word of 64 KB")                << QString(65536, 'w')                                                  << int(AllRoads);
        QTest::newRow("plain word of 512 KB")         << QString(524288, 'w')                                                 << int(Cleaner);
        QTest::newRow("word of 256 KB")               << QString(262144, 'w')                                                 << int(AllRoads);
        // Nothing inside may wrap, so the words form one line as long as the whole text; the
        // nowrap and pre rows below reach the same by other means.
        QTest::newRow("nobr of 256 KB")               << "<nobr>" + words(262000) + "</nobr>"                                << int(AllRoads);
        QTest::newRow("nowrap of 128 KB")             << "<p style=\"white-space:nowrap\">" + words(131072) + "</p>"         << int(AllRoads);
        QTest::newRow("pre of 128 KB")                << "<pre>" + words(131072) + "</pre>"                                  << int(AllRoads);
        // Each repeat is 8 bytes of HTML but 3 characters once read, so Qt sees 24000 characters
        // without an ordinary space to break at.
        QTest::newRow("non-breaking spaces 64 KB")    << repeated("ab&nbsp;", 8000)                                          << int(AllRoads);
        QTest::newRow("10000 nested lists")           << nested("<ul><li>", "</li></ul>", 10000, "x")                        << int(StringRoads);
        QTest::newRow("40 nested lists of words")     << nested("<ul><li>", "</li></ul>", 40, words(20000))                  << int(AllRoads);
        QTest::newRow("14000 list items")             << "<ol>" + repeated("<li>x</li>", 14000) + "</ol>"                  << int(StringRoads);
        QTest::newRow("20000 rows")                   << "<table>" + repeated("<tr><td>x</td></tr>", 20000) + "</table>"    << int(StringRoads);
        // Depth and number combined: 40 copies of 14 tables and 16 lists make 560 tables and 640
        // lists, though no single nest is as deep as in the list row above.
        QTest::newRow("tables 14, lists 16 deep")     << repeated(nested("<table><tr><td>", "</td></tr></table>", 14, nested("<ol><li>", "</li></ol>", 16, "item")), 40) << int(StringRoads);
        // Words with ordinary spaces and no odd style, so length is the only cost in this row and
        // the next.
        QTest::newRow("ordinary words 128 KB")        << "<p>" + words(131072) + "</p>"                                      << int(AllRoads);
        QTest::newRow("ordinary words 256 KB")        << "<p>" + words(262144) + "</p>"                                      << int(AllRoads);
        // Negative heights.
        QTest::newRow("unitless line height 16384")   << "<p style=\"font-size:16384px; line-height:16384\">x</p>"           << int(AllRoads);
        // The content is a single letter, so a negative value easily outweighs it and would pull
        // the total height below zero.
        QTest::newRow("negative table margin")        << "<table style=\"margin-top:-300px\"><tr><td>x</td></tr></table>"   << int(AllRoads);
        QTest::newRow("negative table border")        << "<table border=\"-32\"><tr><td>x</td></tr></table>"                << int(AllRoads);
        QTest::newRow("negative cell spacing")        << "<table cellspacing=\"-40\"><tr><td>x</td></tr></table>"           << int(AllRoads);
        QTest::newRow("negative cell padding")        << "<table cellpadding=\"-4000\"><tr><td>x</td></tr></table>"         << int(AllRoads);
        QTest::newRow("negative line height")         << "<p style=\"line-height:-500px\">x</p><p>y</p>"                     << int(AllRoads);
        // 1e30 fits a floating-point number but no int, so it also tries what happens when a
        // length is converted.
        QTest::newRow("cell padding 1e30")            << "<table cellpadding=\"1e30\"><tr><td>x</td></tr></table>"          << int(AllRoads);
        // clang-format on
    }
    // Takes the body down each road its row names, one after the other. Each road starts again
    // from the raw body, so nothing that one road changed can help the next.
    void bodiesLaidOut()
    {
        QFETCH(QString, body);
        QFETCH(int, roads);
        const QByteArray row = QTest::currentDataTag();
        if (roads & Cleaner) {
            // The guard comes first in the block, so it spans both the cleaning and the showing,
            // and it ends with the block so that each road has its own.
            const KSTest::ReturnsWithin guard(row + " through the cleaner");
            const Shown shown = showInLabel(KSUI::safeRichText(body));
            QVERIFY2(shown.height > 0 && shown.labelHeight > 0, qPrintable(QString::number(shown.height)));
            QCOMPARE(shown.negative, QStringList());
            // A body may lose its markup on this road but not its words: an empty label would have
            // a fine height and still hide the message.
            QVERIFY(!shown.text.trimmed().isEmpty());
        }
        if (roads & Html) {
            const KSTest::ReturnsWithin guard(row + " as bounded HTML");
            const Shown shown = showInLabel(KSUI::layoutBoundedHtml(body));
            QVERIFY2(shown.height > 0 && shown.labelHeight > 0, qPrintable(QString::number(shown.height)));
            QCOMPARE(shown.negative, QStringList());
        }
        if (roads & Document) {
            const KSTest::ReturnsWithin guard(row + " as a bounded document");
            // This road uses no label, so showInLabel's watch is not there and the block needs its
            // own, again set up before the body is read.
            KSTest::WarningWatch warnings;
            QTextDocument document;
            document.setHtml(body);
            KSUI::boundLayout(document);
            // The same width the label gets in showInLabel. A document wraps only once it has a
            // width, and size() then makes Qt lay it out.
            document.setTextWidth(600);
            QVERIFY(document.size().height() > 0);
            QCOMPARE(warnings.containing(QStringLiteral("Negative sizes")), QStringList());
        }
    }

    // Bodies a quick look read otherwise than Qt: none is let through as it is.
    void lookBeforeReadingNotTrusted_data()
    {
        QTest::addColumn<QString>("body");
        // HTML does not count U+00A0 as white space, but QChar::isSpace does, so two readers can
        // disagree on where a tag name ends.
        const QString nbsp(QChar(0xA0));
        // clang-format off
        QTest::newRow("margin a.1e7px, ten paragraphs")    << repeated("<p style=\"margin:a a.1e7px\">x</p>", 10);
        // Split at white space, a.1e7px looks like one meaningless word. CSS takes it as the name
        // a followed by .1e7px, which is 1000000px, here on each of 80 paragraphs.
        QTest::newRow("margin a.1e7px in a style block")   << "<style>p { margin:a a.1e7px }</style>" + repeated("<p>x</p>", 80);
        QTest::newRow("table margin a.1e9px")              << "<table style=\"margin:a a.1e9px\"><tr><td>x</td></tr></table>";
        // CSS drops a comment between the property name and the colon, so this still sets the line
        // height, while a plain search for the name with its colon finds nothing.
        QTest::newRow("line height after a comment")       << "<p style=\"line-height/**/:1000px\">" + repeated("x<br>", 3000) + "</p>";
        QTest::newRow("font size after a comment")         << "<p style=\"font-size/**/:1000px\">" + repeated("x<br>", 3000) + "</p>";
        // The reference &#58; is a colon. References in an attribute are resolved before its style
        // is read, so the declaration is whole by then: 86 margins of 1000000px.
        QTest::newRow("reference in a style value")        << repeated("<p style=\"margin-bottom&#58;1000000px\">x</p>", 86);
        QTest::newRow("no-break space after the tag name") << repeated("<p" + nbsp + "style=\"margin-bottom:1000000px\">x</p>", 86);
        QTest::newRow("white space after <")               << repeated("< p style=\"margin-bottom:1000000px\">x</p>", 86);
        QTest::newRow("colspan behind a no-break space")   << nested("<table><tr><td" + nbsp + "colspan=\"20000\">", "</td></tr></table>", 2, "x");
        // The reference &#48; is the digit 0, so the value reads 20000, not the 2 that a number
        // reader stopping at the ampersand would take.
        QTest::newRow("colspan by reference")              << nested("<table><tr><td colspan=\"2&#48;000\">", "</td></tr></table>", 2, "x");
        // What Qt reads into properties the bound drops or bounds.
        QTest::newRow("fixed line height of none")         << "<p style=\"-qt-line-height-type:fixed; line-height:0\">" + repeated("x<br>", 20) + "</p>";
        // Hardly a cost to lay out, but the bound would alter it: documentBounded expects a line
        // height of 0 to become 100. A body counts as cheap only if the bound would leave it
        // alone, and the small rows below follow the same rule.
        QTest::newRow("line height of none")               << "<p style=\"line-height:0\">" + repeated("x<br>", 20) + "</p>";
        QTest::newRow("line height in pixels")             << "<p style=\"line-height:500px\">" + repeated("x<br>", 20) + "</p>";
        QTest::newRow("table height")                      << "<table height=\"500\"><tr><td>x</td></tr></table>";
        QTest::newRow("table border 900")                  << "<table border=\"900\"><tr><td>x</td></tr></table>";
        QTest::newRow("list marker text")                  << "<ol style=\"-qt-list-number-prefix:abcdefghijkl\"><li>x</li></ol>";
        QTest::newRow("tool tip")                          << "<span title=\"tip\">x</span>";
        QTest::newRow("font of 1px")                       << "<p style=\"font-size:1px\">x</p>";
        QTest::newRow("letter spacing 50px")               << "<p style=\"letter-spacing:50px\">x</p>";
        // clang-format on
    }
    // Both halves matter: the look must not call the body cheap, and the bounded string must
    // really differ from what came in.
    void lookBeforeReadingNotTrusted()
    {
        QFETCH(QString, body);
        QVERIFY(!KSUI::scanHtmlCost(body).cheap);
        QVERIFY(KSUI::layoutBoundedHtml(body) != body);
    }

    // The bound counts what Qt lays out: forced lines, tables' content at
    // their depth, style blocks in the reading; past it the body is plain.
    void boundCountsWhatQtLaysOut_data()
    {
        QTest::addColumn<QString>("body");
        // A piece of the costly markup that must be missing from the result, which shows that the
        // body was cut down and not just passed on.
        QTest::addColumn<QString>("gone");
        // clang-format off
        QTest::newRow("600 breaks at 16384px")      << "<p style=\"line-height:16384px\">" + repeated("x<br>", 600) + "</p>"   << "16384";
        // All the lines belong to one paragraph, so counting the height once per paragraph would
        // see 4096px; the forced lines make it 2100 x 4096 = 8601600, past 1 << 23.
        QTest::newRow("2100 breaks at 4096px")      << "<p style=\"line-height:4096px\">" + repeated("x<br>", 2100) + "</p>"   << "4096";
        // Little text but deep nesting; the 8-table row has fewer levels and more words. Both must
        // be refused, so neither depth nor length may be judged alone.
        QTest::newRow("12 tables, 1 KB")            << nested("<table><tr><td>", "</td></tr></table>", 12, words(1000))        << "<table";
        QTest::newRow("12 tables, 12 KB")           << nested("<table><tr><td>", "</td></tr></table>", 12, words(12000))       << "<table";
        QTest::newRow("8 tables, 12 KB")            << nested("<table><tr><td>", "</td></tr></table>", 8, words(12000))        << "<table";
        // Every paragraph is short and harmless; what grows is the number of style blocks Qt has
        // to read.
        QTest::newRow("4000 style blocks")          << repeated("<p>x</p><style>p{color:red}</style>", 4000)                    << "<style";
        // clang-format on
    }
    void boundCountsWhatQtLaysOut()
    {
        QFETCH(QString, body);
        QFETCH(QString, gone);
        const KSTest::ReturnsWithin guard(QByteArray(QTest::currentDataTag()) + " bounded");
        const QString bounded = KSUI::layoutBoundedHtml(body);
        QVERIFY(!bounded.contains(gone));
        // The bounded string is read afresh by Qt, so the height checked is that of the finished
        // result and not the bound's own estimate.
        QTextDocument document;
        document.setHtml(bounded);
        // Half the label's width: narrower text wraps into more lines, which makes this the harder
        // case for the upper limit.
        document.setTextWidth(300);
        QVERIFY(document.size().height() > 0);
        QVERIFY(document.size().height() < 1 << 23);
    }

    // What is within the bound is left as the sender wrote it.
    void saneBodiesUnchanged_data()
    {
        QTest::addColumn<QString>("body");
        // clang-format off
        QTest::newRow("paragraphs")          << "<p>Hello <b>world</b></p><p style=\"margin-top:12px; color:#1e3000\">again</p>";
        QTest::newRow("a table")             << "<table border=\"1\" cellpadding=\"4\" width=\"50%\"><tr><td colspan=\"2\">a</td></tr></table>";
        // Large values still in range: 48px is under the 96 that documentBounded allows, 150% is
        // under 300, and -0px has a minus sign without being negative.
        QTest::newRow("large but sane")      << "<p style=\"font-size:48px; line-height:150%; margin:-0px 20px\">big</p>";
        // Holds a head, a style block and a -qt- property, so none of these may count against a
        // body by its mere presence.
        QTest::newRow("editor's own html")   << "<html><head><meta name=\"qrichtext\" content=\"1\" /><style type=\"text/css\">p, li { white-space: pre-wrap; }</style></head>"
                                                "<body style=\" font-family:'Sans'; font-size:9pt; font-weight:400; font-style:normal;\">"
                                                "<p style=\" margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;\">hi</p></body></html>";
        QTest::newRow("ten tables without their end") << repeated("<table><tr><td>a</td></tr>", 10);
        // clang-format on
    }
    // Compares the strings themselves, so a result that merely looks the same after rewriting
    // fails too.
    void saneBodiesUnchanged()
    {
        QFETCH(QString, body);
        QCOMPARE(KSUI::layoutBoundedHtml(body), body);
    }

    // Ten tables whose end is missing are nested by Qt; all are shown.
    void tablesWithoutTheirEndKept()
    {
        QTextDocument document;
        document.setHtml(KSUI::whitelistHtml(repeated(QStringLiteral("<table><tr><td>a</td></tr>"), 10)));
        int frames = 0;
        // Visits the frame tree with a work list: each frame is taken off, counted, and replaced
        // by its children. A frame is the child of just one parent, so none is counted twice.
        QList<QTextFrame*> todo{document.rootFrame()};
        while (!todo.isEmpty()) {
            ++frames;
            todo += todo.takeFirst()->childFrames();
        }
        // The root frame and ten tables: 1 + 10.
        QCOMPARE(frames, 11);
    }

    // A bounded document keeps what the program's own editor writes, each
    // value within the editor's range, and nothing else of Qt's reading.
    void documentBounded_data()
    {
        QTest::addColumn<QString>("body");
        // Names the format to look in: block, char, list, table or cell. The property number is
        // then looked up in that format.
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("property");
        QTest::addColumn<QString>("value"); // empty: the property is gone
        // The first place takes attributes of the table, the second those of its cell, so one
        // template serves both kinds of row.
        const QString table = QStringLiteral("<table %1><tr><td %2>x</td></tr></table>");
        // clang-format off
        QTest::newRow("unitless line height")      << "<p style=\"line-height:16384\">x</p>"                     << "block" << int(QTextFormat::LineHeight)        << "300";
        // A line height without a unit is held as a percentage, so 0 is raised to 100 and the huge
        // value above is cut to 300. The pixel height below is removed instead of being cut.
        QTest::newRow("line height of none")       << "<p style=\"line-height:0\">x</p>"                         << "block" << int(QTextFormat::LineHeight)        << "100";
        QTest::newRow("line height in pixels")     << "<p style=\"line-height:99999px\">x</p>"                   << "block" << int(QTextFormat::LineHeight)        << "";
        QTest::newRow("fixed line height of none") << "<p style=\"-qt-line-height-type:fixed; line-height:0\">x</p>" << "block" << int(QTextFormat::LineHeightType) << "";
        QTest::newRow("line distance")             << "<p style=\"-qt-line-height-type:line-distance; line-height:500px\">x</p>" << "block" << int(QTextFormat::LineHeight) << "";
        QTest::newRow("negative margin")           << "<p style=\"margin-top:-300px\">x</p>"                     << "block" << int(QTextFormat::BlockTopMargin)    << "";
        // Unlike the negative margin above, which must be gone, a negative indent has to remain as
        // a plain 0.
        QTest::newRow("negative indent")           << "<p style=\"text-indent:-300px\">x</p>"                    << "block" << int(QTextFormat::TextIndent)        << "0";
        QTest::newRow("margin 1e30")               << "<p style=\"margin-bottom:1e30px\">x</p>"                  << "block" << int(QTextFormat::BlockBottomMargin) << "100";
        QTest::newRow("text indent 700px")         << "<p style=\"text-indent:700px\">x</p>"                     << "block" << int(QTextFormat::TextIndent)        << "100";
        // Indents count levels, not pixels; the same limit of 8 returns for lists in the last row.
        QTest::newRow("indent of 100000 levels")   << "<p style=\"-qt-block-indent:100000\">x</p>"               << "block" << int(QTextFormat::BlockIndent)       << "8";
        QTest::newRow("font 16384px")              << "<p style=\"font-size:16384px\">x</p>"                     << "char"  << int(QTextFormat::FontPixelSize)     << "96";
        // Pixel sizes are held at both ends: 16384 comes down to 96 and 1 goes up to 8. Point
        // sizes have their own upper limit, 72, in the next row.
        QTest::newRow("font 1px")                  << "<p style=\"font-size:1px\">x</p>"                         << "char"  << int(QTextFormat::FontPixelSize)     << "8";
        QTest::newRow("font 200pt")                << "<p style=\"font-size:200pt\">x</p>"                       << "char"  << int(QTextFormat::FontPointSize)     << "72";
        QTest::newRow("letter spacing")            << "<p style=\"letter-spacing:50px\">x</p>"                   << "char"  << int(QTextFormat::FontLetterSpacing) << "";
        QTest::newRow("word spacing")              << "<p style=\"word-spacing:50px\">x</p>"                     << "char"  << int(QTextFormat::FontWordSpacing)   << "";
        QTest::newRow("capitals")                  << "<p style=\"font-variant:small-caps\">x</p>"               << "char"  << int(QTextFormat::FontCapitalization) << "";
        QTest::newRow("overline")                  << "<p style=\"text-decoration:overline\">x</p>"              << "char"  << int(QTextFormat::FontOverline)      << "";
        QTest::newRow("tool tip")                  << "<p><span title=\"tip\">x</span></p>"                      << "char"  << int(QTextFormat::TextToolTip)       << "";
        // 75 is the value of bold on Qt 5's weight scale; Qt 6 uses 700, so this number depends on
        // the Qt version.
        QTest::newRow("bold kept")                 << "<p><b>x</b></p>"                                          << "char"  << int(QTextFormat::FontWeight)        << "75";
        QTest::newRow("table border 16384")        << table.arg("border=\"16384\"", "")                          << "table" << int(QTextFormat::FrameBorder)       << "4";
        QTest::newRow("cell padding 16384")        << table.arg("cellpadding=\"16384\"", "")                     << "table" << int(QTextFormat::TableCellPadding)  << "16";
        QTest::newRow("cell spacing 16384")        << table.arg("cellspacing=\"16384\"", "")                     << "table" << int(QTextFormat::TableCellSpacing)  << "16";
        QTest::newRow("table margin 16384px")      << table.arg("style=\"margin-top:16384px\"", "")              << "table" << int(QTextFormat::FrameTopMargin)    << "100";
        QTest::newRow("table height 16384")        << table.arg("height=\"16384\"", "")                          << "table" << int(QTextFormat::FrameHeight)       << "";
        QTest::newRow("table floating")            << table.arg("style=\"float:right\"", "")                     << "table" << int(QTextFormat::CssFloat)          << "";
        // A cell's own padding and border end at the same 16 and 4 as those set for the whole
        // table, so a style on the cell cannot go past the table's limits.
        QTest::newRow("cell's own padding")        << table.arg("", "style=\"padding:16384px\"")                 << "cell"  << int(QTextFormat::TableCellTopPadding) << "16";
        QTest::newRow("cell's own border")         << table.arg("", "style=\"border:16384px solid\"")            << "cell"  << int(QTextFormat::TableCellTopBorder) << "4";
        // Cut, not removed: of the fourteen letters the first eight stay. The short suffix in the
        // next row passes whole.
        QTest::newRow("list marker prefix")        << "<ol style=\"-qt-list-number-prefix:abcdefghijklmn\"><li>x</li></ol>" << "list" << int(QTextFormat::ListNumberPrefix) << "abcdefgh";
        QTest::newRow("list marker suffix")        << "<ol style='-qt-list-number-suffix:\")\"'><li>x</li></ol>"<< "list"  << int(QTextFormat::ListNumberSuffix)  << ")";
        QTest::newRow("list indent 100000")        << "<ol style=\"-qt-list-indent:100000\"><li>x</li></ol>"     << "list"  << int(QTextFormat::ListIndent)        << "8";
        // clang-format on
    }
    // Reads and bounds the body, finds the paragraph that holds the x, and picks from there the
    // format the row names. The text is compared at the end, since bounding a format must not cost
    // any content.
    void documentBounded()
    {
        QFETCH(QString, body);
        QFETCH(QString, where);
        QFETCH(int, property);
        QFETCH(QString, value);
        QTextDocument document;
        document.setHtml(body);
        KSUI::boundLayout(document);
        QTextBlock block = document.begin();
        // The first block is not always the right one: Qt puts an empty block in front of a table
        // that starts a document.
        while (block.isValid() && !block.text().contains(QLatin1Char('x')))
            block = block.next();
        // Must hold before the list or table is fetched, as those calls use their result without a
        // check for null.
        QVERIFY(block.isValid());
        // The base type can hold any of the formats assigned below, because the properties live in
        // QTextFormat itself and are looked up by number.
        QTextFormat format = block.blockFormat();
        if (where == QLatin1String("char"))
            format = block.begin().fragment().charFormat();
        else if (where == QLatin1String("list"))
            format = block.textList()->format();
        else if (where == QLatin1String("table"))
            format = QTextCursor(block).currentTable()->format();
        else if (where == QLatin1String("cell"))
            format = QTextCursor(block).currentTable()->cellAt(block.position()).format();
        // An absent property and one set to zero are different things here, so absence is asked
        // for directly; on failure the message gives the value left behind.
        if (value.isEmpty())
            QVERIFY2(!format.hasProperty(property), qPrintable(format.property(property).toString()));
        else
            QCOMPARE(format.property(property).toString(), value);
        // Blocks around a table show up as line breaks in the plain text; trimming them leaves
        // only the letter.
        QCOMPARE(document.toPlainText().remove(QChar(QChar::ParagraphSeparator)).trimmed(),
                 QStringLiteral("x"));
    }

    // What the program's own editor writes, at the ends of its sizes, is within
    // the vocabulary: taken as it is without being read, and read, kept whole.
    void editorsOwnTextKept_data()
    {
        QTest::addColumn<QString>("size");
        QTest::newRow("smallest size") << "6";
        // Equal to the upper limit for point sizes in documentBounded, so the largest size the
        // editor offers just fits.
        QTest::newRow("largest size") << "72";
    }
    void editorsOwnTextKept()
    {
        QFETCH(QString, size);
        KSUI::RichTextEdit edit;
        QTextCursor cursor = edit.textArea()->textCursor();
        cursor.insertText(QStringLiteral("Dear [[name]],\nyour answers were received."));
        cursor.movePosition(QTextCursor::Start);
        // NextWord stops at the start of the following word, so the selection is Dear and its
        // space; the rest keeps the default look and the HTML holds both kinds of text.
        cursor.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor);
        edit.textArea()->setTextCursor(cursor);
        edit.textSize(size);
        for (QAction* action : {edit.boldAction(), edit.italicAction(), edit.underlineAction()})
            action->trigger();
        // Picks the fourth alignment by position, so the test relies on the group holding at least
        // four actions.
        edit.alignGroup()->actions().at(3)->trigger();
        const QString html = edit.html();
        // Makes sure the size really reached the HTML; otherwise the checks below would pass
        // without testing it.
        QVERIFY(html.contains(QStringLiteral("font-size:%1pt").arg(size)));
        QVERIFY(KSUI::scanHtmlCost(html).cheap);
        QCOMPARE(KSUI::layoutBoundedHtml(html), html);
        QTextDocument document;
        document.setHtml(html);
        // Taken after Qt's own reading, since Qt may write the same document differently from the
        // editor; the comparison then shows only what the bound changed.
        const QString read = document.toHtml();
        QVERIFY(KSUI::boundLayout(document) > 0);
        QCOMPARE(document.toHtml(), read);
    }

    // A picture past the bound keeps its shape.
    void pictureKeepsItsShape_data()
    {
        QTest::addColumn<QString>("size");
        QTest::addColumn<QSizeF>("drawn");
        // The scale is 16384 / 20000 = 0.8192, which makes the height 81.92, rounded to 82.
        QTest::newRow("20000 x 100") << "width=\"20000\" height=\"100\"" << QSizeF(16384, 82);
        // Here the scale would leave a width of about 0.0016, so the shorter side is held at 1 and
        // the picture does not vanish.
        QTest::newRow("100 x 1e9") << "width=\"100\" height=\"1e9\"" << QSizeF(1, 16384);
        // No height is given, so it follows from the picture itself, 400 x 100 or four to one:
        // 16384 / 4 = 4096.
        QTest::newRow("width alone, wide picture") << "width=\"40000\"" << QSizeF(16384, 4096);
    }
    void pictureKeepsItsShape()
    {
        QFETCH(QString, size);
        QFETCH(QSizeF, drawn);
        const QString body = QStringLiteral("<img src=\"%1\" %2>")
                                 .arg(KSTest::flatPicture(QSize(400, 100), qRgb(1, 2, 3)), size);
        // Cleaning and bounding are separate functions, and both have to arrive at the same size.
        for (const QString& html : {KSUI::whitelistHtml(body), KSUI::layoutBoundedHtml(body)}) {
            QTextDocument document;
            document.setHtml(html);
            // The picture is the only content, so it is the first fragment of the first block; its
            // width and height are stored in that fragment's character format.
            const QTextImageFormat image = document.begin().begin().fragment().charFormat().toImageFormat();
            QCOMPARE(QSizeF(image.width(), image.height()), drawn);
        }
    }
};

// Supplies a main with the application object that the label and editor tests need; the moc output
// is included below because the class is defined in a source file.
QTEST_MAIN(TestLayoutBound)
#include "tst_layout_bound.moc"
