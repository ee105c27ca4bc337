/*
 * Gathers the set-up calls of the action library behind one function.
 */
#include "actions/actions.h"

#include "actions/models/models_resources.h"
#include "protocol/commands/action_status.h"

namespace KS {

void installActions()
{
    registerActionResultMetaType();
    KSUI::initActionModelResources();
}

} // namespace KS
