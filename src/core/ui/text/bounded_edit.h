#pragma once

#include <QString>

class QTextDocument;
class QTextEdit;

namespace KSUI {

// The one door through which text from outside reaches Qt's text layout, in
// an edit or in a document read for its text. HTML goes in as the bound gives
// it back (see layoutBoundedHtml): unchanged when it is within the bound;
// otherwise the edit reads it once and the bound applies to what it read,
// before its first layout. Plain text goes in as plain text, as far as its own
// bound allows (see boundedPlainText), never through HTML.
void setBoundedHtml(QTextEdit* edit, const QString& html);
void setBoundedPlainText(QTextEdit* edit, const QString& text);
void setBoundedHtml(QTextDocument& document, const QString& html);

} // namespace KSUI
