// Comment records: their HTML, popup style and size, the pool, and the RTF
// comments of questionnaire packages.
#include "core/number/units.h"
#include "core/xml/sax_element.h"
#include "sheet/io/cell_comment.h"
#include "sheet/io/rtf_reader.h"
#include "sheet/workbook/workbook.h"
#include "support/xml_tree.h"

#include <QBuffer>
#include <QtTest>

#include "sheet/io/comment_records.h"

using KS::CellComment;
using KS::CommentRun;
using KSTest::comment;
using KSTest::run;

// Qt Test runs the private slots in declared order, and a slot with a _data partner once per table
// row. Expected HTML is spelled out in full, so a change in spacing, quoting or property order
// fails here. Slots that override the logical DPI set it back to 0 at their end, because the
// setting would otherwise carry over into later slots.
class TestCellComment : public QObject
{
    Q_OBJECT

private slots:
    void runHtml_data();
    void runHtml();
    void documentHtml_data();
    void documentHtml();
    void popupStyleAndPixelSize();
    void poolSharesEqualRecords();

    void rtfRuns();
    void rtfColourTables_data();
    void rtfColourTables();
    void rtfEscapes_data();
    void rtfEscapes();
    void rtfNestedGroupsAndAlignment();
    void rtfRefusesWhatIsNotADocument_data();
    void rtfRefusesWhatIsNotADocument();
    void rtfDeepNestingIsBounded();
    void packageCommentBoxes();
};

// Sizes are stored in points and written multiplied by 4/3: 9 becomes 12pt, 10.5 becomes 14pt and
// 12 becomes 16pt. An invalid colour is written as black. The font family decides the form of the
// output: with a family the run is a styled span, without one a bare paragraph.
void TestCellComment::runHtml_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<QString>("font");
    QTest::addColumn<double>("size");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("html");
    const int plain = 0, bold = CommentRun::Bold, italic = CommentRun::Italic,
              underline = CommentRun::Underline, strike = CommentRun::StrikeOut;
    // clang-format off
    QTest::newRow("bold Tahoma 9")    << bold                 << "Tahoma" << 9.0  << QColor(Qt::black)     << "Note"  << "<span style=\"white-space:pre-wrap;font-size:12pt;font-family:Tahoma;color:#000000;font-weight:bold\" >Note</span>";
    // Bold, italic, size and red are all set here, yet none reaches the HTML, because the run has
    // no font family.
    QTest::newRow("no font")          << (bold | italic)      << ""       << 9.0  << QColor(Qt::red)       << "x"     << "<p style='white-space:pre-wrap'>x</p>";
    QTest::newRow("empty, no font")   << plain                << ""       << 0.0  << QColor()              << ""      << "<p style='white-space:pre-wrap'></p>";
    QTest::newRow("italic underline") << (italic | underline) << "Arial"  << 10.5 << QColor()              << "y"     << "<span style=\"white-space:pre-wrap;font-size:14pt;font-family:Arial;color:#000000;font-style:italic;text-decoration:underline\" >y</span>";
    // Both decorations share one text-decoration property, joined by a comma. A size of 0 is
    // written as 0pt rather than left out.
    QTest::newRow("underline strike") << (underline | strike) << "Arial"  << 0.0  << QColor(0, 0x80, 0xff) << "z"     << "<span style=\"white-space:pre-wrap;font-size:0pt;font-family:Arial;color:#0080ff;text-decoration:underline,line-through\" >z</span>";
    QTest::newRow("strike")           << strike               << "Arial"  << 12.0 << QColor()              << "s"     << "<span style=\"white-space:pre-wrap;font-size:16pt;font-family:Arial;color:#000000;text-decoration:line-through\" >s</span>";
    // The font name is escaped in the same way as the text, so its angle brackets do not end up as
    // markup.
    QTest::newRow("markup escaped")   << plain                << "A<b>"   << 9.0  << QColor()              << "1<2&3" << "<span style=\"white-space:pre-wrap;font-size:12pt;font-family:A&lt;b&gt;;color:#000000\" >1&lt;2&amp;3</span>";
    QTest::newRow("markup, no font")  << plain                << ""       << 0.0  << QColor()              << "<i>"   << "<p style='white-space:pre-wrap'>&lt;i&gt;</p>";
    // clang-format on
}

