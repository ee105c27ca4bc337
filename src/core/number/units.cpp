/*
 * Converts lengths between EMU, points, pixels and 96-DPI sizes with the vertical resolution
 * alone. Each conversion asks effectiveDpiY anew, which takes the override first, then the primary
 * screen, then 96, so a change shows in the next call. The override is a plain unguarded global.
 */
#include "core/number/units.h"

#include "core/number/number_helpers.h"

#include <QGuiApplication>
#include <QScreen>

#include <climits>

namespace KS {

namespace {

constexpr double kPlatformBaseDpi = 96.0;
constexpr double kFallbackDpi = 96.0;
double g_dpiOverride = 0;

QScreen* primaryScreen()
{
    // The cast gives null both without an application object and with a non-GUI one.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return nullptr;
    return QGuiApplication::primaryScreen();
}


} // namespace

void setLogicalDpiOverride(double dpi)
{
    // NaN fails the comparison too and clears the override.
    g_dpiOverride = dpi > 0 ? dpi : 0;
}

double logicalDpiX()
{
    if (g_dpiOverride > 0)
        return g_dpiOverride;
    QScreen* screen = primaryScreen();
    return screen ? screen->logicalDotsPerInchX() : kFallbackDpi;
}

double logicalDpiY()
{
    if (g_dpiOverride > 0)
        return g_dpiOverride;
    QScreen* screen = primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : kFallbackDpi;
}

double effectiveDpiY()
{
    return logicalDpiY() * 96.0 / kPlatformBaseDpi;
}

int emuToPixels(double emu)
{
    // At 96 DPI one pixel is 9525 EMU; 9524 truncates to 0.
    return truncateToInt(effectiveDpiY() * emu / 914400.0);
}

int pixelsToEmu(double px)
{
    // 72 x 12700 is 914400. The result is clamped at the int range, reached near 225,457 pixels at
    // 96 DPI.
    return truncateToInt(px * 72.0 * 12700.0 / effectiveDpiY());
}

double pixelsToPoints(double px)
{
    return 72.0 / effectiveDpiY() * px;
}

double pointsToPixels(double pt)
{
    return effectiveDpiY() / 72.0 * pt;
}

int scaleFrom96Dpi(int v)
{
    // Truncates: 15 at 120 DPI is 18.75 and gives 18.
    return truncateToInt(effectiveDpiY() * v / 96.0);
}

double scaleFrom96DpiF(double v)
{
    return effectiveDpiY() * v / 96.0;
}

QSize scaleSizeFrom96Dpi(int width, int height)
{
    return QSize(scaleFrom96Dpi(width), scaleFrom96Dpi(height));
}

QSize scaleSizeFrom96Dpi(const QSize& size)
{
    return scaleSizeFrom96Dpi(size.width(), size.height());
}

int scaleFromDpi(int v, int dpi)
{
    if (dpi <= 0)
        return v;
    return truncateToInt(effectiveDpiY() * v / dpi);
}

QSize primaryScreenSize()
{
    QScreen* screen = primaryScreen();
    return screen ? screen->size() : QSize();
}

} // namespace KS
