/*
 * Copies the common fields of one action onto another, then has the target's configuration copy
 * the source's.
 */
#include "actions/base/action_copy.h"

#include "model/action/ks_action.h"

namespace KSUI {

void copyAction(const KS::CKsAction& from, KS::CKsAction& to)
{
    // Actions of different types are left untouched, without any message.
    if (&from == &to || from.type() != to.type())
        return;
    to.setName(from.name());
    to.setDescription(from.description());
    to.setModelId(from.modelId());
    to.setModel(from.model());
    to.setSyncActionId(from.syncActionId());
    to.setNonExecutable(from.isNonExecutable());
    to.setVisible(from.isVisible());
    if (from.config() && to.config())
        to.config()->copyFrom(*from.config());
}

} // namespace KSUI
