// Generated bodies, in every spelling a quick look may read otherwise than Qt:
// what the look before reading lets through untouched has a Qt reading within
// the bound, every body is shown, with its text, on every road, and the height
// the bound counts is never below what Qt lays the bounded document out to.

#include "core/ui/text/bounded_edit.h"
#include "core/ui/text/html_cost.h"
#include "core/ui/text/layout_bound.h"
#include "core/ui/text/shown_text_edit.h"
#include "runner/test_slice.h"
#include "support/html_bodies.h"
#include "support/plain_bodies.h"
#include "support/returns_within.h"
#include "ui/kit/text/message_edits.h"
#include "ui/kit/text/safe_html.h"
#include "ui/kit/widgets/extended_label.h"
#include "ui/kit/widgets/plain_text_label.h"

#include <QAbstractTextDocumentLayout>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextOption>

#include <utility>

namespace {

// The height Qt lays its own reading of a body out to at the narrowest width,
// when the bound keeps that reading as it is; below zero when it does not.
qreal heightOfKeptReading(const QString& body)
{
    QTextDocument document;
    document.setHtml(body);
    const QString before = document.toHtml();
    KSUI::boundLayout(document);
    if (document.toHtml() != before)
        return -1;
    document.setTextWidth(300);
    return document.size().height();
}

enum class Road
{
    ChatLabel,
    RawEdit,
    BoundedString
};

struct RoadShown
{
    qreal height = -1;
    int widgetHeight = -1;
    QString text;
};

RoadShown shownOn(Road road, const QString& body)
{
    RoadShown shown;
    QTextEdit* edit = nullptr;
    KSUI::ExtendedLabel label;
    QTextEdit raw;
    if (road == Road::RawEdit) {
        // Error details, the message editor and cell comments take raw HTML.
        raw.resize(600, 200);
        KSUI::setBoundedHtml(&raw, body);
        edit = &raw;
    } else {
        label.resize(600, 40);
        if (road == Road::ChatLabel)
            KSUI::setSafeRichText(&label, body);
        else
            label.setHtml(KSUI::layoutBoundedHtml(body));
        edit = &label;
    }
    edit->show();
    if (!QTest::qWaitForWindowExposed(edit))
        return shown;
    shown.height = edit->document()->size().height();
    shown.widgetHeight = edit->height();
    shown.text = edit->document()->toPlainText();
    return shown;
}

// ---- Texts of the plain road and their display marks ----------------------

// Where a shown text breaks a character: half a pair alone, or a break
// opportunity inside a grapheme of the text without its marks. Empty when none.
QString brokenCharacters(const QString& shown)
{
    QString bare = shown;
    bare.remove(QChar(0x200B)).remove(QChar(0x034F));
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, bare);
    int removed = 0;
    for (int i = 0; i < shown.size(); ++i) {
        const QChar c = shown[i];
        if (c.isHighSurrogate() && !(i + 1 < shown.size() && shown[i + 1].isLowSurrogate()))
            return QStringLiteral("lone high surrogate at %1").arg(i);
        if (c.isLowSurrogate() && !(i > 0 && shown[i - 1].isHighSurrogate()))
            return QStringLiteral("lone low surrogate at %1").arg(i);
        if (c == QChar(0x200B) || c == QChar(0x034F)) {
            graphemes.setPosition(i - removed);
            if (c == QChar(0x200B) && !graphemes.isAtBoundary())
                return QStringLiteral("break inside a grapheme at %1").arg(i);
            ++removed;
        }
    }
    return QString();
}

