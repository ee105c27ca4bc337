/*
 * Runs account commands against the server and reduces each outcome to a bool. Every function
 * builds one command, executes it with the caller's session and reports success only when both the
 * execution and the command's own status are good.
 */
#include "app/account_services.h"

#include "protocol/commands/answer_commands.h"
#include "protocol/commands/list_commands.h"
#include "protocol/session/ks_session.h"
#include "protocol/user/ks_user.h"
#include "protocol/user/password_policy.h"

namespace KS {

bool fetchUsers(const CKsSession& session, CKsUserList* users)
{
    CKsCommandUserList command;
    // isOk() is consulted only after exec() returned true. On either failure the function leaves
    // before the assignment, so *users keeps its earlier content.
    if (!command.exec(session, false, -1) || !command.isOk())
        return false;
    *users = userListFromCommand(command);
    return true;
}

bool fetchPasswordPolicy(const CKsSession& session, CKsPasswordPolicy* policy)
{
    CKsCommandGetPasswordPolicy command;
    // As in fetchUsers, *policy is written on success alone.
    if (!command.exec(session, false, -1) || !command.isOk())
        return false;
    *policy = passwordPolicyFromCommand(command);
    return true;
}

bool changePassword(const CKsSession& session, const QString& current, const QString& next)
{
    CKsCommandUserPasswordChange command(current, next);
    return command.exec(session, false, -1) && command.isOk();
}

bool changeEmail(const CKsSession& session, const QString& email)
{
    CKsCommandUserEmailChange command(email);
    return command.exec(session, false, -1) && command.isOk();
}

} // namespace KS
