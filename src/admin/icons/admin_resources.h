#pragma once

namespace KSUI {

// Registers the icons of the administration dialogs and of the table choosers
// that the action editors share; the library is static, so its resources need
// registering before first use.
void initAdminResources();

} // namespace KSUI
