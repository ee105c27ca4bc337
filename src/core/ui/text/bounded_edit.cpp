#include "core/ui/text/bounded_edit.h"

#include "core/ui/text/html_cost.h"
#include "core/ui/text/html_plain_text.h"
#include "core/ui/text/layout_bound.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QVector>

#include <algorithm>

namespace KSUI {

namespace {

// Where the marks stand in what a document shows, ascending.
const char kMarksProperty[] = "ksDisplayMarks";
// The document's revision they hold for: any later change makes them void.
const char kMarksRevision[] = "ksDisplayMarksRevision";
// Groups of combining marks alternate between two formats, alike to the eye:
// Qt shapes each run of one format apart, so a letter's thousands of marks
// are shaped thirty at a time.
constexpr int kShapedApart = QTextFormat::UserProperty + 0x4D4B;

bool isDisplayMark(QChar c)
{
    return c.unicode() == kBreakMark || c.unicode() == kJoinerMark;
}

// Where `shown` holds a mark that `source` does not, reading both in step:
// what the source loses on the way (a cut, pictures) is passed over.
QVector<int> marksBetween(const QString& source, const QString& shown)
{
    QVector<int> marks;
    int j = 0;
    for (int i = 0; i < shown.size();) {
        if (j < source.size() && shown[i] == source[j]) {
            ++i;
            ++j;
        } else if (isDisplayMark(shown[i])) {
            marks.append(i++);
        } else if (j < source.size()) {
            ++j;
        } else {
            ++i;
        }
    }
    return marks;
}

// Whether the mark after a joiner takes room in its line, in the font it is
// drawn in (a mark of a script the font lacks is drawn as a box). Marks that
// take none stack on their letter within one line, and are shaped apart; marks
// that take room are left in one run: shaped apart, the letter would be laid
// out a group a line, in time that grows faster than the groups.
class MarkRoom
{
public:
    explicit MarkRoom(QTextDocument* document) : m_document(document), m_cursor(document) {}

