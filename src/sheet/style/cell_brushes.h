#pragma once

#include <QBrush>
#include <QColor>
#include <QFont>

namespace KS {

// 8 x 8 texture of a fill pattern: set bits in the first colour, clear bits in
// the second. Patterns outside 0 to 17 paint the second colour only.
QBrush makePatternBrush(int pattern, const QColor& first, const QColor& second);
// Texture that repeats along a border line: one pixel per dash character, the
// gaps transparent. Line styles outside 0 to 16 give an invisible line.
QBrush makeBorderDashBrush(int lineStyle, const QColor& colour, bool horizontal);
// The dash string of a border line style ("1" drawn, "0" left out).
QLatin1String borderDashPattern(int lineStyle);
QFont zoomedFont(const QFont& font, double zoom);

} // namespace KS
