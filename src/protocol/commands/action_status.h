#pragma once

#include "protocol/command/ks_command.h"

#include <QMetaType>
#include <QString>

namespace KS {

// Final statuses of an execution as the client tells them apart; 0 and 1 mean
// that it is still running.
enum KsActionStatus : int
{
    ActionStatusRefused = -1, // the status request came back without OK or ACK
    ActionSucceeded = 2,
    ActionFailed = 3,
    ActionPreviewed = 4,    // the generated items wait for a commit or a rollback
    ActionEndedWithLog = 5, // what it did is in its execution log
    ActionWithWarnings = 6, // the warnings are the result's message
    ActionStatusUnread = 7  // no final status was read
};

// The outcome of one action execution as the server reports it.
struct ActionResult
{
    int status = ActionStatusUnread;
    int errorCode = -1;
    QString message;
    bool warning = false;
};

// Polling goes on while the status is 0 or 1 (unsigned test, so -1 ends it).
inline bool isFinalActionStatus(int status)
{
    return static_cast<unsigned>(status) >= 2;
}

// Execution status of one execution id.
class CKsCommandGetExecActionStatus : public CKsCommandWithId
{
    Q_OBJECT
public:
    explicit CKsCommandGetExecActionStatus(qint64 executionId) { setId(executionId); }
    int code() const override { return 1053; }
    ActionResult actionResult() const;
};

class CKsCommandCopyAction : public CKsCommandWithId
{
    Q_OBJECT
public:
    explicit CKsCommandCopyAction(qint64 actionId) { setId(actionId); }
    int code() const override { return 1089; }
};

// Registers "KS::ActionResult" for queued signals.
void registerActionResultMetaType();

} // namespace KS

Q_DECLARE_METATYPE(KS::ActionResult)
