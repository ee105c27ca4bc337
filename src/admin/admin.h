#pragma once

namespace KS {

// Plugs the project, export, import and users dialogs into the shell.
void installAdmin();

} // namespace KS
