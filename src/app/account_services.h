#pragma once

#include <QString>

namespace KS {

class CKsPasswordPolicy;
class CKsSession;
class CKsUserList;

// The account calls a logon needs beyond the logon itself. Each waits for the
// server and returns false on any failure, with the errors queued.

// The server's users; errors are queued for the caller to show.
bool fetchUsers(const CKsSession& session, CKsUserList* users);
// The password rules; errors are queued for the caller to show.
bool fetchPasswordPolicy(const CKsSession& session, CKsPasswordPolicy* policy);
bool changePassword(const CKsSession& session, const QString& current, const QString& next);
bool changeEmail(const CKsSession& session, const QString& email);

} // namespace KS
