#pragma once

#include <QFont>
#include <QString>

namespace KSUI {

// Plain text from outside is laid out by Qt in time and height that grow with
// its lines and characters. What a plain text may show, counted so that it can
// only be more than what Qt lays out: one line per forced break, plus the lines
// its characters wrap to at kNarrowWidth when each is as wide as the font's
// widest or twice its height, whichever is wider; each line twice the font's
// height.
namespace PlainTextBound {
constexpr int kMaxCharacters = 256 * 1024;
constexpr int kMaxLines = 100000;
// Far inside Qt's fixed-point limit on a document's height (about 2^23 px).
constexpr double kMaxHeight = 2000000;
constexpr double kNarrowWidth = 300;
} // namespace PlainTextBound

// Shown after a text cut at the bound, on a line of its own.
QString plainTextCutMark();

// The text as far as the bound allows, cut at a character with
// plainTextCutMark() after it when it went further; long runs get their break
// opportunities (withBreakOpportunities). Lines are counted in `font`.
QString boundedPlainText(const QString& text, const QFont& font = QFont());

// The text an HTML text shows, without reading it as a document, in time
// linear in its size: elements dropped (styles and scripts with what they
// hold), blocks on lines of their own, character references read as Qt reads
// them; bounded as boundedPlainText.
QString plainTextOfHtml(const QString& html);

} // namespace KSUI
