/*
 * Both overrides take the selection's data from shownSelectionData() when it gives any, and fall
 * back to the Qt base class when it returns null.
 */
#include "core/ui/text/shown_text_edit.h"

#include "core/ui/text/bounded_edit.h"

namespace KSUI {

QMimeData* ShownTextEdit::createMimeDataFromSelection() const
{
    if (QMimeData* data = shownSelectionData(textCursor()))
        return data;
    return QTextEdit::createMimeDataFromSelection();
}

QMimeData* ShownPlainTextEdit::createMimeDataFromSelection() const
{
    if (QMimeData* data = shownSelectionData(textCursor()))
        return data;
    return QPlainTextEdit::createMimeDataFromSelection();
}

} // namespace KSUI
