#pragma once

#include <QImage>
#include <QRect>

namespace KSTest {

// Pixels of an area that are not the background colour.
inline int inkIn(const QImage& image, const QRect& area, QRgb background)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixel(x, y) != background)
                ++n;
        }
    }
    return n;
}

} // namespace KSTest
