#pragma once

namespace KS {

// Plugs synchronization and the Excel import into the answer page: the inert
// patterns' refill and the synchronization wizard, run from its commands and
// before a send that asks for them, and the Excel import wizard.
void installMerge();

} // namespace KS
