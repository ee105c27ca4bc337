#pragma once

namespace KS {

// Plugs the action runs into the application: the result type that crosses
// from the waiting threads.
void installActions();

} // namespace KS
