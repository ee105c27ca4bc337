#include "core/ui/text/bounded_edit.h"

#include "core/ui/text/display_mark.h"
#include "core/ui/text/html_cost.h"
#include "core/ui/text/html_plain_text.h"
#include "core/ui/text/layout_bound.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QVector>

#include <algorithm>

namespace KSUI {

namespace {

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

// The document holds the text as shown, its display marks marked as they are
// inserted; built without undo and in one step: an edit lays out as soon as
// its document changes, and a letter's thousands of marks cost seconds to
// shape before they are split into groups.
//
// A plain edit's cursor is left at the start, the text put in behind it past
// a block taken out after. Carried to the text's end and moved back, the
// cursor would have the edit look for where it was, laying out two views of
// the text from the top.
void fillShown(QTextDocument* document, const QString& shown, QPlainTextEdit* cursorAtStart = nullptr)
{
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    if (cursorAtStart) {
        cursor.insertBlock();
        cursorAtStart->setTextCursor(QTextCursor(document));
    }
    insertShownText(cursor, shown, QTextCharFormat());
    if (cursorAtStart) {
        cursor.setPosition(0);
        cursor.deleteChar();
    }
    keepGlyphs(document);
    cursor.endEditBlock();
    document->setUndoRedoEnabled(undo);
    document->setModified(false);
}

// Whether a text's lines, new lines and wrapped characters, fill more than a view.
bool looksTallerThan(const QSize& view, const QFontMetrics& metrics, const QString& text)
{
    const qreal lines = text.count(QLatin1Char('\n')) +
                        text.size() * qreal(metrics.averageCharWidth()) / std::max(1, view.width());
    return lines * metrics.lineSpacing() > view.height();
}

// An edit given its bar before a tall text: the text is laid out, with the
// bar, past the view, so that the bar stays once kept as needed. The rest is
// laid out as Qt does, a step at each turn of the event loop.
void keepBar(QTextEdit* edit)
{
    QTextDocument* document = edit->document();
    const int view = edit->viewport()->height();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (document->documentLayout()->blockBoundingRect(block).bottom() > view)
            break;
    }
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

} // namespace

void setBoundedHtml(QTextEdit* edit, const QString& html)
{
    QTextDocument* document = edit->document();
    const HtmlCost cost = scanHtmlCost(html);
    if (cost.cheap) {
        edit->setHtml(html);
        keepGlyphs(document);
        return;
    }
    // Its text alone, as plain text: never read as HTML again.
    if (cost.unreadable) {
        setBoundedPlainText(edit, textOfHtml(html));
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
    boundLayout(*document);
    keepGlyphs(document);
    // What the bound changed is not the user's, and the cursor starts where
    // it does for any text set.
    document->setModified(false);
    edit->moveCursor(QTextCursor::Start);
    document->setPageSize(page);
    if (bar)
        keepBar(edit);
}

void setBoundedPlainText(QTextEdit* edit, const QString& text)
{
    // The edit builds its document from the text, block by block: its HTML
    // would cost many times its size to write and read again.
    const QString shown = inFewerBlocks(cutPlainText(text));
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
    // Emptied by the edit itself, so that what it keeps of the last text
    // (its cursor, a table's frames) goes.
    edit->setPlainText(QString());
    fillShown(document, shown);
    edit->moveCursor(QTextCursor::Start);
    document->setPageSize(page);
    if (bar)
        keepBar(edit);
}

void setBoundedPlainText(QPlainTextEdit* edit, const QString& text)
{
    fillShown(edit->document(), inFewerBlocks(cutPlainText(text)), edit);
}

void setBoundedHtml(QTextDocument& document, const QString& html)
{
    document.setHtml(layoutBoundedHtml(html));
}

QMimeData* shownSelectionData(const QTextCursor& selection)
{
    const QTextDocument* document = selection.document();
    if (!document || !selection.hasSelection() ||
        !holdsMarks(*document, selection.selectionStart(), selection.selectionEnd()))
        return nullptr;
    auto* data = new QMimeData;
    data->setText(textWithoutMarks(*document, selection.selectionStart(), selection.selectionEnd()));
    return data;
}

QString shownSourceText(const QTextDocument& document)
{
    return textWithoutMarks(document, 0, document.characterCount() - 1);
}

} // namespace KSUI
