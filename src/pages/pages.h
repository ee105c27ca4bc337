#pragma once

namespace KS {

// Plugs the manager pages into the shell: the project cards of the home list
// and the projects, publications, replies, sent-restitutions and action
// execution statuses pages, the history of the user's answers, the polling
// history and the action preview.
void installPages();

} // namespace KS
