#include "actions/actions.h"

#include "protocol/commands/action_status.h"

namespace KS {

void installActions()
{
    registerActionResultMetaType();
}

} // namespace KS
