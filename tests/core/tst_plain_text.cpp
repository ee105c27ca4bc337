// Plain text from outside on its own road: built into the edit's document as
// plain text, as far as its bound on lines and characters allows, with a
// mark where it was cut; and the plain text of HTML read as Qt reads it, in
// time linear in its size.

#include "core/ui/text/bounded_edit.h"
#include "core/ui/text/html_plain_text.h"
#include "support/plain_bodies.h"
#include "support/returns_within.h"

#include <QAbstractTextDocumentLayout>
#include <QTextEdit>
#include <QtTest>

using namespace KSUI;

namespace {

QString withoutBreakOpportunities(QString text)
{
    return text.remove(QChar(0x200B));
}

// Qt's own reading of an HTML text, as it stands (no-break spaces kept).
QString qtReading(const QString& html)
{
    QTextDocument document;
    document.setHtml(html);
    return document.toRawText();
}

QString bodyNamed(const QString& name)
{
    if (name == QLatin1String("256 KB of newlines"))
        return KSTest::newlines(256 * 1024);
    if (name == QLatin1String("131,072 lines"))
        return KSTest::shortLines(131072);
    if (name == QLatin1String("600,000 lines"))
        return KSTest::shortLines(600000);
    if (name == QLatin1String("1.2 MB text"))
        return KSTest::plainWords(1200 * 1024);
    if (name == QLatin1String("200,000-character word"))
        return KSTest::longWord(200000);
    if (name == QLatin1String("256 KB text"))
        return KSTest::plainWords(256 * 1024 - 100);
    return KSTest::plainBody(QStringLiteral("Dear customer,\n\n\ta question  about your answer."));
}

} // namespace

class TestPlainText : public QObject
{
    Q_OBJECT
private slots:
    void plainRoadIsBounded_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("cut");
        // clang-format off
        QTest::newRow("letter")                 << "letter"                 << false;
        QTest::newRow("200,000-character word") << "200,000-character word" << false;
        QTest::newRow("256 KB text")            << "256 KB text"            << false;
        QTest::newRow("131,072 lines")          << "131,072 lines"          << true;
        QTest::newRow("256 KB of newlines")     << "256 KB of newlines"     << true;
        QTest::newRow("600,000 lines")          << "600,000 lines"          << true;
        QTest::newRow("1.2 MB text")            << "1.2 MB text"            << true;
        // clang-format on
    }
    void plainRoadIsBounded()
    {
        QFETCH(QString, body);
        QFETCH(bool, cut);
        const QString text = bodyNamed(body);
        QTextEdit edit;
        edit.resize(600, 400);
        {
            const KSTest::ReturnsWithin guard(QTest::currentDataTag());
            setBoundedPlainText(&edit, text);
            edit.show();
            edit.grab(); // lays out and paints as a shown window does
        }
        const qreal height = edit.document()->documentLayout()->documentSize().height();
        QVERIFY2(height > 0 && height < PlainTextBound::kMaxHeight, qPrintable(QString::number(height)));
        const QString shown = withoutBreakOpportunities(edit.toPlainText());
        if (!cut) {
            // Plain text as it stands: white space, tabs and empty lines kept.
            QCOMPARE(shown, text);
            return;
        }
        const QString mark = QLatin1Char('\n') + plainTextCutMark();
        QVERIFY(shown.endsWith(mark));
        const QString kept = shown.chopped(mark.size());
        QVERIFY(kept.startsWith(KSTest::kPlainFirstLine));
        QVERIFY(text.startsWith(kept));
        QVERIFY(kept.size() <= PlainTextBound::kMaxCharacters);
    }

    // The mark goes on a line of its own, and never splits a pair that
    // stands for one character.
    void cutKeepsCharactersWhole()
    {
        const QString face = QStringLiteral("\U0001F600");
        const QString shown = boundedPlainText(face.repeated(PlainTextBound::kMaxCharacters));
        const QString mark = QLatin1Char('\n') + plainTextCutMark();
        QVERIFY(shown.endsWith(mark));
        const QString kept = withoutBreakOpportunities(shown.chopped(mark.size()));
        QVERIFY(!kept.isEmpty());
        QCOMPARE(kept.size() % 2, 0);
        QCOMPARE(kept, face.repeated(kept.size() / 2));
    }

    void referencesReadAsQtReadsThem_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("shown");
        // clang-format off
        QTest::newRow("issue's example")         << "caf&eacute; &euro;5 &#128512;" << "caf\u00e9 \u20ac5 \U0001F600";
        QTest::newRow("upper-case name")         << "&Eacute;&THORN;&Dagger;"       << "\u00c9\u00de\u2021";
        QTest::newRow("name in the wrong case")  << "&EURO;"                        << "&EURO;";
        QTest::newRow("longest name")            << "&thetasym;"                    << "\u03d1";
        QTest::newRow("unknown name")            << "&bogus; &"                     << "&bogus; &";
        QTest::newRow("no semicolon")            << "&eacute x"                     << "&eacute x";
        QTest::newRow("closed by the text's end") << "&eacute &amp"                 << "&eacute &";
        QTest::newRow("semicolon too far")       << "&#00000065; &#0000065;"        << "&#00000065; A";
        QTest::newRow("space in the name")       << "&#6 5;"                        << "&#6 5;";
        QTest::newRow("hexadecimal")             << "&#x41;&#X42;&#x1f600;"         << "AB\U0001F600";
        QTest::newRow("old code page")           << "&#128;&#150;&#x99;"            << "\u20ac\u2013\u2122";
        QTest::newRow("empty and bare")          << "&; &#; &#x;"                   << "&; &#; &#x;";
        QTest::newRow("no-break space kept")     << "a&nbsp;b"                      << "a\u00a0b";
        QTest::newRow("markup characters")       << "&lt;p&gt; &quot;&apos;&amp;"   << "<p> \"'&";
        // clang-format on
    }
    void referencesReadAsQtReadsThem()
    {
        QFETCH(QString, html);
        QFETCH(QString, shown);
        QCOMPARE(plainTextOfHtml(html), shown);
        QCOMPARE(qtReading(html), shown);
    }

    // Each '&' looks no further than the longest name Qt reads.
    void ampersandsReadInLinearTime_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("250,000") << 250000;
        QTest::newRow("1,000,000") << 1000000;
    }
    void ampersandsReadInLinearTime()
    {
        QFETCH(int, count);
        const QString html =
            QStringLiteral("<p>") + QString(count, QLatin1Char('&')) + QStringLiteral("</p>");
        QString shown;
        {
            const KSTest::ReturnsWithin guard(QTest::currentDataTag(), std::chrono::seconds(30));
            shown = withoutBreakOpportunities(plainTextOfHtml(html));
        }
        const QString mark = QLatin1Char('\n') + plainTextCutMark();
        if (count <= PlainTextBound::kMaxCharacters) {
            QCOMPARE(shown, QString(count, QLatin1Char('&')));
        } else {
            QVERIFY(shown.endsWith(mark));
            QCOMPARE(shown.chopped(mark.size()), QString(PlainTextBound::kMaxCharacters, QLatin1Char('&')));
        }
    }
};

QTEST_MAIN(TestPlainText)
#include "tst_plain_text.moc"
