#pragma once

#include <QString>

class QTextEdit;

namespace KSUI {

// Text from outside put into a text edit, bounded before the edit lays it out
// (see layoutBoundedHtml). HTML goes in as the bound gives it back: unchanged
// when it is within the bound; otherwise the edit reads it once and the bound
// applies to what it read, before its first layout. Plain text goes in as it stands when its
// document is within the bound, otherwise as the bounded document.
void setBoundedHtml(QTextEdit* edit, const QString& html);
void setBoundedPlainText(QTextEdit* edit, const QString& text);

} // namespace KSUI
