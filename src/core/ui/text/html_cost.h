#pragma once

#include "core/ui/text/html_plain_text.h"

#include <QString>
#include <QStringView>

#include <vector>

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

// A character the display inserts into a text, never part of the text itself.
struct DisplayMark
{
    // Index in the text the mark goes before.
    int at;
    QChar mark;
};

// A zero-width space, where a line may break.
constexpr ushort kBreakMark = 0x200B;
// The combining grapheme joiner of Unicode's stream-safe form.
constexpr ushort kJoinerMark = 0x034F;
// Non-starters in a row that the stream-safe form allows before a joiner.
constexpr int kMaxNonStarters = 30;

// Where the display marks of a text go, in the text's order:
//  - a break opportunity at the first grapheme boundary after at most
//    kMaxRun characters of a run that has no other place to break: never
//    inside a pair that stands for one character, an emoji sequence or a
//    letter with its marks;
//  - a joiner after every kMaxNonStarters combining marks in a row, as
//    Unicode's stream-safe form (UAX #15) has it: Qt shapes a letter with
//    thousands of marks in time that grows faster than their number.
std::vector<DisplayMark> displayMarks(QStringView text);

// The text as shown, with its display marks (displayMarks).
QString withBreakOpportunities(const QString& text);

// A run of text breaks on these only.
inline bool breaksRun(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
           c == QLatin1Char('\r') || c.unicode() == 0x200B || c == QChar::LineSeparator ||
           c == QChar::ParagraphSeparator;
}

} // namespace KSUI
