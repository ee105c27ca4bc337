#pragma once

#include "core/ui/text/html_plain_text.h"

#include <QString>

namespace KSUI {

// Lengths given in points are laid out at 96 pixels an inch.
constexpr double kPixelsPerPoint = 96.0 / 72.0;

// What one pass over an HTML text, without reading it as a document, tells of
// what its document may cost to read and to lay out.
struct HtmlCost
{
    // Its document is within the bound whatever its layout: every length,
    // font, line height, nesting, span and run small, and what they add up
    // to with one character a line far below what the bound allows.
    bool cheap = false;
    // Reading it as a document costs too much by itself: Qt's reader slows
    // with the square of the nesting and of the cells.
    bool unreadable = false;
};

HtmlCost scanHtmlCost(const QString& html);

// The text with a zero-width space, where a line may break, every kMaxRun
// characters of a run that has no other place to break.
QString withBreakOpportunities(const QString& text);

// A run of text breaks on these only.
inline bool breaksRun(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
           c == QLatin1Char('\r') || c.unicode() == 0x200B || c == QChar::LineSeparator ||
           c == QChar::ParagraphSeparator;
}

} // namespace KSUI
