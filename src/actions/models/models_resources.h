#pragma once

namespace KSUI {

// Registers the icons of the action editors' models; the library is static, so
// its resources need registering before first use.
void initActionModelResources();

} // namespace KSUI
