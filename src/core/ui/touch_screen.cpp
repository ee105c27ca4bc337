/*
 * Walks Qt's touch devices inside the initialiser of a function-local static and stops at the
 * first TouchScreen; touch pads do not count.
 */
#include "core/ui/touch_screen.h"

#include <QTouchDevice>

namespace KSUI {

bool hasTouchScreen()
{
    static const bool found = [] {
        const QList<const QTouchDevice*> devices = QTouchDevice::devices();
        for (const QTouchDevice* device : devices) {
            if (device->type() == QTouchDevice::TouchScreen)
                return true;
        }
        return false;
    }();
    return found;
}

} // namespace KSUI
