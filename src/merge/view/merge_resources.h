#pragma once

namespace KS {

// The merge view's icons, compiled into this static library.
void initMergeResources();

} // namespace KS
