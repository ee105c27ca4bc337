/*
 * Fills a reply record's three fields through the pointer-taking parseResponseText and returns its
 * result.
 */
#include "protocol/command/command_response.h"

namespace KS {

bool parseResponseText(CommandResponse& response, const QString& replyText)
{
    return parseResponseText(replyText, &response.status, &response.text, &response.errorCode);
}

} // namespace KS
