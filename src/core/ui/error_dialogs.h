#pragma once

namespace KSUI {

// Makes the error queue show its errors in an ErrorBox and its information in a
// message box. Called once at start-up, before any error is reported.
void installErrorDialogs();

} // namespace KSUI
