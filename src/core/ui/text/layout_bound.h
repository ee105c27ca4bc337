#pragma once

#include <QString>

class QTextDocument;

namespace KSUI {

// Rich text from outside (a server, a package, a message) is laid out by Qt in
// time that grows with what its lengths, spans and runs add up to, not with its
// size in bytes. These decide, once for every road that shows such text, what a
// document may cost before Qt lays it out:
//  - after Qt's reading, the document keeps only what the program's own rich
//    editor writes, each value within the editor's range: fonts of its sizes
//    (kMinFontPixels to kMaxFontPixels), margins and text indents up to
//    kMaxMargin, kMaxListDepth levels of indent, line heights in proportion
//    to the font (kMinLineHeight to kMaxLineHeight per cent), list markers of
//    kMaxMarkerText characters, table borders up to kMaxBorder, paddings and
//    spacings up to kMaxCellPadding, widths within kMaxWidth or in per cent,
//    no heights but pictures', at most SafeTextDocument::kMaxDrawnSide a
//    side. Every other property is dropped: what is laid out is counted;
//  - a run of text that cannot break gets a break opportunity (a zero-width
//    space) every kMaxRun characters;
//  - the height it lays out to at kEstimateWidth is counted with each kept
//    property at its clamp, so that it can only be more than Qt lays out, and
//    is at most kMaxHeight;
//  - its tables' cost (cells times two to their depth) at most kMaxTableCost,
//    and the characters inside them, each table around them doubling what
//    they cost, at most kMaxTableContent.
// A document still past the bound is shown as plain text, whole: never dropped.
namespace LayoutBound {
// The rich editor's sizes (QFontDatabase::standardSizes(): 6 to 72 points).
constexpr double kMinFontPoints = 6;
constexpr double kMaxFontPoints = 72;
constexpr int kMinFontPixels = 8;
constexpr int kMaxFontPixels = 96;
// Sizes by name and headings: steps of 1.5 from the size around them.
constexpr int kMinSizeAdjustment = -2;
constexpr int kMaxSizeAdjustment = 4;
constexpr double kMaxMargin = 100;
constexpr int kMaxListDepth = 8;
constexpr double kMinLineHeight = 100;
constexpr double kMaxLineHeight = 300;
constexpr int kMaxMarkerText = 8;
constexpr double kMaxBorder = 4;
constexpr double kMaxCellPadding = 16;
constexpr double kMaxWidth = 2000;
// Where Qt puts tab stops when the text gives none: every 80 px, whatever the font.
constexpr double kTabStop = 80;
constexpr int kMaxRun = 200;
constexpr int kMaxSpan = 100;
// The width heights are counted at: narrower than any view showing such text.
// Qt's own reading, bounded and laid out at this width, is never higher than
// what boundLayout() counts.
constexpr double kEstimateWidth = 300;
constexpr double kMaxHeight = 2000000;
constexpr double kMaxTableCost = 16384;
constexpr double kMaxTableContent = 524288;
} // namespace LayoutBound

// The HTML unchanged when the document it gives is within the bound; otherwise
// HTML whose document is, or its text as plain text. A body whose very reading
// would cost too much (elements nested past what Qt reads in time, thousands of
// cells, spans of thousands) is shown as plain text without being read as HTML.
QString layoutBoundedHtml(const QString& html);

// The same bound on a document already read, before it is laid out. Call it
// before the document is shown: each change lays out again a document that
// already has a layout. Gives the height counted for what the document now
// holds at kEstimateWidth, or a negative value when it now holds plain text
// (whose own bound holds then).
double boundLayout(QTextDocument& document);

// The same vocabulary and ranges for a document an editor opens, without the
// display's marks (break opportunities, joiners): what the editor reads back is
// only what the user typed. False when only plain text would be within the
// bound: the document is then too costly to edit, and is not to be shown.
bool boundForEditing(QTextDocument& document);

} // namespace KSUI
