/*
 * Registers the compiled-in message resources, once per process however often it is called.
 */
#include "admin/messages/messages_resources.h"

#include <QtGlobal>

// Kept outside the namespace because Q_INIT_RESOURCE cannot be used inside one.
static void registerMessageResources()
{
    Q_INIT_RESOURCE(messages);
}

namespace KSUI {

void initMessageResources()
{
    static const bool once = (registerMessageResources(), true);
    Q_UNUSED(once);
}

} // namespace KSUI
