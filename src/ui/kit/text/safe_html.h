#pragma once

#include <QString>

class QTextEdit;

namespace KSUI {

// Rich text received from the server (validation comments, message bodies)
// reduced to a whitelist of formatting tags and attributes: scripts, frames,
// forms and style sheets that load anything go; links keep only their text;
// images stay only when they come from the program's resources or a data URL,
// with a width and height Qt can lay out (SafeTextDocument::kMaxDrawnSide).
QString whitelistHtml(const QString& html);

// Text for a rich-text label: rich text through the whitelist, plain text
// escaped with its line breaks kept.
QString safeRichText(const QString& text);

// The same text put into a text edit, read once by the edit: what is past the
// bound is bounded on the edit's own reading of it.
void setSafeRichText(QTextEdit* edit, const QString& text);

// A tip that repeats text from outside (cells, server values) as it stands: Qt
// shows a tip that looks like markup as rich text, which loads the pictures it
// names, local files included.
QString plainTextTip(const QString& text);

} // namespace KSUI