// HTML reads white space as one space: the text's other characters.
QString withoutSpaces(QString text)
{
    text.remove(QChar(0x200B)).remove(QChar(0x034F));
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

enum class TextRoad
{
    PlainLabel,
    ChatLabel,
    PlainInRichEdit,
    PreInRawEdit,
    BoundedString
};

struct TextShown
{
    qreal height = -1;
    int widgetHeight = -1;
    QString shown;
    // The text as it came, read back from the display.
    QString source;
};

TextShown textShownOn(TextRoad road, const QString& text)
{
    TextShown out;
    if (road == TextRoad::PlainLabel) {
        KSUI::PlainTextLabel label;
        label.resize(600, 40);
        label.setText(text);
        label.show();
        if (!QTest::qWaitForWindowExposed(&label))
            return out;
        label.grab();
        out.height = label.document()->documentLayout()->documentSize().height();
        out.widgetHeight = label.height();
        out.shown = label.toPlainText();
        out.source = label.text();
        return out;
    }
    KSUI::ExtendedLabel label;
    KSUI::ShownTextEdit raw;
    QTextEdit* edit = &label;
    label.resize(600, 40);
    raw.resize(600, 200);
    switch (road) {
    case TextRoad::ChatLabel:
        KSUI::setSafeRichText(&label, text);
        break;
    case TextRoad::PlainInRichEdit:
        KSUI::setBoundedPlainText(&raw, text);
        edit = &raw;
        break;
    case TextRoad::PreInRawEdit:
        KSUI::setBoundedHtml(&raw, QStringLiteral("<pre>") + text.toHtmlEscaped() + QStringLiteral("</pre>"));
        edit = &raw;
        break;
    default:
        label.setHtml(
            KSUI::layoutBoundedHtml(QStringLiteral("<p>") + text.toHtmlEscaped() + QStringLiteral("</p>")));
        break;
    }
    edit->show();
    if (!QTest::qWaitForWindowExposed(edit))
        return out;
    edit->grab();
    out.height = edit->document()->size().height();
    out.widgetHeight = edit->height();
    out.shown = edit->document()->toPlainText();
    out.source = KSUI::shownSourceText(*edit->document());
    return out;
}

} // namespace

class TestGeneratedBodies : public QObject
{
    Q_OBJECT
private slots:
    // Read by Qt, bounded, then laid out at the width the bound counts at and
    // wrapped as the labels wrap: never higher than counted, never negative.
    void heightWithinEstimate_data() { shownOnEveryRoad_data(); }
    void heightWithinEstimate()
    {
        QFETCH(QString, body);
        // What no road reads as HTML is not read here either.
        if (KSUI::scanHtmlCost(body).unreadable)
            return;
        const KSTest::ReturnsWithin guard(QByteArray(QTest::currentDataTag()) + " bounded and laid out",
                                          std::chrono::seconds(60));
        QTextDocument document;
        document.setHtml(body);
        const double estimate = KSUI::boundLayout(document);
        QTextOption option = document.defaultTextOption();
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        document.setDefaultTextOption(option);
        document.setTextWidth(KSUI::LayoutBound::kEstimateWidth);
        const qreal height = document.size().height();
        QVERIFY2(height > 0, qPrintable(QString::number(height)));
        if (estimate >= 0) {
            QVERIFY2(height <= estimate, qPrintable(QStringLiteral("%1 > %2").arg(height).arg(estimate)));
            QVERIFY(estimate <= KSUI::LayoutBound::kMaxHeight);
        }
        QVERIFY(document.toPlainText().contains(KSTest::bodyMarker()));
    }

    void shownOnEveryRoad_data()
    {
        QTest::addColumn<QString>("body");
        // Run as several entries: each takes its share of the rows.
        const QVector<KSTest::GeneratedBody> bodies = KSTest::generatedBodies();
        for (int i = 0; i < bodies.size(); ++i) {
            if (KSTest::inSlice(i))
                QTest::newRow(bodies[i].name.constData()) << bodies[i].html;
        }
    }
    void shownOnEveryRoad()
    {
        QFETCH(QString, body);
        const QByteArray row = QTest::currentDataTag();
        if (KSUI::scanHtmlCost(body).cheap) {
            const KSTest::ReturnsWithin guard(row + " read by Qt");
            const qreal height = heightOfKeptReading(body);
            QVERIFY(height > 0);
            QVERIFY(height <= KSUI::LayoutBound::kMaxHeight);
        }
        const std::pair<Road, const char*> roads[] = {{Road::ChatLabel, " in the chat label"},
                                                      {Road::RawEdit, " in a raw edit"},
                                                      {Road::BoundedString, " as bounded HTML"}};
        for (const auto& road : roads) {
            const KSTest::ReturnsWithin guard(row + road.second, std::chrono::seconds(60));
            const RoadShown shown = shownOn(road.first, body);
            QVERIFY2(shown.height > 0 && shown.widgetHeight > 0, road.second);
            QVERIFY2(shown.height < 1 << 23, road.second);
            QVERIFY2(shown.text.contains(KSTest::bodyMarker()), road.second);
        }
    }

