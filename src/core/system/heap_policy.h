#pragma once

namespace KS {

// Keeps the pages of large freed blocks in the process instead of handing
// them back at once; false when the platform or the environment decides.
bool keepFreedHeapPages();

} // namespace KS
