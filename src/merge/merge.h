#pragma once

namespace KS {

// Plugs synchronization into the answer page: the inert patterns' refill and
// the synchronization wizard, run from its commands and before a send that
// asks for them.
void installMerge();

} // namespace KS
