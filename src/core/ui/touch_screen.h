#pragma once

namespace KSUI {

// True when Qt lists a touch screen; decided on the first call for the whole run.
bool hasTouchScreen();

} // namespace KSUI
