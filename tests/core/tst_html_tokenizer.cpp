// The one split of markup that the cleaner, the look before reading and the
// plain fallback share, against Qt's own reading of the same text: the text
// it leaves between tags and the attribute values it reads are Qt's.

#include "core/ui/text/html_plain_text.h"
#include "core/ui/text/html_tokenizer.h"
#include "support/html_bodies.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

using namespace KSUI;

namespace {

// Text with what Qt's reading does not keep as it is left out: white space
// (Qt collapses it), break opportunities, pictures and tables' frame marks.
QString visible(QString text)
{
    // U+200B is a format character to QChar, so isSpace() does not catch it and it is tested by
    // number, as are the frame marks U+FDD0 and U+FDD1. The paragraph separators that toRawText()
    // puts between blocks do count as white space, so block boundaries drop out of the comparison.
    QString out;
    for (const QChar c : text) {
        if (!c.isSpace() && c.unicode() != 0x200B && c != QChar::ObjectReplacementCharacter &&
            c.unicode() != 0xFDD0 && c.unicode() != 0xFDD1)
            out += c;
    }
    return out;
}

// Qt keeps a picture as one object replacement character whose format names the source, so walking
// the fragments of each block gives the names in document order.
QStringList qtPictures(const QTextDocument& document)
{
    QStringList names;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isImageFormat()) {
                // Neighbouring pictures with equal formats share one fragment, so the name is
                // added once per character: two equal pictures side by side give a fragment of
                // length 2 and two names.
                for (int i = 0; i < it.fragment().length(); ++i)
                    names << format.toImageFormat().name();
            }
        }
    }
    return names;
}

// The pictures' sources as the tokenizer reads them, outside the elements
// whose content Qt does not show.
QStringList tokenizerPictures(const QString& html)
{
    QStringList names;
    QString hidden;
    // The search goes on from tag.end, so readHtmlTag() has to move past the '<' it was given even
    // where that starts no element, or this loop would not end.
    for (int i = html.indexOf(QLatin1Char('<')); i >= 0 && i < html.size();
         i = html.indexOf(QLatin1Char('<'), i)) {
        const HtmlTag tag = readHtmlTag(html, i);
        i = tag.end;
        const QString name = htmlWordText(html, tag.name).trimmed().toLower();
        // Inside a hidden element just the closing tag of the same name counts. In "<script>var s
        // = '<img src=a.png>';</script>b" the img is passed over, and "</script>" clears the
        // state.
        if (!hidden.isEmpty()) {
            if (tag.kind == HtmlTag::Kind::Closing && name == hidden)
                hidden.clear();
            continue;
        }
        if (tag.kind != HtmlTag::Kind::Element)
            continue;
        // A self-closed tag has no content to hide, so it must not set the state: no closing tag
        // would follow to clear it.
        if ((name == QLatin1String("style") || name == QLatin1String("script") ||
             name == QLatin1String("title")) &&
            !tag.selfClosing)
            hidden = name;
        if (name != QLatin1String("img"))
            continue;
        // The last src of a tag wins, and a key without a value reads as "1". An img with no src
        // still adds an empty name, so the list holds one entry for each img tag outside hidden
        // content.
        QString source;
        for (const HtmlAttribute& attribute : tag.attributes) {
            if (htmlWordText(html, attribute.name).toLower() == QLatin1String("src"))
                source = attribute.hasValue ? htmlWordText(html, attribute.value) : QStringLiteral("1");
        }
        names << source;
    }
    return names;
}

} // namespace

class TestHtmlTokenizer : public QObject
{
    Q_OBJECT
private slots:
    // The rows carry no expected result: Qt's own reading at run time is the expectation. A Qt
    // that reads one of these bodies differently therefore shows up as a failing row.
    void readsAsQtReads_data()
    {
        QTest::addColumn<QString>("html");
        // clang-format off
        QTest::newRow("quote inside an unquoted value")   << "<p title=5\"wide>one</p><p>two</p><p>three\"</p>";
        QTest::newRow("apostrophe inside a value")        << "<p title=Don't>cell</p><p>two</p><p>three'x</p>";
        QTest::newRow("quoted after white space")         << "<img src= \"a b.png\">c<img src=\n'd.png'>";
        QTest::newRow("'>' inside quotes")                << "<img src=\"a>b.png\">c<img src='d>e.png'>f";
        QTest::newRow("escaped single quote")             << "<img src='a\\'b.png'>c'd";
        QTest::newRow("quoted key")                       << "<p \"ti>tle\"=x>a</p>b";
        QTest::newRow("quote right after a value")        << "<img src=\"a.png\"title=x'y>b";
        QTest::newRow("unclosed double quote")            << "<img src=\"a.png>b</p>c";
        QTest::newRow("unclosed single quote")            << "a<img src='b.png>c";
        QTest::newRow("references in values")             << "<img src=\"a&amp;b.png\"><img src=c&lt;d.png><img src='e&amp;f.png'>g";
        QTest::newRow("empty and bare values")            << "<img src=><img src= ><img src=\"\"><img src>a";
        QTest::newRow("value ended by '='")               << "<img src=a=b.png>c<img src==d>e";
        QTest::newRow("'/' inside a value")               << "<img src=a/b.png>c<img src=d/>e<img src=f/ >g";
        QTest::newRow("white space after '<'")            << "a< img src=b.png>c< /p>d";
        QTest::newRow("no-break space before attributes") << QString("<img") + QChar(0xA0) + "src=a.png>b";
        QTest::newRow("'<' that starts no element")       << "1 < 2 > 0, a <3 b, c<>d";
        QTest::newRow("'<' inside a tag")                 << "<img src=a.png <b>c</b>d";
        QTest::newRow("comments")                         << "a<!-- <img src=x.png> -->b<!-->c-->d<!-x>e-->f<!doctype x>g";
        QTest::newRow("script and style hold tags")       << "<script>var s = '<img src=a.png>';</script>b<style>p{}</style>c";
        QTest::newRow("tag and keys in capitals")         << "<IMG SRC=\"A.png\">b<Img sRc=c.png>d";
        // clang-format on
        for (const KSTest::GeneratedBody& body : KSTest::generatedBodies()) {
            // Generated bodies longer than 16,384 UTF-16 units get no row.
            if (body.html.size() <= 16 * 1024)
                QTest::newRow(body.name.constData()) << body.html;
        }
    }
    void readsAsQtReads()
    {
        QFETCH(QString, html);
        QTextDocument document;
        document.setHtml(html);
        // toRawText() leaves picture and frame characters in place, and visible() takes them out
        // of both sides, so what remains to compare is the shown text.
        QCOMPARE(visible(plainTextOfHtml(html)), visible(document.toRawText()));
        QCOMPARE(tokenizerPictures(html), qtPictures(document));
    }
};

// QTextDocument needs fonts, so this test runs with a GUI application.
QTEST_MAIN(TestHtmlTokenizer)
#include "tst_html_tokenizer.moc"
