// Plain text from outside on its own road: built into the edit's document as
// plain text, whole up to its bound on characters, with a mark where it was
// cut past it; what the display inserts never reaches a copy or the text read
// back; the error box's message goes through the same door; and the plain
// text of HTML read as Qt reads it, in time linear in its size.

#include "core/ui/error_box.h"
#include "core/ui/text/bounded_edit.h"
#include "core/ui/text/html_cost.h"
#include "core/ui/text/html_plain_text.h"
#include "core/ui/text/shown_text_edit.h"
#include "support/plain_bodies.h"
#include "support/returns_within.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextEdit>
#include <QTextLayout>
#include <QtTest>

using namespace KSUI;

namespace {

QString withoutBreakOpportunities(QString text)
{
    return text.remove(QChar(0x200B)).remove(QChar(0x034F));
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
    if (name == QLatin1String("50,000 short lines"))
        return KSTest::shortLines(50000);
    if (name == QLatin1String("256 KB of x and newline"))
        return QStringLiteral("x\n").repeated(128 * 1024);
    if (name == QLatin1String("form feeds"))
        return KSTest::plainBody(QStringLiteral("x\f").repeated(100000));
    if (name == QLatin1String("150,000 tabs"))
        return KSTest::plainBody(QString(150000, QLatin1Char('\t')) + QStringLiteral("last words"));
    return KSTest::plainBody(QStringLiteral("Dear customer,\n\n\ta question  about your answer."));
}

// The widths an edit's view is resized to while its document holds text.
class ViewWidths : public QObject
{
public:
    explicit ViewWidths(QTextEdit* edit) : m_edit(edit) { edit->viewport()->installEventFilter(this); }
    QList<int> withText;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize && !m_edit->document()->isEmpty())
            withText.append(static_cast<QResizeEvent*>(event)->size().width());
        return false;
    }

