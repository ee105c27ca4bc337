/*
 * Registers the kit's resource bundle once per process; Q_INIT_RESOURCE must expand outside any
 * namespace.
 */
#include "ui/kit/kit_resources.h"

#include <QtGlobal>

static void registerKitResources()
{
    Q_INIT_RESOURCE(kit);
}

namespace KSUI {

void initKitResources()
{
    static const bool once = (registerKitResources(), true);
    Q_UNUSED(once);
}

} // namespace KSUI