    bool takesRoom(const QString& shown, int joiner)
    {
        if (joiner + 1 >= shown.size())
            return false;
        uint mark = shown[joiner + 1].unicode();
        if (shown[joiner + 1].isHighSurrogate() && joiner + 2 < shown.size() &&
            shown[joiner + 2].isLowSurrogate())
            mark = QChar::surrogateToUcs4(shown[joiner + 1], shown[joiner + 2]);
        m_cursor.setPosition(joiner + 1);
        const QFont font = m_cursor.charFormat().font().resolve(m_document->defaultFont());
        const QPair<QString, uint> key(font.key(), mark);
        auto found = m_room.constFind(key);
        if (found == m_room.cend())
            found =
                m_room.insert(key, QFontMetricsF(font).horizontalAdvance(QString::fromUcs4(&mark, 1)) > 0);
        return *found;
    }

private:
    QTextDocument* m_document;
    QTextCursor m_cursor;
    QHash<QPair<QString, uint>, bool> m_room;
};

void keepMarks(QTextDocument* document, const QString& source, const QString& shown)
{
    const QVector<int> marks = shown == source ? QVector<int>() : marksBetween(source, shown);
    document->setProperty(kMarksProperty, marks.isEmpty() ? QVariant() : QVariant::fromValue(marks));
    document->setProperty(kMarksRevision, document->revision());
    if (!shown.contains(QChar(kJoinerMark)))
        return;
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    QTextCharFormat apart;
    apart.setProperty(kShapedApart, true);
    MarkRoom room(document);
    bool odd = false;
    for (const int at : marks) {
        if (shown[at].unicode() != kJoinerMark)
            continue;
        if (room.takesRoom(shown, at)) {
            odd = false;
            continue;
        }
        odd = !odd;
        if (!odd)
            continue;
        const int next = shown.indexOf(QChar(kJoinerMark), at + 1);
        cursor.setPosition(at);
        cursor.setPosition(next < 0 ? std::min(int(shown.size()), at + kMaxNonStarters + 1) : next,
                           QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(apart);
    }
    cursor.endEditBlock();
    document->setProperty(kMarksRevision, document->revision());
}

// A long block keeps its glyphs once laid out. Qt otherwise drops them after
// the layout and shapes the whole block again at every paint: a long line of
// many bidi runs costs as much to paint as to lay out. A short block is
// shaped again in no time, and its glyphs would outweigh its text.
constexpr int kKeptGlyphs = 4096;

void keepGlyphs(QTextDocument* document)
{
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (block.length() > kKeptGlyphs)
            block.layout()->setCacheEnabled(true);
    }
}

// Whether a text's lines, new lines and wrapped characters, fill more than a view.
bool looksTallerThan(const QSize& view, const QFontMetrics& metrics, const QString& text)
{
    const qreal lines = text.count(QLatin1Char('\n')) +
                        text.size() * qreal(metrics.averageCharWidth()) / std::max(1, view.width());
    return lines * metrics.lineSpacing() > view.height();
}

} // namespace

void setBoundedHtml(QTextEdit* edit, const QString& html)
{
    QTextDocument* document = edit->document();
    const HtmlCost cost = scanHtmlCost(html);
    if (cost.cheap) {
        edit->setHtml(html);
        keepGlyphs(document);
        document->setProperty(kMarksProperty, QVariant());
        return;
    }
    // Its text alone, as plain text: never read as HTML again.
    if (cost.unreadable) {
        setBoundedPlainText(edit, plainTextOfHtml(html));
        return;
    }
    // Read once, by the edit itself, and bounded before it is laid out: a
    // document without a page size is not laid out until it has one again.
    // Its bar as for plain text, looked for in the HTML, which has more lines
    // and characters than its text.
    const bool bar = edit->isVisible() && edit->verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded &&
                     looksTallerThan(edit->viewport()->size(), edit->fontMetrics(), html);
    if (bar)
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    const QSizeF page = document->pageSize();
    document->setPageSize(QSizeF(0, 0));
    edit->setHtml(html);
    const QString read = document->toPlainText();
    boundLayout(*document);
    keepMarks(document, read, document->toPlainText());
    keepGlyphs(document);
    // What the bound changed is not the user's, and the cursor starts where
    // it does for any text set.
    document->setModified(false);
    edit->moveCursor(QTextCursor::Start);
    document->setPageSize(page);
    if (bar) {
        document->documentLayout()->documentSize();
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
}

void setBoundedPlainText(QTextEdit* edit, const QString& text)
{
    // The edit builds its document from the text, block by block: its HTML
    // would cost many times its size to write and read again.
    const QString shown = boundedPlainText(text);
    QTextDocument* document = edit->document();
    // A shown edit whose text looks taller than its view gets its bar before
    // the text is laid out: laid out without it first, the text would be laid
    // out again, whole, at the width the bar leaves. A wrong look costs only
    // that second layout.
    const bool bar = edit->isVisible() && edit->verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded &&
                     looksTallerThan(edit->viewport()->size(), edit->fontMetrics(), shown);
    if (bar)
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    const QSizeF page = document->pageSize();
    document->setPageSize(QSizeF(0, 0));
    edit->setPlainText(inFewerBlocks(shown));
    keepMarks(document, text, shown);
    keepGlyphs(document);
    document->setModified(false);
    document->setPageSize(page);
    if (bar) {
        // Laid out now, with the bar; kept as needed, it stays.
        document->documentLayout()->documentSize();
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
}

void setBoundedPlainText(QPlainTextEdit* edit, const QString& text)
{
    const QString shown = boundedPlainText(text);
    // Built and marked in one step: the edit lays out the blocks in view as
    // soon as its document changes, and a letter's thousands of marks cost
    // seconds to shape before they are split into groups.
    QTextDocument* document = edit->document();
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.setCharFormat(QTextCharFormat());
    cursor.insertText(inFewerBlocks(shown));
    keepMarks(document, text, shown);
    keepGlyphs(document);
    cursor.endEditBlock();
    document->setUndoRedoEnabled(undo);
    document->setModified(false);
    edit->moveCursor(QTextCursor::Start);
}

void setBoundedHtml(QTextDocument& document, const QString& html)
{
    document.setHtml(layoutBoundedHtml(html));
}

namespace {

QVector<int> marksOf(const QTextDocument& document)
{
    if (document.property(kMarksRevision).toInt() != document.revision())
        return QVector<int>();
    return document.property(kMarksProperty).value<QVector<int>>();
}

QString withoutMarks(const QTextDocument& document, int start, int end)
{
    const QString shown = document.toPlainText();
    const QVector<int> marks = marksOf(document);
    if (marks.isEmpty())
        return shown.mid(start, end - start);
    QString text;
    text.reserve(end - start);
    int copied = start;
    for (auto at = std::lower_bound(marks.begin(), marks.end(), start); at != marks.end() && *at < end;
         ++at) {
        text += QStringView(shown).mid(copied, *at - copied);
        copied = *at + 1;
    }
    text += QStringView(shown).mid(copied, std::max(0, end - copied));
    return text;
}

} // namespace

QMimeData* shownSelectionData(const QTextCursor& selection)
{
    const QTextDocument* document = selection.document();
    if (!document || !selection.hasSelection() || marksOf(*document).isEmpty())
        return nullptr;
    auto* data = new QMimeData;
    data->setText(withoutMarks(*document, selection.selectionStart(), selection.selectionEnd()));
    return data;
}

QString shownSourceText(const QTextDocument& document)
{
    return withoutMarks(document, 0, document.characterCount() - 1);
}

} // namespace KSUI
