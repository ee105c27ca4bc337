// The whitelist that server rich text passes before a label shows it.

#include "ui/kit/text/safe_html.h"

#include "core/ui/safe_text_document.h"
#include "support/drawn_picture.h"
#include "support/warning_watch.h"
#include "ui/kit/widgets/extended_label.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTextDocument>

// The tests work at two levels. Some compare the exact string that whitelistHtml or safeRichText
// returns; others hand that string to a QTextDocument or an ExtendedLabel and look at what is
// requested, measured and painted. Qt Test runs a function once per row of its namesake ending in
// _data, so a new case is usually just a new row.
class TestSafeHtml : public QObject
{
    Q_OBJECT
private slots:
    // Each row pairs an input with its exact output, so attribute order, spacing and quoting are
    // held fixed too: a change that merely writes harmless markup differently fails here.
    void whitelist_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("expected");
        QTest::newRow("formatting kept") << "<p><b>bold</b> <i>it</i> <u>u</u></p>"
                                         << "<p><b>bold</b> <i>it</i> <u>u</u></p>";
        QTest::newRow("safe style kept") << "<span style=\"color:#ff0000\">red</span>"
                                         << "<span style=\"color:#ff0000\">red</span>";
        QTest::newRow("script and its text gone") << "<p>a<script>alert(1)</script>b</p>"
                                                  << "<p>ab</p>";
        // The end tag has a space before its bracket and must still close the element; otherwise
        // the script would count as unclosed and the final y would be lost with it.
        QTest::newRow("script in capitals") << "x<SCRIPT type=text/javascript>evil()</SCRIPT >y"
                                            << "xy";
        // With no end tag to stop at, everything after the opening tag is dropped, so the script's
        // source does not turn up as readable text.
        QTest::newRow("unclosed script eats the rest") << "ok<script>evil()"
                                                       << "ok";
        QTest::newRow("remote image") << "a<img src=\"http://evil.example/x.png\">b"
                                      << "ab";
        QTest::newRow("remote image in capitals") << "<IMG SRC='HTTPS://EVIL.EXAMPLE/X.PNG'>"
                                                  << "";
        QTest::newRow("local file image") << "<img src=\"file:///etc/passwd\">"
                                          << "";
        // The source alone decides: a valid width does not save an image whose source is neither a
        // ":/" resource path nor a data: URL.
        QTest::newRow("relative image") << "<img src=\"photo.png\" width=\"5\">"
                                        << "";
        QTest::newRow("image without source") << "<img>"
                                              << "";
        // A ":/" path names a resource registered inside the program, so showing it reads neither
        // the network nor the disk's own files.
        QTest::newRow("resource image kept") << "<img src=\":/images/background\" width=\"10\">"
                                             << "<img src=\":/images/background\" width=\"10\">";
        QTest::newRow("data image kept") << "<img src=\"data:image/png;base64,AAAA\">"
                                         << "<img src=\"data:image/png;base64,AAAA\">";
        // Only the tags go. Unlike a script, a link has content meant for the reader, so its text
        // stays in place.
        QTest::newRow("link keeps its text") << "<a href=\"http://evil.example\">click</a>"
                                             << "click";
        QTest::newRow("script link keeps its text") << "<a href=\"javascript:run()\">go</a>"
                                                    << "go";
        // One handler is quoted and the other is not; both forms of attribute have to be parsed
        // for the tag to come out bare.
        QTest::newRow("event handler dropped") << "<b onclick=\"run()\" onmouseover=x>t</b>"
                                               << "<b>t</b>";
        // The whole style attribute is dropped, not just the offending declaration, and the
        // upper-case URL counts like a lower-case one.
        QTest::newRow("style fetching an image") << "<p style=\"background-image: URL(http://e/x.png)\">t</p>"
                                                 << "<p>t</p>";
        // The C++ literal holds a single backslash. In CSS, \72 is the character with hex code 72,
        // the letter r, so the value reads as url( without containing that word.
        QTest::newRow("style hiding a word in escapes") << "<p style=\"background:u\\72l(http://e)\">t</p>"
                                                        << "<p>t</p>";
        QTest::newRow("background attribute")
            << "<table background=\"http://e/x.png\"><tr><td>c</td></tr></table>"
            << "<table><tr><td>c</td></tr></table>";
        QTest::newRow("style sheet link") << "<link rel=\"stylesheet\" href=\"http://e/s.css\">t"
                                          << "t";
        QTest::newRow("style block importing") << "<style>@import url(http://e/s.css);</style>t"
                                               << "t";
        // The counterpart of the rows around it: a block with no import, url(, reference or escape
        // comes through character for character, so the filter cannot simply drop every style
        // block.
        QTest::newRow("plain style block kept") << "<style>p { color: red; }</style>t"
                                                << "<style>p { color: red; }</style>t";
        // Code 117 is the letter u, so a reader that decodes references inside the block would see
        // url(. The next row hides the r in the same way, as hex 72.
        QTest::newRow("style block, url( by decimal reference")
            << "<style>body { background: &#117;rl(/etc/passwd); }</style>t"
            << "t";
        QTest::newRow("style block, url( by hex reference")
            << "<style>body { background: u&#x72;l(file:///x.png); }</style>t"
            << "t";
        // This reference stands for a mere ampersand, yet the block goes as well: its presence is
        // enough, whatever it decodes to.
        QTest::newRow("style block, named reference") << "<style>p { font-family: a&amp;b; }</style>t"
                                                      << "t";
        // Hex 75 is the letter u, and the space after it ends the escape instead of standing in
        // the value, so CSS reads url( here.
        QTest::newRow("style block, CSS escape") << "<style>p { background: \\75 rl(x.png); }</style>t"
                                                 << "t";
        // Qt reads references in a double-quoted value: this one is "url(".
        QTest::newRow("style attribute, url( by reference")
            << "<p style=\"background: &#117;rl(x.png)\">t</p>"
            << "<p>t</p>";
        // In single quotes the reference is literal text. The output uses double quotes, where it
        // would be decoded, so its ampersand is written as &amp; and the value still means the
        // same characters.
        QTest::newRow("single-quoted value, reference stays text")
            << "<p style='font-family: a&#117;b'>t</p>"
            << "<p style=\"font-family: a&amp;#117;b\">t</p>";
        // An unquoted value runs up to the bracket, so the quote belongs to it and must be escaped
        // once the output puts quotes around the value. The quote in the running text needs no
        // escape and stays.
        QTest::newRow("quote inside an unquoted value") << "<font face=5\"wide>a</font>b\"c"
                                                        << "<font face=\"5&quot;wide\">a</font>b\"c";
        QTest::newRow("frame and its text") << "<iframe src=\"http://e\">inner</iframe>after"
                                            << "after";
        QTest::newRow("form controls dropped") << "<form action=\"http://e\"><input value=\"v\">x</form>"
                                               << "x";
        QTest::newRow("comment dropped") << "a<!-- <img src=http://e/x> -->b"
                                         << "ab";
        QTest::newRow("doctype dropped") << "<!DOCTYPE html><p>t</p>"
                                         << "<p>t</p>";
        QTest::newRow("stray angle brackets escaped") << "1 < 2 > 0"
                                                      << "1 &lt; 2 &gt; 0";
        // Without a closing bracket there is no tag to judge, so the opening bracket is escaped
        // and the rest is shown as it came.
        QTest::newRow("unterminated tag is text") << "<img src=\"http://e"
                                                  << "&lt;img src=\"http://e";
        // The first bracket meets another one before it closes, so "<scr" becomes text. The inner
        // script tag then opens, finds no end tag and takes "ipt>x" with it. Removing the inner
        // tag and joining the remains would have built a new script tag.
        QTest::newRow("tag inside a tag") << "<scr<script>ipt>x"
                                          << "&lt;scr";
        QTest::newRow("quotes in values re-escaped") << "<font face='a\"b'>x</font>"
                                                     << "<font face=\"a&quot;b\">x</font>";
        // The closing slash is kept for a tag that had one, and http-equiv goes because the
        // refresh it names is an instruction, not a description.
        QTest::newRow("meta keeps name and content only")
            << "<meta name=\"qrichtext\" content=\"1\" http-equiv=\"refresh\" />"
            << "<meta name=\"qrichtext\" content=\"1\" />";
        // An image's drawn size: what Qt cannot draw a picture at goes, what is past
        // 16384 px is bounded. This data: URL holds no picture, whose shape is a square.
        // clang-format off
        QTest::newRow("image 1e30 wide")                  << "<img src=\"data:image/png;base64,AAAA\" width=\"1e30\">"
                                                          << "<img src=\"data:image/png;base64,AAAA\" width=\"16384\">";
        QTest::newRow("image 1e9 by 1e9")                 << "<img src=\"data:image/png;base64,AAAA\" width=\"1e9\" height=\"1e9\">"
                                                          << "<img src=\"data:image/png;base64,AAAA\" width=\"16384\" height=\"16384\">";
        // Three images in one input, covering six unusable values: infinite, not a number,
        // negative, zero, percent and empty. Each attribute is removed on its own and the image
        // stays, to be drawn at its natural size.
        QTest::newRow("image sizes not drawable")         << "<img src=\"data:image/png;base64,AAAA\" width=\"inf\" height=\"nan\">"
                                                             "<img src=\"data:image/png;base64,AAAA\" width=\"-5\" height=\"0\">"
                                                             "<img src=\"data:image/png;base64,AAAA\" width=\"50%\" height=\"\">"
                                                          << "<img src=\"data:image/png;base64,AAAA\">"
                                                             "<img src=\"data:image/png;base64,AAAA\">"
                                                             "<img src=\"data:image/png;base64,AAAA\">";
        // Surrounding spaces, a plus sign and an exponent are all accepted, and the number is
        // written back plainly: 3.5e1 becomes 35. The attribute after it is untouched.
        QTest::newRow("image size written as Qt reads it") << "<img src=\"data:image/png;base64,AAAA\" width=\" +3.5e1 \" alt=\"a\">"
                                                          << "<img src=\"data:image/png;base64,AAAA\" width=\"35\" alt=\"a\">";
        // The last of two equal attributes counts, whatever its case, so the size is 1e30 by 30.
        // Bringing the width down to 16384 shrinks the height to almost nothing, and it is held at
        // 1 so that the image can still be drawn.
        QTest::newRow("image size given twice")           << "<img src=\"data:image/png;base64,AAAA\" width=\"20\" WIDTH=\"1e30\" height=\"1e30\" height=\"30\">"
                                                          << "<img src=\"data:image/png;base64,AAAA\" width=\"16384\" height=\"1\">";
        // Inside a style the two sizes are treated separately: the finite one is bounded, the
        // infinite one loses its declaration, and the colour between them keeps its spacing.
        QTest::newRow("image style sizes")                << "<img src=\"data:image/png;base64,AAAA\" style=\"width:1e30px; color: red;height:inf\">"
                                                          << "<img src=\"data:image/png;base64,AAAA\" style=\"width:16384px; color: red\">";
        // Both sides shrink by the same factor, 16384 / 20000: 100 becomes 81.92, written as 82.
        QTest::newRow("image past the bound keeps its shape") << "<img src=\"data:image/png;base64,AAAA\" width=\"20000\" height=\"100\">"
                                                          << "<img src=\"data:image/png;base64,AAAA\" width=\"16384\" height=\"82\">";
        // Spans have their own limit of 100, far below that of lengths; 3 is within it and stays
        // as written.
        QTest::newRow("spans bounded")                    << "<table><tr><td colspan=\"20000\" rowspan=\" 1e9 \">c</td><td colspan=\"3\">d</td></tr></table>"
                                                          << "<table><tr><td colspan=\"100\" rowspan=\"100\">c</td><td colspan=\"3\">d</td></tr></table>";
        // Both declarations go, and as nothing is left of the style, so does the attribute.
        QTest::newRow("image style sizes not in pixels")  << "<img src=\"data:image/png;base64,AAAA\" style=\"width: 50%; height: 2em\">"
                                                          << "<img src=\"data:image/png;base64,AAAA\">";
        // Lengths that need no bounding are not rewritten: spaces, units and even the unreadable
        // "abc" stay, unlike the image sizes above.
        QTest::newRow("sane table lengths as written")    << "<table width=\"50%\" cellpadding=\" 4 \" border=\"1px\"><tr><td height=\"abc\">c</td></tr></table>"
                                                          << "<table width=\"50%\" cellpadding=\" 4 \" border=\"1px\"><tr><td height=\"abc\">c</td></tr></table>";
        // Read as numbers, 1e3000 and x1e30 would be far over the limit. Here they are part of a
        // colour and a font name, so bounding must work on whole numeric tokens and not on any run
        // of digits.
        QTest::newRow("digits in words stay")             << "<p style=\"color:#1e3000; font-family:'Font 99999', x1e30; font-weight:900\">t</p>"
                                                          << "<p style=\"color:#1e3000; font-family:'Font 99999', x1e30; font-weight:900\">t</p>";
        // clang-format on
    }
    void whitelist()
    {
        QFETCH(QString, html);
        QFETCH(QString, expected);
        QCOMPARE(KSUI::whitelistHtml(html), expected);
    }

    // What passes the whitelist, laid out by a plain document (a rich QLabel),
    // asks the document for no picture or style sheet.
    void whitelistedTextRequestsNothing_data()
    {
        QTest::addColumn<QString>("html");
        // clang-format off
        QTest::newRow("decimal reference in a style block") << "<style>p { background-image: &#117;rl(probe.png); }</style><p>t</p>";
        QTest::newRow("hex reference in a style block")     << "<style>p { background-image: u&#x72;l(probe.png); }</style><p>t</p>";
        // Code 64 is the at sign, so the block reads as an @import once decoded. This is the row
        // that could make the document ask for a style sheet; the others aim at pictures.
        QTest::newRow("import by reference")                << "<style>&#64;import 'probe.css';</style><p>t</p>";
        QTest::newRow("reference in a style attribute")     << "<p style=\"background-image: &#117;rl(probe.png)\">t</p>";
        QTest::newRow("table background")                   << "<table background=\"probe.png\"><tr><td>c</td></tr></table>";
        // clang-format on
    }
    void whitelistedTextRequestsNothing()
    {
        QFETCH(QString, html);
        struct Recording : QTextDocument
        {
            QStringList requested;
            // QTextDocument calls this for a resource it does not already hold. The override notes
            // the name and returns an empty variant, so nothing is really loaded even when the
            // test fails.
            QVariant loadResource(int, const QUrl& name) override
            {
                requested << name.toString();
                return QVariant();
            }
        } document;
        // A document may ask for resources while it parses, lays out or paints, so it is taken
        // through all three before the record is checked. Stopping after setHtml could miss a late
        // request.
        document.setHtml(KSUI::whitelistHtml(html));
        document.setTextWidth(200);
        document.size();
        QImage image(200, 100, QImage::Format_ARGB32);
        QPainter painter(&image);
        document.drawContents(&painter);
        QCOMPARE(document.requested, QStringList());
    }

    // A server's message drawing a picture at an absurd size, in the label that
    // shows chat bodies and validation comments: the picture is shown, at a
    // bounded size, and the label's height never overflows.
    void absurdImageSizesBounded_data()
    {
        // The natural size of a real picture. Its shape matters when only one side is given,
        // because the other side then follows from it.
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QString>("size"); // the image's attributes after its source
        QTest::addColumn<QSize>("drawn");
        // clang-format off
        QTest::newRow("1e30 wide")                 << QSize(256, 256) << "width=\"1e30\""                 << QSize(16384, 16384);
        QTest::newRow("1e9 by 1e9")                << QSize(256, 256) << "width=\"1e9\" height=\"1e9\""   << QSize(16384, 16384);
        QTest::newRow("1e30 high")                 << QSize(256, 256) << "height=\"1e30\""                << QSize(16384, 16384);
        QTest::newRow("infinite")                  << QSize(256, 256) << "width=\"inf\""                  << QSize(256, 256);
        QTest::newRow("not a number")              << QSize(256, 256) << "width=\"nan\" height=\"nan\""   << QSize(256, 256);
        QTest::newRow("negative")                  << QSize(256, 256) << "width=\"-40\""                  << QSize(256, 256);
        QTest::newRow("zero")                      << QSize(256, 256) << "width=\"0\" height=\"0\""       << QSize(256, 256);
        QTest::newRow("percent")                   << QSize(256, 256) << "width=\"50%\""                  << QSize(256, 256);
        // The expected size is the natural one: a width inside the style does not set the size at
        // which the picture is drawn.
        QTest::newRow("style 1e30px wide")         << QSize(256, 256) << "style=\"width:1e30px\""         << QSize(256, 256);
        QTest::newRow("sane size kept as given")   << QSize(256, 256) << "width=\"100\" height=\"50\""    << QSize(100, 50);
        // Only the width is given, so the height is 100 x 1024 / 16 = 6400. Both are below the
        // bound and stay.
        QTest::newRow("tall picture, sane width")  << QSize(16, 1024) << "width=\"100\""                  << QSize(100, 6400);
        // The given width is itself allowed, but the height that follows from it would be 16384 x
        // 64 = 1048576. The height is bounded instead, and the width becomes 16384 / 64 = 256.
        QTest::newRow("tall picture, 16384 wide")  << QSize(16, 1024) << "width=\"16384\""                << QSize(256, 16384);
        QTest::newRow("tall picture, 1e30 wide")   << QSize(16, 1024) << "width=\"1e30\""                 << QSize(256, 16384);
        QTest::newRow("wide picture, 1e30 high")   << QSize(1024, 16) << "height=\"1e30\""                << QSize(16384, 256);
        // clang-format on
    }
    void absurdImageSizesBounded()
    {
        QFETCH(QSize, picture);
        QFETCH(QString, size);
        QFETCH(QSize, drawn);
        const QRgb colour = qRgb(200, 30, 30);
        // Created before the label, so that warnings raised while the text is set and first laid
        // out are caught as well.
        KSTest::WarningWatch warnings;
        KSUI::ExtendedLabel label;
        label.resize(300, 40);
        // The two-argument form of arg() fills both places in one pass, so nothing inside the
        // picture's URL can be taken for a second placeholder.
        label.setHtml(KSUI::safeRichText(QStringLiteral("<img src=\"%1\" %2><p>after it</p>")
                                             .arg(KSTest::flatPicture(picture, colour), size)));
        label.show();
        QCOMPARE(warnings.containing(QStringLiteral("Negative sizes")), QStringList());
        QVERIFY(QTest::qWaitForWindowExposed(&label));
        QCOMPARE(KSTest::drawnImageSize(label.document()), QSizeF(drawn));
        // The size above comes from the layout; this looks at the painted colour, which shows that
        // the picture really appears and that its space is not left blank.
        QCOMPARE(KSTest::colourAtTextStart(&label), colour);
        // The paragraph after the picture makes both heights strictly greater than the picture's.
        // A height that wrapped round to a negative or small number fails here.
        QVERIFY(label.height() > drawn.height());
        QVERIFY(label.document()->size().height() > drawn.height());
    }

    // Lengths in a server's message that overflow Qt's fixed-point layout: a
    // cell padding of 1e30 kept the table layout looping for minutes, a line
    // height of 1e30px drew nothing. The text is laid out, whole, at once.
    void absurdLengthsLaidOut_data()
    {
        QTest::addColumn<QString>("html");
        // The first placeholder takes the table's attributes, the second those of its cell.
        const QString table = QStringLiteral("<table %1><tr><td %2>cell</td></tr></table><p>after it</p>");
        // clang-format off
        QTest::newRow("cell padding 1e30")    << table.arg("cellpadding=\"1e30\"", "");
        QTest::newRow("cell padding 1e8")     << table.arg("cellpadding=\"1e8\"", "");
        QTest::newRow("cell spacing 1e30")    << table.arg("cellspacing=\"1e30\"", "");
        QTest::newRow("cell style padding")   << table.arg("", "style=\"padding:1e30px\"");
        QTest::newRow("table style margin")   << table.arg("style=\"margin:1e30px\"", "");
        // The length reaches the cell through a selector, so bounding attributes alone would not
        // catch it.
        QTest::newRow("style block padding")  << "<style>td { padding: 1e30px }</style>" + table.arg("", "");
        QTest::newRow("line height 1e30px")   << "<p style=\"line-height:1e30px\">cell</p><p>after it</p>";
        // An em length is multiplied by the font size, so two absurd factors meet here and both
        // have to be bounded.
        QTest::newRow("em padding, big font") << "<p style=\"font-size:1e30px\">" + table.arg("", "style=\"padding:1e30em\"") + "</p>";
        // clang-format on
        // Bounded lengths nested as deep as a message goes.
        QString nested = QStringLiteral("cell");
        // Each round wraps the previous table in another one. Lengths add up from level to level,
        // so a bound that suits one table must also hold for the sum.
        for (int depth = 0; depth < 40; ++depth) {
            nested = QStringLiteral(
                         "<table cellpadding=\"1e30\" cellspacing=\"1e30\"><tr><td>%1</td></tr></table>")
                         .arg(nested);
        }
        QTest::newRow("40 nested tables") << nested;
    }
    void absurdLengthsLaidOut()
    {
        QFETCH(QString, html);
        const QString safe = KSUI::safeRichText(html);
        // Checked before the layout, which would not come back.
        QVERIFY2(!safe.contains(QLatin1String("1e30")) && !safe.contains(QLatin1String("1e8")),
                 qPrintable(safe));
        KSTest::WarningWatch warnings;
        KSUI::ExtendedLabel label;
        label.resize(300, 40);
        label.setHtml(safe);
        label.show();
        QVERIFY(QTest::qWaitForWindowExposed(&label));
        QCOMPARE(warnings.containing(QStringLiteral("Negative sizes")), QStringList());
        const QSizeF size = label.document()->size();
        // The text is one line of cell content or more, so a height of 20 or less means that the
        // layout overflowed or collapsed.
        QVERIFY2(size.height() > 20 && size.width() > 0,
                 qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
        QVERIFY(label.height() > 20);
        QVERIFY(label.document()->toPlainText().contains(QLatin1String("cell")));
    }

    // Qt's layout time doubles with each table level: tables past twelve levels
    // lose their frame, and their text stays.
    void deepTablesLoseTheirFrames_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<int>("kept");
        QTest::newRow("12 levels kept") << 12 << 12;
        QTest::newRow("13 levels") << 13 << 12;
        QTest::newRow("40 levels") << 40 << 12;
    }
    void deepTablesLoseTheirFrames()
    {
        QFETCH(int, depth);
        QFETCH(int, kept);
        QString html = QStringLiteral("deepest");
        // The loop builds from the inside out: h0 ends up in the innermost table and the highest
        // number in the outermost.
        for (int level = 0; level < depth; ++level)
            html = QStringLiteral("<table><tbody><tr><th>h%1</th><td>%2</td></tr></tbody></table>")
                       .arg(level)
                       .arg(html);
        // A table beside the nest, not in it. It keeps its frame only if the depth is counted down
        // again as tables close.
        html += QStringLiteral("<table><tr><td>after</td></tr></table>");
        const QString safe = KSUI::whitelistHtml(html);
        // The nest keeps its outer tables up to the limit and the sibling adds one, so at 40
        // levels the count is 13. Opening and closing tags are counted apart to catch a frame
        // removed by half.
        QCOMPARE(safe.count(QLatin1String("<table>")), kept + 1);
        QCOMPARE(safe.count(QLatin1String("</table>")), kept + 1);
        QCOMPARE(safe.count(QLatin1String("<td>")), kept + 1);
        QCOMPARE(safe.count(QLatin1String("</td>")), kept + 1);
        QVERIFY(safe.contains(QLatin1String("deepest")));
        // At 13 and 40 levels this heading sat in a table whose frame is gone, so it shows that
        // heading cells keep their text too.
        QVERIFY(safe.contains(QLatin1String("h0")));
        QVERIFY(safe.contains(QStringLiteral("h%1").arg(depth - 1)));
        QVERIFY(safe.endsWith(QLatin1String("<table><tr><td>after</td></tr></table>")));
    }

    void plainTextIsEscapedWithItsLines()
    {
        // Input without markup is escaped and wrapped in a paragraph, with a break at each new
        // line. The second input has tags, so it goes through the whitelist and its bold tag is
        // kept, not escaped.
        QCOMPARE(KSUI::safeRichText(QStringLiteral("a & b\nc")), QStringLiteral("<p>a &amp; b<br>\nc</p>"));
        QCOMPARE(KSUI::safeRichText(QStringLiteral("<b>x</b><img src=\"http://e\">")),
                 QStringLiteral("<b>x</b>"));
    }
};

QTEST_MAIN(TestSafeHtml)
#include "tst_safe_html.moc"
