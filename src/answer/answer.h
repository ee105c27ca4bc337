#pragma once

namespace KS {

// Plugs the answering library into the shell and the layers below it: the
// credentials dialog, the answer page, the grid's Tab route, the reader of
// ".checkmail" files, the package checks of the session, and the release of the
// shared network manager when the application quits. Called once at start-up,
// after the application object exists.
void installAnswer();

} // namespace KS
