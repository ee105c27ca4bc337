/*
 * Sends the poller status request as the code and its parameters joined by tabs, leaving the
 * session out.
 */
#include "protocol/command/session_commands.h"

namespace KS {

QString CKsCommandPollerStatusEx::buildRequest(const CKsSession& session)
{
    Q_UNUSED(session);
    return (QStringList{QString::number(code())} + params()).join(QLatin1Char('\t'));
}

} // namespace KS
