/*
 * Registers the icons of the static library, once however often it is called.
 */
#include "merge/view/merge_resources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE declares a function, so it has to be used outside any namespace; within KS the
// name would not resolve at link time.
static void registerMergeResources()
{
    Q_INIT_RESOURCE(merge_icons);
}

namespace KS {

void initMergeResources()
{
    static const bool once = (registerMergeResources(), true);
    Q_UNUSED(once);
}

} // namespace KS
