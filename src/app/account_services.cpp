#include "app/account_services.h"

#include "core/app_context.h"
#include "core/error/error_manager.h"

#include <QCoreApplication>
#include <QObject>

namespace KS {

namespace {
bool unavailable()
{
    if (ErrorManager* errors = AppContext::errorManager())
        errors->addMessage(QCoreApplication::translate(
                               "AccountServices", "This version cannot reach the server's account commands."),
                           1, false);
    return false;
}
} // namespace

AccountServices& accountServices()
{
    static AccountServices services;
    return services;
}

void setAccountServices(const AccountServices& services)
{
    accountServices() = services;
}

bool fetchUsers(const CKsSession& session, CKsUserList* users)
{
    const auto& call = accountServices().fetchUsers;
    return call ? call(session, users) : unavailable();
}

bool fetchPasswordPolicy(const CKsSession& session, CKsPasswordPolicy* policy)
{
    const auto& call = accountServices().fetchPasswordPolicy;
    return call ? call(session, policy) : unavailable();
}

bool changePassword(const CKsSession& session, const QString& current, const QString& next)
{
    const auto& call = accountServices().changePassword;
    return call ? call(session, current, next) : unavailable();
}

bool changeEmail(const CKsSession& session, const QString& email)
{
    const auto& call = accountServices().changeEmail;
    return call ? call(session, email) : unavailable();
}

} // namespace KS
