#include "core/ui/text/bounded_edit.h"

#include "core/ui/text/html_cost.h"
#include "core/ui/text/layout_bound.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace KSUI {

namespace {

// The HTML of a document holding the text as an edit holds plain text: one
// block per line, white space kept. A document nobody has asked to lay out
// reads it without laying it out.
QString plainTextHtml(const QString& text, const QFont& font)
{
    QTextDocument document;
    document.setDefaultFont(font);
    document.setPlainText(text);
    return document.toHtml();
}

} // namespace

void setBoundedHtml(QTextEdit* edit, const QString& html)
{
    const HtmlCost cost = scanHtmlCost(html);
    if (cost.cheap) {
        edit->setHtml(html);
        return;
    }
    // Its text alone, as plain text: never read as HTML again.
    if (cost.unreadable) {
        edit->setPlainText(plainTextOfHtml(html));
        return;
    }
    // Read once, by the edit itself, and bounded before it is laid out: a
    // document without a page size is not laid out until it has one again.
    QTextDocument* document = edit->document();
    const QSizeF page = document->pageSize();
    document->setPageSize(QSizeF(0, 0));
    edit->setHtml(html);
    boundLayout(*document);
    // What the bound changed is not the user's, and the cursor starts where
    // it does for any text set.
    document->setModified(false);
    edit->moveCursor(QTextCursor::Start);
    document->setPageSize(page);
}

void setBoundedPlainText(QTextEdit* edit, const QString& text)
{
    const QString html = plainTextHtml(text, edit->document()->defaultFont());
    const QString bounded = layoutBoundedHtml(html);
    if (bounded == html)
        edit->setPlainText(text);
    else
        edit->setHtml(bounded);
}

} // namespace KSUI
