#pragma once

#include <QSize>

// Screen resolution and length units. Sizes given "at 96 DPI" come out unchanged
// at normal density: the effective resolution is the logical resolution scaled
// by 96 over the platform's base resolution (96 on Linux). EMU: 914,400 per inch,
// 12,700 per point. Meant for the GUI thread.
namespace KS {

// Primary screen's logical resolution; 96 without a screen.
double logicalDpiX();
double logicalDpiY();
double effectiveDpiY();

// Pins the logical resolution (both axes) in place of the screen's; 0 or less
// returns to the screen. For tests.
void setLogicalDpiOverride(double dpi);

int emuToPixels(double emu);
int pixelsToEmu(double px);
double pixelsToPoints(double px);
double pointsToPixels(double pt);

int scaleFrom96Dpi(int v);
double scaleFrom96DpiF(double v);
QSize scaleSizeFrom96Dpi(int width, int height);
QSize scaleSizeFrom96Dpi(const QSize& size);
// v unchanged when dpi <= 0, else effective x v / dpi.
int scaleFromDpi(int v, int dpi);

inline double pointsToPixelsAt96Dpi(double pt)
{
    return pt * 1.3333333333333333;
}
inline double pixelsToPointsAt96Dpi(double px)
{
    return px * 0.75;
}

// Size of the primary screen; an empty size without a screen.
QSize primaryScreenSize();

} // namespace KS
