#pragma once

namespace KS {

// Plugs the manager pages into the shell: the project cards of the home list
// and the projects, publications, replies and sent-restitutions pages.
void installPages();

} // namespace KS
