#pragma once

namespace KS {

// Plugs the project, export and import dialogs into the shell.
void installAdmin();

} // namespace KS
