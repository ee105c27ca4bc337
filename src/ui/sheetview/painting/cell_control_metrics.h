#pragma once

#include <QRect>

class QStyle;

namespace KS {

// Geometry of the answer controls painted inside cells, scaled by the screen
// resolution and the zoom (in percent). Sizes are measured once per process,
// so the resolution must be settled before the first call. GUI thread only.

// The one "Fusion" style that in-cell controls are painted with, whatever the
// application style; released by releaseCellPaintStyle at exit.
QStyle* cellPaintStyle();
void releaseCellPaintStyle();

int zoomedCheckBoxSize(int zoom);
int outlineSignInset(int zoom);
int comboArrowWidth();
int spinButtonsWidth();

// Odd-sided square centred horizontally in one rectangle and vertically in the
// other; a null rectangle when the zoom leaves no room.
QRect checkBoxRect(int zoom, const QRect& rectA, const QRect& rectB, bool horizontalFromA);
QRect comboButtonRect(const QRect& cell);
QRect spinButtonRect(const QRect& cell);
QRect dropDownButtonRect(const QRect& cell);

} // namespace KS