void TestCellComment::runHtml()
{
    QFETCH(int, flags);
    QFETCH(QString, font);
    QFETCH(double, size);
    QFETCH(QColor, colour);
    QFETCH(QString, text);
    QFETCH(QString, html);
    const CommentRun r = run(text, flags, font, size, colour);
    QCOMPARE(r.toHtml(r.text), html);
}

// Horizontal alignment reaches the HTML as a style rule for the body, and left or unset alignment
// writes no rule at all. The run has no font, which keeps the expected text short.
void TestCellComment::documentHtml_data()
{
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QString>("html");
    // clang-format off
    QTest::newRow("no alignment")     << 0                                      << "<html><body><p style='white-space:pre-wrap'>a</p></body></html>";
    // Vertical flags leave the HTML untouched.
    QTest::newRow("vertical centre")  << int(Qt::AlignVCenter)                  << "<html><body><p style='white-space:pre-wrap'>a</p></body></html>";
    QTest::newRow("centre")           << int(Qt::AlignHCenter)                  << "<html><style>body { text-align: center;}</style><body><p style='white-space:pre-wrap'>a</p></body></html>";
    QTest::newRow("right")            << int(Qt::AlignRight)                    << "<html><style>body { text-align: right;}</style><body><p style='white-space:pre-wrap'>a</p></body></html>";
    // With both horizontal flags set, centre is tested before right and wins.
    QTest::newRow("centre and right") << int(Qt::AlignHCenter | Qt::AlignRight) << "<html><style>body { text-align: center;}</style><body><p style='white-space:pre-wrap'>a</p></body></html>";
    // clang-format on
}

void TestCellComment::documentHtml()
{
    QFETCH(int, alignment);
    QFETCH(QString, html);
    QCOMPARE(comment({run(QStringLiteral("a"))}, alignment).html, html);
    // A record without runs still gets the document frame, with an empty body.
    QCOMPARE(comment({}, 0).html, QStringLiteral("<html><body></body></html>"));
}

void TestCellComment::popupStyleAndPixelSize()
{
    CellComment c = comment({});
    c.fillColor.setAlpha(128);
    // The fill #ffffe1 is 255, 255, 225 in decimal. Alpha is written as 0 to 255, not as a
    // fraction.
    QCOMPARE(c.popupStyleSheet(), QStringLiteral("background-color: rgba(255, 255, 225, 128);"));
    CellComment unfilled = comment({});
    // An invalid fill falls back to the same pale yellow, fully opaque.
    unfilled.fillColor = QColor();
    QCOMPARE(unfilled.popupStyleSheet(), QStringLiteral("background-color: rgba(255, 255, 225, 255);"));
    // The record was built before the override, so the size must be worked out when asked for: 108
    // * 128 / 72 = 192, and 59.25 * 128 / 72 = 105.3, which gives 105. The box's own position is
    // dropped and the result starts at 0, 0.
    KS::setLogicalDpiOverride(128);
    // 108 x 59.25 points at 128 pixels per inch.
    QCOMPARE(c.pixelSize(), QRect(0, 0, 192, 105));
    KS::setLogicalDpiOverride(0);
}

