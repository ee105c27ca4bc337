#include "core/ui/text/bounded_edit.h"

#include "core/ui/text/html_cost.h"
#include "core/ui/text/html_plain_text.h"
#include "core/ui/text/layout_bound.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace KSUI {

void setBoundedHtml(QTextEdit* edit, const QString& html)
{
    const HtmlCost cost = scanHtmlCost(html);
    if (cost.cheap) {
        edit->setHtml(html);
        return;
    }
    // Its text alone, as plain text: never read as HTML again.
    if (cost.unreadable) {
        setBoundedPlainText(edit, plainTextOfHtml(html));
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
    // The edit builds its document from the text, block by block: its HTML
    // would cost many times its size to write and read again.
    edit->setPlainText(boundedPlainText(text, edit->document()->defaultFont()));
}

void setBoundedHtml(QTextDocument& document, const QString& html)
{
    document.setHtml(layoutBoundedHtml(html));
}

} // namespace KSUI
