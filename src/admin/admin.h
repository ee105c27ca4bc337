#pragma once

namespace KS {

// Plugs the project, export, import, users and group rights dialogs into the
// shell; the administration hooks are this library's alone.
void installAdmin();

} // namespace KS
