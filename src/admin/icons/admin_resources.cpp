/*
 * Registers the icon resource once, from outside any namespace, as Q_INIT_RESOURCE requires.
 */
#include "admin/icons/admin_resources.h"

#include <QtGlobal>

static void registerAdminResources()
{
    Q_INIT_RESOURCE(admin_icons);
}

namespace KSUI {

void initAdminResources()
{
    static const bool once = (registerAdminResources(), true);
    Q_UNUSED(once);
}

} // namespace KSUI
