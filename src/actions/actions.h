#pragma once

namespace KS {

// Plugs the action library into the application: the result type that crosses
// from the waiting threads and the editors' resources. The action lists and
// cards create and edit actions through KSUI::addAction and KSUI::editAction
// (actions/editing/action_editing.h).
void installActions();

} // namespace KS
