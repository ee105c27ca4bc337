#pragma once

// Registers the shell's pictures and fonts (":/images", ":/icons", ":/fonts" of
// the app library); a static library's resources are not registered on their own.
void initShellResources();
