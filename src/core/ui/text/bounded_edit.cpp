#include "core/ui/text/bounded_edit.h"

#include "core/ui/text/html_plain_text.h"
#include "core/ui/text/layout_bound.h"

#include <QTextDocument>
#include <QTextEdit>

namespace KSUI {

void setBoundedHtml(QTextEdit* edit, const QString& html)
{
    edit->setHtml(layoutBoundedHtml(html));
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
