#pragma once

#include <QString>

class QTextDocument;

namespace KSUI {

// Rich text from outside (a server, a package, a message) is laid out by Qt in
// time that grows with what its lengths, spans and runs add up to, not with its
// size in bytes. These decide, once for every road that shows such text, what a
// document may cost before Qt lays it out:
//  - no length is negative, none past kMaxLength, no font past kMaxFontPixels,
//    a line height in proportion to its font at most kMaxLineFactor times it;
//  - lists and block indents at most kMaxListDepth levels deep;
//  - a run of text that cannot break gets a break opportunity (a zero-width
//    space) every kMaxRun characters;
//  - the height all its lines, margins, pictures and tables add up to, counted
//    at a narrow width so that it can only be more than Qt lays out (a line
//    for each forced break, every two lines between holding at least a
//    line's width), at most kMaxHeight;
//  - its tables' cost (cells times two to their depth) at most kMaxTableCost,
//    and the characters inside them, each table around them doubling what
//    they cost, at most kMaxTableContent.
// A document still past the bound is shown as plain text, whole: never dropped.
namespace LayoutBound {
constexpr double kMaxLength = 16384;
constexpr double kMaxFontPixels = 1024;
constexpr double kMaxLineFactor = 10;
constexpr int kMaxListDepth = 8;
constexpr int kMaxRun = 200;
constexpr int kMaxSpan = 100;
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
// already has a layout.
void boundLayout(QTextDocument& document);

} // namespace KSUI
