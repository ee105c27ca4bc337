#include "core/ui/text/bounded_edit.h"

#include "core/ui/text/layout_bound.h"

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
    edit->setHtml(layoutBoundedHtml(html));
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
