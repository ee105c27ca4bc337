#pragma once

#include "protocol/command/ks_command.h"

namespace KS {

// Ends the session on the server.
class CKsCommandLogout : public CKsCommand
{
    Q_OBJECT
public:
    explicit CKsCommandLogout(bool callerFlag = false) : CKsCommand(callerFlag) {}
    int code() const override { return 1; }
};

// Asks whether the session is still alive.
class CKsCommandStatus : public CKsCommand
{
    Q_OBJECT
public:
    explicit CKsCommandStatus(bool callerFlag = false) : CKsCommand(callerFlag) {}
    int code() const override { return 2; }
};

// Asks whether a polling run is going on.
class CKsCommandPollStatus : public CKsCommand
{
    Q_OBJECT
public:
    explicit CKsCommandPollStatus(bool callerFlag = false) : CKsCommand(callerFlag) {}
    int code() const override { return 5; }
    bool noSessionNeeded() const override { return true; }
};

// Status of one poller; sent as the code and the id only.
class CKsCommandPollerStatusEx : public CKsCommandWithId
{
    Q_OBJECT
public:
    explicit CKsCommandPollerStatusEx(bool callerFlag = false) : CKsCommandWithId(callerFlag) {}
    int code() const override { return 16; }
    bool noSessionNeeded() const override { return true; }
    QString buildRequest(const CKsSession& session) override;
};

} // namespace KS