// Interning returns a pointer to the pool's own record, so two equal comments can be recognised by
// comparing addresses.
void TestCellComment::poolSharesEqualRecords()
{
    KS::CommentPool pool;
    // The two alignments share the left flag 0x01 and differ in the vertical one, 0x20 for top and
    // 0x80 for centre. That difference does not make a second record.
    const CellComment* a = pool.intern(comment({run(QStringLiteral("x"))}, 0x21));
    const CellComment* b = pool.intern(comment({run(QStringLiteral("x"))}, 0x81));
    QCOMPARE(a, b);
    CellComment moved = comment({run(QStringLiteral("x"))});
    // One hundredth of a point more in width is enough for a separate record.
    moved.rect.setWidth(moved.rect.width() + 1);
    const CellComment* c = pool.intern(std::move(moved));
    QVERIFY(c != a);
    CellComment coloured = comment({run(QStringLiteral("x"))});
    coloured.fillColor.setAlpha(10);
    QVERIFY(pool.intern(std::move(coloured)) != a);
    // Four records went in and three remain: the shared one, the wider one and the one with
    // another fill alpha.
    QCOMPARE(pool.size(), 3);
    // The first pointer is read after further records were added, so the pool must not move its
    // records as it grows. After clear() the pointers must not be used any more.
    QCOMPARE(a->runs.size(), size_t(1));
    pool.clear();
    QCOMPARE(pool.size(), 0);
}

// A run ends where the formatting changes, so this text gives three runs. The contents of the font
// and colour tables set up the reader and do not show up as text.
void TestCellComment::rtfRuns()
{
    KS::CRtfReader reader;
    const std::vector<CommentRun> runs = reader.read(
        QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}"
                       "{\\colortbl ;\\red255\\green0\\blue0;}\\f0\\fs20 Hello \\b\\cf1 world\\b0\\par}"));
    QCOMPARE(runs.size(), size_t(3));
    QCOMPARE(runs[0].text, QStringLiteral("Hello "));
    QCOMPARE(runs[0].fontFamily, QStringLiteral("Arial"));
    // The fs control word counts half points: 20 is 10 points.
    QCOMPARE(runs[0].fontSize, 10.0);
    // Until a cf control word is met the colour stays invalid, which differs from an explicit
    // black.
    QVERIFY(!runs[0].color.isValid());
    QCOMPARE(runs[0].flags, 0);
    QCOMPARE(runs[1].text, QStringLiteral("world"));
    QCOMPARE(runs[1].flags, int(CommentRun::Bold));
    // Index 1 is the second table entry; the blank before the first semicolon made entry 0.
    QCOMPARE(runs[1].color, QColor(Qt::red));
    // The par control word becomes a carriage return and line feed. It follows b0, so it has its
    // own run: bold is off again, while colour and font carry on.
    QCOMPARE(runs[2].text, QStringLiteral("\r\n"));
    QCOMPARE(runs[2].flags, 0);
    QCOMPARE(runs[2].color, QColor(Qt::red));
    QCOMPARE(runs[2].fontFamily, QStringLiteral("Arial"));
}

// The position of an entry matters, since cf refers to it by index. A blank before the first
// semicolon creates a black entry 0 and puts red at index 1; without the blank that semicolon adds
// nothing and red is index 0.
void TestCellComment::rtfColourTables_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("colours");
    // clang-format off
    QTest::newRow("customary space")  << "{\\colortbl ;\\red255\\green0\\blue0;}"          << "#000000,#ff0000";
    QTest::newRow("no space")         << "{\\colortbl;\\red255\\green0\\blue0;}"           << "#ff0000";
    // A component of 300 makes the entry invalid but keeps its place in the list. Components start
    // from zero again for the next entry, so blue9 alone gives #000009.
    QTest::newRow("out of range")     << "{\\colortbl ;\\red300\\green0\\blue0;\\blue9;}"  << "#000000,invalid,#000009";
    // clang-format on
}

void TestCellComment::rtfColourTables()
{
    QFETCH(QString, table);
    QFETCH(QString, colours);
    KS::CRtfReader reader;
    // The table is wrapped in a minimal document, because the reader returns nothing for text
    // without the rtf1 header and the final brace. The colours stay in the reader after the call.
    reader.read(QStringLiteral("{\\rtf1") + table + QStringLiteral(" x}"));
    QStringList names;
    for (const QColor& c : reader.colors)
        names << (c.isValid() ? c.name() : QStringLiteral("invalid"));
    QCOMPARE(names.join(QLatin1Char(',')), colours);
}

