#pragma once

#include "protocol/command/response_status.h"

#include <QString>

namespace KS {

// The reply of a request in the command grammar, as a command keeps it.
struct CommandResponse
{
    QString text;
    int errorCode = -1;
    ResponseStatus status = ResponseStatus::INVALID;
};

// parseResponseText into a reply record; false for an unknown status word.
bool parseResponseText(CommandResponse& response, const QString& replyText);

} // namespace KS
