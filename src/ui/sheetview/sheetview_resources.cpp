/*
 * Registers the grid's Qt resources on the first call; later calls do nothing.
 */
#include "ui/sheetview/sheetview_resources.h"

#include <QtGlobal>

// Stays outside KS because Q_INIT_RESOURCE does not work inside a namespace.
static void registerSheetViewResources()
{
    Q_INIT_RESOURCE(sheetview);
}

namespace KS {

void initSheetViewResources()
{
    static const bool once = (registerSheetViewResources(), true);
    Q_UNUSED(once);
}

} // namespace KS