// After a u escape the reader skips fallback characters, one unless uc says otherwise. A blank
// that ends a control word belongs to the word and is not text.
void TestCellComment::rtfEscapes_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("text");
    // clang-format off
    QTest::newRow("unicode, fallback ?")   << "\\u233?x"                                   << QString::fromUtf8("éx");
    // The blank ends the number, so the fallback that gets skipped is the x.
    QTest::newRow("unicode, space, x")     << "\\u233 xy"                                  << QString::fromUtf8("éy");
    QTest::newRow("unicode, uc0")          << "\\uc0\\u233 xy"                             << QString::fromUtf8("éxy");
    // Each hex escape counts as one fallback character, so uc2 skips both and leaves the z.
    QTest::newRow("unicode, uc2")          << "\\uc2\\u233\\'e9\\'e9z"                     << QString::fromUtf8("éz");
    // The number is a signed 16-bit value: -3913 + 65536 = 61623, which is 0xF0B7.
    QTest::newRow("negative unicode")      << "\\u-3913?"                                  << QString(QChar(0xF0B7));
    QTest::newRow("hex, default codec")    << "\\'e9"                                      << QString::fromUtf8("é");
    // The same byte as in the row above reads as a Cyrillic letter, because font 1 is declared
    // with charset 204.
    QTest::newRow("hex, charset 204")      << "\\f1\\'e9"                                  << QString::fromUtf8("й");
    QTest::newRow("literal braces")        << "a\\{b\\}c\\\\d"                             << "a{b}c\\d";
    // Raw line breaks in the source are not text; a visible break needs a control word such as
    // par.
    QTest::newRow("bullet, line breaks")   << "\\bullet\r\nx"                              << QString::fromUtf8("•x");
    // Digits that are not hexadecimal give a null character, not an error or an empty text.
    QTest::newRow("bad hex")               << "\\'zz"                                      << QString(QChar(0));
    // clang-format on
}

void TestCellComment::rtfEscapes()
{
    QFETCH(QString, body);
    QFETCH(QString, text);
    KS::CRtfReader reader;
    // Two fonts are declared so that a row can switch charset with f1. The blank between the font
    // table and the body does not show in the expected texts.
    const std::vector<CommentRun> runs =
        reader.read(QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset204 Arial Cyr;}} ") +
                    body + QLatin1Char('}'));
    QString all;
    for (const CommentRun& r : runs)
        all += r.text;
    QCOMPARE(all, text);
}

void TestCellComment::rtfNestedGroupsAndAlignment()
{
    KS::CRtfReader reader;
    const std::vector<CommentRun> runs =
        reader.read(QStringLiteral("{\\rtf1 plain {\\b bold} more\\qj\\qc\\par}"));
    QString all;
    for (const CommentRun& r : runs)
        all += r.text;
    // Text is kept at brace depth 1, so the word in the inner group disappears. The blanks on
    // either side of the group are both at depth 1, hence two in a row.
    QCOMPARE(all, QStringLiteral("plain  more\r\n"));
    // 0x04 is Qt::AlignHCenter, from the qc that comes after qj.
    QCOMPARE(reader.alignment, 0x04);
    // An extra closing brace hides what follows until an opening brace evens the count.
    KS::CRtfReader unbalanced;
    const std::vector<CommentRun> odd = unbalanced.read(QStringLiteral("{\\rtf1 a} hidden {b}"));
    QString seen;
    for (const CommentRun& r : odd)
        seen += r.text;
    // The letter a is at depth 1, the hidden word at depth 0, and the next opening brace brings b
    // back to depth 1.
    QCOMPARE(seen, QStringLiteral("ab"));
}

