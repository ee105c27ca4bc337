/*
 * Registers the action_models resources once, from outside any namespace as Q_INIT_RESOURCE
 * demands.
 */
#include "actions/models/models_resources.h"

#include <QtGlobal>

static void registerActionModelResources()
{
    Q_INIT_RESOURCE(action_models);
}

namespace KSUI {

void initActionModelResources()
{
    static const bool once = (registerActionModelResources(), true);
    Q_UNUSED(once);
}

} // namespace KSUI
