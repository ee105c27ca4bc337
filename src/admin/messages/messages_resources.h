#pragma once

namespace KSUI {

// Registers the message icons (":/svgicons/messages", "edit-message",
// "delete-message", "follow-up", the card and create-button icons); the library is static, so its resources need
// registering before first use. Cheap after the first call.
void initMessageResources();

} // namespace KSUI
