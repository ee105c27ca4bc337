#pragma once

#include <QString>

#include <functional>
#include <memory>

class QNetworkAccessManager;
class QObject;

namespace KS {

class CKsPasswordPolicy;
class CKsSession;
class CKsUserList;

// The server calls a logon needs beyond the logon itself: the user list, the
// password policy, the password and e-mail changes, and the client cache of the
// session. They come with the client cache; until one is installed each call
// queues a clear error and fails.
struct AccountServices
{
    std::function<bool(const CKsSession& session, CKsUserList* users)> fetchUsers;
    std::function<bool(const CKsSession& session, CKsPasswordPolicy* policy)> fetchPasswordPolicy;
    std::function<bool(const CKsSession& session, const QString& current, const QString& next)>
        changePassword;
    std::function<bool(const CKsSession& session, const QString& email)> changeEmail;
    // The client cache of a new session; null when none is available.
    std::function<std::unique_ptr<QObject>(const CKsSession& session, QNetworkAccessManager* manager)>
        createDataVault;
    // Asks the cache of the session for its message list.
    std::function<void(QObject* vault)> pullMessages;
};

AccountServices& accountServices();
void setAccountServices(const AccountServices& services);

bool fetchUsers(const CKsSession& session, CKsUserList* users);
bool fetchPasswordPolicy(const CKsSession& session, CKsPasswordPolicy* policy);
bool changePassword(const CKsSession& session, const QString& current, const QString& next);
bool changeEmail(const CKsSession& session, const QString& email);

} // namespace KS