private:
    QTextEdit* m_edit;
};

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
        QTest::newRow("50,000 short lines")     << "50,000 short lines"     << false;
        QTest::newRow("256 KB of x and newline") << "256 KB of x and newline" << false;
        QTest::newRow("form feeds")             << "form feeds"             << false;
        QTest::newRow("150,000 tabs")           << "150,000 tabs"           << false;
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
        // A rich-text edit (HTML falling back to plain) and a plain-text one.
        QPlainTextEdit plainEdit;
        plainEdit.resize(600, 400);
        {
            const KSTest::ReturnsWithin guard(QByteArray(QTest::currentDataTag()) + " in a plain-text edit");
            setBoundedPlainText(&plainEdit, text);
            plainEdit.show();
            plainEdit.grab();
        }
        if (!cut)
            QCOMPARE(withoutBreakOpportunities(plainEdit.toPlainText()), text);
        QTextEdit edit;
        edit.resize(600, 400);
        {
            const KSTest::ReturnsWithin guard(QTest::currentDataTag());
            setBoundedPlainText(&edit, text);
            edit.show();
            edit.grab(); // lays out and paints as a shown window does
        }
        // Below Qt's fixed-point limit on a document's height.
        const qreal height = edit.document()->documentLayout()->documentSize().height();
        QVERIFY2(height > 0 && height < (1 << 23), qPrintable(QString::number(height)));
        QCOMPARE(plainEdit.toPlainText(), edit.toPlainText());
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

    // A letter with a long run of marks that take room (scripts the fonts
    // here lack, drawn as boxes) is laid out as one piece on its line, as a
    // long word is: never a group of its marks a line, which costs Qt time
    // that grows faster than the groups. Marks that take none stack on it.
    void marksTakingRoomStayOnOneLine_data()
    {
        QTest::addColumn<int>("mark");
        QTest::newRow("Syriac") << 0x0730;
        QTest::newRow("Tibetan") << 0x0F71;
        QTest::newRow("Thai") << 0x0E31;
        QTest::newRow("acute, no room") << 0x0301;
    }
    void marksTakingRoomStayOnOneLine()
    {
        QFETCH(int, mark);
        const QString text = KSTest::plainBody(QLatin1Char('a') + QString(20000, QChar(mark)) + " end");
        QTextEdit edit;
        edit.setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        edit.resize(600, 400);
        QPlainTextEdit plainEdit;
        plainEdit.setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        plainEdit.resize(600, 400);
        {
            const KSTest::ReturnsWithin guard(QTest::currentDataTag());
            setBoundedPlainText(&edit, text);
            edit.show();
            edit.grab();
            setBoundedPlainText(&plainEdit, text);
            plainEdit.show();
            plainEdit.grab();
        }
        for (const QTextDocument* document : {edit.document(), plainEdit.document()}) {
            int lines = 0;
            for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
                lines += block.layout() ? block.layout()->lineCount() : 0;
            // The first line, the letter in the pieces of a few thousand
            // characters Qt shapes a run in, and the last word: never the
            // 667 lines of a group a line.
            QVERIFY2(lines > 0 && lines <= 16, qPrintable(QString::number(lines)));
        }
        QCOMPARE(shownSourceText(*edit.document()), text);
    }

    // A shown edit given a text taller than its view lays it out once, at the
    // width its bar leaves: the bar is there as soon as the text is, and the
    // document is as wide as the view beside it. Laid out without the bar
    // first, the whole text would be laid out again when it shows.
    void tallTextLaidOutWithItsBar_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("html");
        QTest::addColumn<bool>("tall");
        QTest::addColumn<bool>("endWaits");
        // clang-format off
        QTest::newRow("tab x, plain")        << QString("\tx").repeated(20000)                       << false << true  << false;
        QTest::newRow("words, plain")        << KSTest::plainWords(64 * 1024)                        << false << true  << true;
        QTest::newRow("lines, plain")        << KSTest::plainWords(256 * 1024)                       << false << true  << true;
        QTest::newRow("tab x, preformatted") << "<pre>" + QString("\tx").repeated(20000) + "</pre>" << true  << true  << false;
        QTest::newRow("one line, plain")     << QString("a short line")                              << false << false << false;
        // clang-format on
    }
    void tallTextLaidOutWithItsBar()
    {
        QFETCH(QString, text);
        QFETCH(bool, html);
        QFETCH(bool, tall);
        QTextEdit edit;
        edit.resize(600, 200);
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        // Each width the view takes while the document holds the text: each
        // lays the whole text out again.
        ViewWidths widths(&edit);
        if (html)
            setBoundedHtml(&edit, text);
        else
            setBoundedPlainText(&edit, text);
        edit.grab();
        QCOMPARE(edit.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        QCOMPARE(edit.verticalScrollBar()->isVisibleTo(&edit), tall);
        QCOMPARE(widths.withText, QList<int>());
        // Past its view, a text of many blocks is laid out as Qt does, a step
        // at each turn of the event loop, not all at once.
        QFETCH(bool, endWaits);
        const QTextBlock last = edit.document()->lastBlock();
        QCOMPARE(last.layout()->lineCount() == 0, endWaits);
        QTRY_VERIFY(last.layout()->lineCount() > 0);
        QVERIFY(edit.verticalScrollBar()->isVisibleTo(&edit) == tall);
    }

    // A text of a thousand lines or more goes into fewer blocks: at most a
    // hundred lines to a block, and fewer where they are long. Qt lays out a
    // block whole where it lays out only part of a text.
    void fewerBlocksForManyLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("mostLines");
        QTest::addColumn<int>("mostBlocks");
        const QString prose = QStringLiteral("lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod\n");
        // clang-format off
        QTest::newRow("999 lines, kept")        << prose.repeated(999)                 << 1   << 1000;
        QTest::newRow("3,000 lines of prose")   << prose.repeated(3000)                << 30  << 3000 / 29 + 1;
        QTest::newRow("131,072 lines of x")     << QString("x\n").repeated(131072)     << 100 << 131072 / 100 + 1;
        QTest::newRow("CRLF lines of prose")    << QString(prose).replace("\n", "\r\n").repeated(3000) << 30 << 3000 / 29 + 1;
        QTest::newRow("one long line in many")  << QString("x\n").repeated(2000) + QString(50000, 'w') + QString("\nx").repeated(2000) << 100 << 42;
        // clang-format on
    }
    void fewerBlocksForManyLines()
    {
        QFETCH(QString, text);
        QFETCH(int, mostLines);
        QFETCH(int, mostBlocks);
        QTextDocument document;
        document.setPlainText(inFewerBlocks(text));
        QVERIFY(document.blockCount() <= mostBlocks);
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            const QString lines = block.text();
            QVERIFY2(lines.count(QChar::LineSeparator) < mostLines, qPrintable(QString::number(lines.count(QChar::LineSeparator))));
            // A block holds at most 2,048 characters but for the line that
            // passes them.
            const int lastBreak = lines.lastIndexOf(QChar::LineSeparator);
            QVERIFY2(lastBreak < 2048, qPrintable(QString::number(lastBreak)));
        }
        QString back = document.toPlainText();
        back.replace(QChar::LineSeparator, QLatin1Char('\n'));
        QCOMPARE(back, QString(text).replace("\r\n", "\n"));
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

    // A break opportunity goes only between graphemes, a joiner after every
    // thirty combining marks in a row: the text without them is the text.
    void displayMarksKeepCharactersWhole_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("breaks");
        QTest::addColumn<int>("joiners");
        const QString face = QStringLiteral("\U0001F600");
        const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
        // clang-format off
        QTest::newRow("a then 300 emoji")        << QStringLiteral("a") + face.repeated(300)               << 3 << 0;
        QTest::newRow("300 emoji")               << face.repeated(300)                                     << 2 << 0;
        QTest::newRow("family sequences")        << QStringLiteral("ab") + family.repeated(60)             << 2 << 0;
        QTest::newRow("letters with marks")      << QStringLiteral("e\u0301\u0327").repeated(150)          << 2 << 0;
        QTest::newRow("200 letters")             << QString(200, QLatin1Char('x'))                         << 0 << 0;
        QTest::newRow("201 letters")             << QString(201, QLatin1Char('x'))                         << 1 << 0;
        QTest::newRow("30 marks")                << QLatin1Char('a') + QString(30, QChar(0x0301))          << 0 << 0;
        QTest::newRow("31 marks")                << QLatin1Char('a') + QString(31, QChar(0x0301))          << 0 << 1;
        QTest::newRow("61 marks")                << QLatin1Char('a') + QString(61, QChar(0x0301))          << 0 << 2;
        QTest::newRow("marks apart")             << QStringLiteral("a\u0301").repeated(40)                 << 0 << 0;
        QTest::newRow("pair marks")              << QLatin1Char('a') + QStringLiteral("\U0001D167").repeated(31) << 0 << 1;
        // clang-format on
    }
    void displayMarksKeepCharactersWhole()
    {
        QFETCH(QString, text);
        QFETCH(int, breaks);
        QFETCH(int, joiners);
        const QString shown = boundedPlainText(text);
        QCOMPARE(int(shown.count(QChar(0x200B))), breaks);
        QCOMPARE(int(shown.count(QChar(0x034F))), joiners);
        QCOMPARE(withoutBreakOpportunities(shown), text);
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
        int removed = 0;
        for (int i = 0; i < shown.size(); ++i) {
            if (shown[i] == QChar(0x200B)) {
                graphemes.setPosition(i - removed);
                QVERIFY2(graphemes.isAtBoundary(), qPrintable(QString::number(i)));
                ++removed;
            } else if (shown[i] == QChar(0x034F)) {
                ++removed;
            }
            // No half of a pair alone.
            if (shown[i].isHighSurrogate())
                QVERIFY(i + 1 < shown.size() && shown[i + 1].isLowSurrogate());
            if (shown[i].isLowSurrogate())
                QVERIFY(i > 0 && shown[i - 1].isHighSurrogate());
        }
    }

    // A copy of what a display shows is the text as it came: the marks the
    // display inserted stay out, one the text held stays in.
    void copyLeavesDisplayMarksOut_data()
    {
        QTest::addColumn<QString>("road");
        QTest::newRow("plain-text edit") << "plain-text edit";
        QTest::newRow("rich-text edit, plain text") << "rich-text edit, plain text";
        QTest::newRow("rich-text edit, HTML") << "rich-text edit, HTML";
    }
    void copyLeavesDisplayMarksOut()
    {
        QFETCH(QString, road);
        const QString text = QStringLiteral("held\u200Bmark ") + QLatin1Char('a') +
                             QStringLiteral("\U0001F600").repeated(300) + QLatin1Char(' ') +
                             QLatin1Char('o') + QString(100, QChar(0x0308));
        ShownPlainTextEdit plain;
        ShownTextEdit rich;
        if (road == QLatin1String("plain-text edit"))
            setBoundedPlainText(&plain, text);
        else if (road == QLatin1String("rich-text edit, plain text"))
            setBoundedPlainText(&rich, text);
        else
            setBoundedHtml(&rich, QStringLiteral("<p>") + text + QStringLiteral("</p>"));
        const bool isPlain = road == QLatin1String("plain-text edit");
        const QString shown = isPlain ? plain.toPlainText() : rich.toPlainText();
        QVERIFY(shown.size() > text.size());
        QGuiApplication::clipboard()->clear();
        if (isPlain) {
            plain.selectAll();
            plain.copy();
        } else {
            rich.selectAll();
            rich.copy();
        }
        QCOMPARE(QGuiApplication::clipboard()->text(), text);
        // A part of it: from inside the emoji to the end.
        QTextCursor part = isPlain ? plain.textCursor() : rich.textCursor();
        part.setPosition(100);
        part.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        if (isPlain) {
            plain.setTextCursor(part);
            plain.copy();
        } else {
            rich.setTextCursor(part);
            rich.copy();
        }
        const QString copied = QGuiApplication::clipboard()->text();
        QVERIFY(text.endsWith(copied));
        QCOMPARE(copied.count(QChar(0x200B)), 0);
        QCOMPARE(shownSourceText(isPlain ? *plain.document() : *rich.document()), text);
    }

    // The error box's message goes through the door: shown whole, read back
    // as given, whatever its size up to the plain bound.
    void errorBoxMessageShownWhole_data()
    {
        QTest::addColumn<QString>("body");
        QTest::newRow("256 KB text") << "256 KB text";
        QTest::newRow("256 KB of x and newline") << "256 KB of x and newline";
        QTest::newRow("200,000-character word") << "200,000-character word";
    }
    void errorBoxMessageShownWhole()
    {
        QFETCH(QString, body);
        const QString text = bodyNamed(body);
        ErrorBox box(QIcon(), QStringLiteral("Error"), QString(), QDialogButtonBox::Ok);
        {
            const KSTest::ReturnsWithin guard(QTest::currentDataTag());
            box.setText(text);
            box.show();
            box.grab();
        }
        QCOMPARE(box.text(), text);
        const auto* area = box.findChild<QPlainTextEdit*>();
        QVERIFY(area);
        QCOMPARE(withoutBreakOpportunities(area->toPlainText()), text);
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

    // Preformatted text keeps its lines and tabs, as Qt reads it.
    void preformattedReadAsQtReadsIt_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("shown");
        // clang-format off
        QTest::newRow("lines, tabs and returns")  << "<pre>a\r\nb\tc\n\nd</pre>"            << "a\nb\tc\n\nd";
        QTest::newRow("break after the tag")      << "<pre>\nx\ny\n</pre>"                  << "x\ny";
        QTest::newRow("text around")              << "a<pre>x\ny</pre>b\nc"                  << "a\nx\ny\nb c";
        QTest::newRow("elements inside")          << "<pre>a<b>x\ny</b>\nz</pre>"            << "ax\ny\nz";
        QTest::newRow("nested, closed one by one") << "<pre><pre>a\nb</pre>c\nd</pre>e\nf"  << "a\nb\nc\nd\ne f";
        QTest::newRow("empty lines at the end")   << "<pre>x\n\n</pre>y"                    << "x\n\ny";
        QTest::newRow("tag in capitals")          << "<PRE>x\ny</PRE>z\nw"                  << "x\ny\nz w";
        // clang-format on
    }
    void preformattedReadAsQtReadsIt()
    {
        QFETCH(QString, html);
        QFETCH(QString, shown);
        QCOMPARE(plainTextOfHtml(html), shown);
        QTextDocument document;
        document.setHtml(html);
        QCOMPARE(document.toPlainText(), shown);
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
