#pragma once

#include <QString>

namespace KSUI {

// Plain text from outside is shown whole up to kMaxCharacters: the plain
// roads lay it out with Qt's plain-text layout, which lays out only the blocks
// in view (see setBoundedPlainText). Past it, the text is cut with a mark.
namespace PlainTextBound {
constexpr int kMaxCharacters = 256 * 1024;
} // namespace PlainTextBound

// Shown after a text cut at the bound, on a line of its own.
QString plainTextCutMark();

// The text as far as the bound allows, cut at a character with
// plainTextCutMark() after it when it went further, with its display marks
// (withBreakOpportunities).
QString boundedPlainText(const QString& text);
// The same cut, without display marks: for a road that inserts them itself.
QString cutPlainText(const QString& text);

// The text an HTML text shows, without reading it as a document, in time
// linear in its size: elements dropped (styles and scripts with what they
// hold), blocks on lines of their own, character references read as Qt reads
// them; bounded as boundedPlainText.
QString plainTextOfHtml(const QString& html);
// The same text, neither bounded nor marked.
QString textOfHtml(const QString& html);

// A long plain text's lines a hundred to a block, kept apart by line
// separators, which a document reads back as line breaks.
QString inFewerBlocks(QString text);

} // namespace KSUI