    // Texts of many lines, tabs, form feeds, combining marks, pairs and
    // emoji sequences around the run bound, bidi controls and Devanagari: on
    // the plain roads shown whole and read back as they came; on every road
    // laid out to a height within Qt's limits, no character broken by a mark.
    void textFamiliesShownWhole_data()
    {
        QTest::addColumn<QString>("text");
        const QVector<KSTest::TextFamilyBody> bodies = KSTest::textFamilyBodies();
        for (int i = 0; i < bodies.size(); ++i) {
            if (KSTest::inSlice(i))
                QTest::newRow(bodies[i].name.constData()) << bodies[i].text;
        }
    }
    void textFamiliesShownWhole()
    {
        QFETCH(QString, text);
        const QByteArray row = QTest::currentDataTag();
        const struct
        {
            TextRoad road;
            const char* name;
            bool whole;
        } roads[] = {{TextRoad::PlainLabel, " in a plain-text label", true},
                     {TextRoad::ChatLabel, " in the chat label", true},
                     {TextRoad::PlainInRichEdit, " as plain text in a rich-text edit", true},
                     {TextRoad::PreInRawEdit, " as preformatted HTML in a raw edit", false},
                     {TextRoad::BoundedString, " as bounded HTML", false}};
        for (const auto& road : roads) {
            TextShown shown;
            {
                const KSTest::ReturnsWithin guard(row + road.name, std::chrono::seconds(120));
                shown = textShownOn(road.road, text);
            }
            QVERIFY2(shown.height > 0 && shown.widgetHeight > 0, road.name);
            QVERIFY2(shown.height < 1 << 23, road.name);
            const QString broken = brokenCharacters(shown.shown);
            QVERIFY2(broken.isEmpty(), qPrintable(broken + QLatin1String(road.name)));
            if (road.whole)
                QVERIFY2(shown.source == text, road.name);
            else
                QVERIFY2(withoutSpaces(shown.shown).endsWith(withoutSpaces(text).right(16)), road.name);
        }
    }

    // The comment editor takes a text it lays out in time, and refuses the
    // rest before opening it, by what its layout costs: a paragraph laid out
    // again at each key, clusters, tabs. Taken, the text opens and takes a
    // key at the end of its first paragraph.
    void editorOpensWhatItTakes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("taken");
        const QSet<QByteArray> refused{"clusters of a and 255 marks x 4096",
                                       "U+FDFD x 1048576",
                                       "tabs x 1048576",
                                       "word of 262144",
                                       "words 1 MB in one line",
                                       "clusters of a and 255 marks x 13",
                                       "word of 16385",
                                       "lines of 8191 tabs, 1 MB",
                                       "U+FDFD x 8193",
                                       "lines of 4096 U+FDFD, 1 MB"};
        const QVector<KSTest::TextFamilyBody> bodies = KSTest::editorFamilyBodies();
        for (int i = 0; i < bodies.size(); ++i) {
            if (KSTest::inSlice(i))
                QTest::newRow(bodies[i].name.constData())
                    << bodies[i].text << !refused.contains(bodies[i].name);
        }
    }
    void editorOpensWhatItTakes()
    {
        QFETCH(QString, text);
        QFETCH(bool, taken);
        const QByteArray row = QTest::currentDataTag();
        {
            const KSTest::ReturnsWithin guard(row + " checked", std::chrono::seconds(30));
            QCOMPARE(KSUI::MessageTextEdit::acceptsForEditing(text, false), taken);
        }
        if (!taken)
            return;
        KSUI::MessageTextEdit edit;
        edit.setAcceptRichText(false);
        edit.resize(780, 240);
        {
            const KSTest::ReturnsWithin guard(row + " opened", std::chrono::seconds(60));
            edit.setPlainText(text);
            edit.show();
            QVERIFY(QTest::qWaitForWindowExposed(&edit));
            edit.grab();
        }
        QTextCursor cursor = edit.textCursor();
        cursor.movePosition(QTextCursor::Start);
        cursor.movePosition(QTextCursor::EndOfBlock);
        edit.setTextCursor(cursor);
        {
            const KSTest::ReturnsWithin guard(row + " a key", std::chrono::seconds(30));
            QTest::keyClick(&edit, Qt::Key_Z);
            edit.grab();
        }
        QCOMPARE(edit.toPlainText().size(), text.size() + 1);
    }
};

QTEST_MAIN(TestGeneratedBodies)
#include "tst_generated_bodies.moc"
