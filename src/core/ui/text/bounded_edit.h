#pragma once

#include <QString>

class QMimeData;
class QPlainTextEdit;
class QTextCursor;
class QTextDocument;
class QTextEdit;

namespace KSUI {

// The one door through which text from outside reaches Qt's text layout, in
// an edit or in a document read for its text. HTML goes in as the bound gives
// it back (see layoutBoundedHtml): unchanged when it is within the bound;
// otherwise the edit reads it once and the bound applies to what it read,
// before its first layout. Plain text goes in as plain text, whole up to its
// own bound (see boundedPlainText), never through HTML: best into a plain-text
// edit, whose layout lays out only the blocks in view. Whatever the door shows
// carries its display marks (displayMarks), each marked as the display's where
// it is inserted (kDisplayMarkProperty), so that a copy or a read-back of what
// is shown leaves out exactly those characters (shownSelectionData).
void setBoundedHtml(QTextEdit* edit, const QString& html);
void setBoundedPlainText(QTextEdit* edit, const QString& text);
void setBoundedPlainText(QPlainTextEdit* edit, const QString& text);
void setBoundedHtml(QTextDocument& document, const QString& html);

// The selected text as the source had it, without the display's marks; null
// when the selection holds none, so that the edit's own copy applies.
QMimeData* shownSelectionData(const QTextCursor& selection);
// The document's text as the source had it, without the display's marks.
QString shownSourceText(const QTextDocument& document);

} // namespace KSUI