// Refusal means an empty list of runs. The rows cover a text too short to hold a version, a
// version other than 1, a missing final brace and a missing header.
void TestCellComment::rtfRefusesWhatIsNotADocument_data()
{
    QTest::addColumn<QString>("text");
    // clang-format off
    QTest::newRow("short")         << "{\\rtf}";
    QTest::newRow("version 2")     << "{\\rtf2 hello}";
    QTest::newRow("no end brace")  << "{\\rtf1 hello";
    QTest::newRow("plain text")    << "hello world";
    // clang-format on
}

void TestCellComment::rtfRefusesWhatIsNotADocument()
{
    QFETCH(QString, text);
    KS::CRtfReader reader;
    QVERIFY(reader.read(text).empty());
}

void TestCellComment::rtfDeepNestingIsBounded()
{
    // Far deeper than any call stack would take, and longer than the cap.
    const QString deep = QStringLiteral("{\\rtf1 top") + QString(200000, QLatin1Char('{')) +
                         QStringLiteral("\\b x") + QString(200000, QLatin1Char('}')) + QLatin1Char('}');
    // Over 400000 characters exceed the length limit, so the whole text is refused and even the
    // readable word at the top is lost.
    KS::CRtfReader reader;
    QVERIFY(reader.read(deep).empty());
    const QString nested = QStringLiteral("{\\rtf1 top") + QString(5000, QLatin1Char('{')) +
                           QStringLiteral("\\b x") + QString(5000, QLatin1Char('}')) + QLatin1Char('}');
    QString all;
    for (const CommentRun& r : reader.read(nested))
        all += r.text;
    // About 10000 braces are within the limit. The reader gets through them, and the x deep inside
    // is left out like any text below depth 1.
    QCOMPARE(all, QStringLiteral("top"));
}

void TestCellComment::packageCommentBoxes()
{
    KS::setLogicalDpiOverride(128);
    const auto element =
        KSTest::parseTree("<comment color=\"E1FFFF\" a=\"200\" r=\"10,20,109,59\" m=\"1,2\"/>");
    // The right alignment, font and size come from the RTF, not from the element's attributes.
    // Size fs18 is 9 points, which the HTML shows as 12pt.
    QByteArray rtf("{\\rtf1\\qr{\\fonttbl{\\f0 Tahoma;}}\\f0\\fs18 Hi}");
    // The RTF ends at the null byte. If the bytes after it were taken in, the text would not end
    // with a brace and would be refused.
    rtf.append('\0');
    rtf.append("garbage");
    const CellComment c = CellComment::readFromPackage(*element, rtf, 96);
    // 10 px at 96 ppi: 1000 -> 1333 screen pixels at 128 -> 749.8 pt / 100, truncated.
    // A box with fewer than four numbers reads 0, 0, -1, -1 before conversion.
    QCOMPARE(c.rect, QRect(QPoint(749, 1499), QPoint(8174, 4424)));
    // The m attribute has two numbers, so both are dropped for the default box. Its -1 becomes
    // -100, then -133 screen pixels, then -74.8, cut towards zero to -74.
    QCOMPARE(c.inset, QRect(QPoint(0, 0), QPoint(-74, -74)));
    QCOMPARE(c.fillColor.alpha(), 200);
    QCOMPARE(c.alignment, 0x02);
    QCOMPARE(c.runs.size(), size_t(1));
    QCOMPARE(c.html,
             QStringLiteral(
                 "<html><style>body { text-align: right;}</style><body><span style=\"white-space:pre-wrap;"
                 "font-size:12pt;font-family:Tahoma;color:#000000\" >Hi</span></body></html>"));
    KS::setLogicalDpiOverride(0);
}

// The class carries Q_OBJECT inside a source file, so its generated moc code has to be included
// below for the program to link.
QTEST_MAIN(TestCellComment)
#include "tst_cell_comment.moc"
