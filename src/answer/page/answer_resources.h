#pragma once

namespace KS {

// Registers the pictures the answer page shows: its own tool icons and those it
// shares with the kit, the grid and the shell (static libraries register their
// resources only when asked).
void initAnswerResources();

} // namespace KS
