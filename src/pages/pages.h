#pragma once

namespace KS {

// Plugs the manager pages into the shell: the project cards of the home list
// and the projects, publications, replies, sent-restitutions and action
// execution statuses pages.
void installPages();

} // namespace KS
