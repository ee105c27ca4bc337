// The whitelist that server rich text passes before a label shows it.

#include "ui/kit/text/safe_html.h"

#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTextDocument>

class TestSafeHtml : public QObject
{
    Q_OBJECT
private slots:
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
        QTest::newRow("script in capitals") << "x<SCRIPT type=text/javascript>evil()</SCRIPT >y"
                                            << "xy";
        QTest::newRow("unclosed script eats the rest") << "ok<script>evil()"
                                                       << "ok";
        QTest::newRow("remote image") << "a<img src=\"http://evil.example/x.png\">b"
                                      << "ab";
        QTest::newRow("remote image in capitals") << "<IMG SRC='HTTPS://EVIL.EXAMPLE/X.PNG'>"
                                                  << "";
        QTest::newRow("local file image") << "<img src=\"file:///etc/passwd\">"
                                          << "";
        QTest::newRow("relative image") << "<img src=\"photo.png\" width=\"5\">"
                                        << "";
        QTest::newRow("image without source") << "<img>"
                                              << "";
        QTest::newRow("resource image kept") << "<img src=\":/images/background\" width=\"10\">"
                                             << "<img src=\":/images/background\" width=\"10\">";
        QTest::newRow("data image kept") << "<img src=\"data:image/png;base64,AAAA\">"
                                         << "<img src=\"data:image/png;base64,AAAA\">";
        QTest::newRow("link keeps its text") << "<a href=\"http://evil.example\">click</a>"
                                             << "click";
        QTest::newRow("script link keeps its text") << "<a href=\"javascript:run()\">go</a>"
                                                    << "go";
        QTest::newRow("event handler dropped") << "<b onclick=\"run()\" onmouseover=x>t</b>"
                                               << "<b>t</b>";
        QTest::newRow("style fetching an image") << "<p style=\"background-image: URL(http://e/x.png)\">t</p>"
                                                 << "<p>t</p>";
        QTest::newRow("style hiding a word in escapes") << "<p style=\"background:u\\72l(http://e)\">t</p>"
                                                        << "<p>t</p>";
        QTest::newRow("background attribute")
            << "<table background=\"http://e/x.png\"><tr><td>c</td></tr></table>"
            << "<table><tr><td>c</td></tr></table>";
        QTest::newRow("style sheet link") << "<link rel=\"stylesheet\" href=\"http://e/s.css\">t"
                                          << "t";
        QTest::newRow("style block importing") << "<style>@import url(http://e/s.css);</style>t"
                                               << "t";
        QTest::newRow("plain style block kept") << "<style>p { color: red; }</style>t"
                                                << "<style>p { color: red; }</style>t";
        QTest::newRow("style block, url( by decimal reference")
            << "<style>body { background: &#117;rl(/etc/passwd); }</style>t"
            << "t";
        QTest::newRow("style block, url( by hex reference")
            << "<style>body { background: u&#x72;l(file:///x.png); }</style>t"
            << "t";
        QTest::newRow("style block, named reference") << "<style>p { font-family: a&amp;b; }</style>t"
                                                      << "t";
        QTest::newRow("style block, CSS escape") << "<style>p { background: \\75 rl(x.png); }</style>t"
                                                 << "t";
        QTest::newRow("style attribute reference stays text")
            << "<p style=\"background: &#117;rl(x.png)\">t</p>"
            << "<p style=\"background: &amp;#117;rl(x.png)\">t</p>";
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
        QTest::newRow("unterminated tag is text") << "<img src=\"http://e"
                                                  << "&lt;img src=\"http://e";
        QTest::newRow("tag inside a tag") << "<scr<script>ipt>x"
                                          << "&lt;scr";
        QTest::newRow("quotes in values re-escaped") << "<font face='a\"b'>x</font>"
                                                     << "<font face=\"a&quot;b\">x</font>";
        QTest::newRow("meta keeps name and content only")
            << "<meta name=\"qrichtext\" content=\"1\" http-equiv=\"refresh\" />"
            << "<meta name=\"qrichtext\" content=\"1\" />";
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
            QVariant loadResource(int, const QUrl& name) override
            {
                requested << name.toString();
                return QVariant();
            }
        } document;
        document.setHtml(KSUI::whitelistHtml(html));
        document.setTextWidth(200);
        document.size();
        QImage image(200, 100, QImage::Format_ARGB32);
        QPainter painter(&image);
        document.drawContents(&painter);
        QCOMPARE(document.requested, QStringList());
    }

    void plainTextIsEscapedWithItsLines()
    {
        QCOMPARE(KSUI::safeRichText(QStringLiteral("a & b\nc")), QStringLiteral("<p>a &amp; b<br>\nc</p>"));
        QCOMPARE(KSUI::safeRichText(QStringLiteral("<b>x</b><img src=\"http://e\">")),
                 QStringLiteral("<b>x</b>"));
    }
};

QTEST_MAIN(TestSafeHtml)
#include "tst_safe_html.moc"
