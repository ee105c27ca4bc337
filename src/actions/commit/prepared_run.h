#pragma once

#include "protocol/session/ks_session.h"

#include <QCoreApplication>

namespace KS {
class CKsAction;
} // namespace KS

namespace KSUI {

// Executes (commit) or cancels (rollback) a run that stopped after its
// preparation so that its preview could be seen, under the session of the page
// that shows the preview.
class PreparedRun
{
    Q_DECLARE_TR_FUNCTIONS(KSUI::PreparedRun)
public:
    enum CommitOutcome
    {
        // The server refused the commit; its error was shown at once.
        CommitRefused,
        // The run ended well (a diagnostic run's log was shown).
        RunSucceeded,
        // The run ended badly or the wait ran out; its error text is queued.
        RunFailed,
        // The user closed the wait: the run goes on, its end is unknown.
        WaitAbandoned
    };

    // Sends the commit with the action's run message, then waits for the end
    // of the run in a modal wait dialog.
    static CommitOutcome commit(KS::CKsAction* action, qint64 executionId, const KS::CKsSession& session);
    // True when the server cancelled the run; a refusal is shown at once.
    static bool rollback(KS::CKsAction* action, qint64 executionId, const KS::CKsSession& session);
};

} // namespace KSUI
