#pragma once

namespace KS {

// Registers the grid's pictures; the grid is a static library, so its
// resources need registering before first use.
void initSheetViewResources();

} // namespace KS
