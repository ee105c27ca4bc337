#pragma once

namespace KSUI {

// Registers the widget kit's icons; the kit is a static library, so its
// resources need registering before first use.
void initKitResources();

} // namespace KSUI
