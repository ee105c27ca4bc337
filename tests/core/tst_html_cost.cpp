// The look before reading counts the grid Qt's reader builds for a table, as
// spans push cells right, not the cells written, and the text laid out in its
// narrow cells: past what Qt reads and lays out in time, the body is shown as
// plain text without being read, its text whole.

#include "core/ui/text/bounded_edit.h"
#include "core/ui/text/html_cost.h"
#include "core/ui/text/layout_bound.h"
#include "support/html_bodies.h"

#include <QTextDocument>
#include <QTextEdit>
#include <QtTest>

using KSTest::repeated;

namespace {

QString table(const QString& row, int rows)
{
    return QStringLiteral("<table>") + repeated(row, rows) + QStringLiteral("</table>");
}

} // namespace

class TestHtmlCost : public QObject
{
    Q_OBJECT
private slots:
    void gridOfSpansCounted_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("unreadable");
        const QString text = KSTest::words(600);
        // clang-format off
        QTest::newRow("rowspan 1000 in 500 rows")                << table("<tr><td rowspan=\"1000\">x</td></tr>", 500)                           << true;
        QTest::newRow("rowspan 100 in 1999 rows")                << table("<tr><td rowspan=\"100\">x</td></tr>", 1999)                           << true;
        QTest::newRow("rowspan 61, colspan 10 in 96 rows")       << table("<tr><td rowspan=\"61\" colspan=\"10\">" + text + "</td></tr>", 96)    << true;
        QTest::newRow("rowspan 100 beside a cell, 500 rows")     << table("<tr><td rowspan=100>x</td><td>y</td></tr>", 500)                      << true;
        QTest::newRow("colspan 100 in 400 rows")                 << table("<tr><td colspan=\"100\">x</td></tr>", 400)                            << true;
        QTest::newRow("rowspan by reference")                    << table("<tr><td rowspan=\"1&#48;00\">x</td></tr>", 500)                       << true;
        QTest::newRow("rowspan key by reference")                << table("<tr><td row&#115;pan=\"1000\">x</td></tr>", 500)                      << true;
        QTest::newRow("rowspan behind a no-break space")         << table(QString("<tr><td") + QChar(0xA0) + "rowspan=1000>x</td></tr>", 500)    << true;
        QTest::newRow("rows without their table")                << repeated("<tr><td rowspan=\"1000\">x</td></tr>", 500)                        << true;
        QTest::newRow("rowspan 2 in 1000 rows")                  << table("<tr><td rowspan=\"2\">x</td></tr>", 1000)                             << false;
        QTest::newRow("rowspan 1000 in 20 rows")                 << table("<tr><td rowspan=\"1000\">x</td></tr>", 20)                            << false;
        QTest::newRow("rowspan written as no number Qt reads")   << table("<tr><td rowspan=\"1e3\">x</td></tr>", 500)                            << false;
        QTest::newRow("rowspan inside a quoted value")           << table("<tr><td title=\"rowspan=1000\">x</td></tr>", 500)                     << false;
        QTest::newRow("rowspan 61 in 130 rows of mixed text")    << table("<tr><td rowspan=\"61\">" + KSTest::scriptTexts(46).join(' ') + "</td></tr>", 130) << true;
        QTest::newRow("ten columns of 32 KB text")               << table("<tr>" + repeated("<td>" + KSTest::words(120) + "</td>", 10) + "</tr>", 30) << true;
        QTest::newRow("one cell of 200 KB text")                 << table("<tr><td>" + KSTest::words(200000) + "</td></tr>", 1)                  << false;
        QTest::newRow("two columns of 100 KB text")              << table("<tr>" + repeated("<td>" + KSTest::words(1000) + "</td>", 2) + "</tr>", 50) << false;
        QTest::newRow("a table of 40 by 40")                     << table("<tr>" + repeated("<td>x</td>", 40) + "</tr>", 40)                     << false;
        // clang-format on
    }
    void gridOfSpansCounted()
    {
        QFETCH(QString, body);
        QFETCH(bool, unreadable);
        const KSUI::HtmlCost cost = KSUI::scanHtmlCost(body);
        QCOMPARE(cost.unreadable, unreadable);
        QVERIFY(!cost.cheap || !unreadable);
    }

    // Shown as plain text unread, every cell's text is there; read by Qt, the
    // empty cells of its grid had crowded the text out past the plain bound.
    void gridPastTheBoundShownWhole_data()
    {
        QTest::addColumn<QString>("body");
        // clang-format off
        QTest::newRow("rowspan 1000 in 500 rows") << table("<tr><td rowspan=\"1000\">x</td></tr>", 500);
        QTest::newRow("rowspan 100 in 1999 rows") << table("<tr><td rowspan=\"100\">x</td></tr>", 1999);
        // clang-format on
    }
    void gridPastTheBoundShownWhole()
    {
        QFETCH(QString, body);
        const int cells = body.count(QLatin1String("<td"));
        QTextEdit details;
        KSUI::setBoundedHtml(&details, body + KSTest::bodyMarker());
        QCOMPARE(details.toPlainText().count(QLatin1Char('x')), cells);
        QVERIFY(details.toPlainText().contains(KSTest::bodyMarker()));
        QTextDocument label;
        label.setHtml(KSUI::layoutBoundedHtml(body + KSTest::bodyMarker()));
        QCOMPARE(label.toPlainText().count(QLatin1Char('x')), cells);
    }

    // Each line of preformatted text is a block to Qt's reader: past what it
    // reads in time, the body goes to the plain road unread.
    void preformattedLinesCounted_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("unreadable");
        const QString lines = repeated("x\n", 20000);
        // clang-format off
        QTest::newRow("20,000 lines")                 << "<pre>" + lines + "</pre>"                  << true;
        QTest::newRow("131,000 lines")                << "<pre>" + repeated("x\n", 131000) + "</pre>" << true;
        QTest::newRow("unclosed")                     << "<p>a</p><pre>" + lines                     << true;
        QTest::newRow("tag in capitals")              << "<PRE>" + lines + "</PRE>"                  << true;
        QTest::newRow("inner one closed")             << "<pre><pre>x</pre>" + lines + "</pre>"      << true;
        QTest::newRow("10,000 lines")                 << "<pre>" + repeated("x\n", 10000) + "</pre>" << false;
        QTest::newRow("lines after it closed")        << "<pre>x</pre>" + lines                      << false;
        QTest::newRow("lines in a paragraph")         << "<p>" + lines + "</p>"                      << false;
        QTest::newRow("word pre in a value")          << "<p title=\"<pre>\">" + lines + "</p>"    << false;
        // clang-format on
    }
    void preformattedLinesCounted()
    {
        QFETCH(QString, body);
        QFETCH(bool, unreadable);
        QCOMPARE(KSUI::scanHtmlCost(body).unreadable, unreadable);
    }

    // Each paragraph, rule, item and heading, and the text after each one's
    // end, is a block to Qt's reader: past what is read and laid out in time,
    // the body goes to the plain road unread.
    void blocksCounted_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("unreadable");
        // clang-format off
        QTest::newRow("paragraphs 64,000")            << repeated("<p>x", 64000)                  << true;
        QTest::newRow("rules 64,000")                 << repeated("<hr>", 64000)                  << true;
        QTest::newRow("rules 16,385")                 << repeated("<hr>", 16385)                  << true;
        QTest::newRow("ends of paragraphs 16,385")    << repeated("</p>x", 16385)                 << true;
        QTest::newRow("headings in capitals 8,200")   << repeated("<H1>x</H1>", 8200)             << true;
        QTest::newRow("paragraphs closed 8,200")      << repeated("<p>x</p>", 8200)               << true;
        QTest::newRow("rules 16,384")                 << repeated("<hr>", 16384)                  << false;
        QTest::newRow("paragraphs closed 8,000")      << repeated("<p>x</p>", 8000)               << false;
        QTest::newRow("spans 20,000")                 << repeated("<span>x</span>", 20000)        << false;
        // clang-format on
    }
    void blocksCounted()
    {
        QFETCH(QString, body);
        QFETCH(bool, unreadable);
        QCOMPARE(KSUI::scanHtmlCost(body).unreadable, unreadable);
    }

    // Shown as plain text unread, every line is there as Qt reads it, tabs
    // and empty lines too, and the text read back is Qt's reading.
    void preformattedLinesShownWhole()
    {
        QString lines;
        for (int line = 0; line < 20000; ++line)
            lines += QStringLiteral("%1\tline\n%2").arg(line).arg(line % 100 == 0 ? "\n" : "");
        const QString body = "<p>Log:</p><pre>\n" + lines + "</pre><p>end</p>";
        QTextDocument qt;
        qt.setHtml(body);
        QTextEdit details;
        KSUI::setBoundedHtml(&details, body);
        QCOMPARE(details.toPlainText(), qt.toPlainText());
        QCOMPARE(KSUI::shownSourceText(*details.document()), qt.toPlainText());
    }
};

QTEST_MAIN(TestHtmlCost)
#include "tst_html_cost.moc"
