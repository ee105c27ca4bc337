/*
 * Translates the entry's resolution method into calls on its diff: a plain accept calls one side,
 * a combined method calls both, local first, with the second argument true for the side that loses
 * conflicts.
 */
#include "merge/review/pattern_diff_entry.h"

namespace KS {

void PatternDiffEntry::applyMethod()
{
    switch (method) {
    case ResolutionMethod::AcceptLocal:
        diff.acceptLocal(true, false);
        break;
    case ResolutionMethod::AcceptRemote:
        diff.acceptRemote(true, false);
        break;
    case ResolutionMethod::AcceptNewResolveLocal:
        diff.acceptLocal(false, false);
        diff.acceptRemote(false, true);
        break;
    case ResolutionMethod::AcceptNewResolveRemote:
        diff.acceptLocal(false, true);
        diff.acceptRemote(false, false);
        break;
    case ResolutionMethod::Customize:
    case ResolutionMethod::Ignore:
        break;
    }
}

} // namespace KS
