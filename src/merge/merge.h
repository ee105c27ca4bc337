#pragma once

namespace KS {

// Plugs synchronization into the answer page: the inert patterns' refill, run
// from its command and before a send that asks for it.
void installMerge();

} // namespace KS
